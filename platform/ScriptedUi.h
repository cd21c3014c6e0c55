#pragma once
// The Ui backend for tests and unattended runs: answers come from a queue, every box is recorded and,
// when a log file is set, appended to it as "title<TAB>style<TAB>text" with line breaks written as \n.
//
// Answers: OK, Yes, No, Cancel, "Text:" followed by a value, or Quit. Quit closes the main window once
// every answer before it has been used, the program has named its main window (it does so when its
// start-up is over) and the main event loop is idle: no modal box or dialog, no nested event loop, no
// events run from inside a routine. When the answers run out, notes get OK,
// questions their safe default (No or Cancel) and modal windows Cancel.

#include "platform/Ui.h"

#include <QList>
#include <QPointer>
#include <deque>

class QTimer;

namespace Ui {

struct Answer {
    enum Kind { OK, Yes, No, Cancel, Text, Quit };
    Kind kind = OK;
    QString text;

    static std::optional<Answer> Parse(const QString& line);
};

struct Record {
    QString title;
    int style = 0;
    QString text;
};

class ScriptedBackend : public Backend {
public:
    ScriptedBackend();
    ~ScriptedBackend() override;

    void Push(Answer answer);
    void PushOK() { Push({Answer::OK, {}}); }
    void PushYes() { Push({Answer::Yes, {}}); }
    void PushNo() { Push({Answer::No, {}}); }
    void PushCancel() { Push({Answer::Cancel, {}}); }
    void PushText(const QString& text) { Push({Answer::Text, text}); }
    // Reads answers, one per line; returns false when the file cannot be read.
    bool LoadAnswers(const QString& path);
    int PendingAnswers() const { return int(answers_.size()); }

    void SetLogFile(const QString& path) { logPath_ = path; }

    const QList<Record>& Records() const { return records_; }
    QStringList Texts() const;
    void ClearRecords() { records_.clear(); }

    int MessageBox(const QString& text, int style, const QString& title) override;
    int RunModal(QDialog& dialog, const std::function<void(const QString&)>& applyText) override;
    std::optional<QString> AskFile(const FileRequest& request, QWidget* parent) override;
    std::optional<QString> AskFolder(const QString& title, const QString& start, QWidget* parent) override;
    std::optional<QColor> AskColour(const QString& title, const QColor& initial, QWidget* parent) override;
    std::optional<QFont> AskFont(const QString& title, const QFont& initial, QWidget* parent) override;
    // OK confirms the printer as it is; a "Text:" answer chooses printing to that PDF file; Cancel, or
    // no answer, leaves it.
    bool AskPrinter(QPrinter& printer, const QString& title, QWidget* parent) override;
    std::optional<QString> PopupMenu(const QString& title, const QList<MenuLine>& lines, const QPoint& at,
                                     QWidget* parent) override;
    bool OpenUrl(const QString& url, const QString& title) override;

private:
    void Note(const QString& title, int style, const QString& text);
    std::optional<Answer> Take();
    std::optional<QString> TakeText();
    void ArmQuit();
    bool QuitDue() const;
    void QuitWhenIdle();

    std::deque<Answer> answers_;
    QList<Record> records_;
    QString logPath_;
    int depth_ = 0;
    QPointer<QTimer> quitTimer_;  // a child of the application object: it ends with it
};

}  // namespace Ui
