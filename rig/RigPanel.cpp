/*
 * Drives a window that stores, recalls and edits 100 rig and rotor memory slots and tunes the rig.
 * Slider, step button and wheel input only leaves a pending request, which a 50 ms timer carries
 * out through RigPort. Memory buttons, the popup and memory stepping share MemoryButtonDiddle,
 * while typed frequencies come in through an application-wide key filter. bPanelReady is the
 * common gate: while it is false, slider, step, wheel and memory clicks are ignored. TabSelect
 * must run before the buttons are used, because it sets the bank and the number of buttons shown.
 * Settings live in TavoInfo and are written out on close.
 */
#include "rig/RigPanel.h"

#include "core/FormControls.h"
#include "core/LogWindowLink.h"
#include "core/MCommon.h"
#include "core/MFormSetup.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "core/MWheel.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "platform/Twips.h"
#include "platform/Ui.h"
#include "rig/MRigRotorMemories.h"
#include "rig/RigEnv.h"
#include "rig/RigPanelTuning.h"
#include "rig/RigPort.h"
#include "rig/RotorEnv.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QTimer>

using namespace RigPanelTuning;

namespace {

// Becomes null by itself when Qt deletes the closed window, so it cannot dangle. The panel is not
// owned here; WA_DeleteOnClose frees it.
QPointer<RigPanel> gPanel;

const QString kCaption = QStringLiteral("Brevon Rig Panel");
// A private format, so memory buttons take drops from one another and refuse ordinary text or
// files dragged in from elsewhere.
const char* const kMemoryMime = "application/x-brevon-memory-slot";
// A twip is 1/1440 inch, so a button is a little over half an inch wide. The grid, the tab strip
// and the window width are all worked out from these two sizes.
constexpr int kButtonW = 760;  // twips
constexpr int kButtonH = 315;
// The index is the id of the matching radio button in inputMode_: 0 is USB, 5 is DATA. The
// captions in ControlsBuild and the letter keys in FrequencyKeyEntry rely on the same order, so a
// change here must be made in all three places.
const char* const kInputModes[] = {"USB", "LSB", "CW", "AM", "FM", "DATA"};

int X(int twips)
{
    return Twips::ToPixelsX(twips);
}
int Y(int twips)
{
    return Twips::ToPixelsY(twips);
}

// A memory button: records the press (button, modifiers), starts a Shift drag of a non-empty slot and
// takes drops of other memory buttons.
class MemoryButtonWidget : public QPushButton {
public:
    MemoryButtonWidget(RigPanel* panel, int n) : QPushButton(panel), panel_(panel), n_(n)
    {
        setObjectName(QStringLiteral("MemoryButton"));
        setProperty("index", n);
        setAcceptDrops(true);
        // Without this a click would pull the focus away from the hidden focus holder, and the
        // space bar would then act on the button last clicked.
        setFocusPolicy(Qt::NoFocus);
        setAutoDefault(false);
    }

protected:
    // The base class is not called, so the button acts on the press and QPushButton never emits
    // clicked for it. The slot is worked out here because the same button stands for another slot
    // on another bank.
    void mousePressEvent(QMouseEvent* event) override
    {
        const Qt::KeyboardModifiers modifiers = event->modifiers();
        const int slot = panel_->MemoryButtonSlot(n_);
        if (event->button() == Qt::RightButton) {
            if (modifiers == Qt::NoModifier)
                panel_->MemoryPopupShow(n_, event->globalPosition().toPoint());
            return;
        }
        if (event->button() == Qt::LeftButton && modifiers == Qt::ShiftModifier) {
            if (TavoInfo::Current().iRigRotorMemoryType(slot) != MRigRotorMemories::TypeEmpty) {
                auto* drag = new QDrag(this);
                auto* mime = new QMimeData;
                // The slot travels as decimal text, not the button number, so the source is still
                // right whatever bank is showing when the drop lands.
                mime->setData(QLatin1String(kMemoryMime), QByteArray::number(slot));
                drag->setMimeData(mime);
                // Blocks until the drag ends. The move itself is made by the target button,
                // through its dropEvent and the panel's MemoryDrop; the source does nothing
                // afterwards.
                drag->exec(Qt::MoveAction);
            }
            return;
        }
        if (event->button() == Qt::LeftButton)
            panel_->MemoryButtonClick(n_, modifiers);
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        // Qt delivers a drop only to a widget that accepted the drag on entry, so this check is
        // also what keeps foreign data out of dropEvent.
        if (event->mimeData()->hasFormat(QLatin1String(kMemoryMime)))
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override
    {
        // Data that is no number turns into 0, which MemoryDrop refuses as out of range.
        panel_->MemoryDrop(event->mimeData()->data(QLatin1String(kMemoryMime)).toInt(), n_);
        event->acceptProposedAction();
    }

private:
    RigPanel* panel_;
    int n_;
};

}  // namespace

RigPanel::Links& RigPanel::Seams()
{
    // One set of callbacks for the whole program, made on first use. A callback may be empty, so
    // callers test it before calling, as MemoryButtonsDisplayReset does.
    static Links links;
    return links;
}

RigPanel* RigPanel::Loaded()
{
    // A closed window lives on until Qt gets round to deleting it. The bClosing_ test hides it
    // during that time, so Load makes a new panel instead of raising one that is going away.
    return gPanel && !gPanel->bClosing_ ? gPanel.data() : nullptr;
}

RigPanel* RigPanel::Load()
{
    // There is one live panel at a time: an existing one is restored from minimized and brought to
    // the front, with its state kept.
    if (RigPanel* panel = Loaded()) {
        panel->showNormal();
        panel->raise();
        return panel;
    }
    gPanel = new RigPanel;
    gPanel->show();
    return gPanel;
}

void RigPanel::Register(std::function<void()>& show, std::function<void()>& unload)
{
    // Hands out the two entry points as plain functions, so the caller can show or close the
    // window without knowing the class. Closing when no panel is loaded does nothing.
    show = [] { Load(); };
    unload = [] {
        if (RigPanel* panel = Loaded())
            panel->close();
    };
}

RigPanel::RigPanel()
{
    setObjectName(QStringLiteral("RigPanel"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(kCaption);
    // The widgets must exist before PanelInitialize, which sets their values, lays them out and
    // may already report through them.
    ControlsBuild();
    MHelp::HelpContextSet(this, kHelpContext);
    PanelInitialize();
}

RigPanel::~RigPanel()
{
    // PanelClose removes the filter too. Removing it twice is harmless, and this covers a panel
    // destroyed without a close event.
    qApp->removeEventFilter(this);
}

void RigPanel::ControlsBuild()
{
    sliderFreq_ = new QSlider(Qt::Horizontal, this);
    sliderFreq_->setObjectName(QStringLiteral("SliderFreq"));
    sliderFreq_->setRange(0, 999);
    sliderFreq_->setFocusPolicy(Qt::NoFocus);
    // Only notes the position; Timer1Tick does the tuning. While the slider is dragged, later
    // values overwrite earlier ones, so a slow rig gets the latest position and no queue of old
    // ones. The bPanelReady test also drops moves made by the program itself.
    connect(sliderFreq_, &QSlider::valueChanged, this, [this](int value) {
        if (bPanelReady)
            lPendingSliderKHz = value;
    });

    frameUpDown_ = new QFrame(this);
    frameUpDown_->setObjectName(QStringLiteral("FrameUpDown"));
    auto* row = new QHBoxLayout(frameUpDown_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    const char* const middles[] = {"mHz", "100", "10", "Band"};
    for (int g = 0; g < 4; ++g) {
        auto makeButton = [this, g](const QString& caption, const char* name) {
            QPushButton* b = FormControls::Button(frameUpDown_, caption, QString::fromLatin1(name));
            b->setProperty("index", g);
            b->setFocusPolicy(Qt::NoFocus);
            // Every middle button gets at least the room of the widest caption in the current
            // font, so a large font does not cut the text when the twip width is too small.
            const int room = b->fontMetrics().horizontalAdvance(QStringLiteral("Band")) + X(180);
            b->setFixedSize(std::max(X(g == 3 ? 480 : 360), room), Y(300));
            return b;
        };
        QPushButton* down = makeButton(QStringLiteral("-"), "CmdDown");
        QPushButton* middle = makeButton(QString::fromLatin1(middles[g]), "CmdUpDown");
        QPushButton* up = makeButton(QStringLiteral("+"), "CmdUp");
        down->setFixedWidth(X(240));
        up->setFixedWidth(X(240));
        // The caption is more than a label: StepButtonPress reads it to find the step size, so
        // changing the text changes how far the - and + beside it tune.
        stepCaptions_[size_t(g)] = middle;
        connect(down, &QPushButton::clicked, this, [this, g] { StepButtonPress(g, -1); });
        connect(up, &QPushButton::clicked, this, [this, g] { StepButtonPress(g, +1); });
        // Only the third group has a choice of step, and a right click on its caption changes it.
        // A left click on a middle button has no action.
        if (g == 2) {
            middle->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(middle, &QWidget::customContextMenuRequested, this, [this] { StepCaptionCycle(); });
        }
        row->addWidget(down);
        row->addWidget(middle);
        row->addWidget(up);
        row->addSpacing(X(60));
    }
    comboModes_ = new QComboBox(frameUpDown_);
    comboModes_->setObjectName(QStringLiteral("ComboModes"));
    comboModes_->addItems({QStringLiteral("CW"), QStringLiteral("USB"), QStringLiteral("LSB"), QStringLiteral("AM"),
                           QStringLiteral("FM"), QStringLiteral("RTTY")});
    comboModes_->setPlaceholderText(QStringLiteral("Mode"));
    // "Mode" is the list's caption, not a greyed hint.
    QPalette modes = comboModes_->palette();
    modes.setColor(QPalette::PlaceholderText, modes.color(QPalette::ButtonText));
    comboModes_->setPalette(modes);
    // No entry stays selected, so the closed list shows its caption. The list works as a menu of
    // commands and does not show the rig's mode.
    comboModes_->setCurrentIndex(-1);
    comboModes_->setFocusPolicy(Qt::NoFocus);
    // The activated signal comes from a user's pick only, so the resets to -1 in the code do not
    // send a mode to the rig.
    connect(comboModes_, &QComboBox::activated, this, [this](int index) { ModeListPick(comboModes_->itemText(index)); });
    row->addWidget(comboModes_);

    tabBody_ = new QFrame(this);
    tabBody_->setObjectName(QStringLiteral("TabBody"));
    tabBody_->setFrameShape(QFrame::StyledPanel);
    tabStrip_ = new QTabBar(this);
    tabStrip_->setObjectName(QStringLiteral("TabStrip"));
    tabStrip_->setFocusPolicy(Qt::NoFocus);
    tabStrip_->setExpanding(false);
    tabStrip_->setDrawBase(false);
    // Tabs count from 1 while the tab bar's index counts from 0: index 0 is bank 1, captioned 01,
    // and index 10 is the options tab, number 11.
    for (int t = 1; t <= 10; ++t)
        tabStrip_->addTab(QStringLiteral("%1").arg(t, 2, 10, QLatin1Char('0')));
    tabStrip_->addTab(QStringLiteral("Opts"));
    // Listens to the click and not to a change of the current tab. TabSelect sets the current tab
    // itself, which would call it again otherwise, and a click on the tab already marked still
    // works. The index is -1 when the click hits no tab.
    connect(tabStrip_, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0)
            TabSelect(index + 1);
    });

    frameMemories_ = new QFrame(this);
    frameMemories_->setObjectName(QStringLiteral("FrameMemories"));

    // Options view.
    frameOptions_ = new QGroupBox(QStringLiteral("Options"), this);
    frameOptions_->setObjectName(QStringLiteral("FrameOptions"));
    checkShowControls_ = new QCheckBox(QStringLiteral("Show Frequency Controls"), frameOptions_);
    checkShowControls_->setObjectName(QStringLiteral("CheckShowControls"));
    comboButtonCount_ = new QComboBox(frameOptions_);
    comboButtonCount_->setObjectName(QStringLiteral("ComboButtonCount"));
    comboButtonCount_->setEditable(true);
    comboButtonCount_->addItems({"10", "20", "30", "40", "50"});
    comboScroller_ = new QComboBox(frameOptions_);
    comboScroller_->setObjectName(QStringLiteral("ComboScroller"));
    // Kinds are added in order from 1, so an entry's index is its kind less one. PanelResize
    // depends on that when it selects the stored kind.
    for (int kind = 1; kind <= 8; ++kind)
        comboScroller_->addItem(WheelItemOfKind(kind));
    QPushButton* rigConfig = FormControls::Button(frameOptions_, QStringLiteral("&Rig Config"), QStringLiteral("CmdRigConfig"));
    QPushButton* rotorConfig =
        FormControls::Button(frameOptions_, QStringLiteral("R&otor Config"), QStringLiteral("CmdRotorConfig"));
    QPushButton* optionsOK = FormControls::Button(frameOptions_, QStringLiteral("&OK"), QStringLiteral("CmdOptionsOK"));
    QPushButton* optionsCancel =
        FormControls::Button(frameOptions_, QStringLiteral("&Cancel"), QStringLiteral("CmdOptionsCancel"));
    QPushButton* optionsHelp = FormControls::Button(frameOptions_, QStringLiteral("&Help"), QStringLiteral("CmdOptionsHelp"));
    auto* og = new QGridLayout(frameOptions_);
    og->addWidget(checkShowControls_, 0, 0, 1, 4);
    og->addWidget(new QLabel(QStringLiteral("Show"), frameOptions_), 1, 0);
    og->addWidget(comboButtonCount_, 1, 1);
    og->addWidget(new QLabel(QStringLiteral("Buttons"), frameOptions_), 1, 2);
    og->addWidget(new QLabel(QStringLiteral("Mousewheel"), frameOptions_), 2, 0);
    og->addWidget(comboScroller_, 2, 1, 1, 2);
    og->addWidget(rigConfig, 0, 4);
    og->addWidget(rotorConfig, 1, 4);
    auto* optionButtons = new QHBoxLayout;
    optionButtons->addStretch();
    optionButtons->addWidget(optionsOK);
    optionButtons->addWidget(optionsCancel);
    optionButtons->addWidget(optionsHelp);
    og->addLayout(optionButtons, 3, 0, 1, 5);
    connect(optionsOK, &QPushButton::clicked, this, &RigPanel::OptionsOK);
    connect(optionsCancel, &QPushButton::clicked, this, &RigPanel::OptionsCancel);
    connect(optionsHelp, &QPushButton::clicked, this, [this] {
        MHelp::HelpShowContext(kHelpContext);
        FocusHold();
    });
    connect(rigConfig, &QPushButton::clicked, this, [this] { RigEnv::ShowFor(this); });
    connect(rotorConfig, &QPushButton::clicked, this, [this] { RotorEnv::ShowFor(this); });

    // Set-frequency view.
    frameSetFreq_ = new QGroupBox(QStringLiteral("Set Frequency/Mode"), this);
    frameSetFreq_->setObjectName(QStringLiteral("FrameSetFreqMode"));
    textSetFreq_ = new QLineEdit(frameSetFreq_);
    textSetFreq_->setObjectName(QStringLiteral("TextSetFreq"));
    inputMode_ = new QButtonGroup(frameSetFreq_);
    inputUnit_ = new QButtonGroup(frameSetFreq_);
    auto* sg = new QGridLayout(frameSetFreq_);
    sg->addWidget(new QLabel(QStringLiteral("Frequency"), frameSetFreq_), 0, 0);
    sg->addWidget(textSetFreq_, 0, 1, 1, 2);
    const char* const modeCaptions[] = {"USB", "LSB", "CW", "AM", "FM", "Data"};
    for (int i = 0; i < 6; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(modeCaptions[i]), frameSetFreq_);
        option->setObjectName(QStringLiteral("OptionMode") + QString::fromLatin1(modeCaptions[i]));
        option->setFocusPolicy(Qt::NoFocus);
        // The id ties the button to its name in kInputModes, which InputMode looks up.
        inputMode_->addButton(option, i);
        sg->addWidget(option, 1 + i / 3, i % 3);
    }
    const char* const units[] = {"kHz", "mHz"};
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(units[i]), frameSetFreq_);
        option->setObjectName(QStringLiteral("OptionUnit") + QString::fromLatin1(units[i]));
        option->setFocusPolicy(Qt::NoFocus);
        // Id 0 is kHz and 1 is MHz. FrequencyApply, the K and M keys and PanelClose test these
        // numbers.
        inputUnit_->addButton(option, i);
        sg->addWidget(option, 1 + i, 3);
    }
    QPushButton* setOK = FormControls::Button(frameSetFreq_, QStringLiteral("&OK"), QStringLiteral("CmdSetOK"));
    QPushButton* setCancel = FormControls::Button(frameSetFreq_, QStringLiteral("&Cancel"), QStringLiteral("CmdSetCancel"));
    QPushButton* setHelp = FormControls::Button(frameSetFreq_, QStringLiteral("&Help"), QStringLiteral("CmdSetHelp"));
    // The buttons take no focus, so after a click the caret stays in the frequency field and
    // typing can go on.
    for (QPushButton* b : {setOK, setCancel, setHelp})
        b->setFocusPolicy(Qt::NoFocus);
    auto* setButtons = new QHBoxLayout;
    setButtons->addWidget(setOK);
    setButtons->addWidget(setCancel);
    setButtons->addWidget(setHelp);
    sg->addLayout(setButtons, 3, 0, 1, 4);
    // The buttons send the same keys the operator would type, so mouse and keyboard share one path
    // in FrequencyKeyEntry.
    connect(setOK, &QPushButton::clicked, this, [this] { FrequencyKeyEntry(Qt::Key_Return, QStringLiteral("\r")); });
    connect(setCancel, &QPushButton::clicked, this, [this] { FrequencyKeyEntry(Qt::Key_Escape, QString()); });
    connect(setHelp, &QPushButton::clicked, this, [this] {
        MHelp::HelpShowContext(kHelpContext);
        textSetFreq_->setFocus();
    });

    // The focus holder and the wheel receiver stand outside the visible area.
    focusButton_ = new QPushButton(this);
    focusButton_->setObjectName(QStringLiteral("FocusButton"));
    focusButton_->setGeometry(-200, -200, 10, 10);
    scrollBar_ = new QScrollBar(Qt::Horizontal, this);
    scrollBar_->setObjectName(QStringLiteral("ScrollBar"));
    scrollBar_->setGeometry(-400, -200, 100, 10);
    connect(scrollBar_, &QScrollBar::valueChanged, this, &RigPanel::WheelMoved);

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    connect(timer1_, &QTimer::timeout, this, &RigPanel::Timer1Tick);
}

