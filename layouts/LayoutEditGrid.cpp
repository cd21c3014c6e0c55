/*
 * Converts a layout item to and from a row of cell texts and holds the rules for editing those
 * texts. ItemToCells writes the texts in Column order and CellsToItem reads them back by the same
 * indexes, with the colours and options packed into one cell by ColorsToText and unpacked by
 * TextToColors. While a cell is edited, CellKeyApply filters single characters; EditBoxRuleFor
 * then supplies the name and limits that RangeMessage tests. SortBySequence and QsoNumbersCheck
 * work on whole columns of numbers. The functions keep no state between calls; the only shared
 * data is the constant column table.
 */
#include "layouts/LayoutEditGrid.h"

#include "core/MVal.h"
#include "layouts/LayoutServer.h"
#include "platform/RtError.h"

#include <array>

namespace LayoutEditGrid {

namespace {

// Entries are looked up by Column value, so their order must match the enum. The fractions add up
// to 1.225, so the columns together are wider than the grid; the last has no width because it is
// hidden.
const std::array<ColumnInfo, ColumnCount> kColumns = {{
    {"Seq #", 0.065, false},
    {"Type", 0.08, true},
    {"QSO #", 0.07, false},
    {"Top", 0.065, false},
    {"Left", 0.065, false},
    {"Height", 0.065, false},
    {"Width", 0.065, false},
    {"Source/Text", 0.30, true},
    {"Font", 0.25, true},
    {"Justify", 0.07, true},
    {"Thick", 0.06, false},
    {"Border", 0.07, true},
    {"", 0.0, true},
}};

// Text and Data items show their defaults where the stored text is empty.
bool IsTextual(int16_t type) { return type == 0 || type == 1; }

// Seven significant digits hide the noise of widening a float: 0.1f shows as 0.1, not 0.100000001.
QString GeneralText(float value) { return QString::number(double(value), 'g', 7); }

QString OrDefault(const QString& text, bool useDefault, const char* fallback)
{
    return text.isEmpty() && useDefault ? QString::fromLatin1(fallback) : text;
}

}  // namespace

// A column outside the table makes at() throw; a negative one becomes a huge index and throws too.
const ColumnInfo& Info(int column) { return kColumns.at(size_t(column)); }

QString ColorHex(int32_t value)
{
    // The unsigned cast keeps negative values at eight digits: -1 becomes &HFFFFFFFF&.
    return QStringLiteral("&H%1&").arg(uint32_t(value), 8, 16, QLatin1Char('0')).toUpper();
}

// The order of the appends is the column order; moving one shifts every later cell that
// CellsToItem reads by index.
QStringList ItemToCells(const LayoutItem& item)
{
    const int16_t type = item.iItemType;
    QStringList cells;
    cells << (item.lItemSequence == 0 ? QString() : QString::number(item.lItemSequence));
    cells << item.sItemTypeName;
    cells << (type == 1 ? QString::number(item.iQSONumber) : QStringLiteral("-"));
    for (float v : {item.xItemTop, item.xItemLeft, item.xItemHeight, item.xItemWidth})
        cells << GeneralText(v);
    cells << item.sItemSource;
    // The default is more than display: CellsToItem stores whatever the cell holds, so an empty
    // font on a textual item comes back as Arial 10.
    cells << OrDefault(item.sItemFont, IsTextual(type), "Arial 10");
    cells << OrDefault(item.sItemJustify, IsTextual(type), "Left");
    if (item.iItemThickness != 0)
        cells << QString::number(item.iItemThickness);
    else
        cells << (type >= 0 && type <= 3 ? QStringLiteral("1") : QString());
    cells << OrDefault(item.sItemShowBorder, IsTextual(type), "No");
    cells << ColorsToText({ColorHex(item.lItemColorFore), ColorHex(item.lItemColorBack),
                           ColorHex(item.lItemColorBorder), ColorHex(item.lItemOptions)});
    return cells;
}

int CellNumber(const QString& text) { return MVal::ToLong(MVal::LeadingNumberValue(text)); }

std::unique_ptr<LayoutItem> CellsToItem(const QStringList& cells)
{
    // value() gives an empty text for an index past the end, so a short row reads as blank cells.
    auto cell = [&](int column) { return cells.value(column); };
    auto item = std::make_unique<LayoutItem>();
    item->sItemTypeName = cell(ColType).trimmed();
    item->iItemType = LayoutServer::TypeNameToIndex(item->sItemTypeName);
    item->lItemSequence = CellNumber(cell(ColSeq));
    item->iQSONumber = int16_t(MVal::ToInteger(MVal::LeadingNumberValue(cell(ColQso))));
    item->xItemTop = MVal::ValSingle(cell(ColTop));
    item->xItemLeft = MVal::ValSingle(cell(ColLeft));
    item->xItemHeight = MVal::ValSingle(cell(ColHeight));
    item->xItemWidth = MVal::ValSingle(cell(ColWidth));
    const int thick = MVal::ToInteger(MVal::LeadingNumberValue(cell(ColThick)));
    // Thickness is clamped rather than refused: 0 becomes 1 and 150 becomes 99.
    item->iItemThickness = int16_t(thick <= 0 ? 1 : thick > 99 ? 99 : thick);
    item->sItemSource = cell(ColSource).trimmed();
    item->sItemFont = cell(ColFont).trimmed();
    item->sItemJustify = cell(ColJustify).trimmed();
    item->sItemShowBorder = cell(ColBorder).trimmed();
    // TextToColors returns exactly four parts whatever the text, which the fixed indexes below
    // rely on. A blank background falls back to white, the other parts to 0.
    const QStringList parts = TextToColors(cell(ColColors));
    item->lItemColorFore = ColorPartValue(parts[0], 0);
    item->lItemColorBack = ColorPartValue(parts[1], 0xFFFFFF);
    item->lItemColorBorder = ColorPartValue(parts[2], 0);
    item->lItemOptions = ColorPartValue(parts[3], 0);
    return item;
}

QStringList TextToColors(const QString& text)
{
    QStringList parts;
    QString rest = text;
    // Only the first three bars split the text; any further bar stays inside the fourth part.
    while (parts.size() < 3) {
        const int bar = rest.indexOf(QLatin1Char('|'));
        if (bar < 0)
            break;
        parts << rest.left(bar).trimmed();
        rest = rest.mid(bar + 1);
    }
    while (parts.size() < 3)
        parts << QString();
    parts << rest.trimmed();
    return parts;
}

QString ColorsToText(const QStringList& parts)
{
    QStringList trimmed;
    for (const QString& p : parts)
        trimmed << p.trimmed();
    return trimmed.join(QLatin1Char('|'));
}

int32_t ColorPartValue(const QString& part, int32_t defaultValue)
{
    if (part.trimmed().isEmpty())
        return defaultValue;
    // A number that raises RtException gives the default here, so a bad colour part does not stop
    // CellsToItem.
    try {
        return MVal::ValLongOrDefault(part, defaultValue);
    } catch (const RtException&) {
        return defaultValue;
    }
}

bool CellEditable(int column, const QString& typeText)
{
    switch (column) {
    case ColSeq: case ColQso: case ColTop: case ColLeft: case ColHeight: case ColWidth: case ColThick:
        return true;
    case ColSource:
        return LayoutServer::TypeNameToIndex(typeText) == 0;
    default:
        return false;
    }
}

bool CellKeyApply(int column, QString& cellText, QChar key)
{
    // Backspace is handled before the column is looked at, so it shortens the text of any column;
    // on an empty text it changes nothing and still counts as accepted.
    if (key == QLatin1Char('\b')) {
        cellText.chop(1);
        return true;
    }
    // Other control characters are reported as accepted but leave the text as it is.
    if (key.unicode() < 32)
        return true;
    bool accept = false;
    switch (column) {
    case ColSource:
        accept = true;
        break;
    case ColSeq: case ColQso:
        accept = key.isDigit();
        break;
    // Allows one decimal point and a sign only as the first character: after "-1.5" another "." or
    // "-" is refused. Limits are not tested here.
    case ColTop: case ColLeft: case ColHeight: case ColWidth: case ColThick:
        if (key == QLatin1Char('.'))
            accept = !cellText.contains(QLatin1Char('.'));
        else if (key == QLatin1Char('-') || key == QLatin1Char('+'))
            accept = cellText.isEmpty();
        else
            accept = key >= QLatin1Char('0') && key <= QLatin1Char('9');
        break;
    default:
        break;
    }
    if (accept)
        cellText += key;
    return accept;
}

QString RangeTitle(const QString& name) { return QLatin1Char('\'') + name + QStringLiteral("' out of range"); }

QString RangeMessage(const QString& text, const QString& name, float minimum, float maximum)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return name + QStringLiteral(" not given.");
    if (!MVal::IsNumericText(t))
        return name + QStringLiteral(" must be a number.");
    // Both limits are inclusive. A number too large for ValSingle throws and is reported as out of
    // range, like 1000 for a maximum of 999.
    bool inRange = false;
    try {
        const float value = MVal::ValSingle(t);
        inRange = minimum <= value && value <= maximum;
    } catch (const RtException&) {
        inRange = false;
    }
    if (inRange)
        return QString();
    return QLatin1Char('\'') + name + QStringLiteral("' must be between ") + QString::number(double(minimum)) +
           QStringLiteral(" and ") + QString::number(double(maximum)) + QLatin1Char('.');
}

