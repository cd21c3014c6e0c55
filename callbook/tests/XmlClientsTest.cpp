// The three XML callbook clients against a local service that serves recorded replies and records each
// request: logins and their reuse, retries, the fields read, and every kind of failure.

#include "callbook/CallBookEnv.h"
#include "callbook/tests/CallbookFixture.h"
#include "core/ProgramOptions.h"
#include "platform/Secrets.h"

#include <QAbstractButton>
#include <QLineEdit>


namespace {

// Wraps the given text in a QRZ reply that holds a session and no Callsign element. Tests use it
// for accepted logins, refused logins and look-up answers without a record.
QByteArray QrzSession(const QByteArray& inner)
{
    return "<?xml version=\"1.0\" ?>\n<QRZDatabase version=\"1.34\">\n<Session>" + inner + "</Session>\n</QRZDatabase>\n";
}

// The value KEY1 is repeated elsewhere: ExpectNoSecretShown searches the boxes for it, and the
// tests search the requests for it. Change it here and those searches no longer prove anything.
const QByteArray kQrzLoginOK = QrzSession("<Key>KEY1</Key><Count>12</Count>");

// Builds a look-up reply with a Callsign element and a session. Empty fields still leave an empty
// Callsign element, so passing "" with an Error session gives the shape of a failed look-up; a
// session given by the caller replaces the default key altogether.
QByteArray QrzFound(const QByteArray& fields, const QByteArray& session = "<Key>KEY1</Key>")
{
    return "<?xml version=\"1.0\" ?>\n<QRZDatabase version=\"1.34\"><Callsign>" + fields + "</Callsign><Session>" +
           session + "</Session></QRZDatabase>";
}

// Points all three clients at one local server, so a test picks the service through sCallbookType
// alone and then checks both the returned record and the list of requests. Googletest builds a new
// fixture for each test, so the handler and the request list don't carry over from one test to the
// next.
class XmlClientsTest : public CallbookTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, so the settings below are laid over whatever it prepares.
        CallbookTest::SetUp();
        Info().sCallbookQRZAddress = server.Address();
        Info().sCallbookHamQTHAddress = server.Address();
        Info().sCallbookQV5ZKAddress = server.Address();
        // These two values appear literally in the expected request texts and in
        // ExpectNoSecretShown. A test that needs another password sets it after this has run.
        Info().sCallbookQRZUserID = QStringLiteral("qx1ab");
        Info().sCallbookQRZPassword = QStringLiteral("secret-pw");
        Info().sCallbookHamQTHUserID = QStringLiteral("qx1ab");
        Info().sCallbookHamQTHPassword = QStringLiteral("secret-pw");
    }

    // A QRZ service: logins answer with login, look-ups with the replies given in turn (the last repeats).
    void QrzService(const QByteArray& login, QList<QByteArray> lookups)
    {
        Info().sCallbookType = QStringLiteral("QRZ-XML");
        // The lambda keeps its own copies of the replies and its own counter, so the caller's
        // lists may go away. Calling QrzService again installs a new handler whose counter starts
        // at 0, while the session the client holds stays as it was.
        server.handler = [login, lookups, n = 0](const QString& target) mutable {
            // Only a login carries "username=", so everything else is taken for a look-up and
            // moves the counter on. Logins don't use up a look-up reply.
            if (target.contains(QLatin1String("username=")))
                return FakeHttpServer::Xml(login);
            // With two replies the index runs 0, 1, 1, 1 and so on. The list must hold at least
            // one reply, since an empty one would give index -1; tests that expect no look-up
            // still pass one.
            return FakeHttpServer::Xml(lookups[std::min<int>(n++, int(lookups.size()) - 1)]);
        };
    }

    int Count(const char* what) const
    {
        // Counts requests, not occurrences: contains() adds 0 or 1 for each. The match is a plain
        // substring, so the text must be one that the other kind of request can't hold, such as
        // "username=" for logins and "callsign=" for look-ups.
        int n = 0;
        for (const QString& r : server.requests)
            n += r.contains(QLatin1String(what));
        return n;
    }

    // No box, and no request the operator could see, holds the password or a session key.
    void ExpectNoSecretShown() const
    {
        // Uses EXPECT, not ASSERT, so one box that shows a secret doesn't hide the next. It looks
        // for the fixture's own password and key, so it proves something only in tests that use
        // those values.
        for (const Ui::Record& box : scope.ui.Records()) {
            EXPECT_FALSE(box.text.contains(QLatin1String("secret-pw"))) << box.text.toStdString();
            EXPECT_FALSE(box.text.contains(QLatin1String("KEY1"))) << box.text.toStdString();
        }
    }

    FakeHttpServer server;
};

