#pragma once
// A run-time failure: a number in the BASIC runtime's numbering (or the database engine's) and a
// description. Procedures throw RtException; their handlers report it through the error box.

#include <QString>
#include <exception>

struct RtError {
    long number = 0;
    QString description;

    bool IsSet() const { return number != 0; }

    // The runtime's own description of a standard error number.
    static QString StandardDescription(long number);
    static RtError Make(long number);
    static RtError Make(long number, const QString& description);
    // Inside a catch block: the error the exception in flight stands for (7 for memory, 5 for any
    // other failure that carries no number).
    static RtError FromCurrentException();

    // The text a failure is reported with: the message ended with "." unless it already ends in a blank,
    // ".", "!" or "?"; with an error, a second line "(number) description" ended with "." unless it ends
    // in "." or "!" (8012 described as "The device is not available").
    static QString MessageText(const QString& message, const RtError* error);
};

class RtException : public std::exception {
public:
    explicit RtException(RtError error);
    RtException(long number, const QString& description);
    explicit RtException(long number);

    const RtError& Error() const { return error_; }
    long Number() const { return error_.number; }
    const QString& Description() const { return error_.description; }
    const char* what() const noexcept override { return what_.constData(); }

private:
    RtError error_;
    QByteArray what_;
};

// The common numbers.
namespace RtErr {
constexpr long InvalidCall = 5;
constexpr long Overflow = 6;
constexpr long OutOfMemory = 7;
constexpr long SubscriptOutOfRange = 9;
constexpr long DivisionByZero = 11;
constexpr long TypeMismatch = 13;
constexpr long LibraryNotLoaded = 48;
constexpr long BadFileName = 52;
constexpr long FileNotFound = 53;
constexpr long FileAlreadyOpen = 55;
constexpr long DeviceIO = 57;
constexpr long FileExists = 58;
constexpr long DiskFull = 61;
constexpr long InputPastEnd = 62;
constexpr long PermissionDenied = 70;
constexpr long PathFileAccess = 75;
constexpr long PathNotFound = 76;
constexpr long ObjectNotSet = 91;
constexpr long InvalidPropertyValue = 380;
constexpr long NoEntryPoint = 453;
constexpr long DeviceUnavailable = 8012;
}  // namespace RtErr
