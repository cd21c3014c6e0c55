#include "spots/AlertHistory.h"

#include "core/MDatabase.h"
#include "core/MFiles.h"
#include "core/MMsgBox.h"
#include "core/MTime.h"
#include "core/TavoInfo.h"
#include "platform/Dao.h"
#include "spots/Alert.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimeZone>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>

namespace MAlerts {

namespace {

const QString kTable = QStringLiteral("Alerts");
const QString kIndex = QStringLiteral("IAlert");
const QString kOpenTitle = QStringLiteral("Open Alert Database");
const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm");
constexpr int kBatchRows = 200;
constexpr int kBatchMilliseconds = 1000;

// Column numbers of the record set, in table order.
enum Column : int {
    ColNumber, ColDateTime, ColCallsign, ColFrequency, ColMode, ColPrefix, ColCountry, ColHeading, ColSpotter,
    ColNeededBands, ColNeedStatus, ColFlags, ColComment, ColumnCount
};

struct Store {
    std::unique_ptr<Dao::Database> db;
    std::unique_ptr<Dao::Recordset> rs;
    bool bOpen = false;
    std::array<int, ColumnCount> column{};  // record-set column of each field (an upgraded file moves Mode)
    int iBatchRows = 0;                     // rows appended since the batch began
    QPointer<QTimer> batchTimer;            // commits a batch that no further spot completes; the
                                            // application object's child, so it ends with it
    bool bAddFailureShown = false;          // a failing append is reported once until one succeeds
};

Store& S()
{
    static Store store;
    return store;
}

// Cuts a text to a field's size without splitting a character.
QString Cut(const QString& text, int size)
{
    if (text.size() <= size)
        return text;
    QString cut = text.left(size);
    if (cut.back().isHighSurrogate())
        cut.chop(1);
    return cut;
}

// A date value (days since 30 December 1899, the fraction the time of day) as a moment in UTC.
QDateTime FromDateValue(double value)
{
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    return epoch.addMSecs(qint64(std::llround(value * 86400000.0)));
}

// A stored date text: the system's own "yyyy-mm-dd hh:mm", or whatever an older file holds.
QDateTime DateFromText(const QString& text)
{
    if (text.size() >= 5 && text.at(4) == QLatin1Char('-'))
        return FromDateValue(MTime::IsoTextToDate(text));
    // The text is UTC: date and time are read apart, as read whole they would be local time, and an hour
    // that the local clock skips in spring would not be a time at all.
    struct Format {
        const char* date;
        const char* time;  // nullptr: a date alone
    };
    static const Format kFormats[] = {{"M/d/yyyy", "h:mm:ss AP"}, {"M/d/yyyy", "h:mm AP"}, {"M/d/yyyy", "H:mm:ss"},
                                      {"M/d/yyyy", "H:mm"},       {"M/d/yyyy", nullptr},   {"d.M.yyyy", "H:mm:ss"},
                                      {"d.M.yyyy", "H:mm"}};
    const QString trimmed = text.trimmed();
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    const QString datePart = blank < 0 ? trimmed : trimmed.left(blank);
    const QString timePart = blank < 0 ? QString() : trimmed.mid(blank + 1);
    for (const Format& format : kFormats) {
        if ((format.time == nullptr) != timePart.isEmpty())
            continue;
        const QDate date = QDate::fromString(datePart, QLatin1String(format.date));
        const QTime time = format.time ? QTime::fromString(timePart, QLatin1String(format.time)) : QTime(0, 0);
        if (date.isValid() && time.isValid())
            return QDateTime(date, time, QTimeZone::utc());
    }
    return FromDateValue(-1);
}

Dao::TableDef AlertsTableDef()
{
    using F = Dao::FieldDef;
    Dao::TableDef def;
    def.sName = kTable;
    def.fields = {F::Counter(QStringLiteral("AlertNumber")),  F::Text(QStringLiteral("DateTime"), 18),
                  F::Text(QStringLiteral("Callsign"), 15),    F::BigInt(QStringLiteral("FrequencyHz")),
                  F::Text(QStringLiteral("Mode"), 8),         F::Text(QStringLiteral("Prefix"), 7),
                  F::Text(QStringLiteral("Country"), 30),     F::Single(QStringLiteral("Heading")),
                  F::Text(QStringLiteral("Spotter"), 15),     F::Text(QStringLiteral("NeededBands"), 255),
                  F::Integer(QStringLiteral("NeedStatus")),   F::Integer(QStringLiteral("Flags")),
                  F::Text(QStringLiteral("Comment"), 255)};
    def.indexes = {Dao::IndexDef::FromFieldList(kIndex, QStringLiteral("AlertNumber"), true, true)};
    return def;
}

void ColumnsMap(Store& s)
{
    const Dao::TableDef def = AlertsTableDef();
    for (int c = 0; c < ColumnCount; ++c)
        s.column[size_t(c)] = s.rs->FieldIndex(def.fields.at(c).sName);
}

QVariant Cell(Store& s, Column c)
{
    return s.rs->Value(s.column[size_t(c)]);
}

// A value of a row that must be there: an empty cell (only files written elsewhere have them) fails the read.
QVariant Required(Store& s, Column c)
{
    QVariant v = Cell(s, c);
    if (!v.isValid())
        throw RtException(RtErr::InvalidCall, QStringLiteral("Invalid use of Null"));
    return v;
}

// The one record set of appends and reads, over the table in AlertNumber order.
void RecordsetOpen(Store& s)
{
    s.rs = s.db->OpenRecordset(kTable, Dao::RecordsetType::Table);
    s.rs->SetIndex(kIndex);
    ColumnsMap(s);
}

// Deleted rows leave their room free inside the file. When that is a quarter of the file or more, the
// file is written again without it. The engine does that as one transaction under its journal: a failure
// half-way (a full disk) or a killed program leaves the file as it was, only no smaller.
void CompactWhenMostlyFree(Store& s)
{
    qint64 pages = 0;
    qint64 unused = 0;
    {
        std::unique_ptr<Dao::Reader> sizes =
            s.db->OpenReader(QStringLiteral("SELECT * FROM pragma_page_count(), pragma_freelist_count()"));
        if (!sizes->Next())
            return;
        pages = sizes->Int(0);
        unused = sizes->Int(1);
    }
    if (unused == 0 || unused * 4 < pages)
        return;
    s.rs->Close();
    s.rs.reset();
    try {
        s.db->Execute(QStringLiteral("VACUUM"));
    } catch (...) {
        // Kept as it was: the rows are all there, the room comes back at a later trim.
    }
    try {
        RecordsetOpen(s);
    } catch (...) {
        s.bOpen = false;  // no record set to append to or read from
        throw;
    }
}

void BatchBegin(Store& s)
{
    s.db->BeginTrans();
    s.iBatchRows = 0;
    if (!s.batchTimer) {
        s.batchTimer = new QTimer(QCoreApplication::instance());
        s.batchTimer->setSingleShot(true);
        s.batchTimer->setInterval(kBatchMilliseconds);
        QObject::connect(s.batchTimer, &QTimer::timeout, [] { AlertHistoryFlush(); });
    }
    s.batchTimer->start();
}

}  // namespace

bool AlertDatabaseIsOpen()
{
    return S().bOpen;
}

bool AlertDatabaseOpen()
{
    Store& s = S();
    if (s.db)
        AlertDatabaseClose();
    s.bOpen = false;
    const QString path = MFiles::AppFilePath(QStringLiteral("Alerts.mdb"), false);
    try {
        int attributes = 0;
        if (!MFiles::FileAttrGet(path, attributes, false))
            Dao::Database::Create(path)->Close();
        s.db = Dao::Database::Open(path);
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't open alert history database"), kOpenTitle);
        return false;
    }

    try {
        s.db->TableDefGet(kTable);
    } catch (const RtException& e) {
        if (e.Number() != Dao::Err::ObjectNotFound && e.Number() != Dao::Err::ItemNotFound) {
            MMsgBox::ErrorMessageShow(QStringLiteral("Can't get attributes for alert history database"), e.Error(),
                                      kOpenTitle);
            return false;
        }
        if (!AlertTableCreate())
            return false;
    }
    if (!AlertFieldSizeUpdate(kTable, QStringLiteral("Mode"), 8))
        return false;

    try {
        RecordsetOpen(s);
    } catch (...) {
        s.rs.reset();
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't open alert history database"), kOpenTitle);
        return false;
    }
    s.bOpen = true;
    s.bAddFailureShown = false;
    return true;
}

bool AlertTableCreate()
{
    try {
        S().db->TableCreate(AlertsTableDef());
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't create table in alert history database"),
                                  QStringLiteral("Create Alerts Table"));
        return false;
    }
}

