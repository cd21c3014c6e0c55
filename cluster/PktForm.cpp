/*
 * Puts the cluster window together and keeps it running: controls are built around one PktScreen,
 * whose sinks lead back into the window for repainting, scheduling, measuring and status texts.
 * Text handed in goes to the screen, which asks for a repaint; PaintOutBox then draws the rows it
 * holds. InitializeBegin must come before InitializeEnd, which starts the 100 ms timer that runs
 * the recurring duties, from cursor blinking and serial reading to keep-alive. Layout changes pass
 * through RedrawForm and end in GeometryUpdate, which tells the screen how many rows fit. Closing
 * stops the timer, saves what is to be kept and ends the packet session.
 */
#include "cluster/PktForm.h"

#include "cluster/MHistory.h"
#include "cluster/MNodes.h"
#include "cluster/MPacket.h"
#include "cluster/PktFormParts.h"
#include "cluster/PktInternet.h"
#include "cluster/PktSerial.h"
#include "core/FontInfo.h"
#include "core/MCommon.h"
#include "core/MFormSetup.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/MStatBar.h"
#include "core/MTime.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "core/WindowRegistry.h"
#include "cw/MCWSubs.h"
#include "platform/Clock.h"
#include "platform/Twips.h"
#include "rig/RigPanel.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// A QPointer turns null by itself when the window is destroyed, so Loaded() cannot return a
// dangling pointer. The constructor sets it, so a window made later replaces an earlier one.
QPointer<PktForm>& Instance()
{
    static QPointer<PktForm> form;
    return form;
}

TavoInfo& Info()
{
    return TavoInfo::Current();
}

// Returns a reference to the shared flag word of MPacket, not a copy: a flag changed elsewhere is
// seen at the next call.
int& Flags()
{
    return MPacket::Get().iPacketFlags;
}

// The text area: paints the rows the window hands it and reports the pointer.
class OutBox : public QWidget {
public:
    // Because the widget is marked opaque, Qt does not clear its background before painting, so
    // the paint function must fill the whole rectangle itself. The strong focus policy lets a
    // click or Tab give it the keyboard.
    OutBox(QWidget* parent, std::function<void(QWidget*)> paint) : QWidget(parent), paint_(std::move(paint))
    {
        setObjectName(QStringLiteral("OutBox"));
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override { paint_(this); }

private:
    std::function<void(QWidget*)> paint_;
};

}  // namespace

// The sinks go in before the controls are built, which is why Changed tests outBox: it has nothing
// to repaint until BuildControls has run. Instance() is set last, so Loaded() does not return a
// window that is still being built.
PktForm::PktForm(QWidget* parent) : QWidget(parent), d(std::make_unique<Parts>())
{
    setObjectName(QStringLiteral("PktForm"));
    setWindowTitle(QStringLiteral("Packet Window"));
    // Closing only hides the window; the object lives on until someone deletes it, and closeEvent
    // can therefore run more than once.
    setAttribute(Qt::WA_DeleteOnClose, false);
    PktScreen::Sinks sinks = PktScreen::ProgramSinks();
    // Received text never opens a box: failures go to the status line.
    sinks.Status = [this](const QString& text) { SetFadeMessage(text); };
    sinks.Changed = [this] {
        if (d->outBox)
            d->outBox->update();
    };
    // Keeps at most one continuation waiting in the event loop. The flag is cleared before
    // Continue() runs, so that Continue() can schedule the next one; cleared afterwards, that
    // request would be lost. With the window as the timer's context, nothing fires after its
    // destruction.
    sinks.Schedule = [this] {
        if (d->continuationPosted)
            return;
        d->continuationPosted = true;
        QTimer::singleShot(0, this, [this] {
            d->continuationPosted = false;
            d->screen.Continue();
        });
    };
    // The screen measures with the same font metrics that PaintOutBox draws with, so its widths
    // agree with the painted text.
    sinks.CharWidth = [this](QChar c) { return d->CharWidth(c); };
    d->screen.Sink() = std::move(sinks);
    BuildControls();
    BuildMenus();
    MHelp::HelpContextSet(this, kHelpContext);
    Instance() = this;
}

