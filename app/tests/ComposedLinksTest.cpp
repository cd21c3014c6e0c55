// Tavo as its start-up composes it: every link through which a lower part of the program reaches a
// higher one is filled, and the paths that cross several parts work end to end (the "#" macros of a CW
// message, the QSOs window beside the cluster window, the DXCC status file at start-up).

#include "app/tests/ComposedTavo.h"

#include "cluster/MHistory.h"
#include "cluster/PktForm.h"
#include "core/MFiles.h"
#include "core/MMessages.h"
#include "core/WindowRegistry.h"
#include "lotw/MLoTW.h"
#include "platform/Clock.h"
#include "platform/LibraryHooks.h"
#include "cw/CWKBForm.h"
#include "spots/Alert.h"
#include "spots/MSpeech.h"
#include "spots/SpotHistory.h"
#include "spots/SpotMap.h"
#include "spots/SpotMapObjects.h"
#include "spots/Spots.h"
#include "testsupport/ClusterSim.h"
#include "testsupport/FakeRadio.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>

namespace {

// Lists the word of each file it is given and finishes the announcement at the next turn of the event
// loop.
class ListedPlayer : public WavePlayer {
public:
    explicit ListedPlayer(std::shared_ptr<QStringList> words) : words_(std::move(words)) {}
    void Play(const QStringList& paths, Ended ended) override
    {
        for (const QString& path : paths)
            *words_ << QFileInfo(path).completeBaseName();
        QTimer::singleShot(0, [ended = std::move(ended)] { ended({true, {}}); });
    }

private:
    std::shared_ptr<QStringList> words_;
};

// One struct of links: each member is named with whether it must be filled, or why it stays empty. The
// sizes of the listed members must add up to the struct's size, so that a member added later without a
// row here fails the test.
template <class S>
class Members {
public:
    Members(const char* name, const S& links) : name_(name), links_(links) {}
    ~Members()
    {
        EXPECT_EQ(listed_, sizeof(S)) << name_ << ": a member is not listed here";
        EXPECT_TRUE(empty_.isEmpty()) << name_ << " left empty: " << empty_.join(QStringLiteral(", ")).toStdString();
    }

    template <class M>
    Members& Filled(const char* member, M S::*pointer)
    {
        listed_ += sizeof(M);
        if (!(links_.*pointer))
            empty_ << QString::fromLatin1(member);
        return *this;
    }
    // A member left empty on purpose; why stands beside it.
    template <class M>
    Members& Empty(const char* /*member*/, M S::*, const char* /*why*/)
    {
        listed_ += sizeof(M);
        return *this;
    }
    // A member that is a struct of its own, checked with its own list.
    template <class M>
    Members& Part(M S::*)
    {
        listed_ += sizeof(M);
        return *this;
    }

private:
    const char* name_;
    const S& links_;
    size_t listed_ = 0;
    QStringList empty_;
};

#define LINK(member) #member, &S::member

// The CW library reads BREVON_CW_RECORD once, when it is first used, and any test of this program may
// be the first to key: the whole run records the key lines, to one file set before any test starts.
class CWRecording : public testing::Environment {
public:
    static const QString& Path()
    {
        static const QString path =
            QDir::tempPath() + QStringLiteral("/brevon-keying-%1.txt").arg(QCoreApplication::applicationPid());
        return path;
    }
    void SetUp() override { setenv("BREVON_CW_RECORD", Path().toLocal8Bit().constData(), 1); }
    void TearDown() override
    {
            QFile::remove(Path());
    }
};
testing::Environment* const kCWRecording = testing::AddGlobalTestEnvironment(new CWRecording);

}  // namespace

