#include "platform/Secrets.h"

#include "platform/Ui.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>
#include <memory>

namespace Secrets {

namespace {

const QString kService = QStringLiteral("Brevon");

Store* installed = nullptr;

// Runs a keyring job to its end or to the time-out, letting events run meanwhile. A job that times out
// deletes itself whenever it finishes; the answer then is "no keyring". While such a job is still out
// (jobsOut), the keyring counts as not answering and a new job is not started: it would only wait
// behind the first.
QKeychain::Error RunJob(QKeychain::Job* job, int timeoutMs, const std::shared_ptr<int>& jobsOut)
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
    timer.start(timeoutMs);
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

}  // namespace

// --- memory --------------------------------------------------------------------------------------

bool MemoryStore::Read(const QString& key, QString& secret)
{
    const auto it = entries.constFind(key);
    secret = it == entries.constEnd() ? QString() : *it;
    return it != entries.constEnd();
}

bool MemoryStore::Write(const QString& key, const QString& secret)
{
    entries.insert(key, secret);
    return true;
}

void MemoryStore::Remove(const QString& key)
{
    entries.remove(key);
}

// --- keyring -------------------------------------------------------------------------------------

KeychainStore::KeychainStore(int timeoutMs) : timeoutMs_(timeoutMs), jobsOut_(std::make_shared<int>(0)) {}

void KeychainStore::KeepForSession(const QString& key, const QString& secret)
{
    session_.insert(key, secret);
    TellOnce();
}

void KeychainStore::TellOnce()
{
    if (told_)
        return;
    told_ = true;
    Ui::MsgBox(QStringLiteral("No keyring answered, so passwords are kept for this session only.\r\n"
                              "They have to be entered again after the next start."),
               Ui::Information, QStringLiteral("Passwords"));
}

bool KeychainStore::Read(const QString& key, QString& secret)
{
    secret.clear();
    const auto kept = session_.constFind(key);
    if (kept != session_.constEnd()) {
        secret = *kept;
        return true;
    }
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(key);
    const QKeychain::Error error = RunJob(job, timeoutMs_, jobsOut_);
    bool found = false;
    // A keyring that does not answer is not said here: a read comes at every start, whether or not the
    // run needs the password. The operator hears of it when a password is entered (Write).
    if (error == QKeychain::NoError) {
        secret = job->textData();
        found = true;
    }
    if (!job->autoDelete())
        delete job;
    return found;
}

bool KeychainStore::Write(const QString& key, const QString& secret)
{
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setKey(key);
    job->setTextData(secret);
    const QKeychain::Error error = RunJob(job, timeoutMs_, jobsOut_);
    if (!job->autoDelete())
        delete job;
    if (error == QKeychain::NoError) {
        session_.remove(key);
        return true;
    }
    KeepForSession(key, secret);
    return false;
}

void KeychainStore::Remove(const QString& key)
{
    session_.remove(key);
    auto* job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(key);
    RunJob(job, timeoutMs_, jobsOut_);  // a keyring that cannot be reached holds nothing to remove
    if (!job->autoDelete())
        delete job;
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
