#include "importexport/TextFormat.h"

#include "core/MMsgBox.h"
#include "core/MStrings.h"
#include "core/MTime.h"
#include "core/MVal.h"
#include "core/MVerify.h"
#include "importexport/ImportDriver.h"
#include "logdb/LogEntry.h"
#include "logdb/NotesItems.h"
#include "refdata/MBandsModes.h"
#include "refdata/MVerifyLists.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace MImport {

namespace {

// --- the own format ---------------------------------------------------------------------------------------

struct Column {
    int start;  // first column, counting from 1
    int width;
    bool right;  // right-aligned (padded with leading blanks)
    QString LogEntry::*member;
};

// The fields in column order; the award dates (355-426) and the sort key are placed apart.
const Column kColumns[] = {
    {5, 8, false, &LogEntry::x_qsodate},     {19, 4, true, &LogEntry::x_qsotime},
    {23, 4, true, &LogEntry::x_qsotime_off}, {27, 15, false, &LogEntry::x_callsign},
    {42, 8, true, &LogEntry::x_frequency},   {58, 7, false, &LogEntry::x_rstout},
    {65, 7, false, &LogEntry::x_rstin},      {72, 4, true, &LogEntry::x_mode},
    {76, 4, true, &LogEntry::x_power},       {80, 2, true, &LogEntry::x_zone},
    {82, 40, false, &LogEntry::x_qth},       {122, 7, false, &LogEntry::x_prefix},
    {129, 30, false, &LogEntry::x_country},  {159, 40, false, &LogEntry::x_qslvia},
    {199, 8, false, &LogEntry::x_qslsent},   {207, 8, false, &LogEntry::x_qslrcvd},
    {215, 40, false, &LogEntry::x_name},     {255, 100, false, &LogEntry::x_notes},
    {427, 20, false, &LogEntry::x_county},   {447, 4, false, &LogEntry::x_state},
    {451, 8, false, &LogEntry::x_grid},      {459, 8, false, &LogEntry::x_iota},
};
constexpr int kAwardStart = 355;
constexpr int kAwardWidth = 8;

void Put(QString& line, int start, int width, bool right, const QString& value)
{
    QString text = MStrings::ControlsAsBlanks(value).left(width);
    if (right)
        text = text.rightJustified(width, QLatin1Char(' '));
    line.replace(start - 1, text.size(), text);
}

// The frequency in MHz with three decimals; "?" and other non-numbers as 0.000.
QString FrequencyText(const QString& frequency)
{
    bool ok = false;
    const double mhz = QString(frequency).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    return QString::number(ok ? mhz + 0.0 : 0.0, 'f', 3);
}

// yymmdd of a mm/dd/yy date text.
QString SortKey(const QString& date)
{
    if (date == QLatin1String("?"))
        return QStringLiteral("??");
    if (date.isEmpty())
        return QString();
    return date.right(2) + date.left(2) + date.mid(3, 2);
}

QString Cols(const QString& line, int first, int last)
{
    return line.mid(first - 1, last - first + 1);
}

QString Trimmed(const QString& line, int first, int last)
{
    return Cols(line, first, last).trimmed();
}

// --- frequencies ------------------------------------------------------------------------------------------

// A frequency that lies in no band is not what a log file can have meant (a number of another unit, a
// slipped digit), and the entry's checks refuse it. The reader names the file's own text in the review
// where that differs from the value the checks read, whether a conversion of the format made the value
// (a Cabrillo "1200") or the locale read grouped digits ("14,025.0"). Texts the checks refuse for another
// reason are left to them; 0 is no frequency.
void BandCheck(ImportDriver& driver, const QString& mhz, const QString& written)
{
    QString kept = mhz;
    QString message;
    if (!MVerify::FrequencyVerify(kept, message))
        return;
    message = MVerify::FrequencyNoBand(kept, written);
    if (!message.isEmpty())
        driver.ReviewFor(message + QStringLiteral(", use ? for unknown"), QStringLiteral("FreqText"));
}

// --- Cabrillo -------------------------------------------------------------------------------------------

enum CabrilloLayout : int { LayoutNone = 0, LayoutSweepstakes = 8, LayoutReportExchange = 10 };

int CabrilloLayoutOf(const QString& contest)
{
    static const QHash<QString, int> layouts = {
        {"ARRL-10", LayoutReportExchange},      {"ARRL-160", LayoutReportExchange},
        {"ARRL-DX-CW", LayoutReportExchange},   {"ARRL-DX-SSB", LayoutReportExchange},
        {"ARRL-VHF-JAN", LayoutReportExchange}, {"ARRL-VHF-JUN", LayoutReportExchange},
        {"ARRL-VHF-SEP", LayoutReportExchange}, {"ARRL-RTTY", LayoutReportExchange},
        {"ARRL-SS-CW", LayoutSweepstakes},      {"ARRL-SS-SSB", LayoutSweepstakes},
    };
    return layouts.value(contest.toUpper(), LayoutNone);
}

// The fields of one QSO line as its contest's layout names them.
struct CabrilloQso {
    QString frequency;  // the field as written
    QString mode;       // upper case
    QString date;       // yyyy-mm-dd as written
    QString time;
    QString call;
    QString reportSent;
    QString reportReceived;
    QString section;
    QStringList sent;      // the sent exchange items of the notes, in order
    QStringList received;  // the same for the received exchange
    bool lacksFields = false;  // the line ends before the received exchange is whole
};

// The columns between the fields of each layout. A line whose text reaches into one of them was not
// written in these columns: read by columns, its values would slide into their neighbours.
constexpr int kCommonGaps[] = {5, 11, 14, 25, 30};
constexpr int kReportExchangeGaps[] = {44, 48, 55, 69, 73, 80};
constexpr int kSweepstakesGaps[] = {41, 46, 48, 51, 55, 66, 71, 73, 76, 80};

template <size_t N>
bool GapsBlank(const QString& line, const int (&gaps)[N])
{
    for (const int gap : gaps)
        if (!Cols(line, gap, gap).trimmed().isEmpty())
            return false;
    return true;
}

// A line in the fixed columns of its layout; false when it does not keep to them or its call column
// holds no call.
bool QsoByColumns(const QString& line, int layout, CabrilloQso& q)
{
    const bool sweepstakes = layout == LayoutSweepstakes;
    if (!GapsBlank(line, kCommonGaps) ||
        !(sweepstakes ? GapsBlank(line, kSweepstakesGaps) : GapsBlank(line, kReportExchangeGaps)))
        return false;
    q.frequency = Trimmed(line, 6, 10);
    q.mode = Trimmed(line, 12, 13).toUpper();
    q.date = Trimmed(line, 15, 24);
    q.time = Trimmed(line, 26, 29);
    if (sweepstakes) {
        q.sent = {Cols(line, 42, 45), Cols(line, 47, 47), Cols(line, 49, 50)};
        q.call = Trimmed(line, 56, 65);
        q.section = Trimmed(line, 77, 79);
        q.received = {Cols(line, 67, 70), Cols(line, 72, 72), Cols(line, 74, 75), q.section};
    } else {
        q.reportSent = Trimmed(line, 45, 47);
        q.sent = {Cols(line, 49, 54)};
        q.call = Trimmed(line, 56, 68);
        q.reportReceived = Trimmed(line, 70, 72);
        q.received = {Cols(line, 74, 79)};
    }
    q.lacksFields = q.received.last().trimmed().isEmpty();
    return MVal::IsCallsign(q.call);
}

// True for a text of the given size that is digits only.
bool DigitsOf(const QString& text, qsizetype minSize, qsizetype maxSize)
{
    return text.size() >= minSize && text.size() <= maxSize &&
           std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

bool IsReport(const QString& item)
{
    return DigitsOf(item, 2, 3);
}

// One side of a report-and-exchange line read by blanks: the report when the first item is one (a VHF
// contest sends a locator alone), the rest as the exchange.
void ReportAndExchange(QStringList items, QString& report, QStringList& exchange)
{
    if (!items.isEmpty() && IsReport(items.first()))
        report = items.takeFirst();
    exchange = items.isEmpty() ? QStringList() : QStringList{items.join(QLatin1Char(' '))};
}

// A line whose fields are separated by blanks, whatever their columns: frequency, mode, date, time, own
// call, sent exchange, call, received exchange and an optional transmitter number. The call is the one in
// the middle when both exchanges have as many items, else the one item that is a call; false when the
// date and time are not in their places or no single call can be told.
bool QsoByBlanks(const QString& line, int layout, CabrilloQso& q)
{
    const QStringList tokens =
        line.mid(line.indexOf(QLatin1Char(':')) + 1).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (tokens.size() < 6)
        return false;
    const QString& date = tokens.at(2);
    const QString& time = tokens.at(3);
    if (date.size() != 10 || date.at(4) != QLatin1Char('-') || date.at(7) != QLatin1Char('-') || !DigitsOf(time, 4, 4))
        return false;
    q.frequency = tokens.at(0);
    q.mode = tokens.at(1).toUpper();
    q.date = date;
    q.time = time;

    QStringList rest = tokens.mid(4);
    if (rest.size() % 2 == 1 && DigitsOf(rest.last(), 1, 1))
        rest.removeLast();
    qsizetype at = rest.size() % 2 == 0 ? rest.size() / 2 : -1;
    if (at < 0 || !MVal::IsCallsign(rest.at(at))) {
        at = -1;
        for (qsizetype i = 1; i < rest.size(); ++i) {
            if (!MVal::IsCallsign(rest.at(i)))
                continue;
            if (at >= 0)
                return false;
            at = i;
        }
        if (at < 0)
            return false;
    }
    q.call = rest.at(at);
    const QStringList sent = rest.mid(1, at - 1);
    const QStringList received = rest.mid(at + 1);
    if (layout == LayoutSweepstakes) {
        // Serial, precedence, check and section on each side.
        if (sent.size() != 4 || received.size() != 4)
            return false;
        q.sent = sent.mid(0, 3);
        q.section = received.at(3);
        q.received = received;
        return true;
    }
    ReportAndExchange(sent, q.reportSent, q.sent);
    ReportAndExchange(received, q.reportReceived, q.received);
    q.lacksFields = received.size() < sent.size();  // both sides send the same items
    return true;
}

// "In: " or "Out: " and the items that are not empty, joined by "/".
void NotesPart(QString& notes, QString& separator, const QString& label, const QStringList& items)
{
    QStringList present;
    for (const QString& item : items)
        if (!item.isEmpty())
            present << item;
    if (present.isEmpty())
        return;
    notes += separator + label + present.join(QLatin1Char('/'));
    separator = QStringLiteral(" ");
}

// Reads the next line, its tabs and other control characters as blanks (one each, so that the columns
// stay where they are); false with the result to return when there is none.
bool NextLine(ImportDriver& driver, QString& line, bool& bEOF, bool& result)
{
    if (!driver.ImportLineRead(line, bEOF)) {
        result = false;
        return false;
    }
    if (bEOF) {
        result = true;
        return false;
    }
    line = MStrings::ControlsAsBlanks(line);
    return true;
}

}  // namespace

// --- own format -------------------------------------------------------------------------------------------

QString TextEntryLine(const LogEntry& e)
{
    QString line(kTextLineWidth, QLatin1Char(' '));
    Put(line, 1, 4, false, QStringLiteral("462,"));
    Put(line, 13, 6, false, SortKey(e.x_qsodate));
    for (const Column& c : kColumns) {
        const QString& value = e.*c.member;
        Put(line, c.start, c.width, c.right, c.member == &LogEntry::x_frequency ? FrequencyText(value) : value);
    }
    for (int i = 1; i <= LogEntry::kAwardCount; ++i)
        Put(line, kAwardStart + kAwardWidth * (i - 1), kAwardWidth, false, e.x_award(i));
    return line;
}

void TextEntryRead(const QString& line, LogEntry& e)
{
    for (const Column& c : kColumns)
        e.*c.member = Trimmed(line, c.start, c.start + c.width - 1);
    // The writer puts a point; a file made by hand or by another program may have a decimal comma, which
    // means the same in every locale.
    if (MVal::PlainNumber number; number.Read(e.x_frequency))
        e.x_frequency.replace(QLatin1Char(','), QLatin1Char('.'));
    e.x_mode = MBandsModes::ModeNormalize(e.x_mode);
    for (int i = 1; i <= LogEntry::kAwardCount; ++i) {
        const int start = kAwardStart + kAwardWidth * (i - 1);
        e.x_award(i, Trimmed(line, start, start + kAwardWidth - 1));
    }
}

bool TextImport(ImportDriver& driver, LogEntry& entry, bool& bEOF)
{
    QString line;
    bool result = false;
    if (!NextLine(driver, line, bEOF, result))
        return result;
    try {
        TextEntryRead(line, entry);
        // The writer fills every column: a last line shorter than that, without its line end, was cut off.
        if (line.size() < kTextLineWidth && driver.LastLineUnended())
            ++driver.counts.lCutShort;
        BandCheck(driver, entry.x_frequency, entry.x_frequency);
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't read Brevon text file ") + driver.sImportFileName,
                                  QStringLiteral("Import Brevon text file"));
        return false;
    }
}

