// The forward-only reader: one pass over a query's rows, values as a record set gives them, shared names
// of a join, the projection to named columns, and its errors.

#include "platform/tests/DaoFixture.h"

using DaoFixture::AddQso;
class DaoReaders : public DaoFixture::LogTest {};

TEST_F(DaoReaders, OnePassOverAJoin)
{
    AddQso(*db, "W1AW", 1, 20240115, 1200, 14025, "CW", 1);
    AddQso(*db, "K1A", 2, 20240116, 5, 7025, "SSB");
    db->Execute("INSERT INTO Awards (TavoIndex, ADate1) VALUES (2, 20240301)");
    db->Execute("INSERT INTO StationInfo (MyCall) VALUES ('XX9XX')");

    auto reader = db->OpenReader(QString(DaoFixture::kJoin) + " WHERE Tavo.Date >= ? ORDER BY Tavo.Date", {20240101});
    EXPECT_DAO_ERROR(reader->Value(0), 3021);  // before the first row
    const int call = reader->FieldIndex("call");
    const int info = reader->FieldIndex("InfoIndex");
    EXPECT_EQ(reader->FieldIndex("StationInfo.InfoIndex") == info, false);  // the bare name is Tavo's
    ASSERT_TRUE(reader->Next());
    EXPECT_EQ(reader->Value(call), QVariant(QString("W1AW")));
    EXPECT_EQ(reader->Utf8(call), QByteArrayView("W1AW"));
    EXPECT_EQ(reader->Int(reader->FieldIndex("Time")), 1200);
    EXPECT_TRUE(reader->IsNull(reader->FieldIndex("ADate1")));
    EXPECT_EQ(reader->Int(reader->FieldIndex("ADate1")), 0);
    EXPECT_EQ(reader->Value(reader->FieldIndex("MyCall")).toString(), "XX9XX");
    ASSERT_TRUE(reader->Next());
    EXPECT_EQ(reader->Int(reader->FieldIndex("ADate1")), 20240301);
    EXPECT_TRUE(reader->Utf8(reader->FieldIndex("MyCall")).isEmpty());
    EXPECT_FALSE(reader->Next());
    EXPECT_FALSE(reader->Next());
    EXPECT_DAO_ERROR(reader->FieldIndex("NoSuchField"), 3265);
}

TEST_F(DaoReaders, ProjectionKeepsTheColumnsAsked)
{
    AddQso(*db, "W1AW", 1, 20240115, 1200, 14025, "CW", 1);
    auto reader = db->OpenReader(QString(DaoFixture::kJoin) + " ORDER BY Tavo.Call", {}, {"Call", "InfoIndex", "Missing", "adate2"});
    EXPECT_EQ(reader->FieldCount(), 3);
    EXPECT_FALSE(reader->HasField("Mode"));
    ASSERT_TRUE(reader->Next());
    EXPECT_EQ(reader->Value(reader->FieldIndex("CALL")).toString(), "W1AW");
    EXPECT_EQ(reader->Int(reader->FieldIndex("InfoIndex")), 1);
    EXPECT_TRUE(reader->IsNull(reader->FieldIndex("ADate2")));

    EXPECT_DAO_ERROR(db->OpenReader("SELECT * FROM NoTable"), 3078);
    EXPECT_DAO_ERROR(db->OpenReader("DELETE FROM Tavo"), 3219);
}

// A reader run again with other values reads the rows they select, also after a change to the table,
// from a pass left half-way or ended; a reader of a closed database refuses to run.
TEST_F(DaoReaders, RerunWithOtherValues)
{
    AddQso(*db, "W1AW", 1, 20240115, 1200, 14025, "CW");
    AddQso(*db, "K1A", 2, 20240116, 5, 7025, "SSB");
    auto reader = db->OpenReader("SELECT Call FROM Tavo WHERE Frequency >= ? ORDER BY Call", {10000});
    const auto calls = [&] {
        QStringList got;
        while (reader->Next())
            got << reader->Value(0).toString();
        return got;
    };
    EXPECT_EQ(calls(), QStringList({"W1AW"}));
    reader->Rerun({0});
    EXPECT_EQ(calls(), QStringList({"K1A", "W1AW"}));
    reader->Rerun({0});
    ASSERT_TRUE(reader->Next());  // half-way
    AddQso(*db, "G4X", 3, 20240117, 6, 21025, "CW");
    reader->Rerun({20000});
    EXPECT_EQ(calls(), QStringList({"G4X"}));
    db->Close();
    EXPECT_DAO_ERROR(reader->Rerun({0}), 3420);
}

TEST_F(DaoReaders, ARefusedReaderLeavesTheFileFreeAfterClose)
{
    db->Close();
    db = Dao::Database::Open(path, true);
    EXPECT_DAO_ERROR(db->OpenReader("DELETE FROM Tavo"), 3219);
    db->Close();
    // Nothing of the closed database holds the file: an exclusive open takes it at once.
    EXPECT_NO_THROW(db = Dao::Database::Open(path, true));
}
