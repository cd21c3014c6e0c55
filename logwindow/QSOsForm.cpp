/*
 * Shows the logged QSOs for a call or prefix, with its country, heading, zone and needs. A call
 * comes from the call box or through the WindowRegistry slot; both ways end in InfoRefresh, which
 * clears the window, fills the parts switched on and keeps the call in sLastCall so that it is not
 * read again at once. Log changes take a shorter way: a timer leads to ListRefresh, which reads
 * only the list. There is one current window, held in gForm, and bLoaded keeps resize and text
 * events out until Load has finished. The menu toggles decide what WindowRedraw lays out and what
 * InfoRefresh reads.
 */
#include "logwindow/QSOsForm.h"

#include "core/FormControls.h"
#include "core/MCommon.h"
#include "core/MFormSetup.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/MStatBar.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "logdb/LogEntry.h"
#include "logdb/LogRecords.h"
#include "logdb/TavoDB.h"
#include "logwindow/LogForm.h"
#include "platform/Twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QStringList>
#include <QTimer>

namespace {
// The window deletes itself after closing, and the QPointer then turns null without further help.
QPointer<QSOsForm> gForm;

constexpr int kHelpTopic = 1143;
constexpr int kValueLeft = 950;  // the value labels of the information block

// The boxes of QSOsView are in twips; pixels appear only here, at the widget.
void Place(QWidget* w, const QSOsView::Box& box)
{
    w->setGeometry(Twips::ToPixelsX(box.left), Twips::ToPixelsY(box.top), Twips::ToPixelsX(box.width),
                   Twips::ToPixelsY(box.height));
}

// A null name leaves the label without an object name, as for the fixed captions that are never
// looked up.
QLabel* Label(QWidget* parent, const QString& text, const char* name, int left, int top, int width, int height)
{
    auto* label = new QLabel(text, parent);
    if (name)
        label->setObjectName(QLatin1String(name));
    label->setGeometry(Twips::ToPixelsX(left), Twips::ToPixelsY(top), Twips::ToPixelsX(width),
                       Twips::ToPixelsY(height));
    return label;
}

// Clears a flag when the scope ends, however it ends.
struct FlagScope {
    bool& flag;
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
};
}  // namespace

// One set of links for the whole program. A link may be empty, so each use here tests it first.
QSOsForm::Links& QSOsForm::Seams()
{
    static Links links;
    return links;
}

// The handlers ask Loaded() at each call instead of keeping a window, so the slot stays usable
// after the window closes: Unload and DisplayInfo then do nothing, and Show makes a new one.
void QSOsForm::Register(WindowRegistry::Window& slot)
{
    slot.Show = [] { Load(); };
    slot.Unload = [] {
        if (QSOsForm* form = Loaded())
            form->WindowClose();
    };
    slot.DisplayInfo = [](const QString& call, bool useCallbook) {
        if (QSOsForm* form = Loaded())
            form->DisplayInfo(call, useCallbook);
    };
}

QSOsForm* QSOsForm::Loaded()
{
    // A closing window can still exist for a moment until its deletion is carried out; it counts
    // as gone, so no call reaches it.
    return gForm && !gForm->bClosing ? gForm.data() : nullptr;
}

bool QSOsForm::Load()
{
    // A second request brings the present window forward, out of the minimized state if need be,
    // and builds nothing.
    if (QSOsForm* form = Loaded()) {
        form->showNormal();
        form->raise();
        return true;
    }
    Tavo::Get().bQSOsWindowOpen = false;
    try {
        gForm = new QSOsForm;
        TavoInfo& info = TavoInfo::Current();
        // A height of 0 stands for no stored size. The default of 4020 by 4080 twips is 268 pixels
        // high and 272 wide at 15 twips a pixel.
        if (info.lQSOsWindowHeight == 0) {
            info.lQSOsWindowHeight = 4020;
            info.lQSOsWindowWidth = 4080;
        }
        MCommon::WindowSetup(gForm, info.lQSOsWindowTop, info.lQSOsWindowLeft, info.lQSOsWindowHeight,
                             info.lQSOsWindowWidth);
        // Laid out by hand, because resizeEvent does nothing while bLoaded is false.
        gForm->WindowRedraw();
        gForm->InfoClear();
        Tavo::Get().bQSOsWindowOpen = true;
        // From here on, resizing lays the window out and typing reads the log.
        gForm->bLoaded = true;
        gForm->show();
        // Typing goes to the call box from the start, and Esc there closes the window.
        if (gForm->reqPrompt_->isChecked())
            gForm->callText_->setFocus();
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't open QSOs Window"), QStringLiteral("QSOs Window Start"));
        // Deleting goes past closeEvent, so the position and toggles of a half-built window are
        // not stored.
        delete gForm;
        Tavo::Get().bQSOsWindowOpen = false;
        return false;
    }
}

