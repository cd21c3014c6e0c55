// Label queues: 10,000 queued labels read, stored in the sort table, read back in print order and
// grouped; and a whole print run of 1,000 standard labels to a PDF.
//
// Targets: the 10,000 labels read, sorted and grouped in 1 s or less; the 1,000 labels printed in 3 s or less.
// Run: build/bench/bench_labels

#include "bench/support/BenchLog.h"
#include "core/LayoutPageInfo.h"
#include "core/ProgramOptions.h"
#include "core/TavoInfo.h"
#include "labels/LabelsServer.h"
#include "layouts/LabelInfo.h"
#include "layouts/LayoutServer.h"
#include "logdb/LogEntry.h"
#include "platform/Dao.h"
#include "platform/Printer.h"
#include "platform/TextFile.h"
#include "reports/MPrinter.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QTemporaryDir& Data()
{
    static QTemporaryDir data;
    return data;
}

void Setup()
{
    ProgramOptions::Current().sDataAreaName = Data().path();
    TavoInfo::Current().ConfigRead();
    TavoInfo::Current().bLabelPromptForStart = false;
    LayoutPageInfo::Printer().PrinterStart = [] { return MPrinter::PrinterStart({}, 9999, nullptr); };
    LayoutPageInfo::Printer().SetPrinterPage = MPrinter::SetPrinterPage;
    Printer& printer = Printer::Current();
    printer.SetOutputFile(Data().filePath(QStringLiteral("labels.pdf")));
    printer.Device().setPageSize(QPageSize(QPageSize::Letter));
    printer.Device().setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

// A QSL queue of count labels for count / 5 stations, in the order a session adds them.
QStringList QueueLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        LogEntry e;
        e.x_callsign = QStringLiteral("QA%1X").arg(i % (count / 5), 4, 10, QLatin1Char('0'));
        e.x_prefix = QStringLiteral("QA");
        e.x_qsodate = QStringLiteral("%1/15/24").arg(1 + i % 12, 2, 10, QLatin1Char('0'));
        e.x_qsotime = QStringLiteral("%1").arg(i % 2400, 4, 10, QLatin1Char('0'));
        e.x_frequency = QStringLiteral("14.025");
        e.x_mode = QStringLiteral("CW");
        e.x_rstout = QStringLiteral("599");
        for (const auto& line : LabelsServer::RecordLines(QString(), e, 1))
            lines << (line.bold.isEmpty() ? line.text : line.text + QStringLiteral("||") + line.bold);
        lines << QStringLiteral("------");
    }
    return lines;
}

void BM_QueueReadSortGroup(benchmark::State& state)
{
    Setup();
    const QString path = LabelsServer::LabelFilePath(1);
    TextFile::WriteLines(path, QueueLines(10000));
    LayoutServer& layouts = LayoutServer::Get();
    int64_t groups = 0;
    for (auto _ : state) {
        QStringList lines;
        TextFile::ReadLines(path, lines);
        std::vector<LabelInfo> labels;
        LabelInfo label;
        for (const QString& line : lines) {
            if (line.startsWith(QLatin1String("-----"))) {
                labels.push_back(std::move(label));
                label = LabelInfo();
            } else {
                LabelsServer::LabelLineParse(label, line);
            }
        }
        layouts.LabelsDBEraseTable(1);
        layouts.LabelsDBAddLabelRecords(labels);
        auto rs = layouts.LabelsDBGetRecords(1, 4, QString());
        groups = 0;
        while (rs) {
            const auto group = layouts.LabelsDBGetCollection(*rs, true);
            if (!group || group->empty())
                break;
            ++groups;
        }
    }
    state.counters["groups"] = double(groups);
}
BENCHMARK(BM_QueueReadSortGroup)->Unit(benchmark::kMillisecond);

// The pages of a PDF file: its page objects (the page tree's own "/Type /Pages" not counted).
int PdfPages(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    int pages = 0;
    for (auto match = page.globalMatch(QString::fromLatin1(file.readAll())); match.hasNext(); match.next())
        ++pages;
    return pages;
}

void BM_StandardLabelsToPdf(benchmark::State& state)
{
    Setup();
    TextFile::WriteLines(LabelsServer::LabelFilePath(1), QueueLines(1000));
    const QString pdf = Data().filePath(QStringLiteral("labels.pdf"));
    int pages = 0;
    for (auto _ : state) {
        QFile::remove(pdf);
        LabelsServer::Get().LabelPrintAll(1);  // the erase question gets No: the queue stays
        pages = PdfPages(pdf);                 // what the run printed: the printer's count ends with the job
    }
    state.counters["pages"] = double(pages);
}
BENCHMARK(BM_StandardLabelsToPdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return BenchLog::RunBenchmarks(argc, argv);
}
