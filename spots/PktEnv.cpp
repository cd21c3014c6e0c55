/*
 * Builds a five-tab options dialog, fills it from the shared TavoInfo options and writes it back
 * when the operator saves. The constructor builds the pages and then runs Load, so the controls
 * exist before they are filled. Save runs in stages: EntriesCheck parses into a local Entries,
 * UpdatePortInfo stores the port settings and tries them on an open session, and only then are the
 * remaining options stored and the file written. The font is the exception, because FontClick
 * changes it at once and reject puts it back. Several parallel lists share one index order and
 * must be changed together.
 */
#include "spots/PktEnv.h"

#include "cluster/MNodes.h"
#include "cluster/PktInternet.h"
#include "cluster/PktSerial.h"
#include "core/FontInfo.h"
#include "core/FormControls.h"
#include "core/MCommon.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "core/ModelessDialog.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "platform/Ui.h"
#include "spots/MAlerts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("Set Packet Options");

// The texts and help topic of one tab: tabCaption goes on the tab itself, with & marking its
// shortcut letter, while caption becomes the window title when the tab is shown.
struct TabInfo {
    const char* tabCaption;
    const char* caption;
    int helpTopic;
};
// Indexed by tab number less one, so the entries must keep the order of the Tab enum and of the
// pages built in the constructor. TabAlerts is 4, for example, and reads kTabs[3].
const TabInfo kTabs[] = {
    {" &Options ", " Packet Options", 1180},
    {" &Port ", " Packet Port", 210},
    {" &Messages ", " Packet Messages", 100},
    {" PacketCluster &Alerts", " PacketCluster Alerts", 215},
    {"\"&Keep Alive\"", " Packet 'Keep Alive' Timer", 214},
};

// These serve both as the button captions and as the stored texts. Position i belongs to baud_[i],
// so the list must stay in step with baudNames in PortTabBuild.
const char* const kBauds[] = {"300", "1200", "2400", "4800", "9600", "19200"};
// Stored codes in the order of the parity_ buttons None, Odd, Even. The captions differ from the
// codes, so only the position ties them together.
const char* const kParityCodes[] = {"N", "O", "E"};

// Sets the object name and hands the same pointer back with its own type, so a control can be
// created, named and assigned in one expression. The names matter beyond lookup: PortTypeSet picks
// controls by them.
template <class T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A narrow line edit for a number. It limits the length at most, and only when maxLength is above
// 0; the box accepts letters too, and the ranges are checked in EntriesCheck when the operator
// saves.
QLineEdit* NumberBox(QWidget* parent, const char* name, int maxLength = 0)
{
    auto* box = Named(new QLineEdit(parent), name);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    box->setMaximumWidth(box->fontMetrics().averageCharWidth() * 10);
    return box;
}

void SetText(QLineEdit* box, const QString& text)
{
    box->setText(text);
    box->setCursorPosition(int(box->text().size()));
}

// A titled frame of option buttons laid out in a column.
QGroupBox* OptionFrame(QWidget* parent, const char* title, std::initializer_list<QRadioButton*> buttons)
{
    auto* frame = new QGroupBox(QString::fromLatin1(title), parent);
    auto* column = new QVBoxLayout(frame);
    for (QRadioButton* button : buttons) {
        // Radio buttons exclude each other among siblings of one parent, so moving them into the
        // frame is what makes each frame a separate choice. It also gives the frame ownership of
        // buttons that Option created without a parent.
        button->setParent(frame);
        column->addWidget(button);
    }
    return frame;
}

// The button has no parent yet. It must be passed to OptionFrame, which adopts it; otherwise
// nothing would own or show it.
QRadioButton* Option(const char* name, const char* caption)
{
    return Named(new QRadioButton(QString::fromLatin1(caption)), name);
}

// The first button of the group whose value equals the stored one; none when it matches no button.
template <size_t N>
void Select(const std::array<QRadioButton*, N>& buttons, const QString& stored, const char* const (&values)[N])
{
    for (size_t i = 0; i < N; ++i)
        if (stored == QLatin1String(values[i])) {
            buttons[i]->setChecked(true);
            return;
        }
}

// The value of the selected button; the stored one stays when none is selected.
template <size_t N>
void Take(const std::array<QRadioButton*, N>& buttons, QString& stored, const char* const (&values)[N])
{
    for (size_t i = 0; i < N; ++i)
        if (buttons[i]->isChecked())
            stored = QString::fromLatin1(values[i]);
}

bool PacketWindowOpen()
{
    return Tavo::Get().bPacketWindowOpen;
}

// GetStatus reports through three reference arguments; only the state is of interest here, so the
// other two results are dropped.
int PortState(PktPort& port)
{
    int state = 0, in = 0, out = 0;
    port.GetStatus(state, in, out);
    return state;
}

// The port settings that a failed serial open puts back.
struct PortSettings {
    int iPktPortType, iPktPort, iPktFlow;
    QString sPktNetPortAddress, sPktCommPortAddress, sPktBaud, sPktParity, sPktDBits, sPktSBits;
    bool bPktEcho;

