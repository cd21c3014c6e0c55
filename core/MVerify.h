#pragma once
// Field verifiers: each checks one field's text and, when it is good, replaces it by the one form in
// which the program keeps it. None shows anything: a verifier returns whether the text was good and
// sets a message for its caller to show (empty on success). A failed check leaves the text as it was.

#include <QString>

namespace MVerify {

// Maidenhead locator of 2, 4 or 6 characters (blanks around it allowed): becomes field letters in
// upper case, square digits, subsquare letters in lower case (fn42AB -> FN42ab).
bool GridVerify(QString& grid, QString& message);

}  // namespace MVerify
