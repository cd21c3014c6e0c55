// The Callbook Lookup window beside an open log: the earlier QSOs of the call, the move of the main window
// to one of them, and the address copied into the entry.

#include "callbook/CallbookInfo.h"
#include "callbook/LookupForm.h"
#include "callbook/MCallbook.h"
#include "callbook/tests/FakeHttpServer.h"
#include "logwindow/tests/LogFormFixture.h"

#include <QListWidget>
#include <QPushButton>

namespace {

class LookupWithLog : public LogFormTest {
protected:
    void SetUp() override
    {
        LogFormTest::SetUp();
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
        LogFormTest::TearDown();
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