    static PortSettings Of(const TavoInfo& o)
    {
        // The initializer is positional, so its order must follow the declaration order of the
        // fields. Neighbours of the same type, such as iPktPort and iPktFlow, could be swapped
        // without a compile error.
        return {o.iPktPortType,        o.iPktPort,   o.iPktFlow,   o.sPktNetPortAddress, o.sPktCommPortAddress,
                o.sPktBaud,            o.sPktParity, o.sPktDBits,  o.sPktSBits,          o.bPktEcho};
    }
    void RestoreTo(TavoInfo& o) const
    {
        o.iPktPortType = iPktPortType;
        o.iPktPort = iPktPort;
        o.iPktFlow = iPktFlow;
        o.sPktNetPortAddress = sPktNetPortAddress;
        o.sPktCommPortAddress = sPktCommPortAddress;
        o.sPktBaud = sPktBaud;
        o.sPktParity = sPktParity;
        o.sPktDBits = sPktDBits;
        o.sPktSBits = sPktSBits;
        o.bPktEcho = bPktEcho;
    }
};

void ApplyFontToWindow()
{
    // Both tests are needed: there may be no window to redraw, and calling a std::function that
    // has not been set throws.
    if (PacketWindowOpen() && PktEnv::Seams().FontApply)
        PktEnv::Seams().FontApply();
}

}  // namespace

PktEnv::Links& PktEnv::Seams()
{
    // One shared set, created on the first call and returned by reference so that others can fill
    // it in. Its members start out empty, which is why each call through it is preceded by a test.
    static Links links;
    return links;
}

PktEnv::PktEnv(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PktEnv"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    tabs_ = Named(new QTabWidget(this), "TabStrip");
    // The page order fixes the tab numbers: the page at index i is tab i + 1 and takes its caption
    // from kTabs[i].
    QWidget* pages[] = {OptionsTabBuild(), PortTabBuild(), MessagesTabBuild(), AlertsTabBuild(), KeepAliveTabBuild()};
    for (int i = 0; i < 5; ++i) {
        pages[i]->setObjectName(QStringLiteral("TabFrame%1").arg(i + 1));
        tabs_->addTab(pages[i], QString::fromLatin1(kTabs[i].tabCaption));
    }
    // Connected after the pages are added, so the change signal from inserting the first tab does
    // not reach ShowFrame. The comparison stops a loop: ShowFrame sets currentTab_ before it moves
    // the strip, so the signal it causes finds the numbers equal and does nothing, while a click
    // by the operator finds them different.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (index + 1 != currentTab_)
            ShowFrame(index + 1);
    });

    auto* save = FormControls::Button(this, QStringLiteral("&Save"), QStringLiteral("CmdSave"), true);
    auto* cancel = FormControls::Button(this, QStringLiteral("&Cancel"), QStringLiteral("CmdCancel"));
    auto* help = FormControls::Button(this, QStringLiteral("&Help"), QStringLiteral("CmdHelp"));
    connect(save, &QPushButton::clicked, this, &PktEnv::SaveClick);
    connect(cancel, &QPushButton::clicked, this, &PktEnv::reject);
    connect(help, &QPushButton::clicked, this, [this] {
        // currentTab_ is 0 until ShowFrame first runs; the lower bound of 1 keeps the index from
        // becoming -1 in that state.
        MHelp::HelpShowContext(kTabs[std::max(currentTab_, 1) - 1].helpTopic);
    });
    auto* buttonFrame = Named(new QWidget(this), "ButtonFrame");
    auto* buttonRow = new QHBoxLayout(buttonFrame);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addWidget(save);
    buttonRow->addWidget(cancel);
    buttonRow->addWidget(help);

    auto* all = new QVBoxLayout(this);
    all->addWidget(tabs_);
    all->addWidget(buttonFrame, 0, Qt::AlignHCenter);
    Load();
}

PktEnv* PktEnv::ShowFor(QWidget* owner, int tab)
{
    // A QPointer turns null by itself when the dialog is destroyed, so a later call does not
    // follow a dangling pointer.
    static QPointer<QDialog> open;
    // The tab is chosen before the dialog shows (a scripted run answers it at once).
    const auto make = [tab] {
        auto* dialog = new PktEnv;
        dialog->ShowFrame(tab);
        return dialog;
    };
    // A dialog that already exists only changes its tab. Its controls are not loaded again,
    // because Load runs only from the constructor, so entries not yet saved stay as typed.
    if (auto* dialog = static_cast<PktEnv*>(open.data()))
        dialog->ShowFrame(tab);
    return static_cast<PktEnv*>(ModelessDialog::Show(open, make, owner));
}

