// The small option dialogs of the core: backups, colours, beeps and the set-as-default prompt. Each is
// driven through its buttons and judged by what reaches the options and the option file.

#include "core/BackupOptions.h"
#include "core/BeepEnv.h"
#include "core/ColorEnv.h"
#include "core/LogDefault.h"
#include "core/tests/WindowsFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Split at CR LF, so contains() on the result compares whole lines, and a value with extra text
// after it does not match. A file with bare line feeds would come back as one long line.
QStringList OptionLines(const QString& path)
{
    return QString::fromLatin1(TestSupport::ReadBytes(path)).split(QStringLiteral("\r\n"));
}

}  // namespace

class OptionDialogsTest : public WindowsTest {
protected:
    // The recorded dialogs as "title: text", in the order they appeared, so one comparison covers
    // both the number of boxes and their wording.
    QStringList Boxes() const
    {
        QStringList texts;
        for (const Ui::Record& r : scope.ui.Records())
            texts << r.title + ": " + r.text;
        return texts;
    }
};

TEST_F(OptionDialogsTest, BackupOptionsRefuseBadValuesInOrderAndStoreNothing)
{
    // The fields are checked in the order period, count, folder, and the first bad one ends the
    // check. The third row is wrong in all three and reports just the period. A folder of blanks
    // counts as none.
    const struct {
        const char* period;
        const char* count;
        const char* folder;
        const char* message;
        // Object name of the field that must hold the focus after the refusal.
        const char* focus;
    } cases[] = {
        {"0", "5", "/b", "Backup Period must be 1-999 days.", "BackupPeriod"},
        {"1000", "5", "/b", "Backup Period must be 1-999 days.", "BackupPeriod"},
        {"5 days", "101", "", "Backup Period must be 1-999 days.", "BackupPeriod"},
        {"7", "101", "/b", "Backup Count must be 1-100.", "BackupCount"},
        {"7", "0", "/b", "Backup Count must be 1-100.", "BackupCount"},
        {"7", "5", "   ", "Please specify a backup folder.", "Destination"},
    };
    TavoInfo& info = TavoInfo::Current();
    // These differ from the values typed below, so anything stored by mistake would show.
    info.iLogBackupPeriod = 3;
    info.iLogBackupCount = 4;
    info.sLogBackupLocation = "/old";
    for (const auto& c : cases) {
        BackupOptions dialog;
        // Shown for real, because the row also checks that a refusal leaves the dialog open.
        dialog.show();
        dialog.findChild<QCheckBox*>("BackupEnabled")->setChecked(false);  // still checked when off
        dialog.findChild<QLineEdit*>("BackupPeriod")->setText(c.period);
        dialog.findChild<QLineEdit*>("BackupCount")->setText(c.count);
        dialog.findChild<QLineEdit*>("Destination")->setText(c.folder);
        // Drops earlier records, so that Boxes() holds only what this OKClick brings up.
        scope.ui.ClearRecords();
        dialog.OKClick();
        EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Backup Options: ") + c.message}) << c.period << "/" << c.count;
        // The focus widget can be null. That then gives an empty name and a failed comparison
        // instead of a crash.
        EXPECT_EQ(dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString(), c.focus);
        EXPECT_TRUE(dialog.isVisible());
    }
    // Checked after all rows. Some had a valid period of 7 or count of 5, so this also shows that
    // good fields are not stored when a later one is refused.
    EXPECT_EQ(info.iLogBackupPeriod, 3);
    EXPECT_EQ(info.iLogBackupCount, 4);
    EXPECT_EQ(info.sLogBackupLocation, "/old");
    EXPECT_FALSE(OptionFileWritten());
}

