// How soon Dittar ends once its keyboard window closes. The close writes Dittar.ini; the time from that
// write to the end of the process is what the operator waits after File > Exit. Target: within 500 ms,
// at most, on a loaded machine too.
// Run: build/bench/bench_dittar_exit (starts build/bin/dittar offscreen, answered by a scripted Quit)
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <sys/stat.h>
#include <time.h>
#include <vector>

namespace {

double Seconds(const timespec& t)
{
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// One run of the program; the seconds from the option file's write at the close to the process's end,
// or a negative number when the run went wrong.
double OneRun(const QString& program)
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    QDir().mkpath(data);
    QDir().mkpath(dir.filePath(QStringLiteral("home")));
    Write(data + QStringLiteral("/Dittar.ini"), "[Dittar]\r\nVersion=6.67\r\n");
    Write(dir.filePath(QStringLiteral("answers.txt")), "Quit\n");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("BREVON_UI_ANSWERS"), dir.filePath(QStringLiteral("answers.txt")));
    env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("BREVON_CW_RECORD"), dir.filePath(QStringLiteral("keying.txt")));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, {QStringLiteral("-DATA"), data});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return -1;
    timespec ended{};
    clock_gettime(CLOCK_REALTIME, &ended);
    struct stat written{};
    if (stat(QFile::encodeName(data + QStringLiteral("/Dittar.ini")).constData(), &written) != 0)
        return -1;
    return Seconds(ended) - Seconds(written.st_mtim);
}

void CloseToExit(benchmark::State& state)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/dittar");
    std::vector<double> waits;
    for (auto _ : state) {
        const double wait = OneRun(program);
        if (wait < 0) {
            state.SkipWithError("dittar did not run to a normal end");
            return;
        }
        waits.push_back(wait);
        state.SetIterationTime(wait);
    }
    std::sort(waits.begin(), waits.end());
    state.counters["median_ms"] = waits[waits.size() / 2] * 1000;
    state.counters["max_ms"] = waits.back() * 1000;
}
BENCHMARK(CloseToExit)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
