#include "platform/OmniRig.h"

#include "platform/NetHost.h"
#include "platform/RtError.h"
#include "platform/TextFile.h"
#include "platform/Ui.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTcpSocket>
#include <QTimer>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <array>
#include <cmath>
#include <map>

namespace OmniRig {

namespace {

Engine::Factory& InstalledFactory()
{
    static Engine::Factory factory;
    return factory;
}

struct ModeName {
    int32_t bits;
    const char* name;
};
constexpr ModeName kModeNames[] = {
    {PmCwU, "CW"},     {PmCwL, "CWR"},       {PmSsbU, "USB"}, {PmSsbL, "LSB"},
    {PmDigU, "PKTUSB"}, {PmDigL, "PKTLSB"}, {PmAm, "AM"},    {PmFm, "FM"},
};

constexpr int kPollMs = 500;
constexpr int kAnswerTimeoutMs = 2000;
constexpr int kReconnectMs = 3000;
// A write waits for its answer behind at most one command already sent: two answer times and a margin.
constexpr int kWriteWaitMs = 2 * kAnswerTimeoutMs + 500;

// One rigctld endpoint. Commands use the daemon's extended replies, so every answer ends with its
// "RPRT n" line; the first poll after connecting also asks for the capabilities (the rig's type).
class DaemonRig : public QObject, public Rig {
public:
    DaemonRig(Engine& engine, int number, const Endpoint& endpoint)
        : engine_(engine), number_(number), endpoint_(endpoint)
    {
        connect(&socket_, &QTcpSocket::connected, this, [this] { Poll(); });
        connect(&socket_, &QTcpSocket::readyRead, this, [this] { Receive(); });
        connect(&socket_, &QTcpSocket::errorOccurred, this, [this] { Lost(); });
        connect(&socket_, &QTcpSocket::disconnected, this, [this] { Lost(); });
        answerTimer_.setSingleShot(true);
        connect(&answerTimer_, &QTimer::timeout, this, [this] { Lost(); });
        connect(&pollTimer_, &QTimer::timeout, this, [this] { Poll(); });
        pollTimer_.start(kPollMs);
        if (endpoint_.port > 0) {
            status_ = StNotResponding;
            Connect();
        }
    }

    ~DaemonRig() override
    {
        if (waiting_)
            waiting_->quit();
        // The socket goes last among the members: it must not call back into a half-destroyed rig.
        socket_.disconnect(this);
        socket_.abort();
    }

    QString RigType() const override
    {
        if (endpoint_.port <= 0)
            return QStringLiteral("NONE");
        if (!type_.isEmpty())
            return type_;
        return QStringLiteral("rigctld at %1:%2").arg(endpoint_.host).arg(endpoint_.port);
    }
    int32_t Status() const override { return status_; }
    int64_t FreqRx() const override
    {
        OnlineCheck(number_, status_);
        if (!frequencyUnread_.isNull())
            throw RtException(RtErr::TypeMismatch, QStringLiteral("the rig server's frequency \"%1\" is not a number")
                                                       .arg(frequencyUnread_));
        return frequency_;
    }
    int32_t Mode() const override
    {
        OnlineCheck(number_, status_);
        return mode_;
    }

    void SetFreqA(int64_t hz) override
    {
        OnlineCheck(number_, status_);
        if (hz <= 0)
            return;
        WriteAndWait(Command{"+F " + QByteArray::number(hz), true, hz, 0});
    }
    void SetMode(int32_t modeBits) override
    {
        OnlineCheck(number_, status_);
        const QString name = DaemonModeName(modeBits);
        if (name.isEmpty())
            return;
        WriteAndWait(Command{"+M " + name.toLatin1() + " 0", true, 0, modeBits});
    }

private:
    // A write carries the value the cache takes once the daemon has acknowledged it.
    struct Command {
        QByteArray text;
        bool write = false;
        int64_t frequency = 0;
        int32_t mode = 0;
        uint64_t id = 0;  // of a write, for its caller to learn how it went
    };

