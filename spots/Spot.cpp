/*
 * Turns one spot into a label on the map: its text, size and colour, the strip it falls in, and
 * its painting on the shared canvas. Setup measures the label and zeroes its place, the strip's
 * grid then gives it a site, and SpotDraw paints the box where it stands. The size from Setup
 * holds for the weight it was measured in, so a later change of bHighLight leaves the box as it
 * was. Sizes and places are in twips.
 */
#include "spots/Spot.h"

#include "core/MMsgBox.h"
#include "platform/Twips.h"
#include "spots/Alert.h"
#include "spots/SpotCanvas.h"
#include "spots/SpotDisplay.h"
#include "spots/SpotMapInfo.h"
#include "spots/SpotMapObjects.h"

#include <cmath>

namespace {
constexpr int32_t kMarkerLength = 75;
}

QString Spot::LabelText() const
{
    if (!oAlert)
        return QString();
    return oAlert->IsInhibited() ? oAlert->sCallsign.toLower() : oAlert->sCallsign.toUpper();
}

void Spot::Setup()
{
    iSiteAlongMin = iSiteAlongMax = iSiteStackMin = iSiteStackMax = 0;
    lSpotTop = lSpotLeft = lSpotHeight = lSpotWidth = 0;
    SpotCanvas& canvas = SpotMapObjects::Canvas();
    const SpotMapInfo& info = SpotMapObjects::oSpotMapInfo();
    // Bold text is wider, so the weight is set before measuring.
    canvas.SetBold(bHighLight);
    const QString text = LabelText();
    lSpotWidth = canvas.TextWidth(text);
    lSpotHeight = canvas.TextHeight(text);
    if (info.bSpotsHorizontal)
        lSpotHeight += kMarkerLength;
    else
        lSpotWidth += kMarkerLength;
    switch (oAlert ? oAlert->iNeedStatus : 0) {
    case Alert::NeedNoEntity:
    case Alert::NeedNotNeeded:
        lSpotColor = info.lSpotColorNeedNone;
        break;
    case Alert::NeedNeeded:
        lSpotColor = info.lSpotColorNeedBand;
        break;
    case Alert::NeedConfirmedNowhere:
        lSpotColor = info.lSpotColorNeedAll;
        break;
    // Any other status keeps the colour the spot had.
    default:
        break;
    }
}

void Spot::AssignDisplay(const SpotDisplays& oDisplays)
{
    iBandIndex = 0;
    iDisplayIndex = 0;
    if (!oAlert)
        return;
    // Whole division drops the part below one kHz: 14074900 Hz counts as 14074. Both ends of a
    // range belong to the strip, so on a shared edge the earlier strip gets the spot.
    const int64_t kHz = oAlert->lFreqHz / 1000;
    for (int i = 1; i <= oDisplays.Count(); ++i) {
        const std::shared_ptr<SpotDisplay> strip = oDisplays.Item(i);
        if (strip && strip->lFrequencyLowKHz <= kHz && kHz <= strip->lFrequencyHighKHz) {
            iDisplayIndex = i;
            iBandIndex = strip->iBandIndex;
            return;
        }
    }
}

bool Spot::SpotDraw()
{
    try {
        SpotCanvas& canvas = SpotMapObjects::Canvas();
        const SpotMapInfo& info = SpotMapObjects::oSpotMapInfo();
        const int32_t px = int32_t(std::nearbyint(Twips::PerPixelX()));
        const int32_t py = int32_t(std::nearbyint(Twips::PerPixelY()));
        // FillBox covers both corners, so the far one is taken one pixel in to keep the box at its
        // measured size.
        canvas.FillBox(lSpotLeft, lSpotTop, lSpotLeft + lSpotWidth - px, lSpotTop + lSpotHeight - py,
                       info.lSpotColorBack);
        canvas.SetBold(bHighLight);
        const QString text = LabelText();
        if (info.bSpotsHorizontal) {
            canvas.PrintText(lSpotLeft, lSpotTop, text, lSpotColor);
            const int32_t x = lSpotLeft + int32_t(std::nearbyint(lSpotWidth * 0.5));
            canvas.Line(x, lSpotTop + lSpotHeight - kMarkerLength, x, lSpotTop + lSpotHeight, info.lSpotColorFore);
        } else {
            canvas.PrintText(lSpotLeft + kMarkerLength, lSpotTop, text, lSpotColor);
            const int32_t y = lSpotTop + int32_t(std::nearbyint(lSpotHeight * 0.4));
            canvas.Line(lSpotLeft, y, lSpotLeft + kMarkerLength, y, info.lSpotColorFore);
        }
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't draw spot"), QStringLiteral("Spots Map"));
        return false;
    }
}
