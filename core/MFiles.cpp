/*
 * Runs the file dialog with its checks, builds paths in the program's folders, and makes and
 * sweeps working files. FileDialogOpen asks, puts the answer through ExistenceCheck until it is
 * accepted or refused, and only then opens it; the flag word steers this, and a replace-or-append
 * answer rewrites it on the way. TempFileName and StaleWorkFilesRemove rely on the same folder
 * list, name pattern and mark, so these must change together. The lock descriptor in gRunLock is
 * kept between calls: other copies see this one as running only after it has called
 * StaleWorkFilesRemove.
 */
#include "core/MFiles.h"

#include "core/FileAppend.h"
#include "core/MMsgBox.h"
#include "core/ProgramOptions.h"
#include "platform/TextFile.h"
#include "platform/Ui.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace MFiles {

namespace {
// Caps the name from PathSplit and the extension from ExtensionSplit; folder and base are not cut.
constexpr int kMaxNameLength = 999;

// Puts the process back into the folder it was in when the dialog started, whatever the way out.
class CurrentFolderKeeper {
public:
    CurrentFolderKeeper() : folder_(QDir::currentPath()) {}
    ~CurrentFolderKeeper() { QDir::setCurrent(folder_); }

private:
    QString folder_;
};

// The part of a path after its last "/".
QString NamePart(const QString& path)
{
    // Without a "/" lastIndexOf gives -1, so the part starts at 0 and is the whole path.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Opens the chosen file as the flag word asks; with no open bit nothing is opened.
bool FileOpen(QFile& file, const QString& path, int flags)
{
    QIODevice::OpenMode mode;
    // The order decides when several open bits are set: write wins over read, and read over
    // append. ExistenceCheck therefore clears FlagWrite when the operator chooses to append.
    if (flags & FlagWrite)
        mode = QIODevice::WriteOnly | QIODevice::Truncate;
    else if (flags & FlagRead)
        mode = QIODevice::ReadOnly;
    else if (flags & FlagAppend)
        mode = QIODevice::WriteOnly | QIODevice::Append;
    else
        return true;
    // QFile takes a new name only while it is closed, so a handle the caller left open is closed
    // first.
    if (file.isOpen())
        file.close();
    file.setFileName(path);
    if (file.open(mode))
        return true;
    MMsgBox::ErrorMessageShow(QStringLiteral("Couldn't open ") + path,
                              TextFile::OpenError(path, !(mode & QIODevice::ReadOnly), file.error()),
                              QStringLiteral("File Open"), 48);
    return false;
}

// Accept ends the dialog loop, Again shows the dialog once more, and Refuse makes FileDialogOpen
// return False.
enum class Check { Accept, Again, Refuse };

// The checks of an existing or missing chosen file; may change the open mode (Append/Replace).
Check ExistenceCheck(const QString& path, int& flags, const QString& title)
{
    const TextFile::PathKind kind = TextFile::KindOf(path);
    const bool exists = kind != TextFile::PathKind::Missing;
    const bool folder = kind == TextFile::PathKind::Folder;
    const QString folderText = path + QStringLiteral(" is a folder, please choose a file name.");

    if ((flags & FlagCheckExists) && exists) {
        if (folder) {
            Ui::MsgBox(folderText, Ui::Exclamation, title);
            return Check::Again;
        }
        // Tested before FlagAskReplace, so with both bits set the file is refused and no question
        // is asked.
        if (flags & FlagReport) {
            Ui::MsgBox(path + QStringLiteral(" already exists."), Ui::Exclamation, title);
            return Check::Refuse;
        }
        if ((flags & FlagAskReplace) && (flags & FlagAppend)) {
            FileAppend question;
            question.MessageSet(path + QStringLiteral(" already exists.\r\n\r\nReplace it or append to end?"));
            question.Ask();
            if (!question.bOKFlag)
                return Check::Refuse;
            // Leaves just one of the two bits for FileOpen. With flags 50 (append 2, check 16, ask
            // 32), Replace gives 49, which truncates, and Append leaves 50.
            if (question.bAppend)
                flags = (flags & ~FlagWrite) | FlagAppend;
            else
                flags = (flags & ~FlagAppend) | FlagWrite;
        } else if (flags & FlagAskReplace) {
            const int answer = Ui::MsgBox(path + QStringLiteral(" exists, replace it?"), Ui::YesNo | Ui::Question,
                                          QCoreApplication::applicationName());
            if (answer != Ui::Yes)
                return Check::Refuse;
        }
    }
    if (flags & FlagMustExist) {
        if (!exists) {
            if (!(flags & FlagReport))
                return Check::Refuse;
            Ui::MsgBox(path + QStringLiteral(" not found."), Ui::Exclamation, title);
            return Check::Again;
        }
        // Needed besides the folder test above, which runs only with FlagCheckExists.
        if (folder) {
            Ui::MsgBox(folderText, Ui::Exclamation, title);
            return Check::Again;
        }
    }
    // A file to be read is looked at before it is opened: a FIFO, a socket or a device would keep the
    // open waiting for a writer, or never end.
    if ((flags & (FlagRead | FlagMustExist)) && kind == TextFile::PathKind::Other) {
        Ui::MsgBox(TextFile::NotRegularText(path) + QStringLiteral(", please choose a file name."), Ui::Exclamation,
                   title);
        return Check::Again;
    }
    return Check::Accept;
}
}  // namespace

QString FilterToQt(const QString& filter)
{
    if (filter.trimmed().isEmpty())
        return QStringLiteral("All Files (*)");
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    // Parts are taken two by two, and a last part without a partner is dropped. "Text
    // (*.txt)|*.txt;*.csv|All Files (*.*)|*.*" becomes "Text (*.txt *.csv);;All Files (*)".
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        // A description that shows its own patterns in brackets keeps only its words.
        const int bracket = description.lastIndexOf(QLatin1Char('('));
        // A bracket at position 0 is kept, as cutting there would leave no description.
        if (bracket > 0 && description.endsWith(QLatin1Char(')')))
            description = description.left(bracket).trimmed();
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
            // In a Qt filter "*.*" matches only names with a dot in them; "*" also shows files
            // without an extension.
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*");
        }
        filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters.isEmpty() ? QStringLiteral("All Files (*)") : filters.join(QStringLiteral(";;"));
}