// --- Cabrillo ---------------------------------------------------------------------------------------------

QString CabrilloFrequency(const QString& field)
{
    // The band designators of both versions of the format. The bands from 47 GHz up and light lie beyond
    // the frequencies the log holds.
    static const QHash<QString, QString> codes = {
        {"9", "902"},     {"1.2", "1296"},  {"2.3", "2304"},  {"3.4", "3456"},  {"5.7", "5760"}, {"10", "10000"},
        {"24", "24000"},  {"47", "?"},      {"76", "?"},      {"119", "?"},     {"142", "?"},    {"241", "?"},
        {"300", "?"},     {"1.2G", "1296"}, {"2.3G", "2304"}, {"3.4G", "3456"}, {"5.7G", "5760"}, {"10G", "10000"},
        {"24G", "24000"}, {"47G", "?"},     {"75G", "?"},     {"122G", "?"},    {"134G", "?"},   {"241G", "?"},
        {"LIGHT", "?"},
    };
    static const QHash<QString, QString> letters = {
        {"A", "50"},   {"B", "144"},  {"C", "222"},  {"D", "432"},   {"E", "1296"},
        {"F", "2304"}, {"G", "3456"}, {"H", "5760"}, {"I", "10000"}, {"J", "24000"},
    };
    if (const auto code = codes.constFind(field.toUpper()); code != codes.cend())
        return code.value();
    bool numeric = false;
    const double value = field.toDouble(&numeric);
    if (!numeric)
        return letters.value(field.toUpper(), QStringLiteral("?"));
    // Below 30 MHz the field holds kHz, above the band's number in MHz (50, 144, 432, 1296, 10368 ...).
    // A number of a thousand or more is kHz where that lies in a band (3500 is 80 m, 10120 30 m), else
    // MHz where that does (2304, 10368); one in no band either way is read as kHz, and reviewed. Smaller
    // numbers are MHz where that is a band (50, 144, 432), else kHz where that is one (137 is 2190 m, 475
    // 630 m); one in no band either way is read as MHz, and reviewed.
    const bool kHz = value >= 1000 ? MBandsModes::InBand(value) || !MBandsModes::InBand(value * 1000)
                                   : !MBandsModes::InBand(value * 1000) && MBandsModes::InBand(value);
    if (kHz) {
        QString mhz = QString::number(value / 1000.0, 'f', 6);
        while (mhz.endsWith(QLatin1Char('0')))
            mhz.chop(1);
        if (mhz.endsWith(QLatin1Char('.')))
            mhz.chop(1);
        return mhz;
    }
    return field.left(9);
}

