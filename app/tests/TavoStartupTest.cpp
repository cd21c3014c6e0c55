// Tavo started as a program: the built bin/tavo run offscreen in a temporary data folder, driven by
// scripted answers, its message boxes read from the Ui log.

#include "core/SingleInstance.h"
#include "platform/Dao.h"
#include "testsupport/FakeSessionBus.h"
#include "testsupport/TestSupport.h"

#include <cerrno>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int kRunMs = 60000;

// One program run's folder: data folder, Ui log and answers, its own temporary folder (where the
// single-instance socket lives) and its own home (no settings of the person running the tests).
class TavoRun {
public:
    explicit TavoRun(const QString& name = QStringLiteral("run")) : name_(name)
    {
        QDir(dir_.path()).mkpath(name + QStringLiteral("/data"));
        QDir(dir_.path()).mkpath(QStringLiteral("tmp"));
        QDir(dir_.path()).mkpath(QStringLiteral("home"));
    }

    QString Root() const { return dir_.path(); }
    QString Data() const { return dir_.path() + QLatin1Char('/') + name_ + QStringLiteral("/data"); }
    QString UiLog() const { return dir_.path() + QLatin1Char('/') + name_ + QStringLiteral("/ui.log"); }
    QString OptionFile() const { return Data() + QStringLiteral("/Tavo.ini"); }
    // The socket a running copy listens on; it is there once the program has taken its signals.
    QString Socket() const { return dir_.path() + QStringLiteral("/tmp/") + SingleInstance::Key(); }
    // The environment of a run with the answers; tmpRoot shares another run's temporary folder.
    QProcessEnvironment Environment(const QStringList& answers, const QString& tmpRoot = {}) const
    {
        const QString answerFile = dir_.path() + QLatin1Char('/') + name_ + QStringLiteral("/answers.txt");
        TestSupport::WriteBytes(answerFile, answers.join(QLatin1Char('\n')).toUtf8() + "\n");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString root = tmpRoot.isEmpty() ? dir_.path() : tmpRoot;
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("BREVON_UI_LOG"), UiLog());
        env.insert(QStringLiteral("BREVON_UI_ANSWERS"), answerFile);
        env.insert(QStringLiteral("TMPDIR"), root + QStringLiteral("/tmp"));
        // The runtime folder holds the lock by which a copy knows that no other copy runs: runs that share
        // a temporary folder share it, as copies of one user do, and no other run of the tests sees it.
        const QString runtime = root + QStringLiteral("/tmp/runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("HOME"), dir_.path() + QStringLiteral("/home"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.path() + QStringLiteral("/home/.config"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        env.remove(QStringLiteral("BREVON"));
        env.remove(QStringLiteral("BREVONDATA"));
        return env;
    }
    // Starts bin/tavo with the arguments and answers; tmpRoot shares another run's temporary folder.
    void Start(QProcess& process, QStringList arguments, const QStringList& answers, const QString& tmpRoot = {})
    {
        process.setProcessEnvironment(Environment(answers, tmpRoot));
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (!arguments.contains(QStringLiteral("-DATA")))
            arguments << QStringLiteral("-DATA") << Data();
        process.start(TestSupport::BinDir() + QStringLiteral("/tavo"), arguments);
    }

    // Runs to the end; the exit code, -1 when it did not end in time.
    int Run(const QStringList& arguments, const QStringList& answers, int timeoutMs = kRunMs)
    {
        QProcess process;
        Start(process, arguments, answers);
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QStringList UiLines() const
    {
        QStringList lines = QString::fromUtf8(TestSupport::ReadBytes(UiLog())).split(QLatin1Char('\n'));
        lines.removeAll(QString());
        return lines;
    }

    // Waits until the Ui log holds at least count lines.
    bool WaitForUiLines(int count) const
    {
        QElapsedTimer timer;
        timer.start();
        while (UiLines().size() < count && timer.elapsed() < kRunMs)
            QTest::qWait(50);
        return UiLines().size() >= count;
    }

private:
    QString name_;
    QTemporaryDir dir_;
};

const QString kAbout = QStringLiteral("Brevon Version 6.74\t-1\tHelpAbout");
const QString kStationAsk =
    QStringLiteral(" Set Station Info\t36\tYour Station Info has not been set, would you like to set it now?");
const QString kStationLater =
    QStringLiteral(" Set Station Info\t64\tTo set your Station Info later use the Options/Station Info menu item.");

}  // namespace

