#pragma once
// A print server on a local socket, for the tests of the print server's own backend: the client library
// of the thread that makes it is pointed at it for its scope. It knows one queue, "Office", its default,
// which takes Letter and A4 and starts from A4, and it takes jobs (or refuses their documents where the
// test says so); or it keeps silent where the test says so: entirely (it takes connections and never answers), or to a job's document only, or also when
// asked about a job afterwards. A watchdog lets a silent server go after a while (every connection it
// holds is closed and it takes no more), so that code waiting for it without a bound returns, and the
// test fails on LetGo() rather than hanging. The while is the test's to say: by default it runs from the
// server's start, and a test that waits for the program longer arms it for its own wait (WatchFor), so that
// only a wait of the program that outlasts the test's is cut, however slow the machine.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>

namespace TestSupport {

class FakePrintServer {
public:
    enum class Silence {
        None,            // answers everything
        Everything,      // takes connections and answers nothing
        DocumentAnswer,  // takes a job's document and never answers it
    };
    explicit FakePrintServer(Silence silence, std::chrono::seconds watchdog = std::chrono::seconds(10));
    ~FakePrintServer();
    FakePrintServer(const FakePrintServer&) = delete;
    FakePrintServer& operator=(const FakePrintServer&) = delete;

    // What the server says, asked about a job, of the documents it holds; below 0 it does not answer.
    void JobDocuments(int documents);
    // The server refuses every job's document, once received, with this message (an answer that it holds
    // none of it); an empty one takes them again.
    void RefuseDocuments(const QByteArray& message);

    // The watchdog lets the server go once wait has passed from now, in place of what was left of its
    // while: armed as the test's own wait begins, for that wait.
    void WatchFor(std::chrono::milliseconds wait);

    QString Path() const;
    // The watchdog let the server go: something waited for it far longer than any bound.
    bool LetGo() const;
    // The operations asked of it, in order ("Create-Job", "Send-Document", ...).
    QStringList Operations() const;
    // The documents it received whole, by job.
    QByteArray Document(int jobId) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace TestSupport
