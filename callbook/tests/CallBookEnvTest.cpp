// The callbook set-up dialog: what Save stores, what it refuses, and that Cancel stores nothing.

#include "callbook/CallBookEnv.h"
#include "callbook/tests/CallbookFixture.h"
#include "core/ProgramOptions.h"
#include "platform/Secrets.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Drives the set-up dialog without showing it: the helpers find its widgets by object name, and
// the scripted Ui records the message boxes and answers them.
class SetupTest : public CallbookTest {
protected:
    void SetUp() override
    {
        // The base SetUp resets the options object, so an option set before this call would be
        // lost.
        CallbookTest::SetUp();
        ProgramOptions::Current().sIniFileName = QStringLiteral("Tavo.ini");
        Info().sPktBaud = QStringLiteral("9600,N,8,1");  // an options object as read from a file
    }
    template <typename T = QWidget>
    T* Child(CallBookEnv& dialog, const char* name)
    {
        // findChild needs both the object name and the type to match; the name is printed on
        // failure to show which widget was asked for.
        T* w = dialog.findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    void Type(CallBookEnv& dialog, const char* name, const QString& text)
    {
        Child<QLineEdit>(dialog, name)->setText(text);
    }
    // Looked up as QAbstractButton, so one helper serves radio buttons, check boxes and push
    // buttons.
    void Click(CallBookEnv& dialog, const char* name) { Child<QAbstractButton>(dialog, name)->click(); }
};

TEST_F(SetupTest, DriveLocationsAreCheckedBeforeAnythingIsStored)
{
    // The drive types keep a drive letter with its colon in upper case, "e:\" as "E:", and refuse
    // a folder behind it, "EE" or an empty text. OptionCallBook takes a folder and stores it as
    // typed, blanks included.
    struct Case {
        const char* option;
        const char* typed;
        const char* storedType;
        const char* storedLocation;  // null: refused
    } cases[] = {
        {"OptionQRZ", "e:\\", "QRZ", "E:"},
        {"OptionQRZ", "E:\\CALLBOOK", nullptr, nullptr},
        {"OptionBuck", "EE", nullptr, nullptr},
        {"OptionBuck", "", nullptr, nullptr},
        {"OptionCallBook", " C:\\Books ", "HORSE", " C:\\Books "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Both values differ from what any row would store, so finding them again after a refusal
        // proves that Save wrote neither the type nor the location.
        Info().sCallbookType = QStringLiteral("QRZ-XML");
        Info().sCallbookLocation = QStringLiteral("before");
        // Drops the box of an earlier refused row, so that the count of one below belongs to this
        // row.
        scope.ui.ClearRecords();
        CallBookEnv dialog;
        Click(dialog, c.option);
        Type(dialog, "TextCallbookPath", QString::fromLatin1(c.typed));
        Click(dialog, "CommandSave");
        if (!c.storedLocation) {
            ASSERT_EQ(scope.ui.Records().size(), 1);
            EXPECT_EQ(scope.ui.Records()[0].title, "Callbook Location");
            EXPECT_EQ(Info().sCallbookType, "QRZ-XML");
            EXPECT_EQ(Info().sCallbookLocation, "before");
            EXPECT_NE(dialog.result(), QDialog::Accepted);
        } else {
            EXPECT_TRUE(scope.ui.Records().isEmpty());
            EXPECT_EQ(Info().sCallbookType, c.storedType);
            EXPECT_EQ(Info().sCallbookLocation, c.storedLocation);
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        }
    }
}

TEST_F(SetupTest, SaveStoresLoginsTrimmedAndKeepsPasswordsOutOfTheFile)
{
    // Takes the place of the system's keyring, so the test can look at what Save put there. It is
    // declared before the dialog and so outlives it.
    Secrets::MemoryStore store;
    Secrets::ScopedStore keyring(store);
    CallBookEnv dialog;
    Click(dialog, "OptionQRZXML");
    // Choosing a type enables that type's fields and leaves the others disabled.
    EXPECT_TRUE(Child(dialog, "TextQRZID")->isEnabled());
    EXPECT_FALSE(Child(dialog, "TextHamQTHID")->isEnabled());
    EXPECT_FALSE(Child(dialog, "TextCallbookPath")->isEnabled());
    EXPECT_EQ(Child<QLineEdit>(dialog, "TextQRZPassword")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Child<QLineEdit>(dialog, "TextHamQTHPassword")->echoMode(), QLineEdit::Password);
    Type(dialog, "TextQRZID", "  ab12  ");
    Type(dialog, "TextQRZPassword", "pw-of-mine");
    Click(dialog, "CheckHeadings");
    // The answer has to be queued before the click, because the warning comes up while Save is
    // still running.
    scope.ui.PushOK();  // the warning on locations from an Internet callbook
    Click(dialog, "CommandSave");
    EXPECT_EQ(Info().sCallbookQRZUserID, "ab12");
    EXPECT_EQ(Info().sCallbookQRZPassword, "pw-of-mine");
    EXPECT_TRUE(Info().bCallbookHeadings);
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].title, "Callbook Options");
    // Reads the option file back as bytes: the user ID is in it and the password is not, while the
    // memory store has gained an entry.
    const QByteArray file = TestSupport::ReadBytes(DataPath("Tavo.ini"));
    EXPECT_TRUE(file.contains("CallbookType=QRZ-XML"));
    EXPECT_TRUE(file.contains("CallbookQRZUserID=ab12"));
    EXPECT_FALSE(file.contains("pw-of-mine"));
    EXPECT_FALSE(store.entries.isEmpty());
}

TEST_F(SetupTest, WarningCancelAndOldTypes)
{
    Info().sCallbookType = QStringLiteral("QRZ-WEB");  // an older code: shown as None
    Info().bCallbookHeadings = true;
    {
        // The block ends this dialog before the second one is built, which then starts from the
        // same, still unchanged options.
        CallBookEnv dialog;
        EXPECT_TRUE(Child<QRadioButton>(dialog, "OptionNone")->isChecked());
        Click(dialog, "OptionHamQTHXML");
        scope.ui.PushCancel();
        Click(dialog, "CommandSave");  // the warning cancelled: nothing stored, the dialog stays
        EXPECT_EQ(Info().sCallbookType, "QRZ-WEB");
        Click(dialog, "CommandCancel");
        EXPECT_EQ(Info().sCallbookType, "QRZ-WEB");
    }
    CallBookEnv dialog;
    Click(dialog, "CommandSave");  // None with the check box on: no warning, and no locations
    // The one record is the warning from the first dialog; it was not cleared, so the count shows
    // that the second Save raised no box.
    EXPECT_EQ(scope.ui.Records().size(), 1);
    // The old code lasts until a Save goes through; None is then stored as an empty type.
    EXPECT_EQ(Info().sCallbookType, "");
    EXPECT_FALSE(Info().bCallbookHeadings);
}

TEST_F(SetupTest, SaveEmptiesTheCache)
{
    // The slot and the drive letter are planted by hand. Nothing is chosen or typed in the dialog,
    // so Save must empty both caches even when the operator changes nothing.
    MCallbook::CacheState().oCallbookCache[1] = std::make_unique<CallbookInfo>();
    MCallbook::CallbookDriveCache() = QStringLiteral("D:");
    CallBookEnv dialog;
    Click(dialog, "CommandSave");
    EXPECT_FALSE(MCallbook::CacheState().oCallbookCache[1]);
    EXPECT_TRUE(MCallbook::CallbookDriveCache().isEmpty());
}

}  // namespace
