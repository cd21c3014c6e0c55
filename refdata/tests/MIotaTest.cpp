// The IOTA list: records by position, limits, look-ups, load failures and the shipped list.

#include "core/ProgramOptions.h"
#include "core/MVerify.h"
#include "refdata/MIota.h"
#include "testsupport/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Checks how IOTA.lst is cut into references and names, and how a reference is found again. Each
// test writes its own list into a temporary folder, loads it and reads the global MIota data,
// where records count from 1 and 0 means not found. The folder must be set before the load, and
// the data is cleared afterwards because it outlives the fixture. The last test does the same by
// hand for the shipped list.
struct Iota : ::testing::Test {
    QTemporaryDir dir;
    TestSupport::ScriptedUiScope scope;

    void SetUp() override
    {
        ProgramOptions::ResetCurrent();
        ProgramOptions::Current().sInstallAreaName = dir.path();
    }
    void TearDown() override
    {
        ProgramOptions::ResetCurrent();
        MIota::Data() = {};
    }
    QString ListPath() const { return dir.filePath("IOTA.lst"); }
    void Write(const QByteArray& text) { TestSupport::WriteBytes(ListPath(), text); }
};
}  // namespace

TEST_F(Iota, RecordsGiveReferenceAndName)
{
    // A record is read by position after trimming: six characters of reference, put in upper case,
    // then the name from the eighth on. AF-004 ends before that and has no name. The comma after
    // Bermuda turns five lines into six records.
    Write("EU-005 Great Britain\r\n  eu-115  Ireland  \r\nAF-004\r\nNA-001 Bermuda, Somewhere\r\n"
          "\"OC-001 Australia, main island\"\r\n");
    ASSERT_TRUE(MIota::IOTAListLoad());
    const auto& list = MIota::Data();
    ASSERT_EQ(list.iIOTACount, 6);
    EXPECT_EQ(list.sIOTARef[2], "EU-115");
    EXPECT_EQ(list.sIOTAName[2], "Ireland");
    EXPECT_EQ(list.sIOTAName[3], "");            // shorter than 8 characters
    EXPECT_EQ(list.sIOTAName[4], "Bermuda");      // an unquoted comma ends the record ...
    EXPECT_EQ(list.sIOTARef[5], "SOMEWH");        // ... and starts the next
    EXPECT_EQ(list.sIOTAName[6], "Australia, main island");

    EXPECT_EQ(MIota::IOTAToIndex("eu-115"), 2);
    // Case is ignored in a look-up but blanks are not, so a caller has to trim the text first.
    EXPECT_EQ(MIota::IOTAToIndex("EU-115 "), 0);
    EXPECT_EQ(MIota::IOTAToIndex(""), 0);
    EXPECT_EQ(MIota::IOTAToIndex("EU-999"), 0);
    EXPECT_TRUE(scope.ui.Records().isEmpty());
}

TEST_F(Iota, AtMost2000References)
{
    QByteArray text;
    for (int i = 1; i <= 2100; ++i)
        text += QByteArrayLiteral("EU-") + QByteArray::number(i).rightJustified(3, '0') + " Island\r\n";
    Write(text);
    ASSERT_TRUE(MIota::IOTAListLoad());
    EXPECT_EQ(MIota::Data().iIOTACount, 2000);
    // One more than the limit, because slot 0 is not used for a record.
    EXPECT_EQ(MIota::Data().sIOTARef.size(), 2001);
    // Record 2000 is stored as EU-200 too, the same as record 200, and the look-up answers with
    // the earlier one.
    EXPECT_EQ(MIota::IOTAToIndex("EU-2000"), 0);  // only six characters are the reference
    EXPECT_EQ(MIota::IOTAToIndex("EU-200"), 200);
}

TEST_F(Iota, FailedLoadsAreReportedAndTriedAgain)
{
    EXPECT_FALSE(MIota::IOTAListLoad());
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].title, "IOTA Load");
    EXPECT_TRUE(scope.ui.Records()[0].text.startsWith("Can't read IOTA information from file '" + ListPath() +
                                                      "'.\r\n(53) "));
    EXPECT_EQ(MIota::Data().iIOTACount, 0);

    scope.ui.ClearRecords();
    Write("\r\n   \r\n");
    EXPECT_FALSE(MIota::IOTAListLoad());
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].text, "No IOTA information found in file '" + ListPath() + "'.");

    // A failed load leaves nothing behind that blocks the next, so a repaired file is picked up by
    // simply loading again.
    Write("AS-007 Honshu\r\n");
    EXPECT_TRUE(MIota::IOTAListLoad());
    EXPECT_EQ(MIota::Data().iIOTACount, 1);
}

TEST(ShippedIota, ReferencesAreWellFormedAndUnique)
{
    TestSupport::ScriptedUiScope scope;
    ProgramOptions::ResetCurrent();
    ProgramOptions::Current().sInstallAreaName = TestSupport::ShippedDir();
    ASSERT_TRUE(MIota::IOTAListLoad());
    const auto& list = MIota::Data();
    EXPECT_GT(list.iIOTACount, 1000);
    for (int i = 1; i <= list.iIOTACount; ++i) {
        // A copy, because IOTAVerify may rewrite its argument; the comparison below shows that a
        // listed reference is already in its final form.
        QString reference = list.sIOTARef[i], message;
        EXPECT_TRUE(MVerify::IOTAVerify(reference, message)) << list.sIOTARef[i].toStdString();
        EXPECT_EQ(reference, list.sIOTARef[i]);
        EXPECT_FALSE(list.sIOTAName[i].isEmpty()) << list.sIOTARef[i].toStdString();
        EXPECT_EQ(MIota::IOTAToIndex(list.sIOTARef[i]), i) << "listed twice: " << list.sIOTARef[i].toStdString();
    }
    EXPECT_GT(MIota::IOTAToIndex("EU-005"), 0);
    ProgramOptions::ResetCurrent();
    MIota::Data() = {};
}
