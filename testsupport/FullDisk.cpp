/*
 * Lays an SQLite file system over the default one, to refuse growing writes on demand and to count
 * some accesses. The constructor fills the two method tables and registers them as the default, so
 * databases opened later come through Open, which puts a File in front of the lower file. Read and
 * Write count, and Write also refuses; the other calls are passed down. The state is global to the
 * process, because SQLite calls plain functions, so the flag and the counters are atomic.
 */
#include "testsupport/FullDisk.h"

#include <atomic>
#include <sqlite3.h>

namespace {

std::atomic<bool> full{false};
std::atomic<int> refused{0};
std::atomic<int> temporary{0};
std::atomic<int> databaseReads{0};
sqlite3_vfs* lower = nullptr;  // the engine's default file system underneath
sqlite3_vfs vfs;
sqlite3_io_methods methods;

// One open file: ours in front, the lower file system's right behind it in the same allocation.
struct File {
    // Must stay the first member: SQLite hands over a sqlite3_file pointer, which is cast to File.
    sqlite3_file base;
    sqlite3_file* real;
    bool temporary;
    bool database;
};

constexpr int kTemporaryFiles =
    SQLITE_OPEN_SUBJOURNAL | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TRANSIENT_DB;

sqlite3_file* Real(sqlite3_file* file)
{
    return reinterpret_cast<File*>(file)->real;
}

// Hands a call straight to the lower file system's method of the same file.
template <auto Method, typename... Args>
int Pass(sqlite3_file* f, Args... args)
{
    // Pass<&sqlite3_io_methods::xSync>, for example, calls the lower xSync with the lower file in
    // place of ours.
    return (Real(f)->pMethods->*Method)(Real(f), args...);
}

int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset)
{
    if (reinterpret_cast<File*>(f)->database)
        ++databaseReads;
    return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
}

int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset)
{
    if (reinterpret_cast<File*>(f)->temporary)
        ++temporary;
    if (full) {
        sqlite3_int64 size = 0;
        // With a file of 8192 bytes, writing 4096 at offset 4096 ends at 8192 and passes; at
        // offset 8192 it would end at 12288 and is refused. A size that cannot be read also counts
        // as a refusal.
        if (Real(f)->pMethods->xFileSize(Real(f), &size) != SQLITE_OK || offset + amount > size) {
            ++refused;
            return SQLITE_FULL;
        }
    }
    return Real(f)->pMethods->xWrite(Real(f), buffer, amount, offset);
}

int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* file = reinterpret_cast<File*>(f);
    // The lower file begins right after ours, in the space that szOsFile reserves.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->temporary = (flags & kTemporaryFiles) != 0;
    file->database = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    const int rc = lower->xOpen(lower, name, file->real, flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open, so ours is set
    // exactly when the lower file system set its own.
    f->pMethods = file->real->pMethods ? &methods : nullptr;
    return rc;
}

// The rest of the file system is the lower one's.
template <auto Method, typename... Args>
int PassVfs(sqlite3_vfs*, Args... args)
{
    return (lower->*Method)(lower, args...);
}

int GetLastError(sqlite3_vfs*, int size, char* out)
{
    return lower->xGetLastError ? lower->xGetLastError(lower, size, out) : 0;
}

}  // namespace

FullDisk::FullDisk()
{
    // Looked up before ours is registered as the default; afterwards the same call would return
    // ours, and each call would pass to itself.
    lower = sqlite3_vfs_find(nullptr);
    methods = sqlite3_io_methods{};
    // Version 1 offers no shared-memory or memory-mapping methods, so SQLite reads pages through
    // xRead, where they are counted.
    methods.iVersion = 1;
    methods.xClose = Pass<&sqlite3_io_methods::xClose>;
    methods.xRead = Read;
    methods.xWrite = Write;
    methods.xTruncate = Pass<&sqlite3_io_methods::xTruncate>;
    methods.xSync = Pass<&sqlite3_io_methods::xSync>;
    methods.xFileSize = Pass<&sqlite3_io_methods::xFileSize>;
    methods.xLock = Pass<&sqlite3_io_methods::xLock>;
    methods.xUnlock = Pass<&sqlite3_io_methods::xUnlock>;
    methods.xCheckReservedLock = Pass<&sqlite3_io_methods::xCheckReservedLock>;
    methods.xFileControl = Pass<&sqlite3_io_methods::xFileControl>;
    methods.xSectorSize = Pass<&sqlite3_io_methods::xSectorSize>;
    methods.xDeviceCharacteristics = Pass<&sqlite3_io_methods::xDeviceCharacteristics>;

    vfs = sqlite3_vfs{};
    // Version 2 is the first that has xCurrentTimeInt64, set below.
    vfs.iVersion = 2;
    vfs.szOsFile = int(sizeof(File)) + lower->szOsFile;
    vfs.mxPathname = lower->mxPathname;
    vfs.zName = "brevon-full-disk";
    vfs.xOpen = Open;
    vfs.xDelete = PassVfs<&sqlite3_vfs::xDelete>;
    vfs.xAccess = PassVfs<&sqlite3_vfs::xAccess>;
    vfs.xFullPathname = PassVfs<&sqlite3_vfs::xFullPathname>;
    vfs.xRandomness = PassVfs<&sqlite3_vfs::xRandomness>;
    vfs.xSleep = PassVfs<&sqlite3_vfs::xSleep>;
    vfs.xCurrentTime = PassVfs<&sqlite3_vfs::xCurrentTime>;
    vfs.xGetLastError = GetLastError;
    vfs.xCurrentTimeInt64 = PassVfs<&sqlite3_vfs::xCurrentTimeInt64>;
    full = false;
    temporary = 0;
    databaseReads = 0;
    sqlite3_vfs_register(&vfs, 1);
}

FullDisk::~FullDisk()
{
    // Files still open through it keep working: the functions and the lower file system stay.
    full = false;
    sqlite3_vfs_unregister(&vfs);
}

void FullDisk::Fill()
{
    // Cleared before the disk counts as full, so a refusal on another thread right after is not
    // lost.
    refused = 0;
    full = true;
}

void FullDisk::Free()
{
    full = false;
}

int FullDisk::RefusedWrites() const
{
    return refused;
}

int FullDisk::TemporaryWrites() const
{
    return temporary;
}

int FullDisk::DatabaseReads() const
{
    return databaseReads;
}