QSOsForm::QSOsForm()
{
    setObjectName(QStringLiteral("QSOsForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Check Call/Prefix"));
    // Comes first: it creates the menu bar that MenusBuild fills.
    ControlsBuild();
    MenusBuild();
    // A burst of changes (an import, a batch change) reads the list once it has passed.
    listRefresh_ = new QTimer(this);
    listRefresh_->setObjectName(QStringLiteral("ListRefresh"));
    listRefresh_->setSingleShot(true);
    listRefresh_->setInterval(250);
    connect(listRefresh_, &QTimer::timeout, this, [this] { ListRefresh(); });
}

// Each call starts the 250 ms wait anew: changes at 0, 100 and 200 ms lead to one reading at 450
// ms. Without a window the change is ignored, since a new window reads the log anyway.
void QSOsForm::LogChanged()
{
    if (QSOsForm* form = Loaded())
        form->listRefresh_->start();
}

QSOsForm::~QSOsForm() = default;

void QSOsForm::ControlsBuild()
{
    menuBar_ = new QMenuBar(this);
    client_ = new QWidget(this);

    list_ = new QListWidget(client_);
    list_->setObjectName(QStringLiteral("QSOList"));
    QFont fixed(QStringLiteral("Courier New"));
    // The hint asks for another typewriter font where Courier New is not installed.
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setPointSizeF(8.25);
    list_->setFont(fixed);
    // Mouse events of a list widget arrive at its viewport, so a filter on the list itself would
    // miss the double click.
    list_->viewport()->installEventFilter(this);

    statusBar_ = new QStatusBar(client_);
    statusBar_->setObjectName(QStringLiteral("StatusBar1"));
    statusBar_->setSizeGripEnabled(false);
    MStatBar::PanelsAdd(statusBar_, 1);

    frameCall_ = new QWidget(client_);
    frameCall_->setObjectName(QStringLiteral("FrameCall"));
    Label(frameCall_, QStringLiteral("Call:"), nullptr, 0, 0, 450, QSOsView::kCallHeight);
    callText_ = new QLineEdit(frameCall_);
    callText_->setObjectName(QStringLiteral("CallText"));
    QFont bold = callText_->font();
    bold.setBold(true);
    callText_->setFont(bold);
    callText_->setGeometry(Twips::ToPixelsX(500), 0, Twips::ToPixelsX(2000), Twips::ToPixelsY(QSOsView::kCallHeight));
    callText_->installEventFilter(this);
    // textChanged also fires for text set by the program, so DisplayInfo passes through here as
    // well.
    connect(callText_, &QLineEdit::textChanged, this, [this] { CallTextChanged(); });

    frameInfo_ = new QWidget(client_);
    frameInfo_->setObjectName(QStringLiteral("FrameInfo"));
    // The first three rows are 240 twips high and start 255 apart, which leaves a gap of 15. The
    // last row takes its place and height from QSOsView.
    const struct {
        const char* caption;
        const char* name;
        int top;
        int height;
    } rows[] = {{"DXCC:", "CountryText", 0, 240}, {"Heading:", "HeadingText", 255, 240},
                {"Zone:", "ZoneText", 510, 240}, {"Need:", "NeedText", QSOsView::kNeedTop, QSOsView::kNeedHeight}};
    for (const auto& row : rows) {
        Label(frameInfo_, QString::fromLatin1(row.caption), nullptr, 0, row.top, kValueLeft - 50, 240);
        QLabel* value = Label(frameInfo_, QString(), row.name, kValueLeft, row.top, 2400, row.height);
        value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Only a row higher than one line of 240 twips wraps its text.
        value->setWordWrap(row.height > 240);
    }
    countryText_ = frameInfo_->findChild<QLabel*>(QStringLiteral("CountryText"));
    headingText_ = frameInfo_->findChild<QLabel*>(QStringLiteral("HeadingText"));
    zoneText_ = frameInfo_->findChild<QLabel*>(QStringLiteral("ZoneText"));
    needText_ = frameInfo_->findChild<QLabel*>(QStringLiteral("NeedText"));
    // The needed bands often take two lines; the designed height holds two lines of a smaller font than
    // this one, so the row (and the block under it) grows to what two lines need here.
    const int twoLines = 2 * needText_->fontMetrics().lineSpacing() + needText_->contentsMargins().top() +
                         needText_->contentsMargins().bottom();
    // Never less than the designed height. WindowRedraw hands the result to the layout, so the
    // blocks below move down with it.
    needHeight_ = std::max(QSOsView::kNeedHeight, int(Twips::FromPixelsY(twoLines)));
    needText_->resize(needText_->width(), Twips::ToPixelsY(needHeight_));

    frameButtons_ = new QWidget(client_);
    frameButtons_->setObjectName(QStringLiteral("FrameButtons"));
    const struct {
        const char* caption;
        const char* name;
    } buttons[] = {{"&Close", "CloseButton"}, {"&Note", "SpotButton"}, {"&Help", "HelpButton"}};
    // Each button is 975 twips wide and the step is 1080, so they start at 0, 1080 and 2160 with
    // gaps of 105.
    int left = 0;
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.caption), frameButtons_);
        button->setObjectName(QLatin1String(b.name));
        button->setGeometry(Twips::ToPixelsX(left), 0, Twips::ToPixelsX(975), Twips::ToPixelsY(QSOsView::kButtonsHeight));
        left += 1080;
    }
    spotButton_ = frameButtons_->findChild<QPushButton*>(QStringLiteral("SpotButton"));
    spotButton_->setDefault(true);
    auto* close = frameButtons_->findChild<QPushButton*>(QStringLiteral("CloseButton"));
    FormControls::WindowKeysSet(this, spotButton_, close);
    connect(spotButton_, &QPushButton::clicked, this, [this] { Note(); });
    connect(close, &QPushButton::clicked, this, [this] { WindowClose(); });
    connect(frameButtons_->findChild<QPushButton*>(QStringLiteral("HelpButton")), &QPushButton::clicked, this,
            [] { MHelp::HelpShowContext(kHelpTopic); });
}

