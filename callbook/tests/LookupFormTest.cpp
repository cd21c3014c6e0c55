// The Callbook Lookup window: what it shows for a lookup, its caption and count line, and its buttons.

#include "callbook/LookupForm.h"
#include "callbook/LookupView.h"
#include "callbook/tests/CallbookFixture.h"
#include "logwindow/QSOsForm.h"
#include "testsupport/WindowLayout.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Drives the lookup window through its own child widgets, found by object name, with a local web
// server as the service. SetUp selects QV5ZK-XML and points it at that server, whose handler sends
// whatever `reply` holds when a request comes in, so a test fills `reply` before it starts a
// lookup. CallbookLookupShow, LookupCall or the CmdLookup button starts one, and the checks read
// the widgets and the boxes recorded in scope.ui. The window and the QSOsForm hook would outlast a
// test, so TearDown removes both.
class LookupTest : public CallbookTest {
protected:
    void SetUp() override
    {
        CallbookTest::SetUp();
        Info().sCallbookType = QStringLiteral("QV5ZK-XML");
        Info().sCallbookQV5ZKAddress = server.Address();
        server.handler = [this](const QString&) { return FakeHttpServer::Xml(reply); };
    }
    void TearDown() override
    {
        // Null when the test opened no window, as with an empty callbook type.
        if (LookupForm* form = LookupForm::Loaded())
            delete form;
        // Left in place, the hook would hand its canned bands to later tests.
        QSOsForm::Seams().AlertSetInfo = nullptr;
        CallbookTest::TearDown();
    }
    template <typename T = QWidget>
    static T* Child(const char* name)
    {
        // The window must be open, as Loaded() is used unchecked. The result is null if no child
        // has both this name and type T; plain QWidget is enough for enabled and hidden checks.
        return LookupForm::Loaded()->findChild<T*>(QLatin1String(name));
    }
    static QString Result() { return Child<QPlainTextEdit>("CallInfo")->toPlainText(); }

    FakeHttpServer server;
    QByteArray reply;
};

TEST_F(LookupTest, CaptionAndCountLines)
{
    CallbookInfo r;
    r.Reset(QStringLiteral("K1ABC"));
    r.iPrefixIndex = MPrefixes::CallsignToPrefixIndex(QStringLiteral("K1ABC"));
    r.xHeading = 45.7f;
    r.xDistance = 1234.9f;
    const QString country = MPrefixes::Table().sCountryPrefix[size_t(r.iPrefixIndex)] + " - " +
                            MPrefixes::Table().sCountryName[size_t(r.iPrefixIndex)];
    // Degrees and miles are cut, not rounded: 45.7 shows as 45, its reverse 225.7 as 225, and
    // 1234.9 as 1234.
    EXPECT_EQ(LookupView::Caption(r, false),
              " K1ABC  (" + country + QString::fromUtf8(")  Heading 45°/225°,  Distance 1234 miles"));
    // Index 0 and the two -1 values stand for unknown, and the caption falls back to the plain
    // title.
    r.iPrefixIndex = 0;
    r.xHeading = -1;
    r.xDistance = -1;
    EXPECT_EQ(LookupView::Caption(r, true), " Callbook Lookup");

    EXPECT_EQ(LookupView::CountLine(0, "K1ABC", ""), "No K1ABC QSOs found (No log open)");
    // One QSO takes the singular, and the log's path is cut to its base name: "/logs/Main.log"
    // becomes "Main".
    EXPECT_EQ(LookupView::CountLine(1, "K1ABC", "/logs/Main.log"), "1 K1ABC QSO found in log Main");
    EXPECT_EQ(LookupView::CountLine(3, "K1ABC", "/logs/Main.log"), "3 K1ABC QSOs found in log Main");
    EXPECT_EQ(LookupView::CountLine(0, "K1ABC", "/logs/Main.log"), "No K1ABC QSOs found in log Main");
}

