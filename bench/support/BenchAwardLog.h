#pragma once
// A generated award log for the award benchmarks: 100,000 QSOs over every current country of the shipped
// prefix file and some deleted ones, US QSOs with states and counties, CQ zones, IOTA references, card,
// LoTW and eQSL confirmations, and award dates (submitted, accepted, rejected) for DXCC, WAS and WAZ.
// Made once per run in a temporary data folder with the shipped reference data loaded.

#include <QString>

namespace BenchAwardLog {

constexpr int kQsos = 100000;

struct Log {
    QString path;  // the log file, closed
    bool ready = false;
};

const Log& Generated();

}  // namespace BenchAwardLog