QWidget* PktEnv::OptionsTabBuild()
{
    auto* page = new QWidget;
    autoPacket_ = Named(new QCheckBox(QStringLiteral("Show packet window when Brevon starts"), page), "AutoPacketWindow");
    autoSpotMap_ = Named(new QCheckBox(QStringLiteral("Show spots map window when packet window starts"), page),
                         "AutoSpotMapWindow");
    autoSpotHistory_ = Named(
        new QCheckBox(QStringLiteral("Show spots history window when packet window starts"), page), "AutoSpotHistoryWindow");
    tncEscape_ = NumberBox(page, "TNCEsc");
    pause_ = NumberBox(page, "Pause");
    auto* fontButton = FormControls::Button(page, QStringLiteral("&Packet Font"), QStringLiteral("FontCommand"));
    fontText_ = Named(new QLineEdit(page), "FontText");
    fontText_->setReadOnly(true);
    fontText_->setMinimumWidth(fontText_->fontMetrics().averageCharWidth() * 30);
    // A read-only line edit has no click signal, so its mouse events are routed through
    // eventFilter, which treats a click as a press of the font button.
    fontText_->installEventFilter(this);
    connect(fontButton, &QPushButton::clicked, this, &PktEnv::FontClick);

    historyOn_ = Option("HistoryOn", "Save");
    historyOff_ = Option("HistoryOff", "Don't save");
    historyLines_ = NumberBox(page, "HistoryLines");
    auto* history = OptionFrame(page, "History", {historyOn_, historyOff_});
    auto* linesRow = new QHBoxLayout;
    linesRow->addWidget(new QLabel(QStringLiteral("Lines"), history));
    // The box was created on the page and moves into the History frame so that it sits with the
    // two buttons it belongs to.
    historyLines_->setParent(history);
    linesRow->addWidget(historyLines_);
    linesRow->addStretch();
    // The cast holds because OptionFrame gives its frame a QVBoxLayout; a change of layout type
    // there has to be followed here.
    static_cast<QVBoxLayout*>(history->layout())->addLayout(linesRow);
    highlightOn_ = Option("ANSIOn", "On");
    highlightOff_ = Option("ANSIOff", "Off");
    beepOn_ = Option("BeepOn", "On");
    beepOff_ = Option("BeepOff", "Off");

    auto* grid = new QGridLayout(page);
    grid->addWidget(autoPacket_, 0, 0, 1, 3);
    grid->addWidget(autoSpotMap_, 1, 0, 1, 3);
    grid->addWidget(autoSpotHistory_, 2, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("TNC escape"), page), 3, 0);
    grid->addWidget(tncEscape_, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Send pause"), page), 4, 0);
    grid->addWidget(pause_, 4, 1);
    grid->addWidget(fontButton, 5, 0);
    grid->addWidget(fontText_, 5, 1, 1, 2);
    auto* frames = new QHBoxLayout;
    frames->addWidget(history);
    frames->addWidget(OptionFrame(page, "Highlight", {highlightOn_, highlightOff_}), 0, Qt::AlignTop);
    frames->addWidget(OptionFrame(page, "Beep", {beepOn_, beepOff_}), 0, Qt::AlignTop);
    grid->addLayout(frames, 6, 0, 1, 3);
    grid->setRowStretch(7, 1);
    return page;
}

// Names on this page carry meaning: PortTypeSet greys out each control whose name begins with
// "Comm" while Internet is chosen. A new serial setting needs that prefix, and a control that must
// stay usable must not have it, which is why the type button is "OptionComPort".
QWidget* PktEnv::PortTabBuild()
{
    auto* page = new QWidget;
    typeComm_ = Option("OptionComPort", "Comm port");
    typeInternet_ = Option("OptionInternet", "Internet");
    auto* portType = OptionFrame(page, "Port Type", {typeComm_, typeInternet_});
    // toggled fires both for the button switched on and for the one switched off. Acting only on
    // the former runs PortTypeSet once per change, with the new type.
    connect(typeComm_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            PortTypeSet(false);
    });
    connect(typeInternet_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            PortTypeSet(true);
    });

    // One frame holds two address boxes in the same column. PortTypeSet shows the one for the
    // chosen port type and hides the other, which keeps its text.
    frameAddress_ = Named(new QGroupBox(page), "FrameAddress");
    addressLabel_ = new QLabel(frameAddress_);
    netAddress_ = Named(new QLineEdit(frameAddress_), "INetAddress");
    commAddress_ = Named(new QLineEdit(frameAddress_), "CommAddress");
    auto* addressColumn = new QVBoxLayout(frameAddress_);
    addressColumn->addWidget(addressLabel_);
    addressColumn->addWidget(netAddress_);
    addressColumn->addWidget(commAddress_);

    auto* portFrame = new QGroupBox(QStringLiteral("Comm Port"), page);
    commPort_ = Named(new QComboBox(portFrame), "CommPortList");
    // "None" takes index 0, so the list index equals the port number: COM5 is at index 5. Load and
    // UpdatePortInfo rely on this and use the index directly as iPktPort.
    commPort_->addItem(QStringLiteral("None"));
    for (int n = 1; n <= 32; ++n)
        commPort_->addItem(QStringLiteral("COM") + QString::number(n));
    (new QVBoxLayout(portFrame))->addWidget(commPort_);

    // Must match kBauds position by position, since one index picks the name, the caption and
    // later the stored value.
    const char* const baudNames[] = {"CommBaud3", "CommBaud12", "CommBaud24", "CommBaud48", "CommBaud96", "CommBaud192"};
    for (size_t i = 0; i < baud_.size(); ++i)
        baud_[i] = Option(baudNames[i], kBauds[i]);
    dataBits_ = {Option("CommData7", "7"), Option("CommData8", "8")};
    stopBits_ = {Option("CommStop1", "1"), Option("CommStop2", "2")};
    parity_ = {Option("CommParityNone", "None"), Option("CommParityOdd", "Odd"), Option("CommParityEven", "Even")};
    // The position in this list is itself the stored value of iPktFlow, so "Xon/Xoff" is stored as
    // 1 and "Both" as 3. Reordering the buttons would change the meaning of saved options.
    flow_ = {Option("CommFlowNone", "None"), Option("CommFlowXon", "Xon/Xoff"), Option("CommFlowRTS", "CTS/RTS"),
             Option("CommFlowBoth", "Both")};
    echoOn_ = Option("CommEchoOn", "On");
    echoOff_ = Option("CommEchoOff", "Off");

    auto* grid = new QGridLayout(page);
    grid->addWidget(portType, 0, 0);
    grid->addWidget(frameAddress_, 0, 1, 1, 3);
    grid->addWidget(portFrame, 1, 0, Qt::AlignTop);
    grid->addWidget(OptionFrame(page, "Baud Rate", {baud_[0], baud_[1], baud_[2], baud_[3], baud_[4], baud_[5]}), 1, 1, 2, 1);
    grid->addWidget(OptionFrame(page, "Data Bits", {dataBits_[0], dataBits_[1]}), 1, 2);
    grid->addWidget(OptionFrame(page, "Stop Bits", {stopBits_[0], stopBits_[1]}), 1, 3);
    grid->addWidget(OptionFrame(page, "Parity", {parity_[0], parity_[1], parity_[2]}), 2, 2);
    grid->addWidget(OptionFrame(page, "Flow Control", {flow_[0], flow_[1], flow_[2], flow_[3]}), 2, 3);
    grid->addWidget(OptionFrame(page, "Echo", {echoOn_, echoOff_}), 2, 0, Qt::AlignTop);
    grid->setRowStretch(3, 1);
    return page;
}

