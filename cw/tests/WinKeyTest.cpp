// The WinKeyer driver: the protocol's bytes on their own, then the driver against a fake keyer on a
// pseudo-terminal, through the sending engine where the engine is what starts it.
#include "cw/CWEnv.h"
#include "cw/MCWSubs.h"
#include "cw/WinKeyEnv.h"
#include "cw/WinKeyForm.h"
#include "cw/WinKeyProtocol.h"
#include "cw/tests/CWTestSettings.h"
#include "testsupport/FakeWinKeyer.h"
#include "testsupport/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSerialPort>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

class WinKeyProtocolTest : public ::testing::Test {
protected:
    CWTestSettings settings;
    CWSettings view = settings.View();
};

TEST_F(WinKeyProtocolTest, ModeByteFollowsThePaddleOptions)
{
    struct Case {
        int paddle;
        bool reverse, watchdog, autospace, ctSpace;
        int mode;
    };
    const Case cases[] = {
        {1, true, true, false, true, 0x1D},
        {4, false, false, false, false, 0xB4},
        {2, false, false, false, false, 0x84},
        {0, false, false, false, false, 0x84},
        {3, false, true, true, false, 0x26},
    };
    for (const Case& c : cases) {
        settings.iWinKeyPaddleType = c.paddle;
        settings.bWinKeyPaddleReverse = c.reverse;
        settings.bWinKeyPaddleWatchdog = c.watchdog;
        settings.bWinKeyAutoSpace = c.autospace;
        settings.bWinKeyCTSpace = c.ctSpace;
        EXPECT_EQ(WinKeyProtocol::ModeByte(view), c.mode) << c.paddle;
    }
}

TEST_F(WinKeyProtocolTest, PinByteByKeyerGeneration)
{
    for (auto [pinout, byte] : {std::pair{1, 0x05}, {2, 0x06}, {3, 0x04}, {4, 0x08}, {7, 0x05}}) {
        settings.iWinKeyPinout = pinout;
        EXPECT_EQ(WinKeyProtocol::PinByte(view, false), byte) << pinout;
    }
    settings.bWinKey2PTT = false;
    settings.bWinKey2Sidetone = true;
    settings.bWinKey2Key1Out = true;
    settings.bWinKey2Key2Out = true;
    EXPECT_EQ(WinKeyProtocol::PinByte(view, true), 0x0E);
}

TEST_F(WinKeyProtocolTest, TextMapsToLettersAndMergedProsigns)
{
    int added = 0;
    EXPECT_EQ(WinKeyProtocol::TextBytes(QStringLiteral("cq test^"), added), Hex("43512054455354" "1B534B"));
    EXPECT_EQ(added, 9);
    EXPECT_EQ(WinKeyProtocol::TextBytes(QString(QChar(233)) + QStringLiteral("|"), added), Hex("1B5549" "7C"));
    EXPECT_EQ(added, 2);
    EXPECT_TRUE(WinKeyProtocol::TextBytes(QStringLiteral("#*\r\n{"), added).isEmpty());
    EXPECT_EQ(added, 0);
}

TEST_F(WinKeyProtocolTest, DecodedBytesMoveTheBufferEstimate)
{
    WinKeyProtocol::KeyerState state{3, true, false};
    EXPECT_EQ(WinKeyProtocol::Decode(Hex("41"), 5, state), 0);
    EXPECT_EQ(state.iFIFOCount, 2);
    EXPECT_EQ(WinKeyProtocol::Decode(Hex("C2" "41" "42"), 5, state), 0);
    EXPECT_TRUE(state.bPaddleBreakIn);
    EXPECT_FALSE(state.bStatusXOff);
    EXPECT_EQ(state.iFIFOCount, 0);
    EXPECT_EQ(WinKeyProtocol::Decode(Hex("C0" "41" "41"), 5, state), 0);
    EXPECT_EQ(state.iFIFOCount, 0) << "never below 0";
    EXPECT_EQ(WinKeyProtocol::Decode(Hex("8A"), 5, state), 15);
    EXPECT_EQ(WinKeyProtocol::Decode(Hex("8A" "41" "8C"), 5, state), 17) << "the later pot byte";
}