QAction* QSOsForm::Toggle(QMenu* menu, const char* name, const QString& caption, bool checked)
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(QLatin1String(name));
    item->setCheckable(true);
    item->setChecked(checked);
    // triggered comes only from the user, not from setChecked. "Show All" can therefore check
    // seven items and still run ToggleChosen once.
    connect(item, &QAction::triggered, this, [this, item] { ToggleChosen(item); });
    return item;
}

void QSOsForm::MenusBuild()
{
    const TavoInfo& info = TavoInfo::Current();
    auto command = [this](QMenu* menu, const char* name, const QString& caption, std::function<void()> run) {
        QAction* item = menu->addAction(caption);
        item->setObjectName(QLatin1String(name));
        connect(item, &QAction::triggered, this, std::move(run));
        return item;
    };
    QMenu* file = menuBar_->addMenu(QStringLiteral("&File"));
    reqNote_ = command(file, "ReqNote", QStringLiteral("Add &Note to Packet Window"), [this] { Note(); });
    file->addSeparator();
    command(file, "ReqExit", QStringLiteral("E&xit"), [this] { WindowClose(); });

    QMenu* options = menuBar_->addMenu(QStringLiteral("&Options"));
    command(options, "ReqShowAll", QStringLiteral("Show &All"), [this] { ToggleChosen(nullptr); });
    options->addSeparator();
    reqList_ = Toggle(options, "ReqShowQSOsList", QStringLiteral("Show QSOs &List"), info.bQSOsWindowShowList);
    reqName_ = Toggle(options, "ReqShowName", QStringLiteral("Show &Name"), info.bQSOsWindowShowName);
    reqQTH_ = Toggle(options, "ReqShowQTH", QStringLiteral("Show &QTH"), info.bQSOsWindowShowQTH);
    options->addSeparator();
    reqPrompt_ = Toggle(options, "ReqShowCallsignPrompt", QStringLiteral("Show Call/Prefix &Prompt"),
                        info.bQSOsWindowShowPrompt);
    reqInfo_ = Toggle(options, "ReqShowInfo", QStringLiteral("Show Call/Prefix &Info"), info.bQSOsWindowShowInfo);
    options->addSeparator();
    reqButtons_ = Toggle(options, "ReqShowButtons", QStringLiteral("Show Command &Buttons"),
                         info.bQSOsWindowShowButtons);
    reqLoTW_ = Toggle(options, "ReqIncludeLoTW", QStringLiteral("Include &LoTW Confirmations"),
                      info.bQSOsWindowIncludeLOTW);
    // Name and QTH are rows inside the list, so without the list there is nothing for them to
    // switch.
    reqName_->setEnabled(reqList_->isChecked());
    reqQTH_->setEnabled(reqList_->isChecked());

    QMenu* help = menuBar_->addMenu(QStringLiteral("&Help"));
    command(help, "ReqHelp", QStringLiteral("QSOs Window Help"), [] { MHelp::HelpShowContext(kHelpTopic); });
    MHelp::HelpContextSet(this, kHelpTopic);
}

