/*
 * Edits four clock flags of TavoInfo: three for the windows that show the clock and one for the
 * time it shows. The constructor builds the controls and then sets them from the settings. Save
 * copies them back, writes the options and has the status bars set up their clocks again before
 * the form closes. Cancel changes nothing, because the settings are not touched until Save.
 */
#include "core/ClockEnv.h"

#include "core/MCommon.h"
#include "core/MFormSetup.h"
#include "core/MHelp.h"
#include "core/MStatBar.h"
#include "core/TavoInfo.h"
#include "platform/Ui.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

ClockEnv::ClockEnv(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ClockEnv"));
    setWindowTitle(QStringLiteral(" Clock Setup"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* format = new QGroupBox(QStringLiteral("Format"), this);
    format->setObjectName(QStringLiteral("FrameFormat"));
    // Both radio buttons have the same group box as parent, which makes them exclude each other.
    // Save relies on this when it reads only one of them.
    local_ = new QRadioButton(QStringLiteral("Display local time"), format);
    utc_ = new QRadioButton(QStringLiteral("Display UTC"), format);
    local_->setObjectName(QStringLiteral("DisplayType"));
    // The two buttons share one object name, so the "index" property is what tells them apart: 0
    // for local time, 1 for UTC.
    local_->setProperty("index", 0);
    utc_->setObjectName(QStringLiteral("DisplayType"));
    utc_->setProperty("index", 1);
    auto* formatLayout = new QVBoxLayout(format);
    formatLayout->addWidget(local_);
    formatLayout->addWidget(utc_);

    auto* enable = new QGroupBox(QStringLiteral("Enable clock for "), this);
    enable->setObjectName(QStringLiteral("FrameEnable"));
    log_ = new QCheckBox(QStringLiteral("Log window"), enable);
    log_->setObjectName(QStringLiteral("CheckLog"));
    packet_ = new QCheckBox(QStringLiteral("Packet window"), enable);
    packet_->setObjectName(QStringLiteral("CheckPacket"));
    history_ = new QCheckBox(QStringLiteral("Spots history window"), enable);
    history_->setObjectName(QStringLiteral("CheckHistory"));
    auto* enableLayout = new QVBoxLayout(enable);
    enableLayout->addWidget(log_);
    enableLayout->addWidget(packet_);
    enableLayout->addWidget(history_);

    auto* save = new QPushButton(QStringLiteral("&Save"), this);
    save->setObjectName(QStringLiteral("CommandSave"));
    save->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("CommandCancel"));
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("CmdHelp"));
    // Without this the button would become the default one when it gets the focus, and Enter would
    // open the help. Now Enter still presses Save there.
    help->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &ClockEnv::Save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { MHelp::HelpShowContext(kHelpContext); });

    auto* groups = new QHBoxLayout;
    groups->addWidget(format);
    groups->addWidget(enable);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(buttons);

    MHelp::HelpContextSet(this, kHelpContext);
    MCommon::FormSetup(this, -1, 0, 0, 0);

    // The settings are only read here. Exactly one radio button is checked, so the form opens with
    // a valid choice of format.
    const TavoInfo& info = TavoInfo::Current();
    packet_->setChecked(info.bClockPacket);
    log_->setChecked(info.bClockLog);
    history_->setChecked(info.bClockHistory);
    (info.bClockUTC ? utc_ : local_)->setChecked(true);
}

void ClockEnv::Save()
{
    TavoInfo& info = TavoInfo::Current();
    info.bClockLog = log_->isChecked();
    info.bClockPacket = packet_->isChecked();
    info.bClockHistory = history_->isChecked();
    // Reads the local button alone: since one of the pair is checked, not local means UTC.
    info.bClockUTC = !local_->isChecked();
    info.ConfigWrite();
    // ClockSetup is given no arguments, so the new flags have to be in TavoInfo before this call.
    MStatBar::ClockSetup();
    accept();
}

void ClockEnv::ShowFor(QWidget* owner)
{
    // The form is a local object and ends with this call. An owner is optional: without one the
    // centring step is left out and the form still runs.
    ClockEnv dialog(owner);
    if (owner)
        MFormSetup::FormCenterOnOwner(&dialog, owner);
    Ui::RunModal(dialog);
}
