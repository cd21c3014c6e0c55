/*
 * Runs the CW keyboard window: a one-line box for text to key, a speed bar and a menu. Load
 * creates the single form and calls Start, which applies the stored settings, opens the port if
 * needed and starts a timer; each tick lets MCWSubs do the sending and then copies its state back
 * to the bar and the check marks. Keys pressed in the box pass through eventFilter to KeyPlanRun
 * before the box sees them. Speed, pause and key-down state live in MCWSubs, so the controls here
 * only mirror them. All ways of closing meet in WindowClose.
 */
#include "cw/CWKBForm.h"

#include "core/FontInfo.h"
#include "core/MFormSetup.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/MPrompt.h"
#include "core/MWheel.h"
#include "core/Tavo.h"
#include "cw/CWEnv.h"
#include "cw/CWKBKeys.h"
#include "cw/CWSettings.h"
#include "cw/MCWSubs.h"
#include "platform/RtError.h"
#include "platform/Twips.h"
#include "platform/Ui.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

namespace {
constexpr int kHelpTopic = 180;
// Sizes are in twips. At 15 twips per pixel this is 200 pixels, and the speed bar's 1215 are 81.
constexpr int32_t kMinWidthTwips = 3000;
constexpr int kMarginTwips = 100;
constexpr int kSpeedBarTwips = 1215;

// Becomes null by itself when the form is deleted. Deletion is deferred, though, so for a while it
// can still point to a form that has closed.
QPointer<CWKBForm> gForm;

CWSettings Settings()
{
    return CWLinks::Seams().Settings ? CWLinks::Seams().Settings() : CWSettings{};
}

void MenuCheck(bool checked)
{
    if (CWLinks::Seams().KeyboardMenuCheck)
        CWLinks::Seams().KeyboardMenuCheck(checked);
}
}  // namespace

// Show can use Load as it is, since Load raises a window that already exists. Unload does nothing
// when no window is loaded.
void CWKBForm::Register(WindowRegistry::Window& slot)
{
    slot.Load = [] { return Load(); };
    slot.Show = [] { Load(); };
    slot.Unload = [] {
        if (CWKBForm* form = Loaded())
            form->WindowClose();
    };
}

// A form that is closing counts as not loaded, so callers do not work on it and Load builds a new
// one.
CWKBForm* CWKBForm::Loaded()
{
    return gForm && !gForm->bClosing ? gForm.data() : nullptr;
}

// A window that is already up is restored and raised without another Start, so its port, speed and
// timer carry on. The result is false only when Start throws an RtException.
bool CWKBForm::Load()
{
    if (CWKBForm* form = Loaded()) {
        form->showNormal();
        form->raise();
        return true;
    }
    gForm = new CWKBForm;
    try {
        gForm->Start();
    } catch (const RtException& e) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't start CW Keyboard"), e.Error(),
                                  QStringLiteral("CW Keyboard Start"));
        // Also cleans up after a Start that stopped halfway: it stops the timer, releases the
        // wheel hook and queues the form for deletion.
        gForm->WindowClose();
        return false;
    }
    gForm->show();
    gForm->inBox_->setFocus();
    return true;
}

