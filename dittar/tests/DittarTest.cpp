// Dittar with its stubs in place: the macros, the keyboard window keying what is typed, its close writing
// Dittar.ini, and the program itself started, driven by scripted answers and ended.
#include "core/HelpAbout.h"
#include "core/MHelp.h"
#include "core/MCommon.h"
#include "core/MMessages.h"
#include "core/ProgramOptions.h"
#include "core/Tavo.h"
#include "cw/CWEnv.h"
#include "cw/CWKBForm.h"
#include "cw/CWLibrary.h"
#include "cw/CWSettings.h"
#include "cw/MCWSubs.h"
#include "dittar/CWConfigInfo.h"
#include "dittar/MDittar.h"
#include "testsupport/BoxWatch.h"
#include "testsupport/FakeSessionBus.h"
#include "testsupport/TestSupport.h"

#include <cerrno>
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

#include <cstdlib>

namespace {

class DittarStubs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramOptions::ResetCurrent();
        ProgramOptions::Current().sDataAreaName = dir.path();
        ProgramOptions::Current().sIniFileName = QStringLiteral("Dittar.ini");
        CWConfigInfo::ResetCurrent();
        CWConfigInfo::Current().ConfigRead();
        Tavo::Reset();
        MCWSubs::Reset();
        MDittar::LinksInstall();
    }
    void TearDown() override
    {
        delete CWKBForm::Loaded();
        Dittar::LogForm::Unload();
        MCWSubs::Reset();
        CWLinks::Seams() = {};
        MMessages::SourcesRestore();
        MCommon::FormSetupReplace({});
        HelpAbout::VersionSourceSet({});
        CWConfigInfo::ResetCurrent();
        ProgramOptions::ResetCurrent();
    }
    QString Expand(const QString& text) { return MMessages::MessageMacrosExpand(text, MMessages::MacroCWMessages); }
    QString IniText() const { return QString::fromLatin1(TestSupport::ReadBytes(dir.filePath("Dittar.ini"))); }

    QTemporaryDir dir;
    TestSupport::ScriptedUiScope ui;
};

TEST_F(DittarStubs, MacrosDrawOnTheCallAloneAndNeverOnALogOrRig)
{
    EXPECT_EQ(Expand("#ME de #ME"), " de ");
    CWConfigInfo::Current().oStationInfo->sMyCallsign = QStringLiteral("K1ABC");
    EXPECT_EQ(Expand("#ME de #ME"), "K1ABC de K1ABC");
    EXPECT_EQ(Expand("FREQ #FREQ #FREQMHZ MODE #MODE"), "FREQ ? ? MODE ?");
    EXPECT_EQ(Expand("[#LOGCALL#LOGNAME#LOGQTH] [#LOGFREQ] [#LOGFREQMHZ]"), "[] [0] []");
    EXPECT_EQ(Expand("#CMD"), QString(QChar(0)));
    EXPECT_TRUE(MDittar::PortConflictCheck(QStringLiteral("CW"), 3));
}

