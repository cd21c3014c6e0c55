// The packet options dialog: the order of Save's checks with their tabs, what a Save stores and writes,
// a refused filter text leaving the filters as they were, the port applied to an open session, and the
// font set back by Cancel and by the close box.
#include "cluster/PktInternet.h"
#include "cluster/PktSerial.h"
#include "core/FontInfo.h"
#include "core/ProgramOptions.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "refdata/MBandsModes.h"
#include "refdata/MPrefixes.h"
#include "spots/MAlerts.h"
#include "spots/PktEnv.h"
#include "testsupport/ClusterSim.h"
#include "testsupport/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The fixture runs the real packet options dialog against options, tables and port objects that
// SetUp resets, with a fresh temporary folder for the option file. A test builds a PktEnv, fills
// its child widgets by object name and calls SaveClick, or closes the dialog. It then compares the
// message boxes that the scripted UI recorded, the dialog's tab and result, the shared TavoInfo
// options and the text of Tavo.ini. Since that state is shared by the whole process, TearDown
// resets it again so that nothing reaches the next test.
class PktEnvTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: the data folder and file name go into fresh program options before
        // ConfigRead runs, so the options work with this test's folder and not with a real one.
        ProgramOptions::ResetCurrent();
        ProgramOptions::Current().sDataAreaName = data.path();
        ProgramOptions::Current().sIniFileName = QStringLiteral("Tavo.ini");
        TavoInfo::ResetCurrent();
        TavoInfo::Current().ConfigRead();
        Tavo::Reset();
        PktSerial::ResetCurrent();
        PktInternet::ResetCurrent();
        MBandsModes::BandsModesInit();
        MPrefixes::TablesReset();
        MPrefixes::Tables& t = MPrefixes::Table();
        // Entry 0 is an empty filler and the countries start at 1, so three strings go with a
        // count of 2. W is therefore a known prefix and QQ is not, which the refused country cases
        // depend on. LookupsRebuild has to follow a change to the table.
        t.sCountryPrefix = {QString(), QStringLiteral("VE"), QStringLiteral("W")};
        t.iCountryCount = 2;
        MPrefixes::LookupsRebuild();
        MAlerts::AlertOptionsReset();
        ui.ui.ClearRecords();
    }
    void TearDown() override
    {
        // The tests put lambdas here that capture their own local variables by reference. Those
        // locals are gone once the test body ends, so the seams are emptied before anything else
        // is torn down.
        PktEnv::Seams() = {};
        PktInternet::ResetCurrent();
        PktSerial::ResetCurrent();
        MAlerts::AlertOptionsReset();
        MPrefixes::TablesReset();
        Tavo::Reset();
        TavoInfo::ResetCurrent();
        ProgramOptions::ResetCurrent();
    }
    template <class T>
    static T* Find(QWidget& w, const char* name)
    {
        // The search goes through all nested children and needs both the object name and the
        // widget type to match. A miss is recorded with EXPECT, as ASSERT can't be used in a
        // function that returns a value, and the null still goes back to the caller.
        T* child = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Setting the text from code emits textChanged but not textEdited, so a handler tied only to
    // typing by the user would not run here.
    static void Type(PktEnv& dialog, const char* box, const QString& text) { Find<QLineEdit>(dialog, box)->setText(text); }
    // Gives title and text joined by a bar, or an empty string when no box was recorded. Comparing
    // with QString() thus checks that a Save ran without any message.
    QString LastBox() const
    {
        const auto& records = ui.ui.Records();
        return records.isEmpty() ? QString() : records.last().title + QLatin1Char('|') + records.last().text;
    }
    QString OptionFile() const { return QString::fromLatin1(TestSupport::ReadBytes(data.filePath("Tavo.ini"))); }
    // Runs the event loop in short passes, because socket signals arrive only while events are
    // processed. It gives up after 3000 ms, and the final call to done() still counts a condition
    // that came true in the last pass.
    static bool WaitFor(const std::function<bool()>& done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }

    QTemporaryDir data;
    TestSupport::ScriptedUiScope ui;
};

}  // namespace

