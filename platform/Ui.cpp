#include "platform/Ui.h"

#include "platform/KeysHeld.h"
#include "platform/QtUi.h"
#include "platform/ScriptedUi.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <cstdio>

namespace Ui {

namespace {
Backend* gInstalled = nullptr;
bool gOperatorGone = false;
std::function<void(const QString&)> gUnattendedSink;

QtBackend& QtDefault()
{
    static QtBackend backend;
    return backend;
}

Backend& Installed()
{
    return gInstalled ? *gInstalled : QtDefault();
}

QString ButtonName(int button)
{
    switch (button) {
    case Cancel: return QStringLiteral("Cancel");
    case Abort: return QStringLiteral("Abort");
    case Retry: return QStringLiteral("Retry");
    case Ignore: return QStringLiteral("Ignore");
    case Yes: return QStringLiteral("Yes");
    case No: return QStringLiteral("No");
    default: return QStringLiteral("OK");
    }
}

// One line of the program's log for a box nobody saw: the title, then the text with its line breaks as
// single blanks, then what answered it.
void Say(const QString& title, const QString& text, const QString& answer = QString())
{
    QString line = title.trimmed();
    if (const QString said = text.simplified(); !said.isEmpty())
        line += (line.isEmpty() ? QString() : QStringLiteral(": ")) + said;
    if (!answer.isEmpty())
        line += QStringLiteral(" [") + answer + QLatin1Char(']');
    if (gUnattendedSink) {
        gUnattendedSink(line);
        return;
    }
    const QString name = QCoreApplication::applicationName();
    const QByteArray bytes = ((name.isEmpty() ? line : name + QStringLiteral(": ") + line) + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// The backend while nobody answers. The main window is the installed backend's, so that a scripted Quit
// and the window's own unloading still find it.
class UnattendedBackend : public Backend {
public:
    int MessageBox(const QString& text, int style, const QString& title) override
    {
        const int answer = SafeDefault(style);
        Say(title, text, ButtonsOfStyle(style).size() > 1 ? ButtonName(answer) : QString());
        return answer;
    }
    int RunModal(QDialog& dialog, const std::function<void(const QString&)>&) override
    {
        Say(dialog.windowTitle(), QString(), ButtonName(Cancel));
        dialog.setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    std::optional<QString> AskFile(const FileRequest& request, QWidget*) override
    {
        Say(request.title, request.fileName, ButtonName(Cancel));
        return std::nullopt;
    }
    std::optional<QString> AskFolder(const QString& title, const QString& start, QWidget*) override
    {
        Say(title, start, ButtonName(Cancel));
        return std::nullopt;
    }
    std::optional<QColor> AskColour(const QString& title, const QColor&, QWidget*) override
    {
        Say(title, QString(), ButtonName(Cancel));
        return std::nullopt;
    }
    std::optional<QFont> AskFont(const QString& title, const QFont&, QWidget*) override
    {
        Say(title, QString(), ButtonName(Cancel));
        return std::nullopt;
    }
    bool AskPrinter(QPrinter&, const QString& title, QWidget*) override
    {
        Say(title, QString(), ButtonName(Cancel));
        return false;
    }
    std::optional<QString> PopupMenu(const QString& title, const QList<MenuLine>&, const QPoint&, QWidget*) override
    {
        Say(title, QString(), ButtonName(Cancel));
        return std::nullopt;
    }
    bool OpenUrl(const QString& url, const QString& title) override
    {
        Say(title, url, QStringLiteral("not opened"));
        return false;
    }
    void SetMainWindow(QWidget* window) override
    {
        Backend::SetMainWindow(window);
        Installed().SetMainWindow(window);
    }
};

UnattendedBackend& Unattended()
{
    static UnattendedBackend backend;
    return backend;
}

// The button of a box that the safe default of its style names.
QAbstractButton* SafeButton(QMessageBox& box)
{
    for (QMessageBox::StandardButton b : {QMessageBox::Cancel, QMessageBox::Abort, QMessageBox::No, QMessageBox::Ok})
        if (QAbstractButton* button = box.button(b))
            return button;
    if (QAbstractButton* button = box.escapeButton())
        return button;
    return box.buttons().value(0);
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
    return gOperatorGone ? Unattended() : Installed();
}

void OperatorGone()
{
    if (!gOperatorGone) {
        Unattended().Backend::SetMainWindow(Installed().MainWindow());
        gOperatorGone = true;
    }
    OpenBoxesAnswer();
}

bool OperatorPresent()
{
    return !gOperatorGone;
}

void OpenBoxesAnswer()
{
    // Innermost first; each answer hides its window, and the one under it comes to the front. A window
    // that does not go leaves the rest where they are.
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            QAbstractButton* button = SafeButton(*box);
            Say(box->windowTitle(), box->text(), button ? PlainCaption(button->text()) : QString());
            if (button)
                button->click();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            Say(dialog->windowTitle(), QString(), ButtonName(Cancel));
            dialog->reject();
        } else {
            modal->close();
        }
        if (QApplication::activeModalWidget() == modal)
            break;
    }
}

void UnattendedLinesTo(std::function<void(const QString& line)> sink)
{
    gUnattendedSink = std::move(sink);
}

void OperatorBack()
{
    gOperatorGone = false;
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

int RunModalOverTyping(QDialog& dialog, const std::function<void(const QString&)>& applyText)
{
    KeysHeld typed(QApplication::activeWindow());
    typed.Behind(&dialog);
    return RunModal(dialog, applyText);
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
