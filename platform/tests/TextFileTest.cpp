#include "platform/TextFile.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using TestSupport::ReadBytes;
using TestSupport::WriteBytes;

TEST(TextFile, WritesWindows1252OrUtf8WithCrLf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    ASSERT_TRUE(TextFile::WriteLines(path, {QString::fromUtf8("Café €5"), QString::fromUtf8("Łódź 日本")}));
    EXPECT_EQ(ReadBytes(path), QByteArray("Caf\xE9 \x80" "5\r\n?\xF3" "d? ??\r\n"));

    TextFile::Writer utf8(TextFile::Encoding::Utf8);
    ASSERT_TRUE(utf8.Open(path));
    utf8.WriteLine(QString::fromUtf8("Café €5"));
    utf8.Write(QString::fromUtf8("Łódź 日本"));
    ASSERT_TRUE(utf8.Commit());
    EXPECT_EQ(ReadBytes(path), QByteArray("Café €5\r\nŁódź 日本"));
}

TEST(TextFile, ReadsAnyLineEndAndBothEncodings)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("in.txt");
    WriteBytes(path, "one\r\ntwo\nthree\rfour\r\n\r\nsix");
    QStringList lines;
    ASSERT_TRUE(TextFile::ReadLines(path, lines));
    EXPECT_EQ(lines, QStringList({"one", "two", "three", "four", "", "six"}));

    WriteBytes(path, "\xEF\xBB\xBFZo\xC3\xAB\n");  // UTF-8 with a byte-order mark
    ASSERT_TRUE(TextFile::ReadLines(path, lines));
    EXPECT_EQ(lines, QStringList({QString::fromUtf8("Zoë")}));

    WriteBytes(path, "Zo\xEB \x93q\x94\r\n");  // not UTF-8: Windows-1252
    ASSERT_TRUE(TextFile::ReadLines(path, lines));
    EXPECT_EQ(lines, QStringList({QString::fromUtf8("Zoë “q”")}));
}

TEST(TextFile, RoundTripOfEveryByte)
{
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n')
            all.append(char(b));
    EXPECT_EQ(TextFile::EncodeCp1252(TextFile::DecodeCp1252(all)), all);
}

// Text that stands for received bytes: each character up to U+00FF is its byte, written and read back
// whole by every way in (a valid UTF-8 file too); a typed character above goes as its Windows-1252 code.
TEST(TextFile, Latin1FilesKeepEveryByte)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bytes.txt");
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n')
            all.append(char(b));
    const QString received = QString::fromLatin1(all);
    const QByteArray utf8("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC");

    TextFile::Writer writer(TextFile::Encoding::Latin1);
    ASSERT_TRUE(writer.Open(path));
    writer.WriteLine(received);
    ASSERT_TRUE(writer.Commit());
    ASSERT_TRUE(TextFile::AppendLines(path, {QString::fromLatin1(utf8), QString::fromUtf8("€ 日")}, nullptr,
                                      TextFile::Encoding::Latin1));
    EXPECT_EQ(ReadBytes(path), all + "\r\n" + utf8 + "\r\n\x80 ?\r\n");

    QStringList lines;
    ASSERT_TRUE(TextFile::ReadLines(path, lines, nullptr, TextFile::Encoding::Latin1));
    EXPECT_EQ(lines, QStringList({received, QString::fromLatin1(utf8), QStringLiteral("\u0080 ?")}));
    WriteBytes(path, utf8);
    ASSERT_TRUE(TextFile::ReadLines(path, lines, nullptr, TextFile::Encoding::Latin1));
    EXPECT_EQ(lines, QStringList({QString::fromLatin1(utf8)}));
}

TEST(TextFile, FailuresCarryRuntimeNumbers)
{
    QTemporaryDir dir;
    QString text;
    RtError error;
    EXPECT_FALSE(TextFile::ReadText(dir.filePath("missing.txt"), text, &error));
    EXPECT_EQ(error.number, 53);
    EXPECT_FALSE(TextFile::ReadText(dir.filePath("no/such/file.txt"), text, &error));
    EXPECT_EQ(error.number, 76);
    EXPECT_FALSE(TextFile::WriteLines(dir.filePath("no/such/file.txt"), {"x"}, &error));
    EXPECT_EQ(error.number, 76);
}

TEST(TextFile, CancelledWriterKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.ini");
    WriteBytes(path, "old\r\n");
    {
        TextFile::Writer writer;
        ASSERT_TRUE(writer.Open(path));
        writer.WriteLine("new");
        writer.Cancel();
    }
    EXPECT_EQ(ReadBytes(path), QByteArray("old\r\n"));

    ASSERT_TRUE(TextFile::WriteLines(path, {"new"}, nullptr, QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_EQ(ReadBytes(path), QByteArray("new\r\n"));
    const auto permissions = QFile::permissions(path);
    EXPECT_TRUE(permissions.testFlags(QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_FALSE(permissions & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));

    ASSERT_TRUE(TextFile::AppendLines(path, {"more"}));
    EXPECT_EQ(ReadBytes(path), QByteArray("new\r\nmore\r\n"));
}

// A save that runs out of room part-way (here a file-size limit, as on a full disk) is a failure, and the
// old file stays. The limit is set in a child process so that the test program keeps its own.
TEST(TextFile, SaveFailingPartWayKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.ini");
    WriteBytes(path, "old\r\n");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of ending the process
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        TextFile::Writer writer;
        if (!writer.Open(path))
            _exit(3);
        for (int i = 0; i < 2000; ++i)
            writer.WriteLine(QString(60, QLatin1Char('x')));
        RtError error;
        const bool committed = writer.Commit(&error);
        _exit(committed ? 1 : error.number == 0 ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported as saved, 2: no error number, 3: not opened";
    EXPECT_EQ(ReadBytes(path), QByteArray("old\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.ini"});
}
