#include "reports/MPrinter.h"

#include "core/FontInfo.h"
#include "core/MMsgBox.h"
#include "core/MTime.h"
#include "core/TavoInfo.h"
#include "platform/Printer.h"
#include "platform/Ui.h"
#include "reports/ReportColumns.h"

#include <QPainter>
#include <cmath>

namespace MPrinter {

namespace {

// Starts a new page when the next line would not fit on this one: the painter draws past the page end
// without a word, so a line that does not fit would be lost.
void LineRoomEnsure(Printer& printer)
{
    const double height = printer.TextHeight(QStringLiteral("0"));
    if (printer.xCurrentY > 0 && printer.xCurrentY + height > printer.ScaleHeight())
        printer.NewPage();
}

void LineInColumns(Printer& printer, const QString& text, int split, double column)
{
    const ReportColumns::Line line = ReportColumns::Split(text, split, TavoInfo::Current().bEuroDate);
    for (const ReportColumns::Word& word : line.words) {
        printer.xCurrentX = ReportColumns::WordLeft(word, column, printer.TextWidth(word.sText)) + 1;
        printer.Print(word.sText, false);
    }
    printer.Print(line.sTail, true);
}

void PrintOne(const QString& text, const FontInfo& font)
{
    State& state = Get();
    Printer& printer = Printer::Current();
    ++state.lLineCount;
    LineRoomEnsure(printer);
    if (text.isEmpty())
        printer.Print(QString(), true);
    else if (font.bFontFixed || font.xFontColumn <= 0)  // a font never measured has no columns to set
        printer.Print(text, true);
    else
        LineInColumns(printer, text, state.iSplitColumn, font.xFontColumn);
}

void PageHeader(const FontInfo& font)
{
    State& state = Get();
    Printer& printer = Printer::Current();
    if (state.lLineCount != 0)
        printer.NewPage();
    printer.Painter();
    printer.xCurrentX = 0;
    printer.xCurrentY = 0;
    const QString header = MTime::FormatDateTime(1, TavoInfo::Current().bEuroDate, QString()) +
                           QStringLiteral(" Page ") + QString::number(printer.Page());
    printer.xCurrentX = printer.ScaleWidth() - printer.TextWidth(header);
    printer.Print(header, true);
    if (state.sHeadingLines.isEmpty()) {
        ++state.lLineCount;
        return;
    }
    printer.xCurrentX = 0;
    printer.xCurrentY = 0;
    for (const QString& heading : state.sHeadingLines)
        PrintOne(heading, font);
    PrintOne(QString(), font);
}

QString InchesText(float inches)
{
    return QString::number(double(inches), 'g', 7);
}

bool AskContinue(const QString& text)
{
    const int answer = Ui::MsgBox(text, Ui::OKCancel | Ui::Information | Ui::DefaultButton2, QStringLiteral("Printer Setup"));
    return answer == Ui::OK;
}

}  // namespace

State& Get()
{
    static State state;
    return state;
}

bool PrinterStart(const QStringList& sHeadings, int iSplit, FontInfo* oFont)
{
    State& state = Get();
    if (state.bPrinterBusy) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Printer Busy"), nullptr, QStringLiteral("Printer"));
        return false;
    }
    try {
        Printer& printer = Printer::Current();
        state.bOrientationChanged = false;
        if (oFont && !oFont->sFontName.isEmpty() && !oFont->SetObjectFont(&printer.Painter()))
            return false;
        state.lLineCount = 0;
        state.iLinesPerPage = int(std::floor(printer.ScaleHeight() / printer.TextHeight(QStringLiteral("0")))) - 1;
        state.iSplitColumn = iSplit;
        state.bPrinterBusy = true;
        state.sHeadingLines = sHeadings;
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't start printer"), QStringLiteral("Printer"));
        PrinterEnd();
        return false;
    }
}

bool SetPrinterPage(bool bLandscape, float xPageWidth, float xPageHeight)
{
    State& state = Get();
    try {
        Printer& printer = Printer::Current();
        state.bOrientationChanged = false;
        state.iSavedOrientation = printer.Orientation();
        const int wanted = bLandscape ? 2 : 1;
        if (printer.Orientation() != wanted) {
            state.bOrientationChanged = true;
            if (!printer.JobActive())
                printer.SetOrientation(wanted);
            if (printer.Orientation() != wanted &&
                !AskContinue(QStringLiteral("Couldn't change page orientation to ") +
                             (bLandscape ? QStringLiteral("Landscape") : QStringLiteral("Portrait")) +
                             QStringLiteral(".\nChoose OK to continue with old setting."))) {
                PrinterEnd();
                return false;
            }
        }
        const float width = float(printer.PageWidth() / 1440.0);
        const float height = float(printer.PageHeight() / 1440.0);
        if (std::fabs(width - xPageWidth) >= 0.125f || std::fabs(height - xPageHeight) >= 0.125f) {
            const QString text = QStringLiteral("Printer page size must be set to ") + InchesText(xPageWidth) +
                                 QStringLiteral(" by ") + InchesText(xPageHeight) +
                                 QStringLiteral(".\nCurrent page size is ") + InchesText(width) +
                                 QStringLiteral(" by ") + InchesText(height) +
                                 QStringLiteral(".\nUse the File/Printer Setup menu item or \nchoose OK to "
                                                "continue with the current values.");
            if (!AskContinue(text)) {
                PrinterEnd();
                return false;
            }
        }
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't set printer page size"), QStringLiteral("Set Printer Page"));
        PrinterEnd();
        return false;
    }
}

bool PrintLine(const QString& sText, FontInfo& oFont)
{
    State& state = Get();
    try {
        if (state.iLinesPerPage > 12 && state.lLineCount % state.iLinesPerPage == 0)
            PageHeader(oFont);
        PrintOne(sText, oFont);
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't access printer"), QStringLiteral("Printer"));
        PrinterEnd();
        return false;
    }
}

void PrinterEnd()
{
    State& state = Get();
    try {
        Printer& printer = Printer::Current();
        if (state.bPrinterBusy) {
            printer.EndDoc();
            state.bPrinterBusy = false;
        }
        if (state.bOrientationChanged) {
            state.bOrientationChanged = false;
            if (printer.Orientation() != state.iSavedOrientation)
                printer.SetOrientation(state.iSavedOrientation);
        }
    } catch (...) {
    }
}

}  // namespace MPrinter
