#include "importexport/ADIFOut.h"

#include "core/MFiles.h"
#include "core/MMsgBox.h"
#include "core/MStrings.h"
#include "core/MTime.h"
#include "core/MVal.h"
#include "core/MVerify.h"
#include "core/ProgramOptions.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "importexport/ADIFFormat.h"
#include "logdb/LogEntry.h"
#include "logdb/NotesItems.h"
#include "platform/Clock.h"
#include "platform/TextFile.h"
#include "refdata/MBandsModes.h"
#include "refdata/MCounties.h"
#include "refdata/MPrefixes.h"

#include <QDateTime>

namespace {

constexpr int kLineLimit = 80;

bool IsNumeric(const QString& text)
{
    return MVal::IsNumericText(text);
}

// Gathers the items of one record into lines.
class RecordBuilder {
public:
    // One tag: the value trimmed, nothing for an empty one; type "D", "M" or none. A value that holds
    // line breaks without the type "M" goes as one line: a reader ends such a value at its line end.
    // Tabs and other control characters go as blanks.
    void Item(const char* tag, const QString& value, const char* type = nullptr)
    {
        const bool multiLine = type && type[0] == 'M';
        const QString text = MStrings::ControlsAsBlanks(value, true);
        const QString trimmed = !multiLine && (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
                                    ? ADIFFormat::LinesJoined(text)
                                    : text.trimmed();
        if (trimmed.isEmpty())
            return;
        // The file is UTF-8: the length counts the bytes of the value as written, as the programs and
        // services that read these files count it.
        const qsizetype bytes = QtPrivate::isAscii(QStringView(trimmed)) ? trimmed.size() : trimmed.toUtf8().size();
        QString item;
        item.reserve(trimmed.size() + 32);
        item += QLatin1Char('<');
        item += QLatin1String(tag);
        item += QLatin1Char(':');
        item += QString::number(bytes);
        if (type) {
            item += QLatin1Char(':');
            item += QLatin1String(type);
        }
        item += QLatin1Char('>');
        item += trimmed;
        if (!line_.isEmpty() && line_.size() + 1 + item.size() >= kLineLimit)
            LineEnd();
        if (!line_.isEmpty())
            line_ += QLatin1Char(' ');
        line_ += item;
    }
    // A date: as the log stores it where the record keeps the stored number (any year, also one the
    // text's two-digit year would now put in another century), else the record's text.
    void Date(const char* tag, const QString& recordDate, int32_t kept)
    {
        const QDate stored(kept / 10000, kept / 100 % 100, kept % 100);
        Item(tag, kept > 0 && stored.isValid() ? stored.toString(QStringLiteral("yyyyMMdd")) : ADIFFormat::DateToADIF(recordDate),
             "D");
    }
    void LineEnd()
    {
        if (line_.isEmpty())
            return;
        text_ += line_ + QStringLiteral("\r\n");
        line_.clear();
    }
    QString Finish()
    {
        text_ += line_ + QStringLiteral(" <EOR>\r\n\r\n");
        line_.clear();
        return text_;
    }

private:
    QString text_;
    QString line_;
};

// "N042 21.500" from the station's "42 21.50 N"; empty unless the text has its three parts.
QString Coordinate(const QString& text)
{
    int position = 1;
    const QString degrees = MVal::TokenNext(text, position, QStringLiteral(" "));
    const QString minutes = MVal::TokenNext(text, position, QStringLiteral(" "));
    const QString hemisphere = MVal::TokenNext(text, position, QStringLiteral(" "));
    if (degrees.isEmpty() || minutes.isEmpty() || hemisphere.isEmpty())
        return {};
    try {
        const int d = int(MVal::ValSingle(degrees));
        const float m = MVal::ValSingle(minutes);
        return hemisphere.left(1) + QStringLiteral("%1").arg(d, 3, 10, QLatin1Char('0')) + QLatin1Char(' ') +
               QStringLiteral("%1").arg(double(m), 6, 'f', 3, QLatin1Char('0'));
    } catch (const std::exception&) {
        return {};
    }
}

// A county as ADIF writes it: "state,county" where the county list applies to the entity. Another
// entity's county (a Japanese city code) goes out as the log holds it, with the state in its own field,
// unless it holds a comma that a reader would take for the state's end.
QString County(const QString& state, const QString& county, const QString& mainPrefix)
{
    const QString s = state.trimmed();
    if (!MCounties::CountyListApplies(mainPrefix) && !county.contains(QLatin1Char(',')))
        return county.trimmed();
    const QString name = ADIFFormat::CountyForADIF(county.trimmed());
    // Without a state, a comma of the name still needs the empty state before it to read back whole.
    if (s.isEmpty())
        return name.contains(QLatin1Char(',')) ? QLatin1Char(',') + name : name;
    return s + QLatin1Char(',') + name;
}

bool IsWordChar(QChar c, QChar extra)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (!extra.isNull() && c == extra);
}

// The word after a key in the notes ("SAT: AO-7 ..." gives "AO-7"); empty when no item of the key
// stands at the start of the notes or after a blank. The text the import put into the notes from a field
// (a FREQ of "MODE:FM", a comment of "MODE: FT8 tnx") is no item.
QString NotesItem(const QString& notes, QLatin1StringView key, QChar extra)
{
    qsizetype p = NotesItems::KeyEnd(notes, key);
    if (p < 0)
        return {};
    if (p < notes.size() && notes[p] == QLatin1Char(' ')) {
        while (p < notes.size() && !IsWordChar(notes[p], extra))
            ++p;
    }
    const qsizetype start = p;
    while (p < notes.size() && IsWordChar(notes[p], extra))
        ++p;
    return notes.mid(start, p - start);
}

// The date and flag of one QSL kind: the date unless it is "?", then the flag "Y".
void Qsl(RecordBuilder& b, const LogEntry& e, const char* dateTag, const char* flagTag, const QString LogEntry::*member)
{
    const QString& value = e.*member;
    if (value.isEmpty())
        return;
    if (value != QLatin1String("?"))
        b.Date(dateTag, value, e.DateKept(member));
    b.Item(flagTag, QStringLiteral("Y"));
}

// The award dates of one award (slot first: submitted, accepted, rejected) and its credit tags.
void Award(RecordBuilder& b, const LogEntry& e, int first, const char* name, const char* submit,
           const char* accept, const char* reject, bool rejectAlways)
{
    const auto date = [&](const char* tag, int i) { b.Date(tag, e.x_award(i), e.AwardDateKept(i)); };
    date(submit, first);
    date(accept, first + 1);
    if (rejectAlways)
        date(reject, first + 2);
    if (e.x_award(first + 2).isEmpty()) {
        if (!e.x_award(first).isEmpty())
            b.Item("CREDIT_SUBMITTED", QString::fromLatin1(name));
        if (!e.x_award(first + 1).isEmpty())
            b.Item("CREDIT_GRANTED", QString::fromLatin1(name));
    } else if (!rejectAlways) {
        date(reject, first + 2);
    }
}

QString QslSentVia(const LogEntry& e)
{
    if (!e.x_lotw_sent.isEmpty() || !e.x_eqsl_sent.isEmpty())
        return QStringLiteral("E");
    const QString via = e.x_qslvia.toUpper();
    if (via.contains(QLatin1String("BURO")) || via.contains(QLatin1String("BUREAU")))
        return QStringLiteral("B");
    if (via.contains(QLatin1String("DIRECT")))
        return QStringLiteral("D");
    if (via.contains(QLatin1String("EQSL")))
        return QStringLiteral("E");
    return {};
}

}  // namespace