// The registry entry is cleared only when it still names this window, so destroying an old window
// does not wipe out a newer one.
PktForm::~PktForm()
{
    if (WindowRegistry::Current().oPktForm == this)
        WindowRegistry::Current().oPktForm = nullptr;
}

PktForm* PktForm::Loaded()
{
    return Instance().data();
}

// Fills hooks that others call. The two display hooks ask Loaded() at the moment of the call, so
// they can be registered before a window exists and do nothing while there is none.
void PktForm::Register()
{
    // The window is made without a parent, so no other widget deletes it along with itself.
    MPacket::Seams().TerminalCreate = []() -> PacketTerminal* {
        auto* form = new PktForm;
        WindowRegistry::Current().oPktForm = form;
        return form;
    };
    WindowRegistry::Current().PacketColorsApply = [] {
        if (PktForm* form = Loaded())
            form->ColorsApply();
    };
    RigPanel::Seams().PacketMemoryButtonsDisplayReset = [](bool localCall) {
        if (PktForm* form = Loaded())
            form->MemoryButtonsDisplayReset(localCall);
    };
}

PktScreen& PktForm::Screen()
{
    return d->screen;
}

// Widths of the first 256 characters are measured once and cached, -1 meaning not yet measured;
// the others are measured on each call.
int PktForm::Parts::CharWidth(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 256) {
        int& w = widths[u];
        if (w < 0)
            w = metrics.horizontalAdvance(c);
        return w;
    }
    return metrics.horizontalAdvance(c);
}

// The cached widths belong to the old font and must be dropped along with it. The line height is
// kept at 1 or more because rows are found by dividing by it. The character width is averaged over
// 250 blanks to even out rounding: 1800 pixels give 7.
void PktForm::Parts::FontSet(const QFont& f)
{
    font = f;
    metrics = QFontMetrics(f);
    widths.fill(-1);
    lineHeight = std::max(metrics.height(), 1);
    charWidth = std::max(metrics.horizontalAdvance(QString(250, QLatin1Char(' '))) / 250, 1);
}

