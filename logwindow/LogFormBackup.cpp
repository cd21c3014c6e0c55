// Dated backups of the open log: one copy a day in the backup folder, named after the log with the day
// ("MyLog_20240517.log"), the oldest deleted beyond the kept count, and copies of the program's option
// and settings files beside them. Each copy carries its mark (TavoDB::BackupCopyMark: the name it was
// made under, and the flags of a log just backed up); only a file named as a copy and carrying the mark
// counts as one, so no file of the operator's named like a copy, in a backup folder that may be any
// folder, is ever counted or deleted. Copies made before the mark existed carry none: they are left
// where they are for the operator, and count for nothing. So does a copy that the operator opened as
// the log and changed (its first change takes the mark from it), and a copy that is open when its turn
// to go comes (the log of this or another running copy of the program) stays.
//
// A copy is never replaced: the periodic backup and File > Backup Log make none on a day that has its
// copy (the menu's says so). The backup before an import or a LoTW apply always copies the log as it
// is, on such a day as a further copy of the day ("MyLog_20240517_2.log"): the day's first copy may be
// the only one of the log as it was before an earlier import. A name another file holds is passed over.
//
// The copy is taken from the open log through the database's online backup, so the log stays open and
// the window keeps its selection; the log counts as backed up only once the copy is complete, checked
// and in its place. It goes in steps, the status line saying how far it is, and the windows paint
// between them; what the operator types or clicks meanwhile waits for the end of the backup.
//
// Every file of a backup is written beside its place under a hidden working name (".name.part") and
// put in place in one rename once it is whole, so a copy that cannot be finished, whatever the reason
// (a full disk, a killed program), never takes the place of the one before it. Working files left by
// a backup that never ended are removed by the next one (with the journal of a copy killed while it
// took its mark).

#include "logwindow/LogForm.h"

#include "core/LongWork.h"
#include "core/MFiles.h"
#include "core/MMsgBox.h"
#include "core/MStatBar.h"
#include "core/MTime.h"
#include "core/ProgramOptions.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "logdb/TavoDB.h"
#include "platform/Clock.h"
#include "platform/Dao.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The option and settings files copied with a backup, as the program names them; found in the data
// folder without regard to letter case.
const char* const kOptionFiles[] = {"tavo.ini",     "dxcalls.ini", "histinfo.ini", "spotinfo.ini",
                                    "labels.ini",   "report.ini",  "layouts.mdb"};

// The option file that may hold passwords (on a machine with no keyring).
const char kSecretsFile[] = "tavo.ini";
constexpr QFileDevice::Permissions kOwnerOnly{QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadUser | QFileDevice::WriteUser};

const QString kBackupTitle = QStringLiteral("Backup Log");

// How the backups of one log are named: its base name, "_" and the day as yyyymmdd, then its extension;
// further copies of a day made before imports have "_2", "_3", ... after the day.
struct BackupNames {
    QString base;
    QString extension;  // with its "."; empty for a log named without one

    explicit BackupNames(const QString& logPath)
    {
        QString folder, name, ext;
        MFiles::PathSplit(logPath, folder, name);
        MFiles::ExtensionSplit(name, base, ext);
        if (name.contains(QLatin1Char('.')))
            extension = QLatin1Char('.') + ext;
    }

    // The name of the day's copy number n; 1 is the day's own copy.
    QString For(const QDate& day, int n = 1) const
    {
        QString name = base + QLatin1Char('_') + day.toString(QStringLiteral("yyyyMMdd"));
        if (n > 1)
            name += QLatin1Char('_') + QString::number(n);
        return name + extension;
    }

