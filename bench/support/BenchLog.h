#pragma once
// A generated log of QSOs shaped like a station's, made once per benchmark run in a temporary data folder
// with the shipped reference data loaded, and the main of the benchmarks that need a QApplication.

#include <QString>
#include <QStringList>

class LogForm;

namespace BenchLog {

// The shipped data/ folder, found through the source folder wherever the benchmark is started from.
QString ShippedData();

constexpr int kQsos = 100000;
constexpr int kHeavyCallQsos = 150;  // QSOs of the call "XX1XX", worked often
const QString kHeavyCall = QStringLiteral("XX1XX");

struct Log {
    QString path;       // the log file, closed
    QStringList calls;  // every thousandth stored call
    bool ready = false;
};

// The shipped reference data (states, bands and modes, prefixes) loaded, with a temporary data folder;
// on first use. False when the prefixes could not be loaded.
bool ReferenceData();

// The log, made on first use in the data folder of ReferenceData: created, opened once so that it is
// complete, filled and closed.
const Log& Generated();

// The main window loaded with the options of the data folder, the generated log open and all its QSOs
// selected; made on first use, null when any step failed.
LogForm* MainWindow();

// Runs the registered benchmarks offscreen with a scripted Ui; the boxes shown are printed afterwards.
int RunBenchmarks(int argc, char** argv);

}  // namespace BenchLog