TEST_F(OptionDialogsTest, BackupOptionsStoreTheBoundsAndATrimmedFolder)
{
    BackupOptions dialog;
    dialog.findChild<QCheckBox*>("BackupEnabled")->setChecked(true);
    dialog.findChild<QCheckBox*>("BackupOptionsFiles")->setChecked(true);
    // The upper ends of both ranges, 999 days and 100 copies, are still accepted.
    dialog.findChild<QLineEdit*>("BackupPeriod")->setText("999");
    dialog.findChild<QLineEdit*>("BackupCount")->setText("100");
    dialog.findChild<QLineEdit*>("Destination")->setText("  /backups/here  ");
    dialog.OKClick();
    const TavoInfo& info = TavoInfo::Current();
    EXPECT_TRUE(scope.ui.Records().isEmpty());
    EXPECT_TRUE(info.bLogBackupPeriodic);
    // Its check box was not touched, so it must stay off while the two set above are stored.
    EXPECT_FALSE(info.bLogBackupBeforeImport);
    EXPECT_TRUE(info.bLogBackupOptions);
    EXPECT_EQ(info.iLogBackupPeriod, 999);
    EXPECT_EQ(info.iLogBackupCount, 100);
    EXPECT_EQ(info.sLogBackupLocation, "/backups/here");
    EXPECT_TRUE(OptionLines(OptionFile()).contains("LogBackupLocation=/backups/here"));
}

TEST_F(OptionDialogsTest, BackupOptionsProposeTheDataFolderAndKeepItAfterCancel)
{
    TavoInfo& info = TavoInfo::Current();
    info.iLogBackupPeriod = 7;
    {
        // The inner block destroys this dialog before the next one is built. No backup folder was
        // set beforehand, so the dialog proposes one under the data folder.
        BackupOptions dialog;
        EXPECT_EQ(dialog.findChild<QLineEdit*>("Destination")->text(), data.path() + "/Backups");
        EXPECT_EQ(dialog.findChild<QLineEdit*>("BackupPeriod")->text(), "7");
        dialog.findChild<QLineEdit*>("BackupPeriod")->setText("9");
        dialog.findChild<QPushButton*>("CmdCancel")->click();
    }
    // The proposed folder is in the options even after Cancel, while the typed period of 9 is
    // dropped.
    EXPECT_EQ(info.sLogBackupLocation, data.path() + "/Backups");
    EXPECT_EQ(info.iLogBackupPeriod, 7);

    // Browse replaces the folder text only; a cancelled browse leaves it.
    BackupOptions dialog;
    // Answers are queued before the call that asks for them: the first browse takes this text, the
    // second takes the cancel.
    scope.ui.PushText("/chosen");
    dialog.BrowseClick();
    scope.ui.PushCancel();
    dialog.BrowseClick();
    EXPECT_EQ(dialog.findChild<QLineEdit*>("Destination")->text(), "/chosen");
    // Browsing changed the dialog only. The option would follow with OK, which is not pressed
    // here.
    EXPECT_EQ(info.sLogBackupLocation, data.path() + "/Backups");
}

TEST_F(OptionDialogsTest, ColourResetThenSaveStoresSystemColourReferences)
{
    TavoInfo& info = TavoInfo::Current();
    info.lColorLogFore = 0x0000FF;
    info.lColorPktBack = 0x00FF00;
    info.lColorPktFields = 0x123456;
    // A plain widget with one line edit serves as the log window, so that the recolouring done by
    // Save can be observed on a child. It must stay alive until SaveClick and the palette check
    // are done.
    auto* log = new QWidget;
    auto* field = new QLineEdit(log);
    WindowRegistry::Current().oLogForm = log;

    ColorEnv dialog;
    EXPECT_EQ(dialog.SwatchValue(ColorEnv::LogText), 0x0000FF);
    dialog.ResetClick();
    EXPECT_EQ(info.lColorLogFore, 0x0000FF);  // nothing stored before Save
    dialog.SaveClick();

    // These references have the top bit set, so they are compared as unsigned 32-bit values.
    // Otherwise the sign of the stored type could make equal bits differ.
    EXPECT_EQ(uint32_t(info.lColorLogFore), 0x80000008u);
    EXPECT_EQ(uint32_t(info.lColorLogBack), 0x80000005u);
    EXPECT_EQ(uint32_t(info.lColorPktBack), 0x80000005u);
    // The packet fields' colour follows the packet background on Save: the 0x123456 set above is
    // gone.
    EXPECT_EQ(info.lColorPktFields, info.lColorPktBack);
    EXPECT_EQ(uint32_t(info.lColorOtherBack), 0x8000000Fu);
    const QStringList lines = OptionLines(OptionFile());
    EXPECT_TRUE(lines.contains("ColorLogFore=&H80000008"));
    EXPECT_TRUE(lines.contains("ColorOtherBack=&H8000000F"));
    // The main window now shows the system's own colours.
    EXPECT_EQ(field->palette().color(QPalette::Text), QApplication::palette().color(QPalette::Text));
    delete log;
}