    // The day of a backup of this log named in any letter case ("20240517"), and which copy of the day it
    // is; an empty day for any other name. Only names made exactly as For makes them count, so no other
    // file is ever taken for a backup.
    QString DayOf(const QString& fileName, int* copy = nullptr) const
    {
        const int dayAt = int(base.size()) + 1;
        const int restAt = dayAt + 8;
        const int extensionAt = int(fileName.size()) - int(extension.size());
        if (extensionAt < restAt || !fileName.startsWith(base, Qt::CaseInsensitive) ||
            fileName[dayAt - 1] != QLatin1Char('_') || !fileName.endsWith(extension, Qt::CaseInsensitive))
            return QString();
        const QString day = fileName.mid(dayAt, 8);
        if (!day.startsWith(QLatin1String("20")) || !AllDigits(day))
            return QString();
        int n = 1;
        if (extensionAt > restAt) {
            // "_n": a further copy of the day, n from 2 on, written without leading zeros.
            const QString number = fileName.mid(restAt + 1, extensionAt - restAt - 1);
            if (fileName[restAt] != QLatin1Char('_') || number.isEmpty() || number.size() > 4 || !AllDigits(number) ||
                number.startsWith(QLatin1Char('0')) || (n = number.toInt()) < 2)
                return QString();
        }
        if (copy)
            *copy = n;
        return day;
    }

private:
    static bool AllDigits(const QString& text)
    {
        for (const QChar c : text)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        return true;
    }
};

struct EarlierBackup {
    QString day;
    int copy;
    QString name;
};

// The real name of a file of a folder named without regard to letter case; empty when there is none.
QString RealName(const QDir& folder, const QString& name)
{
    for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return QString();
}

// The hidden name a file of the backup folder is written under until it is whole.
QString WorkName(const QString& name)
{
    return QLatin1Char('.') + name + QStringLiteral(".part");
}

// The name of the file a working name (or the journal of one) stands for; empty for any other name.
QString WorkTarget(QString name)
{
    const QLatin1String journal("-journal");
    if (name.endsWith(journal))
        name.chop(journal.size());
    const QLatin1String suffix(".part");
    if (!name.startsWith(QLatin1Char('.')) || !name.endsWith(suffix) || name.size() <= 1 + suffix.size())
        return QString();
    return name.mid(1, name.size() - 1 - suffix.size());
}

bool IsOptionFile(const QString& name)
{
    for (const char* file : kOptionFiles)
        if (name.compare(QLatin1String(file), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A working file of this log's backups or of an option file, left by a backup that never ended.
bool IsStaleWork(const QString& name, const BackupNames& names)
{
    const QString target = WorkTarget(name);
    return !target.isEmpty() && (!names.DayOf(target).isEmpty() || IsOptionFile(target));
}

// The backup folder the options leave empty.
QString DefaultLocation()
{
    return ProgramOptions::Current().sDataAreaName + QStringLiteral("/Backups");
}

// Puts a finished working file in its place, over the file there; a database so that nothing of the
// one it replaces is left beside it to be read over it.
bool PutInPlace(const QString& work, const QString& target, bool database)
{
    if (!database)
        return std::rename(QFile::encodeName(work).constData(), QFile::encodeName(target).constData()) == 0;
    try {
        Dao::FilePlace(work, target);
        return true;
    } catch (const RtException&) {
        return false;
    }
}

// A database among the option files ("Layouts.mdb").
bool IsDatabaseFile(const QString& name)
{
    return name.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive);
}

// Copies a file whole into a folder, replacing the file of that name only once the copy is written
// and on the disk; false, with the file there as it was, when any part of the copy fails. The copy
// gets the original's permissions and never wider ones while it is written, so a file readable only
// by its owner stays so; ownerOnly: the copy is its owner's alone whatever the original allows. Only a
// regular file is copied: the read of a FIFO would wait for a writer. A database is copied with what
// its side files hold, and its copy replaces the one before with nothing of that one left beside it.
bool FileCopyKeepingMode(const QString& from, const QDir& folder, const QString& name, bool ownerOnly = false)
{
    const bool database = IsDatabaseFile(name);
    if (database) {
        try {
            Dao::SideFilesTakeIn(from);
        } catch (const RtException&) {
            return false;
        }
    }
    QFile source(from);
    if (!TextFile::OpenRead(source))
        return false;
    const QString work = folder.filePath(WorkName(name));
    QFile::remove(work);
    QFile target(work);
    bool whole = target.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                             QFile::ReadOwner | QFile::WriteOwner) &&
                 target.setPermissions(ownerOnly ? source.permissions() & kOwnerOnly : source.permissions());
    while (whole && !source.atEnd()) {
        const QByteArray chunk = source.read(1 << 16);
        whole = !chunk.isEmpty() && target.write(chunk) == chunk.size();
    }
    whole = whole && source.error() == QFileDevice::NoError && target.flush() && ::fsync(target.handle()) == 0;
    target.close();
    whole = whole && target.error() == QFileDevice::NoError &&
            PutInPlace(work, folder.filePath(name), database);
    if (!whole)
        QFile::remove(work);
    return whole;
}

// One backup at its run: no second one starts meanwhile (a timer firing between the steps of the copy
// may ask for one), and closing the main window waits for its end (long work), since the log must stay
// open until the copy is done; the window then closes at the next turn of the message loop.
class BackupRun {
public:
    BackupRun() { running = true; }
    ~BackupRun() { running = false; }

    static inline bool running = false;

private:
    const LongWork::Scope work_;
};

[[noreturn]] void Fail(long number)
{
    throw RtException(RtError::Make(number));
}

// A failure to make a file or folder, by the reason the system gave.
[[noreturn]] void FailMaking(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: Fail(RtErr::PathNotFound);
    case ENOSPC:
    case EDQUOT: Fail(RtErr::DiskFull);
    case EACCES:
    case EPERM:
    case EROFS: Fail(RtErr::PermissionDenied);
    default: Fail(RtErr::PathFileAccess);
    }
}

