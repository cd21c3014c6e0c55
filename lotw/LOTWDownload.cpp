/*
 * Asks for logon, record range, folder and URL, then fetches a LoTW report into a file while the
 * dialog stays responsive. DownloadClick checks the inputs, stores them in TavoInfo and calls
 * DownloadHarvestData, which works from the stored values. That method starts grab_ and polls in a
 * loop, while the slots Progress, Complete and Failed run from the event processing and write the
 * data. Slots and loop talk through shared members: running_ lets the slots act, abort_ or done_
 * ends the loop, and abortMessage_ holds what the user is told. The file replaces its destination
 * only when it is committed at completion.
 */
#include "lotw/LOTWDownload.h"

#include "core/FormControls.h"
#include "core/MCommon.h"
#include "core/MFolderBrowser.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/MStatBar.h"
#include "core/MTime.h"
#include "core/MTimer.h"
#include "core/MVal.h"
#include "core/ProgramOptions.h"
#include "core/TavoInfo.h"
#include "lotw/NetGrab.h"
#include "platform/Clock.h"
#include "platform/RtError.h"
#include "platform/TextFile.h"
#include "platform/Ui.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QStatusBar>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

const char* const kOptionsTitle = "LoTW Download Options";
const char* const kGetTitle = "Get LoTW data";

void CaretToEnd(QLineEdit* box)
{
    box->setCursorPosition(int(box->text().size()));
}

QString Two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// "1,234,567": digits grouped by thousands with ",".
QString Grouped(qint64 n)
{
    QString digits = QString::number(n);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return digits;
}

// Adds the separator only when the folder lacks it, so a root such as "C:/" doesn't end up with
// two.
QString Join(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

}  // namespace

// Returns a reference to one shared object, so a change made through it applies to later downloads
// by any instance.
LOTWDownload::Timing& LOTWDownload::Polling()
{
    static Timing timing;
    return timing;
}

