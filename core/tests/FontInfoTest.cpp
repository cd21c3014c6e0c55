/*
 * Checks a font setting on its way between text, FontInfo and the things that draw with it. The
 * first two tests cover the text form and the failure message; the third applies fonts to a
 * window, a text box and a painter and checks the measured column; the last takes a setting back
 * from a QFont. Failures show up as message boxes recorded by the scripted UI.
 */
#include "core/FontInfo.h"
#include "testsupport/TestSupport.h"

#include <QFont>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

TEST(FontInfo, TextForm)
{
    // The rows pin the parsing rules. Style words are case-sensitive. What follows the last blank
    // is taken as the size even when it is no number, so "Courier New/Bold" loses "New" and gets
    // size 9. Sizes 0 and 501 fall back to 9, while 500.4 rounds to 500. Halves go to the even
    // neighbour: 8.5 gives 8, 9.5 gives 10.
    const struct {
        const char* text;
        const char* name;
        float size;
        bool bold;
        bool italic;
    } cases[] = {
        {"Courier New 9", "Courier New", 9, false, false},
        {"MS Sans Serif 8/Bold", "MS Sans Serif", 8, true, false},
        {"Times New Roman 12/Italic/Bold", "Times New Roman", 12, true, true},
        {"Arial 10/bold", "Arial", 10, false, false},
        {"Arial/Italic", "Arial", 9, false, true},
        {"Symbol", "Symbol", 9, false, false},
        {"Courier New/Bold", "Courier", 9, true, false},
        {"Arial 0", "Arial", 9, false, false},
        {"Arial 501", "Arial", 9, false, false},
        {"Arial 500.4", "Arial", 500, false, false},
        {"Arial 8.5", "Arial", 8, false, false},
        {"Arial 9.5", "Arial", 10, false, false},
        {"Arial 12pt", "Arial", 12, false, false},
        {"/Bold", "/Bold", 9, true, false},
        {"", "", 9, false, false},
    };
    for (const auto& c : cases) {
        // A new object for each row, so that no style carries over from the row before.
        FontInfo font;
        font.bFontUnderline = true;
        font.SetInfoFromString(c.text);
        EXPECT_EQ(font.sFontName, c.name) << c.text;
        EXPECT_FLOAT_EQ(font.xFontSize, c.size) << c.text;
        EXPECT_EQ(font.bFontBold, c.bold) << c.text;
        EXPECT_EQ(font.bFontItalic, c.italic) << c.text;
        EXPECT_TRUE(font.bFontUnderline) << c.text;  // not part of the text form
    }

    FontInfo font;
    EXPECT_EQ(font.InfoToString(), "");
    font.SetInfoFromString("Times New Roman 12/Italic/Bold");
    // Bold is written before Italic, whatever order the text had when it was read.
    EXPECT_EQ(font.InfoToString(), "Times New Roman 12/Bold/Italic");
    font.xFontSize = 8.25f;
    EXPECT_EQ(font.InfoToString(), "Times New Roman 8.25/Bold/Italic");
    font.SetInfoFromString(font.InfoToString());
    EXPECT_FLOAT_EQ(font.xFontSize, 8);  // fractional sizes do not survive the text form
}

TEST(FontInfo, ErrorText)
{
    FontInfo font;
    font.SetInfoFromString("MS Sans Serif 8/Bold");
    // Without an item and a menu name the message ends after the font, which is named with its
    // size but not its styles.
    EXPECT_EQ(font.FontErrorText(), "Couldn't set font 'MS Sans Serif 8'.");
    font.sFontItemName = "Log Form";
    font.sFontMenuName = "'Options/Log Options'";
    EXPECT_EQ(font.FontErrorText(),
              "Couldn't set font 'MS Sans Serif 8' for Log Form.\rPick another font from the 'Options/Log Options' menu.");
}

