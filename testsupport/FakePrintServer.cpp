/*
 * Runs a small CUPS server inside the test process, answering print requests over a local socket.
 * The constructor binds the socket, points the client library at it and starts an acceptor thread,
 * which gives each connection a thread of its own; there Serve reads a request, Answer builds the
 * reply, and Serve sends it. The threads and the test's calls share one State under one lock. A
 * server is ended through End, called by the watchdog or the destructor, whichever comes first;
 * the destructor then joins the threads before it closes what they used.
 */
#include "testsupport/FakePrintServer.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <cups/cups.h>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace TestSupport {

// The threads hold this through their own shared_ptr. The silence and the path are set before any
// thread starts and are only read afterwards, so they need no lock; what changes while the server
// runs, from ending to served, is reached under it.
struct FakePrintServer::State {
    Silence silence = Silence::None;
    QTemporaryDir dir;
    QString path;
    int listener = -1;

    mutable std::mutex lock;
    std::condition_variable changed;
    bool ending = false;  // let go or ending: every wait of the server ends
    bool letGo = false;
    std::chrono::steady_clock::time_point letGoAt;  // the watchdog's
    int documents = 1;
    QByteArray refusal;  // the message of a refused document; empty while documents are taken
    int nextJob = 1;
    QStringList operations;
    QHash<int, QByteArray> received;
    std::vector<int> connections;  // open, for the end to shut them
    std::vector<std::thread> served;
    std::thread acceptor;
    std::thread watchdog;

    // Every connection shut and no new one taken; true for the first caller.
    bool End();
    // Waits until the server ends: a question that is never answered.
    void Hold();
    void Serve(http_t* http);
    // The answer to one request; null when it gets none.
    ipp_t* Answer(http_t* http, ipp_t* request);
};

bool FakePrintServer::State::End()
{
    // The lock is held throughout, so no connection can be added between the setting of ending and
    // the walk over the open ones.
    const std::lock_guard guard(lock);
    if (ending)
        return false;
    ending = true;
    ::shutdown(listener, SHUT_RDWR);
    // With an acceptor the descriptor stays open here, as that thread may still be using it; the
    // shutdown above wakes it, and the destructor closes the socket after joining it.
    if (!acceptor.joinable()) {
        // Connections that were never taken are reset as the socket closes.
        ::close(listener);
        listener = -1;
    }
    // Shut down, not closed: this wakes a thread blocked in a read, and Serve still owns the
    // descriptor and closes it.
    for (int fd : connections)
        ::shutdown(fd, SHUT_RDWR);
    changed.notify_all();
    return true;
}

void FakePrintServer::State::Hold()
{
    std::unique_lock guard(lock);
    // The predicate covers both a spurious wake and a server that had ended before the wait began.
    changed.wait(guard, [this] { return ending; });
}

