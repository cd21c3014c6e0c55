#include "lotw/LoTWFieldCheck.h"

#include "core/MTime.h"
#include "core/MVal.h"
#include "core/MVerify.h"
#include "core/TavoInfo.h"
#include "logdb/LogEntry.h"
#include "refdata/MCounties.h"
#include "refdata/MPrefixes.h"
#include "refdata/MStates.h"

namespace LoTWFieldCheck {

namespace {

using namespace LoTWRecord;

bool Absent(const QString& value)
{
    return value.isEmpty() || value == QLatin1String("?");
}

bool DifferIgnoringCase(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) != 0;
}

void PrefixCheck(const LogEntry& lotw, LogEntry& entry, int32_t& problems, Compared& v)
{
    v.sPrefix = entry.x_prefix;
    v.sPrefixLOTW = lotw.x_prefix;
    const QString& t = lotw.x_prefix;
    if (Absent(t))
        return;
    if (Absent(entry.x_prefix)) {
        entry.x_prefix = t;
        // The entry's country follows the prefix it now has.
        const int row = MPrefixes::PrefixToIndex(t);
        if (row > 0)
            entry.x_country = MPrefixes::Table().sCountryName[row];
    } else if (DifferIgnoringCase(t, entry.x_prefix)) {
        problems |= PrefixConflict;
    }
}

void ZoneCheck(const LogEntry& lotw, LogEntry& entry, int32_t& problems, Compared& v)
{
    v.sZone = entry.x_zone;
    QString t = lotw.x_zone;
    v.sZoneLOTW = t;
    if (t.isEmpty())
        return;
    QString message;
    if (!MVerify::CQZoneVerify(t, message)) {
        problems |= ZoneError;
        return;
    }
    // An entity with a single CQ zone: that zone is the one LoTW means.
    const int row = MPrefixes::PrefixToIndex(lotw.x_prefix);
    if (row > 0) {
        QList<int> zones;
        MPrefixes::PrefixZonesGet(row, zones);
        QString own = zones.size() == 1 ? QString::number(zones.first()) : QString();
        if (!own.isEmpty() && MVerify::CQZoneVerify(own, message))
            t = own;
    }
    v.sZoneLOTW = t;
    if (Absent(entry.x_zone))
        entry.x_zone = t;
    else if (t != entry.x_zone)
        problems |= ZoneConflict;
}

void IOTACheck(const LogEntry& lotw, LogEntry& entry, int32_t& problems, Compared& v)
{
    v.sIOTA = entry.x_iota;
    QString t = lotw.x_iota;
    v.sIOTALOTW = t;
    if (t.isEmpty())
        return;
    QString message;
    if (!MVerify::IOTAVerify(t, message)) {
        problems |= IOTAError;
        return;
    }
    v.sIOTALOTW = t;
    if (Absent(entry.x_iota))
        entry.x_iota = t;
    else if (DifferIgnoringCase(t, entry.x_iota))
        problems |= IOTAConflict;
}

void GridCheck(const LogEntry& lotw, LogEntry& entry, int32_t& problems, Compared& v)
{
    v.sGrid = entry.x_grid;
    QString t = lotw.x_grid;
    v.sGridLOTW = t;
    if (t.isEmpty())
        return;
    QString message;
    if (!MVerify::GridVerify(t, message)) {
        problems |= GridError;
        return;
    }
    v.sGridLOTW = t;
    const QString& l = entry.x_grid;
    if (Absent(l))
        entry.x_grid = t;
    else if (DifferIgnoringCase(t.left(4), l.left(4)))
        problems |= GridConflict;
    else if (l.size() < t.size())
        entry.x_grid = t;  // the longer locator of the same square wins
}

// The entity whose state and county lists a record's values are held against: the record's own (its DXCC),
// else the log's QSO's, else the one of the worked call. A report's record without DXCC is thus checked
// like one with it, and a differing state is listed, not written over the log's.
QString EntityOf(const LogEntry& lotw, const LogEntry& entry)
{
    if (!Absent(lotw.x_prefix))
        return lotw.x_prefix;
    if (!Absent(entry.x_prefix))
        return entry.x_prefix;
    const QString& call = !lotw.x_callsign.isEmpty() ? lotw.x_callsign : entry.x_callsign;
    const int row = call.isEmpty() ? 0 : MPrefixes::CallsignToPrefixIndex(call, lotw.x_qsodate);
    return row > 0 ? MPrefixes::Table().sCountryPrefix[row] : QString();
}

// State, county, and what of them is written into the entry.
void StateCountyCheck(const LogEntry& lotw, LogEntry& entry, int32_t& problems, Compared& v)
{
    const QString lc = entry.x_county;
    const QString ls = entry.x_state;
    QString tc = lotw.x_county;
    QString ts = lotw.x_state;
    v.sState = ls;
    v.sCounty = lc;
    const QString entity = EntityOf(lotw, entry);
    if (!ts.isEmpty() && MStates::HasStateList(entity)) {
        QString s;
        if (!MStates::StateKeptFor(ts, entity, s)) {
            problems |= StateError;
        } else {
            ts = s;
            // "DC" and "MD" name the same state of the table.
            const int state = MStates::StateFromText(s);
            if (!Absent(ls) && DifferIgnoringCase(s, ls) && !(state > 0 && state == MStates::StateFromText(ls)))
                problems |= StateConflict;
        }
    }
    v.sStateLOTW = ts;
    // A county is looked up in the county list only for an entity of that list (or one neither side
    // names); any other entity's county is taken as LoTW gives it, as its state is, and needs no state.
    const bool listed = MCounties::CountyListApplies(entity);
    if (!tc.isEmpty()) {
        QString message;
        if (!MCounties::CountyKeptFor(tc, ts, entity, MCounties::CountyCheck::InList, message)) {
            problems |= CountyError;
        } else if (!Absent(lc)) {
            QString m1, m2;
            if (MCounties::CountyIndexFor(lc, ls, entity, m1) != MCounties::CountyIndexFor(tc, ts, entity, m2))
                problems |= CountyConflict;
        }
    }
    v.sCountyLOTW = tc;
    const bool stateBits = problems & kStateMask;
    if (!tc.isEmpty()) {
        if (!(problems & kCountyMask) && (!ts.isEmpty() || !listed) && !stateBits) {
            entry.x_county = tc;
            if (!ts.isEmpty())
                entry.x_state = ts;
        }
    } else if (!ts.isEmpty() && !stateBits) {
        entry.x_state = ts;
    }
}

// The LoTW confirmation date in the user's order; today when the record gives none.
void ReceivedDateSet(const LogEntry& lotw, LogEntry& entry)
{
    const bool euro = TavoInfo::Current().bEuroDate;
    QString q = lotw.x_qslrcvd;
    if (!q.isEmpty()) {
        int month = 0, day = 0, year = 0;
        QString error;
        if (!MVal::DateParse(q, month, day, year, false, error))
            q.clear();
        else if (euro)
            q = QStringLiteral("%1/%2/%3").arg(day, 2, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'))
                    .arg(year % 100, 2, 10, QLatin1Char('0'));
    }
    if (q.isEmpty())
        q = MTime::FormatDateTime(1, euro, QString());
    entry.x_lotw_rcvd = q;
}

}  // namespace

void FieldsCheck(const LogEntry& lotw, LogEntry& entry, int32_t& lProblems, Compared& values)
{
    PrefixCheck(lotw, entry, lProblems, values);
    ZoneCheck(lotw, entry, lProblems, values);
    IOTACheck(lotw, entry, lProblems, values);
    GridCheck(lotw, entry, lProblems, values);
    StateCountyCheck(lotw, entry, lProblems, values);
    ReceivedDateSet(lotw, entry);
}

}  // namespace LoTWFieldCheck