QWidget* PktEnv::MessagesTabBuild()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    // The array and the control names count from 0, while the labels and the option accessor
    // sPktMsgs count from 1: "Msgs0" is message 1.
    for (int i = 0; i < 8; ++i) {
        messages_[size_t(i)] = new QLineEdit(page);
        messages_[size_t(i)]->setObjectName(QStringLiteral("Msgs") + QString::number(i));
        grid->addWidget(new QLabel(QString::number(i + 1), page), i, 0);
        grid->addWidget(messages_[size_t(i)], i, 1);
    }
    grid->setRowStretch(8, 1);
    return page;
}

QWidget* PktEnv::AlertsTabBuild()
{
    auto* page = new QWidget;
    // The boxes in the order their texts are parsed.
    const struct {
        const char* name;
        const char* label;
        bool allow;
    } boxes[] = {
        {"IBands", "Bands", false},          {"IFreqs", "Frequencies", false}, {"IModes", "Modes", false},
        {"ICountries", "Countries", false},  {"AZones", "Zones", true},        {"ACountries", "Countries", true},
        {"AW1", "W1 W2 ...", true},
    };
    auto* ignore = new QGroupBox(QStringLiteral("Ignore Spots For:"), page);
    auto* allow = new QGroupBox(QStringLiteral("Allow Spots From:"), page);
    auto* ignoreGrid = new QGridLayout(ignore);
    auto* allowGrid = new QGridLayout(allow);
    // Allowed countries stand above the zones, as operators read them.
    const int allowRow[] = {0, 0, 0, 0, 1, 0, 2};
    for (size_t i = 0; i < filters_.size(); ++i) {
        QGroupBox* frame = boxes[i].allow ? allow : ignore;
        QGridLayout* grid = boxes[i].allow ? allowGrid : ignoreGrid;
        const int row = boxes[i].allow ? allowRow[i] : int(i);
        filters_[i] = Named(new QLineEdit(frame), boxes[i].name);
        filters_[i]->setMinimumWidth(filters_[i]->fontMetrics().averageCharWidth() * 36);
        grid->addWidget(new QLabel(QString::fromLatin1(boxes[i].label), frame), row, 0);
        grid->addWidget(filters_[i], row, 1);
    }
    allowGrid->setRowStretch(3, 1);

    auto* options = new QGroupBox(QStringLiteral("Options"), page);
    cwSpots_ = Named(new QCheckBox(QStringLiteral("Enable CW alerts"), options), "CWSpots");
    cwBandMode_ = Named(new QCheckBox(QStringLiteral("Add band/mode to CW alerts"), options), "CWBandMode");
    voiceSpots_ = Named(new QCheckBox(QStringLiteral("Enable voice alerts"), options), "VoiceSpots");
    alertInfo_ = Named(new QCheckBox(QStringLiteral("Don't display QSL status lines"), options), "AlertInfo");
    auto* optionColumn = new QVBoxLayout(options);
    for (QCheckBox* box : {cwSpots_, cwBandMode_, voiceSpots_, alertInfo_})
        optionColumn->addWidget(box);

    auto* inhibit = new QGroupBox(QStringLiteral(" Inhibit Alerts For:"), page);
    bandMode_ = Named(new QCheckBox(QStringLiteral("New bands or modes"), inhibit), "BandMode");
    worked_ = Named(new QCheckBox(QStringLiteral("Status = worked"), inhibit), "Worked");
    outstanding_ = Named(new QCheckBox(QStringLiteral("Status = outstanding"), inhibit), "Outstanding");
    auto* inhibitColumn = new QVBoxLayout(inhibit);
    for (QCheckBox* box : {bandMode_, worked_, outstanding_})
        inhibitColumn->addWidget(box);
    inhibitColumn->addStretch();

    auto* grid = new QGridLayout(page);
    grid->addWidget(ignore, 0, 0);
    grid->addWidget(allow, 0, 1);
    grid->addWidget(options, 1, 0);
    grid->addWidget(inhibit, 1, 1);
    grid->setRowStretch(2, 1);
    return page;
}

