// Downloading the LoTW report from a local HTTP server, and the check of a downloaded file.

#include "core/TavoInfo.h"
#include "lotw/LOTWDownload.h"
#include "lotw/MLoTW.h"
#include "lotw/NetGrab.h"
#include "lotw/tests/LoTWFixture.h"
#include "testsupport/TestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cerrno>

namespace LoTWTest {
namespace {

// A loopback HTTP server that records each request line and answers with a fixed reply, or not at all,
// or with the first half of the reply's body and then nothing more (Stall) or the end of the connection
// (Cut).
class FakeService : public QObject {
public:
    // Serve, Stall and Cut answer 200 and announce the full body length, so a client can notice
    // that half is missing. NotFound and ServerError send an empty body with length 0.
    enum Answer { Serve, Silent, NotFound, ServerError, Stall, Cut };
    Answer answer = Serve;
    QByteArray body;
    // Filled before the answer is chosen, so a request that gets no reply is counted too.
    QStringList requests;

    FakeService()
    {
        // Port 0 lets the system pick a free port, which Url() then reads back. The loopback
        // address is what lets NetGrab accept plain http here.
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                // One buffer for each connection, because a request head may arrive in several
                // pieces. Both handlers below share it, and the disconnected handler frees it
                // together with the socket.
                auto* buffer = new QByteArray;
                connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
                    delete buffer;
                    socket->deleteLater();
                });
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    *buffer += socket->readAll();
                    // The blank line ends the head of a request. A GET has no body, so nothing
                    // after it is awaited.
                    if (!buffer->contains("\r\n\r\n"))
                        return;
                    requests << QString::fromLatin1(buffer->left(buffer->indexOf("\r\n")));
                    buffer->clear();
                    // The request is on record and the connection stays open, so the client sees
                    // neither data nor an end.
                    if (answer == Silent)
                        return;
                    const bool found = answer != NotFound && answer != ServerError;
                    const QByteArray status = found                 ? "200 OK"
                                              : answer == NotFound ? "404 Not Found"
                                                                   : "500 Internal Server Error";
                    // For a body of 301 bytes, Stall and Cut send 150 while the header below still
                    // announces 301.
                    const QByteArray sent = answer == Serve ? body : found ? body.left(body.size() / 2) : QByteArray();
                    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
                                  QByteArray::number(found ? body.size() : 0) + "\r\nConnection: close\r\n\r\n" +
                                  sent);
                    // disconnectFromHost closes after the written bytes have gone out, so Serve
                    // arrives whole and Cut ends exactly at the half. Stall keeps the connection
                    // open, which leaves the client to run into a time limit.
                    if (answer != Stall)
                        socket->disconnectFromHost();
                });
            }
        });
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/lotwuser/lotwreport.adi").arg(server_.serverPort()); }

private:
    QTcpServer server_;
};

// Sets up the program's settings for a download from the local service. Tests change
// service.answer, service.body or the settings and then run a dialog, which takes its choices from
// TavoInfo::Current().
class Download : public Fixture {
protected:
    Download()
    {
        // Polling() hands out shared state, so these test values would outlive the test if the
        // destructor did not put the defaults back.
        LOTWDownload::Polling() = {0.05f, 200};
        TavoInfo& info = TavoInfo::Current();
        info.sLOTWUserID = QStringLiteral("k1abc");
        // The ampersand, the equals sign and the blank would each break the query if they went out
        // unencoded, so this password tests the encoding in every request.
        info.sLOTWPassword = QStringLiteral("p&w=x y");
        info.sLOTWFolder = DataPath(QStringLiteral("LoTW"));
        // The file name also carries the kind of request and its date: this one asks for records
        // since 2021-03-05.
        info.sLOTWFilename = QStringLiteral("Since-2021-03-05.adi");
        info.sLOTWDownloadURL = service.Url();
    }
    ~Download() override { LOTWDownload::Polling() = {}; }

    QString Target() const
    {
        return TavoInfo::Current().sLOTWFolder + QLatin1Char('/') + TavoInfo::Current().sLOTWFilename;
    }

    // A first download today, whose report a later one of the same name replaces only with a whole report;
    // the service then has a longer report ready.
    void FirstReportFetch()
    {
        // Call this while the service still answers Serve, and choose a failing answer afterwards.
        // It adds one entry to service.requests, which later counts must include.
        service.body = LoTWFile({Rec("K1ABC", "20240305", "120100", "14.025", "CW")});
        QDir().mkpath(TavoInfo::Current().sLOTWFolder);
        {
            LOTWDownload dialog;
            ASSERT_TRUE(dialog.DownloadHarvestData()) << qPrintable(scope.ui.Texts().join('\n'));
        }
        firstReport = TestSupport::ReadBytes(Target());
        ASSERT_EQ(firstReport, service.body);
        // The new body differs from firstReport, so a file that was replaced, in whole or in part,
        // shows up in the byte comparison.
        service.body = LoTWFile({Rec("K1ABC", "20240305", "120100", "14.025", "CW"),
                                 Rec("W1AW", "20240306", "130000", "7.025", "CW", F("QSL_RCVD", "Y"))});
    }

