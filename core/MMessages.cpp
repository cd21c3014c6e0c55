/*
 * Replaces the "#" names in a message by their values in one pass from left to right.
 * MessageMacrosExpand makes an Expansion for the one call; its Run copies plain text to the
 * output, looks up the name at each "#" and appends what Value returns, while Value may also take
 * arguments off the unread rest. Inserted values go straight to the output and are not scanned
 * again, so a "#HIM" inside a stored message stays as typed. The two-argument form uses one
 * Sources object kept for the whole program and filled at its first use.
 */
#include "core/MMessages.h"

#include "core/MTime.h"
#include "core/StationInfo.h"
#include "core/MVal.h"
#include "core/MVerify.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "platform/Clock.h"
#include "platform/RtError.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace MMessages {

namespace {

enum class Id {
    Cmd, Cr, Date, Time, TncDate, Freq, FreqMHz, Mode, Him, Me,
    LogCall, LogCountry, LogCounty, LogFreq, LogFreqMHz, LogGrid, LogMode, LogName, LogPower, LogPrefix,
    LogQTH, LogState, LogZone, Msg, File, Pause, Repeat, Control,
};

struct Macro {
    const char* name;
    Id id;
    int flag;  // the flag bit that allows it, 0 for always
};

const Macro kMacros[] = {
    {"#CMD", Id::Cmd, 0},           {"#CR", Id::Cr, 0},
    {"#DATE", Id::Date, 0},         {"#TIME", Id::Time, 0},
    {"#TNCDATE", Id::TncDate, 0},   {"#FREQ", Id::Freq, 0},
    {"#FREQMHZ", Id::FreqMHz, 0},   {"#MODE", Id::Mode, 0},
    {"#HIM", Id::Him, 0},           {"#ME", Id::Me, 0},
    {"#LOGCALL", Id::LogCall, 0},   {"#LOGCOUNTRY", Id::LogCountry, 0},
    {"#LOGCOUNTY", Id::LogCounty, 0}, {"#LOGFREQ", Id::LogFreq, 0},
    {"#LOGFREQMHZ", Id::LogFreqMHz, 0}, {"#LOGGRID", Id::LogGrid, 0},
    {"#LOGMODE", Id::LogMode, 0},   {"#LOGNAME", Id::LogName, 0},
    {"#LOGPOWER", Id::LogPower, 0}, {"#LOGPREFIX", Id::LogPrefix, 0},
    {"#LOGQTH", Id::LogQTH, 0},     {"#LOGSTATE", Id::LogState, 0},
    {"#LOGZONE", Id::LogZone, 0},   {"#MSG", Id::Msg, MacroMsg},
    {"#FILE", Id::File, MacroFile}, {"#PAUSE", Id::Pause, MacroPause},
    {"#REPEAT", Id::Repeat, MacroRepeat}, {"#^", Id::Control, 0},
};

// The length of "#LOGCOUNTRY" and "#LOGFREQMHZ"; a longer name added to the table is not found
// unless this grows with it.
constexpr int kLongestName = 11;
constexpr int kRestCut = 9999;
constexpr int kTextLimit = 5000;
constexpr int kMacroLimit = 101;

// The allowed macro whose name the rest starts with, longest first; null when none.
const Macro* MacroAt(const QString& rest, int flags)
{
    // Trying long names first keeps "#LOGFREQMHZ" from ending as "#LOGFREQ" followed by "MHZ". A
    // name whose flag bit is missing counts as unknown: without MacroMsg, "#MSG3" goes out as
    // those five characters.
    for (qsizetype length = std::min<qsizetype>(kLongestName, rest.size()); length >= 1; --length) {
        const QString candidate = rest.left(length).toUpper();
        for (const Macro& m : kMacros) {
            if ((m.flag == 0 || (flags & m.flag) != 0) && candidate == QLatin1String(m.name))
                return &m;
        }
    }
    return nullptr;
}

// "#^x": the control character of x, or -1 for an x that names none.
int ControlCode(QChar x)
{
    const char16_t c = x.toUpper().unicode();
    // Letters count from 1: "m" becomes "M", and 77 - 65 + 1 = 13 is the carriage return.
    if (c >= u'A' && c <= u'Z')
        return c - u'A' + 1;
    switch (c) {
    case u'@': return 0;
    case u'[': return 27;
    case u'\\': return 28;
    case u']': return 29;
    case u'^': return 30;
    case u'_': return 31;
    case u'?': return 127;
    default: return -1;
    }
}

// A pause of 1 to 30 seconds from the leading number of the count; anything outside is brought inside.
int PauseSeconds(const QString& count)
{
    double value = 0;
    try {
        value = MVal::LeadingNumberValue(count);
    } catch (const RtException&) {
        value = count.trimmed().startsWith(QLatin1Char('-')) ? 1 : 30;
    }
    // Clamping comes first, so the conversion to int stays in range. Halves go to the even number
    // in the default rounding mode: 2.5 gives 2 and 3.5 gives 4, while 45 gives 30.
    return int(std::nearbyint(std::clamp(value, 1.0, 30.0)));
}

// The QSO's frequency as the whole kHz the log keeps, without decimals; 0 for text that is no frequency.
QString KHzText(const QString& frequency)
{
    return QString::number(MVal::MHzTextToKHz(MVerify::FrequencyFormat(frequency)), 'f', 0);
}

// One expansion: the rig, the QSO record and the clock are read at most once.
class Expansion {
public:
    Expansion(const Sources& sources, int flags) : src_(sources), flags_(flags) {}

