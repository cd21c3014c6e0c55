#pragma once
// A disk that runs full when a test says so. While a FullDisk exists, every database file opened from
// then on goes through a file system of its own laid over the engine's default one. After Fill(),
// each write that would make a file longer fails as it does on a full disk (the engine sees
// SQLITE_FULL); writes inside a file's present length still succeed, as they do there. Free() makes
// room again. Files opened before the FullDisk existed are not affected: close and reopen them.
// The disk also counts the pages read from database files, and the writes that reach the engine's
// temporary files (statement journals, temporary databases), which are to stay in memory.

class FullDisk {
public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    void Fill();
    void Free();
    // Writes refused since the disk was last filled.
    int RefusedWrites() const;
    // Writes to temporary files, and reads from database files, since the disk was made.
    int TemporaryWrites() const;
    int DatabaseReads() const;
};
