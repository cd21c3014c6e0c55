/*
 * Holds the spot history settings in one shared instance and moves them to and from
 * "histinfo.ini". A read puts the defaults in place, splits the file into keys and values and lets
 * LineStore put each into its field, so a key the file lacks keeps its default (a column width
 * keeps what was in memory). A write goes the other way: ConfigLines turns the fields into text
 * and SpotHistoryConfigWrite sends it to the path set by the last read, so a read has to come
 * first. The key names in ConfigLines and LineStore must be kept in step by hand.
 */
#include "spots/SpotHistoryInfo.h"

#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "core/TavoInfo.h"
#include "platform/RtError.h"
#include "platform/TextFile.h"
#include "refdata/MBandsModes.h"

#include <memory>

namespace {

constexpr int32_t kDefaultSpotsDisplayed = 500;
constexpr int32_t kDefaultNeedNone = 0x0;
constexpr int32_t kDefaultNeedBand = 0xFF0000;
constexpr int32_t kDefaultNeedAll = 0xFF;
constexpr int32_t kDefaultFore = 0x0;
constexpr int32_t kDefaultBack = 0xFF00;
// Used by DefaultsSet when the reference table's mask is zero. Index 5 is bit 4 (0x10) and index
// 24 is bit 23 (0x800000).
constexpr int32_t kAllBands = 0xFFFFF0;  // band/mode indexes 5 to 24
constexpr int kValueLimit = 999;

// The position is the column index, and the names double as parts of the file keys, so renaming
// one orphans its saved Show and Width lines. The empty names at 3 and 5 belong to columns that
// have neither key.
const char* const kColumnNames[SpotHistoryInfo::kColumnCount] = {
    "Date", "Time", "Call", "", "Frequency", "", "Mode", "Prefix", "Country", "Heading", "Spotter", "Needed",
    "Comment"};

std::unique_ptr<SpotHistoryInfo>& Instance()
{
    static std::unique_ptr<SpotHistoryInfo> instance;
    return instance;
}

// The cast to unsigned lets a negative value survive the round trip: -1 is written as
// "&HFFFFFFFF", which LongOrDefault turns back into -1.
QString Hex(int32_t value)
{
    return QStringLiteral("&H") + QString::number(uint32_t(value), 16).toUpper();
}

QString BoolLine(const char* key, bool value)
{
    return QString::fromLatin1(key) + QLatin1Char('=') + MVal::BoolText(value);
}

// A 32-bit value: "&H" with up to eight hex digits (an optional "&" after them) is read whole, so that
// the colours and masks this file writes ("&HFF00") read back as written; other text as ValLongOrDefault.
int32_t LongOrDefault(const QString& value, int32_t defaultValue)
{
    if (value.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        QString digits = value.mid(2);
        if (digits.endsWith(QLatin1Char('&')))
            digits.chop(1);
        bool ok = false;
        // Nine or more digits would not fit 32 bits, so ok stays false and the text falls through
        // to ValLongOrDefault. "&HFF00" has four digits and gives 65280.
        const uint32_t number = digits.size() <= 8 ? digits.toUInt(&ok, 16) : 0;
        if (ok && !digits.startsWith(QLatin1Char('+')) && !digits.startsWith(QLatin1Char('-')))
            return int32_t(number);
    }
    return MVal::ValLongOrDefault(value, defaultValue);
}

int32_t NumberValue(const QString& value)
{
    return MVal::ToLong(MVal::LeadingNumberValue(value));
}

// The column of a show or width key's name part ("FREQUENCY" gives 4), -1 when none.
int ColumnOfName(const QString& name)
{
    // Skipping the empty names keeps a bare "SHOW" or "WIDTH" key, whose name part is empty, from
    // matching column 3.
    for (int i = 0; i < SpotHistoryInfo::kColumnCount; ++i)
        if (kColumnNames[i][0] && name == QString::fromLatin1(kColumnNames[i]).toUpper())
            return i;
    return -1;
}

}  // namespace

// The instance is built on first use with the initial values of the header; the working defaults
// arrive only with SpotHistoryConfigRead.
SpotHistoryInfo& SpotHistoryInfo::Current()
{
    if (!Instance())
        Instance() = std::make_unique<SpotHistoryInfo>();
    return *Instance();
}

// References obtained from Current before this call are no longer valid after it; fetch the
// instance again.
void SpotHistoryInfo::Reset()
{
    Instance().reset();
}

QString SpotHistoryInfo::ColumnName(int index)
{
    return QString::fromLatin1(kColumnNames[CheckedIndex(index)]);
}