void FakePrintServer::State::Serve(http_t* http)
{
    char resource[1024];
    for (;;) {
        http_state_t state;
        while ((state = httpReadRequest(http, resource, sizeof(resource))) == HTTP_STATE_WAITING)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // IPP requests come as POST; any other method, a closed connection or an error ends the
        // loop.
        if (state != HTTP_STATE_POST)
            break;
        http_status_t status;
        while ((status = httpUpdate(http)) == HTTP_STATUS_CONTINUE) {
        }
        if (status != HTTP_STATUS_OK)
            break;
        // A client that sent "Expect: 100-continue" holds its body back until it gets this interim
        // answer.
        if (httpGetExpect(http) == HTTP_STATUS_CONTINUE && httpWriteResponse(http, HTTP_STATUS_CONTINUE) < 0)
            break;
        ipp_t* request = ippNew();
        ipp_state_t read;
        // Reading stops once the attributes are complete. A document that follows them is still
        // unread on the connection, and Answer takes it from there.
        while ((read = ippRead(http, request)) != IPP_STATE_DATA && read != IPP_STATE_ERROR) {
        }
        ipp_t* response = read == IPP_STATE_DATA ? Answer(http, request) : nullptr;
        ippDelete(request);
        if (!response)
            break;
        httpClearFields(http);
        httpSetField(http, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
        // The length has to be known before the header goes out, so that the client can tell where
        // this answer ends and keep the connection for its next request.
        httpSetLength(http, ippLength(response));
        bool written = httpWriteResponse(http, HTTP_STATUS_OK) == 0;
        ipp_state_t write = IPP_STATE_IDLE;
        while (written && (write = ippWrite(http, response)) != IPP_STATE_DATA)
            written = write != IPP_STATE_ERROR;
        ippDelete(response);
        if (!written)
            break;
    }
    // Taking the descriptor off the list and closing it under one lock keeps End from shutting a
    // number that the system has already given to something else.
    const std::lock_guard guard(lock);
    std::erase(connections, httpGetFd(http));
    httpClose(http);
}

ipp_t* FakePrintServer::State::Answer(http_t* http, ipp_t* request)
{
    const ipp_op_t operation = ippGetOperation(request);
    ipp_attribute_t* id = ippFindAttribute(request, "job-id", IPP_TAG_INTEGER);
    int jobId = id ? ippGetInteger(id, 0) : 0;
    // A job may be named by number or by URI, and the URI wins when both are there: one that ends
    // in "/jobs/7" splits at the slashes and gives 7.
    if (ipp_attribute_t* uri = ippFindAttribute(request, "job-uri", IPP_TAG_URI))
        jobId = QByteArray(ippGetString(uri, 0, nullptr)).split('/').last().toInt();
    int documentsSaid = 0;
    QByteArray refused;
    {
        // The settings are copied so that the lock is free again before Hold or the later steps
        // take it; the mutex isn't recursive. A change made by the test counts from the next
        // request on.
        const std::lock_guard guard(lock);
        operations << QString::fromLatin1(ippOpString(operation));
        documentsSaid = documents;
        refused = refusal;
    }
    ipp_t* response = ippNewResponse(request);
    switch (operation) {
    case IPP_OP_CUPS_GET_DEFAULT:
    case IPP_OP_GET_PRINTER_ATTRIBUTES: {
        static const char* const media[] = {"na_letter_8.5x11in", "iso_a4_210x297mm"};
        ippAddString(response, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name", nullptr, "Office");
        ippAddString(response, IPP_TAG_PRINTER, IPP_TAG_URI, "printer-uri-supported", nullptr,
                     "ipp://localhost/printers/Office");
        ippAddInteger(response, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
        ippAddBoolean(response, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
        ippAddStrings(response, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "media-supported", 2, nullptr, media);
        ippAddString(response, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "media-default", nullptr, media[1]);
        break;
    }
    case IPP_OP_CREATE_JOB:
    case IPP_OP_SEND_DOCUMENT:
        if (operation == IPP_OP_CREATE_JOB) {
            const std::lock_guard guard(lock);
            jobId = nextJob++;
        } else {
            QByteArray document;
            char buffer[8192];
            ssize_t bytes;
            // The body is read to its end even when the document will be refused, or its rest
            // would be taken for the next request on this connection.
            while ((bytes = httpRead2(http, buffer, sizeof(buffer))) > 0)
                document.append(buffer, bytes);
            {
                const std::lock_guard guard(lock);
                // Kept before the silence and the refusal are looked at, so a test can read the
                // document in those cases too.
                received.insert(jobId, document);
            }
            // The response is freed first because Hold returns only when the server ends, and null
            // then makes Serve close the connection.
            if (silence == Silence::DocumentAnswer) {
                ippDelete(response);
                Hold();
                return nullptr;
            }
            // Only the document is refused: the job was created by an earlier request and keeps
            // its number. The answer carries the message but no job attributes.
            if (!refused.isEmpty()) {
                ippSetStatusCode(response, IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED);
                ippAddString(response, IPP_TAG_OPERATION, IPP_TAG_TEXT, "status-message", nullptr, refused.constData());
                break;
            }
        }
        ippAddInteger(response, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-id", jobId);
        ippAddInteger(response, IPP_TAG_JOB, IPP_TAG_ENUM, "job-state", IPP_JSTATE_PENDING);
        break;
    case IPP_OP_GET_JOB_ATTRIBUTES:
        if (documentsSaid < 0) {
            ippDelete(response);
            Hold();
            return nullptr;
        }
        ippAddInteger(response, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-id", jobId);
        ippAddInteger(response, IPP_TAG_JOB, IPP_TAG_ENUM, "job-state", IPP_JSTATE_PENDING);
        ippAddInteger(response, IPP_TAG_JOB, IPP_TAG_INTEGER, "number-of-documents", documentsSaid);
        break;
    // The fresh response already has a successful status, so cancelling succeeds for whatever job
    // is named and changes nothing here.
    case IPP_OP_CANCEL_JOB:
        break;
    default:
        ippSetStatusCode(response, IPP_STATUS_ERROR_OPERATION_NOT_SUPPORTED);
        break;
    }
    return response;
}

FakePrintServer::FakePrintServer(Silence silence, std::chrono::seconds watchdog) : state_(std::make_shared<State>())
{
    State& s = *state_;
    s.silence = silence;
    s.path = s.dir.filePath(QStringLiteral("cups.sock"));
    s.listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(s.path);
    // The address starts zeroed and the last byte is left alone, so the path stays terminated.
    std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
    if (s.listener < 0 || ::bind(s.listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(s.listener, 64) != 0)
        qFatal("FakePrintServer: can't listen on %s", path.constData());
    // A server name that begins with a slash is taken by CUPS as a local socket's path.
    cupsSetServer(path.constData());
    const std::shared_ptr<State> shared = state_;
    // Without an acceptor the kernel still completes connections into the listen queue, so a
    // client connects and sends but is never read.
    if (silence != Silence::Everything) {
        s.acceptor = std::thread([shared] {
            for (;;) {
                http_t* http = httpAcceptConnection(shared->listener, 1);
                if (!http)
                    return;
                // The same lock as in End: either End finds this connection in the list and shuts
                // it, or ending is seen here and the connection is closed unserved.
                const std::lock_guard guard(shared->lock);
                if (shared->ending) {
                    httpClose(http);
                    return;
                }
                shared->connections.push_back(httpGetFd(http));
                shared->served.emplace_back([shared, http] { shared->Serve(http); });
            }
        });
    }
    s.letGoAt = std::chrono::steady_clock::now() + watchdog;
    s.watchdog = std::thread([shared] {
        {
            std::unique_lock guard(shared->lock);
            // The time to let go may move later meanwhile (WatchFor).
            while (!shared->ending && std::chrono::steady_clock::now() < shared->letGoAt)
                shared->changed.wait_until(guard, shared->letGoAt);
            if (shared->ending)
                return;
            // Set before End cuts the connections, so a test whose client has just been released
            // by the watchdog already reads true from LetGo().
            shared->letGo = true;
        }
        shared->End();
    });
}

FakePrintServer::~FakePrintServer()
{
    State& s = *state_;
    s.End();
    // The joins run without the lock, which the threads need in order to finish. The acceptor goes
    // before the served threads, since it is the one that adds to their list.
    s.watchdog.join();
    if (s.acceptor.joinable())
        s.acceptor.join();
    for (std::thread& served : s.served)
        served.join();
    if (s.listener >= 0)
        ::close(s.listener);
    cupsSetServer(nullptr);
}

void FakePrintServer::JobDocuments(int documents)
{
    const std::lock_guard guard(state_->lock);
    state_->documents = documents;
}

void FakePrintServer::RefuseDocuments(const QByteArray& message)
{
    const std::lock_guard guard(state_->lock);
    state_->refusal = message;
}

void FakePrintServer::WatchFor(std::chrono::milliseconds wait)
{
    const std::lock_guard guard(state_->lock);
    state_->letGoAt = std::chrono::steady_clock::now() + wait;
    // Wakes the watchdog to look at the new time. With 10 s left and a wait of 2 s, it would
    // otherwise sleep on for the full 10.
    state_->changed.notify_all();
}

QString FakePrintServer::Path() const
{
    return state_->path;
}

bool FakePrintServer::LetGo() const
{
    const std::lock_guard guard(state_->lock);
    return state_->letGo;
}

QStringList FakePrintServer::Operations() const
{
    const std::lock_guard guard(state_->lock);
    return state_->operations;
}

QByteArray FakePrintServer::Document(int jobId) const
{
    const std::lock_guard guard(state_->lock);
    // An unknown job gives an empty array, the same as a job whose document was empty.
    return state_->received.value(jobId);
}

}  // namespace TestSupport
