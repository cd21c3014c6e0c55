#include "reports/ReportOptions.h"
#include "reports/tests/ReportsFixture.h"

#include "core/FontInfo.h"
#include "reports/MPrintSetup.h"
#include "testsupport/FakePrintServer.h"
#include "testsupport/FakePrintSystem.h"

#include <QElapsedTimer>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <optional>

using ReportsTest::Fixture;

namespace {

class PrinterFixture : public Fixture {
protected:
    PrinterFixture()
    {
        pdf = DataPath(QStringLiteral("print.pdf"));
        Printer::Current().SetOutputFile(pdf);
        QPrinter& device = Printer::Current().Device();
        device.setPageSize(QPageSize(QPageSize::Letter));
        device.setPageOrientation(QPageLayout::Portrait);
        device.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    }

    // The words printed, as "page xMin xMax yMin word".
    struct Word {
        int page;
        double xMin, xMax, yMin;
        QString text;
    };
    QList<Word> Words() const
    {
        QList<Word> words;
        for (const QString& line : PdfWords(pdf)) {
            const QStringList f = line.split(QLatin1Char(' '));
            words.append({f[0].toInt(), f[1].toDouble(), f[2].toDouble(), f[3].toDouble(), f.mid(4).join(' ')});
        }
        return words;
    }
    static const Word* Find(const QList<Word>& words, const QString& text, int page = 0)
    {
        for (const Word& w : words)
            if (w.text == text && (page == 0 || w.page == page))
                return &w;
        return nullptr;
    }

    QString pdf;
};

}  // namespace

TEST_F(PrinterFixture, ReportPagesCarryHeaderHeadingsAndEveryLine)
{
    TavoInfo::Current().oPrinterFont->SetInfoFromString(QStringLiteral("Courier New 9"));
    ReportOptions request;
    request.sHeading(1, QStringLiteral("Heading-one"));
    request.sHeading(2, QStringLiteral("Heading-two"));
    request.bCreateScreen = false;
    request.bCreatePrinter = true;
    ReportForm* form = MReports::ReportFormCreate();
    ASSERT_TRUE(form->Setup(request, 40, 40));
    for (int i = 1; i <= 150; ++i)
        form->AddData(QStringLiteral("Line%1   ").arg(i));
    ASSERT_TRUE(form->Completed(true));
    ASSERT_TRUE(scope.ui.Records().isEmpty()) << qPrintable(scope.ui.Texts().join('\n'));

    const QList<Word> words = Words();
    QStringList lines;
    for (const Word& w : words)
        if (w.text.startsWith(QLatin1String("Line")))
            lines << w.text;
    ASSERT_EQ(lines.size(), 150);
    for (int i = 0; i < 150; ++i)
        EXPECT_EQ(lines[i], QStringLiteral("Line%1").arg(i + 1));

    const Word* page1 = Find(words, QStringLiteral("1"), 1);
    const Word* page2 = Find(words, QStringLiteral("2"), 2);
    const Word* date2 = Find(words, QStringLiteral("06/01/24"), 2);
    ASSERT_TRUE(page1 && page2 && date2);
    const double right = 612 - 36;
    EXPECT_NEAR(page1->xMax, right, 0.5);
    EXPECT_NEAR(page2->xMax, right, 0.5);
    const Word* heading = Find(words, QStringLiteral("Heading-one"), 2);
    ASSERT_TRUE(heading);
    EXPECT_GT(heading->yMin, date2->yMin + 5);  // the header has a line of its own
    EXPECT_NEAR(heading->xMin, 36, 0.5);
    // One line fewer than fit: the page holds the header line, the two headings, a blank and the body.
    const int linesPerPage = MPrinter::Get().iLinesPerPage;
    int onPage1 = 0;
    for (const Word& w : words)
        onPage1 += w.page == 1 && w.text.startsWith(QLatin1String("Line"));
    EXPECT_EQ(onPage1, linesPerPage - 4);
}

