/*
 * Lists log entries as fixed-width text lines in a report form, or passes them to the Excel
 * dialog. DisplayRecords checks that a log is open, sends type 4 to DisplayRecordsExcel and, for
 * the types in kTypes, fills a ReportOptions, obtains the records through GetOptions and adds a
 * line per entry. Heading and Line lay out the same columns separately and have to be changed
 * together. Once a request exists, both entry points finish it with ReportFinished, also when the
 * operator declines or an exception is caught.
 */
#include "reports/DisplayRecords.h"

#include "core/LogWindowLink.h"
#include "core/MMsgBox.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "core/WindowRegistry.h"
#include "logdb/LogEntry.h"
#include "logdb/LogRecords.h"
#include "platform/DaoDatabase.h"
#include "refdata/MPrefixes.h"
#include "reports/DisplayExcel.h"
#include "reports/MReports.h"
#include "reports/ReportForm.h"
#include "reports/ReportOptions.h"

#include <QCoreApplication>

namespace DisplayRecords {

namespace {

struct TypeInfo {
    // Type 4 has no row because it goes to the Excel dialog. For a number without a row TypeOf
    // gives null, and DisplayRecords returns false.
    int type;
    const char* title;
    // In characters. The 60 of the short display are the 57 of the common columns plus 3 for the
    // QSL status.
    int width;
    int split;
};

const TypeInfo kTypes[] = {
    {1, "Display/Short", 60, 60}, {2, "Display/Medium", 115, 76}, {3, "Display/Long", 322, 95},
    {6, "", 100, 60},             {7, "Display/Conflicts", 64, 0},
};

const TypeInfo* TypeOf(int type)
{
    for (const TypeInfo& info : kTypes)
        if (info.type == type)
            return &info;
    return nullptr;
}

QString Right(const QString& text, int width)
{
    // Pads but does not cut: "599" in 7 places gets four blanks in front, while a text longer than
    // its width pushes the rest of the line to the right. Left behaves the same way.
    return text.rightJustified(width, QLatin1Char(' '));
}

QString Left(const QString& text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '));
}

// QSL route, QTH with its state, name and notes joined by " - ".
QString LongText(const LogEntry& entry)
{
    // Built from the back, so that a separator goes in only when something follows it. With route
    // "Buro", QTH "Boston", state "MA", name "Ann" and notes "QRP", t grows from " - QRP" through
    // " - Ann - QRP" and " - Boston MA - Ann - QRP" to "Buro - Boston MA - Ann - QRP".
    const QString dash = QStringLiteral(" - ");
    QString t = entry.x_notes;
    if (!t.isEmpty())
        t = dash + t;
    t = entry.x_name + t;
    if (!t.isEmpty())
        t = dash + t;
    // The state is left out when the QTH already contains it in any mix of capitals, as "Boston,
    // Ma" does "MA".
    if (!entry.x_state.isEmpty() && !entry.x_qth.toUpper().contains(entry.x_state.toUpper()))
        t = (entry.x_qth + QLatin1Char(' ') + entry.x_state + t).trimmed();
    else
        t = entry.x_qth + t;
    if (!t.isEmpty())
        t = dash + t;
    t = (entry.x_qslvia + t).trimmed();
    // The leading blank is the column gap, which Line does not add before this text.
    return t.isEmpty() ? t : QLatin1Char(' ') + t;
}

// The main prefix the callsign gives at the QSO date, when it conflicts with the stored one.
QString ConflictPrefix(const LogEntry& entry)
{
    if (entry.x_prefix.isEmpty() || entry.x_prefix == QLatin1String("?"))
        return QString();
    QString date;
    if (entry.x_qsodate.size() == 8) {
        date = entry.x_qsodate;
        // Changes day first into month first: "31/12/99" becomes "12/31/99". A stored date that is
        // not 8 characters long leaves date empty.
        if (TavoInfo::Current().bEuroDate)
            date = date.mid(3, 2) + QLatin1Char('/') + date.left(2) + QLatin1Char('/') + date.mid(6, 2);
    }
    const int index = MPrefixes::CallsignToPrefixIndex(entry.x_callsign, date);
    const auto& prefixes = MPrefixes::Table().sCountryPrefix;
    // Index 0 counts as no match, and the upper bound guards the table access below.
    if (index <= 0 || index >= int(prefixes.size()))
        return QString();
    const QString guess = prefixes[index];
    // A guess beginning with U, R or 4K is not reported as a conflict, whatever prefix is stored.
    if (guess == entry.x_prefix || guess.startsWith(QLatin1Char('U')) || guess.startsWith(QLatin1Char('R')) ||
        guess.startsWith(QLatin1String("4K")))
        return QString();
    return guess;
}

}  // namespace

QString QSLStatus(const LogEntry& entry)
{
    // A received card outranks a sent one.
    if (!entry.x_qslrcvd.isEmpty())
        return QStringLiteral("CNF");
    if (!entry.x_qslsent.isEmpty())
        return QStringLiteral("OUT");
    // Three blanks, as wide as the other two answers, keep the name of type 6 in its column.
    return QStringLiteral("   ");
}

QString Heading(int iDisplayType)
{
    // This comes to 57 characters, as in Line: date 8 + 1, time 4 + 1, call 16, frequency 9 + 1,
    // mode 9, prefix 8.
    const QString heading = QStringLiteral("    Date ") + QStringLiteral("Time ") + Left(QStringLiteral("Call"), 16) +
                            QStringLiteral("    Freq. ") + Left(QStringLiteral("Mode"), 9) + Left(QStringLiteral("Prefix"), 8);
    switch (iDisplayType) {
    case 1: return heading + QStringLiteral("QSL");
    case 6: return heading + QStringLiteral("QSL Name");
    case 2: return heading + QStringLiteral("QSL-Sent QSL-Rcvd QSL-Via");
    case 3:
        return heading + QStringLiteral("RST-Out ") + QStringLiteral(" RST-In ") + QStringLiteral("Z# ") +
               QStringLiteral("QSL-Sent QSL-Rcvd QSL-Via/QTH/Name/Notes");
    case 7: return heading + QStringLiteral("Prefix  ");
    default: return heading;
    }
}

QString Line(int iDisplayType, const LogEntry& entry)
{
    const QString blank = QStringLiteral(" ");
    QString line = Right(entry.x_qsodate, 8) + blank + Right(entry.x_qsotime, 4) + blank + Left(entry.x_callsign, 16) +
                   Right(entry.x_frequency, 9) + blank + Left(entry.x_mode, 9) + Left(entry.x_prefix, 8);
    switch (iDisplayType) {
    case 1: return line + QSLStatus(entry);
    case 6: return line + QSLStatus(entry) + blank + entry.x_name;
    case 2:
        return line + Right(entry.x_qslsent, 8) + blank + Right(entry.x_qslrcvd, 8) + blank + entry.x_qslvia;
    case 3:
        return line + Right(entry.x_rstout, 7) + blank + Right(entry.x_rstin, 7) + blank + Right(entry.x_zone, 2) +
               blank + Right(entry.x_qslsent, 8) + blank + Right(entry.x_qslrcvd, 8) + LongText(entry);
    case 7: {
        const QString guess = ConflictPrefix(entry);
        // An empty line makes DisplayRecords leave the entry out, so type 7 lists conflicts only.
        return guess.isEmpty() ? QString() : line + guess;
    }
    default: return line;
    }
}

bool DisplayRecordsExcel()
{
    // Declared outside the try so that ReportFinished can still reach them after an exception.
    std::unique_ptr<ReportOptions> request;
    std::shared_ptr<LogRecords> records;
    bool done = false;
    try {
        request = std::make_unique<ReportOptions>();
        request->sTitle = QStringLiteral("Display/Excel");
        request->iHelpID = 1140;
        request->bGetSource = true;
        request->bGetDestination = true;
        request->iRecordsSelect = 4;
        if (request->GetOptions(records)) {
            // The dialog keeps a pointer to the request and a share in the records. It is
            // destroyed at the end of this block, before ReportFinished runs.
            DisplayExcel dialog(WindowRegistry::Current().oLogForm);
            done = dialog.CreateReport(Tavo::Get().sCurrentLogPath, records, *request, TavoInfo::Current().bEuroDate);
        }
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't display Excel report"), QStringLiteral("Display Excel"));
        done = false;
    }
    if (request)
        request->ReportFinished(records);
    return done;
}

bool DisplayRecords(int iDisplayType, const QString& sTheCall, const QString& callCurrent)
{
    if (Tavo::Get().sCurrentLogPath.isEmpty()) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't display entries - No log open"), nullptr,
                                  QStringLiteral("Display Records"));
        return false;
    }
    if (iDisplayType == 4)
        return DisplayRecordsExcel();
    const TypeInfo* type = TypeOf(iDisplayType);
    if (!type)
        return false;
    const QString call = sTheCall.isEmpty() ? callCurrent : sTheCall;
    std::unique_ptr<ReportOptions> request;
    std::shared_ptr<LogRecords> records;
    ReportForm* report = nullptr;
    bool done = false;
    try {
        request = std::make_unique<ReportOptions>();
        request->sTitle = iDisplayType == 6 ? QStringLiteral("Display Entries for '") + call + QLatin1Char('\'')
                                             : QString::fromLatin1(type->title);
        request->sHeading(1, Heading(iDisplayType));
        request->iHelpID = 1140;
        if (iDisplayType == 6) {
            if (call.isEmpty()) {
                MMsgBox::ErrorMessageShow(QStringLiteral("No call set in current entry"), nullptr,
                                          QStringLiteral("Display Matching Calls"));
                // This return skips the common end of the method, so the request has to be
                // finished here.
                request->ReportFinished(records);
                return false;
            }
            request->iRecordsSelect = 2;
            // The call reaches the SQL only through the quoting helper.
            request->sSourceSQL = QStringLiteral("WHERE CALL=") + Dao::QuoteText(call);
            request->bCreateScreen = true;
        } else {
            request->iRecordsSelect = 4;
            request->bGetSource = true;
            request->bGetDestination = true;
        }
        request->sSourceSortBy = TavoInfo::Current().sLogSortBy;
        // The form is created only when GetOptions succeeds; otherwise report stays null and
        // Completed is skipped below.
        if (request->GetOptions(records) && (report = MReports::ReportFormCreate())) {
            report->DefineField(1, type->width);
            if (report->Setup(*request, type->width, type->split)) {
                LogWindowLink& main = LogWindowLink::Current();
                // Clears a request left from earlier, for example by cancelling the Excel dialog;
                // otherwise the loop would end before its first entry.
                main.StopRequestSet(false);
                LogEntry entry;
                int32_t count = 0;
                bool failed = false;
                while (records && !main.StopRequested() && !records->IsEOF()) {
                    // Handling events at every 20th entry lets a stop request from the user
                    // interface reach the loop condition.
                    if (++count % 20 == 0)
                        QCoreApplication::processEvents();
                    // A QSO another copy of the program deleted meanwhile is passed over.
                    const bool gone = records->EntryGone();
                    if (!gone && !records->EntryLoadCurrent(entry))
                        break;
                    const QString line = gone ? QString() : Line(iDisplayType, entry);
                    // The empty line of a deleted entry, or of type 7 without a conflict, is
                    // skipped before AddLinkedData is called.
                    if (!line.isEmpty() && !report->AddLinkedData(line, {entry.x_index})) {
                        failed = true;
                        report = nullptr;  // a failed add has discarded the report
                        break;
                    }
                    if (!records->MoveNext())
                        break;
                }
                // Leaving the loop on a stop request counts as done, just like reaching the end; a
                // failed add does not.
                done = !failed;
            }
        }
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't display report"), QStringLiteral("Display Records"));
        done = false;
    }
    // After a refused Setup or an exception the form is completed with false.
    if (report)
        report->Completed(done);
    if (request)
        request->ReportFinished(records);
    return done;
}

}  // namespace DisplayRecords
