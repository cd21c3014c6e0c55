#include "lotw/NetGrab.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

namespace {

// A millisecond tick count that never reads 0 and never wraps.
qint64 Tick()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed() + 1;
}

}  // namespace

int& NetGrab::TransferTimeoutMs()
{
    static int ms = 120000;
    return ms;
}

NetGrab::NetGrab(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("NetGrab"));
    manager_ = new QNetworkAccessManager(this);
}

NetGrab::~NetGrab()
{
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
    }
}

bool NetGrab::AddressAllowed(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QString NetGrab::SafeDescription(const QString& text)
{
    static const QRegularExpression urlRe(QStringLiteral("[A-Za-z][A-Za-z0-9+.-]*://[^\\s'\"]+"));
    QString out;
    qsizetype from = 0;
    auto it = urlRe.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const QUrl url(m.captured(0));
        out += text.mid(from, m.capturedStart(0) - from);
        out += url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
        from = m.capturedEnd(0);
    }
    return out + text.mid(from);
}

void NetGrab::DownloadStart(const QString& url, int32_t mode)
{
    if (url.isEmpty())
        return;
    DownloadStart(QUrl(url), mode);
}

void NetGrab::DownloadStart(const QUrl& url, int32_t mode)
{
    if (url.isEmpty())
        return;
    if (startTime_ != 0)
        DownloadCancel();
    duration_ = 0;
    timedOut_ = false;
    startTime_ = Tick();
    data_.clear();
    if (!AddressAllowed(url)) {
        // Reported through the message loop, as a transfer failure would be.
        QTimer::singleShot(0, this, [this] {
            Fail(0, QStringLiteral("Only https addresses can be used"));
        });
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(TransferTimeoutMs());
    if (mode & kForceUpdate)
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    reply_ = manager_->get(request);
    connect(reply_, &QNetworkReply::readyRead, this, &NetGrab::ReplyData);
    connect(reply_, &QNetworkReply::finished, this, &NetGrab::ReplyFinished);
}

void NetGrab::DownloadCancel()
{
    if (!reply_)
        return;
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void NetGrab::ReplyData()
{
    if (!reply_)
        return;
    data_ += reply_->readAll();
    if (data_.size() > kMaxBytes) {
        DownloadCancel();
        Fail(0, QStringLiteral("The reply is larger than allowed"));
        return;
    }
    emit DownloadProgress(int32_t(data_.size()));
}

void NetGrab::Fail(int32_t number, const QString& description)
{
    duration_ = int32_t(qMin<qint64>(Tick() - startTime_, INT32_MAX));
    startTime_ = 0;
    emit DownloadFailed(number, SafeDescription(description));
}

void NetGrab::ReplyFinished()
{
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    if (!reply)
        return;
    reply->deleteLater();
    duration_ = int32_t(qMin<qint64>(Tick() - startTime_, INT32_MAX));
    startTime_ = 0;
    if (reply->isOpen())
        data_ += reply->readAll();
    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::OperationCanceledError) {
        // Only the transfer time-out aborts a read that is still ours: a cancel lets go of it first.
        timedOut_ = true;
        emit DownloadFailed(0, QStringLiteral("No data came within the transfer's time-out"));
        return;
    }
    // A failed reply shorter than its server announced was cut, whatever the status it began with. (A
    // whole reply may be shorter: the announced length is that of the compressed body.)
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if (error != QNetworkReply::NoError && announced.isValid() && data_.size() < announced.toLongLong()) {
        emit DownloadFailed(kCutNumber, QStringLiteral("The transfer was cut: %1 of %2 bytes received")
                                            .arg(QLocale(QLocale::English).toString(qlonglong(data_.size())),
                                                 QLocale(QLocale::English).toString(announced.toLongLong())));
        return;
    }
    if (error != QNetworkReply::NoError) {
        // The network library's own error numbers look like the server's statuses (its 401 is a server's
        // 500): only the server's status is passed on, or none. A status that says the request succeeded
        // does not describe the failure.
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const bool serverFailed = status.isValid() && (status.toInt() < 200 || status.toInt() >= 300);
        QString description = reply->errorString();
        if (serverFailed)
            description = QStringLiteral("Server replied %1 %2")
                              .arg(status.toInt())
                              .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
        emit DownloadFailed(serverFailed ? int32_t(status.toInt()) : 0, SafeDescription(description).trimmed());
        return;
    }
    emit DownloadComplete(int32_t(data_.size()));
}
