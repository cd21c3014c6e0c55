#include "core/MVerify.h"

namespace MVerify {

namespace {

QString TrimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

bool InRange(QChar c, char low, char high)
{
    return c.unicode() >= uchar(low) && c.unicode() <= uchar(high);
}

}  // namespace

bool GridVerify(QString& grid, QString& message)
{
    message.clear();
    const QString text = TrimBlanks(grid);
    if (text.size() != 2 && text.size() != 4 && text.size() != 6) {
        message = QStringLiteral("Grid format must be XX, XX##, or XX##YY");
        return false;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar upper = text[i].toUpper();
        const char* allowed = nullptr;
        if (i < 2 && !InRange(upper, 'A', 'R'))
            allowed = "A-R";
        else if (i >= 2 && i < 4 && !InRange(upper, '0', '9'))
            allowed = "0-9";
        else if (i >= 4 && !InRange(upper, 'A', 'X'))
            allowed = "a-x";
        if (allowed) {
            message = QStringLiteral("Bad grid character '") + text[i] + QStringLiteral("', must be ") +
                      QLatin1String(allowed);
            return false;
        }
    }
    grid = text.left(2).toUpper() + text.mid(2, 2) + text.mid(4).toLower();
    return true;
}

}  // namespace MVerify