TEST_F(XmlClientsTest, QrzReusesItsSessionForTwentyHours)
{
    QrzService(kQrzLoginOK, {QrzFound("<call>K1ABC</call><fname>John</fname><name>Smith</name>")});
    // The call is given in lower case on purpose; the request checked at the end must carry it as
    // K1ABC.
    ASSERT_TRUE(Lookup("k1abc"));
    Clock::SetFixed(QDateTime(QDate(2024, 5, 1), QTime(11, 30), Qt::UTC));
    // A different call each time, because a kept record of K1ABC would be answered without any
    // request and would say nothing about the session.
    ASSERT_TRUE(Lookup("K1ABD"));
    EXPECT_EQ(Count("username="), 1);
    // Both look-ups so far went out with the key of the single login.
    EXPECT_EQ(Count("s=KEY1"), 2);

    // 21 hour boundaries after the login: a new one first.
    Clock::SetFixed(QDateTime(QDate(2024, 5, 2), QTime(7, 0), Qt::UTC));
    // Boundaries are counted, not full hours: from the 10 o'clock hour of one day to 7:00 of the
    // next is 21 of them, although less than 21 hours have passed.
    ASSERT_TRUE(Lookup("K1ABE"));
    EXPECT_EQ(Count("username="), 2);

    const QString login = server.requests.first();
    // Checks only the beginning, so whatever follows the agent's version is left open. The
    // parameters are separated by semicolons, unlike those of HamQTH.
    EXPECT_TRUE(login.startsWith(QLatin1String("/xml/current/?username=qx1ab;password=secret-pw;agent=Brevon-6.74")))
        << login.toStdString();
    EXPECT_EQ(server.requests[1], "/xml/current/?s=KEY1;callsign=K1ABC");
}

TEST_F(XmlClientsTest, QrzPasswordIsEncodedAndNeverShown)
{
    // The semicolon matters most: it separates QRZ parameters, so left as it is it would end the
    // password after "a+b&c". A raw "+" or "&" also has a meaning of its own in many query
    // strings.
    Info().sCallbookQRZPassword = QStringLiteral("a+b&c;d");
    QrzService(QrzSession("<Error>Username/password incorrect</Error>"), {QrzFound("")});
    CallbookInfoRef r = Lookup("K1ABC");
    ASSERT_TRUE(r);
    ASSERT_EQ(server.requests.size(), 1);  // no look-up after a refused login
    // The semicolons on both sides of the expected text prove that the whole password stays inside
    // one parameter.
    EXPECT_TRUE(server.requests[0].contains(QLatin1String(";password=a%2Bb%26c%3Bd;"))) << server.requests[0].toStdString();
    // The service's own words go into the record behind the service's name, and no box is opened
    // for a refused login.
    EXPECT_EQ(r->sMessage1, "QRZ: Username/password incorrect");
    EXPECT_TRUE(scope.ui.Records().isEmpty());

    // The refused login left no key: the next look-up logs in again.
    Lookup("K1ABD");
    EXPECT_EQ(Count("username="), 2);
}

TEST_F(XmlClientsTest, QrzTimedOutOrInvalidKeyLogsInAgainOnce)
{
    // The session holds an Error and no Key, which is how the reply says that the key just used is
    // worthless.
    const QByteArray timeout = QrzFound("", "<Error>Session Timeout</Error>");
    QrzService(kQrzLoginOK, {timeout, timeout});
    CallbookInfoRef r = Lookup("K1ABC");
    ASSERT_TRUE(r);
    // Login, look-up, login, look-up. The second timeout ends the attempt and becomes the record's
    // message; without that limit a service that always answers this way would be asked for ever.
    EXPECT_EQ(server.requests.size(), 4);
    EXPECT_EQ(r->sMessage1, "QRZ: Session Timeout");
    EXPECT_EQ(r->iAddressCount(), 0);

    // A key the service no longer knows is a lost session too; the repeat finds the call.
    server.requests.clear();
    // Only the kept records are dropped, not the client's session, so the next look-up starts with
    // the key left from the login above.
    MCallbook::CallbookCacheReset();
    QrzService(kQrzLoginOK, {QrzFound("", "<Error>Invalid session key</Error>"),
                             QrzFound("<call>K1ABC</call><fname>Ann</fname>")});
    r = Lookup("K1ABC");
    ASSERT_TRUE(r);
    // One login and two look-ups: the held key is tried and refused, a login follows, and the
    // look-up is repeated. Had the session been dropped above, there would be two logins.
    EXPECT_EQ(Count("username="), 1);
    EXPECT_EQ(Count("callsign="), 2);
    // The error of the first try must not stay in the record once the repeat has succeeded.
    EXPECT_EQ(r->sMessage1, "");
    EXPECT_EQ(Lines(*r), QStringList{"Ann"});
    ExpectNoSecretShown();
}

