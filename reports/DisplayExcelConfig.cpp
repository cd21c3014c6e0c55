#include "reports/DisplayExcelConfig.h"

#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "platform/RtError.h"
#include "platform/TextFile.h"

#include <QFile>
#include <cmath>

namespace {

struct Default {
    const char* name;
    const char* title;
    int tab;
    int type;
    bool selected;
    int justify;
    bool autoWidth;
    int width;
};

constexpr int C = DisplayExcelConfig::JustifyCentre;
constexpr int L = DisplayExcelConfig::JustifyLeft;

const Default kFields[DisplayExcelConfig::kFieldCount] = {
    {"Date", "Date", 1, 2, true, C, true, 8},
    {"Time", "Time On", 1, 3, true, C, true, 5},
    {"TimeOff", "Time Off", 1, 3, false, C, true, 5},
    {"Call", "Call", 1, 5, true, C, true, 15},
    {"Frequency", "Frequency", 1, 6, true, C, true, 10},
    {"RSTOut", "RST Out", 1, 0, true, C, true, 7},
    {"RSTIn", "RST In", 1, 0, true, C, true, 7},
    {"Mode", "Mode", 1, 0, true, C, true, 9},
    {"Power", "Power", 1, 1, true, C, true, 6},
    {"SatelliteName", "Sat Name", 1, 0, false, C, true, 20},
    {"SatelliteMode", "Sat Mode", 1, 0, false, C, true, 10},
    {"ContestOut", "Contest Out", 1, 0, false, C, true, 10},
    {"ContestIn", "Contest In", 1, 0, false, C, true, 10},
    {"QSLVia", "QSL Via", 2, 0, false, L, false, 20},
    {"QSLSent", "QSL Sent", 2, 2, true, C, true, 8},
    {"QSLRcvd", "QSL Rcvd", 2, 2, true, C, true, 8},
    {"LOTWSent", "LOTW Sent", 2, 2, true, C, true, 8},
    {"LOTWRcvd", "LOTW Rcvd", 2, 2, true, C, true, 8},
    {"eQSLSent", "eQSL Sent", 2, 2, false, C, true, 8},
    {"eQSLRcvd", "eQSL Rcvd", 2, 2, false, C, true, 8},
    {"Name", "Name", 2, 0, true, L, false, 20},
    {"Notes", "Notes", 2, 0, true, L, false, 20},
    {"Prefix", "Prefix", 2, 0, false, C, true, 7},
    {"Country", "Country", 2, 0, true, C, true, 20},
    {"Zone", "Zone", 2, 7, false, C, true, 5},
    {"Grid", "Grid", 2, 0, false, C, true, 8},
    {"IOTA", "IOTA", 2, 0, false, C, true, 7},
    {"County", "County", 2, 0, false, C, true, 20},
    {"State", "State", 2, 0, false, C, true, 5},
    {"QTH", "QTH", 2, 0, false, L, false, 20},
    {"Address", "Address", 2, 0, false, L, false, 20},
    {"ADate", "Awards Tracking", 2, 2, false, C, true, 8},
    {"MyCall", "My Call", 3, 4, false, C, true, 15},
    {"MyOperator", "My Operator", 3, 4, false, C, true, 15},
    {"MyLatitude", "My Latitude", 3, 0, false, C, true, 15},
    {"MyLongitude", "My Longitude", 3, 0, false, C, true, 15},
    {"MyIOTA", "My IOTA", 3, 0, false, C, true, 7},
    {"MyGrid", "My Grid", 3, 0, false, C, true, 8},
    {"MYCQZone", "My CQ Zone", 3, 7, false, C, true, 5},
    {"MYITUZone", "My ITU Zone", 3, 7, false, C, true, 5},
    {"MyState", "My State", 3, 0, false, C, true, 5},
    {"MyCity", "My City", 3, 0, false, C, true, 20},
    {"MyCounty", "My County", 3, 0, false, C, true, 20},
    {"MyPrefix", "My Prefix", 3, 0, false, C, true, 7},
    {"MyCountry", "My Country", 3, 0, false, C, true, 20},
};

// A whole number from a token; 0 for none or one out of range.
int WholeOf(const QString& token)
{
    try {
        return MVal::ToInteger(std::nearbyint(MVal::LeadingNumberValue(token)));
    } catch (...) {
        return 0;
    }
}

}  // namespace

DisplayExcelConfig::DisplayExcelConfig()
{
    Defaults();
}

void DisplayExcelConfig::Defaults()
{
    fields.clear();
    for (const Default& d : kFields)
        fields.append(Field{QString::fromLatin1(d.name), QString::fromLatin1(d.title), d.tab, d.type, d.selected,
                            d.justify, d.autoWidth, d.width});
    sLastXLSFile = QStringLiteral("Brevon.xls");
    bMoveAll = false;
    oFont = FontInfo();
    oFont.sFontName = QStringLiteral("Arial");
    oFont.xFontSize = 10;
}

int DisplayExcelConfig::FieldOfToken(const QString& token) const
{
    if (MVal::IsNumericText(token)) {
        int n = WholeOf(token);
        // The older numbering had no Time Off (3) and none of the fields 10 to 13.
        if (n > 2)
            n += 1;
        if (n > 9)
            n += 4;
        return n >= 1 && n <= kFieldCount ? n : 0;
    }
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].sName == token)
            return i + 1;
    return 0;
}

