#pragma once
// Shared procedures of module Tavo around QSO records: fitting a postal address into the five address
// lines a QSO and a label hold, and the award indexes of a stored QSO.

#include <QStringList>

class LogRecords;

namespace Tavo {

// Joins short inner lines (", " between them) until at most five remain, never joining the first or the
// last line, trying widths 10, 20, ... 80; then cuts every line to 100 characters (true when a line
// was cut). More than five lines may remain when nothing more can be joined; callers use the first five.
bool AddressLinesCompact(QStringList& lines);

// The indexes the award code needs of a selection's current QSO: its country (0 when the prefix is not
// known), its band (5-24, 0 outside every band) and its mode type (2 phone, 3 CW, 4 data, 0 for a mode
// not in the table). A failure shows "Can't get log indexes" and gives country and band 0.
void LogIndexesGet(LogRecords& records, int& countryIndex, int& bandIndex, int& modeType);

}  // namespace Tavo
