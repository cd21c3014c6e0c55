/*
 * Pairs error numbers with their texts, turns a caught exception back into such a pair, and words
 * the pair for the operator. Procedures throw the pair inside an RtException; a handler gets it
 * back through FromCurrentException, whatever type was thrown, and MessageText makes the report
 * from it.
 */
#include "platform/RtError.h"

#include <new>

QString RtError::StandardDescription(long number)
{
    switch (number) {
    case 3: return QStringLiteral("Return without GoSub");
    case 5: return QStringLiteral("Invalid procedure call or argument");
    case 6: return QStringLiteral("Overflow");
    case 7: return QStringLiteral("Out of memory");
    case 9: return QStringLiteral("Subscript out of range");
    case 10: return QStringLiteral("This array is fixed or temporarily locked");
    case 11: return QStringLiteral("Division by zero");
    case 13: return QStringLiteral("Type mismatch");
    case 14: return QStringLiteral("Out of string space");
    case 28: return QStringLiteral("Out of stack space");
    case 35: return QStringLiteral("Sub or Function not defined");
    case 48: return QStringLiteral("Error in loading DLL");
    case 52: return QStringLiteral("Bad file name or number");
    case 53: return QStringLiteral("File not found");
    case 54: return QStringLiteral("Bad file mode");
    case 55: return QStringLiteral("File already open");
    case 57: return QStringLiteral("Device I/O error");
    case 58: return QStringLiteral("File already exists");
    case 61: return QStringLiteral("Disk full");
    case 62: return QStringLiteral("Input past end of file");
    case 67: return QStringLiteral("Too many files");
    case 68: return QStringLiteral("Device unavailable");
    case 70: return QStringLiteral("Permission denied");
    case 71: return QStringLiteral("Disk not ready");
    case 75: return QStringLiteral("Path/File access error");
    case 76: return QStringLiteral("Path not found");
    case 91: return QStringLiteral("Object variable or With block variable not set");
    case 92: return QStringLiteral("For loop not initialized");
    case 94: return QStringLiteral("Invalid use of Null");
    case 380: return QStringLiteral("Invalid property value");
    case 429: return QStringLiteral("ActiveX component can't create object");
    case 438: return QStringLiteral("Object doesn't support this property or method");
    case 453: return QStringLiteral("Specified DLL function not found");
    case 8012: return QStringLiteral("The device is not available");
    // The catch-all keeps the text from ever being empty. Number 482, which the printer throws,
    // has no entry above, so its thrower must supply a description to say anything useful.
    default: return QStringLiteral("Application-defined or object-defined error");
    }
}

RtError RtError::Make(long number)
{
    return RtError{number, StandardDescription(number)};
}

RtError RtError::Make(long number, const QString& description)
{
    return RtError{number, description};
}

RtError RtError::FromCurrentException()
{
    try {
        // Throws the exception being handled once more, so that the clauses below sort it by type.
        // With none in flight this ends the program through std::terminate.
        throw;
    } catch (const RtException& e) {
        // RtException and bad_alloc derive from std::exception, so their clauses must stay ahead
        // of the general one, which would turn both into number 5.
        return e.Error();
    } catch (const std::bad_alloc&) {
        return Make(RtErr::OutOfMemory);
    } catch (const std::exception& e) {
        return Make(RtErr::InvalidCall, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return Make(RtErr::InvalidCall);
    }
}

QString RtError::MessageText(const QString& message, const RtError* error)
{
    QString text = message;
    // back() must not be called on an empty string. The null character used instead is none of the
    // four endings, so an empty message becomes a lone ".".
    const QChar last = text.isEmpty() ? QChar() : text.back();
    if (last != QLatin1Char(' ') && last != QLatin1Char('.') && last != QLatin1Char('!') && last != QLatin1Char('?'))
        text += QLatin1Char('.');
    if (!error)
        return text;
    // 8012 takes its wording from the table whatever description it carries; other numbers keep
    // their own.
    const QString description = error->number == RtErr::DeviceUnavailable ? StandardDescription(RtErr::DeviceUnavailable)
                                                                          : error->description;
    // "Cannot save" with error 61, "Disk full", gives "Cannot save." and on the next line "(61)
    // Disk full."
    text += QStringLiteral("\r\n(%1) ").arg(error->number) + description;
    if (!text.endsWith(QLatin1Char('!')) && !text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

RtException::RtException(RtError error) : error_(std::move(error))
{
    // Built from error_, because the parameter has been moved from by now. The bytes are a member
    // because what() returns a pointer into them, which must last as long as the exception.
    what_ = QStringLiteral("(%1) %2").arg(error_.number).arg(error_.description).toUtf8();
}

RtException::RtException(long number, const QString& description) : RtException(RtError{number, description}) {}

RtException::RtException(long number) : RtException(RtError::Make(number)) {}
