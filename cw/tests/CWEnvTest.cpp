// The CW and WinKeyer option dialogs: what they show, the order of their checks, and what a Save stores.
#include "core/Tavo.h"
#include "cw/CWEnv.h"
#include "cw/WinKeyEnv.h"
#include "cw/tests/CWTestSettings.h"
#include "testsupport/TestSupport.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

class CWEnvTest : public ::testing::Test {
protected:
    CWTestSettings settings;
    CWRecorder library;
    TestSupport::ScriptedUiScope scripted;

    void SetUp() override
    {
        MCWSubs::Reset();
        Tavo::Reset();
        CWEnv::Reset();
        settings.Install();
        library.Install();
        // Device 1 is the speaker, whose Save may ask a question. Starting on 4 keeps that
        // question out of the other tests, and makes the 3 that the MIDI choice stores a real
        // change.
        settings.iCWSidetoneDevice = 4;
    }
    void TearDown() override
    {
        MCWSubs::Reset();
        Tavo::Reset();
        // Empties the hooks, so that nothing installed for this test is called after the fixture's
        // members are gone.
        CWLinks::Seams() = {};
    }
    // Finds a child by type and object name together. It gives null when either differs, so a
    // widget renamed in a dialog must be renamed here too.
    template <class T>
    static T* Find(QWidget& w, const char* name)
    {
        return w.findChild<T*>(QString::fromLatin1(name));
    }
    // The empty string for no box at all lets an expectation fail with a message, where last() on
    // an empty list would stop the run.
    QString LastBox() const { return scripted.ui.Records().isEmpty() ? QString() : scripted.ui.Records().last().text; }
};

TEST_F(CWEnvTest, LoadPicksThePortByItsExactTextAndEnablesByKeyerType)
{
    struct Case {
        QString stored;
        QString shown;
    };
    // "com3" differs from a port name by its case alone, and that is enough for the box to fall
    // back to None.
    for (const Case& c : {Case{"LPT2", "LPT2"}, Case{"com3", "None"}, Case{"COM16", "COM16"}}) {
        settings.sCWPort = c.stored;
        CWEnv dialog;
        EXPECT_EQ(Find<QComboBox>(dialog, "CWPort")->currentText(), c.shown);
    }
    CWEnv dialog;
    EXPECT_TRUE(Find<QGroupBox>(dialog, "FramePTT")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(dialog, "CommandWinKey")->isEnabled());
    // click() sends the signals a user's click sends, so the dialog enables and disables its
    // groups at once. PTT and the sidetone switch go off with a WinKeyer, while the tone and the
    // sound choice stay open.
    Find<QRadioButton>(dialog, "OptionTypeWinKey")->click();
    EXPECT_FALSE(Find<QGroupBox>(dialog, "FramePTT")->isEnabled());
    EXPECT_FALSE(Find<QWidget>(dialog, "CWSidetone")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>(dialog, "CommandWinKey")->isEnabled());
    EXPECT_TRUE(Find<QWidget>(dialog, "CWTone")->isEnabled());
    EXPECT_TRUE(Find<QWidget>(dialog, "OptionSoundWave")->isEnabled());
}