bool CabrilloImport(ImportDriver& driver, LogEntry& entry, bool& bEOF)
{
    QString line;
    bool result = false;
    if (!NextLine(driver, line, bEOF, result))
        return result;
    try {
        driver.bLineNoRecord = true;
        QString separator = entry.x_notes.isEmpty() ? QString() : QStringLiteral(" ");
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0 || colon > 9)
            return false;
        const QString keyword = line.left(colon).trimmed().toUpper();
        if (keyword == QLatin1String("CONTEST")) {
            driver.sContestName = line.mid(8).trimmed();
            driver.iContestType = CabrilloLayoutOf(driver.sContestName);
            return false;
        }
        if (keyword != QLatin1String("QSO"))
            return false;
        driver.bLineNoRecord = false;
        if (driver.sContestName.isEmpty()) {
            driver.NotReadNote(QStringLiteral("they came before the file's CONTEST line"));
            return false;
        }
        if (driver.iContestType == LayoutNone) {
            driver.NotReadNote(QStringLiteral("the contest '") + driver.sContestName +
                               QStringLiteral("' has no QSO layout known to Brevon"));
            return false;
        }

        // Loggers write the fields in the layout's columns or only separated by blanks; a line is read
        // by columns only when it keeps to them, so no value is ever taken from its neighbour's place.
        CabrilloQso q;
        if (!QsoByColumns(line, driver.iContestType, q)) {
            q = CabrilloQso();
            if (!QsoByBlanks(line, driver.iContestType, q)) {
                const QString example = QLatin1Char('\'') + line.trimmed() + QLatin1Char('\'');
                if (driver.LastLineUnended())
                    driver.NotReadNote(QStringLiteral("the file ends inside the line"), example);
                else
                    driver.NotReadNote(QStringLiteral("no call stands where the layout of '") + driver.sContestName +
                                           QStringLiteral("' puts it"),
                                       example);
                return false;
            }
        }
        if (q.lacksFields && driver.LastLineUnended())
            ++driver.counts.lCutShort;

        entry.x_frequency = CabrilloFrequency(q.frequency);
        BandCheck(driver, entry.x_frequency, q.frequency);
        static const QHash<QString, QString> modes = {{"CW", "CW"}, {"PH", "SSB"}, {"FM", "FM"}, {"RY", "DATA"}};
        if (const auto m = modes.constFind(q.mode); m != modes.cend())
            entry.x_mode = m.value();
        // A year the log's two-digit years cannot hold keeps its text, for the review to show.
        if (q.date.size() != 10)
            entry.x_qsodate.clear();
        else if (!MTime::YearHeld(q.date.left(4).toInt()))
            entry.x_qsodate = q.date;
        else
            entry.x_qsodate = q.date.mid(5, 2) + QLatin1Char('/') + q.date.mid(8, 2) + QLatin1Char('/') + q.date.mid(2, 2);
        entry.x_qsotime = q.time;
        NotesPart(entry.x_notes, separator, QStringLiteral("In: "), q.received);
        NotesPart(entry.x_notes, separator, QStringLiteral("Out: "), q.sent);
        // A band the log has no frequency for is kept in the notes.
        if (entry.x_frequency == QLatin1String("?") && !q.frequency.isEmpty())
            NotesPart(entry.x_notes, separator, QString(), {NotesItems::Item(NotesItems::kBand, q.frequency)});
        entry.x_callsign = q.call.left(15);
        entry.x_rstin = q.reportReceived.left(7);
        entry.x_rstout = q.reportSent.left(7);
        if (!q.section.isEmpty())
            entry.SetQTHCountryState(q.section);
        entry.x_notes = NotesItems::Cut(NotesItems::Prefixed(driver.sContestName, entry.x_notes), 100);
        for (QString* value : {&entry.x_qsodate, &entry.x_qsotime, &entry.x_mode})
            if (value->isEmpty())
                *value = QStringLiteral("?");
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't read Cabrillo file ") + driver.sImportFileName,
                                  QStringLiteral("Import Cabrillo File"));
        return false;
    }
}

