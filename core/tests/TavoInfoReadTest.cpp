// Reading the option file where it goes wrong: lines that end the reading, bad lines, the CW port, the
// end-of-file checks, and what the writer holds back. Also the passwords, which live in the keyring.

#include "TavoInfoFixture.h"

#include "core/LogEntryDefaults.h"
#include "core/StationInfo.h"
#include "core/LayoutPageInfo.h"
#include "platform/RtError.h"
#include "testsupport/EditedOptionFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>

namespace {

// The box every environment-file message uses.
void ExpectBox(const Ui::Record& box, const QString& text)
{
    EXPECT_EQ(box.title, "Environment File");
    EXPECT_EQ(box.style, 48);
    EXPECT_EQ(box.text, text);
}

// A value typed by hand into the option file, what its setting holds after the read, and why.
struct HandEditCase {
    const char* key;
    const char* edited;
    const char* taken;
    const char* why;  // the failure, or the range its dialog allows
};

}  // namespace

// An operator's file with values edited by hand beyond what their settings take: each is a bad line,
// named with its line and what its setting now holds (the nearest value its dialog allows, else its
// default), and every other key is read and written back as it was. The file as it stood is kept.
TEST_F(TavoInfoTest, AValueThatCannotBeTakenCostsNoOtherSetting)
{
    TavoInfo op;
    ASSERT_TRUE(op.ConfigRead());  // the defaults
    op.bEuroDate = true;
    op.bUseKm = true;
    op.iLogBackupPeriod = 3;
    op.iLogBackupCount = 9;
    op.sLogBackupLocation = "/home/op/Log Backups";
    op.bLogApplyDefaults = true;
    op.oLogDefaults->sRSTOut = "599";
    op.oLogDefaults->sPower = "100";
    op.sLOTWUserID = "QX1AB";
    op.sPktAddresses(1) = "dx.example.org:7300";
    op.sPktAddresses(2) = "cluster.example.net:8000";
    op.sDefaultLogName = "/home/op/main.log";
    op.sDXInhibitModes = "FT8";
    op.iCWSpeed = 24;
    op.iCWTone = 650;
    ASSERT_TRUE(op.ConfigWrite());
    const QStringList written = FileLines();

    const HandEditCase edits[] = {
        {"ColorLogBack", "blue", "&H80000005", "(13) Type mismatch"},           // no number: the default
        {"CWSpeed", "40000", "99", "(6) Overflow"},                             // its dialog's highest
        {"CWTone", "-99999", "1", "(6) Overflow"},                              // its dialog's lowest
        {"LogState", "99999", "0", "(6) Overflow"},                             // no dialog: the default
        {"LogBackupCount", "100000", "100", "(6) Overflow"},
        {"ReportNeededWAZLastBandsModes", "&H123456789", "&H0", "(6) Overflow"},
    };
    QStringList edited = written;
    QStringList expected = written;
    QString box = "Bad line(s) in environment file " + Path() + ":\r\n";
    for (const auto& e : edits) {
        const QString key = QLatin1String(e.key);
        const qsizetype at = TestSupport::KeyLine(written, key);
        ASSERT_LT(at, written.size()) << e.key;
        edited[at] = key + '=' + e.edited;
        expected[at] = key + '=' + e.taken;
        box += QStringLiteral("\r\nLine # %1: %2=%3: %4; %2 is set to %5")
                   .arg(at + 1)
                   .arg(key, e.edited, e.why, e.taken);
    }
    box += "\r\n\r\nThe file as it stands is copied to " + Path() + ".bak before it is next written.";
    WriteFile(edited);
    const QByteArray asEdited = TestSupport::ReadBytes(Path());

    TavoInfo read;
    EXPECT_TRUE(read.ConfigRead());
    ASSERT_EQ(scope.ui.Texts(), QStringList{box});
    EXPECT_EQ(read.iCWSpeed, 99);
    EXPECT_EQ(read.iLogBackupCount, 100);
    EXPECT_EQ(read.sPktAddresses(2), "cluster.example.net:8000");
    EXPECT_EQ(read.sLOTWUserID, "QX1AB");
    ASSERT_TRUE(read.ConfigWrite());  // as at Exit
    EXPECT_EQ(FileLines(), expected);
    EXPECT_EQ(TestSupport::ReadBytes(Path() + ".bak"), asEdited);

    // A setting holding the value put in place of the one written waits for a value stored anew.
    EXPECT_FALSE(read.ReadAsWritten("LogBackupCount"));
    EXPECT_FALSE(read.ReadAsWritten("cwspeed"));
    EXPECT_TRUE(read.ReadAsWritten("LogBackupPeriod"));
    read.iLogBackupCount = 9;
    EXPECT_TRUE(read.ReadAsWritten("LogBackupCount"));

    // A key given again further down takes that line's value, which is then read as written.
    scope.ui.ClearRecords();
    WriteFile({"LogBackupCount=100000", "LogBackupCount=7"});
    TavoInfo twice;
    EXPECT_TRUE(twice.ConfigRead());
    EXPECT_EQ(twice.iLogBackupCount, 7);
    EXPECT_TRUE(twice.ReadAsWritten("LogBackupCount"));
}

