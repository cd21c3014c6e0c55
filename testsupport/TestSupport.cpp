#include "testsupport/TestSupport.h"

#include "core/MFiles.h"
#include "core/ProgramOptions.h"
#include "platform/DaoDatabase.h"
#include "platform/DaoRecordset.h"
#include "platform/DaoTypes.h"
#include "platform/QtUi.h"
#include "testsupport/BoxWatch.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QWindow>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <optional>
#include <utility>
#include <vector>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

QString Rows(Dao::Database& db, const QString& sql, const QVariantList& params)
{
    auto rs = db.OpenRecordset(sql, Dao::RecordsetType::Snapshot, 0, params);
    QStringList rows;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        QStringList cells;
        for (int i = 0; i < rs->FieldCount(); ++i)
            cells << rs->Value(i).toString();
        rows << cells.join('|');
    }
    return rows.join(QStringLiteral(" / "));
}

QString SystemErrorText(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

namespace {

// The immutable flag of a file or folder set or cleared; false when it cannot be.
bool ImmutableSet(const QString& path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

// The calling thread's right to pass over file permissions (CAP_DAC_OVERRIDE) set aside or taken up
// again; it stays among the permitted ones. False when the thread does not have it.
bool PermissionOverride(bool on)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0 || !(data[0].permitted & (1u << CAP_DAC_OVERRIDE)))
        return false;
    if (on)
        data[0].effective |= 1u << CAP_DAC_OVERRIDE;
    else
        data[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
    return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

UnwritableFolder::UnwritableFolder(const QString& path, How how) : path_(path), how_(how)
{
    if (how == Immutable) {
        made_ = ImmutableSet(path, true);
        return;
    }
    made_ = QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::ExeOther);
    overrideSetAside_ = made_ && PermissionOverride(false);
}

UnwritableFolder::~UnwritableFolder()
{
    if (!made_)
        return;
    if (how_ == Immutable) {
        ImmutableSet(path_, false);
        return;
    }
    if (overrideSetAside_)
        PermissionOverride(true);
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                     QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

CLibraryLocaleScope::CLibraryLocaleScope(const char* name) : previous_(std::setlocale(LC_ALL, nullptr))
{
    ok = std::setlocale(LC_ALL, name) != nullptr;
    if (!ok)
        ADD_FAILURE() << "The system has no locale " << name << " (tools/ensure-deps.sh generates it)";
}

CLibraryLocaleScope::~CLibraryLocaleScope()
{
    std::setlocale(LC_ALL, previous_.constData());
}

QString SourceDir()
{
    return QStringLiteral(BREVON_SOURCE_DIR);
}

QString BinDir()
{
    return QStringLiteral(BREVON_BIN_DIR);
}

QString ShippedDir()
{
    return SourceDir() + QStringLiteral("/data");
}

QStringList FolderListing(const QString& folder)
{
    QStringList listing;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        listing << QStringLiteral("%1 %2 %3")
                       .arg(root.relativeFilePath(info.filePath()))
                       .arg(info.size())
                       .arg(info.lastModified().toMSecsSinceEpoch());
    }
    listing.sort();
    return listing;
}

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString KeyingChange(const QString& line)
{
    QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!fields.isEmpty())
        fields.removeFirst();
    if (!fields.isEmpty() && fields.last().startsWith(QLatin1Char('@')))
        fields.removeLast();
    return fields.join(QLatin1Char(' '));
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

namespace {

// The file opened through the engine alone, as another program opens it; null after a failure of the test.
sqlite3* ForeignOpen(const QString& path)
{
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << path.toStdString();
        sqlite3_close(raw);
        return nullptr;
    }
    // The other program knows the text collation of the layer's indexes, for the test's texts.
    sqlite3_create_collation_v2(
        raw, Dao::kTextCollation, SQLITE_UTF8, nullptr,
        [](void*, int lengthA, const void* a, int lengthB, const void* b) {
            return QString::fromUtf8(static_cast<const char*>(a), lengthA)
                .compare(QString::fromUtf8(static_cast<const char*>(b), lengthB), Qt::CaseInsensitive);
        },
        nullptr);
    return raw;
}

}  // namespace

void CommitsLeftInWal(const QString& path, const QByteArray& sql)
{
    sqlite3* raw = ForeignOpen(path);
    if (!raw)
        return;
    const QByteArray all = "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; " + sql;
    EXPECT_EQ(sqlite3_exec(raw, all.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(raw);
    EXPECT_GT(QFileInfo(path + "-wal").size(), 0) << "no commits left in the -wal";
}

void ChangeLeftUnfinished(const QString& path, const QByteArray& sql)
{
    // The change is made in a copy, whose file and journal are copied over the file as they stand in the
    // middle of it; the copy's change is then rolled back.
    QTemporaryDir writing;
    const QString copy = writing.filePath(QStringLiteral("writing"));
    ASSERT_TRUE(QFile::copy(path, copy));
    sqlite3* raw = ForeignOpen(copy);
    ASSERT_NE(raw, nullptr);
    const QByteArray change = "PRAGMA cache_size = 10; BEGIN; " + sql;
    EXPECT_EQ(sqlite3_exec(raw, change.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
    EXPECT_NE(ReadBytes(copy), ReadBytes(path)) << "the change did not reach the file";
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(copy, path));
    EXPECT_TRUE(QFile::copy(copy + "-journal", path + "-journal"));
    sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    EXPECT_GT(QFileInfo(path + "-journal").size(), 0) << "no change left in the -journal";
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

void FailIfStillStanding(QWidget* box, int ms)
{
    if (!box)
        return;
    QTimer::singleShot(ms, box, [box, ms] {
        if (!box->isVisible())
            return;
        const auto* message = qobject_cast<const QMessageBox*>(box);
        ADD_FAILURE() << "still standing after " << ms << " ms: "
                      << (message ? message->text() : box->windowTitle()).toStdString();
        if (auto* dialog = qobject_cast<QDialog*>(box))
            dialog->reject();
        else
            box->close();
    });
}

KeyboardComesLate::KeyboardComesLate() : had_(QGuiApplication::focusWindow())
{
    follow_ = QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, [this](QWindow* now) {
        const QWidget* modal = QApplication::activeModalWidget();
        if (late_ && now && had_ && now != had_ && modal && modal->windowHandle() == now) {
            had_->requestActivate();
            return;
        }
        if (now)
            had_ = now;
    });
}

KeyboardComesLate::~KeyboardComesLate()
{
    QObject::disconnect(follow_);
}

void KeyboardComesLate::Give()
{
    late_ = false;
    if (QWidget* modal = QApplication::activeModalWidget())
        modal->activateWindow();
}

// The boxes the window manager has not yet got to: each stands without being drawn (it takes no paint)
// until Draw.
class DrawingComesLate::Undrawn : public QObject {
public:
    std::vector<QPointer<QWidget>> boxes;
    bool late = true;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QWidget*>(watched);
        if (late && event->type() == QEvent::Show && box && box->isWindow() && box->isModal()) {
            box->setUpdatesEnabled(false);
            boxes.emplace_back(box);
        }
        return false;
    }
};

DrawingComesLate::DrawingComesLate() : undrawn_(std::make_unique<Undrawn>())
{
    QCoreApplication::instance()->installEventFilter(undrawn_.get());
}

DrawingComesLate::~DrawingComesLate()
{
    Draw();
}

void DrawingComesLate::Draw()
{
    undrawn_->late = false;
    for (const QPointer<QWidget>& box : std::exchange(undrawn_->boxes, {}))
        if (box)
            box->setUpdatesEnabled(true);
}

class BoxDrawn::Watch : public QObject {
public:
    qint64 at = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto* box = qobject_cast<QWidget*>(watched);
        if (at < 0 && event->type() == QEvent::Paint && box && box->isWindow() && box->isModal()) {
            QElapsedTimer now;
            now.start();
            at = now.msecsSinceReference();
        }
        return false;
    }
};

BoxDrawn::BoxDrawn() : watch_(std::make_unique<Watch>())
{
    QCoreApplication::instance()->installEventFilter(watch_.get());
}

BoxDrawn::~BoxDrawn() = default;

qint64 BoxDrawn::At() const
{
    return watch_->at;
}

quint64 WindowSystemStamp(qint64 monotonicMs)
{
    return quint32(quint64(monotonicMs));
}

quint64 WindowSystemStamp()
{
    QElapsedTimer now;
    now.start();
    return WindowSystemStamp(now.msecsSinceReference());
}

namespace {
// A key event as the window system hands it on, with its stamp: the shortcuts are tried first, a window that
// a modal box stands over drops it, and it reaches the window as a key from the window system does.
void StampedToKeyboardWindow(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text,
                             quint64 stamp)
{
    QWindow* window = QGuiApplication::focusWindow();
    if (!window) {
        // A release may find none: the press closed the box that had the keyboard.
        if (type == QEvent::KeyPress)
            ADD_FAILURE() << "no window has the keyboard for key " << key;
        return;
    }
    const QWindow* modal = QGuiApplication::modalWindow();
    if (modal && modal != window && !modal->isAncestorOf(window, QWindow::IncludeTransients))
        return;
    if (type == QEvent::KeyPress && qt_sendShortcutOverrideEvent(window, ulong(stamp), key, modifiers, text))
        return;
    QKeyEvent event(type, key, modifiers, text);
    event.setTimestamp(stamp);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QCoreApplication::instance()->notify(window, &event);
}
}  // namespace

void PressStampedInKeyboardWindow(int key, int modifiers, const QString& text, quint64 stamp)
{
    StampedToKeyboardWindow(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text, stamp);
    StampedToKeyboardWindow(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers), text, stamp);
}

// Where the busy window manager keeps the keys: a window of its own, which no box blocks, and to which the
// keys typed go through the window system, so that each gets its stamp as it is typed.
class KeysHeldByWindowManager::Pocket : public QWindow {
public:
    std::vector<std::unique_ptr<QKeyEvent>> keys;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            keys.emplace_back(static_cast<QKeyEvent*>(event->clone()));
            return true;
        }
        return QWindow::event(event);
    }
};

