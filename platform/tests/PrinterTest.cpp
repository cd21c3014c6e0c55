// The printer's jobs to a PDF file and to a queue of the print system: a file that a full disk left cut
// short is no printed page, a job the print system did not take or the print server did not confirm is
// no print, and a silent print server holds nothing long.

#include "platform/PrintSystem.h"
#include "platform/Printer.h"
#include "platform/RtError.h"
#include "testsupport/FakePrintServer.h"
#include "testsupport/FakePrintSystem.h"
#include "testsupport/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPixmap>
#include <QPrinter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The same window printed twice: whole, then with files limited to 4 kB, as on a disk that runs full
// part-way. The cut job fails.
TEST(Printer, AJobCutShortOnAFullDiskFails)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("window.pdf"));
    QImage noise(300, 300, QImage::Format_RGB32);  // an image that no compression makes small
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate());
    QLabel window;
    window.setPixmap(QPixmap::fromImage(noise));
    window.resize(noise.size());
    Printer::Reset();
    Printer::Current().SetOutputFile(pdf);
    ASSERT_NO_THROW(Printer::Current().PrintWidget(&window));
    ASSERT_GT(QFileInfo(pdf).size(), 16384);

    const int cut = TestSupport::WithFileSizeLimit(4096, [&](QByteArray&) {
        try {
            Printer::Current().PrintWidget(&window);
        } catch (const RtException& e) {
            return e.Number() == 482 ? 0 : 2;
        }
        return 1;
    });
    EXPECT_EQ(cut, 0) << "1: reported as printed, 2: another error";
    EXPECT_EQ(QFileInfo(pdf).size(), 4096);
    Printer::Reset();
}

// A job for a system printer reaches the print system as one whole document with the device's settings
// (paper under the queue's own name for it, copies, sides, orientation) and counts only when the print
// system took it: a refusal comes back with the server's reason, for drawn jobs and window prints alike.
// "Print to File (PDF)" still writes its file and sends nothing.
TEST(Printer, AJobForAQueueCountsOnlyWhenThePrintSystemTakesIt)
{
    TestSupport::FakePrintSystem system(QStringLiteral("Office"));
    Printer::Reset();
    Printer& printer = Printer::Current();
    QPrinter& device = printer.Device();
    device.setPageSize(QPageSize(QPageSize::Letter));
    device.setPageOrientation(QPageLayout::Landscape);
    device.setCopyCount(2);
    device.setCollateCopies(true);
    printer.Print(QStringLiteral("Taken"), true);
    RtError error;
    ASSERT_TRUE(printer.EndDoc(&error)) << error.description.toStdString();
    ASSERT_EQ(system.taken.size(), 1u);
    const TestSupport::FakePrintSystem::Taken& job = system.taken[0];
    EXPECT_EQ(job.job.queue, QStringLiteral("Office"));
    EXPECT_TRUE(job.document.startsWith("%PDF")) << job.document.left(16).toStdString();
    EXPECT_TRUE(job.document.trimmed().endsWith("%%EOF"));
    const QList<QPair<QByteArray, QByteArray>> settings{{"media", "na_letter_8.5x11in"},
                                                       {"copies", "2"},
                                                       {"Collate", "True"},
                                                       {"sides", "one-sided"},
                                                       {"landscape", ""}};
    EXPECT_EQ(job.job.options, settings);
    EXPECT_FALSE(QFileInfo::exists(job.job.file)) << "the spool file outlived the job";
    // The paper's name is the queue's for its size, whatever the device calls it; a size the queue does
    // not list keeps the device's name.
    const struct {
        QPageSize paper;
        QByteArray media;
    } papers[] = {{QPageSize(QPageSize::A4), "iso_a4_210x297mm"},
                  {QPageSize(QSizeF(8.5, 11), QPageSize::Inch, QStringLiteral("Sheet"), QPageSize::ExactMatch),
                   "na_letter_8.5x11in"},
                  {QPageSize(QPageSize::Legal), "Legal"}};
    for (const auto& p : papers) {
        device.setPageSize(p.paper);
        printer.Print(QStringLiteral("Paper"), true);
        ASSERT_TRUE(printer.EndDoc(&error)) << error.description.toStdString();
        EXPECT_EQ(system.taken.back().job.options.value(0), qMakePair(QByteArray("media"), p.media));
    }

    const QString refusal = QStringLiteral("Destination \"Office\" is not accepting jobs.");
    const QString refused =
        QStringLiteral("Printer error: the print system did not take the job for \"Office\": ") + refusal;
    system.Refuse(refusal);
    printer.Print(QStringLiteral("Refused"), true);
    EXPECT_FALSE(printer.EndDoc(&error));
    EXPECT_EQ(error.number, 482);
    EXPECT_EQ(error.description, refused);
    EXPECT_FALSE(printer.JobActive());
    QLabel window(QStringLiteral("Refused window"));
    try {
        printer.PrintWidget(&window);
        ADD_FAILURE() << "a refused window print was taken as printed";
    } catch (const RtException& e) {
        EXPECT_EQ(e.Description(), refused);
    }
    EXPECT_EQ(system.submitted, 6);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("file.pdf"));
    printer.SetOutputFile(pdf);
    printer.Print(QStringLiteral("To a file"), true);
    EXPECT_TRUE(printer.EndDoc(&error)) << error.description.toStdString();
    EXPECT_EQ(system.submitted, 6);
    EXPECT_TRUE(TestSupport::ReadBytes(pdf).startsWith("%PDF"));
    Printer::Reset();
}