TEST_F(LookupTest, ResultTextAndCopyButtons)
{
    Tavo::Get().iMyCountryIndex = MPrefixes::CallsignToPrefixIndex(QStringLiteral("G4ABC"));
    reply = "<QV5ZKDatabase><data><name>Ann Lee</name><street1>1 Elm St</street1><city>Albany</city>"
            "<state>NY</state><county>Albany</county><grid>FN32</grid></data></QV5ZKDatabase>";
    // The blanks and small letters are deliberate: caption and count line must show W1XYZ.
    MCallbook::CallbookLookupShow(QStringLiteral(" w1xyz "));
    ASSERT_TRUE(LookupForm::Loaded());
    EXPECT_EQ(Result(), "Ann Lee\n1 Elm St\nAlbany, NY\n\nUS County: Albany\nGrid Square: FN32");
    EXPECT_TRUE(Child("CmdAddMail")->isEnabled());
    EXPECT_TRUE(Child("CmdAddLog")->isEnabled());
    const int usa = MPrefixes::CallsignToPrefixIndex(QStringLiteral("W1XYZ"));
    // The prefix comes from the loaded table, so the check does not depend on how the table spells
    // it.
    EXPECT_TRUE(LookupForm::Loaded()->windowTitle().startsWith(" W1XYZ  (" + MPrefixes::Table().sCountryPrefix[size_t(usa)] +
                                                               " - "));
    EXPECT_TRUE(LookupForm::Loaded()->windowTitle().contains(QLatin1String("  Heading ")));
    EXPECT_EQ(Child<QLabel>("LabelQSOCount")->text(), "No W1XYZ QSOs found (No log open)");
    // isHidden() reads the widget's own flag, so the answer does not depend on the window being on
    // screen.
    EXPECT_TRUE(Child("LabelQSOStatus")->isHidden());
    EXPECT_TRUE(Child("CommandWeb")->isHidden());

    // A service out of reach: the result says only that, and what happened; the copy buttons go off.
    Info().sCallbookQV5ZKAddress = FakeHttpServer::ClosedAddress();
    Child<QLineEdit>("Callsign")->setText(QStringLiteral("w1abc"));
    Child<QPushButton>("CmdLookup")->click();
    EXPECT_EQ(Result(), "Can't access QV5ZK (connect)\nThe connection was refused");
    EXPECT_FALSE(Child("CmdAddMail")->isEnabled());

    // The mailing label refuses a result without an address, in the result's own words.
    Child<QPushButton>("CmdAddMail")->setEnabled(true);
    // click() does nothing on a disabled button, so it was enabled by hand to reach the refusal
    // behind it.
    Child<QPushButton>("CmdAddMail")->click();
    // The box repeats the result in small letters and adds a full stop.
    EXPECT_EQ(scope.ui.Records().last().text, "can't access qv5zk (connect)\nthe connection was refused.");
    EXPECT_EQ(scope.ui.Records().last().title, "Create Mailing Label");

    // A call the service does not know: that, and the label refused in those words.
    Info().sCallbookQV5ZKAddress = server.Address();
    // A well-formed answer without a data element means the call is unknown, which is not a format
    // error.
    reply = "<QV5ZKDatabase></QV5ZKDatabase>";
    // The field still holds w1abc. The new result shows that the failed lookup before was not kept
    // as the answer for this call.
    Child<QPushButton>("CmdLookup")->click();
    EXPECT_EQ(Result(), "W1ABC not found in callbook");
    Child<QPushButton>("CmdAddMail")->setEnabled(true);
    Child<QPushButton>("CmdAddMail")->click();
    EXPECT_EQ(scope.ui.Records().last().text, "w1abc not found in callbook.");
}

TEST_F(LookupTest, EmptyCallsNeedsAndTheWebPage)
{
    Info().bEnableTestFeatures = true;
    MCallbook::CallbookLookupShow(QString());
    ASSERT_TRUE(LookupForm::Loaded());
    EXPECT_EQ(LookupForm::Loaded()->windowTitle(), " Callbook Lookup");
    // With the field empty, the click only changes the caption; the request list below proves that
    // neither opening the window nor clicking asked the service.
    Child<QPushButton>("CmdLookup")->click();
    EXPECT_EQ(LookupForm::Loaded()->windowTitle(), " Fill in a call first!");
    EXPECT_TRUE(server.requests.isEmpty());

    // The needed bands from the spot record; a mark in them shows the legend, the need line below it.
    QSOsForm::Seams().AlertSetInfo = [](const QString&, bool, QSOsView::CallInfo& alert) {
        alert.sNeededBands = QStringLiteral("CW+ 20*");
    };
    reply = "<QV5ZKDatabase><data><name>Ann</name></data></QV5ZKDatabase>";
    // The hook and `reply` must both be set before this call, which reads them while it fills the
    // window.
    LookupForm::Loaded()->LookupCall(QStringLiteral("W1XYZ"), false);
    QLabel* status = Child<QLabel>("LabelQSOStatus");
    QLabel* need = Child<QLabel>("LabelQSONeed");
    EXPECT_FALSE(status->isHidden());
    EXPECT_EQ(need->text(), "Need: CW+ 20*");
    EXPECT_GT(need->y(), status->y());
    // A long need line is read whole, clear of the buttons below it.
    QSOsForm::Seams().AlertSetInfo = [](const QString&, bool, QSOsView::CallInfo& alert) {
        alert.sNeededBands = QStringLiteral("Phone CW+ RTTY 160 80 40* 30 20* 17 15 12 10 6");
    };
    LookupForm::Loaded()->LookupCall(QStringLiteral("W1XYZ"), false);
    // Comparing with an empty list, rather than testing for emptiness, prints the faults found
    // when the check fails.
    EXPECT_EQ(TestSupport::LayoutFaults(LookupForm::Loaded()), QStringList());

    // The text is only typed, not looked up. The web page is opened for the home call in capitals,
    // so "VP2/w1xyz" leads to W1XYZ.
    Child<QLineEdit>("Callsign")->setText(QStringLiteral("VP2/w1xyz"));
    ASSERT_FALSE(Child("CommandWeb")->isHidden());
    Child<QPushButton>("CommandWeb")->click();
    ASSERT_FALSE(scope.ui.Records().isEmpty());
    // The link is recorded like a box, so the test can read its address.
    EXPECT_EQ(scope.ui.Records().last().style, Ui::KindOpenUrl);
    EXPECT_EQ(scope.ui.Records().last().text, "https://www.qrz.com/db/W1XYZ");
}

TEST_F(LookupTest, NoCallbookTypeOpensNothing)
{
    Info().sCallbookType.clear();
    MCallbook::CallbookLookupShow(QStringLiteral("K1ABC"));
    // The type is checked before the window is made, so a refusal leaves one box and no empty
    // window behind.
    EXPECT_FALSE(LookupForm::Loaded());
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].title, "Callbook Lookup");
    EXPECT_EQ(scope.ui.Records()[0].text,
              "Can't do callbook search, no callbook type defined.\r\nUse Options/Callbook Setup.");
}

}  // namespace
