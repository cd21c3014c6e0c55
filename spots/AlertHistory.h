#pragma once
// The alert history database, "Alerts.mdb" in the data folder: every accepted spot is appended (through
// the ring of recent spots) while the cluster window is open; the spot history window walks it backwards
// from the newest row and clears it; at close it is trimmed to the number of spots the operator keeps
// (TavoInfo::lSpotsSaved). One record set serves appends and reads, so an append in the middle of a
// backwards read leaves the read position where it was.
//
// Appends are committed in batches (every 200 rows, a second after a batch began, and before a trim, a
// refill from AlertHistoryMoveLast and the close), never one synced commit per spot. A failing append
// is reported once on the cluster window's status line (MAlerts::StatusReport), never in a box: it
// happens on the receive path. The reads and the trim, which the windows call, report in the error box.

#include <QString>
#include <memory>

class Alert;
using AlertRef = std::shared_ptr<Alert>;

namespace MAlerts {

// True while the database is open with its table and the record set is ready.
bool AlertDatabaseIsOpen();
bool AlertDatabaseOpen();
bool AlertDatabaseClose();
// Appends a row for the spot (nothing while closed or when no spots are kept).
bool AlertHistoryAdd(const Alert& spot);
bool AlertHistoryMoveLast();
bool AlertHistoryMovePrevious();
bool AlertHistoryBOF();
// Reads the current row into a new record; false (and a null record) past the end.
bool AlertHistoryGet(AlertRef& spot);
// Keeps the n newest rows (by AlertNumber).
bool AlertHistoryTrim(int n);
// Commits the rows appended so far.
bool AlertHistoryFlush();

// Steps of the open: the table made anew; a text field brought to its size with its values kept.
bool AlertTableCreate();
bool AlertFieldSizeUpdate(const QString& table, const QString& field, int size);

}  // namespace MAlerts