// Builds the controls and connections only. Settings, port and timer wait for Start, whose
// RtException Load can report while the form still exists to be closed.
CWKBForm::CWKBForm()
{
    setObjectName(QStringLiteral("CWKBForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral(" CW Keyboard"));
    // F1 keys message 1 here; the Help menu shows the window's topic.
    MHelp::HelpContextSet(this, kHelpTopic, false);

    menuBar_ = new QMenuBar(this);
    inBox_ = new QLineEdit(this);
    inBox_->setObjectName(QStringLiteral("InBox"));
    // The filter sees a key press before the line edit does, so command keys can be taken out
    // ahead of normal editing.
    inBox_->installEventFilter(this);
    speedBar_ = new QScrollBar(Qt::Horizontal, this);
    speedBar_->setObjectName(QStringLiteral("HScroll1"));
    // Clicking the bar leaves the focus in the text box, so typing can go on.
    speedBar_->setFocusPolicy(Qt::NoFocus);
    // Raises the bar's value from 0 to 1. The signal is connected afterwards, so this does not
    // arrive as a speed change.
    speedBar_->setRange(1, 100);
    connect(speedBar_, &QScrollBar::valueChanged, this, &CWKBForm::SpeedScrolled);
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("CWTimer"));
    connect(timer_, &QTimer::timeout, this, &CWKBForm::TimerTick);
    MenusBuild();
}

CWKBForm::~CWKBForm()
{
    // After WindowClose there is nothing left to undo. Since deletion is deferred, a new form may
    // be open by now, and clearing the flag here would mark that one as closed.
    if (bClosing)
        return;
    Tavo::Get().bCWKBWindowOpen = false;
    MWheel::FormUnhook(this);
}

// An empty key leaves the item without a shortcut. The form is the context of the connection, so
// the stored function is not called once the form is gone.
QAction* CWKBForm::Item(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key,
                        std::function<void()> run)
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty())
        item->setShortcut(key);
    connect(item, &QAction::triggered, this, [run = std::move(run)] { run(); });
    return item;
}

void CWKBForm::MenusBuild()
{
    QMenu* file = menuBar_->addMenu(QStringLiteral("&File"));
    Item(file, "ReqExit", QStringLiteral("E&xit"), {}, [this] { WindowClose(); });

    QMenu* cw = menuBar_->addMenu(QStringLiteral("&CW"));
    Item(cw, "ReqFaster", QStringLiteral("F&aster"), QKeySequence(Qt::Key_F9), [this] { SpeedStep(1); });
    Item(cw, "ReqSlower", QStringLiteral("S&lower"), QKeySequence(Qt::SHIFT | Qt::Key_F9),
         [this] { SpeedStep(-1); });
    Item(cw, "ReqSetSpeed", QStringLiteral("S&et Speed"), QKeySequence(Qt::CTRL | Qt::Key_F9),
         [this] { SpeedPrompt(); });
    // A click flips the check mark by itself; the next TimerTick sets it to what MCWSubs reports,
    // so the mark cannot drift from the keyer's state. The pause item works the same way.
    keyDownItem_ = Item(cw, "ReqKeyDown", QStringLiteral("Key &Down"), {}, [this] { KeyDownToggle(); });
    keyDownItem_->setCheckable(true);
    pauseItem_ = Item(cw, "ReqPause", QStringLiteral("&Pause"), QKeySequence(Qt::CTRL | Qt::Key_S),
                      [] { MCWSubs::CWPause(!MCWSubs::Get().bPaused); });
    pauseItem_->setCheckable(true);
    Item(cw, "ReqStop", QStringLiteral("&Stop CW"), QKeySequence(Qt::Key_F12), [this] { StopCW(); });
    Item(cw, "ReqSetHim", QStringLiteral("Set #&him"), QKeySequence(Qt::Key_F11), [this] { HimSet(); });
    Item(cw, "ReqSetMe", QStringLiteral("Set #&me"), QKeySequence(Qt::CTRL | Qt::Key_F11), [this] { MeSet(); });
    Item(cw, "ReqSendFile", QStringLiteral("Send &File as CW"), {},
         [this] { MCWSubs::CWFileSend(this, QString()); });
    cw->addSeparator();
    // A disabled entry that serves as a heading for the message items.
    cw->addAction(QStringLiteral("CW Messages..."))->setEnabled(false);
    // Message 1 gets F1 and message 8 gets F8. The captions hold just the number until Start puts
    // in the message texts.
    for (int n = 1; n <= 8; ++n) {
        const QByteArray name = "ReqMsg" + QByteArray::number(n);
        messageItems_[size_t(n)] = Item(cw, name.constData(), QStringLiteral("&%1:").arg(n),
                                        QKeySequence(Qt::Key(Qt::Key_F1 + n - 1)),
                                        [this, n] { MCWSubs::CWMessageToInBox(this, n); });
    }

    QMenu* options = menuBar_->addMenu(QStringLiteral("&Options"));
    Item(options, "ReqOptsCW", QStringLiteral("&CW Options and Port Select"), {}, [this] { CWEnv::ShowFor(this); });
    Item(options, "ReqSetFont", QStringLiteral("Set &Font"), {}, [this] { FontSet(); });

    QMenu* help = menuBar_->addMenu(QStringLiteral("&Help"));
    Item(help, "ReqHelp", QStringLiteral("Display &Help"), {}, [] { MHelp::HelpShowContext(kHelpTopic); });
    Item(help, "ReqAbout", QStringLiteral("&About Brevon"), {}, [this] { MHelp::AboutShow(this); });
}

