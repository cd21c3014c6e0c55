// The read side of the selection class: stored values as text, fields of the current QSO by name and
// loading the current QSO into a LogEntry.

#include "logdb/LogRecords.h"

#include "core/MMsgBox.h"
#include "core/MTime.h"
#include "core/MVal.h"
#include "core/TavoInfo.h"
#include "logdb/LogEntry.h"
#include "platform/Dao.h"
#include "platform/RtError.h"
#include "refdata/MCounties.h"

namespace {

// The layer gives Null as an invalid value.
bool IsNull(const QVariant& v)
{
    return !v.isValid();
}

// The marker of an undetermined (-1) or empty (-2) stored number; 0 for any other value.
int Marker(const QVariant& v)
{
    // A Null column counts as empty, so a number never filled in and one stored as -2 read alike.
    if (IsNull(v))
        return -2;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok && v.typeId() == QMetaType::QString && v.toString().isEmpty())
        return 0;
    // The comparison is exact: -1.5 is a value, while a text column holding "-1" converts and
    // counts as the marker.
    if (ok && (d == -1 || d == -2))
        return int(d);
    return 0;
}

// The text of a stored marker: true with "" for Null and -2, "?" for -1; false for a value.
bool MarkerText(const QVariant& v, QString& text)
{
    const int marker = Marker(v);
    if (marker == 0 && !IsNull(v))
        return false;
    // The save side reverses this mapping: MarkedNumber stores "?" as -1 and an empty text as -2,
    // so a marker survives a load followed by a save.
    text = marker == -1 ? QStringLiteral("?") : QString();
    return true;
}

// A stored date as LogEntry notes it: a positive number, 0 for a marker, Null or anything else.
int32_t StoredDate(const QVariant& v)
{
    if (IsNull(v))
        return 0;
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    // Both markers fail the test for a positive number and so become 0. The upper bound keeps the
    // cast to 32 bits from wrapping; an eight-digit date such as 20240315 fits.
    return ok && n > 0 && n <= INT32_MAX ? int32_t(n) : 0;
}

void LoadFailed(const QString& what, const RtException& e)
{
    MMsgBox::ErrorMessageShow(QStringLiteral("Can't load ") + what, e.Error(), QStringLiteral("Load Current Record"), 48);
}

}  // namespace


// --- stored values as text ---------------------------------------------------------------------------------

QString LogRecords::FormatDate(const QVariant& vDate)
{
    QString marker;
    if (MarkerText(vDate, marker))
        return marker;
    // The number is read as year, month, day: 20240315 gives "24", "03" and "15", hence 03/15/24,
    // or 15/03/24 with bEuroDate. The century is lost, so 19240315 yields the same text; code that
    // needs the whole year must keep the number as well.
    const QString digits = QStringLiteral("%1").arg(vDate.toLongLong(), 8, 10, QLatin1Char('0'));
    const QString yy = digits.mid(2, 2), mm = digits.mid(4, 2), dd = digits.mid(6, 2);
    return TavoInfo::Current().bEuroDate ? dd + '/' + mm + '/' + yy : mm + '/' + dd + '/' + yy;
}

// The result has no fixed type: a marker comes back as text ("" or "?"), anything else as whatever
// IsoTextToDate makes of a text such as 2024-03-15. Callers have to allow for both.
QVariant LogRecords::FormatVBDate(const QVariant& vDate)
{
    QString marker;
    if (MarkerText(vDate, marker))
        return marker;
    const QString digits = QStringLiteral("%1").arg(vDate.toLongLong(), 8, 10, QLatin1Char('0'));
    return MTime::IsoTextToDate(digits.left(4) + '-' + digits.mid(4, 2) + '-' + digits.mid(6, 2));
}

QString LogRecords::FormatTime(const QVariant& vTime)
{
    QString marker;
    if (MarkerText(vTime, marker))
        return marker;
    // Padding keeps the leading zeros of early hours: 905 becomes "0905". Midnight, stored as 0,
    // becomes "0000" and stays distinct from an empty time.
    return QStringLiteral("%1").arg(vTime.toLongLong(), 4, 10, QLatin1Char('0'));
}

QString LogRecords::FormatFrequency(const QVariant& vFrequency)
{
    QString marker;
    if (MarkerText(vFrequency, marker))
        return marker;
    // The log holds kHz while the operator sees MHz; FieldsSaveMain converts back with
    // MHzTextToKHz.
    return MVal::KHzToMHzText(vFrequency.toDouble());
}