// Whether a reason a folder takes no new file (TextFile::NewFileRefusal) is that it cannot be written
// (its permissions, an immutable folder, a read-only file system).
bool IsWriteRefusal(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

}  // namespace

void LogForm::LogBackupPeriodic()
{
    const TavoInfo& info = TavoInfo::Current();
    const QString logPath = Tavo::Get().sCurrentLogPath;
    if (logPath.isEmpty())
        return;
    // The working files of a backup killed part-way (as large as the log) go whether or not a backup is
    // due; never those of the backup that runs now.
    if (!BackupRun::running) {
        const QDir folder(info.sLogBackupLocation.isEmpty() ? DefaultLocation() : info.sLogBackupLocation);
        const BackupNames names(logPath);
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted))
            if (IsStaleWork(name, names))
                QFile::remove(folder.filePath(name));
    }
    if (!info.bLogBackupPeriodic || !TavoDB::BackupDue())
        return;
    QString last;
    if (TavoDB::ValueGet(QStringLiteral("LastBackup"), last) && last.contains(QLatin1Char('-'))) {
        const QString today = Clock::NowLocal().date().toString(QStringLiteral("yyyy-MM-dd"));
        const double days = std::floor(MTime::IsoTextToDate(today)) - std::floor(MTime::IsoTextToDate(last));
        if (days < info.iLogBackupPeriod)
            return;
    }
    BackupMake(BackupKind::Periodic, nullptr);
}

bool LogForm::LogBackup(bool bExistsMsg, QString* sBackupFile)
{
    return BackupMake(bExistsMsg ? BackupKind::Asked : BackupKind::Periodic, sBackupFile);
}

bool LogForm::LogBackupBeforeImport(QString* sBackupFile)
{
    return BackupMake(BackupKind::BeforeImport, sBackupFile);
}

