// The label sort tables: made on first use (or given When), labels back in print order, grouped into
// printed labels by call, layout and the layout's QSOs per label, and a failed batch leaving nothing.

#include "layouts/LayoutServer.h"

#include "core/MTime.h"
#include "core/ProgramOptions.h"
#include "core/TavoInfo.h"
#include "layouts/LabelInfo.h"
#include "logdb/LogEntry.h"
#include "logdb/LogRecords.h"
#include "platform/Dao.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// The fixture gives each test an empty data folder and freshly reset singletons, so label tables
// start out missing and are made by the calls under test. Tests build labels with Label, queue
// them through the LayoutServer and read them back with Groups, which turns every printed label
// into one string that can be compared. The scripted user interface records message boxes, and
// Boxes lets a test check that work went silently or with a given message. Layout headers matter
// only to grouping, so tests that need several QSOs per label call AddLayout first.
class LabelTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Options, program info and server are reached through static accessors and so outlive a
        // test. The folder is set before the server reset, so that whatever the server opens
        // afterwards lies in this test's own directory.
        ProgramOptions::Current().sDataAreaName = data.path();
        ProgramOptions::Current().sInstallAreaName = data.path();
        TavoInfo::ResetCurrent();
        LayoutServer::ResetForTest();
        MTime::UniqueTimeKeyReset();
    }
    void TearDown() override
    {
        // TearDown runs while the member data still exists, so the server is reset before its
        // folder is deleted with the fixture. The options that name the folder go last.
        LayoutServer::ResetForTest();
        TavoInfo::ResetCurrent();
        ProgramOptions::ResetCurrent();
    }
    LayoutServer& Server() { return LayoutServer::Get(); }

    static LabelInfo Label(const QString& call, const QString& date, const QString& time, int type = 1,
                           const QString& layout = {})
    {
        LabelInfo l;
        l.iLabelType = int16_t(type);
        l.sLayoutName = layout;
        l.oLogEntry->x_callsign = call;
        // The prefix is the first key of the ILabels index, ahead of the call, so it must be
        // filled for the print order to come out. One letter is enough here: A, K and W sort the
        // test calls.
        l.oLogEntry->x_prefix = call.left(1);
        l.oLogEntry->x_qsodate = date;
        l.oLogEntry->x_qsotime = time;
        l.sLine(1, call + QLatin1Char(' ') + time);
        return l;
    }

    // Adds a header row alone, without items; grouping needs just the layout's name and its QSO
    // count. The ASSERT macros leave this helper, not the calling test, so a failure here is
    // recorded while the test carries on.
    void AddLayout(const QString& name, int qsos)
    {
        ASSERT_TRUE(Server().LayoutDBOpen());
        auto rs = Server().LayoutDBGetRecordset(QString(), 1, false);
        ASSERT_TRUE(rs);
        LayoutHeader h;
        h.sLayoutName = name;
        h.iMaxQSONumber = int16_t(qsos);
        h.xLayoutWidth = 3.5f;
        h.xLayoutHeight = 1.5f;
        ASSERT_TRUE(Server().LayoutDBAddHeaderRecord(h, *rs));
    }

    // Every group of a type, each as its first lines joined.
    QStringList Groups(int type, bool multi = true)
    {
        QStringList groups;
        auto rs = Server().LabelsDBGetRecords(type, 4, QString());
        // EXPECT with a manual return is used because ASSERT can't stand in a function that
        // returns a value.
        EXPECT_TRUE(rs);
        if (!rs)
            return groups;
        for (;;) {
            const auto group = Server().LabelsDBGetCollection(*rs, multi);
            EXPECT_TRUE(group.has_value());
            // Two different ends: an empty group means that the records are used up, while no
            // value means a failed read, which the EXPECT above has already recorded. Both hand
            // back the groups gathered so far.
            if (!group || group->empty())
                return groups;
            QStringList texts;
            for (const LabelInfo& l : *group)
                texts << l.sLine(1);
            // A printed label of three QSOs becomes "K1A 0101+K1A 0102+K1A 0103", so the plus
            // signs show what was joined and the list entries show where a new label began.
            groups << texts.join(QLatin1Char('+'));
        }
    }

    QStringList Boxes() const
    {
        QStringList boxes;
        for (const auto& r : ui.ui.Records())
            boxes << r.title + QLatin1Char('|') + r.text;
        return boxes;
    }

    QTemporaryDir data;
    TestSupport::ScriptedUiScope ui;
};

}  // namespace

