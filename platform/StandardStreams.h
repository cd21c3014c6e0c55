#pragma once
// Descriptors 0, 1 and 2 are the standard input, output and error of every library in the process. A
// launcher or script that starts a program with one of them closed (`2>&-`) leaves that number free, and
// the next file, socket or pipe the program opens takes it: the window system's connection, a log. The
// first warning a library writes to stderr then goes into that stream, and the window system's
// connection, fed such text, stalls the program before its first window shows.
//
// Both programs call this as the first step of main, before anything is opened, so that a closed
// standard descriptor reads as an empty input or swallows what is written, as /dev/null does.

namespace StandardStreams {

// Opens /dev/null onto each of descriptors 0-2 that is closed (read-only for 0, write-only for 1 and 2).
// Descriptors that are open are left as they are.
void NullOntoClosed();

}  // namespace StandardStreams
