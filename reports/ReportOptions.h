#pragma once
// The report request: every report of the program is asked for, selected and finished through one.
//
// The owner resets a request, fills in what the report needs (title, help topic, which entries, the
// destination, the band-mode choice, headings, its own option check boxes and buttons), and calls
// GetOptions: the Report Options dialog asks what is still open, the main window is held in the
// report's mode (12, report running, unless iSetLogMode says otherwise) and the entries are selected.
// The owner then writes its lines into a writer (MReports::ReportFormCreate) and at the end calls
// ReportFinished, also after a GetOptions that gave false, which puts the main window back into the
// mode, on the entry and with the pointer it had. From GetOptions on until the request is destroyed the
// report is long work (LongWork): a close of the main window meanwhile stops it as Stop does, and the
// window closes after the owner is done.
//
// Record choice (iRecordsSelect): 0 no entries, 2 a new selection of the four-table join followed by
// sSourceSQL and the sort of sSourceSortBy, 4 the main window's own selection.
// Band-mode indexes: 1-4 the mode classes Mixed, Phone, CW, Data; 5-24 the bands 160m to 12mm; bit i-1
// of lBandsModesSelected stands for index i.
//
// Indexed lists count from 1; index 0 is never used.

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class LogRecords;
namespace LongWork {
class Scope;
}

class ReportOptions {
public:
    int iHelpID = 0;
    QString sTitle;
    QString sTitlePrefix;
    bool bDontShowItemCount = false;
    bool bGetSource = false;
    int iRecordsSelect = 0;
    QString sSourceSQL;
    QString sSourceSortBy;
    bool bEnableRecordUpdates = false;
    // A selection of no entries is a result, not an error (a file that must exist for an empty log too).
    bool bAllowNoEntries = false;
    int iSetLogMode = 12;
    bool bGetDestination = false;
    bool bCreateScreen = true;
    bool bCreatePrinter = false;
    bool bCreateFile = false;
    QString sCreateFileName;
    bool bGetBandsModes = false;
    int iLastBandMode = 14;
    int32_t lBandsModesSelected = 0;

    ReportOptions();
    ~ReportOptions();

    void ResetOptions();

    // Heading lines: a let beyond the end grows the list, a get beyond it gives "".
    QString sHeading(int i) const;
    void sHeading(int i, const QString& text);
    int iHeadingCount() const { return int(headings_.size()); }
    QStringList Headings() const { return headings_; }

    // Option check boxes 1-4 and option buttons 1-3; lets beyond those are ignored. A caption marks the
    // request as one with options, which makes GetOptions show the dialog.
    QString sOptionCheckBoxText(int i) const;
    void sOptionCheckBoxText(int i, const QString& text);
    bool bOptionCheckBoxValue(int i) const;
    void bOptionCheckBoxValue(int i, bool value);
    int iOptionCheckBoxCount() const { return int(checkBoxTexts_.size()); }
    QString sOptionButtonText(int i) const;
    void sOptionButtonText(int i, const QString& text);
    bool bOptionButtonValue(int i) const;
    void bOptionButtonValue(int i, bool value);
    int iOptionButtonCount() const { return int(buttonTexts_.size()); }
    QString sOptionsComment() const { return optionsComment_; }
    void sOptionsComment(const QString& text) { optionsComment_ = text; }
    bool OptionsGiven() const { return bOptionsGiven_; }

    // The checked band-mode indexes in ascending order, as the dialog stored them (0 beyond the end).
    int iBandsModes(int i) const;
    void iBandsModes(int i, int index);
    int iBandsModesCount() const { return int(bandsModes_.size()); }

    // Asks, switches the main window and selects; false when cancelled or there is nothing to report.
    bool GetOptions(std::shared_ptr<LogRecords>& oReportRecords);
    bool GetSource(std::shared_ptr<LogRecords>& oReportRecords);
    // Forgets the main window's position, for an owner that moved the main selection itself.
    void ResetSource() { sSavedBookmark_.clear(); }
    bool ReportFinished(const std::shared_ptr<LogRecords>& oReportRecords);

    // The query of record choice 2.
    QString SourceQuery() const;

private:
    bool GetSourceSteps(std::shared_ptr<LogRecords>& oReportRecords);

    QStringList headings_;
    QStringList checkBoxTexts_;
    QList<bool> checkBoxValues_;
    QStringList buttonTexts_;
    QList<bool> buttonValues_;
    QString optionsComment_;
    QList<int> bandsModes_;
    int iSavedLogMode_ = 0;
    QString sSavedBookmark_;
    bool bOptionsGiven_ = false;
    std::unique_ptr<LongWork::Scope> work_;  // held from GetOptions on
};