QWidget* PktEnv::KeepAliveTabBuild()
{
    auto* page = new QWidget;
    const auto note = [page](const QString& text) {
        auto* label = new QLabel(text, page);
        label->setWordWrap(true);
        return label;
    };
    keepAlive_ = Named(new QCheckBox(QStringLiteral("Send command after"), page), "KeepAliveOption");
    // Three characters are enough for the largest accepted value, 999; EntriesCheck still has to
    // refuse 0 and non-numeric text.
    keepAliveMinutes_ = NumberBox(page, "KeepAliveMinutes", 3);
    keepAliveCommand_ = Named(new QLineEdit(page), "KeepAliveCommand");
    reconnect_ = Named(new QCheckBox(QStringLiteral("Re-connect after"), page), "KeepAliveOption2");
    reconnectMinutes_ = NumberBox(page, "KeepAliveMinutes2", 3);
    auto* line = new QFrame(page);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* grid = new QGridLayout(page);
    grid->addWidget(note(QStringLiteral("Some network connections will automatically disconnect if there is no activity "
                                        "after a certain amount of time.  Setting this option will periodically send "
                                        "a command to keep the connection alive.")),
                    0, 0, 1, 4);
    grid->addWidget(note(QStringLiteral("For some network connections sending a blank line will reset the timer.  Other "
                                        "networks may require a command to be sent - in this case choose something "
                                        "simple like \"sh/wwv/1\" or \"dir/new\", etc.")),
                    1, 0, 1, 4);
    grid->addWidget(keepAlive_, 2, 0);
    grid->addWidget(keepAliveMinutes_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("minutes of inactivity."), page), 2, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Command"), page), 3, 0);
    grid->addWidget(keepAliveCommand_, 3, 1, 1, 3);
    grid->addWidget(line, 4, 0, 1, 4);
    grid->addWidget(note(QStringLiteral("Some networks may close a connection without giving any indication to Brevon. "
                                        "Setting the following option will automatically re-connect using the "
                                        "\"Auto-Connect\" address from the Packet Options \"Port\" tab.")),
                    5, 0, 1, 4);
    grid->addWidget(reconnect_, 6, 0);
    grid->addWidget(reconnectMinutes_, 6, 1);
    grid->addWidget(new QLabel(QStringLiteral("minutes of inactivity."), page), 6, 2, 1, 2);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(7, 1);
    page->setMinimumWidth(page->fontMetrics().averageCharWidth() * 80);
    return page;
}

// Copies the options into the controls; it runs once, as the last step of the constructor. A
// stored value that fits no button of its group leaves that group without a selection, which Save
// then reads as no change.
void PktEnv::Load()
{
    const TavoInfo& o = TavoInfo::Current();
    // Remembered in text form, so that reject can tell whether the font was changed and set it
    // back. With no font object the text is empty.
    fontAtLoad_ = o.oPacketFont ? o.oPacketFont->InfoToString() : QString();
    // The port tab is the starting tab when the dialog is constructed directly; ShowFor picks its
    // own tab afterwards.
    ShowFrame(TabPort);

    autoPacket_->setChecked(o.bPktAuto);
    autoSpotMap_->setChecked(o.bPktSpotMapDisplay);
    autoSpotHistory_->setChecked(o.bPktSpotHistoryDisplay);
    SetText(tncEscape_, QString::number(o.iPktTNCEscape));
    SetText(pause_, QString::number(o.iPktSendPause));
    SetText(fontText_, fontAtLoad_);
    (o.bPktHistory ? historyOn_ : historyOff_)->setChecked(true);
    SetText(historyLines_, QString::number(o.lPktHistoryLines));
    (o.bPktHighlight ? highlightOn_ : highlightOff_)->setChecked(true);
    (o.bPktBeep ? beepOn_ : beepOff_)->setChecked(true);

    SetText(netAddress_, o.sPktNetPortAddress);
    SetText(commAddress_, o.sPktCommPortAddress);
    // A port number outside 1 to 32 shows as "None". Unlike the radio groups this does not keep
    // the old value: a stored 40 becomes index 0, and Save stores 0.
    commPort_->setCurrentIndex(o.iPktPort >= 1 && o.iPktPort <= 32 ? o.iPktPort : 0);
    Select(baud_, o.sPktBaud, kBauds);
    const char* const dataValues[] = {"7", "8"};
    Select(dataBits_, o.sPktDBits, dataValues);
    const char* const stopValues[] = {"1", "2"};
    Select(stopBits_, o.sPktSBits, stopValues);
    Select(parity_, o.sPktParity, kParityCodes);
    // The range test guards the array index; a stored value outside 0 to 3 selects nothing and
    // survives Save, because UpdatePortInfo only writes the flow of a checked button.
    if (o.iPktFlow >= 0 && o.iPktFlow < int(flow_.size()))
        flow_[size_t(o.iPktFlow)]->setChecked(true);
    (o.bPktEcho ? echoOn_ : echoOff_)->setChecked(true);
    // Selecting the button sets the tab up; set it up also when it was selected already.
    (o.iPktPortType == 0 ? typeComm_ : typeInternet_)->setChecked(true);
    PortTypeSet(o.iPktPortType != 0);

    // The accessor counts from 1. The cast is there because o is a const reference here; the call
    // only reads the text.
    for (int i = 0; i < 8; ++i)
        SetText(messages_[size_t(i)], const_cast<TavoInfo&>(o).sPktMsgs(i + 1));

    // Same order as filters_, so one index pairs each text with its box.
    const QString* texts[] = {&o.sDXInhibitBands, &o.sDXInhibitFrequencies, &o.sDXInhibitModes,
                              &o.sDXInhibitCountries, &o.sDXAllowZones, &o.sDXAllowCountries, &o.sDXAllowUSRegions};
    for (size_t i = 0; i < filters_.size(); ++i)
        SetText(filters_[i], *texts[i]);
    // One number carries two boxes: 0 clears both, 1 checks only the CW alerts, 2 checks the
    // band/mode addition as well. UpdateAlertOptions packs them again.
    cwSpots_->setChecked(o.iDXAllowCWSpots > 0);
    cwBandMode_->setChecked(o.iDXAllowCWSpots > 1);
    voiceSpots_->setChecked(o.bDXAllowVoiceSpots);
    alertInfo_->setChecked(o.bDXInhibitDisplayInfo);
    bandMode_->setChecked(o.bDXInhibitBandModeAlerts);
    worked_->setChecked(o.bDXInhibitWorked);
    outstanding_->setChecked(o.bDXInhibitOutstanding);

    keepAlive_->setChecked(o.bPktKeepAliveEnabled);
    SetText(keepAliveMinutes_, QString::number(o.iPktKeepAliveMinutes));
    SetText(keepAliveCommand_, o.sPktKeepAliveCommand);
    reconnect_->setChecked(o.bPktKeepAliveEnabled2);
    SetText(reconnectMinutes_, QString::number(o.iPktKeepAliveMinutes2));
}