// The public column methods all pass their index through here before touching an array, so a bad
// index throws instead of reading outside it.
int SpotHistoryInfo::CheckedIndex(int index)
{
    if (index < 0 || index >= kColumnCount)
        throw RtException(RtErr::SubscriptOutOfRange);
    return index;
}

bool SpotHistoryInfo::bColumnEnabled(int index) const
{
    return bColumnShown[CheckedIndex(index)];
}

void SpotHistoryInfo::bColumnEnabled(int index, bool enabled)
{
    bColumnShown[CheckedIndex(index)] = enabled;
}

int32_t SpotHistoryInfo::lColumnWidth(int index) const
{
    return lColumnWidths[CheckedIndex(index)];
}

void SpotHistoryInfo::lColumnWidth(int index, int32_t width)
{
    lColumnWidths[CheckedIndex(index)] = width;
}

void SpotHistoryInfo::FilterCallsGet(QStringList& calls) const
{
    calls = sFilterCalls;
}

void SpotHistoryInfo::FilterCallsSet(const QStringList& calls)
{
    // Whatever the caller has in element 0 is dropped and replaced by an empty string, so entries
    // keep counting from 1. An empty list becomes that single empty element.
    sFilterCalls = QStringList{QString()} + calls.mid(1);
}

// Runs at the start of each read. The filter list has to be cut back here because LineStore
// appends to it; otherwise a second read would add the same callsigns again.
void SpotHistoryInfo::DefaultsSet()
{
    bSpotsMHz = true;
    bUseUTC = true;
    lSpotsDisplayed = kDefaultSpotsDisplayed;
    lColorNeedNone = kDefaultNeedNone;
    lColorNeedBand = kDefaultNeedBand;
    lColorNeedAll = kDefaultNeedAll;
    lColorFore = kDefaultFore;
    lColorBack = kDefaultBack;
    oSpotFont = FontInfo();
    oSpotFont.SetInfoFromString(QStringLiteral("Arial 8"));
    oSpotFont.sFontMenuName = QStringLiteral("Spots History Options");
    oSpotFont.sFontItemName = QStringLiteral("Spots History");
    lWindowTop = -1;
    lWindowLeft = 0;
    lWindowHeight = 0;
    lWindowWidth = 0;
    iWindowState = 0;
    bShowUnNeeded = true;
    bShowInhibited = true;
    bShowCW = true;
    bShowPhone = true;
    bShowData = true;
    // A zero mask would let no band through the band filter, so kAllBands takes its place.
    const int32_t allBands = MBandsModes::Table().lBandMaskAll;
    lBandsSelected = allBands ? allBands : kAllBands;
    bColumnAdjust = true;
    bFilterCallMatchExact = false;
    bColumnShown.fill(true);
    // Country (8) starts hidden but can be shown by its key. Columns 3 and 5 have no key, so a
    // read always leaves them hidden.
    bColumnShown[8] = bColumnShown[3] = bColumnShown[5] = false;
    sFilterCalls = QStringList{QString()};
}

bool SpotHistoryInfo::SpotHistoryConfigRead(const QString& folder)
{
    DefaultsSet();
    // "data" becomes "data/histinfo.ini"; an empty folder leaves the bare file name, relative to
    // the working directory.
    QString path = folder.trimmed();
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    sConfigPath = path + QStringLiteral("histinfo.ini");

    QStringList lines;
    if (!TextFile::ReadLines(sConfigPath, lines))
        return true;  // no file yet: the defaults stand
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        // Any line that begins with "rem", in upper or lower case, counts as a comment, so no key
        // may start with those letters.
        if (line.isEmpty() || line.startsWith(QLatin1Char('\'')) || line.startsWith(QLatin1Char('['))
            || line.left(3).compare(QLatin1String("REM"), Qt::CaseInsensitive) == 0)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Catches both a line without an equals sign (-1) and one with nothing before it (0). The
        // line is reported and the read goes on.
        if (equals < 1) {
            MMsgBox::ErrorMessageShow(QStringLiteral("Format error in saved spot info: ") + raw, nullptr,
                                      QStringLiteral("Read Spot Info"));
            continue;
        }
        // LineStore compares with upper-case names, so the case of keys in the file doesn't
        // matter. Only the first equals sign splits the line: "FontName=A=B" has the value "A=B".
        const QString key = line.left(equals).trimmed().toUpper();
        const QString value = line.mid(equals + 1, kValueLimit).trimmed();
        // The try covers a single line, so one bad value doesn't stop the lines after it from
        // being read.
        try {
            LineStore(key, value);
        } catch (...) {
            // a value out of range or of the wrong kind leaves the setting as it was
        }
    }
    return true;
}

