// The Labels menu commands that carry logic of their own: mailing labels from the window's fields, QSL
// and mailing labels for the whole selection, and erasing a label list. The queues themselves belong to
// label printing, reached through the window's label seams.

#include "logwindow/LogForm.h"

#include "core/LogWindowLink.h"
#include "core/LongWork.h"
#include "core/MMsgBox.h"
#include "core/MStatBar.h"
#include "core/MStrings.h"
#include "core/MTime.h"
#include "core/TavoInfo.h"
#include "logdb/LogEntry.h"
#include "logdb/LogRecords.h"
#include "logdb/TavoDB.h"
#include "platform/Dao.h"
#include "platform/Ui.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

namespace {

// Works out which label jobs to queue, checks or asks first, and hands each job to the label
// seams. Single-entry commands queue from the window's fields with a null entry. The two selection
// commands confirm a count, then let SelectionWalk load one entry after another into a visitor
// that queues from it. SelectionWalk also hands back a bookmark, which SelectionReturn needs to
// bring the window back to where it was.
constexpr int kQSLLabel = 1;
constexpr int kMailingLabel = 2;
constexpr int kFromFields = 1;
constexpr int kFromEntry = 2;

// One address line with text is enough, and lines of blanks count as empty. The lines are numbered
// from 1.
bool HasAddress(const LogEntry& entry)
{
    for (int i = 1; i <= LogEntry::kAddressCount; ++i)
        if (!MStrings::TrimBlanks(entry.x_address(i)).isEmpty())
            return true;
    return false;
}

// The number of QSOs in the whole log.
qint64 LogCount()
{
    // Without an open log database the result is -1, which matches no selection count, so the note
    // about all log entries stays out of the question.
    Dao::Database* db = TavoDB::Get().oLogDatabase.get();
    if (!db)
        return -1;
    // A count(*) query yields one row even for an empty table, so the value is read without
    // testing for an end of records.
    return db->OpenRecordset(QStringLiteral("SELECT count(*) FROM [Tavo]"), Dao::RecordsetType::Snapshot)
        ->Value(0)
        .toLongLong();
}

// Today's local date in the window's date format.
QString Today()
{
    return MTime::FormatDateTime(1, TavoInfo::Current().bEuroDate, QString());
}

// Exactly 1 takes the singular, so 0 gives "0 labels". Callers put the separating blank into the
// words themselves.
QString Plural(int count, const char* one, const char* many)
{
    return QString::fromLatin1(count == 1 ? one : many);
}

}  // namespace

// False means the walk could not start: no bookmark or no first entry. A walk cut short by Stop,
// by a failed load or by a visitor returning false still returns true, so callers must count for
// themselves what was done.
bool LogForm::SelectionWalk(const std::function<bool(LogEntry&)>& visit, QString& bookmark)
{
    // The walk lets events run: whatever they do to the log, the selection lives until the walk ends.
    MainSelection();
    const std::shared_ptr<LogRecords> held = TavoDB::Get().oMainSelection;
    LogRecords& selection = *held;
    // The bookmark has to be taken before MoveFirst, which gives up the current position.
    if (!selection.BookmarkGet(bookmark) || !selection.MoveFirst())
        return false;
    LogWindowLink& window = LogWindowLink::Current();
    // A stop request left from an earlier run would otherwise end this one before its first entry.
    window.StopRequestSet(false);
    // This one object is refilled for each entry, so a visitor has to finish with it before
    // returning.
    LogEntry entry;
    for (int counted = 1; !window.StopRequested() && !selection.IsEOF(); ++counted) {
        // Stop and Esc are seen while the run goes on.
        if (counted % 20 == 0)
            QCoreApplication::processEvents();
        // A QSO another copy of the program deleted meanwhile is passed over.
        const bool gone = selection.EntryGone();
        // The order of the tests matters: for a deleted entry neither load nor visit runs, only
        // MoveNext. For the others a failed load or a refusing visitor ends the walk before the
        // position moves on.
        if ((!gone && (!selection.EntryLoadCurrent(entry) || !visit(entry))) || !selection.MoveNext())
            break;
    }
    return true;
}