TEST_F(OptionDialogsTest, ColourButtonsTakeAPickAndCancelStoresNothing)
{
    TavoInfo& info = TavoInfo::Current();
    info.lColorPktFore = 0x000000;
    ColorEnv dialog;
    // Red sits in the low byte, so 0000FF is red here and not blue as in a web colour.
    scope.ui.PushText("&H0000FF");  // red
    dialog.findChild<QPushButton*>("CmdPktText")->click();
    scope.ui.PushCancel();
    dialog.findChild<QPushButton*>("CmdLogBack")->click();
    EXPECT_EQ(dialog.SwatchValue(ColorEnv::PktText), 0x0000FF);
    // The cancelled pick leaves this swatch at the stored option.
    EXPECT_EQ(dialog.SwatchValue(ColorEnv::LogBack), info.lColorLogBack);
    // The colour dialog starts on the last pick.
    EXPECT_EQ(scope.ui.Records().last().text, "&H0000FF");
    dialog.findChild<QPushButton*>("CmdCancel")->click();
    EXPECT_EQ(info.lColorPktFore, 0);
    EXPECT_FALSE(OptionFileWritten());
}

TEST_F(OptionDialogsTest, BeepsShowUnknownValuesAsDefaultAndStoreTheChoice)
{
    TavoInfo& info = TavoInfo::Current();
    // 0 matches none of the listed beeps. It is shown as "Default", and OK then writes -1 in its
    // place even though the user did not touch that list.
    info.lLogBeepType = 0;
    info.lPktBeepType = 48;
    BeepEnv dialog;
    auto* log = dialog.findChild<QComboBox*>("LogBeeps");
    auto* packet = dialog.findChild<QComboBox*>("PacketBeeps");
    EXPECT_EQ(log->currentText(), "Default");
    EXPECT_EQ(packet->currentText(), "Exclamation");
    packet->setCurrentIndex(4);
    dialog.OKClick();
    EXPECT_EQ(info.lLogBeepType, -1);
    EXPECT_EQ(info.lPktBeepType, 64);
    EXPECT_TRUE(OptionFileWritten());
}

TEST_F(OptionDialogsTest, SetAsDefaultPromptNamesTheFileAndAnswersYesOnly)
{
    LogDefault prompt;
    prompt.Reset("/Logs/new.log");
    // The prompt shows the file name without its folder.
    EXPECT_EQ(prompt.PromptText(), "Would you like \"new.log\" to be your default log file and be automatically "
                                   "opened when Brevon starts?\r\n\r\nYou can also set or change the default log "
                                   "file by choosing the \"Options/Log Fields...\" menu item.");
    // Yes comes first on purpose of the check: a flag left over from it would make the No and
    // Cancel rounds fail.
    for (const Ui::Answer::Kind answer : {Ui::Answer::Yes, Ui::Answer::No, Ui::Answer::Cancel}) {
        prompt.Reset("/Logs/new.log");
        // Queued before RunModal, which would otherwise find no answer to take.
        scope.ui.Push({answer, {}});
        Ui::RunModal(prompt);
        EXPECT_EQ(prompt.bSetFileAsDefault, answer == Ui::Answer::Yes);
    }
}