// A report wider than the page (a long display is 158 columns and more) is printed across the page, in
// a smaller size where even that is too narrow, and over a second line where 7 points do not fit: every
// column is on the paper, the header stays clear of the heading, and the printer font setting and the
// orientation stay as they were.
TEST_F(PrinterFixture, WideReportsPrintEveryColumn)
{
    const struct {
        QPageSize::PageSizeId paper;
        int width;
    } cases[] = {{QPageSize::Letter, 158}, {QPageSize::A4, 158}, {QPageSize::Letter, 250}, {QPageSize::A4, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        QPrinter& device = Printer::Current().Device();
        device.setPageSize(QPageSize(c.paper));
        device.setPageOrientation(QPageLayout::Portrait);
        TavoInfo::Current().oPrinterFont->SetInfoFromString(QStringLiteral("Courier New 9"));
        ReportOptions request;
        const QString heading = QStringLiteral("Call").leftJustified(c.width - 9) + QStringLiteral("Notes-end");
        ASSERT_EQ(heading.size(), c.width);
        request.sHeading(1, heading);
        request.bCreateScreen = false;
        request.bCreatePrinter = true;
        ReportForm* form = MReports::ReportFormCreate();
        ASSERT_TRUE(form->Setup(request, c.width + 20, c.width + 20));
        const QString line = QStringLiteral("QA1DDD").leftJustified(c.width - 7, QLatin1Char('-')) + QStringLiteral(" W-last");
        ASSERT_EQ(line.size(), c.width);
        for (int i = 0; i < 3; ++i)
            form->AddData(line);
        ASSERT_TRUE(form->Completed(true));
        ASSERT_TRUE(scope.ui.Records().isEmpty()) << qPrintable(scope.ui.Texts().join('\n'));

        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        info.waitForFinished(30000);
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(QString::fromUtf8(info.readAllStandardOutput()));
        ASSERT_TRUE(size.hasMatch());
        const double pageWidth = size.captured(1).toDouble();
        EXPECT_EQ(pageWidth > size.captured(2).toDouble(), c.width > 100);  // landscape only when needed

        const QList<Word> words = Words();
        int last = 0;
        double lastY = 0, firstY = 0;
        for (const Word& w : words) {
            if (w.text == QLatin1String("W-last")) {
                ++last;
                lastY = w.yMin;
                EXPECT_LE(w.xMax, pageWidth - 36 + 0.5);
            }
            if (w.text.startsWith(QLatin1String("QA1DDD")))
                firstY = w.yMin;
        }
        EXPECT_EQ(last, 3);
        // Down to 7 points a line fits across; a wider one goes on below.
        EXPECT_EQ(lastY > firstY + 1, c.width > 200);
        const Word* end = Find(words, QStringLiteral("Notes-end"));
        const Word* page = Find(words, QStringLiteral("Page"));
        ASSERT_TRUE(end && page);
        EXPECT_LE(end->xMax, pageWidth - 36 + 0.5);
        EXPECT_GT(end->yMin, page->yMin + 5);
        EXPECT_EQ(TavoInfo::Current().oPrinterFont->InfoToString(), QStringLiteral("Courier New 9"));
        EXPECT_EQ(Printer::Current().Orientation(), 1);
    }
}

TEST_F(PrinterFixture, ProportionalLinesAreSetInColumns)
{
    FontInfo& font = *TavoInfo::Current().oPrinterFont;
    font.SetInfoFromString(QStringLiteral("Liberation Sans 10"));
    ASSERT_TRUE(MPrinter::PrinterStart({}, 40, &font));
    ASSERT_FALSE(font.bFontFixed);
    const QString line = QStringLiteral("QA1DDD    599  14.025   CW").leftJustified(40, QLatin1Char(' ')) +
                         QStringLiteral("Comment follows");
    ASSERT_TRUE(MPrinter::PrintLine(line, font));
    ASSERT_TRUE(MPrinter::PrintLine(QStringLiteral("QA2EEE    59   7.005"), font));
    MPrinter::PrinterEnd();

    const QList<Word> words = Words();
    const double column = font.xFontColumn / 20.0;  // points
    auto at = [](double twipsColumns, double column) { return 36 + twipsColumns * column + 1 / 20.0; };
    const struct {
        const char* word;
        bool right;
        int edgeColumns;  // columns before the left edge, or up to the right edge
    } cases[] = {{"QA1DDD", false, 0}, {"599", true, 13}, {"14.025", true, 21}, {"CW", false, 24},
                 {"Comment", false, 40}, {"59", true, 12}, {"7.005", true, 20}};
    for (const auto& c : cases) {
        const Word* w = Find(words, QString::fromLatin1(c.word));
        ASSERT_TRUE(w) << c.word;
        EXPECT_NEAR(c.right ? w->xMax : w->xMin, at(c.edgeColumns, column), 0.3) << c.word;
    }
}

TEST_F(PrinterFixture, ASecondJobIsRefusedWhileOneRuns)
{
    ASSERT_TRUE(MPrinter::PrinterStart({}, 9999, nullptr));
    ASSERT_TRUE(MPrinter::SetPrinterPage(true, 11, 8.5));
    EXPECT_FALSE(MPrinter::PrinterStart({QStringLiteral("h")}, 40, nullptr));
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].text, QStringLiteral("Printer Busy."));
    EXPECT_EQ(scope.ui.Records()[0].title, QStringLiteral("Printer"));
    EXPECT_TRUE(MPrinter::Get().bPrinterBusy);
    EXPECT_EQ(Printer::Current().Orientation(), 2);
    MPrinter::PrinterEnd();
    EXPECT_FALSE(MPrinter::Get().bPrinterBusy);
    EXPECT_EQ(Printer::Current().Orientation(), 1);  // put back after the label job

    ASSERT_TRUE(MPrinter::PrinterStart({}, 9999, nullptr));
    ASSERT_TRUE(MPrinter::SetPrinterPage(false, 8.5, 11));
    Printer::Current().SetOrientation(2);
    MPrinter::PrinterEnd();
    EXPECT_EQ(Printer::Current().Orientation(), 2);  // a job that did not change it leaves it alone
}

