// The main log window's controls and their layout: the fixed frames above, the four info frames, the
// control frame with the record navigator and the command buttons, the status bar and the timers.
// Places and sizes are twips.

#include "logwindow/LogForm.h"

#include "core/MStatBar.h"
#include "core/TavoInfo.h"
#include "logwindow/LogFields.h"
#include "platform/Twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>

namespace {

constexpr int kBoxHeight = 300;
constexpr int kLabelHeight = 240;
constexpr int kFrameWidth = 8900;
constexpr int kFrameLeft = 60;
constexpr int kLabelDrop = 45;        // a label before its field sits this much lower
constexpr int kNameTop = 240;         // the Name line in the full QSO/QSL frame, Notes one row below
constexpr int kNotesTop = 570;
constexpr int kNameTopReduced = 90;   // and in its reduced form

void Place(QWidget* w, int x, int y, int width, int height)
{
    w->setGeometry(Twips::ToPixelsX(x), Twips::ToPixelsY(y), Twips::ToPixelsX(width), Twips::ToPixelsY(height));
}

int32_t TopOf(const QWidget* w) { return int32_t(Twips::FromPixelsY(w->y())); }
int32_t LeftOf(const QWidget* w) { return int32_t(Twips::FromPixelsX(w->x())); }
int32_t HeightOf(const QWidget* w) { return int32_t(Twips::FromPixelsY(w->height())); }
int32_t WidthOf(const QWidget* w) { return int32_t(Twips::FromPixelsX(w->width())); }

// Where a field and its label sit in their container: label left, top, width and alignment (right for
// a label before the field, left for one above it), field left, top and width.
struct FieldPlace {
    int lx, ly, lw;
    bool labelRight;
    int fx, fy, fw;
};

// In the order of the field table.
const FieldPlace kPlaces[LogFields::kCount] = {
    {60, 0, 1000, false, 60, 225, 1000},       // Date
    {1120, 0, 700, false, 1120, 225, 700},     // Time
    {0, 45, 1060, true, 1120, 0, 700},         // Time Off
    {1880, 0, 1800, false, 1880, 225, 1800},   // Call
    {3740, 0, 1100, false, 3740, 225, 1100},   // Freq
    {4900, 0, 800, false, 4900, 225, 800},     // RST Out
    {5760, 0, 800, false, 5760, 225, 800},     // RST In
    {6620, 0, 1100, false, 6620, 225, 1100},   // Mode
    {7780, 0, 1000, false, 7780, 225, 1000},   // Power
    {0, 75, 940, true, 1000, 30, 3600},        // QTH
    {4660, 75, 880, true, 5600, 30, 3200},     // County
    {4660, 405, 1380, true, 6100, 360, 600},   // State/Province
    {0, 405, 940, true, 1000, 360, 700},       // Prefix
    {0, 0, 0, true, 1760, 360, 2840},          // Country
    {6760, 405, 480, true, 7300, 360, 400},    // Zone
    {0, 735, 940, true, 1000, 690, 1000},      // Grid
    {2060, 735, 540, true, 2660, 690, 1000},   // IOTA
    {1000, 0, 1800, false, 1000, 225, 1800},   // Sat Name
    {2860, 0, 1300, false, 2860, 225, 1300},   // Sat Mode
    {4220, 0, 2200, false, 4220, 225, 2200},   // Test Out
    {6480, 0, 2200, false, 6480, 225, 2200},   // Test In
    {0, 285, 940, true, 1000, 240, 7700},      // Name
    {0, 615, 940, true, 1000, 570, 7700},      // Notes
    {1000, 900, 1000, false, 1000, 1125, 1000},  // QSL Sent
    {2060, 900, 1000, false, 2060, 1125, 1000},  // QSL Rcvd
    {3120, 900, 1000, false, 3120, 1125, 1000},  // LoTW Sent
    {4180, 900, 1000, false, 4180, 1125, 1000},  // LoTW Rcvd
    {5240, 900, 1000, false, 5240, 1125, 1000},  // eQSL Sent
    {6300, 900, 1000, false, 6300, 1125, 1000},  // eQSL Rcvd
    {0, 1515, 940, true, 1000, 1470, 7700},    // QSL Via
    {0, 0, 0, true, 120, 240, 8660},           // Address 1
    {0, 0, 0, true, 120, 555, 8660},
    {0, 0, 0, true, 120, 870, 8660},
    {0, 0, 0, true, 120, 1185, 8660},
    {0, 0, 0, true, 120, 1500, 8660},
    {0, 285, 900, true, 960, 240, 1100},       // DXCC Submit
    {0, 615, 900, true, 960, 570, 1100},
    {0, 945, 900, true, 960, 900, 1100},
    {0, 285, 900, true, 960, 240, 1100},       // WAS
    {0, 615, 900, true, 960, 570, 1100},
    {0, 945, 900, true, 960, 900, 1100},
    {0, 285, 900, true, 960, 240, 1100},       // WAZ
    {0, 615, 900, true, 960, 570, 1100},
    {0, 945, 900, true, 960, 900, 1100},
    {0, 285, 1060, true, 1120, 240, 1700},     // Station Call
    {2880, 285, 900, true, 3840, 240, 1700},   // Op Call
    {0, 615, 1060, true, 1120, 570, 1700},     // Lat
    {2880, 615, 900, true, 3840, 570, 1700},   // Long
    {0, 945, 1060, true, 1120, 900, 3000},     // City
    {4180, 945, 800, true, 5040, 900, 2400},   // County
    {0, 1275, 1060, true, 1120, 1230, 600},    // State/Prov.
    {1780, 1275, 700, true, 2540, 1230, 700},  // Prefix
    {0, 0, 0, true, 3300, 1230, 2400},         // Country
    {0, 1605, 1060, true, 1120, 1560, 400},    // CQ Zone
    {1580, 1605, 800, true, 2440, 1560, 400},  // ITU Zone
    {2900, 1605, 500, true, 3460, 1560, 1000}, // Grid
    {4520, 1605, 500, true, 5080, 1560, 1000}, // IOTA
};

// A frame with border and caption whose border can be left off (the reduced QSO/QSL frame). Only the
// painting is skipped: the fonts and colours stay those the window and its options set.
class BorderedFrame : public QGroupBox {
public:
    using QGroupBox::QGroupBox;
    void BorderShow(bool show)
    {
        borderless_ = !show;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (!borderless_)
            QGroupBox::paintEvent(event);
    }

private:
    bool borderless_ = false;
};

// A frame without border (its caption is not drawn) or with border and caption.
QWidget* Frame(QWidget* parent, const QString& name, const QString& caption, bool border)
{
    QWidget* frame;
    if (border) {
        frame = new BorderedFrame(caption, parent);
    } else {
        auto* plain = new QFrame(parent);
        plain->setFrameShape(QFrame::NoFrame);
        plain->setProperty("Caption", caption);
        frame = plain;
    }
    frame->setObjectName(name);
    return frame;
}

QLabel* Label(QWidget* parent, const QString& text, int x, int y, int width, bool right)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    Place(label, x, y, width, kLabelHeight);
    return label;
}

