#pragma once
// One line of an option file cut into its key and value. The separator is the first "=", else the first
// blank; a line with neither is all key (in upper case) with an empty value.

#include <QString>

struct OptionLine {
    QString key;    // trimmed of blanks, upper case
    QString value;  // trimmed of blanks
    QString raw;    // everything after the separator, blanks kept
    qsizetype separator = -1;
};

OptionLine SplitLine(const QString& line);
