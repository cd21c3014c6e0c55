// Logging in the main window on a 100,000-QSO log:
//
//   one accepted new entry with its save (checks, guesses, the write, fresh defaults)   <= 20 ms
//   one search by example, from Select to the first found QSO shown                      <= 100 ms
//
// The log is generated once into a temporary folder. Run: build/bench/bench_entry

#include "bench/support/BenchLog.h"
#include "core/ProgramOptions.h"
#include "core/TavoInfo.h"
#include "logdb/LogEntry.h"
#include "logdb/LogRecords.h"
#include "logdb/TavoDB.h"
#include "logwindow/LogForm.h"

#include <QLineEdit>
#include <benchmark/benchmark.h>

namespace {

// The main window over the generated log; guesses are taken without asking.
LogForm* Window()
{
    LogForm* form = BenchLog::MainWindow();
    TavoInfo::Current().bLogVerifyGuesses = false;
    return form;
}

void Type(LogForm* form, const char* field, const QString& text)
{
    form->Field(QString::fromLatin1(field))->setText(text);
}

void BM_AcceptNewEntry(benchmark::State& state)
{
    LogForm* form = Window();
    if (!form) {
        state.SkipWithError("no log");
        return;
    }
    form->LogModeSwitch(8);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Type(form, "DateText", QStringLiteral("06/01/24"));
        Type(form, "TimeText", QStringLiteral("%1").arg(n % 1440 / 60 * 100 + n % 60, 4, 10, QLatin1Char('0')));
        Type(form, "CallText", QStringLiteral("DL%1ABC").arg(n++ % 10));
        Type(form, "FreqText", QStringLiteral("14.025"));
        Type(form, "ModeText", QStringLiteral("CW"));
        Type(form, "RSTOutText", QStringLiteral("599"));
        Type(form, "RSTInText", QStringLiteral("579"));
        Type(form, "NameText", QStringLiteral("Hans"));
        state.ResumeTiming();
        form->CommandSelectClick();
        if (!form->Field(QStringLiteral("CallText"))->text().isEmpty()) {
            state.SkipWithError("the entry was not saved");
            break;
        }
    }
    form->LogModeSwitch(3);
}
BENCHMARK(BM_AcceptNewEntry)->Unit(benchmark::kMillisecond);

// Arg 0: the call worked 150 times; 1: calls of the sample, one after another.
void BM_SearchByExample(benchmark::State& state)
{
    LogForm* form = Window();
    if (!form) {
        state.SkipWithError("no log");
        return;
    }
    const QStringList& sample = BenchLog::Generated().calls;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        form->LogModeSwitch(5);
        Type(form, "CallText", state.range(0) == 0 ? BenchLog::kHeavyCall : sample[n++ % sample.size()]);
        state.ResumeTiming();
        if (!form->EntryAccept() || LogForm::MainSelection().lRecordMax == 0) {
            state.SkipWithError("nothing found");
            break;
        }
    }
}
BENCHMARK(BM_SearchByExample)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Dates, modes and names as keys: a search that no index narrows.
void BM_SearchByExampleUnindexed(benchmark::State& state)
{
    LogForm* form = Window();
    if (!form) {
        state.SkipWithError("no log");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        form->LogModeSwitch(5);
        Type(form, "ModeText", QStringLiteral("RTTY"));
        Type(form, "NotesText", QStringLiteral("=tnx*"));
        Type(form, "FreqText", QStringLiteral("20M"));
        state.ResumeTiming();
        if (!form->EntryAccept() || LogForm::MainSelection().lRecordMax == 0) {
            state.SkipWithError("nothing found");
            break;
        }
    }
}
BENCHMARK(BM_SearchByExampleUnindexed)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return BenchLog::RunBenchmarks(argc, argv);
}
