// The log files of the main window: opening, creating, closing and copying them. At most one log is
// open; its path is the program-wide Tavo sCurrentLogPath, empty while no log is open. Every command
// that opens, creates or copies a log closes the open one first.

#include "logwindow/LogForm.h"

#include "core/LogDefault.h"
#include "core/MCommon.h"
#include "core/MFiles.h"
#include "core/MFormSetup.h"
#include "core/MMsgBox.h"
#include "core/ProgramOptions.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "core/Wait.h"
#include "logdb/TavoDB.h"
#include "platform/Dao.h"
#include "platform/TextFile.h"
#include "platform/Twips.h"
#include "platform/Ui.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <exception>
#include <optional>
#include <sys/stat.h>

namespace {

const QString kLogFilter = QStringLiteral("Log Files (*.log)|*.log|All Files (*.*)|*.*");
const QString kCopyTitle = QStringLiteral("Copy Log To...");
// The tables of a log that a copy carries, in the order they are copied.
const char* const kCopyTables[] = {"Tavo", "Address", "Awards", "StationInfo", "Values"};

// ".log" is added when the file-name part of the path has no ".", a "." in a folder name not counting.
QString WithLogExtension(const QString& path)
{
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    return name.contains(QLatin1Char('.')) ? path : path + QStringLiteral(".log");
}

// A log's name without folder and extension.
QString LogName(const QString& path)
{
    QString folder, name, base, extension;
    MFiles::PathSplit(path, folder, name);
    MFiles::ExtensionSplit(name, base, extension);
    return base;
}

// The name the Open Old Log dialog offers when no default log is set: "DEMO.LOG" of the data folder
// when it is there (in its own letter case), else the last log listed, else nothing.
QString OfferedLogName(const QString& dataFolder)
{
    QString taken;
    const QStringList logs =
        QDir(dataFolder).entryList({QStringLiteral("*.log")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : logs) {
        taken = name;
        if (name.toUpper() == QLatin1String("DEMO.LOG"))
            break;
    }
    return taken;
}

// Two names of one log: the same resolved path, or another name of the same file (a link, a folder
// that does not tell letter case apart). Letter case counts otherwise: "SECOND.log" and "second.log"
// are two files.
bool SameLog(const QString& a, const QString& b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath()))
        return true;
    struct stat one {};
    struct stat two {};
    return ::stat(QFile::encodeName(first.absoluteFilePath()).constData(), &one) == 0 &&
           ::stat(QFile::encodeName(second.absoluteFilePath()).constData(), &two) == 0 && one.st_dev == two.st_dev &&
           one.st_ino == two.st_ino;
}

// What a working copy's name adds to the name of the file it is to replace: ".123456.tmp".
constexpr int kWorkSuffixLength = 11;

// A free name beside a file, for the copy that replaces it once complete.
QString WorkFileName(const QString& path)
{
    for (;;) {
        const QString name =
            path + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->bounded(1000000), 6, 10, QLatin1Char('0'));
        if (!QFileInfo::exists(name))
            return name;
    }
}

// Throws the failure again; a full disk with the folder the file was to go to.
[[noreturn]] void DiskFullNamed(const std::exception_ptr& failure, const QString& destination)
{
    try {
        std::rethrow_exception(failure);
    } catch (const RtException& e) {
        if (e.Number() != Dao::Err::DiskFull && e.Number() != RtErr::DiskFull)
            throw;
        throw RtException(e.Number(), QStringLiteral("Not enough space on disk in the folder '") +
                                          QFileInfo(destination).absolutePath() + QStringLiteral("'."));
    }
}

// Why the copy may not go to the destination, or nothing when it may: its folder must be there and take
// a new file (the copy is made beside it), and no program may hold an existing destination open as a log
// (replacing a file under a running program would lose what that program writes).
std::optional<RtError> DestinationRefusal(const QString& path)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir())
        return TextFile::OpenError(path, true, QFileDevice::OpenError);
    if (const int refusal = TextFile::NewFileRefusal(WorkFileName(path)))
        return RtError::Make(refusal == ENOSPC || refusal == EDQUOT ? RtErr::DiskFull : RtErr::PermissionDenied,
                             QStringLiteral("The folder '") + folder + QStringLiteral("' cannot be written: ") +
                                 QString::fromLocal8Bit(std::strerror(refusal)));
    if (!info.exists())
        return std::nullopt;
    try {
        Dao::Database::Open(path, true, true)->Close();
    } catch (const RtException& e) {
        if (e.Number() == Dao::Err::CannotLock)
            return RtError::Make(Dao::Err::FileInUse, Dao::ErrorDescription(Dao::Err::FileInUse, path));
    }
    return std::nullopt;
}

