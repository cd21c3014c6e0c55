#pragma once
// A layout canvas over the program's printer (platform/Printer.h). Positions are taken from the paper's
// edge, so a label sheet's margins are measured as the sheet gives them; the drawable area ends where
// the printable area does. The first drawing opens the printer job; the caller starts pages and ends it.

#include "layouts/LayoutCanvas.h"

class PrinterCanvas : public LayoutCanvas {
protected:
    QPainter& ActivePainter() override;
    double Dpi() const override;
    QPointF Origin() override;
    double DrawableWidthInches() override;
    double DrawableHeightInches() override;
};
