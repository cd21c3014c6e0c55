/*
 * Keeps a list of callsigns with a country row for each, in two parallel arrays that count from 1,
 * slot 0 being a placeholder. Loading empties the list, appends the entries of the file and sorts
 * them; later additions go to the end, and deletions blank an entry without moving the others.
 * Lookups go through FirstEntry, whose hash gives the lowest live entry for a call and is rebuilt
 * when firstValid_ is false. Code that moves or blanks entries must therefore clear that flag.
 */
#include "refdata/DXCallsigns.h"

#include "core/MFiles.h"
#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "platform/TextFile.h"
#include "refdata/MPrefixes.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {

bool OnlyDigits(const QString& text)
{
    // Nine digits at most give 999999999, which fits an int, so the toInt() in ValueToRow cannot
    // overflow.
    if (text.isEmpty() || text.size() > 9)
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The country row an entry's value names: an ADIF entity number, else a main or old prefix.
int ValueToRow(const QString& value)
{
    if (OnlyDigits(value))
        return MPrefixes::ADIFToPrefixIndex(value.toInt());
    // Text that reads as a number is not tried as a prefix. It is rounded, so 291.4 becomes 291,
    // and the range is checked before the cast because converting a double too large for an int is
    // undefined.
    if (MVal::IsNumericText(value)) {
        const double number = std::nearbyint(MVal::LocaleNumberValue(value));
        return number >= -32768 && number <= 32767 ? MPrefixes::ADIFToPrefixIndex(int(number)) : 0;
    }
    return MPrefixes::PrefixToIndex(value);
}

}  // namespace

DXCallsigns& DXCallsigns::Current()
{
    static DXCallsigns list;
    return list;
}

void DXCallsigns::ResetCurrent()
{
    // Assigns into the same object, so references handed out by Current() stay valid while the
    // entries go.
    Current() = DXCallsigns();
}

bool DXCallsigns::CallsignListLoad(const QString& sCallsignFile)
{
    // Values are resolved to country rows during the load, so the countries must be there first.
    // This return and the next come before the reset and leave the old list as it was.
    if (MPrefixes::Table().iCountryCount <= 0)
        return false;
    const QString path = MFiles::AppFilePath(sCallsignFile, false);
    if (!QFileInfo(path).isFile())
        return false;

    QStringList lines;
    RtError error;
    CallsignListReset();
    bool ok = TextFile::ReadLines(path, lines, &error);
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('[')) || line.startsWith(QLatin1Char(';')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) {
            // A line without "=" ends the load with a message, but the entries before it are kept
            // and still sorted below.
            error = RtError::Make(RtErr::InvalidCall);
            ok = false;
            break;
        }
        // "K1ABC=291" splits into the call "K1ABC" and the value "291". A value that gives row 0
        // is skipped by CallsignListAdd, which still returns true, so the loop goes on.
        if (!CallsignListAdd(MPrefixes::CallUpper(QStringView(line).left(eq)), ValueToRow(line.mid(eq + 1).trimmed())))
            break;  // full: what was read stays
    }
    if (!ok)
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't read callsign list file '") + path + QLatin1Char('\''), error,
                                  QStringLiteral("Load DX Callsign List"), 48);
    MPrefixes::SortWithIndex(sCalls, iCallCountry, 1, iCallCount);
    // Sorting gives the calls new entry numbers, so those that CallsignListAdd put into first_ no
    // longer hold.
    firstValid_ = false;
    return ok;
}

void DXCallsigns::CallsignListReset()
{
    MPrefixes::TablesChanged();
    sCalls.assign(1, QString());
    iCallCountry.assign(1, 0);
    sCalls.reserve(1024);
    iCallCountry.reserve(1024);
    iCallCount = 0;
    first_.clear();
    // An empty hash is correct for an empty list, so additions can keep it up to date from here.
    firstValid_ = true;
}

bool DXCallsigns::CallsignListAdd(const QString& sCallsign, int iPrefixIndex)
{
    MPrefixes::TablesChanged();
    if (sCallsign.isEmpty() || iPrefixIndex <= 0)
        return true;
    // iCallCount does not go down on deletion, so blanked entries count towards the limit too.
    if (iCallCount >= kMaxCalls) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Too many entries in callsign list, Max is ") +
                                      QString::number(kMaxCalls),
                                  nullptr, QStringLiteral("Load Callsign List"), 48);
        return false;
    }
    const QString call = MPrefixes::CallUpper(sCallsign);
    ++iCallCount;
    sCalls.push_back(call);
    iCallCountry.push_back(iPrefixIndex);
    // An earlier entry with the same call keeps its place in the hash: with K1ABC at 1 and again
    // at 5, the hash stays at 1. When the hash is not valid, the next rebuild picks up the new
    // entry.
    if (firstValid_ && !first_.contains(call))
        first_.insert(call, iCallCount);
    return true;
}

