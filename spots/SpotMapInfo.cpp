/*
 * Holds the spot map's settings and keeps them, together with the band sets, in a text file of
 * "key=value" lines. SpotMapConfigRead starts from SetDefaults, lets ApplyLine overlay the
 * settings found, and gathers the band sets into the shared list of SpotMapObjects, where it also
 * picks the current set. SpotMapConfigWrite writes the settings back from the members and the sets
 * from that shared list. The read must come first, because it fixes the path that the write uses.
 * A line that cannot be used does not stop the read.
 */
#include "spots/SpotMapInfo.h"

#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "core/TavoInfo.h"
#include "platform/TextFile.h"
#include "spots/SpotBandSets.h"
#include "spots/SpotMapObjects.h"

#include <QStringList>
#include <optional>

namespace {

const QString kReadTitle = QStringLiteral("Read Spot Info");
const QString kWriteTitle = QStringLiteral("Save Spot Map Info");

struct DefaultBand {
    const char* name;
    int index;
    bool enabled;
    int32_t low;
    int32_t high;
};
// Used when no band set is found at all. Indexes 1 to 9 give the rows, leaving the tenth free;
// 160, 30, 17 and 12 start disabled. Each span fits the 25 to 1000 kHz the band dialog demands,
// from 50 kHz (30) to 500 kHz (80 and 10).
constexpr DefaultBand kDefaultBands[] = {
    {"160", 1, false, 1800, 2000},   {"80", 2, true, 3500, 4000},     {"40", 3, true, 7000, 7300},
    {"30", 4, false, 10100, 10150},  {"20", 5, true, 14000, 14350},   {"17", 6, false, 18068, 18168},
    {"15", 7, true, 21000, 21450},   {"12", 8, false, 24890, 24990},  {"10", 9, true, 28000, 28500},
};

// The leading number of a value, rounded; nothing when it does not fit 32 bits (the field keeps its value).
std::optional<int32_t> LeadingLong(const QString& value)
{
    try {
        return MVal::ToLong(MVal::LeadingNumberValue(value));
    } catch (const RtException&) {
        return std::nullopt;
    }
}

void ReadLong(const QString& value, int32_t& field)
{
    if (const auto number = LeadingLong(value))
        field = *number;
}

// A colour: decimal, or "&H" hex with an optional "&". Hex is always read as the full 32-bit value, so
// that a colour written with four digits (green, &HFF00) does not come back as a negative 16-bit number.
void ReadColour(const QString& value, int32_t& field, int32_t fallback)
{
    if (value.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        QString digits = value.mid(2);
        if (digits.endsWith(QLatin1Char('&')))
            digits.chop(1);
        // Digits that are missing, not hexadecimal or too many for 32 bits give the fallback.
        // "&HFF00&" loses its closing "&" and reads as 65280.
        bool ok = false;
        const uint32_t colour = digits.toUInt(&ok, 16);
        field = ok && !digits.isEmpty() ? int32_t(colour) : fallback;
        return;
    }
    try {
        field = MVal::ValLongOrDefault(value, fallback);
    } catch (const RtException&) {
    }
}

// Going through uint32_t writes a negative colour as its full bit pattern, which ReadColour takes
// back unchanged: -1 gives "&HFFFFFFFF" and 65280 gives "&HFF00".
QString ColourText(int32_t colour)
{
    return QStringLiteral("&H") + QString::number(uint32_t(colour), 16).toUpper();
}

// One "Spot=" value: name, enabled, visible, index, low kHz, high kHz. The last five fields are read from
// the end, so a name that holds the separator (30,m) reads back as it was written. False for a line to
// report.
bool BandLineParse(const QString& value, SpotBand& band)
{
    const QStringList parts = value.split(QLatin1Char(','));
    if (parts.size() < 6)
        return false;
    QString fields[6];
    // The name "30,m" followed by its five fields splits into seven parts: the first 7 - 5 = 2 are
    // joined again as the name, and field 1 is parts[7 - 6 + 1], that is parts[2].
    fields[0] = parts.mid(0, parts.size() - 5).join(QLatin1Char(',')).trimmed();
    for (int i = 1; i < 6; ++i)
        fields[i] = parts[parts.size() - 6 + i].trimmed();
    for (const QString& field : fields)
        if (field.isEmpty())
            return false;
    for (int i = 3; i < 6; ++i)
        if (!MVal::IsNumericText(fields[i]))
            return false;
    // The band may be partly filled when a conversion fails, so the caller must drop it on False.
    try {
        band.sBandName = fields[0];
        band.bBandEnabled = MVal::BoolParse(fields[1]);
        band.bBandVisible = MVal::BoolParse(fields[2]);
        band.iBandIndex = MVal::ToInteger(MVal::LocaleNumberValue(fields[3]));
        band.lBandLowKHz = MVal::ToLong(MVal::LocaleNumberValue(fields[4]));
        band.lBandHighKHz = MVal::ToLong(MVal::LocaleNumberValue(fields[5]));
    } catch (const RtException&) {
        return false;
    }
    // The index must name one of the ten rows of the band dialog. Asking for 25 kHz between the
    // limits also rejects limits in the wrong order: low 14350 and high 14000 give -350.
    return band.iBandIndex >= 1 && band.iBandIndex <= 10 && band.lBandLowKHz >= 100 && band.lBandLowKHz <= 99999
        && band.lBandHighKHz >= 100 && band.lBandHighKHz <= 99999 && band.lBandHighKHz - band.lBandLowKHz >= 25;
}

void FormatError(const QString& rawLine)
{
    MMsgBox::ErrorMessageShow(QStringLiteral("Format error in saved spot info: ") + rawLine, nullptr, kReadTitle);
}

}  // namespace

