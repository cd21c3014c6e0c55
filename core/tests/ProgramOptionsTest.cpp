#include "core/ProgramOptions.h"
#include "platform/SettingsStore.h"
#include "testsupport/StuckFifo.h"
#include "testsupport/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// A clean start: no settings, no environment, a scripted Ui.
class ProgramOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedInstall_ = qgetenv("BREVON");
        savedData_ = qgetenv("BREVONDATA");
        savedXdgData_ = qgetenv("XDG_DATA_HOME");
        qunsetenv("BREVON");
        qunsetenv("BREVONDATA");
        ASSERT_TRUE(dir_.isValid());
        qputenv("XDG_DATA_HOME", Path("share").toUtf8());
        SettingsStore::SetOverride({});
        QDir(dir_.path()).mkpath("install");
        QDir(dir_.path()).mkpath("data");
        QDir(dir_.path()).mkpath("with blank");
    }
    void TearDown() override
    {
        SettingsStore::ClearOverride();
        qputenv("BREVON", savedInstall_);
        qputenv("BREVONDATA", savedData_);
        if (savedInstall_.isNull()) qunsetenv("BREVON");
        if (savedData_.isNull()) qunsetenv("BREVONDATA");
        qputenv("XDG_DATA_HOME", savedXdgData_);
        if (savedXdgData_.isNull()) qunsetenv("XDG_DATA_HOME");
    }
    QString Path(const QString& name) const { return dir_.path() + '/' + name; }

    bool Init(const QStringList& args) { return options.OptionsInitialize("Tavo.ini", args); }

    TestSupport::ScriptedUiScope scope;
    ProgramOptions options;
    QTemporaryDir dir_;
    QByteArray savedInstall_, savedData_, savedXdgData_;
};
}  // namespace

// With no folder named, the shipped files are read from the program's folder and the operator's files go
// to a folder of his own, made at the first start; the program's folder is never written to.
TEST_F(ProgramOptionsTest, DefaultsAreTheProgramFolderAndTheOperatorsOwnFolder)
{
    ASSERT_FALSE(QFileInfo::exists(Path("share/Brevon")));
    ASSERT_TRUE(Init({}));
    EXPECT_EQ(options.sInstallAreaName, QCoreApplication::applicationDirPath());
    EXPECT_EQ(options.sDataAreaName, Path("share/Brevon"));
    EXPECT_TRUE(QFileInfo(Path("share/Brevon")).isDir());
    EXPECT_EQ(options.sIniFileName, "Tavo.ini");
    EXPECT_EQ(options.sHistoryName, "Tavo.his");
    EXPECT_TRUE(options.sDefaultLogName.isEmpty());
    EXPECT_TRUE(options.bRunningAsExe);
    EXPECT_FALSE(options.bOptionMulti);
    EXPECT_TRUE(scope.ui.Records().isEmpty());
}

TEST_F(ProgramOptionsTest, SwitchesAnyCaseValuesAsTyped)
{
    ASSERT_TRUE(Init({"-multi", "-Data", Path("with blank"), "-INI", "Contest.INI", "-history", "Dx.his",
                      "-LOG", "MyLog", "-DEBUG", "-install", Path("install")}));
    EXPECT_TRUE(options.bOptionMulti);
    EXPECT_TRUE(options.bDebugging);
    EXPECT_EQ(options.sDataAreaName, Path("with blank"));
    EXPECT_EQ(options.sInstallAreaName, Path("install"));
    EXPECT_EQ(options.sIniFileName, "Contest.INI");
    EXPECT_EQ(options.sHistoryName, "Dx.his");
    EXPECT_EQ(options.sDefaultLogName, "MyLog");
}

TEST_F(ProgramOptionsTest, BareWordNamesTheOptionFileAndLastOneWins)
{
    ASSERT_TRUE(Init({"Contest.ini", "-INI", "Other.ini", "Last.ini"}));
    EXPECT_EQ(options.sIniFileName, "Last.ini");
    // A value word is taken whatever it looks like.
    ASSERT_TRUE(Init({"-LOG", "-odd"}));
    EXPECT_EQ(options.sDefaultLogName, "-odd");
}

TEST_F(ProgramOptionsTest, EmptyWordEndsTheLine)
{
    ASSERT_TRUE(Init({"-MULTI", "", "-X"}));
    EXPECT_TRUE(options.bOptionMulti);
}

TEST_F(ProgramOptionsTest, FolderOrder)
{
    // Settings store data folder, environment install folder.
    SettingsStore::SetOverride({{"Options/DataFolder", Path("data")}});
    qputenv("BREVON", Path("install").toUtf8());
    qputenv("BREVONDATA", Path("with blank").toUtf8());
    ASSERT_TRUE(Init({}));
    EXPECT_EQ(options.sInstallAreaName, Path("install"));
    EXPECT_EQ(options.sDataAreaName, Path("data"));

    // The environment alone: both folders are BREVON's.
    SettingsStore::SetOverride({});
    qunsetenv("BREVONDATA");
    ProgramOptions fresh;
    ASSERT_TRUE(fresh.OptionsInitialize("Tavo.ini", {}));
    EXPECT_EQ(fresh.sInstallAreaName, Path("install"));
    EXPECT_EQ(fresh.sDataAreaName, Path("install"));

    // -INSTALL at the end of the line leaves the folder to the later sources.
    ProgramOptions trailing;
    ASSERT_TRUE(trailing.OptionsInitialize("Tavo.ini", {"-INSTALL"}));
    EXPECT_EQ(trailing.sInstallAreaName, Path("install"));
}