// Values edited by hand that fit their setting's type but that its own dialog would refuse (a backup
// count of 0, a speed of 150, a font size of 0, a negative window size), and a font size too large for
// any: each is a bad line named once, with the nearest value the dialog allows; every other key is
// written back at Exit as it was; and the file is kept as it stood, byte for byte, whatever its line
// ends, byte-order mark or code page.
TEST_F(TavoInfoTest, AValueItsDialogWouldRefuseTakesTheNearestItAllows)
{
    TavoInfo op;
    ASSERT_TRUE(op.ConfigRead());  // the defaults
    op.iLogBackupPeriod = 1;
    op.iLogBackupCount = 9;
    op.iCWSpeed = 24;
    op.lPktWindowHeight = 6000;
    op.sMyAddress = QStringLiteral("Rua S\u00E3o Jo\u00E3o 12");
    ASSERT_TRUE(op.ConfigWrite());
    const QStringList written = QString::fromUtf8(TestSupport::ReadBytes(Path())).split("\r\n", Qt::SkipEmptyParts);

    const HandEditCase cases[] = {
        {"LogBackupCount", "0", "1", "must be 1 to 100"},   {"LogBackupCount", "-1", "1", "must be 1 to 100"},
        {"CWSpeed", "0", "1", "must be 1 to 99"},           {"CWSpeed", "-5", "1", "must be 1 to 99"},
        {"CWSpeed", "150", "99", "must be 1 to 99"},        {"CWSpeed", "fast", "1", "must be 1 to 99"},
        {"LogFontSize", "0", "1", "must be 1 to 500"},
        {"CWKBFontSize", "1e40", "500", "(6) Overflow"},    {"PacketHeight", "-300", "0", "must be 0 or more"},
    };
    size_t n = 0;
    for (const HandEditCase& c : cases) {
        const QString key = QLatin1String(c.key);
        const TestSupport::HandEdit e = TestSupport::EditKey(written, key, c.edited, c.taken, n++);
        SCOPED_TRACE(std::string(c.key) + "=" + c.edited + ", " + e.form.name);
        ASSERT_LT(e.at, written.size());
        TestSupport::PutHandEdit(Path(), e);
        scope.ui.ClearRecords();

        TavoInfo read;
        EXPECT_TRUE(read.ConfigRead());
        EXPECT_EQ(scope.ui.Texts(),
                  QStringList{QStringLiteral("Bad line(s) in environment file %1:\r\n\r\nLine # %2: %3=%4: %5; %3 is set to "
                                             "%6\r\n\r\nThe file as it stands is copied to %1.bak before it is next "
                                             "written.")
                                  .arg(Path())
                                  .arg(e.at + 1)
                                  .arg(key, c.edited, c.why, c.taken)});
        EXPECT_FALSE(read.ReadAsWritten(key));
        ASSERT_TRUE(read.ConfigWrite());  // as at Exit
        EXPECT_EQ(TestSupport::ReadBytes(Path()), TestSupport::WrittenBack(e));
        EXPECT_EQ(TestSupport::ReadBytes(Path() + ".bak"), e.bytes);
    }
}

