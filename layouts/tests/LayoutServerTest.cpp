// The layouts database: creation and upgrade, the demo copy, and layouts found by their exact name.

#include "layouts/LayoutServer.h"

#include "core/ProgramOptions.h"
#include "platform/Dao.h"
#include "testsupport/TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Data and program folders are separate here, because a Layouts.new is treated differently in
// each. SetUp does not open the database: the tests first put old, damaged or demo files in place
// and then open it themselves.
class LayoutDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramOptions::Current().sDataAreaName = data.path();
        ProgramOptions::Current().sInstallAreaName = install.path();
        LayoutServer::ResetForTest();
    }
    void TearDown() override
    {
        // The server lets go of the database before the options are reset and before the temporary
        // folders are removed along with the fixture.
        LayoutServer::ResetForTest();
        ProgramOptions::ResetCurrent();
    }
    LayoutServer& Server() { return LayoutServer::Get(); }
    QString DataFile(const QString& name) const { return data.filePath(name); }

    // Adds a layout of a header and n Text items.
    void AddLayout(const QString& name, int items, int qsos = 1)
    {
        // A layout with n items takes n + 1 rows, since the header is a row of its own:
        // AddLayout("QSL #2", 2, 3) stores three.
        auto rs = Server().LayoutDBGetRecordset(QString(), 1, false);
        ASSERT_TRUE(rs);
        LayoutHeader h;
        h.sLayoutName = name;
        // The header carries the highest QSO number, which GetQSOMax reads back.
        h.iMaxQSONumber = int16_t(qsos);
        h.xLayoutHeight = 1;
        h.xLayoutWidth = 2.5f;
        ASSERT_TRUE(Server().LayoutDBAddHeaderRecord(h, *rs));
        for (int i = 0; i < items; ++i) {
            LayoutItem it;
            // Items count from 1. The header is stored with sequence -999 and so sorts before
            // them.
            it.lItemSequence = i + 1;
            it.sItemTypeName = "Text";
            it.sItemSource = name + QString::number(i);
            // The tops fall while the sequence rises: 0.5 for the first item, 0.4 for the second.
            // Rows sorted by position would therefore come out in a different order from rows
            // sorted by sequence.
            it.xItemTop = float(0.5 - i * 0.1);
            ASSERT_TRUE(Server().LayoutDBAddLayoutRecord(name, *rs, it));
        }
    }
    // Reads the names the way a window does, through a combo box, so "(None)" is always the first
    // of them.
    QStringList Names()
    {
        QComboBox box;
        EXPECT_TRUE(Server().LayoutDBGetLayoutNames(&box, QString()));
        QStringList names;
        for (int i = 0; i < box.count(); ++i)
            names << box.itemText(i);
        return names;
    }
    // Counts the header too. The -1 keeps a recordset that could not be opened apart from a layout
    // without rows.
    int RowsOf(const QString& name)
    {
        auto rs = Server().LayoutDBGetRecordset(name, 4, true);
        return rs ? int(rs->RecordCount()) : -1;
    }

    QTemporaryDir data, install;
    TestSupport::ScriptedUiScope ui;
};

TEST_F(LayoutDb, MissingFileIsCreatedWithTableAndIndexSilently)
{
    ASSERT_TRUE(Server().LayoutDBInit());
    EXPECT_TRUE(ui.ui.Records().isEmpty());
    // Opens the file by its path, apart from the server, to see what was really written to disk.
    auto db = Dao::Database::Open(DataFile("Layouts.mdb"));
    const Dao::TableDef def = db->TableDefGet("Layouts");
    QStringList fields;
    // The type number is followed directly by the size for text fields only: "Name:1020" is type
    // 10 with size 20, "Source:10255" is type 10 with size 255, and "Sequence:4" is a plain type
    // 4.
    for (const auto& f : def.fields)
        fields << f.sName + ":" + QString::number(int(f.type)) + (f.type == Dao::FieldType::Text ? QString::number(f.iSize) : "");
    EXPECT_EQ(fields.join(','),
              "Name:1020,Sequence:4,Type:1020,QSONumber:3,Top:6,Left:6,Height:6,Width:6,Source:10255,Font:10255,"
              "Justify:1010,Thickness:3,ColorFore:4,ColorBack:4,Border:103,ColorBorder:4,Options:4");
    // An ASSERT, because the lines below look the index up by name.
    ASSERT_TRUE(def.HasIndex("ILayouts"));
    EXPECT_EQ(def.Index("ILayouts").FieldList(), "Name;Sequence");
    // Not unique, so the index itself does not stop two rows with the same name and sequence.
    EXPECT_FALSE(def.Index("ILayouts").bUnique);
}

