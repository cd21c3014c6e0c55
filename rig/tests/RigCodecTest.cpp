// The number codings, the mode index, the CI-V header and the debug box texts.

#include "rig/RigCodec.h"
#include "rig/tests/RigFixture.h"

#include "platform/RtError.h"

using namespace RigCodec;

TEST(RigCodecTest, EncodersAndDecoders)
{
    // Ten digits, 0014025000, are cut into the pairs 00 14 02 50 00 and written last pair first.
    EXPECT_EQ(BCDLowFirstEncode(14025000, 5), H("00 50 02 14 00"));
    EXPECT_EQ(BCDHighFirstEncode(1402500, 4), H("01 40 25 00"));
    // The plain binary value: 0x00D60128 is 14025000.
    EXPECT_EQ(BinaryHighFirstEncode(14025000, 4), H("00 D6 01 28"));
    EXPECT_EQ(BCDLowFirstEncode(123456789, 2), H("89 67")) << "digits beyond the bytes are dropped";

    const QByteArray civ = H("FE FE E0 5E 03 00 50 02 14 00 FD");
    // The arguments after the bytes are the zero-based start, the byte count and the power of ten
    // to scale by. The five bytes ahead of the frequency are the frame's header and command.
    EXPECT_EQ(BCDLowFirstDecode(civ, 5, 5, 0), 14025000);
    // The digits read 140250, and the scale of 2 multiplies them by 100.
    EXPECT_EQ(BCDLowFirstDecode(H("50 02 14 00"), 0, 4, 2), 14025000) << "hundreds of Hz";
    EXPECT_EQ(BCDHighFirstDecode(H("01 40 25 00 01"), 0, 4, 1), 14025000);
    EXPECT_EQ(BinaryHighFirstDecode(H("00 00 55 96 40"), 1, 4, 0), 5609024);
    EXPECT_EQ(BinaryTextValue(H("00 6C 56 60")), 7100000);
    // The high nibble gives 1 * 10 and the low nibble A adds 10, hence 20. The decoder itself does
    // not reject such a digit.
    EXPECT_EQ(BCDHighFirstDecode(H("1A"), 0, 1, 0), 20) << "a nibble above 9 adds its raw value";
}

// A frequency is decoded whole, however far beyond 32 bits its bytes carry it; only bytes missing from the
// reply, or more than any frequency could need, fail.
TEST(RigCodecTest, DecodersReadEveryFrequencyWholeAndRefuseMissingBytes)
{
    // Turns a throw into a comparable value: the exception's number, or 0 when decoding succeeds.
    // The 0L keeps both returns the same type, which a lambda without a declared return type
    // needs.
    const auto number = [](auto&& decode) {
        try {
            decode();
        } catch (const RtException& e) {
            return e.Number();
        }
        return 0L;
    };
    EXPECT_EQ(BinaryHighFirstDecode(H("01 00 00 00 00"), 0, 5, 0), 4294967296);
    // Held in a signed 32-bit integer, these four bytes would come out as -1.
    EXPECT_EQ(BinaryHighFirstDecode(H("FF FF FF FF"), 0, 4, 0), 4294967295);
    EXPECT_EQ(BCDLowFirstDecode(H("00 00 00 10 24"), 0, 5, 0), 2410000000) << "13 cm on a five-byte CI-V radio";
    // The digits alone, 25000000, fit in 32 bits; only the multiplication by 100 goes past them,
    // so the scaling must be done in 64 bits too.
    EXPECT_EQ(BCDLowFirstDecode(H("00 00 00 25"), 0, 4, 2), 2500000000) << "after scaling";
    EXPECT_EQ(BCDLowFirstDecode(H("00 00 54 89 04 01"), 0, 6, 0), 10489540000);
    // Eight FF bytes exceed int64_t and fail with 6, while two bytes where four are asked for fail
    // with 5, so the two failures stay distinguishable.
    EXPECT_EQ(number([] { BinaryHighFirstDecode(H("FF FF FF FF FF FF FF FF"), 0, 8, 0); }), 6);
    EXPECT_EQ(number([] { BCDHighFirstDecode(H("14 02"), 0, 4, 0); }), 5);
}

