#pragma once
// Fetches one URL asynchronously into memory and reports progress, completion and failure as
// signals on the window thread, so that the window that holds it stays responsive while it waits.
// One read at a time: a new DownloadStart cancels the running one. A cancelled read raises nothing.
//
// Only https is fetched, except plain http to a loopback address (local test servers). A failure's
// description never holds the request's address: the LoTW request carries the password in its query.
//
// A read that stops for the transfer time-out (no data for that long) ends as a failure that TimedOut
// tells apart: nobody cancelled it. A reply that ends before the length its server announced ends as a
// failure that says so, however the server closed it.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>

class QNetworkAccessManager;
class QNetworkReply;
class QUrl;

class NetGrab : public QObject {
    Q_OBJECT
public:
    // The read option the download dialog passes: always from the server, never from a cache.
    static constexpr int32_t kForceUpdate = 16;
    // The most a reply may bring; a larger one fails.
    static constexpr qint64 kMaxBytes = 512LL * 1024 * 1024;
    // The network library's number for a connection its server closed, given with a reply cut short.
    static constexpr int32_t kCutNumber = 2;
    // How long a read may go without any data before it fails (tests shorten it).
    static int& TransferTimeoutMs();

    explicit NetGrab(QObject* parent = nullptr);
    ~NetGrab() override;

    // An empty URL does nothing. The URL's query values must already be percent-encoded.
    void DownloadStart(const QUrl& url, int32_t mode);
    void DownloadStart(const QString& url, int32_t mode);
    void DownloadCancel();

    QByteArray Bytes() const { return data_; }
    // Milliseconds of the last finished read; 0 from the start of a read until its end.
    int32_t Duration() const { return duration_; }
    bool Busy() const { return startTime_ != 0; }
    // The last read failed because no data came within the transfer time-out.
    bool TimedOut() const { return timedOut_; }

    // A description of a failure with every URL in it cut back to its scheme, host and path.
    static QString SafeDescription(const QString& text);
    // Whether the control would fetch this address (https, or http to a loopback address).
    static bool AddressAllowed(const QUrl& url);

signals:
    void DownloadComplete(int32_t nBytes);
    // ErrNum is the server's HTTP status when it answered with one (the description then begins "Server
    // replied" and names it), else 0.
    void DownloadFailed(int32_t ErrNum, const QString& ErrDesc);
    void DownloadProgress(int32_t nBytes);

private:
    void ReplyData();
    void ReplyFinished();
    void Fail(int32_t number, const QString& description);

    QNetworkAccessManager* manager_ = nullptr;
    QPointer<QNetworkReply> reply_;
    QByteArray data_;
    qint64 startTime_ = 0;  // the tick count when the running read started; 0 when idle
    int32_t duration_ = 0;
    bool timedOut_ = false;
};
