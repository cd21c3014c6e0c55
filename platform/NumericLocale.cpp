#include "platform/NumericLocale.h"

namespace NumericLocale {

void UseCNumbers()
{
    ::setlocale(LC_NUMERIC, "C");
}

namespace {
// The C locale as a locale object, made once for the life of the process.
locale_t CLocale()
{
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}
}  // namespace

CNumbersScope::CNumbersScope() : previous_(::uselocale(CLocale())) {}

CNumbersScope::~CNumbersScope()
{
    ::uselocale(previous_);
}

}  // namespace NumericLocale
