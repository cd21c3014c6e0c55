#include "testsupport/StuckFifo.h"

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

struct StuckFifo::Impl {
    QTemporaryDir dir;
    QString path;
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::atomic<bool> opened{false};
    std::thread writer;

    // Waits until the time is up (true) or the FIFO goes (false).
    bool Sleep(std::chrono::milliseconds time)
    {
        std::unique_lock lock(mutex);
        return !wake.wait_for(lock, time, [this] { return stop; });
    }

    void Release(int graceMs)
    {
        const QByteArray name = QFile::encodeName(path);
        if (!Sleep(std::chrono::milliseconds(graceMs)))
            return;
        do {
            // A writer's open that does not wait succeeds only while a reader is there, also one that
            // still waits in its own open; the writer's close then ends that reader's read.
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                opened = true;
                ::close(fd);
            }
        } while (Sleep(std::chrono::milliseconds(20)));
    }
};

StuckFifo::StuckFifo(const QString& path, int graceMs) : d_(std::make_unique<Impl>())
{
    const QString where = path.isEmpty() ? d_->dir.filePath(QStringLiteral("pipe")) : path;
    if (::mkfifo(QFile::encodeName(where).constData(), 0600) != 0)
        return;
    d_->path = where;
    d_->writer = std::thread([this, graceMs] { d_->Release(graceMs); });
}

StuckFifo::~StuckFifo()
{
    {
        std::lock_guard lock(d_->mutex);
        d_->stop = true;
    }
    d_->wake.notify_all();
    if (d_->writer.joinable())
        d_->writer.join();
    if (!d_->path.isEmpty())
        ::unlink(QFile::encodeName(d_->path).constData());
}

QString StuckFifo::Path() const
{
    return d_->path;
}

bool StuckFifo::Opened() const
{
    return d_->opened;
}