TEST_F(ProgramOptionsTest, RefusedLinesShowOneBoxAndFail)
{
    const struct {
        QStringList args;
        const char* text;
    } cases[] = {
        {{"-X"}, "Unknown option: -X."},
        {{"-DATA", "/no/such"}, "Can't access data folder '/no/such'."},
        {{"-INSTALL", "/no/such"}, "Can't access install folder '/no/such'."},
        {{"-INI", "sub/x.ini"},
         "Option file name 'sub/x.ini' cannot include a drive or folder name, please provide a file name only."},
        {{"C:\\x.ini"},
         "Option file name 'C:\\x.ini' cannot include a drive or folder name, please provide a file name only."},
        {{"-HISTORY", "a/b.his"},
         "History file name 'a/b.his' cannot include a drive or folder name, please provide a file name only."},
    };
    for (const auto& c : cases) {
        scope.ui.ClearRecords();
        ProgramOptions o;
        EXPECT_FALSE(o.OptionsInitialize("Tavo.ini", c.args)) << c.text;
        ASSERT_EQ(scope.ui.Records().size(), 1) << c.text;
        EXPECT_EQ(scope.ui.Records()[0].title, "Initialize Options");
        EXPECT_EQ(scope.ui.Records()[0].style, 48);
        EXPECT_EQ(scope.ui.Records()[0].text, QString::fromUtf8(c.text));
        EXPECT_FALSE(o.bRunningAsExe);
    }
}

// A folder that names a file stops start-up with one box, as a missing folder does, before any file in
// it is opened.
TEST_F(ProgramOptionsTest, AFolderThatNamesAFileStopsStartUp)
{
    const QString file = Path("data/Tavo.ini");
    TestSupport::WriteBytes(file, "[Brevon]\r\n");
    const struct {
        QStringList args;
        const char* environment;
        QString text;
    } cases[] = {
        {{}, "BREVONDATA", "Data folder '" + file + "' is a file, not a folder."},
        {{"-DATA", file}, nullptr, "Data folder '" + file + "' is a file, not a folder."},
        {{}, "BREVON", "Install folder '" + file + "' is a file, not a folder."},
        {{"-INSTALL", file, "-DATA", Path("data")}, nullptr, "Install folder '" + file + "' is a file, not a folder."},
        // The operator's own folder cannot be made under a file.
        {{}, "XDG_DATA_HOME", "Can't access data folder '" + file + "/Brevon'."},
    };
    for (const auto& c : cases) {
        scope.ui.ClearRecords();
        qunsetenv("BREVON");
        qunsetenv("BREVONDATA");
        qputenv("XDG_DATA_HOME", Path("share").toUtf8());
        if (c.environment)
            qputenv(c.environment, QFile::encodeName(file));
        ProgramOptions o;
        EXPECT_FALSE(o.OptionsInitialize("Tavo.ini", c.args)) << qPrintable(c.text);
        ASSERT_EQ(scope.ui.Records().size(), 1) << qPrintable(c.text);
        EXPECT_EQ(scope.ui.Records()[0].title, "Initialize Options");
        EXPECT_EQ(scope.ui.Records()[0].text, c.text);
        EXPECT_FALSE(o.bRunningAsExe);
    }
}

// An option file that is no regular file (a FIFO, whose read would wait for a writer) stops start-up
// with one box, before it is read, as a folder that names a file does.
TEST_F(ProgramOptionsTest, AnOptionFileThatIsNoRegularFileStopsStartUp)
{
    StuckFifo fifo(Path("data/Pipe.ini"));
    ASSERT_FALSE(fifo.Path().isEmpty());
    for (const QStringList& args : {QStringList{"-DATA", Path("data"), "Pipe.ini"},
                                    QStringList{"-DATA", Path("data"), "-INI", "Pipe.ini"}}) {
        scope.ui.ClearRecords();
        ProgramOptions o;
        EXPECT_FALSE(o.OptionsInitialize("Tavo.ini", args));
        ASSERT_EQ(scope.ui.Records().size(), 1);
        EXPECT_EQ(scope.ui.Records()[0].title, "Initialize Options");
        EXPECT_EQ(scope.ui.Records()[0].text, "Option file '" + fifo.Path() + "' is not a regular file.");
        EXPECT_FALSE(o.bRunningAsExe);
    }
    // The default name in the data folder is looked at the same way.
    StuckFifo standard(Path("data/Dittar.ini"));
    ProgramOptions o;
    EXPECT_FALSE(o.OptionsInitialize("Dittar.ini", {"-DATA", Path("data")}));
    EXPECT_FALSE(fifo.Opened() || standard.Opened());
}
