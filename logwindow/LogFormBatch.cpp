#include "logwindow/LogFormBatch.h"

#include "core/LogWindowLink.h"
#include "core/MMsgBox.h"
#include "core/MTime.h"
#include "core/MVal.h"
#include "core/StationInfo.h"
#include "core/TavoInfo.h"
#include "logdb/LogEntry.h"
#include "logdb/LogRecords.h"
#include "logdb/TavoDB.h"
#include "logwindow/ChangeDateTime.h"
#include "logwindow/ChangeFrequency.h"
#include "logwindow/ChangePrefix.h"
#include "logwindow/LogForm.h"
#include "platform/Dao.h"
#include "platform/Ui.h"
#include "refdata/MPrefixes.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLineEdit>
#include <cmath>
#include <functional>

namespace LogFormBatch {

namespace {

int lastRunCommits = 0;

// The run's one transaction: every change of a run is kept or none is. The run commits once, at its
// end; a run killed half-way leaves an unfinished transaction that the engine undoes at the next open
// of the log, so a second run never finds half of the entries changed already. A stop keeps what was
// done, as the count then shown says; a run that ends without its count keeps nothing. The log stays
// reserved for the run while the zone question waits for the operator.
class RunTransaction {
public:
    explicit RunTransaction(Dao::Database& db) : db_(db), level_(db.TransactionLevel())
    {
        lastRunCommits = 0;
        db_.BeginTrans();
    }
    ~RunTransaction() { db_.RollbackTo(level_); }
    RunTransaction(const RunTransaction&) = delete;
    RunTransaction& operator=(const RunTransaction&) = delete;

    // Keeps the run's changes. Throws when they are gone: a failed write makes the engine undo the
    // whole transaction, and that failure is then the reason given.
    void Commit()
    {
        try {
            if (db_.TransactionLevel() <= level_)
                Dao::Raise(Dao::Err::NoTransaction);
            db_.CommitTrans();
        } catch (const RtException&) {
            const RtError why = db_.LastError();
            if (why.IsSet())
                throw RtException(why);
            throw;
        }
        lastRunCommits += level_ == 0;
    }

private:
    Dao::Database& db_;
    int level_;
};

// How a walk ended: at the last entry or by a stop, by a failure of the command's work (the commands
// that count scanned entries still show their count), or by a failure to move on.
enum class Ended { Done, WorkFailed, MoveFailed };

struct Walk {
    Walk(LogForm& f, LogRecords& r) : form(f), records(r) {}

    LogForm& form;
    LogRecords& records;
    bool yields = true;              // the message loop runs once every 20 entries
    int32_t scanned = 0;
    int32_t changed = 0;
    int32_t skipped = 0;             // QSOs another copy of the program deleted after the selection was made
    int32_t leftOut = 0;             // QSOs a date shift would move out of the years the log can hold
    std::function<bool()> work;      // false ends the walk
    std::function<QString()> progress;

    // One entry's store, counted as changed when it succeeded.
    bool Store(const std::function<bool()>& save)
    {
        if (!save())
            return false;
        ++changed;
        return true;
    }

