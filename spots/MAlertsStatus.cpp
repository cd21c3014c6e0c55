// The DXCC status of the spots: the file "Totals" that "Update Packet DXCC Status" writes, read into
// an award status matrix.

#include "spots/Alert.h"
#include "spots/AlertCache.h"

#include "awards/AwardsStatus.h"
#include "core/MFiles.h"
#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "platform/TextFile.h"
#include "refdata/MPrefixes.h"

#include <QStringList>
#include <exception>
#include <memory>
#include <utility>

namespace MAlerts {

namespace {

struct StatusState {
    std::unique_ptr<AwardsStatus> matrix;
    int state = StatusNotLoaded;
    // Raised by every "not loaded" mark; a load that sees it change while it runs leaves the state
    // at "not loaded", so the next spot reads the newer file.
    unsigned generation = 0;
    int unknownCount = 0;
    QStringList unknownFirst;
    // The last load (at start-up, with its box) found no file: every entity counts as confirmed nowhere,
    // and the cluster window's status line says so at the first spot line after it.
    bool bMissingNoteDue = false;
};

StatusState& S()
{
    static StatusState s;
    return s;
}

constexpr int kUnknownListed = 5;

// Short enough for the cluster window's status line at its usual width.
const QString kMissingNote =
    QStringLiteral("Needs unknown: all spots count as needed until DX/Update Packet DXCC Status.");

// Band-mode index of each status word after the prefix, in file order.
constexpr int kColumnBandMode[13] = {2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 4};

QString FirstWord(const QString& line)
{
    int position = 1;
    return MVal::TokenNext(line, position, QStringLiteral(" "));
}

}  // namespace

int StatusFileState()
{
    return S().state;
}

const AwardsStatus& SpotAwardsStatus()
{
    if (!S().matrix)
        S().matrix = std::make_unique<AwardsStatus>();
    return *S().matrix;
}

void StatusFileMarkNotLoaded()
{
    ++S().generation;
    if (S().state != StatusLoading)
        S().state = StatusNotLoaded;
}

void StatusFileReset()
{
    S() = StatusState();
    CachesClear();
}

void StatusFileLineParse(const QString& row, int& rowCount)
{
    int position = 1;
    const QString prefix = MVal::TokenNext(row, position, QStringLiteral(" ")).toUpper();
    ++rowCount;
    int country = MPrefixes::PrefixToIndex(prefix);
    if (country < 1)
        country = MPrefixes::PrefixToIndex(QLatin1Char('*') + prefix);
    if (country < 1) {
        // Gathered into one note after the load.
        if (++S().unknownCount <= kUnknownListed)
            S().unknownFirst << prefix;
        return;
    }
    AwardsStatus& matrix = *S().matrix;
    CachesClear();
    for (int bandMode : kColumnBandMode) {
        const QString word = MVal::TokenNext(row, position, QStringLiteral(" ")).toUpper();
        int code = 0;
        if (word == QLatin1String("OUT"))
            code = AwardsStatus::StatusOut;
        else if (word == QLatin1String("WRK"))
            code = AwardsStatus::StatusWorked;
        else if (word == QLatin1String("CNF") || word == QLatin1String("ACC") || word == QLatin1String("SUB"))
            code = AwardsStatus::StatusConfirmed;
        if (code > 0 && country <= matrix.RowCount())
            matrix.UpdateStatus(country, code, bandMode, false);
    }
}

bool AlertLoadStatusFile(StatusReports reports)
{
    StatusState& s = S();
    if (s.state == StatusLoading || s.state == StatusFailed)
        return false;
    if (s.state == StatusLoaded) {
        if (reports == StatusReports::StatusLine && std::exchange(s.bMissingNoteDue, false))
            StatusReport(kMissingNote);
        return true;
    }

    s.state = StatusLoading;
    const unsigned generation = s.generation;
    if (Links().StatusLoading)
        Links().StatusLoading(true);
    const QString path = MFiles::AppFilePath(QStringLiteral("Totals"), false);
    bool ok = false;
    bool missing = false;
    RtError failure;
    int rowCount = 0;
    try {
        QStringList lines;
        if (!TextFile::ReadLines(path, lines, &failure)) {
            missing = TextFile::KindOf(path) == TextFile::PathKind::Missing;
        } else {
            s.matrix = std::make_unique<AwardsStatus>();
            s.matrix->Initialize(AwardsStatus::AwardDXCC);
            CachesClear();
            s.unknownCount = 0;
            s.unknownFirst.clear();
            bool sixMetres = false;
            qsizetype ttyPosition = -1;
            for (qsizetype n = 0; n < lines.size(); ++n) {
                QString line = lines[n];
                const QString word = FirstWord(line);
                if (word.isEmpty())
                    continue;
                if (word == QLatin1String("SSB")) {
                    sixMetres = line.contains(QLatin1String(" 6 "));
                    ttyPosition = line.indexOf(QLatin1String("TTY"));
                    continue;
                }
                if (word == QLatin1String("WORKED")) {  // a block up to its BAND/COUNTRIES line
                    ++n;
                    while (n < lines.size() && FirstWord(lines[n]).toUpper() != QLatin1String("BAND/COUNTRIES"))
                        ++n;
                    continue;
                }
                // A file without a 6 m column gets a blank entry before its TTY column.
                if (!sixMetres && ttyPosition > 0)
                    line = line.left(ttyPosition) + QStringLiteral("--- ") + line.mid(ttyPosition);
                StatusFileLineParse(line, rowCount);
            }
            ok = true;
        }
    } catch (...) {
        ok = false;
        failure = RtError::FromCurrentException();
    }

    auto report = [reports](const QString& text, const RtError* error) {
        if (reports == StatusReports::Box)
            MMsgBox::ErrorMessageShow(text, error, QStringLiteral("Read DXCC Status"));
        else
            StatusReport(text);
    };
    s.bMissingNoteDue = false;
    if (missing) {
        // No status yet (a new data folder, or no log has been rated): every entity is needed on every band
        // and mode, as the empty matrix reads, and the spots go on. That is a new station's usual state,
        // so start-up shows no box for it: the cluster window says what it means once a spot arrives.
        s.matrix = std::make_unique<AwardsStatus>();
        if (reports == StatusReports::Box)
            s.bMissingNoteDue = true;
        else
            report(kMissingNote, nullptr);
        s.state = s.generation == generation ? StatusLoaded : StatusNotLoaded;
        ok = true;
    } else if (!ok) {
        report(QStringLiteral("Can't read totals file ") + path, &failure);
        s.state = StatusFailed;
    } else {
        QStringList notes;
        if (s.unknownCount > 0)
            notes << QStringLiteral("%1 unknown prefixes in the Packet DXCC Status file (%2%3); recreate it using "
                                    "'DX/Update Packet DXCC Status'.")
                         .arg(s.unknownCount)
                         .arg(s.unknownFirst.join(QStringLiteral(", ")),
                              s.unknownCount > kUnknownListed ? QStringLiteral(", ...") : QString());
        if (rowCount < MPrefixes::Table().iCountryCount - 100)
            notes << QStringLiteral("Only %1 countries defined in the totals file.  File may be corrupted, recreate "
                                    "it using 'DX/Update Packet DXCC Status'.")
                         .arg(rowCount);
        if (!notes.isEmpty())
            report(notes.join(QLatin1Char(' ')), nullptr);
        s.state = s.generation == generation ? StatusLoaded : StatusNotLoaded;
    }
    // What other windows asked while the rows came in was worked out from part of the file.
    CachesClear();
    if (Links().StatusLoading)
        Links().StatusLoading(false);
    return ok;
}

}  // namespace MAlerts