// Under a file-size limit (ulimit -f, a service's limits) a write past it fails as on a full disk: the
// program says so in the writer's box and goes on to its normal end, rather than being ended by the
// limit's signal with nothing saved.
TEST(TavoStartup, AWritePastAFileSizeLimitIsReportedAndTheProgramGoesOn)
{
    TavoRun run;
    const int code = TestSupport::ProgramUnderFileSizeLimit(
        8192, TestSupport::BinDir() + QStringLiteral("/tavo"), {QStringLiteral("-DATA"), run.Data()},
        run.Environment({QStringLiteral("Quit")}), 120);
    EXPECT_EQ(code, 0) << "153: ended by SIGXFSZ, 142: did not end in time";
    EXPECT_TRUE(run.UiLines().contains("Environment File\t48\tCan't write environment file " + run.OptionFile() +
                                       ".\\n(57) " + TestSupport::SystemErrorText(EFBIG) + "."))
        << qPrintable(run.UiLines().join('\n'));
}

// A launcher that closed standard error: descriptor 2 is /dev/null while the program runs, so that no file
// or connection takes its number, and the scripted Quit ends the program with status 0.
TEST(TavoStartup, StartedWithStandardErrorClosedItIsDevNullAndQuitEnds)
{
    TavoRun run;
    QProcess process;
    const TestSupport::StderrLeft closed(process, TestSupport::StderrLeft::Closed);
    run.Start(process, {}, {"OK", "No", "OK", "Quit"});
    // From the point where the start-up is under way (the loader's own opens are over) to the end.
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return QFileInfo::exists(run.Socket()) || process.state() == QProcess::NotRunning; }, kRunMs));
    QStringList named;
    ASSERT_TRUE(TestSupport::DescriptorTargetsUntilEnd(process, 2, kRunMs, named));
    EXPECT_EQ(named.join(' '), "/dev/null");
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(run.UiLines(), (QStringList{kAbout, kStationAsk, kStationLater}));
}

// A launcher's logger that ended leaves standard error a pipe nobody reads. The desktop's end (SIGTERM)
// with the first run's boxes up, nobody there to answer them: each is answered and said on standard error,
// where the write fails and is dropped, and the program closes as File > Exit does, with status 0 and the
// window's frame stored in its options.
TEST(TavoStartup, SigtermWithStandardErrorIntoAPipeWhoseReaderWentClosesAsFileExitDoes)
{
    TavoRun run;
    QProcessEnvironment environment = run.Environment({});
    environment.remove(QStringLiteral("BREVON_UI_LOG"));
    environment.remove(QStringLiteral("BREVON_UI_ANSWERS"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const TestSupport::StderrLeft readerGone(process, TestSupport::StderrLeft::PipeWithoutReader);
    process.start(TestSupport::BinDir() + QStringLiteral("/tavo"), {QStringLiteral("-DATA"), run.Data()});
    // A program that a write to standard error ends goes before it gets there.
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return QFileInfo::exists(run.Socket()) || process.state() == QProcess::NotRunning; }, kRunMs));
    QTest::qWait(500);  // the about box comes up
    process.terminate();
    ASSERT_TRUE(process.state() == QProcess::NotRunning || process.waitForFinished(kRunMs));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "ended by a signal";
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(TestSupport::ReadBytes(run.OptionFile()).contains("\r\nLogState=0\r\n"));
}