TEST_F(CWEnvTest, SaveChecksInOrderAndStoresNothingOnAFailure)
{
    struct Case {
        const char* box;
        QString value;
        QString message;
    };
    // One wrong field at a time, with values just outside the range: 0 and 100 for a speed of 1 -
    // 99, 51 for a delay of 0 - 50.
    const Case cases[] = {
        {"CWSpeed", "0", "Speed must be 1 - 99"},
        {"CWSpeed", "100", "Speed must be 1 - 99"},
        {"CWTone", "0", "CW tone must be 1 - 9999"},
        {"PTTDelay", "51", "PTT delay must be 0 - 50"},
    };
    for (const Case& c : cases) {
        CWEnv dialog;
        Find<QLineEdit>(dialog, c.box)->setText(c.value);
        dialog.SaveClick();
        EXPECT_TRUE(LastBox().startsWith(c.message)) << LastBox().toStdString();
        EXPECT_EQ(scripted.ui.Records().last().title, QStringLiteral("Set CW Options"));
        EXPECT_EQ(settings.configWrites, 0);
        // 0 is the result of a dialog not yet finished, and also the value of Rejected. Either way
        // the Save did not accept.
        EXPECT_EQ(dialog.result(), 0);
    }

    CWEnv dialog;
    Find<QComboBox>(dialog, "CWPort")->setCurrentText(QStringLiteral("LPT1"));
    dialog.SaveClick();
    EXPECT_TRUE(LastBox().startsWith("LPT ports for CW are not supported for Windows NT or later Windows systems"));
    EXPECT_EQ(scripted.ui.Records().last().title, QStringLiteral("Select CW Port"));
    // The refused port does not stay in the box, so the next Save starts from None.
    EXPECT_EQ(Find<QComboBox>(dialog, "CWPort")->currentText(), QStringLiteral("None"));
    EXPECT_EQ(settings.configWrites, 0);
}

TEST_F(CWEnvTest, SaveStoresEverythingAndLeavesThePortWhenNoCWWindowIsOpen)
{
    CWEnv dialog;
    Find<QComboBox>(dialog, "CWPort")->setCurrentText(QStringLiteral("COM5"));
    Find<QLineEdit>(dialog, "CWSpeed")->setText(QStringLiteral("24"));
    Find<QLineEdit>(dialog, "CWTone")->setText(QStringLiteral("650"));
    // A delay of nothing but spaces passes the range check and is stored as 0.
    Find<QLineEdit>(dialog, "PTTDelay")->setText(QStringLiteral("   "));
    Find<QRadioButton>(dialog, "OptionSoundMIDI")->setChecked(true);
    Find<QLineEdit>(dialog, "Msgs2")->setText(QStringLiteral("TU 73 #ME"));
    dialog.SaveClick();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(settings.sCWPort, QStringLiteral("COM5"));
    EXPECT_EQ(settings.iCWPortNum, 5);
    EXPECT_EQ(settings.iCWSpeed, 24);
    EXPECT_EQ(settings.iCWTone, 650);
    EXPECT_EQ(settings.iCWPTTDelay, 0);
    EXPECT_EQ(settings.iCWSidetoneDevice, 3);
    // The boxes count from 0 and the stored messages from 1: Msgs2 is message 3.
    EXPECT_EQ(settings.sCWMsgs[3], QStringLiteral("TU 73 #ME"));
    EXPECT_EQ(settings.configWrites, 1);
    // No window that uses CW is marked open, so the Save stores COM5 but neither calls the library
    // nor checks the port for a conflict.
    EXPECT_TRUE(library.calls.empty());
    EXPECT_TRUE(settings.conflictChecks.isEmpty());
}

TEST_F(CWEnvTest, SaveWithACWWindowOpenChecksThePortAndOpensItAgain)
{
    // This flag alone makes the Save treat the port as in use and open it again.
    Tavo::Get().bPacketWindowOpen = true;
    CWEnv dialog;
    Find<QLineEdit>(dialog, "Msgs0")->setText(QStringLiteral("CQ TEST"));
    dialog.SaveClick();
    EXPECT_EQ(settings.conflictChecks, (QStringList{"CW3", "CW3"}));  // the dialog's, then the open's
    ASSERT_FALSE(library.calls.empty());
    // The first number of a recorded call is its code. Code 1 opens the port, here port 3, and
    // nothing goes to the library before it.
    EXPECT_EQ(library.calls.front(), (CWRecorder::Call{1, 0, 3}));
    EXPECT_TRUE(settings.packetMenu.contains(QStringLiteral("1:CQ TEST")));
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
}

