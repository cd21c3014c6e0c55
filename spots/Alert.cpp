#include "spots/Alert.h"

#include "awards/AwardsStatus.h"
#include "core/MVal.h"
#include "core/TavoInfo.h"
#include "platform/Clock.h"
#include "refdata/MBandsModes.h"
#include "refdata/MBearing.h"
#include "refdata/MPrefixes.h"
#include "spots/AlertCache.h"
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

// A control character of received text: a byte below 0x20, or DEL. Every other byte is text.
bool IsControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

const QString kCommentDelimiters = QStringLiteral(" `~!@#$%^&*()-_=+[]{}\\|;:'\",.<>/?");

// A spot line's fields before they are taken into the record.
struct SpotFields {
    QString spotter;
    QString freq;     // kHz text
    QString call;
    QString comment;  // trimmed, at most 25 characters, not yet cleaned
    QTime time;       // the stated UTC time
};

// Where the line's "DX de " mark starts (0-based), or -1 when the line is no spot line. The mark begins
// the line, after any blanks and control characters, or follows a node prompt left on the line (text
// that ends in ">" and has no ":"). A talk or announce line that quotes a spot after its sender's ":"
// is no spot.
qsizetype SpotMarkAt(const QString& line)
{
    static const QString mark = QStringLiteral("DX de ");
    qsizetype start = 0;
    while (start < line.size() && (line.at(start) == QLatin1Char(' ') || IsControl(line.at(start))))
        ++start;
    if (QStringView(line).mid(start).startsWith(mark, Qt::CaseInsensitive))
        return start;
    const qsizetype found = line.indexOf(mark, start, Qt::CaseInsensitive);
    if (found < 0)
        return -1;
    const QString before = line.left(found).trimmed();
    return before.endsWith(QLatin1Char('>')) && !before.contains(QLatin1Char(':')) ? found : -1;
}

// A kHz text: digits with at most one decimal point, above 0.
bool IsKHzText(const QString& text)
{
    if (text.isEmpty() || !text.at(0).isDigit())
        return false;
    int points = 0;
    for (QChar c : text) {
        if (c == QLatin1Char('.'))
            ++points;
        else if (!c.isDigit())
            return false;
    }
    return points <= 1 && MVal::MHzTextToHz(text, true) > 0;
}

// The time of "hhmm" followed by "Z"; invalid for anything else.
QTime SpotTime(const QString& hhmm, const QString& zone)
{
    if (zone != QLatin1String("Z") || hhmm.size() != 4 || !AllDigits(hhmm))
        return QTime();
    return QTime(hhmm.left(2).toInt(), hhmm.right(2).toInt());
}

// The fields from the usual columns, counted from p, the 1-based column of the mark; false unless they
// give a whole frequency, a call and a time. A node that writes a longer spotter, an extra blank or single
// blanks between the fields moves them out of their columns: the frequency then runs into the column
// after its own, the call column holds other words and the time misses its "Z".
bool SpotByColumns(const QString& line, qsizetype p, SpotFields& f)
{
    if (Column(line, p + 14, 1) == QLatin1String("["))
        p += 3;
    f.freq = Column(line, p + 14, 10).trimmed();
    const qsizetype freqColon = f.freq.indexOf(QLatin1Char(':'));
    if (freqColon >= 0)
        f.freq = f.freq.mid(freqColon + 1).trimmed();
    f.call = Column(line, p + 26, 13).trimmed();
    const QString spotter = Column(line, p + 6, 11).trimmed();
    const qsizetype spotterColon = spotter.indexOf(QLatin1Char(':'));
    // "W4ABC :" names W4ABC: the blanks before the ":" are no part of the call.
    f.spotter = spotterColon >= 1 ? spotter.left(spotterColon).trimmed() : QString();
    f.comment = Column(line, p + 39, 25).trimmed();
    f.time = SpotTime(Column(line, p + 70, 4).trimmed(), Column(line, p + 74, 1));
    return IsKHzText(f.freq) && Column(line, p + 24, 2).trimmed().isEmpty() && MVal::IsCallsign(f.call) &&
           f.time.isValid();
}

