#pragma once
// The spot map and spot history windows as the spot dispatch sees them, and the dispatch itself
// (MSpotWindows): it opens and closes the two windows, keeps the "Show Packet Spots &Map" / "&History"
// check marks of the main and cluster windows in step with Tavo::bSpotMapWindowOpen and
// bSpotHistoryWindowOpen, replays the ring of recent spots into a newly opened spot map (oldest first, as
// they came) and hands each new spot to the open windows. No window changes a record of the ring.
//
// Each window registers a factory at start-up (app/ fills Links()); the dispatch owns the window it
// made and deletes it (deleteLater) when it is closed. A window's own close box calls SpotMapShow(false) /
// SpotHistoryShow(false), which clears the flag and the check marks like any other close.
//
// Failures of a show are reported in the error box; failures of an add happen on the receive path and
// go to the cluster window's status line (MAlerts::StatusReport) instead.

#include <functional>
#include <memory>

class Alert;
class QWidget;
using AlertRef = std::shared_ptr<Alert>;

class SpotWindow {
public:
    virtual ~SpotWindow() = default;
    // The window widget (shown modeless by the dispatch after a successful Setup).
    virtual QWidget* Widget() = 0;
    // Sets the window up (again, when already open); False when it cannot be shown.
    virtual bool Setup() = 0;
    // One new spot: the map places it, the history inserts it in sort order and scrolls to it. False
    // after a failure (the window stays open and takes the next spot).
    virtual bool SpotAdd(const AlertRef& spot) = 0;
};

namespace MSpotWindows {

struct LinkSet {
    std::function<SpotWindow*()> MapCreate;      // a new spot map window; empty: none in this program
    std::function<SpotWindow*()> HistoryCreate;  // a new spot history window
};
LinkSet& Links();

// Opens (show true) or closes the window; the check marks follow the flag in every case.
bool SpotMapShow(bool show);
bool SpotHistoryShow(bool show);
// Hands an accepted spot to the window when it is open; True unless the window failed.
bool SpotMapAdd(const AlertRef& spot);
bool SpotHistoryAdd(const AlertRef& spot);
// The road of every accepted spot, inhibited and duplicate ones included: the ring of recent spots and
// the history database (MAlerts::AlertRecentAdd), then the spot map, then the spot history. The
// cluster window reaches it through its link; the announcements follow it there.
void SpotAccepted(const AlertRef& spot);
// True while a newly opened spot map is handed the ring: a repeated call then updates the earlier record
// with the time of the replayed record, not with the clock, so every record keeps its own time.
bool Replaying();
// The open windows (null when closed).
SpotWindow* SpotMap();
SpotWindow* SpotHistory();

}  // namespace MSpotWindows
