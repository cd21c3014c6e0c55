#pragma once
// Texts that come from a callbook (a service's reply, a drive library's buffer) before they reach a field,
// a report or a label: a line break inside a value becomes a blank (a CR LF pair one blank), other control
// characters and the private range that carries CW control codes are dropped, and the ends trimmed.

#include <QString>

namespace CallbookText {

QString Clean(const QString& text);

}  // namespace CallbookText
