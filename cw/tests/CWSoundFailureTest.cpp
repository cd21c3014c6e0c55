// The engine with the real CW library and no sound device (an ALSA configuration that has none): the
// wave sidetone cannot open. With the sidetone on, the port's open says so in the library's box, once,
// before anything is sent; with it off, a spot's announcement, which selects the device for itself, says
// so on the status line, once, never in a box.
#include "cw/MCWSubs.h"
#include "cw/tests/CWTestSettings.h"
#include "platform/LibraryHooks.h"
#include "testsupport/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const QString kOpenTitle = QStringLiteral("Brevon - Initialize sound card");
const QString kOpenFailure = QStringLiteral("Couldn't open wave device, status = ");

class CWSoundFailure : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString config = alsa.filePath(QStringLiteral("asound.conf"));
        TestSupport::WriteBytes(config, "");
        setenv("ALSA_CONFIG_PATH", config.toUtf8().constData(), 1);
        settings.Install();
        settings.sCWPort.clear();
        settings.iCWPortNum = 0;  // no keying port: the sidetone alone sounds
        settings.iCWSpeed = 99;   // 12 ms ticks
        settings.bCWPTTEnable = false;
        settings.iCWSidetoneDevice = 4;
        MCWSubs::Reset();
        CWLibrary::Replace({});
        LibraryHooks::Seams().StatusLine = [this](const QString& text) { statusLines << text; };
    }

    void TearDown() override
    {
        MCWSubs::CWPortClose();
        MCWSubs::Reset();
        LibraryHooks::Seams() = {};
        CWLinks::Seams() = {};
        unsetenv("ALSA_CONFIG_PATH");
    }

    // Queues the text and pumps until the library has sent all of it.
    void Send(const QString& text, int queue)
    {
        MCWSubs::CWQueueText(text, queue);
        QElapsedTimer waited;
        waited.start();
        while (MCWSubs::CWPendingCount(queue) > 0 && waited.elapsed() < 20000) {
            QThread::msleep(10);
            MCWSubs::CWQueuePump();
        }
        ASSERT_EQ(MCWSubs::CWPendingCount(queue), 0);
    }

    QTemporaryDir alsa;
    CWTestSettings settings;
    TestSupport::ScriptedUiScope scripted;
    QStringList statusLines;
};

// With the sidetone off, each announcement selects the device for itself and lets it go after: the
// device that failed must not be selected for every spot. Opening the port again tries it afresh.
TEST_F(CWSoundFailure, SpotAnnouncementsNeverOpenABox)
{
    for (const bool sidetone : {true, false}) {
        SCOPED_TRACE(sidetone ? "sidetone on" : "sidetone off");
        settings.bCWSidetoneEnable = sidetone;
        statusLines.clear();
        scripted.ui.ClearRecords();
        ASSERT_TRUE(MCWSubs::CWPortOpen());
        // The port's open says it when the sidetone is on.
        ASSERT_EQ(scripted.ui.Records().size(), sidetone ? 1 : 0) << scripted.ui.Texts().join('\n').toStdString();
        for (int spot = 0; spot < 3; ++spot)
            Send(QStringLiteral("E"), 2);
        EXPECT_EQ(scripted.ui.Records().size(), sidetone ? 1 : 0) << scripted.ui.Texts().join('\n').toStdString();
        if (sidetone) {
            EXPECT_TRUE(scripted.ui.Records()[0].text.startsWith(kOpenFailure));
            EXPECT_TRUE(statusLines.isEmpty()) << statusLines.join('\n').toStdString();
        } else {
            ASSERT_EQ(statusLines.size(), 1) << statusLines.join('\n').toStdString();
            EXPECT_TRUE(statusLines[0].startsWith(kOpenTitle + QStringLiteral(": ") + kOpenFailure))
                << statusLines[0].toStdString();
            EXPECT_FALSE(statusLines[0].contains(QLatin1Char('\n')));
        }
        MCWSubs::CWPortClose();
    }
}

TEST_F(CWSoundFailure, ThePortsOpenShowsTheBoxOnceBeforeAnythingIsSent)
{
    settings.bCWSidetoneEnable = true;
    ASSERT_TRUE(MCWSubs::CWPortOpen());
    ASSERT_EQ(scripted.ui.Records().size(), 1) << scripted.ui.Texts().join('\n').toStdString();
    EXPECT_EQ(scripted.ui.Records()[0].title, kOpenTitle);
    EXPECT_TRUE(scripted.ui.Records()[0].text.startsWith(kOpenFailure)) << scripted.ui.Records()[0].text.toStdString();
    Send(QStringLiteral("E"), 1);
    Send(QStringLiteral("E"), 4);
    // Then only the note that no keying port is set.
    ASSERT_EQ(scripted.ui.Records().size(), 2) << scripted.ui.Texts().join('\n').toStdString();
    EXPECT_EQ(scripted.ui.Records()[1].title, QStringLiteral("Select CW Port"));
    EXPECT_TRUE(statusLines.isEmpty());
}

}  // namespace
