#pragma once
// The generated ADIF file of the reader and import benchmarks: 100,000 records of about 20 tags each,
// 30,000 distinct calls, some multi-line addresses, CR LF line ends; every record a valid QSO (dates
// of 2024, times hhmm), written once per run into a temporary folder. Also the resident set size, for
// the benchmarks that watch memory.

#include <QString>

namespace BenchADIF {

constexpr int kRecords = 100000;
constexpr int kCalls = 30000;

// The file's path, made on first use (after the generated log, for its reference data).
const QString& Workload();

// The resident set of the process in kB.
long RssKilobytes();

}  // namespace BenchADIF