// A job for the default queue takes the paper that queue starts from as the job starts, from the answer
// the job is handed over with: a default paper changed while the program runs (lpoptions), or another
// queue made the default, gives the next job its own paper. A paper chosen for the device since the
// printer last took one from a queue (Print Setup) stays whatever the queue starts from.
TEST(Printer, AJobForTheDefaultQueueTakesItsPaperAsItStarts)
{
    using System = TestSupport::FakePrintSystem;
    System system(QStringLiteral("Office"), System::kA4);
    Printer::Reset();
    Printer& printer = Printer::Current();
    const auto job = [&] {
        printer.Print(QStringLiteral("Paper"), true);
        RtError error;
        EXPECT_TRUE(printer.EndDoc(&error)) << error.description.toStdString();
        return system.taken.empty() ? QByteArray() : system.taken.back().job.options.value(0).second;
    };
    const auto paper = [&] { return printer.Device().pageLayout().pageSize().id(); };
    EXPECT_EQ(job(), "iso_a4_210x297mm");

    system.DefaultQueue(QStringLiteral("Office"), System::kLetter);
    EXPECT_EQ(job(), "na_letter_8.5x11in");
    EXPECT_EQ(paper(), QPageSize::Letter);
    system.DefaultQueue(QStringLiteral("Lab"), System::kA4);
    EXPECT_EQ(job(), "iso_a4_210x297mm");
    EXPECT_EQ(system.taken.back().job.queue, QStringLiteral("Lab"));
    EXPECT_EQ(paper(), QPageSize::A4);

    printer.Device().setPageSize(QPageSize(QPageSize::Legal));
    system.DefaultQueue(QStringLiteral("Office"), System::kLetter);
    EXPECT_EQ(job(), "Legal");
    EXPECT_EQ(paper(), QPageSize::Legal);
    Printer::Reset();
}

// A print server that takes the connection and stays silent (a stopped or hung server): the first print
// asks it for the default queue twice (as the printer is made, and as the job starts), and the whole
// print waits for it a second and a half, not a wait for each question; it says the server does not
// answer, and Qt's own print support, which asks the same server, finds no printer at once after that.
// The server's watchdog lets it go should anything wait for it without a bound.
TEST(Printer, APrintServerThatStaysSilentHoldsTheFirstPrintABoundedWhile)
{
    TestSupport::FakePrintServer server(TestSupport::FakePrintServer::Silence::Everything);
    {
        const PrintSystem::ScopedBackend real(PrintSystem::Server());
        QElapsedTimer held;
        held.start();
        Printer::Reset();
        try {
            Printer::Current().Print(QStringLiteral("Line"), true);
            ADD_FAILURE() << "a print for a silent server was started";
        } catch (const RtException& e) {
            EXPECT_EQ(e.Description(),
                      QStringLiteral("Printer error: the print server (%1) does not answer").arg(server.Path()));
        }
        QPrinter another(QPrinter::HighResolution);  // as Print Setup makes one
        EXPECT_LT(held.elapsed(), 3000);
        EXPECT_FALSE(server.LetGo());
    }
    Printer::Reset();
}

// A job whose document the print server takes without ever answering it (a server behind a proxy that
// stops passing anything on) is printed only when the server, asked about the job, says it holds the
// document. A server that holds none has the empty job cancelled; one that does not answer that question
// either leaves the job unconfirmed. Both are said, with the job's number. A server that answers the
// document is not asked again, but one that refuses it has the job it made for it, empty, cancelled, and
// the refusal is said.
TEST(Printer, AJobCountsOnlyWhenThePrintServerConfirmedItsDocument)
{
    using Server = TestSupport::FakePrintServer;
    const struct {
        const char* name;
        Server::Silence silence;
        int documents;  // what the server says of the job's documents; below 0 it does not answer
        const char* why;
        QStringList after;  // what is asked after the document
        const char* refusal = nullptr;  // the server's answer to the document
    } cases[] = {
        {"answered", Server::Silence::None, 1, nullptr, {}},
        {"unanswered, the document held", Server::Silence::DocumentAnswer, 1, nullptr, {"Get-Job-Attributes"}},
        {"unanswered, no document held", Server::Silence::DocumentAnswer, 0,
         "it did not get the whole document, and the job was cancelled", {"Get-Job-Attributes", "Cancel-Job"}},
        {"unanswered, and the job's state too", Server::Silence::DocumentAnswer, -1,
         "it gave no answer to the document, nor when asked about the job afterwards", {"Get-Job-Attributes"}},
        {"refused", Server::Silence::None, 0, "the paper tray is locked", {"Cancel-Job"}, "the paper tray is locked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Server server(c.silence);
        server.JobDocuments(c.documents);
        if (c.refusal)
            server.RefuseDocuments(c.refusal);
        const PrintSystem::ScopedBackend real(PrintSystem::Server());
        Printer::Reset();
        Printer& printer = Printer::Current();
        printer.Print(QStringLiteral("Confirmed"), true);
        RtError error;
        const bool printed = printer.EndDoc(&error);
        EXPECT_EQ(printed, !c.why) << error.description.toStdString();
        if (c.refusal) {
            EXPECT_EQ(error.description.toStdString(),
                      "Printer error: the print system did not take the job for \"Office\": " + std::string(c.why));
        } else if (c.why) {
            EXPECT_EQ(error.description.toStdString(),
                      "The print server did not confirm the job for \"Office\" (job 1): " + std::string(c.why));
        }
        const QStringList asked = server.Operations();
        const qsizetype document = asked.indexOf(QStringLiteral("Send-Document"));
        ASSERT_GE(document, 0) << asked.join(' ').toStdString();
        EXPECT_EQ(asked.mid(document + 1), c.after);
        EXPECT_TRUE(server.Document(1).trimmed().endsWith("%%EOF"));
        EXPECT_FALSE(server.LetGo());
    }
    Printer::Reset();
}
