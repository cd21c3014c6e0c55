#pragma once
// The generated ADIF file of the reader and import benchmarks: 100,000 records of about 20 tags each,
// 30,000 distinct calls, some multi-line addresses, CR LF line ends; every record a valid QSO (dates
// of 2024, times hhmm), written once per run into a temporary folder. Also the resident set size, for
// the benchmarks that watch memory.

#include <QString>

namespace BenchADIF {

constexpr int kRecords = 100000;
constexpr int kCalls = 30000;

// The file's path, made on first use (after the reference data). BREVON_BENCH_ADIF_RECORDS, when set,
// gives the number of records of this file and of ReviewWorkload instead of kRecords (a smaller file for
// a run under callgrind).
const QString& Workload();

// A file shaped like other programs' exports: the same records without entity, zone or state (the
// import guesses them from the call, of many countries), and every third record with a time no clock
// has, so that it goes to review. Made on first use.
const QString& ReviewWorkload();

// A file of copies times the workload's records (copies of its body under one header), made on use
// into the temporary folder and removed by the caller when done.
QString LargeWorkload(int copies);

// A file of the given number of records, all distinct QSOs: the workload's first kRecords, then the
// same pattern a year earlier for each further kRecords. Made on use into the temporary folder and
// removed by the caller when done; empty when it could not be written.
QString DistinctWorkload(int records);

// The resident set of the process in kB; its peak since the last PeakRssReset.
long RssKilobytes();
long PeakRssKilobytes();
void PeakRssReset();

}  // namespace BenchADIF