ADIFOut::ADIFOut() = default;

ADIFOut::~ADIFOut()
{
    if (file_)
        file_->Cancel();
}

bool ADIFOut::ADIFOpenFile(QString& sFilename, const QString& sFileHeading)
{
    ADIFCloseFile();
    if (MPrefixes::Table().iCountryCount <= 0) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't export, no ADIF info loaded"), nullptr,
                                  QStringLiteral("Export Log"));
        return false;
    }
    if (sFilename.isEmpty()) {
        const int flags = MFiles::FlagSaveDialog | MFiles::FlagCheckExists | MFiles::FlagAskReplace |
                          MFiles::FlagFullPath | MFiles::FlagNoLogFiles;
        if (!MFiles::FileDialogOpen(flags, ProgramOptions::Current().sDataAreaName, sFilename,
                                    QString::fromLatin1(ADIFFormat::kFileFilter), nullptr, nullptr, sFileHeading,
                                    QStringLiteral("adi")))
            return false;
    }
    const TavoInfo& info = TavoInfo::Current();
    const QString version = info.sBrevonVersion;
    auto file = std::make_unique<TextFile::Writer>(TextFile::Encoding::Utf8);
    RtError error;
    if (!file->Open(sFilename, &error)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't open ADIF file '%1'").arg(sFilename), error,
                                  QStringLiteral("Export ADIF File"));
        return false;
    }
    file->WriteLine(QStringLiteral("ADIF Export from Brevon Version ") + version);
    file->WriteLine(QStringLiteral("File: ") + Tavo::Get().sCurrentLogPath + QStringLiteral(" - ") +
                    MTime::FormatDateTime(1, info.bEuroDate, QString()));
    file->WriteLine(QStringLiteral("<PROGRAMID:6>Brevon"));
    file->WriteLine(QStringLiteral("<PROGRAMVERSION:%1>%2").arg(version.size()).arg(version));
    file->WriteLine(QStringLiteral("<CREATED_TIMESTAMP:15>") +
                    Clock::NowUtc().toString(QStringLiteral("yyyyMMdd HHmmss")));
    file->WriteLine(QStringLiteral("<ADIF_VER:5>") + QLatin1String(ADIFFormat::kADIFVersion));
    file->WriteLine(QStringLiteral("<EOH>"));
    file->WriteLine(QString());
    file_ = std::move(file);
    path_ = sFilename;
    return true;
}