// A layouts table that a full disk left without its index gets it at the next open.
TEST_F(LayoutDb, ATableLeftWithoutItsIndexGetsItAtTheNextOpen)
{
    ASSERT_TRUE(Server().LayoutDBInit());
    // Only the index is taken away; the table stays, so the next LayoutDBInit meets a file that
    // looks complete except for this.
    Dao::Database::Open(DataFile("Layouts.mdb"))->IndexDelete("Layouts", "ILayouts");
    ASSERT_TRUE(Server().LayoutDBInit());
    EXPECT_TRUE(Dao::Database::Open(DataFile("Layouts.mdb"))->TableDefGet("Layouts").HasIndex("ILayouts"));
    EXPECT_TRUE(ui.ui.Records().isEmpty());
}

TEST_F(LayoutDb, OldFileGainsQSONumberAndReadsDefaults)
{
    {
        auto db = Dao::Database::Create(DataFile("Layouts.mdb"));
        Dao::TableDef def;
        def.sName = "Layouts";
        using F = Dao::FieldDef;
        // The full field list except for QSONumber, which the open has to add.
        def.fields = {F::Text("Name", 20),    F::Long("Sequence"),  F::Text("Type", 20),    F::Single("Top"),
                      F::Single("Left"),      F::Single("Height"),  F::Single("Width"),     F::Text("Source", 255),
                      F::Text("Font", 255),   F::Text("Justify", 10), F::Integer("Thickness"), F::Long("ColorFore"),
                      F::Long("ColorBack"),   F::Text("Border", 3), F::Long("ColorBorder"), F::Long("Options")};
        db->TableCreate(def);
        // The colours are not given and the items have no Justify, so the reads below also meet
        // nulls.
        db->Execute("INSERT INTO Layouts (Name, Sequence, Type, Height, Justify) VALUES "
                    "('Old', -999, 'Header', 1.5, 'CM'), ('Old', 1, 'Data', 0, NULL), ('Old', 2, 'Line', 0, NULL)");
    }
    ASSERT_TRUE(Server().LayoutDBOpen());
    EXPECT_EQ(Server().Database()->TableDefGet("Layouts").Field("QSONumber").type, Dao::FieldType::Integer);
    auto rs = Server().LayoutDBGetRecordset("Old", 4, true);
    ASSERT_TRUE(rs);
    QList<int> qso;
    std::unique_ptr<LayoutItem> header;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        auto item = Server().LayoutDBGetLayoutItem(*rs);
        qso << item->iQSONumber;
        // Only the first row, the header, is kept. Its QSO number is noted above, before the item
        // is moved away.
        if (!header)
            header = std::move(item);
    }
    // The added field has no value in these rows. The Data item then reads as QSO 1, while the
    // header and the Line read as 0.
    EXPECT_EQ(qso, (QList<int>{0, 1, 0}));
    // A missing background colour reads as white.
    EXPECT_EQ(header->lItemColorBack, 0xFFFFFF);
    auto h = LayoutServer::ItemToHeader("Old", *header);
    // The header row itself reads 0 above, yet the header made from it allows one QSO: the number
    // is raised to at least 1 on the way.
    EXPECT_EQ(h->iMaxQSONumber, 1);
    EXPECT_FALSE(h->bLayoutInches);
    EXPECT_FLOAT_EQ(h->xLayoutHeight, 1.5f);
    // Starts at a value the layout does not have, so the 1 below must come from the call.
    int count = 7;
    EXPECT_TRUE(Server().GetQSOMax("Old", count));
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(ui.ui.Records().isEmpty());
}

