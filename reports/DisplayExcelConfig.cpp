/*
 * Holds the export settings in memory and moves them to and from a text file. Defaults joins two
 * tables of the same order, LogFieldColumns for names and titles and kFields for the rest. Read
 * starts from those defaults and lays the file's lines over them, while Write saves what Lines
 * formats. Columns turns the settings into the sheet columns for the workbook writer. A field's
 * number is its place in the list, so order and count must hold throughout.
 */
#include "reports/DisplayExcelConfig.h"

#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "logdb/LogFieldColumns.h"
#include "platform/RtError.h"
#include "platform/TextFile.h"

#include <QFile>
#include <cmath>

namespace {

// What the workbook keeps of each field beyond its name and title (LogFieldColumns), in field order.
struct Default {
    // From 1 to 3; the dialog uses it less one as an index.
    int tab;
    int type;
    bool selected;
    int justify;
    bool autoWidth;
    int width;
};

constexpr int C = DisplayExcelConfig::JustifyCentre;
constexpr int L = DisplayExcelConfig::JustifyLeft;

// Row i belongs to LogFieldColumns::kFields[i], so both tables have to change together. A missing
// row would still compile, since C++ zero-fills the rest, and would leave a field with tab 0,
// which the dialog's LayOut cannot place. Moving rows also breaks the number conversion in
// FieldOfToken.
const Default kFields[DisplayExcelConfig::kFieldCount] = {
    {1, 2, true, C, true, 8},  // Date
    {1, 3, true, C, true, 5},  // Time
    {1, 3, false, C, true, 5},  // TimeOff
    {1, 5, true, C, true, 15},  // Call
    {1, 6, true, C, true, 10},  // Frequency
    {1, 0, true, C, true, 7},  // RSTOut
    {1, 0, true, C, true, 7},  // RSTIn
    {1, 0, true, C, true, 9},  // Mode
    {1, 1, true, C, true, 6},  // Power
    {1, 0, false, C, true, 20},  // SatelliteName
    {1, 0, false, C, true, 10},  // SatelliteMode
    {1, 0, false, C, true, 10},  // ContestOut
    {1, 0, false, C, true, 10},  // ContestIn
    {2, 0, false, L, false, 20},  // QSLVia
    {2, 2, true, C, true, 8},  // QSLSent
    {2, 2, true, C, true, 8},  // QSLRcvd
    {2, 2, true, C, true, 8},  // LOTWSent
    {2, 2, true, C, true, 8},  // LOTWRcvd
    {2, 2, false, C, true, 8},  // eQSLSent
    {2, 2, false, C, true, 8},  // eQSLRcvd
    {2, 0, true, L, false, 20},  // Name
    {2, 0, true, L, false, 20},  // Notes
    {2, 0, false, C, true, 7},  // Prefix
    {2, 0, true, C, true, 20},  // Country
    {2, 7, false, C, true, 5},  // Zone
    {2, 0, false, C, true, 8},  // Grid
    {2, 0, false, C, true, 7},  // IOTA
    {2, 0, false, C, true, 20},  // County
    {2, 0, false, C, true, 5},  // State
    {2, 0, false, L, false, 20},  // QTH
    {2, 0, false, L, false, 20},  // Address
    {2, 2, false, C, true, 8},  // ADate
    {3, 4, false, C, true, 15},  // MyCall
    {3, 4, false, C, true, 15},  // MyOperator
    {3, 0, false, C, true, 15},  // MyLatitude
    {3, 0, false, C, true, 15},  // MyLongitude
    {3, 0, false, C, true, 7},  // MyIOTA
    {3, 0, false, C, true, 8},  // MyGrid
    {3, 7, false, C, true, 5},  // MYCQZone
    {3, 7, false, C, true, 5},  // MYITUZone
    {3, 0, false, C, true, 5},  // MyState
    {3, 0, false, C, true, 20},  // MyCity
    {3, 0, false, C, true, 20},  // MyCounty
    {3, 0, false, C, true, 7},  // MyPrefix
    {3, 0, false, C, true, 20},  // MyCountry
};

// A whole number from a token; 0 for none or one out of range.
int WholeOf(const QString& token)
{
    try {
        // In the default rounding mode halves go to the even neighbour, so 2.5 gives 2 and 3.5
        // gives 4.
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
    // Without this, Read's call after the constructor's would append a second set of 45 fields.
    fields.clear();
    for (int i = 0; i < kFieldCount; ++i) {
        const Default& d = kFields[i];
        fields.append(Field{QString::fromLatin1(LogFieldColumns::kFields[i].name),
                            QString::fromLatin1(LogFieldColumns::kFields[i].title), d.tab, d.type, d.selected, d.justify,
                            d.autoWidth, d.width});
    }
    sLastXLSFile = QStringLiteral("Brevon.xls");
    bMoveAll = false;
    // A fresh object drops whatever an earlier font setting left behind before name and size are
    // set.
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
        // Tests the number already raised by one above. Old 3 becomes 4 (Call), old 8 becomes 9
        // (Power), old 9 becomes 10 and then 14 (QSLVia), and old 40 ends at 45.
        if (n > 9)
            n += 4;
        // Old 41 would come to 46 and is turned into 0, as are zero and negative numbers.
        return n >= 1 && n <= kFieldCount ? n : 0;
    }
    // Names must match exactly, capitals included.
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
    // A line for an unknown field is passed over without a message, unlike an unknown key in Read.
    if (n == 0)
        return;
    Field& field = fields[n - 1];
    // The remaining tokens are taken in the order in which Lines writes them. Title, tab and type
    // are not in the file and keep the table's values.
    field.bSelected = MVal::BoolParse(MVal::TokenNext(value, position, blank));
    field.iJustify = WholeOf(MVal::TokenNext(value, position, blank));
    field.bAuto = MVal::BoolParse(MVal::TokenNext(value, position, blank));
    field.iWidth = WholeOf(MVal::TokenNext(value, position, blank));
}

bool DisplayExcelConfig::Read(const QString& path)
{
    // Settings the file does not mention get their defaults, and nothing from an earlier Read
    // lingers.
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
        // Counted before any line is skipped, so the number in the message is the line's true
        // place in the file.
        ++number;
        QString key, value;
        LogFieldColumns::KeyValueSplit(line, key, value);
        // Keys are compared in capitals although Lines writes them in mixed case, so this relies
        // on KeyValueSplit giving the key in capitals. A new key needs the same spelling here.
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
    // The default for Date gives "Field=Date True -4108 True 8". FieldLineApply splits at the
    // blanks, so a field name containing one would shift the values after it.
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
    // True here means that opening is what failed; a device error or a full disk is taken as a
    // failure while writing.
    const bool opened = error.number != RtErr::DeviceIO && error.number != RtErr::DiskFull;
    MMsgBox::ErrorMessageShow((opened ? QStringLiteral("Can't open Excel options file ")
                                      : QStringLiteral("Can't write Excel options file ")) + path,
                              error, QStringLiteral("Excel Config Write"));
    return false;
}

QList<DisplayExcelConfig::Column> DisplayExcelConfig::Columns() const
{
    QList<Column> columns;
    for (int n = 1; n <= fields.size(); ++n) {
        const Field& f = fields[n - 1];
        if (!f.bSelected && !bMoveAll)
            continue;
        // An unselected field gets this far only with bMoveAll, and then it is exported hidden.
        const bool hide = bMoveAll && !f.bSelected;
        // Where a field gives several columns, they share its type, hiding, alignment and width.
        for (const LogFieldColumns::Column& c : LogFieldColumns::ColumnsOf(n))
            columns.append(Column{c.sName, c.sTitle, f.iType, hide, f.iJustify, f.bAuto, f.iWidth});
    }
    return columns;
}