// Gives the settings their starting values, since SpotMapConfigRead changes only those named in
// the file. A new setting needs a line here, a branch in ApplyLine and a line in
// SpotMapConfigWrite.
void SpotMapInfo::SetDefaults()
{
    bSpotsShowAll = true;
    bSpotsShowInhibited = true;
    bSpotsHorizontal = false;
    lSpotLifetime = 1800;  // half an hour: a spot stays while it is still worth a call
    lSpotHighlightTime = 3;
    lSpotsMax = kSpotsMaxDefault;
    bSpotsUseUTC = true;
    bSpotsMHz = true;
    lSpotColorNeedNone = kColorNeedNone;
    lSpotColorNeedBand = kColorNeedBand;
    lSpotColorNeedAll = kColorNeedAll;
    lSpotColorFore = kColorFore;
    lSpotColorBack = kColorBack;
    oSpotFont = FontInfo();
    oSpotFont.SetInfoFromString(QStringLiteral("MS Sans Serif 8"));
    oSpotFont.sFontMenuName = QStringLiteral("'Options/Times, Colors...'");
    oSpotFont.sFontItemName = QStringLiteral("Spots Map");
    iSpotWindowState = 0;
    lSpotWindowTop = -1;
    lSpotWindowLeft = 0;
    lSpotWindowHeight = 0;
    lSpotWindowWidth = 0;
}