bool AlertFieldSizeUpdate(const QString& table, const QString& field, int size)
{
    QString step;
    try {
        if (S().db->TableDefGet(table).Field(field).iSize == size)
            return true;
        MDatabase::TextFieldResize(*S().db, table, field, size, QStringLiteral("Temp") + field, step);
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't update Alerts table field size (%1/%2), ").arg(table, field) + step,
                                  QStringLiteral("Update Alerts Field Size"));
        return false;
    }
}

bool AlertDatabaseClose()
{
    Store& s = S();
    // A hand-edited count beyond what the options dialog offers still trims.
    try {
        AlertHistoryTrim(std::max<int32_t>(0, TavoInfo::Current().lSpotsSaved));
    } catch (...) {
    }
    try {
        AlertHistoryFlush();
    } catch (...) {
    }
    if (s.batchTimer)
        s.batchTimer->stop();
    try {
        if (s.rs)
            s.rs->Close();
    } catch (...) {
    }
    s.rs.reset();
    try {
        if (s.db)
            s.db->Close();
    } catch (...) {
    }
    s.db.reset();
    s.bOpen = false;
    s.iBatchRows = 0;
    return true;
}

bool AlertHistoryFlush()
{
    Store& s = S();
    if (s.batchTimer)
        s.batchTimer->stop();
    s.iBatchRows = 0;
    if (!s.db || s.db->TransactionLevel() == 0)
        return true;
    try {
        s.db->CommitTrans();
        return true;
    } catch (...) {
        const RtError error = RtError::FromCurrentException();
        try {
            s.db->Rollback();
        } catch (...) {
        }
        StatusReport(MMsgBox::ErrorMessageText(QStringLiteral("Can't add to alert history database"), error)
                         .replace(QLatin1Char('\n'), QLatin1Char(' ')));
        return false;
    }
}

