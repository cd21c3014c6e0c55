/*
 * Lets the operator pick a sound for two kinds of beep and keeps the choice as a number in
 * TavoInfo. The lists work with positions 0 to 4, the settings with beep values; BeepIndex turns a
 * value into a position when the form loads, and BeepValue turns it back in OKClick. ShowFor runs
 * the form from start to end, and Cancel leaves the settings as they were.
 */
#include "core/BeepEnv.h"

#include "core/FormControls.h"
#include "core/MCommon.h"
#include "core/MFormSetup.h"
#include "core/MHelp.h"
#include "core/TavoInfo.h"
#include "platform/Ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Runs parallel to kValues: the entry at a position names the value at the same position. A new
// sound needs an entry in both arrays and a higher limit in BeepIndex and BeepValue, which both
// have 5 written in.
const char* const kItems[] = {"Default", "Critical Stop", "Question", "Exclamation", "Asterisk"};
// The system sounds of items 1-4; item 0 is the plain beep (-1).
const int32_t kValues[] = {-1, 16, 32, 48, 64};

QComboBox* BeepList(QWidget* parent, const char* name, int32_t stored)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    for (const char* item : kItems)
        list->addItem(QString::fromLatin1(item));
    list->setCurrentIndex(BeepEnv::BeepIndex(stored));
    return list;
}

}  // namespace

BeepEnv::BeepEnv(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BeepEnv"));
    setWindowTitle(QStringLiteral(" Select Beep Types"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    MCommon::FormSetup(this, -1, 0, 0, 0);
    const TavoInfo& info = TavoInfo::Current();
    log_ = BeepList(this, "LogBeeps", info.lLogBeepType);
    packet_ = BeepList(this, "PacketBeeps", info.lPktBeepType);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Log beep"), this), 0, 0);
    grid->addWidget(log_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Packet beep"), this), 1, 0);
    grid->addWidget(packet_, 1, 1);

    QPushButton* ok = FormControls::Button(this, QStringLiteral("&OK"), QStringLiteral("CmdOK"), true);
    QPushButton* cancel = FormControls::Button(this, QStringLiteral("&Cancel"), QStringLiteral("CmdCancel"));
    connect(ok, &QPushButton::clicked, this, &BeepEnv::OKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(FormControls::CentredRow({ok, cancel, FormControls::HelpButton(this, kHelpContext)}));
    MHelp::HelpContextSet(this, kHelpContext);
}

void BeepEnv::ShowFor(QWidget* owner)
{
    // Lives on the stack for the length of the modal run. The result needs no reading here, as
    // OKClick has already stored the choice.
    BeepEnv dialog(owner);
    if (owner)
        MFormSetup::FormCenterOnOwner(&dialog, owner);
    Ui::RunModal(dialog);
}

// The search starts at 1 because position 0 is also the answer for a value not found: 48 gives 3,
// while -1 and 17 both give 0. OK then stores -1 for such an unknown value.
int BeepEnv::BeepIndex(int32_t beepType)
{
    for (int i = 1; i < 5; ++i)
        if (kValues[i] == beepType)
            return i;
    return 0;
}

// The range test also covers the -1 that a combo box reports when nothing is selected.
int32_t BeepEnv::BeepValue(int index)
{
    return index >= 1 && index < 5 ? kValues[index] : -1;
}

void BeepEnv::OKClick()
{
    TavoInfo& info = TavoInfo::Current();
    info.lLogBeepType = BeepValue(log_->currentIndex());
    info.lPktBeepType = BeepValue(packet_->currentIndex());
    info.ConfigWrite();
    accept();
}