class WinKeyDriverTest : public ::testing::Test {
protected:
    CWTestSettings settings;
    CWRecorder library;
    TestSupport::ScriptedUiScope scripted;
    std::unique_ptr<FakeWinKeyer> keyer;

    void SetUp() override { Start(23); }
    void Start(uint8_t version)
    {
        keyer = std::make_unique<FakeWinKeyer>(version);
        MCWSubs::Reset();
        settings.Install();
        library.Install();
        // The options object's defaults.
        settings.iCWPortType = 1;
        settings.iCWSpeed = 20;
        settings.iWinKeyMinWPM = 5;
        settings.iWinKeyMaxWPM = 50;
        settings.iWinKeyPotRange = 255;
        const QString device = keyer->DevicePath();
        CWLinks::Seams().SerialDevice = [device](int) { return device; };
    }
    void TearDown() override
    {
        WinKeyForm::Instance().WKPortClose();
        MCWSubs::Reset();
        CWLinks::Seams() = {};
    }
    // Lets the fake read and answer.
    static void Settle()
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 150)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    WinKeyForm& Form() { return WinKeyForm::Instance(); }
};

TEST_F(WinKeyDriverTest, OpeningThroughTheEngineWritesTheExactTranscript)
{
    ASSERT_TRUE(MCWSubs::CWPortOpen());
    Settle();
    EXPECT_TRUE(Form().bKeyerRunning);
    EXPECT_TRUE(Form().WinKey2());
    EXPECT_EQ(keyer->Received().toHex(' '),
              Hex("13131313" "000455" "0002"
                  "0F" "04" "14" "05" "32" "00" "00" "05" "2D" "00" "00" "00" "32" "32" "05" "FF"
                  "0214")
                  .toHex(' '));
    EXPECT_TRUE(scripted.ui.Records().isEmpty());
}

TEST_F(WinKeyDriverTest, SentTextIsEchoedBackDownToAnEmptyBuffer)
{
    ASSERT_TRUE(Form().WKPortOpen());
    Settle();
    keyer->ClearReceived();
    ASSERT_TRUE(Form().WKSend(QStringLiteral("cq test^")));
    EXPECT_EQ(Form().iFIFOCount, 9);
    Settle();
    EXPECT_EQ(keyer->Received(), Hex("43512054455354" "1B534B"));
    int speed = -1;
    Form().WKTimerTick(speed);
    EXPECT_EQ(Form().iFIFOCount, 0);
    EXPECT_EQ(speed, 0);

    keyer->Send(Hex("8A"));
    Settle();
    Form().WKTimerTick(speed);
    EXPECT_EQ(speed, 15);

    keyer->ClearReceived();
    Form().WKKeyDown(true);
    Form().WKKeyDown(false);
    Form().WKSetSpeed(99);
    Form().WKSetSpeed(1);
    Form().WKPortClose();
    Settle();
    EXPECT_EQ(keyer->Received().toHex(' '), Hex("0A0B01" "0A" "0232" "0205" "0003").toHex(' '));
    EXPECT_FALSE(Form().WKSend(QStringLiteral("E"))) << "a stopped keyer sends nothing";
}

// WinKey Options saved while the keyer runs reach the keyer at once, whatever the CW options dialog they
// were opened from does next (here it is cancelled); the keyer keeps the speed in use.
TEST_F(WinKeyDriverTest, SavedWinKeyOptionsReachTheRunningKeyerAtOnce)
{
    ASSERT_TRUE(MCWSubs::CWPortOpen());
    MCWSubs::CWSpeedStep(8);
    Settle();
    keyer->ClearReceived();
    {
        CWEnv options;
        WinKeyEnv winKey(&options);
        winKey.findChild<QLineEdit*>(QStringLiteral("TextWeight"))->setText(QStringLiteral("60"));
        winKey.SaveClick();
        ASSERT_TRUE(winKey.Saved());
        options.reject();
    }
    Settle();
    EXPECT_EQ(settings.iWinKeyWeight, 60);
    const QByteArray loaded = WinKeyProtocol::DefaultsBlock(settings.View(), true);
    EXPECT_EQ(uint8_t(loaded.at(4)), 60);
    EXPECT_EQ(keyer->Received().toHex(' '), (loaded + Hex("021C")).toHex(' '));
    EXPECT_TRUE(scripted.ui.Records().isEmpty());
}