// The keyboard window on Dittar's options: typing, Set #me and the close, each writing Dittar.ini.
TEST_F(DittarStubs, TypedTextIsKeyedAndTheCloseWritesTheOptions)
{
    setenv("BREVON_CW_RECORD", dir.filePath(QStringLiteral("keying.txt")).toUtf8().constData(), 1);
    CWLibrary::Replace({});
    CWConfigInfo& info = CWConfigInfo::Current();
    info.sCWPort = QStringLiteral("COM3");
    info.iCWPortNum = 3;
    info.iCWSpeed = 99;
    info.bCWSidetoneEnable = false;
    Dittar::LogForm::Load().ReqShowKeyboard()->setChecked(true);

    ASSERT_TRUE(CWKBForm::Load());
    CWKBForm* form = CWKBForm::Loaded();
    auto* box = form->findChild<QLineEdit*>(QStringLiteral("InBox"));
    ASSERT_TRUE(box);
    QTest::keyClicks(box, QStringLiteral("CQ"));
    EXPECT_EQ(box->text(), QStringLiteral("CQ"));
    // The window's timer moves the typed text to the queue; wait until all of it went out.
    QElapsedTimer waited;
    waited.start();
    do
        QTest::qWait(50);
    while ((!box->text().isEmpty() || MCWSubs::CWPendingCount(1) > 0) && waited.elapsed() < 20000);
    QTest::qWait(500);

    ui.ui.PushText(QStringLiteral("W1AW"));
    form->findChild<QAction*>(QStringLiteral("ReqSetMe"))->trigger();
    EXPECT_TRUE(IniText().contains("\r\nCall=W1AW\r\n")) << IniText().toStdString();

    form->close();
    unsetenv("BREVON_CW_RECORD");
    EXPECT_FALSE(Tavo::Get().bCWKBWindowOpen);
    EXPECT_FALSE(Dittar::LogForm::Loaded()->ReqShowKeyboard()->isChecked());
    EXPECT_TRUE(IniText().contains("\r\nCWSpeed= 99 \r\n"));

    // The key line went down once for every element of "CQ" (-.-. --.-), after the port opened.
    const QString keying = QString::fromUtf8(TestSupport::ReadBytes(dir.filePath(QStringLiteral("keying.txt"))));
    QStringList events;
    for (const QString& line : keying.split(QLatin1Char('\n')))
        if (!TestSupport::KeyingChange(line).isEmpty())
            events << TestSupport::KeyingChange(line);
    EXPECT_TRUE(events.startsWith(QStringLiteral("OPEN COM3"))) << keying.toStdString();
    EXPECT_EQ(events.count(QStringLiteral("DTR 1")), 8) << keying.toStdString();
}

// A keyboard window saved wider than this screen (on a larger one, or by hand) opens within the screen,
// its title bar and close button on it.
TEST_F(DittarStubs, AKeyboardWindowSavedWiderThanTheScreenOpensWithinIt)
{
    CWConfigInfo& info = CWConfigInfo::Current();
    info.lCWKBWindowTop = 600;
    info.lCWKBWindowLeft = 600;
    info.lCWKBWindowHeight = 3000;
    info.lCWKBWindowWidth = 99999;
    ASSERT_TRUE(CWKBForm::Load());
    CWKBForm* form = CWKBForm::Loaded();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    const QRect screen = form->screen()->availableGeometry();
    const QRect frame = form->frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                        << frame.height();
}

// With the default CW port "None" nothing is keyed: typed text says so once, and where to set the port;
// an empty line says nothing.
TEST_F(DittarStubs, TypingWithNoCWPortSaysOnceThatNothingIsKeyed)
{
    CWLibrary::Replace({});
    CWConfigInfo& info = CWConfigInfo::Current();
    ASSERT_EQ(info.iCWPortNum, 0);
    info.iCWSpeed = 99;
    info.bCWSidetoneEnable = false;
    ASSERT_TRUE(CWKBForm::Load());
    CWKBForm* form = CWKBForm::Loaded();
    auto* box = form->findChild<QLineEdit*>(QStringLiteral("InBox"));
    ASSERT_TRUE(box);
    QTest::qWait(200);
    EXPECT_TRUE(ui.ui.Records().isEmpty());

    for (const QString& text : {QStringLiteral("CQ"), QStringLiteral(" TEST")}) {
        QTest::keyClicks(box, text);
        QElapsedTimer waited;
        waited.start();
        do
            QTest::qWait(50);
        while (!box->text().isEmpty() && waited.elapsed() < 10000);
        EXPECT_TRUE(box->text().isEmpty());
    }
    ASSERT_EQ(ui.ui.Records().size(), 1);
    EXPECT_EQ(ui.ui.Records()[0].title, QStringLiteral("Select CW Port"));
    EXPECT_EQ(ui.ui.Records()[0].text, QStringLiteral("No CW port is set, so nothing is keyed.\r\n"
                                                      "Use Options/CW Options and Port Select to set the port."));
    form->close();
}

