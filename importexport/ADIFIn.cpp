#include "importexport/ADIFIn.h"

#include "core/MFiles.h"
#include "core/MMsgBox.h"
#include "core/MStrings.h"
#include "core/MVal.h"
#include "core/MVerify.h"
#include "core/ProgramOptions.h"
#include "importexport/ADIFFormat.h"
#include "logdb/LogEntry.h"
#include "logdb/NotesItems.h"
#include "logdb/TavoRecordHelpers.h"
#include "platform/TextFile.h"
#include "refdata/MCounties.h"
#include "refdata/MPrefixes.h"
#include "refdata/MVerifyLists.h"

#include <QFile>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

using ADIFFormat::Tag;

namespace {

constexpr int kMaxValueLines = 20;
constexpr qsizetype kNotesSize = 100;  // the notes field's size

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// A declared length: its leading digits (0 without any), or -1 for a negative length or one beyond
// limit (a value that would run past the end of the file).
qsizetype DeclaredLength(std::string_view digits, qsizetype limit)
{
    if (!digits.empty() && digits.front() == '-')
        return -1;
    qsizetype length = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            break;
        length = length * 10 + (c - '0');
        if (length > limit)
            return -1;
    }
    return length;
}

// A value's bytes as text: plain ASCII as it is, valid UTF-8 as UTF-8, anything else as Windows-1252.
QString Decode(std::string_view bytes)
{
    if (QtPrivate::isAscii(QLatin1StringView(bytes.data(), qsizetype(bytes.size()))))
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    // The control characters beyond ASCII (128 to 159, the line and paragraph separators) are blanks
    // too; those of ASCII were seen to in the bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (!utf8.hasError())
        return MStrings::ControlsAsBlanks(text, true);
    const QString cp1252 = TextFile::DecodeCp1252(QByteArray(bytes.data(), qsizetype(bytes.size())));
    return MStrings::ControlsAsBlanks(cp1252, true);
}

// The first n characters of a value (the value itself, shared, when it is not longer), without the
// blanks the cut leaves at its end; cut is set when characters were left out.
QString Cut(const QString& value, qsizetype n, bool& cut)
{
    if (value.size() <= n)
        return value;
    cut = true;
    return MStrings::CutToSize(value, n);
}

// The first n bytes of a value into member, in member's own buffer, when they are plain ASCII (then
// they are the first n characters whatever the rest decodes to), without the blanks a cut leaves at
// their end. False, member untouched, otherwise.
bool AsciiPut(QString& member, std::string_view bytes, qsizetype n)
{
    if (n < qsizetype(bytes.size())) {
        while (n > 0 && IsBlank(bytes[size_t(n - 1)]))
            --n;
    }
    n = qMin(n, qsizetype(bytes.size()));
    unsigned char any = 0;
    for (qsizetype i = 0; i < n; ++i)
        any |= static_cast<unsigned char>(bytes[size_t(i)]);
    if (any & 0x80)
        return false;
    const QLatin1StringView ascii(bytes.data(), n);
    if (n == 0)
        MStrings::EmptyKeep(member);
    else
        member = ascii;
    return true;
}

// The lines of a multi-line value onto lines, which holds at most kMaxValueLines; cut is set when lines
// were left out for that.
void LinesAppend(const QString& value, QStringList& lines, bool& cut)
{
    for (const QString& line : ADIFFormat::ValueLines(value)) {
        if (lines.size() < kMaxValueLines)
            lines << line;
        else
            cut = true;
    }
}

// The frequency field's size. A FREQ longer than that, or of another form than digits and one ".", is
// kept as the whole kHz it makes (10368.099900 is 10368.100), never cut.
constexpr qsizetype kFrequencySize = 9;

// The highest frequency the log holds, in MHz.
constexpr double kLogMHz = 30000;

// A power with its unit as some programs write it ("50w", "50W", "6 w") as the watts the log keeps;
// any other text as it stands, for the checks to judge.
QString PowerWatts(const QString& value)
{
    if (!value.endsWith(QLatin1Char('W'), Qt::CaseInsensitive))
        return value;
    const QString number = value.chopped(1).trimmed();
    bool digit = false;
    int points = 0;
    for (QChar c : number) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = true;
        else if (c == QLatin1Char('.') || c == QLatin1Char(','))
            ++points;
        else
            return value;
    }
    return digit && points <= 1 ? number : value;
}

// The units a FREQ may be written in: MHz as ADIF has it, and the kHz and Hz other programs write. Each
// is the power of ten that takes a value in it to whole kHz.
enum Unit { InMHz = 3, InKHz = 0, InHz = -3 };

// A FREQ read in a unit, as MHz.
double MHzOf(const MVal::PlainNumber& frequency, Unit unit)
{
    return unit == InMHz ? frequency.Value() : unit == InKHz ? frequency.Value() / 1e3 : frequency.Value() / 1e6;
}

// Whether a FREQ read in a unit lies in the log's range and in a band's whole-kHz edges.
bool InBand(const MVal::PlainNumber& frequency, Unit unit, const ADIFFormat::BandDefault& band)
{
    const double mhz = MHzOf(frequency, unit);
    if (!(mhz > 0 && mhz <= kLogMHz))
        return false;
    const double kHz = frequency.Rounded(unit);
    return kHz >= double(band.lowKHz) && kHz <= double(band.highKHz);
}

// The whole kHz the log keeps of a FREQ read in a unit, its decimal text rounded. 2190 m is the one band
// whose edges lie between two whole kHz (135.7-137.8 kHz): a frequency inside it keeps to a whole kHz
// inside it, where rounding would take it past its upper edge, so that the frequency stored and
// exported stays in its band.
double StoredKHz(const MVal::PlainNumber& frequency, Unit unit)
{
    const double mhz = MHzOf(frequency, unit);
    const double kHz = frequency.Rounded(unit);
    return mhz >= 0.1357 && mhz <= 0.1378 && kHz > 137 ? 137 : kHz;
}

// Appends an exchange value unless the field holds it already, with "/" between.
void ExchangeAppend(QString& field, const QString& value)
{
    if (value.isEmpty() || field.contains(value, Qt::CaseInsensitive))
        return;
    field = field.isEmpty() ? value : field + QLatin1Char('/') + value;
}

