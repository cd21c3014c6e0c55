// Printing from the main window on a machine whose only printer is the PDF file chosen in Print Setup:
// the choice holds for the reports and the label lists that follow, and File > Print says why it
// cannot print before a printer is set up. On a machine with a system printer, a print that the print
// system did not take says why.

#include "app/TavoStartup.h"
#include "labels/LabelsServer.h"
#include "layouts/LayoutServer.h"
#include "logdb/LogEntry.h"
#include "logwindow/tests/LogFormFixture.h"
#include "platform/Printer.h"
#include "refdata/MBandsModes.h"
#include "reports/MPrinter.h"
#include "reports/MReports.h"
#include "testsupport/FakePrintSystem.h"

#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

namespace {

class PrintingMenuTest : public LogFormTest {
protected:
    void SetUp() override
    {
        LogFormTest::SetUp();
        MBandsModes::BandsModesInit();
        TavoStartup::LinksInstall();
        LayoutServer::ResetForTest();
        LabelsServer::ResetForTest();
        Printer::Reset();
        MPrinter::Get() = MPrinter::State();
        TavoInfo::Current().bLabelPromptForStart = false;
    }
    void TearDown() override
    {
        MReports::ReportsCloseAll();
        MPrinter::PrinterEnd();
        Printer::Reset();
        LabelsServer::ResetForTest();
        LayoutServer::ResetForTest();
        LogFormTest::TearDown();
    }

    // File > Print Setup, choosing "Print to File (PDF)" with the given file.
    void SetupToPdf(const QString& pdf)
    {
        scope.ui.PushText(pdf);
        Choose(QStringLiteral("ReqFile(13)"));
    }

    static QString PdfText(const QString& pdf)
    {
        QProcess run;
        run.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        run.waitForFinished(30000);
        return QString::fromUtf8(run.readAllStandardOutput());
    }

    QStringList Boxes() const
    {
        QStringList boxes;
        for (const Ui::Record& r : scope.ui.Records())
            if (r.style >= 0)
                boxes << r.title + QLatin1Char('|') + r.text;
        return boxes;
    }
};

TEST_F(PrintingMenuTest, PrintSetupToPdfServesReportsAndLabelLists)
{
    LoadWithQsos(3);
    // The page the operator sets up survives the set-up too (label sheets are Letter).
    Printer::Current().Device().setPageSize(QPageSize(QPageSize::Letter));
    const QString pdf = DataPath(QStringLiteral("printed.pdf"));
    SetupToPdf(pdf);
    EXPECT_EQ(Printer::Current().Device().pageLayout().pageSize().id(), QPageSize::Letter);

    // Display Short to the printer only.
    scope.ui.PushText(QStringLiteral("-Screen,Printer"));
    Choose(QStringLiteral("ReqShort"));
    EXPECT_TRUE(Boxes().isEmpty()) << qPrintable(Boxes().join('\n'));
    const QString report = PdfText(pdf);
    for (const char* call : {"K1", "K2", "K3"})
        EXPECT_TRUE(report.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(call)))))
            << call << "\n" << qPrintable(report);
    ASSERT_TRUE(QFile::remove(pdf));

    // A QSL label in the queue, then the label list.
    LogEntry entry;
    entry.x_callsign = QStringLiteral("K9Q");
    entry.x_qsodate = QStringLiteral("03/01/24");
    entry.x_qsotime = QStringLiteral("1200");
    entry.x_frequency = QStringLiteral("14.025");
    entry.x_mode = QStringLiteral("CW");
    ASSERT_TRUE(LabelsServer::Get().LabelFileAdd(2, &entry, 1));
    scope.ui.ClearRecords();
    scope.ui.PushNo();  // keep the list
    Choose(QStringLiteral("ReqPrintLabels"));
    EXPECT_EQ(Boxes().size(), 1) << qPrintable(Boxes().join('\n'));
    EXPECT_TRUE(Boxes().value(0).startsWith("Print Labels|Labels sent to printer.")) << qPrintable(Boxes().join('\n'));
    const QString labels = PdfText(pdf);
    EXPECT_TRUE(labels.contains(QStringLiteral("QSO with K9Q"))) << qPrintable(labels);
}

TEST_F(PrintingMenuTest, FilePrintSaysWhyBeforeAPrinterIsSetUp)
{
    LoadWithQsos(1);
    Choose(QStringLiteral("ReqFile(12)"));
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_TRUE(Boxes()[0].startsWith("Log Window/Print|Can't print Log Window.\r\n(482) No printer is set up"))
        << qPrintable(Boxes()[0]);

    const QString pdf = DataPath(QStringLiteral("window.pdf"));
    SetupToPdf(pdf);
    scope.ui.ClearRecords();
    Choose(QStringLiteral("ReqFile(12)"));
    EXPECT_TRUE(Boxes().isEmpty()) << qPrintable(Boxes().join('\n'));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
}

// A queue that does not take jobs (rejecting them, deleted, or its print server stopped): File > Print,
// a report and the label list each say why nothing was printed, and the label list is not offered for
// erasing.
TEST_F(PrintingMenuTest, APrintThePrintSystemDidNotTakeSaysWhy)
{
    TestSupport::FakePrintSystem system(QStringLiteral("Office"));
    system.Refuse(QStringLiteral("Destination \"Office\" is not accepting jobs."));
    LoadWithQsos(3);
    Printer::Current().Device().setPageSize(QPageSize(QPageSize::Letter));  // the label sheets' paper
    const QString why = QStringLiteral("\r\n(482) Printer error: the print system did not take the job for \"Office\": "
                                       "Destination \"Office\" is not accepting jobs.");

    Choose(QStringLiteral("ReqFile(12)"));
    EXPECT_EQ(Boxes(), QStringList{"Log Window/Print|Can't print Log Window." + why});

    scope.ui.ClearRecords();
    scope.ui.PushText(QStringLiteral("-Screen,Printer"));
    Choose(QStringLiteral("ReqShort"));
    EXPECT_EQ(Boxes(), QStringList{"Print Report|Can't print report." + why});

    LogEntry entry;
    entry.x_callsign = QStringLiteral("K9Q");
    entry.x_qsodate = QStringLiteral("03/01/24");
    entry.x_qsotime = QStringLiteral("1200");
    ASSERT_TRUE(LabelsServer::Get().LabelFileAdd(2, &entry, 1));
    const QByteArray queued = TestSupport::ReadBytes(DataPath(QStringLiteral("Labels.out")));
    ASSERT_FALSE(queued.isEmpty());
    scope.ui.ClearRecords();
    scope.ui.PushYes();  // what an erase question would be answered
    Choose(QStringLiteral("ReqPrintLabels"));
    EXPECT_EQ(Boxes(), QStringList{"Print Labels|Can't print label." + why});
    EXPECT_EQ(TestSupport::ReadBytes(DataPath(QStringLiteral("Labels.out"))), queued);
    EXPECT_EQ(system.submitted, 3);
}

}  // namespace
