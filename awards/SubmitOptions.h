#pragma once
// The " Submission Form Options" dialog of the award record sheet: which submitted QSOs the sheet lists
// (a submission date range, bands, mode classes) and the callsigns the submission is for. The caller
// sets the caption, runs it modally and reads Result() after OK; a fresh dialog starts from the
// defaults (no filters, box 1 holding the own callsign).
//
// OK checks, in this order, the date range (both dates when the filter is on), that some band and some
// mode is ticked where their filters are on, and that a callsign is given; the first failure is reported
// and the dialog stays open. The "No ... filter" boxes and the boxes they stand for follow each other.
//
// Controls carry their names: "DateFrame", "CheckDateFilter", "DateStart", "DateEnd"; "Frame1",
// "CheckBandFilter"; "ModesFrame", "CheckModeFilter"; "BandMode" (property "index": 2-4 the mode
// classes, 5-14 the bands); "FrameCalls", "Callsign" (property "index" 1-6); "CommandOK",
// "CommandCancel", "CmdHelp".

#include <QDialog>
#include <array>

class QCheckBox;
class QLineEdit;

class SubmitOptions : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 1155;

    struct Choice {
        bool bDateFilter = false;   // "No submission date filter" unchecked
        QString sStartDate, sEndDate;  // checked dates in the options' day order, two digits a field
        bool bBandFilter = false;
        std::array<bool, 15> bBands{};  // 5-14
        bool bModeFilter = false;
        std::array<bool, 5> bModes{};   // 2 phone, 3 CW, 4 data
        QString sCallsigns;         // the given calls, upper-cased, joined by ", "
    };

    explicit SubmitOptions(QWidget* parent = nullptr);

    bool bOKFlag = false;
    Choice Result() const { return choice_; }

    QCheckBox* BandMode(int i) const { return bandModes_[size_t(i)]; }
    QLineEdit* Callsign(int i) const { return callsigns_[size_t(i)]; }

    // An unattended answer: comma-separated control names to check ("BandMode9"), "-" before a name to
    // uncheck it, "Name=text" for a text box ("DateStart=01/02/20", "Callsign2=k1abc"). False at a name
    // the dialog does not have.
    bool ApplyText(const QString& text);

    void OKClick();

private:
    void DateFilterClick();
    void DateChanged();
    void BandFilterClick();
    void ModeFilterClick();
    void BoxClick();
    bool DateCheck(QLineEdit* box, const QString& missing, const QString& fieldName, const QString& title);
    void Refuse(const QString& message, const QString& title, QLineEdit* focus);

    bool updating_ = false;
    Choice choice_;
    QCheckBox* dateFilter_ = nullptr;
    QLineEdit* dateStart_ = nullptr;
    QLineEdit* dateEnd_ = nullptr;
    QCheckBox* bandFilter_ = nullptr;
    QCheckBox* modeFilter_ = nullptr;
    std::array<QCheckBox*, 15> bandModes_{};
    std::array<QLineEdit*, 7> callsigns_{};
};
