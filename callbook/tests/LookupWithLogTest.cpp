// The Callbook Lookup window beside an open log: the earlier QSOs of the call, the move of the main window
// to one of them, and the address copied into the entry.

#include "callbook/CallbookInfo.h"
#include "callbook/LookupForm.h"
#include "callbook/MCallbook.h"
#include "callbook/tests/FakeHttpServer.h"
#include "logwindow/tests/EntryFieldsFixture.h"

#include <QListWidget>
#include <functional>
#include <QPushButton>

namespace {

class LookupWithLog : public EntryFieldsTest {
protected:
    void SetUp() override
    {
        EntryFieldsTest::SetUp();
        MCallbook::LinksInstall();
        MCallbook::CallbookCacheReset();
        TavoInfo& info = TavoInfo::Current();
        info.sCallbookType = QStringLiteral("QV5ZK-XML");
        info.sCallbookQV5ZKAddress = server.Address();
        server.handler = [](const QString&) {
            return FakeHttpServer::Xml("<QV5ZKDatabase><data><name>Ann Lee</name><street1>1 Elm St</street1>"
                                       "<city>Albany</city></data></QV5ZKDatabase>");
        };
    }
    void TearDown() override
    {
        delete LookupForm::Loaded();
        MCallbook::CallbookCacheReset();
        EntryFieldsTest::TearDown();
    }

    FakeHttpServer server;
};

TEST_F(LookupWithLog, EarlierQSOsMoveTheMainWindowAndTheAddressGoesIntoTheEntry)
{
    LogForm& form = LoadWithQsos(3);
    QsosAdd(2, QStringLiteral("W1XYZ"));
    ASSERT_TRUE(LogForm::MainSelection().SelectRecordsAll(TavoDB::Get().oLogDatabase.get(), LogRecords::SelectMain));

    MCallbook::CallbookLookupShow(QStringLiteral("w1xyz"));
    LookupForm* lookup = LookupForm::Loaded();
    ASSERT_TRUE(lookup);
    EXPECT_EQ(lookup->findChild<QLabel*>("LabelQSOCount")->text(), "2 W1XYZ QSOs found in log mylog");
    auto* list = lookup->findChild<QListWidget*>("QSOInfo");
    ASSERT_EQ(list->count(), 2);

    lookup->QSOInfoDoubleClick(1, Qt::RightButton);  // not the left button: nothing
    EXPECT_NE(form.Field("CallText")->text(), "W1XYZ");
    lookup->QSOInfoDoubleClick(1, Qt::LeftButton);
    EXPECT_EQ(form.Field("CallText")->text(), "W1XYZ");
    EXPECT_TRUE(scope.ui.Records().isEmpty());

    // -> Log: the address into the shown QSO, which goes into modify mode.
    lookup->CmdAddLogClick();
    EXPECT_EQ(form.iLogMode, 6);
    EXPECT_EQ(form.Field("AddressText", 1)->text(), "Ann Lee");
    EXPECT_EQ(form.Field("AddressText", 3)->text(), "Albany");

    lookup->QSOInfoDoubleClick(0, Qt::LeftButton);
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].text, "Can't move to entry while editing or searching.");
}

TEST_F(LookupWithLog, TheStatusLineShowsTheServiceBeingContactedExceptDuringABatchChange)
{
    LogForm& form = Load();
    QLabel* panel = MStatBar::Panel(&form, 1);
    QStringList seen;
    server.handler = [&seen, panel](const QString&) {
        seen << panel->text();
        return FakeHttpServer::Xml("<QV5ZKDatabase/>");
    };
    panel->setText(QStringLiteral("Ready"));
    CallbookInfoRef record;
    ASSERT_TRUE(MCallbook::CallbookSearchCached(QStringLiteral("W1AAA"), record));
    form.iLogMode = 11;
    ASSERT_TRUE(MCallbook::CallbookSearchCached(QStringLiteral("W1AAB"), record));
    EXPECT_EQ(seen, (QStringList{"Contacting QV5ZK...", "Ready"}));
    EXPECT_EQ(panel->text(), "Ready");
}

// A lookup that fails says why itself, once, whichever fill of the main window asked for it.
TEST_F(LookupWithLog, AFailedLookupGivesOneBoxOnEveryFillPath)
{
    LogForm& form = LoadWithQsos(1);
    form.Field("CallText")->setText("PY2HCB");
    const QString noType = QStringLiteral("Can't do callbook lookup, no callbook type defined.");
    const struct {
        const char* path;
        std::function<void()> fill;
        QString box;  // how the only box starts
    } cases[] = {
        {"double-click on Name", [&form] { DoubleClick(form.Field("NameText")); }, noType},
        {"double-click on State", [&form] { DoubleClick(form.Field("StateText")); }, noType},
        {"double-click on Grid", [&form] { DoubleClick(form.Field("GridText")); }, noType},
        {"double-click on Zone", [&form] { DoubleClick(form.Field("ZoneText")); }, noType},
        {"double-click on Address", [&form] { DoubleClick(form.Field("AddressText", 2)); }, noType},
        {"Set Fields from Callbook", [] { Choose("ReqSelCallbook"); }, noType},
        // A callbook set up whose service cannot be reached: the county and state fill asks once.
        {"pop-up County/State", [&form, this] {
             TavoInfo::Current().sCallbookType = QStringLiteral("QV5ZK-XML");
             TavoInfo::Current().sCallbookQV5ZKAddress = FakeHttpServer::ClosedAddress();
             form.PopupBuild("COUNTYTEXT", -1);
             form.PopupCommand("ReqPopupLookup");
         }, "Can't reach the callbook service to look up PY2HCB."},
    };
    TavoInfo::Current().sCallbookType.clear();
    MCallbook::CallbookCacheReset();
    for (const auto& c : cases) {
        scope.ui.ClearRecords();
        c.fill();
        const QStringList boxes = scope.ui.Texts();
        ASSERT_EQ(boxes.size(), 1) << c.path << ": " << boxes.join(" | ").toStdString();
        EXPECT_TRUE(boxes[0].startsWith(c.box)) << c.path << ": " << boxes[0].toStdString();
    }
}

TEST_F(LookupWithLog, SetUpFromTheMenuShowsTheFillCommandOnlyWithACallbook)
{
    LogForm& form = Load();
    QAction* fill = form.MenuItem(QStringLiteral("ReqSelCallbook"));
    scope.ui.PushCancel();
    Choose(QStringLiteral("ReqCBSetup"));
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].title, " Callbook");
    EXPECT_TRUE(fill->isVisible());  // cancelled: the type set before stays

    TavoInfo::Current().sCallbookType.clear();
    scope.ui.PushCancel();
    Choose(QStringLiteral("ReqCBSetup"));
    EXPECT_FALSE(fill->isVisible());
}

}  // namespace
