#pragma once
// A print system for tests of printing without the machine's printers: a default queue and any others a
// test adds, each taking Letter and A4 under the print server's names and starting from one of them; its
// jobs are kept (the document's bytes and the job's attributes) or refused with the reason a server
// gives, or numbered and left unconfirmed as by a server whose answer to the document never came, and its
// server can be stopped. A print system without a default queue (an empty name) stands for
// a machine with no printer set up. It is installed for its scope.

#include "platform/PrintSystem.h"

#include <QFile>
#include <vector>

namespace TestSupport {

class FakePrintSystem final : public PrintSystem::Backend {
public:
    static inline const PrintSystem::Paper kLetter{"na_letter_8.5x11in", 21590, 27940};
    static inline const PrintSystem::Paper kA4{"iso_a4_210x297mm", 21000, 29700};

    struct Taken {
        PrintSystem::Job job;
        QByteArray document;
    };

    explicit FakePrintSystem(QString queue = QStringLiteral("Office"), PrintSystem::Paper paper = kA4)
        : queue_(std::move(queue)), paper_(std::move(paper)), scope_(*this)
    {
    }

    // The default queue from now on, and the paper it starts from (lpadmin -d, lpoptions -o media=...).
    void DefaultQueue(const QString& queue, const PrintSystem::Paper& paper)
    {
        queue_ = queue;
        paper_ = paper;
    }
    // Another queue, which is not the default.
    void AddQueue(const QString& queue, const PrintSystem::Paper& paper) { others_.append({queue, paper}); }

    // Every later job is refused with this reason (empty: taken again).
    void Refuse(const QString& reason) { refusal_ = reason; }
    // Every later job gets a number but no confirmation that its document arrived whole, for this reason
    // (empty: taken again).
    void LeaveUnconfirmed(const QString& why) { unconfirmed_ = why; }
    // The print server stops: from now on it answers nothing.
    void Stop() { stopped_ = true; }
    static QString NoAnswer() { return QStringLiteral("the print server (/run/cups/cups.sock) does not answer"); }

    PrintSystem::Queue Describe(const QString& queue) override
    {
        PrintSystem::Queue answer;
        if (stopped_)
            answer.noAnswer = NoAnswer();
        else if (!queue_.isEmpty() && (queue.isEmpty() || queue == queue_))
            answer = {queue_, {kLetter, kA4}, paper_, QString()};
        for (const auto& [name, paper] : others_)
            if (!stopped_ && queue == name)
                answer = {name, {kLetter, kA4}, paper, QString()};
        return answer;
    }

    PrintSystem::Submission Submit(const PrintSystem::Job& job) override
    {
        ++submitted;
        if (stopped_)
            return {0, QStringLiteral("No such file or directory"), NoAnswer(), QString()};
        if (!refusal_.isEmpty())
            return {0, refusal_, QString(), QString()};
        if (!unconfirmed_.isEmpty())
            return {submitted, QString(), QString(), unconfirmed_};
        QFile file(job.file);
        if (!file.open(QIODevice::ReadOnly))
            return {0, QStringLiteral("No such file or directory"), QString(), QString()};
        taken.push_back({job, file.readAll()});
        return {int(taken.size()), QString(), QString(), QString()};
    }

    int submitted = 0;
    std::vector<Taken> taken;

private:
    QString queue_;
    PrintSystem::Paper paper_;
    QList<QPair<QString, PrintSystem::Paper>> others_;
    QString refusal_;
    QString unconfirmed_;
    bool stopped_ = false;
    PrintSystem::ScopedBackend scope_;
};

}  // namespace TestSupport
