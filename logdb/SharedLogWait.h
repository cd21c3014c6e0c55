#pragma once
// How this copy of the program waits on a shared log while another copy writes to it. The log has one
// write lock: a save, a change, a delete, a batch, an import, a backup mark of this copy that meets the
// other copy's write waits for it (platform/DaoDatabase.h, LockWait) instead of failing after a few
// seconds with the window held still. While it waits the status line says so and the timers, sockets and
// windows go on; the keys typed into the window the operator types in are held (platform/KeysHeld.h) and
// the clicks on the program's windows are kept from them, so that nothing the operator does starts another
// command over the log under the write. When the write goes on, the keys reach that window once the event
// that started the write is done (the next call goes into the next entry, after the save cleared the
// fields). When the wait passes its bound, the write fails with a 3218 that says the log is busy in
// another copy, and the keys typed meanwhile, meant for an entry that did not come, are dropped, so that
// the entry that was not saved stays as typed. A close of the main window during the wait is long work's
// (core/LongWork.h): the write waits no longer, fails and says so, and the close follows.

#include "platform/DaoDatabase.h"

#include <QString>

namespace TavoDB {

// The status line while a write waits.
QString SharedLogWaitText();
// The LockWait that LogOpen gives the database object of a shared log.
Dao::LockWaitStart SharedLogWait();

}  // namespace TavoDB
