/*
 * Turns text into bytes and back, and reads, extends and replaces text files, reporting failures
 * as RtError. Reading goes from OpenRead through Decode to SplitLines. AppendLines first clears an
 * end-of-file byte from UTF-8 files and returns the file to its old size when a write falls short.
 * Replacing goes through Writer, which writes into a QSaveFile, remembers a failed write and
 * reports it at Commit, so the old file stays until the new one is complete. OpenError explains
 * failed opens, WriteFailure what fails after them.
 */
#include "platform/TextFile.h"

#include "platform/plain/PlainText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace TextFile {

namespace {
// Characters below 0x80 and from 0xA0 to 0xFF have their own number as their byte. With bytes set,
// 0x80 to 0x9F do too; otherwise the table decides, and an entry found at index 5 becomes 0x85.
// What fits nowhere becomes "?".
char EncodeOne(char16_t u, bool bytes)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF) || (bytes && u <= 0xFF))
        return char(u);
    for (int i = 0; i < 32; ++i)
        if (PlainText::kCp1252High[i] == u)
            return char(0x80 + i);
    return '?';
}

QByteArray Encode8(const QString& text, bool bytes)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A surrogate pair is one character outside the code page: one "?".
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        out.append(EncodeOne(c.unicode(), bytes));
    }
    return out;
}

QByteArray Encode(const QString& text, Encoding encoding)
{
    return encoding == Encoding::Bytes ? Encode8(text, true) : text.toUtf8();
}

// The bytes as UTF-8, or nothing when they are not valid UTF-8.
std::optional<QString> Utf8(QByteArrayView bytes)
{
    // Without state, a sequence cut off at the end counts as an error instead of being held back
    // for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

const QByteArray kLineEnd("\r\n");

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

}  // namespace

// One write may take only part of the bytes, so it is repeated from where it stopped. A write of 0
// bytes counts as failed, or the loop would not end; with no bytes to write the result is true.
bool WriteWhole(QFileDevice& file, QByteArrayView bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = file.write(bytes.data() + written, bytes.size() - written);
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

// A flush that stops part-way can leave the rest buffered. The second try lets the file record the
// cause for WriteFailure; the result stays false even if that try succeeds.
bool FlushWhole(QFileDevice& file)
{
    if (file.flush())
        return true;
    file.flush();
    return false;
}

// Must be asked while the file still holds its error, before a close or a new open. A full disk
// has an error of its own; other failures carry the system's text, unless it is empty or says
// nothing.
RtError WriteFailure(const QFileDevice& file)
{
    if (file.error() == QFileDevice::ResourceError)
        return RtError::Make(RtErr::DiskFull);
    const QString cause = file.error() == QFileDevice::NoError ? QString() : file.errorString();
    return cause.isEmpty() || cause == QLatin1String("Unknown error") ? RtError::Make(RtErr::DeviceIO)
                                                                       : RtError::Make(RtErr::DeviceIO, cause);
}

QByteArray EncodeCp1252(const QString& text)
{
    return Encode8(text, false);
}

// Gives exactly one character for each byte, which is why the text can be sized beforehand and why
// ReadText uses it for Bytes as well.
QString DecodeCp1252(const QByteArray& bytes)
{
    QString out;
    out.resize(bytes.size());
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        d[i] = (b >= 0x80 && b < 0xA0) ? QChar(PlainText::kCp1252High[b - 0x80]) : QChar(char16_t(b));
    }
    return out;
}

QByteArray TextBytes(const QByteArray& bytes)
{
    // Without an end-of-file byte the same data is returned, sparing the conversion there and
    // back.
    if (!bytes.contains(PlainText::kEndOfFile))
        return bytes;
    const std::string text = PlainText::TextBytes(std::string_view(bytes.constData(), size_t(bytes.size())));
    return QByteArray(text.data(), qsizetype(text.size()));
}

QString Decode(const QByteArray& bytes)
{
    const QByteArray textBytes = TextBytes(bytes);
    QByteArrayView view(textBytes);
    // The byte order mark goes first, as it is no text and a first line read as Windows-1252 would
    // show it as three characters.
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    if (std::optional<QString> text = Utf8(view))
        return *std::move(text);
    // An earlier build wrote Windows-1252, and appended files (the label queues) can hold its lines
    // before this build's UTF-8 ones: each line is taken by the rule on its own. CR and LF are line
    // ends in both encodings and never part of a UTF-8 sequence.
    QString out;
    out.reserve(view.size());
    qsizetype start = 0;
    while (start < view.size()) {
        qsizetype end = start;
        while (end < view.size() && view[end] != '\r' && view[end] != '\n')
            ++end;
        const QByteArrayView line = view.sliced(start, end - start);
        // The byte E9 alone on a line is not valid UTF-8 and is read as Windows-1252, while C3 A9
        // on the next line is read as UTF-8; both give the same letter.
        if (std::optional<QString> text = Utf8(line))
            out += *text;
        else
            out += DecodeCp1252(line.toByteArray());
        // Line ends are copied as they stand, for SplitLines to judge. Each pass takes at least
        // one byte, a line's or a line end's, so the loop comes to its end.
        while (end < view.size() && (view[end] == '\r' || view[end] == '\n'))
            out += QLatin1Char(view[end++]);
        start = end;
    }
    return out;
}

