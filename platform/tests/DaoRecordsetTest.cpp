// Record sets: table record sets with an index and Seek, dynasets and snapshots over queries and
// joins, positions, bookmarks, finds, and writes, also while rows come and go.

#include "platform/tests/DaoFixture.h"

using namespace Dao;
using DaoFixture::AddQso;
using Dao::FieldDef;
using Dao::IndexDef;
// Each test starts from a new log file with empty tables, made by the fixture's SetUp. The counter
// therefore begins at 1, and the TavoIndex numbers expected below follow the order of the AddQso
// calls.
class DaoRecordsets : public DaoFixture::LogTest {};

namespace {

// Gathers one field as text from the first row to the last and leaves the record set at EOF, which
// some tests go on from. The count is asked first because MoveFirst on an empty record set throws
// NoCurrentRecord. A Null shows up as an empty text.
QStringList Walk(Recordset& rs, const QString& field)
{
    QStringList seen;
    if (rs.RecordCount() == 0)
        return seen;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        seen << rs.Value(field).toString();
    return seen;
}

// The joined tests sort by a field of their own choice, mostly When, so that the order of the rows
// can differ from the order in which they were added.
QString JoinOrderedBy(const QString& order)
{
    return QString(DaoFixture::kJoin) + " ORDER BY " + order;
}

}  // namespace

// Covers both ends of a table record set. An empty one is at BOF and EOF at once, while one with
// rows stands on its first row after opening and can be at only one end at a time.
TEST_F(DaoRecordsets, TableRecordsetWalksInIndexOrder)
{
    auto empty = db->OpenRecordset("Tavo");
    EXPECT_EQ(empty->Type(), RecordsetType::Table);
    EXPECT_TRUE(empty->IsBOF());
    EXPECT_TRUE(empty->IsEOF());
    EXPECT_EQ(empty->RecordCount(), 0);
    EXPECT_DAO_ERROR(empty->MoveFirst(), Err::NoCurrentRecord);
    EXPECT_DAO_ERROR(empty->Value("Call"), Err::NoCurrentRecord);

    // The mixed case makes the order telling: compared byte by byte, "k1abc" would sort behind
    // "W1AW", but the index has to put it between "G3XYZ" and "K1ABD".
    for (const char* call : {"W1AW", "k1abc", "G3XYZ", "K1ABD"})
        AddQso(*db, call, 1);
    auto rs = db->OpenRecordset("Tavo");
    EXPECT_EQ(rs->Value("Call").toString(), "W1AW");  // on the first row at once
    EXPECT_EQ(rs->RecordCount(), 4);
    EXPECT_EQ(Walk(*rs, "Call"), QStringList({"W1AW", "k1abc", "G3XYZ", "K1ABD"}));
    // Index names match without regard to case, and Index gives back the spelling of the
    // definition.
    rs->SetIndex("icall");
    EXPECT_EQ(rs->Index(), "ICall");
    EXPECT_EQ(Walk(*rs, "Call"), QStringList({"G3XYZ", "k1abc", "K1ABD", "W1AW"}));

    // The walk above ended at EOF. One more step forward is an error, but a step back lands on the
    // last row.
    EXPECT_TRUE(rs->IsEOF());
    EXPECT_DAO_ERROR(rs->MoveNext(), Err::NoCurrentRecord);
    rs->MovePrevious();
    EXPECT_EQ(rs->Value("Call").toString(), "W1AW");
    rs->MoveFirst();
    rs->MovePrevious();
    // The mirror case at the front: the place before the first row has position -1, a further step
    // back throws, and a step forward returns to the first row.
    EXPECT_TRUE(rs->IsBOF());
    EXPECT_FALSE(rs->IsEOF());
    EXPECT_EQ(rs->AbsolutePosition(), -1);
    EXPECT_DAO_ERROR(rs->MovePrevious(), Err::NoCurrentRecord);
    rs->MoveNext();
    EXPECT_EQ(rs->Value("Call").toString(), "G3XYZ");
    EXPECT_DAO_ERROR(rs->SetIndex("INone"), Err::NotAnIndex);
}

