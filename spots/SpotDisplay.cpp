/*
 * Lays out one band as a strip with a frequency scale, places spot labels along it and repairs the
 * picture when a label goes. AddDisplay lists a strip and runs its Setup, which fixes the scale
 * and the spot area; DisplayRedraw paints the strip afresh, and DisplaySpotAdd,
 * DisplaySpotUnhighlight and DisplaySpotKill change single labels. The canvas, map settings and
 * spot list are shared through SpotMapObjects, and spots are tied to a strip by band index. The
 * scale has to be drawn before spots are added, because drawing it widens the frequency range that
 * their places are worked out from.
 */
#include "spots/SpotDisplay.h"

#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "platform/Twips.h"
#include "spots/Alert.h"
#include "spots/Spot.h"
#include "spots/SpotBandSets.h"
#include "spots/SpotCanvas.h"
#include "spots/SpotMapInfo.h"
#include "spots/SpotMapObjects.h"
#include "spots/Spots.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t Round(double value)
{
    return int32_t(std::nearbyint(value));
}

// What a label's drawing covers, in twips with both corners included: its box, which ends one pixel
// short of its size, and on a horizontal strip the end of its marker one pixel below that.
struct Extent {
    int32_t left, top, right, bottom;
};

// The marker of a vertical strip runs inside the label box, so only a horizontal strip needs the
// extra pixel.
Extent ExtentOf(const Spot& spot, bool horizontal)
{
    const int32_t px = int32_t(std::nearbyint(Twips::PerPixelX()));
    const int32_t py = int32_t(std::nearbyint(Twips::PerPixelY()));
    return {spot.lSpotLeft, spot.lSpotTop, spot.lSpotLeft + spot.lSpotWidth - px,
            spot.lSpotTop + spot.lSpotHeight - (horizontal ? 0 : py)};
}

constexpr int32_t kTickLength = 50;
constexpr int32_t kLabelGap = 70;

}  // namespace

// The strip is split into a scale, its labels and the spot area, with margins taken from the size
// of a four-digit label in normal weight. On a horizontal strip 6000 twips wide with a sample 400
// wide, the margin is 240 at each end and the scale 5520 long.
void SpotDisplay::Setup(const SpotBand& oBand, int32_t lLeft, int32_t lTop, int32_t lHeight, int32_t lWidth)
{
    iBandIndex = oBand.iBandIndex;
    sBandName = oBand.sBandName;
    lFrequencyLowKHz = oBand.lBandLowKHz;
    lFrequencyHighKHz = oBand.lBandHighKHz;
    lDisplayLeft = lLeft;
    lDisplayTop = lTop;
    lDisplayHeight = lHeight;
    lDisplayWidth = lWidth;

    SpotCanvas& canvas = SpotMapObjects::Canvas();
    canvas.SetBold(false);
    const QString sample = QStringLiteral("1000");
    const int32_t w = canvas.TextWidth(sample);
    const int32_t h = canvas.TextHeight(sample);
    if (SpotMapObjects::oSpotMapInfo().bSpotsHorizontal) {
        lScaleMargin = Round(w * 0.6);
        lLabelHeight = Round(h * 1.2) + kLabelGap;
        lScaleX = lDisplayLeft + lScaleMargin;
        lScaleY = lDisplayTop + lDisplayHeight - lLabelHeight;
        MVal::TwipsRoundToPixels(lScaleX, lScaleY);
        lScaleLength = lDisplayWidth - 2 * lScaleMargin;
        lSpotAreaTop = lDisplayTop;
        lSpotAreaLeft = lScaleX;
        lSpotAreaHeight = lScaleY - lDisplayTop - 1;
        lSpotAreaWidth = lScaleLength;
    } else {
        lScaleMargin = Round(h * 0.7);
        lLabelWidth = w + kLabelGap;
        lScaleX = lDisplayLeft + lLabelWidth;
        lScaleY = lDisplayTop + lScaleMargin;
        MVal::TwipsRoundToPixels(lScaleX, lScaleY);
        lScaleLength = lDisplayHeight - 2 * lScaleMargin;
        lSpotAreaTop = lScaleY;
        lSpotAreaLeft = lScaleX + 1;
        lSpotAreaHeight = lScaleLength;
        lSpotAreaWidth = lDisplayWidth - lLabelWidth - 1;
    }
    oSites = SpotScreenSites();
    oSites.Setup(lSpotAreaTop, lSpotAreaLeft, lSpotAreaHeight, lSpotAreaWidth);
}