// The open flag and bStarted stay false until the end. Until then resize events do not run Layout,
// bar movements do not set the speed, and CWEnv does not treat the keyboard as open.
void CWKBForm::Start()
{
    Tavo::Get().bCWKBWindowOpen = false;
    bStarted = false;
    const CWSettings s = Settings();
    // Corrects the setting itself, because FormSetup is handed the stored values: a stored width
    // of 0 becomes 3000.
    if (*s.lCWKBWindowWidth < kMinWidthTwips)
        *s.lCWKBWindowWidth = kMinWidthTwips;
    if (CWLinks::Seams().FormSetup)
        CWLinks::Seams().FormSetup(this, *s.lCWKBWindowTop, *s.lCWKBWindowLeft, *s.lCWKBWindowHeight,
                                   *s.lCWKBWindowWidth);
    // The font goes on before Layout, which takes the row height from the text box.
    if (s.oCWKBFont && !s.oCWKBFont->sFontName.isEmpty())
        FontApply();
    Layout();
    // With the packet window open the port is left as it is. WindowClose makes the same test, so
    // closing the keyboard does not close the port under that window.
    if (!Tavo::Get().bPacketWindowOpen)
        MCWSubs::CWPortOpen();
    // A reference, so the default below becomes the speed in use. A speed already in use is kept;
    // with 0 in use and 24 stored it becomes 24, and with both 0 it becomes 20.
    int& speed = MCWSubs::Get().iCurrentSpeed;
    if (speed == 0)
        speed = *s.iCWSpeed != 0 ? *s.iCWSpeed : 20;
    MCWSubs::CWSpeedSet(speed, *s.iCWWeight);
    SpeedShow();
    MWheel::FormHook(this, speedBar_, 1);
    for (int n = 1; n <= 8; ++n)
        SetCWMessageMenuItem(n, s.sCWMsgs(n));
    timer_->start(50);
    Tavo::Get().bCWKBWindowOpen = true;
    bStarted = true;
}

void CWKBForm::SetCWMessageMenuItem(int iMessageIndex, const QString& sMessage)
{
    if (iMessageIndex < 1 || iMessageIndex > 8)
        return;
    messageItems_[size_t(iMessageIndex)]->setText(CWKBKeys::MessageCaption(iMessageIndex, sMessage));
}

// Reached from the menu, the window frame, the registry and a failed Start. It stores the window
// position and makes the speed in use the stored starting speed, then releases what Start took.
void CWKBForm::WindowClose()
{
    if (bClosing)
        return;
    // Set before anything else, so that Loaded gives null and a second call returns at once while
    // the rest runs.
    bClosing = true;
    // No tick may try to send once the port is closed below.
    timer_->stop();
    // An exception skips the rest of the saving, but the steps after the catch still run, so the
    // form is unhooked, hidden and deleted in any case.
    try {
        Tavo::Get().bCWKBWindowOpen = false;
        MHelp::HelpClose();
        const CWSettings s = Settings();
        // A minimized or maximized window does not have its normal size, so the values stored
        // earlier are kept.
        if (!isMinimized() && !isMaximized()) {
            *s.lCWKBWindowTop = MFormSetup::FormTop(this);
            *s.lCWKBWindowLeft = MFormSetup::FormLeft(this);
            *s.lCWKBWindowHeight = int32_t(Twips::FromPixelsY(height()));
            *s.lCWKBWindowWidth = int32_t(Twips::FromPixelsX(width()));
        }
        *s.iCWSpeed = MCWSubs::Get().iCurrentSpeed;
        if (!Tavo::Get().bPacketWindowOpen)
            MCWSubs::CWPortClose();
        if (s.ConfigWrite)
            s.ConfigWrite();
    } catch (const RtException& e) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Problems closing CW keyboard window"), e.Error(),
                                  QStringLiteral("Close CW KB"));
    }
    MWheel::FormUnhook(this);
    MenuCheck(false);
    hide();
    // Not deleted at once, because the call may come from one of the form's own menu items or its
    // close event, which still has to return.
    deleteLater();
}

