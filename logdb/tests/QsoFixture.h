#pragma once
// Tests of the QSO record, the query builder and the selections: a new log with the band and mode
// tables, a fixed clock (two-digit years read against 2024) and helpers that store QSOs and list
// what a query selects.

#include "core/MTime.h"
#include "logdb/LogEntry.h"
#include "logdb/LogRecords.h"
#include "logdb/LogSQL.h"
#include "logdb/tests/LogDbFixture.h"
#include "platform/Clock.h"
#include "refdata/MBandsModes.h"

#include <QDateTime>

namespace LogDbTest {

class QsoFixture : public Fixture {
protected:
    QsoFixture() : clock(QDateTime(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC))
    {
        MBandsModes::BandsModesInit();
        MTime::UniqueTimeKeyReset();
        LogEntry::Main().Reset();
    }

    // A QSO with the fields most tests look at; the rest empty.
    static LogEntry Qso(const QString& call, const QString& date, const QString& time, const QString& mhz,
                        const QString& mode)
    {
        LogEntry e;
        e.x_callsign = call;
        e.x_qsodate = date;
        e.x_qsotime = time;
        e.x_frequency = mhz;
        e.x_mode = mode;
        return e;
    }

    // Stores a QSO as new through the log's own table-mode selection.
    int32_t Save(const LogEntry& e)
    {
        LogRecords& all = *TavoDB::Get().oLogRecords;
        EXPECT_TRUE(all.EntrySave(e, LogRecords::SaveNew)) << qPrintable(scope.ui.Texts().join('\n'));
        return Db().OpenRecordset("SELECT max(TavoIndex) FROM Tavo", Dao::RecordsetType::Snapshot)->Value(0).toInt();
    }

    // The calls a query selects, in its order, joined by ",".
    QString Calls(const QString& sql)
    {
        LogRecords rs;
        EXPECT_TRUE(rs.SelectRecordsBySQL(&Db(), sql, LogRecords::SelectSnapshot))
            << qPrintable(sql + "\n" + scope.ui.Texts().join('\n'));
        QStringList calls;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
            calls << rs.GetStringField("Call");
        return calls.join(',');
    }

    Clock::ScopedFixed clock;
};

}  // namespace LogDbTest