void SpotDisplay::NameDraw()
{
    SpotCanvas& canvas = SpotMapObjects::Canvas();
    canvas.SetBold(true);
    canvas.PrintText(lDisplayLeft + lDisplayWidth - canvas.TextWidth(sBandName) - 40, lDisplayTop + 40, sBandName,
                     SpotMapObjects::oSpotMapInfo().lSpotColorFore);
    // Bold is switched off again because the scale labels drawn next by DisplayRedraw are measured
    // and printed in the weight left here.
    canvas.SetBold(false);
}

// A label taken away or drawn again leaves nothing of its earlier area behind: the area it covered is
// painted in the strip's colour, then the band name and every label of the strip that reaches into it are
// drawn there again in the order they came, each over those before it. The labels it covered, or that
// covered it, show there as they were drawn; nothing outside the area changes, the scale line included.
void SpotDisplay::AreaRepaint(const Spot& oSpot, Spot* redrawn)
{
    const bool horizontal = SpotMapObjects::oSpotMapInfo().bSpotsHorizontal;
    const Extent area = ExtentOf(oSpot, horizontal);
    const int32_t left = std::max(area.left, lDisplayLeft);
    const int32_t top = std::max(area.top, lDisplayTop);
    const int32_t right = std::min(area.right, lDisplayLeft + lDisplayWidth);
    const int32_t py = int32_t(std::nearbyint(Twips::PerPixelY()));
    // On a horizontal strip the area stops one pixel above the scale line, because a label's
    // marker can reach down to it and the line itself is not drawn again here.
    const int32_t bottom = std::min(area.bottom, horizontal ? lScaleY - py : lDisplayTop + lDisplayHeight);
    if (left > right || top > bottom)
        return;
    SpotCanvas& canvas = SpotMapObjects::Canvas();
    // The clip lets whole labels be drawn while only their parts inside the area change. It is
    // lifted on both ways out, since a clip left on would cut later drawing on the shared canvas.
    canvas.ClipTo(left, top, right, bottom);
    try {
        canvas.FillBox(left, top, right, bottom, SpotMapObjects::oSpotMapInfo().lSpotColorBack);
        NameDraw();
        bool redrawnListed = false;
        const Spots& spots = SpotMapObjects::oSpots();
        for (int i = 1; i <= spots.Count(); ++i) {
            const SpotRef spot = spots.Item(i);
            if (!spot || spot->iBandIndex != iBandIndex || !spot->HasSite())
                continue;
            redrawnListed = redrawnListed || spot.get() == redrawn;
            const Extent e = ExtentOf(*spot, horizontal);
            if (e.left <= right && e.right >= left && e.top <= bottom && e.bottom >= top)
                spot->SpotDraw();
        }
        // A label that the loop did not meet, because its spot is not in the list, is still drawn,
        // on top of the others.
        if (redrawn && !redrawnListed)
            redrawn->SpotDraw();
    } catch (...) {
        canvas.ClipOff();
        throw;
    }
    canvas.ClipOff();
}

bool SpotDisplay::DisplayRedraw(const Spots& oSpotsList)
{
    try {
        // The old sites are given back first so that the cells are free for the labels placed
        // below.
        DisplaySpotsKillAll();
        const SpotMapInfo& info = SpotMapObjects::oSpotMapInfo();
        NameDraw();
        if (!(info.bSpotsHorizontal ? ScaleDrawHorizontal() : ScaleDrawVertical()))
            return false;
        for (int i = 1; i <= oSpotsList.Count(); ++i) {
            const SpotRef spot = oSpotsList.Item(i);
            if (spot && spot->iBandIndex == iBandIndex)
                DisplaySpotAdd(*spot);
        }
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't redraw display for ") + sBandName,
                                  QStringLiteral("Display Band"));
        return false;
    }
}

SpotDisplay::Scale SpotDisplay::ScaleFor(int32_t lowKHz, int32_t highKHz)
{
    Scale scale;
    const int32_t span = highKHz - lowKHz;
    // The step grows with the span: 14003 to 14071 spans 68 and gets 10, so the ends move out to
    // 14000 and 14080 and make 8 intervals, labelled 0 to 80.
    scale.step = span >= 200 ? 50 : span >= 100 ? 25 : span >= 50 ? 10 : 5;
    scale.low = int32_t(std::floor(double(lowKHz) / scale.step)) * scale.step;
    scale.high = highKHz % scale.step == 0 ? highKHz : (int32_t(std::floor(double(highKHz) / scale.step)) + 1) * scale.step;
    scale.intervals = (scale.high - scale.low) / scale.step;
    // Labels drop the thousands of the low end but do not wrap: 28900 to 29100 reads 900, 950,
    // 1000, 1050, 1100.
    for (int32_t k = 0; k <= scale.intervals; ++k)
        scale.labels << QString::number(scale.low % 1000 + k * scale.step);
    return scale;
}

