#pragma once
// The dialog of the batch prefix change: the old and the new prefix. The command reads the two boxes
// itself after OK; the dialog only refuses an empty box or a new prefix the prefix table does not hold.

#include <QDialog>

class QLineEdit;

class ChangePrefix : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 1073;

    explicit ChangePrefix(QWidget* parent = nullptr);

    bool bOKFlag = false;
    QLineEdit* OldText() const { return oldText_; }
    QLineEdit* NewText() const { return newText_; }

    // Shows the dialog modally through the Ui seam; an unattended answer is "Old=KG4;New=KP2".
    int Run();
    void accept() override;
    void reject() override;

private:
    void OKClick();
    void Refuse(const QString& caption, QLineEdit* box);

    QLineEdit* oldText_ = nullptr;
    QLineEdit* newText_ = nullptr;
};
