// Opening and closing the log of the main window. At most one log is open; its path is the program-wide
// Tavo sCurrentLogPath, empty while no log is open.

#include "logwindow/LogForm.h"

#include "core/MMsgBox.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "logdb/TavoDB.h"
#include "platform/Twips.h"

#include <QAction>
#include <QFile>
#include <exception>

namespace {
// ".log" is added when the file-name part of the path has no ".", a "." in a folder name not counting.
QString WithLogExtension(const QString& path)
{
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    return name.contains(QLatin1Char('.')) ? path : path + QStringLiteral(".log");
}
}  // namespace

bool LogForm::LogFileOpen(const QString& path, bool quiet, bool deleteOnFailure)
{
    Tavo::State& tavo = Tavo::Get();
    try {
        LogFileClose();
        // The path names the file while the database opens it.
        tavo.sCurrentLogPath = WithLogExtension(path);
        if (TavoDB::LogOpen(tavo.sCurrentLogPath, !TavoInfo::Current().bLogShare, false)) {
            LogModeSwitch(3);
            return true;
        }
    } catch (const RtException& e) {
        if (!quiet)
            MMsgBox::ErrorMessageShow(QStringLiteral("Can't open log '") + tavo.sCurrentLogPath + QLatin1Char('\''),
                                      e.Error(), QStringLiteral("Open Old Log"), 48);
    } catch (const std::exception& e) {
        if (!quiet)
            MMsgBox::ErrorMessageShow(QStringLiteral("Can't open log '") + tavo.sCurrentLogPath + QLatin1Char('\''),
                                      RtError::Make(RtErr::InvalidCall, QString::fromLocal8Bit(e.what())),
                                      QStringLiteral("Open Old Log"), 48);
    }
    LogFileClose();
    if (deleteOnFailure)
        QFile::remove(path);
    return false;
}

void LogForm::LogFileClose()
{
    Tavo::State& tavo = Tavo::Get();
    auto guarded = [](auto&& step) {
        try {
            step();
        } catch (...) {
        }
    };
    guarded([] {
        if (Seams().AwardsStatusReset)
            Seams().AwardsStatusReset();
    });
    // The database engine keeps no lock file of its own beside the log; nothing else is deleted here.
    guarded([&] {
        if (!tavo.sCurrentLogPath.isEmpty()) {
            TavoDB::LogClose();
            tavo.sCurrentLogPath.clear();
        }
    });
    guarded([this] {
        ScrollEnable(false);
        FieldsClear();
        LogComment(QString(), 8);
        MenuItem(QStringLiteral("ReqFile(3)"))->setEnabled(false);
    });
    guarded([this] {
        TavoInfo& info = TavoInfo::Current();
        const Qt::WindowStates state = windowState();
        const int windowState = (state & Qt::WindowMinimized) ? 1 : (state & Qt::WindowMaximized) ? 2 : 0;
        if (windowState == 0) {
            info.lLogWindowTop = int32_t(Twips::FromPixelsY(y()));
            info.lLogWindowLeft = int32_t(Twips::FromPixelsX(x()));
        }
        info.iLogWindowState = windowState;
        info.iLogInfoFrame = frames_.iInfoFrame;
        info.bLogHideLastFrame = frames_.bLastFrameHidden;
    });
}
