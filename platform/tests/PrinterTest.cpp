// The printer's jobs to a PDF file: a file that a full disk left cut short is no printed page.

#include "platform/Printer.h"
#include "platform/RtError.h"
#include "testsupport/TestSupport.h"

#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>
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
