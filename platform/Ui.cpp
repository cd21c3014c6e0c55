#include "platform/Ui.h"

#include "platform/QtUi.h"
#include "platform/ScriptedUi.h"

#include <QDesktopServices>
#include <QDialog>
#include <QUrl>

namespace Ui {

namespace {
Backend* gInstalled = nullptr;

QtBackend& QtDefault()
{
    static QtBackend backend;
    return backend;
}
}  // namespace

bool Backend::OpenUrl(const QString& url, const QString&)
{
    return QDesktopServices::openUrl(url.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(url) : QUrl(url));
}

Backend& Current()
{
    return gInstalled ? *gInstalled : QtDefault();
}

void Install(Backend* backend)
{
    gInstalled = backend;
}

void InstallFromEnvironment()
{
    const QString log = qEnvironmentVariable("BREVON_UI_LOG");
    const QString answers = qEnvironmentVariable("BREVON_UI_ANSWERS");
    if (log.isEmpty() && answers.isEmpty())
        return;
    static ScriptedBackend scripted;
    scripted.SetLogFile(log);
    if (!answers.isEmpty())
        scripted.LoadAnswers(answers);
    Install(&scripted);
}

ScopedBackend::ScopedBackend(Backend& backend) : previous_(gInstalled)
{
    gInstalled = &backend;
}

ScopedBackend::~ScopedBackend()
{
    gInstalled = previous_;
}

int RunModal(QDialog& dialog, const std::function<void(const QString&)>& applyText)
{
    return Current().RunModal(dialog, applyText);
}

QList<int> ButtonsOfStyle(int style)
{
    switch (style & 15) {
    case OKCancel: return {OK, Cancel};
    case AbortRetryIgnore: return {Abort, Retry, Ignore};
    case YesNoCancel: return {Yes, No, Cancel};
    case YesNo: return {Yes, No};
    case RetryCancel: return {Retry, Cancel};
    default: return {OK};
    }
}

int SafeDefault(int style)
{
    switch (style & 15) {
    case OKCancel:
    case YesNoCancel:
    case RetryCancel: return Cancel;
    case AbortRetryIgnore: return Abort;
    case YesNo: return No;
    default: return OK;
    }
}

QString PlainCaption(const QString& caption)
{
    QString plain;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            plain += caption[i];
        else if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&'))
            plain += caption[++i];
    }
    return plain;
}

}  // namespace Ui
