/*
 * Keeps report lines in a temporary file of equally long records, so that any line is found by
 * multiplying its number. Append writes at the end and Read fetches a block of lines; writing_
 * remembers which came last, since both share one file position. Remove ends the use and deletes
 * the file, and Open and the destructor call it too.
 */
#include "reports/ReportLineFile.h"

#include "platform/RtError.h"

#include <QFile>

ReportLineFile::ReportLineFile() = default;

ReportLineFile::~ReportLineFile()
{
    Remove();
}

bool ReportLineFile::Open(const QString& path, int width)
{
    Remove();
    path_ = path;
    width_ = std::max(width, 0);
    count_ = 0;
    file_ = std::make_unique<QFile>(path);
    if (!file_->open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        file_.reset();
        return false;
    }
    writing_ = true;
    return true;
}

bool ReportLineFile::IsOpen() const
{
    return file_ && file_->isOpen();
}

void ReportLineFile::Append(int32_t item, const QString& text)
{
    if (!IsOpen())
        throw RtException(RtErr::BadFileName);
    // A Read has moved the position, so the next record must first go back behind the last one.
    // Without this it would overwrite an earlier line.
    if (!writing_) {
        if (!file_->seek(int64_t(count_) * RecordLength()))
            throw RtException(RtErr::DeviceIO);
        writing_ = true;
    }
    const QString stored = text.left(width_);
    // Item 258 with "AB" is stored as length 8 in two bytes, low byte first, then 0, 0, 1, 2 for
    // the item, high byte first, then two bytes for each character, low byte first. The rest stays
    // zero.
    QByteArray record(RecordLength(), '\0');
    char* bytes = record.data();
    const int length = 4 + int(stored.size()) * 2;
    bytes[0] = char(length & 0xFF);
    bytes[1] = char((length >> 8) & 0xFF);
    for (int i = 0; i < 4; ++i)
        bytes[2 + i] = char((uint32_t(item) >> (24 - 8 * i)) & 0xFF);
    for (int i = 0; i < stored.size(); ++i) {
        const char16_t unit = stored[i].unicode();
        bytes[6 + 2 * i] = char(unit & 0xFF);
        bytes[7 + 2 * i] = char(unit >> 8);
    }
    if (file_->write(record) != record.size())
        throw RtException(RtErr::DiskFull);
    ++count_;
}

QList<ReportLineFile::Line> ReportLineFile::Read(int32_t first, int count)
{
    QList<Line> lines;
    if (!IsOpen())
        throw RtException(RtErr::BadFileName);
    if (first < 1 || count <= 0 || first > count_)
        return lines;
    // Cuts the request at the last line: 500 lines from 1001 on, out of 1203, become 203.
    count = int(std::min<int64_t>(count, int64_t(count_) - first + 1));
    if (writing_) {
        file_->flush();
        writing_ = false;
    }
    if (!file_->seek(int64_t(first - 1) * RecordLength()))
        throw RtException(RtErr::InputPastEnd);
    const QByteArray block = file_->read(int64_t(count) * RecordLength());
    if (block.size() != int64_t(count) * RecordLength())
        throw RtException(RtErr::InputPastEnd);
    lines.reserve(count);
    for (int n = 0; n < count; ++n) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(block.constData()) + int64_t(n) * RecordLength();
        const int length = bytes[0] | (bytes[1] << 8);
        Line line;
        line.lItem = int32_t((uint32_t(bytes[2]) << 24) | (uint32_t(bytes[3]) << 16) | (uint32_t(bytes[4]) << 8) | bytes[5]);
        const int chars = std::clamp((length - 4) / 2, 0, width_);
        line.sText.resize(chars);
        for (int i = 0; i < chars; ++i)
            line.sText[i] = QChar(char16_t(bytes[6 + 2 * i] | (bytes[7 + 2 * i] << 8)));
        lines.append(line);
    }
    return lines;
}

void ReportLineFile::Remove()
{
    if (file_) {
        // Closed before the removal, since Windows does not delete a file that is still open.
        file_->close();
        file_.reset();
    }
    if (!path_.isEmpty())
        QFile::remove(path_);
    path_.clear();
    count_ = 0;
}