// Returns true even when the file cannot be opened: the user is told, the loop has no lines, and
// the defaults stand, with a built-in band set if the shared list is empty. False comes only from
// a failure while the sets are put in place at the end.
bool SpotMapInfo::SpotMapConfigRead(const QString& sPath)
{
    SetDefaults();
    QString folder = sPath.trimmed();
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    path_ = folder + QStringLiteral("spotinfo.ini");

    SpotBandSets& sets = SpotMapObjects::oSpotBandSets();
    // The set being gathered. A set has no closing line, so it goes into the list only when the
    // next title or the end of the file is reached.
    std::shared_ptr<SpotBandSet> pending;
    QString pendingTitle;
    QString currentTitle;
    bool currentRead = false;

    // A set whose title is already taken is dropped, wherever it stands in the file.
    const auto addPending = [&] {
        if (pending && !sets.Contains(pending->sBandsetTitle))
            sets.AddBandSet(pending);
        pending.reset();
    };

    QStringList lines;
    RtError error;
    if (!TextFile::ReadLines(path_, lines, &error)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't open spots map config file ") + path_, &error, kReadTitle);
        lines.clear();
    }
    for (const QString& rawLine : lines) {
        const QString line = rawLine.trimmed();
        // Comment lines start with ' or with REM in either case, and headings in [ ] carry no
        // meaning here. The REM test looks at three letters only, so no key may begin with them.
        if (line.isEmpty() || line.startsWith(QLatin1Char('\'')) || line.startsWith(QLatin1Char('['))
            || line.left(3).toUpper() == QLatin1String("REM"))
            continue;
        // Splits at the first "=", so a value may hold more of them. A line without one, or with
        // nothing before it, is reported and skipped.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0) {
            FormatError(rawLine);
            continue;
        }
        // Upper case makes the match ignore case: "SpotsmHz" as written to the file meets
        // "SPOTSMHZ" in ApplyLine.
        const QString key = line.left(equals).trimmed().toUpper();
        const QString value = line.mid(equals + 1, 999).trimmed();
        if (key == QLatin1String("SPOTSET")) {
            // The set stands from its title line on: a band line of it that cannot be read loses that
            // band only, never the set.
            addPending();
            pendingTitle = value;
            pending = std::make_shared<SpotBandSet>();
            pending->sBandsetTitle = pendingTitle;
        } else if (key == QLatin1String("SPOTSETCURRENT")) {
            // The writer puts this line ahead of the sets, so the title is only remembered here
            // and looked up after the loop.
            currentTitle = value;
            currentRead = true;
        } else if (key == QLatin1String("SPOT")) {
            SpotBand band;
            if (!BandLineParse(value, band)) {
                FormatError(rawLine);
                continue;
            }
            // Only a band line ahead of the first title line gets here; its set is then opened
            // without a title.
            if (!pending) {
                pending = std::make_shared<SpotBandSet>();
                pending->sBandsetTitle = pendingTitle;
            }
            pending->AddBand(band.sBandName, band.iBandIndex, band.bBandEnabled, band.bBandVisible,
                             band.lBandLowKHz, band.lBandHighKHz);
        } else {
            ApplyLine(key, value, rawLine);
        }
    }

    try {
        // The built-in set is made only when file and shared list both give none. A file with a
        // set title but no readable bands still has a pending set and gets no default bands.
        if (!pending && sets.Count() == 0) {
            MMsgBox::ErrorMessageShow(QStringLiteral("No bandsets defined, creating bandset \"HF\""), nullptr,
                                      kReadTitle);
            pending = std::make_shared<SpotBandSet>();
            pending->sBandsetTitle = QStringLiteral("HF");
            for (const DefaultBand& b : kDefaultBands)
                pending->AddBand(QString::fromLatin1(b.name), b.index, b.enabled, true, b.low, b.high);
        }
        // The last set of the file has no title line after it, so it is added here, before the
        // current title is looked up.
        addPending();
        // A stored title that names no set falls back to the first set: without a current set the map
        // could not draw and every later write would be skipped.
        std::shared_ptr<SpotBandSet>& current = SpotMapObjects::oSpotBandSetCurrent();
        current.reset();
        if (currentRead && sets.Contains(currentTitle))
            current = sets.Item(currentTitle);
        if (!current && sets.Count() > 0)
            current = sets.Item(1);
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't read spots map info file ") + path_, kReadTitle);
        return false;
    }
}

