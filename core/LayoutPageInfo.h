#pragma once
// One label sheet's geometry and the running label position. The six lengths are in the sheet's own
// unit: inches, or centimetres when bUseInches is False. A new sheet holds 0, "", False and no font;
// the options object gives its two sheets their defaults.
//
// A batch of labels starts with ResetPosition, which opens the printer job and places the position on
// the chosen cell; each label is drawn at (xLabelLeft, xLabelTop) and followed by NextPosition, which
// walks the grid row by row and says when a new sheet begins. The position is in inches whatever the
// sheet's unit.

#include <QString>
#include <functional>
#include <memory>

class FontInfo;

class LayoutPageInfo {
public:
    // The line printer as a label batch uses it; the label printing part fills it at start-up. PrinterStart
    // opens a job with no headings and no font; SetPrinterPage sets the orientation and checks the
    // printer's page against the sheet (inches), asking the operator when they differ. Each reports its
    // own failures and returns False; while one is empty no job can start.
    struct PrinterLink {
        std::function<bool()> PrinterStart;
        std::function<bool(bool landscape, float widthInches, float heightInches)> SetPrinterPage;
    };
    static PrinterLink& Printer();

    QString sLayoutName;  // custom layout of this label type; empty: standard text labels
    bool bUseInches = false;
    bool bLandscape = false;
    int iHCount = 0;        // labels per row
    int iVCount = 0;        // labels per column
    float xHSpace = 0;      // distance between the left edges of neighbouring labels
    float xVSpace = 0;      // distance between the top edges of neighbouring labels
    float xHMargin = 0;     // left margin
    float xVMargin = 0;     // top margin
    float xHPage = 0;       // page width
    float xVPage = 0;       // page height
    std::shared_ptr<FontInfo> oStandardFont;  // the font of standard labels
    float xLabelLeft = 0;   // the current label's left edge, inches
    float xLabelTop = 0;    // the current label's top edge, inches

    // Starts the printer job of a batch, sets the page to the sheet and puts the position on the start
    // cell (column and row counted from 1; a cell beyond the grid is not refused). False when no label may
    // be printed: the printer refused (it said why), or a failure shown as "Can't reset layout". The
    // caller ends the printer job in every case.
    bool ResetPosition(int iStartColumn, int iStartRow);
    // Moves to the next cell: right along the row, then to the first column of the next row, then to the
    // first cell of a new sheet, when bNewPage comes back True. Always True.
    bool NextPosition(bool& bNewPage);

private:
    float xInchFactor_ = 1;  // sheet unit to inches
    float xFirstLeft_ = 0;   // inches: the left edge of column 1
    float xFirstTop_ = 0;    // inches: the top edge of row 1
    int iColumn_ = 0;        // the current cell, counted from 0
    int iRow_ = 0;
};