// Takes CR, LF and CR LF each as one line end. A line end at the very end opens no further line:
// "a\r\nb\r\n" gives "a" and "b", "a\n\nb" gives an empty line between them, and empty text gives
// no lines.
QStringList SplitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

// Symbolic links are followed, so a link to nothing is Missing. Other covers what exists but is
// neither file nor folder, such as a pipe or a device.
PathKind KindOf(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return PathKind::Missing;
    if (info.isDir())
        return PathKind::Folder;
    return info.isFile() ? PathKind::Regular : PathKind::Other;
}

QString NotRegularText(const QString& path)
{
    return QLatin1Char('\'') + path + QStringLiteral("' is not a regular file");
}

// Looks at the path again to find the most telling reason: first what kind of thing is there, then
// a missing folder, then a missing file, and the open's own error last. A missing file is a reason
// only for reading, since writing would create it.
RtError OpenError(const QString& path, bool forWrite, QFileDevice::FileError failure)
{
    const QFileInfo info(path);
    switch (KindOf(path)) {
    case PathKind::Folder: return RtError::Make(RtErr::PathFileAccess);
    case PathKind::Other: return RtError::Make(RtErr::PathFileAccess, NotRegularText(path));
    default: break;
    }
    if (!info.exists() && !info.absoluteDir().exists())
        return RtError::Make(RtErr::PathNotFound, RtError::StandardDescription(RtErr::PathNotFound) +
                                                      QStringLiteral(": the folder '") + info.absolutePath() +
                                                      QStringLiteral("' does not exist"));
    if (!info.exists() && !forWrite)
        return RtError::Make(RtErr::FileNotFound);
    switch (failure) {
    case QFileDevice::ResourceError: return RtError::Make(RtErr::DiskFull);
    // A save refused at its open is one into a file or a folder that may not be written (its
    // permissions, or a read-only file system): no device failed.
    case QFileDevice::WriteError: return RtError::Make(forWrite ? RtErr::PermissionDenied : RtErr::DeviceIO);
    default: return RtError::Make(RtErr::PermissionDenied);
    }
}

// Finds out whether a new file can be made at the path by making one and removing it; returns 0 or
// the system's error number. With O_EXCL a file already there is neither opened nor removed, and
// the result is EEXIST.
int NewFileRefusal(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    ::close(fd);
    ::unlink(name.constData());
    return 0;
}

bool OpenRead(QFile& file, RtError* error)
{
    // The kind is checked before the open, as opening a pipe could wait for a writer. OpenError
    // then names the refusal from the kind, the file having no error of its own.
    if (KindOf(file.fileName()) == PathKind::Regular && file.open(QIODevice::ReadOnly))
        return true;
    if (error)
        *error = OpenError(file.fileName(), false, file.error());
    return false;
}

bool ReadText(const QString& path, QString& text, RtError* error, Encoding encoding)
{
    QFile file(path);
    if (!OpenRead(file, error))
        return false;
    const QByteArray bytes = file.readAll();
    // Bytes are taken one to one, with no end-of-file byte, byte order mark or UTF-8 looked for.
    text = encoding == Encoding::Bytes ? DecodeCp1252(bytes) : Decode(bytes);
    return true;
}

bool ReadLines(const QString& path, QStringList& lines, RtError* error, Encoding encoding)
{
    QString text;
    if (!ReadText(path, text, error, encoding))
        return false;
    lines = SplitLines(text);
    return true;
}

bool WriteLines(const QString& path, const QStringList& lines, RtError* error, QFileDevice::Permissions permissions)
{
    Writer writer;
    if (!writer.Open(path, error, permissions))
        return false;
    // Failed writes are not reported here; the writer keeps them for Commit.
    for (const QString& line : lines)
        writer.WriteLine(line);
    return writer.Commit(error);
}