// Creates the controls, then the connections, then the event filters. The horizontal bar, the
// input line and the separator start hidden; RedrawForm shows them as the options ask.
void PktForm::BuildControls()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    d->menuBar = new QMenuBar(this);
    // Keeps the menu bar inside the window on platforms that would move it to the top of the
    // screen; RedrawForm counts its height in the minimum height.
    d->menuBar->setNativeMenuBar(false);
    root->setMenuBar(d->menuBar);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    d->outBox = new OutBox(this, [this](QWidget* box) { PaintOutBox(box); });
    d->vScroll = new QScrollBar(Qt::Vertical, this);
    d->vScroll->setObjectName(QStringLiteral("VScroll"));
    d->hScroll = new QScrollBar(Qt::Horizontal, this);
    d->hScroll->setObjectName(QStringLiteral("HScroll"));
    // The bar counts from 1 and the screen's offset from 0, hence the "- 1" wherever the value is
    // used: bar value 1 is offset 0, value 36 is offset 35.
    d->hScroll->setRange(1, PktScreen::kRowLimit);
    d->hScroll->setPageStep(35);
    d->inBox = new QLineEdit(this);
    d->inBox->setObjectName(QStringLiteral("InBox"));
    d->inBox->setFrame(false);
    d->separator = new QFrame(this);
    d->separator->setFrameShape(QFrame::HLine);
    d->rigBar = new QWidget(this);
    d->rigBar->setObjectName(QStringLiteral("RigBar"));
    // The buttons stand side by side from the left; more than fit are cut at the window's edge.
    d->rigBar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    d->statusBar = new QStatusBar(this);
    d->statusBar->setObjectName(QStringLiteral("StatusBar1"));
    MStatBar::PanelsAdd(d->statusBar, 6);
    // A long message is cut at the window's edge rather than widening the window.
    if (QLabel* panel = MStatBar::Panel(this, 1)) {
        panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        panel->setMinimumWidth(0);
    }
    grid->addWidget(d->outBox, 0, 0);
    grid->addWidget(d->vScroll, 0, 1);
    grid->addWidget(d->hScroll, 1, 0, 1, 2);
    grid->addWidget(d->separator, 2, 0, 1, 2);
    grid->addWidget(d->inBox, 3, 0, 1, 2);
    grid->setRowStretch(0, 1);
    root->addLayout(grid, 1);
    root->addWidget(d->rigBar);
    root->addWidget(d->statusBar);

    d->packetTimer = new QTimer(this);
    d->packetTimer->setObjectName(QStringLiteral("PacketTimer"));
    connect(d->packetTimer, &QTimer::timeout, this, &PktForm::PacketTimerTick);
    // Only a move made by the operator may scroll the text. Without the settingBars test, the
    // values ScrollBarsUpdate sets would come back here as scroll requests.
    connect(d->vScroll, &QScrollBar::valueChanged, this, [this](int value) {
        if (!d->initializing && !d->settingBars)
            d->screen.VScrollChanged(value);
    });
    connect(d->hScroll, &QScrollBar::valueChanged, this, [this](int value) {
        if (!d->initializing && Info().bPktHScroll)
            d->screen.SetOffset(value - 1);
    });
    // textEdited fires for the operator's edits but not for setText, so InBoxSet and the
    // correction made in InBoxEdited do not call the handler again.
    connect(d->inBox, &QLineEdit::textEdited, this, [this](const QString& text) { InBoxEdited(text); });
    for (QWidget* w : {static_cast<QWidget*>(this), d->outBox, static_cast<QWidget*>(d->inBox)})
        w->installEventFilter(this);
    // Panels 2 to 5 work as buttons: a QLabel has no click signal, so eventFilter picks up the
    // mouse release on them.
    for (int n = 2; n <= 5; ++n)
        if (QLabel* panel = MStatBar::Panel(this, n))
            panel->installEventFilter(this);
    d->hScroll->hide();
    d->inBox->hide();
    d->separator->hide();
}

// --- set-up and the terminal interface ----------------------------------------------------------------------

bool PktForm::InitializeBegin()
{
    // While this is set, resizing, scroll bar changes and the passing on of focus are ignored. It
    // is cleared just before RedrawForm, which then does the layout work once with all settings in
    // place.
    d->initializing = true;
    TavoInfo& info = Info();
    // At least one button is made even when the configured maximum is 0 or less. The number in the
    // object name matters: eventFilter reads the slot back from it.
    for (int i = 1; i <= std::max(info.iPacketFormMemoriesMax, 1); ++i) {
        auto* button = new QToolButton(d->rigBar);
        button->setObjectName(QStringLiteral("MemoryButton%1").arg(i));
        button->installEventFilter(this);
        // The clicked signal carries no modifier keys, so the ones eventFilter stored at the mouse
        // press are used.
        connect(button, &QToolButton::clicked, this, [this, i] { MemoryPress(i, Qt::LeftButton, d->memoryModifiers); });
        d->memoryButtons.push_back(button);
    }
    MHistory::HistoryLoad();
    MHistory::HistoryAdd(QStringLiteral("----- Start Session ") + MTime::FormatDateTime(4, info.bEuroDate, QString()), 0);
    MStatBar::StatusBarStartup(this);
    // The captions stand in panel order, panel n taking entry n - 2. StatusPanelsUpdate shows and
    // hides the panels with a list of flags in the same order; change both together.
    const char* panels[] = {"Pileup", "CW KB", "Scrolled", "Paused"};
    for (int n = 2; n <= 5; ++n)
        if (QLabel* panel = MStatBar::Panel(this, n)) {
            panel->setText(QLatin1String(panels[n - 2]));
            panel->hide();
        }
    d->message.clear();
    d->fadeMessage.clear();
    d->fadeShown.Invalidate();
    d->screen.Reset();
    FontTake();
    for (int i = 1; i <= 8; ++i) {
        SetPacketMessageMenuItem(i, info.sPktMsgs(i));
        SetCWMessageMenuItem(i, info.sCWMsgs(i));
    }
    MenuStatesSet();
    if (QLabel* clock = MStatBar::Panel(this, MStatBar::kClockPanel))
        clock->setVisible(info.bClockPacket && !info.sClockFormat.isEmpty());
    // A height of 0 means that no size has been stored yet. The defaults are twips, as closeEvent
    // stores them: at 96 dots per inch, 15 twips to the pixel, about 633 pixels wide and 547 high.
    if (info.lPktWindowHeight == 0) {
        info.lPktWindowHeight = 8200;
        info.lPktWindowWidth = 9500;
    }
    MCommon::WindowSetup(this, info.lPktWindowTop, info.lPktWindowLeft, info.lPktWindowHeight, info.lPktWindowWidth);
    ColorsApply();
    show();
    // Minimizing or maximizing comes after the normal geometry was set, so restoring the window
    // returns it to the stored place. The values 1 and 2 are the ones closeEvent writes.
    if (info.iPktWindowState == 1)
        showMinimized();
    else if (info.iPktWindowState == 2)
        showMaximized();
    d->initializing = false;
    RedrawForm();
    d->screen.ShowLive();
    FocusInput();
    return true;
}

