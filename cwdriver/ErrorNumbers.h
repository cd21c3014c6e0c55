#pragma once
// Linux error numbers turned into the numbers the callers' messages are worded for: the system error
// numbers of a port open (2 device not found, 5 device in use or access denied, ...) and the sound-device
// numbers of the sidetone failure box (3 can't enable, 4 already in use, 6 no driver, 8 not supported).

namespace cwdriver {

int PortErrorOf(int err);
int SoundErrorOf(int err);

}  // namespace cwdriver