TEST_F(PrinterFixture, PageSizeIsQuestionedOnlyWhenItDiffers)
{
    const struct {
        float width, height;
        bool asked;
    } cases[] = {{8.5f, 11.1f, false}, {8.5f, 11.69f, true}, {8.4f, 11.0f, false}, {8.0f, 11.0f, true}};
    for (const auto& c : cases) {
        scope.ui.ClearRecords();
        if (c.asked)
            scope.ui.PushCancel();
        ASSERT_TRUE(MPrinter::PrinterStart({}, 9999, nullptr));
        EXPECT_EQ(MPrinter::SetPrinterPage(false, c.width, c.height), !c.asked);
        EXPECT_EQ(scope.ui.Records().size(), c.asked ? 1 : 0) << c.height;
        MPrinter::PrinterEnd();
    }
    ASSERT_TRUE(MPrinter::PrinterStart({}, 9999, nullptr));
    scope.ui.ClearRecords();
    EXPECT_FALSE(MPrinter::SetPrinterPage(false, 8.5f, 11.69f));
    EXPECT_EQ(scope.ui.Records()[0].text,
              QStringLiteral("Printer page size must be set to 8.5 by 11.69.\nCurrent page size is 8.5 by 11.\n"
                             "Use the File/Printer Setup menu item or \nchoose OK to continue with the current values."));
    EXPECT_FALSE(MPrinter::Get().bPrinterBusy);
}

TEST_F(PrinterFixture, ShortPagesStartANewPageInsteadOfLosingLines)
{
    QPrinter& device = Printer::Current().Device();
    device.setPageSize(QPageSize(QSizeF(4, 1.5), QPageSize::Inch));
    device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    FontInfo& font = *TavoInfo::Current().oPrinterFont;
    font.SetInfoFromString(QStringLiteral("Courier New 10"));
    ASSERT_TRUE(MPrinter::PrinterStart({QStringLiteral("Heading")}, 40, &font));
    ASSERT_LE(MPrinter::Get().iLinesPerPage, 12);
    for (int i = 1; i <= 30; ++i)
        ASSERT_TRUE(MPrinter::PrintLine(QStringLiteral("Row%1").arg(i), font));
    MPrinter::PrinterEnd();
    const QList<Word> words = Words();
    EXPECT_FALSE(Find(words, QStringLiteral("Heading")));  // no headers on so short a page
    int rows = 0;
    int lastPage = 0;
    for (const Word& w : words) {
        rows += w.text.startsWith(QLatin1String("Row"));
        lastPage = std::max(lastPage, w.page);
        EXPECT_LE(w.yMin, 1.5 * 72);
    }
    EXPECT_EQ(rows, 30);
    EXPECT_GE(lastPage, 3);
}

