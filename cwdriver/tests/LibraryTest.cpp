// The built shared library as the programs load it: what it exports, how it opens ports through the port
// map, its failure messages through the program's hook, and its recording lines.
#include "cwdriver/PortMap.h"
#include "testsupport/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <pty.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString LibraryPath()
{
    return TestSupport::BinDir() + QStringLiteral("/libbrevcw32.so");
}

// One loaded copy of the library. Each copy is a file of its own, so each has its own state, as two
// programs would.
class LoadedLibrary {
public:
    explicit LoadedLibrary(const QString& name)
    {
        const QString copy = dir_.filePath(name);
        QFile::copy(LibraryPath(), copy);
        handle_ = dlopen(copy.toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
        if (handle_)
            func_ = reinterpret_cast<Func>(dlsym(handle_, "CWFunc"));
    }
    ~LoadedLibrary()
    {
        if (handle_)
            dlclose(handle_);
    }
    bool Loaded() const { return func_ != nullptr; }
    int16_t operator()(int code, int a = 0, int b = 0) const { return func_(code, a, b); }

private:
    using Func = int16_t (*)(int32_t, int32_t, int32_t);
    QTemporaryDir dir_;
    void* handle_ = nullptr;
    Func func_ = nullptr;
};

// A data folder with a Ports.ini, handed to the library as the programs do.
class PortsFolder {
public:
    explicit PortsFolder(const QByteArray& ports)
    {
        TestSupport::WriteBytes(dir.filePath(QStringLiteral("Ports.ini")), ports);
        setenv("BREVON_CW_DATA", dir.path().toUtf8().constData(), 1);
    }
    ~PortsFolder() { unsetenv("BREVON_CW_DATA"); }
    QTemporaryDir dir;
};

TEST(BrevCW32, ExportsCWFuncAlone)
{
    FILE* nm = popen(("nm -D --defined-only " + LibraryPath().toStdString() + " 2>&1").c_str(), "r");
    ASSERT_NE(nm, nullptr);
    QStringList names;
    char line[512];
    while (fgets(line, sizeof line, nm))
        names << QString::fromUtf8(line).trimmed().section(QLatin1Char(' '), -1);
    EXPECT_EQ(pclose(nm), 0);
    EXPECT_EQ(names, QStringList{QStringLiteral("CWFunc")});
}

TEST(BrevCW32, OpensMappedPortsExclusively)
{
    int master = -1;
    int slave = -1;
    char slaveName[128] = {};
    ASSERT_EQ(openpty(&master, &slave, slaveName, nullptr, nullptr), 0);
    close(slave);
    PortsFolder folder("; ports of this station\r\n[Other]\r\nCOM3=/dev/null\r\n[Ports]\r\ncom3 = " +
                       QByteArray(slaveName) + "\r\nCOM4=/dev/brevon-no-such-port\r\n");

    LoadedLibrary first(QStringLiteral("a.so"));
    LoadedLibrary second(QStringLiteral("b.so"));
    ASSERT_TRUE(first.Loaded() && second.Loaded());
    EXPECT_EQ(first(1, 0, 3), 0);
    EXPECT_EQ(second(1, 0, 3), 5) << "a port another program holds";
    EXPECT_EQ(second(1, 0, 4), 2) << "a device that does not exist";
    EXPECT_EQ(first(2), 0);
    EXPECT_EQ(second(1, 0, 3), 0) << "free again once closed";
    EXPECT_EQ(second(2), 0);
    close(master);
}

// Whether some open file holds the device's exclusive lock, as the library holds the port it keys.
bool PortHeld(const QByteArray& device)
{
    const int fd = open(device.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return errno == EBUSY;
    const bool held = flock(fd, LOCK_EX | LOCK_NB) < 0;
    close(fd);
    return held;
}

// Sends one dit and waits until it is out, then stops the clock, as the engine ends a message.
void DitSend(const LoadedLibrary& library)
{
    library(5, 0, 1);
    library(5, 128, 1);
    for (int wait = 0; wait < 300 && library(4) > 0; ++wait)
        QThread::msleep(5);
    library(11);
}

// A USB adapter pulled in the middle of sending and plugged back in: its device comes back under the
// same name (here a link to a new pseudo-terminal). The next message keys it, and nothing is said.
TEST(BrevCW32, APulledAdapterIsOpenedAgainAtTheNextMessage)
{
    struct Adapter {
        int master = -1;
        QByteArray device;
        Adapter()
        {
            int slave = -1;
            char name[128] = {};
            if (openpty(&master, &slave, name, nullptr, nullptr) == 0)
                close(slave);
            device = name;
        }
        ~Adapter() { Pull(); }
        void Pull()
        {
            if (master >= 0)
                close(master);  // the far side goes: the port's end hangs up, as a tty of a pulled adapter
            master = -1;
        }
    };
    QTemporaryDir links;
    const QByteArray link = links.filePath(QStringLiteral("ttyCW")).toUtf8();
    auto plugIn = [&link](const Adapter& adapter) {
        unlink(link.constData());
        return symlink(adapter.device.constData(), link.constData()) == 0;
    };
    Adapter first;
    ASSERT_TRUE(plugIn(first));
    PortsFolder folder("[Ports]\r\nCOM3=" + link + "\r\n");
    TestSupport::ScriptedUiScope scripted;
    LoadedLibrary library(QStringLiteral("replug.so"));
    ASSERT_TRUE(library.Loaded());
    ASSERT_EQ(library(1, 0, 3), 0);
    library(6, 0, 1);
    library(10, 0, 5);
    DitSend(library);
    EXPECT_TRUE(PortHeld(first.device));

    first.Pull();
    DitSend(library);  // its line changes fail, silently
    Adapter second;
    ASSERT_TRUE(plugIn(second));
    EXPECT_FALSE(PortHeld(second.device));
    DitSend(library);
    EXPECT_TRUE(PortHeld(second.device)) << "the message after the failure opened the port again";
    DitSend(library);
    EXPECT_TRUE(PortHeld(second.device)) << "and keeps it";

    // Pulled and plugged back between messages, nothing keyed meanwhile: the first message after it, or
    // a key-down of the operator's, keys the adapter that is back, with no message lost to finding out.
    std::deque<Adapter> replugged;
    Adapter* plugged = &second;
    const struct {
        const char* what;
        std::function<void()> send;
    } idle[] = {
        {"message", [&library] { DitSend(library); }},
        {"key down", [&library] { library(13, 1); }},
    };
    for (const auto& c : idle) {
        SCOPED_TRACE(c.what);
        DitSend(library);  // whatever came before, the adapter in place is keyed
        ASSERT_TRUE(PortHeld(plugged->device));
        plugged->Pull();
        plugged = &replugged.emplace_back();
        ASSERT_TRUE(plugIn(*plugged));
        c.send();
        EXPECT_TRUE(PortHeld(plugged->device)) << "keyed on the adapter that is back";
        library(13, 0);
    }
    library(2);
    EXPECT_FALSE(PortHeld(plugged->device));
    EXPECT_TRUE(scripted.ui.Records().isEmpty());
}

// Asks for the backlog, as the programs' pump does, and lets the events run, until a box of the library's
// stands (ten seconds at most); then once more, so that a second box said for the same cause would too.
void AskUntilABoxStands(const LoadedLibrary& library, const TestSupport::ScriptedUiScope& scripted)
{
    QElapsedTimer asked;
    asked.start();
    while (scripted.ui.Records().isEmpty() && asked.elapsed() < 10000) {
        library(4);
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    library(4);
    QCoreApplication::processEvents();
}

TEST(BrevCW32, SoundFailureReachesTheProgramsMessageBox)
{
    // An ALSA without devices: the sequencer cannot be opened.
    QTemporaryDir alsa;
    const QString config = alsa.filePath(QStringLiteral("asound.conf"));
    TestSupport::WriteBytes(config, "");
    setenv("ALSA_CONFIG_PATH", config.toUtf8().constData(), 1);

    TestSupport::ScriptedUiScope scripted;
    LoadedLibrary library(QStringLiteral("c.so"));
    ASSERT_TRUE(library.Loaded());
    library(10, 0, 5);
    library(7, 0, 3);
    library(8, 0, 600);
    library(4);
    QCoreApplication::processEvents();
    EXPECT_TRUE(scripted.ui.Records().isEmpty()) << "said for the selection alone";
    // Said once the message has gone, as a box that stands only after the call that said it.
    for (int message = 0; message < 2; ++message) {
        const qsizetype before = scripted.ui.Records().size();
        library(5, 128, 1);
        library(5, 128, 1);
        QElapsedTimer sending;
        sending.start();
        while (library(4) > 0 && sending.elapsed() < 10000)
            QThread::msleep(2);
        ASSERT_EQ(library(4), 0);
        EXPECT_EQ(scripted.ui.Records().size(), before) << "shown inside the call";
        QCoreApplication::processEvents();
    }
    // The open runs on the library's worker, which a busy machine may hold up past the messages: the first
    // call once it has failed says it.
    AskUntilABoxStands(library, scripted);
    ASSERT_EQ(scripted.ui.Records().size(), 1);
    EXPECT_EQ(scripted.ui.Records()[0].title, QStringLiteral("Brevon - Initialize sound card"));
    EXPECT_TRUE(scripted.ui.Records()[0].text.startsWith(QStringLiteral("Couldn't open MIDI device, status = ")))
        << scripted.ui.Records()[0].text.toStdString();
    library(2);
    unsetenv("ALSA_CONFIG_PATH");
}

TEST(BrevCW32, RecordingLinesNoteEveryKeyChangeInOrder)
{
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("keying.txt"));
    setenv("BREVON_CW_RECORD", record.toUtf8().constData(), 1);
    LoadedLibrary library(QStringLiteral("d.so"));
    ASSERT_TRUE(library.Loaded());
    const int opened = library(1, 0, 3);  // the library looks at the environment on its first call
    unsetenv("BREVON_CW_RECORD");
    ASSERT_EQ(opened, 0);
    library(6, 0, 1);
    library(14, 1, 1);
    library(3);
    library(10, 0, 5);
    for (auto [key, length] : {std::pair{0, 1}, {128, 1}, {0, 3}, {128, 3}})
        ASSERT_EQ(library(5, key, length), 0);
    for (int wait = 0; wait < 500 && library(4) > 0; ++wait)
        QThread::msleep(10);
    EXPECT_EQ(library(4), 0);
    library(11);
    library(2);

    QStringList events;
    qint64 last = 0;
    bool ordered = true;
    for (const QString& line : QString::fromUtf8(TestSupport::ReadBytes(record)).split(QLatin1Char('\n'))) {
        if (line.isEmpty())
            continue;
        const qint64 ns = line.section(QLatin1Char(' '), 0, 0).toLongLong();
        ordered = ordered && ns >= last;
        last = ns;
        events << TestSupport::KeyingChange(line);
    }
    EXPECT_TRUE(ordered);
    EXPECT_EQ(events, (QStringList{"OPEN COM3", "DTR 0", "RTS 0", "RTS 1", "DTR 1", "DTR 0", "DTR 1", "DTR 0",
                                   "DTR 0", "RTS 0", "DTR 0", "RTS 0", "CLOSE"}));
}

// CLOCK_MONOTONIC now, the recording lines' time.
qint64 NowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A change of the key line in a recording: when it came, when the clock's tick that made it was due (0
// when no tick made it), and whether the key went down.
struct KeyEdge {
    qint64 ns = 0;
    qint64 dueNs = 0;
    bool down = false;
};

// The key line's changes in a recording, in order.
QList<KeyEdge> KeyEdges(const QString& record)
{
    QList<KeyEdge> edges;
    for (const QString& line : QString::fromUtf8(TestSupport::ReadBytes(record)).split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() < 3 || fields[1] != QLatin1String("DTR"))
            continue;
        const bool due = fields.size() > 3 && fields[3].startsWith(QLatin1Char('@'));
        edges.append({fields[0].toLongLong(), due ? fields[3].mid(1).toLongLong() : 0, fields[2] == "1"});
    }
    return edges;
}

// A wave device whose open hangs (ALSA's file plugin writing into a pipe that nobody reads yet): selecting
// it and sending hold the caller up half a second at most, the message is keyed meanwhile, the device is
// said once not to answer, and once a reader comes the device opens and the library goes on.
TEST(BrevCW32, AWaveDeviceWhoseOpenHangsHoldsUpNeitherTheCallsNorTheKeying)
{
    QTemporaryDir dir;
    const QByteArray fifo = dir.filePath(QStringLiteral("sidetone.fifo")).toUtf8();
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    const QString config = dir.filePath(QStringLiteral("asound.conf"));
    TestSupport::WriteBytes(config, "pcm.!default {\n type file\n slave.pcm { type null }\n file \"" + fifo +
                                        "\"\n format \"raw\"\n}\n");
    setenv("ALSA_CONFIG_PATH", config.toUtf8().constData(), 1);
    const QString record = dir.filePath(QStringLiteral("keying.txt"));
    setenv("BREVON_CW_RECORD", record.toUtf8().constData(), 1);

    // The reader comes when the test is done with the hang (or leaves it early), however long that takes:
    // the device's open must still hang when the test looks for what is said of it.
    struct Reader {
        std::mutex lock;
        std::condition_variable come;
        bool due = false;
        std::thread thread;
        explicit Reader(const QByteArray& fifo)
            : thread([this, fifo] {
                  {
                      std::unique_lock guard(lock);
                      come.wait(guard, [this] { return due; });
                  }
                  const int fd = open(fifo.constData(), O_RDONLY);
                  char buffer[4096];
                  while (fd >= 0 && read(fd, buffer, sizeof buffer) > 0) {
                  }
                  if (fd >= 0)
                      close(fd);
              })
        {
        }
        ~Reader()
        {
            Now();
            if (thread.joinable())
                thread.join();
        }
        void Now()
        {
            std::lock_guard guard(lock);
            due = true;
            come.notify_all();
        }
    } reader(fifo);

    TestSupport::ScriptedUiScope scripted;
    {
        LoadedLibrary library(QStringLiteral("hang.so"));
        ASSERT_TRUE(library.Loaded());
        ASSERT_EQ(library(1, 0, 3), 0);
        unsetenv("BREVON_CW_RECORD");
        library(6, 0, 1);
        library(10, 0, 10);
        QElapsedTimer took;
        took.start();
        library(7, 0, 4);
        library(8, 0, 700);
        for (auto [key, length] : {std::pair{0, 1}, {128, 1}, {0, 3}, {128, 3}})
            ASSERT_EQ(library(5, key, length), 0);
        for (int wait = 0; wait < 300 && library(4) > 0; ++wait)
            QThread::msleep(5);
        const qint64 keyedIn = took.elapsed();
        EXPECT_EQ(library(4), 0);
        EXPECT_LT(keyedIn, 2500) << "the calls waited for the device";
        // The first call that finds the open overdue says it, once nothing is being sent.
        AskUntilABoxStands(library, scripted);
        reader.Now();
        library(11);
        library(2);
        reader.thread.join();  // the device's open has returned and it is closed: the library can go
        // The message, then the key up of the close.
        QList<bool> downs;
        for (const KeyEdge& edge : KeyEdges(record))
            downs << edge.down;
        EXPECT_EQ(downs, (QList<bool>{true, false, true, false, false, false}));
    }
    ASSERT_EQ(scripted.ui.Records().size(), 1) << scripted.ui.Texts().join('\n').toStdString();
    EXPECT_EQ(scripted.ui.Records()[0].title, QStringLiteral("Brevon - Initialize sound card"));
    EXPECT_TRUE(scripted.ui.Records()[0].text.startsWith(
        QStringLiteral("Couldn't open wave device: the device does not answer.")))
        << scripted.ui.Records()[0].text.toStdString();
    unsetenv("ALSA_CONFIG_PATH");
}

// A speed change stops the clock and starts it at the new period, as the engine does it. The element
// being keyed keeps its length at the old speed; the new period applies from the next element on. A
// restart that comes only after the element was due to end (the stop fell just before its last tick)
// ends it at once, and the new period counts from there.
// Lengths are read from the times the library meant each change for (the due times of its clock's ticks),
// which a busy machine that keys late does not move; the stop and the restart are placed by the times
// read around the calls that made them.
TEST(BrevCW32, SpeedChangeLetsTheElementBeingKeyedEndOnTime)
{
    const struct {
        int oldMs;
        int ticks;  // of the mark keyed when the speed changes
        int newMs;
        int changeAtMs;      // into that mark
        int restartAfterMs;  // from the stop to the start at the new period
    } cases[] = {
        {200, 1, 300, 100, 0},    // a dit, slowing down
        {100, 3, 60, 150, 0},     // a dah, speeding up
        {200, 1, 150, 100, 160},  // a dit whose end has passed when the clock starts again
    };
    constexpr qint64 kMs = 1000000;
    int copy = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.ticks == 1 ? "dit" : "dah") << ", restart after "
                                        << c.restartAfterMs << " ms");
        // The stop must fall inside the mark; a machine too busy to place it there gets another go.
        bool placed = false;
        for (int attempt = 0; attempt < 5 && !placed; ++attempt) {
            QTemporaryDir dir;
            const QString record = dir.filePath(QStringLiteral("keying.txt"));
            setenv("BREVON_CW_RECORD", record.toUtf8().constData(), 1);
            LoadedLibrary library(QStringLiteral("speed%1.so").arg(++copy));
            ASSERT_TRUE(library.Loaded());
            const int opened = library(1, 0, 3);
            unsetenv("BREVON_CW_RECORD");
            ASSERT_EQ(opened, 0);
            library(6, 0, 1);
            library(10, 0, c.oldMs);
            library(11);
            // Queued on a stopped clock: it starts, and its first tick, one period on, takes the mark.
            const qint64 queued = NowNs();
            for (auto [key, length] : {std::pair{0, c.ticks}, {128, 1}, {0, 1}, {128, 1}})
                ASSERT_EQ(library(5, key, length), 0);
            const qint64 wait = queued + (c.oldMs + c.changeAtMs) * kMs - NowNs();
            if (wait > 0)
                QThread::usleep(ulong(wait / 1000));
            const qint64 stopping = NowNs();
            library(11);
            const qint64 stopped = NowNs();
            if (c.restartAfterMs > 0)
                QThread::usleep(ulong(c.restartAfterMs) * 1000);
            const qint64 restarting = NowNs();
            library(10, 0, c.newMs);
            const qint64 restarted = NowNs();
            for (int wait = 0; wait < 500 && library(4) > 0; ++wait)
                QThread::msleep(10);
            EXPECT_EQ(library(4), 0);
            library(11);
            library(2);

            QList<KeyEdge> edges = KeyEdges(record);
            while (!edges.isEmpty() && !edges.first().down)
                edges.removeFirst();  // the key up of the open
            ASSERT_GE(edges.size(), 4);
            // Inside the mark: keyed down before the stop, and not yet up when the stop had returned (from
            // then on only the restarted clock keys).
            if (edges[0].ns >= stopping || edges[1].ns <= stopped)
                continue;
            placed = true;
            for (int i = 0; i < 4; ++i)
                ASSERT_GT(edges[i].dueNs, 0) << "edge " << i << " was keyed by a tick of the clock";
            // Due at the old speed, or at the restart when that came later. In ms from the mark's start:
            const auto at = [&edges](qint64 ns) { return double(ns - edges[0].dueNs) / kMs; };
            const qint64 markEnd = edges[0].dueNs + c.ticks * c.oldMs * kMs;
            EXPECT_GE(at(edges[1].dueNs), at(std::max(markEnd, restarting))) << "the mark being keyed";
            EXPECT_LE(at(edges[1].dueNs), at(std::max(markEnd, restarted))) << "the mark being keyed";
            EXPECT_EQ(edges[2].dueNs - edges[1].dueNs, c.newMs * kMs) << "the space after it";
            EXPECT_EQ(edges[3].dueNs - edges[2].dueNs, c.newMs * kMs) << "the next mark";
        }
        ASSERT_TRUE(placed) << "the stop never fell inside the mark";
    }
}

TEST(PortMap, MappedNumberElseTheSerialDeviceOfTheNumber)
{
    QTemporaryDir dir;
    TestSupport::WriteBytes(dir.filePath(QStringLiteral("Ports.ini")),
                            "[Ports]\nCOM3=/dev/ttyUSB0\nCOM12 = /dev/ttyACM1 \n[Rig]\nCOM5=/dev/null\n");
    const std::string folder = dir.path().toStdString();
    EXPECT_EQ(cwdriver::PortMap::SerialDevice(folder, 3), "/dev/ttyUSB0");
    EXPECT_EQ(cwdriver::PortMap::SerialDevice(folder, 12), "/dev/ttyACM1");
    EXPECT_EQ(cwdriver::PortMap::SerialDevice(folder, 5), "/dev/ttyS4");
    EXPECT_EQ(cwdriver::PortMap::SerialDevice(folder + "/missing", 1), "/dev/ttyS0");
    EXPECT_EQ(cwdriver::PortMap::SerialDevice("", 16), "/dev/ttyS15");
}

}  // namespace