// The note that no CW port is set comes up as the first key typed is keyed, and a busy window manager gives
// it the keyboard a while later: what the operator types meanwhile, through the window system, before the
// note has the keyboard and at it, word spaces included, reaches the keyboard after it, in order.
TEST_F(DittarStubs, WhatIsTypedAsTheNoPortNoteComesUpReachesTheKeyboardAfterIt)
{
    CWLibrary::Replace({});
    CWConfigInfo& info = CWConfigInfo::Current();
    info.iCWSpeed = 99;
    info.bCWSidetoneEnable = false;
    ASSERT_TRUE(CWKBForm::Load());
    CWKBForm* form = CWKBForm::Loaded();
    auto* inBox = form->findChild<QLineEdit*>(QStringLiteral("InBox"));
    ASSERT_TRUE(inBox);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    TestSupport::BoxesComeUpAndAreAnsweredLater(ui.ui, 900, 2100);
    TestSupport::TypedInto reached(inBox);

    const QString text = QStringLiteral("PARIS AT");
    const TestSupport::TypedAroundBoxes met = TestSupport::TypeAKeyAtATime(
        text, 300, [inBox] { return inBox->text().isEmpty() && MCWSubs::CWPendingCount(1) == 0; }, 30000);
    ui.ui.atBox = nullptr;

    ASSERT_EQ(ui.ui.Records().size(), 1);
    EXPECT_EQ(ui.ui.Records()[0].title, QStringLiteral("Select CW Port"));
    EXPECT_GE(met.beforeBoxHadKeyboard, 1) << "keys came before the note had the keyboard";
    EXPECT_GE(met.atBox, 1) << "keys came at the note";
    EXPECT_EQ(reached.text.toStdString(), text.toStdString());
    form->close();
}

// Dittar's CW options are Tavo's dialog on Dittar's options: they show the speed the keyboard keys at, a
// speed typed there is keyed and written to Dittar.ini, and a fraction is refused.
TEST_F(DittarStubs, CWOptionsShowTheSpeedInUseAndTakeOnlyWholeSpeeds)
{
    CWLibrary::Replace([](int32_t, int32_t, int32_t) -> int16_t { return 0; });
    CWConfigInfo::Current().iCWSpeed = 39;
    ASSERT_TRUE(CWKBForm::Load());
    CWKBForm* form = CWKBForm::Loaded();
    QTest::keyClick(form->findChild<QLineEdit*>(QStringLiteral("InBox")), Qt::Key_F9);
    {
        CWEnv options;
        auto* speed = options.findChild<QLineEdit*>(QStringLiteral("CWSpeed"));
        EXPECT_EQ(speed->text(), QStringLiteral("40"));
        speed->setText(QStringLiteral("25.5"));
        options.SaveClick();
        ASSERT_EQ(ui.ui.Texts(), QStringList{QStringLiteral("Speed must be 1 - 99.")});
        EXPECT_EQ(MCWSubs::Get().iCurrentSpeed, 40);
        speed->setText(QStringLiteral("39"));
        options.SaveClick();
        EXPECT_EQ(options.result(), int(QDialog::Accepted));
    }
    EXPECT_EQ(MCWSubs::Get().iCurrentSpeed, 39);
    EXPECT_EQ(MCWSubs::TickLength(), 1200 / 39);
    EXPECT_TRUE(IniText().contains("\r\nCWSpeed= 39 \r\n")) << IniText().toStdString();
    form->close();
    EXPECT_TRUE(IniText().contains("\r\nCWSpeed= 39 \r\n")) << "the keyboard's close";
    CWLibrary::Replace({});
}