TEST_F(PrinterFixture, CancelledSetupKeepsThePrinter)
{
    QPrinter& device = Printer::Current().Device();
    scope.ui.PushCancel();
    EXPECT_FALSE(MPrintSetup::PrinterSetupDialog(nullptr));
    EXPECT_EQ(device.pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].style, Ui::KindPrinter);
    scope.ui.PushOK();
    EXPECT_TRUE(MPrintSetup::PrinterSetupDialog(nullptr));
    EXPECT_EQ(device.pageLayout().pageSize().id(), QPageSize::Letter);
}

// Print Setup with a print server that takes the connection and stays silent: the printer is made, the
// default queue asked for and the dialog's device made, and the whole waits for the server a second and
// a half, not a wait for each question. The server's watchdog lets it go should anything wait for it
// without a bound.
TEST_F(PrinterFixture, PrintSetupWithASilentPrintServerWaitsABoundedWhile)
{
    TestSupport::FakePrintServer server(TestSupport::FakePrintServer::Silence::Everything);
    const PrintSystem::ScopedBackend real(PrintSystem::Server());
    QElapsedTimer held;
    held.start();
    Printer::Reset();  // the printers of the print system, as the program starts
    scope.ui.PushCancel();
    EXPECT_FALSE(MPrintSetup::PrinterSetupDialog(nullptr));
    EXPECT_LT(held.elapsed(), 3000);
    EXPECT_FALSE(server.LetGo());
    EXPECT_EQ(scope.ui.Records().size(), 1);
}

// The page starts from the paper of the print system's default queue: a Letter label sheet asks nothing
// on a queue that starts from Letter, and asks on one that starts from A4.
TEST_F(PrinterFixture, ThePageStartsFromTheDefaultQueuesPaper)
{
    const struct {
        PrintSystem::Paper paper;
        const char* question;
    } cases[] = {
        {TestSupport::FakePrintSystem::kLetter, nullptr},
        {TestSupport::FakePrintSystem::kA4,
         "Printer page size must be set to 8.5 by 11.\nCurrent page size is 8.27 by 11.69.\n"
         "Use the File/Printer Setup menu item or \nchoose OK to continue with the current values."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paper.name.constData());
        TestSupport::FakePrintSystem system(QStringLiteral("Office"), c.paper);
        Printer::Reset();
        scope.ui.ClearRecords();
        if (c.question)
            scope.ui.PushCancel();
        ASSERT_TRUE(MPrinter::PrinterStart({}, 9999, nullptr));
        EXPECT_EQ(MPrinter::SetPrinterPage(false, 8.5f, 11), !c.question);
        EXPECT_EQ(scope.ui.Texts(), c.question ? QStringList{QString::fromUtf8(c.question)} : QStringList());
        MPrinter::PrinterEnd();
    }
}