QPushButton* Command(QWidget* parent, const char* name, const char* caption, int x, int y, int w, int h)
{
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    Place(button, x, y, w, h);
    return button;
}

}  // namespace

void LogForm::ControlsBuild()
{
    setObjectName(QStringLiteral("LogForm"));
    setWindowTitle(QStringLiteral(" Brevon"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    setFont(font);

    auto* canvas = new QWidget(this);
    canvas->setObjectName(QStringLiteral("Canvas"));
    setCentralWidget(canvas);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    FramesBuild(canvas);
    FieldsBuild();
    ControlFrameBuild(canvas);
    StatusBarBuild();
    TimersBuild();
    MenusBuild();
}

void LogForm::FramesBuild(QWidget* canvas)
{
    struct {
        const char* name;
        const char* caption;
        bool border;
        int height;
    } const frames[] = {
        {"FrameTop", "Date/Time", false, 540},
        {"FrameTimeOff", "", false, 330},
        {"FrameLocation", "QTH", false, 1020},
        {"FrameSatellite", "Sat/Contest", false, 540},
        {"FrameLog", "QSO/QSL Info", true, 1860},
        {"FrameAwards", "Awards Tracking", true, 1650},
        {"FrameAddress", "Address", true, 1860},
        {"FrameStation", "My Station Info", true, 1950},
    };
    for (const auto& f : frames) {
        QWidget* frame = Frame(canvas, QString::fromLatin1(f.name), QString::fromLatin1(f.caption), f.border);
        Place(frame, kFrameLeft, 0, f.name == QLatin1String("FrameTimeOff") ? 1900 : kFrameWidth, f.height);
        controls_.insert(frame->objectName(), frame);
    }
    static const char* const kAwardNames[] = {"DXCC", "WAS", "WAZ"};
    for (int k = 0; k < 3; ++k) {
        QWidget* award = Frame(controls_.value(QStringLiteral("FrameAwards")), QStringLiteral("FrameAward"),
                               QString::fromLatin1(kAwardNames[k]), true);
        award->setProperty("index", k);
        Place(award, 120 + k * 2920, 270, 2780, 1290);
        controls_.insert(QStringLiteral("FrameAward(%1)").arg(k), award);
    }
}

void LogForm::FieldsBuild()
{
    const auto& table = LogFields::Table();
    for (int i = 0; i < LogFields::kCount; ++i) {
        const LogFields::Field& f = table[size_t(i)];
        const FieldPlace& p = kPlaces[i];
        QWidget* block = controls_.value(QString::fromLatin1(f.block));
        auto* box = new QLineEdit(block);
        box->setObjectName(QString::fromLatin1(f.control));
        if (f.index > 0)
            box->setProperty("index", f.index);
        box->setProperty("Tag", QString::fromLatin1(f.tag));
        box->setCursor(Qt::ArrowCursor);
        Place(box, p.fx, p.fy, p.fw, kBoxHeight);
        if (f.label) {
            QLabel* label = Label(block, QString::fromLatin1(f.label), p.lx, p.ly, p.lw, p.labelRight);
            if (f.member == LogFields::Member::Time)
                label->setObjectName(QStringLiteral("TimeLabelOn"));
            fieldLabels_.insert(box, label);
            box->raise();  // a caption above its field may reach into the field's border
        }
        fields_.append(box);
    }
    for (int i = 1; i < fields_.size(); ++i)
        setTabOrder(fields_[i - 1], fields_[i]);
}

void LogForm::ControlFrameBuild(QWidget* canvas)
{
    QWidget* frame = Frame(canvas, QStringLiteral("FrameControl"), QString(), false);
    Place(frame, kFrameLeft, 0, kFrameWidth, 720);
    controls_.insert(frame->objectName(), frame);

    auto* cycle = Command(frame, "CycleDisplay", "", 60, 75, 240, 240);
    auto* cycleLabel = new QPushButton(QStringLiteral("Show whatever"), frame);
    cycleLabel->setObjectName(QStringLiteral("CycleDisplayLabel"));
    cycleLabel->setFlat(true);
    cycleLabel->setStyleSheet(QStringLiteral("text-align: left; border: none;"));
    Place(cycleLabel, 360, 75, 2000, kLabelHeight);
    connect(cycle, &QPushButton::clicked, this, [this] { CycleDisplayClick(); });
    connect(cycleLabel, &QPushButton::clicked, this, [this] { CycleDisplayClick(); });

    static const char* const kArrows[] = {"<", ">"};
    for (int i = 0; i < 2; ++i) {
        auto* arrow = Command(frame, "ScrollArrow", kArrows[i], i == 0 ? 2500 : 5300, 30, 360, 330);
        arrow->setProperty("index", i);
        arrow->setEnabled(false);
        arrow->setAutoDefault(false);
        const int step = i == 0 ? -1 : 1;
        connect(arrow, &QPushButton::pressed, this, [this, step] { ScrollArrowPressed(step); });
        connect(arrow, &QPushButton::released, this, [this] { ScrollArrowReleased(); });
        connect(arrow, &QPushButton::clicked, this, [this, step] { ScrollArrowClicked(step); });
        scrollArrow_[i] = arrow;
    }
    Label(frame, QStringLiteral("Previous"), 2300, 390, 760, false)->setAlignment(Qt::AlignCenter);
    Label(frame, QStringLiteral("Next"), 5180, 390, 600, false)->setAlignment(Qt::AlignCenter);

    scrollBar_ = new QScrollBar(Qt::Horizontal, frame);
    scrollBar_->setObjectName(QStringLiteral("ScrollBar"));
    scrollBar_->setRange(0, 255);
    scrollBar_->setEnabled(false);
    Place(scrollBar_, 2880, 30, 2400, 330);
    connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int value) { ScrollBarChanged(value); });

    auto* select = Command(frame, "CommandSelect", "&Select", 5900, 30, 900, 390);
    select->setDefault(true);
    Command(frame, "CommandCancel", "&Cancel", 6860, 30, 900, 390);
    Command(frame, "CommandSkip", "S&kip", 7820, 30, 900, 390);
    Command(frame, "CommandClear", "&Clear", 7820, 330, 900, 390);
    Command(frame, "CommandModify", "&Modify", 6860, 30, 900, 390);
    for (const char* name : {"CommandSelect", "CommandCancel", "CommandSkip", "CommandClear", "CommandModify"}) {
        QWidget* button = frame->findChild<QWidget*>(QString::fromLatin1(name));
        button->hide();
        controls_.insert(button->objectName(), button);
    }
    controls_.insert(cycle->objectName(), cycle);
    controls_.insert(cycleLabel->objectName(), cycleLabel);
}

