#pragma once
// A print system with one queue, for tests of printing to a system printer without a print server: a
// device that writes no file of its own prints to the queue, whose jobs are kept (the document's bytes
// and the job's attributes) or refused with the reason a server gives. It is installed for its scope.

#include "platform/PrintSystem.h"

#include <QFile>
#include <QPrinter>

namespace TestSupport {

class FakePrintSystem final : public PrintSystem::Backend {
public:
    struct Taken {
        PrintSystem::Job job;
        QByteArray document;
    };

    explicit FakePrintSystem(QString queue = QStringLiteral("Office")) : queue_(std::move(queue)), scope_(*this) {}

    // Every later job is refused with this reason (empty: taken again).
    void Refuse(const QString& reason) { refusal_ = reason; }

    QString QueueOf(const QPrinter& device) const override
    {
        return device.outputFileName().isEmpty() ? queue_ : QString();
    }

    PrintSystem::Submission Submit(const PrintSystem::Job& job) override
    {
        ++submitted;
        if (!refusal_.isEmpty())
            return {0, refusal_};
        QFile file(job.file);
        if (!file.open(QIODevice::ReadOnly))
            return {0, QStringLiteral("No such file or directory")};
        taken.push_back({job, file.readAll()});
        return {int(taken.size()), QString()};
    }

    int submitted = 0;
    std::vector<Taken> taken;

private:
    QString queue_;
    QString refusal_;
    PrintSystem::ScopedBackend scope_;
};

}  // namespace TestSupport