TEST_F(WinKeyDriverTest, VersionByteTellsTheGeneration)
{
    for (uint8_t version : {uint8_t(10), uint8_t(23), uint8_t(30)}) {
        Start(version);
        ASSERT_TRUE(Form().WKPortOpen()) << int(version);
        EXPECT_EQ(Form().WinKey2(), version >= 20);
        Form().WKPortClose();
    }
}

TEST_F(WinKeyDriverTest, SilentKeyerOrNoPortIsReported)
{
    keyer->SetSilent(true);
    EXPECT_FALSE(Form().WKPortOpen());
    ASSERT_EQ(scripted.ui.Records().size(), 1);
    EXPECT_EQ(scripted.ui.Records()[0].title, QStringLiteral("WinKey Open"));
    EXPECT_TRUE(scripted.ui.Records()[0].text.startsWith(
        "Can't initialize WinKey on port COM3.\r\nEcho test failed.\r\n"
        "Check PC/WinKey cable and port settings using 'Options/Packet Options'"))
        << scripted.ui.Records()[0].text.toStdString();
    EXPECT_FALSE(Form().bKeyerRunning);

    scripted.ui.ClearRecords();
    settings.iCWPortNum = 0;
    EXPECT_FALSE(Form().WKPortOpen());
    ASSERT_EQ(scripted.ui.Records().size(), 1);
    EXPECT_TRUE(scripted.ui.Records()[0].text.startsWith("Can't open WinKey on port COM0."));
}

// A box that lets the window's timer run, as a real one does while it waits for the operator, and notes
// whether the keyer's port was still open while it was up: a dead device left open keeps waking the
// box's event loop, a core's worth of reads for as long as the box waits.
class TickingUi : public Ui::ScriptedBackend {
public:
    int MessageBox(const QString& text, int style, const QString& title) override
    {
        ++boxes;
        const auto* port = WinKeyForm::Instance().findChild<QSerialPort*>(QStringLiteral("WinKeyPort"));
        portOpenInBox = portOpenInBox || (port && port->isOpen());
        int speed = 0;
        WinKeyForm::Instance().WKTimerTick(speed);
        return ScriptedBackend::MessageBox(text, style, title);
    }
    int boxes = 0;
    bool portOpenInBox = false;
};

TEST_F(WinKeyDriverTest, ADeadLineGivesOneBoxNotOnePerTick)
{
    for (uint8_t version : {uint8_t(10), uint8_t(23)}) {
        SCOPED_TRACE(int(version));
        Start(version);
        ASSERT_TRUE(Form().WKPortOpen());
        TickingUi ui;
        Ui::ScopedBackend scope(ui);
        keyer->CloseLine();
        Settle();
        int speed = 0;
        for (int tick = 0; tick < 5; ++tick)
            Form().WKTimerTick(speed);
        Form().WKSend(QStringLiteral("TEST"));
        EXPECT_EQ(ui.boxes, 1);
        ASSERT_FALSE(ui.Records().isEmpty());
        EXPECT_EQ(ui.Records()[0].title, QStringLiteral("WinKey Input"));
        EXPECT_FALSE(Form().bKeyerRunning) << "the keyer stops after a failed read";
        EXPECT_FALSE(ui.portOpenInBox) << "the dead port is let go before the box shows";
    }
}

