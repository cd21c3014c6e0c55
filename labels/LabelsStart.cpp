/*
 * Asks in a modal dialog for the sheet cell where label printing starts and checks the answer
 * against the page layout of the label type. The static Ask drives it: it builds the dialog,
 * stores the type, runs it and reads the result back from the members. The OK handler is the link
 * between them, turning the box texts into numbers and setting the flag that Ask tests.
 */
#include "labels/LabelsStart.h"

#include "core/LayoutPageInfo.h"
#include "core/MCommon.h"
#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "core/TavoInfo.h"
#include "platform/Ui.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit* NumberBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(QStringLiteral("1"), parent);
    box->setObjectName(QLatin1String(name));
    box->setFixedWidth(40);
    box->setCursorPosition(1);
    return box;
}

}  // namespace

LabelsStart::LabelsStart(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LabelsStart"));
    setWindowTitle(QStringLiteral(" Starting Position?"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    row_ = NumberBox(this, "StartRow");
    column_ = NumberBox(this, "StartColumn");
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("CmdOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("CmdCancel"));
    // A push button in a dialog otherwise becomes the default on focus; without this, OK would
    // lose that role while Cancel has the focus.
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &LabelsStart::CmdOKClick);
    connect(cancel, &QPushButton::clicked, this, &LabelsStart::CmdCancelClick);

    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("Start printing at row"), this));
    line->addWidget(row_);
    line->addWidget(new QLabel(QStringLiteral("column"), this));
    line->addWidget(column_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(line);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    MCommon::FormSetup(this, -1, 0, 0, 0);
}

// Row is checked before column, and the first bad value keeps the dialog open with the focus in
// its box. With iVCount 10, a row of 11 brings "Row must be 1 - 10".
void LabelsStart::CmdOKClick()
{
    // Read here, not in the constructor, because Ask sets iWhichLayout only after construction.
    // Any type but 2 uses the first sheet.
    const LayoutPageInfo& sheet = TavoInfo::Current().oLayoutPageInfo(iWhichLayout == 2 ? 2 : 1);
    const QString title = QStringLiteral("First Label");
    if (!MVal::IntegerParse(row_->text(), iStartRow, 1, sheet.iVCount)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Row must be 1 - ") + QString::number(sheet.iVCount), nullptr, title);
        row_->setFocus();
        return;
    }
    if (!MVal::IntegerParse(column_->text(), iStartColumn, 1, sheet.iHCount)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Column must be 1 - ") + QString::number(sheet.iHCount), nullptr,
                                  title);
        column_->setFocus();
        return;
    }
    // Set before accept(), which ends the modal run after which Ask tests it.
    bOKFlag = true;
    accept();
    QCoreApplication::processEvents();
}

void LabelsStart::CmdCancelClick()
{
    bOKFlag = false;
    reject();
    QCoreApplication::processEvents();
}

// Both outputs keep the caller's values when the result is false.
bool LabelsStart::Ask(int iWhichLayout, int& iStartColumn, int& iStartRow)
{
    LabelsStart prompt;
    prompt.iWhichLayout = iWhichLayout;
    Ui::RunModal(prompt);
    if (!prompt.bOKFlag)
        return false;
    iStartColumn = prompt.iStartColumn;
    iStartRow = prompt.iStartRow;
    return true;
}
