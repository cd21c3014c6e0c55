#pragma once
// What the QSOs window shows and where, worked out without a widget: the caption, the name and QTH
// rows above the QSO list, the legend, the rows of the information block and the layout of the four
// parts. The window (QSOsForm) only puts these texts and places onto its controls.
//
// The information block is fed by a spot record of the spots subsystem (entity, heading, needed bands);
// CallInfo carries the members of that record the window reads. Places and sizes are twips.

#include <QString>
#include <QStringList>

namespace QSOsView {

// The members of a spot record built for one call that the information block shows.
struct CallInfo {
    QString sCallsign;
    int iPrefixIndex = 0;      // entity row, 0 when the call resolves to none
    QString sPrefix;
    QString sCountry;          // "?" when the call resolves to no entity
    QString sState;            // from a callbook record, else empty
    float xHeading = -1;       // degrees from the own station; negative when there is none
    float xDistance = 0;       // km or miles by bUseKm
    QString sNeededBands;      // "Phone CW+ 20* ..."
    QString sAlertMessage;     // one-line summary; empty only for an empty call
};

// " 2 K1ABC QSOs", " 1 K1ABC QSO"; "Check Call/Prefix" for an empty call or a hidden list.
QString Caption(const QString& call, bool listShown, int count);

// The text after " QTH: " for the QTH and state of the oldest QSO: the QTH, followed by the state
// unless the QTH already names a US state or Canadian province. Empty when both are empty.
QString QthText(const QString& qth, const QString& state);

// True when a QSO line carries a mark ("#" or "*"), so the legend is worth showing.
bool LegendNeeded(const QStringList& qsoLines);
inline const QString kLegend = QStringLiteral(" * = Outstanding, # = Confirmed ");

// The rows of the information block; each empty when the row is not shown.
struct InfoRows {
    QString dxcc, heading, zone, need;
};
InfoRows InfoRowsFor(const CallInfo& info, bool useKm);
// The CQ zone text of an entity: its one zone, the zone of the state (W) or province (VE) when that
// settles it, else all its zones from the last to the first.
QString ZoneText(int prefixIndex, const QString& prefix, const QString& state);

// --- layout ----------------------------------------------------------------------------------------------

inline constexpr int kCallHeight = 285;
inline constexpr int kInfoHeight = 1125;
inline constexpr int kNeedTop = 765;     // the Need row, the last of the information block
inline constexpr int kNeedHeight = 360;  // its two lines as designed; a taller font takes more

// The height of the information block whose Need row is needHeight high (two lines of its font).
inline int InfoHeightFor(int needHeight)
{
    return needHeight > kNeedHeight ? kNeedTop + needHeight : kInfoHeight;
}
inline constexpr int kButtonsHeight = 375;
inline constexpr int kButtonsWidth = 3135;
inline constexpr int kListMinWidth = 3600;

struct LayoutInput {
    bool list = true, call = true, info = true, buttons = false;  // the parts shown
    int width = 0;         // the window's width
    int outerHeight = 0;   // the whole window below its frame: menu bar and client area
    int innerHeight = 0;   // the client area under the menu bar
    int statusHeight = 0;  // the status bar under the list
    int infoHeight = kInfoHeight;  // the information block, see InfoHeightFor
};

struct Box {
    int left = 0, top = 0, width = 0, height = 0;
};

struct Layout {
    int width = 0;        // the window's new width and outer height
    int outerHeight = 0;
    Box list, call, info, buttons;  // only those shown are placed
};

Layout LayoutFor(const LayoutInput& in);

}  // namespace QSOsView
