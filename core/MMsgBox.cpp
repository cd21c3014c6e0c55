/*
 * Shows errors in a box, asks before something is cleared and sounds the beep. ErrorMessageShow
 * first asks SaidOnce::FirstTime, which refuses a title and text already recorded by the SaidOnce
 * object in force. These objects form a stack through gSaidOnce, so they must be destroyed in the
 * reverse order of their creation.
 */
#include "core/MMsgBox.h"

#include "core/SaidOnce.h"

#include "platform/Ui.h"

#include <QApplication>

namespace MMsgBox {

QString ErrorMessageText(const QString& message, const RtError* error)
{
    return RtError::MessageText(message, error);
}

namespace {
SaidOnce* gSaidOnce = nullptr;
}  // namespace

SaidOnce::SaidOnce() : said_(own_), previous_(gSaidOnce)
{
    gSaidOnce = this;
}

// The set belongs to the caller and must outlive the object; kept longer, it silences repeats
// across several objects.
SaidOnce::SaidOnce(QSet<QString>& kept) : said_(kept), previous_(gSaidOnce)
{
    gSaidOnce = this;
}

SaidOnce::~SaidOnce()
{
    gSaidOnce = previous_;
}

bool SaidOnce::FirstTime(const QString& title, const QString& text)
{
    // Only the innermost object's set is consulted; with no object, each message counts as new.
    if (!gSaidOnce)
        return true;
    const QString key = title + QLatin1Char('\n') + text;
    if (gSaidOnce->said_.contains(key))
        return false;
    gSaidOnce->said_.insert(key);
    return true;
}

void ErrorMessageShow(const QString& message, const RtError* error, const QString& title, int style)
{
    const QString text = ErrorMessageText(message, error);
    if (SaidOnce::FirstTime(title, text))
        Ui::MsgBox(text, style, title);
}

void ErrorShowCurrent(const QString& message, const QString& title, int style)
{
    const RtError error = RtError::FromCurrentException();
    ErrorMessageShow(message, &error, title, style);
}

bool ClearConfirmed(const QString& what)
{
    return Ui::MsgBox(QStringLiteral("Are you sure you want to clear your ") + what + QLatin1Char('?'),
                      Ui::YesNo | Ui::Question | Ui::DefaultButton2, QApplication::applicationName()) == Ui::Yes;
}

void BeepPlay(int beepType)
{
    // The desktop offers one alert sound; every type plays it.
    Q_UNUSED(beepType);
    QApplication::beep();
}

}  // namespace MMsgBox