TEST_F(XmlClientsTest, QrzRecordFields)
{
    // The reply mixes fields that are used with ones that must be passed over: "address" and
    // "addr9" are not address lines, and a qslmgr of "none" is not a manager.
    QrzService(kQrzLoginOK,
               {QrzFound("<call>K1ABC</call><fname>John</fname><name>Smith</name><addr1>12 Main St</addr1>"
                         "<addr2>Springfield</addr2><address>ignored</address><addr9>too far</addr9>"
                         "<state>IL</state><zip>62701</zip><country>United States</country>"
                         "<lat>39.8</lat><lon>-89.65</lon><county>Sangamon</county><cqzone>4</cqzone>"
                         "<grid>en50VG</grid><qslmgr>none</qslmgr>")});
    CallbookInfoRef r = Lookup("K1ABC");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->sName, "John Smith");
    // Town, state and zip are joined into one line as "Springfield, IL - 62701", so seven fields
    // give four lines.
    EXPECT_EQ(Lines(*r), (QStringList{"John Smith", "12 Main St", "Springfield, IL - 62701", "United States"}));
    EXPECT_FLOAT_EQ(r->xLatitude, 39.8f);
    // The sign is turned: the service sends west as negative (-89.65) and the record holds west as
    // positive (89.65).
    EXPECT_FLOAT_EQ(r->xLongitude, 89.65f);
    EXPECT_EQ(r->sCounty, "Sangamon");
    EXPECT_EQ(r->iCQZone, 4);
    // The case is set by position, whatever the service sent: en50VG becomes EN50vg, with the
    // first pair of letters in capitals and the last in small ones.
    EXPECT_EQ(r->sGrid, "EN50vg");
    EXPECT_EQ(r->sQSLVia, "");
    EXPECT_GE(r->xHeading, -1.0f);
    EXPECT_TRUE(scope.ui.Records().isEmpty());

    // Values that fail their checks are left out; a last name alone is the name.
    MCallbook::CallbookCacheReset();
    // CQ zones run from 1 to 40, so 41 is just outside, and a longitude can't go beyond 180. The
    // county NY is refused here where Sangamon was accepted above.
    QrzService(kQrzLoginOK, {QrzFound("<name>Smith</name><county>NY</county><cqzone>41</cqzone>"
                                      "<lon>200</lon><lat>10</lat><qslmgr>W1XYZ</qslmgr>")});
    r = Lookup("K1ABC");
    ASSERT_TRUE(r);
    EXPECT_EQ(Lines(*r), QStringList{"Smith"});
    EXPECT_EQ(r->sCounty, "");
    EXPECT_EQ(r->iCQZone, 0);
    // The latitude of 10 is valid in itself, but it is dropped together with the longitude of 200:
    // a position is taken as a pair or not at all.
    EXPECT_EQ(r->xLatitude, 0.0f);
    EXPECT_EQ(r->sQSLVia, "W1XYZ");
}

TEST_F(XmlClientsTest, RepliesReadLineBreaksAsBlanksAndLoseOtherControlCharactersAndCWCodes)
{
    // The characters are written as references because an XML parser turns a literal CR LF into a
    // single LF before the client sees it, while references arrive unchanged. The tab (9) and the
    // two private-use characters (E0C9, E0CF) must vanish; 85, A, D and 2028 are line breaks.
    QrzService(kQrzLoginOK, {QrzFound("<fname>Jo&#x9;hn&#xE0C9;</fname><addr1>  12&#x85;Main&#xE0CF;&#xA; </addr1>"
                                      "<addr2>St.&#xD;&#xA;Louis&#x2028;MO</addr2>")});
    CallbookInfoRef r = Lookup("K1ABC");
    ASSERT_TRUE(r);
    // "Jo", tab, "hn" closes up to "John", while a line break leaves a blank, as in "12 Main". CR
    // LF together give one blank, not two, and blanks at either end are trimmed.
    EXPECT_EQ(Lines(*r), (QStringList{"John", "12 Main", "St. Louis MO"}));
}

TEST_F(XmlClientsTest, QrzNotFoundAlertsAndEncodings)
{
    QrzService(kQrzLoginOK, {QrzFound("", "<Error>Not found: K1ZZZ</Error><Key>KEY1</Key>")});
    CallbookInfoRef r = Lookup("K1ZZZ");
    ASSERT_TRUE(r);
    // An unknown call is an ordinary result and not a failure: a record comes back with neither a
    // message nor an address.
    EXPECT_EQ(r->sMessage1, "");
    EXPECT_EQ(r->iAddressCount(), 0);

    // A non-subscriber's reply carries a message for the operator; such a result is not kept.
    MCallbook::CallbookCacheReset();
    QrzService(kQrzLoginOK, {QrzFound("<fname>Ann</fname>", "<Key>KEY1</Key><Message>A subscription is required to "
                                                             "access the complete record.</Message>")});
    r = Lookup("K1ABC");
    ASSERT_TRUE(r);
    // The record's fields come with the service's message, so the text is marked "Alert:" rather
    // than put behind the service's name like an error.
    EXPECT_EQ(r->sMessage1, "Alert: A subscription is required to access the complete record.");
    Lookup("K1ABC");
    // The second look-up of the same call reached the server again, which shows that the result
    // with the alert was not kept.
    EXPECT_EQ(Count("callsign=K1ABC"), 2);

    MCallbook::CallbookCacheReset();
    // The bytes F6 and FC are ö and ü in ISO-8859-1 and are not valid UTF-8 here, so the names
    // come out right only if the encoding in the XML declaration is followed. This reply also has
    // no Session element, and its record is still accepted.
    QrzService(kQrzLoginOK, {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><QRZDatabase><Callsign><fname>J\xF6rg"
                             "</fname><addr2>M\xFCnchen</addr2></Callsign></QRZDatabase>"});
    r = Lookup("DL1ABC");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->sName, QString::fromUtf8("Jörg"));
    EXPECT_EQ(Lines(*r).value(1), QString::fromUtf8("München"));
}