// Whether a byte is a control character: below a blank, or DEL.
bool IsControl(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

// Whether a value reads a byte as a blank: every control character but the line breaks of a multi-line
// value.
bool ReadAsBlank(char c, bool lineBreaks)
{
    return IsControl(static_cast<unsigned char>(c)) && !(lineBreaks && (c == '\r' || c == '\n'));
}

// The top bit of each byte of eight that may be a control character or a "<": one below 0x20, of 0x7F
// or of "<" sets it, and so may a byte above one of them (a borrow), never a byte of 0x80 and above,
// whose own top bit the mask leaves out. None of them is missed.
uint64_t MaybeControlsOrOpen(const char* p)
{
    uint64_t word;
    std::memcpy(&word, p, 8);
    const uint64_t below = word - 0x2020202020202020ULL;
    const uint64_t del = (word ^ 0x7F7F7F7F7F7F7F7FULL) - 0x0101010101010101ULL;
    const uint64_t open = (word ^ 0x3C3C3C3C3C3C3C3CULL) - 0x0101010101010101ULL;
    return (below | del | open) & ~word & 0x8080808080808080ULL;
}

// Whether the n bytes at p hold no control character and no "<", eight at a time, the last eight
// overlapping those before them.
bool LongPlain(const char* p, size_t n)
{
    for (; n >= 8; p += 8, n -= 8)
        if (MaybeControlsOrOpen(p) != 0)
            return false;
    return n == 0 || MaybeControlsOrOpen(p + n - 8) == 0;
}

// Whether the n bytes at p hold no control character and no "<" (so neither a line end nor a mark).
// Eight or fewer, as most values are, are read as the eight bytes up to their end, those before p left
// out, where readable bytes start at least eight bytes before that end (first is the first readable
// byte).
inline bool Plain(const char* first, const char* p, size_t n)
{
    static_assert(std::endian::native == std::endian::little, "the last bytes of a word are its high bytes");
    if (n - 1 < 8 && p + n - first >= 8)
        return (MaybeControlsOrOpen(p + n - 8) & (0x8080808080808080ULL << (8 * (8 - n)))) == 0;
    if (n >= 8)
        return LongPlain(p, n);
    for (; n > 0; ++p, --n)
        if (IsControl(static_cast<unsigned char>(*p)) || *p == '<')
            return false;
    return true;
}

// Whether a value holds a byte it reads as a blank.
bool HasControl(std::string_view bytes, bool lineBreaks)
{
    for (char c : bytes)
        if (ReadAsBlank(c, lineBreaks))
            return true;
    return false;
}

// The value with its control characters as blanks (a tab, which separates words, among them), trimmed.
std::string ControlBytesBlanked(std::string_view bytes, bool lineBreaks)
{
    std::string kept(bytes);
    for (char& c : kept)
        if (ReadAsBlank(c, lineBreaks))
            c = ' ';
    return std::string(Trimmed(kept));
}

// IOTA "none", as some programs write a QSO of no island: no reference.
bool NoIota(std::string_view bytes)
{
    const std::string_view value = Trimmed(bytes);
    if (value.size() != 4)
        return false;
    for (size_t i = 0; i < 4; ++i)
        if ((value[i] | 0x20) != "none"[i])
            return false;
    return true;
}

// Whether the notes name a band already, as a "Band: " item or by the frequency of a "Freq: " item.
bool BandNoted(const QString& notes, const QString& band)
{
    if (NotesItems::Value(notes, NotesItems::kBand).compare(band, Qt::CaseInsensitive) == 0)
        return true;
    QString noted;
    QString mhz;
    NotesItems::BandADIF(notes, noted, mhz);
    return !noted.isEmpty() && noted.compare(band, Qt::CaseInsensitive) == 0;
}

// Whether two frequency texts name one frequency (programs that write FREQ_RX on every QSO).
bool SameFrequency(const QString& a, const QString& b)
{
    if (a.compare(b, Qt::CaseInsensitive) == 0)
        return true;
    MVal::PlainNumber aMHz;
    MVal::PlainNumber bMHz;
    return aMHz.Read(a) && bMHz.Read(b) && qAbs(aMHz.Value() - bMHz.Value()) < 0.5e-6;
}

// Whether a FREQ is the one our own export wrote from these notes: the frequency they keep, in the
// whole kHz the export writes.
bool WrittenFromNotes(const QString& notes, const QString& frequency)
{
    QString band;
    QString mhz;
    NotesItems::BandADIF(notes, band, mhz);
    return !mhz.isEmpty() && mhz == frequency;
}

// A FREQ that stands for none: "-" or "?" as some programs write it.
bool NoFrequency(const QString& frequency)
{
    return frequency.isEmpty() || frequency == QLatin1String("-") || frequency == QLatin1String("?");
}

// "N042 21.500" (or E/W for a longitude) checked and stored in the station's own form.
void CoordinateRead(const QString& value, bool latitude, QString& member)
{
    const QChar hemi = value.isEmpty() ? QChar() : value[0].toUpper();
    const bool ok = latitude ? (hemi == QLatin1Char('N') || hemi == QLatin1Char('S'))
                             : (hemi == QLatin1Char('E') || hemi == QLatin1Char('W'));
    if (!ok)
        return;
    const QString text = value.mid(1) + QLatin1Char(' ') + hemi;
    int position = 1;
    QString formatted;
    QString message;
    float number = 0;
    const bool valid = latitude ? MVerify::LatitudeVerify(text, position, formatted, number, message)
                                : MVerify::LongitudeVerify(text, position, formatted, number, message);
    if (valid)
        member = formatted;
}

// The state and county of a "state,county" value, as given (CountySpell follows at the record's end).
void CountyRead(const QString& value, QString& state, QString& county, bool& cut)
{
    const qsizetype comma = value.indexOf(QLatin1Char(','));
    county = value;
    if (comma >= 0) {
        const QString statePart = value.left(comma).trimmed();
        if (!statePart.isEmpty())
            state = Cut(statePart, 4, cut);
        county = value.mid(comma + 1).trimmed();
    }
}

// A county in the county list's spelling, once the record has named its country: only a country of
// that list (or one the record does not name) has its counties spelled so; any other country's county
// stays as the file gives it. A name the spelling refuses stays too, for the validation to tell.
void CountySpell(QString& county, const QString& state, const QString& mainPrefix)
{
    if (county.isEmpty() || !MCounties::CountyListApplies(mainPrefix))
        return;
    QString message;
    MVerify::CountyNameNormalize(county, state, message);
}

// A numeric entity number as country index; 0 for none. Rows found are kept in rows.
int EntityRow(std::string_view value, bool& zero, QHash<int, int>& rows)
{
    zero = false;
    bool ok = false;
    const int number = QLatin1StringView(value.data(), qsizetype(value.size())).toInt(&ok);
    if (!ok || number < 0)
        return 0;
    zero = number == 0;
    auto known = rows.constFind(number);
    if (known != rows.cend())
        return *known;
    int row = MPrefixes::ADIFToPrefixIndex(number);
    if (row < 1 || row > MPrefixes::Table().iCountryCount)
        row = 0;
    rows.insert(number, row);
    return row;
}

// The bit of an own-station value in a set of them: its place in StationInfo::kValues.
uint32_t StationBit(QString StationInfo::*member)
{
    for (int i = 0; i < StationInfo::kValueCount; ++i)
        if (StationInfo::kValues[i] == member)
            return 1u << i;
    return 0;
}

int CountryByName(const QString& name)
{
    const MPrefixes::Tables& t = MPrefixes::Table();
    for (int row = 1; row <= t.iCountryCount; ++row)
        if (t.sCountryName[row].compare(name, Qt::CaseInsensitive) == 0)
            return row;
    return 0;
}

// What a data specifier holds between "<" and ">": its name, declared length and type, blanks trimmed.
struct SpecifierParts {
    std::string_view name;
    std::string_view digits;
    std::string_view type;
    bool colon = false;  // a length is given
};

// "<EOR>" or "<EOH>", in any case: the end of a record or of the header.
bool IsEndMark(const SpecifierParts& parts)
{
    const std::string_view name = parts.name;
    return !parts.colon && name.size() == 3 && (name[0] | 0x20) == 'e' && (name[1] | 0x20) == 'o' &&
           ((name[2] | 0x20) == 'r' || (name[2] | 0x20) == 'h');
}

bool IsNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The usual forms "NAME>", "NAME:digits>" and "NAME:digits:T>" (T letters), read in one pass from the
// byte after "<"; close gets the place of ">". False for any other form (blanks, a line end, no ">"),
// which InsideParts reads once its ">" is found.
bool PlainParts(std::string_view text, qsizetype& close, SpecifierParts& parts)
{
    const size_t size = text.size();
    size_t p = 0;
    while (p < size && IsNameChar(text[p]))
        ++p;
    if (p >= size)
        return false;
    parts.name = text.substr(0, p);
    if (text[p] == ':') {
        const size_t digits = ++p;
        while (p < size && text[p] >= '0' && text[p] <= '9')
            ++p;
        if (p == digits || p >= size)
            return false;
        parts.colon = true;
        parts.digits = text.substr(digits, p - digits);
        if (text[p] == ':') {
            const size_t type = ++p;
            while (p < size && (text[p] | 0x20) >= 'a' && (text[p] | 0x20) <= 'z')
                ++p;
            if (p >= size)
                return false;
            parts.type = text.substr(type, p - type);
        }
    }
    if (text[p] != '>')
        return false;
    close = qsizetype(p);
    return true;
}

// The parts of any inside of a data specifier.
SpecifierParts InsideParts(std::string_view inside)
{
    SpecifierParts parts;
    const size_t colon = inside.find(':');
    parts.name = Trimmed(inside.substr(0, colon));
    if (colon != std::string_view::npos) {
        const std::string_view rest = inside.substr(colon + 1);
        const size_t colon2 = rest.find(':');
        if (colon2 != std::string_view::npos)
            parts.type = Trimmed(rest.substr(colon2 + 1));
        parts.digits = Trimmed(rest.substr(0, colon2));
        parts.colon = true;
    }
    return parts;
}

}  // namespace

// One data specifier as scanned: its tag, award slot, declared length, type and value.
struct ADIFIn::Specifier {
    Tag tag = Tag::Other;
    int slot = 0;
    bool named = false;
    qsizetype length = 0;
    bool multiLine = false;
    bool lineEnds = false;  // a value of one line that holds line ends (its length passed them)
    bool controls = false;  // the value may hold control characters (false: it holds none)
    std::string_view value;
};