TEST_F(ComposedTavo, StartUpFillsEveryLink)
{
    ASSERT_TRUE(Start());
    {
        using S = TavoStartup::Links;
        Members<S>("TavoStartup::Seams", TavoStartup::Seams())
            .Filled(LINK(LayoutDBInit)).Filled(LINK(SpotStatusLoad)).Filled(LINK(RigPortOpen));
    }
    {
        using S = TavoInfoLinks::Links;
        Members<S>("TavoInfoLinks::Seams", TavoInfoLinks::Seams())
            .Filled(LINK(AlertOptionsParse)).Filled(LINK(AlertOptionsReset)).Filled(LINK(CustomModeFromOption))
            .Filled(LINK(CustomModeOptions));
    }
    {
        using S = LogForm::Links;
        Members<S>("LogForm::Seams", LogForm::Seams())
            .Filled(LINK(ReportsCloseAll)).Filled(LINK(CWOptionsShow)).Filled(LINK(LookupFormUnload))
            .Filled(LINK(AwardsStatusReset)).Filled(LINK(LabelFileAdd)).Filled(LINK(LabelFileDelete))
            .Filled(LINK(LabelPrintAll)).Filled(LINK(DisplayRecords)).Filled(LINK(PrintWindow))
            .Filled(LINK(PrinterSetupDialog)).Filled(LINK(LogExport)).Filled(LINK(CSVExport))
            .Filled(LINK(LoTWCommand)).Filled(LINK(LogImport)).Filled(LINK(CallbookLookupShow))
            .Filled(LINK(CallbookSetupShow)).Filled(LINK(RotorRotate)).Filled(LINK(WorldMapDisplayInfo))
            .Filled(LINK(RigOptionsShow)).Filled(LINK(RotorOptionsShow)).Filled(LINK(PacketOptionsShow))
            .Filled(LINK(LabelSetupShow)).Filled(LINK(BatchEntriesRun)).Filled(LINK(ChecklistReport))
            .Filled(LINK(TotalsReport)).Filled(LINK(WorkedConfirmedReport)).Filled(LINK(NeedListReport))
            .Filled(LINK(SubmissionFormsReport)).Filled(LINK(CriticalQSOReport))
            .Filled(LINK(SubmissionSummaryReport)).Filled(LINK(ValidationReport));
    }
    {
        using S = QSOsForm::Links;
        Members<S>("QSOsForm::Seams", QSOsForm::Seams()).Filled(LINK(AlertSetInfo)).Filled(LINK(PacketDisplayLine));
    }
    {
        using S = StationInfo::Links;
        Members<S>("StationInfo::Seams", StationInfo::Seams())
            .Filled(LINK(FormRun)).Filled(LINK(LogDatabase)).Filled(LINK(WorldMapRefresh));
    }
    {
        using S = LayoutPageInfo::PrinterLink;
        Members<S>("LayoutPageInfo::Printer", LayoutPageInfo::Printer())
            .Filled(LINK(PrinterStart)).Filled(LINK(SetPrinterPage));
    }
    {
        using S = MImport::Links;
        Members<S>("MImport::Seams", MImport::Seams()).Filled(LINK(ReportRun));
    }
    {
        using S = MLoTW::Links;
        Members<S>("MLoTW::Seams", MLoTW::Seams()).Filled(LINK(LogBackup));
    }
    {
        using S = QsoSources::Hooks;
        Members<S>("QsoSources::Seams", QsoSources::Seams()).Filled(LINK(rigInfoGet)).Filled(LINK(callbookSearchCached));
    }
    {
        using S = MBearing::Hooks;
        Members<S>("MBearing::Seams", MBearing::Seams())
            .Empty(LINK(settings), "empty: the settings come from the options object; tests put their own")
            .Filled(LINK(callbookIsQRZ)).Filled(LINK(callbookSearch)).Filled(LINK(callbookPlace));
    }
    {
        using S = CWLinks::Links;
        Members<S>("CWLinks::Seams", CWLinks::Seams())
            .Filled(LINK(Settings)).Filled(LINK(PortConflictCheck)).Filled(LINK(FormSetup))
            .Filled(LINK(PacketMessageMenuSet)).Filled(LINK(KeyboardMenuCheck)).Filled(LINK(DataFolder))
            .Filled(LINK(SerialDevice)).Filled(LINK(SpeakerPresent));
    }
    {
        using S = MMessages::Sources;
        Members<S>("MMessages::CurrentSources", MMessages::CurrentSources())
            .Filled(LINK(TNCEscape)).Filled(LINK(Message)).Filled(LINK(EuroDate)).Filled(LINK(MyCallsign))
            .Filled(LINK(HimCall)).Filled(LINK(RigConfigured)).Filled(LINK(RigInfoGet)).Filled(LINK(CurrentQso))
            .Filled(LINK(FrequencyFormat));
    }
    {
        using S = MCWSubs::Keyer;
        Members<S>("MCWSubs::WinKeyer", MCWSubs::WinKeyer())
            .Filled(LINK(PortOpen)).Filled(LINK(PortClose)).Filled(LINK(SetSpeed)).Filled(LINK(Pause))
            .Filled(LINK(KeyDown)).Filled(LINK(ClearBuffer)).Filled(LINK(SettingsLoad)).Filled(LINK(Send))
            .Filled(LINK(TimerTick)).Filled(LINK(Running)).Filled(LINK(FIFOCount)).Filled(LINK(StatusXOff))
            .Filled(LINK(PaddleBreakIn));
    }
    {
        using S = MPacket::Links;
        Members<S>("MPacket::Seams", MPacket::Seams())
            .Filled(LINK(TerminalCreate)).Filled(LINK(AlertDatabaseOpen)).Filled(LINK(AlertDatabaseClose))
            .Filled(LINK(QSOsWindowRedraw)).Filled(LINK(CWPortOpen)).Filled(LINK(CWPortClose));
    }
    {
        using S = PktLinks::LinkSet;
        const char* slices = "empty: nothing above the cluster window works by the slice; the alert history "
                             "batches its own commits";
        Members<S>("PktLinks::Seams", PktLinks::Seams())
            .Filled(LINK(SpotParse)).Filled(LINK(SpotAccepted)).Filled(LINK(CallsignSpeak))
            .Empty(LINK(SliceBegin), slices).Empty(LINK(SliceEnd), slices)
            .Filled(LINK(StatusFileMarkNotLoaded)).Filled(LINK(PktEnvShow));
    }
    {
        using S = PktEnv::Links;
        Members<S>("PktEnv::Seams", PktEnv::Seams())
            .Filled(LINK(MessageMenuSet)).Filled(LINK(FontApply)).Filled(LINK(InternetItemsEnable))
            .Filled(LINK(VoiceFolderCheck));
    }
    {
        using S = MAlerts::LinkSet;
        Members<S>("MAlerts::Links", MAlerts::Links())
            .Filled(LINK(StatusLine)).Filled(LINK(StatusLoading));
    }
    {
        using S = MSpotWindows::LinkSet;
        Members<S>("MSpotWindows::Links", MSpotWindows::Links()).Filled(LINK(MapCreate)).Filled(LINK(HistoryCreate));
    }
    {
        using S = SpotActionLinks;
        Members<S>("SpotActions", SpotActions())
            .Filled(LINK(RigInfoSet)).Filled(LINK(RotorRotate)).Filled(LINK(CallbookLookupShow))
            .Filled(LINK(DisplayAllEntries)).Filled(LINK(StartLogEntry)).Filled(LINK(PacketKeyDown))
            .Filled(LINK(PacketKey));
    }
    {
        using S = LayoutSelect::Links;
        Members<S>("LayoutSelect::Seams", LayoutSelect::Seams())
            .Filled(LINK(GetLayoutName)).Filled(LINK(LabelsEnvReturn)).Filled(LINK(EditorShow));
    }
    {
        using S = RigPanel::Links;
        Members<S>("RigPanel::Seams", RigPanel::Seams()).Filled(LINK(PacketMemoryButtonsDisplayReset));
    }
    {
        using S = MLoTW::Links;
        Members<S>("MLoTW::Seams", MLoTW::Seams())
            .Empty(LINK(LogBackup), "empty: the main window's own backup is taken; tests put their own");
    }
    {
        using S = LoTWReport::Links;
        Members<S>("LoTWReport::Seams", LoTWReport::Seams()).Filled(LINK(ExcelCreate));
    }
    {
        using S = LibraryHooks::Links;
        Members<S>("LibraryHooks::Seams", LibraryHooks::Seams()).Filled(LINK(StatusLine));
    }
    {
        using S = WindowRegistry;
        const char* whileOpen = "empty: set while that window is open";
        Members<S>("WindowRegistry", WindowRegistry::Current())
            .Filled(LINK(oLogForm)).Empty(LINK(oPktForm), whileOpen).Empty(LINK(oSpotHistory), whileOpen)
            .Part(&S::oQSOsForm).Part(&S::oWorldMapForm).Filled(LINK(WorldMapRefresh)).Filled(LINK(PacketColorsApply))
            .Part(&S::oCWKBForm)
            .Part(&S::oRigPanel).Filled(LINK(PacketStart)).Filled(LINK(PacketEnd)).Filled(LINK(SpotMapShow))
            .Filled(LINK(SpotHistoryShow)).Filled(LINK(RigPortStatus)).Filled(LINK(RotorIsPortOpen))
            .Filled(LINK(LogPopupDisplay));
    }
    {
        using S = WindowRegistry::Window;
        const WindowRegistry& windows = WindowRegistry::Current();
        const char* showLoads = "empty: the toggle shows the window, which loads it";
        Members<S>("WindowRegistry::oQSOsForm", windows.oQSOsForm)
            .Empty(LINK(Load), showLoads).Filled(LINK(Show)).Filled(LINK(Unload)).Filled(LINK(DisplayInfo));
        Members<S>("WindowRegistry::oWorldMapForm", windows.oWorldMapForm)
            .Filled(LINK(Load)).Filled(LINK(Show)).Filled(LINK(Unload)).Filled(LINK(DisplayInfo));
        Members<S>("WindowRegistry::oCWKBForm", windows.oCWKBForm)
            .Filled(LINK(Load)).Filled(LINK(Show)).Filled(LINK(Unload))
            .Empty(LINK(DisplayInfo), "empty: the CW keyboard shows no call");
        Members<S>("WindowRegistry::oRigPanel", windows.oRigPanel)
            .Empty(LINK(Load), showLoads).Filled(LINK(Show)).Filled(LINK(Unload))
            .Empty(LINK(DisplayInfo), "empty: the rig panel shows no call");
    }
    // Links filled through a setter of their own.
    EXPECT_TRUE(RigPort::OmniClientFactoryCurrent()) << "RigPort::OmniClientFactorySet left empty";
}