SpotDisplay::Scale SpotDisplay::ScaleWiden()
{
    const Scale scale = ScaleFor(lFrequencyLowKHz, lFrequencyHighKHz);
    // A range such as 14000 to 14000 gives no interval and so no pitch; 14003 to 14003 widens to
    // 14000 to 14005 and passes. The throw comes before the range is changed and ends in the error
    // box of the drawing method.
    if (scale.intervals < 1)
        throw RtException(RtErr::DivisionByZero);
    lFrequencyLowKHz = scale.low;
    lFrequencyHighKHz = scale.high;
    return scale;
}

bool SpotDisplay::ScaleDrawHorizontal()
{
    try {
        const SpotMapInfo& info = SpotMapObjects::oSpotMapInfo();
        SpotCanvas& canvas = SpotMapObjects::Canvas();
        canvas.Line(lScaleX, lScaleY, lScaleX + lScaleLength, lScaleY, info.lSpotColorFore);
        const Scale scale = ScaleWiden();
        const int32_t pitch = Round(double(lScaleLength) / scale.intervals);
        for (int32_t k = 0; k <= scale.intervals; ++k) {
            // The last mark is taken from the scale's end, since rounded steps drift: 5520 over 7
            // gives a pitch of 789, and seven of them would reach 5523. One pixel less keeps it on
            // the line.
            const int32_t x = k < scale.intervals ? lScaleX + k * pitch : Round(lScaleX + lScaleLength - Twips::PerPixelX());
            canvas.Line(x, lScaleY, x, lScaleY + kTickLength, info.lSpotColorFore);
            const QString& label = scale.labels[k];
            const int32_t width = canvas.TextWidth(label);
            const int32_t offset = label.size() == 1 ? Round(width / 3.0) : label.size() <= 4 ? Round(width / 2.0) : width;
            canvas.PrintText(x - offset, lScaleY + kLabelGap, label, info.lSpotColorFore);
        }
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't display"), QStringLiteral("Display Spots, Horizontal"));
        return false;
    }
}

bool SpotDisplay::ScaleDrawVertical()
{
    try {
        const SpotMapInfo& info = SpotMapObjects::oSpotMapInfo();
        SpotCanvas& canvas = SpotMapObjects::Canvas();
        canvas.Line(lScaleX, lScaleY, lScaleX, lScaleY + lScaleLength, info.lSpotColorFore);
        const Scale scale = ScaleWiden();
        const int32_t pitch = Round(double(lScaleLength) / scale.intervals);
        for (int32_t k = 0; k <= scale.intervals; ++k) {
            const int32_t y = k < scale.intervals ? lScaleY + k * pitch : Round(lScaleY + lScaleLength - Twips::PerPixelY());
            canvas.Line(lScaleX - kTickLength, y, lScaleX, y, info.lSpotColorFore);
            const QString& label = scale.labels[k];
            canvas.PrintText(lScaleX - canvas.TextWidth(label) - kLabelGap, y - Round(canvas.TextHeight(label) / 2.0),
                             label, info.lSpotColorFore);
        }
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't display"), QStringLiteral("Display Spots, Vertical"));
        return false;
    }
}

bool SpotDisplay::DisplaySpotAdd(Spot& oSpot)
{
    try {
        if (!oSpot.oAlert)
            throw RtException(RtErr::ObjectNotSet);
        const Alert& alert = *oSpot.oAlert;
        const int64_t kHz = alert.lFreqHz / 1000;
        // A spot outside the range, or held back by the settings below, counts as done: true here
        // means no failure, not that a label was drawn.
        if (kHz < lFrequencyLowKHz || kHz > lFrequencyHighKHz)
            return true;
        const SpotMapInfo& info = SpotMapObjects::oSpotMapInfo();
        if (alert.IsInhibited() && !info.bSpotsShowInhibited)
            return true;
        if ((alert.iNeedStatus == Alert::NeedNoEntity || alert.iNeedStatus == Alert::NeedNotNeeded) && !info.bSpotsShowAll)
            return true;
        // The offset is kept in full width: a wide hand-edited band places its spots like any other.
        const float fraction = float(double(kHz - lFrequencyLowKHz) / double(lFrequencyHighKHz - lFrequencyLowKHz));
        // Setup zeroes the place and measures the box, so it has to run before the grid assigns a
        // site. The fraction runs from 0 at the low end to 1 at the high end: 14175 in 14000 to
        // 14350 gives 0.5.
        oSpot.Setup();
        if (!oSites.SiteAssign(oSpot, fraction))
            return false;
        return oSpot.SpotDraw();
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't add spot"), QStringLiteral("Spot Add"));
        return false;
    }
}