namespace {
KeysHeldByWindowManager::Pocket*& Holding()
{
    static KeysHeldByWindowManager::Pocket* holding = nullptr;
    return holding;
}
}  // namespace

KeysHeldByWindowManager::KeysHeldByWindowManager() : pocket_(std::make_unique<Pocket>())
{
    Holding() = pocket_.get();
}

KeysHeldByWindowManager::~KeysHeldByWindowManager()
{
    if (Holding() == pocket_.get())
        Holding() = nullptr;
}

void KeysHeldByWindowManager::HandOn()
{
    if (Holding() == pocket_.get())
        Holding() = nullptr;
    QWindow* now = QGuiApplication::focusWindow();
    if (!now) {
        ADD_FAILURE() << "no window has the keyboard for the keys the window manager held";
        return;
    }
    for (const std::unique_ptr<QKeyEvent>& key : std::exchange(pocket_->keys, {}))
        StampedToKeyboardWindow(key->type(), key->key(), key->modifiers(), key->text(), key->timestamp());
}

namespace {
// A key pressed and let go where the window system sends it, delivered at once; what it sets off (a box)
// comes from the event loop afterwards, as it does for a key from the X server, not inside this call.
void KeyToKeyboardWindow(int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    if (KeysHeldByWindowManager::Pocket* pocket = Holding(); pocket && QApplication::activeModalWidget()) {
        // Kept from every window: a window of the box's own is one no box blocks.
        pocket->setTransientParent(QApplication::activeModalWidget()->windowHandle());
        qt_handleKeyEvent(pocket, QEvent::KeyPress, key, modifiers, text);
        qt_handleKeyEvent(pocket, QEvent::KeyRelease, key, modifiers, text);
        return;
    }
    QWindow* window = QGuiApplication::focusWindow();
    if (!window) {
        ADD_FAILURE() << "no window has the keyboard for key " << key;
        return;
    }
    qt_handleKeyEvent(window, QEvent::KeyPress, key, modifiers, text);
    if (QWindow* now = QGuiApplication::focusWindow())
        qt_handleKeyEvent(now, QEvent::KeyRelease, key, modifiers, text);
}
}  // namespace