LOTWDownload::LOTWDownload(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LOTWDownload"));
    setWindowTitle(QStringLiteral(" Download LoTW Records"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    TavoInfo& info = TavoInfo::Current();

    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto* logon = new QGroupBox(QStringLiteral("LoTW UserID/Password"), this);
    logon->setObjectName(QStringLiteral("FrameLogon"));
    userId_ = new QLineEdit(logon);
    named(userId_, "UserID");
    password_ = new QLineEdit(logon);
    named(password_, "Password");
    password_->setEchoMode(QLineEdit::Password);
    auto* logonLayout = new QFormLayout(logon);
    logonLayout->addRow(QStringLiteral("User ID"), userId_);
    logonLayout->addRow(QStringLiteral("Password"), password_);

    auto* options = new QGroupBox(QStringLiteral("Select records"), this);
    options->setObjectName(QStringLiteral("FrameOptions"));
    loadAll_ = new QRadioButton(QStringLiteral("Download all records"), options);
    named(loadAll_, "OptionLoadAll");
    loadSince_ = new QRadioButton(QStringLiteral("Download records posted since:"), options);
    named(loadSince_, "OptionLoadSince");
    sinceDate_ = new QLineEdit(options);
    named(sinceDate_, "SinceDate");
    sinceDate_->setMaximumWidth(100);
    auto* optionsLayout = new QGridLayout(options);
    optionsLayout->addWidget(loadAll_, 0, 0, 1, 2);
    optionsLayout->addWidget(loadSince_, 1, 0);
    optionsLayout->addWidget(sinceDate_, 1, 1);

    auto* where = new QGroupBox(QStringLiteral("Destination"), this);
    where->setObjectName(QStringLiteral("FrameWhere"));
    folder_ = new QLineEdit(where);
    named(folder_, "FolderName");
    browse_ = FormControls::Button(where, QStringLiteral("&Browse"), QStringLiteral("CmdBrowse"));
    auto* whereLayout = new QHBoxLayout(where);
    whereLayout->addWidget(new QLabel(QStringLiteral("Folder"), where));
    whereLayout->addWidget(folder_, 1);
    whereLayout->addWidget(browse_);

    auto* source = new QGroupBox(QStringLiteral("Source"), this);
    source->setObjectName(QStringLiteral("FrameSource"));
    url_ = new QLineEdit(source);
    named(url_, "TextURL");
    QPushButton* reset = FormControls::Button(source, QStringLiteral("&Reset"), QStringLiteral("CommandReset"));
    auto* sourceLayout = new QHBoxLayout(source);
    sourceLayout->addWidget(new QLabel(QStringLiteral("URL"), source));
    sourceLayout->addWidget(url_, 1);
    sourceLayout->addWidget(reset);

    auto* buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("ButtonFrame"));
    download_ = FormControls::Button(buttons, QStringLiteral("&Download"), QStringLiteral("CommandDownload"), true);
    QPushButton* cancel = FormControls::Button(buttons, QStringLiteral("&Cancel"), QStringLiteral("CommandCancel"));
    QPushButton* help = FormControls::HelpButton(buttons, kHelpContext);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addStretch();
    for (QPushButton* b : {download_, cancel, help})
        buttonRow->addWidget(b);
    buttonRow->addStretch();

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    MStatBar::PanelsAdd(bar, 1);
    panel_ = MStatBar::Panel(this, 1);

    grab_ = new NetGrab(this);
    connect(grab_, &NetGrab::DownloadProgress, this, &LOTWDownload::Progress);
    connect(grab_, &NetGrab::DownloadComplete, this, &LOTWDownload::Complete);
    connect(grab_, &NetGrab::DownloadFailed, this, &LOTWDownload::Failed);
    connect(download_, &QPushButton::clicked, this, &LOTWDownload::DownloadClick);
    connect(cancel, &QPushButton::clicked, this, &LOTWDownload::reject);
    connect(reset, &QPushButton::clicked, this, [this] { url_->setText(QLatin1String(kDefaultURL)); });
    // The folder box changes only when a folder was really chosen; otherwise its text stays.
    connect(browse_, &QPushButton::clicked, this, [this] {
        QString chosen;
        if (MFolderBrowser::FolderBrowse(folder_->text(), QStringLiteral("Select a folder for LoTW files"), chosen, this))
            folder_->setText(chosen);
    });

    auto* layout = new QVBoxLayout(this);
    for (QWidget* w : {static_cast<QWidget*>(logon), static_cast<QWidget*>(options), static_cast<QWidget*>(where),
                       static_cast<QWidget*>(source), buttons})
        layout->addWidget(w);
    layout->addWidget(bar);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    url_->setMinimumWidth(360);
    folder_->setMinimumWidth(300);

    // The stored choices.
    userId_->setText(info.sLOTWUserID);
    password_->setText(info.sLOTWPassword);
    folder_->setText(info.sLOTWFolder.isEmpty() ? ProgramOptions::Current().sDataAreaName + QStringLiteral("/LoTW")
                                                : info.sLOTWFolder);
    for (QLineEdit* box : {userId_, password_, folder_})
        CaretToEnd(box);
    // A stored URL equal to the old host's, ignoring case, is shown as the default one. The stored
    // value itself changes only when DownloadClick next saves the box.
    const bool oldHost = info.sLOTWDownloadURL.compare(QLatin1String(kOldHostURL), Qt::CaseInsensitive) == 0;
    url_->setText(oldHost ? QLatin1String(kDefaultURL) : info.sLOTWDownloadURL);
    const QString& name = info.sLOTWFilename;
    // The stored file name also records the last record choice. In "Since-2024-05-17.adi" the
    // year's last two digits are at 8, the month at 11 and the day at 14, so at least 16
    // characters are needed. Other names select all records.
    if (name.startsWith(QLatin1String("Since")) && name.size() >= 16) {
        loadSince_->setChecked(true);
        const QString yy = name.mid(8, 2), mm = name.mid(11, 2), dd = name.mid(14, 2);
        // The order must match bEuroDate, because DownloadClick parses this text by the same
        // setting.
        sinceDate_->setText(info.bEuroDate ? dd + '/' + mm + '/' + yy : mm + '/' + dd + '/' + yy);
        CaretToEnd(sinceDate_);
    } else {
        loadAll_->setChecked(true);
        sinceDate_->clear();
    }
    Status(QString());
    MHelp::HelpContextSet(this, kHelpContext);
    MCommon::FormSetup(this, -1, 0, 0, 0);
}

// Defined here, where QSaveFile is a complete type, as deleting file_ requires.
LOTWDownload::~LOTWDownload() = default;

QString LOTWDownload::StatusText() const
{
    return panel_ ? panel_->text() : QString();
}

void LOTWDownload::Status(const QString& text)
{
    if (panel_)
        panel_->setText(text);
}

int LOTWDownload::Run()
{
    return Ui::RunModal(*this);
}

// Sends an accept from the dialog through the same checks as the Download button, and ignores it
// during a transfer. The dialog closes as accepted only where DownloadClick calls QDialog::accept
// itself.
void LOTWDownload::accept()
{
    if (!running_)
        DownloadClick();
}

// Also serves as Cancel during a transfer. Setting abort_ first makes Failed ignore a signal that
// the cancelling may raise, and the empty abortMessage_ makes the polling loop end without an
// error box. DownloadHarvestData then returns false, so DownloadClick doesn't accept the dialog
// afterwards.
void LOTWDownload::reject()
{
    abort_ = true;
    abortMessage_.clear();
    grab_->DownloadCancel();
    bOKFlag = false;
    QDialog::reject();
}

// Shows the message and puts the caret in the box at fault. The result is false in every case, and
// callers that return nothing discard it with void().
bool LOTWDownload::Refuse(const QString& message, QLineEdit* box)
{
    MMsgBox::ErrorMessageShow(message, nullptr, QLatin1String(kOptionsTitle));
    box->setFocus();
    CaretToEnd(box);
    return false;
}

// Builds the request from the stored settings, not from the input boxes, so DownloadClick must
// save them first.
QUrl LOTWDownload::RequestURL(const TavoInfo& info)
{
    QUrl url(info.sLOTWDownloadURL.trimmed());
    QUrlQuery query;
    // The values are percent-encoded beforehand so that characters with a meaning in a query stay
    // part of the value: "a&b" is sent as "a%26b" and doesn't start a new item.
    query.addQueryItem(QStringLiteral("login"), QString::fromLatin1(QUrl::toPercentEncoding(info.sLOTWUserID)));
    query.addQueryItem(QStringLiteral("password"), QString::fromLatin1(QUrl::toPercentEncoding(info.sLOTWPassword)));
    query.addQueryItem(QStringLiteral("qso_query"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("qso_qsldetail"), QStringLiteral("yes"));
    query.addQueryItem(QStringLiteral("qso_withown"), QStringLiteral("yes"));
    // The date is taken from the file name: characters 6 to 15 of "Since-2024-05-17.adi" are
    // "2024-05-17". A change to the name's layout must be matched here and in the constructor.
    if (info.sLOTWFilename.startsWith(QLatin1String("Since")))
        query.addQueryItem(QStringLiteral("qso_qslsince"), info.sLOTWFilename.mid(6, 10));
    // Replaces any query that was already part of the stored URL.
    url.setQuery(query);
    return url;
}

// Each failed check returns before anything is stored, so the settings change only when all inputs
// pass. The folder is the exception to this order: it may already have been created when the date
// is refused.
void LOTWDownload::DownloadClick()
{
    if (running_)
        return;
    const QString user = userId_->text().trimmed();
    const QString password = password_->text().trimmed();
    const QString folder = folder_->text().trimmed();
    if (user.isEmpty())
        return void(Refuse(QStringLiteral("Please specify LoTW User ID"), userId_));
    if (password.isEmpty())
        return void(Refuse(QStringLiteral("Please specify LoTW password"), password_));
    if (folder.isEmpty())
        return void(Refuse(QStringLiteral("Please specify a folder for LoTW files"), folder_));
    const QFileInfo where(folder);
    // mkdir makes only the last level of the path; if its parent doesn't exist, the call fails and
    // the error is shown.
    if (!where.exists() && !QDir().mkdir(folder)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't Download LoTW data.\r\nCan't create folder '") + folder +
                                      QLatin1Char('\''),
                                  RtError::Make(75, QStringLiteral("Path/File access error")),
                                  QStringLiteral("LoTW Download"));
        return;
    }
    // Uses new QFileInfo objects because the one above may have cached its answer from before
    // mkdir.
    if (QFileInfo(folder).exists() && !QFileInfo(folder).isDir())
        return void(Refuse(QLatin1Char('\'') + folder + QStringLiteral("' must be a folder, not a file name"), folder_));

    TavoInfo& info = TavoInfo::Current();
    QString name;
    if (loadAll_->isChecked()) {
        const QDate today = Clock::NowLocal().date();
        // Named after today's local date, for example "All-2025-03-09.adi", so a second full
        // download on the same day aims at the same file.
        name = QStringLiteral("All-20") + Two(today.year() % 100) + '-' + Two(today.month()) + '-' + Two(today.day()) +
               QStringLiteral(".adi");
    } else {
        const QString text = sinceDate_->text().trimmed();
        if (text.isEmpty())
            return void(Refuse(QStringLiteral("Date required for 'Since...' option"), sinceDate_));
        int month = 0, day = 0, year = 0;
        QString error;
        const bool parsed = MVal::DateParse(text, month, day, year, info.bEuroDate, error);
        // Two-digit years are widened before the check, so that QDate judges the real year; 29
        // February depends on it.
        const int fullYear = year < 100 ? MTime::FullYear(year) : year;
        if (!parsed || year < 0 || !QDate(fullYear, month, day).isValid())
            return void(Refuse(info.bEuroDate ? QStringLiteral("Date must be dd/mm/yy") : QStringLiteral("Date must be mm/dd/yy"),
                               sinceDate_));
        // Month 5, day 7 and year 2024 give "Since-2024-05-07.adi". The zero padding keeps each
        // part at the fixed position where the constructor and RequestURL read it.
        name = QStringLiteral("Since-%1-%2-%3.adi").arg(fullYear, 4, 10, QLatin1Char('0')).arg(Two(month), Two(day));
    }
    info.sLOTWUserID = user;
    info.sLOTWPassword = password;
    info.sLOTWFolder = folder;
    info.sLOTWFilename = name;
    info.sLOTWDownloadURL = url_->text();
    // Saved before the transfer starts, so the choices are kept even when the download fails or is
    // cancelled.
    info.ConfigWrite();

    // After a failure the dialog stays open with its inputs enabled for another try, unless the
    // user has cancelled it.
    if (DownloadHarvestData()) {
        bOKFlag = true;
        QDialog::accept();
    }
}

// Locks the inputs during a transfer and shows the wait cursor. Cancel is left out of the list on
// purpose of use: it must stay clickable while the polling loop runs.
void LOTWDownload::InputsEnable(bool enabled)
{
    for (QWidget* w : {static_cast<QWidget*>(browse_), static_cast<QWidget*>(download_), static_cast<QWidget*>(userId_),
                       static_cast<QWidget*>(password_), static_cast<QWidget*>(loadSince_),
                       static_cast<QWidget*>(loadAll_), static_cast<QWidget*>(sinceDate_), static_cast<QWidget*>(folder_)})
        w->setEnabled(enabled);
    if (enabled)
        unsetCursor();
    else
        setCursor(Qt::WaitCursor);
}

// Bytes() is read as everything received so far, and written_ marks how much of it is already in
// the file. With 3000 bytes written and 5000 received, only the last 2000 are added. Calls without
// an open file do nothing.
void LOTWDownload::StreamWrite()
{
    if (!file_)
        return;
    const QByteArray bytes = grab_->Bytes();
    if (bytes.size() > written_) {
        if (!TextFile::WriteWhole(*file_, QByteArrayView(bytes).sliced(written_))) {
            // The failed commit records the error and sets abort_ before the transfer is
            // cancelled, so a Failed signal raised by the cancelling can't replace the message.
            FileCommit(true);
            grab_->DownloadCancel();
        }
        written_ = bytes.size();
    }
}

// Needs a non-null file_. On failure it stores the message and error for the polling loop to show
// and drops the file; on success file_ is left for the caller to release.
bool LOTWDownload::FileCommit(bool writesFailed)
{
    RtError error;
    if (TextFile::SaveFileCommit(*file_, &error, writesFailed))
        return true;
    abort_ = true;
    // The name has to be read before file_ is reset below.
    abortMessage_ = QStringLiteral("Can't write LoTW data file '") + file_->fileName() + QLatin1Char('\'');
    abortError_ = error;
    file_.reset();
    return false;
}

void LOTWDownload::Progress(int32_t nBytes)
{
    if (!running_)
        return;
    bytesReceived_ = nBytes;
    // Data has arrived, so the wait starts afresh: the poll limit bounds the silence between two
    // reports, not the length of the whole download.
    polls_ = 0;
    StreamWrite();
}

void LOTWDownload::Complete(int32_t nBytes)
{
    if (!running_ || abort_)
        return;
    // Writes whatever arrived after the last progress report, so that the commit covers the full
    // data.
    StreamWrite();
    // The order of the tests matters: a failed write has already released file_, and FileCommit
    // would dereference it.
    if (abort_ || !file_ || !FileCommit(false)) {
        abort_ = true;
        return;
    }
    // Released after the commit so that the cleanup in DownloadHarvestData finds no file to
    // cancel.
    file_.reset();
    const int32_t ms = grab_->Duration();
    // Bytes become kilobits and milliseconds become seconds: 250000 bytes in 2000 ms are 2000 / 2
    // = 1000.0. A duration of zero gives 0.0 instead of a division by zero.
    const double rate = ms > 0 ? (double(nBytes) * 8 / 1000) / (double(ms) / 1000) : 0.0;
    doneMessage_ = QStringLiteral("Download complete: ") + Grouped(nBytes) + QStringLiteral(" bytes (") +
                   QString::number(rate, 'f', 1) + QStringLiteral(" kBPS)");
    // Set last, once the file is committed and the message is ready, because the polling loop ends
    // on it.
    done_ = true;
}

// Leaves the reason for the polling loop to show. When an abort is already under way the signal is
// ignored, so the first reason stands and a Cancel stays silent.
void LOTWDownload::Failed(int32_t number, const QString& description)
{
    if (!running_ || abort_)
        return;
    abort_ = true;
    // A read that no data came for is the wait's own limit, reached first by the transfer's: nobody
    // cancelled anything.
    if (grab_->TimedOut()) {
        abortMessage_ = QStringLiteral("No response from ARRL site");
        return;
    }
    // A server's status is named in the description, where its number adds nothing.
    abortMessage_ = QStringLiteral("Error: ");
    // Number 5 with the text "x" gives "Error: 5, x"; number 0 gives just "Error: x".
    if (number != 0 && !description.startsWith(QLatin1String("Server replied")))
        abortMessage_ += QString::number(number) + QStringLiteral(", ");
    abortMessage_ += description;
}

// Runs one transfer from start to cleanup and returns true only if the file was committed and
// nothing aborted. Because it processes events while it waits, button clicks and the slots run
// inside this call.
bool LOTWDownload::DownloadHarvestData()
{
    bytesReceived_ = 0;
    abort_ = done_ = false;
    abortMessage_.clear();
    abortError_ = RtError();
    doneMessage_.clear();
    polls_ = 0;
    written_ = 0;
    InputsEnable(false);
    // Must be set before DownloadStart, since the slots drop signals that come while it is false.
    running_ = true;
    const TavoInfo& info = TavoInfo::Current();
    const QString path = Join(info.sLOTWFolder, info.sLOTWFilename);
    bool result = false;
    // The steps sit in a lambda called on the spot, so that each early return still reaches the
    // cleanup below it.
    [&] {
        // The report streams into a file of its own beside the destination, which it replaces only when
        // the whole report arrived: a report already fetched today stays after a failure or Cancel.
        file_ = std::make_unique<QSaveFile>(path);
        if (!file_->open(QIODevice::WriteOnly)) {
            MMsgBox::ErrorMessageShow(QStringLiteral("Can't create LoTW data file '") + path + QLatin1Char('\''),
                                      RtError::Make(75, file_->errorString()), QLatin1String(kGetTitle));
            return;
        }
        Status(QStringLiteral("Contacting ARRL site..."));
        grab_->DownloadStart(RequestURL(info), NetGrab::kForceUpdate);
        const Timing& timing = Polling();
        for (;;) {
            MTimer::Pause(timing.pollSeconds);
            // Delivers the transfer's signals and a click on Cancel; both flags are tested right
            // afterwards.
            QCoreApplication::processEvents();
            if (abort_ || done_)
                break;
            // Counts rounds without new data: with a limit of 3, the fourth such round gives up.
            // The flags are tested first, so a download that completes in the last round still
            // counts.
            if (++polls_ > timing.pollLimit) {
                abort_ = true;
                abortMessage_ = QStringLiteral("No response from ARRL site");
                break;
            }
            if (bytesReceived_ > 0)
                Status(QStringLiteral("Downloading data, ") + Grouped(bytesReceived_) + QStringLiteral(" bytes received..."));
        }
        // Tested ahead of success, so a Cancel that arrives in the same round as completion still
        // returns false.
        if (abort_) {
            // Needed for the poll limit above, where the transfer is still running when the loop
            // ends.
            grab_->DownloadCancel();
            if (!abortMessage_.isEmpty())
                MMsgBox::ErrorMessageShow(abortMessage_, abortError_.IsSet() ? &abortError_ : nullptr,
                                          QLatin1String(kGetTitle));
            Status(QStringLiteral("Download aborted..."));
            return;
        }
        if (!doneMessage_.isEmpty())
            Status(doneMessage_);
        result = true;
    }();
    // A file still held here was not committed. Cancelling it discards the partial data and leaves
    // an existing destination file untouched.
    if (file_) {
        file_->cancelWriting();
        file_.reset();
    }
    // From here on the slots ignore late signals, and DownloadClick accepts a new start.
    running_ = false;
    InputsEnable(true);
    return result;
}
