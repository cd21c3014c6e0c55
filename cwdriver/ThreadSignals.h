#pragma once
// The library's own threads (the element clock, the sound worker) write to sound devices, and a device
// may be a pipe or a socket underneath (a sound server's, a plugin writing into a FIFO). A write there
// whose reader has gone raises SIGPIPE on the writing thread, which, at its default action, ends the
// whole host program. What SIGPIPE does to the process is the host's to decide; the library's threads
// only keep it blocked for themselves, so that such a write fails with EPIPE and is handled where it is
// made (a device gone).

#include <csignal>
#include <pthread.h>

namespace cwdriver {

// Called first by every thread the library starts.
inline void PipeSignalBlock()
{
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
}

}  // namespace cwdriver
