#pragma once
// Writes that the system would otherwise answer with a signal that ends the process. Both programs call
// these as the first steps of main, before the application object is made (which writes already), so
// that no write at any point of their run can end them; each writer reports a failed write and keeps
// what was on the disk as it does on a full disk.
//
// A file-size limit (ulimit -f, the limits a service manager sets) ends a process whose write goes past
// it with SIGXFSZ; ignored, the write fails with EFBIG.
//
// A pipe or socket whose reader has gone (a launcher's logger that ended, `tavo 2>&1 | head`, a sound
// server that went away, a FIFO nobody reads any more) ends a process that writes to it with SIGPIPE;
// ignored, the write fails with EPIPE. A line for the program's log that cannot be written is dropped;
// a sound output that fails is a device gone.

namespace WriteLimit {

void WritesPastLimitFail();
void WritesToGoneReadersFail();

}  // namespace WriteLimit