// The rows by TavoIndex are A1=1, B2=2, b2=3, C3=4 and a Null call=5. B2 and b2 are equal keys to
// the index, which lets the cases tell the first of equal rows from the last.
TEST_F(DaoRecordsets, SeekComparesOnTheCurrentIndex)
{
    for (const char* call : {"A1", "B2", "b2", "C3"})
        AddQso(*db, call, 1);
    // Row 5 goes in with an empty text, and the statement after it turns that into Null.
    AddQso(*db, "", 1);
    db->Execute("UPDATE Tavo SET Call = NULL WHERE Call = ''");
    auto rs = db->OpenRecordset("Tavo");
    EXPECT_DAO_ERROR(rs->Seek("=", {"A1"}), Err::NoCurrentIndex);
    rs->SetIndex("ICall");

    // For equal keys "=" and ">=" stop at the first row (B2/2) and "<=" at the last (b2/3), while
    // ">" passes both and gives C3/4. Null is the lowest key: "<" with "A1" finds row 5, "=" with
    // a Null key finds it too, and ">" with Null gives A1/1.
    const struct {
        const char* comparison;
        QVariant key;
        const char* found;  // call and TavoIndex of the row found; empty: no match
    } cases[] = {
        {"=", "B2", "B2/2"},    {"=", "b2", "B2/2"},  {"=", "B1", ""},        {">=", "B1", "B2/2"},
        {">=", "B2", "B2/2"},   {">", "B2", "C3/4"},  {">", "C3", ""},        {"<", "B2", "A1/1"},
        {"<=", "B2", "b2/3"},   {"<", "A1", "/5"},    {"<=", "ZZ", "C3/4"},   {"=", QVariant(), "/5"},
        {">", QVariant(), "A1/1"},
    };
    for (const auto& c : cases) {
        rs->Seek(c.comparison, {c.key});
        const QString expected = c.found;
        EXPECT_EQ(rs->NoMatch(), expected.isEmpty()) << c.comparison << " " << qPrintable(c.key.toString());
        // A seek that finds nothing leaves no current row at all, unlike a failed find, which
        // keeps the row it started from.
        if (expected.isEmpty()) {
            EXPECT_TRUE(rs->IsEOF());
            EXPECT_DAO_ERROR(rs->Value("Call"), Err::NoCurrentRecord);
            continue;
        }
        EXPECT_EQ(rs->Value("Call").toString() + "/" + rs->Value("TavoIndex").toString(), expected)
            << c.comparison << " " << qPrintable(c.key.toString());
    }

    // A seek places the record set for moves in index order.
    rs->Seek("=", {"B2"});
    // The seek stopped at the first of the two equal keys, so the next row is its twin "b2" and
    // only then comes "C3".
    rs->MoveNext();
    EXPECT_EQ(rs->Value("Call").toString(), "b2");
    rs->MoveNext();
    EXPECT_EQ(rs->Value("Call").toString(), "C3");
    rs->Seek("=", {"A1"});
    rs->MovePrevious();
    EXPECT_FALSE(rs->Value("Call").isValid());  // the Null call sorts first
    EXPECT_EQ(rs->AbsolutePosition(), 0);

    EXPECT_DAO_ERROR(rs->Seek("<>", {"A1"}), Err::InvalidArgument);
    EXPECT_DAO_ERROR(rs->Seek("=", {"A1", 2}), Err::InvalidArgument);  // ICall has one field
    // A record set over a query has no index to seek on, even when the query is a whole table.
    auto dynaset = db->OpenRecordset("SELECT * FROM Tavo");
    EXPECT_DAO_ERROR(dynaset->Seek("=", {"A1"}), Err::NotSupported);
}

// IDupe runs over Date, Time, Call, Frequency and Mode, and the keys of a seek are matched to its
// fields in that order.
TEST_F(DaoRecordsets, SeekOnSeveralKeysFindsTheDuplicate)
{
    AddQso(*db, "K1ABC", 1, 20240115, 930, 14025, "USB");
    AddQso(*db, "K1ABC", 2, 20240115, 930, 14025, "CW");
    AddQso(*db, "K1ABC", 3, 20240115, 931, 14025, "CW");
    auto rs = db->OpenRecordset("Tavo");
    rs->SetIndex("IDupe");
    // Row 1 differs from the keys in Mode alone and row 3 in Time alone, so only a comparison of
    // all five fields gives row 2. The lower-case texts show that case does not count.
    rs->Seek("=", {20240115, 930, "k1abc", 14025, "cw"});
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Value("TavoIndex").toInt(), 2);
    rs->Seek("=", {20240115, 930, "K1ABC", 14025, "SSB"});
    EXPECT_TRUE(rs->NoMatch());
    rs->Seek("=", {"20240115", "0931"});  // texts convert to the fields' types; fewer keys match a prefix
    EXPECT_EQ(rs->Value("TavoIndex").toInt(), 3);
    rs->Seek(">", {20240115, 930, "K1ABC", 14025, "CW"});
    EXPECT_EQ(rs->Value("TavoIndex").toInt(), 1);  // "USB" follows "CW"
}

