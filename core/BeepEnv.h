#pragma once
// The " Select Beep Types" dialog: which system sound the log window's and the cluster window's beeps
// make. Both lists offer the same five sounds; a stored value that is none of them shows as "Default".

#include <QDialog>
#include <cstdint>

class QComboBox;

class BeepEnv : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 50;

    explicit BeepEnv(QWidget* parent = nullptr);

    // Loads the dialog, centres it over the owner and runs it modal.
    static void ShowFor(QWidget* owner);

    // The list index of a stored beep value, and the value of a list index (-1 for "Default" or none).
    static int BeepIndex(int32_t beepType);
    static int32_t BeepValue(int index);

    void OKClick();

private:
    QComboBox* log_ = nullptr;
    QComboBox* packet_ = nullptr;
};
