// File > Exit chosen while long work runs, in the main window as the program composes it: the work stops
// as its own Stop stops it (a backup, which has none, is finished), says what it did, and only then does
// the window close, and the log with it. The log the next start finds is whole and holds what the work
// said it kept, marked as changed since its last backup when the work changed it.

#include "app/tests/ComposedTavo.h"
#include "importexport/ImportDriver.h"
#include "importexport/MImport.h"
#include "importexport/tests/ADIFRead.h"
#include "lotw/LOTWDownload.h"
#include "lotw/tests/LoTWReportFiles.h"
#include "platform/DaoDatabase.h"
#include "platform/DaoRecordset.h"
#include "reports/ReportForm.h"

#include <QAction>
#include <QRegularExpression>
#include <QDir>
#include <QPageSize>
#include <QPrinter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

namespace {

// QSOs in the log: many turns of the message loop for every job.
constexpr int kQsos = 1000;

class CloseDuringWork;

struct Job {
    const char* name;
    // Writes what the job reads and pushes the answers to its questions.
    std::function<void(CloseDuringWork&)> prepare;
    // Starts it as the operator does; returns once it has ended.
    std::function<void(CloseDuringWork&)> start;
    // Whether it is under way (empty: the window is in batch or report mode, 11 or 12).
    std::function<bool(CloseDuringWork&)> running;
    int turn;      // the turn of the message loop under way at which File > Exit is chosen
    bool changes;  // the work changes the log
    // What it said at its end, and what the log holds then; the window is still open.
    std::function<void(CloseDuringWork&)> said;
};

void PrintTo(const Job& job, std::ostream* os)
{
    *os << job.name;
}

// A loopback web service that answers every request with one LoTW report.
class ReportService {
public:
    explicit ReportService(QByteArray body) : body_(std::move(body))
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                auto request = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                    *request += socket->readAll();
                    if (!request->contains("\r\n\r\n"))
                        return;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                                  QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/lotwuser/lotwreport.adi").arg(server_.serverPort()); }

private:
    QByteArray body_;
    QTcpServer server_;
};

class CloseDuringWork : public ComposedTavo, public ::testing::WithParamInterface<Job> {
public:
    using LogFormTest::Choose;
    using LogFormTest::DataPath;
    using LogFormTest::scope;
    using LogFormTest::Status;
    using ComposedTavo::Main;
    using ComposedTavo::Shown;

    void SetUp() override
    {
        ComposedTavo::SetUp();
        LinksOnly();
        TavoInfo::Current().iImportStationInfoSource = 3;
        TavoInfo::Current().bImportIgnoreDupes = true;
    }

    void TearDown() override
    {
        LOTWDownload::Polling() = {};
        service.reset();
        ComposedTavo::TearDown();
    }

    std::unique_ptr<ReportService> service;

    static int Count(const QString& sql)
    {
        return TavoDB::Get().oLogDatabase->OpenRecordset(sql)->Value(0).toInt();
    }
    QString Last() const { return scope.ui.Records().isEmpty() ? QString() : scope.ui.Records().last().text; }
    QString LastTitle() const { return scope.ui.Records().isEmpty() ? QString() : scope.ui.Records().last().title; }

    // A file of the data folder.
    QString Write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = DataPath(name);
        TestSupport::WriteBytes(path, bytes);
        return path;
    }

    // An ADIF file of count QSOs that are not in the log.
    QString ImportFile(int count) const
    {
        QByteArray bytes;
        for (int n = 1; n <= count; ++n)
            bytes += "<CALL:" + QByteArray::number(QByteArray::number(n).size() + 2) + ">W1" + QByteArray::number(n) +
                     " <QSO_DATE:8>20240501 <TIME_ON:4>1200 <FREQ:6>14.025 <MODE:2>CW <EOR>\r\n";
        return Write(QStringLiteral("big.adi"), bytes);
    }

