#pragma once
// An XML document fetched from a web address: one GET, then the reply parsed into a DOM tree. The callbook
// services read their answers through it.
//
// Load waits in a local event loop that lets no user input through (timers and sockets still run), so a
// routine that a timer can reach again must guard itself. Every load has a time-out and a size cap.
// Addresses must be https; plain http is taken only for loopback addresses (the tests' local servers).
// The outcome of a failed load is a kind and a reason text of our own, in plain words (what happened, not
// Qt's code): the reason never holds the address, since the address can carry a password or a session key.

#include <QByteArray>
#include <QDomDocument>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

class XmlDocument {
public:
    enum Failure {
        None = 0,
        Unreachable,  // no answer came: the address could not be reached, the connection broke, the time ran out
        Empty,        // the reply held no element at all
        Format,       // the reply is no well-formed XML, or is too large
        HttpError,    // the server answered with an HTTP error status (httpStatus)
    };

    // The limits of every load; tests shorten the time-out.
    struct Limits {
        int timeoutMs = 20000;
        qint64 maxBytes = 1024 * 1024;
    };
    static Limits& CurrentLimits();

    // base + path + "?" + the name=value pairs joined by separator. Every value is percent-encoded,
    // "+", "&", ";" and "=" included, so no value can add or change a parameter.
    using Query = QList<QPair<QString, QString>>;
    static QUrl BuildUrl(const QString& base, const QString& path, const Query& query, QChar separator);

    // Fetches and parses; true when the document holds a tree.
    bool Load(const QUrl& url);

    Failure failure = None;
    QString reason;          // empty after a good load
    int httpStatus = 0;      // the status of an HttpError
    bool bSchemeRefused = false;  // unreachable because the address is plain http to another machine
    bool bWebPage = false;        // the reply is an HTML page (XHTML or not), whatever was asked for
    QDomDocument document;

    int ErrorCode() const { return failure == None ? 0 : int(failure); }
};
