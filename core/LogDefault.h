#pragma once
// The prompt "Set Log As Default?": after a new log was created while no default log is set, asks whether
// it becomes the log that opens at start-up. The caller runs it modal and reads bSetFileAsDefault.

#include <QDialog>

class QLabel;

class LogDefault : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 1020;

    explicit LogDefault(QWidget* parent = nullptr);

    // True only after Yes.
    bool bSetFileAsDefault = false;

    // Puts the question for the new log (its full path; only the file name is shown) and clears the answer.
    void Reset(const QString& sLogFileName);

    // The question as shown.
    QString PromptText() const;

    void YesClick();
    void NoClick();
    void reject() override { NoClick(); }

private:
    QLabel* prompt_ = nullptr;
};