void PktEnv::ShowFrame(int tab)
{
    // An unknown tab number is ignored and the current tab stays, which also keeps the kTabs index
    // below in range.
    if (tab < 1 || tab > 5)
        return;
    // Must be set before the strip is moved: setCurrentIndex emits currentChanged at once, and the
    // handler compares against this value to avoid calling back in here.
    currentTab_ = tab;
    if (tabs_->currentIndex() != tab - 1)
        tabs_->setCurrentIndex(tab - 1);
    setWindowTitle(QString::fromLatin1(kTabs[tab - 1].caption));
    MHelp::HelpContextSet(this, kTabs[tab - 1].helpTopic);
}

// Switches the page between the two port types without touching any entry. The hidden address and
// the greyed-out serial settings keep their values, and Save stores them for both types, so
// switching back later finds them again.
void PktEnv::PortTypeSet(bool internet)
{
    // Every serial setting carries a name beginning with "Comm".
    for (QWidget* control : findChildren<QWidget*>())
        if (control->objectName().left(4).toUpper() == QLatin1String("COMM"))
            control->setEnabled(!internet);
    frameAddress_->setTitle(internet ? QStringLiteral("Internet Auto-Connect") : QStringLiteral("Comm Port Auto-Connect"));
    addressLabel_->setText(internet ? QStringLiteral("Internet address or node file name")
                                    : QStringLiteral("Node file name"));
    netAddress_->setVisible(internet);
    commAddress_->setVisible(!internet);
}

// Takes effect immediately: the shared font object and an open packet window change before Save is
// pressed. Save therefore has nothing to copy for the font, while reject has to undo it.
void PktEnv::FontClick()
{
    TavoInfo& o = TavoInfo::Current();
    if (!o.oPacketFont)
        return;
    QFont start;
    o.oPacketFont->SetObjectFont(start);
    const std::optional<QFont> chosen = Ui::Current().AskFont(QStringLiteral("Packet Font"), start, this);
    // No font was chosen, so the font object, the window and the text box stay as they are.
    if (!chosen)
        return;
    o.oPacketFont->SetInfoFromObject(*chosen);
    ApplyFontToWindow();
    // The new text in the box is also the record of the change: reject compares it with
    // fontAtLoad_.
    SetText(fontText_, o.oPacketFont->InfoToString());
}