// The copy kept before the next write is its owner's alone and holds no password a keyring holds.
TEST_F(TavoInfoTest, TheCopyKeptAfterAReplacedValueHoldsNoKeyringPassword)
{
    WriteFile({"LOTWUserID=QX1AB", "LOTWPassword=hunter2", "LogState=99999", "CWSpeed=30", "Call=QX1AB",
               "CallbookQRZPassword=kept in the file"});
    EXPECT_TRUE(o.ConfigRead());
    EXPECT_EQ(o.iCWSpeed, 30);  // read past the replaced value
    ASSERT_TRUE(o.ConfigWrite());
    EXPECT_EQ(secrets.entries.value("LOTW:QX1AB"), "hunter2");
    const QString backup = Path() + ".bak";
    ASSERT_TRUE(QFileInfo::exists(backup));
    const QByteArray kept = "LOTWUserID=QX1AB\r\nLogState=99999\r\nCWSpeed=30\r\nCall=QX1AB\r\n"
                            "CallbookQRZPassword=kept in the file\r\n";
    EXPECT_EQ(TestSupport::ReadBytes(backup), kept);
    EXPECT_EQ(QFileInfo(backup).permissions() & 0x0077, QFileDevice::Permissions());
    EXPECT_TRUE(FileLines().contains("CWSpeed=30"));
    EXPECT_TRUE(FileLines().contains("LogState=0"));

    // Later writes leave the copy alone.
    ASSERT_TRUE(o.ConfigWrite());
    EXPECT_EQ(TestSupport::ReadBytes(backup), kept);
}

TEST_F(TavoInfoTest, BadLinesAreListedOnceUpToNineteen)
{
    QStringList lines = {"[Brevon]", "", "; a comment", "=orphan value", "  leading blank"};
    for (int n = 1; n <= 25; ++n)
        lines << QStringLiteral("Unknown%1=%1").arg(n);
    lines << "CWSpeed=30";
    WriteFile(lines);
    EXPECT_TRUE(o.ConfigRead());
    EXPECT_EQ(o.iCWSpeed, 30);  // reading goes on past bad lines
    ASSERT_EQ(scope.ui.Records().size(), 1);
    const QString text = scope.ui.Records()[0].text;
    EXPECT_TRUE(text.startsWith("Bad line(s) in environment file " + Path() + ":\r\n\r\nLine # 6: Unknown1=1\r\n"));
    EXPECT_EQ(text.count("Line # "), 19);
    EXPECT_TRUE(text.endsWith("\r\nLine # 24: Unknown19=19."));
}

TEST_F(TavoInfoTest, ABadLineNeverShowsAPasswordValue)
{
    WriteFile({"CallbookXYZPassword=s3cret", "MYPASSWORD s3cret too", "Stray word"});
    EXPECT_TRUE(o.ConfigRead());
    ASSERT_EQ(scope.ui.Records().size(), 1);
    const QString text = scope.ui.Records()[0].text;
    EXPECT_FALSE(text.contains("s3cret"));
    EXPECT_TRUE(text.contains("Line # 1: CallbookXYZPassword=(not shown)"));
    EXPECT_TRUE(text.contains("Line # 2: MYPASSWORD (not shown)"));
    EXPECT_TRUE(text.contains("Line # 3: Stray word"));
}

