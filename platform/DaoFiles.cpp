// A database file on the disk together with its side files: how one is put in the place of another, and
// how what its side files hold is taken into it (platform/DaoDatabase.h says why).

#include "platform/DaoDatabase.h"

#include "platform/DaoErrors.h"
#include "platform/RtError.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Dao {

namespace {

// The files the engine opens beside a database: its rollback journal, and in WAL mode its log and index.
const char* const kSideFiles[] = {"-journal", "-wal", "-shm"};

QByteArray Name(const QString& path)
{
    return QFile::encodeName(path);
}

// Whether anything is at the path, a link that leads nowhere included.
bool Exists(const QString& path)
{
    struct stat st {};
    return ::lstat(Name(path).constData(), &st) == 0;
}

// The side files that hold something the engine would read into the database: commits in a "-wal", a
// change in a "-journal". An empty one holds nothing, and an "-shm" is only the index of the "-wal".
QStringList Holding(const QString& path)
{
    QStringList held;
    for (const char* side : {"-journal", "-wal"}) {
        const QFileInfo file(path + QLatin1String(side));
        if (file.exists() && file.size() > 0)
            held << file.filePath();
    }
    return held;
}

[[noreturn]] void Failed(const char* verb, const QString& from, const QString& to, const QString& reason)
{
    throw RtException(RtErr::PathFileAccess, QStringLiteral("Can't %1 '%2' to '%3': %4")
                                                 .arg(QLatin1String(verb), from, to, reason));
}

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Every byte of the file at path on the disk: what the engine wrote without syncing (the copy a
// compact writes, say) would otherwise reach the disk after the rename that puts it in place, and a
// crash between the two would leave a file of holes at the log's path. False with errno set.
bool Synced(const QString& path)
{
    const int fd = ::open(Name(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

// The folder's entry for a file just renamed into it on the disk as well; done as far as it can be,
// since the file is in place by then.
void FolderSynced(const QString& path)
{
    const int fd = ::open(Name(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Refuses a place beside which a side file holds changes of a file that is no longer there.
void NoChangesLeftBeside(const QString& path)
{
    const QStringList held = Holding(path);
    if (!held.isEmpty())
        throw RtException(RtErr::PathFileAccess,
                          QStringLiteral("'%1' holds changes of a database '%2' that is no longer there; a file put "
                                         "there would be read with them")
                              .arg(held.first(), path));
}

// Undoes Keep: the side files back beside the file, the kept name gone.
void Unkeep(const QString& to, const QString& keptAs, const QStringList& moved)
{
    for (const QString& side : moved)
        ::rename(Name(keptAs + side).constData(), Name(to + side).constData());
    QFile::remove(keptAs);
}

// The file at `to` kept under keptAs as the database it is: what its side files hold is taken into it,
// or, where it cannot be opened for that (a damaged file), its side files are moved with it; never those
// of a file in use. The names of the side files moved, for Unkeep.
QStringList Keep(const QString& to, const QString& keptAs)
{
    if (Exists(keptAs))
        Failed("copy", to, keptAs, SystemReason(EEXIST));
    NoChangesLeftBeside(keptAs);
    try {
        SideFilesTakeIn(to);
    } catch (const RtException& e) {
        if (e.Number() == Err::CannotLock)
            throw;
    }
    if (::link(Name(to).constData(), Name(keptAs).constData()) != 0) {
        QFile file(to);
        if (!file.copy(keptAs))
            Failed("copy", to, keptAs, file.errorString());
        if (!Synced(keptAs)) {
            const int error = errno;
            QFile::remove(keptAs);
            Failed("copy", to, keptAs, SystemReason(error));
        }
    }
    QStringList moved;
    for (const char* side : kSideFiles) {
        const QString from = to + QLatin1String(side);
        if (!Exists(from))
            continue;
        if (::rename(Name(from).constData(), Name(keptAs + QLatin1String(side)).constData()) != 0) {
            const int error = errno;
            Unkeep(to, keptAs, moved);
            Failed("move", from, keptAs + QLatin1String(side), SystemReason(error));
        }
        moved << QLatin1String(side);
    }
    return moved;
}

void Place(const QString& from, const QString& to, const QString& keptAs, bool replace)
{
    for (const QString& path : {from, to, keptAs})
        if (!path.isEmpty())
            SideFilesCheck(path);
    SideFilesTakeIn(from);
    if (!Synced(from))
        Failed("move", from, to, SystemReason(errno));
    const bool there = Exists(to);
    if (there && !replace)
        Raise(Err::DatabaseExists);
    const bool keeping = there && !keptAs.isEmpty();
    QStringList moved;
    if (keeping)
        moved = Keep(to, keptAs);
    else if (there)
        SideFilesTakeIn(to);
    else
        NoChangesLeftBeside(to);
    const int done = replace ? ::rename(Name(from).constData(), Name(to).constData())
                             : ::renameat2(AT_FDCWD, Name(from).constData(), AT_FDCWD, Name(to).constData(),
                                           RENAME_NOREPLACE);
    if (done == 0) {
        FolderSynced(to);
        return;
    }
    const int error = errno;
    if (keeping)
        Unkeep(to, keptAs, moved);
    if (error == EEXIST && !replace)
        Raise(Err::DatabaseExists);
    Failed("move", from, to, SystemReason(error));
}

}  // namespace

// Refuses a database whose side files are there but are no regular files. The engine opens them as
// files (a hot journal to be read, say), and the open of a FIFO waits for a writer for good.
void SideFilesCheck(const QString& path)
{
    for (const char* side : kSideFiles) {
        const QString file = path + QLatin1String(side);
        const TextFile::PathKind kind = TextFile::KindOf(file);
        if (kind == TextFile::PathKind::Other || kind == TextFile::PathKind::Folder)
            throw RtException(Err::InvalidPath, TextFile::NotRegularText(file));
    }
}

// An exclusive, writable open does it: the engine reads the "-wal" or undoes the journal's change as it
// opens the file, and the layer's switch to a rollback journal writes the commits of a "-wal" into the
// file and deletes it with its index.
void SideFilesTakeIn(const QString& path)
{
    SideFilesCheck(path);
    if (Holding(path).isEmpty())
        return;
    Database::Open(path, true, false)->Close();
    const QStringList held = Holding(path);
    if (!held.isEmpty())
        Raise(Err::EngineError,
              QStringLiteral("'%1' still holds changes that could not be written into '%2'").arg(held.first(), path));
}

void FilePlace(const QString& from, const QString& to)
{
    Place(from, to, QString(), true);
}

void FilePlace(const QString& from, const QString& to, const QString& keptAs)
{
    Place(from, to, keptAs, true);
}

void FilePlaceNew(const QString& from, const QString& to)
{
    Place(from, to, QString(), false);
}

bool FileRemove(const QString& path)
{
    bool gone = true;
    for (const char* side : kSideFiles) {
        const QString file = path + QLatin1String(side);
        if (Exists(file) && ::unlink(Name(file).constData()) != 0)
            gone = false;
    }
    return (!Exists(path) || ::unlink(Name(path).constData()) == 0) && gone;
}

}  // namespace Dao
