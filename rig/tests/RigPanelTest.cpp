// The rig panel: the step arithmetic as a table, the banks and buttons, and the controls driving an
// in-memory rig behind the rig port: timer-carried steps, wheel bursts, typed frequencies, memory clicks,
// drops and the pop-up.

#include "rig/RigPanel.h"
#include "rig/RigPanelTuning.h"
#include "rig/tests/RigFixture.h"

#include "core/LogWindowLink.h"
#include "core/Tavo.h"
#include "rig/MRigRotorMemories.h"
#include "rig/RigCodec.h"
#include "rig/RigOmniClient.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <memory>

using namespace RigPanelTuning;

namespace {

// The rig as the server would give it: a frequency and a mode text, every set counted.
struct MemoryRig {
    int64_t hz = 14200000;
    QString mode = QStringLiteral("USB");
    int reads = 0;
    int sets = 0;
    bool silent = false;
};

class MemoryRigClient : public RigOmniClient {
public:
    explicit MemoryRigClient(MemoryRig& rig) : rig_(rig) {}
    bool OmniStart(int) override { return true; }
    void OmniStop() override {}
    bool OmniRigOnline() const override { return true; }
    bool OmniGetRigInfo(int64_t& hz, QString& mode, bool) override
    {
        ++rig_.reads;
        if (rig_.silent)
            return false;
        hz = rig_.hz;
        mode = rig_.mode;
        return true;
    }
    bool OmniSetRigInfo(int64_t hz, int modeIndex) override
    {
        ++rig_.sets;
        if (hz > 0)
            rig_.hz = hz;
        const QString text = modeIndex == RigCodec::ModeCWUpper ? "CW"
                             : modeIndex == RigCodec::ModeLSB    ? "LSB"
                             : modeIndex == RigCodec::ModeUSB    ? "USB"
                                                                 : QString();
        if (!text.isEmpty())
            rig_.mode = text;
        return true;
    }

private:
    MemoryRig& rig_;
};

// The main window's status line as the panel speaks to it.
class StatusLine : public LogWindowLink {
public:
    void LogComment(const QString& text, int) override { said << text; }
    QStringList said;
};

class PanelTest : public RigTest {
protected:
    void SetUp() override
    {
        RigTest::SetUp();
        RigPort::OmniClientFactorySet([this] { return std::make_unique<MemoryRigClient>(rig); });
        TavoInfo::Current().sRigVia = QStringLiteral("OmniRig1");
    }
    void TearDown() override
    {
        if (RigPanel* p = RigPanel::Loaded())
            delete p;
        RigPort::OmniClientFactorySet({});
        RigTest::TearDown();
    }
    RigPanel& Panel()
    {
        RigPanel* p = RigPanel::Load();
        EXPECT_NE(p, nullptr);
        return *p;
    }
    void Tick() { Panel().Timer1Tick(); }

    MemoryRig rig;
};

}  // namespace