void LogForm::StatusBarBuild()
{
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    MStatBar::PanelsAdd(bar, 6);
    // The window's width comes from its frames alone: a long comment is cut at the window's edge.
    if (QLabel* comment = MStatBar::Panel(this, 1))
        comment->setSizePolicy(QSizePolicy::Ignored, comment->sizePolicy().verticalPolicy());
    if (QLabel* rig = MStatBar::Panel(this, 2))
        rig->setVisible(false);
    setStatusBar(bar);
    // A status bar made before it is placed on the window finds its panels through the window.
    for (int i = 3; i <= 5; ++i)
        if (QLabel* panel = bar->findChild<QLabel*>(QStringLiteral("Panel%1").arg(i)))
            panel->setVisible(false);
}

void LogForm::TimersBuild()
{
    scrollTimer_ = new QTimer(this);
    scrollTimer_->setObjectName(QStringLiteral("ScrollTimer"));
    connect(scrollTimer_, &QTimer::timeout, this, [this] { ScrollTimerTick(); });
    blinkTimer_ = new QTimer(this);
    blinkTimer_->setObjectName(QStringLiteral("BlinkTimer"));
    blinkTimer_->setInterval(300);
    connect(blinkTimer_, &QTimer::timeout, this, [this] { BlinkTick(); });
    clockTimer_ = new QTimer(this);
    clockTimer_->setObjectName(QStringLiteral("ClockTimer"));
    clockTimer_->setInterval(1000);
    connect(clockTimer_, &QTimer::timeout, this, [this] { ClockTick(); });
}