// Tries the yes/no keys, then the number and colour keys, then the rest one by one. A key that
// matches nothing is ignored without a message, as happens to the "Version" line that ConfigLines
// writes.
void SpotHistoryInfo::LineStore(const QString& key, const QString& value)
{
    struct BoolKey {
        const char* key;
        bool SpotHistoryInfo::*field;
    };
    static const BoolKey boolKeys[] = {
        {"SPOTSMHZ", &SpotHistoryInfo::bSpotsMHz},         {"USEUTC", &SpotHistoryInfo::bUseUTC},
        {"SHOWUNNEEDED", &SpotHistoryInfo::bShowUnNeeded}, {"SHOWINHIBITED", &SpotHistoryInfo::bShowInhibited},
        {"SHOWCW", &SpotHistoryInfo::bShowCW},             {"SHOWPHONE", &SpotHistoryInfo::bShowPhone},
        {"SHOWDATA", &SpotHistoryInfo::bShowData},         {"COLUMNADJUST", &SpotHistoryInfo::bColumnAdjust},
        {"FILTERCALLMATCHEXACT", &SpotHistoryInfo::bFilterCallMatchExact}};
    for (const BoolKey& entry : boolKeys) {
        if (key == QLatin1String(entry.key)) {
            this->*entry.field = MVal::BoolParse(value);
            return;
        }
    }
    struct LongKey {
        const char* key;
        int32_t SpotHistoryInfo::*field;
        int32_t colorDefault;  // -1: a plain number
    };
    static const LongKey longKeys[] = {
        {"WINDOWX", &SpotHistoryInfo::lWindowLeft, -1},
        {"WINDOWY", &SpotHistoryInfo::lWindowTop, -1},
        {"WINDOWHEIGHT", &SpotHistoryInfo::lWindowHeight, -1},
        {"WINDOWWIDTH", &SpotHistoryInfo::lWindowWidth, -1},
        {"COLORFORE", &SpotHistoryInfo::lColorFore, kDefaultFore},
        {"COLORBACK", &SpotHistoryInfo::lColorBack, kDefaultBack},
        {"COLORNEEDNONE", &SpotHistoryInfo::lColorNeedNone, kDefaultNeedNone},
        {"COLORNEEDBAND", &SpotHistoryInfo::lColorNeedBand, kDefaultNeedBand},
        {"COLORNEEDALL", &SpotHistoryInfo::lColorNeedAll, kDefaultNeedAll}};
    for (const LongKey& entry : longKeys) {
        if (key == QLatin1String(entry.key)) {
            // Colours go through LongOrDefault because they are written in hex, and fall back to
            // their own default; places and sizes are plain decimal numbers.
            this->*entry.field = entry.colorDefault < 0 ? NumberValue(value)
                                                        : LongOrDefault(value, entry.colorDefault);
            return;
        }
    }
    if (key == QLatin1String("WINDOWSTATE")) {
        iWindowState = MVal::ToInteger(MVal::LeadingNumberValue(value));
    } else if (key == QLatin1String("SPOTSDISPLAYED")) {
        // A count below one would leave no row (or one box per spot): the default stands instead.
        const int32_t count = NumberValue(value);
        lSpotsDisplayed = count < 1 ? kDefaultSpotsDisplayed : count;
    } else if (key == QLatin1String("SHOWBANDS")) {
        // Text that isn't numeric leaves the mask as it was.
        if (MVal::IsNumericText(value))
            lBandsSelected = LongOrDefault(value, lBandsSelected);
    } else if (key.startsWith(QLatin1String("SHOW")) && ColumnOfName(key.mid(4)) >= 0) {
        // "SHOWFREQUENCY" leaves "FREQUENCY", which is column 4. Keys such as "SHOWCW" and
        // "SHOWBANDS" have been dealt with before this point, so a new column name must not
        // collide with them.
        bColumnShown[ColumnOfName(key.mid(4))] = MVal::BoolParse(value);
    } else if (key.startsWith(QLatin1String("WIDTH")) && ColumnOfName(key.mid(5)) >= 0) {
        lColumnWidths[ColumnOfName(key.mid(5))] = NumberValue(value);
    } else if (key == QLatin1String("FONTNAME")) {
        oSpotFont.sFontName = value;
    } else if (key == QLatin1String("FONTSIZE")) {
        oSpotFont.xFontSize = float(MVal::LeadingNumberValue(value));
    } else if (key == QLatin1String("FONTBOLD")) {
        oSpotFont.bFontBold = MVal::BoolParse(value);
    } else if (key == QLatin1String("FONTITALIC")) {
        oSpotFont.bFontItalic = MVal::BoolParse(value);
    } else if (key == QLatin1String("FONTUNDERLINE")) {
        oSpotFont.bFontUnderline = MVal::BoolParse(value);
    } else if (key == QLatin1String("FONTSTRIKETHRU")) {
        oSpotFont.bFontStrikethru = MVal::BoolParse(value);
    } else if (key == QLatin1String("FILTERCALL")) {
        // The size includes the empty element 0: at size 10 there are nine callsigns and the tenth
        // is still taken, at size 11 further ones are dropped.
        if (sFilterCalls.size() <= kFilterCallLimit)
            sFilterCalls.append(value);
    }
}