// What a record gathers until its <EOR>.
struct ADIFIn::RecordState {
    QString mode;
    QString submode;
    QString contestId;
    QString rxFrequency;
    QString frequency;  // the record's FREQ as given, where the frequency field holds it rounded or cut
    bool frequencyGiven = false;  // the record has a FREQ
    bool frequencyCut = false;    // the frequency field holds its FREQ cut
    bool frequencyRead = false;   // frequencyNumber holds the FREQ, read as a number
    MVal::PlainNumber frequencyNumber;
    QString band;
    const ADIFFormat::BandDefault* bandFound = nullptr;  // the band BAND names, when the table has it
    QString qslRcvd;  // the QSL_RCVD value as written, trimmed and upper case
    // The card QSL's date and flag as given, kept to the record's end: a VIA of "E" makes them eQSL's.
    QString qslSentDate;
    QString qslRcvdDate;
    bool qslSentYes = false;
    bool qslRcvdYes = false;
    bool qslSentEqsl = false;
    bool qslRcvdEqsl = false;
    QStringList address;
    QStringList notes;  // the lines of NOTES, which follow the comments
    // Where the notes the record started with and each COMMENT stand in the notes (start, length).
    QVarLengthArray<std::pair<qsizetype, qsizetype>, 4> commentSpans;
    bool notesSeparator = false;
    bool callerNotes = false;  // the first of commentSpans is the notes the caller's entry held
    bool commentKeys = false;  // a COMMENT holds a colon or a quote, as every key of a notes item does
    bool cut = false;         // a value was cut to its field, or lines of it left out
    bool handled = false;     // a named tag other than EOR was handled (the call's result)
    bool recordOpen = false;  // a tag of the record proper (not of the header) was read
    QString callerStation;    // the own station's call that the caller's entry held before the record
    // The own-station values the record names, as bits by their place in StationInfo::kValues, where one
    // tag may name two.
    uint32_t stationNamed = 0;

    // Ready for the next record; the texts keep their buffers.
    void Clear()
    {
        stationNamed = 0;
        for (QString* text : {&mode, &submode, &contestId, &rxFrequency, &frequency, &band, &qslRcvd, &qslSentDate,
                              &qslRcvdDate})
            MStrings::EmptyKeep(*text);
        address.clear();
        notes.clear();
        commentSpans.clear();
        notesSeparator = callerNotes = commentKeys = handled = recordOpen = cut = false;
        qslSentYes = qslRcvdYes = qslSentEqsl = qslRcvdEqsl = false;
        frequencyGiven = frequencyCut = frequencyRead = false;
        bandFound = nullptr;
    }
};

ADIFIn::ADIFIn() : record_(std::make_unique<RecordState>()) {}

ADIFIn::~ADIFIn()
{
    ADIFCloseFile();
}

const QString& ADIFIn::QslRcvdFlag() const
{
    return record_->qslRcvd;
}

bool ADIFIn::ValuesCut() const
{
    return record_->cut;
}

bool ADIFIn::ADIFOpenFile(QString& sFilename, const QString& sFileHeading)
{
    ADIFCloseFile();
    if (sFilename.isEmpty()) {
        const int flags = MFiles::FlagMustExist | MFiles::FlagReport | MFiles::FlagFullPath;
        if (!MFiles::FileDialogOpen(flags, ProgramOptions::Current().sDataAreaName, sFilename,
                                    QString::fromLatin1(ADIFFormat::kFileFilter), nullptr, nullptr,
                                    QStringLiteral("Get ") + sFileHeading))
            return false;
    }
    auto file = std::make_unique<QFile>(sFilename);
    RtError failure;
    if (!TextFile::OpenRead(*file, &failure)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't open ADIF file '%1'").arg(sFilename), failure,
                                  QStringLiteral("Import"));
        return false;
    }
    const qint64 size = file->size();
    if (size > 0) {
        data_ = reinterpret_cast<const char*>(file->map(0, size));
        mapped_ = data_ != nullptr;
        if (mapped_) {
            madvise(const_cast<char*>(data_), size_t(size), MADV_SEQUENTIAL);
        } else {
            bytes_ = file->readAll();
            data_ = bytes_.constData();
        }
    }
    size_ = data_ ? qsizetype(size) : 0;
    file_ = std::move(file);
    path_ = sFilename;
    open_ = true;
    return ADIFResetFile();
}

bool ADIFIn::ADIFOpenData(const char* data, qsizetype size, const QString& sName)
{
    ADIFCloseFile();
    data_ = size > 0 ? data : nullptr;
    size_ = data_ ? size : 0;
    path_ = sName;
    open_ = true;
    return ADIFResetFile();
}

bool ADIFIn::ADIFResetFile()
{
    if (!open_)
        return false;
    pos_ = released_ = 0;
    headerPhase_ = size_ > 0 && data_[0] != '<';
    if (exporterVersion_ == 0)
        ExporterVersionRead();
    return true;
}

void ADIFIn::ADIFCloseFile()
{
    if (mapped_)
        file_->unmap(reinterpret_cast<uchar*>(const_cast<char*>(data_)));
    file_.reset();
    bytes_.clear();
    data_ = nullptr;
    size_ = pos_ = released_ = blanksFrom_ = blanksTo_ = 0;
    path_.clear();
    sProgramID.clear();
    sProgramVersion.clear();
    exporterVersion_ = 0;
    headerPhase_ = reported_ = mapped_ = open_ = false;
    modeKeys_.clear();
    modeOnlyKeys_.clear();
    entityRows_.clear();
    lBrokenRecords = lUnendedRecords = lValuesToNextTag = 0;
    lFrequenciesFromBand = lFrequenciesUnknown = lSubmodesInNotes = 0;
}

qsizetype ADIFIn::LineEnd(qsizetype from, qsizetype limit) const
{
    limit = qMin(limit, size_);
    while (from < limit && data_[from] != '\r' && data_[from] != '\n')
        ++from;
    return from;
}

// Our own exports name their version on the first line ("ADIF Export from Brevon Version 4.60"): the
// text after the line's last value, or the whole line when it holds no data specifier.
void ADIFIn::ExporterVersionRead()
{
    const qsizetype end = LineEnd(0, size_);
    qsizetype from = 0;
    for (qsizetype p = 0; p < end; ++p) {
        if (data_[p] != '<')
            continue;
        const char* close = static_cast<const char*>(std::memchr(data_ + p, '>', size_t(end - p)));
        if (!close)
            break;
        const std::string_view specifier(data_ + p + 1, size_t(close - data_ - p - 1));
        const size_t colon = specifier.find(':');
        const qsizetype valueStart = qsizetype(close - data_) + 1;
        qsizetype length = 0;
        if (colon != std::string_view::npos)
            length = DeclaredLength(Trimmed(specifier.substr(colon + 1)), end - valueStart);
        from = length < 0 ? end : valueStart + length;
        p = from - 1;
    }
    const QString rest = QString::fromLatin1(data_ + from, end - from).trimmed();
    if (!rest.toUpper().contains(QLatin1String("BREVON VERSION")))
        return;
    try {
        exporterVersion_ = MVal::ValSingle(rest.mid(rest.lastIndexOf(QLatin1Char(' ')) + 1));
    } catch (const std::exception&) {
        exporterVersion_ = 0;
    }
}