TEST(RigPanelTuningTest, StepsAndBands)
{
    MBandsModes::BandsModesInit();
    struct Case {
        int kind;
        int direction;
        int64_t from;
        int64_t to;
        bool sent;
    } cases[] = {
        {StepMHz, +1, 53500000, 54500000, false},
        {Step100k, -1, 150000, 0, false},
        {Step100k, -1, 250000, 100000, true},
        {Step10k, +1, 14023400, 14030000, true},
        {Step1k, -1, 14023400, 14022000, true},
        {Step5k, +1, 14023400, 14028000, true},
        {StepBand, +1, 14200000, 18068000, true},
        {StepBand, +1, 28500000, 1800000, true},
        {StepBand, -1, 1850000, 28000000, true},
        {StepBand, +1, 5000000, 7000000, true},
        {StepBand, -1, 5000000, 3500000, true},
        {StepBand, -1, 50100000, 28000000, true},
        {StepBand, -1, 144200000, 50000000, true},
        {StepSame, +1, 14023400, 14023400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        const int64_t to = StepFrequency(c.kind, c.direction, c.from);
        EXPECT_EQ(to, c.to);
        EXPECT_EQ(StepAllowed(to), c.sent);
    }
    EXPECT_EQ(SliderFrequency(250, 14123456), 14250000);
    EXPECT_EQ(SliderFrequency(999, 14123456), 14999000);
    EXPECT_EQ(ButtonsShown(10, 10), 10);
    EXPECT_EQ(ButtonSlot(10, 1), 91);
    EXPECT_EQ(ButtonsShown(50, 6), 50);
    EXPECT_EQ(ButtonsShown(50, 7), 40);
    EXPECT_EQ(ButtonSlot(7, 40), 100);
    // Memory scrolling never lands on the slot it starts from, and tries only max - 1 slots.
    auto only = [](int slot) { return [slot](int s) { return s == slot; }; };
    EXPECT_EQ(NextRigMemory(5, +1, 100, only(5)), 0);
    EXPECT_EQ(NextRigMemory(0, +1, 100, only(100)), 0);
    EXPECT_EQ(NextRigMemory(0, -1, 100, only(100)), 100);
    EXPECT_EQ(NextRigMemory(98, +1, 100, only(3)), 3);
    int64_t hz = 0;
    EXPECT_TRUE(TypedFrequency("14025", true, hz));
    EXPECT_EQ(hz, 14025000);
    EXPECT_TRUE(TypedFrequency("7", false, hz));
    EXPECT_EQ(hz, 7000000);
    EXPECT_FALSE(TypedFrequency("61", false, hz));
    EXPECT_FALSE(TypedFrequency(QString(40, '9'), false, hz));
    // A decimal point or the locale's decimal mark, in every locale; grouping that does not fit is refused.
    for (const char* name : {"C", "fr_FR", "ru_RU", "pl_PL", "de_DE", "tr_TR"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        int64_t point = 0, comma = 0, khz = 0;
        const bool read = TypedFrequency("14.0255", false, point) && TypedFrequency("14,0255", false, comma) &&
                          TypedFrequency("14025.5", true, khz);
        const bool grouped = TypedFrequency("14.025.5", true, hz);
        QLocale::setDefault(QLocale::c());
        EXPECT_TRUE(read) << name;
        EXPECT_EQ(point, 14025500) << name;
        EXPECT_EQ(comma, 14025500) << name;
        EXPECT_EQ(khz, 14025500) << name;
        EXPECT_FALSE(grouped) << name;
    }
}

TEST_F(PanelTest, FiftyButtonsAndTheBanks)
{
    TavoInfo::Current().iRigPanelButtonCount = 50;
    RigPanel& panel = Panel();
    EXPECT_TRUE(Tavo::Get().bRigPanelWindowOpen);
    EXPECT_EQ(panel.windowTitle(), "Brevon Rig Panel");
    EXPECT_EQ(panel.iButtonsShown, 50);
    panel.TabSelect(7);
    EXPECT_EQ(panel.iButtonsShown, 40);
    EXPECT_EQ(panel.MemoryButton(1)->text(), "61");
    EXPECT_EQ(panel.MemoryButton(40)->text(), "100");
    EXPECT_EQ(TavoInfo::Current().iRigPanelCurrentBank, 7);
    // Fewer buttons: the others stay but fall outside the frame.
    TavoInfo::Current().iRigPanelButtonCount = 10;
    panel.iButtonCount = 10;
    panel.TabSelect(1);
    QWidget* frame = panel.findChild<QWidget*>(QStringLiteral("FrameMemories"));
    EXPECT_TRUE(frame->rect().contains(panel.MemoryButton(10)->geometry()));
    EXPECT_FALSE(frame->rect().intersects(panel.MemoryButton(11)->geometry()));
}

TEST_F(PanelTest, StepsWheelAndSliderGoThroughTheTimer)
{
    RigPanel& panel = Panel();
    panel.StepButtonPress(3, +1);  // "Band"
    EXPECT_EQ(rig.hz, 14200000);
    Tick();
    EXPECT_EQ(rig.hz, 18068000);
    EXPECT_EQ(panel.windowTitle(), "18.068 USB");

    // A burst of notches within one tick makes one step.
    panel.iWheelStepType = Step1k;
    rig.hz = 14023400;
    auto* wheel = panel.findChild<QScrollBar*>(QStringLiteral("ScrollBar"));
    for (int i = 1; i <= 5; ++i)
        wheel->setValue(i);
    Tick();
    EXPECT_EQ(rig.hz, 14024000);
    Tick();
    EXPECT_EQ(rig.hz, 14024000);
    // The stored default kind sends the rig's own frequency and mode back.
    panel.iWheelStepType = StepSame;
    const int sets = rig.sets;
    wheel->setValue(6);
    Tick();
    EXPECT_EQ(rig.sets, sets + 1);
    EXPECT_EQ(rig.hz, 14024000);

    // The slider tunes within the rig's MHz; a read that fails drops the request.
    rig.hz = 14123456;
    panel.findChild<QSlider*>(QStringLiteral("SliderFreq"))->setValue(250);
    Tick();
    EXPECT_EQ(rig.hz, 14250000);
    EXPECT_EQ(panel.windowTitle(), " 14.250 USB");
    rig.silent = true;
    panel.findChild<QSlider*>(QStringLiteral("SliderFreq"))->setValue(300);
    Tick();
    const int reads = rig.reads;
    Tick();
    Tick();
    EXPECT_EQ(rig.reads, reads);
    EXPECT_EQ(panel.lPendingSliderKHz, -1);
}

TEST_F(PanelTest, TypedFrequencies)
{
    RigPanel& panel = Panel();
    QLineEdit* box = panel.findChild<QLineEdit*>(QStringLiteral("TextSetFreq"));
    QTest::keyClick(&panel, Qt::Key_1);  // the first digit opens the set-frequency view
    EXPECT_EQ(panel.iView, RigPanel::ViewSetFrequency);
    QTest::keyClicks(box, QStringLiteral("4025c"));  // "c" chooses CW and is not typed
    EXPECT_EQ(box->text(), "14025");
    QTest::keyClick(box, Qt::Key_K);
    EXPECT_EQ(rig.hz, 14025000);
    EXPECT_EQ(rig.mode, "CW");
    EXPECT_EQ(panel.iView, RigPanel::ViewMemories);

    QTest::keyClick(&panel, Qt::Key_7);
    QTest::keyClick(box, Qt::Key_M);
    EXPECT_EQ(rig.hz, 7000000);

    const int sets = rig.sets;
    EXPECT_FALSE(panel.FrequencyKeyEntry(Qt::Key_X, "x"));  // letters do nothing in the bank view
    QTest::keyClick(&panel, Qt::Key_6);
    QTest::keyClicks(box, QStringLiteral(".1.q1"));  // a second point and other letters are swallowed
    EXPECT_EQ(box->text(), "6.11");
    StatusLine status;
    LogWindowLink::Install(&status);
    for (const char* typed : {"61", "."}) {
        QTest::keyClick(&panel, Qt::Key_6);
        box->setText(QString::fromLatin1(typed));
        QTest::keyClick(box, Qt::Key_M);  // above 60 MHz, or no number: dropped, and said
    }
    LogWindowLink::Install(nullptr);
    EXPECT_EQ(rig.sets, sets);
    EXPECT_EQ(panel.iView, RigPanel::ViewMemories);
    EXPECT_EQ(status.said, QStringList({"Rig Panel: 61 MHz is outside 0.1-60 MHz; nothing was sent",
                                        "Rig Panel: \".\" is no frequency; nothing was sent"}));
}

// A typed frequency the panel takes but the radio cannot tune is refused by the rig port, said, and not sent.
TEST_F(RigTest, PanelTypedFrequencyTheRigCannotTuneIsRefused)
{
    Rig(QStringLiteral("Yaesu FT-817"));
    RigPanel* panel = RigPanel::Load();
    ASSERT_NE(panel, nullptr);
    const std::unique_ptr<RigPanel> owned(panel);
    QLineEdit* box = panel->findChild<QLineEdit*>(QStringLiteral("TextSetFreq"));
    radio.Clear();
    QTest::keyClick(panel, Qt::Key_5);
    QTest::keyClick(box, Qt::Key_7);
    QTest::keyClick(box, Qt::Key_M);
    Settle();
    EXPECT_EQ(radio.Received(), QByteArray());
    EXPECT_EQ(Boxes(), QStringList{"Rig Set Freq/Mode|Can't set rig frequency: 57.000 MHz is outside what the FT-817 "
                                   "tunes (0.1-56, 76-154, 420-470 MHz)."});
}

TEST_F(PanelTest, MemoryButtonsClicksDropsAndPopup)
{
    TavoInfo& info = TavoInfo::Current();
    info.iRigRotorMemoryType(5) = 1;
    info.lRigRotorMemoryValue(5) = 14025000;
    info.sRigRotorMemoryMode(5) = QStringLiteral("CW");
    info.sRigRotorMemoryTitle(5) = QStringLiteral("DX");
    RigPanel& panel = Panel();
    EXPECT_EQ(panel.MemoryButton(5)->text(), "14.025");
    EXPECT_EQ(panel.MemoryButton(5)->toolTip(), "DX");
    panel.MemoryButtonClick(5, Qt::NoModifier);
    EXPECT_EQ(rig.hz, 14025000);
    EXPECT_EQ(panel.windowTitle(), " #5 - 14.025 CW - DX");
    EXPECT_TRUE(panel.MemoryButton(5)->font().bold());
    EXPECT_EQ(panel.findChild<QSlider*>(QStringLiteral("SliderFreq"))->value(), 25);

    // Ctrl+click stores the rig into a slot.
    rig.hz = 7010000;
    rig.mode = QStringLiteral("LSB");
    panel.MemoryButtonClick(8, Qt::ControlModifier);
    EXPECT_EQ(info.iRigRotorMemoryType(8), 1);
    EXPECT_EQ(info.lRigRotorMemoryValue(8), 7010000);
    EXPECT_EQ(panel.MemoryButton(8)->text(), "7.010");

    // A drop moves the slot; on itself nothing happens.
    panel.MemoryDrop(8, 9);
    EXPECT_EQ(info.iRigRotorMemoryType(8), 0);
    EXPECT_EQ(info.lRigRotorMemoryValue(9), 7010000);
    EXPECT_EQ(panel.MemoryButton(8)->text(), "8");
    panel.MemoryDrop(9, 9);
    EXPECT_EQ(info.lRigRotorMemoryValue(9), 7010000);

    // The pop-up of an empty slot has both recall items disabled; Clear empties a slot.
    auto enabled = [&panel](int slot) {
        QStringList names;
        for (const Ui::MenuLine& line : panel.MemoryPopupLines(slot))
            if (line.enabled && !line.IsSeparator())
                names << line.name;
        return names;
    };
    EXPECT_EQ(enabled(1), QStringList({"PopupRigToMemory", "PopupClear", "PopupEdit", "PopupCancel", "PopupHelp"}));
    EXPECT_TRUE(enabled(9).contains("PopupMemoryToRig"));
    ui.ui.PushText(QStringLiteral("Clear Memory"));
    panel.MemoryPopupShow(9, QPoint());
    EXPECT_EQ(info.iRigRotorMemoryType(9), 0);
    ui.ui.ClearRecords();

    // Memory scrolling recalls the next rig slot.
    panel.iCurrentMemory = 0;
    panel.FrequencyStep(StepMemories, +1);
    EXPECT_EQ(panel.iCurrentMemory, 5);
    EXPECT_EQ(Boxes(), QStringList());
}

TEST_F(PanelTest, OptionsViewAndClose)
{
    RigPanel& panel = Panel();
    panel.TabSelect(11);
    EXPECT_EQ(panel.iView, RigPanel::ViewOptions);
    auto* scroller = panel.findChild<QComboBox*>(QStringLiteral("ComboScroller"));
    EXPECT_EQ(scroller->currentText(), "10 kHz");
    panel.OptionsOK();
    EXPECT_EQ(TavoInfo::Current().iRigPanelScrollType, Step10k);
    EXPECT_EQ(panel.iView, RigPanel::ViewMemories);
    panel.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(Tavo::Get().bRigPanelWindowOpen);
    EXPECT_EQ(TavoInfo::Current().sRigPanelInputFormat, "MHZ");
    EXPECT_EQ(TavoInfo::Current().sRigPanelInputMode, "USB");
    EXPECT_EQ(RigPanel::Loaded(), nullptr);
}

// The wheel over the panel, as the program hooks it, with a radio on the serial port that takes its time
// (a Kenwood waits a quarter second before each command): of four notches away 80 ms apart the first
// tunes down and the others come while the panel waits for the radio. The next notch toward tunes up.
TEST_F(RigTest, PanelWheelTunesTheWayEachNotchTurns)
{
    ProgramOptions::Current().bRunningAsExe = true;  // the wheel hook is on only in the program proper
    Rig(QStringLiteral("Kenwood TS-570"));
    TavoInfo::Current().iRigPanelScrollType = Step1k;
    radio.On("IF;", KenwoodIF("00014100000", '2'));
    RigPanel* panel = RigPanel::Load();
    ASSERT_NE(panel, nullptr);
    const std::unique_ptr<RigPanel> owned(panel);
    auto notch = [panel](int angle) {
        QWheelEvent wheel(QPointF(5, 5), panel->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(panel, &wheel);
    };
    auto tuned = [this](const QByteArray& command) {
        QElapsedTimer t;
        t.start();
        while (!radio.Received().contains(command + "MD2;") && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        Settle(400);  // anything more the panel would send
        return radio.Received();
    };

    for (int i = 0; i < 4; ++i)
        QTimer::singleShot(80 * i, panel, [&notch] { notch(+120); });
    EXPECT_EQ(tuned("FA00014099000;"), "IF;FA00014099000;MD2;");

    radio.On("IF;", KenwoodIF("00014099000", '2'));
    radio.Clear();
    notch(-120);
    EXPECT_EQ(tuned("FA00014100000;"), "IF;FA00014100000;MD2;");
    EXPECT_EQ(Boxes(), QStringList());
}