// --- info frames ------------------------------------------------------------------------------------------

namespace {
const char* const kInfoFrameNames[] = {nullptr, "FrameLog", "FrameAwards", "FrameAddress", "FrameStation"};
}

void LogForm::SwitchInfoFrame(int iWhichFrame, bool bDoingStartup)
{
    InfoFrames::FrameFlags now{};
    for (int i = 1; i <= 4; ++i)
        now[size_t(i)] = !controls_.value(QString::fromLatin1(kInfoFrameNames[i]))->isHidden();
    // The reduced form of the QSO/QSL frame is not that frame showing: its QSL fields are hidden.
    now[1] = now[1] && frameLogFull_;
    const InfoFrames::Result choice =
        frames_.Switch(iWhichFrame, bDoingStartup, InfoFrames::Options::FromInfo(TavoInfo::Current()), now);
    if (!choice.bLayout)
        return;
    FramesLayout(choice);
    QWidget* cycle = controls_.value(QStringLiteral("CycleDisplay"));
    auto* label = static_cast<QPushButton*>(controls_.value(QStringLiteral("CycleDisplayLabel")));
    cycle->setVisible(choice.bCycleVisible);
    label->setVisible(choice.bCycleVisible);
    if (choice.bCycleVisible)
        label->setText(choice.sCycleLabel);
}