    // A LoTW report confirming every QSO of the log (as LogFormTest::QsosAdd stores them).
    QString LoTWFile() const
    {
        QStringList records;
        for (int n = 1; n <= kQsos; ++n) {
            const QString date = QString::number(20240301 + (n - 1) / 1440);
            const QString time = QStringLiteral("%1%200").arg((n - 1) % 1440 / 60, 2, 10, QLatin1Char('0'))
                                     .arg((n - 1) % 60, 2, 10, QLatin1Char('0'));
            records << LoTWTest::Rec(QStringLiteral("K%1").arg(n), date, time, QStringLiteral("14.025"), QStringLiteral("CW"));
        }
        return Write(QStringLiteral("lotw.adi"), LoTWTest::LoTWFile(records));
    }

    // The LoTW service of the download, serving a report that confirms every QSO of the log.
    void DownloadPrepare()
    {
        service = std::make_unique<ReportService>(TestSupport::ReadBytes(LoTWFile()));
        LOTWDownload::Polling() = {0.05f, 200};
        TavoInfo& info = TavoInfo::Current();
        info.sLOTWUserID = QStringLiteral("g4xyz");
        info.sLOTWPassword = QStringLiteral("secret");
        info.sLOTWFolder = DataPath(QStringLiteral("LoTW"));
        info.sLOTWFilename = QStringLiteral("Since-2024-03-01.adi");
        info.sLOTWDownloadURL = service->Url();
        QDir().mkpath(info.sLOTWFolder);
    }

    // The labels of a label list file.
    int Labels(const char* file) const { return int(TestSupport::ReadBytes(DataPath(QLatin1String(file))).count("------")); }

    // The last page of the shown report window.
    static QString ReportEnd()
    {
        ReportForm* form = Shown<ReportForm>();
        if (!form)
            return QString();
        QTest::keyClick(form, Qt::Key_End, Qt::ControlModifier);
        return QStringList(form->PageLines()).join(QLatin1Char('\n'));
    }

