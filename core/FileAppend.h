#pragma once
// The Append/Replace question of the file dialog: an existing file is replaced, appended to, or left alone.

#include <QDialog>

class QLabel;
class QPushButton;

class FileAppend : public QDialog {
    Q_OBJECT
public:
    explicit FileAppend(QWidget* parent = nullptr);

    // Results, all False when the window loads.
    bool bOKFlag = false;
    bool bAppend = false;
    bool bReplace = false;

    void MessageSet(const QString& text);

    // Asks the question modally through the Ui seam. A scripted answer "Text:Append" chooses Append,
    // OK chooses Replace, Cancel cancels.
    void Ask();

private:
    QLabel* message_ = nullptr;
    QPushButton* replace_ = nullptr;
    QPushButton* append_ = nullptr;
};