// A name with search characters is one layout: loading, copying and deleting touch it alone.
TEST_F(LayoutDb, LayoutsAreFoundByTheirExactName)
{
    ASSERT_TRUE(Server().LayoutDBOpen());
    // In an Access LIKE pattern # stands for any one digit and * for any run of characters, so
    // "QSL #2" taken as a pattern would also find "QSL 12" and "QSL 22". The apostrophe in
    // "O'Brien*" would end a quoted SQL text too early.
    AddLayout("QSL #2", 2, 3);
    AddLayout("QSL 12", 1);
    AddLayout("QSL 22", 1);
    AddLayout("O'Brien*", 1);
    EXPECT_EQ(RowsOf("QSL #2"), 3);
    EXPECT_EQ(RowsOf("O'Brien*"), 2);
    int count = 0;
    EXPECT_TRUE(Server().GetQSOMax("QSL #2", count));
    EXPECT_EQ(count, 3);

    // The target name has quotes as well, so the copy has to write such a name and not just find
    // it.
    ASSERT_TRUE(Server().LayoutDBCopyLayout("QSL #2", "Copy 'x'"));
    EXPECT_EQ(RowsOf("Copy 'x'"), 3);
    ASSERT_TRUE(Server().LayoutDBDeleteRecords("QSL #2"));
    // "QSL 12" and "QSL 22" are still there, which shows that the delete did not read # as a
    // digit.
    EXPECT_EQ(Names(), (QStringList{"(None)", "Copy 'x'", "O'Brien*", "QSL 12", "QSL 22"}));

    // Sorted, the header comes first and the items by their drawing order.
    auto rs = Server().LayoutDBGetRecordset("Copy 'x'", 4, true);
    QList<int> seq;
    for (; !rs->IsEOF(); rs->MoveNext())
        seq << Server().LayoutDBGetLayoutItem(*rs)->lItemSequence;
    EXPECT_EQ(seq, (QList<int>{-999, 1, 2}));

    // An empty name means every layout, so this clears the table.
    ASSERT_TRUE(Server().LayoutDBDeleteRecords(QString()));
    EXPECT_EQ(Names(), QStringList{"(None)"});
    EXPECT_TRUE(ui.ui.Records().isEmpty());
}

TEST_F(LayoutDb, NamesSelectOnlyAnExactMatch)
{
    ASSERT_TRUE(Server().LayoutDBOpen());
    AddLayout("Big", 0);
    AddLayout("Small", 0);
    QComboBox box;
    // One box is filled four times. The count of 3, "(None)", Big and Small, shows that each call
    // clears the old entries first. "small" selects nothing because the match respects case.
    for (const auto& [match, selected] : std::vector<std::pair<QString, QString>>{
             {"Small", "Small"}, {"small", "(None)"}, {"Gone", "(None)"}, {"", "(None)"}}) {
        ASSERT_TRUE(Server().LayoutDBGetLayoutNames(&box, match));
        EXPECT_EQ(box.currentText(), selected) << match.toStdString();
        EXPECT_EQ(box.count(), 3);
    }
}

TEST_F(LayoutDb, QSOMaxOfAnUndefinedLayoutLeavesTheCount)
{
    ASSERT_TRUE(Server().LayoutDBOpen());
    int count = 5;
    // On failure the caller's count stays as it was, so a caller may set a default beforehand.
    EXPECT_FALSE(Server().GetQSOMax("Nothing", count));
    EXPECT_EQ(count, 5);
    ASSERT_EQ(ui.ui.Records().size(), 1);
    EXPECT_EQ(ui.ui.Records()[0].title, "GetQSOMax");
    EXPECT_TRUE(ui.ui.Records()[0].text.startsWith("Layout 'Nothing' empty or not defined"));

    // A file that is no database: no count and the open's own message only.
    LayoutServer::ResetForTest();
    ui.ui.ClearRecords();
    QFile::remove(DataFile("Layouts.mdb"));
    TestSupport::WriteBytes(DataFile("Layouts.mdb"), "not a database at all, just some text to refuse");
    // Nothing has opened the database since the reset: GetQSOMax does so itself. When that fails
    // it stops there, without adding its own "empty or not defined" message.
    EXPECT_FALSE(Server().GetQSOMax("Nothing", count));
    EXPECT_EQ(count, 5);
    ASSERT_EQ(ui.ui.Records().size(), 1);
    EXPECT_EQ(ui.ui.Records()[0].title, "Open Layout Table");
}

