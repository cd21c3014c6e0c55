#pragma once
// The rig port against a fake radio: options of a first run over a temporary data folder whose
// "Ports.ini" maps port 3 to the fake's pseudo-terminal, the built-in mode table, a recording line
// driver, and the boxes shown recorded.

#include "core/ProgramOptions.h"
#include "core/StationInfo.h"
#include "core/TavoInfo.h"
#include "core/WindowRegistry.h"
#include "platform/SerialLines.h"
#include "refdata/MBandsModes.h"
#include "rig/RigPort.h"
#include "rig/RotorPort.h"
#include "testsupport/FakeRadio.h"
#include "testsupport/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << bytes.toHex(' ').toUpper().toStdString();
}

// Bytes written as hex pairs: "FE FE 5E E0".
inline QByteArray H(const char* hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

// An "IF;" status of the three Kenwood-style makes: 11 frequency digits from column 3, mode at 30.
inline QByteArray KenwoodIF(const char* digits11, char mode)
{
    return QByteArray("IF") + digits11 + QByteArray(16, '0') + mode + QByteArray(7, '0') + ';';
}

class RigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        ASSERT_TRUE(radio.IsOpen());
        ProgramOptions::ResetCurrent();
        ProgramOptions::Current().sDataAreaName = data.path();
        ProgramOptions::Current().sIniFileName = QStringLiteral("Tavo.ini");
        TavoInfo::ResetCurrent();
        TavoInfo::Current().ConfigRead();
        WindowRegistry::Reset();
        MBandsModes::BandsModesInit();
        RigPort::ResetCurrent();
        radio.WritePortMap(data.path(), 3);
        terminalsBefore_ = Terminals();
    }

    // Leaves nothing for the next test: both ports closed, what they let go of deleted now rather than in
    // the next test that runs the event loop, and no serial device open but the fake's own.
    void TearDown() override
    {
        RigPort::ResetCurrent();
        RotorPort::ResetCurrent();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(TerminalsHeld(), QStringList()) << "serial devices left open";
        WindowRegistry::Reset();
        TavoInfo::ResetCurrent();
        ProgramOptions::ResetCurrent();
    }

    // The rig type ("Icom IC-7300") on port 3 at 9600 baud.
    void Rig(const QString& type, const QString& address = QString())
    {
        TavoInfo& info = TavoInfo::Current();
        info.sRigType = type;
        info.sRigAddress = address;
        info.iRigPort = 3;
        info.sRigBaud = QStringLiteral("9600");
        RigPort::ResetCurrent();
    }

    RigPort& Port() { return RigPort::Current(); }

    // The pseudo-terminals this process holds open.
    static QStringList Terminals()
    {
        QStringList held;
        const QFileInfoList fds = QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& fd : fds)
            if (fd.symLinkTarget().startsWith(QLatin1String("/dev/pts/")))
                held << fd.symLinkTarget();
        return held;
    }
    // Those opened since the test began (the fake's own end and the run's terminal were open before).
    QStringList TerminalsHeld() const
    {
        QStringList held = Terminals();
        for (const QString& before : terminalsBefore_)
            held.removeOne(before);
        return held;
    }

    // One reading of the rig `type`, whose radio answers each request of `rules` alone; the boxes said
    // before it are forgotten.
    struct Reading {
        bool ok = false;
        int64_t hz = -1;
        QString mode = QStringLiteral("x");
    };
    Reading ReadAnswering(const char* type, const QList<std::pair<QByteArray, QByteArray>>& rules)
    {
        Rig(type, QStringLiteral("5E"));
        radio.SetEcho(QByteArray(type).startsWith("Icom"));
        radio.ClearRules();
        for (const auto& [request, reply] : rules)
            radio.On(request, reply);
        ui.ui.ClearRecords();
        Reading r;
        r.ok = Port().RigInfoGet(r.hz, r.mode, false);
        return r;
    }

    // The boxes shown so far as "title|text".
    QStringList Boxes() const
    {
        QStringList boxes;
        for (const Ui::Record& r : ui.ui.Records())
            boxes << r.title + QLatin1Char('|') + r.text;
        return boxes;
    }

    // Lets events run until the condition holds; false when it did not within the time-out, which only a
    // failing test waits out.
    static bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000)
    {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > timeoutMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }
    // Lets the fake take in what was written, until it holds at least that many bytes.
    bool Arrived(qsizetype count) { return WaitUntil([this, count] { return radio.Received().size() >= count; }); }

    // Lets events run a while: only where nothing is to come, so that a byte sent wrongly would show.
    void Settle(int ms = 60)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    QTemporaryDir data;
    FakeRadio radio;
    QStringList terminalsBefore_;
    TestSupport::ScriptedUiScope ui;
    SerialLines::Recording lines;
    SerialLines::ScopedDriver linesScope{lines};
};