// A log shared with another copy is opened with the wait that lets a write meet the other copy's write;
// a log of this copy alone needs none.
TEST_F(ComposedTavo, ASharedLogOpensWithItsWaitForTheOtherCopysWrites)
{
    OptionLines(QStringLiteral("Log Window"), QStringLiteral("LogShare=True"));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(TavoDB::Get().oLogDatabase);
    EXPECT_TRUE(TavoDB::Get().oLogDatabase->HasLockWait()) << "TavoDB::LogOpen left the lock wait empty";
}

// CW message 1 "#LOGCALL 5NN #FREQ", sent from the CW keyboard, keys the call typed into the main
// window and the rig's frequency in kHz with one decimal, and that text goes out on the CW library's
// recording lines character by character.
TEST_F(ComposedTavo, CWMessageKeysTheTypedCallAndTheRigFrequency)
{
    FakeRadio radio;
    ASSERT_TRUE(radio.IsOpen());
    radio.WritePortMap(data.path(), 3);
    radio.On("IF;", "IF00014025000" + QByteArray(16, '0') + "3" + QByteArray(7, '0') + ";");
    const QString record = CWRecording::Path();
    QFile::remove(record);  // what earlier tests keyed
    ASSERT_TRUE(Start());
    TavoInfo& info = TavoInfo::Current();
    info.sRigType = QStringLiteral("Elecraft K2");
    info.iRigPort = 3;
    info.sRigBaud = QStringLiteral("38400");
    info.sCWPort = QStringLiteral("COM5");
    info.iCWPortNum = 5;
    info.iCWSpeed = 99;
    info.bCWSidetoneEnable = false;
    info.bCWPTTEnable = false;
    info.sCWMsgs(1) = QStringLiteral("#LOGCALL 5NN #FREQ");
    scope.ui.ClearRecords();  // the start's note of the missing "Totals"

    Choose(QStringLiteral("ReqAddEntry"));
    QTest::keyClicks(Main().Field(QStringLiteral("CallText")), QStringLiteral("K1ABC"));
    Choose(QStringLiteral("ReqShowKeyboard"));
    CWKBForm* keyboard = CWKBForm::Loaded();
    ASSERT_NE(keyboard, nullptr);
    keyboard->findChild<QAction*>(QStringLiteral("ReqMsg1"))->trigger();
    const QString sent = QStringLiteral("K1ABC 5NN 14025.0");
    EXPECT_EQ(MCWSubs::LastMessage(), sent);
    auto* inBox = keyboard->findChild<QLineEdit*>(QStringLiteral("InBox"));
    ASSERT_NE(inBox, nullptr);
    EXPECT_TRUE(WaitFor([inBox] { return inBox->text().isEmpty() && MCWSubs::CWPendingCount(1) == 0; }, 30000));
    Choose(QStringLiteral("ReqShowKeyboard"));  // the port closes: the library writes down what it keyed
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << Boxes().join('\n').toStdString();

    const QString keyed = QString::fromUtf8(TestSupport::ReadBytes(record));
    EXPECT_TRUE(keyed.contains(QLatin1String(" OPEN COM5\n")));
    EXPECT_EQ(MarksPerCharacterKeyed(keyed), MarksPerCharacter(sent));
}