void LogForm::SelectionReturn(const QString& bookmark)
{
    // Expects a bookmark filled by a SelectionWalk that returned true.
    LogRecords& selection = MainSelection();
    selection.BookmarkSet(bookmark);
    int32_t current = selection.lRecordCurrent;
    ScrollTo(current);
}

void LogForm::LabelMailingAdd()
{
    // The first line with text queues one label and returns, so several filled lines still make a
    // single label. The message is reached when all lines are blank.
    for (int i = 1; i <= LogEntry::kAddressCount; ++i) {
        if (!MStrings::TrimBlanks(Field(QStringLiteral("AddressText"), i)->text()).isEmpty()) {
            Seams().LabelFileAdd(kFromFields, nullptr, kMailingLabel);
            return;
        }
    }
    MMsgBox::ErrorMessageShow(QStringLiteral("No address data in this entry"), nullptr,
                              QStringLiteral("Add Mailing Label"), 48);
}

void LogForm::LabelsQSLAddAll()
{
    const LongWork::Scope work;  // a close meanwhile stops the run as Stop does
    const QString title = QStringLiteral("Add QSL Labels");
    // The status text is kept here because the run overwrites it. Without a panel an empty text is
    // put back.
    const QLabel* panel = MStatBar::Panel(this, 1);
    const QString remembered = panel ? panel->text() : QString();
    // A return inside the step leaves only the lambda, so the pointer and the status text are
    // restored below even after Cancel or an empty selection.
    StepReported(
        [&] {
            LogRecords& selection = MainSelection();
            const int32_t count = selection.lRecordMax;
            if (count == 0) {
                MMsgBox::ErrorMessageShow(QStringLiteral("No records selected"), nullptr, title, 48);
                return;
            }
            const TavoInfo& info = TavoInfo::Current();
            QString question = QStringLiteral("Add labels to QSL label list for the ") + QString::number(count) +
                               QStringLiteral(" currently selected log entries?\r\n");
            if (count == LogCount())
                question += QStringLiteral("\r\nNote: Your currently selected entries include all log entries.");
            if (info.bLabelUpdateQSLSent)
                question += QStringLiteral("\r\nNote: Each log entry will have the QSL Sent date set to today's date.");
            // Cancel is the default button, so a stray Enter adds nothing and changes no dates.
            if (Ui::MsgBox(question, Ui::OKCancel | Ui::Question | Ui::DefaultButton2, title) != Ui::OK)
                return;

            SetMousePointer(11);
            LogComment(QStringLiteral("Adding Labels to List..."), 0);
            // Taken once, so that a run across midnight gives all entries the same date.
            const QString today = Today();
            QString bookmark;
            int added = 0;
            const bool walked = SelectionWalk(
                [&](LogEntry& entry) {
                    // The date is saved before the label is queued. If saving the fourth entry
                    // fails, the walk ends with three labels added and none for that entry.
                    if (info.bLabelUpdateQSLSent) {
                        entry.x_qslsent = today;
                        if (!selection.EntrySave(entry, LogRecords::SaveCurrent))
                            return false;
                    }
                    if (!Seams().LabelFileAdd(kFromEntry, &entry, kQSLLabel))
                        return false;
                    ++added;
                    return true;
                },
                bookmark);
            LongWork::CountSay(QString::number(added) + Plural(added, " label", " labels") +
                                   QStringLiteral(" added to the QSL label list"),
                               title);
            // If the walk never started, there is no position to go back to.
            if (walked)
                SelectionReturn(bookmark);
        },
        [] { return QStringLiteral("Can't add labels"); }, title);
    SetMousePointer(0);
    LogComment(remembered, 0);
}