// The next data specifier and its value. False at the end of the file, or for a broken specifier
// (then specifier.tag is Eor and specifier.named false, and pos_ stands at the broken place).
bool ADIFIn::Scan(Specifier& specifier)
{
    specifier = Specifier();
    while (pos_ < size_) {
        // The next "<" is mostly a byte or two away, after a blank or a line end.
        const qsizetype near = qMin(size_, pos_ + 4);
        qsizetype p = pos_;
        while (p < near && data_[p] != '<')
            ++p;
        const char* open =
            p < near ? data_ + p : static_cast<const char*>(std::memchr(data_ + near, '<', size_t(size_ - near)));
        if (!open) {
            pos_ = size_;
            return false;
        }
        const qsizetype start = open - data_ + 1;
        qsizetype close = start;
        SpecifierParts parts;
        if (!PlainParts(std::string_view(data_ + start, size_t(size_ - start)), close, parts)) {
            close = start;
            // A "<" inside is no part of a name: text such as "<3 all<EOR>" never takes the mark after it.
            while (close < size_ && data_[close] != '>' && data_[close] != '<' && data_[close] != '\r' &&
                   data_[close] != '\n')
                ++close;
            if (close >= size_ || data_[close] != '>') {
                pos_ = close;
                specifier.named = false;
                specifier.tag = Tag::Other;
                specifier.length = -1;  // "<" without ">": the caller decides whether that breaks a record
                return true;
            }
            parts = InsideParts(std::string_view(data_ + start, size_t(close - start)));
        } else {
            close += start;
        }
        pos_ = close + 1;
        specifier.named = !parts.name.empty();
        specifier.tag = ADIFFormat::TagFind(parts.name, specifier.slot);
        // A length given as digits (0 too) or below zero; -1 also for one that runs past the file.
        bool given = false;
        if (parts.colon) {
            specifier.length = DeclaredLength(parts.digits, size_ - pos_);
            given = specifier.length != 0 || (!parts.digits.empty() && parts.digits[0] == '0');
        }
        const std::string_view type = parts.type;
        specifier.multiLine = (type.size() == 1 && (type[0] == 'M' || type[0] == 'm')) ||
                         (type.empty() && ADIFFormat::IsMultiLineName(specifier.tag));
        if (given) {
            bool toNext = false;
            qsizetype take = ValueEnd(pos_, specifier, toNext) - pos_;
            if (specifier.multiLine)
                take = MultiLineEnd(pos_, take) - pos_;
            // A multi-line value never ends with the end of its record or of the header: there the
            // length took one too many, the value ends before the mark and counts as read to the next
            // tag. Only a value that ends in ">", a blank or a line end may. (One of one line holds no
            // mark anywhere: ValueEnd saw to it.)
            const char last = take > 0 ? data_[pos_ + take - 1] : '\0';
            const qsizetype mark =
                specifier.multiLine && take >= 5 && (last == '>' || IsBlank(last) || last == '\r' || last == '\n')
                    ? EndMarkEnding(pos_, pos_ + take)
                    : -1;
            if (mark >= 0) {
                take = mark - pos_;
                toNext = true;
            }
            specifier.value = std::string_view(data_ + pos_, size_t(take));
            pos_ += take;
            if (!specifier.multiLine && take > 0 && (IsBlank(data_[pos_ - take]) || IsBlank(data_[pos_ - 1])))
                specifier.value = Trimmed(specifier.value);
            if (toNext) {
                // The value's own length stands for the declared one (dates are read by it).
                ++lValuesToNextTag;
                specifier.length = qsizetype(specifier.value.size());
            }
        }
        return true;
    }
    return false;
}

// Whether a value may end at p: past any blanks there follows the next tag, a line end or the end of
// the file, as in every file whose lengths are right.
bool ADIFIn::ValueMayEnd(qsizetype p) const
{
    // A long run of blanks is walked once: cuts of many values may fall into the same run.
    if (p >= blanksFrom_ && p < blanksTo_)
        p = blanksTo_;
    const qsizetype from = p;
    while (p < size_ && IsBlank(data_[p]))
        ++p;
    if (p - from > 64) {
        blanksFrom_ = from;
        blanksTo_ = p;
    }
    return p >= size_ || data_[p] == '<' || data_[p] == '\r' || data_[p] == '\n';
}

// The end of a value of the specifier's declared length, which counts bytes. Some programs count
// characters instead, and with UTF-8 text that cut ends inside a character or before more text of the
// value: then the length is read as characters. A value of one line whose cut passes a line end is read
// whole, as a multi-line one is, where no data specifier stands inside it (the specifier's lineEnds is
// set: the field reads its line ends as blanks); with one inside, the value is its first line, or ends
// at a tag on that line. A value of one line on one line ends before a record's end (or the header's)
// that its cut takes in, and toNext is set: its length was wrong. The specifier's controls is cleared
// for a value known to hold no control character. Where neither cut ends where a value may end, nor the
// byte cut before a blank and a remark that runs to the line end (a length one off, one counted in
// another encoding, one far past its record, or -1 for one below zero or past the file), the value ends
// at the next data specifier, or a value of one line at its line end, and toNext is set. No walk goes
// past the next data specifier, so the time taken follows the text read, not the lengths declared.
qsizetype ADIFIn::ValueEnd(qsizetype from, Specifier& specifier, bool& toNext) const
{
    const qsizetype length = specifier.length;
    const bool multiLine = specifier.multiLine;
    bool& lineEnds = specifier.lineEnds;
    toNext = lineEnds = false;
    specifier.controls = true;
    const qsizetype end = from + length;
    if (length >= 0 && (end >= size_ || data_[end] == '<' || ValueMayEnd(end))) {
        if (multiLine)
            return end;
        // Nearly every value: no line end in it, nor any other control character, nor a "<".
        if (Plain(data_, data_ + from, size_t(length))) {
            specifier.controls = false;
            return end;
        }
        const qsizetype line = LineEnd(from, end);
        if (line == end) {
            // A value of one line never holds the end of its record or of the header: a length that
            // takes one in is wrong, however well it fits, and the value ends before it.
            const qsizetype mark = EndMarkWithin(from, end);
            toNext = mark >= 0;
            return toNext ? mark : end;
        }
        if (SpecifierWithin(from, end) == end) {
            lineEnds = true;
            return end;
        }
        const qsizetype next = NextValueEnd(from, false);
        toNext = next < line;
        return next;
    }
    const qsizetype next = NextValueEnd(from, multiLine);
    if (length > 0) {
        // Counted in characters, a value of one line may pass its line ends too, up to the next tag.
        const qsizetype bound = multiLine ? next : SpecifierWithin(next, size_);
        qsizetype p = from;
        qsizetype n = 0;
        for (; n < length && p < bound; ++n) {
            const unsigned char lead = static_cast<unsigned char>(data_[p]);
            const int more = lead < 0x80 ? 0 : lead < 0xC2 ? -1 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : lead < 0xF5 ? 3 : -1;
            if (more < 0 || bound - p <= more)
                break;
            int i = 1;
            while (i <= more && (static_cast<unsigned char>(data_[p + i]) & 0xC0) == 0x80)
                ++i;
            if (i <= more)
                break;
            p += 1 + more;
        }
        if (n == length && ValueMayEnd(p)) {
            lineEnds = p > next;
            return p;
        }
    }
    // A remark after a blank up to the line end ("MA // Massachusetts", as the LoTW service writes its
    // reports) is no part of a value of one line.
    if (!multiLine && length >= 0 && end < next && IsBlank(data_[end]) && (next >= size_ || data_[next] != '<'))
        return end;
    toNext = true;
    return next;
}

// Where a value whose length does not fit ends: at the next data specifier, at the end of the file,
// or, for a value of one line, at its line end.
qsizetype ADIFIn::NextValueEnd(qsizetype from, bool multiLine) const
{
    for (qsizetype p = from; p < size_; ++p) {
        const char c = data_[p];
        if (c == '<' ? SpecifierAt(p) : !multiLine && (c == '\r' || c == '\n'))
            return p;
    }
    return size_;
}

// The first data specifier (as SpecifierAt has it) from from on, before to; else to.
qsizetype ADIFIn::SpecifierWithin(qsizetype from, qsizetype to) const
{
    to = qMin(to, size_);
    while (from < to) {
        const char* open = static_cast<const char*>(std::memchr(data_ + from, '<', size_t(to - from)));
        if (!open)
            return to;
        from = open - data_;
        if (SpecifierAt(from))
            return from;
        ++from;
    }
    return to;
}

// Whether a data specifier that carries a value starts at p ("<NAME:digits...>", blanks inside and a
// length below zero as the scanner takes them), or one that ends a record or the header ("<EOR>",
// "<EOH>").
bool ADIFIn::SpecifierAt(qsizetype p) const
{
    if (p >= size_ || data_[p] != '<')
        return false;
    qsizetype close = p + 1;
    while (close < size_ && data_[close] != '>' && data_[close] != '<' && data_[close] != '\r' && data_[close] != '\n')
        ++close;
    if (close >= size_ || data_[close] != '>')
        return false;
    const SpecifierParts parts = InsideParts(std::string_view(data_ + p + 1, size_t(close - p - 1)));
    if (parts.colon)
        return !parts.digits.empty() && (parts.digits[0] == '-' || (parts.digits[0] >= '0' && parts.digits[0] <= '9'));
    return IsEndMark(parts);
}

