/*
 * Simulates a WinKeyer on a pseudo-terminal: the driver opens the slave's path while this object
 * reads and writes the master. ReadReady records what arrives and hands it byte by byte to Take,
 * which remembers between calls, in admin_, skip_ and merge_, what is still to come of a command.
 */
#include "testsupport/FakeWinKeyer.h"

#include <QSocketNotifier>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

FakeWinKeyer::FakeWinKeyer(uint8_t version) : version_(version)
{
    char name[128] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
        return;
    termios raw{};
    tcgetattr(slave_, &raw);
    // Raw mode keeps the terminal from echoing or translating bytes of the binary protocol.
    cfmakeraw(&raw);
    tcsetattr(slave_, TCSANOW, &raw);
    // Lets the loop in ReadReady end when nothing is left to read, instead of blocking the event
    // loop.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    slaveName_ = QString::fromLocal8Bit(name);
    notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &FakeWinKeyer::ReadReady);
}

FakeWinKeyer::~FakeWinKeyer()
{
    CloseLine();
}

void FakeWinKeyer::CloseLine()
{
    delete notifier_;
    notifier_ = nullptr;
    if (master_ >= 0)
        close(master_);
    if (slave_ >= 0)
        close(slave_);
    master_ = slave_ = -1;
}

void FakeWinKeyer::Send(const QByteArray& bytes)
{
    if (master_ >= 0)
        [[maybe_unused]] ssize_t n = write(master_, bytes.constData(), size_t(bytes.size()));
}

void FakeWinKeyer::ReadReady()
{
    char buffer[256];
    for (;;) {
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0)
            return;
        for (ssize_t i = 0; i < n; ++i) {
            received_ += buffer[i];
            Take(uint8_t(buffer[i]));
        }
    }
}

void FakeWinKeyer::Take(uint8_t byte)
{
    auto answer = [this](uint8_t b) {
        if (!silent_)
            Send(QByteArray(1, char(b)));
    };
    // Pending states come before the switch, so an argument is not mistaken for a command. The
    // bytes 00 02 return the version; 00 04 55 return 55.
    if (admin_ == 0) {
        admin_ = -1;
        if (byte == 0x04)
            admin_ = 4;
        else if (byte == 0x02)
            answer(version_);
        return;
    }
    if (admin_ == 4) {
        admin_ = -1;
        answer(byte);
        return;
    }
    if (skip_ > 0) {
        --skip_;
        return;
    }
    if (merge_ > 0) {
        --merge_;
        if (echo_)
            answer(byte);
        return;
    }
    switch (byte) {
    case 0x00: admin_ = 0; break;
    case 0x0F: skip_ = 15; break;
    case 0x02:
    case 0x06:
    case 0x0B: skip_ = 1; break;
    case 0x1B: merge_ = 2; break;
    case 0x0A:
    case 0x13: break;
    default:
        if (echo_ && byte >= 0x20 && byte < 0x80)
            answer(byte);
        break;
    }
}
