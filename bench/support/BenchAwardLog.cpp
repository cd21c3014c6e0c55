/*
 * Builds one award log per process and returns its path with a ready flag. Generated loads the
 * reference tables, creates and opens the log, has Fill insert the rows, then closes it. Fill
 * draws countries, counties and islands from those tables, so they must be loaded first. Callers
 * should test ready, because the path is set before the steps that can still fail.
 */
#include "bench/support/BenchAwardLog.h"

#include "bench/support/BenchLog.h"
#include "core/ProgramOptions.h"
#include "core/Tavo.h"
#include "logdb/TavoDB.h"
#include "platform/Dao.h"
#include "refdata/MBandsModes.h"
#include "refdata/MCounties.h"
#include "refdata/MIota.h"
#include "refdata/MPrefixes.h"
#include "refdata/MStates.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

namespace BenchAwardLog {

namespace {

void Fill(Dao::Database& db)
{
    const MPrefixes::Tables& countries = MPrefixes::Table();
    const MCounties::Lists& counties = MCounties::Data();
    const MIota::List& islands = MIota::Data();
    const MStates::Tables& states = MStates::Table();
    const char* modes[] = {"CW", "SSB", "FT8", "RTTY", "USB", "PSK31"};
    const int bands[] = {1830, 3525, 7025, 10110, 14025, 18100, 21025, 24900, 28025, 50100, 144200, 432100};
    const int usa = MPrefixes::PrefixToIndex(QStringLiteral("W"));
    // A fixed seed gives the same QSOs in every run.
    QRandomGenerator random(2024);
    db.BeginTrans();
    db.Execute(QStringLiteral("INSERT INTO [StationInfo] ([MyCall]) VALUES ('XX9XX')"));
    for (int i = 1; i <= kQsos; ++i) {
        // A third of the QSOs are with US stations; a few with deleted countries.
        int country = random.bounded(3) == 0 ? usa : 1 + int(random.bounded(countries.iCountryCount));
        // Entries from iCountryFirstDeleted on are kept one time in four; otherwise a current
        // country, 1 to iCountryFirstDeleted - 1, is drawn instead. Index 0 is never drawn.
        if (country >= countries.iCountryFirstDeleted && random.bounded(4) != 0)
            country = 1 + int(random.bounded(countries.iCountryFirstDeleted - 1));
        const QString prefix = countries.sCountryPrefix[size_t(country)];
        // Dates are yyyymmdd numbers from 1970 to 2024. Offsets of 3 years, 10 months and 27 days
        // give 19731128; days stop at 28, so each date exists in any month.
        const int date = 19700101 + int(random.bounded(55)) * 10000 + int(random.bounded(12)) * 100 + int(random.bounded(28));
        const int time = int(random.bounded(24)) * 100 + int(random.bounded(60));
        const int kHz = bands[random.bounded(12)] + int(random.bounded(50));
        QString state, county, iota;
        if (country == usa) {
            const int row = 1 + int(random.bounded(counties.iCountyCount));
            county = counties.sCountyName.at(row);
            const int s = counties.iCountyState.at(row);
            state = s > 0 ? states.sStateCode[size_t(s)] : QString();
        }
        if (islands.iIOTACount > 0 && i % 9 == 0)
            iota = islands.sIOTARef.at(1 + int(random.bounded(islands.iIOTACount)));
        // One roll decides all confirmations together: 0 to 2 leave none, 3 only a card sent, 4
        // adds eQSL, 5 LoTW, 6 and 7 a card received, 8 and 9 both card and LoTW. A set date is a
        // year after the QSO, an unset one is -2.
        const int roll = int(random.bounded(10));
        auto dateIf = [&](bool set) { return set ? QVariant(date + 10000) : QVariant(-2); };
        // When joins date and time in one sortable number: 19731128 and 1405 give 1973112801405,
        // too large for an int, hence the double. A leading '*' stays in Prefix but is left out of
        // the call.
        db.Execute(QStringLiteral("INSERT INTO [Tavo] ([Date], [When], [Time], [Call], [Frequency], [Mhz], [Mode], "
                                  "[Prefix], [Zone], [State], [County], [IOTA], [InfoIndex], [QSLSent], [QSLRcvd], "
                                  "[LOTWRcvd], [eQSLRcvd]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?)"),
                   {date, double(date) * 100000 + time, time, prefix.mid(prefix.startsWith('*') ? 1 : 0) + QStringLiteral("1AA"),
                    kHz, kHz / 1000, QString::fromLatin1(modes[random.bounded(6)]), prefix, 1 + int(random.bounded(40)), state,
                    county, iota, dateIf(roll >= 3), dateIf(roll >= 6), dateIf(roll == 5 || roll >= 8), dateIf(roll == 4)});
        if (i % 20 == 0) {
            // Each award has three adjacent columns. With which = 3 the row fills ADate4 and
            // either ADate5 or ADate6. Using i as TavoIndex counts on the new log numbering its
            // QSOs from 1 in insertion order.
            const int which = int(random.bounded(3)) * 3;  // DXCC, WAS or WAZ dates
            db.Execute(QStringLiteral("INSERT INTO [Awards] ([TavoIndex], [ADate%1], [ADate%2]) VALUES (?, ?, ?)")
                           .arg(which + 1)
                           .arg(which + 1 + int(random.bounded(2)) + 1),
                       {i, date + 20000, date + 30000});
        }
    }
    db.CommitTrans();
}

}  // namespace

const Log& Generated()
{
    static QTemporaryDir data;
    static Log log;
    // Only a complete log is reused; after a failure the next call tries again from the start.
    if (log.ready)
        return log;
    ProgramOptions::Current().sInstallAreaName = BenchLog::ShippedData();
    ProgramOptions::Current().sDataAreaName = data.path();
    MStates::StatesInit();
    MBandsModes::BandsModesInit();
    if (!MPrefixes::PrefixFileLoad() || !MCounties::CountiesInit() || !MIota::IOTAListLoad())
        return log;
    log.path = data.filePath(QStringLiteral("awards.log"));
    Tavo::Get().sCurrentLogPath = log.path;
    if (!TavoDB::LogCreate(log.path) || !TavoDB::LogOpen(log.path, true, false))
        return log;
    Fill(*TavoDB::Get().oLogDatabase);
    TavoDB::LogClose();
    log.ready = true;
    return log;
}

}  // namespace BenchAwardLog
