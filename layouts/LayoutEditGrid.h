#pragma once
// The layout editor's item grid as data: one row of 13 cell texts per item, and the rules that decide
// what may be typed into a cell, what the edit box lets through, which order the items are drawn in
// and which QSO numbers a save accepts. The editor window (LayoutEdit) only applies these rules to its
// widgets, so they are checked here without one.
//
// Column 12 is hidden and holds four values joined by "|": foreground, background and border colour
// and the options bits, each written "&H" + eight upper-case hex digits + "&" (white: "&H00FFFFFF&").

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class LayoutItem;

namespace LayoutEditGrid {

enum Column : int {
    ColSeq = 0, ColType, ColQso, ColTop, ColLeft, ColHeight, ColWidth, ColSource, ColFont, ColJustify,
    ColThick, ColBorder, ColColors, ColumnCount
};

struct ColumnInfo {
    const char* title;
    double widthFraction;  // of the grid's width when the window loads
    bool leftAligned;
};
const ColumnInfo& Info(int column);

// "&H00FFFFFF&" for white.
QString ColorHex(int32_t value);

// The 13 cell texts of an item; the inverse reads them back into a new item. Reading throws
// RtException (6) for a number beyond its range.
QStringList ItemToCells(const LayoutItem& item);
std::unique_ptr<LayoutItem> CellsToItem(const QStringList& cells);

// Column 12. TextToColors gives the four parts fore, back, border, options (trimmed; missing parts
// empty); ColorsToText joins four trimmed texts with "|".
QStringList TextToColors(const QString& text);
QString ColorsToText(const QStringList& parts);
// A part read as a number; the default for an empty or unreadable part.
int32_t ColorPartValue(const QString& part, int32_t defaultValue);

// The whole number at the start of a cell text, halves to even (0 without one).
int CellNumber(const QString& text);

// Whether the operator may type into a cell of a row with the given type text.
bool CellEditable(int column, const QString& typeText);

// Typing straight onto the grid: the character (or Backspace, "\b") applied to the cell text. False
// when it is refused; the text is then unchanged.
bool CellKeyApply(int column, QString& cellText, QChar key);

// The check of a numeric field: an empty text when the trimmed text is a number from minimum to
// maximum, else the message to show.
QString RangeMessage(const QString& text, const QString& name, float minimum, float maximum);
QString RangeTitle(const QString& name);

// What leaving the edit box of a column demands. The text may be replaced first ("-" on a QSO # of a
// row that is not Data, "1" for an empty one of a Data row); then, when needsCheck, it must pass the
// range check of name, minimum and maximum.
struct EditBoxRule {
    bool needsCheck = false;
    QString name;
    float minimum = 0, maximum = 0;
};
EditBoxRule EditBoxRuleFor(int column, const QString& typeText, QString& text);

// Drawing order of rows given their sequence numbers: ascending, equal numbers with the later row first.
// Returns indexes into the list.
QList<int> SortBySequence(const QList<int>& sequences);

// The QSO numbers of the rows (0 for rows without one) checked before a save.
struct QsoCheck {
    bool tooHigh = false;   // a number above 25
    int highest = 1;        // the label's QSO count (1 when none is above 0)
    int gap = 0;            // when a number is referenced beyond a missing one: the first missing one
    int referenced = 0;     // ... and the first number used after it
};
QsoCheck QsoNumbersCheck(const QList<int>& numbers);

}  // namespace LayoutEditGrid