// The QSOs window's Note controls follow the cluster window, and its note reaches that window.
TEST_F(ComposedTavo, QSOsWindowNoteReachesTheClusterWindowAndFollowsIt)
{
    ClusterSim sim;
    ASSERT_TRUE(Start());
    Choose(QStringLiteral("ReqShowQSOs"));
    QSOsForm* qsos = QSOsForm::Loaded();
    ASSERT_NE(qsos, nullptr);
    auto* note = qsos->findChild<QPushButton*>(QStringLiteral("SpotButton"));
    auto* noteItem = qsos->findChild<QAction*>(QStringLiteral("ReqNote"));
    ASSERT_TRUE(note && noteItem);
    EXPECT_FALSE(note->isEnabled());

    ClusterWindowOpen(sim);
    ASSERT_TRUE(Tavo::Get().bPacketWindowOpen);
    ASSERT_TRUE(sim.WaitForClient());
    EXPECT_TRUE(note->isEnabled());
    EXPECT_TRUE(noteItem->isEnabled());

    QTest::keyClicks(qsos->findChild<QLineEdit*>(QStringLiteral("CallText")), QStringLiteral("K1ABC"));
    note->click();
    auto lastLine = [] { return MHistory::HistoryLineGet(MHistory::Get().lHistoryLast); };
    EXPECT_TRUE(WaitFor([&] { return lastLine().startsWith(QLatin1String("K1ABC ")); })) << lastLine().toStdString();
    EXPECT_GT(lastLine().trimmed().size(), 6);

    Choose(QStringLiteral("ReqShowPacket"));
    EXPECT_FALSE(Tavo::Get().bPacketWindowOpen);
    EXPECT_FALSE(note->isEnabled());
    EXPECT_FALSE(noteItem->isEnabled());
}

