#pragma once
// The dialog of the batch frequency change: one frequency in MHz, handed back as text with three
// decimals in sFrequency.

#include <QDialog>

class QLineEdit;

class ChangeFrequency : public QDialog {
    Q_OBJECT
public:
    explicit ChangeFrequency(QWidget* parent = nullptr);

    bool bOKFlag = false;
    QString sFrequency;
    QLineEdit* Frequency() const { return frequency_; }

    // The help topic of the Help button.
    void HelpContextSet(int helpContext);
    // Shows the dialog modally through the Ui seam; an unattended answer is the frequency text.
    int Run();
    void accept() override;
    void reject() override;

private:
    void OKClick();

    QLineEdit* frequency_ = nullptr;
    int helpContext_ = 0;
};
