#include "platform/WriteLimit.h"

#include <csignal>

namespace WriteLimit {

void WritesPastLimitFail()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace WriteLimit