void RigPanel::PanelInitialize()
{
    TavoInfo& info = TavoInfo::Current();
    // Stays false until the end, so the values set below are not taken for the operator's input.
    // If a step throws, it remains false and the timer, slider, step buttons, wheel and memory
    // clicks do nothing.
    bPanelReady = false;
    Tavo::Get().bRigPanelWindowOpen = false;
    try {
        // -1 means that no slider request waits. Zero cannot be used for that, as it is a real
        // slider position.
        lPendingSliderKHz = -1;
        ButtonsEnsure(1);
        iButtonCount = info.iRigPanelButtonCount;
        iWheelStepType = info.iRigPanelScrollType;
        MCommon::WindowSetup(this, info.lRigPanelWindowTop, info.lRigPanelWindowLeft, 0, 0);
        if (info.iRigPanelWindowState == 1)
            setWindowState(Qt::WindowMinimized);
        // The wheel is read from the bar's changes, so it starts in the middle with the same room
        // both ways. WheelMoved brings it back to 0 when it reaches an end.
        scrollBar_->setRange(-15000, 15000);
        scrollBar_->setValue(0);
        lastWheel_ = 0;
        MWheel::FormHook(this, scrollBar_, 1);
        iPendingStepDirection = 0;
        comboModes_->setCurrentIndex(-1);
        TabSelect(info.iRigPanelCurrentBank);
        if (info.iRigPanelCurrentBank < 1 || info.iRigPanelCurrentBank > 10) {
            // A stored bank out of range: the first bank, so that no slot outside 1-100 is addressed.
            TabSelect(1);
        }
        // Installed on the application because key presses go to whichever child has the focus.
        // eventFilter then picks out those that belong to this window.
        qApp->installEventFilter(this);
        // Ticks come through the event loop, so none can run before this method has returned and
        // bPanelReady is set.
        timer1_->start(50);
        bPanelReady = true;
        Tavo::Get().bRigPanelWindowOpen = true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Problems intializing Rig Panel window"),
                                  QStringLiteral("Intialize Rig Panel"));
    }
}

