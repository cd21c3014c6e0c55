#include "lotw/LoTWMatch.h"

#include "core/MMsgBox.h"
#include "core/MTime.h"
#include "core/TavoInfo.h"
#include "logdb/LogEntry.h"
#include "logdb/LogRecords.h"
#include "logdb/LogSQL.h"
#include "logdb/TavoDB.h"
#include "platform/Dao.h"
#include "refdata/MBandsModes.h"
#include "refdata/MPrefixes.h"

#include <cmath>

namespace MLoTW {

namespace {

constexpr int kStrictMinutes = 3;
constexpr int kRelaxedMinutes = 10;

// "([Call]='K1ABC/P' OR [Call]='P/K1ABC')": the file's call as a value, with its swapped portable form.
QString CallCondition(const QString& call)
{
    QString condition = QStringLiteral("[Call]=") + Dao::QuoteText(call);
    const qsizetype slash = call.indexOf(QLatin1Char('/'));
    if (slash > 0 && slash < call.size() - 1 && call.count(QLatin1Char('/')) == 1)
        condition += QStringLiteral(" OR [Call]=") + Dao::QuoteText(call.mid(slash + 1) + QLatin1Char('/') + call.left(slash));
    return QLatin1Char('(') + condition + QLatin1Char(')');
}

// The mode is compared through "+[Mode]" so that the query never walks the mode index: a mode holds
// a good part of the log, while the time window or the call holds a few entries.
QString ModeCondition(const QString& mode)
{
    QString condition = QStringLiteral("+[Mode]=") + Dao::QuoteText(mode);
    if (mode.compare(QLatin1String("SSB"), Qt::CaseInsensitive) == 0)
        condition += QStringLiteral(" OR +[Mode]='LSB' OR +[Mode]='USB'");
    return QLatin1Char('(') + condition + QLatin1Char(')');
}

// The date-time window and the band; false when the frequency lies in no band.
bool WindowAndBand(LogSQL& sql, const QString& date, const QString& time, const QString& freq, int minutes)
{
    sql.Reset(LogSQL::FourTableJoin() + QStringLiteral(" WHERE "));
    sql.MatchDateTimeRange(date, time, minutes);
    return sql.MatchBand(freq);
}

}  // namespace

qint64 TimeDistance(const QString& sDate, const QString& sTime, const LogEntry& e)
{
    auto unknown = [](const QString& s) { return s.isEmpty() || s == QLatin1String("?"); };
    if (unknown(e.x_qsodate) || unknown(e.x_qsotime))
        return -1;
    const double lotw = MTime::DateTimeFromText(sDate, sTime, false);
    const double log = MTime::DateTimeFromText(e.x_qsodate, e.x_qsotime, TavoInfo::Current().bEuroDate);
    return qint64(std::llround(std::fabs(lotw - log) * 86400.0));
}

bool CallsCompatible(const QString& sLoTWCall, const QString& sLogCall)
{
    const QString a = sLoTWCall.toUpper();
    const QString b = sLogCall.toUpper();
    if (a == b)
        return true;
    auto longer = [](const QString& call) {
        QString home, other;
        MPrefixes::CallsignSplit(call, home, other);
        return other.size() > home.size() ? other : home;
    };
    return longer(a) == longer(b);
}

bool ModesCompatible(const QString& sLoTWMode, const QString& sLogMode)
{
    const int a = MBandsModes::ModeFind(sLoTWMode);
    const int b = MBandsModes::ModeFind(sLogMode);
    if (a == 0 && b == 0)
        return true;
    if (a == 0 || b == 0)
        return false;
    const MBandsModes::Tables& t = MBandsModes::Table();
    if (t.sModeName[a] == t.sModeName[b])
        return true;
    return t.iModeType[a] == t.iModeType[b];
}

bool LogRecordMatch(const QString& sCall, const QString& sDate, const QString& sTime, const QString& sFreq,
                    const QString& sMode, LogRecords& oRecords, LogEntry& oEntry, bool bApply, bool& bNoSearch,
                    bool& bNotFound)
{
    bNoSearch = bNotFound = false;
    const int selector = bApply ? LogRecords::SelectDynaset : LogRecords::SelectSnapshot;
    Dao::Database* db = TavoDB::Get().oLogDatabase.get();
    try {
        // Pass 1: exact call, band and mode within 3 minutes.
        LogSQL sql;
        if (!WindowAndBand(sql, sDate, sTime, sFreq, kStrictMinutes)) {
            bNoSearch = true;
            return false;
        }
        sql.Add(QStringLiteral(" AND ") + CallCondition(sCall) + QStringLiteral(" AND ") + ModeCondition(sMode));
        if (!oRecords.SelectRecordsBySQL(db, sql.sSQLText, selector))
            return false;
        int32_t best = 0;
        if (oRecords.lRecordMax == 1) {
            best = 1;
        } else {
            qint64 bestDistance = -1;
            for (int32_t i = 1; i <= oRecords.lRecordMax; ++i) {
                if (!oRecords.EntryLoadByPosition(i, oEntry))
                    return false;
                const qint64 d = TimeDistance(sDate, sTime, oEntry);
                if (d >= 0 && (bestDistance < 0 || d < bestDistance)) {
                    bestDistance = d;
                    best = i;
                }
            }
        }
        if (best > 0)
            return oRecords.EntryLoadByPosition(best, oEntry);

        // Pass 2: same band within 10 minutes; call and mode compared loosely here.
        if (!WindowAndBand(sql, sDate, sTime, sFreq, kRelaxedMinutes)) {
            bNoSearch = true;
            return false;
        }
        if (!oRecords.SelectRecordsBySQL(db, sql.sSQLText, selector))
            return false;
        qint64 bestDistance = -1;
        for (int32_t i = 1; i <= oRecords.lRecordMax; ++i) {
            if (!oRecords.EntryLoadByPosition(i, oEntry))
                return false;
            if (!CallsCompatible(sCall, oEntry.x_callsign) || !ModesCompatible(sMode, oEntry.x_mode))
                continue;
            const qint64 d = TimeDistance(sDate, sTime, oEntry);
            if (d >= 0 && (bestDistance < 0 || d < bestDistance)) {
                bestDistance = d;
                best = i;
            }
        }
        if (best == 0) {
            bNotFound = true;
            return false;
        }
        return oRecords.EntryLoadByPosition(best, oEntry);
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Error searching for matching record"),
                                  QStringLiteral("LoTW Match Record"));
        return false;
    }
}

}  // namespace MLoTW
