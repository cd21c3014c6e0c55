#pragma once
// The " WinKey Options" dialog: the settings loaded into an external WinKeyer when the CW port opens
// (paddle, sidetone code, weight, PTT and CW timing, the speed pot's range, WinKeyer 1 pin assignments or
// WinKeyer 2 outputs). Opened modal from the CW options dialog. Save checks the numbers in order, reports
// the first bad one on its box and stores nothing until all are good; then it writes the option file and
// loads a running keyer with the new settings.
//
// Controls carry their names: "OptionType0"-"OptionType4", "OptionDotDash1"/"2", "OptionWatchdog1"/"2",
// "OptionAutospace1"/"2", "OptionCTSpace1"/"2", "FramePinout" with "OptionPinout1"-"OptionPinout4",
// "FrameOutputs" with "CheckKey1Out", "CheckKey2Out", "CheckPTT", "CheckSidetone", "CheckPaddleOnly",
// "OptionSidetone1"-"OptionSidetone10", "TextWeight", "TextLead", "TextTail", "TextExtend",
// "TextCompensation", "TextMinWPM", "TextMaxWPM", "OptionWKType1"/"2", "CmdSave", "CmdCancel", "CmdHelp".

#include <QDialog>
#include <QList>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

class WinKeyEnv : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 150;

    explicit WinKeyEnv(QWidget* parent = nullptr);

    // Loads the dialog and runs it modal over the owner. True when it was saved.
    static bool ShowFor(QWidget* owner);
    // The sidetone captions of WinKeyer 1 (type 0) and WinKeyer 2, codes 1-10.
    static QStringList SidetoneCaptions(bool winKey2);

    void SaveClick();
    void TypeClick();
    void SidetoneClick();
    bool Saved() const { return bSaved; }

private:
    void Load();
    // A box the check refused: its message, and the box gets the focus with the caret at its end.
    bool Checked(QLineEdit* box, bool ok, const QString& message);
    bool Number(QLineEdit* box, int low, int high, const QString& message, int& value);
    bool Speed(QLineEdit* box, const QString& message, int& value);

    bool bSaved = false;
    QList<QRadioButton*> paddle_, dotDash_, watchdog_, autospace_, ctSpace_, pinout_, sidetone_, type_;
    QGroupBox* framePinout_ = nullptr;
    QGroupBox* frameOutputs_ = nullptr;
    QCheckBox* key1Out_ = nullptr;
    QCheckBox* key2Out_ = nullptr;
    QCheckBox* ptt_ = nullptr;
    QCheckBox* sidetoneOut_ = nullptr;
    QCheckBox* paddleOnly_ = nullptr;
    QLineEdit* weight_ = nullptr;
    QLineEdit* lead_ = nullptr;
    QLineEdit* tail_ = nullptr;
    QLineEdit* extend_ = nullptr;
    QLineEdit* compensation_ = nullptr;
    QLineEdit* minWpm_ = nullptr;
    QLineEdit* maxWpm_ = nullptr;
};