// --- layout ---------------------------------------------------------------------------------------------

void RigPanel::ButtonsEnsure(int count)
{
    // Buttons are made on demand, 100 at most, and are kept when a smaller number is shown later.
    // The list is only appended to, so button n is always at index n - 1.
    while (memoryButtons_.size() < count && memoryButtons_.size() < 100) {
        const int n = int(memoryButtons_.size()) + 1;
        auto* button = new MemoryButtonWidget(this, n);
        // The panel passed to the constructor is the one the button calls back; its parent on
        // screen is the frame. Changing the parent hides the button, so PanelResize has to show
        // it.
        button->setParent(frameMemories_);
        // Ten buttons to a row, filled from the left. Button 23 gives column 22 % 10 = 2 and row
        // 22 / 10 = 2, so it stands at 1520 by 630 twips in the frame.
        button->setGeometry(X(((n - 1) % 10) * kButtonW), Y(((n - 1) / 10) * kButtonH), X(kButtonW), Y(kButtonH));
        memoryButtons_.append(button);
    }
}

QPushButton* RigPanel::MemoryButton(int n) const
{
    // Buttons are numbered from 1. A number with no button made yet gives null, so callers that
    // use the result directly must have called ButtonsEnsure for it.
    return n >= 1 && n <= memoryButtons_.size() ? memoryButtons_[n - 1] : nullptr;
}

