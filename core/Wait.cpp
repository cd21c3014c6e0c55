/*
 * Keeps a single wait window behind a guarded pointer, which turns null by itself when the window
 * is deleted. Load builds the window on demand and so starts its clock; Unload pauses for the rest
 * of the linger time and deletes it.
 */
#include "core/Wait.h"

#include "core/MCommon.h"
#include "core/MTimer.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
QPointer<Wait> gWait;
}

Wait::Wait() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("Wait"));
    setWindowTitle(QStringLiteral(" Please Wait..."));
    // CustomizeWindowHint without a close button hint leaves a title bar the operator cannot close
    // the window from.
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setModal(false);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("Message"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    message_->setMinimumSize(300, 60);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message_);
    MCommon::FormSetup(this, -1, 0, 0, 0);
    setCursor(Qt::WaitCursor);
    xLingerTime = 3;
    shown_.start();
}

void Wait::MessageSet(const QString& text)
{
    message_->setText(text);
}

QString Wait::Message() const
{
    return message_->text();
}

Wait& Wait::Load()
{
    if (!gWait)
        gWait = new Wait;
    return *gWait;
}

Wait* Wait::Loaded()
{
    return gWait.data();
}

float Wait::LingerRemaining(double secondsShown) const
{
    if (!(xLingerTime > 0))
        return 0;
    const double left = double(xLingerTime) - secondsShown;
    return left > 0 ? float(left) : 0;
}

void Wait::Unload()
{
    Wait* wait = gWait.data();
    if (!wait)
        return;
    // elapsed() counts milliseconds, the linger time seconds: unloaded 1.2 s after its load, a
    // window with the default 3 pauses 1.8 s.
    const float left = wait->LingerRemaining(wait->shown_.elapsed() / 1000.0);
    if (left > 0)
        MTimer::Pause(left);
    // Another caller may have closed it while the pause let events run.
    if (gWait) {
        gWait->hide();
        delete gWait.data();
    }
}
