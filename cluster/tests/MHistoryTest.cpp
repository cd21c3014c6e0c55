/*
 * Checks the ring of terminal lines in MHistory and the text file it is saved to. HistoryLoad
 * sizes the ring from the options and must come before the first HistoryAdd, because lines added
 * between a reset and a load are dropped. Lines are counted by index from 1, the oldest;
 * HistoryIndexToSlot turns an index into the slot that the getters take. A save, a reset and a
 * load together play a restart of the program.
 */
#include "cluster/MHistory.h"
#include "core/ProgramOptions.h"
#include "core/TavoInfo.h"
#include "platform/TextFile.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class History : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramOptions::ResetCurrent();
        ProgramOptions::Current().sDataAreaName = data.path();
        ProgramOptions::Current().sHistoryName = QStringLiteral("Tavo.his");
        // No ConfigRead follows, so lPktHistoryLines keeps its initial value, with which the tests
        // below get a ring of 500 lines.
        TavoInfo::ResetCurrent();
        MHistory::HistoryReset();
    }
    void TearDown() override
    {
        MHistory::HistoryReset();
        TavoInfo::ResetCurrent();
        ProgramOptions::ResetCurrent();
    }
    QString Path() const { return data.filePath(QStringLiteral("Tavo.his")); }
    static QString Line(int n) { return QStringLiteral("line %1").arg(n); }
    // Writes the lines as HistorySave does, each ended by CR LF, numbered from 1.
    void WriteFile(int lines)
    {
        QByteArray bytes;
        for (int i = 1; i <= lines; ++i)
            bytes += Line(i).toLatin1() + "\r\n";
        TestSupport::WriteBytes(Path(), bytes);
    }

    QTemporaryDir data;
    TestSupport::ScriptedUiScope ui;
};

TEST_F(History, RingSizeFollowsTheOptionWithAFloorOf500)
{
    for (const auto& [option, size] : {std::pair{0, 500}, {300, 500}, {500, 500}, {2000, 2000}}) {
        TavoInfo::Current().lPktHistoryLines = option;
        // There is no file yet: that counts as success with an empty ring. Each further load
        // applies the new size.
        ASSERT_TRUE(MHistory::HistoryLoad());
        EXPECT_EQ(MHistory::Get().lHistorySize, size) << option;
        EXPECT_EQ(MHistory::Get().lHistoryCount, 0);
    }
}

TEST_F(History, AFullRingDropsItsOldestLineAndMapsIndexesToSlots)
{
    ASSERT_TRUE(MHistory::HistoryLoad());
    for (int i = 1; i <= 501; ++i)
        MHistory::HistoryAdd(Line(i), uint16_t(i));
    const MHistory::State& s = MHistory::Get();
    EXPECT_EQ(s.lHistoryCount, 500);
    EXPECT_EQ(s.lHistoryLast, 1);
    EXPECT_EQ(MHistory::HistoryIndexToSlot(1), 2);
    EXPECT_EQ(MHistory::HistoryLineGet(2), Line(2));
    EXPECT_EQ(MHistory::HistoryIndexToSlot(500), 1);
    EXPECT_EQ(MHistory::HistoryLineGet(1), Line(501));
    EXPECT_EQ(MHistory::HistoryAttributeGet(1), 501);
    // 499 and 500 lie on either side of the wrap, in slots 500 and 1.
    for (int index : {1, 2, 250, 499, 500})
        EXPECT_EQ(MHistory::HistorySlotToIndex(MHistory::HistoryIndexToSlot(index)), index);

    // A line is cut to 250 characters, here from 300.
    MHistory::HistoryAdd(QString(300, QLatin1Char('x')), 0);
    EXPECT_EQ(MHistory::HistoryLineGet(MHistory::Get().lHistoryLast).size(), 250);
}

TEST_F(History, SaveAndLoadKeepTheLinesThePartialLineAndBlankCtrlZ)
{
    ASSERT_TRUE(MHistory::HistoryLoad());
    MHistory::HistoryAdd(QStringLiteral("----- Start Session"), 0);
    // The attribute is not zero, so that its loss shows: the file holds only text, and the line
    // comes back with 0.
    MHistory::HistoryAdd(QStringLiteral("a") + QChar(26) + QStringLiteral("b"), 0x0305);
    // The partial line is written with a line end of its own and so returns as an ordinary third
    // line.
    ASSERT_TRUE(MHistory::HistorySave(QStringLiteral("login: ")));
    EXPECT_EQ(TestSupport::ReadBytes(Path()), QByteArray("----- Start Session\r\na b\r\nlogin: \r\n"));

    MHistory::HistoryReset();
    MHistory::HistoryAdd(QStringLiteral("ignored"), 0);  // no lines between a reset and the next load
    ASSERT_TRUE(MHistory::HistoryLoad());
    ASSERT_EQ(MHistory::Get().lHistoryCount, 3);
    EXPECT_EQ(MHistory::HistoryLineGet(MHistory::HistoryIndexToSlot(2)), QStringLiteral("a b"));
    EXPECT_EQ(MHistory::HistoryAttributeGet(MHistory::HistoryIndexToSlot(2)), 0);
    EXPECT_EQ(MHistory::HistoryLineGet(MHistory::HistoryIndexToSlot(3)), QStringLiteral("login: "));
}

