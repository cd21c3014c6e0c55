/*
 * Carries a font choice between widgets, painters, QFont values and the text form used for storing
 * it. The SetObjectFont overloads and SetControlsFont apply the choice, and SetInfoFromObject and
 * SetInfoFromString read one in. An empty font name means no choice: applying it changes nothing
 * and still counts as success. Applying to a widget or painter also measures the font where that
 * is possible, so bFontFixed and xFontColumn describe the last target.
 */
#include "core/FontInfo.h"
#include "core/MStrings.h"

#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "platform/RtError.h"
#include "platform/Twips.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QPaintDevice>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <cmath>

namespace {

// These three classes have no common text box base in Qt, so each is tested. A null pointer gives
// false.
bool IsTextBox(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget);
}

}  // namespace

// Seven significant digits hide the noise of turning a float into a double: 8.25 gives "8.25", 12
// gives "12" and 0.1 gives "0.1".
QString FontInfo::SizeText(float size)
{
    return QString::number(double(size), 'g', 7);
}

// Changes only what this object describes and leaves the font's other properties alone. A size of
// 0 or less keeps the size the font already has, since Qt accepts only positive point sizes.
void FontInfo::ApplyTo(QFont& font) const
{
    font.setFamily(sFontName);
    if (xFontSize > 0)
        font.setPointSizeF(double(xFontSize));
    font.setBold(bFontBold);
    font.setItalic(bFontItalic);
    font.setUnderline(bFontUnderline);
    font.setStrikeOut(bFontStrikethru);
}

QFont FontInfo::ToQFont() const
{
    QFont font;
    if (!sFontName.isEmpty())
        ApplyTo(font);
    return font;
}

// A font counts as fixed when its widest and narrowest sample letters advance equally; the flag is
// -1 for true and 0 for false. The column width is that of "0" in twips: 7 pixels at 15 twips each
// give 105.
void FontInfo::MeasureOn(const QFont& font, QPaintDevice* device, double twipsPerPixel)
{
    const QFontMetricsF metrics = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
    const QString wide = QStringLiteral("W");
    const QString narrow = QStringLiteral(".");
    bFontFixed = metrics.horizontalAdvance(wide) == metrics.horizontalAdvance(narrow) ? -1 : 0;
    xFontColumn = float(metrics.horizontalAdvance(QStringLiteral("0")) * twipsPerPixel);
}

bool FontInfo::SetObjectFont(QWidget* object)
{
    if (sFontName.isEmpty())
        return true;
    if (!object) {
        MMsgBox::ErrorMessageShow(FontErrorText(), RtError::Make(RtErr::ObjectNotSet), QStringLiteral("Set Font"));
        return false;
    }
    QFont font = object->font();
    ApplyTo(font);
    object->setFont(font);
    if (IsTextBox(object))
        bFontFixed = -1;  // a text box cannot measure text
    else
        MeasureOn(object->font(), nullptr, Twips::PerPixelX());
    return true;
}

bool FontInfo::SetObjectFont(QPainter* painter)
{
    if (sFontName.isEmpty())
        return true;
    // An inactive painter has no device to measure on, so it is refused just like a null one.
    if (!painter || !painter->isActive()) {
        MMsgBox::ErrorMessageShow(FontErrorText(), RtError::Make(RtErr::ObjectNotSet), QStringLiteral("Set Font"));
        return false;
    }
    QFont font = painter->font();
    ApplyTo(font);
    painter->setFont(font);
    QPaintDevice* device = painter->device();
    const int dpi = device->logicalDpiX();
    // There are 1440 twips to an inch, so 96 dots per inch give 15 twips per pixel and 600 give
    // 2.4. A device that reports no resolution falls back to the screen's value, which also avoids
    // dividing by zero.
    MeasureOn(painter->font(), device, dpi > 0 ? 1440.0 / dpi : Twips::PerPixelX());
    return true;
}