    QString Run(const QString& text)
    {
        QString out;
        QString rest = ControlCodesStrip(text);
        int macros = 0;
        while (!rest.isEmpty()) {
            const qsizetype hash = rest.indexOf(QLatin1Char('#'));
            if (hash < 0) {
                out += rest;
                break;
            }
            out += rest.left(hash);
            // The cut matters only for long texts: 12000 characters starting with "#HIM" are cut
            // to 9999, and the 9995 left after the name are over 5000, so Run stops with the him
            // callsign alone as output.
            rest = rest.mid(hash, kRestCut);
            const Macro* macro = MacroAt(rest, flags_);
            if (!macro) {
                // Only the "#" is passed on and scanning resumes right behind it, so "##HIM" gives
                // "#" and the him callsign.
                out += QLatin1Char('#');
                rest.remove(0, 1);
            } else {
                rest.remove(0, qsizetype(qstrlen(macro->name)));
                out += Value(*macro, rest);
                ++macros;
            }
            // The test follows each step, so the last piece added may take the output past 5000
            // characters; it is not cut back. An unknown "#" does not count as a macro.
            if (out.size() > kTextLimit || rest.size() > kTextLimit || macros >= kMacroLimit)
                break;
        }
        return out;
    }

private:
    // The macro's value; rest loses whatever the macro consumes after its name.
    QString Value(const Macro& macro, QString& rest)
    {
        switch (macro.id) {
        case Id::Cmd: return EscapeCharacter();
        case Id::Cr: return QStringLiteral("\r");
        case Id::Date: return MTime::FormatDateTimeAt(Now(), 1, src_.EuroDate && src_.EuroDate(), QString());
        case Id::Time: return MTime::FormatDateTimeAt(Now(), 2, false, QString());
        case Id::TncDate: return Clock::LocalAt(Now()).toString(QStringLiteral("yyMMddHHmmss"));
        // The text goes to a cluster node or a keyer, which read "." only.
        case Id::Freq:
            // RigRead fills rig_ in the condition, which is why the branches may use rig_
            // directly. Hz are thousandths of a kHz: 14025300 Hz is 14025.3 kHz.
            return RigRead().lFreqHz ? MVal::ThousandthsToText(rig_->lFreqHz, 1, MVal::Decimal::Point) : QStringLiteral("?");
        case Id::FreqMHz:
            return RigRead().lFreqHz ? MVal::HzToMHzText(rig_->lFreqHz, 3, MVal::Decimal::Point) : QStringLiteral("?");
        case Id::Mode: return RigRead().sMode.isEmpty() ? QStringLiteral("?") : rig_->sMode;
        case Id::Him: return Inserted(src_.HimCall);
        case Id::Me: return Inserted(src_.MyCallsign);
        case Id::LogCall: return Qso().sCallsign;
        case Id::LogCountry: return Qso().sCountry;
        case Id::LogCounty: return Qso().sCounty;
        case Id::LogFreq: return KHzText(Qso().sFrequency);
        case Id::LogFreqMHz:
            return src_.FrequencyFormat ? src_.FrequencyFormat(Qso().sFrequency) : MVerify::FrequencyFormat(Qso().sFrequency);
        case Id::LogGrid: return Qso().sGrid;
        case Id::LogMode: return Qso().sMode;
        case Id::LogName: return Qso().sName;
        case Id::LogPower: return Qso().sPower;
        case Id::LogPrefix: return Qso().sPrefix;
        case Id::LogQTH: return Qso().sQTH;
        case Id::LogState: return Qso().sState;
        case Id::LogZone: return Qso().sZone;
        case Id::Msg: return StoredMessage(rest);
        case Id::File: {
            const QString name = Token(rest);
            return name.isEmpty() ? QString() : QChar(kCodeFile) + QLatin1Char(' ') + name + QLatin1Char(' ');
        }
        case Id::Pause: {
            const QString count = Token(rest);
            return count.isEmpty() ? QString() : QString(QChar(kCodePause)) + QChar(PauseSeconds(count));
        }
        case Id::Repeat:
            // An empty rest ends the loop in Run, so the repeat code is the last character of the
            // output and text behind the macro is dropped.
            rest.clear();
            return QString(QChar(kCodeRepeat));
        case Id::Control: {
            // "#^" at the end or before a character that names no code yields nothing and leaves
            // that character as text: "#^1" gives "1".
            const int code = rest.isEmpty() ? -1 : ControlCode(rest.front());
            if (code < 0)
                return {};
            rest.remove(0, 1);
            return QString(QChar(code));
        }
        }
        return {};
    }

