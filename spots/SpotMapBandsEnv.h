#pragma once
// The dialog " Spots Map - Define Band Sets": the ten band rows of the current band set, the choice of
// the current set, new and delete, and the unit (kHz or MHz) in which limits are typed and the map shows
// frequencies. New, Delete and the set choice act at once; the rows and the unit are stored by Save,
// which writes "spotinfo.ini".
//
// Controls: "SetFrame", "BCheck1".."BCheck10", "BName1".., "BLow1".., "BHigh1".., "SetNames", "CmdNew",
// "CmdDelete", "mHzkHz0" (MHz), "mHzkHz1" (kHz), "CmdSave", "CmdCancel", "CmdHelp".

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

class SpotMapBandsEnv : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 242;

    explicit SpotMapBandsEnv(QWidget* parent = nullptr);

    void BandsetShow();
    void CmdNewClick();
    void CmdDeleteClick();
    void CmdSaveClick();
    void SetNamesClick();
    // Rewrites every limit for the unit now chosen.
    void UnitSwitched();

private:
    // One row against the rules; focus on the box to mend when it fails.
    bool BandCheck(int row, int factor, const QString& rangeText);
    void RowsClear();

    bool bFilling = false;
    QGroupBox* setFrame_ = nullptr;
    QCheckBox* check_[11] = {};
    QLineEdit* name_[11] = {};
    QLineEdit* low_[11] = {};
    QLineEdit* high_[11] = {};
    QComboBox* setNames_ = nullptr;
    QRadioButton* mhz_ = nullptr;
    QRadioButton* khz_ = nullptr;
};