// Without a "Totals" file the start shows no box; the spots still reach the ring, the alert
// history, the spot map and the spot history, every entity confirmed nowhere (and so announced), and the
// cluster window's status line says once that needs are unknown. Once DX > Update Packet DXCC Status has
// written the file, the spots are rated by it.
TEST_F(ComposedTavo, MissingTotalsLeavesEverySpotNeededAndIsSaidOnceOnTheClusterWindow)
{
    OptionLines(QStringLiteral("Packet Window"),
                QStringLiteral("PacketSpotDisplay=True\r\nPacketSpotHistoryDisplay=True"));
    ClusterSim sim;
    ASSERT_TRUE(Start(3));
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << Boxes().join('\n').toStdString();

    // What the cluster window's status line is given, as it goes there.
    QStringList said;
    const auto statusLine = MAlerts::Links().StatusLine;
    ASSERT_TRUE(statusLine);
    MAlerts::Links().StatusLine = [&said, statusLine](const QString& text) {
        said << text;
        statusLine(text);
    };
    // Put back before said goes: the shut-down of the tear-down still says things there (a sidetone that
    // failed for an announcement, said as the CW port closes).
    const auto putBack = qScopeGuard([statusLine] { MAlerts::Links().StatusLine = statusLine; });
    // The announcements, word by word, where the sound system would play them.
    auto spoken = std::make_shared<QStringList>();
    MSpeech::SetPlayer(std::make_unique<ListedPlayer>(spoken));
    TavoInfo::Current().bDXAllowVoiceSpots = true;

    ClusterWindowOpen(sim);
    ASSERT_TRUE(sim.WaitForClient());
    sim.Send("\r\n");  // ends the cluster's login prompt
    // Stamped this minute, so that the spot map keeps them for their lifetime.
    const QByteArray hhmm = Clock::NowUtc().toString(QStringLiteral("hhmm")).toLatin1();
    sim.Send("DX de W3LPL:     14025.0  K1ABC        CQ up 2                        " + hhmm + "Z\r\n"
             "DX de VE3EJ:     21012.2  DL1ABC       599 tnx                        " + hhmm + "Z\r\n");
    ASSERT_TRUE(WaitFor([] { return MAlerts::Recent().iRecentCount == 2; })) << said.join('\n').toStdString();
    for (const AlertRef& spot : MAlerts::RecentInOrder()) {
        EXPECT_EQ(spot->iNeedStatus, Alert::NeedConfirmedNowhere) << spot->sCallsign.toStdString();
        EXPECT_TRUE(spot->iFlags & Alert::FlagNeededBand);
    }
    EXPECT_EQ(said.filter(QStringLiteral("Needs unknown")).size(), 1) << said.join('\n').toStdString();
    QStringList words;
    for (const AlertRef& spot : MAlerts::RecentInOrder())
        words << MSpeech::Words(spot->sCallsign, spot->iBandIndex, spot->iModeIndex);
    EXPECT_TRUE(WaitFor([&] { return *spoken == words; })) << spoken->join(' ').toStdString();
    auto* history = dynamic_cast<SpotHistory*>(MSpotWindows::SpotHistory());
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->Model().rowCount(), 2);
    auto* map = dynamic_cast<SpotMap*>(MSpotWindows::SpotMap());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(SpotMapObjects::oSpots().Count(), 2);
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << Boxes().join('\n').toStdString();

    ASSERT_TRUE(TotalsUpdate()) << Boxes().join('\n').toStdString();
    sim.Send("DX de VE3EJ:      7012.2  W2XYZ        599 tnx                        " + hhmm + "Z\r\n");
    EXPECT_TRUE(WaitFor([] { return MAlerts::Recent().iRecentCount == 3; }));
    EXPECT_EQ(history->Model().rowCount(), 3);
    EXPECT_EQ(said.filter(QStringLiteral("Needs unknown")).size(), 1) << said.join('\n').toStdString();
    MSpeech::SetPlayer(nullptr);
}