void TypeIntoKeyboardWindow(const QString& text)
{
    // A printable ASCII character's key code is the character's own, its letters' the capital's.
    for (const QChar c : text) {
        if (c == QLatin1Char('\r'))
            PressInKeyboardWindow(Qt::Key_Return);
        else
            KeyToKeyboardWindow(c.toUpper().unicode(), Qt::NoModifier, QString(c));
    }
}

void BoxesComeUpAndAreAnsweredLater(ObservedBackend& ui, int giveMs, int answerMs, BusyWindowManager busy,
                                    const QString& typedAsItComes, int* standingAtAnswer)
{
    ui.atBox = [=](const QString& title, const QString& text) {
        DrawingComesLate drawing;
        std::optional<KeyboardComesLate> late;
        std::optional<KeysHeldByWindowManager> held;
        if (busy == BusyWindowManager::KeyboardStays)
            late.emplace();
        else
            held.emplace();
        QObject standing;  // the timers go with the box
        if (!typedAsItComes.isEmpty())
            QTimer::singleShot(100, &standing, [typedAsItComes] { TypeIntoKeyboardWindow(typedAsItComes); });
        QTimer::singleShot(giveMs, &standing, [&drawing, &late, &held] {
            drawing.Draw();
            if (late)
                late->Give();
            if (held)
                held->HandOn();
        });
        QTimer::singleShot(answerMs, &standing, [title, standingAtAnswer] {
            const QWidget* box = QApplication::activeModalWidget();
            if (standingAtAnswer && box && box->isVisible() && box->windowTitle() == title)
                ++*standingAtAnswer;
            PressInKeyboardWindow(Qt::Key_Return);
        });
        Ui::QtBackend().MessageBox(text, Ui::OKOnly, title);
    };
}