bool ADIFOut::ADIFExportNext(const LogEntry& oLogEntry)
{
    if (!file_)
        return false;
    try {
        file_->Write(RecordText(oLogEntry));
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't write ADIF file ") + path_, QStringLiteral("Export ADIF File"));
        return false;
    }
}

bool ADIFOut::ADIFCloseFile()
{
    if (!file_)
        return true;
    RtError error;
    const bool ok = file_->Commit(&error);
    file_.reset();
    if (!ok)
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't write ADIF file ") + path_, error,
                                  QStringLiteral("Export ADIF File"));
    path_.clear();
    return ok;
}

QString ADIFOut::RecordText(const LogEntry& e)
{
    RecordBuilder b;
    if (e.x_qsodate != QLatin1String("?"))
        b.Date("QSO_DATE", e.x_qsodate, e.DateKept(&LogEntry::x_qsodate));
    if (IsNumeric(e.x_qsotime))
        b.Item("TIME_ON", e.x_qsotime);
    if (IsNumeric(e.x_qsotime_off))
        b.Item("TIME_OFF", e.x_qsotime_off);
    b.Item("CALL", e.x_callsign);
    // An empty frequency is not known either, like "?". A QSO whose frequency the log holds as unknown
    // goes with the band its notes keep, and the frequency where they keep one in that band: other
    // programs and LoTW take no QSO without a band.
    if (e.x_frequency != QLatin1String("?") && !e.x_frequency.trimmed().isEmpty()) {
        const QString mhz = MVerify::FrequencyFormat(e.x_frequency);
        b.Item("FREQ", mhz);
        const double kHz = MVal::MHzTextToKHz(mhz);
        if (kHz >= 0 && kHz < 2147483647.0)
            b.Item("BAND", MBandsModes::BandNameADIF(int32_t(kHz)));
    } else {
        QString band;
        QString mhz;
        NotesItems::BandADIF(e.x_notes, band, mhz);
        b.Item("FREQ", mhz);
        b.Item("BAND", band);
    }
    b.Item("RST_SENT", e.x_rstout);
    b.Item("RST_RCVD", e.x_rstin);
    b.Item("STX_STRING", e.x_contest_out);
    b.Item("SRX_STRING", e.x_contest_in);
    if (!e.x_mode.isEmpty() && e.x_mode != QLatin1String("?")) {
        QString mode;
        QString submode;
        ADIFFormat::ModeToADIF(e.x_mode, mode, submode);
        if (submode.isEmpty())
            submode = NotesItems::Submode(e.x_notes);  // one that no mode key holds
        b.Item("MODE", mode);
        b.Item("SUBMODE", submode);
    }
    b.Item("SAT_MODE", e.x_satellite_mode);
    b.Item("SAT_NAME", e.x_satellite_name);
    if (!e.x_satellite_mode.isEmpty() || !e.x_satellite_name.isEmpty())
        b.Item("PROP_MODE", QStringLiteral("SAT"));
    b.Item("TX_PWR", e.x_power);
    if (e.x_zone != QLatin1String("?"))
        b.Item("CQZ", e.x_zone);
    b.Item("QTH", e.x_qth);
    if (!e.x_county.trimmed().isEmpty())
        b.Item("CNTY", County(e.x_state, e.x_county, e.x_prefix));
    b.Item("STATE", e.x_state);
    if (e.x_prefix == QLatin1String("?")) {
        b.Item("DXCC", QStringLiteral("0"));
    } else {
        const int row = MPrefixes::PrefixToIndex(e.x_prefix);
        const MPrefixes::Tables& t = MPrefixes::Table();
        if (row > 0 && row < int(t.iCountryADIF.size()) && t.iCountryADIF[row] > 0)
            b.Item("DXCC", QString::number(t.iCountryADIF[row]));
    }
    b.Item("QSL_VIA", e.x_qslvia);
    Qsl(b, e, "QSLSDATE", "QSL_SENT", &LogEntry::x_qslsent);
    Qsl(b, e, "QSLRDATE", "QSL_RCVD", &LogEntry::x_qslrcvd);
    Qsl(b, e, "LOTW_QSLSDATE", "LOTW_QSL_SENT", &LogEntry::x_lotw_sent);
    Qsl(b, e, "LOTW_QSLRDATE", "LOTW_QSL_RCVD", &LogEntry::x_lotw_rcvd);
    Qsl(b, e, "EQSL_QSLSDATE", "EQSL_QSL_SENT", &LogEntry::x_eqsl_sent);
    Qsl(b, e, "EQSL_QSLRDATE", "EQSL_QSL_RCVD", &LogEntry::x_eqsl_rcvd);
    b.Item("QSL_SENT_VIA", QslSentVia(e));
    b.Item("NAME", e.x_name);
    b.Item("COMMENT", e.x_notes);
    b.Item("GRIDSQUARE", e.x_grid);
    b.Item("IOTA", e.x_iota);
    Award(b, e, 1, "DXCC", "DXCC_SUBMIT", "DXCC_ACCEPT", "DXCC_REJECT", false);
    Award(b, e, 4, "WAS", "WAS_SUBMIT", "WAS_ACCEPT", "WAS_REJECT", false);
    Award(b, e, 7, "CQWAZ", "WAZ_SUBMIT", "WAZ_ACCEPT", "WAZ_REJECT", true);

    // Other programs read an address of several lines with CR LF between them. A line after the first
    // that starts with "<" goes with a blank before it, which readers trim: at the start of a line it
    // could be taken for the next data specifier, the end of the address.
    QStringList lines;
    for (int i = 1; i <= LogEntry::kAddressCount; ++i) {
        const QString line = ADIFFormat::LinesJoined(e.x_address(i));
        if (!line.isEmpty())
            lines << (!lines.isEmpty() && line.startsWith(QLatin1Char('<')) ? QLatin1Char(' ') + line : line);
    }
    if (lines.size() == 1)
        b.Item("ADDRESS", lines.front());
    else if (lines.size() > 1)
        b.Item("ADDRESS", lines.join(QStringLiteral("\r\n")), "M");
    b.LineEnd();

    const StationInfo& my = e.x_oStationInfo;
    b.Item("STATION_CALLSIGN", my.sMyCallsign);
    b.Item("OPERATOR", my.sMyOperator);
    b.Item("MY_CQ_ZONE", my.sMyCQZone);
    b.Item("MY_ITU_ZONE", my.sMyITUZone);
    b.Item("MY_GRIDSQUARE", my.sMyGrid);
    b.Item("MY_IOTA", my.sMyIOTA);
    b.Item("MY_LAT", Coordinate(my.sMyLatitude));
    b.Item("MY_LON", Coordinate(my.sMyLongitude));
    b.Item("MY_CITY", my.sMyCity);
    if (!my.sMyCounty.trimmed().isEmpty())
        b.Item("MY_CNTY", County(my.sMyState, my.sMyCounty, my.sMyPrefix));
    b.Item("MY_STATE", my.sMyState);
    if (const int number = MPrefixes::PrefixToADIF(my.sMyPrefix); number > 0) {
        b.Item("MY_DXCC", QString::number(number));
        const int row = MPrefixes::ADIFToPrefixIndex(number);
        if (row > 0)
            b.Item("MY_COUNTRY", MPrefixes::Table().sCountryName[row]);
    }

    if (!e.x_notes.isEmpty()) {
        if (e.x_contest_in.isEmpty())
            b.Item("SRX_STRING", NotesItem(e.x_notes, NotesItems::kIn, QChar()));
        if (e.x_contest_out.isEmpty())
            b.Item("STX_STRING", NotesItem(e.x_notes, NotesItems::kOut, QChar()));
        if (e.x_satellite_mode.isEmpty())
            b.Item("SAT_MODE", NotesItem(e.x_notes, NotesItems::kSatelliteMode, QChar()));
        if (e.x_satellite_name.isEmpty())
            b.Item("SAT_NAME", NotesItem(e.x_notes, NotesItems::kSatellite, QLatin1Char('-')));
        b.Item("ARRL_SECT", NotesItem(e.x_notes, NotesItems::kSection, QChar()));
        const QString rx = NotesItem(e.x_notes, NotesItems::kReceive, QLatin1Char('.'));
        if (IsNumeric(rx))
            b.Item("FREQ_RX", rx);
    }
    return b.Finish();
}