EditBoxRule EditBoxRuleFor(int column, const QString& typeText, QString& text)
{
    static const char* const kSizeNames[] = {"Top", "Left", "Height", "Width"};
    switch (column) {
    case ColTop: case ColLeft: case ColHeight: case ColWidth:
        // The name index relies on Top, Left, Height and Width being consecutive in the enum:
        // ColLeft - ColTop is 1, "Left".
        return {true, QString::fromLatin1(kSizeNames[column - ColTop]), 0, 999};
    case ColThick:
        return {true, QStringLiteral("Thickness"), 1, 99};
    case ColSeq:
        // A blank sequence number is allowed and skips the check; ItemToCells likewise shows
        // sequence 0 as blank.
        if (text.trimmed().isEmpty())
            return {};
        return {true, QStringLiteral("Sequence Number"), 1, 9999};
    case ColQso:
        // The type is compared without regard to case or outer spaces. Both replacements below
        // write to the caller's text and need no check afterwards.
        if (typeText.trimmed().toUpper() != QLatin1String("DATA")) {
            text = QStringLiteral("-");
            return {};
        }
        if (text.trimmed().isEmpty()) {
            text = QStringLiteral("1");
            return {};
        }
        return {true, QStringLiteral("QSO Number"), 1, 25};
    default:
        return {};
    }
}

