// The memory slots: the edit dialog's checks and what it writes, storing from the rig (the title rule,
// a silent rig), recall, copy, and a slot's way through the option file.

#include "rig/MRigRotorMemories.h"
#include "rig/PktMemoryEdit.h"
#include "rig/tests/RigFixture.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace {

// Fills a slot straight in the options and reads its five fields back as one text, so that a
// single comparison covers the whole slot.
class MemoryTest : public RigTest {
protected:
    TavoInfo& Info() { return TavoInfo::Current(); }
    void Slot(int slot, int type, int64_t value, const QString& mode, const QString& title, int32_t flags = 0)
    {
        Info().iRigRotorMemoryType(slot) = type;
        Info().lRigRotorMemoryValue(slot) = value;
        Info().sRigRotorMemoryMode(slot) = mode;
        Info().sRigRotorMemoryTitle(slot) = title;
        Info().lRigRotorMemoryFlags(slot) = flags;
    }
    QString SlotText(int slot)
    {
        // The order is type, value, mode, title, flags: a CW memory on 14.020 MHz titled DX with
        // flags 8 reads "1,14020000,CW,DX,8". Type 1 is a rig memory, 2 a rotor heading, 0 an
        // empty slot.
        return QStringLiteral("%1,%2,%3,%4,%5")
            .arg(Info().iRigRotorMemoryType(slot))
            .arg(Info().lRigRotorMemoryValue(slot))
            .arg(Info().sRigRotorMemoryMode(slot), Info().sRigRotorMemoryTitle(slot))
            .arg(Info().lRigRotorMemoryFlags(slot));
    }
    // Finds a box by its object name; renaming one in the dialog makes this return null.
    QLineEdit* Box(PktMemoryEdit& d, const char* name) { return d.findChild<QLineEdit*>(QString::fromLatin1(name)); }
};

}  // namespace

