/*
 * Checks how paths are built and split, how working files are made and cleared away, and how the
 * file and folder dialogs answer. The dialog tests run without an operator: answers are queued on
 * scope.ui first, the call under test takes them in the order queued, and Records() then shows the
 * dialogs and messages that came up. A queue must therefore match the expected sequence, such as
 * file name, OK for a message, second file name. The records pile up until ClearRecords, so an
 * index into them counts from the last clearing. The number given to FileDialogOpen is a sum of
 * bits, and the tests pin down what the combinations do.
 */
#include "core/MFiles.h"
#include "core/MFolderBrowser.h"
#include "core/tests/WindowsFixture.h"
#include "testsupport/StuckFifo.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using MFiles::FileDialogOpen;

// The second argument picks the folder: false the data folder, true the install folder. A slash is
// put between folder and name only where the folder lacks one, so "/home/op/Data" and
// "/opt/brevon/" both give one slash. An absolute name is returned unchanged, and with an empty
// folder the name stays relative instead of becoming "/Tavo.ini".
TEST_F(WindowsTest, AppFilePathJoinsProgramFolders)
{
    ProgramOptions& options = ProgramOptions::Current();
    options.sDataAreaName = QStringLiteral("/home/op/Data");
    options.sInstallAreaName = QStringLiteral("/opt/brevon/");
    EXPECT_EQ(MFiles::AppFilePath("Tavo.ini", false), "/home/op/Data/Tavo.ini");
    EXPECT_EQ(MFiles::AppFilePath("ReadMe.txt", true), "/opt/brevon/ReadMe.txt");
    EXPECT_EQ(MFiles::AppFilePath("/etc/x.ini", false), "/etc/x.ini");
    EXPECT_EQ(MFiles::AppFilePath("Logs/My.log", false), "/home/op/Data/Logs/My.log");  // case kept
    options.sDataAreaName.clear();
    EXPECT_EQ(MFiles::AppFilePath("Tavo.ini", false), "Tavo.ini");
}

TEST(MFiles, PathPartsSplit)
{
    EXPECT_EQ(MFiles::FileNameOnly("/logs/my.log", false), "my.log");
    EXPECT_EQ(MFiles::FileNameOnly("/logs/my.log", true), "my");
    EXPECT_EQ(MFiles::FileNameOnly("/my.dir/file", true), "file");  // a "." in a folder name is no extension
    EXPECT_EQ(MFiles::FileNameOnly("/My.Logs/MyLog.log", true), "MyLog");
    EXPECT_EQ(MFiles::FileNameOnly("plain", true), "plain");

    // The slash between the parts belongs to neither. For "/a.log" this leaves an empty folder,
    // the same as for "a.log", so the two parts alone cannot tell a file in the root from one with
    // no folder.
    const struct {
        const char* path;
        const char* folder;
        const char* name;
    } splits[] = {
        {"/logs/a.log", "/logs", "a.log"},
        {"a.log", "", "a.log"},
        {"/a.log", "", "a.log"},
        {"rel/sub/b", "rel/sub", "b"},
    };
    for (const auto& c : splits) {
        // Both start as "x" so that an output the call fails to set shows up where an empty string
        // is expected.
        QString folder = "x", name = "x";
        MFiles::PathSplit(c.path, folder, name);
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
    }

    QString base, extension;
    // The last dot divides the name: "a.b.c" gives "a.b" and "c". The same variables go into the
    // next call, so "abc" also proves that the earlier "c" is cleared when there is no extension.
    MFiles::ExtensionSplit("a.b.c", base, extension);
    EXPECT_EQ(base, "a.b");
    EXPECT_EQ(extension, "c");
    MFiles::ExtensionSplit("abc", base, extension);
    EXPECT_EQ(base, "abc");
    EXPECT_EQ(extension, "");
}