// The same fields read as words, wherever they stand: the spotter up to its ":", then the frequency, the
// call, the comment and the last word that is a time ("1234Z"); nodes may add words after the time.
bool SpotByBlanks(const QString& line, qsizetype mark, SpotFields& f)
{
    const qsizetype from = mark + 6;
    const qsizetype colon = line.indexOf(QLatin1Char(':'), from);
    if (colon < 0)
        return false;
    f.spotter = line.mid(from, colon - from).trimmed();
    if (f.spotter.isEmpty() || f.spotter.contains(QLatin1Char(' ')))
        return false;
    struct Word {
        qsizetype start, end;
    };
    QList<Word> words;
    for (qsizetype i = colon + 1; i < line.size();) {
        if (line.at(i).isSpace()) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < line.size() && !line.at(i).isSpace())
            ++i;
        words.append({start, i});
    }
    const auto text = [&line](const Word& w) { return line.mid(w.start, w.end - w.start); };
    for (qsizetype t = words.size() - 1; t >= 2 && !f.time.isValid(); --t) {
        const QString word = text(words.at(t));
        f.time = SpotTime(word.left(4), word.mid(4));
        if (f.time.isValid())
            f.comment = line.mid(words.at(1).end, words.at(t).start - words.at(1).end).trimmed().left(25).trimmed();
    }
    if (!f.time.isValid())
        return false;
    f.freq = text(words.at(0));
    f.call = text(words.at(1));
    return IsKHzText(f.freq) && MVal::IsCallsign(f.call);
}

// The day of a stated time: the one that puts the time within a day before now and 15 minutes after it.
// A time 15 or more minutes ahead of now was yesterday's; one that lies almost a whole day back, as a
// stamp a few minutes past midnight does on a clock that has not yet reached it (a node's clock runs
// fast), is tomorrow's.
QDateTime SpotDateTime(const QTime& stated, const QDateTime& now)
{
    constexpr qint64 kAhead = 15;  // minute boundaries
    constexpr qint64 kDay = 24 * 60;
    const QDateTime when(now.date(), stated, Qt::UTC);
    const qint64 boundaries = now.toSecsSinceEpoch() / 60 - when.toSecsSinceEpoch() / 60;
    if (boundaries <= -kAhead)
        return when.addDays(-1);
    if (boundaries > kDay - kAhead)
        return when.addDays(1);
    return when;
}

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
    const qsizetype mark = SpotMarkAt(line);
    if (mark < 0)
        return false;
    SpotFields fields;
    if (!SpotByColumns(line, mark + 1, fields)) {
        fields = SpotFields();
        if (!SpotByBlanks(line, mark, fields))
            return false;
    }
    sSpotter = fields.spotter;
    sFreqKHz = fields.freq;
    lFreqHz = MVal::MHzTextToHz(sFreqKHz, true);
    sCallsign = fields.call;

    sComment.clear();
    for (qsizetype i = 0; i < fields.comment.size(); ++i) {
        QChar c = fields.comment.at(i);
        if (IsControl(c))
            c = QLatin1Char(' ');
        if (i > 0 && c == QLatin1Char(' ') && sComment.endsWith(QLatin1Char(' ')))
            continue;
        sComment.append(c);
    }

    dWhen = SpotDateTime(fields.time, MAlerts::NowUTC());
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
            const int row = MAlerts::ModeRowOf(word);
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
    const MAlerts::CallInfo& info = MAlerts::CallInfoOf(sCallsign, bUseCallbook);
    iPrefixIndex = info.iPrefixIndex;
    sPrefix = info.sPrefix;
    sCountry = info.sCountry;
    sState.clear();
    xHeading = info.xHeading;
    xDistance = info.xDistance;
}

bool Alert::SetNeed()
{
    if (iPrefixIndex == 0) {
        iNeedStatus = NeedNoEntity;
        return false;
    }
    const MAlerts::EntityNeed& entity = MAlerts::EntityNeedOf(iPrefixIndex);
    for (const int bm : {iBandIndex, iModeIndex}) {
        if (bm < 2 || bm > 14)
            continue;
        const int d = entity.iStatus[size_t(bm)];
        if (d < AwardsStatus::StatusConfirmed) {
            iNeedStatus = NeedNeeded;
            iFlags |= bm == iBandIndex ? FlagNeededBand : FlagNeededMode;
        }
        if (bm == iBandIndex)
            iStatusBand = d;
        else
            iStatusMode = d;
    }
    iFlags |= entity.iFlags;
    sNeededBands = entity.sNeededBands;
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
    return Clock::NowUtc();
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