// Started straight from the build with no folder named, the program keeps the operator's files in a folder
// of his own and leaves its own folder, whose shipped files it reads, as it was.
TEST(TavoStartup, StartedDirectlyItKeepsItsFilesInTheOperatorsFolderAndLeavesItsOwnAlone)
{
    TavoRun run;
    const QStringList before = TestSupport::FolderListing(TestSupport::BinDir());
    QProcessEnvironment environment = run.Environment({"OK", "No", "OK", "Quit"});
    environment.remove(QStringLiteral("XDG_DATA_HOME"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(TestSupport::BinDir() + QStringLiteral("/tavo"), QStringList());
    ASSERT_TRUE(process.waitForFinished(kRunMs));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    const QString own = run.Root() + QStringLiteral("/home/.local/share/Brevon/");
    for (const char* name : {"Tavo.ini", "DXCalls.ini", "Layouts.mdb"})
        EXPECT_TRUE(QFileInfo::exists(own + QLatin1String(name))) << name;
    EXPECT_EQ(TestSupport::FolderListing(TestSupport::BinDir()), before);
}

// A copy of the program killed part-way left a working file in the data folder: the next start, with no
// other copy running, removes it.
TEST(TavoStartup, TheStartRemovesAWorkingFileAKilledRunLeft)
{
    TavoRun run;
    const QString stale = TestSupport::WorkingFileOfAnEndedRun(run.Data());
    ASSERT_EQ(QFileInfo(stale).absolutePath(), QFileInfo(run.Data()).absoluteFilePath()) << qPrintable(stale);
    ASSERT_EQ(run.Run({}, {"OK", "No", "OK", "Quit"}), 0);
    EXPECT_FALSE(QFileInfo::exists(stale));
}

TEST(TavoStartup, FirstRunAnsweringNo)
{
    TavoRun run;
    ASSERT_EQ(run.Run({}, {"OK", "No", "OK", "Quit"}), 0);
    EXPECT_EQ(run.UiLines(), (QStringList{kAbout, kStationAsk, kStationLater}));

    const QString file = QString::fromLatin1(TestSupport::ReadBytes(run.OptionFile()));
    ASSERT_FALSE(file.isEmpty());
    int sections = 0;
    for (const QString& line : file.split(QStringLiteral("\r\n")))
        sections += line.startsWith(QLatin1Char('[')) ? 1 : 0;
    EXPECT_EQ(sections, 25);
    EXPECT_TRUE(file.contains(QStringLiteral("\r\nLogStationInfoPrompts=1\r\n")));
    // The close stored the window's place (a first run centres it: top -1) and its frame.
    EXPECT_FALSE(file.contains(QStringLiteral("\r\nLogTop=-1\r\n")));
    EXPECT_TRUE(file.contains(QStringLiteral("\r\nLogState=0\r\n")));
    EXPECT_TRUE(file.contains(QStringLiteral("\r\nLogInfoFrame=1\r\n")));

    // The next run of the same version shows no about box and asks again, up to three times in all.
    QFile::remove(run.UiLog());
    ASSERT_EQ(run.Run({}, {"No", "OK", "Quit"}), 0);
    EXPECT_EQ(run.UiLines(), (QStringList{kStationAsk, kStationLater}));
}

TEST(TavoStartup, YesToTheStationPromptOpensTheEditorAndStoresWhatItAccepts)
{
    TavoRun run;
    ASSERT_EQ(run.Run({}, {"OK", "Yes", "Text:Call=qx1ab;Latitude=43 53 30 N;Longitude=72 11 15 W;Grid=fn42HN;Country=W",
                           "Quit"}),
              0);
    EXPECT_EQ(run.UiLines(),
              (QStringList{kAbout, kStationAsk, " My Station Info\t-1\tStationInfoForm"}));
    const QString file = QString::fromLatin1(TestSupport::ReadBytes(run.OptionFile()));
    for (const char* line : {"Call=QX1AB", "Location=43 53.50 N 72 11.25 W", "MyGrid=FN42hn", "MyPrefix=W",
                             "MyCountry=USA", "LogStationInfoPrompts=1"})
        EXPECT_TRUE(file.contains(QStringLiteral("\r\n") + line + QStringLiteral("\r\n"))) << line;
}

// A Quit given before start-up is over waits for it: the first run (the "Totals" note, about box, station
// question and note all answered by default) ends every time, after the normal shut-down.
TEST(TavoStartup, AFirstRunAnsweredOnlyByQuitEnds)
{
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        TavoRun run;
        ASSERT_EQ(run.Run({}, {"Quit"}, 20000), 0);
        EXPECT_EQ(run.UiLines(), (QStringList{kAbout, kStationAsk, kStationLater}));
        EXPECT_TRUE(TestSupport::ReadBytes(run.OptionFile()).contains("\r\nLogState=0\r\n"));
    }
}

TEST(TavoStartup, CommandLineLogOpensFromTheDataFolder)
{
    TavoRun run;
    const QString log = run.Data() + QStringLiteral("/mylog.log");
    Dao::Database::Create(log)->Close();  // an empty log file: its first open builds the tables
    ASSERT_EQ(run.Run({"-LOG", "mylog"}, {"OK", "No", "OK", "Quit"}), 0);
    EXPECT_EQ(run.UiLines(), (QStringList{kAbout, kStationAsk, kStationLater}));  // no failure shown

    auto db = Dao::Database::Open(log, true, true);
    EXPECT_TRUE(db->TableExists(QStringLiteral("Tavo")));
    auto values = db->OpenRecordset(
        QStringLiteral("SELECT [XValue] FROM [Values] WHERE [XName] = 'ChangedSinceBackup'"), Dao::RecordsetType::Snapshot);
    EXPECT_FALSE(values->IsEOF());  // stored as the first open of the new log changed it
    EXPECT_EQ(QDir(run.Data()).entryList({QStringLiteral("mylog*")}, QDir::Files), QStringList{"mylog.log"});
}

TEST(TavoStartup, MissingPrefixFileEndsTheProgram)
{
    TavoRun run;
    QTemporaryDir emptyInstall;
    ASSERT_EQ(run.Run({"-INSTALL", emptyInstall.path()}, {"OK", "OK", "Quit"}), 1);
    const QStringList lines = run.UiLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("Brevon Startup\t48\tDXInit can't get started.")));
    EXPECT_FALSE(lines.contains(kAbout));
    EXPECT_FALSE(QFile::exists(run.OptionFile()));
}

