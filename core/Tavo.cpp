/*
 * Holds the single program-wide State, made when Get is first called.
 */
#include "core/Tavo.h"

namespace Tavo {

State& Get()
{
    static State state;
    return state;
}

void Reset()
{
    Get() = State();
}

}  // namespace Tavo