// F1 in the keyboard window is message 1's key: the message goes to the line and on to the library's
// queue, and no help window opens; the Help menu still shows the window's topic.
TEST_F(DittarStubs, F1KeysMessageOneAndHelpStaysOnTheHelpMenu)
{
    ProgramOptions::Current().sInstallAreaName = TestSupport::ShippedDir();
    MHelp::HelpInitialize();
    std::vector<std::pair<int, int>> queued;
    CWLibrary::Replace([&queued](int32_t code, int32_t a, int32_t b) -> int16_t {
        if (code == 5)
            queued.emplace_back(a, b);
        return 0;
    });
    CWConfigInfo& info = CWConfigInfo::Current();
    info.sCWMsgs(1) = QStringLiteral("E");
    info.bCWSidetoneEnable = false;
    Dittar::LogForm::Load();
    ASSERT_TRUE(CWKBForm::Load());
    CWKBForm* form = CWKBForm::Loaded();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    auto* box = form->findChild<QLineEdit*>(QStringLiteral("InBox"));

    QTest::keyClick(box, Qt::Key_F1);
    EXPECT_EQ(box->text(), QStringLiteral("E"));
    EXPECT_TRUE(TestSupport::WaitFor([&] { return box->text().isEmpty() && !queued.empty(); }, 10000));
    EXPECT_EQ(MHelp::HelpWindowOpen(), nullptr);

    form->findChild<QAction*>(QStringLiteral("ReqHelp"))->trigger();
    EXPECT_NE(MHelp::HelpWindowOpen(), nullptr) << ui.ui.Texts().join('\n').toStdString();
    form->close();
    CWLibrary::Replace({});
    MHelp::Reset();
}

// Closing the keyboard window ends the program at once: no watchdog tick is needed (the timer is not even
// running here), so the end comes as soon as the window's own close is done.
TEST_F(DittarStubs, TheEndFollowsTheKeyboardWindowsCloseWithoutAWatchdogTick)
{
    CWConfigInfo::Current().bCWSidetoneEnable = false;
    Dittar::LogForm& main = Dittar::LogForm::Load();
    ASSERT_TRUE(CWKBForm::Load());
    main.ExitWhenGone(CWKBForm::Loaded());
    ASSERT_FALSE(main.Timer1()->isActive());

    QEventLoop loop;  // ended by the program's exit, which ends every running event loop
    bool gaveUp = false;
    QTimer::singleShot(0, CWKBForm::Loaded(), [] { CWKBForm::Loaded()->close(); });
    QTimer::singleShot(20000, &loop, [&] {
        gaveUp = true;
        loop.quit();
    });
    loop.exec();
    EXPECT_FALSE(gaveUp) << "the program did not end after the keyboard window closed";
    EXPECT_FALSE(CWKBForm::Loaded());
}