    // What became of a write: acknowledged, refused (the daemon's "RPRT n"), or lost with the connection.
    struct Outcome {
        bool done = false;
        QByteArray report;
    };

    void Connect()
    {
        if (endpoint_.port <= 0 || socket_.state() != QAbstractSocket::UnconnectedState)
            return;
        lastAttempt_.start();
        socket_.connectToHost(endpoint_.host, quint16(endpoint_.port));
    }

    // A write is not done until the daemon says so: the caller waits for the answer, the window kept
    // alive but the user's input held back. A write the daemon refuses, or does not answer before it is
    // taken off line, did not reach the rig and throws.
    void WriteAndWait(Command command)
    {
        command.id = ++lastWriteId_;
        const uint64_t id = command.id;
        const int number = number_;  // the rig may go while the loop runs
        Write(command);
        const QPointer<DaemonRig> self(this);
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(kWriteWaitMs);
        QEventLoop* outer = waiting_;
        waiting_ = &loop;
        while (self && !outcomes_.count(id) && limit.isActive())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (!self)
            throw RtException(RtErr::DeviceUnavailable, StatusText(number, StNotResponding));
        waiting_ = outer;
        if (!outcomes_.count(id))
            Lost();  // no answer in all that time: the daemon is not answering
        const Outcome outcome = outcomes_[id];
        outcomes_.erase(id);
        if (outcome.done)
            return;
        if (outcome.report.isEmpty())
            throw RtException(RtErr::DeviceUnavailable, StatusText(number_, StNotResponding));
        throw RtException(RtErr::InvalidPropertyValue, QStringLiteral("Rig %1 refused the setting (%2)")
                                                           .arg(number_)
                                                           .arg(QString::fromLatin1(outcome.report)));
    }

    void Settle(uint64_t id, const Outcome& outcome)
    {
        if (id == 0)
            return;
        outcomes_[id] = outcome;
        if (waiting_)
            waiting_->quit();
    }

    // A write goes ahead of every poll still waiting; what a poll sent before it reads is stale.
    void Write(const Command& command)
    {
        int at = 0;
        while (at < queue_.size() && queue_[at].write)
            ++at;
        queue_.insert(at, command);
        ++writeGeneration_;
        Next();
    }

    void Poll()
    {
        if (socket_.state() == QAbstractSocket::UnconnectedState) {
            if (endpoint_.port > 0 && (!lastAttempt_.isValid() || lastAttempt_.elapsed() >= kReconnectMs))
                Connect();
            return;
        }
        if (socket_.state() != QAbstractSocket::ConnectedState || outstanding_ || !queue_.isEmpty())
            return;
        if (type_.isEmpty())
            queue_.append(Command{"+\\dump_caps", false});
        queue_.append(Command{"+f", false});
        queue_.append(Command{"+m", false});
        Next();
    }

    void Next()
    {
        if (outstanding_ || queue_.isEmpty() || socket_.state() != QAbstractSocket::ConnectedState)
            return;
        current_ = queue_.takeFirst();
        outstanding_ = true;
        sentGeneration_ = writeGeneration_;
        reply_.clear();
        socket_.write(current_.text + '\n');
        answerTimer_.start(kAnswerTimeoutMs);
    }

    void Receive()
    {
        reply_ += socket_.readAll();
        // The answer is complete at its "RPRT n" line.
        const int end = reply_.indexOf("RPRT ");
        if (!outstanding_ || end < 0 || reply_.indexOf('\n', end) < 0)
            return;
        answerTimer_.stop();
        outstanding_ = false;
        const QByteArray answer = reply_;
        reply_.clear();
        Apply(answer);
        Next();
    }