// The stored fore and back colours are what PaintOutBox uses for each row. If the options hold the
// same colour for both, the text area alone falls back to black on white.
void PktForm::ColorsApply()
{
    const TavoInfo& info = Info();
    MFormSetup::FormColorsApply(this, MFormSetup::kColorsApply, info.lColorPktFore, info.lColorPktBack,
                                info.lColorPktFields);
    // The text area paints its rows itself; text the colour of its background would not be seen.
    d->fore = MFormSetup::ColorFromValue(info.lColorPktFore);
    d->back = MFormSetup::ColorFromValue(info.lColorPktBack);
    if (d->fore == d->back) {
        d->fore = Qt::black;
        d->back = Qt::white;
    }
    d->outBox->update();
    update();
}

void PktForm::InitializeEnd()
{
    // The spot windows open while the session starts, before this window counts as open, so their check
    // marks here were not kept in step: they start from the windows as they now stand.
    MenuStatesSet();
    // In split mode the input line shows its own caret, so the drawn cursor in the text area is
    // turned off.
    d->cursorEnabled = !Info().bPacketSplit;
    d->packetTimer->start(100);
    // Tells closeEvent that a full session ran and that its history and window position are to be
    // saved.
    d->initialized = true;
}

void PktForm::DisplayString(const QString& text, bool spotCheck)
{
    d->screen.DisplayString(text, spotCheck);
}

void PktForm::DisplayLine(const QString& text)
{
    d->screen.DisplayLine(text);
}

// The message stays until it is replaced. While the timer runs, the next tick combines it with the
// other status items; before the start and after the stop no tick comes, so the panel is written
// directly.
void PktForm::SetMessage(const QString& text)
{
    d->message = text;
    if (!d->packetTimer->isActive())
        if (QLabel* panel = MStatBar::Panel(this, 1))
            panel->setText(text);
}

// Works like SetMessage, but StatusPanelsUpdate removes the text after about seven seconds.
void PktForm::SetFadeMessage(const QString& text)
{
    d->fadeMessage = text;
    if (!d->packetTimer->isActive())
        if (QLabel* panel = MStatBar::Panel(this, 1))
            panel->setText(text);
}

void PktForm::InBoxSet(const QString& text)
{
    d->inBox->setText(text);
    d->inBox->setCursorPosition(int(text.size()));
}

QString PktForm::OutPartial() const
{
    return d->screen.OutPartial();
}

void PktForm::FocusInput()
{
    if (Info().bPacketSplit)
        d->inBox->setFocus();
    else
        d->outBox->setFocus();
}

// --- layout and drawing -------------------------------------------------------------------------------------

