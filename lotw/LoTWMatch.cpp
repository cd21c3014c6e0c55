#include "lotw/LoTWMatch.h"

#include "core/MMsgBox.h"
#include "core/MTime.h"
#include "logdb/LogEntry.h"
#include "logdb/LogRecords.h"
#include "logdb/LogSQL.h"
#include "logdb/TavoDB.h"
#include "platform/Dao.h"
#include "platform/DaoReader.h"
#include "platform/RtError.h"
#include "refdata/MBandsModes.h"
#include "refdata/MPrefixes.h"

#include <QDateTime>
#include <functional>
#include <vector>


namespace MLoTW {

namespace {

constexpr int kStrictMinutes = 3;
constexpr int kRelaxedMinutes = 10;

// One entry of the record's band within the relaxed window.
struct Candidate {
    int32_t index = 0;
    double when = 0;
    qint64 distance = -1;  // seconds from the record; -1 when the entry's date or time is unknown
    QString call;
    QString mode;
};

// The log's When key (yyyymmdd, "0", hhmm) of a moment.
double WhenKey(const QDateTime& t)
{
    const qint64 date = qint64(t.date().year()) * 10000 + t.date().month() * 100 + t.date().day();
    return double(date * 100000 + t.time().hour() * 100 + t.time().minute());
}

// The record's moment from its normalised date (mm/dd/yy) and time (hhmm); invalid when unreadable.
QDateTime RecordMoment(const QString& date, const QString& time)
{
    const QStringList parts = date.split(QLatin1Char('/'));
    if (parts.size() != 3 || time.size() != 4)
        return {};
    return QDateTime(QDate(MTime::FullYear(parts[2].toInt()), parts[0].toInt(), parts[1].toInt()),
                     QTime(time.left(2).toInt(), time.right(2).toInt()), Qt::UTC);
}

// An entry's moment from its stored date (yyyymmdd) and time (hhmm); invalid for the unknown markers.
QDateTime StoredMoment(const QVariant& date, const QVariant& time)
{
    if (date.isNull() || time.isNull() || date.toInt() <= 0 || time.toInt() < 0)
        return {};
    const int d = date.toInt();
    const int t = time.toInt();
    return QDateTime(QDate(d / 10000, d / 100 % 100, d % 100), QTime(t / 100, t % 100), Qt::UTC);
}

bool SameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The strict pass's call: the same, or its two parts around one inner "/" swapped.
bool CallMatches(const QString& lotw, const QString& log)
{
    if (SameText(lotw, log))
        return true;
    const qsizetype slash = lotw.indexOf(QLatin1Char('/'));
    if (slash <= 0 || slash >= lotw.size() - 1 || lotw.count(QLatin1Char('/')) != 1)
        return false;
    return SameText(lotw.mid(slash + 1) + QLatin1Char('/') + lotw.left(slash), log);
}

// The strict pass's mode: the same, and SSB covers LSB and USB.
bool ModeMatches(const QString& lotw, const QString& log)
{
    if (SameText(lotw, log))
        return true;
    return SameText(lotw, QStringLiteral("SSB")) && (SameText(log, QStringLiteral("LSB")) || SameText(log, QStringLiteral("USB")));
}

// The first closest of the candidates that pass; 0 when none has a distance.
int32_t Closest(const std::vector<Candidate>& candidates, const std::function<bool(const Candidate&)>& passes)
{
    const Candidate* best = nullptr;
    for (const Candidate& c : candidates)
        if (c.distance >= 0 && passes(c) && (!best || c.distance < best->distance))
            best = &c;
    return best ? best->index : 0;
}

// The entries of the band within the relaxed window, in the order of the log's When index: the run's
// query, prepared at its first record, run with this record's values.
std::vector<Candidate> Candidates(Dao::Database& db, MatchQueries& queries, const QDateTime& at, int32_t lowKHz,
                                  int32_t highKHz)
{
    static const QString sql = QStringLiteral(
        "SELECT [TavoIndex],[When],[Date],[Time],[Call],[Mode] FROM [Tavo] "
        "WHERE [When]>=? AND [When]<=? AND [Frequency]>=? AND [Frequency]<=?");
    const qint64 window = qint64(kRelaxedMinutes) * 60;
    const QVariantList values{WhenKey(at.addSecs(-window)), WhenKey(at.addSecs(window)), lowKHz, highKHz};
    if (queries.nearby && queries.db == &db) {
        queries.nearby->Rerun(values);
    } else {
        queries.nearby = db.OpenReader(sql, values);
        queries.db = &db;
    }
    Dao::Reader& rs = *queries.nearby;
    std::vector<Candidate> found;
    while (rs.Next()) {
        Candidate c;
        c.index = int32_t(rs.Int(0));
        c.when = rs.Value(1).toDouble();
        const QDateTime moment = StoredMoment(rs.Value(2), rs.Value(3));
        if (moment.isValid())
            c.distance = qAbs(moment.secsTo(at));
        c.call = rs.Value(4).toString();
        c.mode = rs.Value(5).toString();
        found.push_back(std::move(c));
    }
    return found;
}

// Puts the selection on an entry and loads it.
bool Load(LogRecords& records, int32_t index, LogEntry& entry)
{
    bool found = false;
    return records.SeekFirst(QStringLiteral("ILog"), QStringLiteral("="), index, found) && found &&
           records.EntryLoadCurrent(entry);
}

}  // namespace

MatchQueries::MatchQueries() = default;
MatchQueries::~MatchQueries() = default;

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
                    const QString& sMode, LogRecords& oRecords, LogEntry& oEntry, bool, bool& bNoSearch,
                    bool& bNotFound, MatchQueries& queries)
{
    bNoSearch = bNotFound = false;
    try {
        Dao::Database* db = TavoDB::Get().oLogDatabase.get();
        const QDateTime at = RecordMoment(sDate, sTime);
        if (!db || !at.isValid())
            throw RtException(RtErr::TypeMismatch);
        int32_t low = 0, high = 0;
        if (!LogSQL::BandEdges(sFreq, low, high)) {
            bNoSearch = true;
            return false;
        }
        if (oRecords.iSourceSelector != LogRecords::SelectTable &&
            !oRecords.SelectRecordsAll(db, LogRecords::SelectTable))
            return false;
        const std::vector<Candidate> candidates = Candidates(*db, queries, at, low, high);

        // Pass 1: exact call and mode within 3 minutes; a single one needs no distance.
        const qint64 strict = qint64(kStrictMinutes) * 60;
        const double from = WhenKey(at.addSecs(-strict));
        const double to = WhenKey(at.addSecs(strict));
        std::vector<Candidate> exact;
        for (const Candidate& c : candidates)
            if (c.when >= from && c.when <= to && CallMatches(sCall, c.call) && ModeMatches(sMode, c.mode))
                exact.push_back(c);
        int32_t match = exact.size() == 1 ? exact.front().index : Closest(exact, [](const Candidate&) { return true; });

        // Pass 2: the band within 10 minutes, call and mode compared loosely.
        if (match == 0) {
            match = Closest(candidates, [&](const Candidate& c) {
                return CallsCompatible(sCall, c.call) && ModesCompatible(sMode, c.mode);
            });
        }
        if (match == 0) {
            bNotFound = true;
            return false;
        }
        return Load(oRecords, match, oEntry);
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Error searching for matching record"),
                                  QStringLiteral("LoTW Match Record"));
        return false;
    }
}

}  // namespace MLoTW
