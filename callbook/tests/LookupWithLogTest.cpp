// The Callbook Lookup window beside an open log: the earlier QSOs of the call, the move of the main window
// to one of them, and the address copied into the entry.

#include "callbook/CallbookInfo.h"
#include "callbook/LookupForm.h"
#include "callbook/MCallbook.h"
#include "callbook/tests/FakeHttpServer.h"
#include "logwindow/tests/EntryFieldsFixture.h"
#include "platform/XmlDocument.h"
#include "refdata/MBandsModes.h"
#include "refdata/MPrefixes.h"
#include "refdata/MStates.h"

#include <QListWidget>
#include <QPlainTextEdit>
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

// A lookup the callbook did not answer says why, once and only that, whichever way it was asked for: the
// lookup window (which the main window, the QSOs window, the cluster window, the spot map and the spot
// history all open on a call) shows the reason alone, and a fill of the main window's fields says it in its
// one box. A call the service really does not know still reads as not found.
TEST_F(LookupWithLog, ALookupWithoutAnAnswerSaysOnlyWhy)
{
    LogForm& form = LoadWithQsos(1);
    form.Field("CallText")->setText("W1ABC");
    TavoInfo& info = TavoInfo::Current();
    info.sCallbookQRZAddress = info.sCallbookHamQTHAddress = server.Address();
    info.sCallbookQRZUserID = info.sCallbookHamQTHUserID = QStringLiteral("qx1ab");
    info.sCallbookQRZPassword = info.sCallbookHamQTHPassword = QStringLiteral("wrong-pw");
    const XmlDocument::Limits limits = XmlDocument::CurrentLimits();
    XmlDocument::CurrentLimits().timeoutMs = 500;
    const auto qrz = [](const QByteArray& session) {
        return FakeHttpServer::Xml("<QRZDatabase><Session>" + session + "</Session></QRZDatabase>");
    };
    const auto hamQth = [](const QByteArray& session) {
        return FakeHttpServer::Xml("<HamQTH><session>" + session + "</session></HamQTH>");
    };
    const QString refused = "The callbook service refused the login to look up W1ABC: check the User-ID and "
                            "Password in Options/Callbook Setup.";
    const QString unusable = "The callbook service gave no usable answer for W1ABC.";
    const QString unreachable = "Can't reach the callbook service to look up W1ABC.";
    const struct {
        const char* what;
        const char* type;
        FakeHttpServer::Reply login;
        FakeHttpServer::Reply lookup;
        const char* window;  // the lookup window's result
        QString box;         // the fill's box
    } cases[] = {
        {"QRZ refuses the login", "QRZ-XML", qrz("<Error>Username/password incorrect</Error>"), {},
         "QRZ: Username/password incorrect", refused},
        {"HamQTH refuses the login", "HAMQTH-XML", hamQth("<error>Wrong user name or password</error>"), {},
         "HamQTH: Wrong user name or password", refused},
        {"QRZ fails the lookup", "QRZ-XML", qrz("<Key>K1</Key>"), qrz("<Key>K1</Key><Error>Database offline</Error>"),
         "QRZ: Database offline", unusable},
        {"HamQTH fails the lookup", "HAMQTH-XML", hamQth("<session_id>S1</session_id>"),
         hamQth("<error>Search is not available</error>"), "HamQTH: Search is not available", unusable},
        {"a reply that is no XML", "QRZ-XML", FakeHttpServer::Xml(""), {},
         "Format error in session data from QRZ\nThe reply has no top level element", unusable},
        {"no answer in time", "HAMQTH-XML", {0, {}, FakeHttpServer::Reply::Silent}, {},
         "Can't connect to HamQTH (session)\nNothing came within 0.5 s", unreachable},
        {"no connection", "QV5ZK-XML", {0, {}, FakeHttpServer::Reply::Close}, {},
         "Can't access QV5ZK (connect)\nThe connection was closed before the answer", unreachable},
        {"an error status", "QRZ-XML", {503, "<html><body>Service Unavailable</body></html>"}, {},
         "QRZ answered with an error (session)\nHTTP status 503",
         "The callbook service answered the lookup of W1ABC with HTTP status 503."},
        {"not found", "QRZ-XML", qrz("<Key>K1</Key>"), qrz("<Key>K1</Key><Error>Not found: W1ABC</Error>"),
         "W1ABC not found in callbook", "W1ABC not found in callbook."},
        // Replies that are not the service's answer: said with their cause, never as not found.
        {"QRZ's login answered by a login page", "QRZ-XML", FakeHttpServer::Xml(FakeHttpServer::kLoginPage), {},
         "Format error in session data from QRZ\nThe reply is a web page, not a QRZ answer",
         "The callbook service gave no usable answer for W1ABC: the reply is a web page, not a QRZ answer."},
        {"QRZ answering the lookup without a record", "QRZ-XML", qrz("<Key>K1</Key>"), qrz("<Key>K1</Key>"),
         "Format error in callbook data from QRZ\nThe reply holds no callsign record and does not say the call is "
         "unknown",
         "The callbook service gave no usable answer for W1ABC: the reply holds no callsign record and does not say "
         "the call is unknown."},
        {"HamQTH's lookup answered by another document", "HAMQTH-XML", hamQth("<session_id>S1</session_id>"),
         FakeHttpServer::Xml(FakeHttpServer::kOtherDocument),
         "Format error in callbook data from HamQTH\nThe reply is another XML document, not a HamQTH answer",
         "The callbook service gave no usable answer for W1ABC: the reply is another XML document, not a HamQTH "
         "answer."},
        {"QV5ZK answered by a web page", "QV5ZK-XML", FakeHttpServer::Xml(FakeHttpServer::kHtmlPage), {},
         "Format error in connect data from QV5ZK\nThe reply is a web page, not a QV5ZK answer",
         "The callbook service gave no usable answer for W1ABC: the reply is a web page, not a QV5ZK answer."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        info.sCallbookType = QString::fromLatin1(c.type);
        server.handler = [&c](const QString& target) {
            const bool login = target.contains(QLatin1String("username=")) || target.contains(QLatin1String("u="));
            return login || target.contains(QLatin1String("source=")) ? c.login : c.lookup;
        };
        MCallbook::XmlClientsReset();
        MCallbook::CallbookCacheReset();
        scope.ui.ClearRecords();
        MCallbook::CallbookLookupShow(QStringLiteral("W1ABC"));
        ASSERT_TRUE(LookupForm::Loaded());
        EXPECT_EQ(LookupForm::Loaded()->findChild<QPlainTextEdit*>("CallInfo")->toPlainText(), c.window);
        EXPECT_TRUE(scope.ui.Texts().isEmpty()) << scope.ui.Texts().join(" | ").toStdString();

        MCallbook::XmlClientsReset();
        MCallbook::CallbookCacheReset();
        Choose("ReqSelCallbook");
        EXPECT_EQ(scope.ui.Texts(), QStringList{c.box});
    }
    XmlDocument::CurrentLimits() = limits;

    // Without a login nothing is looked up: the box that asks for one is all that is said.
    info.sCallbookType = QStringLiteral("QRZ-XML");
    info.sCallbookQRZUserID.clear();
    MCallbook::CallbookCacheReset();
    scope.ui.ClearRecords();
    MCallbook::CallbookLookupShow(QStringLiteral("W1ABC"));
    EXPECT_EQ(LookupForm::Loaded()->findChild<QPlainTextEdit*>("CallInfo")->toPlainText(), "");
    ASSERT_EQ(scope.ui.Texts().size(), 1);
    EXPECT_TRUE(scope.ui.Texts()[0].startsWith("To access QRZ you must first")) << scope.ui.Texts()[0].toStdString();
}

// A page in place of the service's answer (a network that wants a sign-in first) is kept on no path: the
// lookup window says what came, Ctrl+F asks the service again and says it too, and once the service answers
// the next lookup asks it and fills the fields.
TEST_F(LookupWithLog, APageInPlaceOfTheAnswerIsKeptOnNoPath)
{
    LogForm& form = LoadWithQsos(1);
    form.Field("CallText")->setText("W1ABC");
    bool signInFirst = true;
    server.handler = [&signInFirst](const QString&) {
        return FakeHttpServer::Xml(signInFirst ? FakeHttpServer::kLoginPage
                                               : QByteArray("<QV5ZKDatabase><data><name>Ann Lee</name><street1>1 Elm "
                                                            "St</street1><city>Albany</city></data></QV5ZKDatabase>"));
    };
    auto window = [] { return LookupForm::Loaded()->findChild<QPlainTextEdit*>("CallInfo")->toPlainText(); };

    MCallbook::CallbookLookupShow(QStringLiteral("W1ABC"));
    EXPECT_EQ(window(), "Format error in connect data from QV5ZK\nThe reply is a web page, not a QV5ZK answer");
    Choose("ReqSelCallbook");
    EXPECT_EQ(server.requests.size(), 2);
    EXPECT_EQ(scope.ui.Texts(), QStringList{"The callbook service gave no usable answer for W1ABC: the reply is a "
                                            "web page, not a QV5ZK answer."});
    EXPECT_EQ(form.Field("NameText")->text(), "Op 1");

    signInFirst = false;
    scope.ui.ClearRecords();
    form.Field("NameText")->clear();
    Choose("ReqSelCallbook");
    EXPECT_EQ(server.requests.size(), 3);
    EXPECT_EQ(form.Field("NameText")->text(), "Ann Lee");
    MCallbook::CallbookLookupShow(QStringLiteral("W1ABC"));
    EXPECT_EQ(server.requests.size(), 3);  // the answer is kept
    EXPECT_EQ(window(), "Ann Lee\n1 Elm St\nAlbany");
    EXPECT_TRUE(scope.ui.Texts().isEmpty());
}

// Ctrl+F writes each callbook value as typing it would leave its box: one line, no longer than the box
// takes. The state's skip test compares the county box with the county as the fill wrote it (in the county
// list's spelling, cut to the county field), so a QSO filled with both is saved with both.
TEST_F(LookupWithLog, CtrlFWritesValuesAsTypedAndTheQsoKeepsItsState)
{
    ASSERT_TRUE(MPrefixes::PrefixFileLoad());
    MBandsModes::BandsModesInit();
    MStates::StatesInit();
    LogForm& form = LoadWithQsos(1);
    TavoInfo& info = TavoInfo::Current();
    info.sCallbookType = QStringLiteral("QRZ-XML");
    info.sCallbookQRZAddress = server.Address();
    info.sCallbookQRZUserID = QStringLiteral("qx1ab");
    info.sCallbookQRZPassword = QStringLiteral("pw");
    const struct {
        const char* call;
        QByteArray fields;
        const char* stored;  // Name|County|State|Grid|Address1|Address2 of the saved QSO
    } cases[] = {
        {"W0ABC", "<fname>Ann</fname><name>Lee</name><county>St. Louis</county><state>MO</state><grid>EM38</grid>",
         "Ann Lee|St Louis|MO|EM38|Ann Lee|"},
        {"W4ABC", "<fname>Bo</fname><county>Colonial Heights City</county><state>VA</state>",
         "Bo|Colonial Heights Cit|VA||Bo|"},
        // A name longer than the Name field, and line breaks inside values.
        {"W0ABD", "<fname>Maximilian Alexander</fname><name>Worthington-Smythe of Ballwin</name>"
                  "<county>St.&#xA;Charles</county><state>MO</state><addr1>12 Main St&#xD;&#xA;Apt 4</addr1>",
         "Maximilian Alexander Worthington-Smythe|St Charles|MO||Maximilian Alexander Worthington-Smythe of "
         "Ballwin|12 Main St Apt 4, MO"},
    };
    QByteArray answer;
    server.handler = [&answer](const QString& target) {
        if (target.contains(QLatin1String("username=")))
            return FakeHttpServer::Xml("<QRZDatabase><Session><Key>K1</Key></Session></QRZDatabase>");
        return FakeHttpServer::Xml("<QRZDatabase><Callsign>" + answer + "</Callsign></QRZDatabase>");
    };
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    Choose(QStringLiteral("ReqAddEntry"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        answer = c.fields;
        ASSERT_EQ(form.iLogMode, 8);
        form.Field("DateText")->setText("05/01/24");
        form.Field("TimeText")->setText("1200");
        form.Field("FreqText")->setText("14.025");
        form.Field("ModeText")->setText("CW");
        form.Field("CallText")->setText(QString::fromLatin1(c.call));
        form.Field("CallText")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
        ASSERT_FALSE(form.Field("NameText")->text().isEmpty()) << "no fill";
        QTest::mouseClick(Button("CommandSelect"), Qt::LeftButton);
        EXPECT_TRUE(scope.ui.Texts().isEmpty()) << scope.ui.Texts().join(" | ").toStdString();
        EXPECT_EQ(TestSupport::Rows(*TavoDB::Get().oLogDatabase,
                                    "SELECT [Name], [County], [State], [Grid], [Address1], [Address2] FROM [Tavo] "
                                    "LEFT JOIN [Address] ON [Address].[TavoIndex] = [Tavo].[TavoIndex] WHERE [Call] = ?",
                                    {QString::fromLatin1(c.call)}),
                  c.stored);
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
