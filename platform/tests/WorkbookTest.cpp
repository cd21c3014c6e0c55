#include "platform/Workbook.h"
#include "testsupport/WorkbookReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    EXPECT_EQ(book.ErrorText().toStdString(), "File too large");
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

}  // namespace
