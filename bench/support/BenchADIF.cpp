#include "bench/support/BenchADIF.h"

#include "bench/support/BenchLog.h"

#include <QDate>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <unistd.h>

namespace BenchADIF {

namespace {

QTemporaryDir& Folder()
{
    static QTemporaryDir folder;
    return folder;
}

QByteArray Item(const char* tag, const QByteArray& value)
{
    return '<' + QByteArray(tag) + ':' + QByteArray::number(value.size()) + '>' + value + ' ';
}

}  // namespace

// The generated file: a header and kRecords records.
const QString& Workload()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    BenchLog::Generated();  // the reference data
    path = Folder().filePath(QStringLiteral("workload.adi"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return path;
    QRandomGenerator random(20);
    file.write("Generated workload\r\n<PROGRAMID:5>Bench <ADIF_VER:5>3.1.6 <EOH>\r\n\r\n");
    const char* modes[] = {"CW", "SSB", "FT8", "RTTY", "FM"};
    const char* bands[][2] = {{"20M", "14.025"}, {"40M", "7.012"}, {"15M", "21.074"}, {"10M", "28.400"}};
    QByteArray chunk;
    for (int i = 0; i < kRecords; ++i) {
        const int call = int(random.bounded(kCalls));
        const auto& band = bands[random.bounded(4)];
        QByteArray r;
        const QByteArray time = QByteArray::number((i / 60) % 24 * 100 + i % 60).rightJustified(4, '0');
        r += Item("QSO_DATE", QDate(2024, 1, 1).addDays(i % 365).toString(QStringLiteral("yyyyMMdd")).toLatin1());
        r += Item("TIME_ON", time);
        r += Item("TIME_OFF", time);
        r += Item("CALL", "K" + QByteArray::number(call) + "X");
        r += Item("FREQ", band[1]);
        r += Item("BAND", band[0]) + "\r\n";
        r += Item("MODE", modes[i % 5]);
        r += Item("RST_SENT", "599");
        r += Item("RST_RCVD", "579");
        r += Item("TX_PWR", "100");
        r += Item("CQZ", "05");
        r += Item("DXCC", "291") + "\r\n";
        r += Item("STATE", "MA");
        r += Item("NAME", "Operator " + QByteArray::number(call % 500));
        r += Item("QTH", "Springfield");
        r += Item("GRIDSQUARE", "FN42ab");
        r += Item("QSL_VIA", "BURO");
        r += Item("LOTW_QSL_RCVD", "Y") + "\r\n";
        r += Item("STATION_CALLSIGN", "W1AW");
        r += Item("MY_GRIDSQUARE", "FN31pr");
        r += Item("COMMENT", "generated contact number " + QByteArray::number(i));
        if (i % 10 == 0)
            r += "\r\n<ADDRESS:34:M>Jo Smith\r\n1 Main St\r\nSpringfield MA ";
        r += "\r\n<EOR>\r\n\r\n";
        chunk += r;
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    return path;
}

long RssKilobytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = statm.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

}  // namespace BenchADIF
