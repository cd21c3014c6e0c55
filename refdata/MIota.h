#pragma once
// IOTA (Islands On The Air) references and their island names, read from "IOTA.lst" of the install
// folder on first use (the award reports and the IOTA picker load it when it is empty). A reference's
// index is its position in the file, 1 to the count; 0 means none.

#include <QString>
#include <QStringList>

namespace MIota {

constexpr int kIOTAMax = 2000;

struct List {
    int iIOTACount = 0;  // 0 also while the list is not loaded
    QStringList sIOTARef{QString()};   // 1 to the count: "EU-005", upper case
    QStringList sIOTAName{QString()};  // 1 to the count
};

// The program's one IOTA list.
List& Data();

// Reads "IOTA.lst" (at most 2000 references); false after a message when it holds none or cannot be
// read. Each record: reference in characters 1-6, the island name from character 8.
bool IOTAListLoad();

// The index of a reference (upper-cased, not trimmed), 0 when empty or not listed.
int IOTAToIndex(const QString& reference);

}  // namespace MIota
