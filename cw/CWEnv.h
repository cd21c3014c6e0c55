#pragma once
// The " CW Messages, Speed, ..." dialog: the CW port and keyer type (PC keying or a WinKeyer), the initial
// speed, PTT, the sidetone and the eight stored CW messages. Save checks the port, then speed, tone and PTT
// delay in that order; the first bad one is reported, gets the focus and nothing is stored. A full Save
// writes the option file, refreshes the message menus of the open CW windows and re-opens the CW port when
// one of them is open. While a keyer runs the speed box shows the speed in use, and follows it (the
// keyboard's speed keys, a WinKeyer's speed pot) until the operator types into it; else it shows the
// stored starting speed. A speed typed there that differs from the speed in use at the moment of Save
// becomes the speed in use at once (the keyboard shows it) and is stored; any other speed is neither, so
// that the dialog never writes back a speed the keyboard changed or stored meanwhile. The main, cluster
// and CW keyboard windows show it without blocking themselves.
//
// Controls carry their names: "CWPort", "OptionTypePC", "OptionTypeWinKey", "CommandWinKey", "PTTEnable",
// "PTTDelay", "CWSpeed", "CWSidetone", "CWTone", "OptionSpeaker", "OptionSoundMIDI", "OptionSoundWave",
// "Msgs0" to "Msgs7", "SaveButton", "CancelButton", "CmdHelp"; the PTT group is "FramePTT".

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CWEnv : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 150;

    explicit CWEnv(QWidget* parent = nullptr);

    // The one instance, over the owner (see ModelessDialog).
    static CWEnv* ShowFor(QWidget* owner);
    // Forgets that the speaker question was asked in this run (tests).
    static void Reset();

    void SaveClick();
    // Enables the PTT and sidetone controls or the WinKeyer button, as the keyer type says.
    void TypeClick();

private:
    void Load();
    void Refuse(const QString& message, QLineEdit* box);
    static int SpeedNow();
    void SpeedShow(int speed);
    // The operator typed into the speed box since the dialog last put a speed there.
    bool SpeedEdited() const;
    void SpeedFollow();

    QComboBox* port_ = nullptr;
    QRadioButton* typePC_ = nullptr;
    QRadioButton* typeWinKey_ = nullptr;
    QPushButton* winKey_ = nullptr;
    QGroupBox* framePTT_ = nullptr;
    QCheckBox* pttEnable_ = nullptr;
    QLabel* pttDelayLabel_ = nullptr;
    QLineEdit* pttDelay_ = nullptr;
    QLineEdit* speed_ = nullptr;
    QCheckBox* sidetone_ = nullptr;
    QLineEdit* tone_ = nullptr;
    QRadioButton* speaker_ = nullptr;
    QRadioButton* midi_ = nullptr;
    QRadioButton* wave_ = nullptr;
    std::array<QLineEdit*, 8> messages_{};
    int shownSpeed_ = 0;  // the speed the dialog last put into the box
};