TEST_F(PktEnvTest, SaveRefusesInOrderOnTheTabOfTheEntry)
{
    // A null text means that box names a check box to tick, and box2 is a second one ticked with
    // it. The numbers lie just outside their ranges, such as 128 for 0 - 127. An empty escape is
    // refused too and not read as 0.
    const struct Case {
        const char* box;  // a text box to fill, or a check box to tick
        const char* text;
        const char* box2;
        const char* message;
        int tab;  // 2: the tab Load leaves (unchanged)
    } cases[] = {
        {"TNCEsc", "128", nullptr, "TNC Escape must be 0 - 127.", 2},
        {"TNCEsc", "", nullptr, "TNC Escape must be 0 - 127.", 2},
        {"Pause", "10001", nullptr, "Pause time must be 0 - 10000.", 1},
        {"HistoryLines", "30001", nullptr, "History size must be 0 - 30000.", 1},
        {"HistoryLines", "-1", nullptr, "History size must be 0 - 30000.", 1},
        {"KeepAliveOption", nullptr, "KeepAliveOption2",
         "The \"Send Command\" and \"Re-Connect\" options can't both be selected.", 5},
        {"KeepAliveMinutes", "0", nullptr, "Keep Alive send command interval must be 1 - 999.", 5},
        {"KeepAliveOption2", nullptr, nullptr,
         "The \"Keep Alive\" Re-Connect option requires the Port Type to be set to \"Internet\" and the "
         "\"Auto-Connect\" address to be set to an Internet Address or a Node File name.",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ui.ui.ClearRecords();
        const int escapeBefore = TavoInfo::Current().iPktTNCEscape;
        PktEnv dialog;
        if (c.text)
            Type(dialog, c.box, QString::fromLatin1(c.text));
        else
            Find<QCheckBox>(dialog, c.box)->setChecked(true);
        if (c.box2)
            Find<QCheckBox>(dialog, c.box2)->setChecked(true);
        dialog.SaveClick();
        EXPECT_EQ(LastBox().toStdString(), std::string("Set Packet Options|") + c.message);
        EXPECT_EQ(dialog.CurrentTab(), c.tab);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);  // still open, nothing written
        EXPECT_EQ(TavoInfo::Current().iPktTNCEscape, escapeBefore);
        EXPECT_FALSE(QFile::exists(data.filePath("Tavo.ini")));
    }
}

// Every tab changed, then one entry refused: the options keep nothing of that Save, so that a Cancel
// after it leaves the option file, written at exit, as it was.
TEST_F(PktEnvTest, ARefusedSaveStoresNoEntryOfAnyTab)
{
    const struct Case {
        const char* box;  // the entry refused
        const char* text;
        const char* message;
    } cases[] = {
        {"ACountries", "W QQ", "DX Inhibit|PacketCluster alerts - Bad country: QQ\rOnly use prefixes from the country list."},
        {"TNCEsc", "128", "Set Packet Options|TNC Escape must be 0 - 127."},
        {"HistoryLines", "30001", "Set Packet Options|History size must be 0 - 30000."},
        {"KeepAliveMinutes", "0", "Set Packet Options|Keep Alive send command interval must be 1 - 999."},
        {"KeepAliveMinutes2", "0", "Set Packet Options|Keep Alive re-connect interval must be 1 - 999."},
    };
    TavoInfo& o = TavoInfo::Current();
    // The baseline is written once, before any dialog. Each case writes the options again after
    // its Cancel and must get the same text, so a single entry leaking into the options would show
    // up as a difference.
    o.ConfigWrite();
    const QString stored = OptionFile();
    const QString maskBefore = MAlerts::Tables().sInhibitModeMask;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        ui.ui.ClearRecords();
        PktEnv dialog;
        // The port type and address are set because the re-connect option ticked below is refused
        // without them. The first keep alive option is cleared for the same reason, as both can't
        // be selected. Only the entry set last may be at fault.
        Find<QRadioButton>(dialog, "OptionInternet")->setChecked(true);
        Type(dialog, "INetAddress", QStringLiteral("dx.example.org 7300"));
        Type(dialog, "Msgs0", QStringLiteral("sh/dx 20"));
        Type(dialog, "IBands", QStringLiteral("160M"));
        // Inverted from the stored value, so that this entry is a real change whatever the default
        // is.
        Find<QCheckBox>(dialog, "AutoPacketWindow")->setChecked(!o.bPktAuto);
        Type(dialog, "TNCEsc", QStringLiteral("3"));
        Type(dialog, "Pause", QStringLiteral("7"));
        Type(dialog, "KeepAliveCommand", QStringLiteral("sh/wwv/1"));
        Find<QCheckBox>(dialog, "KeepAliveOption")->setChecked(false);
        Find<QCheckBox>(dialog, "KeepAliveOption2")->setChecked(true);
        // Set last so that it replaces a valid text given above: TNCEsc goes from 3 to 128.
        // KeepAliveMinutes is refused at 0 even though its own option is cleared, so the range
        // check doesn't depend on the check box.
        Type(dialog, c.box, QString::fromLatin1(c.text));
        dialog.SaveClick();
        EXPECT_EQ(LastBox().toStdString(), c.message);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        dialog.reject();
        EXPECT_EQ(MAlerts::Tables().sInhibitModeMask, maskBefore);
        o.ConfigWrite();
        EXPECT_EQ(OptionFile(), stored);
    }
}