// A table record set sees rows as they come and go, whoever writes them. A dynaset keeps the set
// of rows it was opened with, as DynasetKeepsItsRowsWhileOthersWrite shows.
TEST_F(DaoRecordsets, TableRecordsetFollowsAppendsAndOtherWriters)
{
    // The alert history's pattern: read backwards from the newest row while new rows arrive through the
    // same record set and through SQL.
    for (int i = 1; i <= 3; ++i)
        AddQso(*db, QString("K%1").arg(i), i);
    auto rs = db->OpenRecordset("Tavo");
    rs->SetIndex("ILog");
    rs->MoveLast();
    EXPECT_EQ(rs->Value("Call").toString(), "K3");
    rs->MovePrevious();
    // The append happens in the middle of a backward walk. It must not move the current row, or
    // the walk would start again from the new end; so K2 is still current and the next step back
    // gives K1.
    rs->AddNew();
    rs->SetValue("Call", "K4");
    rs->Update();
    EXPECT_EQ(rs->Value("Call").toString(), "K2");  // the current row stays
    EXPECT_EQ(rs->RecordCount(), 4);
    AddQso(*db, "K5", 5);
    EXPECT_EQ(rs->RecordCount(), 5);
    rs->MovePrevious();
    EXPECT_EQ(rs->Value("Call").toString(), "K1");
    rs->MoveLast();
    EXPECT_EQ(rs->Value("Call").toString(), "K5");

    // The current row deleted by SQL reads as deleted; the next move goes on from its place.
    rs->MoveFirst();
    // Stands on K2 when SQL deletes it. The place in the index is kept, so the next move gives K3
    // rather than an error or the first row.
    rs->MoveNext();
    db->Execute("DELETE FROM Tavo WHERE Call = 'K2'");
    rs->MoveNext();
    EXPECT_EQ(rs->Value("Call").toString(), "K3");
    // ILog is the index on TavoIndex, so the key 4 is the row of K4.
    rs->Seek("=", {4});
    db->Execute("DELETE FROM Tavo WHERE Call = 'K4'");
    EXPECT_DAO_ERROR(rs->Value("Call"), Err::RecordDeleted);
    // Row 4 is gone, so the step back from 5 passes over the gap to 3.
    rs->Seek("=", {5});
    rs->MovePrevious();
    EXPECT_EQ(rs->Value("Call").toString(), "K3");
}

TEST_F(DaoRecordsets, TableRecordsetEditsWhileWalking)
{
    // Filling a new field row by row, as an upgrade does, and deleting by index key.
    for (int i = 1; i <= 30; ++i)
        AddQso(*db, QString("W%1").arg(i), i);
    auto rs = db->OpenRecordset("Tavo");
    int rows = 0;
    // Every row is written while the walk stands on it. The count of 30 shows that an update makes
    // the walk neither skip a row nor meet one twice.
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
        rs->Edit();
        rs->SetValue("Prefix", "K");
        rs->Update();
        ++rows;
    }
    EXPECT_EQ(rows, 30);
    // Counts through a query of its own, so the check does not lean on the record set that did the
    // writing.
    auto count = db->OpenRecordset("SELECT count(*) FROM Tavo WHERE Prefix = 'K'");
    EXPECT_EQ(count->Value(0).toInt(), 30);

    rs->SetIndex("ILog");
    // After a delete the record set stands in the gap: there is no row to read, yet moves go on
    // from there. From the gap at 10 the next row is 11, from the gap at 20 the one before is 19,
    // and 28 of the 30 rows are left.
    rs->Seek("=", {10});
    rs->Delete();
    EXPECT_DAO_ERROR(rs->Value("Call"), Err::RecordDeleted);
    rs->MoveNext();
    EXPECT_EQ(rs->Value("TavoIndex").toInt(), 11);
    rs->Seek("=", {20});
    rs->Delete();
    rs->MovePrevious();
    EXPECT_EQ(rs->Value("TavoIndex").toInt(), 19);
    EXPECT_EQ(rs->RecordCount(), 28);
}

TEST_F(DaoRecordsets, AddNewGivesTheKeyBeforeUpdate)
{
    AddQso(*db, "K1", 1);
    auto rs = db->OpenRecordset("Tavo");
    rs->AddNew();
    EXPECT_EQ(rs->GetEditMode(), EditMode::AddNew);
    // The counter value is drawn at AddNew, not at Update, so the key can be read while the record
    // is still pending. One row exists, so it is 2, and the seek below finds the stored row under
    // the same number.
    const int key = rs->Value("TavoIndex").toInt();
    EXPECT_EQ(key, 2);
    EXPECT_DAO_ERROR(rs->SetValue("TavoIndex", 99), Err::FieldNotUpdatable);
    rs->SetValue("Call", "K2");
    rs->Update();
    EXPECT_EQ(rs->GetEditMode(), EditMode::None);
    rs->SetIndex("ILog");
    rs->Seek("=", {key});
    EXPECT_EQ(rs->Value("Call").toString(), "K2");

    // A cancelled record does not give its key to the next one; nothing is stored.
    rs->AddNew();
    const int cancelled = rs->Value("TavoIndex").toInt();
    rs->CancelUpdate();
    rs->AddNew();
    // Only a greater number is asked for, not the next one: keys may have gaps, but a key once
    // handed out is not given again.
    EXPECT_GT(rs->Value("TavoIndex").toInt(), cancelled);
    rs->MoveFirst();  // a move drops the pending record
    // K1 and K2 are the rows stored; neither the cancelled record nor the one dropped by the move
    // has left anything.
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_DAO_ERROR(rs->Update(), Err::UpdateWithoutEdit);
    EXPECT_DAO_ERROR(rs->SetValue("Call", "X"), Err::UpdateWithoutEdit);
}

