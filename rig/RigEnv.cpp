/*
 * Lets the operator choose how the program reaches the radio and keeps that choice in the shared
 * TavoInfo record. The constructor builds the widgets, finds the stored rig in the table, lets
 * RigRowChoose fill that row's defaults and then lays the stored values over them. PortTypeEnable
 * greys out the groups that do not apply to the chosen port type. SaveClick makes its checks first
 * and changes the record only when all have passed. Row numbers in rows_ and in the combo box must
 * stay the same, as both RigRowChoose and SaveClick index the table with the list's position.
 */
#include "rig/RigEnv.h"

#include "core/FormControls.h"
#include "core/MCommon.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/ModelessDialog.h"
#include "core/TavoInfo.h"
#include "platform/OmniRig.h"
#include "platform/RtError.h"
#include "rig/OmniRigSupport.h"
#include "rig/RigPort.h"
#include "rig/SerialFrames.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kPortTitle = QStringLiteral("Rig Port");
// The rates offered in the baud group. Each rate that RigRowChoose sets (1200, 4800, 9600, 19200
// and 57600) is among them, so a new default there needs its entry here.
const QStringList kBauds = {"300", "1200", "2400", "4800", "9600", "19200", "38400", "57600"};

// Data-mode options by id, and the stored values they stand for.
enum DataModeId { DataFsk = 0, DataBySide = 1, DataLsb = 2, DataUsb = 3 };

// An exact comparison that minds upper and lower case, so names must be spelled as in RigTable
// ("IC-756ProIII", not "IC-756PROIII"). A misspelled name raises no error: the rig just falls
// through to the caller's general case.
bool OneOf(const QString& text, std::initializer_list<const char*> list)
{
    for (const char* item : list)
        if (text == QLatin1String(item))
            return true;
    return false;
}

}  // namespace

// Row 0 is "None", which SaveClick stores as an empty rig type. The list text of the other rows,
// such as "Icom IC-706", is itself the stored value, so a changed spelling here would keep an
// already saved rig from being found, and the dialog would open on row 0.
QList<RigEnv::RigRow> RigEnv::RigTable()
{
    QList<RigRow> rows = {{QStringLiteral("None"), QString(), QString()}};
    auto add = [&rows](const char* make, std::initializer_list<const char*> models) {
        for (const char* entry : models) {
            // "model:address" where the row has a default address.
            const QString text = QString::fromLatin1(entry);
            // "IC-706:48" has its colon at 6 and splits into model "IC-706" and address "48";
            // "DX-77" has none, so the whole text is the model and the address stays empty.
            const int colon = int(text.indexOf(QLatin1Char(':')));
            rows.append({QString::fromLatin1(make), colon < 0 ? text : text.left(colon),
                         colon < 0 ? QString() : text.mid(colon + 1)});
        }
    };
    add("Alinco", {"DX-77"});
    add("Elecraft", {"K2", "K3", "KX3"});
    // An empty model makes a row for the make alone; ListText trims the trailing space, so it
    // reads "Flex". The first Kenwood row works the same way.
    add("Flex", {""});
    add("Heath", {"SB-1400"});
    add("Icom", {"IC-78:62",        "IC-703:68",     "IC-706:48",      "IC-706MkII:4E",   "IC-706MkIIG:58",
                 "IC-707:3E",       "IC-718:5E",     "IC-725:28",      "IC-726:30",       "IC-728:38",
                 "IC-729:3A",       "IC-731:04",     "IC-735:04",      "IC-736:40",       "IC-737:3C",
                 "IC-738:44",       "IC-746:56",     "IC-746Pro:66",   "IC-751A:1C",      "IC-756:50",
                 "IC-756Pro:5C",    "IC-756ProII:64", "IC-756ProIII:6E", "IC-761:1E",     "IC-765:2C",
                 "IC-775:46",       "IC-781:26",     "IC-821:4C",      "IC-7000:70",      "IC-7100:88",
                 "IC-7200:76",      "IC-7400:66",    "IC-7410:80",     "IC-7600:7A",      "IC-7700:74",
                 "IC-7800:6A",      "IC-9100:7C"});
    add("JRC", {"JST-135", "JST-145", "JST-245"});
    add("Kenwood", {"", "TS-570", "TS-2000"});
    // Only the four rows with an address here are asked for one when saving; the other TenTec rows
    // pass with the box empty.
    add("TenTec", {"535 Argonaut-II:64", "516 Argonaut-V", "539 Argonaut-VI", "536 Delta-II:64", "599 Eagle",
                   "538 Jupiter", "563 Omni-VI:04", "588 Omni-VII", "565 Orion", "585 Paragon-I",
                   "586 Paragon-II:44"});
    add("Yaesu", {"FT-100",  "FT-450",  "FT-747",  "FT-757GXII",    "FT-767",        "FT-817",    "FT-840",
                  "FT-847",  "FT-857",  "FT-890",  "FT-897",        "FT-900",        "FT-920",    "FT-950",
                  "FT-980",  "FT-990",  "FT-1000", "FT-1000D (old)", "FT-1000D (new)", "FT-1000MP", "FT-1200",
                  "FT-2000", "FT-3000", "FT-5000", "FT-9000"});
    return rows;
}