    // The first report as it was, and no other file left in the folder.
    void ExpectFirstReportKept(const char* after)
    {
        EXPECT_EQ(TestSupport::ReadBytes(Target()), firstReport) << after;
        // Hidden files are listed too, so a partial download left under a dot name would also fail
        // the check.
        EXPECT_EQ(QDir(TavoInfo::Current().sLOTWFolder).entryList(QDir::Files | QDir::Hidden),
                  QStringList{TavoInfo::Current().sLOTWFilename})
            << after;
    }

    // Download in the dialog, as the operator clicks it, and Cancel while the service keeps it waiting.
    void CancelWhileWaiting(LOTWDownload& dialog)
    {
        dialog.findChild<QLineEdit*>("FolderName")->setText(TavoInfo::Current().sLOTWFolder);
        // The timer must be armed before the click on Download, because that click waits for the
        // transfer inside its own handler and returns only when the wait is over. Cancel is then
        // clicked from within that wait.
        QTimer::singleShot(300, &dialog, [&] { dialog.findChild<QPushButton*>("CommandCancel")->click(); });
        dialog.findChild<QPushButton*>("CommandDownload")->click();
        EXPECT_FALSE(dialog.bOKFlag);
        // A cancel is the operator's own choice, so no message box may follow it.
        EXPECT_TRUE(scope.ui.Records().isEmpty()) << qPrintable(scope.ui.Texts().join('\n'));
    }

    // As a member it is listening before the constructor body asks for its address, and it
    // outlives the dialogs that the tests create.
    FakeService service;
    QByteArray firstReport;
};

TEST_F(Download, RequestCarriesTheQueryAndTheReportIsStored)
{
    service.body = LoTWFile({Rec("K1ABC", "20240305", "120100", "14.025", "CW")});
    QDir().mkpath(TavoInfo::Current().sLOTWFolder);
    LOTWDownload dialog;
    ASSERT_TRUE(dialog.DownloadHarvestData()) << qPrintable(scope.ui.Texts().join('\n'));
    ASSERT_EQ(service.requests.size(), 1);
    // The password p&w=x y becomes p%26w%3Dx%20y, and the date at the end comes from the stored
    // file name.
    EXPECT_EQ(service.requests[0],
              "GET /lotwuser/lotwreport.adi?login=k1abc&password=p%26w%3Dx%20y&qso_query=1&qso_qsldetail=yes"
              "&qso_withown=yes&qso_qslsince=2021-03-05 HTTP/1.1");
    EXPECT_EQ(TestSupport::ReadBytes(Target()), service.body);
    EXPECT_TRUE(dialog.StatusText().startsWith("Download complete: ")) << qPrintable(dialog.StatusText());
    EXPECT_TRUE(scope.ui.Records().isEmpty());
}