bool FileDialogOpen(int flags, const QString& initialFolder, QString& fileName, const QString& filter,
                    QFile* file, QWidget* owner, const QString& title, const QString& defaultExtension)
{
    CurrentFolderKeeper keeper;
    Ui::FileRequest request;
    request.title = title;
    request.folder = initialFolder;
    request.fileName = fileName;
    request.filter = FilterToQt(filter);
    request.save = (flags & (FlagWrite | FlagAppend | FlagSaveDialog)) != 0;
    request.overwritePrompt = false;  // the questions below are the routine's own
    request.mustExist = (flags & FlagMustExist) != 0;

    QString path;
    // Goes round again only after a message told the operator what was wrong with the name; every
    // other outcome leaves the loop.
    for (;;) {
        const std::optional<QString> answer = Ui::Current().AskFile(request, owner);
        if (!answer)
            return false;
        path = answer->trimmed();
        if (path.isEmpty())
            return false;
        // With no initial folder a relative answer stays relative, and so refers to the process's
        // current folder.
        if (!path.startsWith(QLatin1Char('/')) && !initialFolder.isEmpty())
            path = QDir(initialFolder).filePath(path);
        // Done before the checks, so that they judge the name that will really be opened: "notes"
        // with "txt" is looked up as "notes.txt". A dot in a folder name does not count.
        if (!defaultExtension.isEmpty() && !NamePart(path).contains(QLatin1Char('.')))
            path += QLatin1Char('.') + defaultExtension;
        // A repeated dialog then suggests the rejected name, ready to be corrected.
        request.fileName = path;

        if ((flags & FlagNoLogFiles) && path.right(4).compare(QLatin1String(".log"), Qt::CaseInsensitive) == 0) {
            Ui::MsgBox(QStringLiteral("Log files not allowed, please choose a file name without a .log extension."),
                       Ui::Exclamation, title);
            continue;
        }
        // flags is this routine's own copy: a replace-or-append choice reaches FileOpen below, but
        // not the caller's flag word.
        const Check check = ExistenceCheck(path, flags, title);
        if (check == Check::Refuse)
            return false;
        if (check == Check::Accept)
            break;
    }

    // FileOpen has already shown the error. The caller's fileName is written only after this, so
    // it is unchanged whenever the result is False.
    if (file && !FileOpen(*file, path, flags))
        return false;
    fileName = (flags & FlagFullPath) ? path : FileNameOnly(path, false);
    return true;
}

