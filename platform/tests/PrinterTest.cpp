// The printer's jobs to a PDF file: a file that a full disk left cut short is no printed page.

#include "platform/Printer.h"
#include "platform/RtError.h"

#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The same window printed twice: whole, then with files limited to 4 kB (as on a disk that runs full
// part-way), in a child process so that the test program keeps its own limit. The cut job fails.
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

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of ending the process
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            Printer::Current().PrintWidget(&window);
        } catch (const RtException& e) {
            _exit(e.Number() == 482 ? 0 : 2);
        }
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported as printed, 2: another error";
    EXPECT_EQ(QFileInfo(pdf).size(), 4096);
    Printer::Reset();
}