    QString EscapeCharacter() const
    {
        // Without a source the code is 0, which inserts a NUL character, not an empty text. The
        // exception below passes through Run, so the caller gets no part of the message.
        const int code = src_.TNCEscape ? src_.TNCEscape() : 0;
        if (code < 0 || code > 255)
            throw RtException(RtErr::InvalidCall);
        return QString(QChar(code));
    }

    static QString Inserted(const std::function<QString()>& source)
    {
        return source ? ControlCodesStrip(source()) : QString();
    }

    // "#MSGn": stored message n of 1-8; with another character after it the name alone goes.
    QString StoredMessage(QString& rest) const
    {
        // Just one digit is read: "#MSG12" gives message 1 followed by "2", and "#MSG9" leaves "9"
        // in the text.
        if (rest.isEmpty() || rest.front() < QLatin1Char('1') || rest.front() > QLatin1Char('8'))
            return {};
        const int number = rest.front().digitValue();
        rest.remove(0, 1);
        const bool cw = (flags_ & MacroCWMessages) != 0;
        return src_.Message ? ControlCodesStrip(src_.Message(cw, number)) : QString();
    }

    // The blank-delimited token after a name (a quoted one may hold blanks); what was read, up to and
    // including the blank that ends it, is consumed. Without a token nothing is consumed.
    static QString Token(QString& rest)
    {
        // Positions count from 1, so position - 1 characters have been read; the removal is
        // limited to the size of rest.
        int position = 1;
        const QString token = ControlCodesStrip(MVal::TokenNext(rest, position, QStringLiteral(" ")));
        if (!token.isEmpty())
            rest.remove(0, std::min<qsizetype>(position - 1, rest.size()));
        return token;
    }

