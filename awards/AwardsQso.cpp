/*
 * Walks the QSOs of an open selection and turns each row into an AwardsQso of small numbers and
 * flags. The constructor chooses columns from the needs bits, opens the reader and notes where
 * each column lies; Next then steps to a row and has Read fill qso_. Read takes texts as views
 * into the current row and passes them through Cached, so a lookup in the reference tables runs
 * once for each distinct key. Views and keys made from a row must not be kept past the next step,
 * which is why Cached stores its own copy.
 */
#include "awards/AwardsQso.h"

#include "logdb/LogRecords.h"
#include "platform/DaoReader.h"
#include "platform/RtError.h"
#include "refdata/MBandsModes.h"
#include "refdata/MCounties.h"
#include "refdata/MIota.h"
#include "refdata/MPrefixes.h"
#include "refdata/MStates.h"

#include <cmath>

namespace {

// Wraps the row's bytes without copying them, so that a cache hit costs no allocation. The result
// is good only while the row is current. Null and empty text give the same key if the view is
// empty for both.
QByteArray Key(QByteArrayView view)
{
    return QByteArray::fromRawData(view.data(), view.size());
}

// Decodes into a string of its own, which may outlive the row, unlike Key.
QString TextOf(QByteArrayView view)
{
    return QString::fromUtf8(view);
}

// A date field counts as set above -2: Null, an empty text and 0 read as -2, "?" is stored as -1.
bool DateSet(const Dao::Reader& r, int column)
{
    if (column < 0 || r.IsNull(column))
        return false;
    // Examples: 20240301 and -1 ("?") count as set, 0 and -2 do not.
    const qint64 value = r.Int(column);
    return value != 0 && value > -2;
}

}  // namespace

AwardsQsoReader::AwardsQsoReader(LogRecords& records, int needs, const QStringList& extraColumns) : needs_(needs)
{
    QStringList columns{"Prefix", "Frequency", "Mode", "Date", "QSLRcvd", "LOTWRcvd", "eQSLRcvd", "QSLSent"};
    if (needs & (NeedState | NeedCounty))
        columns << QStringLiteral("State") << QStringLiteral("QTH") << QStringLiteral("County");
    if (needs & NeedZone)
        columns << QStringLiteral("Zone");
    if (needs & NeedIOTA)
        columns << QStringLiteral("IOTA");
    if (needs & NeedDates)
        for (int i = 1; i <= 9; ++i)
            columns << QStringLiteral("ADate%1").arg(i);
    // The comparison ignores case, so an extra column that the pass already reads is not asked for
    // twice.
    for (const QString& extra : extraColumns)
        if (!columns.contains(extra, Qt::CaseInsensitive))
            columns << extra;
    reader_ = records.OpenReader(columns);
    // The lookups below go through reader_, so a missing reader has to end the construction here.
    if (!reader_)
        throw RtException(RtErr::ObjectNotSet);
    // Columns that were not asked for come out as -1, and the readers of a row give an empty or
    // zero value for them.
    f_.prefix = Column(QStringLiteral("Prefix"));
    f_.frequency = Column(QStringLiteral("Frequency"));
    f_.mode = Column(QStringLiteral("Mode"));
    f_.date = Column(QStringLiteral("Date"));
    f_.zone = Column(QStringLiteral("Zone"));
    f_.state = Column(QStringLiteral("State"));
    f_.qth = Column(QStringLiteral("QTH"));
    f_.county = Column(QStringLiteral("County"));
    f_.iota = Column(QStringLiteral("IOTA"));
    f_.qslRcvd = Column(QStringLiteral("QSLRcvd"));
    f_.lotwRcvd = Column(QStringLiteral("LOTWRcvd"));
    f_.eqslRcvd = Column(QStringLiteral("eQSLRcvd"));
    f_.qslSent = Column(QStringLiteral("QSLSent"));
    for (int i = 1; i <= 9; ++i)
        f_.adate[i] = Column(QStringLiteral("ADate%1").arg(i));
}

// Defined here because the header only declares Dao::Reader, and unique_ptr needs the complete
// type to delete it.
AwardsQsoReader::~AwardsQsoReader() = default;

int AwardsQsoReader::Column(const QString& name) const
{
    return reader_->HasField(name) ? reader_->FieldIndex(name) : -1;
}

QString AwardsQsoReader::Text(int column) const
{
    return column < 0 ? QString() : TextOf(reader_->Utf8(column));
}

qint64 AwardsQsoReader::Int(int column) const
{
    return column < 0 ? 0 : reader_->Int(column);
}