QList<int> SortBySequence(const QList<int>& sequences)
{
    QList<int> order;
    for (int row = 0; row < sequences.size(); ++row) {
        int at = 0;
        // The strict comparison stops at the first equal number, which puts the later row in
        // front. Sequences 2, 1, 2 give rows 1, 2, 0; with <= the ties would keep row order.
        while (at < order.size() && sequences[order[at]] < sequences[row])
            ++at;
        order.insert(at, row);
    }
    return order;
}

QsoCheck QsoNumbersCheck(const QList<int>& numbers)
{
    constexpr int kMax = 25;
    // One extra slot lets a QSO number be its own index; slot 0 stays unused.
    std::array<bool, kMax + 1> used{};
    QsoCheck check;
    int highest = 0;
    for (int n : numbers) {
        // A number above 25 sets the flag and still counts towards highest, but is never marked as
        // used. Zero and negative numbers are ignored.
        if (n > kMax)
            check.tooHigh = true;
        else if (n >= 1)
            used[size_t(n)] = true;
        highest = std::max(highest, n);
    }
    check.highest = highest > 0 ? highest : 1;
    // Remembers the first unused number and stops at the next used one. For 1, 2, 5 the gap is 3
    // and referenced is 5.
    for (int n = 1; n <= kMax; ++n) {
        if (!used[size_t(n)]) {
            if (check.gap == 0)
                check.gap = n;
        } else if (check.gap != 0) {
            check.referenced = n;
            break;
        }
    }
    // Unused numbers after the last used one are no gap: 1, 2 leaves gap at 3 with nothing after
    // it, so it is cleared.
    if (check.referenced == 0)
        check.gap = 0;
    return check;
}

}  // namespace LayoutEditGrid
