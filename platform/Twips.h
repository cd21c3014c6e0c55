#pragma once
// Places and sizes are kept in twips (1440 to the inch): 15 twips per pixel at 96 dpi.

namespace Twips {

// Twips per pixel of the primary screen (1440 / logical dpi); 15 without a screen.
double PerPixelX();
double PerPixelY();

int ToPixelsX(long twips);
int ToPixelsY(long twips);
long FromPixelsX(int pixels);
long FromPixelsY(int pixels);

// Fixes the twips per pixel (tests); 0 returns to the screen's values.
void SetPerPixel(double x, double y);

}  // namespace Twips
