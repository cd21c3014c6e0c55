#pragma once
// The alert history database, "Alerts.mdb" in the data folder: every accepted spot is appended (through
// the ring of recent spots) while the cluster window is open; the spot history window walks it backwards
// from the newest row and clears it; at close it is trimmed to the number of spots the operator keeps
// (TavoInfo::lSpotsSaved). One record set serves appends and reads, so an append in the middle of a
// backwards read leaves the read position where it was.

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

}  // namespace MAlerts
