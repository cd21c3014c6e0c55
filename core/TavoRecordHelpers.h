#pragma once
// Shared procedures of module Tavo around QSO records: fitting a postal address into the five address
// lines a QSO and a label hold.

#include <QStringList>

namespace Tavo {

// Joins short inner lines (", " between them) until at most five remain, never joining the first or the
// last line, trying widths 10, 20, ... 80; then cuts every line to 100 characters. More than five lines
// may remain when nothing more can be joined; callers use the first five.
void AddressLinesCompact(QStringList& lines);

}  // namespace Tavo
