// Tavo as start-up composes it, the sidetone on a wave device that cannot open (a stand-in library that
// fails as the real one does with no sound device, and reports through the program's exported hook): the
// cluster window says so on its status line as its announcements first sound, and opens no box; the CW
// keyboard says it in the library's box, once, when it first keys, and what is typed while that box stands
// (through the window system, before the box has the keyboard and at it) is keyed after it, as it is while
// the note that no CW port is set stands. With the real library and no sound device, a WinKeyer never
// hears of the library's sidetone and keys at the speed in use.

#include "app/tests/ComposedTavo.h"

#include "cluster/PktForm.h"
#include "core/MStatBar.h"
#include "cw/CWEnv.h"
#include "cw/CWKBForm.h"
#include "cw/CWLibrary.h"
#include "platform/LibraryHooks.h"
#include "platform/QtUi.h"
#include "testsupport/BoxWatch.h"
#include "testsupport/ClusterSim.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <dlfcn.h>

namespace {

const QString kOpenTitle = QStringLiteral("Brevon - Initialize sound card");
const QString kOpenFailure = QStringLiteral("Couldn't open wave device, status = ");

// The library's sidetone with no sound device: a device opens with the first element queued after it
// was selected, which fails and is reported through the program's hook; the device then stays marked
// open (and silent) until code 1 or 2 closes it or code 7 selects another. Elements are sent at once. The
// failure is said in the call that opens the device or, late, as the real library says what its worker
// met: at the first call made once the events of the moment have run, when the call that opened is over.
class NoSoundLibrary {
public:
    bool late = false;

    int16_t operator()(int32_t code, int32_t, int32_t b)
    {
        if (*failureDue_) {
            *failureDue_ = false;
            Say();
        }
        switch (code) {
        case 1:
        case 2:
            device_ = 0;
            open_ = false;
            break;
        case 5:
            if (!open_ && device_ == 4) {
                if (late)
                    QTimer::singleShot(0, [due = failureDue_] { *due = true; });
                else
                    Say();
            }
            open_ = true;
            break;
        case 7:
            if (open_ && (b == 2 ? 1 : b) != device_)
                open_ = false;
            device_ = b == 2 ? 1 : b;
            break;
        default:
            break;
        }
        return 0;
    }

private:
    static void Say()
    {
        using Hook = void (*)(const char* text, const char* title);
        if (auto hook = reinterpret_cast<Hook>(dlsym(RTLD_DEFAULT, "BrevonLibraryMessageBox")))
            hook("Couldn't open wave device, status = 6.\nNo driver loaded for device.", "Brevon - Initialize sound card");
    }

    int device_ = 0;
    bool open_ = false;
    std::shared_ptr<bool> failureDue_ = std::make_shared<bool>(false);
};

// Spots of three stations the log never worked (each announced "!!"), on three bands.
const QByteArray kSpots[] = {
    "DX de W3LPL:     14025.0  K1ABC        CQ up 2                        1132Z\r\n",
    "DX de VE3EJ:      7012.2  K2DEF        599 tnx                        1133Z\r\n",
    "DX de N4XX:      21020.0  K3GHI        QRX 5                          1134Z\r\n",
};

class CWSoundFailure : public ComposedTavo {
protected:
    void SetUp() override
    {
        ComposedTavo::SetUp();
        CWLibrary::Replace([library = library_](int32_t code, int32_t a, int32_t b) { return (*library)(code, a, b); });
    }

    void TearDown() override
    {
        ComposedTavo::TearDown();
        CWLibrary::Replace({});
        LibraryHooks::Seams() = {};
        unsetenv("ALSA_CONFIG_PATH");
    }

    // The sound devices the real library finds: none (an ALSA configuration that has none), until the
    // tear-down.
    void NoSoundDevice()
    {
        const QString config = alsa_.filePath(QStringLiteral("asound.conf"));
        TestSupport::WriteBytes(config, "");
        setenv("ALSA_CONFIG_PATH", config.toUtf8().constData(), 1);
    }

