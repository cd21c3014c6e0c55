#include "cwdriver/ErrorNumbers.h"

#include <cerrno>

namespace cwdriver {

int PortErrorOf(int err)
{
    switch (err) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
        return 2;   // file not found
    case EACCES:
    case EPERM:
    case EBUSY:
    case EWOULDBLOCK:
        return 5;   // access denied: another program has the port
    case ENOTTY:
        return 1;   // invalid function: not a port
    case ENOMEM:
        return 8;   // not enough memory
    default:
        return 31;  // a device attached to the system is not functioning
    }
}

int SoundErrorOf(int err)
{
    switch (err) {
    case EPERM:
    case EACCES:
        return 3;   // not enabled
    case EBUSY:
    case EWOULDBLOCK:
        return 4;   // already in use
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return 6;   // no driver
    case ENOMEM:
        return 7;   // no memory
    case EINVAL:
    case ENOSYS:
    case EOPNOTSUPP:
        return 8;   // not supported
    default:
        return 1;   // unspecified error
    }
}

}  // namespace cwdriver
