// The DXCC record sheet: the QSOs marked as submitted and not yet accepted or rejected, as the award's
// submission forms want them copied. Numbered lines of calls with a single listed QSO, grouped by band
// and mode class with the QSOs of deleted entities at the end of each group, then the calls with several
// listed QSOs, unnumbered.

#include "awards/AwardsReportWriter.h"
#include "awards/MAwards.h"
#include "awards/SubmitOptions.h"
#include "core/LogWindowLink.h"
#include "core/MMsgBox.h"
#include "core/MTime.h"
#include "core/TavoInfo.h"
#include "logdb/LogRecords.h"
#include "logdb/TavoRecordHelpers.h"
#include "platform/Ui.h"
#include "refdata/MBandsModes.h"
#include "refdata/MPrefixes.h"
#include "reports/ReportOptions.h"

#include <QCoreApplication>
#include <QHash>
#include <memory>
#include <utility>
#include <vector>

namespace MAwards {

namespace {

constexpr int kLeftOut = 2;   // the mode filter leaves the QSO out
constexpr int kRepeated = 4;  // its call has more than one QSO in the list

// The selection text of the sheet, without its sort: QSOs submitted and neither accepted nor rejected,
// within the date range and the chosen bands. A date an Awards row left Null is empty, as -2 is.
QString SubmitSelection(const SubmitOptions::Choice& c)
{
    QString where = QStringLiteral(" WHERE ifnull(ADate2,-2)=-2 AND ifnull(ADate3,-2)=-2");
    const bool dayFirst = TavoInfo::Current().bEuroDate;
    if (!c.bDateFilter)
        where += QStringLiteral(" AND ADate1>-2");
    else
        where += QStringLiteral(" AND ADate1>=%1 AND ADate1<=%2")
                     .arg(MTime::DateToNumber(c.sStartDate, dayFirst))
                     .arg(MTime::DateToNumber(c.sEndDate, dayFirst));
    if (c.bBandFilter) {
        QStringList terms;
        const auto& table = MBandsModes::Table();
        for (int b = 5; b <= 14; ++b)
            if (c.bBands[size_t(b)])
                terms << QStringLiteral("(Frequency>=%1 AND Frequency <=%2)")
                             .arg(table.lBandLowKHz.at(size_t(b)))
                             .arg(table.lBandHighKHz.at(size_t(b)));
        where += QStringLiteral(" AND (") + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    return where;
}

// The line of the current QSO: call, date (day first always), band, mode class and entity. The band and
// mode texts are handed back too: they decide the groups.
QString SubmitLine(LogRecords& records, QString* bandOut = nullptr, QString* modeOut = nullptr)
{
    int country = 0, band = 0, modeType = 0;
    Tavo::LogIndexesGet(records, country, band, modeType);
    const QString call = records.GetStringField(QStringLiteral("Call")).leftJustified(15, QLatin1Char(' '));
    const int32_t dateNumber = int32_t(records.GetNumericField(QStringLiteral("Date")).toLongLong());
    const QString date = dateNumber < 1 ? QStringLiteral("       ?") : MTime::NumberToDate(dateNumber, true);
    const QString bandText = band < 1 ? QStringLiteral("?") : MBandsModes::Table().sBandModeName.at(size_t(band));
    const QString mode = modeType == MBandsModes::TypeCW      ? QStringLiteral("CW")
                         : modeType == MBandsModes::TypePhone ? QStringLiteral("PHONE")
                         : modeType == MBandsModes::TypeData  ? QStringLiteral("RTTY")
                                                              : QStringLiteral("?");
    const QString entity = country < 1 ? QStringLiteral("?")
                                       : MPrefixes::Table().sCountryName.at(size_t(country)) + QStringLiteral(" (") +
                                             MPrefixes::Table().sCountryPrefix.at(size_t(country)) + QLatin1Char(')');
    if (bandOut)
        *bandOut = bandText;
    if (modeOut)
        *modeOut = mode;
    return call + QLatin1Char(' ') + date + QStringLiteral("   ") + bandText.leftJustified(5, QLatin1Char(' ')) +
           QLatin1Char(' ') + mode.leftJustified(8, QLatin1Char(' ')) + QLatin1Char(' ') + entity;
}

// The printing side of a run: numbering, blank lines every five, the held-back lines of deleted
// entities and the list of what was printed.
class SheetPrinter {
public:
    explicit SheetPrinter(AwardsReportWriter& writer) : writer_(writer) {}

    void SectionStart(bool numbered)
    {
        numbered_ = numbered;
        lines_ = 0;
    }
    // Prints a line, or holds it back when it names a deleted entity.
    bool Put(const QString& line, int32_t index)
    {
        if (line.contains(QLatin1String("(*"))) {
            held_.emplace_back(line, index);
            return true;
        }
        return Print(line, index);
    }
    bool Flush()
    {
        std::vector<std::pair<QString, int32_t>> held;
        held.swap(held_);
        for (const auto& [line, index] : held)
            if (!Print(line, index))
                return false;
        return true;
    }
    const QList<int32_t>& Printed() const { return printed_; }

private:
    bool Print(const QString& line, int32_t index)
    {
        if (lines_ > 0 && lines_ % 5 == 0 && !writer_.Blank())
            return false;
        ++lines_;
        const QString lead = numbered_ ? QStringLiteral(" %1 ").arg(lines_, 3, 10, QLatin1Char('0')) : QStringLiteral("     ");
        if (!writer_.Linked(lead + line, {}, {index}))
            return false;
        printed_ << index;
        return true;
    }

    AwardsReportWriter& writer_;
    bool numbered_ = true;
    int32_t lines_ = 0;
    std::vector<std::pair<QString, int32_t>> held_;
    QList<int32_t> printed_{0};  // element 0 is not used
};

}  // namespace

bool SubmissionFormsReport(int iTheAwardType)
{
    if (iTheAwardType != 1)
        return false;
    const QString award = QStringLiteral("DXCC");
    std::unique_ptr<ReportOptions> request;
    std::shared_ptr<LogRecords> records;
    AwardsReportWriter writer;
    bool done = false;
    try {
        TavoInfo& info = TavoInfo::Current();
        request = std::make_unique<ReportOptions>();
        request->ResetOptions();
        request->sTitle = award + QStringLiteral(" Submission Forms");
        request->sHeading(1, QString());
        request->sHeading(2, QString());
        request->sHeading(3, QStringLiteral("     Call            QSO Date   Band  Mode   Entity"));
        request->iHelpID = SubmitOptions::kHelpContext;
        request->bGetSource = false;
        request->bGetDestination = true;
        request->iRecordsSelect = 0;
        request->sOptionCheckBoxText(1, QStringLiteral("Reset \"current records\" to those in report"));
        request->bOptionCheckBoxValue(1, info.bReportSubFormsDXCCReset);
        bool ok = request->GetOptions(records);
        bool reset = false;
        SubmitOptions::Choice choice;
        if (ok) {
            reset = info.bReportSubFormsDXCCReset = request->bOptionCheckBoxValue(1);
            SubmitOptions dialog;
            dialog.setWindowTitle(QLatin1Char(' ') + award + QStringLiteral(" Submission Form Options"));
            bool answerTaken = true;
            Ui::RunModal(dialog, [&](const QString& text) { answerTaken = dialog.ApplyText(text); });
            ok = dialog.bOKFlag && answerTaken;
            choice = dialog.Result();
        }
        const QString selection = ok ? SubmitSelection(choice) : QString();
        if (ok)
            request->sHeading(1, QStringLiteral("     ") + award + QStringLiteral(" Record Sheet for ") + choice.sCallsigns);
        const bool modeFilter = choice.bModeFilter &&
                                !(choice.bModes[MBandsModes::TypePhone] && choice.bModes[MBandsModes::TypeCW] &&
                                  choice.bModes[MBandsModes::TypeData]);

        // First pass, by prefix and call: which QSOs the mode filter leaves out, and which calls repeat.
        std::vector<std::pair<int32_t, int>> passList;  // TavoIndex and flag word, in first-pass order
        QHash<int32_t, size_t> passAt;
        bool repeated = false;
        if (ok) {
            request->iRecordsSelect = 2;
            request->bEnableRecordUpdates = false;
            request->sSourceSQL = selection + QStringLiteral(" ORDER BY Prefix,Call,MHz,Mode");
            ok = request->GetSource(records);
        }
        if (ok) {
            LogWindowLink& main = LogWindowLink::Current();
            main.StopRequestSet(false);
            QString lastCall;
            size_t last = SIZE_MAX;
            int32_t count = 0;
            while (ok && !records->IsEOF() && !main.StopRequested()) {
                if (++count % 20 == 0)
                    QCoreApplication::processEvents();
                const int32_t index = int32_t(records->GetNumericField(QStringLiteral("TavoIndex")).toLongLong());
                int flags = 0;
                if (modeFilter) {
                    const int row = MBandsModes::ModeFind(records->GetStringField(QStringLiteral("Mode")).toUpper());
                    const int type = row <= 0 ? 0 : MBandsModes::Table().iModeType.at(row);
                    if (type < MBandsModes::TypePhone || type > MBandsModes::TypeData || !choice.bModes[size_t(type)])
                        flags |= kLeftOut;
                }
                passList.emplace_back(index, flags);
                passAt.insert(index, passList.size() - 1);
                if (!(flags & kLeftOut)) {
                    const QString call = records->GetStringField(QStringLiteral("Call")).toUpper().trimmed();
                    if (last != SIZE_MAX && call == lastCall) {
                        passList[last].second |= kRepeated;
                        passList.back().second |= kRepeated;
                        repeated = true;
                    }
                    lastCall = call;
                    last = passList.size() - 1;
                }
                ok = records->MoveNext();
            }
            records.reset();
        }

        // The writer and the printing pass, by band, mode, prefix and call.
        if (ok)
            ok = writer.TextStart(*request, 80, {{1, 80}});
        if (ok) {
            request->iRecordsSelect = 2;
            request->sSourceSQL = selection + QStringLiteral(" ORDER BY MHz,Mode,Prefix,Call");
            ok = request->GetSource(records);
        }
        SheetPrinter printer(writer);
        if (ok) {
            printer.SectionStart(true);
            LogWindowLink& main = LogWindowLink::Current();
            main.StopRequestSet(false);
            QString lastBand, lastMode;
            int32_t count = 0;
            while (ok && !records->IsEOF() && !main.StopRequested()) {
                if (++count % 20 == 0)
                    QCoreApplication::processEvents();
                const int32_t index = int32_t(records->GetNumericField(QStringLiteral("TavoIndex")).toLongLong());
                const auto at = passAt.constFind(index);
                if (at != passAt.constEnd() && (passList[at.value()].second & (kLeftOut | kRepeated)) == 0) {
                    QString band, mode;
                    const QString line = SubmitLine(*records, &band, &mode);
                    if ((band != lastBand || mode != lastMode) && !printer.Flush())
                        ok = false;
                    ok = ok && printer.Put(line, index);
                    lastBand = band;
                    lastMode = mode;
                }
                ok = ok && records->MoveNext();
            }
            ok = ok && printer.Flush();
        }
        // Second section: the calls with several QSOs, in first-pass order, without grouping.
        if (ok && repeated) {
            ok = writer.Blank() && writer.Text(QStringLiteral(" ... Calls with multiple QSOs ..."), false, false) &&
                 writer.Blank();
            printer.SectionStart(false);
            for (size_t i = 0; ok && i < passList.size(); ++i) {
                if (!(passList[i].second & kRepeated))
                    continue;
                bool found = false;
                ok = records->FindFirst(QStringLiteral("Tavo.TavoIndex=%1").arg(passList[i].first), found);
                if (ok && found)
                    ok = printer.Put(SubmitLine(*records), passList[i].first);
            }
            ok = ok && printer.Flush() && writer.Blank();
        }
        if (ok && reset)
            AwardsReportWriter::MainSelectionReplace(printer.Printed(), *request);
        done = ok;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't create report"), QStringLiteral("Awards Submit Forms"));
        done = false;
    }
    writer.Complete(done);
    if (request)
        request->ReportFinished(records);
    return done;
}

}  // namespace MAwards
