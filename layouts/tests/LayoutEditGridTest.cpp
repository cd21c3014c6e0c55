// The editor's grid rules without a window: cell texts of items, colours, typing, the edit box's checks,
// the drawing order and the QSO numbers a save accepts.

#include "layouts/LayoutEditGrid.h"
#include "layouts/LayoutServer.h"

#include <gtest/gtest.h>

using namespace LayoutEditGrid;

namespace {

// These tests run the editor's grid rules as plain functions, with no window. An item becomes a
// row of texts with ItemToCells and is read back with CellsToItem; key presses and the edit box
// pass through their own checks on the cell text. Two further rules work on whole columns: the
// drawing order from the sequence numbers, and the check of QSO numbers before a save. Item
// supplies the items, setting the type name and its index together so that the two agree.
LayoutItem Item(const QString& type, int seq = 0)
{
    LayoutItem item;
    item.sItemTypeName = type;
    item.iItemType = LayoutServer::TypeNameToIndex(type);
    item.lItemSequence = seq;
    return item;
}

TEST(LayoutEditGrid, CellsShowDefaultsOfTextAndDataItems)
{
    struct Case {
        const char* type;
        int16_t thickness;
        const char *qso, *font, *justify, *thick, *border;
    };
    // A thickness of 0 shows as 1 where the type has a thickness, and a set value such as the
    // circle's 3 is kept. The QSO cell is a number for Data and "-" for the other types. Font,
    // justify and border stay blank for types that are not text.
    const Case cases[] = {
        {"Text", 0, "-", "Arial 10", "Left", "1", "No"},
        {"Data", 0, "0", "Arial 10", "Left", "1", "No"},
        {"Line", 0, "-", "", "", "1", ""},
        {"Circle", 3, "-", "", "", "3", ""},
        {"Picture", 0, "-", "", "", "", ""},
        {"Background", 0, "-", "", "", "", ""},
    };
    for (const Case& c : cases) {
        LayoutItem item = Item(QString::fromLatin1(c.type));
        item.iItemThickness = c.thickness;
        const QStringList cells = ItemToCells(item);
        ASSERT_EQ(cells.size(), int(ColumnCount));
        SCOPED_TRACE(c.type);
        EXPECT_EQ(cells[ColSeq], "");
        EXPECT_EQ(cells[ColQso], c.qso);
        EXPECT_EQ(cells[ColFont], c.font);
        EXPECT_EQ(cells[ColJustify], c.justify);
        EXPECT_EQ(cells[ColThick], c.thick);
        EXPECT_EQ(cells[ColBorder], c.border);
        // Four parts in one cell: the second is the back colour, white by default, and the fourth
        // carries the item's options, not a colour.
        EXPECT_EQ(cells[ColColors], "&H00000000&|&H00FFFFFF&|&H00000000&|&H00000000&");
    }
}

TEST(LayoutEditGrid, RowRoundTripsAnItem)
{
    LayoutItem item = Item("Data", 12);
    item.iQSONumber = 3;
    // 0.125 has an exact float value while 0.2 has not; the cell must still read "0.2" and not the
    // digits of the nearest float.
    item.xItemTop = 0.125f;
    item.xItemLeft = 1.5f;
    item.xItemHeight = 0.2f;
    item.xItemWidth = 2;
    item.sItemSource = "Call";
    item.sItemFont = "Arial 12/Bold";
    item.sItemJustify = "Center";
    item.iItemThickness = 2;
    item.sItemShowBorder = "Yes";
    // Three colours with a different byte set in each, so that two swapped parts would show up
    // when the row is read back.
    item.lItemColorFore = 0x0000FF;
    item.lItemColorBack = 0x00FF00;
    item.lItemColorBorder = 0xFF0000;
    item.lItemOptions = 5;
    const QStringList cells = ItemToCells(item);
    // The join fixes the order of the first eight columns: sequence, type, QSO, top, left, height,
    // width, source.
    EXPECT_EQ(cells.mid(0, 8).join(','), "12,Data,3,0.125,1.5,0.2,2,Call");
    const auto back = CellsToItem(cells);
    EXPECT_EQ(back->lItemSequence, 12);
    EXPECT_EQ(back->iItemType, 1);
    EXPECT_EQ(back->iQSONumber, 3);
    EXPECT_FLOAT_EQ(back->xItemTop, 0.125f);
    EXPECT_FLOAT_EQ(back->xItemHeight, 0.2f);
    EXPECT_EQ(back->sItemFont, "Arial 12/Bold");
    EXPECT_EQ(back->iItemThickness, 2);
    EXPECT_EQ(back->lItemColorFore, 0x0000FF);
    EXPECT_EQ(back->lItemColorBack, 0x00FF00);
    EXPECT_EQ(back->lItemColorBorder, 0xFF0000);
    EXPECT_EQ(back->lItemOptions, 5);
}

TEST(LayoutEditGrid, CellsReadBackWithTheirRules)
{
    // Cells not filled below stay empty, so the test also covers the defaults for missing texts.
    QStringList cells(ColumnCount);
    cells[ColType] = " Line ";
    // Rounding halves upwards would give 3 here; the expected sequence is 2.
    cells[ColSeq] = "2.5";     // halves to even
    cells[ColQso] = "-";
    cells[ColTop] = "1,5";     // a decimal comma
    // Thickness is held between 1 and 99 when read: 150 becomes 99, and the 0 set further down
    // becomes 1.
    cells[ColThick] = "150";
    auto item = CellsToItem(cells);
    EXPECT_EQ(item->sItemTypeName, "Line");
    EXPECT_EQ(item->lItemSequence, 2);
    EXPECT_EQ(item->iQSONumber, 0);
    EXPECT_FLOAT_EQ(item->xItemTop, 1.5f);
    EXPECT_EQ(item->iItemThickness, 99);
    EXPECT_EQ(item->lItemColorBack, 0xFFFFFF);  // empty colours take their defaults
    cells[ColThick] = "0";
    EXPECT_EQ(CellsToItem(cells)->iItemThickness, 1);
}

TEST(LayoutEditGrid, ColourTextSplitsAtThreeBars)
{
    // The first three bars split and the parts are trimmed; a fourth bar stays in the last part as
    // "d|e". With one bar the text behind it goes to the last part, not to the second, so "a|b"
    // leaves the middle two empty.
    EXPECT_EQ(TextToColors("a | b |c|d|e"), QStringList({"a", "b", "c", "d|e"}));
    EXPECT_EQ(TextToColors("a|b"), QStringList({"a", "", "", "b"}));
    EXPECT_EQ(TextToColors(""), QStringList({"", "", "", ""}));
    // Empty parts keep their bars, so the text still has three and can be split again.
    EXPECT_EQ(ColorsToText({" &H00000001& ", "", "x", ""}), "&H00000001&||x|");
    EXPECT_EQ(ColorHex(0xFFFFFF), "&H00FFFFFF&");
    EXPECT_EQ(ColorPartValue("&H000000FF&", 0), 255);
    // The second argument is the value used when the part is empty or can't be read.
    EXPECT_EQ(ColorPartValue("", 0xFFFFFF), 0xFFFFFF);
    EXPECT_EQ(ColorPartValue("junk", 7), 7);
}

TEST(LayoutEditGrid, TypingOnTheGrid)
{
    struct Case {
        int column;
        const char* before;
        char key;
        bool accepted;
        const char* after;
    };
    // A minus is taken at the start and refused after another minus; a second point is refused.
    // Seq # takes digits but no point, QSO # refuses a plus that Thick takes, and Font takes no
    // letter. Backspace removes the last character and counts as accepted even on an empty text,
    // so it doesn't beep in the editor.
    const Case cases[] = {
        {ColLeft, "", '-', true, "-"},   {ColLeft, "-", '-', false, "-"}, {ColTop, "1.", '.', false, "1."},
        {ColTop, "1", '.', true, "1."},  {ColTop, "", 'x', false, ""},    {ColSeq, "1", '.', false, "1"},
        {ColSeq, "1", '2', true, "12"},  {ColQso, "", '+', false, ""},    {ColThick, "", '+', true, "+"},
        {ColSource, "ab", 'x', true, "abx"}, {ColSource, "ab", '\b', true, "a"}, {ColSource, "", '\b', true, ""},
        {ColFont, "", 'a', false, ""},
    };
    for (const Case& c : cases) {
        QString text = QString::fromLatin1(c.before);
        // The function changes text in place; after a refused key the text must be as before.
        EXPECT_EQ(CellKeyApply(c.column, text, QChar::fromLatin1(c.key)), c.accepted) << c.column << c.before << c.key;
        EXPECT_EQ(text, c.after);
    }
    EXPECT_TRUE(CellEditable(ColSource, "Text"));
    // A type the grid doesn't know is treated like Text: its source may be typed.
    EXPECT_TRUE(CellEditable(ColSource, "Oddity"));
    EXPECT_FALSE(CellEditable(ColSource, "Data"));
    EXPECT_FALSE(CellEditable(ColType, "Text"));
    EXPECT_FALSE(CellEditable(ColFont, "Text"));
    EXPECT_TRUE(CellEditable(ColThick, "Picture"));
}

TEST(LayoutEditGrid, EditBoxRulesAndRangeMessages)
{
    QString text = "abc";
    // The rule may rewrite the text it is given. If it settles the value itself, here "-" on a
    // Line, needsCheck is false and the range check is skipped.
    EXPECT_FALSE(EditBoxRuleFor(ColQso, "Line", text).needsCheck);
    EXPECT_EQ(text, "-");
    text = " ";
    // The type name is in lower case on purpose: it must still count as Data, where a blank QSO
    // number becomes 1.
    EXPECT_FALSE(EditBoxRuleFor(ColQso, "data", text).needsCheck);
    EXPECT_EQ(text, "1");
    text = "26";
    const EditBoxRule qso = EditBoxRuleFor(ColQso, "Data", text);
    EXPECT_EQ(RangeMessage(text, qso.name, qso.minimum, qso.maximum), "'QSO Number' must be between 1 and 25.");
    text = "";
    // An empty sequence number is allowed and needs no check, but a typed 0 does and fails,
    // because the range starts at 1.
    EXPECT_FALSE(EditBoxRuleFor(ColSeq, "Text", text).needsCheck);
    text = "0";
    const EditBoxRule seq = EditBoxRuleFor(ColSeq, "Text", text);
    EXPECT_EQ(RangeMessage(text, seq.name, seq.minimum, seq.maximum), "'Sequence Number' must be between 1 and 9999.");

    // Three stages with different texts: blank, not a number, out of range. Blanks count as not
    // given.
    EXPECT_EQ(RangeMessage(" ", "Layout height", 0.1f, 100), "Layout height not given.");
    EXPECT_EQ(RangeMessage("abc", "Top", 0, 999), "Top must be a number.");
    EXPECT_EQ(RangeMessage("0.05", "Layout height", 0.1f, 100), "'Layout height' must be between 0.1 and 100.");
    // The limits come from the caller, so the same -5 passes with a minimum of -999 and fails with
    // 0.
    EXPECT_EQ(RangeMessage("-5", "Height", -999, 999), "");
    EXPECT_EQ(RangeMessage("-5", "Height", 0, 999), "'Height' must be between 0 and 999.");
    EXPECT_EQ(RangeTitle("Top"), "'Top' out of range");
}

TEST(LayoutEditGrid, SequenceOrderPutsLaterEqualRowsFirst)
{
    // The result lists row indexes, not sequence numbers: in {3, 1, 2} row 1 holds the lowest,
    // then row 2, then row 0.
    EXPECT_EQ(SortBySequence({3, 1, 2}), QList<int>({1, 2, 0}));
    // Rows 0 and 1 share the 5, and row 1 comes first. What is drawn later lies on top, so the
    // upper grid row wins.
    EXPECT_EQ(SortBySequence({5, 5, 0}), QList<int>({2, 1, 0}));
    EXPECT_EQ(SortBySequence({}), QList<int>());
}

TEST(LayoutEditGrid, QsoNumbersOfASave)
{
    // A 0 is an item without a QSO and is skipped. From 1 and 3 the first missing number is 2, and
    // 3 is the number that is referenced beyond it.
    QsoCheck c = QsoNumbersCheck({1, 0, 3});
    EXPECT_EQ(c.gap, 2);
    EXPECT_EQ(c.referenced, 3);
    EXPECT_EQ(c.highest, 3);
    c = QsoNumbersCheck({2, 1});
    // 0 in referenced means that there is no gap; the order in which the numbers stand doesn't
    // matter.
    EXPECT_EQ(c.referenced, 0);
    EXPECT_EQ(c.highest, 2);
    c = QsoNumbersCheck({0, 0});
    // A layout without any QSO number still counts as one QSO per label.
    EXPECT_EQ(c.highest, 1);
    EXPECT_EQ(c.referenced, 0);
    c = QsoNumbersCheck({25});
    // 25 is the highest number allowed, so this is just a gap and not too high; 30 in the last
    // check is.
    EXPECT_EQ(c.gap, 1);
    EXPECT_EQ(c.referenced, 25);
    EXPECT_TRUE(QsoNumbersCheck({1, 30}).tooHigh);
}

}  // namespace