// The terminal keeps a received byte as its Windows-1252 character. The file gets every byte back as it
// came, and the next run reads the same characters, also those of the five bytes Windows-1252 has no
// character for, and those of a file that happens to be valid UTF-8.
TEST_F(History, ReceivedBytesGoToTheFileUnchangedAndComeBackAsTheSameCharacters)
{
    // Starts at 0x20 because a CR or LF would split the line and character 26 would come back as a
    // blank. The 224 bytes also stay under the limit of 250 characters.
    QByteArray every;
    for (int b = 0x20; b <= 0xFF; ++b)
        every += char(b);
    // Decoded as Windows-1252, each byte becomes one character: U+00FC is the bytes C3 BC here and
    // takes two characters in the ring.
    const QByteArray utf8 = QStringLiteral("R3ABC: Gr\u00FC\u00DFe \u20AC \u0416\u0443\u043A \u00C4").toUtf8();
    ASSERT_TRUE(MHistory::HistoryLoad());
    MHistory::HistoryAdd(TextFile::DecodeCp1252(utf8), 0);
    MHistory::HistoryAdd(TextFile::DecodeCp1252(every), 0);
    ASSERT_TRUE(MHistory::HistorySave(TextFile::DecodeCp1252(utf8)));  // the unfinished line as well
    EXPECT_EQ(TestSupport::ReadBytes(Path()), utf8 + "\r\n" + every + "\r\n" + utf8 + "\r\n");

    MHistory::HistoryReset();
    ASSERT_TRUE(MHistory::HistoryLoad());
    ASSERT_EQ(MHistory::Get().lHistoryCount, 3);
    const auto line = [](int index) { return MHistory::HistoryLineGet(MHistory::HistoryIndexToSlot(index)); };
    EXPECT_EQ(line(1), TextFile::DecodeCp1252(utf8));
    EXPECT_EQ(line(2), TextFile::DecodeCp1252(every));
    EXPECT_EQ(line(3), TextFile::DecodeCp1252(utf8));

    // A file of UTF-8 alone reads as its bytes too: the window showed them so before the restart.
    TestSupport::WriteBytes(Path(), utf8 + "\r\n");
    ASSERT_TRUE(MHistory::HistoryLoad());
    EXPECT_EQ(line(1), TextFile::DecodeCp1252(utf8));
}

TEST_F(History, ALongFileKeepsItsLastLines)
{
    // Of 600 lines the last 500 fit, so the first one kept is 600 - 500 + 1 = 101.
    WriteFile(600);
    ASSERT_TRUE(MHistory::HistoryLoad());
    EXPECT_EQ(MHistory::Get().lHistoryCount, 500);
    EXPECT_EQ(MHistory::HistoryLineGet(MHistory::HistoryIndexToSlot(1)), Line(101));
    EXPECT_EQ(MHistory::HistoryLineGet(MHistory::HistoryIndexToSlot(500)), Line(600));
}

TEST_F(History, EmptySaveLeavesTheFileClearDeletesIt)
{
    WriteFile(3);
    ASSERT_TRUE(MHistory::HistoryLoad());
    // A reset empties only the memory. The file is still there for the next load, so the clear has
    // both to remove.
    MHistory::HistoryReset();
    ASSERT_TRUE(MHistory::HistoryLoad());
    MHistory::HistoryClear();
    EXPECT_FALSE(QFile::exists(Path()));
    EXPECT_EQ(MHistory::Get().lHistoryCount, 0);
    EXPECT_TRUE(MHistory::HistorySave(QString()));  // empty ring: nothing written
    EXPECT_FALSE(QFile::exists(Path()));
    // After a clear, unlike after a reset, the ring takes lines without another load.
    MHistory::HistoryAdd(Line(1), 0);
    ASSERT_TRUE(MHistory::HistorySave(QString()));
    EXPECT_EQ(TestSupport::ReadBytes(Path()), QByteArray("line 1\r\n"));
}

TEST_F(History, AFailedSaveKeepsTheOldFile)
{
    WriteFile(2);
    ASSERT_TRUE(MHistory::HistoryLoad());
    MHistory::HistoryAdd(Line(3), 0);
    QFile::setPermissions(data.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool saved = MHistory::HistorySave(QString());
    // Given back before anything can leave the test, since the temporary folder couldn't be
    // removed otherwise.
    QFile::setPermissions(data.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (saved)
        GTEST_SKIP() << "the folder stays writable here (running as root)";
    EXPECT_EQ(TestSupport::ReadBytes(Path()), QByteArray("line 1\r\nline 2\r\n"));
    ASSERT_FALSE(ui.ui.Records().isEmpty());
    EXPECT_EQ(ui.ui.Records().last().title, QStringLiteral("Write History"));
    EXPECT_TRUE(ui.ui.Records().last().text.startsWith(QStringLiteral("Can't create history file ") + Path()));
}

}  // namespace