TEST(RigCodecTest, ModeIndexFromModeAndFrequency)
{
    // The sideband for a frequency comes from the band tables, so they must be filled before the
    // cases run.
    MBandsModes::BandsModesInit();
    const struct {
        const char* mode;
        int64_t hz;
        // Decides what RTTY becomes: 2 goes by frequency (LSB at 7040000, USB at 14080000, phone
        // when there is none), 4 and 7 give data, and 100 gives USB even at 0 Hz.
        int dataMode;
        int index;
    } cases[] = {
        {"RTTY", 7040000, 2, ModeLSB},   {"RTTY", 14080000, 2, ModeUSB}, {"RTTY", 0, 2, ModePhone},
        {"RTTY", 7040000, 4, ModeData},  {"RTTY", 0, 100, ModeUSB},     {"RTTY", 0, 7, ModeData},
        {"SSB", 29600000, 2, ModeFM},    {"SSB", 29700001, 2, ModeUSB},  {"SSB", 29510000, 2, ModeFM},
        {"SSB", 3750000, 2, ModeLSB},    {"SSB", 0, 2, ModePhone},       {"FM", 7000000, 2, ModeFM},
        {"usb", 7000000, 2, ModeUSB},    {"AM", 0, 2, ModeAM},           {"CW", 14025000, 2, ModeCW},
        {"XYZZY", 14074000, 2, ModeUSB}, {"XYZZY", 0, 2, ModeNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RigModeIndexGet(c.mode, c.hz, c.dataMode), c.index) << c.mode << " " << c.hz;
    // The table is shared, so it is emptied again for later tests.
    MBandsModes::Table() = MBandsModes::Tables();
}

TEST(RigCodecTest, CivHeaderFromTheAddressOption)
{
    // This test does not use the RigTest fixture, so it needs its own scope to record the message
    // boxes.
    TestSupport::ScriptedUiScope ui;
    QByteArray header;
    EXPECT_TRUE(CIVHeaderGet("5E", header));
    EXPECT_EQ(header, H("FE FE 5E E0"));
    // Nothing at all, a character that is not hexadecimal, and three digits (0x100 is 256, more
    // than one address byte holds).
    for (const char* bad : {"", "G1", "100"})
        EXPECT_FALSE(CIVHeaderGet(bad, header)) << bad;
    QStringList boxes;
    for (const Ui::Record& r : ui.ui.Records())
        boxes << r.title + "|" + r.text;
    // One box for each bad address, in loop order; the good address above added none.
    EXPECT_EQ(boxes, QStringList({"Rig Port|No port number.", "Rig Port|Bad port number.",
                                  "Rig Port|Port number too large."}));
}

TEST(RigCodecTest, DebugBoxTexts)
{
    EXPECT_EQ(CommandDumpText("IF;"), "hex: 49 46 3B \r\nstring: IF;");
    EXPECT_EQ(ReplyDumpText("IF;"), "000: 49 46 3B \r\n\r\n000: 073 070 059 ");

    QByteArray seventy;
    // Each byte equals its own position, so a row's label can be checked against its first value.
    for (int i = 0; i < 70; ++i)
        seventy.append(char(i));
    const QString text = ReplyDumpText(seventy);
    const QStringList blocks = text.split("\r\n\r\n");
    // Must hold before blocks[1] is read below.
    ASSERT_EQ(blocks.size(), 2);
    // 16 bytes to a row makes 4 rows of the 64 shown. The last starts at byte 48, labelled 030 in
    // the hex block and 048 in the decimal one.
    EXPECT_EQ(blocks[0].split("\r\n").size(), 4);
    EXPECT_TRUE(blocks[0].split("\r\n")[3].startsWith("030: 30 31 "));
    EXPECT_TRUE(blocks[1].split("\r\n")[3].startsWith("048: 048 049 "));
    EXPECT_TRUE(text.endsWith("063 ...")) << "64 bytes shown, then the mark";
}

// A frequency read from a radio is used only where the entry would take it typed: in a band of the
// band check, within what the model's command carries.
TEST(RigCodecTest, AFrequencyReadIsUsedWhereTheEntryTakesIt)
{
    const struct {
        int64_t hz;
        // Empty means the frequency may be used.
        const char* fault;
    } cases[] = {
        {14025000, ""},
        {5357000, ""},     // 60 m
        {475500, ""},      // 630 m
        {70200000, ""},    // 4 m
        {1296100000, ""},  // 23 cm, within the command below
        {0, ""},           // no frequency: nothing to say
        {699840000, "699.840 MHz is in no band"},
        {12000000, "12.000 MHz is in no band"},
        {2000000000, "2000.000 MHz is beyond the 1300.000 MHz the rig's frequency command carries"},
    };
    // The second argument is the most the command carries: 1296.1 MHz stays below it, and 2000 MHz
    // is reported against it.
    for (const auto& c : cases)
        EXPECT_EQ(FrequencyReadFault(c.hz, 1300000000).toStdString(), c.fault) << c.hz;
}