// Where the first whole "<EOR>" or "<EOH>" (any case, blanks inside) stands in the bytes from from to
// to: the place of its "<", else -1.
qsizetype ADIFIn::EndMarkWithin(qsizetype from, qsizetype to) const
{
    while (from < to) {
        const char* open = static_cast<const char*>(std::memchr(data_ + from, '<', size_t(to - from)));
        if (!open)
            return -1;
        const qsizetype p = open - data_;
        qsizetype close = p + 1;
        while (close < to && data_[close] != '>' && data_[close] != '<')
            ++close;
        if (close >= to)
            return -1;
        if (data_[close] == '>' && IsEndMark(InsideParts(std::string_view(data_ + p + 1, size_t(close - p - 1)))))
            return p;
        from = data_[close] == '>' ? close + 1 : close;
    }
    return -1;
}

// Where a whole "<EOR>" or "<EOH>" stands last in the bytes from from to to (blanks and line ends after
// it aside): the place of its "<", else -1.
qsizetype ADIFIn::EndMarkEnding(qsizetype from, qsizetype to) const
{
    while (to > from && (IsBlank(data_[to - 1]) || data_[to - 1] == '\r' || data_[to - 1] == '\n'))
        --to;
    if (to - from < 5 || data_[to - 1] != '>')
        return -1;
    const void* open = memrchr(data_ + from, '<', size_t(to - 1 - from));
    if (!open)
        return -1;
    const qsizetype p = static_cast<const char*>(open) - data_;
    return IsEndMark(InsideParts(std::string_view(data_ + p + 1, size_t(to - 2 - p)))) ? p : -1;
}

// The end of a multi-line value of the given byte length. A file whose line ends were converted after
// it was written (LF to CR LF, or back) no longer matches its lengths: a value never runs into the data
// specifier that follows a line end of it.
qsizetype ADIFIn::MultiLineEnd(qsizetype from, qsizetype length) const
{
    const qsizetype end = from + length;
    for (qsizetype p = from; p < end; ++p)
        if ((data_[p] == '\r' || data_[p] == '\n') && p + 1 < size_ && data_[p + 1] == '<' && SpecifierAt(p + 1))
            return p;
    return end;
}

// After a broken specifier: on to the end of the record's <EOR>. False when the file ends first.
bool ADIFIn::SkipToEor()
{
    while (pos_ < size_) {
        const char* open = static_cast<const char*>(std::memchr(data_ + pos_, '<', size_t(size_ - pos_)));
        if (!open)
            break;
        qsizetype p = open - data_ + 1;
        while (p < size_ && IsBlank(data_[p]))
            ++p;
        pos_ = p;
        if (size_ - p >= 3 && (data_[p] | 0x20) == 'e' && (data_[p + 1] | 0x20) == 'o' && (data_[p + 2] | 0x20) == 'r') {
            qsizetype q = p + 3;
            while (q < size_ && IsBlank(data_[q]))
                ++q;
            if (q < size_ && data_[q] == '>') {
                pos_ = q + 1;
                return true;
            }
        }
    }
    pos_ = size_;
    return false;
}

// Hands the mapped pages behind the read position back to the system, a few megabytes at a time. They
// stay readable: a later access (after a rewind) reads them from the file again.
void ADIFIn::ReleaseRead()
{
    constexpr qsizetype kStep = qsizetype(4) << 20;
    if (!mapped_ || pos_ - released_ < kStep)
        return;
    static const qsizetype page = qsizetype(sysconf(_SC_PAGESIZE));
    if (page <= 0 || reinterpret_cast<quintptr>(data_) % quintptr(page) != 0)
        return;
    const qsizetype upTo = pos_ / page * page;
    madvise(const_cast<char*>(data_) + released_, size_t(upTo - released_), MADV_DONTNEED);
    released_ = upTo;
}

void ADIFIn::ReportBroken()
{
    if (reported_)
        return;
    reported_ = true;
    MMsgBox::ErrorMessageShow(QStringLiteral("Can't read ADIF file '%1'").arg(path_),
                              RtError::Make(62, QStringLiteral("A record of the file is broken and was skipped")),
                              QStringLiteral("ADIF Import Next"));
}

bool ADIFIn::ADIFImportNext(LogEntry& oLogEntry, bool& bEOF)
{
    bEOF = false;
    ReleaseRead();
    RecordState& r = *record_;
    r.Clear();
    r.callerStation = oLogEntry.x_oStationInfo.sMyCallsign;
    r.notesSeparator = r.callerNotes = !oLogEntry.x_notes.isEmpty();
    if (r.notesSeparator)
        r.commentSpans.append({0, oLogEntry.x_notes.size()});
    Specifier specifier;
    for (;;) {
        // The LoTW end mark ends the file: what follows it is no record, and it is none itself.
        if (!Scan(specifier) || specifier.tag == Tag::LotwEof) {
            pos_ = size_;
            bEOF = true;
            if (r.recordOpen) {
                ++lUnendedRecords;
                ReportBroken();
            }
            return r.handled;
        }
        if (specifier.length < 0) {
            const bool unclosed = !specifier.named && specifier.tag == Tag::Other;
            if (unclosed && (headerPhase_ || !r.recordOpen))
                continue;  // free text between records or in the header
            ReportBroken();
            // A broken record that the file ends in is its last record, without its end.
            bEOF = !SkipToEor();
            ++(bEOF ? lUnendedRecords : lBrokenRecords);
            return false;
        }
        if (!specifier.named)
            continue;
        if (specifier.tag == Tag::Eor)
            break;
        if (specifier.tag == Tag::Eof && !r.recordOpen)
            continue;  // the end mark some programs write after the last record: no record of its own
        r.handled = true;
        if (specifier.tag == Tag::Eoh) {
            headerPhase_ = false;
            r.recordOpen = false;
            continue;
        }
        if (!headerPhase_)
            r.recordOpen = true;
        if (specifier.tag != Tag::Other && specifier.tag != Tag::MultiLineIgnored)
            ApplyTag(specifier, oLogEntry, r);
    }
    FinishRecord(oLogEntry, r);
    return r.handled;
}