void RigPanel::PanelResize(int view)
{
    try {
        // Lays out the whole window for one view, from the top down: next is the lower edge of the
        // tuning controls and bottom that of the view. FrequencyKeyEntry and Timer1Tick read iView
        // to know what is showing.
        iView = view;
        TavoInfo& info = TavoInfo::Current();
        const int stripWidth = X(10 * kButtonW + 280);
        int next = Y(80);
        // The frequency entry view hides slider and step buttons even when the option is on, and
        // the window shrinks to the entry box.
        const bool controls = info.bRigPanelShowFrequencyControls && view != ViewSetFrequency;
        sliderFreq_->setVisible(controls);
        frameUpDown_->setVisible(controls);
        if (controls) {
            sliderFreq_->setGeometry(X(80), Y(80), stripWidth, sliderFreq_->sizeHint().height());
            const QSize row = frameUpDown_->sizeHint();
            frameUpDown_->setGeometry(X(80) + (stripWidth - row.width()) / 2, sliderFreq_->geometry().bottom() + Y(140),
                                      row.width(), row.height());
            next = frameUpDown_->geometry().bottom();
        }
        int bottom = next;
        const int stripTop = next + Y(140);
        const int tabHeight = tabStrip_->sizeHint().height();
        frameMemories_->setVisible(view == ViewMemories);
        frameOptions_->setVisible(view == ViewOptions);
        frameSetFreq_->setVisible(view == ViewSetFrequency);
        tabStrip_->setVisible(view != ViewSetFrequency);
        tabBody_->setVisible(view != ViewSetFrequency);
        if (view == ViewMemories) {
            // Must come before the loop, which uses the buttons without a null test.
            ButtonsEnsure(iButtonsShown);
            for (int n = 1; n <= iButtonsShown; ++n)
                MemoryButton(n)->show();
            // Rounds up to full rows: 15 buttons give (15 + 9) / 10 = 2 rows. The strip then gets
            // one row more for the tabs, (2 + 1) * 315 + 280 = 1225 twips.
            const int rows = (std::max(iButtonsShown, 0) + 9) / 10;
            const int stripHeight = Y((rows + 1) * kButtonH + 280);
            tabStrip_->setGeometry(X(80), stripTop, stripWidth, tabHeight);
            // Starts one pixel above the lower edge of the tabs, so the two borders overlap and
            // the tab looks joined to its page.
            tabBody_->setGeometry(X(80), stripTop + tabHeight - 1, stripWidth, stripHeight - tabHeight + 1);
            frameMemories_->setGeometry(X(80) + X(110), stripTop + Y(470), X(10 * kButtonW), Y(rows * kButtonH));
            // The page and the button frame are siblings that overlap, so the frame has to be on
            // top to be seen and clicked.
            frameMemories_->raise();
            bottom = stripTop + stripHeight;
        } else if (view == ViewOptions) {
            const int count = iButtonCount;
            // Finds the list entry for the stored count: 30 gives 30 / 10 - 1 = 2. A count that is
            // not in the list, such as 35 or 60, shows as the first entry.
            const int countIndex = count % 10 == 0 && count >= 10 && count <= 50 ? count / 10 - 1 : 0;
            comboButtonCount_->setCurrentIndex(countIndex);
            comboButtonCount_->setEditText(comboButtonCount_->itemText(countIndex));
            // The controls are filled from the settings whenever this view is laid out, which is
            // why OptionsCancel has nothing to undo. A wheel kind outside 1-8 shows as the 10k
            // step.
            comboScroller_->setCurrentIndex(iWheelStepType >= 1 && iWheelStepType <= 8 ? iWheelStepType - 1 : Step10k - 1);
            checkShowControls_->setChecked(info.bRigPanelShowFrequencyControls);
            const QSize options = frameOptions_->sizeHint();
            const int stripHeight = options.height() + Y(560);
            tabStrip_->setGeometry(X(80), stripTop, stripWidth, tabHeight);
            tabBody_->setGeometry(X(80), stripTop + tabHeight - 1, stripWidth, stripHeight - tabHeight + 1);
            frameOptions_->setGeometry(X(80) + X(140), stripTop + Y(420), std::min(options.width(), stripWidth - X(280)),
                                       options.height());
            frameOptions_->raise();
            bottom = stripTop + stripHeight;
        } else {
            const QSize set = frameSetFreq_->sizeHint();
            frameSetFreq_->setGeometry(X(80) + (stripWidth - set.width()) / 2, next + Y(80), set.width(), set.height());
            // The field starts empty at each entry, so FrequencyKeyEntry has to put in the first
            // digit after this call, not before.
            textSetFreq_->clear();
            bottom = frameSetFreq_->geometry().bottom();
        }
        // The saved unit and mode are applied once. After that the radio buttons hold the state
        // themselves, so the operator's last choice is still set when the next frequency is typed.
        if (bFirstLayout_) {
            bFirstLayout_ = false;
            inputUnit_->button(info.sRigPanelInputFormat.toUpper() == QLatin1String("MHZ") ? 1 : 0)->setChecked(true);
            const QString mode = info.sRigPanelInputMode.toUpper();
            // A stored mode that matches none of the names leaves id 0, which is USB.
            int modeId = 0;
            for (int i = 0; i < 6; ++i)
                if (mode == QLatin1String(kInputModes[i]))
                    modeId = i;
            inputMode_->button(modeId)->setChecked(true);
        }
        // The size is fixed, so it has to be set again for every layout; the operator cannot
        // resize the window to reach something cut off.
        setFixedSize(stripWidth + X(160), bottom + Y(80));
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Problems resizing Rig Panel window"), QStringLiteral("Resize Rig Panel"));
    }
}

