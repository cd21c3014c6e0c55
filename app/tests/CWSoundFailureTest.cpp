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
// open (and silent) until code 1 or 2 closes it or code 7 selects another. Elements are sent at once.
class NoSoundLibrary {
public:
    int16_t operator()(int32_t code, int32_t, int32_t b)
    {
        using Hook = void (*)(const char* text, const char* title);
        switch (code) {
        case 1:
        case 2:
            device_ = 0;
            open_ = false;
            break;
        case 5:
            if (!open_ && device_ == 4) {
                auto hook = reinterpret_cast<Hook>(dlsym(RTLD_DEFAULT, "BrevonLibraryMessageBox"));
                if (hook)
                    hook("Couldn't open wave device, status = 6.\nNo driver loaded for device.",
                         "Brevon - Initialize sound card");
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
    int device_ = 0;
    bool open_ = false;
};

class CWSoundFailure : public ComposedTavo {
protected:
    void SetUp() override
    {
        ComposedTavo::SetUp();
        CWLibrary::Replace([library = std::make_shared<NoSoundLibrary>()](int32_t code, int32_t a, int32_t b) {
            return (*library)(code, a, b);
        });
    }

    void TearDown() override
    {
        ComposedTavo::TearDown();
        CWLibrary::Replace({});
        LibraryHooks::Seams() = {};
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
    QTemporaryDir alsa;
    const QString config = alsa.filePath(QStringLiteral("asound.conf"));
    TestSupport::WriteBytes(config, "");
    setenv("ALSA_CONFIG_PATH", config.toUtf8().constData(), 1);
    const QString record = QString::fromLocal8Bit(qgetenv("BREVON_CW_RECORD"));
    ASSERT_FALSE(record.isEmpty());
    QFile::remove(record);  // what earlier tests keyed
    CWLibrary::Replace({});
    ASSERT_TRUE(StartWithWaveSidetone());
    TavoInfo& info = TavoInfo::Current();
    info.sCWPort = QStringLiteral("COM5");
    info.iCWPortNum = 5;

    const QString text = QStringLiteral("PARIS AT");
    TestSupport::TypedAroundBoxes met;
    const QString reached = TypeIntoTheKeyboardWhileBoxesStand(text, met);
    Choose(QStringLiteral("ReqShowKeyboard"));  // the port closes: the library writes down what it keyed
    unsetenv("ALSA_CONFIG_PATH");

    ASSERT_EQ(scope.ui.Records().size(), 1) << Boxes().join('\n').toStdString();
    EXPECT_TRUE(scope.ui.Records()[0].text.startsWith(kOpenFailure)) << scope.ui.Records()[0].text.toStdString();
    EXPECT_GE(met.beforeBoxHadKeyboard, 1) << "keys came before the box had the keyboard";
    EXPECT_GE(met.atBox, 1) << "keys came at the box";
    EXPECT_EQ(reached, text);
    EXPECT_EQ(MarksPerCharacterKeyed(QString::fromUtf8(TestSupport::ReadBytes(record))), MarksPerCharacter(text));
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
    QTemporaryDir alsa;
    const QString config = alsa.filePath(QStringLiteral("asound.conf"));
    TestSupport::WriteBytes(config, "");
    setenv("ALSA_CONFIG_PATH", config.toUtf8().constData(), 1);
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
    unsetenv("ALSA_CONFIG_PATH");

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
