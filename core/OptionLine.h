#pragma once
// One line of an option file cut into its key and value. The separator is the first "=", else the first
// blank; a line with neither is all key (in upper case) with an empty value.
//
// Also what both programs' option readers do with a value its setting cannot take (a number beyond the
// setting's type, a colour that is no number): the line is a bad line, the setting takes the nearest
// value its own dialog allows (its default where no dialog bounds it or no value is nearest), and the
// reading goes on.

#include <QString>
#include <cstdint>

struct RtError;

struct OptionLine {
    QString key;    // trimmed of blanks, upper case
    QString value;  // trimmed of blanks
    QString raw;    // everything after the separator, blanks kept
    qsizetype separator = -1;
};

OptionLine SplitLine(const QString& line);

// The values the dialog of a numeric setting lets the operator store; false for a key no dialog bounds.
bool OptionBounds(const QString& key, int32_t& lowest, int32_t& highest);

// What a numeric setting takes in place of a value it cannot hold: the end of its dialog's range on
// the value's side, else fallback.
int32_t OptionNearest(const QString& key, const QString& value, int32_t fallback);

// The words a bad-line report adds after a line whose value could not be taken: the failure, then the
// value the setting took instead ("(6) Overflow; CWSpeed is set to 99"), or that the line is left out
// where taken is empty.
QString OptionRefusedNote(const QString& key, const RtError& failure, const QString& taken);