void PktForm::FontTake()
{
    // The window's own font is the fallback when no packet font is set. Metrics, text area and
    // input line must all get the same font, or measured positions would not match the drawn
    // characters.
    QFont font = this->font();
    if (Info().oPacketFont)
        Info().oPacketFont->SetObjectFont(font);
    d->FontSet(font);
    d->outBox->setFont(font);
    d->inBox->setFont(font);
}

// The full redraw is needed because a new line height changes both the minimum height and the
// number of rows that fit.
void PktForm::PacketFontApply()
{
    FontTake();
    RedrawForm();
}

// The order matters: visibility first, then the minimum height that depends on it, then the
// layout, and last GeometryUpdate, which reads the resulting size of the text area.
void PktForm::RedrawForm()
{
    const TavoInfo& info = Info();
    d->rigBar->setVisible(info.bPacketMemoriesEnabled);
    if (info.bPacketMemoriesEnabled)
        MemoryButtonsDisplayReset(true);
    if (QAction* item = d->Action("ReqMemories"))
        item->setChecked(info.bPacketMemoriesEnabled);
    d->inBox->setVisible(info.bPacketSplit);
    d->separator->setVisible(info.bPacketSplit && !info.bPktHScroll);
    if (QAction* item = d->Action("ReqSplit"))
        item->setChecked(info.bPacketSplit);
    d->hScroll->setVisible(info.bPktHScroll);
    d->hScroll->setEnabled(info.bPktHScroll);
    if (QAction* item = d->Action("ReqHScroll"))
        item->setChecked(info.bPktHScroll);
    // Without the bar the offset goes back to 0; otherwise the text would stay shifted with no
    // means of moving it back.
    d->screen.SetOffset(info.bPktHScroll ? d->hScroll->value() - 1 : 0);
    // At least three rows of text.
    const int least = d->lineHeight * (3 + (info.bPacketSplit ? 1 : 0)) + d->statusBar->sizeHint().height() +
                      (info.bPktHScroll ? d->hScroll->sizeHint().height() : 0) +
                      (info.bPacketMemoriesEnabled ? d->rigBar->sizeHint().height() : 0) + d->menuBar->sizeHint().height();
    // In split mode a fourth line height is added for the input line: with 16-pixel lines that
    // makes 64 instead of 48, plus the bars that are shown.
    setMinimumHeight(least);
    // Qt would otherwise lay out later from the event loop, and GeometryUpdate would read the old
    // height of the text area.
    if (layout())
        layout()->activate();
    GeometryUpdate();
}

void PktForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!d->initializing)
        GeometryUpdate();
}

// Only whole rows count, and one pixel is given up when the horizontal bar is hidden: 400 pixels
// with 16-pixel lines make 399 / 16 = 24 rows, with the bar shown 25. A height of 0 gives 0 rows,
// not a negative number.
void PktForm::GeometryUpdate()
{
    const int height = d->outBox->height() - (Info().bPktHScroll ? 0 : 1);
    d->screen.SetGeometry(std::max(height, 0) / d->lineHeight, d->outBox->width(), isMinimized());
    ScrollBarsUpdate();
    d->outBox->update();
}

void PktForm::ScrollBarsUpdate()
{
    PktScreen& s = d->screen;
    // Covers the range as well as the value, since a new range can move the value and raise
    // valueChanged too.
    d->settingBars = true;
    const bool on = s.VScrollOn();
    d->vScroll->setEnabled(on);
    if (on) {
        // The range is set before the value because a scroll bar clamps its value to the range in
        // force. When scrolling is off, the bar is only disabled and keeps its last range.
        if (d->vScroll->minimum() != s.VScrollMinimum() || d->vScroll->maximum() != s.VScrollMaximum())
            d->vScroll->setRange(s.VScrollMinimum(), s.VScrollMaximum());
        d->vScroll->setPageStep(s.RowCount());
        if (d->vScroll->value() != s.VScrollValue())
            d->vScroll->setValue(s.VScrollValue());
    }
    d->settingBars = false;
}

