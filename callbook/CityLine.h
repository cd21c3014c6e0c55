#pragma once
// The "city, state - zip" line of a mailing address: each part only when given, the separators only
// between parts.

#include <QString>

namespace CityLine {

inline QString Build(const QString& city, const QString& state, const QString& zip)
{
    QString line = city;
    if (!state.isEmpty())
        line += (line.isEmpty() ? QString() : QStringLiteral(", ")) + state;
    if (!zip.isEmpty())
        line += (line.isEmpty() ? QString() : QStringLiteral(" - ")) + zip;
    return line;
}

}  // namespace CityLine
