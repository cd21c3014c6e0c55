// The engine with the real CW library, keying its recording lines: what is typed comes out on DTR as the
// Morse of the text, element by element, in order. No times are looked at.
#include "cw/MCWSubs.h"
#include "cw/tests/CWTestSettings.h"
#include "testsupport/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(CWEndToEnd, ParisComesOutOnTheKeyLineInOrder)
{
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("keying.txt"));
    setenv("BREVON_CW_RECORD", record.toUtf8().constData(), 1);
    CWTestSettings settings;
    settings.Install();
    settings.dataFolder = dir.path();
    settings.iCWSpeed = 99;  // 12 ms ticks
    settings.bCWPTTEnable = false;
    settings.bCWSidetoneEnable = false;
    MCWSubs::Reset();
    CWLibrary::Replace({});

    ASSERT_TRUE(MCWSubs::CWPortOpen());
    MCWSubs::CWQueueText(QStringLiteral("PARIS"), 1);
    QElapsedTimer waited;
    waited.start();
    while (MCWSubs::CWPendingCount(1) > 0 && waited.elapsed() < 20000) {
        QThread::msleep(20);
        MCWSubs::CWQueuePump();
    }
    EXPECT_EQ(MCWSubs::CWPendingCount(1), 0);
    MCWSubs::CWPortClose();
    unsetenv("BREVON_CW_RECORD");

    QStringList expected = {QStringLiteral("OPEN COM3"), QStringLiteral("DTR 0"), QStringLiteral("RTS 0")};
    for (QChar c : QStringLiteral("PARIS")) {
        const QString elements = MCWSubs::ElementString(c);
        for (int i = 0; i < elements.size(); i += 2)
            expected << (elements.at(i).unicode() == 0 ? QStringLiteral("DTR 1") : QStringLiteral("DTR 0"));
    }
    expected << QStringLiteral("DTR 0");  // the last element ends with the key up
    QStringList events;
    for (const QString& line : QString::fromUtf8(TestSupport::ReadBytes(record)).split(QLatin1Char('\n'))) {
        const QString what = TestSupport::KeyingChange(line);
        if (!what.isEmpty())
            events << what;
    }
    EXPECT_EQ(events.mid(0, expected.size()), expected);
    // Closing: the stop clears (key up, PTT off), releases tune (key up), and the close clears again.
    EXPECT_EQ(events.mid(expected.size()),
              (QStringList{"DTR 0", "RTS 0", "DTR 0", "DTR 0", "RTS 0", "CLOSE"}));
    MCWSubs::Reset();
    CWLinks::Seams() = {};
}

}  // namespace