// Puts one setting in its member. A key that matches nothing is passed over without a message, as
// happens to the "Version" line that SpotMapConfigWrite puts in the file.
void SpotMapInfo::ApplyLine(const QString& key, const QString& value, const QString& /*rawLine*/)
{
    if (key == QLatin1String("SPOTSWINDOWSTATE")) {
        // Only a value that fits 16 bits is taken; 40000, for example, leaves the state as it was.
        if (const auto number = LeadingLong(value); number && *number >= -32768 && *number <= 32767)
            iSpotWindowState = int(*number);
    } else if (key == QLatin1String("SPOTSWINDOWX")) {
        ReadLong(value, lSpotWindowLeft);
    } else if (key == QLatin1String("SPOTSWINDOWY")) {
        ReadLong(value, lSpotWindowTop);
    } else if (key == QLatin1String("SPOTSWINDOWHEIGHT")) {
        ReadLong(value, lSpotWindowHeight);
    } else if (key == QLatin1String("SPOTSWINDOWWIDTH")) {
        ReadLong(value, lSpotWindowWidth);
    } else if (key == QLatin1String("SPOTSHORIZONTAL")) {
        bSpotsHorizontal = MVal::BoolParse(value);
    } else if (key == QLatin1String("SPOTSSHOWALL")) {
        bSpotsShowAll = MVal::BoolParse(value);
    } else if (key == QLatin1String("SPOTSSHOWINHIBITED")) {
        bSpotsShowInhibited = MVal::BoolParse(value);
    } else if (key == QLatin1String("SPOTSMHZ")) {
        bSpotsMHz = MVal::BoolParse(value);
    } else if (key == QLatin1String("SPOTSUSEUTC")) {
        bSpotsUseUTC = MVal::BoolParse(value);
    } else if (key == QLatin1String("SPOTSMAX")) {
        // 0 has always meant 50; a hand-edited value below that cannot hold a spot and reads as the default.
        if (const auto number = LeadingLong(value))
            lSpotsMax = *number == 0 ? 50 : (*number < 1 ? kSpotsMaxDefault : *number);
    } else if (key == QLatin1String("SPOTSDURATION")) {
        // In seconds. 0 means 600, ten minutes, and not the default of 1800 that applies when the
        // line is absent.
        if (const auto number = LeadingLong(value))
            lSpotLifetime = *number == 0 ? 600 : *number;
    } else if (key == QLatin1String("SPOTSHIGHLIGHT")) {
        ReadLong(value, lSpotHighlightTime);
    } else if (key == QLatin1String("SPOTCOLORFORE")) {
        ReadColour(value, lSpotColorFore, kColorFore);
    } else if (key == QLatin1String("SPOTCOLORBACK")) {
        ReadColour(value, lSpotColorBack, kColorBack);
    } else if (key == QLatin1String("SPOTCOLORNONE")) {
        ReadColour(value, lSpotColorNeedNone, kColorNeedNone);
    } else if (key == QLatin1String("SPOTCOLORBAND")) {
        ReadColour(value, lSpotColorNeedBand, kColorNeedBand);
    } else if (key == QLatin1String("SPOTCOLORALL")) {
        ReadColour(value, lSpotColorNeedAll, kColorNeedAll);
    } else if (key == QLatin1String("SPOTFONTNAME")) {
        // The font lines each change one property of the font from SetDefaults, so a missing line
        // leaves that property at its default.
        oSpotFont.sFontName = value;
    } else if (key == QLatin1String("SPOTFONTSIZE")) {
        try {
            oSpotFont.xFontSize = float(MVal::LeadingNumberValue(value));
        } catch (const RtException&) {
        }
    } else if (key == QLatin1String("SPOTFONTBOLD")) {
        oSpotFont.bFontBold = MVal::BoolParse(value);
    } else if (key == QLatin1String("SPOTFONTITALIC")) {
        oSpotFont.bFontItalic = MVal::BoolParse(value);
    } else if (key == QLatin1String("SPOTFONTUNDERLINE")) {
        oSpotFont.bFontUnderline = MVal::BoolParse(value);
    } else if (key == QLatin1String("SPOTFONTSTRIKETHRU")) {
        oSpotFont.bFontStrikethru = MVal::BoolParse(value);
    }
}

