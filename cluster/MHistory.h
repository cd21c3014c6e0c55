#pragma once
// The cluster terminal's line history: a ring of the lines the terminal has shown, so that it can be
// redrawn, scrolled back and picked from, and a file ("Tavo.his" in the data folder) that carries the
// screen over to the next run.
//
// Slots run 1..lHistorySize and wrap; indexes run 1 (oldest line held) .. lHistoryCount (newest, in slot
// lHistoryLast). Each line keeps an attribute word that is stored and handed back unchanged (the terminal's
// highlight: start column * 256 + length, 0 none). The file holds the lines oldest first, CR LF after each,
// no attributes, as received bytes: a line holds a character per byte received (read as Windows-1252),
// and the file holds those bytes, so the next run shows what this one showed. The ring is unsized until HistoryLoad, and after
// HistoryReset until the next load.

#include <QString>
#include <cstdint>
#include <vector>

namespace MHistory {

inline constexpr int32_t kMinimumLines = 500;
inline constexpr int kLineLimit = 250;  // characters kept of a line

struct State {
    int32_t lHistorySize = kMinimumLines;
    int32_t lHistoryLast = 0;
    int32_t lHistoryCount = 0;
    std::vector<QString> lines;     // index 0 is slot 1
    std::vector<uint16_t> attributes;
};
State& Get();

// Adds a line (cut to 250 characters); a full ring drops its oldest line. Does nothing while unsized.
void HistoryAdd(const QString& text, uint16_t attribute);
// The text and attribute in a slot (1..lHistorySize); empty and 0 outside the ring.
QString HistoryLineGet(int32_t slot);
uint16_t HistoryAttributeGet(int32_t slot);
int32_t HistoryIndexToSlot(int32_t index);
int32_t HistorySlotToIndex(int32_t slot);

// The history file's path: ProgramOptions' history name in the data folder.
QString HistoryPath();
// Sizes the ring from the options (500 lines at least) and reads the file into it. A missing file is an
// empty history; other failures are reported ("Read History") and give False, keeping what was read.
bool HistoryLoad();
// Writes the ring, oldest first, and then the terminal's unfinished line when there is one. An empty
// ring leaves the file alone. The file is replaced whole: a failed write keeps the old one.
bool HistorySave(const QString& partialLine);
// Drops the lines; the ring takes none until the next load.
void HistoryReset();
void HistoryAllocate();
// Drops the lines, deletes the file and loads again (an empty ring of the configured size). The terminal
// then empties its unfinished line and redraws. Never reports anything.
void HistoryClear();

}  // namespace MHistory