bool AlertHistoryAdd(const Alert& spot)
{
    Store& s = S();
    if (!s.bOpen || TavoInfo::Current().lSpotsSaved <= 0)
        return true;
    QString call;
    QString when;
    try {
        call = spot.sCallsign;
        when = spot.dWhen.isValid() ? spot.dWhen.toUTC().toString(kDateFormat) : QString();
        if (s.db->TransactionLevel() == 0)
            BatchBegin(s);
        Dao::Recordset& rs = *s.rs;
        rs.AddNew();
        try {
            rs.SetValue(s.column[ColDateTime], when);
            rs.SetValue(s.column[ColCallsign], Cut(call, 15));
            rs.SetValue(s.column[ColFrequency], qlonglong(spot.lFreqHz));
            rs.SetValue(s.column[ColMode], Cut(spot.sMode, 8));
            rs.SetValue(s.column[ColPrefix], Cut(spot.sPrefix, 7));
            rs.SetValue(s.column[ColCountry], Cut(spot.sCountry, 30));
            rs.SetValue(s.column[ColHeading], spot.xHeading);
            rs.SetValue(s.column[ColSpotter], Cut(spot.sSpotter, 15));
            rs.SetValue(s.column[ColNeededBands], Cut(spot.sNeededBands, 255));
            rs.SetValue(s.column[ColNeedStatus], spot.iNeedStatus);
            rs.SetValue(s.column[ColFlags], spot.iFlags);
            rs.SetValue(s.column[ColComment], Cut(spot.sComment, 255));
            rs.Update();
        } catch (...) {
            rs.CancelUpdate();
            throw;
        }
        s.bAddFailureShown = false;
        if (++s.iBatchRows >= kBatchRows)
            return AlertHistoryFlush();
        return true;
    } catch (...) {
        // Spots keep arriving: the status line says it once, not once a spot.
        if (!s.bAddFailureShown) {
            s.bAddFailureShown = true;
            const QString text = QStringLiteral("Can't add to alert history database: Call = '") + call +
                                 QStringLiteral("' Time = '") + when + QStringLiteral("'");
            StatusReport(MMsgBox::ErrorMessageText(text, RtError::FromCurrentException())
                             .replace(QLatin1Char('\n'), QLatin1Char(' ')));
        }
        return false;
    }
}

