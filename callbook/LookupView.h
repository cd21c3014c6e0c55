#pragma once
// What the Callbook Lookup window shows for one lookup, worked out without the window: the result text,
// the caption and the count line of earlier QSOs.

#include <QString>

class CallbookInfo;

namespace LookupView {

inline const QString kCaption = QStringLiteral(" Callbook Lookup");

// The result box: the address lines, then after an empty line "US County: ..." and "Grid Square: ...";
// without address lines call + " not found in callbook"; the service's messages after an empty line. A
// record whose search met a problem (a refused login, a service that cannot be reached or gave no usable
// answer) found nothing and did not look: its messages alone say why. hasAddress tells whether the copy
// buttons may be used.
QString ResultText(const CallbookInfo& record, const QString& call, bool& hasAddress);

// " K1ABC  (K - United States)  Heading 45°/225°,  Distance 1234 miles", or the plain caption when the
// record gives none of these.
QString Caption(const CallbookInfo& record, bool useKm);

// "3 K1ABC QSOs found in log Main", "No K1ABC QSOs found in log Main", "No K1ABC QSOs found (No log open)".
QString CountLine(int count, const QString& call, const QString& logPath);

}  // namespace LookupView
