/*
 * Builds the first page from the helpers of ImportOptionsPage and turns its two option buttons
 * into one bool. The constructor preselects a button from TavoInfo, and Next copies the choice
 * into bApplyDefaults. TavoInfo's bImportApplyDefaults is only read here, so the answer stands in
 * the member alone.
 */
#include "importexport/ImportOptions1.h"

#include "core/FormControls.h"
#include "core/TavoInfo.h"
#include "logdb/LogDefaults.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

ImportOptions1::ImportOptions1() : ImportOptionsPage(QStringLiteral("ImportOptions1"), QStringLiteral(" Import Options 1"))
{
    QGroupBox* frame = Frame(QStringLiteral("Frame1"), QStringLiteral("Import Options - Field Defaults"));
    frame->layout()->addWidget(Label(frame, "Label3",
                                     QStringLiteral("You can define default field values that will be applied to each "
                                                    "imported entry.  When importing contest logs this can be useful "
                                                    "for setting the Power field, etc. See Help for details.")));
    // Both buttons share the object name FieldOptions and differ by index, which is how NextAccept
    // and a scripted "FieldOptions2" find them. With the frame as their common parent, Qt keeps
    // them exclusive.
    QRadioButton* none = Option(frame, "FieldOptions", 1, QStringLiteral("Don't use any default values for fields "));
    QRadioButton* set =
        Option(frame, "FieldOptions", 2, QStringLiteral("Set fields to values defined using the \"Edit\" button  below..."));
    frame->layout()->addWidget(none);
    frame->layout()->addWidget(set);
    QPushButton* edit = FormControls::Button(frame, QStringLiteral("Edit"), QStringLiteral("CmdEdit"));
    auto* label = new QLabel(QStringLiteral("Define default field values for import"), frame);
    label->setObjectName(QStringLiteral("Label1"));
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(label, 1);
    static_cast<QBoxLayout*>(frame->layout())->addLayout(row);
    connect(edit, &QPushButton::clicked, this, &ImportOptions1::EditClick);
    ButtonsAdd("CmdOK", "CmdCancel", "CmdHelp");

    (TavoInfo::Current().bImportApplyDefaults ? set : none)->setChecked(true);
}

// Works on the live object whichever option is selected, so Cancel on this page takes back nothing
// that was edited.
void ImportOptions1::EditClick()
{
    LogDefaults::EditFor(*TavoInfo::Current().oLogImportDefaults, this);
}

bool ImportOptions1::NextAccept()
{
    bApplyDefaults = Control(QStringLiteral("FieldOptions"), 2)->isChecked();
    return true;
}
