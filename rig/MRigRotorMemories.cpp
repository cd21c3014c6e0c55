/*
 * Moves settings between the numbered memory slots and the rig or rotor ports. The five fields of
 * a slot live in the current TavoInfo, whose accessors return references, so assigning to them
 * changes the slot directly. The type field tells how the value is to be read, as hertz for a rig
 * or degrees for a rotor, and must therefore change together with it.
 */
#include "rig/MRigRotorMemories.h"

#include "core/TavoInfo.h"
#include "rig/PktMemoryEdit.h"
#include "rig/RigPort.h"
#include "rig/RotorPort.h"

#include <cstdlib>

namespace MRigRotorMemories {

void MemoryRecall(int slot)
{
    TavoInfo& info = TavoInfo::Current();
    const int type = info.iRigRotorMemoryType(slot);
    if (type == TypeRig) {
        const QString mode = info.sRigRotorMemoryMode(slot);
        const int32_t flags = info.lRigRotorMemoryFlags(slot);
        RigPort::Current().RigInfoSet(info.lRigRotorMemoryValue(slot), mode, false);
        RigPort::Current().RigInfoSetExtended(mode, flags, false);
    } else if (type == TypeRotor) {
        RotorPort::Current().RotorRotate(QString::number(info.lRigRotorMemoryValue(slot)));
    }
}

void MemoryStoreFromRig(int slot)
{
    TavoInfo& info = TavoInfo::Current();
    // Taken before the slot is overwritten, as the title test at the end needs the old frequency.
    // From 14025000 Hz, a store at 14034999 keeps the title and one at 14035000 clears it.
    const int64_t before = info.lRigRotorMemoryValue(slot);
    int64_t hz = 0;
    QString mode;
    if (!RigPort::Current().RigInfoGet(hz, mode, false))
        return;
    int32_t flags = 0;
    // The extended state is optional: if it cannot be read, the frequency and mode are still
    // stored, with flags 0.
    if (!RigPort::Current().RigInfoGetExtended(mode, flags, false))
        flags = 0;
    // Must be read before the next line makes every slot a rig slot.
    const bool wasRig = info.iRigRotorMemoryType(slot) == TypeRig;
    info.iRigRotorMemoryType(slot) = TypeRig;
    info.lRigRotorMemoryValue(slot) = hz;
    info.sRigRotorMemoryMode(slot) = mode;
    info.lRigRotorMemoryFlags(slot) = flags;
    // A heading or an empty slot's old value has nothing to do with the frequency: the title goes.
    if (!wasRig || std::llabs(hz - before) > 9999)
        info.sRigRotorMemoryTitle(slot).clear();
}

void MemoryEdit(int slot, QWidget* owner)
{
    PktMemoryEdit::Run(slot, owner);
}

void MemoryClear(int slot)
{
    TavoInfo& info = TavoInfo::Current();
    info.iRigRotorMemoryType(slot) = TypeEmpty;
    info.lRigRotorMemoryValue(slot) = 0;
    info.sRigRotorMemoryMode(slot).clear();
    info.sRigRotorMemoryTitle(slot).clear();
    info.lRigRotorMemoryFlags(slot) = 0;
}

void MemoryCopy(int source, int destination)
{
    TavoInfo& info = TavoInfo::Current();
    info.iRigRotorMemoryType(destination) = info.iRigRotorMemoryType(source);
    info.lRigRotorMemoryValue(destination) = info.lRigRotorMemoryValue(source);
    info.sRigRotorMemoryMode(destination) = info.sRigRotorMemoryMode(source);
    info.sRigRotorMemoryTitle(destination) = info.sRigRotorMemoryTitle(source);
    info.lRigRotorMemoryFlags(destination) = info.lRigRotorMemoryFlags(source);
}

}  // namespace MRigRotorMemories