    struct Rig {
        int64_t lFreqHz = 0;
        QString sMode;
    };
    // rig_ is set before the rig is asked, so a rig that is not set up leaves 0 and an empty mode,
    // which become "?", and is not asked again for this text.
    const Rig& RigRead()
    {
        if (!rig_) {
            // Assigned, not emplaced: clang 14 cannot tell that a nested struct with member defaults is
            // constructible while the enclosing class is still open.
            rig_ = Rig();
            if (src_.RigConfigured && src_.RigConfigured() && src_.RigInfoGet) {
                src_.RigInfoGet(rig_->lFreqHz, rig_->sMode);
                rig_->sMode = ControlCodesStrip(rig_->sMode);
            }
        }
        return *rig_;
    }

    // The clock, read once: "#DATE #TIME" are of one moment.
    const QDateTime& Now()
    {
        if (!now_.isValid())
            now_ = Clock::NowUtc();
        return now_;
    }

    // The fields are stripped once here, so the "#LOG" cases can use them directly. A field added
    // to QsoFields has to join the list below too.
    const QsoFields& Qso()
    {
        if (!qso_) {
            qso_ = src_.CurrentQso ? src_.CurrentQso() : QsoFields();
            for (QString* f : {&qso_->sCallsign, &qso_->sCountry, &qso_->sCounty, &qso_->sFrequency, &qso_->sGrid,
                               &qso_->sMode, &qso_->sName, &qso_->sPower, &qso_->sPrefix, &qso_->sQTH, &qso_->sState,
                               &qso_->sZone})
                *f = ControlCodesStrip(*f);
        }
        return *qso_;
    }

    const Sources& src_;
    const int flags_;
    std::optional<Rig> rig_;
    std::optional<QsoFields> qso_;
    QDateTime now_;
};

std::optional<Sources>& Replaced()
{
    static std::optional<Sources> sources;
    return sources;
}

}  // namespace

// The lambdas read the options when they are called, so a changed setting counts from the next
// value read. RigInfoGet and CurrentQso stay unset here; until they are added, "#FREQ" gives "?"
// and "#LOGCALL" nothing.
Sources TavoSources()
{
    Sources s;
    s.TNCEscape = [] { return TavoInfo::Current().iPktTNCEscape; };
    s.Message = [](bool cw, int number) {
        TavoInfo& info = TavoInfo::Current();
        return cw ? info.sCWMsgs(number) : info.sPktMsgs(number);
    };
    s.EuroDate = [] { return TavoInfo::Current().bEuroDate; };
    s.MyCallsign = [] { return TavoInfo::Current().oStationInfo->sMyCallsign; };
    s.HimCall = [] { return Tavo::Get().sHimCall; };
    s.RigConfigured = [] { return TavoInfo::Current().RigConfigured(); };
    return s;
}

// The reference points into the shared optional, so members set through it last for later
// messages. SourcesRestore destroys that object: a reference taken before it must not be used
// afterwards.
Sources& CurrentSources()
{
    std::optional<Sources>& sources = Replaced();
    if (!sources)
        sources = TavoSources();
    return *sources;
}

void SourcesReplace(Sources sources)
{
    Replaced() = std::move(sources);
}

// Members added through CurrentSources are lost as well; the next call there builds a fresh set
// from TavoSources.
void SourcesRestore()
{
    Replaced().reset();
}

QString MessageMacrosExpand(const QString& text, int flags)
{
    return MessageMacrosExpand(text, flags, CurrentSources());
}

QString MessageMacrosExpand(const QString& text, int flags, const Sources& sources)
{
    return Expansion(sources, flags).Run(text);
}

QString ControlCodesStrip(const QString& text)
{
    QString out = text;
    out.removeIf([](QChar c) { return c.unicode() >= kCodeFirst && c.unicode() <= kCodeLast; });
    return out;
}

}  // namespace MMessages
