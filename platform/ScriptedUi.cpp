/*
 * Answers the program's dialogs from a queue of prepared answers, with no operator present. A
 * request is first recorded, and logged when a log path is set; then, unless it only opens a link,
 * it takes the answer at the head of the queue. With the queue empty or a Quit at its head there
 * is no answer, and the request ends as declined or with the box's safe default. The Quit itself
 * waits until the event loop is idle, then closes the main window.
 */
#include "platform/ScriptedUi.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFont>
#include <QPrinter>
#include <QPushButton>
#include <QThread>
#include <QTimer>

namespace Ui {

namespace {
QString OneLine(QString text)
{
    // The pair must go first, or one CR LF break would come out as two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\n"));
    return text;
}

QString ColourText(const QColor& c)
{
    // Blue is the high byte and red the low one: red 255, green 128, blue 0 gives &H0080FF.
    return QStringLiteral("&H%1").arg((c.blue() << 16) | (c.green() << 8) | c.red(), 6, 16, QLatin1Char('0')).toUpper();
}

// Reads "#" colours as Qt does, and "&H" hexadecimal (a closing "&" allowed) or plain decimal with
// red in the low byte: &H0080FF and 33023 both give red 255, green 128, blue 0. Bits above the low
// 24 are ignored.
std::optional<QColor> ParseColour(QString text)
{
    text = text.trimmed();
    if (text.startsWith(QLatin1Char('#'))) {
        QColor c = QColor::fromString(text);
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    }
    bool ok = false;
    long value = 0;
    if (text.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        QString digits = text.mid(2);
        if (digits.endsWith(QLatin1Char('&')))
            digits.chop(1);
        value = digits.toLong(&ok, 16);
    } else {
        value = text.toLong(&ok);
    }
    if (!ok || value < 0)
        return std::nullopt;
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// The dialog's button that means OK (accept) or Cancel (reject).
QAbstractButton* FindButton(QDialog& dialog, bool accept)
{
    // Roles are tried first because they hold whatever the captions say. A button found this way
    // may be disabled; its click then does nothing, and RunModal rejects the dialog.
    if (auto* box = dialog.findChild<QDialogButtonBox*>()) {
        for (QAbstractButton* b : box->buttons()) {
            const auto role = box->buttonRole(b);
            if (accept ? role == QDialogButtonBox::AcceptRole || role == QDialogButtonBox::YesRole
                       : role == QDialogButtonBox::RejectRole || role == QDialogButtonBox::NoRole)
                return b;
        }
    }
    const QStringList names = accept ? QStringList{"ok", "yes", "save", "select", "apply"}
                                     : QStringList{"cancel", "no", "close", "exit"};
    for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
        QString text = b->text();
        text.remove(QLatin1Char('&'));
        if (names.contains(text.trimmed().toLower()) && b->isEnabled())
            return b;
    }
    // Last resort for accepting: the default button, whatever its caption. Cancelling has no such
    // fallback, and RunModal then calls reject() itself.
    if (accept) {
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            if (b->isDefault() && b->isEnabled())
                return b;
    }
    return nullptr;
}
}  // namespace

std::optional<Answer> Answer::Parse(const QString& raw)
{
    QString line = raw;
    // Only line ends are cut, so blanks in a Text answer survive: "Text: a " yields " a ".
    while (line.endsWith(QLatin1Char('\r')) || line.endsWith(QLatin1Char('\n')))
        line.chop(1);
    if (line.startsWith(QLatin1String("Text:"), Qt::CaseInsensitive))
        return Answer{Text, line.mid(5)};
    const QString word = line.trimmed().toUpper();
    if (word == QLatin1String("OK")) return Answer{OK, {}};
    if (word == QLatin1String("YES")) return Answer{Yes, {}};
    if (word == QLatin1String("NO")) return Answer{No, {}};
    if (word == QLatin1String("CANCEL")) return Answer{Cancel, {}};
    if (word == QLatin1String("QUIT")) return Answer{Quit, {}};
    return std::nullopt;
}

ScriptedBackend::ScriptedBackend() = default;

ScriptedBackend::~ScriptedBackend()
{
    // The timer is the context of the idle connection and of any pending quit, so deleting it
    // drops both before their captured this goes stale.
    delete quitTimer_;
}

void ScriptedBackend::Push(Answer answer)
{
    answers_.push_back(std::move(answer));
    ArmQuit();
}

bool ScriptedBackend::LoadAnswers(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        // A line that is no known answer is skipped silently, and the load still counts as
        // successful.
        if (auto answer = Answer::Parse(line))
            answers_.push_back(*answer);
    }
    ArmQuit();
    return true;
}