bool AwardsQsoReader::IsNull(int column) const
{
    return column < 0 || reader_->IsNull(column);
}

QByteArrayView AwardsQsoReader::Raw(int column) const
{
    return column < 0 ? QByteArrayView() : reader_->Utf8(column);
}

// Looks the key up and calls resolve only on a miss. A result of 0 is stored as well, so an
// unknown prefix that fills a thousand rows is still searched for once.
template <typename Resolve>
int AwardsQsoReader::Cached(QHash<QByteArray, int>& cache, const QByteArray& key, Resolve&& resolve)
{
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return it.value();
    const int value = resolve();
    cache.insert(QByteArray(key.constData(), key.size()), value);  // a deep copy: the row goes away
    return value;
}

bool AwardsQsoReader::Next()
{
    if (!reader_->Next())
        return false;
    Read();
    return true;
}

// Builds the QSO in a fresh local, so that fields the needs leave out stay at 0 or false and
// nothing carries over from the row before.
void AwardsQsoReader::Read()
{
    const Dao::Reader& r = *reader_;
    AwardsQso q;
    const QByteArrayView prefix = Raw(f_.prefix);
    q.country = Cached(countries_, Key(prefix), [&] { return MPrefixes::PrefixToIndex(TextOf(prefix)); });
    q.band = f_.frequency < 0 ? 0 : MBandsModes::BandFromFrequency(int32_t(r.Int(f_.frequency)));
    const QByteArrayView mode = Raw(f_.mode);
    // A mode that is not found gives row 0 or less and so class 0; the table is indexed only with
    // a real row.
    q.modeType = Cached(modeTypes_, Key(mode), [&] {
        const int row = MBandsModes::ModeFind(TextOf(mode));
        return row <= 0 ? 0 : MBandsModes::Table().iModeType.at(row);
    });
    q.date = f_.date < 0 || r.IsNull(f_.date) ? 0 : int32_t(r.Int(f_.date));
    q.qslRcvd = DateSet(r, f_.qslRcvd);
    q.lotwRcvd = DateSet(r, f_.lotwRcvd);
    q.eqslRcvd = DateSet(r, f_.eqslRcvd);
    q.qslSent = DateSet(r, f_.qslSent);
    if (needs_ & NeedDates)
        for (int i = 1; i <= 9; ++i)
            q.adate[i] = DateSet(r, f_.adate[i]);
    if (needs_ & NeedState) {
        // The state text decides; the QTH only when it is empty (MStates::StateIndexGet).
        const QByteArrayView state = Raw(f_.state), qth = Raw(f_.qth);
        // The key holds just what can decide the result: prefix and state, plus the QTH when the
        // state is empty. "K", "CA" gives one entry whatever the QTH, while "K" with no state and
        // QTH "Boston" gets an entry of its own.
        QByteArray key = prefix.toByteArray() + '\t' + state.toByteArray();
        if (state.isEmpty())
            key += '\t' + qth.toByteArray();
        q.state = Cached(states_, key, [&] { return MStates::StateIndexGet(TextOf(state), TextOf(qth), TextOf(prefix)); });
    }
    if (needs_ & NeedCounty) {
        // Only a county of the list's countries counts (MCounties::CountyIndexFor), whatever its text.
        const QByteArrayView county = Raw(f_.county), state = Raw(f_.state);
        // The tabs keep the parts apart, so that the end of one text cannot run into the start of
        // the next.
        const QByteArray key = prefix.toByteArray() + '\t' + county.toByteArray() + '\t' + state.toByteArray();
        q.county = Cached(counties_, key, [&] {
            QString reason;
            return MCounties::CountyIndexFor(TextOf(county), TextOf(state), TextOf(prefix), reason);
        });
    }
    if (needs_ & NeedIOTA) {
        const QByteArrayView iota = Raw(f_.iota);
        // The text is put in upper case only on a miss: "eu-005" and "EU-005" take two cache
        // entries with the same index.
        q.iota = Cached(islands_, Key(iota), [&] { return MIota::IOTAToIndex(TextOf(iota).toUpper()); });
    }
    if ((needs_ & NeedZone) && f_.zone >= 0 && !r.IsNull(f_.zone)) {
        // Rounds before the range test: 14.6 becomes 15, while 0.4 and 41 give 0, no zone. The
        // test is made on the double, before the cast to int.
        const double zone = std::nearbyint(r.Value(f_.zone).toDouble());
        q.zone = zone >= 1 && zone <= 40 ? int(zone) : 0;
    }
    qso_ = q;
}
