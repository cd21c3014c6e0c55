// Import/Export > Import ADIF File chosen from the main window's menu with the program's links in
// place, and the review of an entry that fails its checks answered with the window's own buttons.

#include "app/tests/ComposedTavo.h"
#include "callbook/MCallbook.h"
#include "callbook/tests/FakeHttpServer.h"
#include "core/LogEntryDefaults.h"
#include "importexport/ImportDriver.h"
#include "importexport/MImport.h"
#include "logdb/LogEntry.h"
#include "platform/DaoDatabase.h"
#include "platform/DaoRecordset.h"
#include "platform/DriveLibrary.h"
#include "platform/XmlDocument.h"
#include "refdata/MBandsModes.h"
#include "refdata/MPrefixes.h"

#include <QAction>
#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTimer>

namespace {

QByteArray Record(const char* call, const char* date)
{
    return "<CALL:" + QByteArray::number(qstrlen(call)) + '>' + call + " <QSO_DATE:8>" + date +
           " <TIME_ON:4>1200 <FREQ:6>14.025 <MODE:2>CW <EOR>\r\n";
}

class ImportMenuTest : public ComposedTavo {
protected:
    void SetUp() override
    {
        ComposedTavo::SetUp();
        LinksOnly();
        TavoInfo::Current().iImportStationInfoSource = 3;
        TavoInfo::Current().bImportIgnoreDupes = true;
    }

    int Count() const
    {
        return TavoDB::Get().oLogDatabase->OpenRecordset(QStringLiteral("SELECT count(*) FROM Tavo"))->Value(0).toInt();
    }
    QString WriteFile(const QString& name, const QByteArray& bytes) const
    {
        const QString path = DataPath(name);
        TestSupport::WriteBytes(path, bytes);
        return path;
    }
};

TEST_F(ImportMenuTest, ImportADIFFileAddsTheFileAndShowsTheAddedQsos)
{
    NewLog(QStringLiteral("mylog.log"));
    ProgramOptions::Current().sDefaultLogName = QStringLiteral("mylog");
    LogForm& form = Load();
    scope.ui.ClearRecords();
    const QString path = WriteFile(QStringLiteral("two.adi"), Record("K1AB", "20240501") + Record("W2CD", "20240502"));
    for (int i = 0; i < 3; ++i)
        scope.ui.PushOK();
    scope.ui.PushYes();
    scope.ui.PushText(path);
    ASSERT_TRUE(form.MenuItem(QStringLiteral("ReqADIF_In"))->isEnabled());
    Choose(QStringLiteral("ReqADIF_In"));

    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(scope.ui.Records().last().text, "2 entries added from 'two.adi'.");
    EXPECT_EQ(form.iLogMode, 3);
    EXPECT_TRUE(form.MenuItem(QStringLiteral("ReqADIF_In"))->isEnabled());
}

TEST_F(ImportMenuTest, ReviewInTheWindowTakesSkipAndTheCorrectedFields)
{
    NewLog(QStringLiteral("mylog.log"));
    ProgramOptions::Current().sDefaultLogName = QStringLiteral("mylog");
    LogForm& form = Load();
    const QString path = WriteFile(QStringLiteral("review.adi"),
                                   Record("K1BAD", "20241345") + Record("K2BAD", "20241345") + Record("K3OK", "20240503"));
    // The operator: skips the first entry shown for review, corrects the date of the second and includes it.
    QStringList shown;
    QTimer operatorHand;
    QObject::connect(&operatorHand, &QTimer::timeout, [&] {
        if (form.iLogMode != 7 || form.iLoadEditStatus != 1)
            return;
        shown << form.Field(QStringLiteral("CallText"))->text();
        if (shown.size() == 1) {
            form.findChild<QPushButton*>(QStringLiteral("CommandSkip"))->click();
        } else {
            form.Field(QStringLiteral("DateText"))->setText(QStringLiteral("05/02/24"));
            form.findChild<QPushButton*>(QStringLiteral("CommandSelect"))->click();
        }
    });
    operatorHand.start(5);

    ImportDriver driver(ImportDriver::TypeADIF);
    driver.Review = MImport::ReviewInWindow;
    for (int i = 0; i < 3; ++i)
        scope.ui.PushOK();
    scope.ui.PushYes();
    scope.ui.PushText(path);
    EXPECT_TRUE(driver.Run());
    EXPECT_EQ(shown, QStringList({"K1BAD", "K2BAD"}));
    EXPECT_EQ(driver.counts.lSkipped, 1);
    auto rs = TavoDB::Get().oLogDatabase->OpenRecordset(QStringLiteral("SELECT Call, Date FROM Tavo ORDER BY TavoIndex"));
    QStringList rows;
    for (; !rs->IsEOF(); rs->MoveNext())
        rows << rs->Value(0).toString() + "|" + rs->Value(1).toString();
    EXPECT_EQ(rows, QStringList({"K2BAD|20240502", "K3OK|20240503"}));
    EXPECT_EQ(form.iLogMode, 3);
}

QByteArray HamQTH(const QByteArray& inner)
{
    return "<?xml version=\"1.0\"?><HamQTH version=\"2.8\">" + inner + "</HamQTH>";
}

// "Get info from callbook" over a file of nine QSOs, each with a call of its own.
class CallbookImportTest : public ImportMenuTest {
protected:
    void SetUp() override
    {
        ImportMenuTest::SetUp();
        QByteArray file;
        for (const char* call : {"K1AA", "K1AB", "K1AC", "K1AD", "K1AE", "K1AF", "K1AG", "K1AH", "K1AI"})
            file += Record(call, "20240501");
        path = WriteFile(QStringLiteral("cb.adi"), file);
        TavoInfo& info = TavoInfo::Current();
        info.bImportApplyDefaults = true;
        info.oLogImportDefaults->bUseCBInfo = true;
        info.sCallbookType = QStringLiteral("HAMQTH-XML");
        info.sCallbookHamQTHUserID = QStringLiteral("qx1ab");
        info.sCallbookHamQTHPassword = QStringLiteral("secret-pw");
        info.sCallbookHamQTHAddress = server.Address();
        NewLog(QStringLiteral("mylog.log"));
        ProgramOptions::Current().sDefaultLogName = QStringLiteral("mylog");
        Load();
    }
    void TearDown() override
    {
        XmlDocument::CurrentLimits() = XmlDocument::Limits();
        DriveLibrary::Folder().clear();
        ImportMenuTest::TearDown();
    }