// A new operator with an empty log: DX > Update Packet DXCC Status writes "Totals" all the same, every
// entity needed, so the next spot is rated, kept and announced as needed; start-up reads the file
// without a word.
TEST_F(ComposedTavo, EmptyLogGetsATotalsFileAndItsSpotsAreNeeded)
{
    ClusterSim sim;
    ASSERT_TRUE(Start(0));
    const QString path = MFiles::AppFilePath(QStringLiteral("Totals"), false);
    ASSERT_TRUE(scope.ui.Records().isEmpty()) << Boxes().join('\n').toStdString();

    scope.ui.PushOK();  // the request's options
    Choose(QStringLiteral("ReqUpdatePacket"));
    ASSERT_TRUE(QFile::exists(path)) << Boxes().join('\n').toStdString();
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("ReportOptionsForm")});

    TavoInfo::Current().bPktSpotHistoryDisplay = true;
    ClusterWindowOpen(sim);
    ASSERT_TRUE(sim.WaitForClient());
    sim.Send("\r\n");  // ends the cluster's login prompt
    sim.Send("DX de VE3EJ:      7012.2  DL1ABC       599 tnx                        1133Z\r\n");
    ASSERT_TRUE(WaitFor([] { return MAlerts::Recent().iRecentCount == 1; }));
    const AlertRef spot = MAlerts::RecentInOrder().back();
    EXPECT_EQ(spot->iNeedStatus, Alert::NeedConfirmedNowhere);
    EXPECT_TRUE(spot->iFlags & Alert::FlagNeededBand);
    EXPECT_EQ(spot->sNeededBands, QStringLiteral("Phone CW RTTY 160 80 40 30 20 17 15 12 10 6"));
    EXPECT_TRUE(spot->sAlertMessage.contains(QStringLiteral("-+- Phone"))) << spot->sAlertMessage.toStdString();
    auto* history = dynamic_cast<SpotHistory*>(MSpotWindows::SpotHistory());
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->Model().rowCount(), 1);

    // What start-up runs: the file is read without a word.
    scope.ui.ClearRecords();
    ASSERT_TRUE(TavoStartup::Seams().SpotStatusLoad());
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << Boxes().join('\n').toStdString();
}