// Input is description and patterns in turn, parted by "|". Semicolons between patterns become
// spaces and the pairs are joined with ";;", as Qt expects. "*.*" must become "*", because Qt
// would match only names with a dot. A pattern already in the description is not doubled, and text
// without any "|" passes through as it is.
TEST(MFiles, FilterPairsBecomeQtFilters)
{
    EXPECT_EQ(MFiles::FilterToQt(""), "All Files (*)");
    EXPECT_EQ(MFiles::FilterToQt("All Files (*.*)|*.*"), "All Files (*)");
    EXPECT_EQ(MFiles::FilterToQt("ADIF Files|*.adi;*.adif|Text|*.txt"), "ADIF Files (*.adi *.adif);;Text (*.txt)");
    EXPECT_EQ(MFiles::FilterToQt("Logs (*.log)"), "Logs (*.log)");
}

TEST_F(WindowsTest, TempFilesAreNewFilesInTheDataFolder)
{
    // The call creates the file as well as naming it, which is what keeps a second call from
    // getting the same name. Whoever asks for a name therefore has a file to remove, as the loop
    // below does.
    const QString a = MFiles::TempFileName();
    const QString b = MFiles::TempFileName();
    ASSERT_FALSE(a.isEmpty());
    EXPECT_NE(a, b);
    for (const QString& path : {a, b}) {
        const QFileInfo info(path);
        EXPECT_TRUE(info.exists()) << path.toStdString();
        EXPECT_EQ(info.absolutePath(), QFileInfo(data.path()).absoluteFilePath());
        EXPECT_TRUE(info.fileName().startsWith("Tavo")) << path.toStdString();
        EXPECT_TRUE(info.fileName().endsWith(".tmp")) << path.toStdString();
        QFile::remove(path);
    }
}

// Working files of a run killed part-way (kill -9 leaves no chance to remove them) go at the next start,
// and nothing else: not a file of the operator's named like one, not one whose maker still runs, not a
// link, and nothing at all while another copy of the program runs.
TEST_F(WindowsTest, TheNextStartRemovesTheWorkingFilesOfAKilledRun)
{
    // A copy of the program killed while it had working files: a process that made them and ended.
    const auto killedRun = [this] { return TestSupport::WorkingFileOfAnEndedRun(data.path()); };
    const QString stale = killedRun();
    ASSERT_TRUE(QFileInfo(stale).fileName().startsWith("Tavo")) << qPrintable(stale);
    const QString inUse = MFiles::TempFileName();  // this process runs
    // This name has the same start and ending as a working file, so those two alone must not be
    // enough for a file to be removed.
    const QString operators = data.filePath("TavoMyNote.tmp");
    TestSupport::WriteBytes(operators, "the operator's own");
    const QString link = data.filePath("TavoLinked.tmp");
    // The link itself is named like a working file and points to one that may go. The target is to
    // be removed in its own right, while the link stays.
    ASSERT_TRUE(QFile::link(killedRun(), link));
    const QString renamed = data.filePath("Kept.tmp");
    // Made by an ended run too, but no longer under a working file's name, so it has to be kept.
    ASSERT_TRUE(QFile::rename(killedRun(), renamed));

    // Another copy runs: nothing goes.
    const QString lock = data.filePath("run.lock");
    // A flock lock belongs to the open file, not to the process, so this second open stands in for
    // another running copy although it is made here. Closing it gives the lock up again.
    const int other = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_SH), 0);
    EXPECT_EQ(MFiles::StaleWorkFilesRemove(lock), 0);
    EXPECT_TRUE(QFileInfo::exists(stale));
    ::close(other);

    // Alone: the killed run's file goes, every other stays; this copy now holds the lock against the next.
    EXPECT_EQ(MFiles::StaleWorkFilesRemove(lock), 2);  // its own, and the one the link pointed to
    EXPECT_FALSE(QFileInfo::exists(stale));
    for (const QString& kept : {inUse, operators, renamed})
        EXPECT_TRUE(QFileInfo::exists(kept)) << qPrintable(kept);
    // The link now points to nothing, and exists() follows links and would report false, so the
    // link itself is asked for.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    const int next = ::open(QFile::encodeName(lock).constData(), O_RDWR);
    // An exclusive request fails against a shared lock as well as an exclusive one, so this proves
    // that a lock is still held after the call, not which kind. LOCK_NB makes the request fail at
    // once instead of waiting for ever.
    EXPECT_NE(::flock(next, LOCK_EX | LOCK_NB), 0);
    ::close(next);
    QFile::remove(inUse);
}

