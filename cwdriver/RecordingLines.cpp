/*
 * Turns each line call into a timed entry in a preallocated store, through Note, and answers both
 * opens with 0. Close notes itself and then flushes, which appends the entries to the file as text
 * and empties the store; the destructor flushes what came after the last close. No lock guards the
 * store, so calls must not overlap.
 */
#include "cwdriver/RecordingLines.h"

#include "cwdriver/PosixClock.h"

#include <cinttypes>
#include <cstdio>

namespace cwdriver {

RecordingLines::RecordingLines(size_t capacity, std::string file) : capacity_(capacity), file_(std::move(file))
{
    // Touched now, so that noting an edge on the clock's thread takes no page fault.
    edges_.resize(capacity_);
    // Only the size goes back to zero: the vector keeps its memory, so push_back up to capacity_
    // does not allocate.
    edges_.clear();
}

RecordingLines::~RecordingLines()
{
    Flush();
}

void RecordingLines::Note(What what, uint8_t value, uint16_t address)
{
    if (edges_.size() >= capacity_) {
        ++dropped_;
        return;
    }
    edges_.push_back(Edge{MonotonicNs(), PosixClock::DueOfTickUnderWay(), what, value, address});
}

int RecordingLines::OpenSerial(int number)
{
    Note(What::Open, uint8_t(number));
    return 0;
}

int RecordingLines::OpenParallel(int number)
{
    // Negated to tell it from a serial port: number 2 is stored as 254, which Flush reads back
    // through int8_t as -2.
    Note(What::Open, uint8_t(-number));
    return 0;
}

void RecordingLines::Close()
{
    Note(What::Close, 0);
    Flush();
}

void RecordingLines::SetDtr(bool on)
{
    Note(What::Dtr, on ? 1 : 0);
}

void RecordingLines::SetRts(bool on)
{
    Note(What::Rts, on ? 1 : 0);
}

void RecordingLines::WriteControl(uint16_t address, uint8_t value)
{
    Note(What::Control, value, address);
}

void RecordingLines::Clear()
{
    edges_.clear();
    dropped_ = 0;
}

void RecordingLines::Flush()
{
    // Without a file name the entries stay for Edges() to read until Clear.
    if (file_.empty() || (edges_.empty() && dropped_ == 0))
        return;
    if (FILE* out = std::fopen(file_.c_str(), "a")) {
        for (const Edge& e : edges_) {
            std::fprintf(out, "%" PRId64 " ", e.ns);
            switch (e.what) {
            case What::Open:
                if (int8_t(e.value) < 0)
                    std::fprintf(out, "OPEN LPT%d", -int8_t(e.value));
                else
                    std::fprintf(out, "OPEN COM%d", e.value);
                break;
            case What::Close:
                std::fprintf(out, "CLOSE");
                break;
            case What::Dtr:
                std::fprintf(out, "DTR %d", e.value);
                break;
            case What::Rts:
                std::fprintf(out, "RTS %d", e.value);
                break;
            case What::Control:
                std::fprintf(out, "CTRL %X %02X", e.address, e.value);
                break;
            }
            if (e.dueNs > 0)
                std::fprintf(out, " @%" PRId64, e.dueNs);
            std::fputc('\n', out);
        }
        if (dropped_ > 0)
            std::fprintf(out, "DROPPED %zu\n", dropped_);
        std::fclose(out);
    }
    // Reached even when the file could not be opened, so the store has room again either way.
    Clear();
}

}  // namespace cwdriver
