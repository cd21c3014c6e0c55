/*
 * Plays a scripted serial device on a pseudo-terminal, driven by the Qt event loop of the thread
 * that made it. Arriving bytes wake the notifier, ReadMaster records them and adds them to
 * pending_, and Answer looks there for the script's requests and sends the replies through Write.
 * Nothing is read or answered unless events run, which WaitForBytes sees to while a test waits.
 */
#include "testsupport/FakeRadio.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

FakeRadio::FakeRadio()
{
    clock_.start();
    // Non-blocking, because ReadMaster reads until nothing is left and would otherwise hang on its
    // last read.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        Vanish();
        return;
    }
    const QByteArray pts = ptsname(master_);
    // While this handle is open, the master sees no hang-up when the program closes its own.
    ownSlave_ = ::open(pts.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    // The program opens the device through a link of this fake's own, as it would open a by-id name of
    // an adapter. When the fake vanishes the link goes too, so a test run beside this one that is given
    // the same pseudo-terminal number never answers in this fake's place.
    QByteArray folder = QDir::tempPath().toLocal8Bit() + "/brevon-radio-XXXXXX";
    if (mkdtemp(folder.data())) {
        linkFolder_ = QString::fromLocal8Bit(folder);
        // The random end of the folder's name is used again for the link: a folder ending in
        // "-Ab3xYz" holds "ttyAb3xYz".
        const QByteArray link = folder + "/tty" + folder.mid(folder.lastIndexOf('-') + 1);
        if (::symlink(pts.constData(), link.constData()) == 0)
            slavePath_ = QString::fromLocal8Bit(link);
    }
    if (slavePath_.isEmpty())
        slavePath_ = QString::fromLocal8Bit(pts);
    if (ownSlave_ >= 0) {
        // Raw from the start: no echo, no line editing, every byte as it is.
        termios raw{};
        if (tcgetattr(ownSlave_, &raw) == 0) {
            cfmakeraw(&raw);
            tcsetattr(ownSlave_, TCSANOW, &raw);
        }
    }
    notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &FakeRadio::ReadMaster);
}

FakeRadio::~FakeRadio()
{
    Vanish();
}

void FakeRadio::WritePortMap(const QString& dataFolder, int portNumber) const
{
    QFile file(QDir(dataFolder).filePath(QStringLiteral("Ports.ini")));
    if (file.open(QIODevice::WriteOnly))
        file.write(QStringLiteral("[Ports]\r\nCOM%1=%2\r\n").arg(portNumber).arg(slavePath_).toLocal8Bit());
}

void FakeRadio::On(const QByteArray& request, const QByteArray& reply, int delayMs)
{
    // A known request keeps its place in the list, which decides between rules that match at the
    // same position.
    for (Rule& rule : rules_) {
        if (rule.request == request) {
            rule.reply = reply;
            rule.delayMs = delayMs;
            return;
        }
    }
    rules_.append({request, reply, delayMs});
}

void FakeRadio::Inject(const QByteArray& bytes)
{
    Write(bytes);
}

void FakeRadio::Vanish()
{
    // The notifier goes before the descriptor it watches is closed. Every handle is reset
    // afterwards, so a second call, such as the destructor's, does nothing more.
    delete notifier_;
    notifier_ = nullptr;
    if (ownSlave_ >= 0)
        ::close(ownSlave_);
    if (master_ >= 0)
        ::close(master_);
    ownSlave_ = master_ = -1;
    if (!linkFolder_.isEmpty()) {
        ::unlink(slavePath_.toLocal8Bit().constData());
        ::rmdir(linkFolder_.toLocal8Bit().constData());
        linkFolder_.clear();
    }
}

QByteArray FakeRadio::Received() const
{
    QByteArray all;
    for (const Chunk& chunk : chunks_)
        all += chunk.bytes;
    return all;
}

qint64 FakeRadio::ReceivedAt(int position) const
{
    // The position is counted down chunk by chunk: with chunks of 3 and 5 bytes, position 4
    // becomes 1 in the second and gives that one's time. Past the end the result is -1.
    for (const Chunk& chunk : chunks_) {
        if (position < chunk.bytes.size())
            return chunk.ms;
        position -= int(chunk.bytes.size());
    }
    return -1;
}

void FakeRadio::Clear()
{
    chunks_.clear();
    // A half-received request is forgotten too; the rules stay.
    pending_.clear();
    clock_.restart();
}

bool FakeRadio::WaitForBytes(int count, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    // The count covers everything since the last Clear, not just what comes during this call.
    while (Received().size() < count && waited.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return Received().size() >= count;
}

void FakeRadio::ReadMaster()
{
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) {
            const QByteArray bytes(buffer, int(n));
            chunks_.append({clock_.elapsed(), bytes});
            if (echo_)
                Write(bytes);
            pending_ += bytes;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    // Runs after the reading, so an echo goes out ahead of the reply. A request split over several
    // reads is matched once its last byte is in pending_.
    Answer();
}

void FakeRadio::Answer()
{
    for (bool found = true; found;) {
        found = false;
        int bestAt = -1;
        const Rule* best = nullptr;
        // The earliest match wins, and at equal positions the rule added first. With "xxABC"
        // pending and rules for "BC" and "AB", "AB" at 2 beats "BC" at 3; "C" is left and "BC" no
        // longer matches.
        for (const Rule& rule : rules_) {
            const int at = int(pending_.indexOf(rule.request));
            if (at >= 0 && (bestAt < 0 || at < bestAt)) {
                bestAt = at;
                best = &rule;
            }
        }
        if (!best)
            break;
        const QByteArray reply = best->reply;
        const int delayMs = best->delayMs;
        pending_.remove(0, bestAt + best->request.size());
        found = true;
        // The request has been taken already, so a silent rule uses it up without an answer.
        if (reply.isEmpty())
            continue;
        if (delayMs <= 0) {
            Write(reply);
        } else {
            QPointer<FakeRadio> self(this);
            // Each delay runs on its own, so a later request with a shorter delay can be answered
            // first.
            QTimer::singleShot(delayMs, this, [self, reply] {
                if (self)
                    self->Write(reply);
            });
        }
    }
}

void FakeRadio::Write(const QByteArray& bytes)
{
    // A delayed reply may come due after Vanish; it is dropped here.
    if (master_ < 0)
        return;
    qsizetype done = 0;
    // A short write goes on from where it stopped: if 4 of 10 bytes are taken, the next call
    // offers the other 6.
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno != EINTR && errno != EAGAIN)
            return;
    }
}
