#pragma once
// The station's 100 memory slots. A slot holds a rig setting (frequency in Hz, the mode text handed to
// the rig port, the rig's extended state flags, a title) or a rotor heading (whole degrees, mode "None",
// a title); the slots are indexed members of the options object and are saved with the option file.
// The rig panel and the cluster window's memory bar show them as buttons and call these operations; the
// callers redraw their buttons afterwards. The rig and rotor ports report their own failures.

class QWidget;

namespace MRigRotorMemories {

enum Type : int { TypeEmpty = 0, TypeRig = 1, TypeRotor = 2 };

// Tunes the rig to a rig slot or turns the rotor to a rotor slot; an empty slot does nothing.
void MemoryRecall(int slot);
// Reads the rig into the slot; a failed read leaves the slot as it was. A move of 10 kHz or more clears
// the title.
void MemoryStoreFromRig(int slot);
// The edit dialog on the slot, modal over the calling window.
void MemoryEdit(int slot, QWidget* owner);
void MemoryClear(int slot);
// All five fields of the source over the destination.
void MemoryCopy(int source, int destination);

}  // namespace MRigRotorMemories
