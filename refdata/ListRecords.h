#pragma once
// The shipped reference lists ("Counties.lst", "Alaska.lst", "IOTA.lst") are sequences of text
// records: blanks before a record are skipped, a record ends at a comma or at the end of its line,
// and a record in double quotes keeps its commas and loses the quotes. Their fields are then taken by
// character position.

#include "platform/RtError.h"

#include <QString>
#include <QStringList>

namespace ListRecords {

// The records of a text, in order. A line holding nothing but blanks gives no record.
QStringList Split(const QString& text);

// The records of a file; false with the error when it cannot be read.
bool Read(const QString& path, QStringList& records, RtError* error);

}  // namespace ListRecords
