// A program that has spoken ends cleanly. The composed program announces a needed spot through the sound
// system's own player (no sound device is needed: the player is made all the same and, with no output,
// refuses the announcement), its main window is closed as the operator closes it, and the program then
// ends with status 0: the player goes with the application object, not in the exit handlers after it,
// where the sound system it calls is already gone. Beside a sound server that never answers, neither the
// announcement nor the end waits for the server. And with a sound library whose every step waits for
// ever, the window goes on answering (keys typed into the cluster window reach the node), says once that
// the sound system does not answer, and File > Exit or SIGTERM still end the program with status 0 and
// the options written.
//
// The ending is what is tested, so the test program runs itself again as a child that does the speaking,
// and reads the child's exit status.

#include "app/tests/ComposedTavo.h"

#include "core/MStatBar.h"
#include "spots/MSpeech.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLocalServer>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

namespace {

const char* const kChildVariable = "BREVON_TEST_SPEAKING_CHILD";

// Runs this test program again as a child that runs only test (with the child variable set to mode),
// and expects it to end on its own, with status 0 and its test passed, well before a sound server's
// own time-out (half a minute).
void ChildRun(const char* test, const QString& mode, QProcessEnvironment environment)
{
    environment.insert(QString::fromLatin1(kChildVariable), mode);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer ran;
    ran.start();
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ComposedTavo.") + test});
    ASSERT_TRUE(child.waitForStarted());
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        FAIL() << "the program did not end\n" << child.readAll().toStdString();
    }
    EXPECT_LT(ran.elapsed(), 20000);
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test."))) << output.toStdString();
}

// A sound library whose every step waits for ever.
class NeverAnswering : public SoundLibrary {
public:
    bool Device() override { return Hold(); }
    void Make(std::function<void(bool)>) override { Hold(); }
    qint64 Source(const QStringList&) override { return Hold(); }
    void Play() override { Hold(); }
    void Stop() override { Hold(); }
    void Delete() override { Hold(); }

private:
    static bool Hold()
    {
        QSemaphore().acquire();
        return false;
    }
};

const QByteArray kNeededSpot = "DX de W3LPL:     14025.0  K1ABC        CQ up 2                        1132Z\r\n";

TEST_F(ComposedTavo, AProgramThatSpokeEndsWithStatusZero)
{
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        OptionLines(QStringLiteral("PacketCluster Spots"), QStringLiteral("CWSpots=0\r\nVoiceSpots=True"));
        ClusterSim sim;
        ASSERT_TRUE(Start());
        MSpeech::SetPlayer(nullptr);  // the sound system's player
        ClusterWindowOpen(sim);
        ASSERT_TRUE(sim.WaitForClient());
        sim.Send("\r\n");  // ends the cluster's login prompt
        sim.Send(kNeededSpot);
        ASSERT_TRUE(WaitFor([] { return MAlerts::Recent().iRecentCount == 1; }));
        const AlertRef spot = MAlerts::RecentInOrder().back();
        ASSERT_EQ(spot->iNeedStatus, Alert::NeedConfirmedNowhere);  // needed: announced
        QTest::qWait(200);  // a few words played (or none, with no sound output)
        return;             // the tear-down closes the main window; the program then ends
    }

    // Also beside a sound server that takes the connection and never answers: neither the spot nor the
    // end waits for the server's own time-out (half a minute).
    for (const bool silentServer : {false, true}) {
        SCOPED_TRACE(silentServer ? "a sound server that never answers" : "no sound server");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        QTemporaryDir dir;
        QLocalServer server;
        if (silentServer) {
            ASSERT_TRUE(server.listen(dir.filePath(QStringLiteral("native"))));
            environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + server.fullServerName());
        }
        ChildRun("AProgramThatSpokeEndsWithStatusZero", QStringLiteral("1"), environment);
    }
}

TEST_F(ComposedTavo, ASoundLibraryThatNeverAnswersHoldsNeitherTheWindowNorTheEnd)
{
    const QString close = qEnvironmentVariable(kChildVariable);
    if (!close.isEmpty()) {
        OptionLines(QStringLiteral("PacketCluster Spots"), QStringLiteral("CWSpots=0\r\nVoiceSpots=True"));
        ClusterSim sim;
        ASSERT_TRUE(Start());
        MSpeech::SetSoundLibrary([] { return std::make_unique<NeverAnswering>(); });
        MSpeech::SetPlayer(nullptr);
        ClusterWindowOpen(sim);
        ASSERT_TRUE(sim.WaitForClient());
        sim.Send("\r\n");
        sim.Send(kNeededSpot);
        PktForm* cluster = PktForm::Loaded();
        ASSERT_NE(cluster, nullptr);
        QLabel* status = MStatBar::Panel(cluster, 1);
        ASSERT_NE(status, nullptr);
        const QString said = QStringLiteral("Can't play voice alerts: the sound system does not answer.");
        EXPECT_TRUE(WaitFor([&] { return status->text().startsWith(said); })) << status->text().toStdString();

        // Keys typed into the cluster window's command line go on reaching the node, and spots go on.
        QWidget* typed = cluster->findChild<QWidget*>(QStringLiteral("InBox"));
        ASSERT_NE(typed, nullptr);
        QTest::keyClicks(typed, QStringLiteral("sh/dx"));
        QTest::keyClick(typed, Qt::Key_Return);
        EXPECT_TRUE(sim.WaitForReceived("sh/dx\r\n")) << sim.Received().toHex().toStdString();
        sim.Send("DX de W3LPL:     14026.0  K2ABC        CQ                             1133Z\r\n");
        EXPECT_TRUE(WaitFor([] { return HistoryShows("K2ABC"); }));

        QFile::remove(DataPath(QStringLiteral("Tavo.ini")));
        LogForm& form = Main();
        if (close == QLatin1String("sigterm"))
            std::raise(SIGTERM);
        else
            Choose(QStringLiteral("ReqFile(15)"));  // File > Exit
        EXPECT_TRUE(WaitFor([&] { return !form.isVisible(); }));
        EXPECT_TRUE(QFile::exists(DataPath(QStringLiteral("Tavo.ini"))));
        EventLoopsRestore();
        return;  // the program ends with the sound thread still waiting
    }

    for (const char* closing : {"exit", "sigterm"}) {
        SCOPED_TRACE(closing);
        ChildRun("ASoundLibraryThatNeverAnswersHoldsNeitherTheWindowNorTheEnd", QLatin1String(closing),
                 QProcessEnvironment::systemEnvironment());
    }
}

}  // namespace