    void Apply(const QByteArray& answer)
    {
        int32_t params = 0;
        QString mfg;
        QString model;
        const bool stale = !current_.write && sentGeneration_ != writeGeneration_;
        for (const QByteArray& raw : answer.split('\n')) {
            const QString line = QString::fromLatin1(raw).trimmed();
            auto value = [&line] { return line.mid(line.indexOf(QLatin1Char(':')) + 1).trimmed(); };
            if (line.startsWith(QLatin1String("Frequency:")) && !stale) {
                // Read whole; a text that is no number is kept to be named, never read as some number.
                int64_t hz = 0;
                const QString unread = DaemonFrequencyRead(value(), hz) ? QString() : value();
                if (hz != reportedFrequency_ || unread != frequencyUnread_)
                    params |= PmFreq;
                frequency_ = reportedFrequency_ = hz;
                frequencyUnread_ = unread;
            } else if (line.startsWith(QLatin1String("Mode:")) && !stale) {
                const int32_t bits = ModeBitsFromDaemon(value());
                if (bits != reportedMode_)
                    params |= PmMode;
                mode_ = reportedMode_ = bits;
            } else if (line.startsWith(QLatin1String("Mfg name:"))) {
                mfg = value();
            } else if (line.startsWith(QLatin1String("Model name:"))) {
                model = value();
            }
        }
        if (!model.isEmpty())
            type_ = (mfg + QLatin1Char(' ') + model).trimmed();
        if (current_.write) {
            const QByteArray report = answer.mid(answer.lastIndexOf("RPRT ")).trimmed();
            const bool done = Acknowledged(answer);
            if (done && current_.frequency > 0) {
                frequency_ = current_.frequency;
                frequencyUnread_ = QString();
            }
            if (done && current_.mode != 0)
                mode_ = current_.mode;
            Settle(current_.id, Outcome{done, report});
        }
        if (!current_.write)
            params |= PollSettle(current_.text, Acknowledged(answer));
        if (params != 0 && status_ == StOnline)
            emit engine_.ParamsChange(number_, params);
    }

    // A poll the daemon could not carry out (its rig did not answer: "RPRT -5", or the line to it failed)
    // gave no value, and the cache drops what it held for it: nobody is handed a frequency or mode from
    // before the failure. Without a frequency the rig is not on line; the next poll that reads one brings
    // it back. A mode dropped while the rig stays on line is a change of its values, which the watchers
    // read again: the parameter bits that changed so.
    int32_t PollSettle(const QByteArray& poll, bool answered)
    {
        int32_t params = 0;
        if (poll == "+f") {
            frequencyFailed_ = !answered;
            if (answered)
                return 0;
            frequency_ = reportedFrequency_ = 0;
            mode_ = reportedMode_ = 0;
            frequencyUnread_ = QString();
            StatusSet(StNotResponding);
        } else if (poll == "+m") {
            if (!answered) {
                if (reportedMode_ != 0)
                    params |= PmMode;
                mode_ = reportedMode_ = 0;
            }
            StatusSet(frequencyFailed_ ? StNotResponding : StOnline);
        }
        return params;
    }

    // The answer ends with "RPRT 0": the daemon did what it was asked.
    static bool Acknowledged(const QByteArray& answer)
    {
        const QByteArray code = answer.mid(answer.lastIndexOf("RPRT ") + 5).trimmed();
        return code == "0";
    }

    // The daemon went away or stopped answering: off line until a reconnect answers a poll. What it
    // reported before is forgotten; the rig may be anywhere when it comes back.
    void Lost()
    {
        answerTimer_.stop();
        // The writes under way and waiting never reached the rig, as far as anyone can tell.
        if (outstanding_ && current_.write)
            Settle(current_.id, Outcome{});
        for (const Command& command : std::as_const(queue_))
            if (command.write)
                Settle(command.id, Outcome{});
        outstanding_ = false;
        queue_.clear();
        reply_.clear();
        frequency_ = reportedFrequency_ = 0;
        mode_ = reportedMode_ = 0;
        frequencyUnread_ = QString();
        if (socket_.state() != QAbstractSocket::UnconnectedState)
            socket_.abort();
        StatusSet(StNotResponding);
    }