QStringList FieldNames(Dao::Database& db, const QString& table)
{
    QStringList names;
    for (const Dao::FieldDef& field : db.TableDefGet(table).fields)
        names << field.sName;
    return names;
}

// Copies every row of the five tables of the open log into the same tables of another log file, which
// then holds exactly the rows of the open log, but for the mark of a backup copy: the copy is the
// operator's, never one that a rotation of backups may delete. Only the fields that both logs have are
// copied, matched by name. The other file is named to the engine as a bound value; it is a new log that
// this copy made and opened a moment before, each with the check of the files beside it.
void TablesCopy(Dao::Database& db, const QString& target, const QHash<QString, QStringList>& targetFields)
{
    QHash<QString, QString> columns;
    for (const char* table : kCopyTables) {
        QStringList common;
        for (const QString& field : FieldNames(db, QString::fromLatin1(table)))
            if (targetFields.value(QString::fromLatin1(table)).contains(field, Qt::CaseInsensitive))
                common << Dao::Bracket(field);
        columns.insert(QString::fromLatin1(table), common.join(QStringLiteral(", ")));
    }

    db.Execute(QStringLiteral("ATTACH DATABASE ? AS [CopyTarget]"), {target});
    try {
        db.BeginTrans();
        for (const char* name : kCopyTables) {
            const QString table = Dao::Bracket(QString::fromLatin1(name));
            const QString& list = columns[QString::fromLatin1(name)];
            db.Execute(QStringLiteral("DELETE FROM [CopyTarget].") + table);
            db.Execute(QStringLiteral("INSERT INTO [CopyTarget].") + table + QStringLiteral(" (") + list +
                       QStringLiteral(") SELECT ") + list + QStringLiteral(" FROM [main].") + table);
        }
        db.Execute(QStringLiteral("DELETE FROM [CopyTarget].[Values] WHERE [XName] = ?1"), {TavoDB::BackupCopyMarkName()});
        db.CommitTrans();
    } catch (...) {
        try {
            if (db.TransactionLevel() > 0)
                db.Rollback();
            db.Execute(QStringLiteral("DETACH DATABASE [CopyTarget]"));
        } catch (...) {
        }
        throw;
    }
    db.Execute(QStringLiteral("DETACH DATABASE [CopyTarget]"));
}

}  // namespace

bool LogForm::LogFileOpen(const QString& path, bool quiet, bool deleteOnFailure)
{
    Tavo::State& tavo = Tavo::Get();
    bool opened = false;
    const bool ran = StepReported(
        [&] {
            LogFileClose();
            // The path names the file while the database opens it.
            tavo.sCurrentLogPath = WithLogExtension(path);
            if (TavoDB::LogOpen(tavo.sCurrentLogPath, !TavoInfo::Current().bLogShare, false)) {
                LogModeSwitch(3);
                opened = true;
            }
        },
        [&] { return QStringLiteral("Can't open log '") + tavo.sCurrentLogPath + QLatin1Char('\''); },
        QStringLiteral("Open Old Log"), !quiet);
    if (ran && opened)
        return true;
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
            info.lLogWindowTop = MFormSetup::FormTop(this);
            info.lLogWindowLeft = MFormSetup::FormLeft(this);
        }
        info.iLogWindowState = windowState;
        info.iLogInfoFrame = frames_.iInfoFrame;
        info.bLogHideLastFrame = frames_.bLastFrameHidden;
    });
}

bool LogForm::LogFileOpenOld()
{
    // The log stays closed when the operator cancels.
    LogFileClose();
    const QString dataFolder = ProgramOptions::Current().sDataAreaName;
    QString name = TavoInfo::Current().sDefaultLogName;
    if (name.isEmpty())
        name = OfferedLogName(dataFolder);
    bool opened = false;
    if (MFiles::FileDialogOpen(MFiles::FlagFullPath, dataFolder, name, kLogFilter, nullptr, this,
                               QStringLiteral("Old Log Name"))) {
        opened = LogFileOpen(name, false, false);
        if (opened)
            LogBackupPeriodic();
    }
    LogModeSwitch(3);
    return opened;
}

bool LogForm::LogFileCreate()
{
    // The log stays closed when the operator cancels.
    LogFileClose();
    TavoInfo& info = TavoInfo::Current();
    bool done = false;
    StepReported(
        [&] {
            QString path;
            if (!MFiles::FileDialogOpen(MFiles::FlagFullPath | MFiles::FlagCheckExists | MFiles::FlagReport,
                                        ProgramOptions::Current().sDataAreaName, path, kLogFilter, nullptr, this,
                                        QStringLiteral("New Log File"), QStringLiteral("log")))
                return;
            SetMousePointer(11);
            // Opening the new, empty file makes its tables.
            if (!TavoDB::LogCreate(path) || !LogFileOpen(path, false, true))
                return;
            if (info.sDefaultLogName.isEmpty()) {
                LogDefault prompt(this);
                prompt.Reset(path);
                Ui::RunModal(prompt);
                if (prompt.bSetFileAsDefault)
                    info.sDefaultLogName = path;
            }
            done = true;
        },
        [] { return QStringLiteral("Can't create new log"); }, QStringLiteral("Create New Log"));
    SetMousePointer(0);
    LogModeSwitch(3);
    return done;
}

