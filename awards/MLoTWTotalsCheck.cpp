/*
 * Turns a saved ARRL DXCC page into a matrix of accepted cells in a chain of steps: choose the
 * file, read it into one text, split that into lines, find the entity table, then clean and store
 * its rows. ARRLStatsCompare runs the whole chain; the later steps can also be called alone on
 * text from elsewhere. The caller's unique_ptr carries the result: ARRLStatusScan creates the
 * matrix there and a failure resets it, so a half-filled matrix is not handed back. The ARRL
 * translation has to be loaded before a scan, because rows find their country through it.
 */
#include "awards/MLoTWTotalsCheck.h"

#include "awards/AwardsStatus.h"
#include "core/MFiles.h"
#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "core/WindowRegistry.h"
#include "platform/RtError.h"
#include "platform/TextFile.h"
#include "refdata/MPrefixes.h"

#include <QCoreApplication>
#include <QDir>
#include <vector>

namespace MLoTWTotalsCheck {

namespace {

constexpr int kCells = 19;
// The column of each mark cell 4 to 18; 0: the mark is checked but has no column.
constexpr int kCellColumn[kCells + 1] = {0, 0, 0, 0, 1, 2, 3, 4, 0, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0};

const QString kScanTitle = QStringLiteral("Scan ARRL DXCC stats");
const QString kInfoTitle = QStringLiteral("Scan ARRL DXCC info");
const QString kScanError = QStringLiteral("Error scanning ARRL DXCC info");

// Returns false so that a caller can show the message, drop the matrix and leave in one return
// statement.
bool Fail(const QString& message, const QString& title, std::unique_ptr<AwardsStatus>& oARRLStatus)
{
    MMsgBox::ErrorMessageShow(message, nullptr, title, 48);
    oARRLStatus.reset();
    return false;
}

// Upper-casing comes first, so that tags, entities and marks match in either case. The closing
// cell tags must become bars before the tag loop runs, or the cell borders would vanish with the
// other tags. "<td>K</td><td>&nbsp;</td>" becomes "K|-|".
QString Cleaned(const QString& line)
{
    QString text = line.toUpper();
    text.replace(QLatin1String("</TD>"), QLatin1String("|"));
    // After a removal the next tag may start at the same position, so the search resumes at open,
    // not behind it. A "<" without its ">" ends the loop and stays in the text.
    for (qsizetype open = text.indexOf(QLatin1Char('<')); open >= 0; open = text.indexOf(QLatin1Char('<'), open)) {
        const qsizetype close = text.indexOf(QLatin1Char('>'), open + 1);
        if (close < 0)
            break;
        text.remove(open, close - open + 1);
    }
    text.replace(QLatin1String("&NBSP;"), QLatin1String("-"));
    return text;
}

// One cleaned row into the matrix; false after its message.
bool RowScan(const QString& row, std::unique_ptr<AwardsStatus>& status, std::vector<int>& matched)
{
    const QStringList cells = MVal::TokensSplit(row, QStringLiteral("|"));  // cells 1 to n
    // Slot 0 holds no cell, hence the minus 1. The count must be checked before the reads below,
    // which go up to cells[18].
    if (cells.size() - 1 != kCells)
        return Fail(kScanError + QStringLiteral(", bad field count for line:\r\n\r\n") + row, kScanTitle, status);
    QString prefix = cells[1].toUpper().trimmed();
    if (const qsizetype star = prefix.indexOf(QLatin1Char('*')); star >= 0)
        prefix.truncate(star);
    const QString name = cells[2].toUpper().trimmed();
    const int country = MPrefixes::ARRLNameToIndex(prefix, name);
    // Countries run from 1 and matched has one slot per country plus slot 0, so the range is
    // checked before the number is used as an index.
    if (country <= 0 || country >= int(matched.size()))
        return Fail(kScanError + QStringLiteral("\r\n\r\nUnknown prefix/country: ") + prefix + QStringLiteral(" - ") + name,
                    kInfoTitle, status);
    // Only counted here; ARRLStatusScan judges the counts after the last row, when a missing
    // country can be told from a repeated one.
    ++matched[size_t(country)];
    for (int cell = 4; cell <= 18; ++cell) {
        const QString mark = cells[cell].trimmed();
        if (mark == QLatin1String("X")) {
            // An X in cell 13 goes to column 9, the 20 m column; one in cell 8 is accepted but
            // stored nowhere.
            if (kCellColumn[cell] > 0)
                status->UpdateStatus(country, AwardsStatus::StatusAccepted, kCellColumn[cell], false);
        } else if (mark != QLatin1String("-")) {
            // An empty cell ends here too: a blank mark has to arrive as "-", which Cleaned makes
            // from "&nbsp;".
            return Fail(kScanError + QStringLiteral("\r\n\r\nUnknown status field (") + mark + QStringLiteral(") for: ") +
                            prefix + QStringLiteral(", ") + name,
                        kInfoTitle, status);
        }
    }
    return true;
}

}  // namespace

bool ARRLStatsCompare(std::unique_ptr<AwardsStatus>& oARRLStatus)
{
    // Cleared first, so that a cancelled dialog leaves null even if the caller passed in an older
    // matrix.
    oARRLStatus.reset();
    try {
        if (!MPrefixes::ARRLPrefixFileLoad())
            return false;
        QString path;
        if (!MFiles::FileDialogOpen(MFiles::FlagFullPath, QDir::homePath(), path,
                                    QStringLiteral("HTML Files (*.html;*.htm)|*.html;*.htm;*.adif|All Files (*.*)|*.*"),
                                    nullptr, WindowRegistry::Current().oLogForm,
                                    QStringLiteral(" *** Select HTML file with ARRL DXCC status report *** ")))
            return false;
        QString text;
        if (!ARRLStatusFileLoad(path, text))
            return false;
        return ARRLStatusScan(ARRLStatusSplit(text), oARRLStatus);
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't compare ARRL/Brevon DXCC statistics"),
                                  QStringLiteral("Compare DXCC stats"));
        oARRLStatus.reset();
        return false;
    }
}