TEST_F(TavoInfoTest, AnUnknownCWPortIsReportedAndReset)
{
    WriteFile({"CWPort=COM17", "Nonsense"});
    EXPECT_TRUE(o.ConfigRead());
    EXPECT_EQ(o.sCWPort, "None");
    EXPECT_EQ(o.iCWPortNum, 0);
    ASSERT_EQ(scope.ui.Records().size(), 2);  // the port first, then the bad lines
    ExpectBox(scope.ui.Records()[0],
              "Bad CW port 'COM17' in environment file.\r\nReset it using the 'Options/CW Options' menu.");
    EXPECT_TRUE(scope.ui.Records()[1].text.startsWith("Bad line(s)"));
    ASSERT_TRUE(o.ConfigWrite());
    EXPECT_TRUE(FileLines().contains("CWPort=None"));

    TavoInfo other;
    WriteFile({"CWPort=lpt2"});
    EXPECT_TRUE(other.ConfigRead());
    EXPECT_EQ(other.iCWPortNum, -2);
    EXPECT_EQ(other.sCWPort, "lpt2");
}

TEST_F(TavoInfoTest, CWPortTexts)
{
    const struct {
        const char* port;
        int number;
        const char* error;
    } cases[] = {
        {"", 0, ""},        {"None", 0, ""},    {" none ", 0, ""},   {"0", 0, ""},      {"4", 4, ""},
        {"5", 0, "Bad CW port '5'."},           {"COM1", 1, ""},     {"com9", 9, ""},   {"COM16", 16, ""},
        {"COM17", 0, "Bad CW port 'COM17'."},   {"COM01", 0, "Bad CW port 'COM01'."},
        {"LPT1", -1, ""},   {"lpt2", -2, ""},   {"LPT3", 0, "Bad CW port 'LPT3'."},
        {" usb ", 0, "Bad CW port 'USB'."},
    };
    for (const auto& c : cases) {
        QString error = "stale";
        EXPECT_EQ(o.ConfigCWPort(c.port, error), c.number) << c.port;
        EXPECT_EQ(error, c.error) << c.port;
    }
}

TEST_F(TavoInfoTest, EndOfFileChecks)
{
    WriteFile({});  // an empty file: the checks run, the default port needs no message
    EXPECT_TRUE(o.ConfigRead());
    EXPECT_EQ(o.iCWPortNum, 0);
    EXPECT_TRUE(scope.ui.Records().isEmpty());

    WriteFile({"Call=q1aaa", "CWPort=COM16"});
    TavoInfo tester;
    EXPECT_TRUE(tester.ConfigRead());
    EXPECT_TRUE(tester.bEnableTestFeatures);
    EXPECT_EQ(tester.iCWPortNum, 16);
    ASSERT_TRUE(tester.ConfigWrite());
    EXPECT_EQ(Section(FileLines(), "Brevon"), QStringList({"Version=", "EnableTestFeatures=True"}));

    // The switch stays on with another callsign; a false value in the file turns it off.
    WriteFile({"Call=QX1AB", "EnableTestFeatures=True"});
    TavoInfo kept;
    kept.ConfigRead();
    EXPECT_TRUE(kept.bEnableTestFeatures);
    WriteFile({"Call=QX1AB", "EnableTestFeatures=0"});
    TavoInfo off;
    off.ConfigRead();
    EXPECT_FALSE(off.bEnableTestFeatures);

    // The rotor the list once called "2800" is the Orion 2800PX as soon as the file is read, so a turn
    // request works before anyone opens the rotor dialog.
    WriteFile({"RotorType=2800"});
    TavoInfo rotor;
    rotor.ConfigRead();
    EXPECT_EQ(rotor.sRotorType, "Orion 2800PX");
}

TEST_F(TavoInfoTest, TheWriterHoldsBackWithoutABaudRate)
{
    EXPECT_FALSE(o.ConfigWrite());  // defaults never set
    EXPECT_FALSE(QFileInfo::exists(Path()));

    WriteFile({"CommBaud="});
    ASSERT_TRUE(o.ConfigRead());
    const QByteArray before = TestSupport::ReadBytes(Path());
    EXPECT_FALSE(o.ConfigWrite());
    EXPECT_EQ(TestSupport::ReadBytes(Path()), before);
    EXPECT_TRUE(scope.ui.Records().isEmpty());
}