TEST_F(PktEnvTest, SaveStoresEveryTabAndWritesTheOptionFile)
{
    TavoInfo& o = TavoInfo::Current();
    o.sPktBaud = QStringLiteral("38400");  // no button of its frame: kept as it is
    PktEnv dialog;
    EXPECT_EQ(dialog.CurrentTab(), 2);
    EXPECT_FALSE(Find<QRadioButton>(dialog, "CommBaud96")->isChecked());
    Find<QRadioButton>(dialog, "OptionInternet")->setChecked(true);
    EXPECT_FALSE(Find<QComboBox>(dialog, "CommPortList")->isEnabled());
    // The blanks around the address are there to be trimmed; the stored text has only the single
    // blank between host and port.
    Type(dialog, "INetAddress", QStringLiteral("  dx.example.org 7300 "));
    // A fraction is accepted and stored as a whole number, 27. The pause of 0 and the history of
    // 30000 below are the outermost values still allowed.
    Type(dialog, "TNCEsc", QStringLiteral("27.4"));
    Type(dialog, "Pause", QStringLiteral("0"));
    Type(dialog, "HistoryLines", QStringLiteral("30000"));
    // The boxes count from 0 and the stored messages from 1, so Msgs3 is read back as sPktMsgs(4).
    Type(dialog, "Msgs3", QStringLiteral("sh/dx #MYCALL"));
    Type(dialog, "IBands", QStringLiteral("160M"));
    Find<QCheckBox>(dialog, "CWSpots")->setChecked(true);
    // Together with CWSpots this gives the stored value 2 in iDXAllowCWSpots: two check boxes
    // share one option.
    Find<QCheckBox>(dialog, "CWBandMode")->setChecked(true);
    Find<QCheckBox>(dialog, "KeepAliveOption2")->setChecked(true);
    // An empty or blank interval is stored as 5, unlike a typed 0, which the other tests show
    // being refused.
    Type(dialog, "KeepAliveMinutes", QString());
    Type(dialog, "KeepAliveMinutes2", QStringLiteral(" "));
    dialog.SaveClick();

    EXPECT_EQ(LastBox(), QString());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(o.iPktPortType, 1);
    EXPECT_EQ(o.sPktNetPortAddress, QStringLiteral("dx.example.org 7300"));
    EXPECT_EQ(o.sPktBaud, QStringLiteral("38400"));
    EXPECT_EQ(o.iPktTNCEscape, 27);
    EXPECT_EQ(o.iPktSendPause, 0);
    EXPECT_EQ(o.lPktHistoryLines, 30000);
    EXPECT_EQ(o.sPktMsgs(4), QStringLiteral("sh/dx #MYCALL"));
    EXPECT_EQ(o.sDXInhibitBands, QStringLiteral("160M"));
    EXPECT_EQ(o.iDXAllowCWSpots, 2);
    EXPECT_TRUE(o.bPktKeepAliveEnabled2);
    EXPECT_EQ(o.iPktKeepAliveMinutes, 5);
    EXPECT_EQ(o.iPktKeepAliveMinutes2, 5);
    const QString file = OptionFile();
    EXPECT_TRUE(file.contains(QStringLiteral("dx.example.org 7300"))) << file.toStdString();
    EXPECT_TRUE(file.contains(QStringLiteral("sh/dx #MYCALL")));
}

