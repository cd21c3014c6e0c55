#include "platform/PrintSystem.h"

#include <QFile>
#include <QHash>
#include <cups/cups.h>
#include <cups/pwg.h>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace PrintSystem {

namespace {

Backend* gInstalled = nullptr;

// Longest the window's thread waits for the print server's answer to one question (which queue is the
// default and what it takes, whether the server answers at all, what became of a job, a job to cancel),
// however many requests and waits of the client library the question takes.
constexpr std::chrono::milliseconds kQuestionBound{1500};
// Each wait of the client library on a question's own thread, in seconds. Before it waits for an answer
// the library waits a second of its own for the server's go-ahead, so a question the server leaves
// unanswered outlives its bound: asked again at once, the server still counts as silent.
constexpr double kQuestionWaitSeconds = 1.0;
// Each wait of a job's hand-over (the job, its document, the answer to the document), in seconds. A
// document whose answer does not come in that time is asked about as a question of its own.
constexpr double kHandOverWaitSeconds = 2.0;
// A server no connection reaches at once.
const char* const kNoServer = "/nonexistent/brevon-print-server-silent";

// Where the print server is, as the library of the window's thread finds it. Each thread has settings of
// its own, so a question's thread is handed these.
struct Where {
    QByteArray server;
    int port = 631;
    http_encryption_t encryption = HTTP_ENCRYPTION_IF_REQUESTED;
};

// A connection of its own for each question and each job: on the library's shared one a missing queue
// or an absent server both come back as a missing file, while the server, asked here directly, says
// which. Each wait on it lasts waitSeconds at most.
http_t* Open(const Where& where, double waitSeconds)
{
    http_t* http = httpConnect2(where.server.constData(), where.port, nullptr, AF_UNSPEC, where.encryption, 1,
                                int(kQuestionBound.count()), nullptr);
    if (http)
        httpSetTimeout(http, waitSeconds, nullptr, nullptr);
    return http;
}

// Whether a request on http went unanswered: the server took the connection and gave no answer in
// time, or went away after it. An answer, even a refusal, leaves no error on the connection.
bool Unanswered(http_t* http)
{
    return httpError(http) != 0;
}

// A queue's name and instance, from "name" or "name/instance".
QPair<QByteArray, QByteArray> NameAndInstance(const QString& queue)
{
    const qsizetype slash = queue.indexOf(QLatin1Char('/'));
    return {queue.left(slash).toUtf8(), slash < 0 ? QByteArray() : queue.mid(slash + 1).toUtf8()};
}

// The questions, each asked on a thread of its own.

struct Described {
    Queue queue;
    bool answered = false;
};

Described DescribeAsk(const Where& where, const QByteArray& name, const QByteArray& instance)
{
    Described out;
    http_t* http = Open(where, kQuestionWaitSeconds);
    if (!http)
        return out;
    cups_dest_t* dest = cupsGetNamedDest(http, name.isEmpty() ? nullptr : name.constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
    if (!dest) {
        out.answered = !Unanswered(http);
        httpClose(http);
        return out;
    }
    out.answered = true;
    Queue& answer = out.queue;
    answer.name = QString::fromUtf8(dest->name);
    if (dest->instance)
        answer.name += QLatin1Char('/') + QString::fromUtf8(dest->instance);
    if (cups_dinfo_t* info = cupsCopyDestInfo(http, dest)) {
        // The papers the queue takes, under the names it takes them by; the ranges of custom sizes are
        // no paper.
        if (ipp_attribute_t* supported = cupsFindDestSupported(http, dest, info, "media")) {
            for (int i = 0; i < ippGetCount(supported); ++i) {
                const QByteArray media = ippGetString(supported, i, nullptr);
                if (media.startsWith("custom_min_") || media.startsWith("custom_max_"))
                    continue;
                if (const pwg_media_t* size = pwgMediaForPWG(media.constData()))
                    answer.papers.append({media, size->width, size->length});
            }
        }
        // The paper the queue's jobs start from: the queue's own option (the operator's choice for it, which
        // may go by the driver's name), else the server's default for the queue.
        QByteArray media = cupsGetOption("media", dest->num_options, dest->options);
        if (media.isEmpty())
            if (ipp_attribute_t* preset = cupsFindDestDefault(http, dest, info, "media"))
                media = ippGetString(preset, 0, nullptr);
        const pwg_media_t* size = nullptr;
        if (!media.isEmpty() && !(size = pwgMediaForPWG(media.constData())) &&
            !(size = pwgMediaForLegacy(media.constData())))
            size = pwgMediaForPPD(media.constData());
        if (size) {
            answer.paper = {QByteArray(size->pwg), size->width, size->length};
            if (const Paper* listed = PaperOfSize(answer, size->width, size->length))
                answer.paper = *listed;
        }
        cupsFreeDestInfo(info);
    }
    cupsFreeDests(1, dest);
    httpClose(http);
    return out;
}

// Whether the server answers at all: it is asked for its default queue, whatever that is.
bool AnswersAsk(const Where& where)
{
    http_t* http = Open(where, kQuestionWaitSeconds);
    if (!http)
        return false;
    ipp_t* response = cupsDoRequest(http, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    const bool answered = response != nullptr;
    ippDelete(response);
    httpClose(http);
    return answered;
}

// What the server says of a job's documents: whether it answered, and how many it holds (-1 when it does
// not say).
struct Documents {
    bool answered = false;
    int count = -1;
};

Documents DocumentsAsk(const Where& where, int jobId)
{
    Documents documents;
    http_t* http = Open(where, kQuestionWaitSeconds);
    if (!http)
        return documents;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char* const wanted[] = {"job-state", "number-of-documents"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    if (ipp_t* response = cupsDoRequest(http, request, "/")) {
        documents.answered = true;
        if (ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE)
            if (ipp_attribute_t* count = ippFindAttribute(response, "number-of-documents", IPP_TAG_INTEGER))
                documents.count = ippGetInteger(count, 0);
        ippDelete(response);
    }
    httpClose(http);
    return documents;
}

// Cancels a job of the queue; true when the server said it did.
bool CancelAsk(const Where& where, const QByteArray& queue, int jobId)
{
    http_t* http = Open(where, kQuestionWaitSeconds);
    if (!http)
        return false;
    const bool cancelled = cupsCancelJob2(http, queue.constData(), jobId, 0) <= IPP_STATUS_OK_EVENTS_COMPLETE &&
                           !Unanswered(http);
    httpClose(http);
    return cancelled;
}

// How a job's document went: the server confirmed it whole, refused it (why in reason), or neither.
enum class Delivery { Confirmed, Refused, Unsure };

// Sends the document of a job the server gave a number, and waits for its answer.
Delivery DocumentSend(http_t* http, const QByteArray& queue, int jobId, const QByteArray& title, const QString& path,
                      QString* reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = QStringLiteral("can't read ") + path + QStringLiteral(": ") + file.errorString();
        return Delivery::Refused;
    }
    http_status_t status = cupsStartDocument(http, queue.constData(), jobId, title.constData(), CUPS_FORMAT_AUTO, 1);
    while (status == HTTP_STATUS_CONTINUE && !file.atEnd()) {
        const QByteArray part = file.read(64 * 1024);
        if (part.isEmpty()) {
            // Without the end of the document the server keeps none of it.
            *reason = QStringLiteral("can't read ") + path + QStringLiteral(": ") + file.errorString();
            return Delivery::Refused;
        }
        status = cupsWriteRequestData(http, part.constData(), size_t(part.size()));
    }
    const bool sentWhole = file.atEnd() && status == HTTP_STATUS_CONTINUE;
    if (status == HTTP_STATUS_CONTINUE || status == HTTP_STATUS_OK) {
        ipp_t* response = cupsGetResponse(http, ("/printers/" + queue).constData());
        if (response) {
            const ipp_status_t code = ippGetStatusCode(response);
            ippDelete(response);
            if (code <= IPP_STATUS_OK_EVENTS_COMPLETE && sentWhole)
                return Delivery::Confirmed;
            *reason = QString::fromUtf8(cupsLastErrorString());
            return Delivery::Refused;
        }
    } else if (status >= HTTP_STATUS_BAD_REQUEST) {
        *reason = QString::fromUtf8(cupsLastErrorString());
        return Delivery::Refused;
    }
    return Delivery::Unsure;
}

// A question on a thread of its own, and whether it is done.
struct Pending {
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
};

// The print server of the desktop, as its client library finds it (CUPS_SERVER, client.conf, the local
// socket). Each question runs on a thread of its own and the window's thread waits for its answer
// kQuestionBound at most: a server that takes the connection and stays silent would otherwise hold the
// window for a minute at each of the library's waits. A server that left a question unanswered counts
// as silent, without a further wait, until the library has given up on that question.
//
// Qt's own print support (each QPrinter made, the print dialog) asks the same server through the same
// library, on the window's thread and with the library's own time-outs. So while the server does not
// answer these questions, the library on this thread is pointed at no server, and Qt finds no printer at
// once; the server's own name is kept for these questions, and its first answer points the library back.
//
// A job is handed over on the window's thread, each wait bounded, once the server answered a question;
// it counts as taken only when the server confirmed the whole document, or, when that answer did not
// come, said when asked that it holds the job's document.
class CupsBackend final : public Backend {
public:
    Queue Describe(const QString& queue) override;
    Submission Submit(const Job& job) override;

private:
    // Where the server is: as the library of this thread finds it, unless it is pointed at no server.
    Where Here();
    // Asks a question on a thread of its own; false when no answer came within kQuestionBound, and at
    // once while an earlier question to that server is still out.
    bool Ask(const Where& where, std::function<void()> question);
    // Points the library of this thread at no server while the server does not answer, back once it does.
    void Answered(bool answered);
    QString Silent() const;

    Where server_;  // the server's own, as last found
    QHash<QByteArray, std::shared_ptr<Pending>> out_;  // by server: the last question left unanswered
};

Where CupsBackend::Here()
{
    if (qstrcmp(cupsServer(), kNoServer) != 0)
        server_ = {cupsServer(), ippPort(), cupsEncryption()};
    return server_;
}

bool CupsBackend::Ask(const Where& where, std::function<void()> question)
{
    if (const std::shared_ptr<Pending> out = out_.value(where.server)) {
        const std::lock_guard guard(out->lock);
        if (!out->done)
            return false;
    }
    auto pending = std::make_shared<Pending>();
    try {
        std::thread([pending, question = std::move(question)] {
            // The library's own connection, which it makes for some fall-backs with waits of its own
            // (another queue of that name on the network), reaches no server from this thread.
            cupsSetServer(kNoServer);
            question();
            const std::lock_guard guard(pending->lock);
            pending->done = true;
            pending->finished.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    std::unique_lock guard(pending->lock);
    if (pending->finished.wait_for(guard, kQuestionBound, [&pending] { return pending->done; }))
        return true;
    out_.insert(where.server, pending);
    return false;
}

void CupsBackend::Answered(bool answered)
{
    const bool hidden = qstrcmp(cupsServer(), kNoServer) == 0;
    if (hidden == !answered)
        return;
    if (!answered) {
        cupsSetServer(kNoServer);
        return;
    }
    // Back to the server the library finds by itself, or the one this thread was pointed at.
    cupsSetServer(nullptr);
    if (server_.server != cupsServer())
        cupsSetServer(server_.server.constData());
}

QString CupsBackend::Silent() const
{
    return QStringLiteral("the print server (%1) does not answer").arg(QString::fromUtf8(server_.server));
}

Queue CupsBackend::Describe(const QString& queue)
{
    const Where where = Here();
    const QPair<QByteArray, QByteArray> name = NameAndInstance(queue);
    const auto asked = std::make_shared<Described>();
    const bool answered = Ask(where, [asked, where, name] { *asked = DescribeAsk(where, name.first, name.second); }) &&
                          asked->answered;
    Answered(answered);
    if (answered)
        return asked->queue;
    Queue silent;
    silent.noAnswer = Silent();
    return silent;
}

Submission CupsBackend::Submit(const Job& job)
{
    Submission answer;
    const Where where = Here();
    // Whether the server answers at all is asked first, within a question's bound: a silent one gets no
    // job, rather than holding the window at each wait of a hand-over.
    const auto answers = std::make_shared<bool>(false);
    http_t* http = nullptr;
    if (!Ask(where, [answers, where] { *answers = AnswersAsk(where); }) || !*answers ||
        !(http = Open(where, kHandOverWaitSeconds))) {
        answer.noAnswer = Silent();
        Answered(false);
        return answer;
    }
    const QByteArray queue = NameAndInstance(job.queue).first;
    const QByteArray title = job.title.toUtf8();
    std::vector<cups_option_t> options;
    options.reserve(size_t(job.options.size()));
    for (const auto& [key, value] : job.options)
        options.push_back({const_cast<char*>(key.constData()), const_cast<char*>(value.constData())});
    answer.jobId = cupsCreateJob(http, queue.constData(), title.constData(), int(options.size()), options.data());
    if (answer.jobId <= 0) {
        answer.jobId = 0;
        answer.reason = QString::fromUtf8(cupsLastErrorString());
        if (Unanswered(http))
            answer.noAnswer = Silent();
        Answered(answer.noAnswer.isEmpty());
        httpClose(http);
        return answer;
    }
    QString refusal;
    const Delivery delivery = DocumentSend(http, queue, answer.jobId, title, job.file, &refusal);
    httpClose(http);
    const int jobId = answer.jobId;
    const auto cancel = [&] {
        const auto cancelled = std::make_shared<bool>(false);
        return Ask(where, [cancelled, where, queue, jobId] { *cancelled = CancelAsk(where, queue, jobId); }) &&
               *cancelled;
    };
    switch (delivery) {
    case Delivery::Confirmed:
        Answered(true);
        return answer;
    case Delivery::Refused:
        // The job the server made holds nothing: it goes too.
        cancel();
        Answered(true);
        answer.jobId = 0;
        answer.reason = refusal;
        return answer;
    case Delivery::Unsure:
        break;
    }
    // No answer to the document: the server is asked what it holds of the job.
    const auto documents = std::make_shared<Documents>();
    const bool answered =
        Ask(where, [documents, where, jobId] { *documents = DocumentsAsk(where, jobId); }) && documents->answered;
    Answered(answered);
    if (!answered) {
        answer.unconfirmed =
            QStringLiteral("it gave no answer to the document, nor when asked about the job afterwards");
    } else if (documents->count < 0) {
        answer.unconfirmed = QStringLiteral("it gave no answer to the document and does not say whether it holds it");
    } else if (documents->count == 0) {
        answer.unconfirmed = cancel() ? QStringLiteral("it did not get the whole document, and the job was cancelled")
                                      : QStringLiteral("it did not get the whole document");
    }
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
