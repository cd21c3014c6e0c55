// Entry points the programs offer to the shared libraries they load, which have no windows of their own.
// The libraries find them by name at run time; the link of each program keeps them exported.
#include "platform/LibraryHooks.h"

#include "platform/KeysHeld.h"
#include "platform/Ui.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMetaObject>

#include <cstdio>

namespace LibraryHooks {

namespace {
// Per thread: a library reports on the thread of the call, and only that thread's scopes mark the call.
thread_local int scopeDepth = 0;
thread_local unsigned long statusLineMessages = 0;
}  // namespace

Links& Seams()
{
    static Links links;
    return links;
}

ReceivedTextScope::ReceivedTextScope() : countAtStart_(statusLineMessages)
{
    ++scopeDepth;
}

ReceivedTextScope::~ReceivedTextScope()
{
    --scopeDepth;
}

bool ReceivedTextScope::MessageCame() const
{
    return statusLineMessages != countAtStart_;
}

namespace {
// The status-line form of a message: the title, then the text with its line breaks as spaces.
QString StatusLineText(const QString& text, const QString& title)
{
    QString line = text.trimmed();
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return title.isEmpty() ? line : title + QStringLiteral(": ") + line;
}

// The library's box comes up unbidden, in the middle of the operator's typing (the sidetone's device opens
// with the first element keyed): what he types on while it stands is for the window he was typing into,
// word spaces included, and reaches it in order once the box is gone.
void BoxShow(const QString& text, const QString& title)
{
    KeysHeld typed(QApplication::activeWindow(), KeysHeld::Blank::IsText);
    Ui::MsgBox(text, Ui::OKOnly, title);
}

// What the exported hook does with a library's message: a box, or the status line inside a scope.
void Deliver(const QString& text, const QString& title)
{
    if (scopeDepth == 0) {
        // The box stands only once the call that said it, and the work that made the call, are done: one
        // standing inside them would hold that work (the CW pump would hand nothing on while it stands).
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) {
            Ui::MsgBox(text, Ui::OKOnly, title);
            return;
        }
        QMetaObject::invokeMethod(app, [text, title] { BoxShow(text, title); }, Qt::QueuedConnection);
        return;
    }
    ++statusLineMessages;
    const QString line = StatusLineText(text, title);
    if (Seams().StatusLine)
        Seams().StatusLine(line);
    else
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}
}  // namespace

}  // namespace LibraryHooks

// An OK box, shown through the Ui seam so that scripted runs log it; a status line for received text.
extern "C" __attribute__((visibility("default"))) void BrevonLibraryMessageBox(const char* text, const char* title)
{
    LibraryHooks::Deliver(QString::fromUtf8(text ? text : ""), QString::fromUtf8(title ? title : ""));
}