void PktForm::PaintOutBox(QWidget* box)
{
    QPainter painter(box);
    painter.fillRect(box->rect(), d->back);
    painter.setFont(d->font);
    const int lh = d->lineHeight;
    const int ascent = d->metrics.ascent();
    // Draws one run in swapped colours; start counts from 1. A run reaching past the text is
    // padded with blanks so that its bar has full length: 5 characters with start 4 and length 4
    // get 2 blanks. The pen is set back afterwards because the following rows rely on it.
    const auto segment = [&](int y, const QString& text, int start, int length) {
        if (start < 1 || length < 1)
            return;
        const QString padded = text.size() < start - 1 + length
                                   ? text + QString(start - 1 + length - text.size(), QLatin1Char(' '))
                                   : text;
        const int x = d->metrics.horizontalAdvance(padded.left(start - 1));
        const QString marked = padded.mid(start - 1, length);
        const int w = d->metrics.horizontalAdvance(marked);
        painter.fillRect(QRect(x, y, w, lh), d->fore);
        painter.setPen(d->back);
        painter.drawText(x, y + ascent, marked);
        painter.setPen(d->fore);
    };
    painter.setPen(d->fore);
    const std::vector<PktScreen::Row> rows = d->screen.Rows();
    int y = 0;
    for (const PktScreen::Row& row : rows) {
        painter.drawText(0, y + ascent, row.text);
        for (const auto& [start, length] : row.InvertedRuns())
            segment(y, row.text, start, length);
        // The cursor belongs to the unfinished last line and is drawn only in the live view
        // outside split mode. It is left out when the horizontal offset lies beyond the end of
        // that line.
        if (row.partial && d->cursorEnabled && d->cursorOn && !Info().bPacketSplit && !d->screen.ScrolledBack() &&
            d->screen.OutPartial().size() >= d->screen.Offset()) {
            const int x = d->metrics.horizontalAdvance(row.text);
            // Leaves about a tenth of the line height free above and below: a 16-pixel line gives
            // 2, so the cursor runs from y + 2 to y + 14.
            const int inset = int(std::nearbyint(lh / 10.0));
            painter.drawLine(x, y + inset, x, y + lh - inset);
        }
        y += lh;
    }
}

// --- the packet timer ------------------------------------------------------------------------------------

namespace {
// Each duty of the timer keeps its own guard: a box inside one duty does not let the next tick enter it.
template <typename F>
void Duty(bool& busy, F&& work)
{
    if (busy)
        return;
    busy = true;
    // The flag must be cleared after an exception as well, or this duty would never run again. The
    // exception is passed on, so the remaining duties of that tick are skipped.
    try {
        work();
    } catch (...) {
        busy = false;
        throw;
    }
    busy = false;
}
}  // namespace