// --- banks and buttons ----------------------------------------------------------------------------------

void RigPanel::TabSelect(int tab)
{
    // Tabs 1-10 are banks and 11 is the options view. Any other number leaves everything as it
    // was.
    if (tab < 1 || tab > 11)
        return;
    if (tab == 11)
        PanelResize(ViewOptions);
    else
        MemoryBankSelect(tab);
    // Marks the tab for callers other than a click, such as the return from the options to the
    // current bank.
    tabStrip_->setCurrentIndex(tab - 1);
    // During start-up the window is not yet shown, and the focus is set later, when it becomes
    // active.
    if (isVisible())
        FocusHold();
}

void RigPanel::MemoryBankSelect(int bank)
{
    // The order matters: the number of buttons shown depends on the bank, PanelResize creates and
    // shows that many, and only then can the display reset write their captions.
    iCurrentBank = bank;
    TavoInfo::Current().iRigPanelCurrentBank = bank;
    iButtonsShown = ButtonsShown(iButtonCount, bank);
    PanelResize(ViewMemories);
    MemoryButtonsDisplayReset(true);
}

int RigPanel::MemoryButtonSlot(int n) const
{
    // The one place where a button number turns into a slot. The result holds for the current bank
    // only, so it should be taken when needed and not stored with the button.
    return ButtonSlot(iCurrentBank, n);
}

void RigPanel::MemoryButtonsDisplayReset(bool bLocalCall)
{
    const TavoInfo& info = TavoInfo::Current();
    TavoInfo& options = TavoInfo::Current();
    // Rewrites caption and tip of the buttons in use: a frequency for a rig slot, a bearing with a
    // degree sign for a rotor slot, and the bare slot number for the rest. The old tip is cleared
    // in that last case, or it would outlive the memory.
    for (int n = 1; n <= iButtonsShown; ++n) {
        QPushButton* button = MemoryButton(n);
        const int slot = MemoryButtonSlot(n);
        switch (options.iRigRotorMemoryType(slot)) {
        case MRigRotorMemories::TypeRig:
            button->setText(MHzText(options.lRigRotorMemoryValue(slot)));
            button->setToolTip(options.sRigRotorMemoryTitle(slot));
            break;
        case MRigRotorMemories::TypeRotor:
            button->setText(QString::number(options.lRigRotorMemoryValue(slot)) + QChar(0xB0));
            button->setToolTip(options.sRigRotorMemoryTitle(slot));
            break;
        default:
            button->setText(QString::number(slot));
            button->setToolTip(QString());
        }
    }
    MemoryCurrentShow(iCurrentMemory);
    // The packet window shows the memories too, so a change made here is passed on. It is called
    // with false, the value that stops this method from passing a call on, which keeps the two
    // displays from calling each other in a circle.
    if (bLocalCall && Tavo::Get().bPacketWindowOpen && info.bPacketMemoriesEnabled &&
        Seams().PacketMemoryButtonsDisplayReset)
        Seams().PacketMemoryButtonsDisplayReset(false);
}

void RigPanel::MemoryCurrentShow(int slot)
{
    TavoInfo& info = TavoInfo::Current();
    // The range is tested before the slot is looked up, since 0 stands for no current memory.
    const int type = slot >= 1 && slot <= TavoInfo::kMemories ? info.iRigRotorMemoryType(slot) : 0;
    if (type == MRigRotorMemories::TypeRig) {
        QString caption = QStringLiteral(" #%1 - ").arg(slot) + MHzText(info.lRigRotorMemoryValue(slot)) +
                          QLatin1Char(' ') + info.sRigRotorMemoryMode(slot);
        if (!info.sRigRotorMemoryTitle(slot).isEmpty())
            caption += QStringLiteral(" - ") + info.sRigRotorMemoryTitle(slot);
        setWindowTitle(caption);
        // A rig memory also moves the slider to its frequency. A rotor memory has none, so the
        // slider is left alone.
        SliderFrequencySet(info.lRigRotorMemoryValue(slot));
    } else if (type == MRigRotorMemories::TypeRotor) {
        setWindowTitle(QStringLiteral(" #%1 - %2").arg(slot).arg(info.lRigRotorMemoryValue(slot)) + QChar(0xB0));
    } else {
        setWindowTitle(kCaption);
    }
    for (int n = 1; n <= memoryButtons_.size(); ++n) {
        QPushButton* button = MemoryButton(n);
        QFont font = button->font();
        // Goes over all buttons made, not just those shown, so a button that was bold on another
        // bank loses it. At most one button can match the slot.
        font.setBold(n <= iButtonsShown && slot != 0 && MemoryButtonSlot(n) == slot);
        button->setFont(font);
    }
}