void LogForm::FrameLogForm(bool full)
{
    auto* frame = static_cast<BorderedFrame*>(controls_.value(QStringLiteral("FrameLog")));
    QLineEdit* name = Field(QStringLiteral("NameText"));
    QLineEdit* notes = Field(QStringLiteral("NotesText"));
    const int32_t width = WidthOf(full ? Field(QStringLiteral("QSLViaText")) : Field(QStringLiteral("QTHText")));
    // The reduced form starts right with the Name line, so that it never covers the frame above it.
    const int32_t nameTop = full ? kNameTop : kNameTopReduced;
    const int32_t rowPitch = kNotesTop - kNameTop;
    int32_t top = nameTop;
    for (QLineEdit* field : {name, notes}) {
        Place(field, LeftOf(field), top, width, kBoxHeight);
        if (QLabel* label = fieldLabels_.value(field))
            label->move(label->x(), Twips::ToPixelsY(top + kLabelDrop));
        top += rowPitch;
    }
    frame->setTitle(full ? QStringLiteral("QSO/QSL Info") : QString());
    frame->BorderShow(full);
    const int32_t height = full ? HeightOf(controls_.value(QStringLiteral("FrameAddress")))
                                : TopOf(notes) + HeightOf(notes);
    frame->resize(frame->width(), Twips::ToPixelsY(height));
    for (const char* qsl : {"QSLSentText", "QSLRcvdText", "LOTWSentText", "LOTWRcvdText", "eQSLSentText",
                            "eQSLRcvdText", "QSLViaText"}) {
        QLineEdit* box = Field(QString::fromLatin1(qsl));
        box->setVisible(full);
        if (QLabel* label = fieldLabels_.value(box))
            label->setVisible(full);
    }
    frameLogFull_ = full;
}

void LogForm::FramesLayout(const InfoFrames::Result& choice)
{
    const TavoInfo& info = TavoInfo::Current();
    QWidget* top = controls_.value(QStringLiteral("FrameTop"));
    // The frames are centred in the window's own area: the same before the window is first shown (when
    // the window manager's border is not known) and after, so a new layout matches the first one.
    const int32_t w = WidthOf(top) + 120;
    auto placeAt = [](QWidget* frame, int32_t x, int32_t y) {
        frame->move(Twips::ToPixelsX(x), Twips::ToPixelsY(y));
        frame->setVisible(true);
    };

    placeAt(top, 60, 120);
    int32_t y = 120 + HeightOf(top);

    QWidget* timeOff = controls_.value(QStringLiteral("FrameTimeOff"));
    QLabel* timeLabel = findChild<QLabel*>(QStringLiteral("TimeLabelOn"));
    if (info.bLogShowTimeOff) {
        y += 20;
        placeAt(timeOff, 60, y);
        y += HeightOf(timeOff);
        timeLabel->setText(QStringLiteral("Time On"));
    } else {
        timeOff->setVisible(false);
        timeLabel->setText(QStringLiteral("Time"));
    }

    QWidget* location = controls_.value(QStringLiteral("FrameLocation"));
    placeAt(location, 60, y);
    y += HeightOf(location);

    QWidget* satellite = controls_.value(QStringLiteral("FrameSatellite"));
    if (info.bLogShowContest || info.bLogShowSatellite) {
        placeAt(satellite, 60, y + 20);
        y += HeightOf(satellite);
    } else {
        satellite->setVisible(false);
    }

    for (int frameNo : {1, 3, 2, 4}) {
        QWidget* frame = controls_.value(QString::fromLatin1(kInfoFrameNames[frameNo]));
        if (!choice.shown[size_t(frameNo)]) {
            frame->setVisible(false);
            continue;
        }
        if (frameNo == 1)
            FrameLogForm(true);
        const int32_t frameTop = y + 120;
        placeAt(frame, (w - WidthOf(frame)) / 2, frameTop);
        y = frameTop + HeightOf(frame);
    }

    if (choice.shown[5]) {
        // The Name and Notes lines appear as two more lines under the upper frames, lined up with QTH.
        FrameLogForm(false);
        QWidget* frame = controls_.value(QStringLiteral("FrameLog"));
        QLineEdit* name = Field(QStringLiteral("NameText"));
        QLineEdit* notes = Field(QStringLiteral("NotesText"));
        y += 2 * HeightOf(name) + 120;
        const int32_t left = 60 + LeftOf(Field(QStringLiteral("QTHText"))) - LeftOf(name);
        placeAt(frame, left, y - (TopOf(notes) + HeightOf(notes)));
    }

    QWidget* control = controls_.value(QStringLiteral("FrameControl"));
    placeAt(control, (w - WidthOf(control)) / 2, y);
    WindowSizeSet(w + 80, y + HeightOf(control));
}

void LogForm::WindowSizeSet(int32_t clientWidth, int32_t clientHeight)
{
    // The menu and status bars come on top of the frames' area; the window keeps the size it is given.
    centralWidget()->setFixedSize(Twips::ToPixelsX(clientWidth), Twips::ToPixelsY(clientHeight));
    layout()->activate();
}
