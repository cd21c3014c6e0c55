#pragma once
// A small log-like database for the database layer's tests: a QSO table with its awards, address and
// station tables, laid out as the log keeps them.

#include "platform/Dao.h"
#include "platform/RtError.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

// Expects a statement to throw the layer's error with the number, and a description with it.
#define EXPECT_DAO_ERROR(statement, number)                                                        \
    do {                                                                                           \
        try {                                                                                      \
            statement;                                                                             \
            ADD_FAILURE() << "no error; expected " << (number);                                    \
        } catch (const RtException& e_) {                                                          \
            EXPECT_EQ(e_.Number(), (number)) << qPrintable(e_.Description());                      \
            EXPECT_FALSE(e_.Description().isEmpty());                                              \
        }                                                                                          \
    } while (0)

namespace DaoFixture {

// The join of a QSO with its award dates, address lines and own-station row.
inline const char* const kJoin =
    "SELECT Tavo.*, Awards.*, Address.*, StationInfo.* FROM ((Tavo LEFT JOIN Awards ON Tavo.TavoIndex = "
    "Awards.TavoIndex) LEFT JOIN Address ON Tavo.TavoIndex = Address.TavoIndex) LEFT JOIN StationInfo ON "
    "Tavo.InfoIndex = StationInfo.InfoIndex";

inline void CreateLogTables(Dao::Database& db)
{
    using Dao::FieldDef;
    using Dao::IndexDef;
    Dao::TableDef tavo;
    tavo.sName = "Tavo";
    tavo.fields = {FieldDef::Long("Date"),       FieldDef::Double("When"),   FieldDef::Integer("Time"),
                   FieldDef::Text("Call", 15),   FieldDef::Long("Frequency"), FieldDef::Text("Mode", 8),
                   FieldDef::Single("Power"),    FieldDef::Text("Prefix", 7), FieldDef::Long("InfoIndex"),
                   FieldDef::Counter("TavoIndex")};
    tavo.indexes = {IndexDef::FromFieldList("ICall", "Call", false, false),
                    IndexDef::FromFieldList("IPrefix", "Prefix", false, false),
                    IndexDef::FromFieldList("IDupe", "Date;Time;Call;Frequency;Mode", false, false),
                    IndexDef::FromFieldList("ILog", "TavoIndex", true, true)};
    db.TableCreate(tavo);

    Dao::TableDef awards;
    awards.sName = "Awards";
    awards.fields = {FieldDef::Long("TavoIndex"), FieldDef::Long("ADate1"), FieldDef::Long("ADate2")};
    awards.indexes = {IndexDef::FromFieldList("IAwards", "TavoIndex", true, true)};
    db.TableCreate(awards);

    Dao::TableDef address;
    address.sName = "Address";
    address.fields = {FieldDef::Long("TavoIndex"), FieldDef::Text("Address1", 100)};
    address.indexes = {IndexDef::FromFieldList("IAddress", "TavoIndex", true, true)};
    db.TableCreate(address);

    Dao::TableDef station;
    station.sName = "StationInfo";
    station.fields = {FieldDef::Counter("InfoIndex"), FieldDef::Text("MyCall", 15), FieldDef::Text("MyInfoName", 40)};
    station.indexes = {IndexDef::FromFieldList("IStationInfo", "InfoIndex", true, true)};
    db.TableCreate(station);
}

// A QSO row through SQL with bound values; gives its TavoIndex.
inline qint64 AddQso(Dao::Database& db, const QString& call, double when, int date = 20240115, int time = 1200,
                     int frequency = 14025, const QString& mode = "CW", const QVariant& infoIndex = QVariant())
{
    db.Execute("INSERT INTO Tavo ([Date], [When], [Time], [Call], [Frequency], [Mode], [InfoIndex]) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)",
               {date, when, time, call, frequency, mode, infoIndex});
    auto rs = db.OpenRecordset("SELECT max(TavoIndex) FROM Tavo", Dao::RecordsetType::Snapshot);
    return rs->Value(0).toLongLong();
}

// Turns a closed file of the layer into one as the layer made them before its own text collation:
// every text field and index on the engine's NOCASE (case-blind for A to Z only), the indexes in
// NOCASE order. Through the engine alone, as an older program would have it.
inline void AsMadeWithNocase(const QString& path)
{
    auto run = [&](const char* sql) {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(raw, sql, nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << " in " << sql;
        sqlite3_free(error);
        sqlite3_close(raw);
    };
    run("PRAGMA writable_schema = ON; "
        "UPDATE sqlite_master SET sql = replace(sql, 'COLLATE DaoNoCase', 'COLLATE NOCASE') "
        "WHERE instr(sql, 'COLLATE DaoNoCase') > 0; "
        "PRAGMA writable_schema = OFF;");
    // The schema version tells other connections to read the definitions again.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, "PRAGMA schema_version", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    const int version = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_exec(raw, ("PRAGMA schema_version = " + std::to_string(version + 1)).c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    run("REINDEX");
    sqlite3* check = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &check, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_prepare_v2(check, "PRAGMA integrity_check", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
    sqlite3_finalize(st);
    sqlite3_close(check);
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("test.log");
        db = Dao::Database::Create(path);
        CreateLogTables(*db);
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<Dao::Database> db;
};

}  // namespace DaoFixture
