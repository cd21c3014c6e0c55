// The engine with the real CW library and no sound device (an ALSA configuration that has none): the
// wave sidetone cannot open. Text the operator sends says so in the library's box, once, after it has
// gone; a spot's announcement says so on the status line, once, never in a box.
#include "cw/MCWSubs.h"
#include "cw/tests/CWTestSettings.h"
#include "platform/LibraryHooks.h"
#include "testsupport/TestSupport.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QWidget>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <utility>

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

// Announcements are received text: whether the sidetone is on (the first announcement opens the device)
// or off (each announcement selects the device for itself and lets it go after), the failure goes to the
// status line, once, never into a box; the device that failed is not selected for every spot again.
TEST_F(CWSoundFailure, SpotAnnouncementsNeverOpenABox)
{
    for (const bool sidetone : {true, false}) {
        SCOPED_TRACE(sidetone ? "sidetone on" : "sidetone off");
        settings.bCWSidetoneEnable = sidetone;
        statusLines.clear();
        scripted.ui.ClearRecords();
        ASSERT_TRUE(MCWSubs::CWPortOpen());
        for (int spot = 0; spot < 3; ++spot)
            Send(QStringLiteral("E"), 2);
        QCoreApplication::processEvents();
        EXPECT_TRUE(scripted.ui.Records().isEmpty()) << scripted.ui.Texts().join('\n').toStdString();
        ASSERT_EQ(statusLines.size(), 1) << statusLines.join('\n').toStdString();
        EXPECT_TRUE(statusLines[0].startsWith(kOpenTitle + QStringLiteral(": ") + kOpenFailure))
            << statusLines[0].toStdString();
        EXPECT_FALSE(statusLines[0].contains(QLatin1Char('\n')));
        MCWSubs::CWPortClose();
    }
}

// The port's open says nothing of a sidetone that nothing has sounded on yet. The first text sent opens
// it: the failure is said once, in the library's box, after the text has gone, and not again for the rest
// of what is sent until the port is opened again.
TEST_F(CWSoundFailure, TheFirstTextSentSaysItOncePerOpening)
{
    settings.bCWSidetoneEnable = true;
    ASSERT_TRUE(MCWSubs::CWPortOpen());
    QCoreApplication::processEvents();
    EXPECT_TRUE(scripted.ui.Records().isEmpty()) << scripted.ui.Texts().join('\n').toStdString();
    const auto sidetoneBoxes = [this] {
        QCoreApplication::processEvents();
        int n = 0;
        for (const auto& record : scripted.ui.Records())
            n += record.title == kOpenTitle && record.text.startsWith(kOpenFailure) ? 1 : 0;
        return n;
    };
    Send(QStringLiteral("E"), 1);
    EXPECT_EQ(sidetoneBoxes(), 1);
    Send(QStringLiteral("E"), 4);
    Send(QStringLiteral("T"), 1);
    EXPECT_EQ(sidetoneBoxes(), 1);
    // Besides, only the note that no keying port is set.
    EXPECT_EQ(scripted.ui.Records().size(), 2) << scripted.ui.Texts().join('\n').toStdString();
    EXPECT_TRUE(statusLines.isEmpty());
    ASSERT_TRUE(MCWSubs::CWPortOpen());
    Send(QStringLiteral("E"), 1);
    EXPECT_EQ(sidetoneBoxes(), 2) << "tried again with the port's new opening";
}

// A box of the library stands outside the work that made the call: here the library says a failure as the
// pump asks it for its backlog (as it says what it has to say at its first call with nothing to send).
// While the box stands the keyboard's timer goes on, and what is typed ahead is handed on to be keyed.
TEST(CWLibraryBox, TheTypeAheadGoesOnBeingSentWhileALibraryBoxStands)
{
    CWTestSettings settings;
    settings.Install();
    settings.bCWSidetoneEnable = false;
    MCWSubs::Reset();
    int handed = 0;  // elements; the stand-in sends them at once
    bool toSay = true;
    CWLibrary::Replace([&](int32_t code, int32_t, int32_t) -> int16_t {
        using Hook = void (*)(const char* text, const char* title);
        if (code == 5)
            ++handed;
        if (code == 4 && std::exchange(toSay, false))
            if (auto hook = reinterpret_cast<Hook>(dlsym(RTLD_DEFAULT, "BrevonLibraryMessageBox")))
                hook("Couldn't open wave device, status = 6.", "Brevon - Initialize sound card");
        return 0;
    });
    TestSupport::ScriptedUiScope scripted;
    QWidget window;
    auto* inBox = new QLineEdit(&window);
    inBox->setObjectName(QStringLiteral("InBox"));
    ASSERT_TRUE(MCWSubs::CWPortOpen());

    int handedWhileUp = -1;
    scripted.ui.atBox = [&](const QString&, const QString&) {
        const int before = handed;
        inBox->setText(QStringLiteral("TEST"));
        for (int tick = 0; tick < 20 && !inBox->text().isEmpty(); ++tick)
            MCWSubs::CWTimerTick(&window, 1, true, true);
        handedWhileUp = handed - before;
    };
    MCWSubs::CWQueueText(QStringLiteral("CQ"), 4);  // the cluster window's typing
    QCoreApplication::processEvents();
    ASSERT_EQ(scripted.ui.Records().size(), 1);
    int elements = 0;
    for (QChar c : QStringLiteral("TEST"))
        elements += int(MCWSubs::ElementString(c).size() / 2);
    EXPECT_EQ(handedWhileUp, elements) << "the type-ahead waited for the box";
    scripted.ui.atBox = nullptr;
    MCWSubs::CWPortClose();
    MCWSubs::Reset();
    CWLibrary::Replace({});
    CWLinks::Seams() = {};
}

}  // namespace
