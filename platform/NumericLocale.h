#pragma once
// The C library's number form, kept to "." whatever the operator's locale.
//
// Making the application object sets the C library's locale from the environment (LC_ALL, LANG), so
// from then on printf-family formatting and strtod write and read the operator's decimal mark: under a
// comma-decimal locale a library that formats with printf writes "50,142" into a file that other
// programs read. Files, peers and devices get ".". Qt's own number formatting does not pass through
// here: it follows QLocale, which the windows use for what the operator reads.

#include <locale.h>

namespace NumericLocale {

// Puts the process's C library numbers back in the C form, the rest of the locale (messages, character
// classes) left as the environment set it. Called right after the application object is made.
void UseCNumbers();

// While it lives, the calling thread runs in the C locale whatever the process's: numbers in the C form,
// and ASCII case rules for case-blind comparisons (strcasecmp under tr_TR does not match "i" with "I").
// For code that hands its work to a library that writes with printf and compares with the C library.
class CNumbersScope {
public:
    CNumbersScope();
    ~CNumbersScope();
    CNumbersScope(const CNumbersScope&) = delete;
    CNumbersScope& operator=(const CNumbersScope&) = delete;

private:
    locale_t previous_;
};

}  // namespace NumericLocale