// item is the toggle chosen, or null for "Show All". Every toggle is stored at once.
void QSOsForm::ToggleChosen(QAction* item)
{
    if (!item) {
        for (QAction* toggle : {reqList_, reqName_, reqQTH_, reqPrompt_, reqInfo_, reqButtons_, reqLoTW_})
            toggle->setChecked(true);
    }
    reqName_->setEnabled(reqList_->isChecked());
    reqQTH_->setEnabled(reqList_->isChecked());
    ToggleStatesStore();
    // Name and QTH change only rows of the list, so the layout can stay.
    if (item != reqName_ && item != reqQTH_)
        WindowRedraw();
    // Calls InfoRefresh directly, since DisplayInfo would turn away a call equal to sLastCall.
    InfoRefresh(sLastCall, bLastUseCallbook);
}

void QSOsForm::ToggleStatesStore()
{
    TavoInfo& info = TavoInfo::Current();
    info.bQSOsWindowShowList = reqList_->isChecked();
    info.bQSOsWindowShowName = reqName_->isChecked();
    info.bQSOsWindowShowQTH = reqQTH_->isChecked();
    info.bQSOsWindowShowPrompt = reqPrompt_->isChecked();
    info.bQSOsWindowShowInfo = reqInfo_->isChecked();
    info.bQSOsWindowShowButtons = reqButtons_->isChecked();
    info.bQSOsWindowIncludeLOTW = reqLoTW_->isChecked();
}

void QSOsForm::DisplayInfo(const QString& sCallsign, bool bUseCallbook)
{
    // The same call again is ignored, and so is one that arrives while QSOListDoubleClick loads an
    // entry.
    if (sCallsign.isEmpty() || sCallsign == sLastCall || bMovingToEntry)
        return;
    // Must run before setText: it stores sLastCall, and CallTextChanged then finds a trimmed call
    // in capitals unchanged and does not read the log a second time.
    InfoRefresh(sCallsign, bUseCallbook);
    callText_->setText(sCallsign);
    // The whole call is selected, so the next key typed replaces it.
    callText_->setSelection(0, int(sCallsign.size()));
}

// Only what is shown goes. sLastCall stays, so that ToggleChosen can fill the window again for the
// same call.
void QSOsForm::InfoClear()
{
    for (QLabel* value : {countryText_, headingText_, needText_, zoneText_})
        value->clear();
    list_->clear();
    MStatBar::Panel(this, 1)->clear();
}