bool AlertHistoryMoveLast()
{
    Store& s = S();
    try {
        // The history window's refill starts here: what it reads is stored for good.
        AlertHistoryFlush();
        if (!s.rs || s.rs->RecordCount() <= 0)
            return false;
        s.rs->MoveLast();
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't move to alert history database record"),
                                  QStringLiteral("Move Last"));
        return false;
    }
}

bool AlertHistoryMovePrevious()
{
    Store& s = S();
    try {
        if (!s.rs || s.rs->RecordCount() <= 0 || s.rs->IsBOF())
            return false;
        s.rs->MovePrevious();
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't move to alert history database record"),
                                  QStringLiteral("Move Previous"));
        return false;
    }
}

bool AlertHistoryBOF()
{
    Store& s = S();
    try {
        return !(s.rs && s.rs->RecordCount() > 0 && !s.rs->IsBOF());
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't check for alert history database start"),
                                  QStringLiteral("Alerts History EOF"));
        return true;
    }
}

bool AlertHistoryGet(AlertRef& spot)
{
    Store& s = S();
    spot.reset();
    QString call;
    QString when;
    try {
        if (!s.rs || s.rs->IsEOF() || s.rs->IsBOF())
            return false;
        call = Cell(s, ColCallsign).toString();
        when = Cell(s, ColDateTime).toString();
        auto a = std::make_shared<Alert>();
        a->sCallsign = Required(s, ColCallsign).toString();
        a->dWhen = DateFromText(Required(s, ColDateTime).toString());
        a->lFreqHz = Required(s, ColFrequency).toLongLong();
        a->sMode = Required(s, ColMode).toString();
        a->sPrefix = Required(s, ColPrefix).toString();
        a->sCountry = Required(s, ColCountry).toString();
        a->xHeading = Required(s, ColHeading).toFloat();
        a->sSpotter = Required(s, ColSpotter).toString();
        a->sNeededBands = Required(s, ColNeededBands).toString();
        a->iNeedStatus = Required(s, ColNeedStatus).toInt();
        a->iFlags = Required(s, ColFlags).toInt();
        a->sComment = Required(s, ColComment).toString();
        spot = std::move(a);
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't read alert history database\r\nCall = '") + call +
                                      QStringLiteral("' Time = '") + when + QStringLiteral("'"),
                                  QStringLiteral("Alerts History Get"));
        return false;
    }
}

bool AlertHistoryTrim(int n)
{
    Store& s = S();
    if (!s.bOpen)
        return true;
    try {
        AlertHistoryFlush();
        n = std::max(n, 0);
        if (s.rs->RecordCount() > n) {
            s.rs->MoveLast();
            const qint64 cut = Cell(s, ColNumber).toLongLong() - n;
            if (cut > 0) {
                s.db->Execute(QStringLiteral("DELETE FROM [Alerts] WHERE [AlertNumber]<=?;"), {cut});
                CompactWhenMostlyFree(s);
            }
        }
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't purge spots history database"),
                                  QStringLiteral("Trim Alert Database"));
        return false;
    }
}

}  // namespace MAlerts
