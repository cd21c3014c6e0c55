// The CW option dialogs over Tavo's own options object: what they save lands in Tavo.ini's [CW] and
// [WinKey] sections.

#include "app/TavoCWLinks.h"
#include "core/tests/TavoInfoFixture.h"
#include "cw/CWEnv.h"
#include "cw/CWSettings.h"
#include "cw/WinKeyEnv.h"

#include <QLineEdit>

namespace {

// Each test starts from an option file that sets only CWPort, read into the shared options object.
// A test then fills a dialog's boxes, calls its save directly without showing it, and reads the
// file back to compare the lines.
class CWOptionsTest : public TavoInfoTest {
protected:
    void SetUp() override
    {
        TavoInfoTest::SetUp();
        TavoInfo::ResetCurrent();
        WriteFile({"[CW]", "CWPort=None"});
        // Comes after the reset and the write, so that the values come from this file and not from
        // an earlier test.
        TavoInfo::Current().ConfigRead();
        TavoCWLinks::Install();
    }
    void TearDown() override
    {
        // The links outlast a test, so they are emptied here for the next one.
        CWLinks::Seams() = {};
        TavoInfo::ResetCurrent();
        TavoInfoTest::TearDown();
    }
    static void Type(QWidget& dialog, const char* box, const QString& text)
    {
        // The name must be that of a QLineEdit inside the dialog, since findChild gives null
        // otherwise. setText replaces the whole content.
        dialog.findChild<QLineEdit*>(QString::fromLatin1(box))->setText(text);
    }
};

TEST_F(CWOptionsTest, SavedValuesReachTheOptionFile)
{
    CWEnv cw;
    Type(cw, "CWSpeed", QStringLiteral("24"));
    Type(cw, "Msgs0", QStringLiteral("CQ TEST #ME"));
    cw.SaveClick();
    EXPECT_EQ(TavoInfo::Current().iCWSpeed, 24);
    QStringList section = Section(FileLines(), QStringLiteral("CW"));
    EXPECT_TRUE(section.contains(QStringLiteral("CWSpeed=24"))) << section.join('|').toStdString();
    // Box Msgs0 is stored as MsgCW1, and #ME stays as typed.
    EXPECT_TRUE(section.contains(QStringLiteral("MsgCW1=CQ TEST #ME"))) << section.join('|').toStdString();

    WinKeyEnv winKey;
    Type(winKey, "TextWeight", QStringLiteral("60"));
    Type(winKey, "TextMaxWPM", QStringLiteral("45"));
    winKey.SaveClick();
    // Read again, as the earlier list predates this save.
    section = Section(FileLines(), QStringLiteral("WinKey"));
    EXPECT_TRUE(section.contains(QStringLiteral("WinKeyWeight=60"))) << section.join('|').toStdString();
    EXPECT_TRUE(section.contains(QStringLiteral("WinKeyMaxWPM=45"))) << section.join('|').toStdString();
}

}  // namespace
