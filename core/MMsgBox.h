#pragma once
// The one way a failure reaches the operator: a modal box whose text follows fixed rules, and the short
// warning beeps of the log and cluster windows.

#include "platform/RtError.h"

#include <QString>

namespace MMsgBox {

// The caller's message ended with "." unless it already ends in a blank, ".", "!" or "?"; with an error,
// a second line "(number) description" ended with "." unless it ends in "." or "!".
QString ErrorMessageText(const QString& message, const RtError* error = nullptr);
inline QString ErrorMessageText(const QString& message, const RtError& error)
{
    return ErrorMessageText(message, &error);
}

// Shows the box modally; the button pressed is not reported.
void ErrorMessageShow(const QString& message, const RtError* error, const QString& title, int style = 48);
inline void ErrorMessageShow(const QString& message, const RtError& error, const QString& title, int style = 48)
{
    ErrorMessageShow(message, &error, title, style);
}

// Inside a catch block: shows the message with the error the exception in flight stands for.
void ErrorShowCurrent(const QString& message, const QString& title, int style = 48);

// Runs body and gives its result; a failure inside it is shown with the message and gives false.
template <typename Body>
bool Guarded(const QString& message, const QString& title, Body&& body)
{
    try {
        return body();
    } catch (...) {
        ErrorShowCurrent(message, title);
        return false;
    }
}

// Asks before a window throws away what it has gathered ("Are you sure you want to clear your " + what +
// "?", Yes/No with No the default, titled with the program's name); true only for Yes.
bool ClearConfirmed(const QString& what);

// -1 the plain beep; 0, 16, 32, 48, 64 the system's message sounds.
void BeepPlay(int beepType);

}  // namespace MMsgBox
