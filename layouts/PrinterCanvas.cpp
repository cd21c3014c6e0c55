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

QPointF PrinterCanvas::Origin()
{
    // The painter starts at the printable area's corner unless the printer prints the full page.
    const QPrinter& device = Printer::Current().Device();
    if (device.fullPage())
        return {0, 0};
    const QMarginsF margins = device.pageLayout().margins(QPageLayout::Inch);
    return {-margins.left() * Dpi(), -margins.top() * Dpi()};
}

double PrinterCanvas::DrawableWidthInches()
{
    return Printer::Current().Device().pageLayout().paintRect(QPageLayout::Inch).right();
}

double PrinterCanvas::DrawableHeightInches()
{
    return Printer::Current().Device().pageLayout().paintRect(QPageLayout::Inch).bottom();
}
