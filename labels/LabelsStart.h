#pragma once
// The start-position prompt of a label print run: on which row and column of the first sheet the first
// label goes. The caller sets iWhichLayout (1 QSL, 2 mailing: the sheet the answer is checked against),
// runs the dialog and reads bOKFlag; the numbers count from 1 and mean something only when it is True.

#include <QDialog>

class QLineEdit;

class LabelsStart : public QDialog {
    Q_OBJECT
public:
    explicit LabelsStart(QWidget* parent = nullptr);

    int iWhichLayout = 1;
    int iStartRow = 1;
    int iStartColumn = 1;
    bool bOKFlag = false;

    // Runs the prompt for a sheet; false when the operator cancelled.
    static bool Ask(int iWhichLayout, int& iStartColumn, int& iStartRow);

private:
    void CmdOKClick();
    void CmdCancelClick();

    QLineEdit* row_ = nullptr;
    QLineEdit* column_ = nullptr;
};
