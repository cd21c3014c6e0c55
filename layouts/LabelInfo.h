#pragma once
// One label in memory: the QSO it shows, the custom layout it is drawn with (empty for a standard text
// label), its label type (1 QSL, 2 mailing), the label-table row it came from (0 when read from a queue
// file) and the ten text lines of a standard label. A printed label is a list of these: one or several
// QSOs of one station, the first being QSO 1.

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class LogEntry;

class LabelInfo {
public:
    LabelInfo();
    LabelInfo(const LabelInfo& other);
    LabelInfo& operator=(const LabelInfo& other);
    LabelInfo(LabelInfo&&) noexcept;
    LabelInfo& operator=(LabelInfo&&) noexcept;
    ~LabelInfo();

    std::unique_ptr<LogEntry> oLogEntry;  // always set
    QString sLayoutName;
    int16_t iLabelType = 1;
    int32_t lRecordNumber = 0;

    // The text lines 1 to 10 (index 0 exists and is never used). Any other index throws RtException 9.
    const QString& sLine(int index) const;
    void sLine(int index, const QString& text);

private:
    std::array<QString, 11> lines_;
};

using LabelInfoList = std::vector<LabelInfo>;