// --- CT .RES ----------------------------------------------------------------------------------------------

namespace {

// The first column of the last field a line of the contest type holds, before a fifth digit of the QSO
// number moves it: a line that ends before it lacks that field.
int CTLastFieldColumn(int contestType)
{
    switch (contestType) {
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
    case 9: return 49;   // the exchange
    case 7: return 83;   // Field Day's class
    case 8: return 77;   // Sweepstakes' check
    default: return 44;  // the report: CQ WPX and others have no exchange
    }
}

}  // namespace

bool CTResImport(ImportDriver& driver, LogEntry& entry, bool& bEOF)
{
    QString line;
    bool result = false;
    if (!NextLine(driver, line, bEOF, result))
        return result;
    try {
        if (!entry.x_notes.isEmpty())
            entry.x_notes += QLatin1Char(' ');
        entry.x_qsodate = QStringLiteral("?");
        const QString month = Trimmed(line, 4, 6).toUpper();
        for (int m = 1; m <= 12; ++m)
            if (MTime::MonthName(m, true).toUpper() == month) {
                entry.x_qsodate = QString::number(m) + QLatin1Char('/') + Cols(line, 1, 2) + QLatin1Char('/') +
                                  Cols(line, 8, 9);
                break;
            }
        entry.x_qsotime = Cols(line, 11, 14);
        const int s = Cols(line, 20, 20) != QLatin1String(" ") && line.size() >= 20 ? 1 : 0;
        static const QHash<QString, QString> bands = {
            {"160", "1.8"},   {"80", "3.5"},    {"40", "7.0"},    {"30", "10.1"},   {"20", "14.0"},
            {"17", "18.068"}, {"15", "21.000"}, {"10", "28.000"}, {"6", "50"},      {"2", "144"},
            {"220", "222"},   {"222", "222"},   {"432", "432"},   {"902", "902"},   {"903", "902"},
            {"1.2", "1296"},  {"2.3", "2300"},  {"3.4", "3400"},  {"5.7", "5700"},  {"10G", "10000"},
            {"24G", "24000"},
        };
        entry.x_frequency = bands.value(Trimmed(line, 21 + s, 23 + s).toUpper(), QStringLiteral("?"));
        entry.x_mode = Trimmed(line, 25 + s, 28 + s).toUpper();
        entry.x_callsign = Trimmed(line, 30 + s, 42 + s).toUpper();
        entry.x_rstin = Trimmed(line, 44 + s, 46 + s);
        entry.x_rstout = entry.x_mode == QLatin1String("CW") ? QStringLiteral("599") : QStringLiteral("59");
        entry.x_notes +=
            NotesItems::Prefixed(driver.sContestName, QString()) + QStringLiteral(" - ") + Trimmed(line, 16, 19 + s);

        const int e = 49 + s;
        const auto add = [&entry](const QString& item) { entry.x_notes += QLatin1Char('/') + item; };
        switch (driver.iContestType) {
        case 5:  // ARRL DX
        case 9:  // ARRL VHF
            add(Trimmed(line, e, e + 3));
            break;
        case 3:  // CQ 160
        case 4:  // ARRL 10m
        case 6: {  // ARRL 160
            const QString area = Trimmed(line, e, e + 3);
            add(area);
            entry.SetQTHCountryState(area);
            break;
        }
        case 1:  // CQ WW
            entry.x_zone = Trimmed(line, e, e + 1);
            add(entry.x_zone);
            break;
        case 7: {  // ARRL Field Day: the class, its letter, the section
            QString category = Trimmed(line, 83 + s, 84 + s);
            bool ok = false;
            const int letter = Trimmed(line, 85 + s, 86 + s).toInt(&ok);
            if (ok && letter >= 65 && letter <= 75)
                category += QChar(letter);
            add(category);
            const QString section = Trimmed(line, e, e + 2).toUpper();
            add(section);
            entry.SetQTHCountryState(section);
            break;
        }
        case 8: {  // ARRL Sweepstakes: serial, precedence, check, section
            add(Trimmed(line, 44 + s, 47 + s));
            static const QHash<QString, QString> precedence = {{"04", "A"}, {"64", "B"}, {"00", "Q"}};
            add(precedence.value(Trimmed(line, 72 + s, 73 + s), QStringLiteral("?")));
            add(Trimmed(line, 77 + s, 78 + s));
            const QString section = Trimmed(line, e, e + 3);
            add(section);
            entry.SetQTHCountryState(section);
            entry.x_rstin.clear();
            entry.x_rstout.clear();
            break;
        }
        default: break;  // CQ WPX and others: the number alone
        }
        if (line.size() < CTLastFieldColumn(driver.iContestType) + s && driver.LastLineUnended())
            ++driver.counts.lCutShort;
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't read CT .res file ") + driver.sImportFileName,
                                  QStringLiteral("Import CT .RES file"));
        return false;
    }
}

}  // namespace MImport