// A working file of an ended run that another user owns is that user's: the start removes only its own
// user's, beside it.
TEST_F(WindowsTest, TheNextStartKeepsAWorkingFileOfAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user takes root";
    const QString theirs = TestSupport::WorkingFileOfAnEndedRun(data.path());
    const QString mine = TestSupport::WorkingFileOfAnEndedRun(data.path());
    ASSERT_FALSE(theirs.isEmpty());
    ASSERT_FALSE(mine.isEmpty());
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), kNobody, kNobody), 0);

    // Both files come from ended runs in the same folder and differ only in their owner, so the
    // count of 1 can only come from the ownership check.
    EXPECT_EQ(MFiles::StaleWorkFilesRemove(data.filePath("run.lock")), 1);
    EXPECT_TRUE(QFileInfo::exists(theirs));
    EXPECT_FALSE(QFileInfo::exists(mine));
}

// Make writes a file and returns its path, while In only builds a path, which lets a test name a
// file that does not exist. The default content "old" lets the tests tell appending from
// replacing.
class FileDialogTest : public WindowsTest {
protected:
    QString Make(const QString& name, const QByteArray& content = "old\r\n")
    {
        const QString path = data.path() + '/' + name;
        TestSupport::WriteBytes(path, content);
        return path;
    }
    QString In(const QString& name) const { return data.path() + '/' + name; }
};

TEST_F(FileDialogTest, ChoosesWithoutOpeningAndHandsBackThePath)
{
    // The name goes both ways: on entry it is the suggestion shown in the dialog, and after True
    // it holds the choice.
    QString name = "suggested.log";
    scope.ui.PushText(In("Chosen.log"));
    ASSERT_TRUE(FileDialogOpen(256, data.path(), name, "", nullptr, nullptr, "Open Log"));
    EXPECT_EQ(name, In("Chosen.log"));
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].title, "Open Log");
    EXPECT_EQ(scope.ui.Records()[0].style, Ui::KindOpenFile);
    EXPECT_EQ(scope.ui.Records()[0].text, "suggested.log");

    // Without the full-path bit the bare name comes back; a relative answer is taken in the start folder.
    scope.ui.PushText("other.txt");
    ASSERT_TRUE(FileDialogOpen(0, data.path(), name, "", nullptr, nullptr, "Pick"));
    EXPECT_EQ(name, "other.txt");

    // Cancelling the dialog, or an empty name, is a quiet False.
    scope.ui.ClearRecords();
    scope.ui.PushCancel();
    EXPECT_FALSE(FileDialogOpen(256, data.path(), name, "", nullptr, nullptr, "Pick"));
    // An answer of blanks counts as empty, so it ends like a cancel rather than naming a file.
    scope.ui.PushText("   ");
    EXPECT_FALSE(FileDialogOpen(256, data.path(), name, "", nullptr, nullptr, "Pick"));
    EXPECT_EQ(scope.ui.Records().size(), 2);  // the two dialogs, no message
}

TEST_F(FileDialogTest, SaveDialogForWriteAppendAndSaveBits)
{
    // Any one of the bits 1, 2 and 1024 turns the dialog into a save dialog; with 256 alone or
    // with 4 it stays an open dialog. The queued cancel ends the call after its one dialog, so the
    // style is all that is tested.
    const struct {
        int flags;
        int kind;
    } cases[] = {{256, Ui::KindOpenFile}, {1 | 256, Ui::KindSaveFile}, {2 | 256, Ui::KindSaveFile},
                 {1024 | 256, Ui::KindSaveFile}, {4 | 256, Ui::KindOpenFile}};
    for (const auto& c : cases) {
        scope.ui.ClearRecords();
        scope.ui.PushCancel();
        QString name;
        FileDialogOpen(c.flags, data.path(), name, "", nullptr, nullptr, "T");
        ASSERT_EQ(scope.ui.Records().size(), 1);
        EXPECT_EQ(scope.ui.Records()[0].style, c.kind) << c.flags;
    }
}