QStringList ScriptedBackend::Texts() const
{
    QStringList texts;
    for (const Record& r : records_)
        texts << r.text;
    return texts;
}

void ScriptedBackend::Note(const QString& title, int style, const QString& text)
{
    records_.append(Record{title, style, text});
    if (logPath_.isEmpty())
        return;
    QFile log(logPath_);
    // Opened and closed for each entry, so the entries so far are in the file even if the program
    // ends abruptly. If it cannot be opened, the record in memory remains.
    if (log.open(QIODevice::WriteOnly | QIODevice::Append)) {
        const QString line = OneLine(title) + QLatin1Char('\t') + QString::number(style) + QLatin1Char('\t') +
                             OneLine(text) + QLatin1Char('\n');
        log.write(line.toUtf8());
    }
}

std::optional<Answer> ScriptedBackend::Take()
{
    // A Quit is left in place for QuitWhenIdle, so requests that come before the quit get no
    // answer.
    if (answers_.empty() || answers_.front().kind == Answer::Quit)
        return std::nullopt;
    Answer answer = answers_.front();
    answers_.pop_front();
    // Taking this answer may have brought a Quit to the head.
    ArmQuit();
    return answer;
}

std::optional<QString> ScriptedBackend::TakeText()
{
    auto answer = Take();
    if (answer && answer->kind == Answer::Text)
        return answer->text;
    // An answer of another kind, such as Cancel, is used up all the same.
    return std::nullopt;
}

int ScriptedBackend::MessageBox(const QString& text, int style, const QString& title)
{
    Note(title, style, text);
    const QList<int> buttons = ButtonsOfStyle(style);
    auto answer = Take();
    if (!answer)
        return SafeDefault(style);
    int button = 0;
    switch (answer->kind) {
    case Answer::OK: button = OK; break;
    case Answer::Yes: button = Yes; break;
    case Answer::No: button = No; break;
    case Answer::Cancel: button = Cancel; break;
    default: break;
    }
    // A box with a single button returns it whatever the answer was; otherwise an answer with no
    // matching button falls back to the safe default.
    if (buttons.size() == 1)
        return buttons.first();
    return buttons.contains(button) ? button : SafeDefault(style);
}

int ScriptedBackend::RunModal(QDialog& dialog, const std::function<void(const QString&)>& applyText)
{
    Note(dialog.windowTitle(), KindWindow, dialog.objectName());
    // Taken before the dialog is shown, so a box that the dialog raises while opening or on the
    // click gets the answers behind this one.
    auto answer = Take();
    const bool accept = answer && answer->kind != Answer::Cancel && answer->kind != Answer::No;
    // The dialog is shown without exec(), so neither the loop level nor, for a non-modal one, the
    // active modal widget reveals it; this count holds back a Quit meanwhile.
    ++depth_;
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    QCoreApplication::processEvents();
    if (accept && answer->kind == Answer::Text && applyText)
        applyText(answer->text);
    if (QAbstractButton* button = FindButton(dialog, accept))
        button->click();
    else if (accept)
        dialog.accept();
    else
        dialog.reject();
    // Lets a close that the click has queued take effect before the dialog is judged to be still
    // open.
    QCoreApplication::processEvents();
    // A dialog that refused the answer (a check failed) is closed as if cancelled.
    if (dialog.isVisible())
        dialog.reject();
    --depth_;
    return dialog.result();
}

std::optional<QString> ScriptedBackend::AskFile(const FileRequest& request, QWidget*)
{
    Note(request.title, request.save ? KindSaveFile : KindOpenFile, request.fileName);
    // The path is returned as scripted; the request's mustExist and overwritePrompt are not
    // applied.
    return TakeText();
}

std::optional<QString> ScriptedBackend::AskFolder(const QString& title, const QString& start, QWidget*)
{
    Note(title, KindFolder, start);
    return TakeText();
}

std::optional<QColor> ScriptedBackend::AskColour(const QString& title, const QColor& initial, QWidget*)
{
    Note(title, KindColour, ColourText(initial));
    if (auto text = TakeText())
        return ParseColour(*text);
    return std::nullopt;
}