// Print Setup choosing another queue than the one it showed: the page takes the paper that queue starts
// from, unless the operator chose a paper in the dialog too; the queue shown, chosen again (letter case
// aside), keeps the page as it was.
TEST_F(PrinterFixture, ChoosingAnotherQueueTakesItsPaperUnlessThePaperWasChosenToo)
{
    using System = TestSupport::FakePrintSystem;
    const struct {
        const char* queue;
        std::optional<QPageSize::PageSizeId> chosenPaper;
        QPageSize::PageSizeId page;
        const char* jobsGoTo;
    } cases[] = {
        {"Lab", std::nullopt, QPageSize::Letter, "Lab"},
        {"Lab", QPageSize::Legal, QPageSize::Legal, "Lab"},
        {"office", std::nullopt, QPageSize::A4, "Office"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.queue) + (c.chosenPaper ? " with a paper" : ""));
        System system(QStringLiteral("Office"), System::kA4);
        system.AddQueue(QStringLiteral("Lab"), System::kLetter);
        Printer::Reset();
        QPrinter& device = Printer::Current().Device();
        ASSERT_EQ(device.pageLayout().pageSize().id(), QPageSize::A4);
        QPrinter dialog(QPrinter::HighResolution);
        dialog.setPageLayout(device.pageLayout());
        const QPageSize shownPaper = dialog.pageLayout().pageSize();
        if (c.chosenPaper)
            dialog.setPageSize(QPageSize(*c.chosenPaper));
        MPrintSetup::ChoiceTake({false, QStringLiteral("Office")}, shownPaper, {false, QString::fromLatin1(c.queue)},
                                dialog);
        EXPECT_EQ(device.pageLayout().pageSize().id(), c.page);
        EXPECT_EQ(Printer::Current().Queue(), QString::fromLatin1(c.jobsGoTo));
    }
    Printer::Reset();
}

// A report printed to a file that cannot be written (a PDF on a disk with no room left), or sent to a
// queue of the print system that did not take the job or did not confirm it, is no printed report: the
// print says why. A
// stopped print server is said alike whether the print met it asking for the default queue or handing
// over the job for the queue chosen.
TEST_F(PrinterFixture, AReportThatReachedNoPrinterSaysWhy)
{
    enum Server { Running, StoppedDefaultQueue, StoppedChosenQueue };
    struct Case {
        const char* file;         // the PDF file printed to; none: the system printer
        const char* refusal;      // the print system's reason for not taking the job
        const char* unconfirmed;  // why the print server did not confirm the job
        Server server;
        const char* box;
    };
    // The first line meets a server that cannot name the default queue; the end of the job, one that
    // cannot take it.
    const char* silentAtStart = "Can't access printer.\r\n(482) Printer error: the print server (/run/cups/cups.sock) "
                                "does not answer.";
    const char* silentAtEnd = "Can't print report.\r\n(482) Printer error: the print server (/run/cups/cups.sock) "
                              "does not answer.";
    const Case cases[] = {
        {"/dev/full", "", "", Running,
         "Can't print report.\r\n(482) Printer error: /dev/full could not be written whole; the disk may be full."},
        {"", "Destination \"Office\" is not accepting jobs.", "", Running,
         "Can't print report.\r\n(482) Printer error: the print system did not take the job for \"Office\": "
         "Destination \"Office\" is not accepting jobs."},
        {"", "", "it gave no answer to the document, nor when asked about the job afterwards", Running,
         "Can't print report.\r\n(482) The print server did not confirm the job for \"Office\" (job 1): it gave no "
         "answer to the document, nor when asked about the job afterwards."},
        {"", "", "", StoppedDefaultQueue, silentAtStart},
        {"", "", "", StoppedChosenQueue, silentAtEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        scope.ui.ClearRecords();
        TestSupport::FakePrintSystem system(QStringLiteral("Office"));
        system.Refuse(QString::fromUtf8(c.refusal));
        system.LeaveUnconfirmed(QString::fromUtf8(c.unconfirmed));
        if (c.server == StoppedChosenQueue)
            Printer::Current().SetQueue(QStringLiteral("Office"));
        else
            Printer::Current().SetOutputFile(QString::fromUtf8(c.file));
        if (c.server != Running)
            system.Stop();
        ReportOptions request;
        request.bCreateScreen = false;
        ReportForm* form = MReports::ReportFormCreate();
        ASSERT_TRUE(form->Setup(request, 40, 40));
        for (int i = 1; i <= 20; ++i)
            form->AddData(QStringLiteral("Line%1").arg(i));
        EXPECT_FALSE(form->ReportPrint());
        EXPECT_EQ(scope.ui.Texts(), QStringList{QString::fromUtf8(c.box)});
        EXPECT_FALSE(MPrinter::Get().bPrinterBusy);
        form->Completed(false);
    }
}