bool DXCallsigns::CallsignListDelete(const QString& sCallsign)
{
    MPrefixes::TablesChanged();
    if (sCallsign.isEmpty())
        return true;
    const QString call = MPrefixes::CallUpper(sCallsign);
    // Duplicates are possible, so the whole list is walked. Blanking an entry shifts nothing,
    // which keeps i valid.
    for (int i = 1; i <= iCallCount; ++i)
        if (iCallCountry[i] > 0 && sCalls[i] == call)
            CallsignListDeleteEntry(i);
    return true;
}

void DXCallsigns::CallsignListDeleteEntry(int iIndex)
{
    MPrefixes::TablesChanged();
    if (iIndex < 1 || iIndex > iCallCount)
        return;
    sCalls[iIndex].clear();
    iCallCountry[iIndex] = 0;
    // The hash may still name this entry, and a later duplicate may now be the first live one.
    firstValid_ = false;
}

bool DXCallsigns::CallsignListSave(const QString& sCallsignFile) const
{
    const MPrefixes::Tables& t = MPrefixes::Table();
    QStringList lines{QStringLiteral("[DXCalls]")};
    lines.reserve(iCallCount + 1);
    for (int i = 1; i <= iCallCount; ++i) {
        const int row = iCallCountry[i];
        // Blanked entries are left out here, so they are gone after a save and reload.
        if (row <= 0 || sCalls[i].isEmpty() || row > t.iCountryCount)
            continue;
        const QString& main = t.sCountryPrefix[row];
        const int adif = MPrefixes::PrefixToADIF(main);
        // Writes the entity number when there is one, otherwise the main prefix; ValueToRow takes
        // either form back.
        lines.append(sCalls[i] + QLatin1Char('=') + (adif > 0 ? QString::number(adif) : main));
    }
    return TextFile::WriteLines(MFiles::AppFilePath(sCallsignFile, false), lines);
}

bool DXCallsigns::CallFits(const QString& sCallsign)
{
    const QString call = MPrefixes::CallUpper(sCallsign);
    if (call.contains(QLatin1Char('=')) || call.startsWith(QLatin1Char('[')) || call.startsWith(QLatin1Char(';')))
        return false;
    // An empty call passes all these tests, so a caller that needs a call must check for that
    // itself.
    return std::none_of(call.cbegin(), call.cend(), [](QChar c) { return c.isSpace(); });
}

int DXCallsigns::FirstEntry(const QString& call) const
{
    if (call.isEmpty())
        return 0;
    // The rebuild runs upwards and skips calls already held, so the lowest entry wins. It happens
    // inside a const method, which is why the hash and its flag are mutable.
    if (!firstValid_) {
        first_.clear();
        first_.reserve(iCallCount);
        for (int i = 1; i <= iCallCount; ++i)
            if (iCallCountry[i] > 0 && !sCalls[i].isEmpty() && !first_.contains(sCalls[i]))
                first_.insert(sCalls[i], i);
        firstValid_ = true;
    }
    return first_.value(call, 0);
}

int DXCallsigns::CallsignListToIndex(const QString& sCallsign) const
{
    QString p = MPrefixes::CallUpper(sCallsign);
    QString q;
    const qsizetype k = p.indexOf(QLatin1Char('/'));
    if (k == 0) {
        p = p.mid(1).trimmed();
    } else if (k > 0 && k == p.size() - 1) {
        p = p.left(k).trimmed();
    } else if (k > 0) {
        const QString a = p.left(k).trimmed();
        const QString b = p.mid(k + 1).trimmed();
        if (b == QLatin1String("MM") || b == QLatin1String("AM") || b == QLatin1String("P"))
            return 0;
        if (b == QLatin1String("QRP") || b == QLatin1String("QRPP") || b == QLatin1String("BCN") ||
            b == QLatin1String("B") || b == QLatin1String("SIX") || b == QLatin1String("EME")) {
            p = a;
        } else {
            // Both orders are tried: "K1ABC/KH6" gives p as it stands and q = "KH6/K1ABC".
            p = a + QLatin1Char('/') + b;
            q = b + QLatin1Char('/') + a;
        }
    }
    const int ip = FirstEntry(p);
    const int iq = q.isEmpty() ? 0 : FirstEntry(q);
    // When both orders are listed, the lower entry number wins: ip = 7 and iq = 3 takes entry 3.
    // The result is that entry's country row, not its number.
    const int i = (ip > 0 && (iq == 0 || ip < iq)) ? ip : iq;
    return i > 0 ? iCallCountry[i] : 0;
}

QString DXCallsigns::DXCallsign(int iIndex) const
{
    return iIndex >= 1 && iIndex <= iCallCount ? sCalls[iIndex] : QString();
}

int DXCallsigns::DXIndex(int iIndex) const
{
    return iIndex >= 1 && iIndex <= iCallCount ? iCallCountry[iIndex] : 0;
}
