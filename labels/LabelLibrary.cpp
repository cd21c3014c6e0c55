/*
 * Turns the label stock file into a list of stock names and copies the settings of one wanted
 * stock into the caller's page and font objects. A single pass over the lines does both: a
 * bracketed line adds a name and decides whether the lines after it count, and a line that counts
 * is split into key and value and then applied. Settings land in the caller's objects as they are
 * read, so a failure part way leaves the earlier ones in place. A conversion that throws ends the
 * whole pass in the reader's catch block.
 */
#include "labels/LabelLibrary.h"

#include "core/FontInfo.h"
#include "core/LayoutPageInfo.h"
#include "core/MFiles.h"
#include "core/MMsgBox.h"
#include "core/MStrings.h"
#include "core/MVal.h"
#include "platform/TextFile.h"

#include <QFileInfo>
#include <cmath>

namespace LabelLibrary {

namespace {

const QString kTitle = QStringLiteral("Library File");

// One key=value line: the key before the first "=" (or, without one, before the first blank), compared in
// upper case; a lone word is its own key, as written, with no value.
void KeyValueSplit(const QString& line, QString& key, QString& value)
{
    // "=" is looked for before the blank, and only the first one cuts: "A=B=C" gives key "A" and
    // value "B=C", and "LABELHPAGE = 8.5" gives "LABELHPAGE" and "8.5".
    qsizetype cut = line.indexOf(QLatin1Char('='));
    if (cut < 0)
        cut = line.indexOf(QLatin1Char(' '));
    // A lone word is not upper-cased, so "LABELINCHES" alone reaches its setting with an empty
    // value, while "labelinches" alone matches no key and is reported.
    if (cut < 0) {
        key = line;
        value.clear();
        return;
    }
    key = MStrings::TrimBlanks(line.left(cut)).toUpper();
    value = MStrings::TrimBlanks(line.mid(cut + 1));
}

bool Flag(const QString& value)
{
    return MVal::LeadingNumberValue(value) != 0;
}

int Count(const QString& value)
{
    return MVal::ToInteger(MVal::LeadingNumberValue(value));
}

// A page size reads only a "." as the decimal point; a comma ends the number.
float PageSize(const QString& value)
{
    const float size = float(MVal::LeadingNumberValue(value));
    // A number too large for a float shows up here as infinity. The throw stops the whole read,
    // not just this line, because the try block in LabelLibraryRead encloses the loop.
    if (std::isinf(size))
        throw RtException(RtErr::Overflow);
    return size;
}

// Applies one setting; false for a key the library does not know.
bool SettingApply(const QString& key, const QString& value, LayoutPageInfo& page, FontInfo& font)
{
    // The comparison is exact and relies on KeyValueSplit having upper-cased the key. No key sets
    // the orientation or the layout name.
    if (key == QLatin1String("LABELFONTNAME"))
        font.sFontName = value;
    else if (key == QLatin1String("LABELFONTSIZE"))
        font.xFontSize = float(MVal::LeadingNumberValue(value));
    else if (key == QLatin1String("LABELFONTBOLD"))
        font.bFontBold = Flag(value);
    else if (key == QLatin1String("LABELFONTITALIC"))
        font.bFontItalic = Flag(value);
    else if (key == QLatin1String("LABELFONTUNDERLINE"))
        font.bFontUnderline = Flag(value);
    else if (key == QLatin1String("LABELFONTSTRIKETHRU"))
        font.bFontStrikethru = Flag(value);
    else if (key == QLatin1String("LABELINCHES"))
        page.bUseInches = MVal::BoolParse(value);
    else if (key == QLatin1String("LABELHCOUNT"))
        page.iHCount = Count(value);
    else if (key == QLatin1String("LABELVCOUNT"))
        page.iVCount = Count(value);
    else if (key == QLatin1String("LABELHSPACE"))
        page.xHSpace = MVal::ValSingle(value);
    else if (key == QLatin1String("LABELVSPACE"))
        page.xVSpace = MVal::ValSingle(value);
    else if (key == QLatin1String("LABELHMARGIN"))
        page.xHMargin = MVal::ValSingle(value);
    else if (key == QLatin1String("LABELVMARGIN"))
        page.xVMargin = MVal::ValSingle(value);
    else if (key == QLatin1String("LABELHPAGE"))
        page.xHPage = PageSize(value);
    else if (key == QLatin1String("LABELVPAGE"))
        page.xVPage = PageSize(value);
    else
        return false;
    return true;
}

}  // namespace

QString LibraryPath()
{
    return MFiles::AppFilePath(QStringLiteral("Labels.ini"), true);
}

bool LabelLibraryRead(QStringList& names, const QString& wanted, LayoutPageInfo& page, FontInfo& font)
{
    names.clear();
    const QString path = LibraryPath();
    if (!QFileInfo::exists(path))
        return true;
    QStringList lines;
    RtError failure;
    if (!TextFile::ReadLines(path, lines, &failure)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't open library file ") + path, failure, kTitle);
        return false;
    }
    try {
        // False at the start, so settings before the first "[name]" line are skipped.
        bool current = false;
        for (qsizetype n = 0; n < lines.size(); ++n) {
            const QString line = MStrings::TrimBlanks(lines[n]);
            // The text between the brackets is not trimmed: "[ A ]" is listed as " A ", and wanted
            // must carry the same blanks to match it.
            if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')) && line.size() >= 2) {
                const QString name = line.mid(1, line.size() - 2);
                // A name used twice in the file is listed twice.
                names.append(name);
                current = name.compare(wanted, Qt::CaseInsensitive) == 0;
                continue;
            }
            // ";" marks a comment only at the start of a line; after a value it stays part of the
            // value.
            if (!current || line.isEmpty() || line.startsWith(QLatin1Char(';')))
                continue;
            QString key, value;
            KeyValueSplit(line, key, value);
            // A line such as "=5" has an empty key and is passed over silently; only a key that is
            // present but unknown is reported.
            if (key.isEmpty() || SettingApply(key, value, page, font))
                continue;
            MMsgBox::ErrorMessageShow(QStringLiteral("Bad line in library file ") + path + QStringLiteral(".\r\nLine # ") +
                                          QString::number(n + 1) + QStringLiteral(": ") + line,
                                      nullptr, kTitle);
        }
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't read library file ") + path, kTitle);
        return false;
    }
    return true;
}

}  // namespace LabelLibrary
