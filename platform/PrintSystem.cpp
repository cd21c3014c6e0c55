#include "platform/PrintSystem.h"

#include <cups/cups.h>
#include <cups/pwg.h>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace PrintSystem {

namespace {

Backend* gInstalled = nullptr;

// The print server of the desktop, as its client library finds it (CUPS_SERVER, client.conf, the local
// socket). Every question waits for the server at most a second or two: a server that takes the
// connection and stays silent would otherwise hold the window for a minute at each wait.
//
// Qt's own print support (each QPrinter made, the print dialog) asks the same server through the same
// library, on the window's thread and with the library's own time-outs. So while the server does not
// answer these questions, the library on this thread is pointed at no server, and Qt finds no printer at
// once; the server's own name is kept for these questions, and its first answer points the library back.
class CupsBackend final : public Backend {
public:
    Queue Describe(const QString& queue) override;
    Submission Submit(const Job& job) override;

private:
    // A connection of its own for each question: on the library's shared one a missing queue or an absent
    // server both come back as a missing file, while the server, asked here directly, says which. Null,
    // with why in noAnswer, when the server does not answer. Each wait on it lasts waitSeconds at most.
    http_t* Connect(QString* noAnswer, double waitSeconds);
    // Whether the question on http went unanswered (a time-out, or the server went away after the
    // connection), and the library pointed at no server or back at it accordingly.
    bool Unanswered(http_t* http);
    void Answered(bool answered);
    QString ServerSilent() const;

    QByteArray server_;  // the server's own name, as the library found it before any pointing away
    bool hidden_ = false;
};

// Longest the server may leave a question waiting (each wait of the library), in seconds. A job's
// document may take the server a little longer between its parts, and a job it took but was counted as
// refused would be printed twice.
constexpr double kAnswerSeconds = 1.0;
constexpr double kJobWaitSeconds = 5.0;
// A server no connection reaches at once: where the library is pointed while the real one is silent.
const char* const kNoServer = "/nonexistent/brevon-print-server-silent";

QString CupsBackend::ServerSilent() const
{
    return QStringLiteral("the print server (%1) does not answer").arg(QString::fromUtf8(server_));
}

http_t* CupsBackend::Connect(QString* noAnswer, double waitSeconds)
{
    if (server_.isEmpty())
        server_ = cupsServer();
    http_t* http = httpConnect2(server_.constData(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                int(kAnswerSeconds * 2000), nullptr);
    if (!http) {
        *noAnswer = ServerSilent();
        Answered(false);
        return nullptr;
    }
    httpSetTimeout(http, waitSeconds, nullptr, nullptr);
    return http;
}

bool CupsBackend::Unanswered(http_t* http)
{
    const bool unanswered = cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || httpError(http) == ETIMEDOUT;
    Answered(!unanswered);
    return unanswered;
}

void CupsBackend::Answered(bool answered)
{
    if (hidden_ == !answered)
        return;
    hidden_ = !answered;
    cupsSetServer(hidden_ ? kNoServer : nullptr);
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
    http_t* http = Connect(&answer.noAnswer, kAnswerSeconds);
    if (!http)
        return answer;
    const auto [name, instance] = NameAndInstance(queue);
    cups_dest_t* dest = cupsGetNamedDest(http, name.isEmpty() ? nullptr : name.constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
    if (!dest) {
        if (Unanswered(http))
            answer.noAnswer = ServerSilent();
        httpClose(http);
        return answer;
    }
    Answered(true);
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
    http_t* http = Connect(&answer.noAnswer, kJobWaitSeconds);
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
        if (Unanswered(http))
            answer.noAnswer = ServerSilent();
    } else {
        Answered(true);
    }
    httpClose(http);
    return answer;
}

}  // namespace

Backend& Server()
{
    static CupsBackend backend;
    return backend;
}

Backend& Current()
{
    return gInstalled ? *gInstalled : Server();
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