void CWKBForm::closeEvent(QCloseEvent* event)
{
    WindowClose();
    event->accept();
}

// Places menu, text box and speed bar for the current width. The height follows from the font, so
// the operator can change only the width.
void CWKBForm::Layout()
{
    const int menu = menuBar_->sizeHint().height();
    const int top = menu + Twips::ToPixelsY(kMarginTwips);
    const int left = Twips::ToPixelsX(kMarginTwips);
    const int lineHeight = inBox_->sizeHint().height();
    const int barWidth = Twips::ToPixelsX(kSpeedBarTwips);
    const int width = std::max(this->width(), Twips::ToPixelsX(kMinWidthTwips));
    // The 300 twips are three margins: left, between box and bar, and right. At 15 twips per pixel
    // a width of 200 leaves 200 - 20 - 81 = 99 pixels for the box.
    const int boxWidth = std::max(10, width - Twips::ToPixelsX(300) - barWidth);
    menuBar_->setGeometry(0, 0, width, menu);
    inBox_->setGeometry(left, top, boxWidth, lineHeight);
    speedBar_->setGeometry(left + boxWidth + Twips::ToPixelsX(kMarginTwips), top, barWidth, lineHeight);
    const int height = top + lineHeight + Twips::ToPixelsY(kMarginTwips);
    setMinimumWidth(Twips::ToPixelsX(kMinWidthTwips));
    setFixedHeight(height);
    // A resize leads back here through resizeEvent; on that pass the width already fits, so the
    // recursion ends.
    if (this->width() != width)
        resize(width, height);
}

void CWKBForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (bStarted && !isMinimized())
        Layout();
}

// Focus that lands on the form itself is passed on, so typed text reaches the box.
void CWKBForm::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    inBox_->setFocus();
}

void CWKBForm::TimerTick()
{
    try {
        MCWSubs::CWTimerTick(this, 1, true, true);
    } catch (const RtException& e) {
        // Stopped before the message is shown; a message box lets timers run, and further ticks
        // could fail and pile up more messages.
        timer_->stop();
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't send CW"), e.Error(), QStringLiteral("CW Keyboard"));
    }
    SpeedShow();  // a WinKeyer's speed pot or the cluster window may have changed it
    keyDownItem_->setChecked(MCWSubs::Get().bKeyDown);
    pauseItem_->setChecked(MCWSubs::Get().bPaused);
}

bool CWKBForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == inBox_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        return KeyPlanRun(key->key(), key->modifiers());
    }
    return QWidget::eventFilter(watched, event);
}

// KeyPlan chooses the action and this carries it out. The result tells the filter whether the key
// is used up: None alone gives false and lets the box handle it, while Swallow does nothing yet
// still keeps the key from the box.
bool CWKBForm::KeyPlanRun(int key, Qt::KeyboardModifiers modifiers)
{
    using CWKBKeys::Action;
    const CWKBKeys::Plan plan = CWKBKeys::KeyPlan(key, modifiers);
    const QString text = inBox_->text();
    switch (plan.action) {
    case Action::None:
        return false;
    case Action::Swallow:
        break;
    case Action::Beep:
        QApplication::beep();
        break;
    case Action::Stop:
        StopCW();
        break;
    case Action::Message:
        MCWSubs::CWMessageToInBox(this, plan.message);
        break;
    case Action::Faster:
        SpeedStep(1);
        break;
    case Action::Slower:
        SpeedStep(-1);
        break;
    case Action::SetSpeed:
        SpeedPrompt();
        break;
    case Action::Pause:
        MCWSubs::CWPause(!MCWSubs::Get().bPaused);
        break;
    case Action::SetHim:
        HimSet();
        break;
    case Action::SetMe:
        MeSet();
        break;
    case Action::Home:
        inBox_->setCursorPosition(0);
        break;
    case Action::End:
        inBox_->setCursorPosition(int(text.size()));
        break;
    case Action::WordNext:
        inBox_->setCursorPosition(CWKBKeys::WordNext(text, inBox_->cursorPosition()));
        break;
    case Action::WordPrevious:
        inBox_->setCursorPosition(CWKBKeys::WordPrevious(text, inBox_->cursorPosition()));
        break;
    case Action::ClearInBox:
        inBox_->clear();
        break;
    }
    return true;
}

