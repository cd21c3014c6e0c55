#include "platform/TextFile.h"
#include "testsupport/StuckFifo.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using TestSupport::ReadBytes;
using TestSupport::WriteBytes;

// Every way of writing keeps every character (UTF-8, CR LF), and reading gives the same lines back.
TEST(TextFile, WritesUtf8WithCrLfAndReadsItBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    const QStringList lines = {QString::fromUtf8("Café €5"), QString::fromUtf8("Łukasz Żółć"),
                               QString::fromUtf8("Иван Петров"), QString::fromUtf8("山田太郎 😀")};
    const QByteArray bytes = lines.join("\r\n").toUtf8() + "\r\n";
    QStringList read;

    ASSERT_TRUE(TextFile::WriteLines(path, lines));
    EXPECT_EQ(ReadBytes(path), bytes);
    ASSERT_TRUE(TextFile::ReadLines(path, read));
    EXPECT_EQ(read, lines);

    TextFile::Writer writer;
    ASSERT_TRUE(writer.Open(path));
    for (const QString& line : lines.mid(0, 3))
        writer.WriteLine(line);
    writer.Write(lines[3]);
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(ReadBytes(path), bytes.chopped(2));

    QFile::remove(path);
    ASSERT_TRUE(TextFile::AppendLines(path, lines.mid(0, 2)));
    ASSERT_TRUE(TextFile::AppendLines(path, lines.mid(2)));
    EXPECT_EQ(ReadBytes(path), bytes);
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

    // An older file in Windows-1252 with this build's UTF-8 lines appended: each line by its own bytes.
    WriteBytes(path, "Zo\xEB\r\n" + QString::fromUtf8("Żółć\rИван\n").toUtf8() + "\x80 \xC3\n\xC3\xA9");
    ASSERT_TRUE(TextFile::ReadLines(path, lines));
    EXPECT_EQ(lines, QStringList({QString::fromUtf8("Zoë"), QString::fromUtf8("Żółć"), QString::fromUtf8("Иван"),
                                  QString::fromUtf8("€ Ã"), QString::fromUtf8("é")}));
}

// A DOS end-of-file byte (^Z) ends a text file, UTF-8 or Windows-1252, when only blanks, line ends and
// more such bytes follow it (a DOS editor's last byte, a file padded out to a 128-byte record); it ends a
// line it follows. Any other ^Z (two files joined byte for byte) is read past: it is no text, and one
// between two texts of a line ends the line there.
TEST(TextFile, ADosEndOfFileByteEndsTheTextOnlyWhereNoTextFollowsIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("dos.txt");
    const QStringList both = {"one", "two"};
    const struct {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        // ends the text
        {"one\r\ntwo\r\n\x1A", both},
        {"one\r\ntwo\x1A\x1A\x1A", both},
        {"one\r\ntwo\r\n\x1A \r\n\t\x1A\n", both},
        {"one\r\ntwo\r\n" + QByteArray(118, '\x1A'), both},
        {"\x1A", {}},
        // read past
        {"one\r\n\x1Atwo\r\n", both},
        {"one\r\n\x1A\r\ntwo\r\n\x1A", both},
        {"one\n\x1A\x1A\ntwo", both},
        {"one\x1A\r\ntwo\r\n", both},
        {"one\x1Atwo\x1A", both},
        {"\x1A\r\none\r\n\x1A  two", {"one", "  two"}},
        {"Zo\xEB\r\n\x1A\xC6r\xF8\r\n", {QString::fromUtf8("Zoë"), QString::fromUtf8("Ærø")}},
    };
    for (const auto& c : cases) {
        WriteBytes(path, c.bytes);
        QStringList lines;
        ASSERT_TRUE(TextFile::ReadLines(path, lines));
        EXPECT_EQ(lines, c.lines) << c.bytes.toHex().constData();
    }
    QString text;
    WriteBytes(path, "one\x1A");
    ASSERT_TRUE(TextFile::ReadText(path, text));
    EXPECT_EQ(text, "one\r\n");
}

// Lines appended to a file that a ^Z ends go in place of it, so they are read, on a line of their own;
// a ^Z that ends nothing stays, and so does every byte before the end. Text received as bytes keeps the
// byte.
TEST(TextFile, AnAppendReplacesOnlyAnEndingDosEndOfFileByte)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("dos.txt");
    const QByteArray cases[][2] = {
        {"one\r\n\x1A", "one\r\ntwo\r\n"},
        {"one\x1A\x1A \r\n", "one\r\ntwo\r\n"},
        {"one\r\n\x1Aone\r\n", "one\r\n\x1Aone\r\ntwo\r\n"},
        {"one\r\n\x1Aone\r\n\x1A", "one\r\n\x1Aone\r\ntwo\r\n"},
    };
    for (const auto& c : cases) {
        WriteBytes(path, c[0]);
        ASSERT_TRUE(TextFile::AppendLines(path, {"two"}));
        EXPECT_EQ(ReadBytes(path), c[1]) << c[0].toHex().constData();
    }
    WriteBytes(path, "one\r\n\x1A");
    ASSERT_TRUE(TextFile::AppendLines(path, {"two"}, nullptr, TextFile::Encoding::Bytes));
    EXPECT_EQ(ReadBytes(path), QByteArray("one\r\n\x1Atwo\r\n"));
}

