#include "spots/SpotWindows.h"

#include "core/MCommon.h"
#include "core/MMsgBox.h"
#include "core/Tavo.h"
#include "core/WindowRegistry.h"
#include "spots/Alert.h"

#include <QPointer>
#include <QWidget>

namespace MSpotWindows {

namespace {

// One of the two windows: what the dispatch made, and the flag and menu item that follow it.
struct Slot {
    SpotWindow* window = nullptr;
    QPointer<QWidget> widget;  // goes null when something else destroyed the window
    bool Tavo::State::*flag;
    const char* menuItem;
};

Slot& MapSlot()
{
    static Slot slot{nullptr, {}, &Tavo::State::bSpotMapWindowOpen, "ReqShowSpotsMap"};
    return slot;
}

Slot& HistorySlot()
{
    static Slot slot{nullptr, {}, &Tavo::State::bSpotHistoryWindowOpen, "ReqShowSpotsHistory"};
    return slot;
}

bool gReplaying = false;

// The window of a slot while it still exists.
SpotWindow* Live(Slot& slot)
{
    if (slot.window && !slot.widget)
        slot.window = nullptr;
    return slot.window;
}

// Closes and lets go of the window. Deletion waits for the event loop, since the window's own close box
// may have brought us here from inside one of its handlers.
void Unload(Slot& slot)
{
    SpotWindow* window = Live(slot);
    slot.window = nullptr;
    if (!window)
        return;
    QWidget* widget = slot.widget;
    slot.widget.clear();
    if (auto* object = dynamic_cast<QObject*>(window); object && object != widget) {
        object->deleteLater();  // a window object of its own beside its widget
    } else if (!object) {
        QObject::connect(widget, &QObject::destroyed, [window] { delete window; });
    }
    widget->hide();
    widget->deleteLater();
}

// The check marks of the main window and, while it is open, the cluster window follow the flag.
void MenusFollow(const Slot& slot)
{
    MCommon::MenuChecksSet(slot.menuItem, Tavo::Get().*slot.flag);
}

// Opens or closes one window. When opening, `filled` hands it what it starts with.
bool Show(Slot& slot, bool show, const std::function<SpotWindow*()>& create, const std::function<void(SpotWindow&)>& filled)
{
    bool& flag = Tavo::Get().*slot.flag;
    bool result = false;
    if (!show) {
        flag = false;
        Unload(slot);
        result = true;
    } else if (!Live(slot) && !create) {
        flag = false;  // this program has no such window
    } else {
        if (!Live(slot)) {
            slot.window = create();
            slot.widget = slot.window ? slot.window->Widget() : nullptr;
        }
        SpotWindow* window = Live(slot);
        if (window && window->Setup()) {
            window->Widget()->show();
            flag = true;
            filled(*window);
            result = true;
        } else {
            flag = false;
            Unload(slot);
        }
    }
    return result;
}

bool Add(Slot& slot, const AlertRef& spot, const QString& failure)
{
    SpotWindow* window = Live(slot);
    if (!(Tavo::Get().*slot.flag) || !window)
        return true;
    try {
        return window->SpotAdd(spot);
    } catch (...) {
        // The receive path: the cluster window's status line, never a box.
        MAlerts::StatusReport(MMsgBox::ErrorMessageText(failure, RtError::FromCurrentException())
                                  .replace(QLatin1Char('\n'), QLatin1Char(' ')));
        return false;
    }
}

}  // namespace

LinkSet& Links()
{
    static LinkSet links;
    return links;
}

bool SpotMapShow(bool show)
{
    Slot& slot = MapSlot();
    bool result = false;
    try {
        result = Show(slot, show, Links().MapCreate, [](SpotWindow& map) {
            // The ring oldest first, as the spots came, so that a station spotted twice shows where it
            // was spotted last.
            gReplaying = true;
            try {
                for (const AlertRef& spot : MAlerts::RecentInOrder())
                    if (spot)
                        map.SpotAdd(spot);
            } catch (...) {
                gReplaying = false;
                throw;
            }
            gReplaying = false;
        });
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't initalize spots map"), QStringLiteral("Spots Map"));
        result = false;
    }
    MenusFollow(slot);
    return result;
}

bool SpotHistoryShow(bool show)
{
    Slot& slot = HistorySlot();
    bool result = false;
    try {
        // The history fills itself from the alert history database.
        result = Show(slot, show, Links().HistoryCreate, [](SpotWindow&) {});
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't initalize spots history"), QStringLiteral("Spots History"));
        result = false;
    }
    WindowRegistry::Current().oSpotHistory = Tavo::Get().bSpotHistoryWindowOpen ? slot.widget : nullptr;
    MenusFollow(slot);
    return result;
}

bool SpotMapAdd(const AlertRef& spot)
{
    return Add(MapSlot(), spot, QStringLiteral("Can't add to spots map"));
}

bool SpotHistoryAdd(const AlertRef& spot)
{
    return Add(HistorySlot(), spot, QStringLiteral("Can't add to spots history"));
}

void SpotAccepted(const AlertRef& spot)
{
    if (!spot)
        return;
    MAlerts::AlertRecentAdd(spot);
    SpotMapAdd(spot);
    SpotHistoryAdd(spot);
}

bool Replaying()
{
    return gReplaying;
}

SpotWindow* SpotMap()
{
    Slot& slot = MapSlot();
    return Tavo::Get().*slot.flag ? Live(slot) : nullptr;
}

SpotWindow* SpotHistory()
{
    Slot& slot = HistorySlot();
    return Tavo::Get().*slot.flag ? Live(slot) : nullptr;
}

}  // namespace MSpotWindows
