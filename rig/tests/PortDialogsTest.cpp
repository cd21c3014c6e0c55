// The rig and rotor port dialogs: loading from the options, the defaults a row fills, the checks of Save
// and what a save stores.

#include "rig/RigEnv.h"
#include "rig/RotorEnv.h"
#include "rig/tests/RigFixture.h"

#include "platform/OmniRig.h"
#include "rig/OmniRigSupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Drives the dialogs without a user: widgets are looked up by object name, and handlers such as
// RigRowChoose and SaveClick are called directly. Renaming a widget therefore breaks these tests
// at run time, not at compile time.
class PortDialogTest : public RigTest {
protected:
    template <typename T>
    T* Child(QWidget& w, const char* name)
    {
        // findChild needs both the object name and the type to match but accepts derived classes,
        // so Child<QAbstractButton> finds radio buttons and check boxes alike.
        T* child = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    bool Checked(QWidget& w, const char* name) { return Child<QAbstractButton>(w, name)->isChecked(); }
    void Choose(RigEnv& dialog, const QString& text)
    {
        auto* list = Child<QComboBox>(dialog, "RigList");
        // findText gives -1 for a text that is not in the list, so the names passed in must match
        // the list's spelling and letter case.
        list->setCurrentIndex(list->findText(text));
        // Setting the index from code does not emit activated, the signal of a user's pick, so the
        // row handler is called by hand.
        dialog.RigRowChoose(list->currentIndex());
    }
};

}  // namespace

TEST_F(PortDialogTest, RigTableRowsFillTheirDefaults)
{
    // Pins the number of rows, so adding or removing a model has to be matched here.
    EXPECT_EQ(RigEnv::RigTable().size(), 86);
    RigEnv dialog;
    EXPECT_EQ(dialog.windowTitle(), "HF Rig Comm Port (None)");
    struct Case {
        const char* row;
        const char* baud;   // object name of the baud option
        const char* stop;
        const char* flow;
        const char* address;
        bool omniLower;
    } cases[] = {
        {"Icom IC-7100", "BaudRate4", "StopBits0", "FlowControl0", "88", false},
        {"Icom IC-706", "BaudRate1", "StopBits0", "FlowControl0", "48", false},
        {"Icom IC-756ProIII", "BaudRate5", "StopBits0", "FlowControl0", "6E", false},
        {"Kenwood TS-570", "BaudRate4", "StopBits1", "FlowControl0", "", false},
        {"Yaesu FT-950", "BaudRate3", "StopBits1", "FlowControl2", "", false},
        {"Elecraft K3", "BaudRate3", "StopBits1", "FlowControl0", "", true},
        {"TenTec 565 Orion", "BaudRate7", "StopBits0", "FlowControl2", "", false},
        {"TenTec 563 Omni-VI", "BaudRate1", "StopBits0", "FlowControl0", "04", false},
        {"JRC JST-135", "BaudRate1", "StopBits0", "FlowControl0", "", false},
        {"Flex", "BaudRate4", "StopBits1", "FlowControl0", "", false},
    };
    // One dialog serves all the rows in turn, so a row must also undo what the one before it
    // filled: the TS-570 has to empty the 6E left by the IC-756ProIII, and the Orion has to take
    // back the OmniCW1 set by the K3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        Choose(dialog, QString::fromLatin1(c.row));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("HF Rig Comm Port (%1)").arg(QString::fromLatin1(c.row)));
        EXPECT_TRUE(Checked(dialog, c.baud));
        EXPECT_TRUE(Checked(dialog, c.stop));
        EXPECT_TRUE(Checked(dialog, c.flow));
        EXPECT_EQ(Child<QLineEdit>(dialog, "IcomAddress")->text(), c.address);
        // Compared both ways rather than only expected true, so a row that wrongly leaves the
        // option set fails too.
        EXPECT_EQ(Checked(dialog, "OmniCW1"), c.omniLower);
        EXPECT_TRUE(Checked(dialog, "DataMode1"));
    }
}

