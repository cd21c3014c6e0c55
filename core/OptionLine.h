#pragma once
// One line of an option file cut into its key and value. The separator is the first "=", else the first
// blank; a line with neither is all key (in upper case) with an empty value.
//
// Also what both programs' option readers do with a value its setting cannot take (a number beyond the
// setting's type, a colour that is no number) or that its own dialog would refuse (a backup count of 0,
// a speed of 150): the line is a bad line named with its key, the setting takes the nearest value its
// dialog allows (its default where no dialog bounds it or no value is nearest), the reading goes on, and
// the file as it stood is kept, its own bytes, as "<file>.bak" before it is next written.

#include <QFileDevice>
#include <QString>
#include <cstdint>
#include <functional>

struct RtError;

struct OptionLine {
    QString key;    // trimmed of blanks, upper case
    QString value;  // trimmed of blanks
    QString raw;    // everything after the separator, blanks kept
    qsizetype separator = -1;
};

OptionLine SplitLine(const QString& line);

// The values the dialog of a numeric setting lets the operator store, a font's size and a window's size
// (0 for the size the window was designed with) included; false for a key nothing bounds.
bool OptionBounds(const QString& key, double& lowest, double& highest);
bool OptionBounds(const QString& key, int32_t& lowest, int32_t& highest);

// What a numeric setting takes in place of a value it cannot hold: the end of its dialog's range on
// the value's side, else fallback.
int32_t OptionNearest(const QString& key, const QString& value, int32_t fallback);

// A value of the setting as read: false when its dialog would refuse it, with nearest the value the
// dialog allows that lies closest; true (nearest untouched) for a value it allows or a key nothing bounds.
bool OptionAllowed(const QString& key, double value, double& nearest);

// A font size as the option files hold it: the number the text begins with. A number too large for a
// size is the overflow (6).
float OptionSizeValue(const QString& text);

// The words a bad-line report adds after a line whose value could not be taken: the failure, then the
// value the setting took instead ("(6) Overflow; CWSpeed is set to 99"), or that the line is left out
// where taken is empty.
QString OptionRefusedNote(const QString& key, const RtError& failure, const QString& taken);
// The same for a value its dialog would refuse: "must be 1 to 100; LogBackupCount is set to 1".
QString OptionOutsideNote(const QString& key, const QString& taken);

// The sentence that closes a report of values replaced: the file as it stands is kept as "<path>.bak".
QString OptionKeptNote(const QString& path);

// Keeps the option file at path as "<path>.bak": its own bytes, line ends, byte-order mark and code page
// as they stand, leaving out only the lines that drop names (each read as the option reader reads it),
// written whole or not at all. A missing file keeps nothing. False when it could not be kept, said in
// the error box under title as "Can't open <kind> <path>" or "Can't write <kind> <path>.bak".
bool OptionFileKeep(const QString& path, const std::function<bool(const QString& line)>& drop, const QString& kind,
                    const QString& title, QFileDevice::Permissions permissions = {});