TypedAroundBoxes TypeAKeyAtATime(const QString& text, int intervalMs, const std::function<bool()>& done,
                                 int timeoutMs)
{
    TypedAroundBoxes met;
    qsizetype typed = 0;
    bool boxCame = false;
    QElapsedTimer sinceFirst;
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, [&] {
        if (typed == text.size())
            return typist.stop();
        // The first key brings the box up: the next ones wait for it, however busy the machine.
        boxCame = boxCame || QApplication::activeModalWidget();
        if (typed == 1 && !boxCame && sinceFirst.elapsed() < 10000)
            return;
        // While no window of the program has the keyboard (a box just went), the operator's keys would
        // go to another program's: he waits for it to come back.
        if (!QGuiApplication::focusWindow())
            return;
        if (typed == 0)
            sinceFirst.start();
        if (const QWidget* box = QApplication::activeModalWidget()) {
            if (QGuiApplication::focusWindow() == box->windowHandle())
                ++met.atBox;
            else
                ++met.beforeBoxHadKeyboard;
        }
        TypeIntoKeyboardWindow(text.mid(typed++, 1));
    });
    typist.start(intervalMs);
    EXPECT_TRUE(WaitFor([&] { return !typist.isActive() && !QApplication::activeModalWidget() && done(); }, timeoutMs));
    return met;
}

TypedInto::TypedInto(QWidget* widget)
{
    widget->installEventFilter(this);
}

bool TypedInto::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
        text += static_cast<QKeyEvent*>(event)->text();
    return false;
}

void PressInKeyboardWindow(int key, int modifiers)
{
    const bool typesText = !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QString text = !typesText                                           ? QString()
                         : key == Qt::Key_Return || key == Qt::Key_Enter ? QStringLiteral("\r")
                         : key == Qt::Key_Escape                          ? QStringLiteral("\x1b")
                                                                          : QString();
    KeyToKeyboardWindow(key, Qt::KeyboardModifiers(modifiers), text);
}

namespace {
const char kKilledRun[] = "BREVON_KILLED_RUN";
const QByteArray kHalfWay = "\nhalf-way: ";
}  // namespace

bool KilledRunChild()
{
    return qEnvironmentVariableIsSet(kKilledRun);
}

void KilledRunHalfWay(const QString& file)
{
    std::printf("%s%s\n", kHalfWay.constData(), qPrintable(file));
    std::fflush(stdout);
    for (;;)
        pause();
}

QString KillHalfWay(const char* test, QString* details)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kKilledRun), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + QLatin1String(test)});
    QByteArray output;
    QString file;
    for (QDeadlineTimer deadline(300000); file.isEmpty() && !deadline.hasExpired() && child.state() != QProcess::NotRunning;) {
        child.waitForReadyRead(1000);
        output += child.readAllStandardOutput();
        const qsizetype at = output.indexOf(kHalfWay);
        const qsizetype end = at >= 0 ? output.indexOf('\n', at + kHalfWay.size()) : -1;
        if (end > 0)
            file = QString::fromLocal8Bit(output.mid(at + kHalfWay.size(), end - at - kHalfWay.size()));
    }
    if (child.state() != QProcess::NotRunning)
        ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished(60000);
    if (child.exitStatus() != QProcess::CrashExit)
        file.clear();  // the child came to its end unkilled
    if (details)
        *details = QString::fromLocal8Bit(output + child.readAllStandardError());
    return file;
}

namespace {

// Forks; the child runs prepare and then body, sends what body put in its argument back through a
// pipe and ends with body's result.
int RunInChild(const std::function<bool()>& prepare, const std::function<int(QByteArray&)>& body,
               QByteArray* output)
{
    int ends[2];
    if (pipe(ends) != 0)
        return -1;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        if (prepare && !prepare())
            _exit(125);
        QByteArray out;
        const int result = body(out);
        for (qsizetype sent = 0; sent < out.size();) {
            const ssize_t n = write(ends[1], out.constData() + sent, size_t(out.size() - sent));
            if (n <= 0)
                _exit(255);
            sent += n;
        }
        _exit(result);
    }
    close(ends[1]);
    QByteArray out;
    char buffer[4096];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, n);
    close(ends[0]);
    if (output)
        *output = out;
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

}  // namespace