TEST_F(PortDialogTest, RigSaveChecksThenStores)
{
    RigEnv dialog;
    Choose(dialog, QStringLiteral("Icom IC-7100"));
    auto* address = Child<QLineEdit>(dialog, "IcomAddress");
    // 088 has the same value as the accepted 88, so its refusal shows that the length of the text
    // counts and not just its value.
    const QList<QPair<QString, QString>> refusals = {
        {"8G", "Rig Port|Bad rig address."},
        {"088", "Rig Port|Rig address too large."},
        {"", "Rig Port|Please select a rig address."},
    };
    for (const auto& [text, box] : refusals) {
        // Boxes() lists what was shown since the last clearing; without this, the box of the
        // previous refusal would be counted again.
        ui.ui.ClearRecords();
        address->setText(text);
        dialog.SaveClick();
        EXPECT_EQ(Boxes(), QStringList{box});
        // The type was empty before the save, so finding it still empty shows that a refused save
        // did not store the chosen row.
        EXPECT_TRUE(TavoInfo::Current().sRigType.isEmpty());
    }
    // The blanks around the address are dropped before the check and the storing: four characters
    // pass here, and sRigAddress ends up as 88.
    address->setText(QStringLiteral(" 88 "));
    Child<QCheckBox>(dialog, "CheckRTSAlwaysOn")->setChecked(true);
    // The address is valid by now, so the clash between this option and the box ticked above is
    // the one complaint left.
    Child<QAbstractButton>(dialog, "FlowControl2")->setChecked(true);
    ui.ui.ClearRecords();
    dialog.SaveClick();
    EXPECT_EQ(Boxes(), QStringList{"Rig Port|The RTS/CTS Flow Control option and the RTS Always On option cannot "
                                   "both be set."});
    Child<QAbstractButton>(dialog, "FlowControl3")->setChecked(true);  // Both is accepted
    // The list index is the port number stored: entry 3 gives iRigPort 3.
    Child<QComboBox>(dialog, "CommPortList")->setCurrentIndex(3);
    ui.ui.ClearRecords();
    dialog.SaveClick();
    EXPECT_EQ(Boxes(), QStringList());
    const TavoInfo& info = TavoInfo::Current();
    EXPECT_EQ(info.sRigType, "Icom IC-7100");
    EXPECT_EQ(info.sRigVia, "Brevon");
    EXPECT_EQ(info.iRigPort, 3);
    EXPECT_EQ(info.sRigAddress, "88");
    EXPECT_EQ(info.sRigBaud, "9600");
    // The digit in an object name is not always the value stored: StopBits0, filled by the row,
    // becomes the text 1, and DataMode1 becomes the number 2, while FlowControl3 does give 3.
    EXPECT_EQ(info.sRigSBits, "1");
    EXPECT_EQ(info.iRigFlow, 3);
    EXPECT_EQ(info.iRigDataMode, 2);
    EXPECT_TRUE(info.bRigRTSAlwaysOn);

    // Opening again on a stored type in another letter case.
    TavoInfo::Current().sRigType = QStringLiteral("icom ic-706");
    // A dialog reads the options when it is constructed, so the stored type has to be changed
    // before this line.
    RigEnv again;
    // The stored type is matched without regard to case: the list shows the table's spelling,
    // while the title keeps the stored one.
    EXPECT_EQ(Child<QComboBox>(again, "RigList")->currentText(), "Icom IC-706");
    EXPECT_EQ(again.windowTitle(), " HF Rig Comm Port (icom ic-706)");
}

TEST_F(PortDialogTest, RigServerSaveNeedsAConfiguredRig)
{
    RigEnv dialog;
    dialog.PortTypeChoose(2);
    // With an OmniRig port the row's port defaults no longer apply, but the CW choice still does.
    EXPECT_FALSE(Child<QWidget>(dialog, "FrameDefaults")->isEnabled());
    EXPECT_TRUE(Child<QWidget>(dialog, "FrameOmniCW")->isEnabled());
    // The address check is for the own port only.
    Choose(dialog, QStringLiteral("Icom IC-7100"));
    Child<QLineEdit>(dialog, "IcomAddress")->setText(QStringLiteral("8G"));
    dialog.SaveClick();
    EXPECT_EQ(Boxes(), QStringList{"Rig Port|There is no rig currently configured for OmniRig port #2\r\n\r\n"
                                   "Use the \"OmniRig Setup\" button to configure your rig\"."});
    // The refused save leaves the earlier route in place instead of switching to a port that has
    // no rig.
    EXPECT_EQ(TavoInfo::Current().sRigVia, "Brevon");

    ui.ui.ClearRecords();
    // Only the second endpoint is filled, matching the port type 2 chosen below. The test stops
    // here if the file cannot be written, since the save would then be refused as before.
    ASSERT_TRUE(OmniRig::EndpointsWrite(OmniRigSupport::IniPath(), {}, {QStringLiteral("127.0.0.1"), 1}));
    OmniRigSupport::Install();
    RigEnv second;
    second.PortTypeChoose(2);
    second.SaveClick();
    EXPECT_EQ(TavoInfo::Current().sRigVia, "OmniRig2");
    EXPECT_EQ(Port().Make(), "OMNIRIG");  // reopened at once
    // The current port and the client factory are static state that outlives this test, so both
    // are put back for the tests that follow.
    RigPort::ResetCurrent();
    RigPort::OmniClientFactorySet({});
}

TEST_F(PortDialogTest, RotorRowsAndSave)
{
    TavoInfo& info = TavoInfo::Current();
    // Set before the dialog exists, because its constructor loads them.
    info.sRotorType = QStringLiteral("Orion 2800PX");
    info.iRotorPort = 2;
    {
        RotorEnv dialog;
        EXPECT_EQ(Child<QComboBox>(dialog, "RotorList")->currentText(), "Orion 2800PX");
        auto* list = Child<QComboBox>(dialog, "RotorList");
        list->setCurrentIndex(2);  // Yaesu: the baud rate is the operator's to pick
        dialog.RotorRowChoose(2);
        dialog.SaveClick();
        EXPECT_EQ(Boxes(), QStringList{"Rotor Port|Please select a baud rate."});
        // Choosing a rate is all that was missing; the same dialog then saves, and BaudRate2 is
        // stored as the text 2400.
        Child<QAbstractButton>(dialog, "BaudRate2")->setChecked(true);
        dialog.SaveClick();
        EXPECT_EQ(info.sRotorType, "Yaesu 800/1000/2700/2800");
        EXPECT_EQ(info.sRotorBaud, "2400");
        // The port was not touched in the dialog, so the value loaded from the options comes back
        // unchanged.
        EXPECT_EQ(info.iRotorPort, 2);
    }
    RotorEnv dialog;
    auto* list = Child<QComboBox>(dialog, "RotorList");
    // Row 0 stands for no rotor. Its save passes without a baud rate being picked and clears the
    // type, port, baud rate and stop bits stored by the first dialog.
    list->setCurrentIndex(0);
    dialog.RotorRowChoose(0);
    dialog.SaveClick();
    EXPECT_EQ(info.sRotorType, "");
    EXPECT_EQ(info.iRotorPort, 0);
    EXPECT_EQ(info.sRotorBaud, "");
    EXPECT_EQ(info.sRotorSBits, "");
}