// The built program, run offscreen on a data folder of its own.
class DittarRun {
public:
    DittarRun()
    {
        QDir(dir_.path()).mkpath(QStringLiteral("data"));
        QDir(dir_.path()).mkpath(QStringLiteral("tmp"));
        QDir(dir_.path()).mkpath(QStringLiteral("home"));
    }
    QString Data() const { return dir_.filePath(QStringLiteral("data")); }
    QString Home() const { return dir_.filePath(QStringLiteral("home")); }
    QString Ini() const { return Data() + QStringLiteral("/Dittar.ini"); }
    // The socket a running copy listens on; it is there once the program has taken its signals.
    QString Socket() const { return dir_.filePath(QStringLiteral("tmp/")) + MDittar::InstanceKey(); }
    QStringList UiLines() const
    {
        QStringList lines = QString::fromUtf8(TestSupport::ReadBytes(dir_.filePath("ui.log"))).split('\n');
        lines.removeAll(QString());
        return lines;
    }
    QProcessEnvironment Environment(const QStringList& answers) const
    {
        TestSupport::WriteBytes(dir_.filePath("answers.txt"), answers.join('\n').toUtf8() + "\n");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("BREVON_UI_LOG"), dir_.filePath("ui.log"));
        env.insert(QStringLiteral("BREVON_UI_ANSWERS"), dir_.filePath("answers.txt"));
        env.insert(QStringLiteral("TMPDIR"), dir_.filePath("tmp"));
        env.insert(QStringLiteral("HOME"), dir_.filePath("home"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath("home/.config"));
        env.insert(QStringLiteral("BREVON_CW_RECORD"), dir_.filePath("keying.txt"));
        env.remove(QStringLiteral("BREVON"));
        env.remove(QStringLiteral("BREVONDATA"));
        return env;
    }
    void Start(QProcess& process, const QStringList& answers, QStringList arguments = {})
    {
        process.setProcessEnvironment(Environment(answers));
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(TestSupport::BinDir() + QStringLiteral("/dittar"), arguments << "-DATA" << Data());
    }
    // The exit code; -1 when the program did not end within the time.
    int Run(const QStringList& answers, int timeoutMs = 30000)
    {
        QProcess process;
        Start(process, answers);
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

private:
    QTemporaryDir dir_;
};

const QString kAbout = QStringLiteral(
    "About Dittar\t0\tDittar Version 6.67  -  04/18/14\\n\\nDittar is a stand-alone version of the Brevon CW "
    "Keyboard window.\\nCheck the CW sections of the help file for more info.\\n");

TEST(DittarProgram, FirstRunShowsTheAboutBoxOnceAndQuitWritesTheOptions)
{
    DittarRun run;
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(run.Run({"OK", "Quit"}), 0);
    EXPECT_EQ(run.UiLines(), QStringList{kAbout});
    const QString ini = QString::fromLatin1(TestSupport::ReadBytes(run.Ini()));
    EXPECT_TRUE(ini.startsWith("[Dittar]\r\nVersion=6.67\r\nCWPort=None\r\n")) << ini.toStdString();
    EXPECT_FALSE(ini.contains("CWKBTop=-1 "));  // the close stored the window's place

    // The next start of the same version shows no about box.
    const int before = int(run.UiLines().size());
    ASSERT_EQ(run.Run({"Quit"}), 0);
    EXPECT_EQ(run.UiLines().size(), before);
}

// Started straight from the build with no folder named, Dittar keeps its options in the operator's own
// folder, as Tavo does, and writes nothing beside the program.
TEST(DittarProgram, StartedDirectlyItKeepsItsOptionsInTheOperatorsFolder)
{
    DittarRun run;
    const QStringList before = TestSupport::FolderListing(TestSupport::BinDir());
    QProcessEnvironment environment = run.Environment({"OK", "Quit"});
    environment.remove(QStringLiteral("XDG_DATA_HOME"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(TestSupport::BinDir() + QStringLiteral("/dittar"), QStringList());
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(QFileInfo::exists(run.Home() + QStringLiteral("/.local/share/Brevon/Dittar.ini")));
    EXPECT_EQ(TestSupport::FolderListing(TestSupport::BinDir()), before);
}

// Under a file-size limit smaller than its option file, the rewrite of the option file fails as on a
// full disk: its box says so and the program comes to its normal end, not ended by the limit's signal.
TEST(DittarProgram, AnOptionFileWritePastAFileSizeLimitIsReported)
{
    DittarRun run;
    const int code = TestSupport::ProgramUnderFileSizeLimit(
        512, TestSupport::BinDir() + QStringLiteral("/dittar"), {QStringLiteral("-DATA"), run.Data()},
        run.Environment({QStringLiteral("OK"), QStringLiteral("Quit")}), 60);
    EXPECT_EQ(code, 0) << "153: ended by SIGXFSZ, 142: did not end in time";
    EXPECT_TRUE(run.UiLines().contains("Config Write\t48\tCan't write options file " + run.Ini() +
                                       ".\\n(57) " + TestSupport::SystemErrorText(EFBIG) + "."))
        << qPrintable(run.UiLines().join('\n'));
    EXPECT_FALSE(QFileInfo::exists(run.Ini()));
}

// A session bus that stops part-way (takes no connection as its queue is full, takes it and never
// answers, answers the authentication or the greeting and then nothing) counts as absent at the start,
// which goes on without it: the program says so on stderr before its first box comes, where the bus
// library would hold the start 25 s for each answer (or for ever for a connection the bus never takes).
TEST(DittarProgram, ASessionBusThatStopsPartWayDoesNotHoldTheStart)
{
    for (const TestSupport::FakeSessionBus::Until until : TestSupport::kBusesThatStop) {
        SCOPED_TRACE(int(until));
        const TestSupport::FakeSessionBus bus(until);
        DittarRun run;
        const TestSupport::StartAgainstBus start = TestSupport::StartAgainst(
            bus, TestSupport::BinDir() + QStringLiteral("/dittar"), {QStringLiteral("-DATA"), run.Data()},
            run.Environment({"OK", "Quit"}), [&] { return !run.UiLines().isEmpty(); });
        EXPECT_TRUE(TestSupport::WentOnWithoutTheBus(start, bus));
        EXPECT_EQ(run.UiLines().value(0), kAbout);
    }
}

TEST(DittarProgram, QuitEndsTheProgramWithinASecond)
{
    DittarRun run;
    TestSupport::WriteBytes(run.Ini(), "[Dittar]\r\nVersion=6.67\r\n");
    QProcess process;
    run.Start(process, {"Quit"});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(run.UiLines().isEmpty());
    // The scripted Quit closes the keyboard window; the watchdog ends the program on its next tick.
    QFileInfo ini(run.Ini());
    const qint64 sinceWrite = ini.lastModified().msecsTo(QDateTime::currentDateTime());
    EXPECT_LT(sinceWrite, 1500);
}

// The desktop's end (SIGTERM) closes the keyboard window as its File > Exit does: the options are
// written and the program ends of itself; also with standard error into a pipe whose reader has gone (a
// launcher's logger that ended), where what the program writes fails and is dropped.
TEST(DittarProgram, SigtermClosesTheKeyboardWindowAndWritesTheOptions)
{
    for (const bool readerGone : {false, true}) {
        SCOPED_TRACE(readerGone ? "standard error into a pipe whose reader went" : "standard error as given");
        DittarRun run;
        TestSupport::WriteBytes(run.Ini(), "[Dittar]\r\nVersion=6.67\r\n");
        QProcess process;
        std::optional<TestSupport::StderrLeft> left;
        if (readerGone)
            left.emplace(process, TestSupport::StderrLeft::PipeWithoutReader);
        run.Start(process, {});
        ASSERT_TRUE(process.waitForStarted());
        // A program that a write to standard error ends goes before it gets there.
        ASSERT_TRUE(TestSupport::WaitFor(
            [&] { return QFileInfo::exists(run.Socket()) || process.state() == QProcess::NotRunning; }, 20000));
        process.terminate();
        ASSERT_TRUE(process.state() == QProcess::NotRunning || process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "ended by a signal";
        EXPECT_EQ(process.exitCode(), 0);
        const QString ini = QString::fromLatin1(TestSupport::ReadBytes(run.Ini()));
        EXPECT_TRUE(ini.startsWith("[Dittar]\r\nVersion=6.67\r\nCWPort=None\r\n")) << ini.toStdString();
        EXPECT_FALSE(ini.contains("CWKBTop=-1 "));
    }
}

// A launcher that closed standard error: descriptor 2 is /dev/null while the program runs, so that no file
// or connection takes its number, and the scripted Quit ends the program with status 0.
TEST(DittarProgram, StartedWithStandardErrorClosedItIsDevNullAndQuitEnds)
{
    DittarRun run;
    QProcess process;
    const TestSupport::StderrLeft closed(process, TestSupport::StderrLeft::Closed);
    run.Start(process, {"OK", "Quit"});
    // From the point where the start-up is under way (the loader's own opens are over) to the end.
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return QFileInfo::exists(run.Socket()) || process.state() == QProcess::NotRunning; }, 30000));
    QStringList named;
    ASSERT_TRUE(TestSupport::DescriptorTargetsUntilEnd(process, 2, 30000, named));
    EXPECT_EQ(named.join(' '), "/dev/null");
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(run.UiLines(), QStringList{kAbout});
}

TEST(DittarProgram, ASecondStartEndsAndLeavesTheFirstRunning)
{
    DittarRun run;
    TestSupport::WriteBytes(run.Ini(), "[Dittar]\r\nVersion=6.67\r\n");
    QProcess first;
    run.Start(first, {});
    ASSERT_TRUE(first.waitForStarted());
    TestSupport::WaitFor([&] { return QFileInfo::exists(run.Data() + "/../tmp"); }, 5000);
    QTest::qWait(1500);  // the first copy is up and serves its key
    QProcess second;
    run.Start(second, {}, {"-MULTI"});
    EXPECT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    first.terminate();
    first.waitForFinished(5000);
    if (first.state() != QProcess::NotRunning)
        first.kill();
    first.waitForFinished();
}

}  // namespace