void RigPanel::SliderFrequencySet(int64_t hz)
{
    // setValue emits valueChanged at once, and with the gate open that would be noted as a request
    // to tune the rig. The old value is put back, not simply true, because Timer1Tick gets here
    // with the gate already closed and needs it to stay so.
    const bool ready = bPanelReady;
    bPanelReady = false;
    sliderFreq_->setValue(SliderKHz(hz));
    bPanelReady = ready;
}

void RigPanel::FocusHold()
{
    focusButton_->setFocus();
}

// --- memory actions -------------------------------------------------------------------------------------

void RigPanel::MemoryButtonClick(int n, Qt::KeyboardModifiers modifiers)
{
    if (!bPanelReady)
        return;
    const int slot = MemoryButtonSlot(n);
    // The modifiers are compared exactly, so a combination such as Ctrl+Alt does nothing. A plain
    // click recalls, Ctrl stores and Alt edits.
    if (modifiers == Qt::NoModifier)
        MemoryButtonDiddle(1, slot);
    else if (modifiers == Qt::ControlModifier)
        MemoryButtonDiddle(0, slot);
    else if (modifiers == Qt::AltModifier)
        MemoryButtonDiddle(2, slot);
    FocusHold();
}

void RigPanel::MemoryDrop(int sourceSlot, int n)
{
    const int target = MemoryButtonSlot(n);
    // A drop on the same slot must be refused: the copy would change nothing and the clear after
    // it would erase the memory.
    if (!bPanelReady || sourceSlot < 1 || sourceSlot > TavoInfo::kMemories || sourceSlot == target)
        return;
    // A move is a copy followed by clearing the source. What the target slot held before is
    // replaced without a question.
    MRigRotorMemories::MemoryCopy(sourceSlot, target);
    MRigRotorMemories::MemoryClear(sourceSlot);
    MemoryButtonsDisplayReset(true);
}

void RigPanel::MemoryButtonDiddle(int action, int slot)
{
    // processEvents and the edit dialog let further clicks, wheel steps and popups arrive while an
    // action is running. Those calls are dropped here, so two actions never overlap on the rig.
    if (bDiddling_)
        return;
    bDiddling_ = true;
    try {
        switch (action) {
        case 0:
            // Each case sets exactly one override cursor before it does anything else. That lets
            // the single restore below balance it, also after an exception.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // Lets the wait cursor and the button repaint before the rig access holds up the event
            // loop.
            QCoreApplication::processEvents();
            iCurrentMemory = slot;
            MRigRotorMemories::MemoryStoreFromRig(slot);
            MemoryButtonsDisplayReset(true);
            break;
        case 1:
            QApplication::setOverrideCursor(Qt::WaitCursor);
            QCoreApplication::processEvents();
            iCurrentMemory = slot;
            MRigRotorMemories::MemoryRecall(slot);
            // A recall changes no memory, so the title, the slider and the bold mark are enough;
            // captions need no rewrite.
            MemoryCurrentShow(slot);
            break;
        case 2:
            // The edit opens a dialog, so the normal arrow is shown and not the wait cursor. The
            // current memory stays as it was, because editing a slot does not select it.
            QApplication::setOverrideCursor(Qt::ArrowCursor);
            MRigRotorMemories::MemoryEdit(slot, this);
            MemoryButtonsDisplayReset(true);
            break;
        default:
            QApplication::setOverrideCursor(Qt::ArrowCursor);
        }
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't get/set/edit memory"), QStringLiteral("MemoryButtonDiddle"));
    }
    QApplication::restoreOverrideCursor();
    // Runs while bDiddling_ is still set, so clicks that piled up during the wait are delivered
    // now and dropped, and do not start actions of their own.
    QCoreApplication::processEvents();
    bDiddling_ = false;
}

QList<Ui::MenuLine> RigPanel::MemoryPopupLines(int slot) const
{
    const int type = TavoInfo::Current().iRigRotorMemoryType(slot);
    // The last flag of the two recall lines follows the slot's type, so at most one of them has it
    // set, and a slot that is neither rig nor rotor has it on neither. Both lines lead to the same
    // recall.
    return {
        {QStringLiteral("PopupMemoryToRig"), QStringLiteral("Memory -> Rig     (Click)"), true,
         type == MRigRotorMemories::TypeRig},
        {QStringLiteral("PopupRigToMemory"), QStringLiteral("Rig -> Memory     (Ctrl+Click)"), true, true},
        {QStringLiteral("PopupMemoryToRotor"), QStringLiteral("Memory -> Rotor (Click)"), true,
         type == MRigRotorMemories::TypeRotor},
        {QStringLiteral("PopupBar1"), QStringLiteral("-"), true, true},
        {QStringLiteral("PopupClear"), QStringLiteral("Clear Memory"), true, true},
        {QStringLiteral("PopupEdit"), QStringLiteral("Edit Memory         (Alt+Click)"), true, true},
        {QStringLiteral("PopupBar2"), QStringLiteral("-"), true, true},
        {QStringLiteral("PopupCancel"), QStringLiteral("Cancel"), true, true},
        {QStringLiteral("PopupHelp"), QStringLiteral("Help"), true, true},
    };
}

void RigPanel::MemoryPopupChoose(const QString& name, int slot)
{
    // Cancel and the separator names match no branch and do nothing. Clearing goes straight to the
    // memories and not through MemoryButtonDiddle, so it has no wait cursor and leaves the current
    // memory number unchanged.
    if (name == QLatin1String("PopupMemoryToRig") || name == QLatin1String("PopupMemoryToRotor")) {
        MemoryButtonDiddle(1, slot);
    } else if (name == QLatin1String("PopupRigToMemory")) {
        MemoryButtonDiddle(0, slot);
    } else if (name == QLatin1String("PopupEdit")) {
        MemoryButtonDiddle(2, slot);
    } else if (name == QLatin1String("PopupClear")) {
        MRigRotorMemories::MemoryClear(slot);
        MemoryButtonsDisplayReset(true);
    } else if (name == QLatin1String("PopupHelp")) {
        MHelp::HelpShowContext(kHelpContext);
    }
}

