#include "reports/MPrinter.h"

#include "core/FontInfo.h"
#include "core/MMsgBox.h"
#include "core/MTime.h"
#include "core/TavoInfo.h"
#include "platform/Printer.h"
#include "platform/Ui.h"
#include "reports/ReportColumns.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace MPrinter {

namespace {

// The smallest size a report's font is lowered to so that its lines fit across the page; lines still
// wider go on over continuation lines.
constexpr float kSmallestFitSize = 7;

// Makes room across the page for lines of `chars` columns before a report job opens: the page turns
// to landscape when the lines are wider than a portrait page, and the font (the caller's copy) gets
// smaller, down to kSmallestFitSize, when they are wider than the landscape page too.
void LinesFit(Printer& printer, FontInfo* font, int chars)
{
    if (printer.JobActive())
        return;  // the orientation of an open job stays as it is
    const bool named = font && !font->sFontName.isEmpty();
    if (named)
        printer.SetFont(font->ToQFont());
    // Each column is as wide as "0"; one column of room for a number set flush right past the last one.
    auto fits = [&] { return (chars + 1) * printer.TextWidth(QStringLiteral("0")) <= printer.ScaleWidth(); };
    if (fits())
        return;
    State& state = Get();
    if (printer.Orientation() == 1) {
        state.iSavedOrientation = 1;
        printer.SetOrientation(2);
        state.bOrientationChanged = printer.Orientation() == 2;
        if (fits())
            return;
    }
    if (!named)
        return;
    const float size = font->xFontSize > 0 ? font->xFontSize : float(printer.Font().pointSizeF());
    const float smallest = std::min(size, kSmallestFitSize);
    const double wide = (chars + 1) * printer.TextWidth(QStringLiteral("0"));
    for (float next = std::floor(float(size * printer.ScaleWidth() / wide) * 4) / 4;; next -= 0.25f) {
        font->xFontSize = std::max(next, smallest);
        printer.SetFont(font->ToQFont());
        if (fits() || font->xFontSize <= smallest)
            return;
    }
}

// A line as printed: itself, or, when it is wider than the columns that fit across the page, its part
// up to a blank that fits and continuation lines indented to the split column (at most half the page).
QStringList Pieces(const QString& text)
{
    const State& state = Get();
    const int fit = state.iColumnsFit;
    if (fit <= 0 || text.size() <= fit)
        return {text};
    const QString indent(std::clamp(state.iSplitColumn, 0, fit / 2), QLatin1Char(' '));
    return Printer::Wrap(text, indent, [fit](const QString& piece) { return piece.size() <= fit; });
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
    printer.LineRoomEnsure();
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
    // The header keeps a line of its own: a heading as wide as the page would run into it.
    ++state.lLineCount;
    if (state.sHeadingLines.isEmpty())
        return;
    for (const QString& heading : state.sHeadingLines)
        for (const QString& piece : Pieces(heading))
            PrintOne(piece, font);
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

bool PrinterStart(const QStringList& sHeadings, int iSplit, FontInfo* oFont, int iLineChars)
{
    State& state = Get();
    if (state.bPrinterBusy) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Printer Busy"), nullptr, QStringLiteral("Printer"));
        return false;
    }
    try {
        Printer& printer = Printer::Current();
        state.bOrientationChanged = false;
        if (iLineChars > 0)
            LinesFit(printer, oFont, iLineChars);
        if (oFont && !oFont->sFontName.isEmpty() && !oFont->SetObjectFont(&printer.Painter())) {
            PrinterEnd();  // puts back an orientation turned for the lines
            return false;
        }
        state.lLineCount = 0;
        state.iLinesPerPage = int(std::floor(printer.ScaleHeight() / printer.TextHeight(QStringLiteral("0")))) - 1;
        state.iSplitColumn = iSplit;
        state.iColumnsFit =
            iLineChars > 0 ? std::max(1, int(printer.ScaleWidth() / printer.TextWidth(QStringLiteral("0"))) - 1) : 0;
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
        for (const QString& piece : Pieces(sText)) {
            if (state.iLinesPerPage > 12 && state.lLineCount % state.iLinesPerPage == 0)
                PageHeader(oFont);
            PrintOne(piece, oFont);
        }
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't access printer"), QStringLiteral("Printer"));
        PrinterEnd();
        return false;
    }
}

namespace {

// Ends the job, sent or not, and puts back an orientation the job changed; false when a job sent could not
// be finished.
bool JobEnd(RtError* error, bool send)
{
    State& state = Get();
    bool finished = true;
    try {
        Printer& printer = Printer::Current();
        if (state.bPrinterBusy) {
            if (send)
                finished = printer.EndDoc(error);
            else
                printer.Discard();
            state.bPrinterBusy = false;
        }
        if (state.bOrientationChanged) {
            state.bOrientationChanged = false;
            if (printer.Orientation() != state.iSavedOrientation)
                printer.SetOrientation(state.iSavedOrientation);
        }
    } catch (...) {
    }
    return finished;
}

}  // namespace

bool PrinterEnd(RtError* error)
{
    return JobEnd(error, true);
}

void PrinterDiscard()
{
    JobEnd(nullptr, false);
}

}  // namespace MPrinter