void ADIFIn::ApplyTag(const Specifier& specifier, LogEntry& e, RecordState& r)
{
    // Most values become member text; flags, dates and times are read from their bytes. A value of a
    // single-line field that came as lines (typed multi-line, or a length past its line ends) is taken
    // as one line.
    std::string_view bytes = specifier.value;
    std::string joined;
    const bool lineBreaks = ADIFFormat::IsMultiLineName(specifier.tag);
    if ((specifier.multiLine || specifier.lineEnds) && !lineBreaks &&
        bytes.find_first_of("\r\n") != std::string_view::npos) {
        joined = ADIFFormat::LinesJoined(Decode(bytes)).toStdString();
        bytes = joined;
    }
    // A control character is no text of any field: it is read as a blank, as a tab between words is.
    std::string kept;
    if (specifier.controls && HasControl(bytes, lineBreaks)) {
        kept = ControlBytesBlanked(bytes, lineBreaks);
        bytes = kept;
    }
    QString decoded;
    bool isDecoded = false;
    auto text = [&]() -> const QString& {
        if (!isDecoded) {
            decoded = Decode(bytes);
            isDecoded = true;
        }
        return decoded;
    };
    // A plain value cut to its field, written into the member's own buffer where it can be; the cut is
    // counted.
    auto put = [&](QString& member, qsizetype n) {
        if (AsciiPut(member, bytes, n))
            r.cut = r.cut || qsizetype(bytes.size()) > n;
        else
            member = Cut(text(), n, r.cut);
    };
    StationInfo& my = e.x_oStationInfo;
    auto named = [&](QString StationInfo::*member) { r.stationNamed |= StationBit(member); };
    const bool old = exporterVersion_ != 0 && exporterVersion_ < ADIFFormat::kAwardSlotsVersion;
    // A date as the record holds it; one that is no date the log can hold keeps its text, for the
    // checks to send the QSO to review.
    auto date = [&](bool timestamp = false) {
        QString result;
        if (bytes.size() > 16) {
            result = ADIFFormat::DateFromADIF(text(), timestamp);
        } else {
            char16_t units[16];
            for (size_t i = 0; i < bytes.size(); ++i)
                units[i] = char16_t(static_cast<unsigned char>(bytes[i]));
            result = ADIFFormat::DateFromADIF(QStringView(units, qsizetype(bytes.size())), timestamp);
        }
        if (result.isEmpty() && !timestamp)
            result = text();
        return result;
    };
    auto time = [&](QString& member) {
        if (specifier.length >= 4 && !AsciiPut(member, bytes, 4))
            member = Decode(bytes.substr(0, 4));
        else if (bytes == "?")
            member = QStringLiteral("?");
    };
    auto flag = [&](QString& member) {
        if (bytes.size() == 1 && (bytes[0] | 0x20) == 'y' && member.isEmpty())
            member = QStringLiteral("?");
    };
    auto credit = [&](int first) {
        const QString upper = text().toUpper();
        const char* names[] = {"DXCC", "WAS", "WAZ"};
        for (int i = 0; i < 3; ++i)
            if (upper.contains(QLatin1String(names[i])) && e.x_award(first + 3 * i).isEmpty())
                e.x_award(first + 3 * i, QStringLiteral("?"));
    };
    switch (specifier.tag) {
    case Tag::ProgramId: sProgramID = text(); break;
    case Tag::ProgramVersion: sProgramVersion = text(); break;
    case Tag::CreatedTimestamp: sCreateDateTime = date(true); break;
    case Tag::QsoDate: e.x_qsodate = date(); break;
    case Tag::TimeOn: time(e.x_qsotime); break;
    case Tag::TimeOff:
        time(e.x_qsotime_off);
        if (e.x_qsotime.isEmpty() && !e.x_qsotime_off.isEmpty())
            e.x_qsotime = e.x_qsotime_off;
        break;
    case Tag::Call: put(e.x_callsign, 15); break;
    case Tag::Freq: {
        r.frequencyGiven = !bytes.empty();
        r.frequencyRead = false;
        if (bytes.size() <= kFrequencySize && bytes.find('/') == std::string_view::npos && !bytes.empty() &&
            static_cast<unsigned char>(bytes.front()) > ' ' && static_cast<unsigned char>(bytes.back()) > ' ') {
            put(e.x_frequency, kFrequencySize);  // the common case: one frequency, nothing to trim
            MStrings::EmptyKeep(r.frequency);
            r.frequencyRead = r.frequencyNumber.Read(bytes);  // the checks at the record's end compare the number
            break;
        }
        const qsizetype slash = text().indexOf(QLatin1Char('/'));
        if (slash >= 0) {
            const QString rx = text().mid(slash + 1).trimmed();
            if (!rx.isEmpty())
                r.rxFrequency = rx;
        }
        r.frequency = text().left(slash).trimmed();
        e.x_frequency = r.frequency;  // put into the field's form at the record's end
        break;
    }
    case Tag::FreqRx:
        if (!text().isEmpty())
            r.rxFrequency = text();
        break;
    case Tag::Band: {
        put(r.band, qsizetype(bytes.size()));
        // Files keep to few bands, mostly one run after another: the last one found is kept.
        const uint64_t key = ADIFFormat::BandKey(bytes);
        if (key != lastBandKey_) {
            lastBandKey_ = key;
            lastBand_ = ADIFFormat::BandFind(key);
        }
        r.bandFound = lastBand_;
        if (e.x_frequency.isEmpty())  // a frequency of the record or of the caller's defaults wins
            e.x_frequency = r.bandFound ? QString::fromLatin1(r.bandFound->frequency) : QStringLiteral("?");
        break;
    }
    case Tag::RstSent: put(e.x_rstout, 7); break;
    case Tag::RstRcvd: put(e.x_rstin, 7); break;
    case Tag::StxString: ExchangeAppend(e.x_contest_out, text()); break;
    case Tag::SrxString: ExchangeAppend(e.x_contest_in, text()); break;
    case Tag::Mode: put(r.mode, qsizetype(bytes.size())); break;
    case Tag::Submode: put(r.submode, qsizetype(bytes.size())); break;
    case Tag::SatMode: put(e.x_satellite_mode, 20); break;
    case Tag::SatName: put(e.x_satellite_name, 40); break;
    case Tag::TxPwr:
        if (!bytes.empty() && (bytes.back() | 0x20) == 'w')
            e.x_power = Cut(PowerWatts(text()), 8, r.cut);
        else
            put(e.x_power, 8);
        // A lone decimal comma is the file's own form of the point; the checks, which follow the
        // operator's locale, get the point ("1,500" where "," groups thousands would be 1500 there).
        if (e.x_power.contains(QLatin1Char(',')) && MVal::PlainNumber().Read(e.x_power))
            e.x_power.replace(QLatin1Char(','), QLatin1Char('.'));
        break;
    case Tag::Cqz: put(e.x_zone, 2); break;
    case Tag::Qth: put(e.x_qth, 40); break;
    case Tag::Cnty: CountyRead(text(), e.x_state, e.x_county, r.cut); break;
    case Tag::State: put(e.x_state, 4); break;
    case Tag::Dxcc: {
        bool zero = false;
        const int row = EntityRow(bytes, zero, entityRows_);
        if (zero) {
            e.x_prefix = QStringLiteral("?");
        } else if (row > 0) {
            e.x_prefix = MPrefixes::Table().sCountryPrefix[row];
            e.x_country = MPrefixes::Table().sCountryName[row];
        }
        break;
    }
    case Tag::QslVia: put(e.x_qslvia, 40); break;
    case Tag::QslSDate: r.qslSentDate = date(); break;
    case Tag::QslSent: r.qslSentYes = bytes.size() == 1 && (bytes[0] | 0x20) == 'y'; break;
    case Tag::QslSentVia: r.qslSentEqsl = bytes.size() == 1 && (bytes[0] | 0x20) == 'e'; break;
    case Tag::QslRDate: r.qslRcvdDate = date(); break;
    case Tag::QslRcvd:
        r.qslRcvdYes = bytes.size() == 1 && (bytes[0] | 0x20) == 'y';
        r.qslRcvd = text().trimmed().toUpper();
        break;
    case Tag::QslRcvdVia: r.qslRcvdEqsl = bytes.size() == 1 && (bytes[0] | 0x20) == 'e'; break;
    case Tag::LotwSDate: e.x_lotw_sent = date(); break;
    case Tag::LotwSent: flag(e.x_lotw_sent); break;
    case Tag::LotwRDate: e.x_lotw_rcvd = date(); break;
    case Tag::LotwRcvd: flag(e.x_lotw_rcvd); break;
    case Tag::EqslSDate: e.x_eqsl_sent = date(); break;
    case Tag::EqslSent: flag(e.x_eqsl_sent); break;
    case Tag::EqslRDate: e.x_eqsl_rcvd = date(); break;
    case Tag::EqslRcvd: flag(e.x_eqsl_rcvd); break;
    case Tag::Name: put(e.x_name, 40); break;
    case Tag::Comment:
        if (!bytes.empty()) {
            r.commentKeys = r.commentKeys || bytes.find(':') != bytes.npos || bytes.find('"') != bytes.npos;
            if (e.x_notes.isEmpty()) {
                put(e.x_notes, qsizetype(bytes.size()));
                r.commentSpans.append({0, e.x_notes.size()});
            } else {
                if (r.notesSeparator)
                    e.x_notes += QLatin1Char(' ');
                r.commentSpans.append({e.x_notes.size(), text().size()});
                e.x_notes += text();
            }
            r.notesSeparator = true;
        }
        break;
    case Tag::Grid:
        if (bytes.find_first_of("/ -,") == std::string_view::npos) {
            put(e.x_grid, 8);
            break;
        }
        e.x_grid = Cut(MStrings::CharsRemove(text(), QStringLiteral("/ -,")), 8, r.cut);
        break;
    case Tag::Iota:
        if (NoIota(bytes))
            MStrings::EmptyKeep(e.x_iota);
        else
            e.x_iota = Cut(MStrings::CharsRemove(text(), QStringLiteral("/ ,")), 8, r.cut).toUpper();
        break;
    case Tag::AwardDate: {
        const int slot = old ? specifier.slot - 1 : specifier.slot;
        if (slot >= 1)
            e.x_award(slot, date());
        break;
    }
    case Tag::CreditSubmitted: credit(1); break;
    case Tag::CreditGranted: credit(2); break;
    case Tag::Address:
        LinesAppend(text(), r.address, r.cut);
        break;
    case Tag::Notes:
        LinesAppend(text(), r.notes, r.cut);
        break;
    case Tag::StationCallsign: put(my.sMyCallsign, 15); named(&StationInfo::sMyCallsign); break;
    case Tag::Operator: put(my.sMyOperator, 15); named(&StationInfo::sMyOperator); break;
    case Tag::MyCqZone: put(my.sMyCQZone, 2); named(&StationInfo::sMyCQZone); break;
    case Tag::MyItuZone: put(my.sMyITUZone, 2); named(&StationInfo::sMyITUZone); break;
    case Tag::MyGrid: put(my.sMyGrid, 8); named(&StationInfo::sMyGrid); break;
    case Tag::MyIota:
        if (NoIota(bytes))
            MStrings::EmptyKeep(my.sMyIOTA);
        else
            put(my.sMyIOTA, 8);
        named(&StationInfo::sMyIOTA);
        break;
    case Tag::MyLat: CoordinateRead(text(), true, my.sMyLatitude); named(&StationInfo::sMyLatitude); break;
    case Tag::MyLon: CoordinateRead(text(), false, my.sMyLongitude); named(&StationInfo::sMyLongitude); break;
    case Tag::MyCity: put(my.sMyCity, 40); named(&StationInfo::sMyCity); break;
    case Tag::MyCnty: {
        CountyRead(text(), my.sMyState, my.sMyCounty, r.cut);
        named(&StationInfo::sMyCounty);
        const qsizetype comma = text().indexOf(QLatin1Char(','));
        if (comma >= 0 && !QStringView(text()).left(comma).trimmed().isEmpty())
            named(&StationInfo::sMyState);  // "state,county"
        break;
    }
    case Tag::MyState: put(my.sMyState, 4); named(&StationInfo::sMyState); break;
    case Tag::MyCountry:
    case Tag::MyDxcc: {
        bool zero = false;
        int row = EntityRow(bytes, zero, entityRows_);
        if (row == 0 && !zero && specifier.tag == Tag::MyCountry && !text().isEmpty())
            row = CountryByName(text());  // the entity's name, as other programs write it
        if (row > 0) {
            my.sMyPrefix = MPrefixes::Table().sCountryPrefix[row];
            my.sMyCountry = MPrefixes::Table().sCountryName[row];
            named(&StationInfo::sMyPrefix);
            named(&StationInfo::sMyCountry);
        }
        break;
    }
    case Tag::ArrlSect:
        ExchangeAppend(e.x_contest_in, text());
        if (!text().isEmpty())
            e.SetQTHCountryState(text());
        break;
    case Tag::ContestId:
        if (!text().isEmpty())
            r.contestId = text();
        break;
    default: break;
    }
}