TEST_F(XmlClientsTest, QrzFailuresBecomeRecordMessages)
{
    // One row per failure. Rows that fail at the login leave the look-up reply empty, since it is
    // never asked for. The word in brackets in message1, "session" or "callbook", tells which of
    // the two steps failed.
    struct Case {
        const char* what;
        FakeHttpServer::Reply login;
        FakeHttpServer::Reply lookup;
        const char* message1;
        // Only the start is compared, as the rest holds details such as the parser's wording or
        // the size limit.
        const char* message2Start;
    } cases[] = {
        {"malformed", FakeHttpServer::Xml(kQrzLoginOK), FakeHttpServer::Xml("<QRZDatabase><Callsign>"),
         "Format error in callbook data from QRZ", "Line "},
        {"html 502", FakeHttpServer::Xml(kQrzLoginOK), {502, "<html><body>Bad Gateway</body></html>"},
         "QRZ answered with an error (callbook)", "HTTP status 502"},
        {"404", {404, "not here"}, {}, "QRZ answered with an error (session)", "HTTP status 404"},
        {"20 MB", FakeHttpServer::Xml(kQrzLoginOK), FakeHttpServer::Xml(QByteArray(20 * 1024 * 1024, 'x')),
         "Format error in callbook data from QRZ", "The reply is larger than"},
        {"silence", {0, {}, FakeHttpServer::Reply::Silent}, {}, "Can't connect to QRZ (session)",
         "Nothing came within 1.5 s"},
        {"closed at once", {0, {}, FakeHttpServer::Reply::Close}, {}, "Can't connect to QRZ (session)",
         "The connection was closed before the answer"},
        {"empty login", FakeHttpServer::Xml(""), {}, "Format error in session data from QRZ", "The reply has no top"},
    };
    Info().sCallbookType = QStringLiteral("QRZ-XML");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MCallbook::CallbookCacheReset();
        // The handler refers to the row itself, which lives in the array until the test ends, so
        // the 20 MB body is not copied into the handler.
        server.handler = [&c](const QString& target) {
            return target.contains(QLatin1String("username=")) ? c.login : c.lookup;
        };
        // Without this the key from an earlier row would still be held, and a row such as "404"
        // would never get to make its login.
        MCallbook::XmlClientsReset();
        CallbookInfoRef r = Lookup("K1ABC");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->sMessage1, c.message1);
        if (*c.message2Start)
            EXPECT_TRUE(r->sMessage2.startsWith(QLatin1String(c.message2Start))) << r->sMessage2.toStdString();
        else
            EXPECT_EQ(r->sMessage2, "");
        // The detail text must not give away the address that was asked.
        EXPECT_FALSE(r->sMessage2.contains(QLatin1String("127.0.0.1")));
        EXPECT_TRUE(scope.ui.Records().isEmpty());
    }

    // Nobody listening.
    Info().sCallbookQRZAddress = FakeHttpServer::ClosedAddress();
    MCallbook::CallbookCacheReset();
    MCallbook::XmlClientsReset();
    CallbookInfoRef r = Lookup("K1ABC");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->sMessage1, "Can't connect to QRZ (session)");
    // A refused connection counts as Unreachable, while an address that may not be used at all
    // counts as NotSetUp below; callers can tell the two apart without reading the message.
    EXPECT_EQ(r->iProblem, CallbookInfo::Unreachable);
    EXPECT_EQ(r->sMessage2, "The connection was refused");

    // Plain http to another machine is never tried, and the record says why (without the path or query).
    Info().sCallbookQRZAddress = QStringLiteral("http://xml.example.net/xml/current");
    MCallbook::CallbookCacheReset();
    MCallbook::XmlClientsReset();
    r = Lookup("K1ABC");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->sMessage1, "Can't connect to QRZ (session)");
    // The address is shown as scheme and host only: "/xml/current" from the setting is cut off, so
    // nothing from a path or query can reach the operator's screen.
    EXPECT_EQ(r->sMessage2, "The callbook address must begin with https:// (http://xml.example.net is not used)");
    EXPECT_EQ(r->iProblem, CallbookInfo::NotSetUp);
}

// A missing login makes no request. Without a user ID the box says how to get an account; a user ID
// kept without its password (no keyring kept that from the last run) asks for the password again.
TEST_F(XmlClientsTest, MissingLoginsAskForTheSetUpAndMakeNoRequest)
{
    const struct {
        const char* type;
        // A pointer to the member lets each row name the setting to blank out, so the loop can
        // clear and restore it without knowing which one it is.
        QString TavoInfo::*cleared;
        const char* title;
        const char* says;
    } cases[] = {
        {"QRZ-XML", &TavoInfo::sCallbookQRZUserID, "QRZ Connect", "to set you QRZ User-ID and Password."},
        {"QRZ-XML", &TavoInfo::sCallbookQRZPassword, "QRZ Connect",
         "The QRZ password of User-ID qx1ab has to be entered again: no keyring kept it from the last run.\r\n\r\n"
         "Use Brevon's \"Options/Callbook Setup\" menu item to enter your QRZ Password."},
        {"HAMQTH-XML", &TavoInfo::sCallbookHamQTHUserID, "HamQTH Connect", "and set you HamQTH User-ID and Password."},
        {"HAMQTH-XML", &TavoInfo::sCallbookHamQTHPassword, "HamQTH Connect",
         "The HamQTH password of User-ID qx1ab has to be entered again: no keyring kept it from the last run.\r\n\r\n"
         "Use Brevon's \"Options/Callbook Setup\" menu item to enter your HamQTH Password."},
        {"QV5ZK-XML", &TavoInfo::sCallbookQV5ZKAddress, "QV5ZK Connect", "CallbookQV5ZKAddress"},
    };
    for (const auto& c : cases) {
        // Starts from no boxes, so that the count of one below belongs to this row alone.
        scope.ui.ClearRecords();
        Info().sCallbookType = QString::fromLatin1(c.type);
        const QString kept = Info().*c.cleared;
        // The QV5ZK address is set to a single blank instead of an empty text: an address of
        // nothing but blanks has to count as not set up.
        Info().*c.cleared = c.cleared == &TavoInfo::sCallbookQV5ZKAddress ? QStringLiteral(" ") : QString();
        // No record at all comes back here, unlike a failed request, which returns a record with a
        // message.
        EXPECT_FALSE(Lookup("K1ABC")) << c.says;
        // Put back before the checks, so the next row again lacks just one setting.
        Info().*c.cleared = kept;
        ASSERT_EQ(scope.ui.Records().size(), 1) << c.says;
        EXPECT_EQ(scope.ui.Records()[0].title, c.title);
        EXPECT_TRUE(scope.ui.Records()[0].text.contains(QLatin1String(c.says)))
            << scope.ui.Records()[0].text.toStdString();
    }
    // Checked once after the loop, because no row may have made a request.
    EXPECT_TRUE(server.requests.isEmpty());
}

