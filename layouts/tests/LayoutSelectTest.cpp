// The layout chooser: its list and buttons, New and Copy with the name checks, Delete.

#include "core/ProgramOptions.h"
#include "layouts/LayoutSelect.h"
#include "layouts/LayoutServer.h"
#include "platform/Dao.h"
#include "testsupport/TestSupport.h"
#include "testsupport/WindowLayout.h"

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Googletest builds a new fixture for each test, so each one has its own empty folder, its own
// scripted message boxes and its own records of what the chooser called.
class Chooser : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both areas share one empty folder, so no demo layouts turn up and the list starts with
        // "(None)" alone.
        ProgramOptions::Current().sDataAreaName = data.path();
        ProgramOptions::Current().sInstallAreaName = data.path();
        // The server is shared by the whole process. The reset comes after the paths are set and
        // before the open below, so that the open works in this test's folder.
        LayoutServer::ResetForTest();
        LayoutSelect::Seams() = {};
        // Stands in for the editor window: the name is noted in edited, which the tests compare
        // with the layout they expect to be opened.
        LayoutSelect::Seams().EditorShow = [this](const QString& name) {
            edited << name;
            return true;
        };
        LayoutSelect::Seams().LabelsEnvReturn = [this] { ++returned; };
        ASSERT_TRUE(LayoutServer::Get().LayoutDBOpen());
    }
    void TearDown() override
    {
        // Closing the chooser calls LabelsEnvReturn, so this must come while the seams and the
        // fixture they capture still exist.
        if (LayoutSelect* chooser = LayoutSelect::Loaded())
            chooser->close();
        LayoutSelect::Seams() = {};
        LayoutServer::ResetForTest();
        ProgramOptions::ResetCurrent();
    }
    // Stores two rows, a header and one Text item. A failing ASSERT_TRUE leaves only this helper;
    // the calling test runs on.
    void AddLayout(const QString& name)
    {
        auto rs = LayoutServer::Get().LayoutDBGetRecordset(QString(), 1, false);
        LayoutHeader h;
        h.sLayoutName = name;
        ASSERT_TRUE(LayoutServer::Get().LayoutDBAddHeaderRecord(h, *rs));
        LayoutItem item;
        item.sItemTypeName = "Text";
        item.sItemSource = name;
        ASSERT_TRUE(LayoutServer::Get().LayoutDBAddLayoutRecord(name, *rs, item));
    }
    LayoutSelect* Open()
    {
        LayoutSelect* chooser = LayoutSelect::ShowChooser();
        EXPECT_TRUE(chooser);
        return chooser;
    }
    static QComboBox* List(LayoutSelect* c) { return c->findChild<QComboBox*>("LayoutNames"); }
    // Gives the list and the selection in one string: "(None)|Bureau @Bureau" is two entries with
    // the second selected.
    static QString Items(LayoutSelect* c)
    {
        QStringList items;
        for (int i = 0; i < List(c)->count(); ++i)
            items << List(c)->itemText(i);
        return items.join('|') + " @" + List(c)->currentText();
    }
    // Which of Modify, Copy, Delete and New are enabled.
    static QString Enabled(LayoutSelect* c)
    {
        QString flags;
        for (const char* name : {"CmdModify", "CmdCopy", "CmdDelete", "CmdNew"})
            flags += c->findChild<QPushButton*>(name)->isEnabled() ? '1' : '0';
        return flags;
    }
    QStringList Messages() const
    {
        QStringList texts;
        // Records with a negative style are passed over; the rest read like "Layouts: No layout
        // selected."
        for (const auto& r : ui.ui.Records())
            if (r.style >= 0)
                texts << r.title + ": " + r.text;
        return texts;
    }

    QTemporaryDir data;
    TestSupport::ScriptedUiScope ui;
    QStringList edited;
    int returned = 0;
};

TEST_F(Chooser, EmptyListOffersOnlyNew)
{
    LayoutSelect* chooser = Open();
    EXPECT_EQ(chooser->windowTitle(), " Create/Modify Custom Layout");
    EXPECT_TRUE(TestSupport::TitleFits(chooser)) << chooser->width() << " < "
                                                 << Ui::TitleBarWidth(chooser->windowTitle());
    EXPECT_EQ(Items(chooser), "(None) @(None)");
    EXPECT_EQ(Enabled(chooser), "0001");
    chooser->close();
    // Closing the chooser hands control back to the label window exactly once.
    EXPECT_EQ(returned, 1);
}

