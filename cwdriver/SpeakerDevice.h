#pragma once
// Where the PC speaker is reached on Linux: the pcspkr input device (the first event device under
// /dev/input that takes tones), else a console that takes the tone ioctl (/dev/console, /dev/tty0).
// The library sounds its speaker sidetone through what Open finds; the programs' CW options ask
// Present, so that what they tell the operator is what the library will find.

namespace cwdriver::SpeakerDevice {

struct Handles {
    int inputFd = -1;    // the pcspkr input device
    int consoleFd = -1;  // a console that takes KIOCSOUND

    bool Found() const { return inputFd >= 0 || consoleFd >= 0; }
};

// Opens the speaker for writing; neither handle is open when this user can reach none.
Handles Open();

// Whether this user can reach a speaker; closes what it opened to find out.
bool Present();

}  // namespace cwdriver::SpeakerDevice