    // Imports the file into an empty log with a callbook that knows nothing yet: true when every QSO
    // was stored. names: the Name of each QSO in order, joined by "|".
    bool Import(QString& names)
    {
        MCallbook::CallbookCacheReset();
        MCallbook::XmlClientsReset();
        server.requests.clear();
        TavoDB::Get().oLogDatabase->Execute(QStringLiteral("DELETE FROM [Tavo]"));
        scope.ui.ClearRecords();
        for (int i = 0; i < 3; ++i)
            scope.ui.PushOK();
        scope.ui.PushYes();
        scope.ui.PushText(path);
        ImportDriver driver(ImportDriver::TypeADIF);
        const bool ran = driver.Run();
        auto rs = TavoDB::Get().oLogDatabase->OpenRecordset(QStringLiteral("SELECT Name FROM Tavo ORDER BY TavoIndex"));
        QStringList list;
        for (; !rs->IsEOF(); rs->MoveNext())
            list << rs->Value(0).toString();
        names = list.join('|');
        return ran && list.size() == 9;
    }
    // The look-ups the service was asked, by call.
    QStringList LookedUp() const
    {
        QStringList calls;
        for (const QString& target : server.requests)
            if (target.contains(QLatin1String("callsign=")))
                calls << target.section(QLatin1String("callsign="), 1).section(QLatin1Char('&'), 0, 0);
        return calls;
    }
    QString Said() const { return scope.ui.Records().isEmpty() ? QString() : scope.ui.Records().last().text; }
    int Boxes(const QString& title) const
    {
        int n = 0;
        for (const Ui::Record& r : scope.ui.Records())
            n += r.title == title;
        return n;
    }

