#pragma once
// The library of label stocks, "Labels.ini" in the install folder (read only): stock lines "[name]", then
// "KEY=value" (or "KEY value") lines that give a stock's sheet values and standard font. A stock sets only
// what it names; what it leaves out stays as the caller's fresh objects hold it, so a stock without
// LABELINCHES is a centimetre stock. A later line, or a later stock of the same name, overrides an earlier
// one.

#include <QString>
#include <QStringList>

class FontInfo;
class LayoutPageInfo;

namespace LabelLibrary {

// The library's path: "Labels.ini" in the install folder.
QString LibraryPath();

// Reads the library: names receives every stock name in file order; the settings of the stocks named
// wanted (letter case ignored) go into page and font. A missing library is no error (true, no names).
// Only the wanted stock's lines are checked: a bad one is reported ("Library File") and reading goes on.
// False, after the error box, when the file cannot be opened or a value cannot be read.
bool LabelLibraryRead(QStringList& names, const QString& wanted, LayoutPageInfo& page, FontInfo& font);

}  // namespace LabelLibrary