TEST_F(PktEnvTest, ARefusedFilterLeavesTheFiltersAndTextsAsTheyWere)
{
    TavoInfo& o = TavoInfo::Current();
    o.sDXInhibitBands = QStringLiteral("20M");
    QString error;
    // Fills the filter tables from the 20M text first, so that the mask taken next belongs to a
    // real filter and a change to it can be seen.
    ASSERT_TRUE(MAlerts::AlertOptionsParse(o.sDXInhibitBands, MAlerts::KindBands, error, o));
    const QString maskBefore = MAlerts::Tables().sInhibitModeMask;

    PktEnv dialog;
    dialog.show();
    // This entry is valid by itself and the bad one is in another box. If Save applied each filter
    // as it was parsed, the mask would already be that of 40M when QQ is refused.
    Type(dialog, "IBands", QStringLiteral("40M"));
    Type(dialog, "ACountries", QStringLiteral("W QQ"));
    dialog.SaveClick();
    EXPECT_EQ(LastBox(), QStringLiteral("DX Inhibit|PacketCluster alerts - Bad country: QQ\rOnly use prefixes from the "
                                        "country list."));
    EXPECT_EQ(dialog.CurrentTab(), 4);
    EXPECT_EQ(dialog.focusWidget(), Find<QLineEdit>(dialog, "ACountries"));
    EXPECT_EQ(MAlerts::Tables().sInhibitModeMask, maskBefore);
    // W is a good prefix that comes before QQ in the same text, so a count of 1 here would mean
    // that a half-read list had been kept.
    EXPECT_EQ(MAlerts::Tables().iAllowCountryCount, 0);
    EXPECT_EQ(o.sDXInhibitBands, QStringLiteral("20M"));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(PktEnvTest, PortGoesToTheOpenSession)
{
    TavoInfo& o = TavoInfo::Current();
    Tavo::Get().bPacketWindowOpen = true;
    QList<bool> internetItems;
    // Collects the calls made over all the Saves of this test; their order is compared at the end.
    PktEnv::Seams().InternetItemsEnable = [&](bool on) { internetItems << on; };

    // A serial port that the CW port holds: the conflict box, the settings as they were.
    o.sCWPort = QStringLiteral("COM4");
    o.iPktPort = 2;
    {
        PktEnv dialog;
        Find<QRadioButton>(dialog, "OptionComPort")->setChecked(true);
        // Index 4 of the list is the port that the CW setting COM4 holds. The stored port is 2, so
        // a Save that kept the new choice would be noticed.
        Find<QComboBox>(dialog, "CommPortList")->setCurrentIndex(4);
        dialog.SaveClick();
        EXPECT_TRUE(LastBox().contains(QStringLiteral("CW"))) << LastBox().toStdString();
        EXPECT_EQ(o.iPktPort, 2);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }

    // A serial port that cannot be opened: the driver's box on the port tab, the settings as they were.
    {
        const bool echo = o.bPktEcho;
        PktEnv dialog;
        Find<QRadioButton>(dialog, "OptionComPort")->setChecked(true);
        Find<QComboBox>(dialog, "CommPortList")->setCurrentIndex(0);
        // Picks the echo button opposite to the stored setting, so that an echo value stored
        // before the port failed to open would be seen.
        Find<QRadioButton>(dialog, echo ? "CommEchoOff" : "CommEchoOn")->setChecked(true);
        // Leaves the port tab on purpose; finding TabPort afterwards then proves that the failed
        // Save switched to it.
        dialog.ShowFrame(PktEnv::TabMessages);
        dialog.SaveClick();
        EXPECT_TRUE(LastBox().startsWith(QStringLiteral("TNC Open|"))) << LastBox().toStdString();
        EXPECT_EQ(dialog.CurrentTab(), PktEnv::TabPort);
        EXPECT_EQ(o.iPktPort, 2);
        EXPECT_EQ(o.bPktEcho, echo);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }

    // Internet: connects to the address; a second Save to the same host and port keeps that connection.
    ClusterSim sim;
    const QString address = QStringLiteral("127.0.0.1 %1").arg(sim.Port());
    for (int round = 0; round < 2; ++round) {
        PktEnv dialog;
        Find<QRadioButton>(dialog, "OptionInternet")->setChecked(true);
        Type(dialog, "INetAddress", address);
        dialog.SaveClick();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        ASSERT_TRUE(sim.WaitForClient());
        // The simulator seeing a client is not enough, as the program's own side may lag behind.
        // Waiting for its state as well makes the second round start from a settled session.
        ASSERT_TRUE(WaitFor([] {
            int state = 0, in = 0, out = 0;
            PktInternet::Current().GetStatus(state, in, out);
            return state == 3;
        }));
    }
    // Two accepted Saves and one connection: had the second Save connected again, the count would
    // be 2.
    EXPECT_EQ(sim.Connections(), 1);
    EXPECT_EQ(PktInternet::Current().sNetAddress, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(internetItems, (QList<bool>{false, false, true, true}));
}

TEST_F(PktEnvTest, CancelAndTheCloseBoxSetAChosenFontBack)
{
    TavoInfo& o = TavoInfo::Current();
    Tavo::Get().bPacketWindowOpen = true;
    int applied = 0;
    PktEnv::Seams().FontApply = [&] { ++applied; };
    const QString before = o.oPacketFont->InfoToString();
    for (bool closeBox : {false, true}) {
        // The count starts again for each way of closing: 1 after the font is chosen, 2 after it
        // is set back.
        applied = 0;
        auto* dialog = new PktEnv;
        dialog->show();
        // The answer is queued before the click, because the click asks for the font and takes
        // this text as the reply.
        ui.ui.PushText(QStringLiteral("DejaVu Sans Mono,14"));
        QTest::mouseClick(Find<QLineEdit>(*dialog, "FontText"), Qt::LeftButton);
        EXPECT_NE(o.oPacketFont->InfoToString(), before);
        EXPECT_EQ(applied, 1);
        if (closeBox)
            dialog->close();
        else
            dialog->reject();
        EXPECT_EQ(o.oPacketFont->InfoToString(), before);
        EXPECT_EQ(applied, 2);
    }
}