QString LogRecords::FormatNumber(const QVariant& vNumber)
{
    QString marker;
    if (MarkerText(vNumber, marker))
        return marker;
    // The stored type sets the precision. A float holding 0.1 would show as 0.100000001490116 at
    // 15 digits; 7 digits give back 0.1.
    switch (vNumber.typeId()) {
    case QMetaType::Float:
        return QString::number(double(vNumber.toFloat()), 'g', 7);
    case QMetaType::Double:
        return QString::number(vNumber.toDouble(), 'g', 15);
    case QMetaType::QString:
        return vNumber.toString();
    default:
        return QString::number(vNumber.toLongLong());
    }
}

QString LogRecords::FormatZone(const QVariant& vZone)
{
    QString marker;
    if (MarkerText(vZone, marker))
        return marker;
    return QStringLiteral("%1").arg(vZone.toLongLong(), 2, 10, QLatin1Char('0'));
}

QString LogRecords::FormatCounty(const QVariant& vCounty)
{
    // FieldsLoadMain doesn't use this full name: it puts the county text as stored into the entry,
    // so an untouched county is written back unchanged.
    if (IsNull(vCounty))
        return QString();
    return MCounties::CountyFullName(vCounty.toString());
}

QString LogRecords::FormatString(const QVariant& vString, bool bUCase)
{
    // Text columns have no markers, so only Null is special here and a stored "-1" or "?" is
    // returned as it stands.
    if (IsNull(vString))
        return QString();
    return bUCase ? vString.toString().toUpper() : vString.toString();
}

// --- fields by name --------------------------------------------------------------------------------------

Dao::Recordset* LogRecords::RelatedSet(const QString& upperName, QVariant& key)
{
    // In the query modes the award, address and station columns belong to the joined row, so null
    // sends the caller to the main record set. In table mode the prefix of the name picks the
    // table. The name must already be in upper case, because these comparisons respect case; key
    // is set only when a set is returned.
    if (iSourceSelector != SelectTable)
        return nullptr;
    if (upperName.startsWith(QLatin1String("ADATE"))) {
        key = Main().Value(QStringLiteral("TavoIndex"));
        return oAwardsRecordset.get();
    }
    if (upperName.startsWith(QLatin1String("ADDRESS"))) {
        key = Main().Value(QStringLiteral("TavoIndex"));
        return oAddressRecordset.get();
    }
    if (upperName.startsWith(QLatin1String("MY"))) {
        key = Main().Value(QStringLiteral("InfoIndex"));
        return oStationInfoRecordset.get();
    }
    return nullptr;
}

bool LogRecords::RelatedSeek(Dao::Recordset& set, const QVariant& key, bool stationInfo)
{
    if (IsNull(key))
        return false;
    const QString keyName = stationInfo ? QStringLiteral("InfoIndex") : QStringLiteral("TavoIndex");
    qint64 current = -1;
    // A key that can't be read, for instance because the set has no current row, is no failure
    // here: -1 stands in for it and the seek below decides.
    try {
        const QVariant v = set.Value(keyName);
        current = IsNull(v) ? -1 : v.toLongLong();
    } catch (const RtException&) {
        current = -1;
    }
    // Reading several fields of one QSO costs a single seek: after ADate1 has found the row,
    // ADate2 to ADate9 stop here.
    if (current == key.toLongLong())
        return true;
    set.Seek(QStringLiteral("="), {key});
    return !set.NoMatch();
}

QVariant LogRecords::GetField(const QString& sFieldName)
{
    const QString upper = sFieldName.toUpper();
    if (iSourceSelector == SelectTable) {
        QVariant key;
        Dao::Recordset* set = RelatedSet(upper, key);
        if (!set)
            return Main().Value(sFieldName);
        try {
            // Without a related row the answer is the empty marker, which FormatDate turns into
            // "".
            if (!RelatedSeek(*set, key, upper.startsWith(QLatin1String("MY"))))
                return -2;
            return set->Value(sFieldName);
        } catch (const RtException&) {
            return QString();  // an empty value: equal to 0 and to the empty text
        }
    }
    // The joined row can carry this column from Awards too, so the name has to say which table is
    // meant.
    if (upper == QLatin1String("TAVOINDEX"))
        return Main().Value(QStringLiteral("Tavo.TavoIndex"));
    Dao::Recordset& rs = Main();
    if (!rs.HasField(sFieldName) && upper.startsWith(QLatin1String("MY")) && oStationInfoRecordset) {
        // A query without the station columns: the station row itself answers.
        const QVariant key = rs.Value(QStringLiteral("Tavo.InfoIndex"));
        // A missing station row gives Null here, not the -2 that table mode returns.
        if (!RelatedSeek(*oStationInfoRecordset, key, true))
            return QVariant();
        return oStationInfoRecordset->Value(sFieldName);
    }
    return rs.Value(sFieldName);
}

