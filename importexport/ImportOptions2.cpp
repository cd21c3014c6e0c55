/*
 * Asks where the station info of imported entries comes from and keeps the answer as a source
 * number. Button indexes and source numbers differ: the constructor translates the number in
 * TavoInfo into a button and NextAccept translates back, so the two mappings must be changed
 * together. Edit works apart from that choice and does not wait for Next.
 */
#include "importexport/ImportOptions2.h"

#include "core/FormControls.h"
#include "core/StationInfo.h"
#include "core/TavoInfo.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

ImportOptions2::ImportOptions2() : ImportOptionsPage(QStringLiteral("ImportOptions2"), QStringLiteral(" Import Options 2"))
{
    QGroupBox* frame = Frame(QStringLiteral("Frame1"), QStringLiteral("Import Options - Station Info Fields"));
    frame->layout()->addWidget(Label(frame, "Label3",
                                     QStringLiteral("You can define default values for all \"My Station Info\" fields.  "
                                                    "These values will be applied to each imported entry.  See Help "
                                                    "for details.")));
    QRadioButton* none =
        Option(frame, "InfoOptions", 3, QStringLiteral("Don't use any default values for Station Info fields "));
    QRadioButton* current = Option(frame, "InfoOptions", 2,
                                   QStringLiteral("Set Station Info fields using values set by the \"Options/Station Info\" menu item"));
    QRadioButton* kept = Option(frame, "InfoOptions", 1,
                                QStringLiteral("Set Station Info fields using values set by the \"Edit\" button  below..."));
    for (QRadioButton* option : {none, current, kept})
        frame->layout()->addWidget(option);
    QPushButton* edit = FormControls::Button(frame, QStringLiteral("Edit"), QStringLiteral("CmdEdit"));
    auto* label = new QLabel(QStringLiteral("Define Station Info field values for import"), frame);
    label->setObjectName(QStringLiteral("Label1"));
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(label, 1);
    static_cast<QBoxLayout*>(frame->layout())->addLayout(row);
    connect(edit, &QPushButton::clicked, this, &ImportOptions2::EditClick);
    ButtonsAdd("CmdOK", "CmdCancel", "CmdHelp");

    // A value other than 2 or 3, even one out of range, selects the Options menu choice. A stored
    // 2 checks the button with index 1.
    const int source = TavoInfo::Current().iImportStationInfoSource;
    (source == 2 ? kept : source == 3 ? none : current)->setChecked(true);
}

void ImportOptions2::EditClick()
{
    TavoInfo& info = TavoInfo::Current();
    int options = 1;
    // The write happens only when Edit returns true, and a later Cancel on the page does not
    // reverse it.
    if (info.oLogImportStationInfo->Edit(QStringLiteral("Station Info Defaults for Import"), options))
        info.ConfigWrite();
}

bool ImportOptions2::NextAccept()
{
    // Button 1 gives source 2 and button 2 gives source 1. Button 3 is not tested: 3 is what
    // remains when neither of the others is checked.
    iStationInfoSource = Control(QStringLiteral("InfoOptions"), 1)->isChecked()   ? 2
                         : Control(QStringLiteral("InfoOptions"), 2)->isChecked() ? 1
                                                                                  : 3;
    return true;
}
