#include "platform/Ui.h"

#include "platform/QtUi.h"
#include "platform/ScriptedUi.h"

#include <QDesktopServices>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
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

DesktopProgram DesktopProgramFor(const QString& path)
{
    // The desktop's opener starts whatever it finds, or nothing, and still counts as started; only its
    // own table of default programs tells whether a program for the type exists.
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty())
        return DesktopProgram::Unknown;
    const QString type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
    QProcess process;
    process.start(query, {QStringLiteral("query"), QStringLiteral("default"), type});
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(1000);
        return DesktopProgram::Unknown;
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return DesktopProgram::Unknown;
    const bool named = !process.readAllStandardOutput().trimmed().isEmpty();
    return process.exitCode() == 0 && named ? DesktopProgram::Found : DesktopProgram::None;
}

bool Backend::OpenUrl(const QString& url, const QString&)
{
    if (!url.startsWith(QLatin1Char('/')))
        return QDesktopServices::openUrl(QUrl(url));
    // A document goes to the desktop's opener when the desktop has a program for it; the opener is
    // started directly, as Qt would, so that the answer does not depend on the window system plugin.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(url));
    if (DesktopProgramFor(url) == DesktopProgram::None)
        return false;
    return QProcess::startDetached(opener, {url});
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

int TitleBarWidth(const QString& title)
{
    QFont caption = QApplication::font();
    caption.setBold(true);
    if (caption.pointSizeF() > 0)
        caption.setPointSizeF(caption.pointSizeF() * 1.25);
    const QFontMetrics metrics(caption);
    // The icon, three buttons and the bar's margins take about as much as six lines are high.
    return metrics.horizontalAdvance(title) + 6 * metrics.height();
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