TEST_F(Download, FailuresKeepTheDaysReportAndNeverShowThePassword)
{
    FirstReportFetch();
    service.answer = FakeService::NotFound;
    {
        LOTWDownload dialog;
        EXPECT_FALSE(dialog.DownloadHarvestData());
        EXPECT_EQ(dialog.StatusText(), "Download aborted...");
    }
    ASSERT_EQ(scope.ui.Records().size(), 1);
    // The server's status, not the network library's own number for it (203 for a 404, 401 for a 500).
    EXPECT_EQ(scope.ui.Records()[0].text, "Error: Server replied 404 Not Found.");
    ExpectFirstReportKept("not found");
    service.answer = FakeService::ServerError;
    // Each step clears the boxes of the step before, so the checks that follow see just the box of
    // this failure.
    scope.ui.ClearRecords();
    {
        LOTWDownload dialog;
        EXPECT_FALSE(dialog.DownloadHarvestData());
    }
    EXPECT_EQ(scope.ui.Texts(), QStringList{"Error: Server replied 500 Internal Server Error."});
    ExpectFirstReportKept("server error");

    // Half the report, and then the connection ends: the server's "200 OK" does not describe that.
    service.answer = FakeService::Cut;
    scope.ui.ClearRecords();
    {
        LOTWDownload dialog;
        EXPECT_FALSE(dialog.DownloadHarvestData());
    }
    ASSERT_EQ(scope.ui.Records().size(), 1);
    // The 2 is NetGrab::kCutNumber. The text has the same halving as the server: a body of 400
    // bytes gives "200 of 400 bytes received".
    EXPECT_EQ(scope.ui.Records()[0].text, QStringLiteral("Error: 2, The transfer was cut: %1 of %2 bytes received.")
                                              .arg(service.body.size() / 2)
                                              .arg(service.body.size()));
    ExpectFirstReportKept("cut");

    // Half the report, and then nothing: the time limit.
    service.answer = FakeService::Stall;
    // A low limit makes the wait itself give up here, with the transfer time-out left as it was.
    // It stays in force until the fixture's destructor resets it.
    LOTWDownload::Polling().pollLimit = 3;
    scope.ui.ClearRecords();
    {
        LOTWDownload dialog;
        EXPECT_FALSE(dialog.DownloadHarvestData());
    }
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].text, "No response from ARRL site.");
    ExpectFirstReportKept("time limit");

    // Plain http to another host is refused.
    TavoInfo::Current().sLOTWDownloadURL = QStringLiteral("http://example.invalid/lotwreport.adi");
    scope.ui.ClearRecords();
    {
        LOTWDownload dialog;
        EXPECT_FALSE(dialog.DownloadHarvestData());
    }
    ASSERT_EQ(scope.ui.Records().size(), 1);
    // The top-level name "invalid" is reserved and never resolves, so the test reaches no outside
    // host whatever the dialog does.
    EXPECT_TRUE(scope.ui.Records()[0].text.contains("Only https addresses can be used"));
    ExpectFirstReportKept("refused address");
}

// A report that cannot be written whole (here a file-size limit, as on a full disk) is a failure that
// names the file and its cause, and the day's report stays: a report that the file's buffer still holds
// when the room runs out, and one that arrives in a piece larger than that buffer, whose write is cut
// short with no word of why.
TEST_F(Download, ReportThatCannotBeWrittenWholeKeepsTheDaysReport)
{
    FirstReportFetch();
    // 40 records are the case that the file's buffer still holds, 2000 the piece larger than the
    // buffer.
    for (const int count : {40, 2000}) {
        SCOPED_TRACE(count);
        QStringList records;
        for (int i = 0; i < count; ++i)
            records << Rec("K1ABC", "20240305", "120100", "14.025", "CW");
        service.body = LoTWFile(records);
        // Guards the test itself: a body within the limit of 2048 bytes would be written whole and
        // prove nothing.
        ASSERT_GT(service.body.size(), 2048);
        QByteArray shown;
        // The lambda reports through its return value and through out, which arrive below as code
        // and shown. The checks on them are made outside, after the limited run.
        const int code = TestSupport::WithFileSizeLimit(2048, [this](QByteArray& out) {
            LOTWDownload dialog;
            if (dialog.DownloadHarvestData())
                return 1;
            const QStringList texts = scope.ui.Texts();
            out = texts.join('|').toUtf8();
            // Exactly one box is expected, with the target's path at its start and the system's
            // text for EFBIG, the error for a file grown past its limit, at its end.
            return texts.size() == 1 && texts[0].startsWith("Can't write LoTW data file '" + Target() + "'.") &&
                           texts[0].endsWith("\r\n(57) " + TestSupport::SystemErrorText(EFBIG) + ".")
                       ? 0
                       : 2;
        }, &shown);
        EXPECT_EQ(code, 0) << "1: reported as written, 2: not the box expected: " << shown.toStdString();
        ExpectFirstReportKept("file-size limit");
    }
}

// The transfer's own time-out, which may come before the wait's limit, is the same "no response": nobody
// cancelled anything. Whether the server said nothing at all or stopped half way.
TEST_F(Download, ATransferThatTimesOutIsNoResponse)
{
    FirstReportFetch();
    // The time-out is a static value shared by every NetGrab. The destructor restores it however
    // the test is left, also when an ASSERT returns early.
    const struct Restore {
        int ms;
        ~Restore() { NetGrab::TransferTimeoutMs() = ms; }
    } restore{NetGrab::TransferTimeoutMs()};
    // Set after the first fetch, so that the complete download ran under the normal time-out.
    NetGrab::TransferTimeoutMs() = 300;
    for (const FakeService::Answer answer : {FakeService::Silent, FakeService::Stall}) {
        SCOPED_TRACE(answer == FakeService::Silent ? "silent" : "stalled");
        service.answer = answer;
        scope.ui.ClearRecords();
        {
            LOTWDownload dialog;
            EXPECT_FALSE(dialog.DownloadHarvestData());
            EXPECT_EQ(dialog.StatusText(), "Download aborted...");
        }
        EXPECT_EQ(scope.ui.Texts(), QStringList{"No response from ARRL site."});
        ExpectFirstReportKept("time-out");
    }
}