TEST_F(LabelTables, MadeOnFirstUseWithEveryFieldAndTheIndex)
{
    // Erasing counts as a first use: the table doesn't exist yet, and the call makes it with its
    // index instead of failing.
    ASSERT_TRUE(Server().LabelsDBEraseTable(1));
    const Dao::TableDef def = Server().Database()->TableDefGet(QStringLiteral("QSLLabels"));
    EXPECT_EQ(def.fields.size(), 40);
    EXPECT_TRUE(def.Field(QStringLiteral("RecordNumber")).bAutoIncrement);
    // This width is the limit that ATooLongCallFailsTheWholeBatch runs into.
    EXPECT_EQ(def.Field(QStringLiteral("Call")).iSize, 15);
    EXPECT_EQ(def.Index(QStringLiteral("ILabels")).FieldList(), QStringLiteral("Prefix;Call;Date;Time;LabelType"));
    // Just type 1 was used so far, and a table is made for the type asked for, so the mailing
    // table must still be missing.
    EXPECT_FALSE(Server().Database()->TableExists(QStringLiteral("MailingLabels")));

    // An older table without When gains it and keeps its rows.
    Dao::Database& db = *Server().Database();
    // The older table is built by hand with a counter and a call and nothing else, so that the
    // next use of type 2 meets a table it did not make.
    db.TableCreate({QStringLiteral("MailingLabels"),
                    {Dao::FieldDef::Counter("RecordNumber"), Dao::FieldDef::Text("Call", 15)},
                    {}});
    db.Execute(QStringLiteral("INSERT INTO [MailingLabels] ([Call]) VALUES ('K1A');"));
    ASSERT_TRUE(Server().LabelsDBEraseTable(2));
    EXPECT_TRUE(db.TableDefGet(QStringLiteral("MailingLabels")).HasField(QStringLiteral("When")));
    EXPECT_TRUE(Boxes().isEmpty());
}