// The root declares a default namespace, which the elements inside inherit, so the client has to
// find its fields in spite of it.
QByteArray HamQTH(const QByteArray& inner)
{
    return "<?xml version=\"1.0\"?><HamQTH version=\"2.8\" xmlns=\"https://www.hamqth.com\">" + inner + "</HamQTH>";
}

TEST_F(XmlClientsTest, HamQTHSessionsAndFields)
{
    Info().sCallbookType = QStringLiteral("HAMQTH-XML");
    // Several fields compete: adr_name must win over nick and adr_country over country, and qth
    // must not become an address line.
    QList<QByteArray> lookups = {
        HamQTH("<search><callsign>ok1abc</callsign><nick>Pete</nick><adr_name>Petr Novak</adr_name>"
               "<adr_street1>Hlavni 1</adr_street1><adr_city>Praha</adr_city><us_state>XX</us_state>"
               "<adr_zip>11000</adr_zip><country>Czechia</country><adr_country>Czech Republic</adr_country>"
               "<qth>ignored</qth><iota>EU-001</iota><cq>15</cq><grid>jo70fc</grid><qsl_via>NONE</qsl_via></search>")};
    int lookupsServed = 0;
    // Captures by reference, so the end of this test can swap the replies and restart the counter
    // without installing a new handler.
    server.handler = [&](const QString& target) {
        if (target.contains(QLatin1String("u=")))
            return FakeHttpServer::Xml(HamQTH("<session><session_id>SID9</session_id></session>"));
        return FakeHttpServer::Xml(lookups[std::min<int>(lookupsServed++, int(lookups.size()) - 1)]);
    };
    CallbookInfoRef r = Lookup("OK1ABC");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->sCallsign, "OK1ABC");
    EXPECT_EQ(r->sName, "Petr Novak");
    EXPECT_EQ(Lines(*r), (QStringList{"Petr Novak", "Hlavni 1", "Praha, XX - 11000", "Czech Republic"}));
    EXPECT_EQ(r->iCQZone, 15);
    EXPECT_EQ(r->sGrid, "JO70fc");
    // "NONE" in capitals means no manager, just as "none" does for QRZ.
    EXPECT_EQ(r->sQSLVia, "");
    // HamQTH separates its parameters with "&", and its login carries nothing but user and
    // password.
    EXPECT_EQ(server.requests[0], "/xml.php?u=qx1ab&p=secret-pw");
    EXPECT_EQ(server.requests[1], "/xml.php?id=SID9&callsign=OK1ABC&prg=Brevon");

    // 30 minutes on: the session holds. 51 minute boundaries after the login: a new one.
    Clock::SetFixed(QDateTime(QDate(2024, 5, 1), QTime(11, 0), Qt::UTC));
    Lookup("OK1ABD");
    EXPECT_EQ(Count("u="), 1);
    Clock::SetFixed(QDateTime(QDate(2024, 5, 1), QTime(11, 21), Qt::UTC));
    Lookup("OK1ABE");
    EXPECT_EQ(Count("u="), 2);
    // The clock set back an hour just after that login (a time server's step): the session still ends
    // 51 minute boundaries of passing time after it.
    Clock::SetFixed(QDateTime(QDate(2024, 5, 1), QTime(10, 21), Qt::UTC));
    // The first step, from 11:21 back to 10:21, is the change of the clock; this one is 30 minutes
    // of passing time, so the session must hold.
    Clock::SetFixed(QDateTime(QDate(2024, 5, 1), QTime(10, 51), Qt::UTC));
    Lookup("OK1ABG");
    EXPECT_EQ(Count("u="), 2);
    // 10:21 to 11:12 makes 51 minutes since the login. Comparing with the login's clock time of
    // 11:21 instead would give minus 9 minutes, and the session would seem to be still fresh.
    Clock::SetFixed(QDateTime(QDate(2024, 5, 1), QTime(11, 12), Qt::UTC));
    Lookup("OK1ABH");
    EXPECT_EQ(Count("u="), 3);

    // Expired right after a new login too: the service's message, and nothing kept.
    server.requests.clear();
    lookups = {HamQTH("<session><error>Session does not exist or expired</error></session>")};
    lookupsServed = 0;
    r = Lookup("OK1ABF");
    ASSERT_TRUE(r);
    EXPECT_EQ(Count("u="), 1);
    // The held session is refused, one login follows, and the repeat is refused as well; that ends
    // it, as with QRZ.
    EXPECT_EQ(Count("callsign="), 2);
    EXPECT_EQ(r->sMessage1, "HamQTH: Session does not exist or expired");
    Lookup("OK1ABF");
    // Two look-up requests for each of the two calls: the failure was not kept, so the second call
    // went through the same steps again.
    EXPECT_EQ(Count("callsign=OK1ABF"), 4);
    ExpectNoSecretShown();
}

