// A program that has spoken ends cleanly. The composed program announces a needed spot through the sound
// system's own player (no sound device is needed: the player is made all the same and, with no output,
// refuses the announcement), its main window is closed as the operator closes it, and the program then
// ends with status 0: the player goes with the application object, not in the exit handlers after it,
// where the sound system it calls is already gone. Beside a sound server that never answers, neither the
// announcement nor the end waits for the server.
//
// The ending is what is tested, so the test program runs itself again as a child that does the speaking,
// and reads the child's exit status.

#include "app/tests/ComposedTavo.h"

#include "spots/MSpeech.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const char* const kChildVariable = "BREVON_TEST_SPEAKING_CHILD";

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
        sim.Send("DX de W3LPL:     14025.0  K1ABC        CQ up 2                        1132Z\r\n");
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
        environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
        QTemporaryDir dir;
        QLocalServer server;
        if (silentServer) {
            ASSERT_TRUE(server.listen(dir.filePath(QStringLiteral("native"))));
            environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + server.fullServerName());
        }
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer ran;
        ran.start();
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ComposedTavo.AProgramThatSpokeEndsWithStatusZero")});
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
}

}  // namespace
