#pragma once
// The lines of one text report, kept in a temporary file so that a report of any length costs one
// fixed-length record a line: a 16-bit little-endian byte count of what follows, the line's item number
// (4 bytes, most significant first; 0 for text and blank lines) and the line's first `width` characters
// as UTF-16, so that every name shows and prints as it was written. Line n is record n. Only the report
// window reads the file; it is deleted with the window.

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

class QFile;

class ReportLineFile {
public:
    struct Line {
        int32_t lItem = 0;
        QString sText;
    };

    ReportLineFile();
    ~ReportLineFile();

    // Creates the file; false when it cannot be opened (error() tells why).
    bool Open(const QString& path, int width);
    bool IsOpen() const;
    // Stores a line cut to the width; throws RtException when the file cannot be written.
    void Append(int32_t item, const QString& text);
    // Lines first .. first + count - 1 (fewer at the end); throws RtException when they cannot be read.
    QList<Line> Read(int32_t first, int count);
    int32_t LineCount() const { return count_; }
    // Closes and deletes the file.
    void Remove();
    QString Path() const { return path_; }
    int Width() const { return width_; }

private:
    int RecordLength() const { return 6 + width_ * 2; }

    std::unique_ptr<QFile> file_;
    QString path_;
    int width_ = 0;
    int32_t count_ = 0;
    bool writing_ = false;
};
