#pragma once
// The filter dialog of the critical QSO report: which band-modes, which kinds of "new" (item, mode,
// band), a worked-before date, QSLed-before and -after dates and the QSL status. The boxes keep each
// other consistent ("No ... filter" is on exactly when nothing else of its frame is); the caller reads
// the choice with Filter() after the dialog closed.
//
// Controls by object name: check boxes "BandMode" (property "index": 0 no filter, 2-4 Phone, CW, Data,
// 5-17 the bands 160 to 70cm), "NewStatus" (0-3), "QSLDateOpt" (0-2); option buttons "QSODateOpt" (0-1)
// and "QSLStatus" (0-2); text boxes "QSODate", "QSLBefore", "QSLAfter"; buttons "CommandOK",
// "CommandCancel", "CmdHelp".

#include <QDialog>
#include <QString>
#include <cstdint>

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QRadioButton;

// What the filter dialog asked for.
struct CriticalFilter {
    static constexpr int kLastBox = 17;
    QString sQSODate, sQSLBefore, sQSLAfter;  // normalised date texts, empty: no filter
    bool bBandMode[kLastBox + 1] = {};        // 2-17
    bool bModeChosen = false;                 // any of 2-4
    bool bBandChosen = false;                 // any of 5 on
    int32_t lBandsModes = 0;                  // bit i-1 for each chosen index i
    bool bNew[4] = {};                        // 1 new items, 2 new modes, 3 new bands
    int iQSLStatus = 0;                       // 0 none, 1 worked only, 2 outstanding only
};

class Critical : public QDialog {
    Q_OBJECT
public:
    explicit Critical(QWidget* parent = nullptr);

    bool bOKFlag = false;

    // Hides the band-mode boxes above iLastBandMode and ticks the remembered ones.
    void Reset(int iLastBandMode, int32_t lPreviousBandsModes);
    // The caption of "new" box 1 ("Show new countries" ...).
    void NewItemCaption(const QString& caption);
    // Shows the dialog modally; bOKFlag tells how it closed.
    void Run();
    // The choice; band-mode boxes above iLastBandMode count as off.
    CriticalFilter Filter(int iLastBandMode) const;
    // A scripted answer: "Name[index]" ticks a box or picks an option, "-Name[index]" clears a box,
    // "Name=text" types into a text box; parts separated by ";". False when a part names nothing.
    bool ApplyText(const QString& text);

    void accept() override;
    void reject() override;

private:
    void BandModeToggled(int index, bool on);
    void NewStatusToggled(int index, bool on);
    void QSLDatesEdited();
    void QSLDateOptToggled(int index, bool on);
    bool DateBoxCheck(QLineEdit* box, const QString& fieldName, const QString& title);

    QCheckBox* bandMode_[CriticalFilter::kLastBox + 1] = {};
    QCheckBox* newStatus_[4] = {};
    QRadioButton* qsoDateOpt_[2] = {};
    QCheckBox* qslDateOpt_[3] = {};
    QRadioButton* qslStatus_[3] = {};
    QLineEdit* qsoDate_ = nullptr;
    QLineEdit* qslBefore_ = nullptr;
    QLineEdit* qslAfter_ = nullptr;
    bool applying_ = false;  // a rule is changing boxes: their signals start no rule of the same kind
};