TEST_F(FileDialogTest, LogNamesRefusedWithFlag512)
{
    // The extension is compared without regard to case, and only the last one counts: "x.log.bak"
    // ends in "bak" and is accepted.
    for (const char* refused : {"X.LOG", "x.Log"}) {
        scope.ui.ClearRecords();
        QString name;
        scope.ui.PushText(In(refused));
        scope.ui.PushOK();
        scope.ui.PushText(In("x.log.bak"));
        ASSERT_TRUE(FileDialogOpen(512 | 256, data.path(), name, "", nullptr, nullptr, "Export"));
        EXPECT_EQ(name, In("x.log.bak"));
        ASSERT_EQ(scope.ui.Records().size(), 3);  // dialog, message, dialog again
        EXPECT_EQ(scope.ui.Records()[1].text,
                  "Log files not allowed, please choose a file name without a .log extension.");
        EXPECT_EQ(scope.ui.Records()[1].title, "Export");
        EXPECT_EQ(scope.ui.Records()[1].style, 48);
    }
}

TEST_F(FileDialogTest, DefaultExtensionLooksOnlyAtTheNamePart)
{
    // The dot in this folder's name is the trap: a search for the last dot in the whole path would
    // take "dir/report" for an extension and leave ".xls" off.
    QDir(data.path()).mkdir("my.dir");
    const struct {
        const char* answer;
        const char* expected;
    } cases[] = {
        {"report", "report.xls"},
        {"report.txt", "report.txt"},
        {"my.dir/report", "my.dir/report.xls"},
    };
    for (const auto& c : cases) {
        QString name;
        scope.ui.PushText(In(c.answer));
        ASSERT_TRUE(FileDialogOpen(256, data.path(), name, "", nullptr, nullptr, "Excel", "xls"));
        EXPECT_EQ(name, In(c.expected)) << c.answer;
    }
}

TEST_F(FileDialogTest, ExistingFileAppendReplaceOrCancel)
{
    const QString path = Make("session.txt");
    // 562: append on request, replace on request, cancel leaves the file closed and untouched.
    {
        // 562 is 512 + 32 + 16 + 2. Without 256 the bare "session.txt" comes back, although the
        // file opened is the one at the full path. The three blocks share one file on disk and
        // must run in this order, since each builds on the content the one before it left.
        QFile file;
        QString name;
        scope.ui.PushText(path);
        scope.ui.PushText("Append");
        ASSERT_TRUE(FileDialogOpen(562, data.path(), name, "", &file, nullptr, "Record"));
        ASSERT_TRUE(file.isOpen());
        file.write("new\r\n");
        file.close();
        EXPECT_EQ(TestSupport::ReadBytes(path), "old\r\nnew\r\n");
        EXPECT_EQ(name, "session.txt");
        const Ui::Record& question = scope.ui.Records()[1];
        EXPECT_EQ(question.title, " Append/Replace File");
        EXPECT_EQ(question.text, "FileAppend");
    }
    {
        QFile file;
        QString name;
        scope.ui.PushText(path);
        scope.ui.PushOK();  // the default button: Replace
        ASSERT_TRUE(FileDialogOpen(562, data.path(), name, "", &file, nullptr, "Record"));
        ASSERT_TRUE(file.isOpen());
        file.write("fresh\r\n");
        file.close();
        EXPECT_EQ(TestSupport::ReadBytes(path), "fresh\r\n");
    }
    {
        QFile file;
        QString name;
        scope.ui.PushText(path);
        // The second answer cancels the question, not the dialog. The content is still "fresh", so
        // the file must not be opened for replacing before the question is answered.
        scope.ui.PushCancel();
        EXPECT_FALSE(FileDialogOpen(562, data.path(), name, "", &file, nullptr, "Record"));
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(TestSupport::ReadBytes(path), "fresh\r\n");
    }
}

