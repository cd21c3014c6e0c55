// Older logs brought up to the current layout at open, their QSOs kept.

#include "logdb/tests/LogDbFixture.h"
#include "platform/tests/DaoFixture.h"

using Dao::FieldDef;
using Dao::IndexDef;
using LogDbTest::Fixture;
class LogUpgrade : public Fixture {};

namespace {

// The QSO table of an early log: the first nineteen fields with Mode of the given size, the two retired
// fields, the first four indexes, and whatever extra fields a test asks for. No other table.
void OldLog(const QString& path, int modeSize, const QList<FieldDef>& extra = {}, bool powerSingle = true)
{
    auto db = Dao::Database::Create(path);
    Dao::TableDef tavo;
    tavo.sName = "Tavo";
    tavo.fields = {FieldDef::Long("Date"),      FieldDef::Double("When"),
                   FieldDef::Integer("Time"),   FieldDef::Text("Call", 15),
                   FieldDef::Text("CallStation", 15), FieldDef::Text("CallOperator", 15),
                   FieldDef::Long("Frequency"), FieldDef::Integer("Mhz"),
                   FieldDef::Text("RSTOut", 7), FieldDef::Text("RSTIn", 7),
                   FieldDef::Text("Mode", modeSize), powerSingle ? FieldDef::Single("Power") : FieldDef::Double("Power"),
                   FieldDef::Integer("Zone"),   FieldDef::Text("QTH", 40),
                   FieldDef::Text("Prefix", 7), FieldDef::Text("Country", 30),
                   FieldDef::Text("QSLVia", 40), FieldDef::Long("QSLSent"),
                   FieldDef::Long("QSLRcvd"),   FieldDef::Text("Name", 40),
                   FieldDef::Text("Notes", 100)};
    tavo.fields += extra;
    tavo.indexes = {IndexDef::FromFieldList("IDate", "Date", false, false),
                    IndexDef::FromFieldList("ICall", "Call", false, false),
                    IndexDef::FromFieldList("IMhz", "Mhz", false, false),
                    IndexDef::FromFieldList("IMode", "Mode", false, false)};
    db->TableCreate(tavo);
    const struct {
        const char* call;
        const char* station;
        const char* mode;
        const char* prefix;
        const char* qth;
        QVariant zone;
    } rows[] = {
        {"W1AW", "N1XX", "RTTY", "W", "Portland, Maine", QVariant()},
        {"K6AB", "", "SSB", "W", "California", 5},
        {"VE3XYZ", "", "CW", "VE", "Toronto, Ontario", -1},
        {"DL1ABC", "", "PSK31", "DL", "Berlin", QVariant()},
    };
    int n = 0;
    for (const auto& r : rows) {
        ++n;
        db->Execute("INSERT INTO Tavo ([Date], [When], [Time], [Call], [CallStation], [Mode], [Prefix], [QTH], [Zone]) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {20000100 + n, 2000010000000.0 + n, 1200, r.call, r.station, r.mode, r.prefix, r.qth, r.zone});
    }
    db->Close();
}

QStringList FieldNames(Dao::Database& db, const QString& table)
{
    QStringList names;
    for (const FieldDef& f : db.TableDefGet(table).fields)
        names << f.sName;
    return names;
}

}  // namespace

TEST_F(LogUpgrade, OldLayoutLogIsUpgradedWithItsQsos)
{
    const QString path = DataPath("old.log");
    OldLog(path, 6);
    ASSERT_TRUE(Open(path)) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << qPrintable(scope.ui.Texts().join('\n'));

    // Mode was made anew at its new size and stands after the upgrade's fields; the key came last.
    EXPECT_EQ(FieldNames(Db(), "Tavo").join(','),
              "Date,When,Time,Call,Frequency,Mhz,RSTOut,RSTIn,Power,Zone,QTH,Prefix,Country,QSLVia,QSLSent,QSLRcvd,"
              "Name,Notes,Grid,IOTA,County,State,TimeOff,SatelliteName,SatelliteMode,ContestOut,ContestIn,InfoIndex,"
              "LOTWSent,LOTWRCVD,eQSLSent,eQSLRcvd,Mode,TavoIndex");
    const Dao::TableDef tavo = Db().TableDefGet("Tavo");
    EXPECT_EQ(tavo.Field("Mode").iSize, 8);
    EXPECT_EQ(tavo.Index("IDupe").FieldList(), "Date;Time;Call;Frequency;Mode");
    for (const char* index : {"IDate", "ICall", "IMhz", "IMode", "IPrefix", "ILog", "IWhen"})
        EXPECT_TRUE(tavo.HasIndex(index)) << index;
    QStringList tables = Db().TableNames();
    tables.sort();
    EXPECT_EQ(tables.join(','), "Address,Awards,StationInfo,Tavo,Values");

    // The QSOs are all there, keyed in their order, with the state (and a missing zone) filled in.
    EXPECT_EQ(Rows("SELECT TavoIndex, Call, Mode, State, Zone FROM Tavo ORDER BY TavoIndex"),
              "1|W1AW|RTTY|ME|5 / 2|K6AB|SSB|CA|5 / 3|VE3XYZ|CW|ON|4 / 4|DL1ABC|PSK31||");
    EXPECT_TRUE(TavoDB::Get().bChangedSinceBackup);  // the size change marked it
    EXPECT_TRUE(window.Commented("Updating log file...", 0));
    EXPECT_TRUE(window.Commented("Updating database...", LogWindowLink::CommentBlink));
    EXPECT_FALSE(window.appPointer.last());

    // A wider Mode takes a longer mode now.
    Db().Execute("UPDATE Tavo SET Mode = ? WHERE Call = ?", {"OLIVIA16", "DL1ABC"});
}

TEST_F(LogUpgrade, UpgradeCompletesHalfMadeGroupsAndKeepsWiderFields)
{
    // An interrupted earlier upgrade left TempMode and Grid without the rest of its group; the power
    // is a Double.
    const QString partial = DataPath("partial.log");
    OldLog(partial, 6, {FieldDef::Text("Grid", 8), FieldDef::Text("TempMode", 8)}, false);
    ASSERT_TRUE(Open(partial)) << qPrintable(scope.ui.Texts().join('\n'));
    const QStringList fields = FieldNames(Db(), "Tavo");
    EXPECT_EQ(fields.mid(fields.indexOf("Grid"), 4).join(','), "Grid,IOTA,County,State");
    for (const char* absent : {"TempMode", "CallStation", "CallOperator"})
        EXPECT_FALSE(fields.contains(absent)) << absent;
    EXPECT_EQ(Rows("SELECT State FROM Tavo WHERE Call = 'W1AW'"), "ME");
    EXPECT_FALSE(TavoDB::Get().bPowerSingle);
    Close();

    // A Mode wider than the program's keeps its size and its values.
    const QString wide = DataPath("wide.log");
    OldLog(wide, 12);
    {
        auto db = Dao::Database::Open(wide);
        db->Execute("UPDATE Tavo SET Mode = ? WHERE Call = ?", {"CONTESTI-4", "W1AW"});
    }
    ASSERT_TRUE(Open(wide)) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_EQ(Db().TableDefGet("Tavo").Field("Mode").iSize, 12);
    EXPECT_EQ(Rows("SELECT Mode FROM Tavo WHERE Call = 'W1AW'"), "CONTESTI-4");
    EXPECT_TRUE(scope.ui.Records().isEmpty());
}

TEST_F(LogUpgrade, LogWhoseTextComparedAToZOnlyIsUpgradedAtOpen)
{
    const QString path = NewLog("nocase.log");
    Db().Execute("INSERT INTO StationInfo (MyCall, MyCity) VALUES ('XX9XX', 'Örebro')");
    Db().Execute("INSERT INTO Tavo ([Date], [When], [Time], [Call], [Name], [InfoIndex]) VALUES "
                 "(20240115, 2024011512000, 1200, 'DL1ABC', 'Jörg MÜLLER', 1)");
    Close();
    DaoFixture::AsMadeWithNocase(path);

    // Read-only, nothing can change: the log opens as it is.
    Tavo::Get().sCurrentLogPath = path;
    ASSERT_TRUE(TavoDB::LogOpen(path, false, true)) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_TRUE(Db().TextCollationDue());
    EXPECT_EQ(Rows("SELECT count(*) FROM Tavo WHERE Name = 'jörg müller'"), "0");
    Close();

    window.Clear();
    ASSERT_TRUE(Open(path)) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_TRUE(window.Commented("Updating database...", LogWindowLink::CommentBlink));
    EXPECT_FALSE(Db().TextCollationDue());
    EXPECT_EQ(Rows("SELECT count(*) FROM sqlite_master WHERE instr(upper(sql), 'COLLATE NOCASE') > 0"), "0");
    EXPECT_EQ(Rows("SELECT Call FROM Tavo WHERE Name = 'jörg müller'"), "DL1ABC");
    EXPECT_EQ(Rows("SELECT InfoIndex FROM StationInfo WHERE MyCity = 'ÖREBRO'"), "1");
    EXPECT_EQ(Rows("SELECT TavoIndex FROM Tavo"), "1");
    Close();

    // Once done, an open finds nothing to do.
    window.Clear();
    ASSERT_TRUE(Open(path));
    EXPECT_FALSE(window.Commented("Updating database...", LogWindowLink::CommentBlink));
}