TEST_F(TavoInfoTest, AFileThatCannotBeOpenedOrWritten)
{
    ProgramOptions::Current().sDataAreaName = dir.path() + "/missing";
    ASSERT_TRUE(o.ConfigRead());  // no file: a first run
    EXPECT_FALSE(o.ConfigWrite());
    const QString path = dir.path() + "/missing/Tavo.ini";
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_TRUE(scope.ui.Records()[0].text.startsWith("Can't open environment file " + path + ".\r\n("));

    // A folder where the file should be cannot be read.
    ProgramOptions::Current().sDataAreaName = dir.path();
    QDir(dir.path()).mkdir("Tavo.ini");
    scope.ui.ClearRecords();
    TavoInfo other;
    EXPECT_FALSE(other.ConfigRead());
    ASSERT_EQ(scope.ui.Records().size(), 1);
    ExpectBox(scope.ui.Records()[0], "Can't open environment file " + Path() + ".");
}

TEST_F(TavoInfoTest, TheFileIsFoundInTheDataFolderUnlessItsNameIsAbsolute)
{
    EXPECT_EQ(TavoInfo::OptionFilePath(), dir.path() + "/Tavo.ini");
    ProgramOptions::Current().sDataAreaName = dir.path() + "/";
    EXPECT_EQ(TavoInfo::OptionFilePath(), dir.path() + "/Tavo.ini");
    ProgramOptions::Current().sIniFileName = "/etc/other.ini";
    EXPECT_EQ(TavoInfo::OptionFilePath(), "/etc/other.ini");
    ProgramOptions::Current().sIniFileName = "Contest.ini";
    ProgramOptions::Current().sDataAreaName.clear();
    EXPECT_EQ(TavoInfo::OptionFilePath(), "Contest.ini");
}

// A password of an option file leaves it only once a keyring has stored it; later reads take it from the
// keyring, and a changed password is stored there.
TEST_F(TavoInfoTest, PasswordsInTheFileMoveToAKeyringThatStoresThem)
{
    WriteFile({"CallbookQRZUserID=qx1ab", "CallbookQRZPassword=s3cret", "LOTWUserID=QX1AB", "LOTWPassword=lotw pw",
               "CallbookHamQTHPassword=orphan"});
    ASSERT_TRUE(o.ConfigRead());
    EXPECT_EQ(o.sCallbookQRZPassword, "s3cret");
    EXPECT_EQ(secrets.entries.value("CallbookQRZ:qx1ab"), "s3cret");
    EXPECT_EQ(secrets.entries.value("LOTW:QX1AB"), "lotw pw");
    EXPECT_EQ(secrets.entries.size(), 2);  // no account, nothing to keep it under: it stays in the file
    const QStringList file = FileLines();
    EXPECT_FALSE(file.join('|').contains("s3cret"));
    EXPECT_FALSE(file.join('|').contains("lotw pw"));
    EXPECT_TRUE(file.contains("CallbookHamQTHPassword=orphan"));
    EXPECT_TRUE(file.contains("CallbookQRZUserID=qx1ab"));

    TavoInfo next;
    ASSERT_TRUE(next.ConfigRead());
    EXPECT_EQ(next.sCallbookQRZPassword, "s3cret");
    EXPECT_EQ(next.sLOTWPassword, "lotw pw");
    EXPECT_EQ(next.sCallbookHamQTHPassword, "orphan");

    next.sLOTWPassword = "changed";
    next.sCallbookQRZPassword.clear();
    ASSERT_TRUE(next.ConfigWrite());
    EXPECT_EQ(secrets.entries.value("LOTW:QX1AB"), "changed");
    EXPECT_FALSE(secrets.entries.contains("CallbookQRZ:qx1ab"));
    EXPECT_FALSE(TestSupport::ReadBytes(Path()).contains("changed"));
    EXPECT_TRUE(scope.ui.Records().isEmpty());
}