void CWKBForm::StopCW()
{
    inBox_->clear();
    MCWSubs::CWStop();
}

void CWKBForm::KeyDownToggle()
{
    // Read before StopCW, so that a change made by stopping cannot reverse the choice. Only
    // pressing the key needs the stop, which clears text and sending out of the way first.
    const bool down = !MCWSubs::Get().bKeyDown;
    if (down)
        StopCW();
    MCWSubs::CWKeyDown(down);
}

void CWKBForm::SpeedPrompt()
{
    if (MCWSubs::CWSpeedPrompt(this))
        SpeedChanged();
}

// CWEnv calls this too, after a Save that set a new speed, so that bar and title change together.
void CWKBForm::SpeedChanged()
{
    SpeedShow();
    setWindowTitle(MCWSubs::Caption());
}

void CWKBForm::SpeedStep(int step)
{
    MCWSubs::CWSpeedStep(step);
    // Reads the speed back instead of adding the step to the bar, so the bar shows what MCWSubs
    // settled on.
    SpeedShow();
}

void CWKBForm::SpeedScrolled(int value)
{
    // Changes made during Start are ignored. Later ones come from the operator, since SpeedShow
    // blocks the signal for its own.
    if (!bStarted)
        return;
    MCWSubs::Get().iCurrentSpeed = value;
    MCWSubs::CWSpeedSet(MCWSubs::Get().iCurrentSpeed, *Settings().iCWWeight);
    SpeedShow();  // a WinKeyer keeps to its range
}

// The bar always shows the speed in use, however it was set, so that its arrows step from there.
void CWKBForm::SpeedShow()
{
    const int speed = MCWSubs::Get().iCurrentSpeed;
    if (speedBar_->value() == speed)
        return;
    // Without the blocker setValue would call SpeedScrolled and set the speed again. The bar also
    // limits values to 1 to 100, so a speed of 0 would come back as 1.
    const QSignalBlocker quiet(speedBar_);
    speedBar_->setValue(speed);
}

void CWKBForm::HimSet()
{
    // The prompt edits a copy, so cancelling leaves the call as it was. Unlike #me, this one is
    // kept in the shared state and causes no write of the options.
    QString call = Tavo::Get().sHimCall;
    if (MPrompt::PromptText(QStringLiteral("Set #him"), QStringLiteral("Call"), call, 100, 160, this))
        Tavo::Get().sHimCall = call;
}

void CWKBForm::MeSet()
{
    const CWSettings s = Settings();
    QString call = *s.sMyCallsign;
    if (!MPrompt::PromptText(QStringLiteral("Set #me"), QStringLiteral("Call"), call, 100, 160, this))
        return;
    *s.sMyCallsign = call;
    if (s.ConfigWrite)
        s.ConfigWrite();
}

// Needs a non-null oCWKBFont. Callers run Layout afterwards, because a new font changes the row
// height.
void CWKBForm::FontApply()
{
    FontInfo* font = Settings().oCWKBFont;
    font->SetObjectFont(this);
    font->SetObjectFont(inBox_);
}

void CWKBForm::FontSet()
{
    const CWSettings s = Settings();
    QFont initial = font();
    // The font dialog opens on the stored font if one has a name, else on the font the window uses
    // now.
    if (!s.oCWKBFont->sFontName.isEmpty())
        s.oCWKBFont->SetObjectFont(initial);
    const std::optional<QFont> chosen = Ui::Current().AskFont(QStringLiteral("CW KB Font"), initial, this);
    if (!chosen)
        return;
    // Stored first, because FontApply reads the font back from the settings.
    s.oCWKBFont->SetInfoFromObject(*chosen);
    FontApply();
    Layout();
    if (s.ConfigWrite)
        s.ConfigWrite();
}
