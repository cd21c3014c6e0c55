#pragma once
// What the cluster window needs of the subsystems above it (spots, labels, the packet options dialog);
// app/ fills these at start-up. An empty link does nothing: a spot line is then no spot.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

// A received line read as a DX spot: the fields the terminal uses. record carries the spot record
// itself to the links that hand it on.
struct PktSpot {
    QString sCallsign;
    QString sPrefix;
    QString sFreqKHz;
    QString sMode;
    QString sAlertMessage;
    int64_t lFreqHz = 0;
    float xHeading = -1;
    int iFlags = 0;          // 1 inhibited, 2 repeat of a recent spot
    int iNeedStatus = 2;     // 1 no entity, 2 not needed, 3 needed on band or mode, 4 needed everywhere
    int iBandIndex = 0;
    int iModeIndex = 0;
    int iPrefixIndex = 0;
    std::shared_ptr<void> record;
};

namespace PktLinks {

struct LinkSet {
    std::function<bool(const QString& line, PktSpot& spot)> SpotParse;
    std::function<void(const PktSpot& spot)> SpotAccepted;   // recent ring, alert history, spot windows
    std::function<void(const PktSpot& spot)> CallsignSpeak;
    std::function<void()> SliceBegin;                        // a run of received lines starts / ends
    std::function<void()> SliceEnd;
    std::function<void()> StatusFileMarkNotLoaded;          // "Totals" was rewritten
    std::function<void(int tab, QWidget* owner)> PktEnvShow;  // packet options, modeless
};
LinkSet& Seams();

}  // namespace PktLinks