TEST_F(Download, CancelDuringTheDownloadKeepsTheDaysReportSilently)
{
    FirstReportFetch();
    service.answer = FakeService::Stall;
    TavoInfo::Current().sPktBaud = QStringLiteral("9600");  // an option file with a cluster baud rate is written
    LOTWDownload dialog;
    CancelWhileWaiting(dialog);
    // The first fetch and the cancelled one: the request had reached the service before Cancel was
    // clicked.
    EXPECT_EQ(service.requests.size(), 2);
    ExpectFirstReportKept("cancel");
    // The choices were stored (the password in the keyring only).
    const QString ini = QString::fromLatin1(TestSupport::ReadBytes(DataPath("Tavo.ini")));
    EXPECT_TRUE(ini.contains("LOTWFilename=Since-2021-03-05.adi")) << qPrintable(ini);
    // "p&w" is how the fixture's password begins.
    EXPECT_FALSE(ini.contains("p&w")) << qPrintable(ini);
}

TEST_F(Download, CancelBeforeAnyReportMakesNoFile)
{
    service.answer = FakeService::Silent;
    LOTWDownload dialog;
    CancelWhileWaiting(dialog);
    EXPECT_EQ(service.requests.size(), 1);
    // The folder was made; it holds nothing.
    EXPECT_TRUE(QFileInfo(TavoInfo::Current().sLOTWFolder).isDir());
    EXPECT_EQ(QDir(TavoInfo::Current().sLOTWFolder).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(Download, OpeningShowsTheStoredChoices)
{
    TavoInfo& info = TavoInfo::Current();
    const struct {
        const char *name, *url;
        bool euro;
        bool since;
        const char *date, *shownUrl;
    } cases[] = {
        {"Since-2021-03-05.adi", "HTTPS://P1K.ARRL.ORG/lotwuser/lotwreport.adi", false, true, "03/05/21",
         LOTWDownload::kDefaultURL},
        {"Since-2021-03-05.adi", "", true, true, "05/03/21", ""},
        {"All-2021-03-05.adi", "https://example.org/r.adi", false, false, "", "https://example.org/r.adi"},
    };
    // The settings are stored before the dialog is made, since its constructor reads them. The
    // date follows the user's order, 03/05/21 or 05/03/21 for 2021-03-05, an "All-" name leaves it
    // blank, and an empty address stays empty instead of turning into the default.
    for (const auto& c : cases) {
        info.sLOTWFilename = QLatin1String(c.name);
        info.sLOTWDownloadURL = QLatin1String(c.url);
        info.bEuroDate = c.euro;
        LOTWDownload dialog;
        EXPECT_EQ(dialog.findChild<QRadioButton*>("OptionLoadSince")->isChecked(), c.since) << c.name;
        EXPECT_EQ(dialog.findChild<QLineEdit*>("SinceDate")->text(), QLatin1String(c.date)) << c.name;
        EXPECT_EQ(dialog.findChild<QLineEdit*>("TextURL")->text(), QLatin1String(c.shownUrl)) << c.url;
    }
}

TEST_F(Download, SinceDateAndFolderChecks)
{
    TavoInfo& info = TavoInfo::Current();
    service.body = LoTWFile({Rec("K1ABC", "20240305", "120100", "14.025", "CW")});
    // A plain file in the place where the last case asks for a folder.
    TestSupport::WriteBytes(DataPath("afile"), "x");
    const struct {
        const char *since, *folder, *message, *stored;
    } cases[] = {
        {"3/5/21", "LoTW", nullptr, "Since-2021-03-05.adi"},
        {"3/5/44", "LoTW", nullptr, "Since-1944-03-05.adi"},  // the program's two-digit year rule
        {"", "LoTW", "Date required for 'Since...' option.", nullptr},
        {"13/5/21", "LoTW", "Date must be mm/dd/yy.", nullptr},
        {"3/5/21", "afile", "'%1' must be a folder, not a file name.", nullptr},
    };
    for (const auto& c : cases) {
        scope.ui.ClearRecords();
        // Without a stored name, the name found after the click can only come from this case's
        // choices.
        info.sLOTWFilename.clear();
        LOTWDownload dialog;
        dialog.findChild<QRadioButton*>("OptionLoadSince")->setChecked(true);
        dialog.findChild<QLineEdit*>("SinceDate")->setText(QLatin1String(c.since));
        const QString folder = DataPath(QLatin1String(c.folder));
        dialog.findChild<QLineEdit*>("FolderName")->setText(folder);
        dialog.findChild<QPushButton*>("CommandDownload")->click();
        if (c.message) {
            ASSERT_EQ(scope.ui.Records().size(), 1) << c.since;
            // Just the folder message has a %1 to fill; arg leaves the other texts as they are.
            EXPECT_EQ(scope.ui.Records()[0].text, QString::fromLatin1(c.message).arg(folder));
            EXPECT_FALSE(dialog.bOKFlag);
        } else {
            EXPECT_TRUE(dialog.bOKFlag) << qPrintable(scope.ui.Texts().join('\n'));
            // The two-digit years part here: 21 is stored as 2021, but 44 as 1944.
            EXPECT_EQ(info.sLOTWFilename, QLatin1String(c.stored));
        }
    }
    // The all-records request has no since part.
    info.sLOTWFilename = QStringLiteral("All-24-06-01.adi");
    // RequestURL is static and works from the settings alone, so this needs neither a dialog nor
    // the service.
    EXPECT_FALSE(LOTWDownload::RequestURL(info).toString().contains("qso_qslsince"));
}

TEST_F(Download, CommandChecksTheFileBeforeValidating)
{
    QDir().mkpath(TavoInfo::Current().sLOTWFolder);
    const struct {
        QByteArray body;
        const char* message;
    } cases[] = {
        {"<html><body>Username/password incorrect</body></html>\n",
         "No QSL info records were found.\r\nBad LoTW user name or password was supplied for download."},
        {LoTWFile({}), "No LoTW records were downloaded!"},
    };
    for (const auto& c : cases) {
        service.body = c.body;
        scope.ui.ClearRecords();
        // Queued before the call, because the dialog opens and takes its answer inside
        // LoTWDownloadValidate.
        scope.ui.PushOK();  // the download dialog: Download
        EXPECT_FALSE(MLoTW::LoTWDownloadValidate());
        // The first record is the download dialog, the second the message about the file. The
        // download itself succeeds, so the refusal comes from the file's content.
        ASSERT_EQ(scope.ui.Records().size(), 2) << qPrintable(scope.ui.Texts().join('\n'));
        EXPECT_EQ(scope.ui.Records()[1].text, QLatin1String(c.message));
        EXPECT_EQ(window.modes, QList<int>({11, 4}));
        // The window outlives the loop's cases, so its list of modes is emptied before the next
        // one.
        window.Clear();
    }
}

TEST_F(Download, DownloadCheckLooksAtTheText)
{
    const struct {
        QByteArray text;
        bool ok;
    } cases[] = {
        {"<CALL:5>K1ABC<eor>\n", true},
        {"password required\n", false},
        {"Username incorrect\n<call:5>K1ABC<eor>\n", false},
        {"<call:5>K1ABC<eor>\nThe password is incorrect\n", false},
    };
    // The tag counts in either letter case. The last two texts hold a complete record and are
    // still refused, with the "incorrect" line before or after it.
    for (const auto& c : cases) {
        const QString path = WriteFile("check.adi", c.text);
        EXPECT_EQ(MLoTW::DownloadCheck(path), c.ok) << c.text.constData();
    }
    // Drops whatever the cases above raised, so that the one box counted below belongs to the
    // missing file.
    scope.ui.ClearRecords();
    EXPECT_FALSE(MLoTW::DownloadCheck(DataPath("missing.adi")));
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_TRUE(scope.ui.Records()[0].text.startsWith("Can't check downloaded data from LoTW site from '"));
}

TEST(NetGrabText, FailureTextsLoseTheirQuery)
{
    // The cut runs from the question mark to the next blank, so the server's reason after the
    // address survives.
    EXPECT_EQ(NetGrab::SafeDescription("Error transferring https://lotw.example/r.adi?login=a&password=secret - "
                                       "server replied: Forbidden"),
              "Error transferring https://lotw.example/r.adi - server replied: Forbidden");
    EXPECT_TRUE(NetGrab::AddressAllowed(QUrl("https://lotw.example/r.adi")));
    // The port plays no part in the decision; the loopback host is what admits plain http.
    EXPECT_TRUE(NetGrab::AddressAllowed(QUrl("http://127.0.0.1:8080/r.adi")));
    EXPECT_FALSE(NetGrab::AddressAllowed(QUrl("http://lotw.example/r.adi")));
    EXPECT_FALSE(NetGrab::AddressAllowed(QUrl("file:///etc/passwd")));
}

}  // namespace
}  // namespace LoTWTest