// Two connections to one file stand for two users, with the fixture's own connection closed before
// they open.
TEST_F(DaoRecordsets, SharedUsersGetDifferentKeys)
{
    db->Close();
    auto first = Database::Open(path);
    auto second = Database::Open(path);
    auto a = first->OpenRecordset("Tavo");
    auto b = second->OpenRecordset("Tavo");
    // Both records are pending before either is stored, so a key worked out from the highest
    // stored row would be the same for both.
    a->AddNew();
    b->AddNew();
    const int keyA = a->Value("TavoIndex").toInt();
    const int keyB = b->Value("TavoIndex").toInt();
    EXPECT_NE(keyA, keyB);
    // Stored in the opposite order to the AddNew calls. The check by keyA then shows that the
    // first record still went in under the number it was given.
    b->SetValue("Call", "B");
    b->Update();
    a->SetValue("Call", "A");
    a->Update();
    auto check = first->OpenRecordset("SELECT Call FROM Tavo WHERE TavoIndex = ?", RecordsetType::Snapshot, 0, {keyA});
    EXPECT_EQ(check->Value(0).toString(), "A");
}

TEST_F(DaoRecordsets, PrimaryKeyNeedsAValue)
{
    // TavoIndex is a plain Long in Awards, not a counter, so nothing fills it in and the primary
    // index refuses the Null.
    auto awards = db->OpenRecordset("Awards");
    awards->AddNew();
    awards->SetValue("ADate1", 20240101);
    EXPECT_DAO_ERROR(awards->Update(), Err::NullInKey);
    // The refused record is still pending, with its ADate1, so giving the missing key and calling
    // Update again is enough.
    awards->SetValue("TavoIndex", 1);
    awards->Update();
    awards->AddNew();
    awards->SetValue("TavoIndex", 1);
    EXPECT_DAO_ERROR(awards->Update(), Err::DuplicateKey);
    EXPECT_EQ(awards->GetEditMode(), EditMode::AddNew);  // the pending record stays after a failure
}

TEST_F(DaoRecordsets, JoinedRowsReadByQualifiedNames)
{
    const qint64 k1 = AddQso(*db, "K1ABC", 3);
    AddQso(*db, "W1AW", 1);
    db->Execute("INSERT INTO Awards (TavoIndex, ADate1) VALUES (?, 20240301)", {k1});
    // W1AW has the lower When and so comes first, although it was added second.
    auto rs = db->OpenRecordset(JoinOrderedBy("[When]"));
    EXPECT_EQ(rs->Type(), RecordsetType::Dynaset);
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->Value("call").toString(), "W1AW");
    EXPECT_FALSE(rs->Value("ADate1").isValid());  // no Awards row
    EXPECT_TRUE(rs->HasField("Tavo.TavoIndex"));
    EXPECT_TRUE(rs->HasField("awards.tavoindex"));
    EXPECT_FALSE(rs->HasField("TavoIndex"));  // shared by several tables
    EXPECT_DAO_ERROR(rs->Value("TavoIndex"), Err::ItemNotFound);
    // FieldName gives the bare name where only one table of the join has the field, and the table
    // with it where several do; the case comes from the definition, not from the question.
    EXPECT_EQ(rs->FieldName(rs->FieldIndex("tavo.call")), "Call");
    EXPECT_EQ(rs->FieldName(rs->FieldIndex("TAVO.TAVOINDEX")), "Tavo.TavoIndex");
    rs->MoveNext();
    EXPECT_EQ(rs->Value("Tavo.TavoIndex").toLongLong(), k1);
    EXPECT_EQ(rs->Value("Awards.TavoIndex").toLongLong(), k1);
    EXPECT_EQ(rs->Value("ADate1").toInt(), 20240301);
}

// K0 has When 100 and K9 has 91, so in this order position p holds the call K(9-p): position 7 is
// K2, and TavoIndex 4, which is K3, is at 6.
TEST_F(DaoRecordsets, PositionsBookmarksAndFinds)
{
    for (int i = 0; i < 10; ++i)
        AddQso(*db, QString("K%1").arg(i), 100 - i);  // When runs backwards
    auto rs = db->OpenRecordset(JoinOrderedBy("[When]"), RecordsetType::Snapshot);
    EXPECT_EQ(rs->RecordCount(), 10);
    EXPECT_EQ(rs->AbsolutePosition(), 0);
    rs->SetAbsolutePosition(7);
    EXPECT_EQ(rs->Value("Call").toString(), "K2");
    const QByteArray mark = rs->Bookmark();
    rs->MoveLast();
    EXPECT_EQ(rs->AbsolutePosition(), 9);
    rs->SetBookmark(mark);
    EXPECT_EQ(rs->AbsolutePosition(), 7);
    // Ten rows give the positions 0 to 9, so 10 is already outside.
    EXPECT_DAO_ERROR(rs->SetAbsolutePosition(10), Err::InvalidArgument);
    EXPECT_DAO_ERROR(rs->SetBookmark(QByteArray("junk")), Err::BadBookmark);
    EXPECT_DAO_ERROR(rs->SetBookmark(QByteArray(8, '\x7f')), Err::BadBookmark);

    rs->FindFirst("Tavo.TavoIndex = ?", {4});
    EXPECT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Value("Call").toString(), "K3");
    EXPECT_EQ(rs->AbsolutePosition(), 6);
    // A find goes on from the row beside the current one. K3 matches the pattern itself, yet
    // FindNext gives K2 at 7, and FindPrevious from there gives K3 again.
    rs->FindNext("Call LIKE 'K*'");
    EXPECT_EQ(rs->Value("Call").toString(), "K2");
    rs->FindPrevious("Call LIKE 'K*'");
    EXPECT_EQ(rs->Value("Call").toString(), "K3");
    rs->FindLast("Call LIKE 'K*'");
    EXPECT_EQ(rs->Value("Call").toString(), "K0");
    rs->FindFirst("Call = ?", {"nobody"});
    EXPECT_TRUE(rs->NoMatch());
    EXPECT_EQ(rs->Value("Call").toString(), "K0");  // stays where it was
    EXPECT_DAO_ERROR(rs->FindFirst("Call = = 1"), Err::CriteriaSyntax);
}