TEST_F(FileDialogTest, ExistingFileQuestionsAndRefusals)
{
    const QString path = Make("book.xls");
    QString name;

    // 1840: "exists, replace it?" under the program's title; No ends with False.
    scope.ui.PushText(path);
    scope.ui.PushNo();
    EXPECT_FALSE(FileDialogOpen(1840, data.path(), name, "", nullptr, nullptr, "Excel"));
    EXPECT_EQ(scope.ui.Records()[1].text, path + " exists, replace it?");
    EXPECT_EQ(scope.ui.Records()[1].style, 36);
    scope.ui.PushText(path);
    scope.ui.PushYes();
    // 1840 is 1024 + 512 + 256 + 32 + 16. With no file object passed, Yes only hands back the
    // path, and the replacing is left to the caller.
    EXPECT_TRUE(FileDialogOpen(1840, data.path(), name, "", nullptr, nullptr, "Excel"));
    EXPECT_EQ(name, path);

    // Check-exists with report: refused at once.
    scope.ui.ClearRecords();
    scope.ui.PushText(path);
    // Bit 128 adds the message. No answer follows the path in the queue because the call ends here
    // and does not return to the dialog.
    EXPECT_FALSE(FileDialogOpen(16 | 128 | 256, data.path(), name, "", nullptr, nullptr, "New File"));
    ASSERT_EQ(scope.ui.Records().size(), 2);
    EXPECT_EQ(scope.ui.Records()[1].text, path + " already exists.");
    EXPECT_EQ(scope.ui.Records()[1].title, "New File");

    // A folder is never a file: the dialog comes back.
    scope.ui.ClearRecords();
    // The folder exists and bit 16 is set, yet the folder message appears, so that check has to
    // come before the one for existing files.
    scope.ui.PushText(data.path());
    scope.ui.PushOK();
    scope.ui.PushText(In("fresh.xls"));
    EXPECT_TRUE(FileDialogOpen(16 | 256, data.path(), name, "", nullptr, nullptr, "New File"));
    EXPECT_EQ(scope.ui.Records()[1].text, data.path() + " is a folder, please choose a file name.");
}

TEST_F(FileDialogTest, MissingFileReportedOrQuiet)
{
    QString name;
    // 392: "not found." and the dialog again.
    scope.ui.PushText(In("missing.adi"));
    scope.ui.PushOK();
    scope.ui.PushText(Make("present.adi"));
    // 392 is 256 + 128 + 8: with 128 the missing file is reported and the operator may choose
    // again. Bit 8 without it, as below, ends the call with no message.
    ASSERT_TRUE(FileDialogOpen(392, data.path(), name, "", nullptr, nullptr, "Import"));
    EXPECT_EQ(name, In("present.adi"));
    EXPECT_EQ(scope.ui.Records()[1].text, In("missing.adi") + " not found.");
    EXPECT_EQ(scope.ui.Records()[1].style, 48);

    // 8 alone: a quiet False.
    scope.ui.ClearRecords();
    scope.ui.PushText(In("missing.adi"));
    EXPECT_FALSE(FileDialogOpen(8, data.path(), name, "", nullptr, nullptr, "Import"));
    EXPECT_EQ(scope.ui.Records().size(), 1);
}

TEST_F(FileDialogTest, ReadOpensAndOpenFailureIsReported)
{
    const QString path = Make("cw.txt", "CQ CQ\r\n");
    QFile file;
    QString name;
    scope.ui.PushText(path);
    ASSERT_TRUE(FileDialogOpen(4, data.path(), name, "", &file, nullptr, "Send File"));
    ASSERT_TRUE(file.isOpen());
    EXPECT_EQ(file.readAll(), "CQ CQ\r\n");
    file.close();

    scope.ui.ClearRecords();
    // Bit 8 is not set, so the missing file is not caught beforehand and it is the failed open
    // that gets reported, under a title of its own instead of the caller's "Send File".
    scope.ui.PushText(In("nofolder/x.txt"));
    EXPECT_FALSE(FileDialogOpen(4, data.path(), name, "", &file, nullptr, "Send File"));
    EXPECT_FALSE(file.isOpen());
    ASSERT_EQ(scope.ui.Records().size(), 2);
    EXPECT_EQ(scope.ui.Records()[1].title, "File Open");
    EXPECT_TRUE(scope.ui.Records()[1].text.startsWith("Couldn't open " + In("nofolder/x.txt") + ".\r\n("))
        << scope.ui.Records()[1].text.toStdString();
}

