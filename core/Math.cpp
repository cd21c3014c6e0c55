#include "core/Math.h"

#include "platform/RtError.h"

#include <cmath>

namespace Math {

namespace {
constexpr double kPi = 3.14159265358979;
constexpr double kHalfPi = 1.570796326794895;
}  // namespace

double ArcSin(double x)
{
    if (std::fabs(x) == 1.0)
        return x > 0 ? kHalfPi : -kHalfPi;
    if (!(std::fabs(x) < 1.0))
        throw RtException(RtErr::InvalidCall);  // square root of a negative number
    return std::atan(x / std::sqrt(1.0 - x * x));
}

double ArcTan2(double y, double x)
{
    // Each branch takes the arctangent of a quotient no larger than 1 in size.
    if (y > 0) {
        if (x >= y)
            return std::atan(y / x);
        if (x <= -y)
            return std::atan(y / x) + kPi;
        return kHalfPi - std::atan(x / y);
    }
    if (x >= -y) {
        if (x == 0)
            throw RtException(RtErr::DivisionByZero);  // only the origin reaches this
        return std::atan(y / x);
    }
    if (x > y)
        return -std::atan(x / y) - kHalfPi;
    return std::atan(y / x) - kPi;
}

}  // namespace Math