TEST_F(DaoRecordsets, QueriesThatCannotBeKeyedAreReadWhole)
{
    for (const char* call : {"K1", "K2", "K1", "W1"})
        AddQso(*db, call, 1);
    // Each count follows from the calls K1, K2, K1 and W1. DISTINCT, GROUP BY and UNION fold the
    // two K1 rows and give 3, while the nested SELECT keeps 4. A calculated column leaves the
    // query updatable, and so does a join without rows.
    const struct {
        const char* sql;
        bool updatable;
        int count;
    } cases[] = {
        {"SELECT * FROM Tavo WHERE Call LIKE 'K*'", true, 3},
        {"SELECT Call, [When] * 2 AS Twice FROM Tavo ORDER BY Twice", true, 4},
        {"SELECT DISTINCT Call FROM Tavo ORDER BY Call", false, 3},
        {"SELECT Call, count(*) FROM Tavo GROUP BY Call", false, 3},
        {"SELECT count(*) FROM Tavo", false, 1},
        {"SELECT Call FROM Tavo UNION SELECT MyCall FROM StationInfo", false, 3},
        {"SELECT * FROM (SELECT Call FROM Tavo)", false, 4},
        {"SELECT Tavo.Call, S.MyCall FROM Tavo, StationInfo AS S", true, 0},
    };
    for (const auto& c : cases) {
        auto rs = db->OpenRecordset(c.sql);
        EXPECT_EQ(rs->IsUpdatable(), c.updatable) << c.sql;
        EXPECT_EQ(rs->RecordCount(), c.count) << c.sql;
        if (!c.updatable && c.count > 0)
            EXPECT_DAO_ERROR(rs->Edit(), Err::NotUpdatable);
    }
    // A closing semicolon is taken; the last check of this test shows that a second statement
    // after it is not.
    auto distinct = db->OpenRecordset("SELECT DISTINCT Call FROM Tavo ORDER BY Call;", RecordsetType::Snapshot);
    EXPECT_EQ(Walk(*distinct, "Call"), QStringList({"K1", "K2", "W1"}));
    distinct->FindFirst("Call = ?", {"K2"});
    EXPECT_EQ(distinct->AbsolutePosition(), 1);
    EXPECT_DAO_ERROR(distinct->AddNew(), Err::ReadOnly);
    // A placeholder for which no value is given counts as an unknown name.
    EXPECT_DAO_ERROR(db->OpenRecordset("SELECT * FROM Tavo WHERE Call = ?"), Err::UnknownName);
    EXPECT_DAO_ERROR(db->OpenRecordset("SELECT * FROM Tavo; DELETE FROM Tavo"), Err::TrailingCharacters);
}

TEST_F(DaoRecordsets, AClauseWithoutItsConditionIsASyntaxError)
{
    for (const char* call : {"K1", "K2", "W1"})
        AddQso(*db, call, 1);
    // Dropping the empty condition would select every row (and a change or delete on the selection
    // would reach every row).
    for (const QString& sql : {QString("SELECT * FROM Tavo WHERE"), QString("SELECT * FROM Tavo WHERE  ORDER BY [When]"),
                               QString("SELECT * FROM Tavo WHERE ;"), QString("SELECT Call FROM Tavo ORDER BY"),
                               QString("SELECT * FROM Tavo WHERE Call = 'K1' ORDER BY"),
                               QString("SELECT * FROM Tavo LIMIT"),
                               QString(DaoFixture::kJoin) + " WHERE  ORDER BY [When] DESC;"}) {
        // Both kinds of record set must refuse the text, so each statement is tried as each of
        // them.
        for (RecordsetType type : {RecordsetType::Dynaset, RecordsetType::Snapshot}) {
            // Written out instead of using EXPECT_DAO_ERROR, so that a failure names the statement
            // of the loop that caused it.
            try {
                db->OpenRecordset(sql, type);
                ADD_FAILURE() << "no error for " << qPrintable(sql);
            } catch (const RtException& e) {
                EXPECT_EQ(e.Number(), Err::SyntaxError) << qPrintable(sql + ": " + e.Description());
            }
        }
    }
    // The counterpart with its condition in place still opens and gives K2 and W1.
    EXPECT_EQ(db->OpenRecordset("SELECT * FROM Tavo WHERE Call <> 'K1' ORDER BY [When]")->RecordCount(), 2);
    auto rs = db->OpenRecordset(QString(DaoFixture::kJoin));
    // Finds follow the same rule: an empty or blank criterion is an error and does not match every
    // row.
    EXPECT_DAO_ERROR(rs->FindFirst(""), Err::CriteriaSyntax);
    EXPECT_DAO_ERROR(rs->FindNext("  "), Err::CriteriaSyntax);
}