bool PktEnv::eventFilter(QObject* watched, QEvent* event)
{
    // The font is changed only through the font dialog: a click into its box opens it.
    if (watched == fontText_ && event->type() == QEvent::MouseButtonRelease) {
        FontClick();
        // The release is consumed here and does not go on to the line edit.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Returns false in every case, so that a check can show its message and fail in one return
// statement. The tab is switched before the message, so the operator sees the entry concerned
// behind it; a tab of 0 leaves the shown tab alone.
bool PktEnv::Refuse(const QString& message, int tab)
{
    if (tab > 0)
        ShowFrame(tab);
    MMsgBox::ErrorMessageShow(message, nullptr, kTitle, 48);
    return false;
}

// Stores the port settings first and then tries them, keeping a copy to fall back on. It returns
// false when the chosen serial port conflicts or cannot be opened, and by then the stored settings
// are the old ones again. SaveClick must therefore call it before storing anything else.
bool PktEnv::UpdatePortInfo()
{
    TavoInfo& o = TavoInfo::Current();
    const PortSettings kept = PortSettings::Of(o);
    o.iPktPortType = typeComm_->isChecked() ? 0 : 1;
    o.sPktNetPortAddress = netAddress_->text().trimmed();
    o.sPktCommPortAddress = commAddress_->text().trimmed();
    o.iPktPort = commPort_->currentIndex();
    Take(baud_, o.sPktBaud, kBauds);
    const char* const dataValues[] = {"7", "8"};
    Take(dataBits_, o.sPktDBits, dataValues);
    const char* const stopValues[] = {"1", "2"};
    Take(stopBits_, o.sPktSBits, stopValues);
    Take(parity_, o.sPktParity, kParityCodes);
    for (size_t i = 0; i < flow_.size(); ++i)
        if (flow_[i]->isChecked())
            o.iPktFlow = int(i);
    o.bPktEcho = echoOn_->isChecked();
    // Without an open packet window there is no session to apply the settings to, so storing them
    // is enough and no port is checked or opened.
    if (!PacketWindowOpen())
        return true;

    PktSerial& serial = PktSerial::Current();
    PktInternet& internet = PktInternet::Current();
    // Read before anything is closed, because both branches below need to know how things stood at
    // the start; state 3 counts as open.
    const bool serialWasOpen = PortState(serial) == 3;
    bool ok = true;
    if (o.iPktPortType != 0) {
        if (serialWasOpen)
            serial.PortClose();
        const QString address = o.sPktNetPortAddress;
        // An empty address changes nothing on the Internet side. An existing connection through
        // the same address is left running, unless the session was on the serial port until now,
        // in which case a connection is made anyway.
        if (!address.isEmpty() && (serialWasOpen || !MNodes::IsConnectedThrough(address))) {
            internet.PortClose();
            // The address box takes either a node file name or a network address; the former is
            // opened through MNodes, the latter directly.
            if (MNodes::IsNodeFile(address))
                MNodes::NodeFileOpen(address);
            else
                internet.PortOpen(address);
        }
    } else if (!MCommon::PortConflictCheck(QStringLiteral("Packet"), o.iPktPort)) {
        // No port has been touched at this stage, so putting the settings back is all there is to
        // undo.
        kept.RestoreTo(o);
        ok = false;
    } else {
        internet.PortClose();
        if (!serial.PortOpen()) {
            // Save ends here: the options keep the settings as they were, and so does an open port.
            ShowFrame(TabPort);
            // The old settings go back before the port is reopened: PortOpen takes no arguments,
            // so the options have to be right before it is called.
            kept.RestoreTo(o);
            if (serialWasOpen)
                serial.PortOpen();
            ok = false;
        }
    }
    // Reached after success and failure alike. The type is read from the options, not from the
    // buttons, so after a failed serial open the menu items follow the restored type.
    if (PacketWindowOpen() && Seams().InternetItemsEnable)
        Seams().InternetItemsEnable(o.iPktPortType != 0);
    return ok;
}

// Parsing works on the shared tables of MAlerts, so they are borrowed: copied aside, reset, filled
// by one parse per box, copied out and put back. Both ways out restore them, and parsed is written
// only when all seven texts were accepted.
bool PktEnv::AlertFiltersParse(MAlerts::FilterTables& parsed)
{
    TavoInfo& o = TavoInfo::Current();
    // The texts are parsed into fresh tables, handed back; the filters in force stay as they were.
    const MAlerts::FilterTables before = MAlerts::Tables();
    MAlerts::AlertOptionsReset();
    // The kind for each box in filters_ order; countries appear twice, once to ignore at index 3
    // and once to allow at index 5.
    const int kinds[] = {AlertLists::KindBands,           AlertLists::KindFrequencies,  AlertLists::KindModes,
                         AlertLists::KindInhibitCountries, AlertLists::KindAllowZones,   AlertLists::KindAllowCountries,
                         AlertLists::KindAllowUSRegions};
    for (size_t i = 0; i < filters_.size(); ++i) {
        QString error;
        if (!MAlerts::AlertOptionsParse(filters_[i]->text(), kinds[i], error, o)) {
            // Restored before the message appears, so that the old filters are in force again
            // while it waits for an answer.
            MAlerts::Tables() = before;
            ShowFrame(TabAlerts);
            filters_[i]->setFocus();
            MMsgBox::ErrorMessageShow(error, nullptr, QStringLiteral("DX Inhibit"), 48);
            return false;
        }
    }
    parsed = MAlerts::Tables();
    MAlerts::Tables() = before;
    return true;
}

// Puts the tables from AlertFiltersParse in force together with the texts they came from, so the
// two agree. Call it only after the checks and the port have succeeded, as nothing here is undone.
void PktEnv::UpdateAlertOptions(const MAlerts::FilterTables& parsed)
{
    TavoInfo& o = TavoInfo::Current();
    MAlerts::Tables() = parsed;
    QString* texts[] = {&o.sDXInhibitBands, &o.sDXInhibitFrequencies, &o.sDXInhibitModes,
                        &o.sDXInhibitCountries, &o.sDXAllowZones, &o.sDXAllowCountries, &o.sDXAllowUSRegions};
    for (size_t i = 0; i < filters_.size(); ++i)
        *texts[i] = filters_[i]->text();
    o.bDXInhibitBandModeAlerts = bandMode_->isChecked();
    o.bDXInhibitWorked = worked_->isChecked();
    o.bDXInhibitOutstanding = outstanding_->isChecked();
    o.bDXInhibitDisplayInfo = alertInfo_->isChecked();
    // The band/mode box counts only together with the CW box: both checked give 2, CW alone gives
    // 1, and band/mode alone gives 0, so that lone check is gone the next time the dialog loads.
    o.iDXAllowCWSpots = !cwSpots_->isChecked() ? 0 : cwBandMode_->isChecked() ? 2 : 1;
    o.bDXAllowVoiceSpots = voiceSpots_->isChecked();
    if (o.bDXAllowVoiceSpots && Seams().VoiceFolderCheck)
        Seams().VoiceFolderCheck();
}

// Writes its results only to entries, so a refusal at any point leaves the options untouched. The
// operator sees one message at a time: the filters come first and the re-connect interval last.
bool PktEnv::EntriesCheck(Entries& entries)
{
    if (!AlertFiltersParse(entries.filters))
        return false;
    if (!MVal::IntegerParse(tncEscape_->text(), entries.tncEscape, 0, 127))
        return Refuse(QStringLiteral("TNC Escape must be 0 - 127"), 0);
    if (!MVal::IntegerParse(pause_->text(), entries.sendPause, 0, 10000))
        return Refuse(QStringLiteral("Pause time must be 0 - 10000"), TabOptions);
    if (!MVal::IntegerParse(historyLines_->text(), entries.historyLines, 0, 30000))
        return Refuse(QStringLiteral("History size must be 0 - 30000"), TabOptions);
    // The two keep-alive options exclude each other; since they are independent check boxes, the
    // conflict is only caught here.
    if (keepAlive_->isChecked() && reconnect_->isChecked())
        return Refuse(QStringLiteral("The \"Send Command\" and \"Re-Connect\" options can't both be selected"),
                      TabKeepAlive);

    // Empty minutes mean five.
    const auto minutes = [](QLineEdit* box, int& value) {
        const QString text = box->text().trimmed();
        value = 5;
        return text.isEmpty() || MVal::IntegerParse(text, value, 1, 999);
    };
    // Checked even when its option is off, because the minutes are stored regardless.
    if (!minutes(keepAliveMinutes_, entries.keepAliveMinutes))
        return Refuse(QStringLiteral("Keep Alive send command interval must be 1 - 999"), TabKeepAlive);
    // Tested against the controls, not the stored options, because the port settings of this Save
    // have not been stored yet.
    if (reconnect_->isChecked() && (netAddress_->text().trimmed().isEmpty() || !typeInternet_->isChecked()))
        return Refuse(QStringLiteral("The \"Keep Alive\" Re-Connect option requires the Port Type to be set to "
                                     "\"Internet\" and the \"Auto-Connect\" address to be set to an Internet "
                                     "Address or a Node File name."),
                      TabPort);
    if (!minutes(reconnectMinutes_, entries.reconnectMinutes))
        return Refuse(QStringLiteral("Keep Alive re-connect interval must be 1 - 999"), TabKeepAlive);
    return true;
}

void PktEnv::SaveClick()
{
    // Every entry is checked before any is stored: a refused one leaves the options as they were, so
    // that nothing of this Save reaches the option file when the operator then cancels.
    Entries entries;
    // The order matters: the short circuit keeps ports from being closed or opened until the other
    // entries have passed. Once both succeed no later step can refuse, so the options below are
    // stored as a whole.
    if (!EntriesCheck(entries) || !UpdatePortInfo())
        return;
    TavoInfo& o = TavoInfo::Current();
    for (int n = 1; n <= 8; ++n) {
        const QString text = messages_[size_t(n - 1)]->text();
        // The accessor returns something assignable, numbered from 1 like the menu items, so n
        // serves both while the array needs n - 1.
        o.sPktMsgs(n) = text;
        if (PacketWindowOpen() && Seams().MessageMenuSet)
            Seams().MessageMenuSet(n, text);
    }
    UpdateAlertOptions(entries.filters);
    o.bPktAuto = autoPacket_->isChecked();
    o.bPktSpotMapDisplay = autoSpotMap_->isChecked();
    o.bPktSpotHistoryDisplay = autoSpotHistory_->isChecked();
    o.bPktBeep = beepOn_->isChecked();
    o.iPktTNCEscape = entries.tncEscape;
    o.iPktSendPause = entries.sendPause;
    o.bPktHighlight = highlightOn_->isChecked();
    o.bPktHistory = historyOn_->isChecked();
    o.lPktHistoryLines = entries.historyLines;
    o.bPktKeepAliveEnabled = keepAlive_->isChecked();
    o.sPktKeepAliveCommand = keepAliveCommand_->text();
    o.iPktKeepAliveMinutes = entries.keepAliveMinutes;
    o.bPktKeepAliveEnabled2 = reconnect_->isChecked();
    o.iPktKeepAliveMinutes2 = entries.reconnectMinutes;
    // Closes the dialog without passing through reject, so a newly chosen font stays. After this
    // point only the options object is used, no longer the controls.
    accept();
    o.ConfigWrite();
}

// QDialog also routes the Escape key and the close box through here, so the font is put back
// however the dialog is abandoned.
void PktEnv::reject()
{
    TavoInfo& o = TavoInfo::Current();
    // Comparing texts is enough to detect a change, as FontClick updates the box after each
    // choice; choosing the original font again counts as unchanged. The other entries need no
    // undoing, since they were never stored.
    if (o.oPacketFont && fontText_->text() != fontAtLoad_) {
        o.oPacketFont->SetInfoFromString(fontAtLoad_);
        ApplyFontToWindow();
    }
    QDialog::reject();
}