// Runs the duties in a fixed order, each with its own slot in dutyBusy; a new duty needs an unused
// index. If one of them opens a box, later ticks skip that duty but still run the others.
void PktForm::PacketTimerTick()
{
    bool* busy = d->dutyBusy.data();
    const TavoInfo& info = Info();
    Duty(busy[0], [&] {
        // The countdown moves only while the cursor is enabled. Five ticks of 100 ms make half a
        // second for each phase; in split mode or when scrolled back the phase stays as it is.
        if (!d->cursorEnabled || --d->blink > 0)
            return;
        d->blink = 5;
        if (!info.bPacketSplit && !d->screen.ScrolledBack()) {
            d->cursorOn = !d->cursorOn;
            d->outBox->update();
        }
    });
    Duty(busy[1], [&] {
        // Port type 0 is polled here, and data is fetched only in state 3. KeepAliveDuty serves
        // type 1.
        if (info.iPktPortType != 0)
            return;
        int state = 0, in = 0, out = 0;
        PktSerial& serial = PktSerial::Current();
        if (serial.GetStatus(state, in, out) && state == 3)
            serial.GetData();
    });
    // Received text changes the scroll range without touching the bar, so the bar is brought into
    // line on each tick.
    Duty(busy[2], [&] { ScrollBarsUpdate(); });
    // One step for each tick while a file name is set, so sending a file does not hold up the
    // window.
    Duty(busy[3], [&] {
        if (!MPacket::Get().sSendFileName.isEmpty())
            MPacket::SendFileStep();
    });
    Duty(busy[4], [&] { MCWSubs::CWTimerTick(this, 4, false, Flags() & MPacket::FlagCWKeyboard); });
    Duty(busy[5], [&] {
        const MCWSubs::State& cw = MCWSubs::Get();
        if (cw.iCurrentSpeed != d->shownSpeed) {
            // A shown speed of 0 means that none has been seen yet, so the first value is taken
            // silently: 0 to 24 says nothing, 24 to 26 shows "CW Speed 26".
            if (d->shownSpeed != 0)
                SetFadeMessage(QStringLiteral("CW Speed ") + QString::number(cw.iCurrentSpeed));
            d->shownSpeed = cw.iCurrentSpeed;
        }
        if (QAction* item = d->Action("ReqTune"))
            item->setChecked(cw.bKeyDown);
        if (QAction* item = d->Action("ReqPause"))
            item->setChecked(cw.bPaused);
    });
    Duty(busy[6], [&] { StatusPanelsUpdate(false); });
    // Hands over the text after the last line end, because a prompt that waits for an answer often
    // has no line end.
    Duty(busy[7], [&] { MNodes::NodeTimer(d->screen.OutPartial()); });
    Duty(busy[8], [&] { KeepAliveDuty(); });
}

// Compares the present state with what was last shown and rebuilds the status text only on a
// change, since this runs ten times a second. With force the rebuild happens in any case.
void PktForm::StatusPanelsUpdate(bool force)
{
    bool changed = force;
    if (!d->fadeMessage.isEmpty()) {
        // A new text starts the clock; a later tick that finds more than 7000 ms gone clears it.
        // Setting the same text again while it is shown does not extend its time.
        if (d->fadeMessage != d->shownFade) {
            d->fadeShown.Start();
            d->shownFade = d->fadeMessage;
            changed = true;
        } else if (!d->fadeShown.IsValid()) {
            // Reached when the text equals the last one shown but the clock was invalidated, as
            // InitializeBegin does.
            d->fadeShown.Start();
            changed = true;
        } else if (d->fadeShown.ElapsedMs() > 7000) {
            d->fadeMessage.clear();
            d->shownFade.clear();
            d->fadeShown.Invalidate();
            changed = true;
        }
    }
    if (d->message != d->shownMessage) {
        d->shownMessage = d->message;
        changed = true;
    }
    const int flags = Flags();
    if (flags != d->shownFlags) {
        d->shownFlags = flags;
        changed = true;
    }
    if (!changed)
        return;
    const MPacket::State& st = MPacket::Get();
    QStringList items;
    if (flags & MPacket::FlagTotalsLoading)
        items << QStringLiteral("Loading Totals Database...");
    items << d->fadeMessage << d->message;
    if (!st.sSendFileName.isEmpty())
        items << QStringLiteral("Send: ") + st.sSendFileName;
    if (flags & MPacket::FlagRecording)
        items << QStringLiteral("Recording: ") + st.sRecordFileName;
    // An empty string equals QString(), so unused items disappear and no stray commas remain: only
    // a fade text and a message give "CW Speed 26, " followed by the message.
    items.removeAll(QString());
    const QString text = items.join(QStringLiteral(", "));
    if (QLabel* panel = MStatBar::Panel(this, 1); panel && panel->text() != text)
        panel->setText(text);
    // Entry n - 2 belongs to panel n, in the order of the captions InitializeBegin sets.
    const int bits[] = {MPacket::FlagPileup, MPacket::FlagCWKeyboard, MPacket::FlagScrolled, 0x0001};
    for (int n = 2; n <= 5; ++n)
        if (QLabel* panel = MStatBar::Panel(this, n))
            panel->setVisible(flags & bits[n - 2]);
}

