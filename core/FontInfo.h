#pragma once
// One font setting: face name, size and four style flags, two values measured when the font is applied,
// and two names that its error texts quote. Its short text form ("MS Sans Serif 8/Bold") is what option
// dialogs show and what defaults are written in.

#include <QString>

class QFont;
class QPainter;
class QWidget;

class FontInfo {
public:
    QString sFontName;            // empty: no font set, and the setting is never applied
    float xFontSize = 0;          // points
    bool bFontBold = false;
    bool bFontItalic = false;
    bool bFontUnderline = false;
    bool bFontStrikethru = false;
    int bFontFixed = 0;           // -1 when "W" and "." measured equally wide where last applied
    float xFontColumn = 0;        // width of "0" where last applied, in twips
    QString sFontItemName;        // what the font is for, e.g. "Log Form"
    QString sFontMenuName;        // where to pick another, quotes included, e.g. "'Options/Log Options'"

    // The sizes a font setting takes, in points.
    static constexpr int kSizeLowest = 1;
    static constexpr int kSizeHighest = 500;

    // Applies the font to a widget. Text boxes cannot measure: bFontFixed becomes True and xFontColumn
    // stays; other widgets are measured. A failure shows the error box (title "Set Font").
    bool SetObjectFont(QWidget* object);
    // Applies the font to a printer's (or any device's) painter and measures on that device.
    bool SetObjectFont(QPainter* painter);
    // Presets a font value (the font dialog's starting font); nothing to measure there.
    bool SetObjectFont(QFont& font);
    // Applies the font to every text box of the window (title "Set Controls Font" on a failure).
    bool SetControlsFont(QWidget* window);

    // Takes the font back from a font value or a widget (the font dialog's choice).
    bool SetInfoFromObject(const QFont& font);
    bool SetInfoFromObject(const QWidget* object);

    // Parses the text form: name, one blank, size (1-500, else 9), "/Bold", "/Italic".
    void SetInfoFromString(const QString& text);
    // The text form; empty when no name is set. The size always has "." as its decimal point.
    QString InfoToString() const;

    // "Couldn't set font '<name> <size>' for <item>." and, CR, where to pick another.
    QString FontErrorText() const;

    // The font as Qt builds it (name as written; the font system substitutes installed faces).
    QFont ToQFont() const;

    // A size as written in text forms and option files: up to seven digits, no trailing zeros, ".".
    static QString SizeText(float size);

private:
    void ApplyTo(QFont& font) const;
    void MeasureOn(const QFont& font, class QPaintDevice* device, double twipsPerPixel);
};