TEST_F(DaoRecordsets, EditThroughTheJoinWritesEachTable)
{
    // Only the Tavo row exists at first. The one Update below changes it and creates the Awards
    // and Address rows, which take their TavoIndex from the join.
    const qint64 key = AddQso(*db, "K1ABC", 1);
    auto rs = db->OpenRecordset(DaoFixture::kJoin);
    rs->Edit();
    rs->SetValue("Call", "K1XYZ");
    rs->SetValue("ADate1", 20240401);
    rs->SetValue("Address1", "1 Main St");
    rs->Update();
    EXPECT_EQ(rs->Value("Call").toString(), "K1XYZ");
    EXPECT_EQ(rs->Value("Awards.TavoIndex").toLongLong(), key);
    EXPECT_EQ(rs->Value("Address.TavoIndex").toLongLong(), key);
    auto awards = db->OpenRecordset("SELECT TavoIndex, ADate1 FROM Awards", RecordsetType::Snapshot);
    EXPECT_EQ(awards->RecordCount(), 1);
    EXPECT_EQ(awards->Value("TavoIndex").toLongLong(), key);
    EXPECT_EQ(awards->Value("ADate1").toInt(), 20240401);

    // The second write goes to the row created by the first.
    rs->Edit();
    rs->SetValue("ADate2", 20240402);
    rs->Update();
    // This snapshot was opened before the second write, so it is run again. Still one row means
    // that ADate2 went into the row already there.
    awards->Requery();
    EXPECT_EQ(awards->RecordCount(), 1);

    // A station field with no station row: the row is made and the QSO pointed at it.
    rs->Edit();
    rs->SetValue("MyCall", "W1AW");
    rs->Update();
    EXPECT_EQ(rs->Value("MyCall").toString(), "W1AW");
    // This link runs the other way: the new StationInfo row draws its own key, and Tavo.InfoIndex
    // has to receive it, or the join would not find the row.
    EXPECT_EQ(rs->Value("Tavo.InfoIndex"), rs->Value("StationInfo.InfoIndex"));
    EXPECT_TRUE(rs->Value("Tavo.InfoIndex").isValid());
    EXPECT_DAO_ERROR(rs->SetValue("Call", "X"), Err::UpdateWithoutEdit);
    rs->Edit();
    EXPECT_DAO_ERROR(rs->SetValue("Tavo.TavoIndex", 5), Err::FieldNotUpdatable);
    // Call holds 15 characters. The text of 16 is refused by SetValue itself, before any Update.
    EXPECT_DAO_ERROR(rs->SetValue("Call", QString(16, 'X')), Err::FieldTooSmall);

    // The refusal names the field and its size, under the number callers test.
    for (const auto& [field, size] : {std::pair{"Call", 15}, std::pair{"MyCall", 15}}) {
        try {
            rs->SetValue(field, QString(size + 1, 'X'));
            ADD_FAILURE() << field;
        } catch (const RtException& e) {
            EXPECT_EQ(e.Number(), Err::FieldTooSmall);
            EXPECT_TRUE(e.Description().startsWith(QStringLiteral("The field '%1' (%2 characters) is too small").arg(field).arg(size)))
                << qPrintable(e.Description());
        }
    }
}

TEST_F(DaoRecordsets, AddNewThroughTheJoinAppendsTheRow)
{
    AddQso(*db, "W1AW", 5);
    AddQso(*db, "G3XYZ", 1);
    auto rs = db->OpenRecordset(JoinOrderedBy("[When]"));
    rs->MoveLast();
    rs->AddNew();
    const QVariant key = rs->Value("Tavo.TavoIndex");
    // Two rows exist, so the pending one has key 3. Its Awards key is still Null, as nothing has
    // been set in that table yet.
    EXPECT_EQ(key.toInt(), 3);
    EXPECT_FALSE(rs->Value("Awards.TavoIndex").isValid());
    rs->SetValue("Call", "JA1AA");
    // When 3 lies between the stored 1 and 5. Sorted in, the row would be in the middle; instead
    // MoveLast finds it at the end.
    rs->SetValue("When", 3);
    rs->SetValue("ADate2", 20240501);
    rs->Update();
    EXPECT_EQ(rs->Value("Call").toString(), "W1AW");  // the current row stays
    EXPECT_EQ(rs->RecordCount(), 3);
    rs->MoveLast();  // added rows join the end, whatever the order
    EXPECT_EQ(rs->Value("Call").toString(), "JA1AA");
    EXPECT_EQ(rs->Value("Awards.TavoIndex"), key);
    EXPECT_EQ(rs->Value("ADate2").toInt(), 20240501);
    // LastModified is the bookmark of the row just added, so a caller can go to it although Update
    // left the current row alone.
    EXPECT_EQ(rs->Bookmark(), rs->LastModified());
    EXPECT_FALSE(rs->Value("Address.TavoIndex").isValid());  // nothing written there, nothing made
}

