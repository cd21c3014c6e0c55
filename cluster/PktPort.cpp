/*
 * Holds the single sink set for the whole program, created on first use.
 */
#include "cluster/PktPort.h"

PktPortSinks& PktPort::Sinks()
{
    static PktPortSinks sinks;
    return sinks;
}