int InChildProcess(const std::function<int()>& body)
{
    return RunInChild({}, [&](QByteArray&) { return body(); }, nullptr);
}

int InChildProcess(const std::function<int(QByteArray&)>& body, QByteArray& output)
{
    return RunInChild({}, body, &output);
}

QString WorkingFileOfAnEndedRun(const QString& folder)
{
    QByteArray made;
    const int code = InChildProcess(
        [&folder](QByteArray& path) {
            ProgramOptions::Current().sDataAreaName = folder;
            path = QFile::encodeName(MFiles::TempFileName());
            return 0;
        },
        made);
    return code == 0 ? QFile::decodeName(made) : QString();
}

int WithFileSizeLimit(qint64 limit, const std::function<int(QByteArray&)>& body, QByteArray* output)
{
    return RunInChild(
        [limit] {
            std::signal(SIGXFSZ, SIG_IGN);  // the write then fails instead of ending the process
            const rlimit size{rlim_t(limit), rlim_t(limit)};
            return setrlimit(RLIMIT_FSIZE, &size) == 0;
        },
        body, output);
}

int UnderFileSizeLimit(qint64 limit, const std::function<int()>& body)
{
    return WithFileSizeLimit(limit, [&](QByteArray&) { return body(); });
}

StderrLeft::StderrLeft(QProcess& process, How how)
{
    int ends[2];
    if (how == PipeWithoutReader && pipe2(ends, O_CLOEXEC) == 0) {
        close(ends[0]);
        writer_ = ends[1];
    }
    // In the child, between fork and exec: only calls safe there.
    process.setChildProcessModifier([writer = writer_] {
        std::signal(SIGPIPE, SIG_DFL);
        if (writer >= 0)
            dup2(writer, STDERR_FILENO);
        else
            close(STDERR_FILENO);
    });
}

StderrLeft::~StderrLeft()
{
    if (writer_ >= 0)
        close(writer_);
}

bool DescriptorTargetsUntilEnd(QProcess& process, int fd, int timeoutMs, QStringList& seen)
{
    if (!process.waitForStarted(timeoutMs))
        return false;
    const QByteArray link = QStringLiteral("/proc/%1/fd/%2").arg(process.processId()).arg(fd).toLocal8Bit();
    QElapsedTimer timer;
    timer.start();
    while (!process.waitForFinished(2)) {
        if (timer.elapsed() > timeoutMs) {
            process.kill();
            process.waitForFinished();
            return false;
        }
        char target[4096];
        const ssize_t n = readlink(link.constData(), target, sizeof target);
        const QString name = n > 0 ? QString::fromLocal8Bit(target, qsizetype(n)) : QString();
        if (!name.isEmpty() && !seen.contains(name))
            seen << name;
    }
    return true;
}

int ProgramUnderFileSizeLimit(qint64 limit, const QString& program, const QStringList& arguments,
                              const QProcessEnvironment& environment, int timeoutSeconds)
{
    // Its output goes to a file that already holds limit bytes, as a program started with its output
    // appended to a log file may find it: each message it writes goes past the limit, also those Qt writes
    // (here its plugin reports) while the application object is made, before any code of the program runs.
    QTemporaryFile output;
    if (!output.open() || output.write(QByteArray(limit, '.')) != limit || !output.flush())
        return 127;
    const int outputFd = output.handle();
    QProcessEnvironment programEnvironment = environment;
    programEnvironment.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));
    // Everything the program is started with is made here: between fork and exec only calls that are
    // safe in a forked copy of a threaded process are made.
    std::vector<QByteArray> texts;
    texts.push_back(QFile::encodeName(program));
    for (const QString& argument : arguments)
        texts.push_back(argument.toLocal8Bit());
    const qsizetype argCount = qsizetype(texts.size());
    for (const QString& entry : programEnvironment.toStringList())
        texts.push_back(entry.toLocal8Bit());
    std::vector<char*> argv, envp;
    for (qsizetype i = 0; i < qsizetype(texts.size()); ++i)
        (i < argCount ? argv : envp).push_back(texts[size_t(i)].data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    return WithFileSizeLimit(limit, [&](QByteArray&) {
        std::signal(SIGXFSZ, SIG_DFL);
        const pid_t run = fork();
        if (run == 0) {
            dup2(outputFd, STDOUT_FILENO);
            dup2(outputFd, STDERR_FILENO);
            alarm(unsigned(timeoutSeconds));
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        int status = 0;
        if (run < 0 || waitpid(run, &status, 0) != run)
            return 127;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    });
}

}  // namespace TestSupport
