#pragma once
// Tavo as its own start-up composes it, run inside the test program: TavoStartup::Main over a temporary
// data folder, with the built program's folder as install folder, an option file of this version with
// the station set (so neither the about box nor the station question comes up) and the log "mylog"
// (with as many QSOs as the test asks for), which start-up opens. Boxes are answered by the scripted Ui
// of the log window fixture; printing goes to a PDF file in the data folder. Tests then work the program
// through its windows' menus and controls, as an operator would.
//
// The data folder holds no "Totals" (a new station's usual state): the start shows no box for it, and every
// spot counts as needed until TotalsUpdate writes the file.
//
// The tear-down closes the main window (the program's own shut-down runs: the cluster, spot, QSOs and CW
// windows close, the options are written) and puts every program-wide state and link back as it was, so
// that tests may follow one another in one run. Tests of one menu use LinksOnly in place of the start.

#include "app/TavoStartup.h"
#include "awards/MAwards.h"
#include "cluster/MHistory.h"
#include "cluster/MPacket.h"
#include "cluster/PktForm.h"
#include "cluster/PktInternet.h"
#include "cluster/PktLinks.h"
#include "cluster/PktSerial.h"
#include "core/EndSignals.h"
#include "core/LogEntryDefaults.h"
#include "core/LayoutPageInfo.h"
#include "core/MMessages.h"
#include "core/StationInfo.h"
#include "core/TavoInfoLinks.h"
#include "cw/CWSettings.h"
#include "cw/MCWSubs.h"
#include "importexport/MImport.h"
#include "layouts/LayoutSelect.h"
#include "logdb/QsoSources.h"
#include "logwindow/QSOsForm.h"
#include "logwindow/tests/LogFormFixture.h"
#include "lotw/LoTWReport.h"
#include "lotw/MLoTW.h"
#include "platform/LibraryHooks.h"
#include "platform/Printer.h"
#include "refdata/MBandsModes.h"
#include "refdata/MBearing.h"
#include "refdata/MPrefixes.h"
#include "rig/RigPanel.h"
#include "rig/RigPort.h"
#include "rig/RotorPort.h"
#include "spots/Alert.h"
#include "spots/PktEnv.h"
#include "spots/SpotActions.h"
#include "spots/SpotHistoryInfo.h"
#include "spots/SpotWindows.h"
#include "testsupport/ClusterSim.h"
#include "testsupport/FakeWinKeyer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMap>
#include <QTimer>
#include <functional>

class ComposedTavo : public LogFormTest {
protected:
    void SetUp() override
    {
        LogFormTest::SetUp();
        EventLoopsRestore();
        OptionLines(QStringLiteral("Brevon"), QStringLiteral("Version=") + QLatin1String(TavoStartup::kVersion));
        OptionLines(QStringLiteral("Station Info"),
                    QStringLiteral("Call=G4XYZ\r\nLocation=51 30.00 N 0 7.00 W\r\nMyCountry=England\r\nMyPrefix=G"));
        Printer::Reset();
        Printer::Current().SetOutputFile(DataPath(QStringLiteral("printed.pdf")));
    }