void QSOsForm::InfoRefresh(const QString& sCall, bool bUseCallbook)
{
    InfoClear();
    // The list is about to be made anew, so a reading still waiting has no purpose.
    listRefresh_->stop();
    // Takes an empty call too, so a later ListRefresh leaves the list empty. sLastCall below is
    // set only for a call that is not empty.
    sShownCall_ = sCall;
    int n = 0;
    if (!sCall.isEmpty()) {
        // Parts that are switched off are not read at all; with the list off, the count stays 0.
        if (reqList_->isChecked())
            n = QSOListFill(sCall);
        if (reqInfo_->isChecked())
            CallInfoShow(sCall, bUseCallbook);
        sLastCall = sCall;
        bLastUseCallbook = bUseCallbook;
    }
    setWindowTitle(QSOsView::Caption(sCall, reqList_->isChecked(), n));
}

// Reads the list again for the call shown and corrects the count in the title. The information
// block and sLastCall are left alone.
void QSOsForm::ListRefresh()
{
    // Needed when a double click calls this directly while the timer is still running.
    listRefresh_->stop();
    list_->clear();
    MStatBar::Panel(this, 1)->clear();
    lQSOIndexes.clear();
    const int n = !sShownCall_.isEmpty() && reqList_->isChecked() ? QSOListFill(sShownCall_) : 0;
    setWindowTitle(QSOsView::Caption(sShownCall_, reqList_->isChecked(), n));
}

// Returns the number of QSOs listed, without the name and QTH rows, and 0 when the reading fails
// or finds none.
int QSOsForm::QSOListFill(const QString& sCall)
{
    iHeaderRows = 0;
    // Remembered so that a double click can tell whether the rows belong to the log now open.
    sListedLog_ = Tavo::Get().sCurrentLogPath;
    QStringList lines;
    QString name, qth, state;
    lQSOIndexes.clear();
    if (!TavoDB::QSOListByCall(sCall, lines, lQSOIndexes, name, qth, state, reqLoTW_->isChecked()))
        return 0;
    // The first line is no QSO and is dropped, but lQSOIndexes keeps its place: lines[k] goes with
    // lQSOIndexes[k], and the first QSO has k = 1.
    const QStringList qsos = lines.mid(1);
    if (qsos.isEmpty())
        return 0;
    // Each extra row on top is counted in iHeaderRows, because it shifts the QSOs down against
    // lQSOIndexes.
    if (!name.isEmpty() && reqName_->isChecked()) {
        list_->addItem(QStringLiteral(" Name: ") + name);
        ++iHeaderRows;
    }
    if (reqQTH_->isChecked()) {
        const QString text = QSOsView::QthText(qth, state);
        if (!text.isEmpty()) {
            list_->addItem(QStringLiteral(" QTH: ") + text);
            ++iHeaderRows;
        }
    }
    list_->addItems(qsos);
    if (QSOsView::LegendNeeded(qsos))
        MStatBar::Panel(this, 1)->setText(QSOsView::kLegend);
    return int(qsos.size());
}

void QSOsForm::CallInfoShow(const QString& sCall, bool bUseCallbook)
{
    QSOsView::CallInfo alert;
    alert.sCallsign = sCall;
    // The question marks stand until AlertSetInfo puts something better there; without that link
    // they remain.
    alert.sCountry = QStringLiteral("?");
    alert.sPrefix = QStringLiteral("?");
    if (Seams().AlertSetInfo)
        Seams().AlertSetInfo(sCall, bUseCallbook, alert);
    // Kept for Note(), which sends its alert message to the packet window.
    oAlert = alert;
    const QSOsView::InfoRows rows = QSOsView::InfoRowsFor(alert, TavoInfo::Current().bUseKm);
    countryText_->setText(rows.dxcc);
    headingText_->setText(rows.heading);
    zoneText_->setText(rows.zone);
    needText_->setText(rows.need);
}