TEST(TavoStartup, SecondCopyBringsTheFirstForwardAndEnds)
{
    TavoRun first(QStringLiteral("first"));
    QProcess running;
    first.Start(running, {}, {"OK", "No", "OK"});  // stays up: no Quit
    ASSERT_TRUE(first.WaitForUiLines(3));

    TavoRun second(QStringLiteral("second"));
    QProcess copy;
    second.Start(copy, {}, {"OK", "No", "OK", "Quit"}, first.Root());
    ASSERT_TRUE(copy.waitForFinished(kRunMs));
    EXPECT_EQ(copy.exitCode(), 0);
    EXPECT_TRUE(second.UiLines().isEmpty());
    EXPECT_FALSE(QFile::exists(second.OptionFile()));

    // With -MULTI a further copy runs beside the first.
    TavoRun multi(QStringLiteral("multi"));
    QProcess beside;
    multi.Start(beside, {"-MULTI"}, {"OK", "No", "OK", "Quit"}, first.Root());
    ASSERT_TRUE(beside.waitForFinished(kRunMs));
    EXPECT_EQ(beside.exitCode(), 0);
    EXPECT_EQ(multi.UiLines().size(), 3);

    EXPECT_EQ(running.state(), QProcess::Running);
    running.kill();
    running.waitForFinished();
}

TEST(TavoStartup, SingleInstanceRaisesTheServingCopy)
{
    QTemporaryDir dir;
    const QString key = dir.path() + QStringLiteral("/tavo.sock");
    int raised = 0;
    SingleInstance serving([&raised] { ++raised; });
    ASSERT_TRUE(serving.Listen(key));
    EXPECT_FALSE(SingleInstance(nullptr).Listen(key));  // taken while the first copy answers

    ASSERT_TRUE(SingleInstance::ActivateRunning(key));
    QElapsedTimer timer;
    timer.start();
    while (raised == 0 && timer.elapsed() < 5000)
        QTest::qWait(20);
    EXPECT_EQ(raised, 1);

    EXPECT_FALSE(SingleInstance::ActivateRunning(dir.path() + QStringLiteral("/none.sock")));
}

TEST(TavoStartup, WorldMapOpenAtTheLastExitReopensAndIsRememberedAgain)
{
    TavoRun run;
    TestSupport::WriteBytes(run.OptionFile(), "[Station Info]\r\nCall=G4XYZ\r\nLocation=51 30.00 N 0 7.00 W\r\n"
                                              "MyCountry=England\r\nMyPrefix=G\r\n"
                                              "[World Map Window]\r\nWorldMapEnabled=True\r\n");
    ASSERT_EQ(run.Run({}, {"OK", "Quit"}), 0);
    EXPECT_EQ(run.UiLines(), (QStringList{kAbout}));
    const QString file = QString::fromLatin1(TestSupport::ReadBytes(run.OptionFile()));
    EXPECT_TRUE(file.contains(QStringLiteral("\r\nWorldMapEnabled=True\r\n")));
    // The map's first opening sized it (8000 twips, whole pixels of it) and the shut-down stored its place.
    EXPECT_TRUE(file.contains(QStringLiteral("\r\nWorldMapWidth=7995\r\n")));
    EXPECT_FALSE(file.contains(QStringLiteral("\r\nWorldMapTop=-1\r\n")));
}

