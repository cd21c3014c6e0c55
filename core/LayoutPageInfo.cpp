/*
 * Turns a sheet's geometry and a start cell into a printing position in inches, then steps that
 * position through the grid. ResetPosition works out the unit factor and the first cell's edges,
 * and NextPosition relies on both, so a reset has to succeed before the first step.
 */
#include "core/LayoutPageInfo.h"

#include "core/MMsgBox.h"
#include "platform/RtError.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Cells are counted in 16 bits, as the options and the start prompt keep them.
int CellIndex(int startFromOne)
{
    // Start 1 gives 0, and start 0 gives -1, which passes: only the 16-bit range is checked here,
    // not the grid.
    const long index = long(startFromOne) - 1;
    if (index < std::numeric_limits<int16_t>::min() || index > std::numeric_limits<int16_t>::max())
        throw RtException(RtErr::Overflow);
    return int(index);
}

// A length in inches; one too large for a single-precision value is an overflow.
float Inches(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        throw RtException(RtErr::Overflow);
    return float(value);
}

}  // namespace

LayoutPageInfo::PrinterLink& LayoutPageInfo::Printer()
{
    static PrinterLink link;
    return link;
}

bool LayoutPageInfo::ResetPosition(int iStartColumn, int iStartRow)
{
    return MMsgBox::Guarded(QStringLiteral("Can't reset layout"), QStringLiteral("Reset PageLayoutInfo"), [&] {
        iColumn_ = CellIndex(iStartColumn);
        iRow_ = CellIndex(iStartRow);
        // Needed before the first Inches call: a page 21 cm wide becomes 21 / 2.54, about 8.27
        // inches.
        xInchFactor_ = bUseInches ? 1.0f : float(1 / 2.54);
        const float width = Inches(double(xHPage) * xInchFactor_);
        const float height = Inches(double(xVPage) * xInchFactor_);

        const PrinterLink& printer = Printer();
        if (!printer.PrinterStart || !printer.PrinterStart())
            return false;
        if (!printer.SetPrinterPage || !printer.SetPrinterPage(bLandscape, width, height))
            return false;

        xFirstLeft_ = Inches(double(xHMargin) * xInchFactor_);
        xFirstTop_ = Inches(double(xVMargin) * xInchFactor_);
        // Column 3 with a spacing of 4 inches and a margin of 0.5 lands at 2 * 4 + 0.5 = 8.5.
        xLabelLeft = Inches(double(iColumn_) * xHSpace * xInchFactor_ + xFirstLeft_);
        xLabelTop = Inches(double(iRow_) * xVSpace * xInchFactor_ + xFirstTop_);
        return true;
    });
}

bool LayoutPageInfo::NextPosition(bool& bNewPage)
{
    bNewPage = false;
    // With iHCount 3, index 2 steps to 3 and wraps. A start column beyond the grid therefore
    // serves one label before wrapping.
    if (++iColumn_ < iHCount) {
        xLabelLeft += xInchFactor_ * xHSpace;
        return true;
    }
    iColumn_ = 0;
    xLabelLeft = xFirstLeft_;
    if (++iRow_ < iVCount) {
        xLabelTop += xInchFactor_ * xVSpace;
        return true;
    }
    bNewPage = true;
    iRow_ = 0;
    xLabelTop = xFirstTop_;
    return true;
}
