// The desktop's end (SIGTERM), a closed terminal (SIGHUP) and Ctrl+C (SIGINT) reach the main window's
// close only once nothing on the stack would go on under it: a routine's nested event loop returns first,
// a modal window that stays goes first, and long work started from a modal dialog stops at once and has
// returned before the close. A signal the launcher set to be ignored stays ignored.

#include "core/EndSignals.h"
#include "core/LongWork.h"
#include "platform/Ui.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Closes as the program's main window does: while long work runs, the close waits for it.
class MainWindow : public QWidget {
protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (LongWork::CloseWhenDone(this))
            event->ignore();
        else
            event->accept();
    }
};

// A modal window that will not close until it is let go (a window busy with something of its own).
class StayingWindow : public QWidget {
public:
    bool letGo = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (letGo)
            event->accept();
        else
            event->ignore();
    }
};

class EndSignalsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Ui::UnattendedLinesTo([this](const QString& line) { said << line; });
        main.show();
        Ui::Current().SetMainWindow(&main);
        EndSignals::Install();
    }
    void TearDown() override
    {
        EndSignals::Remove();
        Ui::Current().SetMainWindow(nullptr);
        Ui::OperatorBack();
        Ui::UnattendedLinesTo({});
    }

    // Runs routine from the program's own event loop, which ends once the main window has closed; false
    // when it did not close.
    bool ProgramLoopRun(const std::function<void()>& routine)
    {
        QTimer::singleShot(0, qApp, routine);
        QTimer closed;
        QObject::connect(&closed, &QTimer::timeout, [this] {
            if (!main.isVisible())
                QCoreApplication::exit(0);
        });
        closed.start(20);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            Ui::OpenBoxesAnswer();
            QCoreApplication::exit(1);
        });
        guard.start(10000);
        return QCoreApplication::exec() == 0;
    }

    MainWindow main;
    QStringList said;
};

// A routine waiting in a loop of its own (a pause that lets events run) goes on with what the window
// holds when the loop returns; the close comes after it.
TEST_F(EndSignalsTest, ASignalInANestedLoopClosesOnceTheLoopHasReturned)
{
    bool openInLoop = false;
    bool openAfterLoop = false;
    ASSERT_TRUE(ProgramLoopRun([&] {
        QEventLoop wait;
        QTimer::singleShot(0, [] { std::raise(SIGTERM); });
        QTimer::singleShot(300, [&] { openInLoop = main.isVisible(); });
        QTimer::singleShot(400, &wait, &QEventLoop::quit);
        wait.exec();
        openAfterLoop = main.isVisible();
    }));
    EXPECT_TRUE(openInLoop);
    EXPECT_TRUE(openAfterLoop);
}

// A modal window that stays up when it is answered holds the close until it has gone.
TEST_F(EndSignalsTest, AModalWindowThatStaysHoldsTheCloseUntilItGoes)
{
    StayingWindow modal;
    modal.setWindowModality(Qt::ApplicationModal);
    bool openWhileModal = false;
    ASSERT_TRUE(ProgramLoopRun([&] {
        modal.show();
        std::raise(SIGTERM);
        QTimer::singleShot(300, [&] {
            openWhileModal = main.isVisible();
            modal.letGo = true;
            modal.close();
        });
    }));
    EXPECT_TRUE(openWhileModal);
}

// Long work started from a modal dialog: the dialog is cancelled, the work stops at its next look, and
// the routine that ran the dialog goes on with what the window holds once the dialog has returned; the
// close comes after it.
TEST_F(EndSignalsTest, LongWorkStartedFromAModalDialogStopsAndTheCloseFollowsTheDialog)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Validate"));
    bool stopped = false;
    bool openAtWorkEnd = false;
    bool openAfterDialog = false;
    ASSERT_TRUE(ProgramLoopRun([&] {
        // The dialog's button starts the work.
        QTimer::singleShot(0, &dialog, [&] {
            LongWork::Scope work;
            QTimer::singleShot(0, [] { std::raise(SIGTERM); });
            QElapsedTimer ran;
            ran.start();
            while (!LongWork::CloseWaiting() && ran.elapsed() < 3000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            stopped = LongWork::CloseWaiting();
            openAtWorkEnd = main.isVisible();
        });
        dialog.exec();
        openAfterDialog = main.isVisible();
    }));
    EXPECT_TRUE(stopped) << "the work ran to its end";
    EXPECT_TRUE(openAtWorkEnd);
    EXPECT_TRUE(openAfterDialog);
    EXPECT_EQ(said, QStringList{"Validate [Cancel]"});
}

// A launcher that set SIGHUP to be ignored (nohup) has it ignored still: a closed terminal does not end
// the program, nor close its window.
TEST_F(EndSignalsTest, ASignalTheLauncherIgnoredStaysIgnored)
{
    EndSignals::Remove();
    struct sigaction before {};
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGHUP, &ignore, &before);
    EndSignals::Install();
    struct sigaction now {};
    sigaction(SIGHUP, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    std::raise(SIGHUP);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(Ui::OperatorPresent());
    EndSignals::Remove();
    sigaction(SIGHUP, &before, nullptr);
}

}  // namespace