void DisplayExcelConfig::FieldLineApply(const QString& value)
{
    int position = 1;
    const QString blank = QStringLiteral(" ");
    const int n = FieldOfToken(MVal::TokenNext(value, position, blank));
    if (n == 0)
        return;
    Field& field = fields[n - 1];
    field.bSelected = MVal::BoolParse(MVal::TokenNext(value, position, blank));
    field.iJustify = WholeOf(MVal::TokenNext(value, position, blank));
    field.bAuto = MVal::BoolParse(MVal::TokenNext(value, position, blank));
    field.iWidth = WholeOf(MVal::TokenNext(value, position, blank));
}

bool DisplayExcelConfig::Read(const QString& path)
{
    Defaults();
    if (!QFile::exists(path))
        return true;
    QStringList lines;
    RtError error;
    if (!TextFile::ReadLines(path, lines, &error)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't open Excel options file ") + path, error,
                                  QStringLiteral("Excel Config Read"));
        return false;
    }
    int number = 0;
    for (const QString& line : lines) {
        ++number;
        qsizetype cut = line.indexOf(QLatin1Char('='));
        if (cut < 0)
            cut = line.indexOf(QLatin1Char(' '));
        const QString key = (cut < 0 ? line : line.left(cut)).trimmed().toUpper();
        const QString value = cut < 0 ? QString() : line.mid(cut + 1).trimmed();
        if (key.isEmpty() || key == QLatin1String("[BREVONREPORT]") || key == QLatin1String("VERSION"))
            continue;
        if (key == QLatin1String("FIELD"))
            FieldLineApply(value);
        else if (key == QLatin1String("FONT"))
            oFont.SetInfoFromString(value);
        else if (key == QLatin1String("LASTXLSFILE"))
            sLastXLSFile = value;
        else if (key == QLatin1String("MOVEALL"))
            bMoveAll = MVal::BoolParse(value);
        else if (!key.startsWith(QLatin1Char(';')))
            MMsgBox::ErrorMessageShow(QStringLiteral("Bad line in configuration file ") + path + QStringLiteral(".\r\nLine #") +
                                          QString::number(number) + QStringLiteral(": ") + line,
                                      nullptr, QStringLiteral("Config Read"));
    }
    return true;
}

QStringList DisplayExcelConfig::Lines(const QString& version) const
{
    QStringList lines{QStringLiteral("[BrevonReport]"), QStringLiteral("Version=") + version};
    if (!oFont.sFontName.isEmpty())
        lines << QStringLiteral("Font=") + oFont.InfoToString();
    if (!sLastXLSFile.isEmpty())
        lines << QStringLiteral("LastXLSFile=") + sLastXLSFile;
    lines << QStringLiteral("MoveAll=") + MVal::BoolText(bMoveAll);
    for (const Field& f : fields)
        lines << QStringLiteral("Field=%1 %2 %3 %4 %5")
                     .arg(f.sName, MVal::BoolText(f.bSelected))
                     .arg(f.iJustify)
                     .arg(MVal::BoolText(f.bAuto))
                     .arg(f.iWidth);
    return lines;
}

bool DisplayExcelConfig::Write(const QString& path, const QString& version) const
{
    RtError error;
    if (TextFile::WriteLines(path, Lines(version), &error))
        return true;
    const bool opened = error.number != RtErr::DeviceIO && error.number != RtErr::DiskFull;
    MMsgBox::ErrorMessageShow((opened ? QStringLiteral("Can't open Excel options file ")
                                      : QStringLiteral("Can't write Excel options file ")) + path,
                              error, QStringLiteral("Excel Config Write"));
    return false;
}

QList<DisplayExcelConfig::Column> DisplayExcelConfig::Columns() const
{
    QList<Column> columns;
    for (const Field& f : fields) {
        if (!f.bSelected && !bMoveAll)
            continue;
        const bool hide = bMoveAll && !f.bSelected;
        if (f.sName == QLatin1String("Address")) {
            for (int i = 1; i <= 5; ++i)
                columns.append(Column{QStringLiteral("Address%1").arg(i), QStringLiteral("Address %1").arg(i), f.iType,
                                      hide, f.iJustify, f.bAuto, f.iWidth});
        } else if (f.sName == QLatin1String("ADate")) {
            // Each award keeps the submitted, accepted and rejected dates: DXCC, WAS, then WAZ.
            static const char* const awards[] = {"DXCC ", "WAS ", "WAZ "};
            static const char* const kinds[] = {"Sub", "Acc", "Rej"};
            for (int i = 0; i < 9; ++i)
                columns.append(Column{QStringLiteral("ADate%1").arg(i + 1),
                                      QString::fromLatin1(awards[i / 3]) + QString::fromLatin1(kinds[i % 3]), f.iType, hide,
                                      f.iJustify, f.bAuto, f.iWidth});
        } else {
            columns.append(Column{f.sName, f.sTitle, f.iType, hide, f.iJustify, f.bAuto, f.iWidth});
        }
    }
    return columns;
}
