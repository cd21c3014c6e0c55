#include "platform/PrintSystem.h"

#include <QPrinter>
#include <cups/cups.h>
#include <vector>

namespace PrintSystem {

namespace {

Backend* gInstalled = nullptr;

// The print server of the desktop, as its client library finds it (CUPS_SERVER, client.conf, the local
// socket).
class CupsBackend final : public Backend {
public:
    Submission Submit(const Job& job) override;
};

QString LastReason()
{
    return QString::fromUtf8(cupsLastErrorString());
}

Submission CupsBackend::Submit(const Job& job)
{
    // A connection of its own: on the library's shared one a missing queue or an absent server both come
    // back as a missing file, while the server, asked here directly, says which.
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    if (!http)
        return {0, QStringLiteral("the print server (%1) does not answer").arg(QString::fromUtf8(cupsServer()))};
    const qsizetype slash = job.queue.indexOf(QLatin1Char('/'));
    const QByteArray name = job.queue.left(slash).toUtf8();
    const QByteArray instance = slash < 0 ? QByteArray() : job.queue.mid(slash + 1).toUtf8();
    Submission answer;
    if (cups_dest_t* dest = cupsGetNamedDest(http, name.constData(), instance.isEmpty() ? nullptr : instance.constData())) {
        cupsFreeDests(1, dest);
        std::vector<cups_option_t> options;
        options.reserve(size_t(job.options.size()));
        for (const auto& [key, value] : job.options)
            options.push_back({const_cast<char*>(key.constData()), const_cast<char*>(value.constData())});
        answer.jobId = cupsPrintFile2(http, name.constData(), job.file.toLocal8Bit().constData(),
                                      job.title.toUtf8().constData(), int(options.size()), options.data());
    }
    if (!answer.Taken())
        answer.reason = LastReason();
    httpClose(http);
    return answer;
}

CupsBackend& ServerDefault()
{
    static CupsBackend backend;
    return backend;
}

}  // namespace

QString Backend::QueueOf(const QPrinter& device) const
{
    // A device that has a system printer is in the native format; one that writes a PDF file is not.
    return device.outputFormat() == QPrinter::NativeFormat ? device.printerName() : QString();
}

Backend& Current()
{
    return gInstalled ? *gInstalled : ServerDefault();
}

ScopedBackend::ScopedBackend(Backend& backend) : previous_(gInstalled)
{
    gInstalled = &backend;
}

ScopedBackend::~ScopedBackend()
{
    gInstalled = previous_;
}

}  // namespace PrintSystem