QStringList SpotHistoryInfo::ConfigLines() const
{
    QStringList lines = {
        QStringLiteral("[Brevon Spots History]"),
        QStringLiteral("Version=") + TavoInfo::Current().sBrevonVersion,
        QStringLiteral("WindowState=%1").arg(iWindowState),
        QStringLiteral("WindowX=%1").arg(lWindowLeft),
        QStringLiteral("WindowY=%1").arg(lWindowTop),
        QStringLiteral("WindowHeight=%1").arg(lWindowHeight),
        QStringLiteral("WindowWidth=%1").arg(lWindowWidth),
        BoolLine("SpotsMHz", bSpotsMHz),
        BoolLine("UseUTC", bUseUTC),
        QStringLiteral("SpotsDisplayed=%1").arg(lSpotsDisplayed),
        BoolLine("ShowUnNeeded", bShowUnNeeded),
        BoolLine("ShowInhibited", bShowInhibited),
        BoolLine("ShowCW", bShowCW),
        BoolLine("ShowPhone", bShowPhone),
        BoolLine("ShowData", bShowData),
        QStringLiteral("ShowBands=") + Hex(lBandsSelected),
    };
    for (int i = 0; i < kColumnCount; ++i)
        if (kColumnNames[i][0])
            lines.append(QStringLiteral("Show") + ColumnName(i) + QLatin1Char('=') + MVal::BoolText(bColumnShown[i]));
    lines.append(BoolLine("ColumnAdjust", bColumnAdjust));
    // Widths are saved only while automatic adjustment is off. With it on the file holds none, and
    // a later read leaves the widths in memory untouched.
    if (!bColumnAdjust) {
        for (int i = 0; i < kColumnCount; ++i)
            if (kColumnNames[i][0])
                lines.append(QStringLiteral("Width%1=%2").arg(ColumnName(i)).arg(lColumnWidths[i]));
    }
    lines << QStringLiteral("ColorFore=") + Hex(lColorFore) << QStringLiteral("ColorBack=") + Hex(lColorBack)
          << QStringLiteral("ColorNeedNone=") + Hex(lColorNeedNone)
          << QStringLiteral("ColorNeedBand=") + Hex(lColorNeedBand)
          << QStringLiteral("ColorNeedAll=") + Hex(lColorNeedAll);
    // Without a font name no font line is written at all, so the next read gives the default font.
    if (!oSpotFont.sFontName.isEmpty()) {
        lines << QStringLiteral("FontName=") + oSpotFont.sFontName
              << QStringLiteral("FontSize=") + FontInfo::SizeText(oSpotFont.xFontSize)
              << BoolLine("FontBold", oSpotFont.bFontBold) << BoolLine("FontItalic", oSpotFont.bFontItalic)
              << BoolLine("FontUnderline", oSpotFont.bFontUnderline)
              << BoolLine("FontStrikeThru", oSpotFont.bFontStrikethru);
    }
    lines.append(BoolLine("FilterCallMatchExact", bFilterCallMatchExact));
    // Empty entries are left out, so gaps close up on the next read: "", "A", "", "B" comes back
    // as "", "A", "B".
    for (qsizetype i = 1; i < sFilterCalls.size(); ++i)
        if (!sFilterCalls[i].isEmpty())
            lines.append(QStringLiteral("FilterCall=") + sFilterCalls[i]);
    return lines;
}

// Needs the path from an earlier SpotHistoryConfigRead; ConfigPath is empty until then.
bool SpotHistoryInfo::SpotHistoryConfigWrite()
{
    TextFile::Writer writer;
    RtError error;
    if (!writer.Open(sConfigPath, &error)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't open spots history config file ") + sConfigPath, error,
                                  QStringLiteral("Save Spot History Info"));
        return false;
    }
    for (const QString& line : ConfigLines())
        writer.WriteLine(line);
    // Success is judged here, after the last line: the result is true only if Commit succeeds too.
    if (!writer.Commit(&error)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't write spots history info file ") + sConfigPath, error,
                                  QStringLiteral("Save Spot History Info"));
        return false;
    }
    return true;
}