bool LogForm::BackupMake(BackupKind kind, QString* sBackupFile)
{
    TavoInfo& info = TavoInfo::Current();
    TavoDB::State& db = TavoDB::Get();
    const QString logPath = Tavo::Get().sCurrentLogPath;
    if (logPath.isEmpty() || !db.oLogDatabase || BackupRun::running)
        return false;
    const BackupRun run;

    QLabel* panel = MStatBar::Panel(this, 1);
    QString remembered = panel ? panel->text() : QString();
    bool holdsRemembered = true;
    SetMousePointer(11);

    QString step;
    QString cause;  // a failure whose cause the box says in place of the step
    QString target;
    QString work;
    bool made = false;
    bool failed = false;  // said in a box: the status line says so too, not an earlier backup's success
    const bool ended = StepReported(
        [&] {
            if (info.sLogBackupLocation.isEmpty()) {
                info.sLogBackupLocation = DefaultLocation();
                info.ConfigWrite();
            }
            const QString location = info.sLogBackupLocation;
            int attributes = 0;
            if (!MFiles::FileAttrGet(location, attributes, false)) {
                step = QStringLiteral("creating backup folder '") + location + QLatin1Char('\'');
                if (::mkdir(QFile::encodeName(location).constData(), 0777) != 0)
                    FailMaking(errno);
                step.clear();
            } else if (!(attributes & MFiles::AttrDirectory)) {
                MMsgBox::ErrorMessageShow(QStringLiteral("Backup location '") + location +
                                              QStringLiteral("' must be a folder, not a file name.\r\n\r\nChoose "
                                                             "\"Options/Log Backups\" and change the backup location"),
                                          nullptr, QStringLiteral("Log Backup"), 48);
                failed = true;
                return;
            }

            const QDate today = Clock::NowLocal().date();
            const QString todayDigits = today.toString(QStringLiteral("yyyyMMdd"));
            const BackupNames names(logPath);
            QString backupName = names.For(today);
            target = location + QLatin1Char('/') + backupName;

            step = QStringLiteral("computing backup count");
            const QDir folder(location);
            const QFileInfo openLog(logPath);
            std::vector<EarlierBackup> earlier;
            int todaysCopies = 0;  // the day's copies already there
            int lastCopy = 0;      // the highest number among them
            bool todaysOwn = false;  // the day's own copy among them
            for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted)) {
                if (IsStaleWork(name, names)) {
                    QFile::remove(folder.filePath(name));
                    continue;
                }
                int copy = 0;
                const QString day = names.DayOf(name, &copy);
                if (day.isEmpty() || QFileInfo(folder.filePath(name)) == openLog ||
                    !TavoDB::IsBackupCopy(folder.filePath(name)))
                    continue;
                if (day == todayDigits) {
                    ++todaysCopies;
                    lastCopy = std::max(lastCopy, copy);
                    todaysOwn = todaysOwn || copy == 1;
                } else if (earlier.size() < 100) {
                    earlier.push_back({day, copy, name});
                }
            }
            if (todaysOwn) {
                // Today's copy is there and stays as it is.
                if (kind == BackupKind::Asked)
                    MMsgBox::ErrorMessageShow(QStringLiteral("No backup performed, a backup for today already exists"),
                                              nullptr, kBackupTitle, 48);
                if (kind != BackupKind::BeforeImport)
                    return;
            }
            // Before an import on a day that has copies: the next copy of the day, beside them; a name
            // that another file holds is passed over.
            for (int n = std::max(lastCopy + 1, 2); !RealName(folder, backupName).isEmpty(); ++n)
                backupName = names.For(today, n);
            target = folder.filePath(backupName);

            step = QStringLiteral("copying log file");
            work = folder.filePath(WorkName(backupName));
            QFile::remove(work);
            if (const int refusal = TextFile::NewFileRefusal(work)) {
                if (IsWriteRefusal(refusal))
                    cause = QStringLiteral("The backup folder '") + location + QStringLiteral("' cannot be written");
                FailMaking(refusal);
            }
            holdsRemembered = false;
            LogComment(QStringLiteral("Backing up log..."), 0);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            int shown = -1;
            // Whatever another copy sharing the log commits from here on may be missing from the copy.
            const qint64 copiedAt = TavoDB::BackupStamp();
            Dao::BackupDatabase(*db.oLogDatabase, work, [&](int copied, int pages) {
                const int percent = pages > 0 ? int(qint64(copied) * 100 / pages) : 0;
                if (percent != shown) {
                    shown = percent;
                    LogComment(QStringLiteral("Backing up log... %1%").arg(percent), 0);
                }
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
            step = QStringLiteral("marking the copy as a backup");
            TavoDB::BackupCopyMark(work, backupName, today.toString(QStringLiteral("yyyy-MM-dd")));
            // A copy is never replaced, not even one that another program put there meanwhile, nor put
            // where side files of another would be read over it.
            step = QStringLiteral("copying log file");
            Dao::FilePlaceNew(work, target);
            work.clear();
            made = true;
            if (sBackupFile)
                *sBackupFile = target;

            // The log counts as backed up only now that its copy is complete and in place.
            step = QStringLiteral("clearing \"ChangedSinceBackup\"");
            TavoDB::BackupDoneMark(copiedAt);
            TavoDB::ValueSet(QStringLiteral("LastBackup"), today.toString(QStringLiteral("yyyy-MM-dd")));
            LogComment(kind != BackupKind::Periodic ? QStringLiteral("Log backed up to ") + target : QString(), 8);

            // The oldest go first: the day decides, whatever the letter case of the names, then the copy
            // of the day. The day's own copies are never among them; they count towards those kept.
            std::sort(earlier.begin(), earlier.end(), [](const EarlierBackup& a, const EarlierBackup& b) {
                if (a.day != b.day)
                    return a.day < b.day;
                return a.copy != b.copy ? a.copy < b.copy : a.name < b.name;
            });
            // A count the option file held but that could not be read as written says nothing of how
            // many the operator keeps: none goes until a count is stored.
            const size_t keepEarlier = size_t(std::max(info.iLogBackupCount - 1 - todaysCopies, 0));
            if (info.ReadAsWritten(QStringLiteral("LogBackupCount")))
                for (size_t i = 0; i + keepEarlier < earlier.size(); ++i)
                    TavoDB::BackupCopyRemove(folder.filePath(earlier[i].name));

            // Copies of the option files, each replacing the one before once it is whole (a copy that
            // fails leaves the one before); never in the folder of the files themselves, where the copy
            // to replace would be the original. The copy of a file that is gone goes too.
            const QDir dataFolder(ProgramOptions::Current().sDataAreaName);
            if (info.bLogBackupOptions && folder.canonicalPath() != dataFolder.canonicalPath()) {
                for (const char* file : kOptionFiles) {
                    const QString wanted = QString::fromLatin1(file);
                    const QString previous = RealName(folder, wanted);
                    const QString real = RealName(dataFolder, wanted);
                    const bool copied =
                        !real.isEmpty() && FileCopyKeepingMode(dataFolder.filePath(real), folder, real,
                                                               wanted == QLatin1String(kSecretsFile));
                    if (!previous.isEmpty() && previous != real && (copied || real.isEmpty())) {
                        const QString gone = folder.filePath(previous);
                        IsDatabaseFile(previous) ? (void)Dao::FileRemove(gone) : (void)QFile::remove(gone);
                    }
                }
            }
        },
        [&] {
            QString message = QStringLiteral("Can't backup log");
            if (!cause.isEmpty())
                message += QStringLiteral(".\r\n") + cause;
            else if (!step.isEmpty())
                message += QStringLiteral(".\r\nProblem occurred while ") + step;
            message += QStringLiteral(".\r\nSource: ") + logPath;
            if (!target.isEmpty() && cause.isEmpty())
                message += QStringLiteral(".\r\nDestination: ") + target;
            return message;
        },
        kBackupTitle);
    failed = failed || !ended;

    if (!work.isEmpty())
        QFile::remove(work);
    SetMousePointer(0);
    if (failed)
        LogComment(QStringLiteral("Can't backup log"), 8);
    else if (holdsRemembered)
        LogComment(remembered, 0);
    else if (!made)
        LogComment(QString(), 8);
    return made;
}