TEST(TextFile, RoundTripOfEveryByte)
{
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n')
            all.append(char(b));
    EXPECT_EQ(TextFile::EncodeCp1252(TextFile::DecodeCp1252(all)), all);
}

// Text that stands for received bytes holds each byte as its Windows-1252 character: written and read
// back as the same bytes by every way in (a valid UTF-8 file too); a typed character goes as its
// Windows-1252 code.
TEST(TextFile, ReceivedBytesFilesKeepEveryByte)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bytes.txt");
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n')
            all.append(char(b));
    const QString received = TextFile::DecodeCp1252(all);
    const QByteArray utf8("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC");

    TextFile::Writer writer(TextFile::Encoding::Bytes);
    ASSERT_TRUE(writer.Open(path));
    writer.WriteLine(received);
    ASSERT_TRUE(writer.Commit());
    ASSERT_TRUE(TextFile::AppendLines(path, {TextFile::DecodeCp1252(utf8), QString::fromUtf8("€ 日")}, nullptr,
                                      TextFile::Encoding::Bytes));
    EXPECT_EQ(ReadBytes(path), all + "\r\n" + utf8 + "\r\n\x80 ?\r\n");

    QStringList lines;
    ASSERT_TRUE(TextFile::ReadLines(path, lines, nullptr, TextFile::Encoding::Bytes));
    EXPECT_EQ(lines, QStringList({received, TextFile::DecodeCp1252(utf8), QStringLiteral("€ ?")}));
    WriteBytes(path, utf8);
    ASSERT_TRUE(TextFile::ReadLines(path, lines, nullptr, TextFile::Encoding::Bytes));
    EXPECT_EQ(lines, QStringList({TextFile::DecodeCp1252(utf8)}));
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
    // The folder that is missing is named.
    EXPECT_EQ(error.description, "Path not found: the folder '" + dir.filePath("no/such") + "' does not exist");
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

// A save that runs out of room (here a file-size limit, as on a full disk) is a failure wherever the
// write fails: in the last bytes, held back until the commit, as well as part-way, and each failure
// names its cause. The old file stays byte for byte and no temporary file is left. The limit is the
// child process's alone.
TEST(TextFile, SaveThatRunsOutOfRoomKeepsTheOldFile)
{
    struct Case {
        const char* name;
        qint64 limit;
        int lines;  // of width + 2 bytes each
        bool whole;  // through WriteLines rather than the Writer
        bool saved;
        int width = 60;
    };
    const Case cases[] = {
        {"fits", 20000, 100, true, true},
        {"all of it still held back at the commit", 4096, 200, true, false},
        {"the last write fails", 20000, 400, false, false},
        {"the first write fails", 4096, 2000, false, false},
        {"no room at all", 0, 10, true, false},
        // Too long for the write buffer, so written at once, and cut short: that write tells no cause.
        {"one write longer than the buffer is cut short", 20000, 1, false, false, 40000},
    };
    QByteArray old;
    for (int i = 0; i < 300; ++i)
        old += "Key" + QByteArray::number(i) + "=old value\r\n";
    for (const Case& c : cases) {
        const QString line(c.width, QLatin1Char('x'));
        QTemporaryDir dir;
        const QString path = dir.filePath("Tavo.ini");
        WriteBytes(path, old);
        const int code = TestSupport::UnderFileSizeLimit(c.limit, [&] {
            RtError error;
            bool saved = false;
            if (c.whole) {
                saved = TextFile::WriteLines(path, QStringList(c.lines, line), &error);
            } else {
                TextFile::Writer writer;
                if (!writer.Open(path))
                    return 3;
                for (int i = 0; i < c.lines; ++i)
                    writer.WriteLine(line);
                saved = writer.Commit(&error);
            }
            if (saved)
                return error.IsSet() ? 4 : 0;
            return error.number == RtErr::DeviceIO && error.description == TestSupport::SystemErrorText(EFBIG) ? 1 : 2;
        });
        EXPECT_EQ(code, c.saved ? 0 : 1) << c.name << " (0: saved, 1: failed with its cause, 2: another error)";
        EXPECT_EQ(ReadBytes(path), c.saved ? QString(line + "\r\n").repeated(c.lines).toLatin1() : old) << c.name;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Tavo.ini"}) << c.name;
    }
}