void LogForm::LabelsMailingAddAll()
{
    const LongWork::Scope work;  // a close meanwhile stops the run as Stop does
    const QString title = QStringLiteral("Add Mailing Labels");
    StepReported(
        [&] {
            const int32_t count = MainSelection().lRecordMax;
            if (count == 0) {
                MMsgBox::ErrorMessageShow(QStringLiteral("No records selected"), nullptr, title, 48);
                return;
            }
            // The number is an upper limit, as entries without an address get no label.
            const QString question = QStringLiteral("Add mailing labels for all selected entries?\r\n(") +
                                     QString::number(count) + QStringLiteral(" labels)");
            if (Ui::MsgBox(question, Ui::OKCancel | Ui::Question | Ui::DefaultButton2, title) != Ui::OK)
                return;

            SetMousePointer(11);
            // Both are counted as the walk goes. With 100 selected, a stop after 60 visited and 5
            // of those without address, 55 were added; subtracting from the selection would claim
            // 95.
            int withoutAddress = 0;
            int added = 0;  // a stopped run did not come to every entry
            QString bookmark;
            const bool walked = SelectionWalk(
                [&](LogEntry& entry) {
                    if (!HasAddress(entry)) {
                        // Returning true passes over this entry; false would end the whole walk.
                        ++withoutAddress;
                        return true;
                    }
                    if (!Seams().LabelFileAdd(kFromEntry, &entry, kMailingLabel))
                        return false;
                    ++added;
                    return true;
                },
                bookmark);
            if (!walked)
                return;
            if (withoutAddress == 0) {
                LongWork::CountSay(QString::number(added) + Plural(added, " label", " labels") +
                                       QStringLiteral(" added to the mailing label list"),
                                   title);
            } else {
                MMsgBox::ErrorMessageShow(QStringLiteral("Only ") + QString::number(added) +
                                              Plural(added, " label", " labels") + QStringLiteral(" added, ") +
                                              QString::number(withoutAddress) +
                                              Plural(withoutAddress, " entry", " entries") +
                                              QStringLiteral(" had no address information"),
                                          nullptr, title, 48);
            }
            SelectionReturn(bookmark);
        },
        [] { return QStringLiteral("Can't add labels"); }, title);
    SetMousePointer(0);
}

void LogForm::LabelsErase(int iLabelType)
{
    // Any type other than kQSLLabel gets the mailing question, yet the type is passed on
    // unchanged.
    const QString question = iLabelType == kQSLLabel
                                 ? QStringLiteral("Are you sure you want to delete all saved QSL labels?")
                                 : QStringLiteral("Are you sure you want to delete all saved mailing labels?");
    if (Ui::MsgBox(question, Ui::YesNo | Ui::Question | Ui::DefaultButton2, QStringLiteral("Erase Labels")) == Ui::Yes)
        Seams().LabelFileDelete(iLabelType);
}

void LogForm::LabelQSLAdd()
{
    // While adding, the label is queued from the fields and the entry is saved later with the rest.
    const bool adding = iLogMode == 8 || iLogMode == 9;
    if (!adding)
        SetEditMode();
    // Set before EntryAccept, so that the accepted entry carries the new date.
    if (TavoInfo::Current().bLabelUpdateQSLSent)
        FieldTextSet(Field(QStringLiteral("QSLSentText")), Today());
    // While adding, EntryAccept is not called at all. Otherwise a refusal returns before a label
    // is queued.
    if (!adding && !EntryAccept())
        return;
    Seams().LabelFileAdd(kFromFields, nullptr, kQSLLabel);
}

void LogForm::LabelBureauCard()
{
    SetEditMode();
    const QString today = Today();
    // Both dates are set here whatever bLabelUpdateQSLSent says.
    FieldTextSet(Field(QStringLiteral("QSLRcvdText")), today);
    FieldTextSet(Field(QStringLiteral("QSLSentText")), today);
    QLineEdit* via = Field(QStringLiteral("QSLViaText"));
    const QString text = via->text().trimmed();
    // The upper-case copy serves only the search, and the text keeps its own case. An empty field
    // becomes "Buro", "Manager" becomes "Buro (Manager)", and "bureau" stays. BUREAU does not
    // contain BURO, so both are looked for, and a second run does not wrap the text again.
    const QString upper = text.toUpper();
    if (text.isEmpty())
        FieldTextSet(via, QStringLiteral("Buro"));
    else if (!upper.contains(QLatin1String("BURO")) && !upper.contains(QLatin1String("BUREAU")))
        FieldTextSet(via, QStringLiteral("Buro (") + text + QLatin1Char(')'));
    if (EntryAccept())
        Seams().LabelFileAdd(kFromFields, nullptr, kQSLLabel);
}