void RigPanel::MemoryPopupShow(int n, const QPoint& at)
{
    // The slot is fixed before the menu opens, so the choice applies to the button that was
    // clicked. An empty result means the menu was left without a choice.
    const int slot = MemoryButtonSlot(n);
    const std::optional<QString> chosen =
        Ui::Current().PopupMenu(QStringLiteral("Memory"), MemoryPopupLines(slot), at, this);
    if (chosen)
        MemoryPopupChoose(*chosen, slot);
    FocusHold();
}

// --- options view ---------------------------------------------------------------------------------------

void RigPanel::OptionsOK()
{
    TavoInfo& info = TavoInfo::Current();
    int count = 0;
    // A count that is no 16-bit number keeps the old one.
    try {
        // Text that is no number, and a number whose conversion throws, both end with the old
        // count.
        if (MVal::IsNumericText(comboButtonCount_->currentText()))
            count = MVal::ToInteger(MVal::ValDouble(comboButtonCount_->currentText()));
        else
            count = iButtonCount;
    } catch (...) {
        count = iButtonCount;
    }
    iButtonCount = count;
    info.iRigPanelButtonCount = count;
    const int kind = WheelKindOfItem(comboScroller_->currentText());
    // The wheel setting is replaced only if the text is a known entry.
    if (kind > 0) {
        iWheelStepType = kind;
        info.iRigPanelScrollType = kind;
    }
    info.bRigPanelShowFrequencyControls = checkShowControls_->isChecked();
    // Selecting the bank again puts the new settings to work: it works out the buttons shown, lays
    // out the window with or without the tuning controls, and leaves the options view. The
    // settings reach the disk in PanelClose.
    TabSelect(iCurrentBank);
}

void RigPanel::OptionsCancel()
{
    TabSelect(iCurrentBank);
}

// --- tuning controls ------------------------------------------------------------------------------------

void RigPanel::StepButtonPress(int group, int direction)
{
    // Leaves a request for Timer1Tick and returns at once. A second press before the next tick
    // replaces the first, so presses do not queue up behind a slow rig.
    if (bPanelReady && group >= 0 && group < 4) {
        iPendingStepDirection = direction;
        iPendingStepType = StepKindOfCaption(stepCaptions_[size_t(group)]->text());
    }
    FocusHold();
}

void RigPanel::StepCaptionCycle()
{
    QPushButton* middle = stepCaptions_[2];
    const QString caption = middle->text();
    // Goes round 10, 1, 5 and back to 10. No other state changes, since the step is read from this
    // caption at the next press.
    middle->setText(caption == QLatin1String("10")  ? QStringLiteral("1")
                    : caption == QLatin1String("1") ? QStringLiteral("5")
                                                    : QStringLiteral("10"));
}

void RigPanel::WheelMoved(int value)
{
    if (bWheelReset_)
        return;
    // Each notch moves the receiver by one, and that move is the notch's direction. It is noted even for
    // a notch that comes while a request waits for the rig (the notch itself is dropped then), so that
    // the next notch is measured from where this one left the receiver and never turns the other way.
    const int direction = value > lastWheel_ ? +1 : -1;
    lastWheel_ = value;
    if (bPanelReady) {
        iPendingStepDirection = direction;
        iPendingStepType = iWheelStepType;
    }
    // At either end the bar could move no further and notches that way would be lost, so it goes
    // back to the middle. setValue calls this slot again before it returns; bWheelReset_ keeps
    // that jump from being read as a step the other way.
    if (value <= -15000 || value >= 15000) {
        bWheelReset_ = true;
        scrollBar_->setValue(0);
        bWheelReset_ = false;
        lastWheel_ = 0;
    }
}

void RigPanel::ModeListPick(const QString& mode)
{
    int64_t hz = 0;
    QString current;
    // The rig is set with frequency and mode together, so the present frequency is read first and
    // sent back with the new mode. If the read fails, nothing is sent.
    if (RigPort::Current().RigInfoGet(hz, current, false)) {
        comboModes_->setCurrentIndex(-1);
        RigPort::Current().RigInfoSet(hz, mode, false);
    }
    comboModes_->setCurrentIndex(-1);
    FocusHold();
}

void RigPanel::Timer1Tick()
{
    if (bPanelReady) {
        // Closed for as long as the rig is being used. If events are handled meanwhile, a nested
        // tick does nothing and new slider, step and wheel requests are not noted.
        bPanelReady = false;
        if (lPendingSliderKHz >= 0) {
            // A request whose read failed is dropped: retrying it every tick would repeat the rig's wait
            // and its message without end.
            const int kHz = lPendingSliderKHz;
            lPendingSliderKHz = -1;
            int64_t hz = 0;
            QString mode;
            if (RigPort::Current().RigInfoGet(hz, mode, false)) {
                // The slider gives only the kHz part, 0 to 999, so the frequency just read from
                // the rig is needed to make a full one. The mode read with it is sent back
                // unchanged.
                const int64_t tuned = SliderFrequency(kHz, hz);
                RigPort::Current().RigInfoSet(tuned, mode, false);
                setWindowTitle(QLatin1Char(' ') + MHzText(tuned) + QLatin1Char(' ') + mode);
            }
        } else if (iPendingStepDirection != 0) {
            // Taken and cleared before the step is made, so one press gives one step even if the
            // rig fails. A slider request goes first; a step waiting beside it is kept for the
            // next tick.
            const int direction = iPendingStepDirection;
            iPendingStepDirection = 0;
            FrequencyStep(iPendingStepType, direction);
        }
        bPanelReady = true;
    }
    // Done once, at the first tick after the window has appeared: marks the current bank's tab
    // again, unless another view has been opened by then.
    if (!bTabMarked_ && isVisible()) {
        bTabMarked_ = true;
        if (iCurrentBank >= 1 && iCurrentBank <= 10 && iView == ViewMemories)
            tabStrip_->setCurrentIndex(iCurrentBank - 1);
    }
}

void RigPanel::FrequencyStep(int kind, int direction)
{
    if (kind == StepDisable)
        return;
    if (kind == StepMemories) {
        TavoInfo& info = TavoInfo::Current();
        // Looks for the next slot in the given direction that holds a rig memory, so empty and
        // rotor slots are passed over. A result of 0 means there is none, and nothing happens.
        const int slot = NextRigMemory(iCurrentMemory, direction, info.iRigRotorMemoriesMax, [&info](int s) {
            return info.iRigRotorMemoryType(s) == MRigRotorMemories::TypeRig;
        });
        if (slot != 0)
            MemoryButtonDiddle(1, slot);
        return;
    }
    int64_t hz = 0;
    QString mode;
    if (!RigPort::Current().RigInfoGet(hz, mode, false))
        return;
    const int64_t tuned = StepFrequency(kind, direction, hz);
    // The new frequency is tested before it is sent, and one that is not allowed leaves rig, title
    // and slider as they were.
    if (!StepAllowed(tuned))
        return;
    RigPort::Current().RigInfoSet(tuned, mode, false);
    setWindowTitle(MHzText(tuned) + QLatin1Char(' ') + mode);
    // Brings the slider to the new frequency without making a tuning request out of it.
    SliderFrequencySet(tuned);
}

