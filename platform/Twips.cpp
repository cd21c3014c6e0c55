/*
 * Converts between twips and pixels per axis, by a fixed ratio when one is set, else by the
 * primary screen's at each call.
 */
#include "platform/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace Twips {

namespace {
double gFixedX = 0;
double gFixedY = 0;

double FromScreen(bool horizontal)
{
    // Null without an application or under a plain QCoreApplication, so no screen is asked for
    // there.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    QScreen* screen = app ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen)
        return 15.0;
    const double dpi = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}
}  // namespace

double PerPixelX()
{
    return gFixedX > 0 ? gFixedX : FromScreen(true);
}

double PerPixelY()
{
    return gFixedY > 0 ? gFixedY : FromScreen(false);
}

int ToPixelsX(long twips)
{
    // Rounds to nearest: at 15 per pixel, 22 twips give 1 and 23 give 2.
    return int(std::lround(twips / PerPixelX()));
}

int ToPixelsY(long twips)
{
    return int(std::lround(twips / PerPixelY()));
}

long FromPixelsX(int pixels)
{
    return std::lround(pixels * PerPixelX());
}

long FromPixelsY(int pixels)
{
    return std::lround(pixels * PerPixelY());
}

void SetPerPixel(double x, double y)
{
    // Each axis stands alone: (12, 0) fixes X and leaves Y to the screen.
    gFixedX = x;
    gFixedY = y;
}

}  // namespace Twips