    // The real library with no sound device keys its recording
    // lines on COM5, Tavo started as StartWithWaveSidetone starts it. The recording's file, emptied of
    // what earlier tests keyed; empty when the start failed.
    QString StartKeyingRecordedOnCOM5()
    {
        NoSoundDevice();
        const QString record = QString::fromLocal8Bit(qgetenv("BREVON_CW_RECORD"));
        QFile::remove(record);
        CWLibrary::Replace({});
        if (record.isEmpty() || !StartWithWaveSidetone())
            return {};
        TavoInfo& info = TavoInfo::Current();
        info.sCWPort = QStringLiteral("COM5");
        info.iCWPortNum = 5;
        return record;
    }

    // Opens the CW keyboard and types the text into it, a key every 300 ms, through the window that has
    // the keyboard, while the boxes that come up stand: each gets the keyboard 0.9 s after it came up
    // and is answered 2.1 s after. What reached the keyboard's text line, and in met what the typist met.
    QString TypeIntoTheKeyboardWhileBoxesStand(const QString& text, TestSupport::TypedAroundBoxes& met)
    {
        TestSupport::BoxesComeUpAndAreAnsweredLater(scope.ui, 900, 2100);
        Choose(QStringLiteral("ReqShowKeyboard"));
        CWKBForm* keyboard = CWKBForm::Loaded();
        auto* inBox = keyboard ? keyboard->findChild<QLineEdit*>(QStringLiteral("InBox")) : nullptr;
        if (!inBox) {
            ADD_FAILURE() << "the CW keyboard did not open";
            return {};
        }
        keyboard->activateWindow();
        EXPECT_TRUE(WaitFor([keyboard] { return keyboard->isActiveWindow(); }));
        TestSupport::TypedInto reached(inBox);
        met = TestSupport::TypeAKeyAtATime(
            text, 300, [inBox] { return inBox->text().isEmpty() && MCWSubs::CWPendingCount(1) == 0; }, 30000);
        scope.ui.atBox = nullptr;
        return reached.text;
    }

    // Opens the cluster window on sim and the CW keyboard, which then has the keyboard; its text line. The
    // lines the program puts on the status line for received text are kept in statusLines.
    QLineEdit* ClusterAndKeyboardOpen(ClusterSim& sim)
    {
        ClusterWindowOpen(sim);
        if (!sim.WaitForClient())
            return nullptr;
        sim.Send("\r\n");  // the node's login prompt ends its line: the spots stand on lines of their own
        const auto shown = LibraryHooks::Seams().StatusLine;
        LibraryHooks::Seams().StatusLine = [this, shown](const QString& line) {
            statusLines << line;
            if (shown)
                shown(line);
        };
        Choose(QStringLiteral("ReqShowKeyboard"));
        CWKBForm* keyboard = CWKBForm::Loaded();
        if (!keyboard)
            return nullptr;
        keyboard->activateWindow();
        EXPECT_TRUE(WaitFor([keyboard] { return keyboard->isActiveWindow(); }));
        return keyboard->findChild<QLineEdit*>(QStringLiteral("InBox"));
    }

    // Everything typed and every spot announced has gone to the library, and the library has sent it.
    static bool AllSent(const QLineEdit* inBox, const char* lastCall)
    {
        return inBox->text().isEmpty() && HistoryShows(lastCall) && MCWSubs::QueueText(2).isEmpty() &&
               MCWSubs::CWPendingCount(1) == 0;
    }

    // The status lines that say the sidetone's device would not open.
    int SoundFailureLines() const
    {
        int n = 0;
        for (const QString& line : statusLines)
            n += line.contains(kOpenFailure) ? 1 : 0;
        return n;
    }

    // Starts Tavo with the CW sidetone on the wave device and no keying port.
    bool StartWithWaveSidetone()
    {
        // K is known but confirmed nowhere: its spots are announced "!!".
        TestSupport::WriteBytes(DataPath(QStringLiteral("Totals")),
                                "       SSB  CW 160  80  40  30  20  17  15  12  10   6 TTY\r\n"
                                "W      --- --- --- --- --- --- --- --- --- --- --- --- ---\r\n");
        if (!Start())
            return false;
        TavoInfo& info = TavoInfo::Current();
        info.sCWPort.clear();
        info.iCWPortNum = 0;
        info.iCWSpeed = 99;
        info.bCWSidetoneEnable = true;
        info.iCWSidetoneDevice = 4;
        info.bCWPTTEnable = false;
        info.iDXAllowCWSpots = 1;
        info.bDXAllowVoiceSpots = false;
        scope.ui.ClearRecords();
        return true;
    }