// Whichever use finds the keyer gone, and a keyer that never answered, the port is closed by the time
// the one box shows.
TEST_F(WinKeyDriverTest, AFailedKeyerIsLetGoBeforeItsBox)
{
    const struct {
        const char* use;
        QString title;
    } cases[] = {{"poll", QStringLiteral("WinKey Input")}, {"send", QStringLiteral("WinKey Output")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.use);
        Start(23);
        ASSERT_TRUE(Form().WKPortOpen());
        TickingUi ui;
        Ui::ScopedBackend scope(ui);
        keyer->CloseLine();
        Settle();
        if (QByteArray(c.use) == "send") {
            Form().WKSend(QStringLiteral("TEST"));
        } else {
            int speed = 0;
            Form().WKTimerTick(speed);
        }
        ASSERT_EQ(ui.boxes, 1);
        EXPECT_EQ(ui.Records()[0].title, c.title);
        EXPECT_FALSE(ui.portOpenInBox);
    }

    Start(23);
    keyer->SetSilent(true);
    TickingUi ui;
    Ui::ScopedBackend scope(ui);
    EXPECT_FALSE(Form().WKPortOpen());
    EXPECT_EQ(ui.boxes, 1);
    EXPECT_FALSE(ui.portOpenInBox) << "a keyer that does not answer";
}

// A keyer that fails while the operator types: from its one box on, the text still in the input box and
// what is typed after stays there, nothing taken off as if sent, while spot announcements (the
// sidetone's, no keyer needed) go on. Opened again, the keyer is handed the box's text. Failing again
// with nothing on its way, text queued for it (a macro's) stays in its queue the same way.
TEST_F(WinKeyDriverTest, TextWaitsInTheInputBoxWhileTheKeyerIsStopped)
{
    QWidget window;
    auto* inBox = new QLineEdit(&window);
    inBox->setObjectName(QStringLiteral("InBox"));
    // The keyboard window's timer, with the library done with whatever it was handed.
    auto ticks = [&](int count) {
        for (int i = 0; i < count; ++i) {
            library.backlog = 0;
            MCWSubs::CWTimerTick(&window, 1, true, true);
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 30)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    };
    ASSERT_TRUE(MCWSubs::CWPortOpen());
    Settle();
    inBox->setText(QStringLiteral("CQ TEST"));
    ticks(1);
    ASSERT_EQ(inBox->text(), QStringLiteral("Q TEST"));

    keyer->CloseLine();
    for (int i = 0; i < 20 && scripted.ui.Records().isEmpty(); ++i)
        ticks(1);
    ASSERT_EQ(scripted.ui.Records().size(), 1);
    EXPECT_FALSE(Form().bKeyerRunning);
    const QString left = inBox->text();
    EXPECT_FALSE(left.isEmpty());
    MCWSubs::CWQueueText(QStringLiteral("DX"), 2);
    ticks(6);
    inBox->setText(inBox->text() + QStringLiteral(" K"));
    ticks(6);
    EXPECT_EQ(inBox->text(), left + QStringLiteral(" K")) << "kept, typed on";
    EXPECT_EQ(MCWSubs::QueueText(2), QString()) << "the announcement sounded";
    EXPECT_EQ(scripted.ui.Records().size(), 1);

    keyer = std::make_unique<FakeWinKeyer>(23);
    const QString device = keyer->DevicePath();
    CWLinks::Seams().SerialDevice = [device](int) { return device; };
    ASSERT_TRUE(MCWSubs::CWPortOpen());
    Settle();
    keyer->ClearReceived();
    for (int i = 0; i < 100 && !inBox->text().isEmpty(); ++i)
        ticks(1);
    Settle();
    EXPECT_EQ(keyer->Received(), (left + QStringLiteral(" K")).toLatin1());

    ticks(3);
    keyer->CloseLine();
    for (int i = 0; i < 20 && scripted.ui.Records().size() < 2; ++i)
        ticks(1);
    ASSERT_FALSE(Form().bKeyerRunning);
    MCWSubs::CWQueueText(QStringLiteral("TU"), 3);
    ticks(6);
    EXPECT_EQ(MCWSubs::QueueText(3), QStringLiteral("TU")) << "queued for the keyer, dropped";
}

}  // namespace
