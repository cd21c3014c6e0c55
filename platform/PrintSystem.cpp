#include "platform/PrintSystem.h"

#include <cups/cups.h>
#include <cups/pwg.h>
#include <cstdlib>
#include <vector>

namespace PrintSystem {

namespace {

Backend* gInstalled = nullptr;

// The print server of the desktop, as its client library finds it (CUPS_SERVER, client.conf, the local
// socket).
class CupsBackend final : public Backend {
public:
    Queue Describe(const QString& queue) override;
    Submission Submit(const Job& job) override;

private:
    // A connection of its own for each question: on the library's shared one a missing queue or an absent
    // server both come back as a missing file, while the server, asked here directly, says which. Null,
    // with why in noAnswer, when the server does not answer.
    static http_t* Connect(QString* noAnswer);
};

QString ServerSilent()
{
    return QStringLiteral("the print server (%1) does not answer").arg(QString::fromUtf8(cupsServer()));
}

http_t* CupsBackend::Connect(QString* noAnswer)
{
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    if (!http)
        *noAnswer = ServerSilent();
    return http;
}

// A queue's name and instance, from "name" or "name/instance".
QPair<QByteArray, QByteArray> NameAndInstance(const QString& queue)
{
    const qsizetype slash = queue.indexOf(QLatin1Char('/'));
    return {queue.left(slash).toUtf8(), slash < 0 ? QByteArray() : queue.mid(slash + 1).toUtf8()};
}

Queue CupsBackend::Describe(const QString& queue)
{
    Queue answer;
    http_t* http = Connect(&answer.noAnswer);
    if (!http)
        return answer;
    const auto [name, instance] = NameAndInstance(queue);
    cups_dest_t* dest = cupsGetNamedDest(http, name.isEmpty() ? nullptr : name.constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
    if (!dest) {
        if (cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)  // it went away after the connection
            answer.noAnswer = ServerSilent();
        httpClose(http);
        return answer;
    }
    answer.name = QString::fromUtf8(dest->name);
    if (dest->instance)
        answer.name += QLatin1Char('/') + QString::fromUtf8(dest->instance);
    if (cups_dinfo_t* info = cupsCopyDestInfo(http, dest)) {
        // The papers the queue takes, under the names it takes them by; the ranges of custom sizes are
        // no paper.
        if (ipp_attribute_t* supported = cupsFindDestSupported(http, dest, info, "media")) {
            for (int i = 0; i < ippGetCount(supported); ++i) {
                const QByteArray name = ippGetString(supported, i, nullptr);
                if (name.startsWith("custom_min_") || name.startsWith("custom_max_"))
                    continue;
                if (const pwg_media_t* media = pwgMediaForPWG(name.constData()))
                    answer.papers.append({name, media->width, media->length});
            }
        }
        // The paper the queue's jobs start from: the queue's own option (the operator's choice for it, which
        // may go by the driver's name), else the server's default for the queue.
        QByteArray name = cupsGetOption("media", dest->num_options, dest->options);
        if (name.isEmpty())
            if (ipp_attribute_t* preset = cupsFindDestDefault(http, dest, info, "media"))
                name = ippGetString(preset, 0, nullptr);
        const pwg_media_t* media = nullptr;
        if (!name.isEmpty() && !(media = pwgMediaForPWG(name.constData())) && !(media = pwgMediaForLegacy(name.constData())))
            media = pwgMediaForPPD(name.constData());
        if (media) {
            answer.paper = {QByteArray(media->pwg), media->width, media->length};
            if (const Paper* listed = PaperOfSize(answer, media->width, media->length))
                answer.paper = *listed;
        }
        cupsFreeDestInfo(info);
    }
    cupsFreeDests(1, dest);
    httpClose(http);
    return answer;
}

Submission CupsBackend::Submit(const Job& job)
{
    Submission answer;
    http_t* http = Connect(&answer.noAnswer);
    if (!http)
        return answer;
    const auto [name, instance] = NameAndInstance(job.queue);
    if (cups_dest_t* dest = cupsGetNamedDest(http, name.constData(), instance.isEmpty() ? nullptr : instance.constData())) {
        cupsFreeDests(1, dest);
        std::vector<cups_option_t> options;
        options.reserve(size_t(job.options.size()));
        for (const auto& [key, value] : job.options)
            options.push_back({const_cast<char*>(key.constData()), const_cast<char*>(value.constData())});
        answer.jobId = cupsPrintFile2(http, name.constData(), job.file.toLocal8Bit().constData(),
                                      job.title.toUtf8().constData(), int(options.size()), options.data());
    }
    if (!answer.Taken()) {
        answer.reason = QString::fromUtf8(cupsLastErrorString());
        if (cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)  // it went away after the connection
            answer.noAnswer = ServerSilent();
    }
    httpClose(http);
    return answer;
}

CupsBackend& ServerDefault()
{
    static CupsBackend backend;
    return backend;
}

}  // namespace

Backend& Current()
{
    return gInstalled ? *gInstalled : ServerDefault();
}

const Paper* PaperOfSize(const Queue& queue, int width, int length)
{
    constexpr int kMillimetre = 100;
    const Paper* found = nullptr;
    for (const Paper& paper : queue.papers) {
        if (std::abs(paper.width - width) > kMillimetre || std::abs(paper.length - length) > kMillimetre)
            continue;
        if (paper.name == queue.paper.name)
            return &paper;
        if (!found)
            found = &paper;
    }
    return found;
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
