/*
 * Answers the layout canvas's questions about painter, resolution and drawable area from the
 * current printer, asked anew on each call.
 */
#include "layouts/PrinterCanvas.h"

#include "platform/Printer.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

QPainter& PrinterCanvas::ActivePainter()
{
    return Printer::Current().Painter();
}

double PrinterCanvas::Dpi() const
{
    const int dpi = Printer::Current().Device().resolution();
    return dpi > 0 ? dpi : 1200;
}

QMarginsF PrinterCanvas::PrintableMarginsInches()
{
    // The painter starts at the printable area's corner unless the printer prints the full page.
    const QPrinter& device = Printer::Current().Device();
    return device.fullPage() ? QMarginsF() : device.pageLayout().margins(QPageLayout::Inch);
}

QPointF PrinterCanvas::Origin()
{
    const QMarginsF margins = PrintableMarginsInches();
    // With a 0.25 in left margin at 600 dpi, x is -150, which puts position 0 at the paper's edge.
    return {-margins.left() * Dpi(), -margins.top() * Dpi()};
}

double PrinterCanvas::DrawableWidthInches()
{
    // The right edge, not the width, so the left margin counts too.
    return Printer::Current().Device().pageLayout().paintRect(QPageLayout::Inch).right();
}

double PrinterCanvas::DrawableHeightInches()
{
    return Printer::Current().Device().pageLayout().paintRect(QPageLayout::Inch).bottom();
}
