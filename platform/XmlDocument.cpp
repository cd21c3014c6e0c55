/*
 * Fetches an XML document and parses it, holding the caller in a local event loop until the reply
 * ends, grows too large or takes too long. Load clears the previous result, refuses addresses that
 * are neither https nor http on the loopback, and then sorts the outcome into one failure with a
 * reason. Requests share one network manager, and the limits are one set for the whole process.
 * BuildUrl makes an encoded address that can be given to Load.
 */
#include "platform/XmlDocument.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace {

bool IsLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool SchemeAllowed(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && IsLoopbackHost(url.host());
}

// One manager for every request of the run, a child of the application object so that it ends with it.
QNetworkAccessManager& Manager()
{
    // Becomes null when the application object deletes the manager, so a later call makes a new
    // one instead of using a dead pointer.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

// What broke a request, from its code alone (Qt's own message names the address).
QString NetworkReason(QNetworkReply::NetworkError code)
{
    switch (code) {
    case QNetworkReply::ConnectionRefusedError: return QStringLiteral("The connection was refused");
    case QNetworkReply::RemoteHostClosedError: return QStringLiteral("The connection was closed before the answer");
    case QNetworkReply::HostNotFoundError: return QStringLiteral("The host was not found");
    case QNetworkReply::TimeoutError: return QStringLiteral("The network timed out");
    case QNetworkReply::SslHandshakeFailedError: return QStringLiteral("The secure connection could not be made");
    default: break;
    }
    const char* key = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(int(code));
    return QStringLiteral("The network failed (") + (key ? QString::fromLatin1(key) : QStringLiteral("error %1").arg(int(code))) +
           QLatin1Char(')');
}

// Whether a reply begins as an HTML page does: its doctype or its html element, after blanks, a byte order
// mark and an XML declaration.
bool BeginsAsWebPage(const QByteArray& body)
{
    QByteArray start = body.left(1024).toLower();
    // The mark has to go first, because trimmed does not count its bytes as blanks.
    if (start.startsWith("\xef\xbb\xbf"))
        start.remove(0, 3);
    start = start.trimmed();
    if (start.startsWith("<?xml")) {
        // A declaration that does not end within the first 1024 bytes leaves nothing to compare,
        // so the answer is no.
        const qsizetype end = start.indexOf("?>");
        start = end < 0 ? QByteArray() : start.mid(end + 2).trimmed();
    }
    return start.startsWith("<!doctype html") || start.startsWith("<html");
}

}  // namespace

// Returned by reference so that callers can change the limits for later loads.
XmlDocument::Limits& XmlDocument::CurrentLimits()
{
    static Limits limits;
    return limits;
}

QUrl XmlDocument::BuildUrl(const QString& base, const QString& path, const Query& query, QChar separator)
{
    QByteArray text;
    for (const auto& [name, value] : query) {
        if (!text.isEmpty())
            text += separator.toLatin1();
        // Names and values are encoded one by one, so a separator inside a value can't split it: q
        // with "a&b" becomes q=a%26b.
        text += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    QUrl url(base + path);
    url.setQuery(QString::fromLatin1(text), QUrl::StrictMode);
    return url;
}

bool XmlDocument::Load(const QUrl& url)
{
    document = QDomDocument();
    failure = None;
    reason.clear();
    httpStatus = 0;
    bSchemeRefused = false;
    bWebPage = false;
    if (!url.isValid() || !SchemeAllowed(url)) {
        failure = Unreachable;
        // Tells a valid address with a refused scheme from one that is not valid at all.
        bSchemeRefused = url.isValid();
        reason = QStringLiteral("Only https addresses are used");
        return false;
    }

    QNetworkRequest request(url);
    // Redirects are followed, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = Manager().get(request);
    // A copy, so a change made while the event loop runs does not affect this request.
    const Limits limits = CurrentLimits();
    QByteArray body;
    bool tooLarge = false;
    bool timedOut = false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // The loop is the context object of these connections, so they end with it and can't touch
    // this call's local variables afterwards. Aborting makes the reply finish, which ends the
    // loop.
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        body += reply->readAll();
        if (body.size() > limits.maxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Started once and not renewed by arriving data, so it limits the whole request.
    timer.start(limits.timeoutMs);
    // A reply that has already finished sends no further signal, and the loop would then never
    // quit.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();
    // Picks up bytes that arrived after the last readyRead; an aborted reply is not read again.
    if (!tooLarge && !timedOut && reply->isOpen())
        body += reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    reply->deleteLater();

    // Our own aborts are tested first, since they also leave a network error on the reply that
    // would hide the real cause. The size is compared again because of the last read.
    if (tooLarge || body.size() > limits.maxBytes) {
        failure = Format;
        reason = QStringLiteral("The reply is larger than %1 bytes").arg(limits.maxBytes);
        return false;
    }
    if (timedOut) {
        failure = Unreachable;
        reason = QStringLiteral("Nothing came within %1 s").arg(limits.timeoutMs / 1000.0);
        return false;
    }
    // A server that answered with an error status was reached: that is no network failure.
    if (status >= 400) {
        failure = HttpError;
        httpStatus = status;
        reason = QStringLiteral("HTTP status %1").arg(status);
        return false;
    }
    if (error != QNetworkReply::NoError) {
        failure = Unreachable;
        reason = NetworkReason(error);
        return false;
    }
    if (body.trimmed().isEmpty()) {
        failure = Empty;
        reason = QStringLiteral("The reply has no top level element");
        return false;
    }
    // Set before parsing, so it is also known when the page turns out not to be well-formed XML.
    bWebPage = BeginsAsWebPage(body);
    // QDomDocument reads no external DTD or entity: nothing outside the reply is fetched.
    QString message;
    int line = 0, column = 0;
    if (!document.setContent(body, &message, &line, &column)) {
        // Leaves an empty document after a parse error, with no trace of the attempt.
        document = QDomDocument();
        failure = Format;
        reason = QStringLiteral("Line %1, column %2: %3").arg(line).arg(column).arg(message);
        return false;
    }
    if (document.documentElement().isNull()) {
        failure = Empty;
        reason = QStringLiteral("The reply has no top level element");
        return false;
    }
    return true;
}
