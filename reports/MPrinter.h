#pragma once
// The line printer: one print job at a time on the program's printer (platform/Printer.h).
//
// A report job (PrinterStart with headings, the report's split column and the printer font, then
// PrintLine per line, then PrinterEnd) gets on every page a header line with today's date and the page
// number flush right, then the heading lines and one empty line. With a proportional font the first
// iSplitColumn characters of a line are set in columns: every word starts at its own character column,
// numbers and dates end at theirs, and the rest of the line follows as free text.
//
// A label job (PrinterStart with no headings and no font, SetPrinterPage, the caller's own drawing,
// PrinterEnd) only borrows the job, the orientation and the page-size check.

#include <QString>
#include <QStringList>
#include <cstdint>

class FontInfo;
struct RtError;

namespace MPrinter {

struct State {
    bool bPrinterBusy = false;
    int iLinesPerPage = 0;
    int32_t lLineCount = 0;  // lines since the job started, headers included
    int iSplitColumn = 0;
    int iColumnsFit = 0;     // a report job's columns across the page; longer lines go on below (0: none)
    QStringList sHeadingLines;
    bool bOrientationChanged = false;
    int iSavedOrientation = 1;
};
State& Get();

// Starts a job; sHeadings are the heading lines (none for a label job), oFont may be null. "Printer
// Busy" while another job runs. With iLineChars, the number of columns of the widest line of a report,
// the job turns to landscape when such lines do not fit across a portrait page and lowers oFont's size
// (to 7 points at the least) when they do not fit across a landscape one either (pass a copy of a font
// that must stay as it is); a line still too wide goes on over indented continuation lines. PrinterEnd
// turns the page back.
bool PrinterStart(const QStringList& sHeadings, int iSplit, FontInfo* oFont, int iLineChars = 0);
// Sets the orientation and checks the page size (inches) of a label job, asking the operator when
// either cannot be had; Cancel ends the job.
bool SetPrinterPage(bool bLandscape, float xPageWidth, float xPageHeight);
// Prints one line of a report job; false after a failure, which has ended the job.
bool PrintLine(const QString& sText, FontInfo& oFont);
// Ends the job and puts the orientation back when SetPrinterPage changed it. Safe without a job. False,
// with the reason in error, when the job could not be finished (a PDF file left cut short on a full
// disk): nothing may be taken as printed then.
bool PrinterEnd(RtError* error = nullptr);
// Ends the job without printing it, and puts the orientation back as PrinterEnd does: for a drawing that
// failed part way, or that drew nothing worth printing. Safe without a job.
void PrinterDiscard();

}  // namespace MPrinter