bool LogForm::LogFileCopy()
{
    if (Tavo::Get().sCurrentLogPath.isEmpty())
        return false;
    if (iLogMode != 3) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't copy log while editing or searching"), nullptr, kCopyTitle, 48);
        return false;
    }
    const QString startFolder = QDir::currentPath();
    QString source;
    QString destination;
    bool done = false;
    StepReported(
        [&] {
            QString chosen;
            if (!MFiles::FileDialogOpen(MFiles::FlagFullPath | MFiles::FlagSaveDialog | MFiles::FlagCheckExists |
                                            MFiles::FlagAskReplace,
                                        ProgramOptions::Current().sDataAreaName, chosen, kLogFilter, nullptr, this,
                                        kCopyTitle, QStringLiteral("log")))
                return;
            destination = WithLogExtension(chosen.trimmed());
            if (SameLog(destination, Tavo::Get().sCurrentLogPath)) {
                MMsgBox::ErrorMessageShow(
                    QStringLiteral("Destination log file can't be the same as the current log file"), nullptr,
                    kCopyTitle, 48);
                return;
            }
            // The copy is made beside the destination under a longer name, which the database engine
            // must take too; a failure from here on names both logs.
            source = Tavo::Get().sCurrentLogPath;
            Dao::PathLengthCheck(destination, kWorkSuffixLength);
            if (const std::optional<RtError> refusal = DestinationRefusal(destination)) {
                const QString message =
                    QFileInfo::exists(destination)
                        ? QStringLiteral("Can't replace destination '") + destination + QLatin1Char('\'')
                        : QStringLiteral("Can't copy log '") + Tavo::Get().sCurrentLogPath + QStringLiteral("' to '") +
                              destination + QLatin1Char('\'');
                MMsgBox::ErrorMessageShow(message, &*refusal, kCopyTitle, 48);
                return;
            }
            done = LogFileCopySteps(source, destination);
        },
        [&] {
            QString message = QStringLiteral("Can't copy log");
            if (!source.isEmpty())
                message += QStringLiteral(" '") + source + QStringLiteral("' to '") + destination + QLatin1Char('\'');
            return message;
        },
        kCopyTitle);
    try {
        if (Wait::Loaded())
            Wait::Unload();
        SetMousePointer(0);
        QDir::setCurrent(startFolder);
    } catch (...) {
    }
    return done;
}

// The copy itself is made under a name of its own beside the destination and replaces the destination
// only when it is complete; the source is opened again whatever happens once it was closed.
bool LogForm::LogFileCopySteps(const QString& source, const QString& destination)
{
    const QString work = WorkFileName(destination);
    struct WorkFile {
        QString path;
        bool keep = false;
        ~WorkFile()
        {
            if (!keep)
                QFile::remove(path);
        }
    } workFile{work};

    // A new log made by this program has every table and field a log of this version needs.
    LogFileClose();
    QHash<QString, QStringList> targetFields;
    bool made = false;
    std::exception_ptr failure;
    try {
        // Made here, not by the log's own create, so that a failure is said as this copy's.
        Dao::Database::Create(work)->Close();
        if (LogFileOpen(work, false, true)) {
            for (const char* table : kCopyTables)
                targetFields.insert(QString::fromLatin1(table),
                                    FieldNames(*TavoDB::Get().oLogDatabase, QString::fromLatin1(table)));
            made = true;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    LogFileClose();

    if (!LogFileOpen(source, true, false)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Couldn't reopen current log '") + LogName(source) + QLatin1Char('\''),
                                  nullptr, kCopyTitle, 48);
        return false;
    }
    if (failure)
        DiskFullNamed(failure, destination);
    if (!made)
        return false;

    SetMousePointer(11);
    MCommon::WaitMessageShow(QStringLiteral("Copying log '") + LogName(source) + QStringLiteral("' to '") +
                             LogName(destination) + QStringLiteral("'."));
    try {
        TablesCopy(*TavoDB::Get().oLogDatabase, work, targetFields);
    } catch (...) {
        DiskFullNamed(std::current_exception(), destination);
    }
    // The old file goes when the copy is there, and nothing of it beside the place is read over the copy.
    try {
        Dao::FilePlace(work, destination);
    } catch (const RtException& e) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't replace destination '") + destination + QLatin1Char('\''),
                                  &e.Error(), kCopyTitle, 48);
        return false;
    }
    workFile.keep = true;
    return true;
}
