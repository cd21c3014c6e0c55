/*
 * Holds what one report asks for and takes the main window through the report. The owner fills in
 * the fields and lists; GetOptions shows the dialog if something is left to ask, remembers the
 * window's mode, switches it, and has GetSource turn iRecordsSelect into a selection standing on
 * its first entry. ReportFinished puts the window back from two saved values: the mode kept by
 * GetOptions and the bookmark kept by GetSourceSteps. The selection steps call it themselves when
 * they fail, and it leaves both values in place, so the owner's own call afterwards repeats the
 * same restore.
 */
#include "reports/ReportOptions.h"

#include "core/LogWindowLink.h"
#include "core/LongWork.h"
#include "core/MMsgBox.h"
#include "logdb/LogRecords.h"
#include "logdb/LogSQL.h"
#include "logdb/TavoDB.h"
#include "platform/DaoDatabase.h"
#include "platform/Ui.h"
#include "reports/ReportOptionsForm.h"

namespace {

template <typename T>
T ValueAt(const QList<T>& list, int i, T none)
{
    // Index 1 reads list[0]; 0, a negative index or one past the end gives `none` instead of an
    // access outside the list.
    return i >= 1 && i <= list.size() ? list[i - 1] : none;
}

template <typename T>
void LetAt(QList<T>& list, int i, const T& value, T filler)
{
    if (i < 1)
        return;
    // A gap is filled first: index 3 in an empty list leaves two fillers and then the value, so
    // the count becomes 3.
    while (list.size() < i)
        list.append(filler);
    list[i - 1] = value;
}

}  // namespace

ReportOptions::ReportOptions()
{
    ResetOptions();
}

// Defined here because the header only declares LongWork::Scope, and the unique_ptr needs the full
// type to delete it.
ReportOptions::~ReportOptions() = default;

// Leaves the saved mode, the bookmark and the long-work scope alone, so a reset during a report
// does not lose what ReportFinished needs.
void ReportOptions::ResetOptions()
{
    iHelpID = 0;
    sTitle.clear();
    sTitlePrefix = QStringLiteral("Creating");
    bDontShowItemCount = false;
    bGetSource = false;
    iRecordsSelect = 0;
    sSourceSQL.clear();
    sSourceSortBy.clear();
    bEnableRecordUpdates = false;
    bAllowNoEntries = false;
    iSetLogMode = 12;
    bGetDestination = false;
    bCreateScreen = true;
    bCreatePrinter = false;
    bCreateFile = false;
    sCreateFileName.clear();
    bGetBandsModes = false;
    // Index 14 is 6m: unless the owner raises this, the dialog offers the four mode classes and
    // the bands 160m to 6m.
    iLastBandMode = 14;
    lBandsModesSelected = 0;
    headings_.clear();
    checkBoxTexts_.clear();
    checkBoxValues_.clear();
    buttonTexts_.clear();
    buttonValues_.clear();
    optionsComment_.clear();
    bandsModes_.clear();
}

QString ReportOptions::sHeading(int i) const
{
    return ValueAt<QString>(headings_, i, QString());
}

void ReportOptions::sHeading(int i, const QString& text)
{
    LetAt<QString>(headings_, i, text, QString());
}

QString ReportOptions::sOptionCheckBoxText(int i) const
{
    return ValueAt<QString>(checkBoxTexts_, i, QString());
}

void ReportOptions::sOptionCheckBoxText(int i, const QString& text)
{
    if (i > 4)
        return;
    // The caption list gives the count of boxes: a text for box 3 alone makes it 3, and the dialog
    // then shows boxes 1 and 2 without a caption.
    LetAt<QString>(checkBoxTexts_, i, text, QString());
    bOptionsGiven_ = true;
}

bool ReportOptions::bOptionCheckBoxValue(int i) const
{
    return ValueAt(checkBoxValues_, i, false);
}

void ReportOptions::bOptionCheckBoxValue(int i, bool value)
{
    if (i <= 4)
        LetAt(checkBoxValues_, i, value, false);
}

QString ReportOptions::sOptionButtonText(int i) const
{
    return ValueAt<QString>(buttonTexts_, i, QString());
}

void ReportOptions::sOptionButtonText(int i, const QString& text)
{
    if (i > 3)
        return;
    LetAt<QString>(buttonTexts_, i, text, QString());
    bOptionsGiven_ = true;
}

bool ReportOptions::bOptionButtonValue(int i) const
{
    return ValueAt(buttonValues_, i, false);
}

void ReportOptions::bOptionButtonValue(int i, bool value)
{
    if (i <= 3)
        LetAt(buttonValues_, i, value, false);
}

int ReportOptions::iBandsModes(int i) const
{
    return ValueAt(bandsModes_, i, 0);
}

void ReportOptions::iBandsModes(int i, int index)
{
    LetAt(bandsModes_, i, index, 0);
}

