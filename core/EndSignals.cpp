#include "core/EndSignals.h"

#include "core/LongWork.h"
#include "platform/Ui.h"

#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <cerrno>
#include <signal.h>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace EndSignals {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kCloseTryMs = 50;

int gPipe[2] = {-1, -1};
struct sigaction gBefore[std::size(kSignals)];
QPointer<QSocketNotifier> gNotifier;
QPointer<QTimer> gCloseTry;

void Caught(int)
{
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request; the byte is not needed.
    [[maybe_unused]] const ssize_t n = write(gPipe[1], &byte, 1);
    errno = saved;
}

// The main window's close, once nothing is on the stack that would go on under it.
void CloseTry()
{
    Ui::OpenBoxesAnswer();
    QWidget* main = Ui::Current().MainWindow();
    if (!main || QApplication::activeModalWidget())
        return;
    if (QThread::currentThread()->loopLevel() > 1 && !LongWork::Running())
        return;
    gCloseTry->stop();
    main->close();
}

void Requested()
{
    char bytes[16];
    while (read(gPipe[0], bytes, sizeof bytes) > 0) {
    }
    if (gCloseTry)
        return;  // the close is under way
    Ui::OperatorGone();
    gCloseTry = new QTimer(qApp);
    gCloseTry->setInterval(kCloseTryMs);
    QObject::connect(gCloseTry, &QTimer::timeout, CloseTry);
    gCloseTry->start();
    CloseTry();
}

}  // namespace

void Install()
{
    if (gNotifier)
        return;
    if (pipe2(gPipe, O_NONBLOCK | O_CLOEXEC) != 0)
        return;
    gNotifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(gNotifier, &QSocketNotifier::activated, Requested);
    struct sigaction action {};
    action.sa_handler = Caught;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], nullptr, &gBefore[i]);
        // A signal the launcher set to be ignored (nohup, a job started in the background) stays ignored.
        if (gBefore[i].sa_handler != SIG_IGN)
            sigaction(kSignals[i], &action, nullptr);
    }
}

void Remove()
{
    if (gNotifier)
        for (size_t i = 0; i < std::size(kSignals); ++i)
            sigaction(kSignals[i], &gBefore[i], nullptr);
    delete gNotifier.data();
    delete gCloseTry.data();
    for (int& fd : gPipe) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}

}  // namespace EndSignals
