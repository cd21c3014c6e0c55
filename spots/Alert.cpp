#include "spots/Alert.h"

#include "awards/AwardsStatus.h"
#include "core/MVal.h"
#include "core/TavoInfo.h"
#include "refdata/MBandsModes.h"
#include "refdata/MBearing.h"
#include "refdata/MPrefixes.h"
#include "spots/AlertHistory.h"

#include <cmath>
#include <cstdlib>
#include <exception>
#include <limits>

namespace {

// The text of columns [column, column + width) of a line, 1-based; empty past its end.
QString Column(const QString& line, qsizetype column, qsizetype width)
{
    return column - 1 < line.size() ? line.mid(column - 1, width) : QString();
}

bool AllDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!c.isDigit())
            return false;
    return true;
}

const QString kCommentDelimiters = QStringLiteral(" `~!@#$%^&*()-_=+[]{}\\|;:'\",.<>/?");

}  // namespace

void Alert::Reset()
{
    *this = Alert();
}

void Alert::SetInfo(const QString& sDateTime, const QString& sCall, const QString& freqKHz, const QString& comment,
                    const QString& spotter, bool bUseCallbook)
{
    Reset();
    if (!freqKHz.isEmpty()) {
        sFreqKHz = freqKHz;
        lFreqHz = MVal::MHzTextToHz(sFreqKHz, true);
    }
    if (!sDateTime.isEmpty()) {
        dWhen = QDateTime::fromString(sDateTime.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm"));
        dWhen.setTimeSpec(Qt::UTC);
    }
    sCallsign = sCall;
    sComment = comment;
    sSpotter = spotter;
    SetBandModeFromFreq();
    SetPrefixFromCall(bUseCallbook);
    SetNeed();
    SetAlertMessage(false);
}

bool Alert::SetInfoFromSpot(const QString& sSpotLine)
{
    // The receive path never opens a box: a failure names its step on the status line.
    const char* step = "ParseSpecial";
    try {
        if (ParseSpecial(sSpotLine))
            return false;
        step = "ParseSpot";
        if (!ParseSpot(sSpotLine))
            return false;
        step = "AlertLoadStatusFile";
        if (!MAlerts::AlertLoadStatusFile())
            return false;
        step = "SetBandModeFromFreq";
        SetBandModeFromFreq();
        step = "SetPrefixFromCall";
        SetPrefixFromCall(TavoInfo::Current().bCallbookHeadings);
        step = "SetNeed";
        SetNeed();
        step = "SetInhibit";
        const bool inhibited = MAlerts::SetInhibit(*this);
        if (inhibited)
            iFlags |= FlagInhibited;
        step = "SetAlertMessage";
        SetAlertMessage(inhibited);
        step = "SetRecent";
        SetRecent();
    } catch (const std::exception& e) {
        MAlerts::StatusReport(QStringLiteral("Can't get info from spot (%1): %2")
                                  .arg(QLatin1String(step), QString::fromLocal8Bit(e.what())));
        return false;
    }
    MAlerts::StatusReportClear();
    return true;
}

bool Alert::ParseSpecial(const QString& line)
{
    // Only the line's start and the two phrases matter; a huge line is no notice.
    const QString upper = line.left(MAlerts::kMaxSpotLine).toUpper();
    static const QString mail = QStringLiteral("YOU HAVE NEW MAIL FROM ");
    const qsizetype at = upper.indexOf(mail);
    if (at >= 0) {
        const QString from = line.mid(at + mail.size(), 999);
        if (!from.isEmpty()) {
            iNeedStatus = NeedMail;
            sCallsign = from;
        }
        return true;
    }
    if (upper.startsWith(QLatin1String("DE ")) && upper.contains(QLatin1String("INITIATING TALK MODE TO YOU"))) {
        const qsizetype colon = upper.indexOf(QLatin1Char(':'));
        if (colon < 0)
            return false;
        const QString who = line.mid(3, colon - 3);
        if (!who.isEmpty() && who.size() <= 10) {
            iNeedStatus = NeedTalk;
            sCallsign = who;
        }
        return true;
    }
    return false;
}

bool Alert::ParseSpot(const QString& line)
{
    // Longer lines are no spot: the columns are counted in 16 bits.
    if (line.size() > MAlerts::kMaxSpotLine)
        return false;
    const qsizetype found = line.indexOf(QLatin1String("DX DE "), 0, Qt::CaseInsensitive);
    if (found < 0)
        return false;
    qsizetype p = found + 1;
    if (Column(line, p + 14, 1) == QLatin1String("["))
        p += 3;

    QString freq = Column(line, p + 14, 10).trimmed();
    const qsizetype freqColon = freq.indexOf(QLatin1Char(':'));
    if (freqColon >= 0)
        freq = freq.mid(freqColon + 1).trimmed();
    sFreqKHz = freq;
    lFreqHz = MVal::MHzTextToHz(sFreqKHz, true);

    sCallsign = Column(line, p + 26, 13).trimmed();
    const QString spotter = Column(line, p + 6, 11).trimmed();
    const qsizetype spotterColon = spotter.indexOf(QLatin1Char(':'));
    sSpotter = spotterColon >= 1 ? spotter.left(spotterColon) : QString();

    const QString comment = Column(line, p + 39, 25).trimmed();
    sComment.clear();
    for (qsizetype i = 0; i < comment.size(); ++i) {
        QChar c = comment.at(i);
        if (c.unicode() < 32)
            c = QLatin1Char(' ');
        if (i > 0 && c == QLatin1Char(' ') && sComment.endsWith(QLatin1Char(' ')))
            continue;
        sComment.append(c);
    }

    const QDateTime now = MAlerts::NowUTC();
    const QString hhmm = Column(line, p + 70, 4).trimmed();
    dWhen = QDateTime();
    if (Column(line, p + 74, 1) == QLatin1String("Z") && AllDigits(hhmm) && hhmm.size() >= 2) {
        const QTime time(hhmm.left(2).toInt(), hhmm.right(2).toInt());
        if (time.isValid()) {
            dWhen = QDateTime(now.date(), time, Qt::UTC);
            // A stated time 15 or more minute boundaries ahead of now was yesterday's.
            const qint64 boundaries = now.toSecsSinceEpoch() / 60 - dWhen.toSecsSinceEpoch() / 60;
            if (boundaries <= -15)
                dWhen = dWhen.addDays(-1);
        }
    }
    if (!dWhen.isValid())
        dWhen = now;
    return true;
}

void Alert::SetBandModeFromFreq()
{
    iBandIndex = 0;
    sMode.clear();
    iModeIndex = 0;
    const double kHz = std::nearbyint(double(lFreqHz) / 1000.0);
    if (kHz > 0 && kHz <= double(std::numeric_limits<int32_t>::max()))
        iBandIndex = MBandsModes::BandFromFrequency(int32_t(kHz));

    if (!sComment.isEmpty()) {
        const MBandsModes::Tables& t = MBandsModes::Table();
        const QStringList words = MVal::TokensSplit(sComment.toUpper(), kCommentDelimiters);
        for (qsizetype i = 1; i < words.size(); ++i) {
            const QString& word = words.at(i);
            if (word.isEmpty() || word == QLatin1String("DATA") || word == QLatin1String("VIDEO")
                || word == QLatin1String("PACKET"))
                continue;
            if (word.startsWith(QLatin1String("PSK")) || word.startsWith(QLatin1String("BPSK"))) {
                iModeIndex = MBandsModes::TypeData;
                sMode = QStringLiteral("PSK31");
                return;
            }
            const int row = MBandsModes::ModeFind(word);
            if (row > 0 && row < t.iModeType.size() && t.iModeType.at(row) == MBandsModes::TypeData) {
                iModeIndex = MBandsModes::TypeData;
                sMode = t.sModeSubmode.at(row).isEmpty() ? t.sModeName.at(row) : t.sModeSubmode.at(row);
                return;
            }
        }
    }
    int modeClass = MBandsModes::TypePhone;
    sMode = MBandsModes::ModeFromFrequency(lFreqHz, modeClass);
    iModeIndex = modeClass == MBandsModes::TypeCW ? MBandsModes::TypeCW : MBandsModes::TypePhone;
}

void Alert::SetPrefixFromCall(bool bUseCallbook)
{
    sPrefix = QStringLiteral("?");
    sCountry = QStringLiteral("?");
    sState.clear();
    xHeading = 0;
    xDistance = 0;
    CallbookInfoRef none;
    iPrefixIndex = sCallsign.isEmpty() ? 0 : MPrefixes::CallsignToPrefixIndex(sCallsign, QString(), bUseCallbook, none);
    if (iPrefixIndex < 1)
        return;
    const MPrefixes::Tables& t = MPrefixes::Table();
    if (size_t(iPrefixIndex) < t.sCountryPrefix.size())
        sPrefix = t.sCountryPrefix[size_t(iPrefixIndex)];
    if (size_t(iPrefixIndex) < t.sCountryName.size())
        sCountry = t.sCountryName[size_t(iPrefixIndex)];
    int country = iPrefixIndex;
    float latitude = 0, longitude = 0;
    CallbookInfoRef callbook;
    if (!MBearing::BearingFromCall(sCallsign, country, xHeading, xDistance, false, callbook, latitude, longitude,
                                   QString(), QString())) {
        xHeading = 0;
        xDistance = 0;
    }
}

bool Alert::SetNeed()
{
    if (iPrefixIndex == 0) {
        iNeedStatus = NeedNoEntity;
        return false;
    }
    const AwardsStatus& status = MAlerts::SpotAwardsStatus();
    const bool inMatrix = status.iAwardType == 0 || iPrefixIndex <= status.RowCount();
    const MBandsModes::Tables& t = MBandsModes::Table();
    for (int bm = 2; bm <= 14; ++bm) {
        const int d = inMatrix ? status.GetStatus(iPrefixIndex, bm) : AwardsStatus::StatusNone;
        const bool needed = d < AwardsStatus::StatusConfirmed;
        if (bm == iBandIndex || bm == iModeIndex) {
            if (needed) {
                iNeedStatus = NeedNeeded;
                if (bm == iBandIndex)
                    iFlags |= FlagNeededBand;
                if (bm == iModeIndex)
                    iFlags |= FlagNeededMode;
            }
            if (bm == iBandIndex)
                iStatusBand = d;
            else
                iStatusMode = d;
        }
        if (d >= AwardsStatus::StatusWorked)
            iFlags |= FlagWorked;
        if (d >= AwardsStatus::StatusConfirmed)
            iFlags |= FlagConfirmed;
        if (needed) {
            if (!sNeededBands.isEmpty())
                sNeededBands += QLatin1Char(' ');
            sNeededBands += t.sBandModeName[size_t(bm)];
            if (d == AwardsStatus::StatusOut)
                sNeededBands += QLatin1Char('*');
            else if (d == AwardsStatus::StatusWorked)
                sNeededBands += QLatin1Char('+');
        }
    }
    if (!(iFlags & FlagConfirmed))
        iNeedStatus = NeedConfirmedNowhere;
    return true;
}

void Alert::SetAlertMessage(bool bInhibited)
{
    if (sCallsign.isEmpty()) {
        sAlertMessage.clear();
        return;
    }
    if (sCountry == QLatin1String("?")) {
        sAlertMessage = QStringLiteral("(?" "?" "?)");
        return;
    }
    const QChar degree(0xB0);
    QString text = QStringLiteral("(");
    if (!sCallsign.toUpper().startsWith(sPrefix.toUpper()))
        text += sPrefix + QStringLiteral(" - ");
    text += sCountry;
    if (xHeading >= 0) {
        text += QStringLiteral(", ") + QString::number(int(xHeading)) + degree + QLatin1Char('/')
              + QString::number(int(MBearing::ReciprocalBearing(xHeading))) + degree;
    }
    text += QStringLiteral(") ");
    if (!sNeededBands.isEmpty())
        text += (iNeedStatus != NeedNotNeeded && !bInhibited ? QStringLiteral("-+-") : QStringLiteral("-"))
              + QLatin1Char(' ') + sNeededBands;
    sAlertMessage = text;
}

void Alert::SetRecent()
{
    const QDateTime now = MAlerts::NowUTC();
    const MAlerts::RecentRing& ring = MAlerts::Recent();
    for (int slot = 1; slot <= ring.iRecentCount; ++slot) {
        const Alert* other = ring.oRecentAlerts[size_t(slot)].get();
        if (!other || other->sCallsign != sCallsign || std::llabs(other->lFreqHz - lFreqHz) >= 300)
            continue;
        if (other->dWhen.isValid() && std::llabs(other->dWhen.secsTo(now)) < 180) {
            iFlags |= FlagDuplicate;
            return;
        }
    }
}

// --- the ring and the links ------------------------------------------------------------------------------

namespace MAlerts {

RecentRing& Recent()
{
    static RecentRing ring;
    return ring;
}

void AlertRecentAdd(const AlertRef& alert)
{
    if (!alert)
        return;
    RecentRing& ring = Recent();
    ring.iRecentLast = ring.iRecentLast % kRecentSlots + 1;
    ring.oRecentAlerts[size_t(ring.iRecentLast)] = alert;
    if (ring.iRecentCount < kRecentSlots)
        ++ring.iRecentCount;
    // Stored while the history database is open and spots are kept; a failure shows on the status line.
    AlertHistoryAdd(*alert);
}

std::vector<AlertRef> RecentInOrder()
{
    const RecentRing& ring = Recent();
    std::vector<AlertRef> out;
    out.reserve(size_t(ring.iRecentCount));
    const int first = ring.iRecentCount < kRecentSlots ? 1 : ring.iRecentLast % kRecentSlots + 1;
    for (int n = 0; n < ring.iRecentCount; ++n)
        out.push_back(ring.oRecentAlerts[size_t((first - 1 + n) % kRecentSlots + 1)]);
    return out;
}

LinkSet& Links()
{
    static LinkSet links;
    return links;
}

QDateTime NowUTC()
{
    return Links().NowUTC ? Links().NowUTC() : QDateTime::currentDateTimeUtc();
}

namespace {
QString& LastReport()
{
    static QString last;
    return last;
}
}  // namespace

void StatusReport(const QString& text)
{
    if (text == LastReport())
        return;
    LastReport() = text;
    if (Links().StatusLine)
        Links().StatusLine(text);
}

void StatusReportClear()
{
    LastReport().clear();
}

}  // namespace MAlerts
