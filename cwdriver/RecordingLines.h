#pragma once
// Port lines that key nothing and note every change with its CLOCK_MONOTONIC time, so that a run of the
// programs can be checked end to end without a transmitter. The library uses them instead of the real
// lines when BREVON_CW_RECORD names a file: each port close appends what was noted to it, one line per
// change, "<ns> <what> <value>" (OPEN COMn|LPTn, DTR 0|1, RTS 0|1, CTRL <address> <value> in hex, CLOSE).
// A change made on a tick of the element clock ends with "@<ns>", the time that tick was due: how late
// the change came, and the timing the library meant whatever a busy machine made of it.
//
// The store is allocated and touched once; a change beyond it is counted and not kept, so noting never
// allocates or faults a page in on the clock's thread.

#include "cwdriver/CWDevices.h"

#include <string>
#include <vector>

namespace cwdriver {

class RecordingLines : public Lines {
public:
    enum class What : uint8_t { Open, Close, Dtr, Rts, Control };
    struct Edge {
        int64_t ns;
        int64_t dueNs;       // of the clock's tick that made the change; 0 when no tick made it
        What what;
        uint8_t value;       // line state, control value, or the port number of an open (LPT negative)
        uint16_t address;    // control register address
    };

    explicit RecordingLines(size_t capacity, std::string file = {});
    ~RecordingLines() override;

    int OpenSerial(int number) override;
    int OpenParallel(int number) override;
    void Close() override;
    void SetDtr(bool on) override;
    void SetRts(bool on) override;
    void WriteControl(uint16_t address, uint8_t value) override;

    const std::vector<Edge>& Edges() const { return edges_; }
    size_t Dropped() const { return dropped_; }
    void Clear();
    // Appends what was noted to the file and empties the store.
    void Flush();

private:
    void Note(What what, uint8_t value, uint16_t address = 0);

    std::vector<Edge> edges_;
    size_t capacity_;
    size_t dropped_ = 0;
    std::string file_;
};

}  // namespace cwdriver
