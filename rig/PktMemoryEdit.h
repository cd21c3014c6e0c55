#pragma once
// The " Edit Memory #n" dialog: a slot as a rig setting (frequency in MHz, one of six mode buttons, the
// chosen one bold) or as a rotor heading, with a description of at most 30 characters. OK checks the
// boxes in order, reports the first fault (title "Edit Memory") with the focus in that box, and only a
// full pass writes the slot; an empty frequency empties the slot. Cancel changes nothing.

#include <QDialog>
#include <array>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class PktMemoryEdit : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 250;

    explicit PktMemoryEdit(QWidget* parent = nullptr);

    // Loads the slot into the dialog and remembers the window to centre on.
    void SetupMemory(int slot, QWidget* owner);
    // Loads, sets up and runs the dialog modally over the owner.
    static void Run(int slot, QWidget* owner);

    void OKClick();
    // Makes mode button n (1 CW, 2 LSB, 3 USB, 4 Data, 5 AM, 6 FM; 0 none) the bold one.
    void ModeChoose(int n);
    int ModeChosen() const;

private:
    void TypeLayout();
    bool Refuse(const QString& message, QLineEdit* box);

    int iSlot_ = 0;
    QWidget* owner_ = nullptr;
    QRadioButton* optionRig_ = nullptr;
    QRadioButton* optionRotor_ = nullptr;
    QGroupBox* frameRig_ = nullptr;
    QGroupBox* frameRotor_ = nullptr;
    QLineEdit* textFreq_ = nullptr;
    QLineEdit* textHeading_ = nullptr;
    QLineEdit* textDescription_ = nullptr;
    std::array<QPushButton*, 7> modeButtons_{};
};