    // The number a pattern with one capture finds in text; -1 when it finds none.
    static int Number(const QString& text, const QString& pattern)
    {
        const QRegularExpressionMatch m = QRegularExpression(pattern, QRegularExpression::MultilineOption).match(text);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
};

// The stopped LoTW run's report: the records looked at and those left, which together are the file.
void LoTWReportSaid(CloseDuringWork& t, bool apply)
{
    const QString report = CloseDuringWork::ReportEnd();
    const int found = CloseDuringWork::Number(report, QStringLiteral("^ Records found: (\\d+), Not in log: 0, Bad: 0, Conflicts: 0"));
    const int left = CloseDuringWork::Number(report, QStringLiteral("^ Stopped before the end of the file: (\\d+) more records in it were not looked at$"));
    EXPECT_GT(found, 0) << qPrintable(report);
    EXPECT_GT(left, 0) << qPrintable(report);
    EXPECT_EQ(found + left, kQsos) << qPrintable(report);
    if (apply) {
        EXPECT_EQ(CloseDuringWork::Number(report, QStringLiteral("Applied: (\\d+)$")), found) << qPrintable(report);
        EXPECT_EQ(t.Count(QStringLiteral("SELECT COUNT(*) FROM [Tavo] WHERE [LOTWRCVD] > 0")), found);
    }
    // The counts are said too, since the report's window closes with the program.
    EXPECT_EQ(t.LastTitle(), "Validate LoTW Data");
    EXPECT_EQ(t.Last(), QStringLiteral("Records found: %1, Not in log: 0, Bad: 0, Conflicts: 0%2\r"
                                       "Stopped before the end of the file: %3 more records in it were not looked at")
                            .arg(found)
                            .arg(apply ? QStringLiteral(", Applied: %1").arg(found) : QString())
                            .arg(left));
}

// The stopped LoTW run's counts when its report goes to a workbook, which has no window to show them:
// said as the run ends, the records looked at and those left together the file.
void LoTWWorkbookSaid(CloseDuringWork& t, bool apply)
{
    QString said;
    for (const Ui::Record& r : t.scope.ui.Records())
        if (r.style >= 0 && r.title == QLatin1String("Validate LoTW Data"))
            said = r.text;
    const int found = CloseDuringWork::Number(said, QStringLiteral("^Records found: (\\d+), Not in log: 0, Bad: 0, Conflicts: 0"));
    const int left = CloseDuringWork::Number(said, QStringLiteral("\rStopped before the end of the file: (\\d+) more records in it were not looked at$"));
    EXPECT_GT(found, 0) << qPrintable(said);
    EXPECT_GT(left, 0) << qPrintable(said);
    EXPECT_EQ(found + left, kQsos) << qPrintable(said);
    if (apply) {
        EXPECT_EQ(CloseDuringWork::Number(said, QStringLiteral(", Applied: (\\d+)\r")), found) << qPrintable(said);
        EXPECT_EQ(t.Count(QStringLiteral("SELECT COUNT(*) FROM [Tavo] WHERE [LOTWRCVD] > 0")), found);
    }
}

// The LoTW run is in its loop over the records of the file.
bool LoTWRecordsRead(CloseDuringWork& t)
{
    return t.Status().startsWith(QLatin1String("Validating LoTW record "));
}

std::vector<Job> Jobs()
{
    auto choose = [](const char* item) { return [item](CloseDuringWork&) { CloseDuringWork::Choose(QLatin1String(item)); }; };
    return {
        {"ImportADIF",
         [](CloseDuringWork& t) {
             // The backup before the import marks the log as backed up; the QSOs after it mark it changed.
             TavoInfo::Current().bLogBackupBeforeImport = true;
             TavoDB::BackupDueMark();
             const QString path = t.ImportFile(600);
             for (int i = 0; i < 3; ++i)
                 t.scope.ui.PushOK();
             t.scope.ui.PushYes();
             t.scope.ui.PushText(path);
         },
         choose("ReqADIF_In"), nullptr, 3, true,
         [](CloseDuringWork& t) {
             EXPECT_EQ(t.LastTitle(), "Import ADIF file");
             const QString box = t.Last();
             const int added = CloseDuringWork::Number(box, QStringLiteral("^(\\d+) entries added from 'big.adi'\\.\r"));
             const int left = CloseDuringWork::Number(box, QStringLiteral("\r(\\d+) entries not imported after the import was stopped\\.\r"));
             EXPECT_GT(added, 0) << qPrintable(box);
             EXPECT_GT(left, 0) << qPrintable(box);
             EXPECT_EQ(added + left, 600) << qPrintable(box);
             EXPECT_TRUE(box.contains("The log as it was before the import is backed up in '")) << qPrintable(box);
             EXPECT_EQ(t.Count(QStringLiteral("SELECT COUNT(*) FROM [Tavo]")), kQsos + added);
         }},
        {"ImportEntryInReview",
         [](CloseDuringWork& t) {
             t.Write(QStringLiteral("review.adi"),
                     "<CALL:5>K1BAD <QSO_DATE:8>20241345 <TIME_ON:4>1200 <FREQ:6>14.025 <MODE:2>CW <EOR>\r\n"
                     "<CALL:4>K2OK <QSO_DATE:8>20240502 <TIME_ON:4>1200 <FREQ:6>14.025 <MODE:2>CW <EOR>\r\n"
                     "<CALL:4>K3OK <QSO_DATE:8>20240503 <TIME_ON:4>1200 <FREQ:6>14.025 <MODE:2>CW <EOR>\r\n");
             for (int i = 0; i < 3; ++i)
                 t.scope.ui.PushOK();
             t.scope.ui.PushYes();
             t.scope.ui.PushText(t.DataPath(QStringLiteral("review.adi")));
         },
         // The entry that fails its checks waits for Include, Skip or Stop in the window's own buttons.
         [](CloseDuringWork&) {
             ImportDriver driver(ImportDriver::TypeADIF);
             driver.Review = MImport::ReviewInWindow;
             driver.Run();
         },
         [](CloseDuringWork& t) { return t.Main().iLogMode == 7; }, 1, false,
         [](CloseDuringWork& t) {
             EXPECT_EQ(t.Last(), "0 entries added from 'review.adi'.\r\r3 entries not imported after the import was stopped.");
             EXPECT_EQ(t.Count(QStringLiteral("SELECT COUNT(*) FROM [Tavo]")), kQsos);
         }},
        {"ExportADIF",
         [](CloseDuringWork& t) {
             t.scope.ui.PushOK();  // the report options: the selection, no marking
             t.scope.ui.PushText(t.DataPath(QStringLiteral("out.adi")));
         },
         choose("ReqADIF_Out"), nullptr, 3, false,
         [](CloseDuringWork& t) {
             EXPECT_EQ(t.LastTitle(), "Export Log");
             const int written = CloseDuringWork::Number(t.Last(), QStringLiteral("^(\\d+) entries written to ") +
                                                                        QRegularExpression::escape(t.DataPath("out.adi")) +
                                                                        QStringLiteral(" before the export was stopped$"));
             EXPECT_GT(written, 0) << qPrintable(t.Last());
             EXPECT_LT(written, kQsos) << qPrintable(t.Last());
             EXPECT_EQ(ADIFTest::ReadAll(t.DataPath(QStringLiteral("out.adi"))).records.size(), written);
         }},
        {"ExportCSV",
         [](CloseDuringWork& t) {
             t.scope.ui.PushText(QStringLiteral("AllRecords"));
             t.scope.ui.PushText(t.DataPath(QStringLiteral("out.csv")));
         },
         choose("ReqCSV_Out"), nullptr, 3, false,
         [](CloseDuringWork& t) {
             // The lines written before the stop are in place, whole.
             const QByteArray csv = TestSupport::ReadBytes(t.DataPath(QStringLiteral("out.csv")));
             const qsizetype lines = csv.count("\r\n");
             EXPECT_TRUE(csv.startsWith("Date,") && csv.endsWith("\r\n")) << csv.left(100).constData();
             EXPECT_GT(lines, 1);
             EXPECT_LT(lines, kQsos + 1);
             EXPECT_EQ(t.LastTitle(), "Export CSV File");
             EXPECT_EQ(t.Last(), QStringLiteral("%1 entries written to ").arg(lines - 1) + t.DataPath(QStringLiteral("out.csv")) +
                                     QStringLiteral(" before the export was stopped"));
         }},
        {"LoTWValidate",
         [](CloseDuringWork& t) {
             t.scope.ui.PushText(t.LoTWFile());  // the file chooser
             t.scope.ui.PushOK();                // the report options
         },
         choose("ReqLOTWCheck"), LoTWRecordsRead, 1, false, [](CloseDuringWork& t) { LoTWReportSaid(t, false); }},
        {"LoTWApply",
         [](CloseDuringWork& t) {
             t.scope.ui.PushYes();  // the warning
             t.scope.ui.PushText(t.LoTWFile());
             t.scope.ui.PushOK();
         },
         choose("ReqLOTWApply"), LoTWRecordsRead, 1, true, [](CloseDuringWork& t) { LoTWReportSaid(t, true); }},
        {"LoTWValidateToAWorkbook",
         [](CloseDuringWork& t) {
             TavoInfo::Current().bReportValidLOTWExcel = true;
             t.scope.ui.PushText(t.LoTWFile());
             t.scope.ui.PushOK();
         },
         choose("ReqLOTWCheck"), LoTWRecordsRead, 1, false, [](CloseDuringWork& t) { LoTWWorkbookSaid(t, false); }},
        {"LoTWApplyToAWorkbook",
         [](CloseDuringWork& t) {
             TavoInfo::Current().bReportValidLOTWExcel = true;
             t.scope.ui.PushYes();
             t.scope.ui.PushText(t.LoTWFile());
             t.scope.ui.PushOK();
         },
         choose("ReqLOTWApply"), LoTWRecordsRead, 1, true, [](CloseDuringWork& t) { LoTWWorkbookSaid(t, true); }},
        {"LoTWDownloadValidate",
         [](CloseDuringWork& t) {
             t.DownloadPrepare();
             t.scope.ui.PushOK();  // the download dialog: Download
             t.scope.ui.PushOK();  // the report options
         },
         choose("ReqLOTWImport"), LoTWRecordsRead, 1, false, [](CloseDuringWork& t) { LoTWReportSaid(t, false); }},
        // Exit chosen while the report is downloaded: the file is there, and no check of it blames the service.
        {"LoTWDownload",
         [](CloseDuringWork& t) {
             t.DownloadPrepare();
             t.scope.ui.PushOK();  // the download dialog: Download
         },
         choose("ReqLOTWImport"), [](CloseDuringWork& t) { return t.Main().iLogMode == 11; }, 1, false,
         [](CloseDuringWork& t) {
             const QString path = t.DataPath(QStringLiteral("LoTW/Since-2024-03-01.adi"));
             EXPECT_EQ(TestSupport::ReadBytes(path), TestSupport::ReadBytes(t.DataPath(QStringLiteral("lotw.adi"))));
             EXPECT_EQ(t.LastTitle(), "Check LoTW Data");
             EXPECT_EQ(t.Last(), "LoTW data downloaded to '" + path + "', not validated");
         }},
        {"BatchChange",
         [](CloseDuringWork& t) {
             t.scope.ui.PushOK();              // the report options: the selection
             t.scope.ui.PushText(QStringLiteral("7.1"));  // the new frequency
             t.scope.ui.PushOK();              // the question
         },
         choose("ReqFrequencyChange"),
         [](CloseDuringWork& t) { return t.Status().endsWith(QLatin1String(" records changed")); }, 1, true,
         [](CloseDuringWork& t) {
             EXPECT_EQ(t.LastTitle(), "Change Frequency");
             const int changed = CloseDuringWork::Number(t.Last(), QStringLiteral("^(\\d+) records changed\\.$"));
             EXPECT_GT(changed, 0) << qPrintable(t.Last());
             EXPECT_LT(changed, kQsos) << qPrintable(t.Last());
             EXPECT_EQ(t.Count(QStringLiteral("SELECT COUNT(*) FROM [Tavo] WHERE [Frequency] = 7100")), changed);
         }},
        // Exit chosen as the run starts, before its loop: the loop, which clears the stop request as it
        // starts, does not run on to the end first.
        {"BatchChangeBeforeItsLoop",
         [](CloseDuringWork& t) {
             t.scope.ui.PushOK();
             t.scope.ui.PushText(QStringLiteral("7.1"));
             t.scope.ui.PushOK();
         },
         choose("ReqFrequencyChange"), nullptr, 1, false,
         [](CloseDuringWork& t) {
             EXPECT_EQ(t.Last(), "0 records changed.");
             EXPECT_EQ(t.Count(QStringLiteral("SELECT COUNT(*) FROM [Tavo] WHERE [Frequency] = 7100")), 0);
         }},
        {"Report",
         [](CloseDuringWork& t) { t.scope.ui.PushOK(); },
         choose("ReqShort"), nullptr, 3, false,
         [](CloseDuringWork& t) {
             // The lines so far are shown, and their count said.
             ReportForm* report = CloseDuringWork::Shown<ReportForm>();
             ASSERT_TRUE(report);
             EXPECT_GT(report->lReportLines, 0);
             EXPECT_LT(report->lReportLines, kQsos);
             EXPECT_EQ(t.Last(), QStringLiteral("%1 report lines made before the report was stopped").arg(report->lReportLines));
         }},
        {"Backup",
         [](CloseDuringWork&) {},
         choose("ReqFile(5)"),
         [](CloseDuringWork& t) { return t.Status().startsWith(QLatin1String("Backing up log")); }, 1, false,
         [](CloseDuringWork& t) {
             // It has no Stop: the copy is made whole.
             const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Log backed up to (.+)$")).match(t.Status());
             ASSERT_TRUE(m.hasMatch()) << qPrintable(t.Status());
             auto copy = Dao::Database::Open(m.captured(1), false, true);
             EXPECT_EQ(copy->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM [Tavo]"))->Value(0).toInt(), kQsos);
         }},
        {"DeleteSelectedEntries",
         [](CloseDuringWork& t) { t.scope.ui.PushOK(); },
         choose("ReqDeleteAll"), nullptr, 3, true,
         [](CloseDuringWork& t) {
             const int left = t.Count(QStringLiteral("SELECT COUNT(*) FROM [Tavo]"));
             EXPECT_GT(left, 0);
             EXPECT_LT(left, kQsos);
             EXPECT_TRUE(t.Status().endsWith(QStringLiteral(" of %1").arg(left))) << qPrintable(t.Status());
             EXPECT_EQ(t.LastTitle(), "Delete Entry");
             EXPECT_EQ(t.Last(), QStringLiteral("%1 of the %2 selected entries deleted").arg(kQsos - left).arg(kQsos));
         }},
        {"QSLLabelsForTheSelection",
         [](CloseDuringWork& t) {
             TavoInfo::Current().bLabelUpdateQSLSent = true;
             t.scope.ui.PushOK();
         },
         choose("ReqQslAll"),
         [](CloseDuringWork& t) { return t.Status() == QLatin1String("Adding Labels to List..."); }, 2, true,
         [](CloseDuringWork& t) {
             // Every entry given a label has its QSL sent date, and no other.
             const int labels = t.Labels("Labels.out");
             EXPECT_GT(labels, 0);
             EXPECT_LT(labels, kQsos);
             EXPECT_EQ(t.Count(QStringLiteral("SELECT COUNT(*) FROM [Tavo] WHERE [QSLSent] > 0")), labels);
             EXPECT_EQ(t.Last(), QStringLiteral("%1 labels added to the QSL label list").arg(labels));
         }},
        // Exit chosen as the run starts, before its walk over the entries.
        {"QSLLabelsBeforeTheirWalk",
         [](CloseDuringWork& t) {
             TavoInfo::Current().bLabelUpdateQSLSent = true;
             t.scope.ui.PushOK();
         },
         choose("ReqQslAll"), [](CloseDuringWork& t) { return !t.scope.ui.Records().isEmpty(); }, 1, false,
         [](CloseDuringWork& t) {
             EXPECT_EQ(t.Labels("Labels.out"), 0);
             EXPECT_EQ(t.Count(QStringLiteral("SELECT COUNT(*) FROM [Tavo] WHERE [QSLSent] > 0")), 0);
             EXPECT_EQ(t.Last(), "0 labels added to the QSL label list");
         }},
        {"MailingLabelsForTheSelection",
         [](CloseDuringWork& t) {
             TavoDB::Get().oLogDatabase->Execute(QStringLiteral(
                 "INSERT INTO [Address] ([TavoIndex], [Address1]) SELECT [TavoIndex], 'Box ' || [TavoIndex] FROM [Tavo]"));
             t.scope.ui.PushOK();
         },
         choose("ReqMailAll"), [](CloseDuringWork& t) { return !t.scope.ui.Records().isEmpty(); }, 2, false,
         [](CloseDuringWork& t) {
             const int labels = t.Labels("Mailing.out");
             EXPECT_GT(labels, 0);
             EXPECT_LT(labels, kQsos);
             EXPECT_EQ(t.LastTitle(), "Add Mailing Labels");
             EXPECT_EQ(t.Last(), QStringLiteral("%1 labels added to the mailing label list").arg(labels));
         }},
        {"LabelPrint",
         [](CloseDuringWork& t) {
             // A list of as many labels as entries: the label of the entry shown, as the operator adds it, over and over.
             TavoInfo::Current().bLabelPromptForStart = false;
             Printer::Current().Device().setPageSize(QPageSize(QPageSize::Letter));  // the label sheets' paper
             CloseDuringWork::Choose(QStringLiteral("ReqQsl"));
             t.Write(QStringLiteral("Labels.out"), TestSupport::ReadBytes(t.DataPath(QStringLiteral("Labels.out"))).repeated(kQsos));
             ASSERT_EQ(t.Labels("Labels.out"), kQsos);
             t.scope.ui.ClearRecords();
         },
         choose("ReqPrintLabels"), [](CloseDuringWork&) { return Printer::Current().JobActive(); }, 1, false,
         [](CloseDuringWork& t) {
             EXPECT_EQ(t.LastTitle(), "Print Labels");
             const int printed = CloseDuringWork::Number(
                 t.Last(), QStringLiteral("^(\\d+) labels sent to printer before the printing was stopped; the label list is kept$"));
             EXPECT_GT(printed, 0) << qPrintable(t.Last());
             EXPECT_LT(printed, kQsos) << qPrintable(t.Last());
             EXPECT_EQ(t.Labels("Labels.out"), kQsos);
         }},
    };
}

TEST_P(CloseDuringWork, StopsTheWorkSaysWhatItDidAndThenCloses)
{
    const Job& job = GetParam();
    LogForm& form = LoadWithQsos(kQsos);
    job.prepare(*this);
    int turns = 0;
    bool exitChosen = false;
    QTimer hand;
    QObject::connect(&hand, &QTimer::timeout, [&] {
        const bool running = job.running ? job.running(*this) : form.iLogMode == 11 || form.iLogMode == 12;
        if (exitChosen || !running || ++turns < job.turn)
            return;
        exitChosen = true;
        Choose(QStringLiteral("ReqFile(15)"));  // File > Exit
    });
    hand.start(0);
    job.start(*this);
    hand.stop();
    ASSERT_TRUE(exitChosen) << "the work ended before File > Exit was chosen";

    // Nothing closed under the work: the window and the log are there for what it says at its end.
    ASSERT_TRUE(form.isVisible());
    ASSERT_TRUE(TavoDB::Get().oLogDatabase);
    job.said(*this);
    for (const Ui::Record& r : scope.ui.Records())
        EXPECT_FALSE(r.style >= 0 && ((r.style & 0x70) == Ui::Critical || (r.style & 0x70) == Ui::Exclamation))
            << qPrintable(r.title + ": " + r.text);
    const int qsos = Count(QStringLiteral("SELECT COUNT(*) FROM [Tavo]"));

    // Then the close that waited: the program's shut-down.
    EXPECT_TRUE(WaitFor([&] { return !form.isVisible(); }));
    EXPECT_FALSE(TavoDB::Get().oLogDatabase);
    EventLoopsRestore();

    // The log as the next start finds it.
    auto log = Dao::Database::Open(LogPath(), false, true);
    EXPECT_EQ(log->OpenRecordset(QStringLiteral("PRAGMA integrity_check"))->Value(0).toString(), "ok");
    EXPECT_EQ(log->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM [Tavo]"))->Value(0).toInt(), qsos);
    if (job.changes) {
        EXPECT_EQ(log->OpenRecordset(QStringLiteral("SELECT [XValue] FROM [Values] WHERE [XName] = 'ChangedSinceBackup'"))
                      ->Value(0)
                      .toString(),
                  "True");
    }
}

INSTANTIATE_TEST_SUITE_P(Jobs, CloseDuringWork, ::testing::ValuesIn(Jobs()),
                         [](const ::testing::TestParamInfo<Job>& info) { return std::string(info.param.name); });

}  // namespace