TEST_F(Chooser, NewRefusesTakenNamesAndOpensTheEditorOnAFreshOne)
{
    AddLayout("Bureau");
    AddLayout("Direct");
    // Set before Open(), because the chooser takes its first selection from this name.
    LayoutSelect::Seams().GetLayoutName = [] { return QStringLiteral("Direct"); };
    LayoutSelect* chooser = Open();
    EXPECT_EQ(Items(chooser), "(None)|Bureau|Direct @Direct");
    EXPECT_EQ(Enabled(chooser), "1111");

    // Names are compared without regard to case: "bureau" meets "Bureau", and "(none)" meets the
    // fixed first entry, which is reserved too.
    for (const char* taken : {"bureau", "(none)"}) {
        ui.ui.ClearRecords();
        ui.ui.PushText(taken);
        chooser->LayoutCreate(false);
        EXPECT_EQ(Messages(), QStringList{QString("Layouts: You already have a layout named '%1'.").arg(taken)});
        EXPECT_EQ(List(chooser)->currentText(), "Direct");
    }
    ui.ui.PushText("");  // an empty name is no layout
    chooser->LayoutCreate(false);
    EXPECT_TRUE(edited.isEmpty());

    ui.ui.PushText("Contest 2026 labels!");
    chooser->LayoutCreate(false);
    EXPECT_EQ(edited, QStringList{"Contest 2026 labels!"});
    // The new name is sorted in between Bureau and Direct, and is selected.
    EXPECT_EQ(Items(chooser), "(None)|Bureau|Contest 2026 labels!|Direct @Contest 2026 labels!");
    EXPECT_FALSE(chooser->isVisible());
    // New passes on just the name; no row is stored under it by the chooser.
    EXPECT_EQ(LayoutServer::Get().LayoutDBGetRecordset("Contest 2026 labels!", 4, true)->RecordCount(), 0);
}

TEST_F(Chooser, CopyTakesEveryRowOfTheSelectedLayout)
{
    AddLayout("Bureau");
    LayoutSelect* chooser = Open();
    ui.ui.PushOK();
    chooser->LayoutCreate(true);  // "(None)" is selected
    EXPECT_EQ(Messages(), QStringList{"Layouts: No layout selected."});
    List(chooser)->setCurrentIndex(1);
    ui.ui.PushText("Bureau 2");
    chooser->LayoutCreate(true);
    EXPECT_EQ(edited, QStringList{"Bureau 2"});
    // The header and the one item from AddLayout make two rows.
    EXPECT_EQ(LayoutServer::Get().LayoutDBGetRecordset("Bureau 2", 4, true)->RecordCount(), 2);
}

TEST_F(Chooser, DeleteLeavesTheNextNameOrNone)
{
    AddLayout("Bureau");
    AddLayout("Direct");
    LayoutSelect* chooser = Open();
    List(chooser)->setCurrentIndex(1);
    // With No as the answer, both the list and the selection stay.
    ui.ui.PushNo();
    chooser->LayoutDelete();
    EXPECT_EQ(Items(chooser), "(None)|Bureau|Direct @Bureau");
    ui.ui.PushYes();
    chooser->LayoutDelete();
    // Direct moves up to index 1, the place Bureau had, and is selected. When Direct goes as well,
    // "(None)" is all that remains.
    EXPECT_EQ(Items(chooser), "(None)|Direct @Direct");
    EXPECT_EQ(Enabled(chooser), "1111");
    ui.ui.PushYes();
    chooser->LayoutDelete();
    EXPECT_EQ(Items(chooser), "(None) @(None)");
    EXPECT_EQ(Enabled(chooser), "0001");
    // An empty name selects the rows of all layouts, so zero means the table is empty.
    EXPECT_EQ(LayoutServer::Get().LayoutDBGetRecordset(QString(), 4, true)->RecordCount(), 0);
    // Drops the records of the delete questions, so that Messages() shows only what Modify says.
    ui.ui.ClearRecords();
    chooser->LayoutModify();
    EXPECT_EQ(Messages(), QStringList{"Layouts: No layout selected."});
    EXPECT_TRUE(edited.isEmpty());
}

}  // namespace