QString RigPanel::InputMode() const
{
    const int id = inputMode_->checkedId();
    // With no button checked the id is -1, and the first mode, USB, is used.
    return QString::fromLatin1(kInputModes[id >= 0 && id < 6 ? id : 0]);
}

bool RigPanel::FrequencyKeyEntry(int key, const QString& text)
{
    // Returns true when the key has been dealt with, which keeps it from the focused widget.
    // Outside the entry view only a digit is taken: it opens the view and becomes the first
    // character typed.
    if (iView != ViewSetFrequency) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9) {
            PanelResize(ViewSetFrequency);
            textSetFreq_->setText(QString(QChar('0' + (key - Qt::Key_0))));
            textSetFreq_->setCursorPosition(1);
            textSetFreq_->setFocus();
            // The digit is already in the field, so passing the key on could enter it a second
            // time.
            return true;
        }
        return false;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: FrequencyApply(); return true;
    case Qt::Key_K:
        // K and M finish the entry in one stroke: typing 7.2 and then M sets the unit to MHz and
        // applies it. The other letters below only choose the mode and leave the entry open.
        inputUnit_->button(0)->setChecked(true);
        FrequencyApply();
        return true;
    case Qt::Key_M:
        inputUnit_->button(1)->setChecked(true);
        FrequencyApply();
        return true;
    case Qt::Key_Escape: PanelResize(ViewMemories); FocusHold(); return true;
    case Qt::Key_A: inputMode_->button(3)->setChecked(true); return true;
    case Qt::Key_C: inputMode_->button(2)->setChecked(true); return true;
    case Qt::Key_D: inputMode_->button(5)->setChecked(true); return true;
    case Qt::Key_F: inputMode_->button(4)->setChecked(true); return true;
    case Qt::Key_L: inputMode_->button(1)->setChecked(true); return true;
    case Qt::Key_U: inputMode_->button(0)->setChecked(true); return true;
    default: break;
    }
    // Letters with no meaning here are swallowed, so they cannot get into the number. Digits, the
    // first point and editing keys go on to the field.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return true;
    if (text == QLatin1String(".") && textSetFreq_->text().contains(QLatin1Char('.')))
        return true;
    return false;
}

void RigPanel::FrequencyApply()
{
    // Gets its value from TypedFrequency and is used only when that returns true.
    int64_t hz = 0;
    const QString typed = textSetFreq_->text();
    const bool kHz = inputUnit_->checkedId() == 0;
    if (TypedFrequency(typed, kHz, hz)) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        RigPort::Current().RigInfoSet(hz, InputMode(), false);
        // An empty entry passes both branches, so pressing Enter on it simply goes back to the
        // memories. Either way the entry view is left, also after a refusal.
        QApplication::restoreOverrideCursor();
    } else if (!typed.trimmed().isEmpty()) {
        // Dropped, and said where the operator looks for the rig's state.
        LogWindowLink::Current().LogComment(TypedFrequencyRefusal(typed, kHz), LogWindowLink::CommentBlink);
    }
    PanelResize(ViewMemories);
    FocusHold();
}

// --- events ---------------------------------------------------------------------------------------------

bool RigPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Sees the key presses of the whole application. Qt delivers a key to the window object as
    // well as to the widget, and the widget test leaves the first of these alone, so a key is not
    // handled twice.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget != this && !isAncestorOf(widget))
        return false;
    // Keys belong to the modal boxes and the dialogs the panel opens, not to the panel behind them.
    if (widget->window() != this)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    return FrequencyKeyEntry(key->key(), key->text());
}

void RigPanel::changeEvent(QEvent* event)
{
    // The event also comes when the window loses activation, hence the isActiveWindow test; taking
    // the focus is wanted on the way in only.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        FocusHold();
    QWidget::changeEvent(event);
}

void RigPanel::closeEvent(QCloseEvent* event)
{
    if (!bClosing_) {
        // Set before the saving starts. From here on Loaded no longer returns this panel, and a
        // second close event, for instance while an error box is open, does not save again.
        bClosing_ = true;
        PanelClose();
    }
    event->accept();
}

void RigPanel::PanelClose()
{
    TavoInfo& info = TavoInfo::Current();
    bool reported = false;
    // Runs one part of the shutdown on its own, so a failure in it does not keep the later parts
    // from running. Only the first failure is shown, which spares the operator a row of boxes.
    auto step = [&reported](auto&& body) {
        try {
            body();
        } catch (...) {
            if (!reported)
                MMsgBox::ErrorShowCurrent(QStringLiteral("Problems closing Rig Panel window"),
                                          QStringLiteral("Close Rig Panel"));
            reported = true;
        }
    };
    Tavo::Get().bRigPanelWindowOpen = false;
    // Stopped before anything is saved, so no tick can talk to the rig from here on, not even
    // while an error box keeps the event loop going.
    timer1_->stop();
    step([&] {
        // A minimized or maximized window has no useful position, so the last stored one is kept.
        // The stored state is set to 0 either way, so the next panel does not open minimized.
        if (!isMinimized() && !isMaximized()) {
            info.lRigPanelWindowTop = MFormSetup::FormTop(this);
            info.lRigPanelWindowLeft = MFormSetup::FormLeft(this);
        }
        info.iRigPanelWindowState = 0;
    });
    step([&] {
        info.sRigPanelInputMode = InputMode();
        info.sRigPanelInputFormat = inputUnit_->checkedId() == 1 ? QStringLiteral("MHZ") : QStringLiteral("KHZ");
    });
    // Comes after the steps that fill in position, mode and unit, or the file would get their old
    // values.
    step([&] { info.ConfigWrite(); });
    // Takes back what PanelInitialize hooked up, in a step of its own so that it is reached even
    // if the settings could not be written.
    step([&] {
        MWheel::FormUnhook(this);
        qApp->removeEventFilter(this);
        MCommon::MenuChecksSet("ReqShowRigPanel", false);
    });
}