    void TearDown() override
    {
        if (started_) {
            if (LogForm* form = LogForm::Loaded())
                form->close();  // the program's shut-down, which ends with QCoreApplication::exit
            EventLoopsRestore();
            for (QWidget* window : QApplication::topLevelWidgets())
                window->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EndSignals::Remove();
        Ui::OperatorBack();
        RigPort::ResetCurrent();
        RotorPort::ResetCurrent();
        PktInternet::ResetCurrent();
        PktSerial::ResetCurrent();
        MCWSubs::Reset();
        MPacket::Reset();
        MAlerts::StatusFileReset();
        MAlerts::StatusReportClear();
        MAlerts::Recent() = MAlerts::RecentRing();
        MHistory::HistoryReset();
        SpotHistoryInfo::Reset();
        MMessages::SourcesRestore();
        MAwards::AwardsStatusReset();
        MPrefixes::TablesReset();
        MBandsModes::Table() = MBandsModes::Tables();
        Printer::Reset();
        LinksClear();
        LogFormTest::TearDown();
    }

    // A main window's shut-down ends the program's event loop, which is not running in a test; that
    // leaves every later event loop of this thread ending at once (modal waits, pauses). The
    // application's own loop, run and left, clears that again.
    static void EventLoopsRestore()
    {
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }

    // Lines (CR LF between them) for a section of the option file that start-up reads.
    void OptionLines(const QString& section, const QString& lines)
    {
        options_[section] += lines + QStringLiteral("\r\n");
    }

    // The log start-up opens.
    QString LogPath() const { return DataPath(QStringLiteral("mylog.log")); }

    // Writes the option file and the log (with count QSOs, see LogFormTest::QsosAdd) and runs the
    // start-up. True when the program goes on with its main window up.
    bool Start(int qsoCount = 0)
    {
        QByteArray file;
        for (auto section = options_.cbegin(); section != options_.cend(); ++section)
            file += ("[" + section.key() + "]\r\n" + section.value()).toLatin1();
        TestSupport::WriteBytes(DataPath(QStringLiteral("Tavo.ini")), file);
        NewLog(QStringLiteral("mylog.log"));
        if (qsoCount > 0) {
            EXPECT_TRUE(TavoDB::LogOpen(LogPath(), true, false));
            QsosAdd(qsoCount);
            TavoDB::LogClose();
        }
        ProgramOptions::ResetCurrent();
        // The single-instance socket goes to a folder of this test, away from a copy of Tavo in use.
        const QByteArray tmp = qgetenv("TMPDIR");
        QDir(data.path()).mkpath(QStringLiteral("tmp"));
        qputenv("TMPDIR", DataPath(QStringLiteral("tmp")).toLocal8Bit());
        int exitCode = -1;
        const bool started = TavoStartup::Main({QStringLiteral("-MULTI"), QStringLiteral("-INSTALL"),
                                                TestSupport::BinDir(), QStringLiteral("-DATA"), data.path(),
                                                QStringLiteral("-LOG"), QStringLiteral("mylog")},
                                               exitCode);
        if (tmp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmp);
        started_ = LogForm::Loaded() != nullptr;
        if (!started || exitCode != 0 || !LogForm::Loaded())
            return false;
        Ui::Current().SetMainWindow(LogForm::Loaded());
        return true;
    }

    // What start-up sets up before its windows, without the start itself: the band table, the program's
    // prefix file and every link. For tests that load the main window themselves (LogFormTest::Load)
    // and work one of its menus; the tear-down empties the links again.
    void LinksOnly()
    {
        MBandsModes::BandsModesInit();
        ASSERT_TRUE(MPrefixes::PrefixFileLoad());
        TavoStartup::LinksInstall();
    }

    // DX > Update Packet DXCC Status, chosen as the operator would (OK to its options): writes "Totals"
    // from the open log, which the spots read at their next line. True when the file is there.
    bool TotalsUpdate()
    {
        scope.ui.PushOK();
        Choose(QStringLiteral("ReqUpdatePacket"));
        return QFile::exists(DataPath(QStringLiteral("Totals")));
    }

    // Points the cluster connection at sim (a network node) and opens the cluster window from its menu,
    // as the operator would; the caller waits for the connection (ClusterSim::WaitForClient).
    void ClusterWindowOpen(const ClusterSim& sim)
    {
        TavoInfo& info = TavoInfo::Current();
        info.iPktPortType = 1;
        info.sPktNetPortAddress = QStringLiteral("127.0.0.1 %1").arg(sim.Port());
        Choose(QStringLiteral("ReqShowPacket"));
    }

    // Whether a line of the cluster's history names call.
    static bool HistoryShows(const char* call)
    {
        for (int32_t i = 1; i <= MHistory::Get().lHistoryCount; ++i)
            if (MHistory::HistoryLineGet(MHistory::HistoryIndexToSlot(i)).contains(QLatin1String(call)))
                return true;
        return false;
    }

    LogForm& Main() { return *LogForm::Loaded(); }

    // Fixed defaults for every new entry (14.025 MHz CW, the own station), so that one call makes a QSO
    // that can be stored.
    static void EntryDefaults()
    {
        TavoInfo& info = TavoInfo::Current();
        info.bLogApplyDefaults = true;
        info.bLogApplyStationInfoDefaults = true;
        LogEntryDefaults& d = *info.oLogDefaults;
        d.sDate = QStringLiteral("05/01/24");
        d.sTime = QStringLiteral("1200");
        d.sFreq = QStringLiteral("14.025");
        d.sMode = QStringLiteral("CW");
    }

    // The program's windows by the names the tests give them ("main", "cluster", "qsos", "map",
    // "history"); null while one is not open.
    static QWidget* Window(const QString& name)
    {
        if (name == QLatin1String("main"))
            return LogForm::Loaded();
        if (name == QLatin1String("cluster"))
            return PktForm::Loaded();
        if (name == QLatin1String("qsos"))
            return QSOsForm::Loaded();
        SpotWindow* spots = name == QLatin1String("map")       ? MSpotWindows::SpotMap()
                            : name == QLatin1String("history") ? MSpotWindows::SpotHistory()
                                                               : nullptr;
        return spots ? spots->Widget() : nullptr;
    }

    // The shown top-level window of a kind (a report window); null when none is shown.
    template <class Kind>
    static Kind* Shown()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<Kind*>(w); window && window->isVisible())
                return window;
        return nullptr;
    }

    // Lets events run until done or the time is up (generous: the machine may be busy); done's last answer.
    static bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000)
    {
        return TestSupport::WaitFor(done, timeoutMs);
    }

    // The texts of the boxes shown so far.
    QStringList Boxes() const { return scope.ui.Texts(); }

    // The CW port as the CW options set it, after the start: COM4, mapped (Ports.ini) to keyer, a WinKeyer,
    // from the given starting speed.
    void CWWinKeyerSet(const FakeWinKeyer& keyer, int speed)
    {
        TestSupport::WriteBytes(DataPath(QStringLiteral("Ports.ini")),
                                "[Ports]\r\nCOM4=" + keyer.DevicePath().toUtf8() + "\r\n");
        TavoInfo& info = TavoInfo::Current();
        info.sCWPort = QStringLiteral("COM4");
        info.iCWPortNum = 4;
        info.iCWPortType = 1;
        info.iCWSpeed = speed;
    }

    // The marks (key-downs) of each character of the text, as the sending engine keys it.
    static QList<int> MarksPerCharacter(const QString& text)
    {
        QList<int> marks;
        for (QChar c : text) {
            const QString elements = MCWSubs::ElementString(c);
            int down = 0;
            for (int i = 0; i < elements.size(); i += 2)
                down += elements.at(i).unicode() == 0 ? 1 : 0;
            if (down > 0)
                marks << down;
        }
        return marks;
    }

    // The marks of each character the recorded key line ("<ns> DTR 1|0" lines) keyed, read from the order
    // of the changes alone: a single key-up lies between the marks of one character, more end the
    // character. Times are not looked at (a busy machine stretches them), and a late typist may add
    // key-ups between characters, never inside one.
    static QList<int> MarksPerCharacterKeyed(const QString& recording)
    {
        QList<int> marks;
        int ups = 2;
        for (const QString& line : recording.split(QLatin1Char('\n'))) {
            const QString change = TestSupport::KeyingChange(line);
            if (change == QLatin1String("DTR 0")) {
                ++ups;
            } else if (change == QLatin1String("DTR 1")) {
                if (ups >= 2)
                    marks << 0;
                ++marks.last();
                ups = 0;
            }
        }
        return marks;
    }

    // Empties every link that start-up fills.
    static void LinksClear()
    {
        TavoStartup::Seams() = {};
        TavoInfoLinks::Seams() = {};
        LogForm::Seams() = {};
        QSOsForm::Seams() = {};
        StationInfo::Seams() = {};
        LayoutPageInfo::Printer() = {};
        MImport::Seams() = {};
        QsoSources::Seams() = {};
        MBearing::Seams() = {};
        CWLinks::Seams() = {};
        MPacket::Seams() = {};
        PktLinks::Seams() = {};
        PktEnv::Seams() = {};
        MAlerts::Links() = {};
        MSpotWindows::Links() = {};
        SpotActions() = {};
        LayoutSelect::Seams() = {};
        RigPanel::Seams() = {};
        MLoTW::Seams() = {};
        LoTWReport::Seams() = {};
        LibraryHooks::Seams() = {};
        RigPort::OmniClientFactorySet({});
    }

private:
    QMap<QString, QString> options_;
    bool started_ = false;  // the start-up ran: the tear-down closes the main window as the operator does
};