// All five QSOs point at the one StationInfo row, while each has Awards and Address rows of its
// own. A delete must take the latter along and leave the shared row.
TEST_F(DaoRecordsets, DeleteThroughTheJoinKeepsSharedRows)
{
    db->Execute("INSERT INTO StationInfo (MyCall) VALUES ('W1AW')");
    for (int i = 1; i <= 5; ++i) {
        const qint64 key = AddQso(*db, QString("K%1").arg(i), i, 20240101, 1200, 14025, "CW", 1);
        db->Execute("INSERT INTO Awards (TavoIndex, ADate1) VALUES (?, 1)", {key});
        db->Execute("INSERT INTO Address (TavoIndex, Address1) VALUES (?, 'x')", {key});
    }
    auto rs = db->OpenRecordset(JoinOrderedBy("[When]"));
    // Position 2 is K3. Once it is deleted K4 moves up, so the move to the next row gives K4 at
    // position 2 again, not 3.
    rs->SetAbsolutePosition(2);
    rs->Delete();
    EXPECT_EQ(rs->RecordCount(), 4);
    EXPECT_DAO_ERROR(rs->Value("Call"), Err::RecordDeleted);
    EXPECT_FALSE(rs->IsEOF());
    rs->MoveNext();
    EXPECT_EQ(rs->Value("Call").toString(), "K4");
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    // Deletes K5 at the end: the next move reaches EOF, and a step back from there gives K4.
    // Deleting K1 at the front mirrors this with BOF.
    rs->MoveLast();
    rs->Delete();
    rs->MoveNext();
    EXPECT_TRUE(rs->IsEOF());
    rs->MovePrevious();
    EXPECT_EQ(rs->Value("Call").toString(), "K4");
    rs->MoveFirst();
    rs->Delete();
    rs->MovePrevious();
    EXPECT_TRUE(rs->IsBOF());

    auto count = [&](const char* table) {
        auto c = db->OpenRecordset(QString("SELECT count(*) FROM ") + table);
        return c->Value(0).toInt();
    };
    // K2 and K4 are left of the five, each with its own Awards and Address rows.
    EXPECT_EQ(count("Tavo"), 2);
    EXPECT_EQ(count("Awards"), 2);
    EXPECT_EQ(count("Address"), 2);
    EXPECT_EQ(count("StationInfo"), 1);
}

TEST_F(DaoRecordsets, DeletingEveryRowFromTheFront)
{
    for (int i = 0; i < 50; ++i)
        AddQso(*db, QString("K%1").arg(i), i);
    auto rs = db->OpenRecordset(JoinOrderedBy("[When]"));
    // Read once before the loop because RecordCount falls with each delete. A loop that compared i
    // with the live count would stop after 25 of the 50 rows.
    const qint64 n = rs->RecordCount();
    rs->MoveFirst();
    for (qint64 i = 0; i < n; ++i) {
        rs->Delete();
        // Needed after each delete, which leaves no current row; the move takes the row that has
        // come to the front.
        rs->MoveNext();
    }
    EXPECT_TRUE(rs->IsEOF());
    EXPECT_EQ(rs->RecordCount(), 0);
    auto table = db->OpenRecordset("Tavo");
    EXPECT_EQ(table->RecordCount(), 0);
}

TEST_F(DaoRecordsets, DynasetKeepsItsRowsWhileOthersWrite)
{
    for (int i = 1; i <= 3; ++i)
        AddQso(*db, QString("K%1").arg(i), i);
    auto rs = db->OpenRecordset(JoinOrderedBy("[When]"));
    // Three changes behind the open dynaset's back: a row added, a row changed and a row deleted.
    // The count stays 3, since the deleted row keeps its place and the new one gets none.
    AddQso(*db, "K4", 4);
    db->Execute("UPDATE Tavo SET Mode = 'SSB' WHERE Call = 'K2'");
    db->Execute("DELETE FROM Tavo WHERE Call = 'K3'");
    EXPECT_EQ(rs->RecordCount(), 3);  // rows others add stay out
    rs->MoveNext();
    EXPECT_EQ(rs->Value("Mode").toString(), "SSB");  // rows are read when visited
    rs->MoveNext();
    EXPECT_DAO_ERROR(rs->Value("Call"), Err::RecordDeleted);
    EXPECT_DAO_ERROR(rs->Edit(), Err::RecordDeleted);
    // Runs the query again, and only then does K4 appear and the place of K3 vanish.
    rs->Requery();
    EXPECT_EQ(Walk(*rs, "Call"), QStringList({"K1", "K2", "K4"}));
}

// Two connections edit the same row but different fields, Mode here and Call there. The conflict
// is still raised, because the row has changed since Edit.
TEST_F(DaoRecordsets, SecondUpdateAfterAWriteConflictWins)
{
    AddQso(*db, "K1ABC", 1);
    db->Close();
    auto mine = Database::Open(path);
    auto theirs = Database::Open(path);
    auto a = mine->OpenRecordset(DaoFixture::kJoin);
    auto b = theirs->OpenRecordset("SELECT * FROM Tavo");
    a->Edit();
    a->SetValue("Mode", "SSB");
    b->Edit();
    b->SetValue("Call", "K1XYZ");
    b->Update();
    EXPECT_DAO_ERROR(a->Update(), Err::WriteConflict);
    EXPECT_EQ(a->Value("Call").toString(), "K1XYZ");  // their change is read in
    // No second Edit is needed: the pending Mode outlived the refusal. Only the field that was set
    // is written, so the other user's call stays and the row ends with both changes.
    a->Update();
    auto check = theirs->OpenRecordset("SELECT Call, Mode FROM Tavo", RecordsetType::Snapshot);
    EXPECT_EQ(check->Value("Call").toString(), "K1XYZ");
    EXPECT_EQ(check->Value("Mode").toString(), "SSB");
}