// The signals connected here follow the operator's actions only: activated and idClicked are not
// sent when code changes the selection. That is why the loading part calls RigRowChoose and
// PortTypeEnable itself.
RigEnv::RigEnv(QWidget* parent) : QDialog(parent), rows_(RigTable())
{
    setObjectName(QStringLiteral("RigEnv"));
    setWindowTitle(QStringLiteral(" HF Rig Comm Port"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    QGroupBox* framePortType = nullptr;
    // The order of the labels fixes the ids 0, 1 and 2, which loading, PortTypeEnable and
    // SaveClick all use as the port type.
    portType_ = OptionFrame(this, framePortType, QStringLiteral("Port Type"), QStringLiteral("PortType"),
                            {QStringLiteral("Brevon"), QStringLiteral("OminRig - Rig #1"),
                             QStringLiteral("OminRig - Rig #2")});
    portType_->button(0)->setObjectName(QStringLiteral("PortTypeBrevon"));
    portType_->button(1)->setObjectName(QStringLiteral("PortTypeOmni1"));
    portType_->button(2)->setObjectName(QStringLiteral("PortTypeOmni2"));

    frameDefaults_ = new QGroupBox(QStringLiteral("Set defaults for Brevon port"), this);
    frameDefaults_->setObjectName(QStringLiteral("FrameDefaults"));
    rigList_ = new QComboBox(frameDefaults_);
    rigList_->setObjectName(QStringLiteral("RigList"));
    rigList_->setMaxVisibleItems(20);
    // Filled in table order, so that a list index is also an index into rows_.
    for (const RigRow& row : rows_)
        rigList_->addItem(row.ListText());
    (new QVBoxLayout(frameDefaults_))->addWidget(rigList_);

    frameOmniSetup_ = new QGroupBox(QStringLiteral("Configure OmniRig ports"), this);
    frameOmniSetup_->setObjectName(QStringLiteral("FrameOmniSetup"));
    QPushButton* omniSetup =
        FormControls::Button(frameOmniSetup_, QStringLiteral("OmniRig Setup"), QStringLiteral("CmdOmniRigSetup"));
    (new QVBoxLayout(frameOmniSetup_))->addWidget(omniSetup);

    serial_ = std::make_unique<SerialFrames>(this, kBauds);

    frameOptions_ = new QGroupBox(QStringLiteral("Options"), this);
    frameOptions_->setObjectName(QStringLiteral("FrameOptions"));
    rtsAlwaysOn_ = new QCheckBox(QStringLiteral("RTS Always On"), frameOptions_);
    rtsAlwaysOn_->setObjectName(QStringLiteral("CheckRTSAlwaysOn"));
    address_ = new QLineEdit(frameOptions_);
    address_->setObjectName(QStringLiteral("IcomAddress"));
    // Room for four wide letters and a small margin, although SaveClick accepts no more than two
    // characters where an address is required.
    address_->setFixedWidth(address_->fontMetrics().horizontalAdvance(QStringLiteral("WWWW")) + 10);
    auto* options = new QGridLayout(frameOptions_);
    options->addWidget(rtsAlwaysOn_, 0, 0, 1, 2);
    options->addWidget(new QLabel(QStringLiteral("Rig address"), frameOptions_), 1, 0);
    options->addWidget(address_, 1, 1);
    options->addWidget(new QLabel(QStringLiteral("(Icom, old TenTec)"), frameOptions_), 2, 0, 1, 2);

    QGroupBox* frameDataMode = nullptr;
    // The labels must stand in the order of DataModeId, since the checked id is compared with
    // those values when loading and saving.
    dataMode_ = OptionFrame(this, frameDataMode, QStringLiteral("Data Mode"), QStringLiteral("DataMode"),
                            {QStringLiteral("Data/FSK"), QStringLiteral("LSB or USB"), QStringLiteral("Always LSB"),
                             QStringLiteral("Always USB")});
    // Id 0 is the upper side and id 1 the lower; the stored flags say "lower", so they are true
    // for id 1.
    const QStringList sides = {QStringLiteral("Upper"), QStringLiteral("Lower")};
    omniCW_ = OptionFrame(this, frameOmniCW_, QStringLiteral("OmniRig CW Mode"), QStringLiteral("OmniCW"), sides);
    omniData_ =
        OptionFrame(this, frameOmniData_, QStringLiteral("OmniRig Data Mode"), QStringLiteral("OmniData"), sides);

    QPushButton* save = FormControls::Button(this, QStringLiteral("&Save"), QStringLiteral("CmdSave"), true);
    QPushButton* cancel = FormControls::Button(this, QStringLiteral("&Cancel"), QStringLiteral("CmdCancel"));
    connect(save, &QPushButton::clicked, this, &RigEnv::SaveClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(omniSetup, &QPushButton::clicked, this, &RigEnv::OmniRigSetupClick);
    connect(rigList_, &QComboBox::activated, this, &RigEnv::RigRowChoose);
    connect(portType_, &QButtonGroup::idClicked, this, &RigEnv::PortTypeChoose);

    // Three columns: the port type and rig; the line settings; the options and the server's sides.
    auto* left = new QVBoxLayout;
    left->addWidget(framePortType);
    left->addWidget(frameDefaults_);
    left->addWidget(frameOmniSetup_);
    left->addWidget(serial_->frameComm);
    left->addStretch();
    auto* middle = new QGridLayout;
    middle->addWidget(serial_->frameBaud, 0, 0, 1, 2);
    middle->addWidget(serial_->frameParity, 1, 0);
    middle->addWidget(serial_->frameFlow, 1, 1);
    middle->addWidget(serial_->frameDataBits, 2, 0);
    middle->addWidget(serial_->frameStopBits, 2, 1);
    middle->setRowStretch(3, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(frameOptions_);
    right->addWidget(frameDataMode);
    right->addWidget(frameOmniCW_);
    right->addWidget(frameOmniData_);
    right->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(middle);
    columns->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(FormControls::CentredRow({save, cancel, FormControls::HelpButton(this, kHelpContext)}));

    // Loading: the stored rig's row first (its defaults), then every stored value over them.
    const TavoInfo& info = TavoInfo::Current();
    // Row 0 stands when the stored type is empty or matches no row. The comparison ignores case,
    // unlike the ones in RigRowChoose.
    int row = 0;
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].ListText().compare(info.sRigType, Qt::CaseInsensitive) == 0)
            row = i;
    rigList_->setCurrentIndex(row);
    // Must come before the stored values are set below, as it resets the line settings, the
    // address, the data mode and the server sides to the row's defaults.
    RigRowChoose(row);
    // Replaces the title that RigRowChoose has just set, so a stored type that is not in the table
    // still shows by its own name.
    if (!info.sRigType.isEmpty())
        setWindowTitle(QStringLiteral(" HF Rig Comm Port (") + info.sRigType + QLatin1Char(')'));
    // Plain "OmniRig" counts as rig 1; any other text, an empty one included, means the program's
    // own port.
    const QString via = info.sRigVia.toUpper();
    portType_->button(via == QLatin1String("OMNIRIG1") || via == QLatin1String("OMNIRIG") ? 1
                      : via == QLatin1String("OMNIRIG2")                                 ? 2
                                                                                          : 0)
        ->setChecked(true);
    omniCW_->button(info.bRigOmniCWLower ? 1 : 0)->setChecked(true);
    omniData_->button(info.bRigOmniDataLower ? 1 : 0)->setChecked(true);
    serial_->PortSet(info.iRigPort);
    serial_->BaudSet(info.sRigBaud, QStringLiteral("4800"));
    serial_->FlowSet(info.iRigFlow);
    serial_->ParitySet(info.sRigParity);
    // Anything but "7" loads as 8 data bits, and on the next line anything but "1" loads as 2 stop
    // bits, so empty stored values show as 8 and 2.
    serial_->DataBitsSet(info.sRigDBits == QLatin1String("7") ? 7 : 8);
    serial_->StopBitsSet(info.sRigSBits == QLatin1String("1") ? 1 : 2);
    address_->setText(info.sRigAddress);
    // The reverse of the mapping in SaveClick: 2, 100 and 101 have their own buttons and any other
    // number shows as Data/FSK. A stored 0 is therefore written back as 4 on the next save.
    dataMode_->button(info.iRigDataMode == 2     ? DataBySide
                      : info.iRigDataMode == 100 ? DataUsb
                      : info.iRigDataMode == 101 ? DataLsb
                                                 : DataFsk)
        ->setChecked(true);
    rtsAlwaysOn_->setChecked(info.bRigRTSAlwaysOn);
    // Comes after the port type button is checked, because it reads the checked id.
    PortTypeEnable();

    MHelp::HelpContextSet(this, kHelpContext);
    MCommon::FormSetup(this, -1, 0, 0, 0);
}

// Defined here and not in the header, where SerialFrames and OmniRig::Engine are only declared;
// the unique_ptr members need the complete types to delete them.
RigEnv::~RigEnv() = default;

RigEnv* RigEnv::ShowFor(QWidget* owner)
{
    // The QPointer turns null by itself when the dialog is destroyed, so it never points at a dead
    // one. The cast below holds because the factory makes nothing but a RigEnv.
    static QPointer<QDialog> open;
    return static_cast<RigEnv*>(ModelessDialog::Show(open, [] { return new RigEnv; }, owner));
}

// Also serves callers other than a click, hence the setChecked; after a click the button is
// checked already and the call changes nothing. The type must be 0, 1 or 2, as the button is used
// without a test.
void RigEnv::PortTypeChoose(int type)
{
    portType_->button(type)->setChecked(true);
    PortTypeEnable();
}

void RigEnv::PortTypeEnable()
{
    // With no button checked the id is -1, which counts as the own port; SaveClick treats it the
    // same way. The data mode group is in neither list below and stays enabled, since it applies
    // to every port type.
    const bool own = portType_->checkedId() <= 0;
    for (QWidget* w : {static_cast<QWidget*>(frameDefaults_), static_cast<QWidget*>(serial_->frameComm),
                       static_cast<QWidget*>(serial_->frameBaud), static_cast<QWidget*>(serial_->frameParity),
                       static_cast<QWidget*>(serial_->frameDataBits), static_cast<QWidget*>(serial_->frameStopBits),
                       static_cast<QWidget*>(serial_->frameFlow), static_cast<QWidget*>(frameOptions_)})
        w->setEnabled(own);
    for (QWidget* w : {frameOmniSetup_, frameOmniCW_, frameOmniData_})
        w->setEnabled(!own);
}

// Puts back common defaults first and then lets the branch for the make change what differs, so
// nothing is left over from the rig chosen before. The port number and port type are not touched.
// For "None" no branch applies, and the baud rate and stop bits stay as they were.
void RigEnv::RigRowChoose(int index)
{
    if (index < 0 || index >= rows_.size())
        return;
    const RigRow& row = rows_[index];
    setWindowTitle(QStringLiteral("HF Rig Comm Port (") + row.ListText() + QLatin1Char(')'));
    // No handshake, 8 data bits and no parity hold for all rows unless a branch below sets
    // otherwise, so these calls must come first.
    serial_->FlowSet(0);
    serial_->DataBitsSet(8);
    serial_->ParitySet(QStringLiteral("N"));
    address_->clear();
    dataMode_->button(DataBySide)->setChecked(true);
    // Cleared for every row, so the rows that choose handshake 2 below never start with the pair
    // of options that SaveClick refuses.
    rtsAlwaysOn_->setChecked(false);
    omniCW_->button(0)->setChecked(true);
    omniData_->button(0)->setChecked(true);

    const QString& make = row.make;
    const QString& model = row.model;
    // Sets the two values on which the makes differ most; the text given must be one of kBauds.
    auto line = [this](const char* baud, int stopBits) {
        serial_->BaudSet(QString::fromLatin1(baud), QString());
        serial_->StopBitsSet(stopBits);
    };
    if (make == QLatin1String("Alinco") || make == QLatin1String("Flex")) {
        line("9600", 2);
    } else if (make == QLatin1String("JRC")) {
        line(model == QLatin1String("JST-135") ? "1200" : "4800", 1);
    } else if (OneOf(make, {"Kenwood", "Yaesu", "Heath", "Elecraft"})) {
        // The one model of these four makes that runs at 9600; the others get 4800, all with 2
        // stop bits.
        if (model == QLatin1String("TS-570")) {
            line("9600", 2);
        } else {
            line("4800", 2);
            // Handshake 2 is RTS/CTS, the value that SaveClick checks against RTS Always On.
            if (OneOf(model, {"FT-9000", "FT-5000", "FT-3000", "FT-2000", "FT-1200", "FT-950", "FT-450"}))
                serial_->FlowSet(2);
            // These two use the lower side for CW and data through the server. The choice is
            // stored even when the own port is used, where its groups are greyed out.
            if (OneOf(model, {"K3", "KX3"})) {
                omniCW_->button(1)->setChecked(true);
                omniData_->button(1)->setChecked(true);
            }
        }
    } else if (make == QLatin1String("Icom")) {
        // Three speeds, all with 1 stop bit: "IC-703" gets 19200 and address 68, "IC-7100" gets
        // 9600 and address 88, and "IC-706", being in neither list, gets 1200 and address 48.
        if (OneOf(model, {"IC-756ProIII", "IC-703"}))
            line("19200", 1);
        else if (OneOf(model, {"IC-78", "IC-7100", "IC-7200", "IC-7410", "IC-7600", "IC-7700", "IC-9100"}))
            line("9600", 1);
        else
            line("1200", 1);
        address_->setText(row.address);
    } else if (make == QLatin1String("TenTec")) {
        // These five run at 57600 with RTS/CTS and have no address in the table, so the box stays
        // cleared.
        if (OneOf(model, {"565 Orion", "538 Jupiter", "588 Omni-VII", "599 Eagle", "539 Argonaut-VI"})) {
            line("57600", 1);
            serial_->FlowSet(2);
        } else {
            line("1200", 1);
            // Fills in the row's address where it has one, such as 64 for "535 Argonaut-II"; for
            // "585 Paragon-I" the table's address is empty and so is the box.
            if (model != QLatin1String("516 Argonaut-V"))
                address_->setText(row.address);
        }
    }
}

// Shows why a save was turned down and always returns false. The focus moves before the message
// appears, so the cursor already waits at the end of the box when the operator dismisses it.
bool RigEnv::Refuse(const QString& message, QLineEdit* box)
{
    if (box) {
        box->setFocus();
        box->setCursorPosition(int(box->text().size()));
    }
    MMsgBox::ErrorMessageShow(message, nullptr, kPortTitle, 48);
    return false;
}

// Made on first use and kept as long as the dialog, so the setup button and SaveClick share one
// engine. If Create throws, engine_ stays empty and the next call tries again; both callers
// therefore call this inside a try block.
OmniRig::Engine& RigEnv::OwnEngine()
{
    if (!engine_)
        engine_ = OmniRig::Engine::Create(OmniRigSupport::IniPath());
    return *engine_;
}

void RigEnv::OmniRigSetupClick()
{
    try {
        OwnEngine().SetDialogVisible(true);
    } catch (...) {
        const RtError error = RtError::FromCurrentException();
        const QString message = QStringLiteral("Can't display OmniRig configuration dialog");
        const QString title = QStringLiteral("OmniRig Config Dialog");
        // Error 429, the component that can't be created, and an object that was never set both
        // mean that the server is missing, so the operator is told that and not given the raw
        // error.
        if (error.number == 429 || error.number == RtErr::ObjectNotSet)
            MMsgBox::ErrorMessageShow(message + QStringLiteral(", OmniRig is not installed"), nullptr, title, 48);
        else
            MMsgBox::ErrorMessageShow(message, error, title, 48);
    }
}

// Each refusal returns with the dialog still open and TavoInfo unchanged. The address and
// handshake checks need no port and come first; only then is the rig port closed and the server
// asked.
void RigEnv::SaveClick()
{
    const int type = portType_->checkedId() < 0 ? 0 : portType_->checkedId();
    const QString via = type == 1 ? QStringLiteral("OmniRig1") : type == 2 ? QStringLiteral("OmniRig2") : QStringLiteral("Brevon");
    const int row = rigList_->currentIndex();
    // Row 0 ("None") and -1 (nothing selected) both give an empty rig type.
    const QString rigType = row <= 0 ? QString() : rows_[row].ListText();
    const QString address = address_->text().trimmed();
    if (type == 0) {
        const QString head = rigType.left(4).toUpper();
        // rows_[row] is read only when the type starts with "TENT", which rules out an empty type
        // and thus a row of 0 or less. Every Icom row needs an address, a TenTec row only if the
        // table gives it one.
        if (head == QLatin1String("ICOM") || (head == QLatin1String("TENT") && !rows_[row].address.isEmpty())) {
            bool hex = false;
            // Parsed only to learn whether the text is hexadecimal: "5E" passes and "G1" does not.
            // Empty text fails as well, so it is tested first to get its own message.
            address.toUInt(&hex, 16);
            if (address.isEmpty())
                return void(Refuse(QStringLiteral("Please select a rig address"), address_));
            if (!hex)
                return void(Refuse(QStringLiteral("Bad rig address"), address_));
            // "100" is valid hexadecimal but has three characters; an address must fit in one
            // byte, two digits at most.
            if (address.size() > 2)
                return void(Refuse(QStringLiteral("Rig address too large"), address_));
        }
    }
    const int flow = serial_->Flow();
    // The handshake has to switch RTS itself, so the line cannot also be held on. With a server
    // rig both groups are greyed out and the check is skipped.
    if (type == 0 && rtsAlwaysOn_->isChecked() && flow == 2)
        return void(Refuse(QStringLiteral("The RTS/CTS Flow Control option and the RTS Always On option cannot both be set")));

    RigPort::Current().RigPortClose();
    if (type != 0) {
        QString serverType;
        try {
            // Creating the engine may throw as well as asking it, so both stand inside the try;
            // serverType then stays empty and is refused below.
            OmniRig::Rig* rig = type == 1 ? OwnEngine().Rig1() : OwnEngine().Rig2();
            if (rig)
                serverType = rig->RigType();
        } catch (...) {
            // A server that cannot answer has no rig configured.
        }
        // The last character of via is the rig number, so "OmniRig2" puts 2 into the message.
        if (serverType.isEmpty() || serverType.toUpper() == QLatin1String("NONE"))
            return void(Refuse(QStringLiteral("There is no rig currently configured for OmniRig port #") +
                               via.right(1) +
                               QStringLiteral("\r\n\r\nUse the \"OmniRig Setup\" button to configure your rig\"")));
    }

    TavoInfo& info = TavoInfo::Current();
    const int dataMode = dataMode_->checkedId();
    info.sRigVia = via;
    info.sRigType = rigType;
    info.iRigPort = serial_->Port();
    info.sRigAddress = address;
    info.sRigBaud = serial_->Baud();
    info.sRigParity = serial_->Parity();
    info.iRigFlow = flow;
    info.sRigDBits = serial_->DataBits();
    info.sRigSBits = serial_->StopBits();
    // Stores the codes that the constructor reads back, with 4 for Data/FSK.
    info.iRigDataMode = dataMode == DataBySide ? 2 : dataMode == DataUsb ? 100 : dataMode == DataLsb ? 101 : 4;
    info.bRigRTSAlwaysOn = rtsAlwaysOn_->isChecked();
    info.bRigOmniCWLower = omniCW_->checkedId() == 1;
    info.bRigOmniDataLower = omniData_->checkedId() == 1;
    // Written once all fields are set and before a server rig is opened, so the port opens with
    // the new settings in place. The own port is not opened here.
    info.ConfigWrite();
    if (type != 0)
        RigPort::Current().RigPortOpen();
    accept();
}