// A table that a full disk left without its index (made, then no room for the index) gets it at the
// next use, its labels kept.
TEST_F(LabelTables, ATableLeftWithoutItsIndexGetsItAtTheNextUse)
{
    ASSERT_TRUE(Server().LabelsDBAddLabelRecord(Label("K1A", "01/15/99", "0100")));
    Dao::Database& db = *Server().Database();
    // Dropping the index by hand brings about the state to repair. The table itself exists, so a
    // check for the table alone would not notice it.
    db.IndexDelete(QStringLiteral("QSLLabels"), QStringLiteral("ILabels"));
    ASSERT_TRUE(Server().LabelsDBAddLabelRecord(Label("K1B", "01/15/99", "0200")));
    const Dao::TableDef def = db.TableDefGet(QStringLiteral("QSLLabels"));
    ASSERT_TRUE(def.HasIndex(QStringLiteral("ILabels")));
    EXPECT_EQ(def.Index(QStringLiteral("ILabels")).FieldList(), QStringLiteral("Prefix;Call;Date;Time;LabelType"));
    // Both labels come back: the one stored before the index was lost and the one whose storing
    // restored it. They are separate entries because their calls differ.
    EXPECT_EQ(Groups(1), QStringList({"K1A 0100", "K1B 0200"}));
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(LabelTables, PrintOrderAndGroups)
{
    // Two layouts with the same QSO count, so that a break between their labels can come from the
    // layout's name and not from a full label.
    AddLayout(QStringLiteral("Three"), 3);
    AddLayout(QStringLiteral("Other"), 3);
    std::vector<LabelInfo> labels;
    for (const char* time : {"0105", "0101", "0102", "0103", "0104"})
        labels.push_back(Label(QStringLiteral("K1A"), QStringLiteral("01/15/99"), time, 1, QStringLiteral("Three")));
    // The front label is the one at 0105. It must still join the 0104 label of "Three", which the
    // expected "K1A 0104+K1A 0105" shows.
    labels.front().sLayoutName = QStringLiteral("THREE");  // the same layout: names compare without case
    // Time 0000 on the next day: the date is compared before the time, so this label follows the
    // one at 0105.
    labels.push_back(Label(QStringLiteral("K1A"), QStringLiteral("01/16/99"), "0000", 1, QStringLiteral("Other")));
    // Same layout, date and time as a K1A label; the call alone keeps it out of that group.
    labels.push_back(Label(QStringLiteral("K1B"), QStringLiteral("01/15/99"), "0101", 1, QStringLiteral("Three")));
    // Same minute twice: queue order; a date of "?" before every dated QSO of the call.
    labels.push_back(Label(QStringLiteral("A9X"), QStringLiteral("01/15/99"), "1200"));
    labels.back().sLine(1, QStringLiteral("first"));
    labels.push_back(Label(QStringLiteral("A9X"), QStringLiteral("01/15/99"), "1200"));
    labels.back().sLine(1, QStringLiteral("second"));
    labels.push_back(Label(QStringLiteral("A9X"), QStringLiteral("?"), "1200"));
    labels.push_back(Label(QStringLiteral("W9M"), QStringLiteral("01/15/99"), "1200", 2));
    ASSERT_TRUE(Server().LabelsDBEraseTable(1));
    ASSERT_TRUE(Server().LabelsDBAddLabelRecords(labels));

    // The A9X labels name no layout and stay single. The five K1A labels of "Three" fill one label
    // of three and leave two for the next; "Other" then starts its own label, and K1B starts
    // another because the call changes.
    EXPECT_EQ(Groups(1), QStringList({"A9X 1200", "first", "second", "K1A 0101+K1A 0102+K1A 0103", "K1A 0104+K1A 0105",
                                      "K1A 0000", "K1B 0101"}));
    // With multi off each label is its own group: five and one for K1A, one for K1B and three for
    // A9X make 10.
    EXPECT_EQ(Groups(1, false).size(), 10);
    EXPECT_EQ(Groups(2), QStringList{"W9M 1200"});  // kept apart in its own table
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(LabelTables, CombinedLabelsShareTheQSLTable)
{
    // The flag sends type 2 to the QSL table as well. TearDown resets the program info, so it
    // doesn't reach the next test.
    TavoInfo::Current().bLabelCombineMailAndQSL = true;
    ASSERT_TRUE(Server().LabelsDBEraseTable(1));
    ASSERT_TRUE(Server().LabelsDBAddLabelRecords(
        {Label("K1A", "01/15/99", "0100", 1), Label("K1A", "01/15/99", "0100", 2), Label("K1B", "01/15/99", "0100", 2)}));
    // The shared table holds two K1A rows, one of each type, yet each query returns a single one:
    // rows are still picked by label type.
    EXPECT_EQ(Groups(2), QStringList({"K1A 0100", "K1B 0100"}));
    EXPECT_EQ(Groups(1), QStringList({"K1A 0100"}));
    EXPECT_FALSE(Server().Database()->TableExists(QStringLiteral("MailingLabels")));
    // Erasing by the mailing type empties the shared table, so the type 1 label goes too.
    ASSERT_TRUE(Server().LabelsDBEraseTable(2));
    EXPECT_TRUE(Groups(1).isEmpty());
}

// A QSO at 122 GHz, and the widest texts the log's frequency, power and zone fields give, make labels.
TEST_F(LabelTables, EveryValueOfTheLogFitsItsLabelRow)
{
    ASSERT_TRUE(Server().LabelsDBEraseTable(1));
    LabelInfo microwave = Label("DL1ABC", "01/15/99", "0100");
    microwave.oLogEntry->x_frequency = QStringLiteral("122250.000");
    LabelInfo widest = Label("DL1ABD", "01/15/99", "0100");
    widest.oLogEntry->x_frequency = LogRecords::FormatFrequency(QVariant(std::numeric_limits<int32_t>::max()));
    // The negative limit is taken because the minus sign makes the text longer; likewise for the
    // zone, where -32768 has one character more than 32767.
    widest.oLogEntry->x_power = LogRecords::FormatNumber(QVariant(-std::numeric_limits<float>::max()));
    widest.oLogEntry->x_zone = LogRecords::FormatZone(QVariant(int(std::numeric_limits<int16_t>::min())));
    // The recorded boxes are added to the failure text, so a refused batch tells which label was
    // refused.
    ASSERT_TRUE(Server().LabelsDBAddLabelRecords({microwave, widest})) << Boxes().join('\n').toStdString();
    auto rs = Server().LabelsDBGetRecords(1, 4, QString());
    ASSERT_TRUE(rs);
    QStringList back;
    for (auto group = Server().LabelsDBGetCollection(*rs, true); group && !group->empty();
         group = Server().LabelsDBGetCollection(*rs, true)) {
        // The two calls differ, so each group holds one label and front() is the whole group.
        const LogEntry& e = *group->front().oLogEntry;
        back << e.x_frequency + '|' + e.x_power + '|' + e.x_zone;
    }
    const LogEntry& w = *widest.oLogEntry;
    // The first label left power and zone empty, hence the two bare bars. The second is compared
    // with the very texts that were stored, which shows that nothing was cut.
    EXPECT_EQ(back, QStringList({"122250.000||", w.x_frequency + '|' + w.x_power + '|' + w.x_zone}));
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(LabelTables, ATooLongCallFailsTheWholeBatch)
{
    ASSERT_TRUE(Server().LabelsDBEraseTable(1));
    const QString call = QStringLiteral("K1ABCDEFGHIJKLM");  // 16 characters
    // The base call fills the 15-character field exactly; the N appended below makes it one too
    // long.
    ASSERT_EQ(call.size(), 15);
    EXPECT_FALSE(Server().LabelsDBAddLabelRecords({Label("K1A", "01/15/99", "0100"),
                                                   Label(call + QLatin1Char('N'), "01/15/99", "0100")}));
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_TRUE(Boxes().first().startsWith(
        QStringLiteral("Layouts|Can't create label record for QSO with K1ABCDEFGHIJKLMN at 01/15/99 0100.")));
    // The valid K1A label stood before the bad one in the batch, and even it is gone: the batch is
    // stored whole or not at all.
    EXPECT_TRUE(Groups(1).isEmpty());
}

// A layout without a header row (deleted while its labels waited) hands its labels out one at a time
// and says nothing: drawing them says it, and the run goes on.
TEST_F(LabelTables, TheLabelsOfALayoutThatIsGoneComeOneByOne)
{
    ASSERT_TRUE(Server().LabelsDBEraseTable(1));
    // Both labels share call, date and layout, so a layout with room for two QSOs would have
    // joined them; just the missing header keeps them apart.
    for (const char* time : {"0100", "0200"})
        ASSERT_TRUE(Server().LabelsDBAddLabelRecord(
            Label("K1A", "01/15/99", QString::fromLatin1(time), 1, QStringLiteral("Gone"))));
    auto rs = Server().LabelsDBGetRecords(1, 4, QString());
    ASSERT_TRUE(rs);
    for (int label = 0; label < 2; ++label) {
        const auto group = Server().LabelsDBGetCollection(*rs, true);
        ASSERT_TRUE(group.has_value());
        EXPECT_EQ(group->size(), 1u);
    }
    // The third call reports the end with an empty group, not with a missing value, so the caller
    // can tell it from a failure.
    EXPECT_TRUE(Server().LabelsDBGetCollection(*rs, true)->empty());
    EXPECT_TRUE(Boxes().isEmpty());
}