    Ended Run()
    {
        LogWindowLink& window = LogWindowLink::Current();
        window.StopRequestSet(false);
        if (!records.MoveFirst())
            return Ended::MoveFailed;
        while (!window.StopRequested() && !records.IsEOF()) {
            ++scanned;
            if (yields && scanned % 20 == 0)
                QCoreApplication::processEvents();
            if (records.EntryGone())
                ++skipped;
            else if (!work())
                return Ended::WorkFailed;
            if (scanned % 50 == 0)
                form.LogComment(progress(), 0);
            if (!records.MoveNext())
                return Ended::MoveFailed;
        }
        return Ended::Done;
    }
};

// The question before a run; the count is of the entries the run will act on, without those another
// copy of the program deleted since they were selected.
bool Confirm(const QString& question, const QString& title, LogRecords& records)
{
    const QString text = question + QStringLiteral("\n\n--- Entry count = %1 ---").arg(records.CountPresent());
    return Ui::MsgBox(text, Ui::OKCancel | Ui::Question | Ui::DefaultButton2, title) == Ui::OK;
}

QString Scope(bool selected)
{
    return selected ? QStringLiteral("currently selected entries") : QStringLiteral("log entries");
}

void CountShow(const QString& text, const QString& title)
{
    MMsgBox::ErrorMessageShow(text, nullptr, title, Ui::OKOnly | Ui::Information);
}

// What follows a walk's count when it met QSOs deleted meanwhile: how many it skipped.
QString SkippedText(const Walk& walk)
{
    QString text;
    if (walk.leftOut != 0)
        text += QStringLiteral(", %1 left out (the new date is outside the years the log can hold)").arg(walk.leftOut);
    if (walk.skipped != 0)
        text += QStringLiteral(", %1 skipped (deleted meanwhile by another copy of Tavo)").arg(walk.skipped);
    return text;
}

QString ScannedText(const Walk& walk)
{
    return QStringLiteral("%1 entries scanned, %2 changed").arg(walk.scanned).arg(walk.changed) + SkippedText(walk);
}

QString ChangedText(const Walk& walk)
{
    return QStringLiteral("%1 record%2 changed").arg(walk.changed).arg(walk.changed == 1 ? "" : "s") + SkippedText(walk);
}

// Runs a walk whose count names the scanned entries: kept and shown also after a failed change, not
// after a failed move.
void ScannedRun(Walk& walk, RunTransaction& run, const QString& title)
{
    if (walk.Run() == Ended::MoveFailed)
        return;
    run.Commit();
    walk.form.LogComment(ScannedText(walk), 0);
    CountShow(ScannedText(walk), title);
}

// Runs a command over the entries the operator chooses; the window is put back afterwards.
void EntriesRun(const QString& title, const std::function<void(LogRecords&, bool)>& change)
{
    if (LogForm::Seams().BatchEntriesRun)
        LogForm::Seams().BatchEntriesRun(title, change);
}

Dao::Database& Log()
{
    return *TavoDB::Get().oLogDatabase;
}

// A stored date or time that holds a value: neither Null, "?" (-1) nor empty (-2).
bool Held(const QVariant& value, int32_t& number)
{
    if (value.isNull())
        return false;
    number = value.toInt();
    return number >= 0;
}

// The date and time shifted by minutes: yyyymmdd and hhmm.
void Shift(int32_t date, int time, int32_t minutes, int32_t& newDate, int& newTime)
{
    const QDateTime moment(QDate(date / 10000, date / 100 % 100, date % 100), QTime(time / 100, time % 100), Qt::UTC);
    const QDateTime shifted = moment.addSecs(qint64(minutes) * 60);
    newDate = shifted.date().year() * 10000 + shifted.date().month() * 100 + shifted.date().day();
    newTime = shifted.time().hour() * 100 + shifted.time().minute();
}

// What a date change writes into one QSO: the field's new value and, for the QSO date, the new date
// and the times (-1 where a time stays as stored) and the time its key is made of.
struct DateChange {
    QVariant value;
    int32_t date = 0;
    int time = -1;
    int timeOff = -1;
    int keyTime = 0;
};

// The QSO's date and times shifted. A time the log does not hold ("?" or empty) is not made up: the
// date moves as from 00:00 and the time stays as it is. False when nothing is to be written: the QSO
// has no date, the shift leaves it as it was, or the new date is of a year the log's two-digit years
// cannot hold (counted as left out, so that it is never stored a century off).
bool DateShift(LogRecords& records, int32_t minutes, DateChange& change, Walk& walk)
{
    int32_t date = 0;
    if (!Held(records.GetDateField(QStringLiteral("Date")), date))
        return false;
    int32_t time = 0;
    const bool hasTime = Held(records.GetTimeField(QStringLiteral("Time")), time);
    int32_t timeOff = 0;
    const bool hasTimeOff = Held(records.GetTimeField(QStringLiteral("TimeOff")), timeOff);
    int shifted = 0;
    Shift(date, hasTime ? int(time) : 0, minutes, change.date, shifted);
    if (hasTime)
        change.time = change.keyTime = shifted;
    if (hasTimeOff) {
        int32_t offDate = 0;
        Shift(date, int(timeOff), minutes, offDate, change.timeOff);
    }
    if (change.date == date && (!hasTime || change.time == int(time)) && (!hasTimeOff || change.timeOff == int(timeOff)))
        return false;
    if (!MTime::YearHeld(change.date / 10000)) {
        ++walk.leftOut;
        return false;
    }
    change.value = change.date;
    return true;
}

// The date field set to a new date (0: the empty date). False when the QSO holds that value already.
bool DateSet(LogRecords& records, const QString& field, int32_t newDate, bool qsoDate, DateChange& change)
{
    change.value = newDate == 0 ? -2 : newDate;
    const QVariant stored = records.GetField(field);
    if (!stored.isNull() && stored.toLongLong() == change.value.toLongLong())
        return false;
    change.date = newDate;
    int32_t held = 0;
    if (qsoDate && Held(records.GetTimeField(QStringLiteral("Time")), held))
        change.keyTime = int(held);
    return true;
}

}  // namespace

int LastRunCommits()
{
    return lastRunCommits;
}

void PrefixesChange(LogForm& form)
{
    const QString title = QStringLiteral("Change Prefix");
    EntriesRun(title, [&form, title](LogRecords& records, bool selected) {
        ChangePrefix dialog(&form);
        dialog.Run();
        if (!dialog.bOKFlag)
            return;
        const QString oldPrefix = dialog.OldText()->text().trimmed().toUpper();
        const QString newPrefix = dialog.NewText()->text().trimmed().toUpper();
        const int index = MPrefixes::PrefixToIndex(newPrefix);
        if (index <= 0)
            return;
        const QString country = MPrefixes::Table().sCountryName[size_t(index)];
        if (!Confirm(QStringLiteral("Change Prefix for all %1?").arg(Scope(selected)), title, records))
            return;

        const bool prompts = TavoInfo::Current().bLogZonePrompts;
        try {
            RunTransaction run(Log());
            LogEntry entry;
            Walk walk(form, records);
            walk.progress = [&walk] { return ScannedText(walk); };
            walk.work = [&] {
                if (records.GetStringField(QStringLiteral("Prefix")) != oldPrefix)
                    return true;
                if (!records.EntryLoadCurrent(entry))
                    return false;
                entry.x_prefix = newPrefix;
                entry.x_country = country;
                entry.x_zone.clear();
                if (!entry.SetZone(prompts))
                    return false;
                return walk.Store([&] { return records.EntrySave(entry, LogRecords::SaveCurrent); });
            };
            ScannedRun(walk, run, title);
        } catch (...) {
            MMsgBox::ErrorShowCurrent(QStringLiteral("Problems during prefix change"), title);
        }
    });
}

void DateTimeChange(LogForm& form)
{
    EntriesRun(QStringLiteral("Change Date/Time"), [&form](LogRecords& records, bool selected) {
        ChangeDateTime dialog(&form);
        dialog.Run();
        if (!dialog.bOKFlag)
            return;
        const bool setDate = dialog.bSetDate;
        const int32_t newDateSet = dialog.lDate;
        const bool adjust = dialog.bAdjust;
        const int32_t minutes = dialog.lMinutes;
        const QString field = dialog.sFieldName;
        const QString fieldTitle = dialog.sFieldTitle;
        const bool qsoDate = field == QLatin1String("Date");
        const QString question = fieldTitle + QStringLiteral(" for all %1?").arg(Scope(selected));
        if (!Confirm(question, (setDate && newDateSet == 0 ? QStringLiteral("Clear ") : QStringLiteral("Change ")) + fieldTitle,
                     records))
            return;
        const QString title = QStringLiteral("Change Date/Time");
        try {
            RunTransaction run(Log());
            Walk walk(form, records);
            walk.progress = [&walk] { return ChangedText(walk); };
            walk.work = [&] {
                DateChange change;
                if (adjust ? !DateShift(records, minutes, change, walk) : !DateSet(records, field, newDateSet, qsoDate, change))
                    return true;  // nothing to write
                return walk.Store([&] {
                    if (!records.EntryEdit() || !records.SetField(field, change.value))
                        return false;
                    if (qsoDate) {
                        if (change.time >= 0 && !records.SetField(QStringLiteral("Time"), change.time))
                            return false;
                        if (change.timeOff >= 0 && !records.SetField(QStringLiteral("TimeOff"), change.timeOff))
                            return false;
                        if (!records.SetField(QStringLiteral("When"), records.TimeKey(change.date, change.keyTime)))
                            return false;
                    }
                    return records.EntryUpdate();
                });
            };
            if (walk.Run() != Ended::Done)
                return;
            run.Commit();
            CountShow(ChangedText(walk), title);
        } catch (...) {
            MMsgBox::ErrorShowCurrent(QStringLiteral("Problems during date/time update"), title);
        }
    });
}

void FrequencyChange(LogForm& form)
{
    // The report request of this command is titled "Frequency".
    EntriesRun(QStringLiteral("Frequency"), [&form](LogRecords& records, bool selected) {
        ChangeFrequency dialog(&form);
        dialog.HelpContextSet(ChangeDateTime::kHelpContext);
        dialog.Run();
        if (!dialog.bOKFlag)
            return;
        const QString frequency = dialog.sFrequency;
        const QString title = QStringLiteral("Change Frequency");
        const QString question = (selected ? QStringLiteral("Change Frequency for all currently selected entries to ")
                                           : QStringLiteral("Change Frequency for all log entries to ")) +
                                 frequency + QStringLiteral(" mHz?");
        if (!Confirm(question, title, records))
            return;
        try {
            double mhz = 0;
            const double khz = MVal::MHzTextToKHz(frequency, &mhz);
            const double wholeMhz = std::trunc(mhz);
            RunTransaction run(Log());
            Walk walk(form, records);
            // Every entry is changed, so the count always takes the plural.
            const auto text = [&walk] { return QStringLiteral("%1 records changed").arg(walk.changed) + SkippedText(walk); };
            walk.progress = text;
            walk.work = [&] {
                return walk.Store([&] {
                    return records.EntryEdit() && records.SetField(QStringLiteral("Mhz"), wholeMhz) &&
                           records.SetField(QStringLiteral("Frequency"), khz) && records.EntryUpdate();
                });
            };
            if (walk.Run() != Ended::Done)
                return;
            run.Commit();
            CountShow(text(), title);
        } catch (...) {
            MMsgBox::ErrorShowCurrent(QStringLiteral("Problems during frequency update"), title);
        }
    });
}

void StationInfoChange(LogForm& form)
{
    const QString title = QStringLiteral("Change Station Info");
    EntriesRun(title, [&form, title](LogRecords& records, bool selected) {
        StationInfo info;
        info.Reset();
        int options = 3;
        if (!info.Edit(QStringLiteral("Change Station Info for Multiple Records"), options))
            return;
        const bool replace = (options & 4) == 0;
        const bool clear = (options & 8) == 0;
        if (!Confirm(QStringLiteral("Change Station Info for all %1?").arg(Scope(selected)), title, records))
            return;
        try {
            RunTransaction run(Log());
            LogEntry entry;
            Walk walk(form, records);
            walk.yields = false;  // this run is not stopped
            walk.progress = [&walk] { return ScannedText(walk); };
            walk.work = [&] {
                if (!records.EntryLoadCurrent(entry))
                    return false;
                info.CopyTo(entry.x_oStationInfo, replace, clear);
                return walk.Store([&] { return records.EntrySave(entry, LogRecords::SaveCurrent); });
            };
            ScannedRun(walk, run, title);
        } catch (...) {
            MMsgBox::ErrorShowCurrent(QStringLiteral("Problems during station info update"), title);
        }
    });
}

}  // namespace LogFormBatch
