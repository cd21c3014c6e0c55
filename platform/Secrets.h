#pragma once
// Secrets (callbook and LoTW passwords) live in the desktop keyring, never in a log or a message. A store
// only talks to the keyring and says what became of a secret; what the program then does with it (keep
// it in its option file on a machine with no keyring, for the session where a keyring does not answer)
// and what it tells the operator is the options object's. Tests install a MemoryStore (ScopedStore) and
// never reach the real keyring.

#include "platform/SessionBus.h"

#include <QMap>
#include <QString>
#include <memory>

class QDeadlineTimer;

namespace Secrets {

// What became of a secret handed to the keyring, as found at that moment.
enum class Kept {
    Stored,     // the keyring said it stored it
    NoKeyring,  // this machine has no keyring: no session bus, or no keyring service on it
    NotStored,  // a keyring is there but did not store it (it does not answer, or refused)
};

class Store {
public:
    virtual ~Store() = default;
    // The secret kept under key; false (secret emptied) when none is kept or no keyring answers.
    virtual bool Read(const QString& key, QString& secret) = 0;
    // Hands the secret to the keyring under key.
    virtual Kept Write(const QString& key, const QString& secret) = 0;
    // Forgets the secret under key (nothing happens when none is kept).
    virtual void Remove(const QString& key) = 0;
};

// Keeps secrets in memory: the store tests install. kept says what a write comes to; only Stored keeps
// the secret, and with any other answer a read finds nothing, as with a keyring that is not there.
class MemoryStore : public Store {
public:
    bool Read(const QString& key, QString& secret) override;
    Kept Write(const QString& key, const QString& secret) override;
    void Remove(const QString& key) override;

    QMap<QString, QString> entries;
    Kept kept = Kept::Stored;
};

// The desktop keyring through QtKeychain, under the service "Brevon". Each request first asks the
// session bus whether a keyring service is there at all, then waits for the keyring in a local event
// loop; the two together wait the time-out at most: a keyring reached over a session bus that takes
// the request and stays silent would otherwise hold the start (which reads) and the close (which
// writes). A session bus that left the question unanswered counts as not answering for the rest of the
// run, and a keyring that left a request unanswered until that request has finished, without a
// further wait either way.
class KeychainStore : public Store {
public:
    static constexpr int kAnswerMs = 2000;
    explicit KeychainStore(int timeoutMs = kAnswerMs);

    bool Read(const QString& key, QString& secret) override;
    Kept Write(const QString& key, const QString& secret) override;
    void Remove(const QString& key) override;

private:
    // Whether a keyring service is on the session bus, asked within the deadline.
    SessionBus::Keyring KeyringOnBus(const QDeadlineTimer& deadline);

    int timeoutMs_;
    std::shared_ptr<int> jobsOut_;  // requests that went unanswered in time and have not finished
    bool busSilent_ = false;        // the session bus left the question unanswered
};

// The store in use: the keyring unless another one is installed.
Store& Current();
// Installs a store for the rest of the run (the caller keeps ownership; nullptr restores the keyring).
void Install(Store* store);

// Replaces the store for a scope (tests).
class ScopedStore {
public:
    explicit ScopedStore(Store& store);
    ~ScopedStore();
    ScopedStore(const ScopedStore&) = delete;
    ScopedStore& operator=(const ScopedStore&) = delete;

private:
    Store* previous_;
};

}  // namespace Secrets