void ADIFIn::FinishRecord(LogEntry& e, RecordState& r)
{
    // The lines of NOTES that the notes do not hold yet. A program that writes its comment into both
    // gives a line (or all its lines joined) that is a whole comment; a line that is only part of a
    // longer comment is text of its own.
    QStringList notesLines;
    if (!r.notes.isEmpty()) {
        auto held = [&](const QString& line) {
            for (const auto& [start, length] : r.commentSpans)
                if (QStringView(e.x_notes).mid(start, length).compare(line, Qt::CaseInsensitive) == 0)
                    return true;
            return notesLines.contains(line, Qt::CaseInsensitive);
        };
        if (!held(r.notes.join(QLatin1Char(' '))))
            for (const QString& line : r.notes)
                if (!held(line))
                    notesLines << line;
    }
    // Our own export writes the notes as COMMENT, their items as the operator keeps them; another
    // program's comments and the lines of NOTES are free text, in which no item is read, however an item
    // of it is split over them. The comments stand together after the caller's notes.
    auto ownExport = [this] {
        return exporterVersion_ != 0 || sProgramID.compare(QLatin1String("Brevon"), Qt::CaseInsensitive) == 0;
    };
    QString notesText = notesLines.join(QLatin1Char(' '));
    const qsizetype firstComment = r.callerNotes ? 1 : 0;
    const bool comments = r.commentSpans.size() > firstComment && !ownExport();
    if ((comments && r.commentKeys) || !notesText.isEmpty()) {
        const qsizetype from = comments ? r.commentSpans[firstComment].first : 0;
        const qsizetype to = comments ? r.commentSpans.back().first + r.commentSpans.back().second : 0;
        QStringList pieces{e.x_notes.mid(from, to - from), notesText};
        NotesItems::FreeText(pieces);
        if (pieces[0].size() != to - from)
            e.x_notes.replace(from, to - from, pieces[0]);
        notesText = pieces[1];
    }
    QString submodeNote;
    if (!r.mode.isEmpty() || !r.submode.isEmpty()) {
        // Most records have no submode: their mode alone is the key, with nothing to build.
        const bool alone = r.submode.isEmpty();
        QHash<QString, QString>& keys = alone ? modeOnlyKeys_ : modeKeys_;
        const QString pair = alone ? r.mode : r.mode + QLatin1Char('/') + r.submode;
        auto cached = keys.constFind(pair);
        if (cached == keys.cend())
            cached = keys.insert(pair, ADIFFormat::ModeKeyFromADIF(r.mode, r.submode));
        const QString& key = *cached;
        if (!key.isEmpty())
            e.x_mode = key;
        else  // no mode the log knows or can keep: its text stays for the checks and the operator to see
            e.x_mode = r.mode.isEmpty() ? r.submode : pair;
        // A submode that no mode key can hold ("VARA FM 1200", "OLIVIA 8/250") goes into the notes,
        // from which the export writes it again.
        if (!key.isEmpty() && !alone && !ADIFFormat::FitsModeKey(r.submode.trimmed()))
            submodeNote = NotesItems::SubmodeItem(r.submode.trimmed().toUpper());
    }
    // What was not given is not known; a QSO without a call, though, is no QSO until the operator names
    // one, so the call stays empty for the checks to stop it.
    if (r.handled && !bKeepMissing) {
        for (QString* member : {&e.x_qsodate, &e.x_qsotime, &e.x_frequency, &e.x_mode})
            if (member->isEmpty())
                *member = QStringLiteral("?");
    }
    // A card QSL's flag and date; with a VIA of "E" they are the eQSL's, where the eQSL fields do not
    // already say it. Our own exports write that VIA for any QSO sent by LoTW or eQSL, beside a card that
    // was sent as well: there the card stays a card.
    auto qsl = [&ownExport](const QString& date, bool yes, bool eqsl, QString& card, QString& electronic) {
        if (date.isEmpty() && !yes)
            return;
        eqsl = eqsl && !ownExport();
        QString& field = eqsl ? electronic : card;
        if (!date.isEmpty()) {
            if (!eqsl || field.isEmpty() || field == QLatin1String("?"))
                field = date;
        } else if (yes && field.isEmpty()) {
            field = QStringLiteral("?");
        }
    };
    qsl(r.qslSentDate, r.qslSentYes, r.qslSentEqsl, e.x_qslsent, e.x_eqsl_sent);
    qsl(r.qslRcvdDate, r.qslRcvdYes, r.qslRcvdEqsl, e.x_qslrcvd, e.x_eqsl_rcvd);
    if (!r.address.isEmpty()) {
        if (Tavo::AddressLinesCompact(r.address) || r.address.size() > LogEntry::kAddressCount)
            r.cut = true;
        for (int i = 0; i < LogEntry::kAddressCount && i < r.address.size(); ++i)
            e.x_address(i + 1, r.address[i]);
    }
    if (!r.contestId.isEmpty() && !e.x_notes.toUpper().contains(r.contestId.toUpper())) {
        e.x_notes = NotesItems::Prefixed(r.contestId, e.x_notes);
        r.notesSeparator = true;
    }
    // A QSO above the frequencies the log holds is kept with its frequency unknown; the frequency and
    // band the file gives go into the notes, so that nothing of the QSO is lost. So does a band alone
    // that gives the log no frequency, and a submode that no mode key holds.
    auto noteAdd = [&](const QString& item) {
        e.x_notes += (r.notesSeparator ? QStringLiteral(" ") : QString()) + item;
        r.notesSeparator = true;
    };
    const QString given = r.frequency.isEmpty() ? e.x_frequency : r.frequency;  // FREQ as the file gives it
    // The FREQ as a number, by the rules of a file's numbers, which no locale changes: a plain one was read
    // with its tag, any other is read here. Without a FREQ, the frequency the entry holds (its band's, or
    // the caller's default) is read only when a check below needs it.
    MVal::PlainNumber& frequency = r.frequencyNumber;
    if (r.frequencyGiven && !r.frequencyRead)
        r.frequencyRead = frequency.Read(given);
    bool numberTaken = r.frequencyGiven;
    bool number = r.frequencyGiven && r.frequencyRead;
    auto frequencyNumber = [&] {
        if (!numberTaken) {
            numberTaken = true;
            number = frequency.Read(given);
        }
        return number;
    };
    if (r.frequencyGiven && number && !(frequency.Simple() && given.size() <= kFrequencySize)) {
        // Any other form of a number is held as the whole kHz it makes, which every locale reads alike.
        const QString held = MVal::KHzToMHzText(frequency.Rounded(InMHz));
        e.x_frequency = held.size() <= kFrequencySize ? held : Cut(given, kFrequencySize, r.frequencyCut);
    } else if (r.frequencyGiven && !number) {
        e.x_frequency = Cut(given, kFrequencySize, r.frequencyCut);
    }
    // A band item that the lines of NOTES follow goes in quotes, so that their free text never reads as
    // more of it.
    const auto bandItem = [&] { return NotesItems::Item(NotesItems::kBand, r.band, !notesLines.isEmpty()); };
    const qsizetype noteFrom = e.x_notes.size();
    bool frequencyNoted = false;
    const ADIFFormat::BandDefault* band = r.bandFound;
    if (!bKeepMissing && band && (r.frequencyGiven || e.x_frequency == QLatin1String("?")) &&
        !(frequencyNumber() && InBand(frequency, InMHz, *band))) {
        // A FREQ outside a band of the log that BAND names: other programs write kHz or Hz, or 0 or "-"
        // for none. The frequency is read in kHz or Hz where that falls in the band, else the band's own
        // is taken; the FREQ as written goes into the notes.
        e.x_frequency = QString::fromLatin1(band->frequency);
        for (const Unit unit : {InKHz, InHz}) {
            if (number && InBand(frequency, unit, *band)) {
                e.x_frequency = MVal::KHzToMHzText(StoredKHz(frequency, unit));
                break;
            }
        }
        if (r.frequencyGiven)
            noteAdd(NotesItems::Item(NotesItems::kFrequency, given));
        frequencyNoted = r.frequencyGiven;
        ++lFrequenciesFromBand;
    } else if (!bKeepMissing && ((frequencyNumber() && !(frequency.Value() >= 0 && frequency.Value() <= kLogMHz)) ||
                                 (r.frequencyGiven && !number && !NoFrequency(given)))) {
        // A FREQ beyond the log's range, or no number at all. Our own export of such a QSO writes its
        // notes as COMMENT, and the FREQ and BAND from them: what the notes hold already is not added again.
        const QString held = NotesItems::Value(e.x_notes, NotesItems::kFrequency);
        const bool bandHeld = r.band.isEmpty() || BandNoted(e.x_notes, r.band);
        if (held.isEmpty() || !(SameFrequency(held, given) || WrittenFromNotes(e.x_notes, given)))
            noteAdd(NotesItems::Item(NotesItems::kFrequency, given));
        frequencyNoted = true;
        if (!bandHeld)
            noteAdd(bandItem());
        e.x_frequency = QStringLiteral("?");
        ++lFrequenciesUnknown;
    } else if (!bKeepMissing && !r.band.isEmpty() &&
               (given == QLatin1String("-") || given == QLatin1String("?") ||
                (frequencyNumber() && frequency.Value() == 0))) {
        // A band the log has no frequency for, with no FREQ or one that stands for none ("-", "?", 0).
        if (!BandNoted(e.x_notes, r.band))
            noteAdd(bandItem());
        ++lFrequenciesUnknown;
    } else if (!bKeepMissing && r.frequencyGiven && frequencyNumber() && frequency.Value() < 0.2 &&
               StoredKHz(frequency, InMHz) != frequency.Rounded(InMHz)) {
        // A frequency the log's whole kHz would move out of its band: the FREQ as written is noted.
        e.x_frequency = MVal::KHzToMHzText(StoredKHz(frequency, InMHz));
        noteAdd(NotesItems::Item(NotesItems::kFrequency, given));
        frequencyNoted = true;
    }
    if (!submodeNote.isEmpty() && NotesItems::Submode(e.x_notes).compare(NotesItems::Submode(submodeNote),
                                                                          Qt::CaseInsensitive) != 0) {
        noteAdd(submodeNote);
        ++lSubmodesInNotes;
    }
    const qsizetype noteTo = e.x_notes.size();
    // A FREQ the notes keep whole lost nothing to the frequency field's size.
    r.cut = r.cut || (r.frequencyCut && !frequencyNoted);
    // The receive frequency only of a split QSO: many programs write it on every QSO.
    if (!r.rxFrequency.isEmpty() && !SameFrequency(r.rxFrequency, given) &&
        NotesItems::KeyEnd(e.x_notes, NotesItems::kReceive) < 0)
        noteAdd(NotesItems::Item(NotesItems::kFrequency2, r.rxFrequency));
    // The lines of NOTES come last: what the notes field cannot hold is the operator's free text, not a
    // value of the QSO.
    if (!notesText.isEmpty())
        noteAdd(notesText);
    // The frequency and band note is never cut: the free text after it goes first, then what stands
    // before it. No cut leaves free text out of its quotes.
    if (e.x_notes.size() > kNotesSize && noteTo > noteFrom && noteTo - noteFrom <= kNotesSize) {
        const QString note = e.x_notes.mid(noteFrom, noteTo - noteFrom).trimmed();
        QString before = NotesItems::Cut(e.x_notes.left(noteFrom), qMax(qsizetype(0), kNotesSize - note.size() - 1));
        while (before.endsWith(QLatin1Char(' ')))
            before.chop(1);
        if (!before.isEmpty())
            before += QLatin1Char(' ');
        e.x_notes = before + note + NotesItems::Cut(e.x_notes.mid(noteTo), kNotesSize - before.size() - note.size());
        while (e.x_notes.endsWith(QLatin1Char(' ')))
            e.x_notes.chop(1);  // what the cut leaves at the end is no part of the notes
        r.cut = true;
    }
    if (e.x_notes.size() > kNotesSize) {
        e.x_notes = NotesItems::Cut(e.x_notes, kNotesSize);
        r.cut = true;
    }
    CountySpell(e.x_county, e.x_state, e.x_prefix);
    StationOfRecord(e.x_oStationInfo, r);
    CountySpell(e.x_oStationInfo.sMyCounty, e.x_oStationInfo.sMyState, e.x_oStationInfo.sMyPrefix);
}

