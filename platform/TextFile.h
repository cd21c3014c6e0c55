#pragma once
// The programs' own text files (option files, label queues, saved reports, lists) and the export files
// (ADIF, CSV, the own text lines): written in UTF-8 with CR LF line ends, so that no character is lost.
// Read from CR LF, LF or lone CR lines, as UTF-8 when the file is valid UTF-8 and as Windows-1252
// otherwise, so a file of an earlier build (which wrote Windows-1252) reads as it did; a file that an
// earlier build began and this one appended to is read line by line by the same rule. A DOS end-of-file
// byte (^Z), which DOS programs and editors put after a file's last line, ends the text when nothing but
// blanks, line ends and more such bytes follow it; one with text after it (files joined byte for byte)
// is read past (TextBytes). Whole rewrites go through QSaveFile.
//
// Text received from a line (the cluster terminal) holds one character per byte received, each byte
// read as its Windows-1252 character (DecodeCp1252; the five bytes that code page leaves undefined as
// U+0081, U+008D, U+008F, U+0090 and U+009D). The files that keep such text (the terminal history, the
// session recording) hold those bytes (Encoding::Bytes): each such character is written as the byte it
// was read from, so every received byte goes back unchanged, and each byte is read back as that
// character, whatever else the file looks like. Any other character up to U+00FF is written as the byte
// of its code; above (typed text the terminal echoed) as its Windows-1252 code, the byte that went out
// for it, else "?".

#include "platform/RtError.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <memory>

class QSaveFile;
class QFile;

namespace TextFile {

// Utf8: written as UTF-8, read as Decode does. Bytes: one byte one character (see above).
enum class Encoding { Utf8, Bytes };

// Windows-1252, for what only knows that code page (text sent on a cluster line, the callbook libraries
// on a drive); a character outside it becomes "?".
QByteArray EncodeCp1252(const QString& text);
QString DecodeCp1252(const QByteArray& bytes);
// The bytes of a text file that are its text, the one rule for a DOS end-of-file byte (^Z) of every
// reader of text files, the CW library's among them (PlainText::TextBytes). A ^Z that only blanks, line
// ends and further ^Z bytes follow (a DOS editor's last byte, a file padded out to a whole record) ends
// the text and the line before it. Any other ^Z is no text: one alone on a line goes with its line, one
// at the start or the end of a line goes, and one between two texts of a line ends the line there.
QByteArray TextBytes(const QByteArray& bytes);
// The text of a file's bytes (TextBytes): UTF-8 when they are valid UTF-8 (a leading byte-order mark is
// dropped); else each line is UTF-8 when it is valid UTF-8 and Windows-1252 when not, line ends kept as
// they stand.
QString Decode(const QByteArray& bytes);
// Cuts text into lines at CR LF, LF or a lone CR; a final line end adds no empty line.
QStringList SplitLines(const QString& text);

// What a path names, looked at without opening it; a symbolic link stands for what it points to.
enum class PathKind { Missing, Regular, Folder, Other };
PathKind KindOf(const QString& path);
// The words that refuse a path naming something other than a regular file or a folder (a FIFO, a
// socket, a device): "'<path>' is not a regular file".
QString NotRegularText(const QString& path);

// The run-time error that a failed open of the path stands for (53 not found, 70 denied, 76 no folder,
// 75 a folder or no regular file ...).
RtError OpenError(const QString& path, bool forWrite, QFileDevice::FileError failure);

// Whether a new file can be made at the path (nothing there yet): 0 when it can, found by making it and
// removing it again, so that every cause counts (permissions, a read-only or full file system, an
// immutable folder, what the process may do whatever the permissions say); else the system's error
// number.
int NewFileRefusal(const QString& path);

// Opens the file to be read as one. Only a regular file is opened: a path that names a folder, a FIFO,
// a socket or a device is refused without being opened (opening a FIFO waits until a writer comes, and
// a device may never end), and so is a missing one. False with error filled as OpenError says.
bool OpenRead(QFile& file, RtError* error = nullptr);

// Reads a whole file (Bytes: one byte one character; otherwise as Decode does), opened by OpenRead. On
// failure returns false and fills error.
bool ReadText(const QString& path, QString& text, RtError* error = nullptr, Encoding encoding = Encoding::Utf8);
bool ReadLines(const QString& path, QStringList& lines, RtError* error = nullptr,
               Encoding encoding = Encoding::Utf8);

// Rewrites a file whole (all or nothing); each line ends in CR LF.
bool WriteLines(const QString& path, const QStringList& lines, RtError* error = nullptr,
                QFileDevice::Permissions permissions = {});
// Appends lines, each ended by CR LF, creating the file when missing (a text file that an end-of-file
// byte ends is cut there first, as EndOfFileCut does).
bool AppendLines(const QString& path, const QStringList& lines, RtError* error = nullptr,
                 Encoding encoding = Encoding::Utf8);

// Before lines are appended to a text file (Utf8): a file that a DOS end-of-file byte ends (a DOS
// editor's, as TextBytes says) is cut before that byte, so that what is appended is read; the text as
// read stays what it was (a line that the byte ended gets a line end), and a ^Z that ends nothing stays
// where it is. False, with error filled, when the file could not be read or cut. A missing file is left
// missing.
bool EndOfFileCut(const QString& path, RtError* error = nullptr);

// Writes every byte to the file. A write cut short (no room for the rest) tells no cause; the write of
// the rest that follows it fails and leaves the cause in the file's error. False when a byte was not taken.
bool WriteWhole(QFileDevice& file, QByteArrayView bytes);
// Puts what the file still buffers on the disk; a flush cut short tells no cause either, and the flush of
// the rest that follows it names it. False when not every byte went.
bool FlushWhole(QFileDevice& file);
// The run-time error of a write to the file that failed: 61 on a full disk, else 57 with the system's own
// words for the cause when it has any.
RtError WriteFailure(const QFileDevice& file);

// Puts a QSaveFile that holds a whole new file in place of the old one, only when every byte written to
// it is on the disk (QSaveFile::commit() alone puts the file in place even when the write of its last
// buffered bytes fails). writesFailed: an earlier write to it already failed. False, with the old file
// left as it was and error filled, when the file could not be written whole.
bool SaveFileCommit(QSaveFile& file, RtError* error = nullptr, bool writesFailed = false);

// A whole-file writer for files written piece by piece; nothing replaces the old file until Commit.
class Writer {
public:
    explicit Writer(Encoding encoding = Encoding::Utf8);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool Open(const QString& path, RtError* error = nullptr, QFileDevice::Permissions permissions = {});
    void Write(const QString& text);
    void WriteLine(const QString& line);
    bool Commit(RtError* error = nullptr);
    void Cancel();
    bool IsOpen() const;

private:
    std::unique_ptr<QSaveFile> file_;
    QString path_;
    QFileDevice::Permissions permissions_;
    Encoding encoding_;
    bool failed_ = false;
};

}  // namespace TextFile