    FakeHttpServer server;
    QString path;
};

// A failure that holds from the first (the service's daily limit, no password, a login nobody can
// answer) costs the rest of the file its callbook values, but every record is stored, the result says
// how many got nothing and why, in one line, and the callbook is not asked again: the box of a missing
// login comes once.
TEST_F(CallbookImportTest, AFailureThatHoldsNeitherEndsTheImportNorGoesUnsaid)
{
    int lookups = 0;
    server.handler = [&](const QString& target) {
        if (target.contains(QLatin1String("u=")))
            return FakeHttpServer::Xml(HamQTH("<session><session_id>S1</session_id></session>"));
        if (++lookups >= 4)
            return FakeHttpServer::Xml(HamQTH("<session><error>Daily lookup limit reached</error></session>"));
        return FakeHttpServer::Xml(
            HamQTH("<search><callsign>x</callsign><adr_name>Op " + QByteArray::number(lookups) + "</adr_name></search>"));
    };
    TavoInfo& info = TavoInfo::Current();
    const struct {
        const char* name;
        QString TavoInfo::*cleared;  // a login setting left empty
        const char* names;
        int requests;  // the login and the look-ups asked
        const char* said;
    } cases[] = {
        {"limit", nullptr, "Op 1|Op 2|Op 3||||||", 5,
         "6 entries got no values from the callbook: the callbook service answered \"HamQTH: Daily lookup limit "
         "reached\". The callbook was not asked again for the rest of the file."},
        {"no password", &TavoInfo::sCallbookHamQTHPassword, "||||||||", 0,
         "9 entries got no values from the callbook: the HamQTH password of User-ID qx1ab has to be entered again: "
         "no keyring kept it from the last run. The callbook was not asked again for the rest of the file."},
        {"no login", &TavoInfo::sCallbookHamQTHUserID, "||||||||", 0,
         "9 entries got no values from the callbook: no HamQTH User-ID and Password are set up (Options/Callbook "
         "Setup). The callbook was not asked again for the rest of the file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lookups = 0;
        const QString kept = c.cleared ? info.*c.cleared : QString();
        if (c.cleared)
            (info.*c.cleared).clear();
        QString names;
        EXPECT_TRUE(Import(names));
        if (c.cleared)
            info.*c.cleared = kept;
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(server.requests.size(), c.requests);
        EXPECT_EQ(Said(), "9 entries added from 'cb.adi'.\r\r" + QString::fromLatin1(c.said));
        EXPECT_EQ(Boxes(QStringLiteral("HamQTH Connect")), c.cleared ? 1 : 0);
    }
}

// A failure that may pass (no answer in time, an HTTP error status, a connection closed, one call's error
// of a drive callbook's library) costs its own record alone: every other record gets its values, and each
// cause is said as what it is, once, with its count. A service that keeps failing is asked three times
// in a row and then no more.
TEST_F(CallbookImportTest, AFailureThatMayPassCostsItsOwnRecordAlone)
{
    XmlDocument::CurrentLimits().timeoutMs = 3000;
    using Reply = FakeHttpServer::Reply;
    QMap<QString, Reply> failing;  // by call; any other call is answered with its operator's name
    bool failFromK1AC = false;
    server.handler = [&](const QString& target) {
        if (target.contains(QLatin1String("u=")))
            return FakeHttpServer::Xml(HamQTH("<session><session_id>S1</session_id></session>"));
        const QString call = target.section(QLatin1String("callsign="), 1).section(QLatin1Char('&'), 0, 0);
        if (failing.contains(call))
            return failing.value(call);
        if (failFromK1AC && call >= QLatin1String("K1AC"))
            return Reply{500, "<html><body>Internal error</body></html>"};
        return FakeHttpServer::Xml(HamQTH("<search><callsign>" + call.toLatin1() + "</callsign><adr_name>Op " +
                                          call.toLatin1() + "</adr_name></search>"));
    };

    // Two failures in a row, an answer, two more: the answer starts the count again.
    failing = {{"K1AB", Reply{0, {}, Reply::Silent}},
               {"K1AC", Reply{500, "<html><body>Internal error</body></html>"}},
               {"K1AE", Reply{404, "not here"}},
               {"K1AF", Reply{0, {}, Reply::Close}}};
    QString names;
    ASSERT_TRUE(Import(names));
    EXPECT_EQ(names, "Op K1AA|||Op K1AD|||Op K1AG|Op K1AH|Op K1AI");
    QStringList asked = LookedUp();
    asked.removeDuplicates();  // the network layer asks once more on a connection closed at once
    EXPECT_EQ(asked.size(), 9) << LookedUp().join(' ').toStdString();
    EXPECT_EQ(Said(),
              "9 entries added from 'cb.adi'.\r\r"
              "1 entries got no values from the callbook: the callbook service gave no answer (nothing came within "
              "3 s).\r\r"
              "1 entries got no values from the callbook: the callbook service answered with HTTP status 500.\r\r"
              "1 entries got no values from the callbook: the callbook service answered with HTTP status 404.\r\r"
              "1 entries got no values from the callbook: the callbook service gave no answer (the connection was "
              "closed before the answer).");

    // Failing from the third record on: asked three times, then not again.
    failing.clear();
    failFromK1AC = true;
    ASSERT_TRUE(Import(names));
    EXPECT_EQ(names, "Op K1AA|Op K1AB|||||||");
    EXPECT_EQ(LookedUp(), QStringList({"K1AA", "K1AB", "K1AC", "K1AD", "K1AE"}));
    EXPECT_EQ(Said(), "9 entries added from 'cb.adi'.\r\r"
                      "7 entries got no values from the callbook: the callbook service answered with HTTP status 500. "
                      "After 3 lookups in a row had failed, the callbook was not asked again for the rest of the file.");

    // The same of a drive callbook: its library's error for one call is said once, in one box.
    QTemporaryDir drive;
    DriveLibrary::Folder() = QStringLiteral(BREVON_FAKELIB_DIR);
    TestSupport::WriteBytes(DataPath(QStringLiteral("Drives.ini")), "[Drives]\r\nD=" + drive.path().toUtf8() + "\r\n");
    TavoInfo::Current().sCallbookType = QStringLiteral("BUCK");
    TavoInfo::Current().sCallbookLocation = QStringLiteral("D:");
    QDir().mkpath(drive.path() + QStringLiteral("/ham0"));
    for (const char* call : {"K1AA", "K1AB", "K1AC", "K1AD", "K1AE", "K1AF", "K1AG", "K1AH", "K1AI"}) {
        const bool bad = QByteArray(call) == "K1AB" || QByteArray(call) == "K1AF";
        TestSupport::WriteBytes(drive.path() + QStringLiteral("/ham0/") + call + QStringLiteral(".ans"),
                                bad ? QByteArray("-3\n") : "1\n  \xB8" + QByteArray("Op ") + call + "|");
    }
    ASSERT_TRUE(Import(names));
    EXPECT_EQ(names, "Op K1AA||Op K1AC|Op K1AD|Op K1AE||Op K1AG|Op K1AH|Op K1AI");
    EXPECT_EQ(Boxes(QStringLiteral("Buckmaster Callbook Search")), 1);
    EXPECT_EQ(Said(), "9 entries added from 'cb.adi'.\r\r"
                      "2 entries got no values from the callbook: callbook search error, Bad index.");
}

// An answer taken from the cache for a call that repeats in the file is no answer of the service: it does
// not start the count of failures in a row again. A service that fails for every call it has not answered
// before is asked three times in a row and then no more, however often a call it answered comes between.
TEST_F(CallbookImportTest, AnAnswerFromTheCacheDoesNotStartTheCountOfFailuresAgain)
{
    QByteArray file;
    int day = 0;
    for (const char* call : {"K1AA", "K1AB", "K1AA", "K1AC", "K1AA", "K1AD", "K1AA", "K1AE", "K1AA"})
        file += Record(call, QByteArray("202405") + QByteArray::number(++day).rightJustified(2, '0'));
    path = WriteFile(QStringLiteral("cb.adi"), file);
    server.handler = [](const QString& target) {
        if (target.contains(QLatin1String("u=")))
            return FakeHttpServer::Xml(HamQTH("<session><session_id>S1</session_id></session>"));
        if (target.contains(QLatin1String("callsign=K1AA")))
            return FakeHttpServer::Xml(HamQTH("<search><callsign>K1AA</callsign><adr_name>Op K1AA</adr_name></search>"));
        return FakeHttpServer::Reply{500, "<html><body>Internal error</body></html>"};
    };
    QString names;
    ASSERT_TRUE(Import(names));
    EXPECT_EQ(LookedUp(), QStringList({"K1AA", "K1AB", "K1AC", "K1AD"}));
    EXPECT_EQ(names, "Op K1AA||Op K1AA||Op K1AA||||");
    EXPECT_EQ(Said(), "9 entries added from 'cb.adi'.\r\r"
                      "6 entries got no values from the callbook: the callbook service answered with HTTP status 500. "
                      "After 3 lookups in a row had failed, the callbook was not asked again for the rest of the file.");
}

}  // namespace