// Removes the end of file and what follows it, so that appended lines are not hidden behind it. A
// missing file, or one whose text runs to its end, is left alone and counts as success.
bool EndOfFileCut(const QString& path, RtError* error)
{
    if (KindOf(path) == PathKind::Missing)
        return true;
    QFile file(path);
    if (!OpenRead(file, error))
        return false;
    const QByteArray bytes = file.readAll();
    file.close();
    const qsizetype end = qsizetype(PlainText::TextEnd(std::string_view(bytes.constData(), size_t(bytes.size()))));
    if (end == bytes.size())
        return true;
    // The end byte ended the line before it: a line end takes its place, so that what is appended
    // begins a line of its own, as it does when read.
    const QByteArrayView lineEnd = end > 0 && !IsLineEnd(bytes[end - 1]) ? QByteArrayView(kLineEnd) : QByteArrayView();
    // Opened for reading too, because opening for writing alone would empty the file.
    if (!file.open(QIODevice::ReadWrite)) {
        if (error)
            *error = OpenError(path, true, file.error());
        return false;
    }
    // If the text ends at 3 after a letter, CR LF goes to 3 and the file is cut to 5; after a line
    // end it is just cut at 3. The flush comes before the cut, so that the length is set with the
    // line end already in the file.
    if (file.seek(end) && WriteWhole(file, lineEnd) && FlushWhole(file) && file.resize(end + lineEnd.size()))
        return true;
    if (error)
        *error = WriteFailure(file);
    return false;
}

bool AppendLines(const QString& path, const QStringList& lines, RtError* error, Encoding encoding)
{
    // Text received as bytes keeps every byte it was given, an end-of-file byte too.
    if (encoding == Encoding::Utf8 && !EndOfFileCut(path, error))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (error)
            *error = OpenError(path, true, file.error());
        return false;
    }
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += Encode(line, encoding) + kLineEnd;
    // Taken before anything is written: this is the size a failed append goes back to.
    const qint64 before = file.size();
    if (!WriteWhole(file, bytes) || !FlushWhole(file)) {
        if (error)
            *error = WriteFailure(file);
        // Half a line would be glued to the next one appended: the file goes back to what it was.
        file.close();
        // Done after the close, which may itself still write buffered bytes.
        QFile::resize(path, before);
        return false;
    }
    return true;
}

bool SaveFileCommit(QSaveFile& file, RtError* error, bool writesFailed)
{
    // What the file still buffers is written and checked before the commit, and the file's error is
    // looked at after it as well.
    bool flushed = false;
    if (writesFailed)
        file.flush();  // a write cut short may have left the rest buffered: trying it names the cause
    else
        flushed = FlushWhole(file);
    // After a failed write flushed is still false, so the commit is not tried and the target keeps
    // its old content.
    const bool ok = flushed && file.commit() && file.error() == QFileDevice::NoError;
    if (!ok) {
        if (error)
            *error = WriteFailure(file);
        file.cancelWriting();
    }
    return ok;
}

Writer::Writer(Encoding encoding) : encoding_(encoding) {}
Writer::~Writer() = default;

// Clears the failure of an earlier use, so one Writer can write several files in turn. When the
// open fails no file is kept, and later writes do nothing.
bool Writer::Open(const QString& path, RtError* error, QFileDevice::Permissions permissions)
{
    path_ = path;
    permissions_ = permissions;
    failed_ = false;
    file_ = std::make_unique<QSaveFile>(path);
    if (!file_->open(QIODevice::WriteOnly)) {
        if (error)
            *error = OpenError(path, true, file_->error());
        file_.reset();
        return false;
    }
    // Set while the new file is still empty, so that no text is written under other permissions.
    if (permissions)
        file_->setPermissions(permissions);
    return true;
}

// After the first failure nothing more is written, so that no later text can follow a gap.
void Writer::Write(const QString& text)
{
    if (!file_ || failed_)
        return;
    if (!WriteWhole(*file_, Encode(text, encoding_)))
        failed_ = true;
}

void Writer::WriteLine(const QString& line)
{
    Write(line);
    if (file_ && !failed_ && !WriteWhole(*file_, kLineEnd))
        failed_ = true;
}

// Ends the writing whether it succeeds or not: the file is let go, and a second Commit without a
// new Open fails with BadFileName.
bool Writer::Commit(RtError* error)
{
    if (!file_) {
        if (error)
            *error = RtError::Make(RtErr::BadFileName);
        return false;
    }
    const bool ok = SaveFileCommit(*file_, error, failed_);
    file_.reset();
    if (ok && permissions_)
        QFile::setPermissions(path_, permissions_);
    return ok;
}

// Gives up what was written and leaves the target as it was; without an open file it does nothing.
void Writer::Cancel()
{
    if (file_)
        file_->cancelWriting();
    file_.reset();
}

bool Writer::IsOpen() const
{
    return file_ != nullptr;
}

}  // namespace TextFile
