#pragma once
// A file-size limit (ulimit -f, the limits a service manager sets) ends a process whose write goes past
// it with the signal SIGXFSZ, unless the process ignores that signal: then the write fails (EFBIG) like
// a write on a full disk, and each writer reports it and keeps what was on the disk as it does there.
// Both programs call this as the first step of main, before the application object is made (which
// writes already), so that no write at any point of their run can end them.

namespace WriteLimit {

void WritesPastLimitFail();

}  // namespace WriteLimit