TEST_F(MemoryTest, EditDialogChecksAndWrites)
{
    // Both ends of the range are allowed: .1 and 54 are stored, 0.09 and 54.001 refused. A comma
    // counts as the decimal point, so "14,02" becomes 14020000 Hz. An empty frequency with an
    // empty description clears the slot.
    struct Case {
        const char* frequency;
        const char* description;
        const char* box;     // nullptr: saved
        const char* stored;  // the slot afterwards
    } cases[] = {
        {"14,02", "DX", nullptr, "1,14020000,CW,DX,8"},
        {".1", "", nullptr, "1,100000,CW,,8"},
        {"54", "", nullptr, "1,54000000,CW,,8"},
        {"0.09", "", "Edit Memory|Frequency must be .100 - 54.000.", "1,7000000,CW,old,8"},
        {"54.001", "", "Edit Memory|Frequency must be .100 - 54.000.", "1,7000000,CW,old,8"},
        {"14.0.25", "", "Edit Memory|Bad format for frequency (mhz.khz).", "1,7000000,CW,old,8"},
        {"14.025", "say \"hi\"", "Edit Memory|Description cannot contain \"'s.", "1,7000000,CW,old,8"},
        {"", "", nullptr, "0,0,,,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frequency);
        ui.ui.ClearRecords();
        // Each case starts from the same filled slot, so a refused row can show that the old
        // contents are untouched.
        Slot(5, 1, 7000000, "CW", "old", 8);
        PktMemoryEdit dialog;
        dialog.SetupMemory(5, nullptr);
        EXPECT_EQ(dialog.windowTitle(), " Edit Memory #5");
        EXPECT_EQ(Box(dialog, "TextFreq")->text(), "7.000");
        EXPECT_EQ(dialog.ModeChosen(), 1);
        Box(dialog, "TextFreq")->setText(QString::fromLatin1(c.frequency));
        Box(dialog, "TextDescription")->setText(QString::fromLatin1(c.description));
        dialog.OKClick();
        EXPECT_EQ(Boxes(), c.box ? QStringList{QString::fromLatin1(c.box)} : QStringList());
        // The result is 1 once the dialog was accepted and stays 0 after a refusal.
        EXPECT_EQ(dialog.result(), c.box ? 0 : 1);
        EXPECT_EQ(SlotText(5), c.stored);
    }
}

TEST_F(MemoryTest, RotorHeadingsAndTypeChanges)
{
    // 361 and -1 lie just outside the range. 360 is stored as it is; it becomes 0 only when the
    // rotor is turned.
    struct Case {
        const char* heading;
        const char* box;
        const char* stored;
    } cases[] = {
        {"360", nullptr, "2,360,None,beam,0"},
        {"99.5", nullptr, "2,100,None,beam,0"},  // the box takes four characters
        {"0", nullptr, "2,0,None,beam,0"},
        {"361", "Edit Memory|Rotor heading must be 0 - 360.", "1,14025500,USB,x,9"},
        {"-1", "Edit Memory|Rotor heading must be 0 - 360.", "1,14025500,USB,x,9"},
        {"", "Edit Memory|Rotor heading required.", "1,14025500,USB,x,9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        ui.ui.ClearRecords();
        Slot(7, 1, 14025500, "USB", "x", 9);
        PktMemoryEdit dialog;
        dialog.SetupMemory(7, nullptr);
        // Three decimals are the least shown: 7000000 Hz reads "7.000", while 14025500 Hz needs a
        // fourth and reads "14.0255".
        EXPECT_EQ(Box(dialog, "TextFreq")->text(), "14.0255");
        // The slot held a rig memory, so a successful save must also replace the mode by "None"
        // and the flags 9 by 0, as the stored texts expect.
        dialog.findChild<QAbstractButton*>(QStringLiteral("OptionRotor"))->setChecked(true);
        Box(dialog, "TextHeading")->setText(QString::fromLatin1(c.heading));
        // The blanks around the text must be gone in the stored title.
        Box(dialog, "TextDescription")->setText(QStringLiteral(" beam "));
        dialog.OKClick();
        EXPECT_EQ(Boxes(), c.box ? QStringList{QString::fromLatin1(c.box)} : QStringList());
        EXPECT_EQ(SlotText(7), c.stored);
    }
    // A rotor slot made a rig slot without a mode click stores no mode; an empty slot opens on USB.
    Slot(7, 2, 180, "None", "beam");
    PktMemoryEdit dialog;
    dialog.SetupMemory(7, nullptr);
    dialog.findChild<QAbstractButton*>(QStringLiteral("OptionRig"))->setChecked(true);
    Box(dialog, "TextFreq")->setText(QStringLiteral("7.01"));
    dialog.OKClick();
    EXPECT_EQ(SlotText(7), "1,7010000,,beam,0");
    // The dialog that has just saved slot 7 is set up again, so this also shows that no frequency
    // is carried over into the next slot.
    dialog.SetupMemory(9, nullptr);
    EXPECT_EQ(dialog.ModeChosen(), 3);
    EXPECT_TRUE(Box(dialog, "TextFreq")->text().isEmpty());
}

TEST_F(MemoryTest, SlotRoundTripsThroughTheOptionFile)
{
    PktMemoryEdit dialog;
    dialog.SetupMemory(5, nullptr);
    Box(dialog, "TextFreq")->setText(QStringLiteral("14.025"));
    dialog.ModeChoose(1);
    Box(dialog, "TextDescription")->setText(QStringLiteral("DX"));
    dialog.OKClick();
    ASSERT_TRUE(Info().ConfigWrite());
    const QString text = QString::fromLatin1(TestSupport::ReadBytes(TavoInfo::OptionFilePath()));
    // The title is written in quotes, and the line has no flags field when the flags are 0.
    EXPECT_TRUE(text.contains("RigMemory=5,1,14025000,CW,\"DX\"\r\n")) << text.toStdString();
    // The options in memory are dropped and read anew, so the comparison below can be met only by
    // what the file holds.
    TavoInfo::ResetCurrent();
    TavoInfo::Current().ConfigRead();
    EXPECT_EQ(SlotText(5), "1,14025000,CW,DX,0");
}

TEST_F(MemoryTest, StoreFromRigKeepsTheTitleWithinTenKilohertz)
{
    Rig(QStringLiteral("Elecraft K2"));
    // The slot stands on 14020000 Hz before each case. 14029999 is 9999 Hz away and keeps the
    // title; 14030000 is exactly 10000 Hz away and loses it.
    struct Case {
        const char* digits;
        const char* stored;
    } cases[] = {
        {"00014025000", "1,14025000,CW,DX,0"},
        {"00014029999", "1,14029999,CW,DX,0"},
        {"00014030000", "1,14030000,CW,,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        // Mode USB and flags 4 are there to be overwritten: each stored text expects the radio's
        // CW and flags 0.
        Slot(3, 1, 14020000, "USB", "DX", 4);
        radio.On("IF;", KenwoodIF(c.digits, '3'));
        MRigRotorMemories::MemoryStoreFromRig(3);
        EXPECT_EQ(SlotText(3), c.stored);
    }
    // A rotor slot always loses its title; a silent rig changes nothing.
    Slot(4, 2, 180, "None", "beam");
    // The radio still answers with the rule of the last case, hence 14030000 in the slot.
    MRigRotorMemories::MemoryStoreFromRig(4);
    EXPECT_EQ(SlotText(4), "1,14030000,CW,,0");
    Slot(4, 2, 180, "None", "beam");
    radio.ClearRules();
    MRigRotorMemories::MemoryStoreFromRig(4);
    EXPECT_EQ(SlotText(4), "2,180,None,beam,0");
}

// A memory stored from a radio on a microwave band (a transverter's frequency on its display) keeps the
// frequency whole through the option file and back to the radio.
TEST_F(MemoryTest, AFrequencyBeyond32BitsIsStoredWholeAndRecalledWhole)
{
    Rig(QStringLiteral("Elecraft K2"));
    // The value fills all eleven digits of the answer and exceeds 4294967295, the most that 32
    // bits can hold.
    radio.On("IF;", KenwoodIF("10368100000", '2'));
    MRigRotorMemories::MemoryStoreFromRig(6);
    EXPECT_EQ(SlotText(6), "1,10368100000,USB,,0");
    ASSERT_TRUE(Info().ConfigWrite());
    const QString text = QString::fromLatin1(TestSupport::ReadBytes(TavoInfo::OptionFilePath()));
    // Without a title the line ends after the mode, with no empty quotes.
    EXPECT_TRUE(text.contains("RigMemory=6,1,10368100000,USB\r\n")) << text.toStdString();
    TavoInfo::ResetCurrent();
    TavoInfo::Current().ConfigRead();
    Rig(QStringLiteral("Elecraft K2"));
    EXPECT_EQ(SlotText(6), "1,10368100000,USB,,0");
    radio.Clear();
    MRigRotorMemories::MemoryRecall(6);
    Settle(400);
    // Only the start is compared, so whatever is sent after the mode does not matter here.
    EXPECT_TRUE(radio.Received().startsWith("FA10368100000;MD2;")) << radio.Received().constData();
    EXPECT_EQ(Boxes(), QStringList());
}

TEST_F(MemoryTest, RecallAndCopy)
{
    Rig(QStringLiteral("Elecraft K2"));
    Slot(1, 1, 7025000, "CW", "", 0);
    radio.Clear();
    MRigRotorMemories::MemoryRecall(1);
    // 18 is the length of the expected text: 14 characters for the frequency command and 4 for the
    // mode.
    Arrived(18);
    EXPECT_EQ(radio.Received(), QByteArray("FA00007025000;MD3;"));
    radio.Clear();
    MRigRotorMemories::MemoryRecall(2);  // empty: nothing
    // When nothing should be sent there is no length to wait for, so Settle takes the place of
    // Arrived.
    Settle();
    EXPECT_EQ(radio.Received(), QByteArray());

    Slot(2, 2, 90, "None", "beam");
    // The source comes first, the destination second; the source must stay as it was.
    MRigRotorMemories::MemoryCopy(2, 1);
    EXPECT_EQ(SlotText(1), "2,90,None,beam,0");
    EXPECT_EQ(SlotText(2), "2,90,None,beam,0");
    MRigRotorMemories::MemoryCopy(50, 1);  // an empty source empties the destination
    EXPECT_EQ(SlotText(1), "0,0,,,0");
}

// A slot stored from one radio and recalled on another that cannot tune it (a 2 m channel on an HF set) is
// refused, said, and nothing is sent; a radio that tunes it is sent it.
TEST_F(MemoryTest, RecallOfAFrequencyTheRigCannotTuneIsRefused)
{
    Slot(3, 1, 145500000, "FM", "S20", 0);
    Rig(QStringLiteral("Kenwood TS-570"));
    radio.Clear();
    MRigRotorMemories::MemoryRecall(3);
    Settle();
    // Not even the mode may go out, since it would change a radio that stays on its old frequency.
    EXPECT_EQ(radio.Received(), QByteArray());
    EXPECT_EQ(Boxes(), QStringList{"Rig Set Freq/Mode|Can't set rig frequency: 145.500 MHz is outside what the "
                                   "TS-570 tunes (0.5-60 MHz)."});
    // The earlier box is cleared, so that the last check sees only what the second recall shows.
    ui.ui.ClearRecords();
    Rig(QStringLiteral("Kenwood TS-2000"));
    MRigRotorMemories::MemoryRecall(3);
    Arrived(18);
    // The same slot now passes unchanged: 145500000 Hz is padded to eleven digits, and MD4 stands
    // for the stored FM.
    EXPECT_EQ(radio.Received(), QByteArray("FA00145500000;MD4;"));
    EXPECT_EQ(Boxes(), QStringList());
}