// The label is drawn again in normal weight where it stands, under the labels that came after it.
bool SpotDisplay::DisplaySpotUnhighlight(Spot& oSpot)
{
    oSpot.bHighLight = false;
    if (!oSpot.HasSite())
        return true;
    try {
        // Setup is not run again, so the box keeps its highlighted size and the repaint covers the
        // whole bold label.
        AreaRepaint(oSpot, &oSpot);
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't draw spot"), QStringLiteral("Spots Map"));
        return false;
    }
}

bool SpotDisplay::DisplaySpotKill(Spot& oSpot)
{
    try {
        // The copy keeps the label's box for the repaint after the release. The release goes first
        // because AreaRepaint draws listed spots that still hold a site, and would bring this
        // label back.
        const Spot before = oSpot;
        const bool released = oSites.SiteRelease(oSpot);
        if (before.HasSite())
            AreaRepaint(before, nullptr);
        return released;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't delete spot"), QStringLiteral("Spot Kill"));
        return false;
    }
}

bool SpotDisplay::DisplaySpotsKillAll()
{
    try {
        const Spots& spots = SpotMapObjects::oSpots();
        for (int i = 1; i <= spots.Count(); ++i) {
            const SpotRef spot = spots.Item(i);
            if (spot && spot->iBandIndex == iBandIndex)
                oSites.SiteRelease(*spot);
        }
        SpotMapObjects::Canvas().FillBox(lDisplayLeft, lDisplayTop, lDisplayLeft + lDisplayWidth,
                                         lDisplayTop + lDisplayHeight, SpotMapObjects::oSpotMapInfo().lSpotColorBack);
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't delete all spots"), QStringLiteral("Spot Kill All"));
        return false;
    }
}

bool SpotDisplay::DisplayMouseOver(int32_t x, int32_t y, int32_t& lFrequencyKHz) const
{
    lFrequencyKHz = 0;
    if (x < lDisplayLeft || x > lDisplayLeft + lDisplayWidth || y < lDisplayTop || y > lDisplayTop + lDisplayHeight)
        return false;
    // A fraction below 0 means the pointer is in the strip but off the scale side; the method then
    // gives true with frequency 0. With the scale starting at 240 and 5520 long, x 3000 gives 0.5,
    // which is 14175 in 14000 to 14350.
    double fraction = -1;
    if (SpotMapObjects::oSpotMapInfo().bSpotsHorizontal) {
        if (lScaleX <= x && x <= lScaleX + lScaleLength && y >= lScaleY && lScaleLength > 0)
            fraction = double(x - lScaleX) / lScaleLength;
    } else if (lScaleY <= y && y <= lScaleY + lScaleLength && x <= lScaleX && lScaleLength > 0) {
        fraction = double(y - lScaleY) / lScaleLength;
    }
    if (fraction >= 0)
        lFrequencyKHz = Round(lFrequencyLowKHz + fraction * (lFrequencyHighKHz - lFrequencyLowKHz));
    return true;
}

std::shared_ptr<SpotDisplay> SpotDisplays::AddDisplay(const SpotBand& oBand, int32_t lLeft, int32_t lTop,
                                                      int32_t lHeight, int32_t lWidth)
{
    auto strip = std::make_shared<SpotDisplay>();
    // The list comes first so that a name already taken throws before any layout is done. If Setup
    // fails, the entry just added, the last one, is removed so that no half-made strip stays
    // listed.
    list_.Add(oBand.sBandName, strip);
    try {
        strip->Setup(oBand, lLeft, lTop, lHeight, lWidth);
    } catch (...) {
        list_.Remove(list_.Count());
        throw;
    }
    return strip;
}

bool SpotDisplays::RemoveDisplay(int index)
{
    try {
        list_.Remove(index);
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't get display"), QStringLiteral("Remove Display"));
        return false;
    }
}

// Null stands for a missing strip; Spot::AssignDisplay tests for it while it walks the positions
// from 1.
std::shared_ptr<SpotDisplay> SpotDisplays::Item(int index) const
{
    try {
        return list_.Item(index);
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't get display"), QStringLiteral("Get Display"));
        return nullptr;
    }
}

std::shared_ptr<SpotDisplay> SpotDisplays::Item(const QString& key) const
{
    try {
        return list_.Item(key);
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't get display"), QStringLiteral("Get Display"));
        return nullptr;
    }
}
