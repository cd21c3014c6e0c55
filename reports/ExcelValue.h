#pragma once
// How a value given to a workbook cell is stored, as the spreadsheet program turns typed text into a
// cell: under the text format "@" a text stays text; under any other format a text that reads as a
// number, a time ("12:34") or a date (in the operator's date order, two-digit years as everywhere in
// the program) becomes that number, and anything else stays text. An empty text leaves the cell
// blank. Numbers stay numbers. A text keeps no tab or other control character: each becomes a blank.
// The cell also carries the text it shows in its format, which the column fitting measures.

#include "platform/Workbook.h"

#include <QVariant>

namespace ExcelValue {

Workbook::Cell Typed(const QVariant& value, const QString& numberFormat, bool dayFirst);

// A number as a cell of the format shows it ("0.000", "00", "HHMM", "DD/MM/YY", "MM/DD/YY", else as
// the general format does).
QString Shown(double number, const QString& numberFormat);

}  // namespace ExcelValue
