/*
 * Turns the problem word of a LoTW record into report text and flags, and keeps the reported
 * records in the temporary table LOTWReport. ProblemText and Classify read the same bits
 * independently, and their results reach ReportRowAdd inside a Row. The table functions work on
 * the log that TavoDB holds open, and the table must be created before the first row is added.
 */
#include "lotw/LoTWRecord.h"

#include "core/MTime.h"
#include "logdb/LogEntry.h"
#include "logdb/TavoDB.h"
#include "platform/Dao.h"

#include <QStringList>

namespace LoTWRecord {

// The order of the add calls fixes the order of the texts. The first group ends the work when it
// yields a text, so MissingCall with ZoneConflict gives just "Missing callsign". ZoneError with
// GridConflict has nothing in that group and gives the bad zone, then the grid pair as log
// value/LoTW value.
QString ProblemText(int32_t lProblems, const LogEntry& lotw, const Compared& v)
{
    QStringList texts;
    auto add = [&](int32_t bit, const QString& text) {
        if (lProblems & bit)
            texts << text;
    };
    add(NotInLog, QStringLiteral("No matching entry in log"));
    add(MissingCall, QStringLiteral("Missing callsign"));
    add(MissingDate, QStringLiteral("Missing QSO date"));
    add(BadDate, QStringLiteral("Bad QSO Date: ") + lotw.x_qsodate);
    add(MissingTime, QStringLiteral("Missing QSO time"));
    add(BadTime, QStringLiteral("Bad QSO Time: ") + lotw.x_qsotime);
    add(MissingFrequency, QStringLiteral("Missing frequency"));
    add(BadFrequency, QStringLiteral("Bad Frequency: ") + lotw.x_frequency);
    add(MissingMode, QStringLiteral("Missing mode"));
    add(NotConfirmed, QStringLiteral("Not confirmed"));
    if (!texts.isEmpty())
        return texts.join(QStringLiteral(", "));
    add(ZoneError, QStringLiteral("Bad Zone: ") + v.sZoneLOTW);
    add(IOTAError, QStringLiteral("Bad IOTA: ") + v.sIOTALOTW);
    add(GridError, QStringLiteral("Bad Grid: ") + v.sGridLOTW);
    add(StateError, QStringLiteral("Bad State: ") + v.sStateLOTW);
    add(CountyError, QStringLiteral("Bad County: ") + v.sCountyLOTW);
    add(PrefixConflict, QStringLiteral("Prefix: ") + v.sPrefix + QLatin1Char('/') + v.sPrefixLOTW);
    add(ZoneConflict, QStringLiteral("Zone: ") + v.sZone + QLatin1Char('/') + v.sZoneLOTW);
    add(IOTAConflict, QStringLiteral("IOTA ") + v.sIOTA + QLatin1Char('/') + v.sIOTALOTW);
    add(GridConflict, QStringLiteral("Grid ") + v.sGrid + QLatin1Char('/') + v.sGridLOTW);
    add(StateConflict, QStringLiteral("State: ") + v.sState + QLatin1Char('/') + v.sStateLOTW);
    add(CountyConflict, QStringLiteral("County: ") + v.sCounty + QLatin1Char('/') + v.sCountyLOTW);
    return texts.join(QStringLiteral(", "));
}

// The comparison is exact: a lower-case "y" would not confirm.
bool Confirms(const QString& sQslRcvd)
{
    return sQslRcvd.isEmpty() || sQslRcvd == QLatin1String("Y") || sQslRcvd == QLatin1String("V");
}

// NotInLog rules out the other flags, and bad data rules out a conflict. ZoneError with
// GridConflict therefore sets bBadData alone. bSkipped stays false here, since no problem bit
// stands for it.
Flags Classify(int32_t lProblems)
{
    Flags f;
    f.bNotInLog = (lProblems & kQsoDataMask) != 0;
    f.bNotConfirmed = !f.bNotInLog && (lProblems & NotConfirmed) != 0;
    f.bBadData = !f.bNotInLog && (lProblems & kErrorMask) != 0;
    f.bConflict = !f.bNotInLog && !f.bBadData && (lProblems & kConflictMask) != 0;
    return f;
}

bool ReportTableCreate()
{
    // Each list starts with this blank, so the column names begin at slot 1 and a list holding
    // nothing else names no column. The names must agree with the INSERT in ReportRowAdd and with
    // the columns the report reads.
    const QString none;
    return TavoDB::TempTableCreate(QLatin1String(kTable), {none, "Call", "FreqMHz", "Mode", "Problems"},
                                   {none, "Time"}, {none, "Date", "TavoIndex"}, {none},
                                   {none, "NotInLog", "BadData", "Conflicts", "Skipped", "NotConfirmed"}, {none}, 0,
                                   {none}, {false});
}

void ReportRowAdd(const Row& row)
{
    Dao::Database* db = TavoDB::Get().oLogDatabase.get();
    if (!db)
        return;
    static const QString sql = QStringLiteral(
        "INSERT INTO LOTWReport ([Call],[FreqMHz],[Mode],[Problems],[Time],[Date],[TavoIndex],[NotInLog],"
        "[BadData],[Conflicts],[Skipped],[NotConfirmed]) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
    // The values follow the column order of the INSERT. Problem texts are cut to 255 characters,
    // and the time is stored as a number: "0930" becomes 930, which the report pads to four digits
    // again.
    db->Execute(sql, {row.sCall, row.sFreqMHz, row.sMode, row.sProblems.left(255), row.sTime.toInt(),
                      MTime::DateToNumber(row.sDate, false), row.lTavoIndex, row.flags.bNotInLog,
                      row.flags.bBadData, row.flags.bConflict, row.flags.bSkipped, row.flags.bNotConfirmed});
}

void ReportTableDelete()
{
    if (TavoDB::Get().oLogDatabase)
        TavoDB::TempTableDelete(QLatin1String(kTable));
}

}  // namespace LoTWRecord