TEST_F(DaoRecordsets, RollbackUndoesRecordsetWrites)
{
    AddQso(*db, "K1", 1);
    // Opened before the transaction begins and used after the rollback: the same record set has to
    // show 4 rows inside and 1 afterwards, without being opened again.
    auto table = db->OpenRecordset("Tavo");
    db->BeginTrans();
    for (int i = 0; i < 3; ++i) {
        table->AddNew();
        table->SetValue("Call", QString("N%1").arg(i));
        table->Update();
    }
    EXPECT_EQ(table->RecordCount(), 4);
    db->Rollback();
    EXPECT_EQ(table->RecordCount(), 1);
    EXPECT_EQ(Walk(*table, "Call"), QStringList({"K1"}));
}

// A record set may outlive its database's Close. From then on it throws ObjectClosed for reads and
// moves alike, and so does the database object itself.
TEST_F(DaoRecordsets, ClosedDatabaseInvalidatesItsRecordsets)
{
    AddQso(*db, "K1", 1);
    auto rs = db->OpenRecordset("Tavo");
    db->Close();
    EXPECT_DAO_ERROR(rs->Value("Call"), Err::ObjectClosed);
    EXPECT_DAO_ERROR(rs->MoveNext(), Err::ObjectClosed);
    EXPECT_DAO_ERROR(db->Execute("DELETE FROM Tavo"), Err::ObjectClosed);
}

TEST_F(DaoRecordsets, NamedValuesBySeekOnATextKey)
{
    // One row per name, read and written through one table record set by seeks on its primary index.
    db->TableCreate({"Values", {FieldDef::Text("XName", 20), FieldDef::Text("XValue", 255)},
                     {IndexDef::FromFieldList("IValues", "XName", true, true)}});
    auto values = db->OpenRecordset("Values");
    values->SetIndex("IValues");
    // Looks the name up first and then adds or edits, so a name never gets two rows. The index
    // ignores case, so the third call below finds the row of the first and two rows remain.
    auto set = [&](const QString& name, const QString& value) {
        values->Seek("=", {name});
        if (values->NoMatch()) {
            values->AddNew();
            values->SetValue("XName", name);
        } else {
            values->Edit();
        }
        values->SetValue("XValue", value);
        values->Update();
    };
    set("ChangedSinceBackup", "False");
    set("PrefixVersion", "6.50");
    set("changedsincebackup", "True");
    EXPECT_EQ(values->RecordCount(), 2);
    values->Seek("=", {"CHANGEDSINCEBACKUP"});
    EXPECT_EQ(values->Value("XValue").toString(), "True");
    // The name keeps its first spelling, since the edit branch writes XValue only.
    EXPECT_EQ(values->Value("XName").toString(), "ChangedSinceBackup");
    values->Seek("=", {"LastBackup"});
    EXPECT_TRUE(values->NoMatch());
    // XName holds 20 characters. The seek finds no such name, so the error comes from SetValue on
    // the new record.
    EXPECT_DAO_ERROR(set(QString(21, 'N'), "x"), Err::FieldTooSmall);
}

TEST_F(DaoRecordsets, ListJoinGivesNullsForMissingRows)
{
    const qint64 k1 = AddQso(*db, "K1ABC", 1);
    db->TableCreate({"TempList", {FieldDef::Long("TavoIndex")}, {IndexDef::FromFieldList("ITemp", "TavoIndex", true, true)}});
    // No QSO has the number 999, so its row of the list joins to nothing.
    db->Execute("INSERT INTO TempList (TavoIndex) VALUES (?), (?)", {k1, 999});
    auto rs = db->OpenRecordset(
        "SELECT Tavo.*, Awards.* FROM (TempList LEFT JOIN Tavo ON TempList.TavoIndex = Tavo.TavoIndex) "
        "LEFT JOIN Awards ON Tavo.TavoIndex = Awards.TavoIndex",
        RecordsetType::Snapshot);
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->Value("Call").toString(), "K1ABC");
    // The list decides how many rows there are: the one without a QSO stays in the result, with
    // Null in each field read here.
    rs->MoveNext();
    EXPECT_FALSE(rs->Value("Call").isValid());
    EXPECT_FALSE(rs->Value("Tavo.TavoIndex").isValid());
    // Starts from the first row whatever the current one is, so it gets from row 1 back to row 0.
    // The Null key of the row without a QSO does no harm to the comparison.
    rs->FindFirst("Tavo.TavoIndex = ?", {k1});
    EXPECT_EQ(rs->AbsolutePosition(), 0);
}
