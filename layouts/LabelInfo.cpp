/*
 * Holds one label's data with value semantics: a copy gets its own LogEntry, while a move hands
 * the entry over.
 */
#include "layouts/LabelInfo.h"

#include "logdb/LogEntry.h"
#include "platform/RtError.h"

namespace {

void CheckLineIndex(int index)
{
    // Index 0 passes as well, because the array has 11 slots; 11 throws.
    if (index < 0 || index > 10)
        throw RtException(RtErr::SubscriptOutOfRange);
}

}  // namespace

LabelInfo::LabelInfo() : oLogEntry(std::make_unique<LogEntry>()) {}

LabelInfo::LabelInfo(const LabelInfo& other)
    : oLogEntry(std::make_unique<LogEntry>(*other.oLogEntry)),
      sLayoutName(other.sLayoutName),
      iLabelType(other.iLabelType),
      lRecordNumber(other.lRecordNumber),
      lines_(other.lines_)
{
}

LabelInfo& LabelInfo::operator=(const LabelInfo& other)
{
    // The temporary is moved in, so a copy that throws leaves this label unchanged.
    if (this != &other)
        *this = LabelInfo(other);
    return *this;
}

LabelInfo::LabelInfo(LabelInfo&&) noexcept = default;
LabelInfo& LabelInfo::operator=(LabelInfo&&) noexcept = default;
LabelInfo::~LabelInfo() = default;

const QString& LabelInfo::sLine(int index) const
{
    CheckLineIndex(index);
    return lines_[size_t(index)];
}

void LabelInfo::sLine(int index, const QString& text)
{
    CheckLineIndex(index);
    lines_[size_t(index)] = text;
}