// The caller's own-station values stand for the record's station only while the record names no
// station or the same one: a record of another station keeps only the station values it names itself,
// never the caller's grid, IOTA or county beside its own call. Files hold one station, or few in runs:
// whether the record's is another is decided again only when its call or the caller's changes.
void ADIFIn::StationOfRecord(StationInfo& station, const RecordState& r)
{
    if (!(r.stationNamed & StationBit(&StationInfo::sMyCallsign)))
        return;
    const QString& call = station.sMyCallsign;
    if (call != stationCall_ || r.callerStation != callerCall_) {
        // Copies of their own: a share of the entry's text would cost it its buffer on the next record.
        stationCall_ = QString(call.constData(), call.size());
        callerCall_ = QString(r.callerStation.constData(), r.callerStation.size());
        const QStringView trimmed = QStringView(call).trimmed();
        otherStation_ = !trimmed.isEmpty() &&
                        trimmed.compare(QStringView(r.callerStation).trimmed(), Qt::CaseInsensitive) != 0;
    }
    if (!otherStation_)
        return;
    for (int i = 0; i < StationInfo::kValueCount; ++i) {
        QString& value = station.*StationInfo::kValues[i];
        if (!(r.stationNamed & (1u << i)) && !value.isEmpty())
            MStrings::EmptyKeep(value);
    }
}