// The keyer at 25 (the stored starting speed 20, stepped up since): the box shows 25, and "025" saved
// there is the speed in use, no change: the starting speed stays as stored and no speed is set before the
// Save's reopen.
TEST_F(CWEnvTest, ASpeedSavedAsTheSpeedInUseChangesNothing)
{
    settings.iCWSpeed = 20;
    // The open takes the stored 20 as the speed in use, and five steps of 1 make it 25 without
    // touching the stored value.
    ASSERT_TRUE(MCWSubs::CWPortOpen());
    for (int step = 0; step < 5; ++step)
        MCWSubs::CWSpeedStep(1);
    Tavo::Get().bCWKBWindowOpen = true;
    CWEnv dialog;
    auto* speed = Find<QLineEdit>(dialog, "CWSpeed");
    EXPECT_EQ(speed->text(), QStringLiteral("25"));
    speed->setText(QStringLiteral("025"));
    // Take hands over the recorded calls and empties the record, so that those made by the open
    // and the steps above are not counted as the Save's.
    library.Take();
    dialog.SaveClick();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(settings.iCWSpeed, 20);
    EXPECT_EQ(MCWSubs::Get().iCurrentSpeed, 25);
    const std::vector<CWRecorder::Call> calls = library.Take();
    const auto code = [](int n) { return [n](const CWRecorder::Call& call) { return std::get<0>(call) == n; }; };
    // Code 2 lets the port go, so its first appearance marks where the reopen begins. Code 10 sets
    // a speed and must not stand before that point; after it, it may.
    const auto reopen = std::find_if(calls.begin(), calls.end(), code(2));
    ASSERT_NE(reopen, calls.end());
    EXPECT_TRUE(std::none_of(calls.begin(), reopen, code(10))) << "a speed set before the reopen";
}

// A cluster session keyed at a speed stepped up from the stored starting speed and ended (its close keeps
// no speed): with no port open, the box shows the stored starting speed.
TEST_F(CWEnvTest, WithNoPortOpenTheSpeedBoxShowsTheStoredSpeed)
{
    settings.iCWSpeed = 20;
    ASSERT_TRUE(MCWSubs::CWPortOpen());
    // The speed in use goes to 21 and the stored one stays 20, so the box tells which of the two
    // it was filled from.
    MCWSubs::CWSpeedStep(1);
    MCWSubs::CWPortClose();
    CWEnv dialog;
    EXPECT_EQ(Find<QLineEdit>(dialog, "CWSpeed")->text(), QStringLiteral("20"));
}

// The speaker question names what the sidetone needs here and comes only when the CW library would
// find no speaker; asked once per run, No keeps the dialog open with nothing stored.
TEST_F(CWEnvTest, SpeakerQuestionComesOnlyWhenNoSpeakerCanBeReachedAndOncePerRun)
{
    settings.iCWSidetoneDevice = 1;
    {
        CWEnv dialog;
        dialog.SaveClick();
        EXPECT_EQ(settings.configWrites, 1);
        EXPECT_TRUE(scripted.ui.Records().isEmpty()) << LastBox().toStdString();
    }

    // Forgets the asking, so that the second dialog starts as in a new run.
    CWEnv::Reset();
    settings.speakerPresent = false;
    CWEnv dialog;
    // The answer has to be queued before the Save, which asks its question while it runs.
    scripted.ui.PushNo();
    dialog.SaveClick();
    // Still the one write of the first dialog: No stored nothing.
    EXPECT_EQ(settings.configWrites, 1);
    ASSERT_EQ(scripted.ui.Records().size(), 1);
    const QString question = LastBox();
    EXPECT_TRUE(question.contains(QStringLiteral("pcspkr input device or a console the program may write to")))
        << question.toStdString();
    EXPECT_FALSE(question.contains(QStringLiteral("Windows"))) << question.toStdString();
    EXPECT_TRUE(question.endsWith(QStringLiteral("Would you like try using the PC Speaker?")));
    EXPECT_EQ(scripted.ui.Records().last().title, QStringLiteral("Set CW Options"));
    // The same dialog saved again does not ask a second time; it stores the speaker choice, the
    // second write, and the records stay at one box.
    dialog.SaveClick();
    EXPECT_EQ(settings.configWrites, 2);
    EXPECT_EQ(scripted.ui.Records().size(), 1);
}