// A login saved in Callbook Setup is the one the next look-up uses, for either service that has logins:
// a refused one is in that look-up's record at once, not when the old session would have run out; and a
// login saved while the service is still answering a login of the earlier one is used next all the same.
TEST_F(XmlClientsTest, ALoginSavedInTheSetUpIsUsedByTheNextLookup)
{
    Secrets::MemoryStore store;
    // Declared after the store it refers to, so it is destroyed first and never outlives it.
    Secrets::ScopedStore keyring(store);
    ProgramOptions::Current().sIniFileName = QStringLiteral("Tavo.ini");
    Info().sPktBaud = QStringLiteral("9600,N,8,1");
    // Everything that differs between the two services sits in this table: the dialog's object
    // names, the request parameters, and the replies. The reply builders take the key as an
    // argument, so the server can give each login its own key.
    const struct {
        const char* type;
        const char* option;
        const char* idBox;
        const char* passwordBox;
        QString userParameter;
        QString passwordParameter;
        char separator;
        std::function<QByteArray(const QString& key)> loginOK;
        QByteArray loginRefused;
        std::function<QByteArray(const QString& key)> found;
        const char* refusedMessage;
    } services[] = {
        {"QRZ-XML", "OptionQRZXML", "TextQRZID", "TextQRZPassword", "username=", "password=", ';',
         [](const QString& key) { return QrzSession("<Key>" + key.toLatin1() + "</Key>"); },
         QrzSession("<Error>Username/password incorrect</Error>"),
         [](const QString& key) { return QrzFound("<fname>Ann</fname>", "<Key>" + key.toLatin1() + "</Key>"); },
         "QRZ: Username/password incorrect"},
        {"HAMQTH-XML", "OptionHamQTHXML", "TextHamQTHID", "TextHamQTHPassword", "u=", "p=", '&',
         [](const QString& key) {
             return HamQTH("<session><session_id>" + key.toLatin1() + "</session_id></session>");
         },
         HamQTH("<session><error>Wrong user name or password</error></session>"),
         [](const QString&) { return HamQTH("<search><callsign>k1abc</callsign><nick>Ann</nick></search>"); },
         "HamQTH: Wrong user name or password"},
    };
    for (const auto& service : services) {
        SCOPED_TRACE(service.type);
        server.requests.clear();
        MCallbook::CallbookCacheReset();
        // Drops the session left by the service before, so the first look-up has to log in and the
        // list of logins starts with qx1ab.
        MCallbook::XmlClientsReset();
        Info().sCallbookType = QString::fromLatin1(service.type);
        // Callbook Setup, as the operator fills it in.
        auto save = [&](const char* user, const char* password) {
            // A new dialog for each save, gone when the lambda returns. The widgets are found by
            // object name and used without a check, so renaming one in the dialog means changing
            // the table above.
            CallBookEnv dialog;
            dialog.findChild<QAbstractButton*>(QLatin1String(service.option))->click();
            dialog.findChild<QLineEdit*>(QLatin1String(service.idBox))->setText(QLatin1String(user));
            dialog.findChild<QLineEdit*>(QLatin1String(service.passwordBox))->setText(QLatin1String(password));
            dialog.findChild<QAbstractButton*>(QStringLiteral("CommandSave"))->click();
        };
        const QString sep(QLatin1Char(service.separator));
        // For QRZ this gives "username=qx1ab;password=secret-pw" and for HamQTH
        // "u=qx1ab&p=secret-pw". Both parts must match, so a right user with a wrong password is
        // refused.
        const QString oldLogin = service.userParameter + "qx1ab" + sep + service.passwordParameter + "secret-pw";
        const QString newLogin = service.userParameter + "qx2cd" + sep + service.passwordParameter + "new-pw";
        std::function<void()> whileLoggingIn;
        server.handler = [&](const QString& target) {
            // A look-up is answered with the key it was made with, so the reply itself never moves
            // the client to another session.
            if (!target.contains(service.userParameter))
                return FakeHttpServer::Xml(service.found(target.contains(QLatin1String("KEY2")) ? "KEY2" : "KEY1"));
            // Runs while the login request is waiting for its answer. The hook is emptied before
            // it is called, so it acts on one login only.
            if (whileLoggingIn)
                std::exchange(whileLoggingIn, {})();
            if (target.contains(oldLogin))
                return FakeHttpServer::Xml(service.loginOK(QStringLiteral("KEY1")));
            if (target.contains(newLogin))
                return FakeHttpServer::Xml(service.loginOK(QStringLiteral("KEY2")));
            return FakeHttpServer::Xml(service.loginRefused);
        };
        auto logins = [&] {
            QStringList users;
            // Lists the user of each login in the order made. From
            // "...?username=qx2cd;password=wrong;..." the first section() keeps what follows
            // "username=", and the second cuts it at the separator, leaving "qx2cd".
            for (const QString& r : server.requests)
                if (r.contains(service.userParameter))
                    users << r.section(service.userParameter, 1).section(sep, 0, 0);
            return users;
        };

        ASSERT_TRUE(Lookup("K1ABC"));
        // The session with KEY1 is still good at this point. The look-up after this must log in
        // all the same, or the wrong password would go unnoticed until that session ran out.
        save("qx2cd", "wrong");
        CallbookInfoRef r = Lookup("K1ABD");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->sMessage1, service.refusedMessage) << "the refused login is said at the first look-up";
        // Just one login with the refused password: a refusal is not tried again within the same
        // look-up.
        EXPECT_EQ(logins(), (QStringList{"qx1ab", "qx2cd"}));

        save("qx2cd", "new-pw");
        // Set after the save above, so it fires during the login of qx2cd that the next look-up
        // makes. That login is still answered with KEY2, although the settings already name qx1ab.
        whileLoggingIn = [&] { save("qx1ab", "secret-pw"); };  // the operator goes back meanwhile
        r = Lookup("K1ABE");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->sMessage1, "");
        r = Lookup("K1ABF");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->sMessage1, "");
        // The fourth entry is the point: KEY2 arrived after qx1ab was saved, so it must not be
        // held as the session of the new settings, and K1ABF logs in once more.
        EXPECT_EQ(logins(), (QStringList{"qx1ab", "qx2cd", "qx2cd", "qx1ab"}));
        // The server hands out KEY1 for the login of qx1ab alone, so this shows that the last
        // look-up used the new login's own session.
        EXPECT_TRUE(server.requests.last().contains(QLatin1String("KEY1"))) << server.requests.last().toStdString();
        EXPECT_TRUE(scope.ui.Records().isEmpty());
    }
}