    QTemporaryDir alsa_;
    std::shared_ptr<NoSoundLibrary> library_ = std::make_shared<NoSoundLibrary>();
    QStringList statusLines;
};

TEST_F(CWSoundFailure, TheClusterWindowSaysItOnItsStatusLineAndItsSpotsOpenNoBox)
{
    ClusterSim sim;
    ASSERT_TRUE(StartWithWaveSidetone());
    ClusterWindowOpen(sim);
    ASSERT_TRUE(sim.WaitForClient());
    PktForm* cluster = PktForm::Loaded();
    ASSERT_NE(cluster, nullptr);

    sim.Send("DX de W3LPL:     14025.0  K1ABC        CQ up 2                        1132Z\r\n"
             "DX de VE3EJ:      7012.2  W2XYZ        599 tnx                        1133Z\r\n");
    QLabel* status = MStatBar::Panel(cluster, 1);
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(WaitFor([status] { return status->text().contains(QLatin1String("Couldn't open wave device")); }))
        << status->text().toStdString() << "\n" << Boxes().join('\n').toStdString();
    EXPECT_TRUE(status->text().startsWith(kOpenTitle + QStringLiteral(": ") + kOpenFailure))
        << status->text().toStdString();
    EXPECT_TRUE(WaitFor([] { return HistoryShows("W2XYZ") && MCWSubs::CWPendingCount(2) == 0; }));
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << Boxes().join('\n').toStdString();
}

// The keyboard opens without a word of the sidetone; the first text keyed opens it and says once that it
// cannot, in the library's box.
TEST_F(CWSoundFailure, TheKeyboardSaysItOnceWhenItFirstKeys)
{
    ASSERT_TRUE(StartWithWaveSidetone());
    Choose(QStringLiteral("ReqShowKeyboard"));
    CWKBForm* keyboard = CWKBForm::Loaded();
    ASSERT_NE(keyboard, nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << Boxes().join('\n').toStdString();
    auto* inBox = keyboard->findChild<QLineEdit*>(QStringLiteral("InBox"));
    ASSERT_NE(inBox, nullptr);
    const auto sent = [inBox] { return inBox->text().isEmpty() && MCWSubs::CWPendingCount(1) == 0; };
    for (const QString& text : {QStringLiteral("EE"), QStringLiteral("T")}) {
        QTest::keyClicks(inBox, text);
        EXPECT_TRUE(WaitFor(sent, 30000));
    }
    QCoreApplication::processEvents();
    // The sidetone's box, and the note that no keying port is set.
    QStringList titles;
    for (const auto& record : scope.ui.Records())
        titles << record.title;
    titles.sort();
    EXPECT_EQ(titles, (QStringList{kOpenTitle, QStringLiteral("Select CW Port")})) << Boxes().join('\n').toStdString();
    Choose(QStringLiteral("ReqShowKeyboard"));
}

// The real library, keying its recording lines on COM5, with no sound device. The operator types
// "PARIS AT" a character at a time (a second apart in real life) into whatever has the keyboard; the
// sidetone's box comes up as the first character is keyed, gets the keyboard from a busy window manager
// a while later, and stands, over the keyboard, until he answers it with Return. What he types
// meanwhile, before the box has the keyboard and at it, the word space included, is the keyboard's: it
// reaches the keyboard after the box, and every character is keyed whole and in order.
TEST_F(CWSoundFailure, WhatIsTypedWhileTheSidetonesBoxStandsIsKeyedWholeAfterIt)
{
    const QString record = StartKeyingRecordedOnCOM5();
    ASSERT_FALSE(record.isEmpty());

    const QString text = QStringLiteral("PARIS AT");
    TestSupport::TypedAroundBoxes met;
    const QString reached = TypeIntoTheKeyboardWhileBoxesStand(text, met);
    Choose(QStringLiteral("ReqShowKeyboard"));  // the port closes: the library writes down what it keyed

    ASSERT_EQ(scope.ui.Records().size(), 1) << Boxes().join('\n').toStdString();
    EXPECT_TRUE(scope.ui.Records()[0].text.startsWith(kOpenFailure)) << scope.ui.Records()[0].text.toStdString();
    EXPECT_GE(met.beforeBoxHadKeyboard, 1) << "keys came before the box had the keyboard";
    EXPECT_GE(met.atBox, 1) << "keys came at the box";
    EXPECT_EQ(reached, text);
    EXPECT_EQ(MarksPerCharacterKeyed(QString::fromUtf8(TestSupport::ReadBytes(record))), MarksPerCharacter(text));
}

// The real library keys its recording lines on COM5 at 99 WPM, the sidetone off, every spot announced in
// CW (a wave device that cannot open is chosen for the announcements). The operator types into the CW
// keyboard while spots come: "HELLO " as the first spot's announcement has begun, "RADIO" while the second
// spot comes as HELLO is keyed, and " WORLD" just after the third spot came, as the last letter of RADIO
// was taken. Every character typed is keyed once, in order, and nothing of the announcements is keyed;
// the device that failed for them is said on the status line, once, and no box comes up.
TEST_F(CWSoundFailure, WordsTypedWhileSpotsAreAnnouncedAreKeyedAndTheAnnouncementsAreNot)
{
    const QString record = StartKeyingRecordedOnCOM5();
    ASSERT_FALSE(record.isEmpty());
    TavoInfo::Current().bCWSidetoneEnable = false;
    ClusterSim sim;
    QLineEdit* inBox = ClusterAndKeyboardOpen(sim);
    ASSERT_NE(inBox, nullptr);

    sim.Send(kSpots[0]);
    ASSERT_TRUE(WaitFor([] {
        const QString announcing = MCWSubs::QueueText(2);
        return !announcing.isEmpty() && announcing.front() != MCWSubs::ControlChar(202);
    })) << "the announcement began";
    QTest::keyClicks(inBox, QStringLiteral("HELLO "));
    ASSERT_TRUE(WaitFor([inBox] { return inBox->text().size() <= 3; }, 30000));
    sim.Send(kSpots[1]);
    QTest::keyClicks(inBox, QStringLiteral("RADIO"));
    ASSERT_TRUE(WaitFor([inBox] { return inBox->text().isEmpty(); }, 30000));
    sim.Send(kSpots[2]);
    QTest::keyClicks(inBox, QStringLiteral(" WORLD"));
    EXPECT_TRUE(WaitFor([inBox] { return AllSent(inBox, "K3GHI"); }, 60000));
    MCWSubs::CWPortClose();  // the library writes down what it keyed

    EXPECT_EQ(MarksPerCharacterKeyed(QString::fromUtf8(TestSupport::ReadBytes(record))),
              MarksPerCharacter(QStringLiteral("HELLO RADIO WORLD")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << Boxes().join('\n').toStdString();
    EXPECT_EQ(SoundFailureLines(), 1) << statusLines.join('\n').toStdString();
}

// The sidetone off, its device chosen for each announcement, and a device whose failure comes back after
// the announcement that opened it has been sent, at whatever call the program makes next (the CW
// keyboard's, as the operator types): it is said on the status line, once, and no box comes up while he
// types.
TEST_F(CWSoundFailure, ASidetoneThatFailsLateForAnAnnouncementSaysItOnTheStatusLineOnce)
{
    library_->late = true;
    ASSERT_TRUE(StartWithWaveSidetone());
    TavoInfo::Current().bCWSidetoneEnable = false;
    ClusterSim sim;
    QLineEdit* inBox = ClusterAndKeyboardOpen(sim);
    ASSERT_NE(inBox, nullptr);

    for (const QByteArray& spot : kSpots) {
        sim.Send(spot);
        QTest::keyClicks(inBox, QStringLiteral("PARIS "));
        const QByteArray call = spot.mid(26, 5);
        ASSERT_TRUE(WaitFor([inBox, &call] { return AllSent(inBox, call.constData()); }));
    }
    QCoreApplication::processEvents();

    // Only the note that no CW port is set, which the first letter keyed brings up.
    QStringList titles;
    for (const auto& record : scope.ui.Records())
        titles << record.title;
    EXPECT_EQ(titles, QStringList{"Select CW Port"}) << Boxes().join('\n').toStdString();
    EXPECT_EQ(SoundFailureLines(), 1) << statusLines.join('\n').toStdString();
}

// With no CW port the first key typed brings up the note that nothing is keyed: the keys typed on while it
// stands, before it has the keyboard and at it, still reach the keyboard, in their order, after it.
TEST_F(CWSoundFailure, WhatIsTypedWhileTheNoPortNoteStandsReachesTheKeyboardAfterIt)
{
    ASSERT_TRUE(StartWithWaveSidetone());
    TavoInfo::Current().bCWSidetoneEnable = false;
    const QString text = QStringLiteral("PARIS AT");
    TestSupport::TypedAroundBoxes met;
    const QString reached = TypeIntoTheKeyboardWhileBoxesStand(text, met);

    ASSERT_EQ(scope.ui.Records().size(), 1) << Boxes().join('\n').toStdString();
    EXPECT_EQ(scope.ui.Records()[0].title, QStringLiteral("Select CW Port"));
    EXPECT_GE(met.beforeBoxHadKeyboard, 1) << "keys came before the note had the keyboard";
    EXPECT_GE(met.atBox, 1) << "keys came at the note";
    EXPECT_EQ(reached, text);
}

// A WinKeyer makes its own sidetone: the library's, selected for the spot announcements, is never opened
// for what the keyer sends, so the keyer's open says nothing of a sound device that is not there. And the
// text typed ahead goes to the keyer at the speed in use, never at the stored starting speed that the
// keyer is loaded with as it opens: here the CW options are saved (the keyer opened again) with the speed
// stepped from 22 to 24, and whatever box came up then would see the operator type on.
TEST_F(CWSoundFailure, AWinKeyerKeysTheTypeAheadAtTheSpeedInUseAndNeverHearsOfTheSidetone)
{
    NoSoundDevice();
    CWLibrary::Replace({});
    FakeWinKeyer keyer;
    ASSERT_TRUE(StartWithWaveSidetone());
    CWWinKeyerSet(keyer, 22);

    Choose(QStringLiteral("ReqShowKeyboard"));
    CWKBForm* keyboard = CWKBForm::Loaded();
    ASSERT_NE(keyboard, nullptr);
    auto* inBox = keyboard->findChild<QLineEdit*>(QStringLiteral("InBox"));
    QTest::keyClick(inBox, Qt::Key_F9);
    QTest::keyClick(inBox, Qt::Key_F9);
    ASSERT_EQ(MCWSubs::Get().iCurrentSpeed, 24);
    QTest::qWait(200);
    keyer.ClearReceived();

    bool typed = false;
    scope.ui.atBox = [&](const QString&, const QString&) {
        if (!std::exchange(typed, true))
            QTest::keyClicks(inBox, QStringLiteral("CQ"));
        QTest::qWait(1000);
    };
    {
        CWEnv options;
        options.SaveClick();
        EXPECT_EQ(options.result(), int(QDialog::Accepted));
    }
    if (!typed)
        QTest::keyClicks(inBox, QStringLiteral("CQ"));
    EXPECT_TRUE(WaitFor([&] { return inBox->text().isEmpty() && keyer.Received().contains("CQ"); }, 10000));
    QTest::qWait(200);
    scope.ui.atBox = nullptr;

    // The keyer's defaults (loaded with the stored speed, 22), then the speed in use, then the text.
    const QByteArray got = keyer.Received();
    const qsizetype defaults = got.indexOf(char(0x0F));
    ASSERT_GE(defaults, 0) << got.toHex(' ').toStdString();
    EXPECT_EQ(uint8_t(got.at(defaults + 2)), 22);
    const qsizetype speed = got.indexOf(QByteArray("\x02\x18", 2), defaults + 16);
    const qsizetype text = got.indexOf("CQ", defaults + 16);
    EXPECT_GE(speed, 0) << got.toHex(' ').toStdString();
    EXPECT_LT(speed, text) << "keyed before the speed in use was set: " << got.toHex(' ').toStdString();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Boxes().join('|').contains(QStringLiteral("wave device"))) << Boxes().join('\n').toStdString();
    Choose(QStringLiteral("ReqShowKeyboard"));
}

}  // namespace
