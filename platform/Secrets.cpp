#include "platform/Secrets.h"

#include "platform/SessionBus.h"

#include <qt6keychain/keychain.h>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace Secrets {

namespace {

const QString kService = QStringLiteral("Brevon");

Store* installed = nullptr;

// What is left of a deadline, for a wait that takes milliseconds.
int Left(const QDeadlineTimer& deadline)
{
    return int(std::max<qint64>(deadline.remainingTime(), 0));
}

// Runs a keyring job to its end or to the deadline, letting events run meanwhile. A job that times out
// deletes itself whenever it finishes; the answer then is "no keyring". While such a job is still out
// (jobsOut), the keyring counts as not answering and a new job is not started: it would only wait
// behind the first.
QKeychain::Error RunJob(QKeychain::Job* job, const QDeadlineTimer& deadline, const std::shared_ptr<int>& jobsOut)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false);  // never a plain-text store behind the operator's back
    if (*jobsOut > 0)
        return QKeychain::NoBackendAvailable;
    bool finished = false;
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&]() {
        finished = true;
        loop.quit();
    });
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(Left(deadline));
    job->start();
    if (!finished)
        loop.exec();
    if (!finished) {
        QObject::disconnect(job, nullptr, &loop, nullptr);
        ++*jobsOut;
        QObject::connect(job, &QKeychain::Job::finished, [jobsOut] { --*jobsOut; });
        job->setAutoDelete(true);
        return QKeychain::NoBackendAvailable;
    }
    return job->error();
}

// Runs the job and lets it go (now, or when it finishes after the deadline).
QKeychain::Error RunAndRelease(QKeychain::Job* job, const QDeadlineTimer& deadline, const std::shared_ptr<int>& jobsOut)
{
    const QKeychain::Error error = RunJob(job, deadline, jobsOut);
    if (!job->autoDelete())
        delete job;
    return error;
}

}  // namespace

// --- memory --------------------------------------------------------------------------------------

bool MemoryStore::Read(const QString& key, QString& secret)
{
    const auto it = entries.constFind(key);
    const bool found = kept == Kept::Stored && it != entries.constEnd();
    secret = found ? *it : QString();
    return found;
}

Kept MemoryStore::Write(const QString& key, const QString& secret)
{
    if (kept == Kept::Stored)
        entries.insert(key, secret);
    return kept;
}

void MemoryStore::Remove(const QString& key)
{
    if (kept == Kept::Stored)
        entries.remove(key);
}

// --- keyring -------------------------------------------------------------------------------------

KeychainStore::KeychainStore(int timeoutMs) : timeoutMs_(timeoutMs), jobsOut_(std::make_shared<int>(0)) {}

SessionBus::Keyring KeychainStore::KeyringOnBus(const QDeadlineTimer& deadline)
{
    if (busSilent_)
        return SessionBus::Keyring::Silent;
    const SessionBus::Keyring there = SessionBus::KeyringOnBus(std::min(Left(deadline), SessionBus::kAnswerMs));
    busSilent_ = there == SessionBus::Keyring::Silent;
    return there;
}

bool KeychainStore::Read(const QString& key, QString& secret)
{
    secret.clear();
    // A keyring that is not there or does not answer is not said here: a read comes at every start,
    // whether or not the run needs the password.
    const QDeadlineTimer deadline(timeoutMs_);
    if (KeyringOnBus(deadline) != SessionBus::Keyring::There)
        return false;
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(key);
    const QKeychain::Error error = RunJob(job, deadline, jobsOut_);
    if (error == QKeychain::NoError)
        secret = job->textData();
    if (!job->autoDelete())
        delete job;
    return error == QKeychain::NoError;
}

Kept KeychainStore::Write(const QString& key, const QString& secret)
{
    // Told apart now: a machine with no keyring, a keyring that does not answer, and one that stores.
    const QDeadlineTimer deadline(timeoutMs_);
    switch (KeyringOnBus(deadline)) {
    case SessionBus::Keyring::None: return Kept::NoKeyring;
    case SessionBus::Keyring::Silent: return Kept::NotStored;
    case SessionBus::Keyring::There: break;
    }
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setKey(key);
    job->setTextData(secret);
    return RunAndRelease(job, deadline, jobsOut_) == QKeychain::NoError ? Kept::Stored : Kept::NotStored;
}

void KeychainStore::Remove(const QString& key)
{
    const QDeadlineTimer deadline(timeoutMs_);
    if (KeyringOnBus(deadline) != SessionBus::Keyring::There)
        return;  // a keyring that cannot be reached holds nothing to remove
    auto* job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(key);
    RunAndRelease(job, deadline, jobsOut_);
}

// --- the store in use ----------------------------------------------------------------------------

Store& Current()
{
    if (installed)
        return *installed;
    static KeychainStore keyring;
    return keyring;
}

void Install(Store* store)
{
    installed = store;
}

ScopedStore::ScopedStore(Store& store) : previous_(installed)
{
    installed = &store;
}

ScopedStore::~ScopedStore()
{
    installed = previous_;
}

}  // namespace Secrets