TEST_F(CWEnvTest, WinKeySpeedRangeIsCheckedInOrder)
{
    struct Case {
        QString min;
        QString max;
        QString message;
        const char* focus;
    };
    // The pair 0 and 0 breaks two rules, being out of range and equal, and the message is the one
    // about the minimum: its range is checked before the two are compared. With 5 and 100 the
    // order is right and the maximum's range alone fails.
    const Case cases[] = {
        {"30", "30", "Maximum speed must greater than minimum speed", "TextMaxWPM"},
        {"0", "0", "Minimum speed must be from 1 to 99", "TextMinWPM"},
        {"5", "100", "Maximum speed must be from 1 to 99", "TextMaxWPM"},
    };
    for (const Case& c : cases) {
        WinKeyEnv dialog;
        Find<QLineEdit>(dialog, "TextMinWPM")->setText(c.min);
        Find<QLineEdit>(dialog, "TextMaxWPM")->setText(c.max);
        dialog.SaveClick();
        EXPECT_TRUE(LastBox().startsWith(c.message)) << LastBox().toStdString();
        EXPECT_EQ(scripted.ui.Records().last().title, QStringLiteral("WinKey Options"));
        EXPECT_FALSE(dialog.Saved());
        EXPECT_EQ(settings.configWrites, 0);
    }
}

TEST_F(CWEnvTest, WinKeyTypeSwitchesCaptionsAndGroupsAndSaveStores)
{
    settings.iWinKeySideTone = 7;
    settings.iWinKeyPaddleType = 9;  // out of range: the designed choice, Iambic B
    WinKeyEnv dialog;
    auto* fifth = Find<QRadioButton>(dialog, "OptionSidetone5");
    EXPECT_EQ(fifth->text(), QStringLiteral("752"));
    EXPECT_TRUE(Find<QRadioButton>(dialog, "OptionType2")->isChecked());
    // isHidden() tells whether the group itself was hidden. isVisible() would be false for both
    // groups, since the dialog is not shown.
    EXPECT_FALSE(Find<QGroupBox>(dialog, "FramePinout")->isHidden());
    EXPECT_TRUE(Find<QGroupBox>(dialog, "FrameOutputs")->isHidden());
    EXPECT_FALSE(Find<QWidget>(dialog, "CheckPaddleOnly")->isEnabled());

    Find<QRadioButton>(dialog, "OptionWKType2")->click();
    EXPECT_EQ(Find<QRadioButton>(dialog, "OptionSidetone1")->text(), QStringLiteral("4000"));
    EXPECT_TRUE(Find<QGroupBox>(dialog, "FramePinout")->isHidden());
    EXPECT_FALSE(Find<QGroupBox>(dialog, "FrameOutputs")->isHidden());
    Find<QRadioButton>(dialog, "OptionWKType1")->click();
    EXPECT_EQ(fifth->text(), QStringLiteral("752"));
    // Switching the keyer type changes the captions, not the choice: button 7 is still checked
    // after going to type 2 and back.
    EXPECT_TRUE(Find<QRadioButton>(dialog, "OptionSidetone7")->isChecked());

    Find<QRadioButton>(dialog, "OptionWKType2")->click();
    Find<QLineEdit>(dialog, "TextWeight")->setText(QStringLiteral("60"));
    Find<QRadioButton>(dialog, "OptionDotDash2")->setChecked(true);
    dialog.SaveClick();
    EXPECT_TRUE(dialog.Saved());
    EXPECT_EQ(settings.iWinKeyType, 2);
    EXPECT_EQ(settings.iWinKeyWeight, 60);
    // The 9 put in above was replaced when the dialog was filled, so the Save writes the 2 that
    // was shown.
    EXPECT_EQ(settings.iWinKeyPaddleType, 2);
    EXPECT_EQ(settings.iWinKeySideTone, 7);
    EXPECT_TRUE(settings.bWinKeyPaddleReverse);
    EXPECT_EQ(settings.configWrites, 1);
}

}  // namespace