QByteArray QV5ZK(const QByteArray& inner)
{
    return "<?xml version=\"1.0\"?><QV5ZKDatabase><data>" + inner + "</data></QV5ZKDatabase>";
}

// Only a service's own answer is believed. A web page or another document in place of its login or look-up
// reply, or a reply of its own that holds no record and does not say the call is unknown, is a failure that
// says its cause; it is never read as "not found" and never kept, so the next look-up of the call asks the
// service again and gets the record once the service answers. The service's own "not found" is still that,
// and kept.
TEST_F(XmlClientsTest, OnlyTheServicesOwnAnswerIsBelieved)
{
    // One row per service, with its good replies, the cause expected for a reply that says nothing
    // of the call, and the replies that do count as "not found". For QV5ZK an empty body is one of
    // these, while an empty login reply from QRZ is a format error.
    const struct {
        const char* type;
        const char* name;
        const char* lookupContext;
        const char* loginMark;  // what a login request's target holds; nullptr: the service has no login
        QByteArray login;
        QByteArray found;
        QByteArray silent;      // the service's own reply that says nothing of the call; empty: none
        const char* silentCause;
        QList<QByteArray> notFound;
    } services[] = {
        {"QRZ-XML", "QRZ", "callbook", "username=", kQrzLoginOK, QrzFound("<fname>Ann</fname>"),
         QrzSession("<Key>KEY1</Key>"), "The reply holds no callsign record and does not say the call is unknown",
         {QrzSession("<Error>Not found: K1ABC</Error><Key>KEY1</Key>")}},
        {"HAMQTH-XML", "HamQTH", "callbook", "u=", HamQTH("<session><session_id>SID9</session_id></session>"),
         HamQTH("<search><callsign>k1abc</callsign><adr_name>Ann</adr_name></search>"),
         HamQTH("<session><session_id>SID9</session_id></session>"),
         "The reply holds no station record and does not say the call is unknown",
         {HamQTH("<session><error>Callsign not found</error></session>")}},
        {"QV5ZK-XML", "QV5ZK", "connect", nullptr, {}, QV5ZK("<first_name>Ann</first_name>"), {}, nullptr,
         {"", "<?xml version=\"1.0\"?><QV5ZKDatabase/>"}},
    };
    for (const auto& service : services) {
        Info().sCallbookType = QString::fromLatin1(service.type);
        const QString webPage = QStringLiteral("The reply is a web page, not a %1 answer").arg(service.name);
        const QString otherDocument = QStringLiteral("The reply is another XML document, not a %1 answer").arg(service.name);
        struct Case {
            bool atLogin;
            QByteArray reply;
            QString cause;
        };
        QList<Case> cases;
        // Three wrong documents at the login and three at the look-up, plus the silent reply, make
        // seven cases for QRZ and HamQTH. QV5ZK has no login and no silent reply, so it gets
        // three.
        for (const bool atLogin : {true, false}) {
            if (atLogin && !service.loginMark)
                continue;
            cases << Case{atLogin, FakeHttpServer::kLoginPage, webPage} << Case{atLogin, FakeHttpServer::kHtmlPage, webPage}
                  << Case{atLogin, FakeHttpServer::kOtherDocument, otherDocument};
        }
        if (!service.silent.isEmpty())
            cases << Case{false, service.silent, QString::fromLatin1(service.silentCause)};

        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(service.name) + (c.atLogin ? " login: " : " look-up: ") + c.reply.left(60).toStdString());
            MCallbook::CallbookCacheReset();
            MCallbook::XmlClientsReset();
            server.requests.clear();
            bool serviceBack = false;
            server.handler = [&](const QString& target) {
                const bool login = service.loginMark && target.contains(QLatin1String(service.loginMark));
                // Only the step under test gets the wrong document. In a look-up case the login
                // succeeds first, so the failure is certain to come from the look-up.
                if (!serviceBack && login == c.atLogin)
                    return FakeHttpServer::Xml(c.reply);
                return FakeHttpServer::Xml(login ? service.login : service.found);
            };
            CallbookInfoRef r = Lookup("K1ABC");
            ASSERT_TRUE(r);
            EXPECT_EQ(r->sMessage1, QStringLiteral("Format error in %1 data from %2")
                                        .arg(QString::fromLatin1(c.atLogin ? "session" : service.lookupContext),
                                             QString::fromLatin1(service.name)));
            EXPECT_EQ(r->sMessage2, c.cause);
            // The server did reply, so this is NoAnswer and not Unreachable.
            EXPECT_EQ(r->iProblem, CallbookInfo::NoAnswer);
            EXPECT_EQ(r->iAddressCount(), 0);
            EXPECT_TRUE(scope.ui.Records().isEmpty());

            // Nothing is reset between the two look-ups; a kept failure would therefore show up as
            // a second look-up without a request.
            serviceBack = true;
            const qsizetype asked = server.requests.size();
            r = Lookup("K1ABC");
            ASSERT_TRUE(r);
            // More requests, not a fixed number: after a failed login both a login and a look-up
            // are due, after a failed look-up the session may still be usable.
            EXPECT_GT(server.requests.size(), asked) << "the failure was kept";
            EXPECT_EQ(r->sName, "Ann");
            EXPECT_EQ(r->sMessage1, "");
        }

        for (const QByteArray& notFound : service.notFound) {
            SCOPED_TRACE(std::string(service.name) + " not found: " + notFound.toStdString());
            MCallbook::CallbookCacheReset();
            MCallbook::XmlClientsReset();
            server.requests.clear();
            server.handler = [&](const QString& target) {
                const bool login = service.loginMark && target.contains(QLatin1String(service.loginMark));
                return FakeHttpServer::Xml(login ? service.login : notFound);
            };
            CallbookInfoRef r = Lookup("K1ABC");
            ASSERT_TRUE(r);
            EXPECT_EQ(r->sMessage1, "");
            EXPECT_EQ(r->iProblem, CallbookInfo::NoProblem);
            EXPECT_EQ(r->iAddressCount(), 0);
            const qsizetype asked = server.requests.size();
            ASSERT_TRUE(Lookup("K1ABC"));
            // The opposite of the check above: a true "not found" is answered from what was kept,
            // so the number of requests stays the same.
            EXPECT_EQ(server.requests.size(), asked) << "a call the service does not know is kept as not found";
        }
    }
}

