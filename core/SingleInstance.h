#pragma once
// One running copy per user: the first copy serves a local socket; a later copy asks it to come to the
// front and ends. The socket is named for the user and lives in the temporary folder, open to the user
// only; the one request understood is "RAISE".

#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // raise: what this copy does when another asks it to come to the front.
    explicit SingleInstance(std::function<void()> raise, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket name of this user's copies.
    static QString Key();

    // True when a running copy took the request to come to the front.
    static bool ActivateRunning(const QString& key = Key());

    // Serves the key; a name left behind by a copy that died is taken over. False when another copy
    // serves it.
    bool Listen(const QString& key = Key());

private:
    bool Bind(const QString& key);
    void Accept();

    std::function<void()> raise_;
    QLocalServer* server_ = nullptr;
};