// Where no keyring takes a password, at the moment it is handed over: on a machine with no keyring the
// option file is its store (the passwords there stay, a new one is written there, the file is its
// owner's alone, and the operator is told so once); a keyring that is there and does not answer takes
// none from the file and keeps one typed now for the session only (said once). A start and an Exit
// never lose one; a later start whose keyring stores them moves them out of the file.
TEST_F(TavoInfoTest, PasswordsNoKeyringTookStayInTheFileOrTheSession)
{
    const QString noKeyring = "This machine has no keyring, so passwords are kept in the option file " +
                              Path() + ", readable by you only.";
    const QString sessionOnly = "No keyring answered, so passwords typed now are kept for this session only.\r\n"
                                "At the next start the passwords that were in the option file " +
                                Path() + " before come back; the ones typed now have to be entered again.";
    struct Case {
        Secrets::Kept kept;
        bool typedInFile;  // a password typed now is written to the file
        QString told;
    };
    const Case cases[] = {
        {Secrets::Kept::NoKeyring, true, noKeyring},
        {Secrets::Kept::NotStored, false, sessionOnly},
    };
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kept));
        secrets.entries.clear();
        secrets.kept = c.kept;
        scope.ui.ClearRecords();
        WriteFile({"CallbookQRZUserID=qx1ab", "CallbookQRZPassword=s3cret", "LOTWUserID=QX1AB",
                   "LOTWPassword=lotw pw", "CWSpeed=30"});
        QFile::setPermissions(Path(), ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther);

        // A start and an Exit.
        TavoInfo run;
        ASSERT_TRUE(run.ConfigRead());
        EXPECT_EQ(QFileInfo(Path()).permissions() & 0x0077, QFileDevice::Permissions());
        EXPECT_EQ(run.sCallbookQRZPassword, "s3cret");
        ASSERT_TRUE(run.ConfigWrite());
        QStringList file = FileLines();
        EXPECT_TRUE(file.contains("CallbookQRZPassword=s3cret"));
        EXPECT_TRUE(file.contains("LOTWPassword=lotw pw"));
        EXPECT_EQ(QFileInfo(Path()).permissions() & 0x7777, ownerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser);
        EXPECT_EQ(scope.ui.Texts(), c.kept == Secrets::Kept::NoKeyring ? QStringList{noKeyring} : QStringList{});

        // Passwords typed now: said once, whatever the number of accounts.
        scope.ui.ClearRecords();
        run.sLOTWPassword = "typed";
        run.sCallbookHamQTHUserID = "QX1AB";
        run.sCallbookHamQTHPassword = "also typed";
        ASSERT_TRUE(run.ConfigWrite());
        file = FileLines();
        EXPECT_EQ(file.contains("LOTWPassword=typed"), c.typedInFile);
        EXPECT_EQ(file.contains("CallbookHamQTHPassword=also typed"), c.typedInFile);
        // The file's own gives way to the one typed only where the file is the store.
        EXPECT_EQ(file.contains("LOTWPassword=lotw pw"), !c.typedInFile);
        EXPECT_TRUE(file.contains("CallbookQRZPassword=s3cret"));
        EXPECT_EQ(scope.ui.Texts(), c.kept == Secrets::Kept::NotStored ? QStringList{sessionOnly} : QStringList{});
        ASSERT_TRUE(run.ConfigWrite());
        EXPECT_EQ(scope.ui.Texts().size(), c.kept == Secrets::Kept::NotStored ? 1 : 0);

        // The next start finds a keyring that stores: they move, once stored.
        secrets.kept = Secrets::Kept::Stored;
        scope.ui.ClearRecords();
        TavoInfo next;
        ASSERT_TRUE(next.ConfigRead());
        EXPECT_EQ(secrets.entries.value("CallbookQRZ:qx1ab"), "s3cret");
        EXPECT_FALSE(TestSupport::ReadBytes(Path()).contains("Password"));
        EXPECT_TRUE(scope.ui.Records().isEmpty());
    }
}