TEST(FontInfo, ApplyAndMeasure)
{
    TestSupport::ScriptedUiScope scope;
    FontInfo font;
    font.SetInfoFromString("Courier New 12/Bold");
    font.bFontUnderline = true;

    QWidget window;
    auto* box = new QLineEdit(&window);
    auto* other = new QWidget(&window);
    ASSERT_TRUE(font.SetObjectFont(&window));
    EXPECT_EQ(window.font().family(), "Courier New");
    EXPECT_DOUBLE_EQ(window.font().pointSizeF(), 12);
    EXPECT_TRUE(window.font().bold());
    EXPECT_TRUE(window.font().underline());
    // Applying a font to a window also measures it; the column width stays in the FontInfo.
    EXPECT_GT(font.xFontColumn, 0);
    const float column = font.xFontColumn;

    // A text box cannot measure: the column stays, the font counts as fixed.
    font.bFontFixed = 0;
    ASSERT_TRUE(font.SetObjectFont(box));
    // The flag was cleared just before, so the -1 can only come from this call.
    EXPECT_EQ(font.bFontFixed, -1);
    EXPECT_FLOAT_EQ(font.xFontColumn, column);

    FontInfo controls;
    controls.SetInfoFromString("Arial 14/Italic");
    ASSERT_TRUE(controls.SetControlsFont(&window));
    EXPECT_TRUE(box->font().italic());
    // A plain child inherits its window's font, so this also shows that the window itself was not
    // made italic.
    EXPECT_FALSE(other->font().italic());  // only text boxes

    // The printer measures in twips of its own resolution.
    QImage page(800, 600, QImage::Format_RGB32);
    page.setDotsPerMeterX(11811);  // 300 dpi
    page.setDotsPerMeterY(11811);
    QPainter painter(&page);
    FontInfo printer;
    printer.SetInfoFromString("Courier New 10");
    ASSERT_TRUE(printer.SetObjectFont(&painter));
    EXPECT_EQ(printer.bFontFixed, -1);  // a fixed-pitch face measures "W" and "." alike
    // One pixel at 300 dpi is 1440 / 300 = 4.8 twips, so the tolerance of 12 allows for 2.5
    // pixels.
    EXPECT_NEAR(printer.xFontColumn, 120, 12);  // 10 pt monospace: 0.6 em = 6 pt = 120 twips
    painter.end();

    FontInfo none;
    // The cast picks the widget overload.
    EXPECT_TRUE(none.SetObjectFont(static_cast<QWidget*>(nullptr)));  // no name: nothing to do
    EXPECT_FALSE(font.SetObjectFont(static_cast<QWidget*>(nullptr)));
    // The count of one also proves that the nameless font and the successful calls above reported
    // nothing.
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].title, "Set Font");
    EXPECT_TRUE(scope.ui.Records()[0].text.startsWith("Couldn't set font 'Courier New 12'.\r\n(91) "));
}

TEST(FontInfo, TakenBackFromAFont)
{
    QFont chosen("Liberation Serif");
    chosen.setPointSizeF(11.5);
    chosen.setItalic(true);
    chosen.setStrikeOut(true);
    FontInfo font;
    // Starts out bold, so that taking the font back has a style to clear.
    font.SetInfoFromString("Arial 9/Bold");
    ASSERT_TRUE(font.SetInfoFromObject(chosen));
    EXPECT_EQ(font.sFontName, "Liberation Serif");
    // The half point survives here, because rounding belongs to reading the text form.
    EXPECT_FLOAT_EQ(font.xFontSize, 11.5f);
    EXPECT_FALSE(font.bFontBold);
    EXPECT_TRUE(font.bFontItalic);
    EXPECT_TRUE(font.bFontStrikethru);

    // A font value preset from the setting carries every field.
    QFont preset;
    ASSERT_TRUE(font.SetObjectFont(preset));
    EXPECT_EQ(preset.family(), "Liberation Serif");
    EXPECT_TRUE(preset.strikeOut());
}