QVariant LogRecords::GetDateField(const QString& sFieldName)
{
    const QVariant v = GetField(sFieldName);
    // Zero is no date, so it joins Null and the empty text that GetField returns after an error;
    // all become -2. An undetermined date, -1, passes through.
    if (IsNull(v) || (v.typeId() == QMetaType::QString && v.toString().isEmpty()) || v.toDouble() == 0)
        return -2;
    return v;
}

QVariant LogRecords::GetTimeField(const QString& sFieldName)
{
    const QVariant v = GetField(sFieldName);
    // Unlike in GetDateField, 0 is kept, since it means midnight.
    return IsNull(v) ? QVariant(-2) : v;
}

QVariant LogRecords::GetNumericField(const QString& sFieldName)
{
    const QVariant v = GetField(sFieldName);
    // Only Null becomes 0; a stored -1 or -2 still reaches the caller, who must test for it before
    // calculating.
    return IsNull(v) ? QVariant(0) : v;
}

QString LogRecords::GetStringField(const QString& sFieldName)
{
    const QVariant v = GetField(sFieldName);
    if (IsNull(v))
        return QString();
    const QString upper = sFieldName.toUpper();
    const bool call = upper == QLatin1String("CALL") || upper == QLatin1String("MYCALL") ||
                      upper == QLatin1String("MYOPERATOR");
    return call && TavoInfo::Current().bLogCallUpperCase ? v.toString().toUpper() : v.toString();
}

// --- loading -----------------------------------------------------------------------------------------------

bool LogRecords::EntryLoadCurrent(LogEntry& oLogEntry)
{
    try {
        // FieldsLoadMain has to run first: it sets x_index and x_info_index, on which the other
        // three depend. The first failure stops the chain and leaves the entry partly filled, so
        // an entry must not be used after false.
        return FieldsLoadMain(oLogEntry) && FieldsLoadAwards(oLogEntry) && FieldsLoadAddress(oLogEntry) &&
               FieldsLoadStationInfo(oLogEntry);
    } catch (const RtException& e) {
        LoadFailed(QStringLiteral("log entry"), e);
        return false;
    }
}

bool LogRecords::FieldsLoadMain(LogEntry& e)
{
    try {
        Dao::Recordset& rs = Main();
        const bool table = iSourceSelector == SelectTable;
        const QVariant index = rs.Value(table ? QStringLiteral("TavoIndex") : QStringLiteral("Tavo.TavoIndex"));
        // An index of 0 stands for no stored QSO; the award, address and station loaders then fill
        // in blanks without searching.
        e.x_index = IsNull(index) ? 0 : index.toInt();
        const QVariant info = rs.Value(table ? QStringLiteral("InfoIndex") : QStringLiteral("Tavo.InfoIndex"));
        e.x_info_index = IsNull(info) ? 0 : info.toInt();
        const bool upperCalls = TavoInfo::Current().bLogCallUpperCase;
        auto v = [&](const char* name) { return rs.Value(QLatin1String(name)); };
        e.x_qsodate = FormatDate(v("Date"));
        e.x_qsotime = FormatTime(v("Time"));
        e.x_qsotime_off = FormatTime(v("TimeOff"));
        e.x_frequency = FormatFrequency(v("Frequency"));
        e.x_callsign = FormatString(v("Call"), upperCalls);
        e.x_rstout = FormatString(v("RSTOut"), false);
        e.x_rstin = FormatString(v("RSTIn"), false);
        e.x_mode = FormatString(v("Mode"), false);
        e.x_satellite_name = FormatString(v("SatelliteName"), false);
        e.x_satellite_mode = FormatString(v("SatelliteMode"), false);
        e.x_power = FormatNumber(v("Power"));
        e.x_zone = FormatZone(v("Zone"));
        e.x_prefix = FormatString(v("Prefix"), false);
        e.x_country = FormatString(v("Country"), false);
        e.x_qslvia = FormatString(v("QSLVia"), false);
        e.x_qslsent = FormatDate(v("QSLSent"));
        e.x_qslrcvd = FormatDate(v("QSLRcvd"));
        e.x_lotw_sent = FormatDate(v("LOTWSent"));
        e.x_lotw_rcvd = FormatDate(v("LOTWRcvd"));
        e.x_eqsl_sent = FormatDate(v("eQSLSent"));
        e.x_eqsl_rcvd = FormatDate(v("eQSLRcvd"));
        e.x_qth = FormatString(v("QTH"), false);
        e.x_name = FormatString(v("Name"), false);
        e.x_notes = FormatString(v("Notes"), false);
        e.x_grid = FormatString(v("Grid"), false);
        // IOTA references are put in upper case whatever bLogCallUpperCase says; that setting
        // governs only the calls.
        e.x_iota = FormatString(v("IOTA"), true);
        e.x_county = FormatString(v("County"), false);
        e.x_state = FormatString(v("State"), false);
        e.x_contest_out = FormatString(v("ContestOut"), false);
        e.x_contest_in = FormatString(v("ContestIn"), false);
        // Keep this below the last text assignment: MergeInto recognises an edited value by its
        // difference from the loaded one.
        e.LoadedCopyTake();
        // The full numbers go along with the texts because a two-digit year can't give the century
        // back.
        for (const LogEntry::TextField& t : LogEntry::kDateTexts)
            e.DateLoaded(t.member, StoredDate(v(t.field)));
        return true;
    } catch (const RtException& ex) {
        LoadFailed(QStringLiteral("fields for log entry"), ex);
        return false;
    }
}