TEST_F(XmlClientsTest, QV5ZKFieldsAndFailures)
{
    Info().sCallbookType = QStringLiteral("QV5ZK-XML");
    // The street lines have gaps (2 and 5 only) and there is no town, so the result must close up
    // without empty lines or a leading comma before "WA - 98101".
    QByteArray reply = QV5ZK("<call>W1XYZ</call><first_name>Ann</first_name><last_name>Lee</last_name>"
                             "<street2>PO Box 5</street2><street5>Suite 9</street5><state>WA</state><zip>98101</zip>"
                             "<lat>47.6</lat><long>-122.3</long><grid>CN87</grid>");
    FakeHttpServer::Reply answer = FakeHttpServer::Xml(reply);
    // Refers to the local variable, so assigning a new value to answer changes what the server
    // sends next.
    server.handler = [&answer](const QString&) { return answer; };
    CallbookInfoRef r = Lookup("W1XYZ");
    ASSERT_TRUE(r);
    EXPECT_EQ(server.requests[0], "/perl/brevon.pl?source=brevon&callsign=W1XYZ");
    EXPECT_EQ(Lines(*r), (QStringList{"Ann Lee", "PO Box 5", "Suite 9", "WA - 98101"}));
    EXPECT_FLOAT_EQ(r->xLongitude, 122.3f);
    EXPECT_EQ(r->sGrid, "CN87");

    MCallbook::CallbookCacheReset();
    // An empty body is this service's way of not knowing a call, so the record has no message and
    // no address.
    answer = FakeHttpServer::Xml("");
    r = Lookup("W1XYZ");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->sMessage1, "");
    EXPECT_EQ(r->iAddressCount(), 0);

    Info().sCallbookQV5ZKAddress = FakeHttpServer::ClosedAddress();
    // Only the kept records need dropping; with no login there is no session that could affect the
    // next look-up.
    MCallbook::CallbookCacheReset();
    r = Lookup("W1XYZ");
    ASSERT_TRUE(r);
    // The wording for this service is "Can't access", where QRZ says "Can't connect to"; the cause
    // in sMessage2 is the same text for both.
    EXPECT_EQ(r->sMessage1, "Can't access QV5ZK (connect)");
    EXPECT_EQ(r->sMessage2, "The connection was refused");
}

}  // namespace