// Collects the toggles and sizes in twips, lets QSOsView::LayoutFor plan the window and then
// applies the plan. A plan may change the window size as well, not just the blocks inside.
void QSOsForm::WindowRedraw()
{
    // A minimized window has no useful size to plan with.
    if (isMinimized())
        return;
    const int menuPixels = menuBar_->sizeHint().height();
    const int statusPixels = statusBar_->sizeHint().height();
    QSOsView::LayoutInput in;
    in.list = reqList_->isChecked();
    in.call = reqPrompt_->isChecked();
    in.info = reqInfo_->isChecked();
    in.buttons = reqButtons_->isChecked();
    in.width = int(Twips::FromPixelsX(width()));
    in.outerHeight = int(Twips::FromPixelsY(height()));
    in.innerHeight = int(Twips::FromPixelsY(height() - menuPixels));
    in.statusHeight = int(Twips::FromPixelsY(statusPixels));
    in.infoHeight = QSOsView::InfoHeightFor(needHeight_);
    const QSOsView::Layout plan = QSOsView::LayoutFor(in);

    const QSize size(Twips::ToPixelsX(plan.width), Twips::ToPixelsY(plan.outerHeight));
    if (size != this->size()) {
        const bool loaded = bLoaded;
        bLoaded = false;  // the resize this causes is laid out here
        resize(size);
        // Puts back the earlier value rather than true: during Load it is still false and must
        // stay so.
        bLoaded = loaded;
    }
    menuBar_->setGeometry(0, 0, width(), menuPixels);
    // The client area starts below the menu bar, so the planned boxes count from there.
    client_->setGeometry(0, menuPixels, width(), height() - menuPixels);
    Place(list_, plan.list);
    statusBar_->setGeometry(0, client_->height() - statusPixels, width(), statusPixels);
    Place(frameCall_, plan.call);
    Place(frameInfo_, plan.info);
    // The needed bands use the width right of the captions less a margin: at 4080 twips that is
    // 4080 - 1150 = 2930. A very narrow window gives 0, not a negative width.
    needText_->resize(std::max(0, Twips::ToPixelsX(plan.width - (kValueLeft + 200))), needText_->height());
    Place(frameButtons_, plan.buttons);
    const bool packet = Tavo::Get().bPacketWindowOpen;
    // The state is taken only at a layout and can be out of date by the time of a click, so Note()
    // tests the packet window itself.
    spotButton_->setEnabled(packet);
    reqNote_->setEnabled(packet);

    // Geometry is set for hidden blocks too; visibility alone follows the toggles.
    list_->setVisible(in.list);
    statusBar_->setVisible(in.list);
    frameCall_->setVisible(in.call);
    frameInfo_->setVisible(in.info);
    frameButtons_->setVisible(in.buttons);
}

void QSOsForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (bLoaded)
        WindowRedraw();
}

void QSOsForm::WindowClose()
{
    close();
}

void QSOsForm::closeEvent(QCloseEvent* event)
{
    // The work is done once, even if a second close event comes. From this point Loaded() returns
    // null.
    if (!bClosing) {
        bClosing = true;
        Tavo::Get().bQSOsWindowOpen = false;
        TavoInfo& info = TavoInfo::Current();
        // A minimized window keeps the place and size stored earlier, since its present ones are
        // of no use for the next start.
        if (!isMinimized()) {
            info.lQSOsWindowTop = MFormSetup::FormTop(this);
            info.lQSOsWindowLeft = MFormSetup::FormLeft(this);
            info.lQSOsWindowHeight = int32_t(Twips::FromPixelsY(height()));
            info.lQSOsWindowWidth = int32_t(Twips::FromPixelsX(width()));
        }
        ToggleStatesStore();
        MCommon::MenuChecksSet("ReqShowQSOs", false);
    }
    event->accept();
}

void QSOsForm::Note()
{
    // The check is made here because the menu item and button may still be enabled after the
    // packet window has closed.
    if (!Tavo::Get().bPacketWindowOpen) {
        MMsgBox::BeepPlay(TavoInfo::Current().lPktBeepType);
        return;
    }
    // Without an alert message there is nothing to send, and the request passes silently.
    if (oAlert && !oAlert->sAlertMessage.isEmpty() && Seams().PacketDisplayLine)
        Seams().PacketDisplayLine(oAlert->sCallsign.toUpper() + QLatin1Char(' ') + oAlert->sAlertMessage);
}

void QSOsForm::CallTextChanged()
{
    // Ignores text changes while the window is being built.
    if (!bLoaded)
        return;
    // Spaces at the ends and small letters do not count: "ve3" and then "ve3 " both give "VE3", so
    // the second change reads nothing.
    const QString call = callText_->text().trimmed().toUpper();
    if (call != sLastCall)
        InfoRefresh(call, TavoInfo::Current().bCallbookHeadings);
}