    void StatusSet(int32_t status)
    {
        if (status == status_)
            return;
        status_ = status;
        emit engine_.StatusChange(number_);
    }

    Engine& engine_;
    int number_;
    Endpoint endpoint_;
    QTcpSocket socket_;
    QTimer pollTimer_;
    QTimer answerTimer_;
    QElapsedTimer lastAttempt_;
    QList<Command> queue_;
    Command current_;
    bool outstanding_ = false;
    uint64_t writeGeneration_ = 0;
    uint64_t sentGeneration_ = 0;
    QByteArray reply_;
    uint64_t lastWriteId_ = 0;
    std::map<uint64_t, Outcome> outcomes_;
    QEventLoop* waiting_ = nullptr;
    QString type_;
    int32_t status_ = StNotConfigured;
    bool frequencyFailed_ = false;  // the last frequency poll was answered with a failure
    // The cache answers reads; the events compare what the polls reported.
    int64_t frequency_ = 0;
    QString frequencyUnread_;  // the last frequency text that was no number (null when it was one)
    int32_t mode_ = 0;
    int64_t reportedFrequency_ = 0;
    int32_t reportedMode_ = 0;
};

// The engine's set-up window: host and port of each rig's daemon.
class SetupDialog : public QDialog {
public:
    explicit SetupDialog(const QString& iniPath) : iniPath_(iniPath)
    {
        setObjectName(QStringLiteral("OmniRigSetup"));
        setWindowTitle(QStringLiteral("Rig Server Settings"));
        auto* layout = new QVBoxLayout(this);
        for (int n = 0; n < 2; ++n) {
            const Endpoint endpoint = EndpointRead(iniPath, n + 1);
            auto* frame = new QGroupBox(QStringLiteral("Rig %1 (rigctld)").arg(n + 1), this);
            auto* form = new QFormLayout(frame);
            hosts_[n] = new QLineEdit(endpoint.host, frame);
            hosts_[n]->setObjectName(QStringLiteral("Host%1").arg(n + 1));
            ports_[n] = new QSpinBox(frame);
            ports_[n]->setObjectName(QStringLiteral("Port%1").arg(n + 1));
            ports_[n]->setRange(0, 65535);
            ports_[n]->setSpecialValueText(QStringLiteral("none"));
            ports_[n]->setValue(endpoint.port);
            form->addRow(QStringLiteral("Host"), hosts_[n]);
            form->addRow(QStringLiteral("Port"), ports_[n]);
            layout->addWidget(frame);
        }
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, [this] {
            Endpoint rigs[2];
            for (int n = 0; n < 2; ++n) {
                rigs[n].host = hosts_[n]->text().trimmed();
                rigs[n].port = ports_[n]->value();
            }
            RtError error;
            if (EndpointsWrite(iniPath_, rigs[0], rigs[1], &error))
                accept();
            else
                Ui::MsgBox(RtError::MessageText(QStringLiteral("Can't write ") + iniPath_, &error), 48, windowTitle());
        });
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
        // The fields alone make a window too narrow for its caption.
        setMinimumWidth(Ui::TitleBarWidth(windowTitle()));
    }

private:
    QString iniPath_;
    std::array<QLineEdit*, 2> hosts_{};
    std::array<QSpinBox*, 2> ports_{};
};

class DaemonEngine : public Engine {
public:
    explicit DaemonEngine(const QString& iniPath) : iniPath_(iniPath) { Reload(); }

    int32_t InterfaceVersion() const override { return kVersion; }
    Rig* Rig1() override { return rigs_[0].get(); }
    Rig* Rig2() override { return rigs_[1].get(); }

    // The window changes the file; the rigs then follow the new endpoints.
    void SetDialogVisible(bool visible) override
    {
        if (!visible)
            return;
        SetupDialog dialog(iniPath_);
        if (Ui::RunModal(dialog) == QDialog::Accepted)
            Reload();
    }

private:
    void Reload()
    {
        for (int n = 0; n < 2; ++n)
            rigs_[n] = std::make_unique<DaemonRig>(*this, n + 1, EndpointRead(iniPath_, n + 1));
    }