// Writes a "Layouts.new" holding the given layout names, each with a header only.
void MakeNewFile(const QString& path, const QStringList& names)
{
    // Clears away a file of an earlier call, so the new one holds just the names given.
    QFile::remove(path);
    auto db = Dao::Database::Create(path);
    Dao::TableDef def;
    def.sName = "Layouts";
    // Only five of the table's fields are present, so the copy has to manage with a source that
    // lacks the others.
    def.fields = {Dao::FieldDef::Text("Name", 20), Dao::FieldDef::Long("Sequence"), Dao::FieldDef::Text("Type", 20),
                  Dao::FieldDef::Integer("QSONumber"), Dao::FieldDef::Single("Width")};
    db->TableCreate(def);
    // The name goes in as a parameter and needs no quoting.
    for (const QString& name : names)
        db->Execute("INSERT INTO Layouts (Name, Sequence, Type, QSONumber, Width) VALUES (?, -999, 'Header', 2, 3.5)",
                    {name});
}

TEST_F(LayoutDb, DemoLayoutsOfTheDataFolderAreCopiedOnceAndTheFileDeleted)
{
    ASSERT_TRUE(Server().LayoutDBOpen());
    AddLayout("demo 1", 1);
    // Closed so that the open below goes through its start again and finds the new file.
    Server().LayoutDBClose();
    MakeNewFile(DataFile("Layouts.new"), {"Demo 1", "DEMO 2", "Sample"});
    ASSERT_TRUE(Server().LayoutDBOpen());
    // Only "DEMO 2" is added. "Demo 1" counts as present because case is ignored, and "Sample",
    // without "demo" in its name, is left out.
    EXPECT_EQ(Names(), (QStringList{"(None)", "demo 1", "DEMO 2"}));
    // Still the header and one item: the header of the same name in the new file was not added to
    // the operator's layout.
    EXPECT_EQ(RowsOf("demo 1"), 2);
    int count = 0;
    EXPECT_TRUE(Server().GetQSOMax("DEMO 2", count));
    // The 2 is the QSONumber written by MakeNewFile, so the row's values came across and not just
    // its name.
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(QFile::exists(DataFile("Layouts.new")));
    EXPECT_TRUE(ui.ui.Records().isEmpty());
}

TEST_F(LayoutDb, ProgramFolderCopyIsKeptAndAppliedOnce)
{
    const QString shipped = install.filePath("Layouts.new");
    MakeNewFile(shipped, {"Demo A"});
    ASSERT_TRUE(Server().LayoutDBInit());
    // Unlike the copy in the data folder, the one in the program folder is not deleted after use.
    EXPECT_TRUE(QFile::exists(shipped));
    ASSERT_TRUE(Server().LayoutDBOpen());
    EXPECT_EQ(Names(), (QStringList{"(None)", "Demo A"}));
    // The operator deletes the demo: the same shipped file does not bring it back.
    ASSERT_TRUE(Server().LayoutDBDeleteRecords("Demo A"));
    // Closing and opening again gives the copy another chance to run; the list below shows that it
    // does not.
    Server().LayoutDBClose();
    ASSERT_TRUE(Server().LayoutDBOpen());
    EXPECT_EQ(Names(), QStringList{"(None)"});
}

