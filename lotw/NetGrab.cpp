#include "lotw/NetGrab.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int kTransferTimeoutMs = 120000;

// A millisecond tick count that never reads 0 and never wraps.
qint64 Tick()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed() + 1;
}

}  // namespace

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
    request.setTransferTimeout(kTransferTimeoutMs);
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
    if (reply->error() != QNetworkReply::NoError) {
        // The network library's own error numbers look like the server's statuses (its 401 is a server's
        // 500): only the server's status is passed on, or none.
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        QString description = reply->errorString();
        if (status.isValid())
            description = QStringLiteral("Server replied %1 %2")
                              .arg(status.toInt())
                              .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
        emit DownloadFailed(status.isValid() ? int32_t(status.toInt()) : 0, SafeDescription(description).trimmed());
        return;
    }
    data_ += reply->readAll();
    emit DownloadComplete(int32_t(data_.size()));
}
