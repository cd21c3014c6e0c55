// A test run leaves the home folder of whoever runs it as it was. The test program runs itself again as a
// child in a home of the test's own, made empty, and runs there a test whose program meets a sound server
// (one that takes the connection and never answers): the server's client library keeps a cookie in the
// home, made at its first connection. Afterwards that home is still empty.

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(RunnerHome, ATestRunLeavesTheRunnersHomeAsItWas)
{
    QTemporaryDir runner;
    ASSERT_TRUE(runner.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), runner.path());
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "PULSE_SERVER",
                             "PULSE_COOKIE", "PULSE_CLIENTCONFIG", "BREVON_TEST_HOME"})
        environment.remove(QString::fromLatin1(name));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ComposedTavo.AProgramThatSpokeEndsWithStatusZero")});
    ASSERT_TRUE(child.waitForStarted());
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        FAIL() << "the test run did not end\n" << child.readAll().toStdString();
    }
    const QString output = QString::fromLocal8Bit(child.readAll());
    ASSERT_EQ(child.exitCode(), 0) << output.toStdString();
    ASSERT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test."))) << output.toStdString();

    QStringList written;
    QDir home(runner.path());
    for (const QString& entry : home.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        written << entry;
    EXPECT_TRUE(written.isEmpty()) << written.join(QStringLiteral(", ")).toStdString();
}