bool FileAttrGet(const QString& path, int& attributes, bool report)
{
    const QFileInfo info(path);
    // exists() follows symbolic links, so a link whose target is gone counts as not found.
    // attributes is left alone on this path.
    if (path.isEmpty() || !info.exists()) {
        if (report)
            MMsgBox::ErrorMessageShow(QStringLiteral("Can't access '") + path + QStringLiteral("'."),
                                      RtError::Make(path.isEmpty() ? RtErr::BadFileName : RtErr::FileNotFound),
                                      QStringLiteral("File Open"), 48);
        return false;
    }
    // The bits add up: a read-only file named ".cfg" gives 32 + 1 + 2 = 35. AttrSystem is never
    // set here.
    int a = 0;
    if (info.isDir())
        a |= AttrDirectory;
    else
        a |= AttrArchive;
    if (!info.isWritable())
        a |= AttrReadOnly;
    if (info.fileName().startsWith(QLatin1Char('.')))
        a |= AttrHidden;
    attributes = a;
    return true;
}

QString AppFilePath(const QString& fileName, bool install)
{
    const ProgramOptions& options = ProgramOptions::Current();
    const QString& folder = install ? options.sInstallAreaName : options.sDataAreaName;
    if (fileName.startsWith(QLatin1Char('/')) || folder.isEmpty())
        return fileName;
    // Avoids a doubled "/": the folders "/data" and "/data/" both give "/data/x" for "x".
    if (folder.endsWith(QLatin1Char('/')))
        return folder + fileName;
    return folder + QLatin1Char('/') + fileName;
}

bool DefaultFileProvide(const QString& fileName)
{
    const QFileInfo own(AppFilePath(fileName, false));
    const QFileInfo shipped(AppFilePath(fileName, true));
    // The two paths are compared as text, without resolving links. QFile::copy never overwrites,
    // so a file that appears after this test is kept and the copy fails.
    if (own.exists() || !shipped.isFile() || own.absoluteFilePath() == shipped.absoluteFilePath())
        return true;
    if (!QFile::copy(shipped.filePath(), own.filePath()))
        return false;
    // The install folder's files may be read-only; the operator's copy is written by the program.
    QFile copy(own.filePath());
    // Adds the owner's bits to the permissions the copy has and takes none away.
    return copy.setPermissions(copy.permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString FileNameOnly(const QString& path, bool noExtension)
{
    // The extension is looked for in the file name only: a "." in a folder name is not one.
    QString name = NamePart(path);
    if (noExtension) {
        // Only the last extension goes: "a.tar.gz" gives "a.tar", while ".cfg" gives an empty
        // name.
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0)
            name.truncate(dot);
    }
    return name;
}

void PathSplit(const QString& path, QString& folder, QString& fileName)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) {
        folder.clear();
        fileName = path.left(kMaxNameLength);
        return;
    }
    // "/a/b.txt" gives "/a" and "b.txt"; for "/b.txt" the folder is empty, just as for a bare
    // name.
    folder = path.left(slash);
    fileName = path.mid(slash + 1, kMaxNameLength);
}

void ExtensionSplit(const QString& fileName, QString& base, QString& extension)
{
    // Searches the whole text, unlike FileNameOnly, so it expects a name without folders: "a.b/c"
    // would split into "a" and "b/c".
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        base = fileName;
        extension.clear();
        return;
    }
    base = fileName.left(dot);
    extension = fileName.mid(dot + 1, kMaxNameLength);
}

