// The query builder and the operator's search syntax.

#include "logdb/LogSQL.h"

#include "core/MTime.h"
#include "core/MVal.h"
#include "core/MVerify.h"
#include "core/TavoInfo.h"
#include "logdb/LogEntry.h"
#include "core/LogWindowLink.h"
#include "logdb/TavoDB.h"
#include "platform/Dao.h"
#include "platform/RtError.h"
#include "refdata/MBandsModes.h"
#include "refdata/MPrefixes.h"
#include "refdata/MVerifyLists.h"

#include <QDateTime>
#include <cmath>
#include <cstdint>

namespace {

// The blanks are part of both connectors, because conditions are pasted directly on either side.
// MatchStrings also looks for these exact texts to find pieces that need parentheses; a quoted
// value that happens to contain one merely gets a redundant pair.
const QString kAnd = QStringLiteral(" AND ");
const QString kOr = QStringLiteral(" OR ");

QString Col(const QString& name)
{
    return Dao::Bracket(name);
}

// A number as the builder writes it into SQL: plain decimal, no exponent, no group separators.
QString NumberText(double value)
{
    // The size limit keeps the cast inside qint64 and within the range where a double still holds
    // whole numbers exactly.
    if (value == std::floor(value) && std::fabs(value) < 9e15)
        return QString::number(qint64(value));
    QString text = QString::number(value, 'f', 6);
    // 14.250000 becomes 14.25. The decimal point stops the loop, so zeros of the whole part
    // survive, and 0.000000 ends as 0 once the point is cut.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// These characters have a meaning inside LIKE. StringPiece uses the answer to turn a typed "=" or
// "<>" into a pattern match.
bool HasWildcard(const QString& value)
{
    for (QChar c : value) {
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[') || c == QLatin1Char('#'))
            return true;
    }
    return false;
}

// The label put before a failing date check's message.
QString DateLabel(const QString& upper)
{
    if (upper == QLatin1String("DATE"))
        return QStringLiteral("QSO ");
    if (upper == QLatin1String("QSLSENT"))
        return QStringLiteral("QSL Sent ");
    if (upper == QLatin1String("QSLRCVD"))
        return QStringLiteral("QSl Rcvd ");
    if (upper == QLatin1String("LOTWSENT"))
        return QStringLiteral("LOTW Sent ");
    if (upper == QLatin1String("LOTWRCVD"))
        return QStringLiteral("LOTW Rcvd ");
    if (upper == QLatin1String("EQSLSENT"))
        return QStringLiteral("eQSL Sent ");
    if (upper == QLatin1String("EQSLRCVD"))
        return QStringLiteral("eQSl Rcvd ");
    static const char* const kAward[3] = {"Submit ", "Accept ", "Reject "};
    // What remains is ADATE1 to ADATE9, since MatchNumber asks for a label only for date fields.
    // The labels repeat in threes: ADATE5 gives n = 5, (5 - 1) % 3 = 1, so "Accept ".
    const int n = upper.mid(5).toInt();
    return QLatin1String(kAward[(n - 1) % 3]);
}

// The kind selects the check a typed piece must pass and the way its value is written. None marks
// a field that MatchNumber does not handle.
enum class NumberKind { None, Date, Time, FrequencyMHz, FrequencyKHz, CQZone, ITUZone, Power };

// Compares exact upper-case names, so the caller must convert first. FREQUENCYMHZ and FREQUENCYKHZ
// are search names rather than columns; the matching code maps them to Mhz and Frequency.
NumberKind KindOf(const QString& upper)
{
    static const QStringList dates{"DATE",     "QSLSENT",  "QSLRCVD",  "LOTWSENT", "LOTWRCVD", "EQSLSENT",
                                   "EQSLRCVD", "ADATE1",   "ADATE2",   "ADATE3",   "ADATE4",   "ADATE5",
                                   "ADATE6",   "ADATE7",   "ADATE8",   "ADATE9"};
    if (dates.contains(upper))
        return NumberKind::Date;
    if (upper == QLatin1String("TIME") || upper == QLatin1String("TIMEOFF"))
        return NumberKind::Time;
    if (upper == QLatin1String("FREQUENCYMHZ"))
        return NumberKind::FrequencyMHz;
    if (upper == QLatin1String("FREQUENCYKHZ"))
        return NumberKind::FrequencyKHz;
    if (upper == QLatin1String("ZONE") || upper == QLatin1String("MYCQZONE"))
        return NumberKind::CQZone;
    if (upper == QLatin1String("MYITUZONE"))
        return NumberKind::ITUZone;
    if (upper == QLatin1String("POWER"))
        return NumberKind::Power;
    return NumberKind::None;
}

// The condition of one numeric piece on column c (bracketed) with value v.
QString NumberCondition(const QString& op, const QString& c, const QString& v)
{
    // An empty numeric field may be stored as -2 or as NULL, so both must be tested. A plain
    // comparison with -2 would never be true for a NULL row.
    if (v == QLatin1String("-2") && (op == QLatin1String("=") || op == QLatin1String("<>"))) {
        return op == QLatin1String("=") ? QStringLiteral("(%1=-2 OR %1 IS NULL)").arg(c)
                                        : QStringLiteral("(%1<>-2 AND %1 IS NOT NULL)").arg(c);
    }
    // The stored markers -1 and -2 are smaller than any real value and would satisfy every upper
    // limit. A search for "<7" therefore becomes (column<7 AND column>-1).
    if (op == QLatin1String("<") || op == QLatin1String("<="))
        return QStringLiteral("(%1%2%3 AND %1>-1)").arg(c, op, v);
    return c + op + v;
}

// The edges of the bands that the band table does not hold.
bool ExtraBand(const QString& upperName, int32_t& low, int32_t& high)
{
    if (upperName == QLatin1String("2190M")) {
        low = 135, high = 138;
    } else if (upperName == QLatin1String("60M")) {
        low = 5100, high = 5500;
    } else if (upperName == QLatin1String("4M")) {
        low = 70000, high = 71000;
    } else {
        return false;
    }
    return true;
}

// A typed frequency text with a decimal comma read as the point.
QString PointText(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t;
}

}  // namespace

// --- plain building -----------------------------------------------------------------------------------

void LogSQL::Reset(const QString& sSQLBase)
{
    sSQLText = sSQLBase;
    sSQLConnector.clear();
}

// Adds raw text and leaves the connector alone, so the next Append still behaves as the last
// condition or Reset left it.
void LogSQL::Add(const QString& sSQLAdd)
{
    sSQLText += sSQLAdd;
}

void LogSQL::AddStringValue(const QString& sString)
{
    sSQLText += Dao::QuoteText(sString);
}

// The parentheses keep a condition with OR in it whole, because AND binds tighter in SQL. The
// connector is empty for the first condition and AND from then on, giving (a OR b) AND (c).
void LogSQL::Append(const QString& condition)
{
    sSQLText += sSQLConnector + QLatin1Char('(') + condition + QLatin1Char(')');
    sSQLConnector = kAnd;
}

// Always returns false, so a matcher can report and leave in one statement. The matchers refuse
// before they call Append, so a refused field adds nothing to the SQL text.
bool LogSQL::Refuse(const QString& message, int bits)
{
    LogWindowLink::Current().LogComment(message, bits);
    return false;
}

// The left joins keep a Tavo row that has no matching award, address or station row; its columns
// from those tables are NULL. The nested parentheses are required by the Access SQL dialect when
// more than two tables are joined.
const QString& LogSQL::FourTableJoin()
{
    static const QString join = QStringLiteral(
        "SELECT Tavo.*, Awards.*, Address.*, StationInfo.* FROM ((Tavo LEFT JOIN Awards ON Tavo.TavoIndex = "
        "Awards.TavoIndex) LEFT JOIN Address ON Tavo.TavoIndex = Address.TavoIndex) LEFT JOIN StationInfo ON "
        "Tavo.InfoIndex = StationInfo.InfoIndex");
    return join;
}

// Only names in the key list can become a sort column; an unknown or empty sort type falls back to
// time order. [When] as second key orders rows with equal keys by time. The leading blank lets the
// clause follow any query text directly.
QString LogSQL::SortBy(const QString& sSortType)
{
    static const QStringList keys{"CALL", "FREQUENCY", "PREFIX", "ZONE", "QSLSENT", "GRID"};
    const QString upper = sSortType.toUpper();
    if (keys.contains(upper))
        return QStringLiteral(" ORDER BY ") + Col(sSortType) + QStringLiteral(", [When]");
    if (upper == QLatin1String("REVERSE"))
        return QStringLiteral(" ORDER BY [When] DESC");
    return QStringLiteral(" ORDER BY [When]");
}

// Removes a leading operator from sValue and returns its SQL spelling, so "=<" and "!=" come back
// as "<=" and "<>". An empty result means none was typed, and sValue is then unchanged; callers
// treat that differently from a typed "=".
QString LogSQL::OperatorParse(QString& sValue)
{
    static const struct {
        const char* typed;
        const char* op;
    } kTwo[] = {{"<=", "<="}, {">=", ">="}, {"<>", "<>"}, {"=<", "<="}, {"=>", ">="}, {"><", "<>"}, {"!=", "<>"}};
    // The two-character forms must be tried first; otherwise "<=5" would be read as "<" with the
    // value "=5".
    for (const auto& t : kTwo) {
        if (sValue.startsWith(QLatin1String(t.typed))) {
            sValue.remove(0, 2);
            return QLatin1String(t.op);
        }
    }
    if (sValue.isEmpty())
        return QString();
    const QChar c = sValue.at(0);
    if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=') || c == QLatin1Char('~')) {
        sValue.remove(0, 1);
        return QString(c);
    }
    if (c == QLatin1Char('!')) {
        sValue.remove(0, 1);
        return QStringLiteral("<>");
    }
    return QString();
}

// --- date and time window, band ----------------------------------------------------------------------

bool LogSQL::MatchDateTimeRange(const QString& sDate, const QString& sTime, int iRangeMinutes)
{
    int month = 0, day = 0, year = 0;
    QString error;
    QString time = sTime;
    if (!MVal::DateParse(sDate, month, day, year, false, error) || !MVerify::TimeVerify(time, error))
        throw RtException(RtErr::TypeMismatch);
    // The window is kept in seconds as a 16-bit number, as it always was.
    if (std::abs(iRangeMinutes) * 60 > 32767)
        throw RtException(RtErr::Overflow);
    // Calendar arithmetic carries the window over midnight, month and year ends, which adding
    // minutes to the packed number could not do. UTC keeps daylight-saving jumps out of it.
    const QDateTime x(QDate(MTime::FullYear(year), month, day),
                      QTime(time.left(2).toInt(), time.right(2).toInt()), Qt::UTC);
    // Packs the date and a five-digit time into one sortable number. For 1 January 2024 00:10 with
    // 30 minutes, the low end is 31 December 2023 23:40, or 2023123102340, and the high end is
    // 2024010100040. These exceed 32 bits, hence qint64.
    auto key = [](const QDateTime& t) {
        const qint64 date = qint64(t.date().year()) * 10000 + t.date().month() * 100 + t.date().day();
        return QString::number(date * 100000 + t.time().hour() * 100 + t.time().minute());
    };
    const QDateTime low = x.addSecs(-qint64(iRangeMinutes) * 60);
    const QDateTime high = x.addSecs(qint64(iRangeMinutes) * 60);
    sSQLText += QStringLiteral("([When]>=") + key(low) + QStringLiteral(" AND [When]<=") + key(high) + QLatin1Char(')');
    sSQLConnector = kAnd;
    return true;
}

// Finds the band that holds a frequency typed in MHz and returns its edges in kHz. When the text
// is unreadable or lies in no band the result is false and the output arguments are left
// untouched.
bool LogSQL::BandEdges(const QString& sFreqMHz, int32_t& lLowKHz, int32_t& lHighKHz)
{
    double roundedKHz = 0;
    try {
        roundedKHz = MVal::MHzTextToKHz(sFreqMHz);
    } catch (const RtException&) {
        return false;
    }
    // A typed frequency can be any size ("1e303"); one beyond 32-bit kHz lies in no band.
    if (!(roundedKHz > 0 && roundedKHz <= double(INT32_MAX)))
        return false;
    const int32_t kHz = int32_t(roundedKHz);
    int32_t low = 0, high = 0;
    const int band = MBandsModes::BandFromFrequency(kHz);
    if (band > 0) {
        low = MBandsModes::Table().lBandLowKHz[size_t(band)];
        high = MBandsModes::Table().lBandHighKHz[size_t(band)];
    } else if (!(ExtraBand(QStringLiteral("2190M"), low, high) && kHz >= low && kHz <= high) &&
               !(ExtraBand(QStringLiteral("60M"), low, high) && kHz >= low && kHz <= high) &&
               !(ExtraBand(QStringLiteral("4M"), low, high) && kHz >= low && kHz <= high)) {
        return false;
    }
    lLowKHz = low;
    lHighKHz = high;
    return true;
}

// Returns false without a message when the frequency lies in no band. Otherwise it passes both
// edges through MatchNumber as a two-part list, for example ">=5100,<=5500", under the name that
// compares in kHz.
bool LogSQL::MatchBand(const QString& sFreqMHz)
{
    int32_t low = 0, high = 0;
    if (!BandEdges(sFreqMHz, low, high))
        return false;
    return MatchNumber(QStringLiteral("FrequencyKHz"),
                       QStringLiteral(">=") + QString::number(low) + QStringLiteral(",<=") + QString::number(high));
}

// --- numeric, date and time fields ---------------------------------------------------------------------

// One piece of the frequency field: a band name or a number of MHz.
bool LogSQL::FrequencyPiece(const QString& op, const QString& piece, QString& condition)
{
    // Text that is not a number is taken as a band name, with the extra bands tried before the
    // table.
    if (!MVal::IsNumericText(piece)) {
        const QString name = piece.toUpper();
        int32_t low = 0, high = 0;
        if (!ExtraBand(name, low, high)) {
            const int band = MBandsModes::BandFromName(name);
            if (band <= 0)
                return Refuse(QStringLiteral("Frequency must be 0-30000.000"));
            low = MBandsModes::Table().lBandLowKHz[size_t(band)];
            high = MBandsModes::Table().lBandHighKHz[size_t(band)];
        }
        const QString c = Col(QStringLiteral("Frequency"));
        const QString l = QString::number(low), h = QString::number(high);
        // A band is an interval, so each operator needs the proper edge: "<" means below the low
        // edge, "<=" up to the high edge, ">" above the high edge and ">=" from the low edge.
        // "<>60M" becomes (column<5100 OR column>5500).
        if (op == QLatin1String("="))
            condition = QStringLiteral("%1>=%2 AND %1<=%3").arg(c, l, h);
        else if (op == QLatin1String("<>"))
            condition = QStringLiteral("(%1<%2 OR %1>%3)").arg(c, l, h);
        else if (op == QLatin1String("<"))
            condition = QStringLiteral("(%1<%2 AND %1>-1)").arg(c, l);
        else if (op == QLatin1String("<="))
            condition = QStringLiteral("(%1<=%2 AND %1>-1)").arg(c, h);
        else if (op == QLatin1String(">"))
            condition = c + QLatin1Char('>') + h;
        else
            condition = c + QStringLiteral(">=") + l;
        return true;
    }
    // The check gets a copy, because the value is read below from the text as typed.
    QString checked = piece;
    QString message;
    if (!MVerify::FrequencyVerify(checked, message))
        return Refuse(message);
    // A frequency typed with decimals is that frequency; a whole number of MHz is any frequency in that
    // MHz, however the locale groups its thousands ("10368", "10,368", "10 368").
    bool decimals = false;
    const double mhz = MVal::LocaleNumberValue(piece, &decimals);
    if (decimals || mhz != std::floor(mhz)) {
        // Rounds to whole hertz before converting to kHz, which removes binary fraction noise:
        // 14.0745 MHz gives 14074.5.
        const double kHz = std::nearbyint(mhz * 1000000) / 1000;
        condition = NumberCondition(op, Col(QStringLiteral("Frequency")), NumberText(kHz));
    } else {
        condition = NumberCondition(op, Col(QStringLiteral("Mhz")), NumberText(mhz));
    }
    return true;
}

// Reads a list of pieces, each with its own operator, joined by AND for "," and OR for ";".
// FrequencyKHz with ">=7000,<=7200;14100" asks for 7000 to 7200 or exactly 14100, because AND
// binds tighter than OR. The value is passed by copy since the loop consumes it.
bool LogSQL::MatchNumber(const QString& sFieldName, QString sFieldValue)
{
    const QString upper = sFieldName.toUpper();
    const NumberKind kind = KindOf(upper);
    if (kind == NumberKind::None) {
        LogWindowLink::Current().FieldSelect(QStringLiteral("DateText"), 0);
        return Refuse(QStringLiteral("SQL MatchNumber Err..."), 13);
    }
    // For FrequencyMHz this name is no real column and goes unused; the empty-value branch and
    // FrequencyPiece choose between Mhz and Frequency themselves.
    const QString column = Col(kind == NumberKind::FrequencyKHz ? QStringLiteral("Frequency") : sFieldName);
    QString list;
    QString joiner;
    bool more = true;
    while (more) {
        QString op = OperatorParse(sFieldValue);
        if (op.isEmpty())
            op = QStringLiteral("=");
        if (op == QLatin1String("~"))
            return Refuse(QStringLiteral("~ not allowed with numeric or date/time fields"));

        // The next piece ends at ";" (OR follows) or "," (AND follows); a "," inside a frequency that
        // continues with a digit is its decimal comma.
        qsizetype cut = -1;
        // Set once the piece has its decimal mark, so a later comma separates. "14,074,21" is read
        // as 14,074 followed by 21, while in "14, 21" the blank after the comma already makes it a
        // separator.
        bool point = false;
        for (qsizetype i = 0; i < sFieldValue.size(); ++i) {
            const QChar c = sFieldValue.at(i);
            if (c == QLatin1Char(';')) {
                cut = i;
                break;
            }
            if (c == QLatin1Char('.'))
                point = true;
            if (c == QLatin1Char(',')) {
                // isDigit also accepts digits of other scripts; the code limit narrows the test to
                // 0 to 9.
                const bool decimal = kind == NumberKind::FrequencyMHz && !point && i + 1 < sFieldValue.size() &&
                                     sFieldValue.at(i + 1).isDigit() && sFieldValue.at(i + 1).unicode() < 128;
                if (!decimal) {
                    cut = i;
                    break;
                }
                point = true;
            }
        }
        QString piece;
        QString nextJoiner;
        if (cut >= 0) {
            piece = sFieldValue.left(cut).trimmed();
            nextJoiner = sFieldValue.at(cut) == QLatin1Char(';') ? kOr : kAnd;
            // The loop goes on even when nothing is left after the separator. That last empty
            // piece asks for an empty field, so "14;" means 14 or empty.
            sFieldValue = sFieldValue.mid(cut + 1);
        } else {
            piece = sFieldValue.trimmed();
            more = false;
        }

        QString condition;
        // An empty piece searches for the empty marker -2 and "?" for the marker -1. Both are
        // marks and not quantities, so ordering comparisons with them are refused. A lone "="
        // finds empty fields and a lone "<>" finds filled ones.
        if (piece == QLatin1String("?") || piece.isEmpty()) {
            if (op != QLatin1String("=") && op != QLatin1String("<>"))
                return Refuse(QStringLiteral("Only equal or not-equal tests allowed with ? or null"));
            const QString c = kind == NumberKind::FrequencyMHz ? Col(QStringLiteral("Mhz")) : column;
            condition = NumberCondition(op, c, piece.isEmpty() ? QStringLiteral("-2") : QStringLiteral("-1"));
        } else {
            QString value = piece;
            QString message;
            switch (kind) {
            case NumberKind::Date: {
                if (!MVerify::DateVerify(QString(), value, TavoInfo::Current().bEuroDate, message))
                    return Refuse(DateLabel(upper) + message);
                // The check and the conversion must use the same day and month order, or a date
                // such as 3/4 would be verified one way and searched another.
                const int32_t number = MTime::DateToNumber(value, TavoInfo::Current().bEuroDate);
                condition = NumberCondition(op, column, QString::number(number));
                break;
            }
            case NumberKind::Time:
                if (!MVerify::TimeVerify(value, message))
                    return Refuse(message);
                condition = NumberCondition(op, column, value);
                break;
            case NumberKind::CQZone:
                if (!MVerify::CQZoneVerify(value, message))
                    return Refuse(message);
                condition = NumberCondition(op, column, value);
                break;
            case NumberKind::ITUZone:
                if (!MVerify::ITUZoneVerify(value, message))
                    return Refuse(message);
                condition = NumberCondition(op, column, value);
                break;
            case NumberKind::Power:
                if (!MVerify::PowerVerify(value, TavoDB::Get().bPowerSingle, message))
                    return Refuse(message);
                condition = NumberCondition(op, column, NumberText(PointText(value).toDouble()));
                break;
            case NumberKind::FrequencyKHz: {
                // Only the builder's own band edges come here; anything else is still read as a number.
                bool ok = false;
                const double kHz = piece.toDouble(&ok);
                if (!ok || !std::isfinite(kHz))
                    return Refuse(QStringLiteral("Frequency must be 0-30000.000"));
                condition = NumberCondition(op, column, NumberText(kHz));
                break;
            }
            case NumberKind::FrequencyMHz:
                // FrequencyPiece has already logged its refusal, so only the result is passed on.
                if (!FrequencyPiece(op, piece, condition))
                    return false;
                break;
            case NumberKind::None:
                break;
            }
        }
        // The separator found behind a piece belongs in front of the next one, so it is held over
        // for one turn; the first piece gets none.
        list += joiner + condition;
        joiner = nextJoiner;
    }
    Append(list);
    return true;
}

// --- text fields -----------------------------------------------------------------------------------------

// The piece of one text value: the field, the operator and the value part. False after a refusal.
bool LogSQL::StringPiece(const QString& field, const QString& typed, QString& piece)
{
    const QString upper = field.toUpper();
    const QString c = Col(field);
    QString rest = typed;
    QString op = OperatorParse(rest);
    const QString v = rest.trimmed();
    // Plain text is a loose search that may gain alternatives, while a typed operator asks for the
    // value itself. "SSB" in the Mode field also finds LSB and USB, but "=SSB" finds only SSB.
    const bool hadOperator = !op.isEmpty();

    // An operator alone tests whether the field is filled. Both NULL and an empty string count as
    // empty, so both appear in either test.
    if (hadOperator && v.isEmpty()) {
        if (op == QLatin1String("="))
            piece = QStringLiteral("%1 IS NULL OR %1=''").arg(c);
        else if (op == QLatin1String("<>"))
            piece = QStringLiteral("%1 IS NOT NULL AND %1<>''").arg(c);
        else
            return Refuse(QStringLiteral("Can't use ") + op + QStringLiteral(" without a value"));
        return true;
    }

    QString sqlOp = hadOperator ? op : QStringLiteral("=");
    QString valuePart = Dao::QuoteText(v);
    bool rules = true;
    // "~" searches for the value anywhere in the field, so "~ham" becomes a LIKE on *ham*. The
    // field rules are skipped because a fragment of a grid or prefix would not pass their checks.
    if (op == QLatin1String("~")) {
        sqlOp = QStringLiteral(" LIKE ");
        valuePart = Dao::QuoteText(QLatin1Char('*') + v + QLatin1Char('*'));
        rules = false;
    } else if (hadOperator && HasWildcard(v)) {
        if (op == QLatin1String("="))
            sqlOp = QStringLiteral(" LIKE ");
        else if (op == QLatin1String("<>"))
            sqlOp = QStringLiteral(" NOT LIKE ");
        rules = false;
    }
    bool wholeValue = false;  // the rule's value part replaces the null alternative of "<>"

    if (rules) {
        QString message;
        // Extends the value part with further complete comparisons, giving c='A' OR c='B'. It
        // writes "=" itself, so it is called only when no operator was typed.
        auto alternatives = [&](const QStringList& more) {
            for (const QString& alt : more)
                valuePart += kOr + c + QLatin1Char('=') + Dao::QuoteText(alt);
        };
        if ((upper == QLatin1String("CALL") || upper == QLatin1String("MYCALL")) && !hadOperator) {
            const qsizetype slash = v.indexOf(QLatin1Char('/'));
            // Finds a call logged with its two parts the other way round: "A/B" also searches
            // "B/A". The slash must be the only one and have text on both sides.
            if (slash > 0 && slash < v.size() - 1 && v.count(QLatin1Char('/')) == 1)
                alternatives({v.mid(slash + 1) + QLatin1Char('/') + v.left(slash)});
        } else if ((upper == QLatin1String("COUNTY") || upper == QLatin1String("MYCOUNTY")) && !hadOperator) {
            // The county list's spelling is searched too; a text it cannot spell, as other countries'
            // counties may be, is searched as typed.
            QString name = v;
            if (MVerify::CountyNameNormalize(name, QString(), message) && name.compare(v, Qt::CaseInsensitive) != 0)
                alternatives({name});
        } else if (upper == QLatin1String("GRID") || upper == QLatin1String("MYGRID")) {
            QString grid = v;
            if (!MVerify::GridVerify(grid, message))
                return Refuse(message);
            valuePart = Dao::QuoteText(grid);
            wholeValue = true;
        } else if (upper == QLatin1String("IOTA") || upper == QLatin1String("MYIOTA")) {
            QString iota = v;
            if (!MVerify::IOTAVerify(iota, message))
                return Refuse(message);
            valuePart = Dao::QuoteText(iota);
            wholeValue = true;
        } else if (upper == QLatin1String("MYLATITUDE") || upper == QLatin1String("MYLONGITUDE")) {
            int position = 1;
            QString formatted;
            float value = 0;
            const bool ok = upper == QLatin1String("MYLATITUDE")
                                ? MVerify::LatitudeVerify(v, position, formatted, value, message)
                                : MVerify::LongitudeVerify(v, position, formatted, value, message);
            if (!ok)
                return Refuse(message);
            wholeValue = true;
        } else if (upper == QLatin1String("MODE") && !hadOperator) {
            const QString mode = v.toUpper();
            if (mode == QLatin1String("SSB")) {
                alternatives({QStringLiteral("LSB"), QStringLiteral("USB")});
            } else if (mode == QLatin1String("PHONE") || mode == QLatin1String("DATA")) {
                // PHONE and DATA are groups, so the typed word is replaced by all modes of that
                // type in the table. The first becomes the main value and the rest its
                // alternatives; with no such mode the word is searched as typed.
                const int type = mode == QLatin1String("PHONE") ? MBandsModes::TypePhone : MBandsModes::TypeData;
                const MBandsModes::Tables& t = MBandsModes::Table();
                QStringList rows;
                for (int r = 1; r <= t.ModeCount(); ++r) {
                    if (t.iModeType.at(r) == type)
                        rows << MBandsModes::ModeKey(r);
                }
                if (!rows.isEmpty()) {
                    valuePart = Dao::QuoteText(rows.takeFirst());
                    alternatives(rows);
                }
            }
        } else if (upper == QLatin1String("PREFIX") || upper == QLatin1String("MYPREFIX")) {
            // The prefix must be known even after an operator, except for "?", which is searched
            // literally.
            if (v != QLatin1String("?")) {
                const int row = MPrefixes::PrefixToIndex(v);
                if (row <= 0)
                    return Refuse(QStringLiteral("Unknown prefix '") + v + QLatin1Char('\''));
                if (!hadOperator) {
                    const MPrefixes::Tables& t = MPrefixes::Table();
                    QStringList old;
                    // Plain text also finds contacts logged under a country's old prefixes, ten at
                    // most. When there are any, the country's prefix from the table takes the
                    // place of the typed one.
                    for (int i = 1; i <= t.iOldPrefixCount && old.size() < 10; ++i) {
                        if (t.iOldPrefixCountry[size_t(i)] == row)
                            old << t.sOldPrefix[size_t(i)];
                    }
                    if (!old.isEmpty()) {
                        valuePart = Dao::QuoteText(t.sCountryPrefix[size_t(row)]);
                        alternatives(old);
                    }
                }
            }
        }
    }
    // In SQL, NULL<>'x' is not true, so rows without a value would drop out of a "not equal"
    // search. This brings them back, for NOT LIKE as well; fields with a verified whole value go
    // without it.
    if (op == QLatin1String("<>") && !wholeValue)
        valuePart += kOr + c + QStringLiteral(" IS NULL");
    piece = c + sqlOp + valuePart;
    return true;
}

// The empty first entry is only a placeholder, because MatchStrings reads its values from index 1.
bool LogSQL::MatchString(const QString& sFieldName, const QString& sFieldValue)
{
    return MatchStrings(sFieldName, {QString(), sFieldValue}, false);
}

// The list is 1-based and must hold at least one value after index 0. All pieces are built before
// anything is appended, so one refused value leaves the SQL text as it was.
bool LogSQL::MatchStrings(const QString& sFieldName, const QStringList& sFieldValues, bool bUseOr)
{
    QStringList pieces;
    for (qsizetype i = 1; i < sFieldValues.size(); ++i) {
        QString piece;
        if (!StringPiece(sFieldName, sFieldValues.at(i), piece))
            return false;
        pieces << piece;
    }
    // With several values, a piece that holds alternatives keeps them together.
    if (pieces.size() > 1) {
        for (QString& piece : pieces) {
            if (piece.contains(kOr) || piece.contains(kAnd))
                piece = QLatin1Char('(') + piece + QLatin1Char(')');
        }
    }
    Append(pieces.join(bUseOr ? kOr : kAnd));
    return true;
}

// --- search by example ---------------------------------------------------------------------------------

bool LogSQL::MatchLogFields(const LogEntry& e)
{
    // Pairs a typed value with the field it searches. The number flag picks MatchNumber or
    // MatchString, and control with index names the input that gets the focus after a refusal.
    struct Item {
        QString value;
        const char* field;
        bool number;
        const char* control;
        int index;
    };
    const StationInfo& s = e.x_oStationInfo;
    // The order matters to the operator: fields are checked from the top, and the first refused
    // one gets the message and the focus.
    std::vector<Item> items = {
        {e.x_qsodate, "Date", true, "DateText", 0},
        {e.x_qsotime, "Time", true, "TimeText", 0},
        {e.x_qsotime_off, "TimeOff", true, "TimeOffText", 0},
        {e.x_callsign, "Call", false, "CallText", 0},
        {e.x_frequency, "FrequencyMHz", true, "FreqText", 0},
        {e.x_rstin, "RSTIn", false, "RSTInText", 0},
        {e.x_rstout, "RSTOut", false, "RSTOutText", 0},
        {e.x_mode, "Mode", false, "ModeText", 0},
        {e.x_power, "Power", true, "PowerText", 0},
        {e.x_prefix, "Prefix", false, "PrefixText", 0},
        {e.x_country, "Country", false, "CountryText", 0},
        {e.x_zone, "Zone", true, "ZoneText", 0},
        {e.x_qslsent, "QSLSent", true, "QSLSentText", 0},
        {e.x_qslrcvd, "QSLRcvd", true, "QSLRcvdText", 0},
        {e.x_lotw_sent, "LOTWSent", true, "LOTWSentText", 0},
        {e.x_lotw_rcvd, "LOTWRcvd", true, "LOTWRcvdText", 0},
        {e.x_eqsl_sent, "eQSLSent", true, "eQSLSentText", 0},
        {e.x_eqsl_rcvd, "eQSLRcvd", true, "eQSLRcvdText", 0},
        {e.x_qslvia, "QSLVia", false, "QSLViaText", 0},
        {e.x_qth, "QTH", false, "QTHText", 0},
        {e.x_name, "Name", false, "NameText", 0},
        {e.x_notes, "Notes", false, "NotesText", 0},
        {e.x_grid, "Grid", false, "GridText", 0},
        {e.x_iota, "IOTA", false, "IOTAText", 0},
        {e.x_satellite_name, "SatelliteName", false, "SatelliteNameText", 0},
        {e.x_satellite_mode, "SatelliteMode", false, "SatelliteModeText", 0},
        {e.x_contest_out, "ContestOut", false, "ContestOutText", 0},
        {e.x_contest_in, "ContestIn", false, "ContestInText", 0},
        {e.x_county, "County", false, "CountyText", 0},
        {e.x_state, "State", false, "StateText", 0},
    };
    static const char* const kAwardFields[9] = {"ADate1", "ADate2", "ADate3", "ADate4", "ADate5",
                                                "ADate6", "ADate7", "ADate8", "ADate9"};
    // Award values count from 1 and the name array from 0. kAwardCount must not exceed the nine
    // names here; the address loop below has the same tie to its five names.
    for (int i = 1; i <= LogEntry::kAwardCount; ++i)
        items.push_back({e.x_award(i), kAwardFields[i - 1], true, "AwardText", i});
    const std::vector<Item> station = {
        {s.sMyCallsign, "MyCall", false, "StationCallText", 0},
        {s.sMyOperator, "MyOperator", false, "StationOperatorText", 0},
        {s.sMyLatitude, "MyLatitude", false, "StationLatitudeText", 0},
        {s.sMyLongitude, "MyLongitude", false, "StationLongitudeText", 0},
        {s.sMyGrid, "MyGrid", false, "StationGridText", 0},
        {s.sMyIOTA, "MyIOTA", false, "StationIOTAText", 0},
        {s.sMyCQZone, "MyCQZone", true, "StationCQZoneText", 0},
        {s.sMyITUZone, "MyITUZone", true, "StationITUZoneText", 0},
        {s.sMyCity, "MyCity", false, "StationCityText", 0},
        {s.sMyState, "MyState", false, "StationStateText", 0},
        {s.sMyCounty, "MyCounty", false, "StationCountyText", 0},
        {s.sMyPrefix, "MyPrefix", false, "StationPrefixText", 0},
        {s.sMyCountry, "MyCountry", false, "StationCountryText", 0},
    };
    items.insert(items.end(), station.begin(), station.end());
    static const char* const kAddressFields[5] = {"Address1", "Address2", "Address3", "Address4", "Address5"};
    for (int i = 1; i <= LogEntry::kAddressCount; ++i)
        items.push_back({e.x_address(i), kAddressFields[i - 1], false, "AddressText", i});

    // Conditions are collected on an empty base first, because whether a WHERE is needed is known
    // only after all fields have been seen.
    Reset(QString());
    for (const Item& item : items) {
        // A blank field sets no condition. To search for records where it is empty, the operator
        // types "=" there.
        if (item.value.isEmpty())
            continue;
        const QString field = QLatin1String(item.field);
        const bool ok = item.number ? MatchNumber(field, item.value) : MatchString(field, item.value);
        if (!ok) {
            LogWindowLink::Current().FieldSetFocus(QLatin1String(item.control), item.index);
            return false;
        }
    }
    const QString conditions = sSQLText;
    const QString sort = SortBy(TavoInfo::Current().sLogSortBy);
    // With no conditions the query returns the whole log. The text now ends with its sort clause,
    // so no further condition may be appended to it.
    Reset(conditions.isEmpty() ? FourTableJoin() + sort : FourTableJoin() + QStringLiteral(" WHERE ") + conditions + sort);
    return true;
}