// An append that runs out of room names the cause, the same one a whole-file write gives, and leaves the
// file as it was, so the next append starts a line of its own: whether the buffered line fails at the
// flush, or a line longer than the buffer goes straight to the file and the write itself is cut short.
TEST(TextFile, AppendThatRunsOutOfRoomLeavesTheFileAsItWas)
{
    const struct {
        const char* name;
        qint64 limit;
        int width;
    } cases[] = {
        {"buffered, the flush fails", 64, 100},
        {"longer than the buffer, the write is cut short", 20000, 40000},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("record.txt");
        WriteBytes(path, "first\r\n");
        const QString line(c.width, QLatin1Char('x'));
        const int code = TestSupport::UnderFileSizeLimit(c.limit, [&] {
            RtError appended, written;
            if (TextFile::AppendLines(path, {line}, &appended))
                return 1;
            if (appended.number != RtErr::DeviceIO ||
                appended.description == RtError::Make(RtErr::DeviceIO).description)
                return 2;
            if (TextFile::WriteLines(dir.filePath("whole.txt"), {line}, &written))
                return 3;
            return appended.number == written.number && appended.description == written.description ? 0 : 4;
        });
        EXPECT_EQ(code, 0) << c.name
                           << " (1: appended, 2: failed without its cause, 3: written whole, 4: the append's "
                              "cause differs)";
        EXPECT_EQ(ReadBytes(path), QByteArray("first\r\n")) << c.name;
        ASSERT_TRUE(TextFile::AppendLines(path, {"next"}));
        EXPECT_EQ(ReadBytes(path), QByteArray("first\r\nnext\r\n")) << c.name;
    }
}

// A file or a folder that may not be written says so at the open, not that a device failed.
TEST(TextFile, ReadOnlyFileOrFolderIsRefused)
{
    // Root may write any file: the check runs as an ordinary user then, "nobody", in a folder made for it
    // here, which it owns. The folder for temporary files (TMPDIR) need not be one nobody may write.
    constexpr uid_t kNobody = 65534;
    constexpr int kUnreachable = 20;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid()) << dir.errorString().toStdString();
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(dir.path()).constData(), kNobody, kNobody), 0) << std::strerror(errno);
    }
    const int code = TestSupport::InChildProcess([&dir, root] {
        if (root && setuid(kNobody) != 0)
            return 10;
        if (::access(QFile::encodeName(dir.path()).constData(), R_OK | W_OK | X_OK) != 0)
            return kUnreachable;
        const QString file = dir.filePath("Tavo.ini");
        WriteBytes(file, "old\r\n");
        QFile::setPermissions(file, QFile::ReadOwner);
        RtError error;
        if (TextFile::WriteLines(file, {"new"}, &error) || error.number != RtErr::PermissionDenied)
            return 1;
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        TextFile::Writer writer;
        if (writer.Open(dir.filePath("new.ini"), &error) || error.number != RtErr::PermissionDenied)
            return 2;
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return ReadBytes(file) == "old\r\n" ? 0 : 3;
    });
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);  // to remove it
    if (code == kUnreachable)
        GTEST_SKIP() << "user nobody cannot reach a folder in " << QDir::tempPath().toStdString()
                     << " (TMPDIR), where the check would run as that ordinary user";
    EXPECT_EQ(code, 0) << "1: read-only file, 2: read-only folder, 3: old file changed, 10: no ordinary user";
}

// Only a regular file is opened to be read, a symbolic link to one included: a FIFO (whose open would
// wait for a writer), a socket or a device is refused before any open, with the path in the words.
TEST(TextFile, OnlyRegularFilesAreOpenedToRead)
{
    QTemporaryDir dir;
    const QString regular = dir.filePath("log.adi");
    WriteBytes(regular, "<EOH>\r\n");
    const QString link = dir.filePath("link.adi");
    ASSERT_TRUE(QFile::link(regular, link));
    StuckFifo fifo;
    ASSERT_FALSE(fifo.Path().isEmpty());
    const QString socket = dir.filePath("socket");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketName = QFile::encodeName(socket);
    ASSERT_LT(size_t(socketName.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, socketName.constData(), size_t(socketName.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);

    const auto refused = [](const QString& path) { return RtError::Make(75, "'" + path + "' is not a regular file"); };
    const struct {
        QString path;
        RtError error;  // none: read
    } cases[] = {
        {regular, {}},
        {link, {}},
        {fifo.Path(), refused(fifo.Path())},
        {socket, refused(socket)},
        {"/dev/null", refused("/dev/null")},
        {dir.path(), RtError::Make(75)},
        {dir.filePath("missing.adi"), RtError::Make(53)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QFile file(c.path);
        RtError error;
        EXPECT_EQ(TextFile::OpenRead(file, &error), !c.error.IsSet());
        EXPECT_EQ(error.number, c.error.number);
        EXPECT_EQ(error.description, c.error.description);
        EXPECT_EQ(file.isOpen(), !c.error.IsSet());
        QString text;
        error = {};
        EXPECT_EQ(TextFile::ReadText(c.path, text, &error), !c.error.IsSet());
        EXPECT_EQ(error.description, c.error.description);
        EXPECT_EQ(text, c.error.IsSet() ? QString() : QStringLiteral("<EOH>\r\n"));
    }
    EXPECT_FALSE(fifo.Opened());
}
