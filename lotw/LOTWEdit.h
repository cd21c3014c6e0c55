#pragma once
// "Edit LoTW Data": settles, field by field, how one LoTW confirmation goes into its log entry. It is
// shown while applying, for a matched record whose problem word carries a bad-value or a conflict bit.
// Each field concerned shows the log's and the LoTW value on two option buttons and in a text box the
// operator may overwrite; Apply checks the boxes, Skip leaves the record, Stop (and closing the window)
// ends the whole pass. The state frame also shows for a county problem; a QTH frame exists but is never
// shown. Refusals are written into the failing frame's caption, never into a box.
//
// Calling order: SetupInfo, SetupFields, Run, read the flags, HarvestFields when bOKFlag.

#include <QDialog>
#include <array>
#include <cstdint>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

class LOTWEdit : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 1105;
    // The frames, in the order their fields are set up.
    enum Field { Prefix, Zone, Grid, IOTA, County, State, QTH, FieldCount };

    explicit LOTWEdit(QWidget* parent = nullptr);

    bool bOKFlag = false;
    bool bSkipFlag = false;
    bool bStopFlag = true;

    void SetupInfo(const QString& sCall, const QString& sDate, const QString& sTime, const QString& sFreq,
                   const QString& sMode);
    // Log and LoTW value of each field; sPrefix and sZone become "?" when absent. sQTH is not used.
    void SetupFields(int32_t lProblems, QString& sPrefix, const QString& sPrefixLOTW, QString& sZone,
                     const QString& sZoneLOTW, const QString& sGrid, const QString& sGridLOTW, const QString& sIOTA,
                     const QString& sIOTALOTW, const QString& sState, const QString& sStateLOTW,
                     const QString& sCounty, const QString& sCountyLOTW, const QString& sQTH, const QString& sNotes);
    // The trimmed boxes of the shown frames (empty for hidden ones); notes always.
    void HarvestFields(QString& sPrefix, QString& sZone, QString& sGrid, QString& sIOTA, QString& sState,
                       QString& sCounty, QString& sQTH, QString& sNotes) const;

    QGroupBox* Frame(Field f) const { return fields_[f].frame; }
    QLineEdit* Text(Field f) const { return fields_[f].text; }
    QRadioButton* LogButton(Field f) const { return fields_[f].log; }
    QRadioButton* LoTWButton(Field f) const { return fields_[f].lotw; }
    bool Shown(Field f) const { return fields_[f].shown; }

    int Run();
    void accept() override;  // Apply
    void reject() override;  // Stop

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct FieldUi {
        QGroupBox* frame = nullptr;
        QLineEdit* text = nullptr;
        QRadioButton* log = nullptr;
        QRadioButton* lotw = nullptr;
        bool shown = false;
    };

    void ValueTake(Field f, QRadioButton* button);
    void Typed(Field f);
    void CountyListClick();
    void ApplyClick();
    bool Refuse(Field frame, const QString& caption);
    void FieldShow(Field f, int maxLength, const QString& caption, const QString& log, const QString& lotw,
                   bool logPresent, int& top);
    void FieldHide(Field f, bool keepText);
    void Finish(bool ok, bool skip, bool stop);

    std::array<FieldUi, FieldCount> fields_;
    QString prefix_;  // the entry's main prefix, "?" when unknown
    QGroupBox* frameNotes_ = nullptr;
    QLineEdit* notesText_ = nullptr;
    QWidget* frameButtons_ = nullptr;
    QPushButton* apply_ = nullptr;
    bool setUp_ = false;
};
