#pragma once
// The clock dialog: in which windows the status-bar clock shows, and whether it shows local time or UTC.

#include <QDialog>

class QCheckBox;
class QRadioButton;

class ClockEnv : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 40;

    explicit ClockEnv(QWidget* parent = nullptr);

    // Loads the dialog, centres it over the owner and runs it modal.
    static void ShowFor(QWidget* owner);

private:
    void Save();

    QRadioButton* local_ = nullptr;
    QRadioButton* utc_ = nullptr;
    QCheckBox* log_ = nullptr;
    QCheckBox* packet_ = nullptr;
    QCheckBox* history_ = nullptr;
};