// A keyring that is there and does not answer as new passwords are typed over the ones the option file
// holds, every account's: the new ones are the session's, and a Save and an Exit leave the file's own in
// it, where the next start finds them. Once a keyring says it stored the new ones, at a later write of
// the session, the file lets its own go; a password emptied by the operator leaves it at once.
TEST_F(TavoInfoTest, APasswordTypedWhileNoKeyringAnswersLeavesTheFilesOwnThereUntilOneDoes)
{
    const QStringList old = {"CallbookQRZPassword=qrz old", "CallbookHamQTHPassword=hamqth old",
                             "LOTWPassword=lotw old"};
    secrets.kept = Secrets::Kept::NotStored;
    WriteFile(QStringList{"CallbookQRZUserID=qx1ab", "CallbookHamQTHUserID=QX1AB", "LOTWUserID=QX1AB", "CWSpeed=30"} +
              old);
    TavoInfo run;
    ASSERT_TRUE(run.ConfigRead());
    run.sCallbookQRZPassword = "qrz new";
    run.sCallbookHamQTHPassword = "hamqth new";
    run.sLOTWPassword = "lotw new";
    ASSERT_TRUE(run.ConfigWrite());  // the Save of the dialog the passwords were typed into
    ASSERT_TRUE(run.ConfigWrite());  // Exit
    QStringList file = FileLines();
    for (const QString& line : old)
        EXPECT_TRUE(file.contains(line)) << line.toStdString();
    EXPECT_FALSE(file.join('|').contains("new"));
    EXPECT_EQ(run.sCallbookQRZPassword + "|" + run.sCallbookHamQTHPassword + "|" + run.sLOTWPassword,
              "qrz new|hamqth new|lotw new");
    EXPECT_EQ(scope.ui.Texts(), QStringList{"No keyring answered, so passwords typed now are kept for this session "
                                            "only.\r\nAt the next start the passwords that were in the option file " +
                                            Path() + " before come back; the ones typed now have to be entered again."});
    TavoInfo next;
    ASSERT_TRUE(next.ConfigRead());
    EXPECT_EQ(next.sLOTWPassword, "lotw old");

    secrets.kept = Secrets::Kept::Stored;
    run.sCallbookHamQTHPassword.clear();
    ASSERT_TRUE(run.ConfigWrite());
    EXPECT_EQ(secrets.entries.value("CallbookQRZ:qx1ab"), "qrz new");
    EXPECT_EQ(secrets.entries.value("LOTW:QX1AB"), "lotw new");
    EXPECT_FALSE(secrets.entries.contains("CallbookHamQTH:QX1AB"));
    EXPECT_FALSE(TestSupport::ReadBytes(Path()).contains("Password"));
    EXPECT_EQ(scope.ui.Texts().size(), 1);
}

// The box of a keyring that does not answer says what the next start finds: the password the option
// file held before, where it held one; else none, and the one typed now is to be entered again.
TEST_F(TavoInfoTest, TheSilentKeyringBoxSaysWhatTheNextStartFinds)
{
    const QString sessionOnly = "No keyring answered, so passwords typed now are kept for this session only.\r\n";
    const struct {
        QString inFile;
        QString told;
    } cases[] = {
        {"lotw old", sessionOnly + "At the next start the passwords that were in the option file " + Path() +
                         " before come back; the ones typed now have to be entered again."},
        {"", sessionOnly + "They have to be entered again after the next start."},
    };
    secrets.kept = Secrets::Kept::NotStored;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inFile.toStdString());
        scope.ui.ClearRecords();
        WriteFile({"LOTWUserID=QX1AB", "CWSpeed=30", "LOTWPassword=" + c.inFile});
        TavoInfo run;
        ASSERT_TRUE(run.ConfigRead());
        run.sLOTWPassword = "lotw new";
        ASSERT_TRUE(run.ConfigWrite());
        EXPECT_EQ(scope.ui.Texts(), QStringList{c.told});
        TavoInfo next;
        ASSERT_TRUE(next.ConfigRead());
        EXPECT_EQ(next.sLOTWPassword, c.inFile);
    }
}

