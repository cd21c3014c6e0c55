/*
 * Turns plain values about one call into display strings and box positions, keeping no state
 * between calls. InfoRowsFor builds its rows from a spot record and leaves the zone row to
 * ZoneText, whose answer depends on what the prefix and state tables hold. LayoutFor is
 * independent of the texts: it settles the window size first, then stacks the shown parts
 * downward.
 */
#include "logwindow/QSOsView.h"

#include "refdata/MBearing.h"
#include "refdata/MPrefixes.h"
#include "refdata/MStates.h"

#include <QChar>
#include <QList>
#include <algorithm>

namespace QSOsView {

QString Caption(const QString& call, bool listShown, int count)
{
    if (call.isEmpty() || !listShown)
        return QStringLiteral("Check Call/Prefix");
    QString text = QLatin1Char(' ') + QString::number(count) + QLatin1Char(' ') + call + QStringLiteral(" QSO");
    if (count != 1)
        text += QLatin1Char('s');
    return text;
}

QString QthText(const QString& qth, const QString& state)
{
    QString text = qth;
    bool named = false;
    // Zero from both lookups means the QTH names no state or province, so "Springfield" with "IL"
    // then becomes "Springfield, IL"; an empty QTH gives just "IL".
    if (!qth.isEmpty() && !state.isEmpty())
        named = MStates::StateFromQTH(qth) > 0 || MStates::ProvinceFromQTH(qth) > 0;
    if (!state.isEmpty() && !named) {
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        text += state;
    }
    return text;
}

bool LegendNeeded(const QStringList& qsoLines)
{
    // An unmarked line begins with a space; an empty line does not and counts as marked.
    return std::any_of(qsoLines.begin(), qsoLines.end(),
                       [](const QString& line) { return !line.startsWith(QLatin1Char(' ')); });
}

QString ZoneText(int prefixIndex, const QString& prefix, const QString& state)
{
    QList<int> zones;
    MPrefixes::PrefixZonesGet(prefixIndex, zones);
    if (zones.isEmpty())
        return {};
    if (zones.size() == 1)
        return QString::number(zones.first());
    const MStates::Tables& states = MStates::Table();
    // Zone 0 means unsettled: an unknown state, or a prefix other than W and VE, leaves it there,
    // and zones 3, 4, 5 are then listed as "5, 4, 3".
    int zone = 0;
    if (prefix == QLatin1String("W")) {
        const int row = MStates::StateIndexGet(state, QString(), prefix);
        if (row >= 1 && row <= MStates::kStateCount)
            zone = states.iStateCQZone[size_t(row)];
    } else if (prefix == QLatin1String("VE")) {
        const int row = MStates::ProvinceIndexGet(state, QString());
        if (row >= 1 && row <= MStates::kProvinceCount)
            zone = states.iProvinceCQZone[size_t(row)];
    }
    if (zone >= 1)
        return QString::number(zone);
    QStringList texts;
    for (auto it = zones.crbegin(); it != zones.crend(); ++it)
        texts << QString::number(*it);
    return texts.join(QStringLiteral(", "));
}

InfoRows InfoRowsFor(const CallInfo& info, bool useKm)
{
    InfoRows rows;
    if (info.sAlertMessage.isEmpty())
        return rows;
    const bool entity = info.sCountry != QLatin1String("?");
    // Without an entity the need row can still be filled, while the other three stay empty.
    if (entity) {
        rows.dxcc = info.sPrefix + QStringLiteral(" - ") + info.sCountry;
        if (!info.sState.isEmpty())
            rows.dxcc += QStringLiteral(" (") + info.sState + QLatin1Char(')');
    }
    rows.need = info.sNeededBands;
    if (entity && info.xHeading >= 0) {
        const QChar degree(0xB0);
        rows.heading = QString::number(int(info.xHeading)) + degree + QLatin1Char('/') +
                       QString::number(int(MBearing::ReciprocalBearing(info.xHeading))) + degree +
                       QLatin1Char(' ') + QString::number(int(info.xDistance)) +
                       (useKm ? QStringLiteral(" km") : QStringLiteral(" miles"));
    }
    if (entity)
        rows.zone = ZoneText(info.iPrefixIndex, info.sPrefix, info.sState);
    return rows;
}

Layout LayoutFor(const LayoutInput& in)
{
    Layout out;
    out.width = in.width;
    out.outerHeight = in.outerHeight;
    const int menuHeight = in.outerHeight - in.innerHeight;
    int strips = 0;
    // Each shown strip costs its height plus a gap of 100: call and info at default height take
    // 385 + 1225 = 1610.
    for (const auto& [shown, height] : {std::pair{in.call, kCallHeight}, std::pair{in.info, in.infoHeight},
                                        std::pair{in.buttons, kButtonsHeight}})
        strips += shown ? height + 100 : 0;

    int bottom = 0;
    if (!in.list)
        out.width = kListMinWidth;
    if (in.list) {
        out.width = std::max(out.width, kListMinWidth);
        const int minimum = (in.call || in.info || in.buttons ? 2100 : 2000) + strips;
        out.outerHeight = std::max(out.outerHeight, minimum);
        const int inner = out.outerHeight - menuHeight;
        // Leaves statusHeight free below the last strip: inner 4700, status 300 and strips 1610
        // give a list height of 2690, and the info block ends at 4400.
        out.list = {100, 100, out.width - 200, std::max(inner, 2000) - 100 - in.statusHeight - strips};
        bottom = out.list.height + 100;
    }
    // Advances the shared bottom edge, so the order of the calls below is the order on screen.
    auto place = [&bottom](Box& box, int height) {
        box.top = bottom + 100;
        box.left = 100;
        box.height = height;
        bottom = box.top + height;
    };
    if (in.call) {
        place(out.call, kCallHeight);
        out.call.width = kListMinWidth - 200;
    }
    if (in.info) {
        place(out.info, in.infoHeight);
        out.info.width = out.width - 200;
    }
    if (in.buttons) {
        place(out.buttons, kButtonsHeight);
        out.buttons.width = kButtonsWidth;
        out.buttons.left = (out.width - kButtonsWidth) / 2;
    }
    // Without a list the window shrinks to its strips: the call box alone needs 100 + 285 + 100 =
    // 485 below the menu.
    if (!in.list)
        out.outerHeight = menuHeight + bottom + 100;
    return out;
}

}  // namespace QSOsView
