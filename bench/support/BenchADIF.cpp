/*
 * Writes synthetic ADIF logs to a temporary folder and reads the process's memory figures from
 * /proc. Generate builds every record from a loop counter and a fixed-seed random source. Made
 * runs it once per file name and remembers the path, which the two standard workloads share.
 * LargeWorkload repeats the body of the standard file, while DistinctWorkload generates afresh on
 * each call. For a peak reading, PeakRssReset comes before the measured work and PeakRssKilobytes
 * after it.
 */
#include "bench/support/BenchADIF.h"

#include "bench/support/BenchLog.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <unistd.h>

namespace BenchADIF {

namespace {

// The folder is created on first use and lives until the program exits, when its destructor
// deletes it with whatever files are left.
QTemporaryDir& Folder()
{
    static QTemporaryDir folder;
    return folder;
}

// The length is the byte count of the value alone, without the trailing space: Item("BAND", "20M")
// gives "<BAND:3>20M ".
QByteArray Item(const char* tag, const QByteArray& value)
{
    return '<' + QByteArray(tag) + ':' + QByteArray::number(value.size()) + '>' + value + ' ';
}

// One generated file: a header and the records. The guessed form leaves out entity, zone and state,
// takes calls of many countries and gives every third record a time no clock has. Past kRecords, each
// further kRecords records are a year earlier, so that no two runs of kRecords duplicate each other.
void Generate(const QString& path, bool guessed, int records = kRecords)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // The fixed seed makes each run produce the same file, so timings can be compared between
    // runs.
    QRandomGenerator random(20);
    file.write("Generated workload\r\n<PROGRAMID:5>Bench <ADIF_VER:5>3.1.6 <EOH>\r\n\r\n");
    const char* modes[] = {"CW", "SSB", "FT8", "RTTY", "FM"};
    const char* bands[][2] = {{"20M", "14.025"}, {"40M", "7.012"}, {"15M", "21.074"}, {"10M", "28.400"}};
    const char* prefixes[] = {"DL", "JA", "G", "VK", "PY", "UA", "F", "I", "EA", "VE", "ZL", "LU", "OH", "SM"};
    QByteArray chunk;
    for (int i = 0; i < records; ++i) {
        const int call = int(random.bounded(kCalls));
        const auto& band = bands[random.bounded(4)];
        QByteArray r;
        // The clock advances one minute per record and wraps after 1440: i = 125 gives 2 * 100 +
        // 5, padded to "0205".
        const QByteArray time = QByteArray::number((i / 60) % 24 * 100 + i % 60).rightJustified(4, '0');
        // The day repeats every 365 records and the time every 1440, so a date and time pair first
        // recurs after 105,120 records, beyond kRecords. Adding at most 364 days to 1 January
        // never leaves the year, which keeps the blocks of kRecords apart.
        r += Item("QSO_DATE", QDate(2024 - i / kRecords, 1, 1).addDays(i % 365).toString(QStringLiteral("yyyyMMdd")).toLatin1());
        r += Item("TIME_ON", guessed && i % 3 == 0 ? QByteArray("2575") : time);
        r += Item("TIME_OFF", time);
        if (guessed) {
            // Call 1000 becomes F0MMB: prefix 1000 % 14 = 6, digit 0, letters 12, 12 and 1. The
            // letters repeat after 17,576 numbers, but the digit differs by then, so all kCalls
            // numbers give different calls.
            const QByteArray suffix = QByteArray(1, char('A' + call % 26)) + char('A' + call / 26 % 26) +
                                      char('A' + call / 676 % 26);
            r += Item("CALL", prefixes[call % 14] + QByteArray::number(call % 10) + suffix);
        } else {
            r += Item("CALL", "K" + QByteArray::number(call) + "X");
        }
        r += Item("FREQ", band[1]);
        r += Item("BAND", band[0]) + "\r\n";
        r += Item("MODE", modes[i % 5]);
        r += Item("RST_SENT", "599");
        r += Item("RST_RCVD", "579");
        r += Item("TX_PWR", "100");
        if (!guessed) {
            r += Item("CQZ", "05");
            r += Item("DXCC", "291") + "\r\n";
            r += Item("STATE", "MA");
        }
        r += Item("NAME", "Operator " + QByteArray::number(call % 500));
        r += Item("QTH", "Springfield");
        r += Item("GRIDSQUARE", "FN42ab");
        r += Item("QSL_VIA", "BURO");
        r += Item("LOTW_QSL_RCVD", "Y") + "\r\n";
        r += Item("STATION_CALLSIGN", "W1AW");
        r += Item("MY_GRIDSQUARE", "FN31pr");
        r += Item("COMMENT", "generated contact number " + QByteArray::number(i));
        if (i % 10 == 0) {
            const QByteArray address = "Jo Smith\r\n1 Main St\r\nSpringfield MA";
            // The length includes the CR LF pairs inside the address, 35 bytes here; a reader that
            // stopped at a line end would lose the rest.
            r += "\r\n<ADDRESS:" + QByteArray::number(address.size()) + ":M>" + address + ' ';
        }
        r += "\r\n<EOR>\r\n\r\n";
        chunk += r;
        // Writing out at about 1 MiB keeps memory use flat however many records are asked for.
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
}

const QString& Made(const char* name, bool guessed)
{
    static QHash<QString, QString> paths;
    const QString key = QString::fromLatin1(name);
    if (!paths.contains(key)) {
        BenchLog::ReferenceData();
        paths[key] = Folder().filePath(key);
        // An unset or non-numeric variable reads as 0 and so falls back to kRecords.
        const int records = qEnvironmentVariableIntValue("BREVON_BENCH_ADIF_RECORDS");
        Generate(paths[key], guessed, records > 0 ? records : kRecords);
    }
    return paths[key];
}

}  // namespace

const QString& Workload()
{
    return Made("workload.adi", false);
}

const QString& ReviewWorkload()
{
    return Made("review.adi", true);
}

QString LargeWorkload(int copies)
{
    QFile source(Workload());
    if (!source.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = source.readAll();
    // The 9 is the length of the searched text, so body is the offset of the first record.
    const qsizetype body = bytes.indexOf("<EOH>\r\n\r\n") + 9;
    const QString path = Folder().filePath(QStringLiteral("large.adi"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(bytes.left(body));
    for (int i = 0; i < copies; ++i)
        if (file.write(bytes.constData() + body, bytes.size() - body) != bytes.size() - body)
            return {};
    return path;
}

QString DistinctWorkload(int records)
{
    BenchLog::ReferenceData();
    const QString path = Folder().filePath(QStringLiteral("distinct.adi"));
    Generate(path, false, records);
    // Generate reports no result, so an empty or missing file is what tells the caller of a
    // failure.
    return QFileInfo(path).size() > 0 ? path : QString();
}

long RssKilobytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = statm.readAll().split(' ');
    // The second field of statm counts resident pages; with 4096-byte pages, 2500 pages give
    // 10,000 kB.
    return parts.size() > 1 ? parts[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

long PeakRssKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The line reads like "VmHWM:   12345 kB": the six-character label is cut off and the first
    // word of the rest is the number.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

void PeakRssReset()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 makes Linux set the peak back to the current resident size.
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

}  // namespace BenchADIF