TEST_F(TavoInfoTest, TheLocationIsCheckedWhenRead)
{
    WriteFile({"Location=43 53.5 n 72 11 15 w"});
    ASSERT_TRUE(o.ConfigRead());
    EXPECT_EQ(o.oStationInfo->sMyLatitude, "43 53.50 N");
    EXPECT_EQ(o.oStationInfo->sMyLongitude, "72 11.25 W");
    ASSERT_TRUE(o.ConfigWrite());
    EXPECT_TRUE(FileLines().contains("Location=43 53.50 N 72 11.25 W"));

    WriteFile({"Location=43 53.50 N 72 11.25", "CWSpeed=30"});
    TavoInfo bad;
    EXPECT_TRUE(bad.ConfigRead());
    EXPECT_EQ(bad.iCWSpeed, 30);  // reading goes on
    EXPECT_TRUE(bad.oStationInfo->sMyLatitude.isEmpty());
    EXPECT_TRUE(bad.oStationInfo->sMyLongitude.isEmpty());
    ASSERT_EQ(scope.ui.Records().size(), 1);
    ExpectBox(scope.ui.Records()[0], "Bad location '43 53.50 N 72 11.25' in environment file.\r\n"
                                     "Missing longitude east/west value, use E or W\r\n"
                                     "Reset it using the 'Options/Station Info' menu item.");
    // Only one of the two set: no Location line, and both come back empty.
    bad.oStationInfo->sMyLatitude = "43 53.50 N";
    ASSERT_TRUE(bad.ConfigWrite());
    for (const QString& line : FileLines())
        EXPECT_FALSE(line.startsWith("Location"));
}

// An event that runs while the file is being read cannot write a half-read object over it.
TEST_F(TavoInfoTest, NoWriteWhileReading)
{
    WriteFile({"CWSpeed=30", "CWWeight=40"});
    const QByteArray before = TestSupport::ReadBytes(Path());
    int nested = -1;
    QTimer::singleShot(0, [&]() { nested = o.ConfigWrite() ? 1 : 0; });
    ASSERT_TRUE(o.ConfigRead());
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(TestSupport::ReadBytes(Path()), before);
}

TEST_F(TavoInfoTest, IndexedMembersCheckTheirBounds)
{
    const auto number = [](const auto& access) -> long {
        try {
            access();
        } catch (const RtException& e) {
            return e.Number();
        }
        return 0;
    };
    EXPECT_EQ(number([&] { o.sCWMsgs(9); }), 9);
    EXPECT_EQ(number([&] { o.sPktMsgs(-1); }), 9);
    EXPECT_EQ(number([&] { o.sPktAddresses(11); }), 9);
    EXPECT_EQ(number([&] { o.oLayoutPageInfo(3); }), 9);
    EXPECT_EQ(number([&] { o.lRigRotorMemoryFlags(101); }), 9);
    EXPECT_EQ(number([&] { o.sPktAddresses(10) = "x"; }), 0);
    EXPECT_EQ(o.oLayoutPageInfo(0).iHCount, 0);  // index 0 exists, empty
    EXPECT_FALSE(o.oLayoutPageInfo(0).oStandardFont);
}

TEST_F(TavoInfoTest, TheProgramsObjectCanBeReset)
{
    TavoInfo::Current().iCWSpeed = 33;
    TavoInfo::ResetCurrent();
    EXPECT_EQ(TavoInfo::Current().iCWSpeed, 0);
}
