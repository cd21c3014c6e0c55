#pragma once
// " Download LoTW Records": the LoTW user id and password, all records or those posted since a date,
// the destination folder and the report URL; Download stores every value in the options (the password
// in the keyring) and fetches the LoTW report into the folder, as "All-20yy-mm-dd.adi" or
// "Since-yyyy-mm-dd.adi". The dialog waits for the download control in a polling loop that keeps the
// window alive and shows progress in its status bar.
//
// The received bytes stream into a save file that replaces the destination only when the whole report
// arrived: after a failure, a time-out or Cancel the destination is as it was (an earlier report of the
// same name stays, none is made).

#include "platform/RtError.h"

#include <QDialog>
#include <QUrl>
#include <cstdint>
#include <memory>

class NetGrab;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSaveFile;
class TavoInfo;

class LOTWDownload : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 1105;
    static constexpr const char* kDefaultURL = "https://lotw.arrl.org/lotwuser/lotwreport.adi";
    // The report's address on the service's older host, shown as the default one.
    static constexpr const char* kOldHostURL = "https://p1k.arrl.org/lotwuser/lotwreport.adi";

    // The wait loop: a poll every pollSeconds, given up after pollLimit polls without new data.
    struct Timing {
        float pollSeconds = 0.5f;
        int pollLimit = 240;
    };
    static Timing& Polling();

    explicit LOTWDownload(QWidget* parent = nullptr);
    ~LOTWDownload() override;

    bool bOKFlag = false;

    // One download with the values stored in the options; true when the report was received and written.
    bool DownloadHarvestData();

    // The request of the stored options; every query value percent-encoded.
    static QUrl RequestURL(const TavoInfo& info);

    int Run();
    void accept() override;  // Download
    void reject() override;  // Cancel

    QString StatusText() const;

private:
    void DownloadClick();
    bool Refuse(const QString& message, QLineEdit* box);
    void InputsEnable(bool enabled);
    void Status(const QString& text);
    void Progress(int32_t nBytes);
    void Complete(int32_t nBytes);
    void Failed(int32_t number, const QString& description);
    void StreamWrite();
    // Commits the file (or, after a failed write, drops it); false, with the download aborted, when
    // it could not be written whole.
    bool FileCommit(bool writesFailed);

    QLineEdit* userId_ = nullptr;
    QLineEdit* password_ = nullptr;
    QRadioButton* loadAll_ = nullptr;
    QRadioButton* loadSince_ = nullptr;
    QLineEdit* sinceDate_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QPushButton* browse_ = nullptr;
    QLineEdit* url_ = nullptr;
    QPushButton* download_ = nullptr;
    QLabel* panel_ = nullptr;
    NetGrab* grab_ = nullptr;

    // The state of a running download.
    int32_t bytesReceived_ = 0;
    bool abort_ = false;
    QString abortMessage_;
    RtError abortError_;
    bool done_ = false;
    QString doneMessage_;
    int polls_ = 0;
    std::unique_ptr<QSaveFile> file_;
    qint64 written_ = 0;
    bool running_ = false;
};
