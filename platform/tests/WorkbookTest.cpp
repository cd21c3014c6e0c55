#include "platform/Workbook.h"
#include "testsupport/TestSupport.h"
#include "testsupport/WorkbookReader.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>

namespace {

using TestSupport::WorkbookReader;

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A workbook of a few hundred rows, closed and ready to be saved.
void Filled(Workbook& book)
{
    ASSERT_TRUE(book.Create("Brevon", {Workbook::Column{"Call"}, Workbook::Column{"Notes"}}, Workbook::Font(), false));
    for (int i = 0; i < 500; ++i)
        ASSERT_TRUE(book.WriteRow({Workbook::Cell{Workbook::Cell::Text, 0, QStringLiteral("K%1AB").arg(i)},
                                   Workbook::Cell{Workbook::Cell::Text, 0, QStringLiteral("note %1 of the log").arg(i)}}));
    ASSERT_TRUE(book.Close()) << qPrintable(book.ErrorText());
}

// A save that fails part-way says why and leaves the previous file as it was and nothing beside it.
TEST(WorkbookTest, FailedSaveKeepsThePreviousFile)
{
    QTemporaryDir folder;
    const QString target = folder.filePath("Brevon.xlsx");
    {
        QFile previous(target);
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("the previous workbook");
    }
    Workbook book;
    Filled(book);
    ASSERT_GT(QFile(book.ClosedPath()).size(), 4096);

    // Files may grow to 1 kB only: the copy beside the target fails after its first bytes.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved1 = book.SaveCopy(target);
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_FALSE(saved1);
    EXPECT_EQ(book.ErrorText(), TestSupport::SystemErrorText(EFBIG));
    EXPECT_EQ(Bytes(target), QByteArray("the previous workbook"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"Brevon.xlsx"});

    // Once the space is there the same workbook saves whole, keeping the replaced file's permissions.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                      QFileDevice::ReadOther);
    ASSERT_TRUE(book.SaveCopy(target));
    EXPECT_TRUE(QFile::permissions(target) & QFileDevice::ReadOther);
    WorkbookReader read(target);
    EXPECT_EQ(read.lastRow, 501);
    EXPECT_EQ(read.Text("A501"), "K499AB");
    const QString closed = book.ClosedPath();
    book.Discard();
    EXPECT_FALSE(QFile::exists(closed));
}

TEST(WorkbookTest, WritesOnlyInOrderAndNotAfterClose)
{
    Workbook book;
    EXPECT_FALSE(book.WriteRow({}));  // nothing created
    ASSERT_TRUE(book.Create("Brevon", {Workbook::Column{"Call"}}, Workbook::Font(), false));
    ASSERT_TRUE(book.WriteBlankRow());
    ASSERT_TRUE(book.WriteTextRow("text", 1, false, false));
    EXPECT_EQ(book.RowCount(), 3);
    ASSERT_TRUE(book.Close());
    EXPECT_FALSE(book.WriteRow({}));
    EXPECT_FALSE(book.Close());
    WorkbookReader read(book.ClosedPath());
    EXPECT_EQ(read.Text("A3"), "text");
    EXPECT_TRUE(read.merges.isEmpty());
}

// Numbers in the file (cell values, column widths, font sizes) are written with "." whatever the C
// library's locale: a spreadsheet program reads "50,142" as no number at all.
TEST(WorkbookTest, NumbersKeepThePointInEveryLocale)
{
    // The sheet and its styles as written under a locale.
    auto written = [](const char* name) {
        TestSupport::CLibraryLocaleScope locale(name);
        QStringList parts;
        if (!locale.ok)
            return parts;
        Workbook::Column time{"Time", "HHMM"};
        time.xWidth = 8.140625;
        Workbook::Column freq{"Frequency", "0.000"};
        freq.bAutoFit = true;
        Workbook::Font font;
        font.xSize = 10.5;
        Workbook book;
        EXPECT_TRUE(book.Create("Brevon", {time, freq}, font, false));
        EXPECT_TRUE(book.WriteRow({Workbook::Cell{Workbook::Cell::Number, 0.5826388888888889, "13:59"},
                                   Workbook::Cell{Workbook::Cell::Number, 50.142, "50.142"}}));
        EXPECT_TRUE(book.Close()) << qPrintable(book.ErrorText());
        WorkbookReader read(book.ClosedPath());
        EXPECT_EQ(read.Text("A2"), "0.5826388888888889") << name;
        EXPECT_EQ(read.Text("B2"), "50.142") << name;
        EXPECT_EQ(read.StyleOf("B2").size, 10.5) << name;
        for (const char* part : {"xl/worksheets/sheet1.xml", "xl/styles.xml"})
            parts << WorkbookReader::Part(book.ClosedPath(), part);
        return parts;
    };

    const QStringList c = written("C.UTF-8");
    ASSERT_EQ(c.size(), 2);
    ASSERT_FALSE(c[0].isEmpty());
    const QRegularExpression decimalComma(QStringLiteral("\\d,\\d"));
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        const QStringList other = written(name);
        ASSERT_EQ(other.size(), 2) << name;
        for (const QString& xml : other)
            EXPECT_FALSE(decimalComma.match(xml).hasMatch()) << name << ": " << qPrintable(decimalComma.match(xml).captured());
        EXPECT_EQ(other, c) << name;
    }
}

}  // namespace