bool ARRLStatusFileLoad(const QString& sPath, QString& sText)
{
    QStringList lines;
    RtError error;
    if (!TextFile::ReadLines(sPath, lines, &error)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't read ARRL DXCC status file ") + sPath, error,
                                  QStringLiteral("Load ARRL DXCC Matrix"));
        return false;
    }
    sText.clear();
    int count = 0;
    for (const QString& line : lines) {
        // Lets pending events run at every 20th line, so that the windows still respond during a
        // long page.
        if (++count % 20 == 0)
            QCoreApplication::processEvents();
        qsizetype first = 0, last = line.size();
        while (first < last && line.at(first) == QLatin1Char(' '))
            ++first;
        while (last > first && line.at(last - 1) == QLatin1Char(' '))
            --last;
        sText += line.mid(first, last - first) + QStringLiteral("\r\n");
    }
    return true;
}

QStringList ARRLStatusSplit(const QString& sText)
{
    QStringList lines;
    for (QString piece : sText.split(QLatin1Char('\n'))) {
        if (piece.endsWith(QLatin1Char('\r')))
            piece.chop(1);
        // Tabs go first and blanks second, so "\t\t  <tr>" becomes "<tr>", while a tab that
        // follows a blank stays.
        qsizetype first = 0;
        while (first < piece.size() && piece.at(first) == QLatin1Char('\t'))
            ++first;
        qsizetype last = piece.size();
        while (first < last && piece.at(first) == QLatin1Char(' '))
            ++first;
        while (last > first && piece.at(last - 1) == QLatin1Char(' '))
            --last;
        // A line of nothing but tabs or blanks has first equal to last by now and is dropped.
        if (last > first)
            lines.append(piece.mid(first, last - first));
    }
    return lines;
}

bool ARRLStatusScan(const QStringList& sLines, std::unique_ptr<AwardsStatus>& oARRLStatus)
{
    try {
        oARRLStatus = std::make_unique<AwardsStatus>();
        oARRLStatus->Initialize(AwardsStatus::AwardDXCC);
        const MPrefixes::Tables& countries = MPrefixes::Table();
        std::vector<int> matched(size_t(countries.iCountryCount + 1), 0);

        qsizetype start = -1, end = -1;
        // start moves on to the latest "ABU AIL" line until the first "WALVIS BAY" line at or
        // after it ends the search. Mentions of Abu Ail above the table therefore do no harm.
        for (qsizetype i = 0; i < sLines.size() && end < 0; ++i) {
            if (sLines[i].contains(QLatin1String("ABU AIL")))
                start = i;
            if (start >= 0 && sLines[i].contains(QLatin1String("WALVIS BAY")))
                end = i;
        }
        if (start < 0)
            return Fail(kScanError + QStringLiteral(", can't find start of list (ABU AIL)"), kScanTitle, oARRLStatus);
        if (end < 0)
            return Fail(kScanError + QStringLiteral(", can't find end of list (WALVIS BAY)"), kScanTitle, oARRLStatus);

        // Each line from start to end must be a full row; a stray line between them fails on its
        // cell count. RowScan has already shown the message and reset the matrix when it returns
        // false.
        for (qsizetype i = start; i <= end; ++i)
            if (!RowScan(Cleaned(sLines[i]), oARRLStatus, matched))
                return false;

        // Only the first country in table order whose count is not 1 is reported.
        for (int country = 1; country <= countries.iCountryCount; ++country) {
            const int times = matched[size_t(country)];
            if (times == 1)
                continue;
            const QString entity = countries.sCountryPrefix[size_t(country)] + QStringLiteral(" - ") +
                                   countries.sCountryName[size_t(country)];
            return Fail(kScanError + (times == 0 ? QStringLiteral("\r\n\r\nPrefix/Country not found in ARRL data: ")
                                                 : QStringLiteral("\r\n\r\nPrefix/Country found more than once in ARRL data: ")) +
                            entity,
                        kInfoTitle, oARRLStatus);
        }
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(kScanError, QStringLiteral("Scan DXCC stats"));
        oARRLStatus.reset();
        return false;
    }
}

}  // namespace MLoTWTotalsCheck
