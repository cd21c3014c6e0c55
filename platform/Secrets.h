#pragma once
// Secrets (callbook and LoTW passwords) live in the desktop keyring, never in an option file, a log or
// a message. Where no keyring answers, a secret is kept for this session only and the operator is told
// once, when a password is entered; reading at start says nothing. Tests install a MemoryStore (ScopedStore) and never reach the real keyring.

#include <QMap>
#include <QString>
#include <memory>

namespace Secrets {

class Store {
public:
    virtual ~Store() = default;
    // The secret kept under key; false (secret emptied) when none is kept.
    virtual bool Read(const QString& key, QString& secret) = 0;
    // Keeps the secret under key. False when it could be kept for this session only.
    virtual bool Write(const QString& key, const QString& secret) = 0;
    // Forgets the secret under key (nothing happens when none is kept).
    virtual void Remove(const QString& key) = 0;
};

// Keeps secrets in memory: the store tests install.
class MemoryStore : public Store {
public:
    bool Read(const QString& key, QString& secret) override;
    bool Write(const QString& key, const QString& secret) override;
    void Remove(const QString& key) override;

    QMap<QString, QString> entries;
};

// The desktop keyring through QtKeychain, under the service "Brevon". Each request waits in a local
// event loop for at most the time-out: a keyring reached over a session bus that takes the request and
// stays silent would otherwise hold the start (which reads) and the close (which writes). A keyring that
// left a request unanswered counts as absent, without a further wait, until that request has finished.
class KeychainStore : public Store {
public:
    static constexpr int kAnswerMs = 2000;
    explicit KeychainStore(int timeoutMs = kAnswerMs);

    bool Read(const QString& key, QString& secret) override;
    bool Write(const QString& key, const QString& secret) override;
    void Remove(const QString& key) override;

private:
    void KeepForSession(const QString& key, const QString& secret);
    void TellOnce();

    int timeoutMs_;
    std::shared_ptr<int> jobsOut_;  // requests that went unanswered in time and have not finished
    QMap<QString, QString> session_;
    bool told_ = false;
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
