#pragma once
// One pass over a selection's QSOs as the award passes see them: each row's country, band, mode class
// and, when asked, state, zone, IOTA and county indexes, its confirmation flags and award dates. Texts
// repeat across a log (prefixes, modes, states, counties), so each distinct text is resolved once per
// pass. Rows come from the selection's forward-only reader; further columns named at the start can be
// read from the current row (Text, Int, IsNull).

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class LogRecords;

namespace Dao {
class Reader;
}

struct AwardsQso {
    int country = 0;   // 0: prefix not in the country table
    int band = 0;      // 5-24, 0 outside every band
    int modeType = 0;  // 2 phone, 3 CW, 4 data, 0 unknown
    int32_t date = 0;  // yyyymmdd, -1 "?", 0 or -2 none
    int state = 0, zone = 0, iota = 0, county = 0;
    bool qslRcvd = false, lotwRcvd = false, eqslRcvd = false, qslSent = false;
    bool adate[10] = {};  // ADate1-9 set (above -2, "?" included)
};

class AwardsQsoReader {
public:
    enum Needs : int { NeedState = 1, NeedZone = 2, NeedIOTA = 4, NeedCounty = 8, NeedDates = 16 };

    // Opens the pass over the selection (its query run anew). Throws the database layer's error, or
    // RtException 91 when the selection is not open.
    AwardsQsoReader(LogRecords& records, int needs, const QStringList& extraColumns = {});
    ~AwardsQsoReader();
    AwardsQsoReader(const AwardsQsoReader&) = delete;
    AwardsQsoReader& operator=(const AwardsQsoReader&) = delete;

    // The next QSO; false past the last.
    bool Next();
    const AwardsQso& Qso() const { return qso_; }

    // A column of the current row by name: -1 when the pass does not read it.
    int Column(const QString& name) const;
    QString Text(int column) const;        // empty for Null or a missing column
    qint64 Int(int column) const;          // 0 for Null or a missing column
    bool IsNull(int column) const;         // true for a missing column
    QByteArrayView Raw(int column) const;  // valid for the current row only

private:
    template <typename Resolve>
    int Cached(QHash<QByteArray, int>& cache, const QByteArray& key, Resolve&& resolve);
    void Read();

    int needs_ = 0;
    std::unique_ptr<Dao::Reader> reader_;
    AwardsQso qso_;
    QHash<QByteArray, int> countries_, modeTypes_, states_, counties_, islands_;
    struct Fields {
        int prefix = -1, frequency = -1, mode = -1, date = -1, zone = -1, state = -1, qth = -1, county = -1,
            iota = -1, qslRcvd = -1, lotwRcvd = -1, eqslRcvd = -1, qslSent = -1;
        int adate[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    } f_;
};
