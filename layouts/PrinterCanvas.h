#pragma once
// A layout canvas over the program's printer (platform/Printer.h). Positions are taken from the paper's
// edge, so a label sheet's margins are measured as the sheet gives them; the drawable area ends where
// the printable area does. The first drawing opens the printer job; the caller starts pages and ends it.

#include "layouts/LayoutCanvas.h"

#include <QMarginsF>

class PrinterCanvas : public LayoutCanvas {
public:
    // The printer's unprintable margins in inches (none when it prints the full page): what lies between the
    // paper's edge and the corner the painter starts at.
    static QMarginsF PrintableMarginsInches();

protected:
    QPainter& ActivePainter() override;
    double Dpi() const override;
    QPointF Origin() override;
    double DrawableWidthInches() override;
    double DrawableHeightInches() override;
};