bool SpotMapInfo::SpotMapConfigWrite()
{
    const std::shared_ptr<SpotBandSet>& current = SpotMapObjects::oSpotBandSetCurrent();
    // Without a current set there is no title for "SpotSetCurrent", so the file is left as it is.
    // The caller gets true, as after a successful write.
    if (!current)
        return true;
    const auto boolText = [](bool value) { return MVal::BoolText(value); };
    const auto number = [](int32_t value) { return QString::number(value); };
    QStringList lines = {
        QStringLiteral("[Brevon Spots Map]"),
        QStringLiteral("Version=") + TavoInfo::Current().sBrevonVersion,
        QStringLiteral("SpotsWindowState=") + number(iSpotWindowState),
        QStringLiteral("SpotsWindowX=") + number(lSpotWindowLeft),
        QStringLiteral("SpotsWindowY=") + number(lSpotWindowTop),
        QStringLiteral("SpotsWindowHeight=") + number(lSpotWindowHeight),
        QStringLiteral("SpotsWindowWidth=") + number(lSpotWindowWidth),
        QStringLiteral("SpotsHorizontal=") + boolText(bSpotsHorizontal),
        QStringLiteral("SpotsShowAll=") + boolText(bSpotsShowAll),
        QStringLiteral("SpotsShowInhibited=") + boolText(bSpotsShowInhibited),
        QStringLiteral("SpotsmHz=") + boolText(bSpotsMHz),
        QStringLiteral("SpotsUseUTC=") + boolText(bSpotsUseUTC),
        QStringLiteral("SpotsMax=") + number(lSpotsMax),
        QStringLiteral("SpotsDuration=") + number(lSpotLifetime),
        QStringLiteral("SpotsHighlight=") + number(lSpotHighlightTime),
        QStringLiteral("SpotColorFore=") + ColourText(lSpotColorFore),
        QStringLiteral("SpotColorBack=") + ColourText(lSpotColorBack),
        QStringLiteral("SpotColorNone=") + ColourText(lSpotColorNeedNone),
        QStringLiteral("SpotColorBand=") + ColourText(lSpotColorNeedBand),
        QStringLiteral("SpotColorAll=") + ColourText(lSpotColorNeedAll),
    };
    // With no font name the six font lines are left out together, and the next read takes the
    // whole font from SetDefaults.
    if (!oSpotFont.sFontName.isEmpty()) {
        lines << QStringLiteral("SpotFontName=") + oSpotFont.sFontName
              << QStringLiteral("SpotFontSize=") + FontInfo::SizeText(oSpotFont.xFontSize)
              << QStringLiteral("SpotFontBold=") + boolText(oSpotFont.bFontBold)
              << QStringLiteral("SpotFontItalic=") + boolText(oSpotFont.bFontItalic)
              << QStringLiteral("SpotFontUnderline=") + boolText(oSpotFont.bFontUnderline)
              << QStringLiteral("SpotFontStrikeThru=") + boolText(oSpotFont.bFontStrikethru);
    }
    lines << QStringLiteral("SpotSetCurrent=") + current->sBandsetTitle;
    const SpotBandSets& sets = SpotMapObjects::oSpotBandSets();
    // A title line must come before its bands, because the reader adds each band to the set whose
    // title it saw last.
    for (int s = 1; s <= sets.Count(); ++s) {
        const std::shared_ptr<SpotBandSet> set = sets.Item(s);
        lines << QStringLiteral("SpotSet=") + set->sBandsetTitle;
        for (int b = 1; b <= set->Count(); ++b) {
            const std::shared_ptr<SpotBand> band = set->Item(b);
            lines << QStringLiteral("Spot=%1,%2,%3,%4,%5,%6")
                         .arg(band->sBandName, boolText(band->bBandEnabled), boolText(band->bBandVisible))
                         .arg(band->iBandIndex)
                         .arg(band->lBandLowKHz)
                         .arg(band->lBandHighKHz);
        }
    }
    RtError error;
    if (!TextFile::WriteLines(path_, lines, &error)) {
        // A full disk or a device error is taken as a sign that the file did open, so these two
        // are reported as failed writing and other errors as failed opening.
        const bool opened = error.number == RtErr::DiskFull || error.number == RtErr::DeviceIO;
        MMsgBox::ErrorMessageShow((opened ? QStringLiteral("Can't write spots map info file ")
                                          : QStringLiteral("Can't open spots map config file ")) + path_,
                                  &error, kWriteTitle);
        return false;
    }
    return true;
}
