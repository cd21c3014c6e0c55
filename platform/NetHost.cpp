/*
 * Works on the text alone, without looking a name up: Unbracketed relies on Bracketed's split, and
 * SameHost compares hosts already stripped that way.
 */
#include "platform/NetHost.h"

#include <QHostAddress>

namespace NetHost {

bool Bracketed(const QString& text, QString& host, QString& rest)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    // For "[::1]" close is 4, so three characters are taken; "[]" gives an empty host and still
    // true.
    host = trimmed.mid(1, close - 1).trimmed();
    rest = trimmed.mid(close + 1);
    return true;
}

QString Unbracketed(const QString& text)
{
    QString host, rest;
    // "[::1]:7300" leaves ":7300" as rest, so it comes back whole, brackets and port included.
    if (Bracketed(text, host, rest) && rest.isEmpty())
        return host;
    return text.trimmed();
}

bool SameHost(const QString& a, const QString& b)
{
    const QHostAddress first(a.trimmed());
    const QHostAddress second(b.trimmed());
    // One parsed address is enough to decide here: a name parses to a null address, which equals
    // no real one.
    if (!first.isNull() || !second.isNull())
        return first.isEqual(second, QHostAddress::ConvertV4MappedToIPv4);
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

}  // namespace NetHost