TEST_F(LayoutDb, LabelTableFieldsOfOlderVersionsAreResizedKeepingTheirValues)
{
    {
        auto db = Dao::Database::Create(DataFile("Layouts.mdb"));
        // Older widths: Mode 6, Frequency 9 and Zone 2, with two rows whose values must survive
        // the change.
        db->TableCreate({"QSLLabels",
                         {Dao::FieldDef::Text("Call", 15), Dao::FieldDef::Text("Mode", 6),
                          Dao::FieldDef::Text("Frequency", 9), Dao::FieldDef::Text("Zone", 2)},
                         {}});
        db->TableCreate({"MailingLabels", {Dao::FieldDef::Text("Mode", 8), Dao::FieldDef::Text("Frequency", 9)}, {}});
        db->Execute("INSERT INTO QSLLabels (Call, Mode, Frequency, Zone) VALUES ('K1AB', 'SSB', '14.025', '05'), "
                    "('W2C', 'RTTY', '7.040', '04')");
    }
    ASSERT_TRUE(Server().LayoutDBInit());
    auto db = Dao::Database::Open(DataFile("Layouts.mdb"));
    const auto def = db->TableDefGet("QSLLabels");
    // Mode grows from 6 to 8, Frequency from 9 to 11 and Zone from 2 to 6, while Call keeps its
    // 15.
    EXPECT_EQ(def.Field("Mode").iSize, 8);
    EXPECT_EQ(def.Field("Frequency").iSize, 11);
    EXPECT_EQ(def.Field("Zone").iSize, 6);
    EXPECT_EQ(def.Field("Call").iSize, 15);
    EXPECT_EQ(db->TableDefGet("MailingLabels").Field("Frequency").iSize, 11);
    // No helper field may be left behind once the values are in the resized one.
    EXPECT_FALSE(def.HasField("ModeTemp"));
    EXPECT_FALSE(def.HasField("FrequencyTemp"));
    // Eight and ten characters, too long for the old widths of 6 and 9, so the new sizes hold for
    // real values.
    db->Execute("UPDATE QSLLabels SET Mode = 'PSK31ABC', Frequency = '122250.000' WHERE Call = 'W2C'");
    // Sorted by call, K1AB comes first. The update above did not touch it, so these are the values
    // from before the resize.
    auto rs = db->OpenRecordset("SELECT Call, Mode, Frequency, Zone FROM QSLLabels ORDER BY Call",
                                Dao::RecordsetType::Snapshot);
    EXPECT_EQ(rs->Value("Mode").toString(), "SSB");
    EXPECT_EQ(rs->Value("Frequency").toString(), "14.025");
    EXPECT_EQ(rs->Value("Zone").toString(), "05");
    EXPECT_TRUE(ui.ui.Records().isEmpty());
}

TEST(LayoutNames, TypeAndJustifyCodes)
{
    // Case does not matter in type names. A header is no drawable type and gives -1, while an
    // unknown name such as "Blob" falls back to 0.
    EXPECT_EQ(LayoutServer::TypeNameToIndex("picture"), 4);
    EXPECT_EQ(LayoutServer::TypeNameToIndex("HEADER"), -1);
    EXPECT_EQ(LayoutServer::TypeNameToIndex("Background"), 5);
    EXPECT_EQ(LayoutServer::TypeNameToIndex("Blob"), 0);
    EXPECT_EQ(LayoutServer::JustifyNameToIndex("bottom"), 1);
    EXPECT_EQ(LayoutServer::JustifyNameToIndex("Center"), 2);
    EXPECT_EQ(LayoutServer::JustifyNameToIndex("Top"), 0);
    // Only the metric units turn inches off; an empty unit counts as inches, in whatever case the
    // word is written.
    for (const auto& [justify, inches] :
         std::vector<std::pair<QString, bool>>{{"Inches", true}, {"", true}, {"INCHES", true}, {"cm", false}, {"mm", false}}) {
        LayoutItem it;
        it.sItemJustify = justify;
        EXPECT_EQ(LayoutServer::ItemToHeader("x", it)->bLayoutInches, inches) << justify.toStdString();
    }
}

}  // namespace
