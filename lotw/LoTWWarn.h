#pragma once
// "Apply LoTW Data to Log?": asked before confirmations are written into the log. Enter and Esc both
// answer No.

#include <QDialog>

class LoTWWarn : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 1105;

    explicit LoTWWarn(QWidget* parent = nullptr);

    bool bContinue = false;

    int Run();
    void accept() override;  // Yes
    void reject() override;  // No

protected:
    void showEvent(QShowEvent* event) override;
};