bool LogRecords::FieldsLoadAwards(LogEntry& e)
{
    static const QString names[9] = {"ADate1", "ADate2", "ADate3", "ADate4", "ADate5",
                                     "ADate6", "ADate7", "ADate8", "ADate9"};
    try {
        bool has = e.x_index != 0;
        // Only table mode needs the search; in the query modes the award dates are columns of the
        // joined row.
        if (has && iSourceSelector == SelectTable)
            has = RelatedSeek(*oAwardsRecordset, e.x_index, false);
        for (int i = 1; i <= LogEntry::kAwardCount; ++i) {
            const QVariant stored = has ? GetDateField(names[i - 1]) : QVariant();
            const QString text = has ? FormatDate(stored) : QString();
            e.x_award(i, text);
            // Current and loaded text start out equal, so in the query modes FieldsSaveCompanion
            // writes the dates only after one was edited. Blanks are assigned too, which clears
            // what the entry held for an earlier QSO.
            e.x_oldaward(i, text);
            e.AwardDateLoaded(i, StoredDate(stored));
        }
        return true;
    } catch (const RtException& ex) {
        LoadFailed(QStringLiteral("awards info for log entry"), ex);
        return false;
    }
}

bool LogRecords::FieldsLoadAddress(LogEntry& e)
{
    static const QString names[5] = {"Address1", "Address2", "Address3", "Address4", "Address5"};
    try {
        bool has = e.x_index != 0;
        // Without this check a missing row would make GetField return -2, and FormatString would
        // turn that into the address text "-2".
        if (has && iSourceSelector == SelectTable)
            has = RelatedSeek(*oAddressRecordset, e.x_index, false);
        for (int i = 1; i <= LogEntry::kAddressCount; ++i) {
            const QString text = has ? FormatString(GetField(names[i - 1]), false) : QString();
            e.x_address(i, text);
            e.x_oldaddress(i, text);
        }
        return true;
    } catch (const RtException& ex) {
        LoadFailed(QStringLiteral("address info for log entry"), ex);
        return false;
    }
}

bool LogRecords::FieldsLoadStationInfo(LogEntry& e)
{
    try {
        StationInfo& s = e.x_oStationInfo;
        bool found = false;
        // The station row is sought in every mode, since its existence decides between reading and
        // blanking.
        if (e.x_info_index != 0 && e.x_index != 0 && oStationInfoRecordset)
            found = RelatedSeek(*oStationInfoRecordset, e.x_info_index, true);
        if (found) {
            const bool upperCalls = TavoInfo::Current().bLogCallUpperCase;
            for (int i = 0; i < StationInfo::kColumnCount; ++i) {
                const QVariant v = GetField(QLatin1String(StationInfo::kColumns[i].name));
                // Columns 7 and 8 are the CQ and ITU zones, shown with two digits; 1 and 2 are the
                // call and the operator, the only ones the upper-case setting touches. Reordering
                // kColumns would break these positions.
                if (i == 7 || i == 8)
                    s.*StationInfo::kColumns[i].field = FormatZone(v);
                else
                    s.*StationInfo::kColumns[i].field = FormatString(v, (i == 1 || i == 2) && upperCalls);
            }
        } else {
            s.Reset();
        }
        // The copy follows both branches, so a blanked station gets one too. FieldsSaveStationInfo
        // compares against it and leaves InfoIndex alone when a non-empty station is unchanged.
        s.CopyTo(e.x_oOldStationInfo, true, true);
        return true;
    } catch (const RtException& ex) {
        LoadFailed(QStringLiteral("station info for log entry"), ex);
        return false;
    }
}
