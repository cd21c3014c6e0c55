#pragma once
// Inverse sine and the quadrant-aware inverse tangent, as the bearing, distance and map code use them.
// Out-of-domain arguments throw RtException: ArcSin beyond -1..1 (5), ArcTan2(0, 0) (11).

namespace Math {

// Radians, -pi/2..pi/2.
double ArcSin(double x);
// The angle of the point (x, y) in radians, -pi..pi; (0, -1) gives -pi.
double ArcTan2(double y, double x);

}  // namespace Math
