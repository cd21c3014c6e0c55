/*
 * Surrounds each test with freshly reset program state and a terminal whose contents can be read
 * back. SetUp prepares the options and gives MPacket a factory, so the FakeTerminal exists only
 * once MPacket asks for it. Received text gathers in partial; finished lines go on to MPacket and
 * MNodes at once, while an unfinished one reaches the node script only through Ticks. TearDown
 * ends the session before it resets the objects the session used.
 */
#pragma once
// The connection control with a stand-in terminal window: it keeps what it is shown and cuts received
// text into lines as the real terminal does, handing each line to the recording and the node script.
// Options of a first run over a temporary data folder; boxes are answered by the scripted Ui.

#include "cluster/MHistory.h"
#include "cluster/MNodes.h"
#include "cluster/MPacket.h"
#include "cluster/PacketTerminal.h"
#include "cluster/PktInternet.h"
#include "cluster/PktSerial.h"
#include "core/ProgramOptions.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "core/WindowRegistry.h"
#include "platform/Clock.h"
#include "testsupport/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <ostream>
#include <gtest/gtest.h>

// GoogleTest finds this by argument-dependent lookup and so prints a QString in a failed
// comparison as readable text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

class FakeTerminal : public QWidget, public PacketTerminal {
public:
    QWidget* Widget() override { return this; }
    bool InitializeBegin() override { return true; }
    void InitializeEnd() override { started = true; }
    void DisplayString(const QString& text, bool spotCheck) override
    {
        // Such text is kept apart: it never enters partial and the node script doesn't see it.
        if (!spotCheck) {
            echoed += text;
            return;
        }
        received += text;
        partial += text;
        qsizetype end;
        while ((end = partial.indexOf(QLatin1Char('\n'))) >= 0) {
            QString line = partial.left(end);
            // Removed before NodeCheck runs, so that a script step set off by this line no longer
            // finds it in partial. With "log" waiting, "in\r\nab" yields the line "login" and
            // leaves "ab".
            partial.remove(0, end + 1);
            line.remove(QLatin1Char('\r'));
            lines << line;
            MPacket::PacketRecordAdd(line);
            MNodes::NodeCheck(line);
        }
    }
    void DisplayLine(const QString& text) override { shownLines << text; }
    void SetMessage(const QString& text) override
    {
        messages << text;
        if (onMessage)
            onMessage(text);
    }
    // The prefix lets a test tell the two kinds of message apart; onMessage isn't called for this
    // one.
    void SetFadeMessage(const QString& text) override { messages << QStringLiteral("fade:") + text; }
    void InBoxSet(const QString& text) override { inBox = text; }
    QString OutPartial() const override { return partial; }

    bool started = false;
    QString received, echoed, partial, inBox;
    QStringList lines, shownLines, messages;
    std::function<void(const QString&)> onMessage;
};

class ClusterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramOptions::ResetCurrent();
        // Set before ConfigRead, so that the options come from the temporary folder.
        ProgramOptions::Current().sDataAreaName = data.path();
        ProgramOptions::Current().sIniFileName = QStringLiteral("Tavo.ini");
        TavoInfo::ResetCurrent();
        TavoInfo::Current().ConfigRead();
        Tavo::Reset();
        WindowRegistry::Reset();
        MPacket::Reset();
        MNodes::NodeInitialize();
        PktInternet::ResetCurrent();
        PktSerial::ResetCurrent();
        MPacket::Seams().TerminalCreate = [this] {
            terminal = new FakeTerminal;
            return static_cast<PacketTerminal*>(terminal.data());
        };
    }
    void TearDown() override
    {
        MPacket::PacketEnd();
        // Runs what the session posted while the shared objects are still there.
        QCoreApplication::processEvents();
        // The factory captures this fixture, so it must not stay behind for the next test.
        MPacket::Seams() = MPacket::Links();
        MPacket::Reset();
        MNodes::NodeInitialize();
        PktInternet::ResetCurrent();
        PktSerial::ResetCurrent();
        WindowRegistry::Reset();
        Tavo::Reset();
        TavoInfo::ResetCurrent();
        ProgramOptions::ResetCurrent();
    }
    // The condition is asked once more after the loop, so it must give the same answer when
    // repeated, and one that comes true in the last round still counts.
    static bool WaitFor(const std::function<bool()>& done, int timeoutMs = 3000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    // Packet timer ticks as far as the node script is concerned.
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            MNodes::NodeTimer(terminal ? terminal->partial : QString());
    }
    void WriteData(const QString& name, const QByteArray& bytes)
    {
        TestSupport::WriteBytes(data.filePath(name), bytes);
    }
    QStringList BoxTexts() const { return ui.ui.Texts(); }
    // A TNC on the given port at 9600 8N1 (the device is mapped by the test's fake).
    static TavoInfo& SerialTnc(int port)
    {
        TavoInfo& info = TavoInfo::Current();
        info.iPktPortType = 0;
        info.iPktPort = port;
        info.sPktBaud = QStringLiteral("9600");
        info.sPktParity = QStringLiteral("N");
        info.sPktDBits = QStringLiteral("8");
        info.sPktSBits = QStringLiteral("1");
        return info;
    }

    QTemporaryDir data;
    TestSupport::ScriptedUiScope ui;
    // Doesn't own the widget, and turns null when the widget is deleted, which Ticks allows for.
    QPointer<FakeTerminal> terminal;
};