    QString iniPath_;
    std::array<std::unique_ptr<DaemonRig>, 2> rigs_;
};

}  // namespace

QString StatusText(int rigNumber, int32_t status)
{
    const char* state = status == StOnline         ? "on line"
                        : status == StNotConfigured ? "not configured"
                        : status == StDisabled      ? "disabled"
                        : status == StPortBusy      ? "port busy"
                                                    : "not responding";
    return QStringLiteral("Rig %1 %2").arg(rigNumber).arg(QLatin1String(state));
}

void OnlineCheck(int rigNumber, int32_t status)
{
    if (status != StOnline)
        throw RtException(RtErr::DeviceUnavailable, StatusText(rigNumber, status));
}

bool DaemonFrequencyRead(const QString& text, int64_t& hz)
{
    hz = 0;
    static const QRegularExpression number(QStringLiteral("^\\d{1,15}(\\.\\d*)?$"));
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch())
        return false;
    hz = int64_t(std::nearbyint(trimmed.toDouble()));
    return true;
}

QString DaemonModeName(int32_t modeBits)
{
    for (const ModeName& m : kModeNames)
        if (m.bits == modeBits)
            return QString::fromLatin1(m.name);
    return QString();
}

int32_t ModeBitsFromDaemon(const QString& name)
{
    const QString upper = name.trimmed().toUpper();
    for (const ModeName& m : kModeNames)
        if (upper == QLatin1String(m.name))
            return m.bits;
    // Frequency-shift keying is data on the lower side, its reverse on the upper.
    if (upper == QLatin1String("RTTY"))
        return PmDigL;
    if (upper == QLatin1String("RTTYR"))
        return PmDigU;
    return 0;
}

Endpoint EndpointRead(const QString& iniPath, int rigNumber)
{
    Endpoint endpoint;
    QString text;
    if (!QFile::exists(iniPath) || !TextFile::ReadText(iniPath, text))
        return endpoint;
    const QString wanted = QStringLiteral("[Rig%1]").arg(rigNumber);
    bool inRig = false;
    for (const QString& raw : TextFile::SplitLines(text)) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inRig = line.compare(wanted, Qt::CaseInsensitive) == 0;
            continue;
        }
        const int equals = int(line.indexOf(QLatin1Char('=')));
        if (!inRig || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key.compare(QLatin1String("Host"), Qt::CaseInsensitive) == 0 && !value.isEmpty())
            endpoint.host = NetHost::Unbracketed(value);
        else if (key.compare(QLatin1String("Port"), Qt::CaseInsensitive) == 0)
            endpoint.port = qBound(0, value.toInt(), 65535);
    }
    return endpoint;
}

bool EndpointsWrite(const QString& iniPath, const Endpoint& rig1, const Endpoint& rig2, RtError* error)
{
    QStringList lines;
    int n = 1;
    for (const Endpoint* e : {&rig1, &rig2}) {
        lines << QStringLiteral("[Rig%1]").arg(n++) << QStringLiteral("Host=") + e->host
              << QStringLiteral("Port=%1").arg(e->port);
    }
    return TextFile::WriteLines(iniPath, lines, error);
}

std::unique_ptr<Engine> DaemonEngineCreate(const QString& iniPath)
{
    return std::make_unique<DaemonEngine>(iniPath);
}

std::unique_ptr<Engine> Engine::Create(const QString& iniPath)
{
    std::unique_ptr<Engine> engine = InstalledFactory() ? InstalledFactory()(iniPath) : DaemonEngineCreate(iniPath);
    if (!engine)
        throw RtException(429);
    return engine;
}

void Engine::FactorySet(Factory factory)
{
    InstalledFactory() = std::move(factory);
}

}  // namespace OmniRig