bool FontInfo::SetObjectFont(QFont& font)
{
    if (sFontName.isEmpty())
        return true;
    ApplyTo(font);
    bFontFixed = -1;  // a bare font value cannot measure text
    return true;
}

bool FontInfo::SetControlsFont(QWidget* window)
{
    if (sFontName.isEmpty())
        return true;
    if (!window) {
        MMsgBox::ErrorMessageShow(FontErrorText(), RtError::Make(RtErr::ObjectNotSet),
                                  QStringLiteral("Set Controls Font"));
        return false;
    }
    // The search goes through all levels, so a text box inside a group box is found too. Other
    // controls keep their font.
    const QList<QWidget*> controls = window->findChildren<QWidget*>();
    for (QWidget* control : controls)
        if (IsTextBox(control) && !SetObjectFont(control))
            return false;
    return true;
}

bool FontInfo::SetInfoFromObject(const QFont& font)
{
    sFontName = font.family();
    if (sFontName.isEmpty())
        return true;
    double points = font.pointSizeF();
    // A font set in pixels reports a point size of -1. It is converted at 96 pixels to the inch:
    // 12 pixels become 9 points.
    if (points <= 0 && font.pixelSize() > 0)
        points = font.pixelSize() * 72.0 / 96.0;
    xFontSize = float(points);
    bFontBold = font.bold();
    bFontItalic = font.italic();
    bFontUnderline = font.underline();
    bFontStrikethru = font.strikeOut();
    return true;
}

bool FontInfo::SetInfoFromObject(const QWidget* object)
{
    // Unlike the setters, which show a message and return false, this one throws on null.
    if (!object)
        throw RtException(RtErr::ObjectNotSet);
    return SetInfoFromObject(object->font());
}

// Reads the form InfoToString writes. "Courier New 10/Bold" is cut at the slash, then split at its
// last blank into the name "Courier New" and the size 10. The size stays 9 when it is missing or
// outside kSizeLowest to kSizeHighest. Underline and strikeout are not part of the text and keep
// their values.
void FontInfo::SetInfoFromString(const QString& text)
{
    xFontSize = 9;
    bFontBold = text.contains(QLatin1String("/Bold"));
    bFontItalic = text.contains(QLatin1String("/Italic"));

    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    const QString part = MStrings::TrimBlanks(slash >= 1 ? text.left(slash) : text);
    const qsizetype blank = part.lastIndexOf(QLatin1Char(' '));
    if (blank < 0) {
        sFontName = part;
        return;
    }
    sFontName = part.left(blank);
    double size = 0;
    try {
        // Sizes are rounded to whole points, halves to the even number by default: 8.25 becomes 8
        // and 9.5 becomes 10.
        size = std::nearbyint(MVal::LeadingNumberValue(part.mid(blank + 1)));
    } catch (const RtException&) {
        size = 0;  // a number too large for any size
    }
    if (size >= kSizeLowest && size <= kSizeHighest)
        xFontSize = float(size);
}

QString FontInfo::InfoToString() const
{
    if (sFontName.isEmpty())
        return {};
    QString text = sFontName + QLatin1Char(' ') + SizeText(xFontSize);
    if (bFontBold)
        text += QLatin1String("/Bold");
    if (bFontItalic)
        text += QLatin1String("/Italic");
    return text;
}

// The item and menu names are optional and each adds its part only when set. With the item "Log"
// the text reads "Couldn't set font 'Arial 10' for Log."
QString FontInfo::FontErrorText() const
{
    QString text = QStringLiteral("Couldn't set font '") + sFontName + QLatin1Char(' ') + SizeText(xFontSize) +
                   QLatin1Char('\'');
    if (!sFontItemName.isEmpty())
        text += QStringLiteral(" for ") + sFontItemName;
    text += QLatin1Char('.');
    if (!sFontMenuName.isEmpty())
        text += QStringLiteral("\rPick another font from the ") + sFontMenuName + QStringLiteral(" menu.");
    return text;
}