// Alt+W and Ctrl+W empty the box, Esc closes the window, and small letters become capitals when calls
// are logged in capitals. True when the key was used up here.
bool QSOsForm::CallTextKey(QKeyEvent* key)
{
    // The keypad flag is dropped so that it cannot spoil the exact comparison below.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_W && (modifiers == Qt::AltModifier || modifiers == Qt::ControlModifier)) {
        const bool ctrl = modifiers == Qt::ControlModifier;
        // With the prompt hidden there is nothing to empty: Ctrl+W is still used up, while Alt+W
        // goes on to the normal handling.
        if (!reqPrompt_->isChecked())
            return ctrl;
        callText_->clear();
        callText_->setCursorPosition(0);
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        WindowClose();
        return true;
    }
    // Only a single letter from a to z is converted; longer text and other characters reach the
    // box unchanged. insert() replaces a selection just as typing does.
    const QString text = key->text();
    if (TavoInfo::Current().bLogCallUpperCase && text.size() == 1 && text[0] >= QLatin1Char('a') &&
        text[0] <= QLatin1Char('z')) {
        callText_->insert(text.toUpper());
        return true;
    }
    return false;
}

bool QSOsForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == callText_) {
        if (event->type() == QEvent::KeyPress)
            return CallTextKey(static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::MouseButtonDblClick) {
            const QString call = callText_->text().trimmed();
            // An empty box gives a beep; otherwise the callbook lookup opens if its link is set.
            // Either way the event ends here, so the box does not select a word.
            if (call.isEmpty())
                MMsgBox::BeepPlay(TavoInfo::Current().lLogBeepType);
            else if (LogForm::Seams().CallbookLookupShow)
                LogForm::Seams().CallbookLookupShow(call);
            return true;
        }
    } else if (watched == list_->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease) {
            const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
            // Qt sends press, release and then the double click, so the release of the first click
            // has already stored the button that QSOListDoubleClick tests: 1 left, 2 right, 4 any
            // other.
            iListButton = button == Qt::LeftButton ? 1 : button == Qt::RightButton ? 2 : 4;
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            // A double click below the last row hits no item and falls back to the current row.
            const QModelIndex index = list_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            QSOListDoubleClick(index.isValid() ? index.row() : list_->currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QSOsForm::QSOListDoubleClick(int row)
{
    // Only the left button moves to an entry, and an empty list has none.
    if (iListButton != 1 || list_->count() == 0)
        return;
    if (Tavo::Get().sCurrentLogPath.isEmpty()) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't move to entry because the log file was closed"), nullptr,
                                  QStringLiteral("Move To Entry"), 48);
        return;
    }
    LogForm* main = LogForm::Loaded();
    // Mode 3 is the view mode. In the others the main window may hold input that loading an entry
    // would overwrite, so the move is refused with a message.
    if (!main || main->iLogMode != 3) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't move to entry while editing or searching"), nullptr,
                                  QStringLiteral("Move to Entry"), 48);
        return;
    }
    // Rows read from another log, or from this one before it changed, may stand for other QSOs now:
    // the list is read again and the main window stays where it is.
    if (listRefresh_->isActive() || sListedLog_ != Tavo::Get().sCurrentLogPath) {
        ListRefresh();
        return;
    }
    // Loading the QSO changes the main window's call, which feeds this window again: that call is
    // ignored so the list being worked through stays.
    FlagScope moving(bMovingToEntry);
    // With a name and a QTH row, iHeaderRows is 2: row 2 gives k = 1, the first QSO, and row 4
    // gives k = 3. Rows 0 and 1 give -1 and 0 and are ignored, as is a k past the end.
    const int k = row + 1 - iHeaderRows;
    if (k < 1 || k >= lQSOIndexes.size())
        return;
    LogRecords& selection = LogForm::MainSelection();
    // The scroll bar follows only a successful load. After a failed one the main window still
    // comes to the front, at its old position.
    if (selection.EntryLoadByIndex(lQSOIndexes[k], LogEntry::Main())) {
        int32_t current = selection.lRecordCurrent;
        main->ScrollTo(current);
    }
    main->raise();
    main->activateWindow();
}