std::optional<QFont> ScriptedBackend::AskFont(const QString& title, const QFont& initial, QWidget*)
{
    Note(title, KindFont, initial.family() + QLatin1Char(',') + QString::number(initial.pointSizeF()));
    auto text = TakeText();
    if (!text)
        return std::nullopt;
    const QStringList parts = text->split(QLatin1Char(','));
    // Built afresh, not from initial: "Sans,10,bold" gives Sans at 10 points, bold and not italic.
    // Without a size the default one stays, and unknown flags are ignored.
    QFont font(parts.value(0).trimmed());
    if (parts.size() > 1)
        font.setPointSizeF(parts[1].trimmed().toDouble());
    for (int i = 2; i < parts.size(); ++i) {
        const QString flag = parts[i].trimmed().toLower();
        if (flag == QLatin1String("bold"))
            font.setBold(true);
        else if (flag == QLatin1String("italic"))
            font.setItalic(true);
    }
    return font;
}

bool ScriptedBackend::AskPrinter(QPrinter& printer, const QString& title, QWidget*)
{
    const QString name = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
    Note(title, KindPrinter, name);
    auto answer = Take();
    if (answer && answer->kind == Answer::Text) {
        // As the operator choosing "Print to File (PDF)" with that file name.
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The name alone would select PDF only when it ends in ".pdf"; the format set above covers
        // other names.
        printer.setOutputFileName(answer->text);
        return true;
    }
    return answer && (answer->kind == Answer::OK || answer->kind == Answer::Yes);
}

void ScriptedBackend::ArmQuit()
{
    if (answers_.empty() || answers_.front().kind != Answer::Quit || !QCoreApplication::instance())
        return;
    if (!quitTimer_) {
        // The timer only keeps the event loop waking up while a Quit waits; the quit itself is tried when
        // the loop has nothing left to do (it is about to block), never from events that a routine lets
        // run in the middle of its work, such as the main window's load.
        quitTimer_ = new QTimer(QCoreApplication::instance());
        quitTimer_->setInterval(100);
        if (auto* dispatcher = QAbstractEventDispatcher::instance())
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, quitTimer_, [this] {
                // The close is posted, not made from inside the dispatcher, and QuitWhenIdle
                // checks again because a dialog may have opened or an earlier post may have used
                // up the Quit.
                if (QuitDue())
                    QTimer::singleShot(0, quitTimer_, [this] { QuitWhenIdle(); });
            });
    }
    quitTimer_->start();
}

bool ScriptedBackend::QuitDue() const
{
    QWidget* main = MainWindow();
    // A loop level of at most 1 means that only the application's outermost loop runs, with no
    // nested exec() under way.
    return !answers_.empty() && answers_.front().kind == Answer::Quit && depth_ == 0 &&
           !QApplication::activeModalWidget() && main && main->isVisible() &&
           QThread::currentThread()->loopLevel() <= 1;
}

void ScriptedBackend::QuitWhenIdle()
{
    if (!QuitDue())
        return;
    quitTimer_->stop();
    // Removed before the close, so that a box raised by the closing window takes the next answer
    // and does not find the Quit still in the way.
    answers_.pop_front();
    MainWindow()->close();
}

bool ScriptedBackend::OpenUrl(const QString& url, const QString& title)
{
    // Nothing is opened and no answer is used; the caller is told it worked.
    Note(title, KindOpenUrl, url);
    return true;
}

std::optional<QString> ScriptedBackend::PopupMenu(const QString& title, const QList<MenuLine>& lines, const QPoint&,
                                                  QWidget*)
{
    QStringList shown;
    for (const MenuLine& line : lines)
        if (line.visible && line.enabled && !line.IsSeparator())
            shown << PlainCaption(line.caption);
    Note(title, KindMenu, shown.join(QLatin1Char('\n')));
    const auto text = TakeText();
    if (!text)
        return std::nullopt;
    // Only lines the operator could choose count. The text may be a line's plain caption or its
    // name, the first match wins, and no match ends like a menu closed without a choice.
    for (const MenuLine& line : lines)
        if (line.visible && line.enabled && !line.IsSeparator()
            && (PlainCaption(line.caption) == *text || line.name == *text))
            return line.name;
    return std::nullopt;
}

}  // namespace Ui