// Acts only for port type 1 in state 3 with a deadline that has passed. Sending the keep-alive
// command takes precedence; reconnecting is used only when the command is off or its minutes are
// not positive.
void PktForm::KeepAliveDuty()
{
    const TavoInfo& info = Info();
    MPacket::State& st = MPacket::Get();
    if (info.iPktPortType != 1 || !st.oKeepAliveDue.IsSet())
        return;
    int state = 0, in = 0, out = 0;
    PktInternet& net = PktInternet::Current();
    if (!net.GetStatus(state, in, out) || state != 3)
        return;
    if (!st.oKeepAliveDue.HasPassed())
        return;
    if (info.bPktKeepAliveEnabled && info.iPktKeepAliveMinutes > 0) {
        // The product is formed in 64 bits because a plain int would overflow above 35791 minutes.
        // Ten minutes make 600000 ms.
        st.oKeepAliveDue.SetIn(qint64(info.iPktKeepAliveMinutes) * 60000);
        MPacket::PacketSend(info.sPktKeepAliveCommand + QLatin1Char('\r'));
    } else if (info.bPktKeepAliveEnabled2 && info.iPktKeepAliveMinutes2 > 0) {
        // The deadline moves first: ticks during the connect wait must not start a second attempt.
        st.oKeepAliveDue.SetIn(qint64(info.iPktKeepAliveMinutes2) * 60000);
        // With no address the present connection is left open, and as the deadline has already
        // moved, the next try comes a full interval later.
        const QString address = info.sPktNetPortAddress.trimmed();
        if (address.isEmpty())
            return;
        // The old connection is closed before the new one is opened. The address may name a node
        // script instead of a host, which is then opened as a file.
        net.PortClose();
        if (MNodes::IsNodeFile(address))
            MNodes::NodeFileOpen(address);
        else
            net.PortOpen(address);
        DisplayLine(QStringLiteral("*** Auto-reconnect *** ") + MTime::FormatDateTime(4, info.bEuroDate, QString()));
    }
}

// --- unload ----------------------------------------------------------------------------------------------

void PktForm::closeEvent(QCloseEvent* event)
{
    event->accept();
    // The unload work is done once; a further close is simply accepted.
    if (d->unloaded)
        return;
    d->unloaded = true;
    // Turns the resize and scroll handlers off again for the shutdown. The timer stops before
    // SetMessage, so the text is written to the panel at once instead of waiting for a tick.
    d->initializing = true;
    d->packetTimer->stop();
    SetMessage(QStringLiteral("Shutting Down..."));
    TavoInfo& info = Info();
    // A window closed before InitializeEnd leaves the stored history and position untouched.
    if (d->initialized) {
        // Saving must come before HistoryReset. The unfinished last line is passed along because
        // it is held by the screen.
        if (info.bPktHistory)
            MHistory::HistorySave(d->screen.OutPartial());
        MHistory::HistoryReset();
        // The size of a minimized or maximized window is not stored, as it would replace the
        // normal size to which the window is restored.
        if (!isMinimized() && !isMaximized()) {
            info.lPktWindowTop = MFormSetup::FormTop(this);
            info.lPktWindowLeft = MFormSetup::FormLeft(this);
            info.lPktWindowHeight = Twips::FromPixelsY(height());
            info.lPktWindowWidth = Twips::FromPixelsX(width());
        }
        info.iPktWindowState = isMinimized() ? 1 : isMaximized() ? 2 : 0;
        const Tavo::State& flags = Tavo::Get();
        WindowRegistry& windows = WindowRegistry::Current();
        if (flags.bSpotMapWindowOpen && windows.SpotMapShow)
            windows.SpotMapShow(false);
        if (flags.bSpotHistoryWindowOpen && windows.SpotHistoryShow)
            windows.SpotHistoryShow(false);
    }
    // Runs for each unload, even after an incomplete start, and comes last, once history and
    // settings have been dealt with.
    MPacket::PacketEnd();
}
