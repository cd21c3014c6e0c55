/*
 * Lets the operator choose the rotor type and its serial settings, and keeps them in the options
 * shared through TavoInfo. The dialog is filled from those options when it is built; choosing
 * another type then replaces the line settings with that make's usual ones. Nothing reaches the
 * options until Save, which copies the controls back, tells the rotor port and writes the
 * configuration. Cancel leaves the options as they were.
 */
#include "rig/RotorEnv.h"

#include "core/FormControls.h"
#include "core/MCommon.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/ModelessDialog.h"
#include "core/TavoInfo.h"
#include "rig/RotorPort.h"
#include "rig/SerialFrames.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The defaults set in RotorRowChoose, 4800 and 9600, are among these rates; keep them here when
// changing the list.
const QStringList kBauds = {"300", "1200", "2400", "4800", "9600", "19200"};
}

// Row 0 stands for no rotor. The other texts are stored as the rotor type and looked up again on
// the next opening, and their first word selects the defaults, so rewording one loses the match
// with saved settings.
QStringList RotorEnv::RotorTable()
{
    return {QStringLiteral("None"),          QStringLiteral("Hy-Gain DCU-1"), QStringLiteral("Yaesu 800/1000/2700/2800"),
            QStringLiteral("Orion 2800P-A"), QStringLiteral("Orion 2800PX"),  QStringLiteral("MDS RC-1")};
}

RotorEnv::RotorEnv(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RotorEnv"));
    setWindowTitle(QStringLiteral(" Rotor Comm Port"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* frameType = new QGroupBox(QStringLiteral("Rotor type"), this);
    frameType->setObjectName(QStringLiteral("FrameRotorType"));
    rotorList_ = new QComboBox(frameType);
    rotorList_->setObjectName(QStringLiteral("RotorList"));
    rotorList_->addItems(RotorTable());
    (new QVBoxLayout(frameType))->addWidget(rotorList_);
    serial_ = std::make_unique<SerialFrames>(this, kBauds);

    QPushButton* save = FormControls::Button(this, QStringLiteral("&Save"), QStringLiteral("CmdSave"), true);
    QPushButton* cancel = FormControls::Button(this, QStringLiteral("&Cancel"), QStringLiteral("CmdCancel"));
    connect(save, &QPushButton::clicked, this, &RotorEnv::SaveClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The activated signal comes only from the operator's choice, not from setCurrentIndex, which
    // is why the constructor calls RotorRowChoose itself.
    connect(rotorList_, &QComboBox::activated, this, &RotorEnv::RotorRowChoose);

    auto* grid = new QGridLayout;
    grid->addWidget(frameType, 0, 0);
    grid->addWidget(serial_->frameComm, 1, 0);
    grid->addWidget(serial_->frameBaud, 0, 1, 2, 1);
    grid->addWidget(serial_->frameParity, 2, 0);
    grid->addWidget(serial_->frameFlow, 2, 1);
    grid->addWidget(serial_->frameDataBits, 3, 0);
    grid->addWidget(serial_->frameStopBits, 3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(FormControls::CentredRow({save, cancel, FormControls::HelpButton(this, kHelpContext)}));

    TavoInfo& info = TavoInfo::Current();
    serial_->PortSet(info.iRotorPort);
    const QStringList rows = RotorTable();
    // An empty or unknown stored type stays on row 0, "None".
    int row = 0;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].compare(info.sRotorType, Qt::CaseInsensitive) == 0)
            row = i;
    rotorList_->setCurrentIndex(row);
    // Must come before the stored settings are applied, because it resets flow, data bits, stop
    // bits and parity. In the other order the make's defaults would replace what the operator had
    // saved.
    RotorRowChoose(row);
    // "None" is saved as an empty type, so in that case the defaults just set remain.
    if (!info.sRotorType.isEmpty()) {
        setWindowTitle(QStringLiteral(" Rotor Comm Port (") + info.sRotorType + QLatin1Char(')'));
        serial_->BaudSet(info.sRotorBaud, QStringLiteral("4800"));
        serial_->FlowSet(info.iRotorFlow);
        serial_->ParitySet(info.sRotorParity);
        serial_->DataBitsSet(info.sRotorDBits == QLatin1String("7") ? 7 : 8);
        serial_->StopBitsSet(info.sRotorSBits == QLatin1String("2") ? 2 : 1);
    }

    MHelp::HelpContextSet(this, kHelpContext);
    MCommon::FormSetup(this, -1, 0, 0, 0);
}

RotorEnv::~RotorEnv() = default;

RotorEnv* RotorEnv::ShowFor(QWidget* owner)
{
    // The QPointer turns null by itself when the dialog is deleted, so no dangling pointer is left
    // for the next call. The cast holds because only a RotorEnv is ever created for it.
    static QPointer<QDialog> open;
    return static_cast<RotorEnv*>(ModelessDialog::Show(open, [] { return new RotorEnv; }, owner));
}

void RotorEnv::RotorRowChoose(int row)
{
    const QStringList rows = RotorTable();
    if (row < 0 || row >= rows.size())
        return;
    setWindowTitle(QStringLiteral("Rotor Comm Port (") + rows[row] + QLatin1Char(')'));
    serial_->FlowSet(0);
    serial_->DataBitsSet(8);
    serial_->StopBitsSet(1);
    serial_->ParitySet(QStringLiteral("N"));
    // "Yaesu 800/1000/2700/2800" gives "YAESU". That make gets no default: its rate is cleared,
    // and SaveClick refuses to save until one is chosen. "None" matches no make and leaves the
    // rate alone.
    const QString make = rows[row].section(QLatin1Char(' '), 0, 0).toUpper();
    if (make == QLatin1String("HY-GAIN") || make == QLatin1String("MDS"))
        serial_->BaudSet(QStringLiteral("4800"), QString());
    else if (make == QLatin1String("YAESU"))
        serial_->BaudClear();
    else if (make == QLatin1String("ORION"))
        serial_->BaudSet(QStringLiteral("9600"), QString());
}

void RotorEnv::SaveClick()
{
    TavoInfo& info = TavoInfo::Current();
    const int row = rotorList_->currentIndex();
    // These stay empty or 0 for row 0, so saving "None" wipes the earlier rotor settings.
    QString type, baud, parity, dataBits, stopBits;
    int port = 0;
    int flow = 0;
    if (row > 0) {
        type = rotorList_->currentText();
        port = serial_->Port();
        baud = serial_->Baud();
        // Checked before any option is changed: on a missing rate the dialog stays open and the
        // stored settings are untouched.
        if (baud.isEmpty()) {
            MMsgBox::ErrorMessageShow(QStringLiteral("Please select a baud rate"), nullptr, QStringLiteral("Rotor Port"), 48);
            return;
        }
        flow = serial_->Flow();
        parity = serial_->Parity();
        dataBits = serial_->DataBits();
        stopBits = serial_->StopBits();
    }
    info.sRotorType = type;
    info.iRotorPort = port;
    info.sRotorBaud = baud;
    info.sRotorParity = parity;
    info.iRotorFlow = flow;
    info.sRotorDBits = dataBits;
    info.sRotorSBits = stopBits;
    // Called once all the fields hold their new values, so the port never sees a mix of old and
    // new settings.
    RotorPort::Current().OptionsChanged();
    info.ConfigWrite();
    accept();
}