// A session bus that stops part-way (takes no connection as its queue is full, takes it and never
// answers, answers the authentication or the greeting and then nothing) counts as absent at the start,
// which goes on without it: the program says so on stderr before its first box comes, where the bus
// library would hold the start 25 s for each answer (or for ever for a connection the bus never takes).
TEST(TavoStartup, ASessionBusThatStopsPartWayDoesNotHoldTheStart)
{
    for (const TestSupport::FakeSessionBus::Until until : TestSupport::kBusesThatStop) {
        SCOPED_TRACE(int(until));
        const TestSupport::FakeSessionBus bus(until);
        TavoRun run;
        const TestSupport::StartAgainstBus start = TestSupport::StartAgainst(
            bus, TestSupport::BinDir() + QStringLiteral("/tavo"), {QStringLiteral("-DATA"), run.Data()},
            run.Environment({"OK", "No", "OK", "Quit"}), [&] { return !run.UiLines().isEmpty(); });
        EXPECT_TRUE(TestSupport::WentOnWithoutTheBus(start, bus));
        EXPECT_EQ(run.UiLines().value(0), kAbout);
    }
}

// On a machine with no keyring (no session bus, or none on it) a password in Tavo.ini is still there
// after a start and an Exit, in a file that is its owner's alone, and the operator is told once where it
// is kept. A bus that is there and stops answering takes none of them either, without a word at start.
TEST(TavoStartup, APasswordInTheOptionFileOutlivesAStartWhereNoKeyringTakesIt)
{
    using Bus = TestSupport::FakeSessionBus;
    Bus noKeyring(Bus::Script{});
    Bus::Script greetOnly;
    greetOnly.until = Bus::Until::Greet;
    Bus stopped(greetOnly);
    struct Case {
        const char* what;
        QByteArray address;
        bool told;
    };
    const Case cases[] = {
        {"no session bus", "unix:path=/nonexistent", true},
        {"a session bus with no keyring", noKeyring.Address(), true},
        {"a session bus that stops after its greeting", stopped.Address(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TavoRun run;
        TestSupport::WriteBytes(run.OptionFile(), "[Brevon]\r\nVersion=6.74\r\n[Station Info]\r\nCall=G4XYZ\r\n"
                                                  "Location=51 30.00 N 0 7.00 W\r\nMyCountry=England\r\nMyPrefix=G\r\n"
                                                  "[Callbook]\r\nCallbookQRZUserID=qx1ab\r\nCallbookQRZPassword=s3cret\r\n"
                                                  "[LOTW]\r\nLOTWUserID=QX1AB\r\nLOTWPassword=lotw pw\r\n");
        QFile::setPermissions(run.OptionFile(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        QProcessEnvironment environment = run.Environment(c.told ? QStringList{"OK", "Quit"} : QStringList{"Quit"});
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLatin1(c.address));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(TestSupport::BinDir() + QStringLiteral("/tavo"), {QStringLiteral("-DATA"), run.Data()});
        const bool ended = process.waitForFinished(20000);  // a second or two; an answer not asked for stays
        if (!ended) {
            process.kill();
            process.waitForFinished();
        }
        EXPECT_EQ(run.UiLines(), c.told ? QStringList{"Passwords\t64\tThis machine has no keyring, so passwords are "
                                                      "kept in the option file " + run.OptionFile() +
                                                      ", readable by you only."}
                                        : QStringList{});
        ASSERT_TRUE(ended);
        EXPECT_EQ(process.exitCode(), 0);
        const QByteArray file = TestSupport::ReadBytes(run.OptionFile());
        EXPECT_TRUE(file.contains("\r\nCallbookQRZPassword=s3cret\r\n"));
        EXPECT_TRUE(file.contains("\r\nLOTWPassword=lotw pw\r\n"));
        EXPECT_TRUE(file.contains("\r\nLogState=0\r\n"));  // written by the Exit
        EXPECT_EQ(QFileInfo(run.OptionFile()).permissions() & 0x0077, QFile::Permissions());
    }
}
