/*
 * Turns two process-ending signals into ordinary write errors, process-wide.
 */
#include "platform/WriteLimit.h"

#include <csignal>

namespace WriteLimit {

void WritesPastLimitFail()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

void WritesToGoneReadersFail()
{
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace WriteLimit