// A file chosen to be read (opened by the dialog, or to be opened by the caller) that is no regular file
// is refused as a folder is, and the dialog comes back; it is never opened: a FIFO's open would wait for
// a writer. A symbolic link to a file is that file.
TEST_F(FileDialogTest, AFileToReadThatIsNoRegularFileIsRefusedUnopened)
{
    StuckFifo fifo(In("pipe.adi"));
    ASSERT_FALSE(fifo.Path().isEmpty());
    const QString target = Make("cw.txt", "CQ CQ\r\n");
    ASSERT_TRUE(QFile::link(target, In("link.txt")));
    // 4 | 256 has the dialog open the file, and 392 leaves that to the caller. The refusal must be
    // the same for both, because a FIFO handed back by name would block the caller instead.
    for (const int flags : {4 | 256, 392}) {
        SCOPED_TRACE(flags);
        scope.ui.ClearRecords();
        scope.ui.PushText(fifo.Path());
        scope.ui.PushOK();
        scope.ui.PushText(In("link.txt"));
        QFile file;
        QString name;
        ASSERT_TRUE(FileDialogOpen(flags, data.path(), name, "", &file, nullptr, "Send File"));
        EXPECT_EQ(name, In("link.txt"));
        ASSERT_EQ(scope.ui.Records().size(), 3);
        EXPECT_EQ(scope.ui.Records()[1].text, "'" + fifo.Path() + "' is not a regular file, please choose a file name.");
        EXPECT_EQ(scope.ui.Records()[1].title, "Send File");
        EXPECT_EQ(scope.ui.Records()[1].style, 48);
        EXPECT_EQ(scope.ui.Records()[2].style, Ui::KindOpenFile);
        EXPECT_EQ(file.isOpen(), (flags & MFiles::FlagRead) != 0);
    }
    EXPECT_FALSE(fifo.Opened());
}

TEST_F(FileDialogTest, CurrentFolderRestored)
{
    const QString before = QDir::currentPath();
    QDir::setCurrent(data.path());
    // Read back rather than taken from data.path(), since the system may report the same folder by
    // another path, for instance with links resolved.
    const QString inside = QDir::currentPath();
    QString name;
    scope.ui.PushText(In("a.txt"));
    FileDialogOpen(256, install.path(), name, "", nullptr, nullptr, "T");
    EXPECT_EQ(QDir::currentPath(), inside);
    // The current folder belongs to the whole process, so it is put back for the tests that run
    // after this one.
    QDir::setCurrent(before);
}

// The start folder is what the record shows as its text. A cancel empties the variable, so a
// caller that wants to keep its earlier folder has to pass a copy.
TEST_F(WindowsTest, FolderBrowseAnswers)
{
    QString folder = "stale";
    scope.ui.PushText(data.path());
    ASSERT_TRUE(MFolderBrowser::FolderBrowse(install.path(), "Select a folder for backups", folder));
    EXPECT_EQ(folder, QDir::cleanPath(data.path()));
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].style, Ui::KindFolder);
    EXPECT_EQ(scope.ui.Records()[0].title, "Select a folder for backups");
    EXPECT_EQ(scope.ui.Records()[0].text, install.path());

    scope.ui.PushCancel();
    EXPECT_FALSE(MFolderBrowser::FolderBrowse(install.path(), "Select a folder for LoTW files", folder));
    EXPECT_EQ(folder, "");
}
