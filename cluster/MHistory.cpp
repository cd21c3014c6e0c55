/*
 * Keeps the terminal's lines and their attributes in two parallel vectors inside one shared State,
 * and carries the lines to and from disk. HistoryLoad has to run first: it sets the size, lets
 * HistoryAllocate fill the vectors, then feeds the file through HistoryAdd, the way in for new
 * lines too. HistorySave walks the ring by index and turns each index into a slot.
 */
#include "cluster/MHistory.h"

#include "core/MFiles.h"
#include "core/MMsgBox.h"
#include "core/ProgramOptions.h"
#include "core/TavoInfo.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QFile>
#include <new>

namespace MHistory {

namespace {
const QString kReadTitle = QStringLiteral("Read History");
const QString kWriteTitle = QStringLiteral("Write History");

// True once the vectors match lHistorySize. That size starts at 500 and survives HistoryReset, so
// it alone does not show that there are slots to write to.
bool Sized()
{
    const State& s = Get();
    return int32_t(s.lines.size()) == s.lHistorySize && s.lHistorySize > 0;
}

bool SlotValid(int32_t slot)
{
    return Sized() && slot >= 1 && slot <= Get().lHistorySize;
}
}  // namespace

State& Get()
{
    static State state;
    return state;
}

void HistoryAdd(const QString& text, uint16_t attribute)
{
    State& s = Get();
    if (!Sized())
        return;
    // Steps to the next slot and wraps: with 500 slots, 500 becomes 501 and then 1. In a full ring
    // that slot holds the oldest line, which is overwritten while the count stays at 500.
    if (++s.lHistoryLast > s.lHistorySize)
        s.lHistoryLast = 1;
    QString& line = s.lines[size_t(s.lHistoryLast - 1)];
    line = text.size() > kLineLimit ? text.left(kLineLimit) : text;
    s.attributes[size_t(s.lHistoryLast - 1)] = attribute;
    if (s.lHistoryCount < s.lHistorySize)
        ++s.lHistoryCount;
}

QString HistoryLineGet(int32_t slot)
{
    return SlotValid(slot) ? Get().lines[size_t(slot - 1)] : QString();
}

uint16_t HistoryAttributeGet(int32_t slot)
{
    return SlotValid(slot) ? Get().attributes[size_t(slot - 1)] : 0;
}

// The caller keeps index within 1..lHistoryCount; it is not checked here. With 500 slots, all in
// use, and the newest line in slot 3, index 1 gives 3 - 500 + 1 = -496, which wraps to slot 4, the
// oldest.
int32_t HistoryIndexToSlot(int32_t index)
{
    const State& s = Get();
    int32_t slot = s.lHistoryLast - s.lHistoryCount + index;
    if (slot <= 0)
        slot += s.lHistorySize;
    return slot;
}

// Reverses HistoryIndexToSlot. In the same full ring the oldest line is in slot 4, so slot 3 gives
// 3 - 4 + 1 = 0, which wraps to index 500, the newest.
int32_t HistorySlotToIndex(int32_t slot)
{
    const State& s = Get();
    int32_t first = s.lHistoryLast - s.lHistoryCount + 1;
    if (first < 1)
        first += s.lHistorySize;
    int32_t index = slot - first + 1;
    if (index < 1)
        index += s.lHistorySize;
    return index;
}

QString HistoryPath()
{
    const ProgramOptions& options = ProgramOptions::Current();
    const QString name = options.sHistoryName.isEmpty() ? QStringLiteral("Tavo.his") : options.sHistoryName;
    return MFiles::AppFilePath(name, false);
}

void HistoryAllocate()
{
    State& s = Get();
    try {
        s.lines.assign(size_t(s.lHistorySize), QString());
        s.attributes.assign(size_t(s.lHistorySize), 0);
    } catch (const std::bad_alloc&) {
        // The message comes before the size is changed, as it names the size that failed. The
        // second attempt is outside the try, so a failure there goes on to the caller.
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't allocate space for %1 lines.\r\nHistory set to %2 lines.\r\n"
                                                 "Use Options/History to reduce history size.")
                                      .arg(s.lHistorySize)
                                      .arg(kMinimumLines),
                                  nullptr, kReadTitle);
        s.lHistorySize = kMinimumLines;
        s.lines.assign(size_t(s.lHistorySize), QString());
        s.attributes.assign(size_t(s.lHistorySize), 0);
    }
}

bool HistoryLoad()
{
    State& s = Get();
    // Position and count go back to zero before the vectors are refilled, so the first line read
    // lands in slot 1.
    s.lHistoryLast = 0;
    s.lHistoryCount = 0;
    s.lHistorySize = std::max<int32_t>(kMinimumLines, TavoInfo::Current().lPktHistoryLines);
    HistoryAllocate();

    const QString path = HistoryPath();
    if (!QFile::exists(path))
        return true;
    QString text;
    RtError error;
    if (!TextFile::ReadText(path, text, &error, TextFile::Encoding::Bytes)) {
        // The file can vanish between the check above and the read; that still counts as an empty
        // history.
        if (error.number == RtErr::FileNotFound)
            return true;
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't open history file ") + path, error, kReadTitle);
        return false;
    }
    const QStringList lines = TextFile::SplitLines(text);
    // Only the lines that fit in the ring are worth keeping; the events go on every 50 lines.
    const qsizetype first = std::max<qsizetype>(0, lines.size() - s.lHistorySize);
    // With 700 lines in the file and 500 slots, reading starts at position 200 and the newest 500
    // are kept.
    for (qsizetype i = first; i < lines.size(); ++i) {
        HistoryAdd(lines.at(i), 0);
        if ((i - first + 1) % 50 == 0)
            QCoreApplication::processEvents();
    }
    return true;
}

bool HistorySave(const QString& partialLine)
{
    const State& s = Get();
    if (s.lHistoryCount == 0 || !Sized())
        return true;
    const QString path = HistoryPath();
    TextFile::Writer writer(TextFile::Encoding::Bytes);
    RtError error;
    if (!writer.Open(path, &error)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't create history file ") + path, error, kWriteTitle);
        return false;
    }
    // Character 26 is Ctrl-Z, which old text readers take as the end of the file, so a blank is
    // written in its place.
    const auto clean = [](QString line) { return line.replace(QChar(26), QLatin1Char(' ')); };
    for (int32_t index = 1; index <= s.lHistoryCount; ++index)
        writer.WriteLine(clean(s.lines[size_t(HistoryIndexToSlot(index) - 1)]));
    if (!partialLine.isEmpty())
        writer.WriteLine(clean(partialLine));
    if (!writer.Commit(&error)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't write history file ") + path, error, kWriteTitle);
        return false;
    }
    return true;
}

// Swapping with empty vectors gives their memory back, which clear() need not do. lHistoryLast
// keeps its old value until HistoryLoad sets it to zero.
void HistoryReset()
{
    State& s = Get();
    std::vector<QString>().swap(s.lines);
    std::vector<uint16_t>().swap(s.attributes);
    s.lHistoryCount = 0;
}

void HistoryClear()
{
    try {
        // The file has to go before the load, or HistoryLoad would read the old lines straight
        // back in.
        HistoryReset();
        QFile::remove(HistoryPath());
        HistoryLoad();
    } catch (...) {
    }
}

}  // namespace MHistory