namespace {

// The mark of a working file: the attribute's name, and its value "Tavo " + the maker's process id.
constexpr const char* kWorkMark = "user.brevon.work";
const QByteArray kWorkMarkLead = QByteArrayLiteral("Tavo ");

// The folders working files are made in, the first that takes one.
QStringList WorkFolders()
{
    // The sweep walks this same list, so a folder added here is both used and cleaned.
    QStringList folders;
    const QString data = ProgramOptions::Current().sDataAreaName;
    if (!data.isEmpty())
        folders << data;
    folders << QDir::tempPath();
    return folders;
}

// The process that made the working file at path; 0 for a file without the mark.
pid_t WorkFileMaker(const QString& path)
{
    char value[32] = {};
    // Reads the mark of a link itself, not of its target. A value too long for the buffer makes
    // the call fail with -1, which the next test treats as no mark.
    const ssize_t size = ::lgetxattr(QFile::encodeName(path).constData(), kWorkMark, value, sizeof value - 1);
    if (size <= kWorkMarkLead.size())
        return 0;
    const QByteArray mark(value, int(size));
    if (!mark.startsWith(kWorkMarkLead))
        return 0;
    bool number = false;
    const long pid = mark.mid(kWorkMarkLead.size()).toLong(&number);
    // "Tavo 4711" gives 4711. Zero and negative numbers must not get through, because kill() takes
    // them as process groups.
    return number && pid > 0 ? pid_t(pid) : 0;
}

// The run lock this copy holds shared for its life.
int gRunLock = -1;

}  // namespace

QString TempFileName()
{
    // A unique file made on the spot: no name can be taken by another run or another program between
    // choosing the name and using it.
    for (const QString& folder : WorkFolders()) {
        // Qt replaces the six X characters, which is why the sweep looks for exactly six
        // characters in that position.
        QTemporaryFile temp(QDir(folder).filePath(QStringLiteral("TavoXXXXXX.tmp")));
        // Otherwise the file would vanish when temp goes out of scope, before the caller could use
        // the returned name.
        temp.setAutoRemove(false);
        if (!temp.open())
            continue;
        const QByteArray mark = kWorkMarkLead + QByteArray::number(qlonglong(::getpid()));
        ::fsetxattr(temp.handle(), kWorkMark, mark.constData(), size_t(mark.size()), 0);
        return temp.fileName();
    }
    return QString();
}

int StaleWorkFilesRemove(const QString& lockPath)
{
    QString path = lockPath;
    if (path.isEmpty()) {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (runtime.isEmpty())
            return 0;
        path = runtime + QStringLiteral("/Brevon-Tavo.lock");
    }
    // A flock lock belongs to the open file, not the process: on a second call the shared lock
    // still held here would make the exclusive request below fail.
    if (gRunLock >= 0)
        ::close(std::exchange(gRunLock, -1));
    // O_CLOEXEC keeps programs started from here from inheriting the descriptor and holding the
    // lock after this copy has ended. O_NOFOLLOW makes the open fail if the path is a symbolic
    // link.
    gRunLock = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (gRunLock < 0)
        return 0;
    // Does not wait: a shared lock held by another copy makes this fail at once. The folder list
    // is then empty and nothing is removed, but the shared lock is still taken at the end.
    const bool alone = ::flock(gRunLock, LOCK_EX | LOCK_NB) == 0;
    int removed = 0;
    for (const QString& folder : alone ? WorkFolders() : QStringList()) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList({QStringLiteral("Tavo??????.tmp")}, QDir::Files | QDir::Hidden | QDir::CaseSensitive)) {
            const QString file = dir.filePath(name);
            struct stat info {};
            // lstat looks at the entry itself, so a symbolic link, which QDir::Files lets through
            // when it points to a file, is skipped here.
            if (::lstat(QFile::encodeName(file).constData(), &info) != 0 || !S_ISREG(info.st_mode) ||
                info.st_uid != ::getuid())
                continue;
            const pid_t maker = WorkFileMaker(file);
            // Signal 0 only tests whether the process exists. ESRCH means it does not; any other
            // error, such as EPERM for another user's process, keeps the file. So does a process
            // number that has since been given to a new process.
            if (maker > 0 && ::kill(maker, 0) != 0 && errno == ESRCH && QFile::remove(file))
                ++removed;
        }
    }
    ::flock(gRunLock, LOCK_SH);
    // The descriptor stays open on purpose, as closing it would give up the shared lock.
    return removed;
}

}  // namespace MFiles