bool ReportOptions::GetOptions(std::shared_ptr<LogRecords>& oReportRecords)
{
    if (bGetSource || bGetDestination || bGetBandsModes || (bOptionsGiven_ && iOptionCheckBoxCount() + iOptionButtonCount() > 0)) {
        ReportOptionsForm form;
        form.FrameSelect(*this);
        // An unattended answer the dialog cannot take counts as a cancel.
        bool answerTaken = true;
        Ui::RunModal(form, [&](const QString& text) { answerTaken = form.ApplyText(text); });
        if (!form.bOKFlag || !answerTaken)
            return false;
    }
    LogWindowLink& main = LogWindowLink::Current();
    // Reached only when the dialog was confirmed or not needed; a request used again keeps the
    // scope it already holds.
    if (!work_)
        work_ = std::make_unique<LongWork::Scope>();
    // Must be read before the switch below. If a request is cancelled before its first pass here
    // it stays 0, and ReportFinished then changes no mode.
    iSavedLogMode_ = main.LogMode();
    main.LogModeSwitch(iSetLogMode);
    main.LogComment(sTitlePrefix + QLatin1Char(' ') + sTitle + QStringLiteral("..."), 0);
    main.SetMousePointer(LogWindowLink::PointerBusy);
    return GetSource(oReportRecords);
}

QString ReportOptions::SourceQuery() const
{
    LogSQL query;
    query.Reset(LogSQL::FourTableJoin());
    if (!sSourceSQL.isEmpty())
        query.Add(QLatin1Char(' ') + sSourceSQL);
    // An ORDER BY already in sSourceSQL wins, since a second one would spoil the query. Both tests
    // ignore case, so "None" also means unsorted.
    const QString sort = sSourceSortBy.toUpper();
    if (!sSourceSQL.toUpper().contains(QLatin1String("ORDER BY")) && !sort.isEmpty() && sort != QLatin1String("NONE"))
        query.Add(LogSQL::SortBy(sSourceSortBy));
    return query.sSQLText;
}

bool ReportOptions::GetSource(std::shared_ptr<LogRecords>& oReportRecords)
{
    try {
        return GetSourceSteps(oReportRecords);
    } catch (...) {
        // A failure the selection did not report itself would otherwise end the report without a word.
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't select entries for report"), QStringLiteral("Display"));
        return false;
    }
}

bool ReportOptions::GetSourceSteps(std::shared_ptr<LogRecords>& oReportRecords)
{
    ResetSource();
    oReportRecords.reset();
    if (iRecordsSelect == 2) {
        auto records = std::make_shared<LogRecords>();
        const int selector = bEnableRecordUpdates ? LogRecords::SelectDynaset : LogRecords::SelectSnapshot;
        if (!records->SelectRecordsBySQL(TavoDB::Get().oLogDatabase.get(), SourceQuery(), selector)) {
            ReportFinished(oReportRecords);
            return false;
        }
        oReportRecords = records;
    } else if (iRecordsSelect == 4) {
        // A reference, so a selection created here becomes the program's main selection, not a
        // private one.
        std::shared_ptr<LogRecords>& main = TavoDB::Get().oMainSelection;
        if (!main)
            main = std::make_shared<LogRecords>();
        // The position has to be taken before MoveFirst below, because the report walks the
        // window's own selection and ReportFinished must find the way back.
        if (!main->BookmarkGet(sSavedBookmark_)) {
            ReportFinished(oReportRecords);
            return false;
        }
        oReportRecords = main;
    } else {
        // No selection was asked for: the caller gets true together with a null oReportRecords.
        return true;
    }
    if (!oReportRecords->MoveFirst()) {
        ReportFinished(oReportRecords);
        return false;
    }
    if (oReportRecords->IsEOF() && !bAllowNoEntries) {
        MMsgBox::ErrorMessageShow(QStringLiteral("No entries found"), nullptr, QStringLiteral("Display"));
        ReportFinished(oReportRecords);
        return false;
    }
    return true;
}

bool ReportOptions::ReportFinished(const std::shared_ptr<LogRecords>& oReportRecords)
{
    LogWindowLink& main = LogWindowLink::Current();
    bool done = true;
    try {
        // The saved mode is mapped, not simply set again: 8 and 9 lead to 10, 6 to 6, and other
        // nonzero modes to 4, so a saved 3 calls LogModeSwitch(4).
        if (iSavedLogMode_ == 8 || iSavedLogMode_ == 9) {
            main.LogModeSwitch(10);
        } else if (iSavedLogMode_ == 6) {
            main.LogModeSwitch(6);
        } else if (iSavedLogMode_ != 0) {
            main.LogModeSwitch(4);
            if (oReportRecords && !sSavedBookmark_.isEmpty())
                oReportRecords->BookmarkSet(sSavedBookmark_);
            // The window shows the entry its status line names, read again from the log: a run over
            // other entries than the window's own (all of the log) may have changed it too, and batch
            // work left the fields empty.
            if (const auto& selection = TavoDB::Get().oMainSelection)
                main.ScrollTo(selection->lRecordCurrent);
        }
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't close report"), QStringLiteral("Display Report"));
        done = false;
    }
    // Stands outside the try, so the busy pointer goes away even when the restore has failed.
    main.SetMousePointer(LogWindowLink::PointerNormal);
    return done;
}
