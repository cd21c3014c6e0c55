/*
 * Turns a filled callbook record into the text of the result box, the window caption and the count
 * line. The functions keep no state and touch no widget: they read the record and their arguments,
 * and ResultText also reports through hasAddress whether address lines were found.
 */
#include "callbook/LookupView.h"

#include "callbook/CallbookInfo.h"
#include "core/MFiles.h"
#include "refdata/MBearing.h"
#include "refdata/MPrefixes.h"

#include <cmath>

namespace LookupView {

QString ResultText(const CallbookInfo& record, const QString& call, bool& hasAddress)
{
    QString text;
    hasAddress = record.iAddressCount() > 0;
    if (hasAddress) {
        QStringList lines;
        record.GetAddress(lines);
        text = lines.join(QStringLiteral("\r\n"));
        QString extra;
        if (!record.sCounty.isEmpty())
            extra += QStringLiteral("\r\nUS County: ") + record.sCounty;
        if (!record.sGrid.isEmpty())
            extra += QStringLiteral("\r\nGrid Square: ") + record.sGrid;
        // Each extra line brings its own line break, so one more in front leaves the empty line
        // after the address.
        if (!extra.isEmpty())
            text += QStringLiteral("\r\n") + extra;
    } else if (record.iProblem == CallbookInfo::NoProblem) {
        text = call + QStringLiteral(" not found in callbook");
    }
    // With a search problem and no address the text is still empty here, so the message starts the
    // box without blank lines above it. sMessage2 is shown only together with sMessage1.
    if (!record.sMessage1.isEmpty()) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\n\r\n");
        text += record.sMessage1;
        if (!record.sMessage2.isEmpty())
            text += QStringLiteral("\r\n") + record.sMessage2;
    }
    return text;
}

QString Caption(const CallbookInfo& record, bool useKm)
{
    const QChar degree(0x00B0);
    QString parts;
    const MPrefixes::Tables& countries = MPrefixes::Table();
    if (record.iPrefixIndex > 0 && record.iPrefixIndex <= countries.iCountryCount)
        parts += QStringLiteral("  (") + countries.sCountryPrefix[size_t(record.iPrefixIndex)] + QStringLiteral(" - ") +
                 countries.sCountryName[size_t(record.iPrefixIndex)] + QLatin1Char(')');
    // A negative heading or distance leaves its part out. Both bearings are cut down, not rounded:
    // 45.9 shows as 45.
    if (record.xHeading >= 0)
        parts += QStringLiteral("  Heading %1").arg(long(std::floor(record.xHeading))) + degree +
                 QStringLiteral("/%1").arg(long(std::floor(MBearing::ReciprocalBearing(record.xHeading)))) + degree;
    if (record.xDistance >= 0)
        parts += QStringLiteral(",  Distance %1").arg(long(std::floor(record.xDistance))) +
                 (useKm ? QStringLiteral(" km") : QStringLiteral(" miles"));
    return parts.isEmpty() ? kCaption : QLatin1Char(' ') + record.sCallsign + parts;
}

QString CountLine(int count, const QString& call, const QString& logPath)
{
    if (logPath.isEmpty())
        return QStringLiteral("No ") + call + QStringLiteral(" QSOs found (No log open)");
    const QString log = QStringLiteral(" found in log ") + MFiles::FileNameOnly(logPath, true);
    if (count == 0)
        return QStringLiteral("No ") + call + QStringLiteral(" QSOs") + log;
    // A single QSO gives "1 K1ABC QSO found in log Main".
    return QString::number(count) + QLatin1Char(' ') + call + QStringLiteral(" QSO") +
           (count > 1 ? QStringLiteral("s") : QString()) + log;
}

}  // namespace LookupView
