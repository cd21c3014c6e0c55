// Every command family against the fake radio, byte for byte: setting 14 025 000 Hz USB and then
// 7 030 000 Hz CW, and reading a radio that stands on each of them.

#include "rig/RigCommandSets.h"
#include "rig/tests/RigFixture.h"

#include <QList>
#include <QRegularExpression>
#include <random>
#include <string>
#include <utility>

namespace {

using Bytes = QList<QByteArray>;
using Rules = QList<std::pair<QByteArray, QByteArray>>;

QByteArray Join(const Bytes& parts)
{
    QByteArray all;
    for (const QByteArray& part : parts)
        all += part;
    return all;
}

// An "IF;" status of the text-command Yaesu models: 8 digits from column 6, mode at 21, 27 in all.
QByteArray YaesuIF(const char* digits8, char mode)
{
    return QByteArray("IF001") + digits8 + QByteArray(7, '0') + mode + QByteArray(5, '0') + ';';
}

QByteArray Padded(QByteArray head, int length)
{
    return head + QByteArray(length - head.size(), '\0');
}

QByteArray AlincoStatus(char mode, const char* digits10)
{
    QByteArray reply(33, ' ');
    reply[10] = mode;
    reply.replace(13, 10, digits10);
    reply[32] = '\r';
    return reply;
}

struct Family {
    const char* type;
    const char* address;
    Bytes usb14;         // everything written to set 14 025 000 USB
    Bytes cw7;           // ... and 7 030 000 CW
    Rules onUsb14;       // a radio standing on 14 025 000 USB answers so
    Rules onCw7;         // ... and on 7 030 000 CW
    QByteArray readOut;  // what a read writes (once the port is open)
};

const QByteArray kZeros = H("00 00 00 00 00");

// A CI-V radio's acknowledgement (FB, or FA for "NG") of a command sent to it.
QByteArray Ack(const QByteArray& command, char answer = char(0xFB))
{
    return H("FE FE E0") + command[2] + answer + char(0xFD);
}

QList<Family> Families()
{
    const QByteArray icomMode = H("FE FE 5E E0 04 FD");
    const QByteArray icomFreq = H("FE FE 5E E0 03 FD");
    const QByteArray ft1000mpAsk = H("00 00 00 02 10");
    const QByteArray ft100Ask = H("00 00 00 00 10");
    return {
        {"Icom IC-7300", "5E",
         {H("FE FE 5E E0 06 01 FD"), H("FE FE 5E E0 05 00 50 02 14 00 FD")},
         {H("FE FE 5E E0 06 03 FD"), H("FE FE 5E E0 05 00 00 03 07 00 FD")},
         {{icomMode, H("FE FE E0 5E 04 01 02 FD")}, {icomFreq, H("FE FE E0 5E 03 00 50 02 14 00 FD")}},
         {{icomMode, H("FE FE E0 5E 04 03 FD")}, {icomFreq, H("FE FE E0 5E 03 00 00 03 07 00 FD")}},
         icomMode + icomFreq},
        {"Icom IC-735", "04",
         {H("FE FE 04 E0 06 01 FD"), H("FE FE 04 E0 05 00 50 02 14 00 FD")},
         {H("FE FE 04 E0 06 03 FD"), H("FE FE 04 E0 05 00 00 03 07 00 FD")},
         {{H("FE FE 04 E0 04 FD"), H("FE FE E0 04 04 01 01 FD")}, {H("FE FE 04 E0 03 FD"), H("FE FE E0 04 03 00 50 02 14 FD")}},
         {{H("FE FE 04 E0 04 FD"), H("FE FE E0 04 04 03 01 FD")}, {H("FE FE 04 E0 03 FD"), H("FE FE E0 04 03 00 00 03 07 FD")}},
         H("FE FE 04 E0 04 FD FE FE 04 E0 03 FD")},
        {"Alinco DX-77", "",
         {"AL2G1\r", "AL0B0014025000\r"},
         {"AL2G2\r", "AL0B0007030000\r"},
         {{"AL3H\r", AlincoStatus('1', "0014025000")}},
         {{"AL3H\r", AlincoStatus('3', "0007030000")}},
         "AL3H\r"},
        {"JRC JST-245", "",
         {"H1\rD2\r", "F14025000A\rH0\r"},
         {"H1\rD1\r", "F07030000A\rH0\r"},
         {{"I\r", "I00214025000\r"}},
         {{"I\r", "I00107030000\r"}},
         "I\r"},
        {"Kenwood TS-570", "",
         {"FA00014025000;", "MD2;"},
         {"FA00007030000;", "MD3;"},
         {{"IF;", KenwoodIF("00014025000", '2')}},
         {{"IF;", KenwoodIF("00007030000", '7')}},
         "IF;"},
        {"Flex FLEX-6000", "",
         {"MD2;", "FA00014025000;"},
         {"MD3;", "FA00007030000;"},
         {{"IF;", KenwoodIF("00014025000", '2')}},
         {{"IF;", KenwoodIF("00007030000", '3')}},
         "IF;"},
        {"Yaesu FT-950", "",
         {"MD02;", "FA14025000;"},
         {"MD03;", "FA07030000;"},
         {{"IF;", YaesuIF("14025000", '2')}},
         {{"IF;", YaesuIF("07030000", '3')}},
         "IF;"},
        {"TenTec 565 Orion", "",
         {"*RMM0\r", "*AF14025000\r"},
         {"*RMM3\r", "*AF07030000\r"},
         {{"?RMM\r", "@RMM0\r"}, {"?AF\r", "@AF14025000\r"}},
         {{"?RMM\r", "@RMM3\r"}, {"?AF\r", "@AF07030000\r"}},
         "?RMM\r?AF\r"},
        {"TenTec 538 Jupiter", "",
         {"*M11\r", "*A" + H("00 D6 01 28") + "\r"},
         {"*M33\r", "*A" + H("00 6B 44 F0") + "\r"},
         {{"?M\r", "M11\r"}, {"?A\r", "A" + H("00 D6 01 28") + "\r"}},
         {{"?M\r", "M33\r"}, {"?A\r", "A" + H("00 6B 44 F0") + "\r"}},
         "?M\r?A\r"},
        {"TenTec 585 Paragon-I", "",
         {"=", "O", "14W0250@"},
         {"=", "P", "07W0300@"},
         {{"\\", Padded(H("01 04 00 02 05 00 00 04"), 30)}},
         {{"\\", Padded(H("00 07 00 03 00 00 00 02"), 30)}},
         "\\"},
        {"TenTec 563 Omni-VI", "04",
         {H("FE FE 04 E0 06 01 FD"), H("FE FE 04 E0 05 00 50 02 14 FD")},
         {H("FE FE 04 E0 06 03 FD"), H("FE FE 04 E0 05 00 00 03 07 FD")},
         {{H("FE FE 04 E0 04 FD"), H("FE FE E0 04 04 01 01 FD")},
          {H("FE FE 04 E0 03 FD"), H("FE FE E0 04 03 00 50 02 14 00 FD")}},
         {{H("FE FE 04 E0 04 FD"), H("FE FE E0 04 04 03 01 FD")},
          {H("FE FE 04 E0 03 FD"), H("FE FE E0 04 03 00 00 03 07 00 FD")}},
         H("FE FE 04 E0 04 FD FE FE 04 E0 03 FD")},
        {"TenTec 550 Omni-V", "04",
         {H("FE FE 04 E0 06 01 FD"), H("FE FE 04 E0 05 00 50 02 14 FD")},
         {H("FE FE 04 E0 06 03 FD"), H("FE FE 04 E0 05 00 00 03 07 FD")},
         {{H("FE FE 04 E0 04 FD"), H("FE FE E0 04 04 01 01 FD")}, {H("FE FE 04 E0 03 FD"), H("FE FE E0 04 03 50 02 14 00 FD")}},
         {{H("FE FE 04 E0 04 FD"), H("FE FE E0 04 04 03 01 FD")}, {H("FE FE 04 E0 03 FD"), H("FE FE E0 04 03 00 03 07 00 FD")}},
         H("FE FE 04 E0 04 FD FE FE 04 E0 03 FD")},
        {"Yaesu FT-1000MP", "",
         {H("00 00 00 01 0C"), H("00 25 40 01 0A")},
         {H("00 00 00 02 0C"), H("00 30 70 00 0A")},
         {{ft1000mpAsk, Padded(H("00 01 56 68 40 00 00 01"), 16)}},
         {{ft1000mpAsk, Padded(H("00 00 AB A1 80 00 00 02"), 16)}},
         ft1000mpAsk},
        {"Yaesu FT-980", "",
         {kZeros, H("00 00 00 11 0A"), H("00 25 40 01 08"), kZeros},
         {H("00 00 00 12 0A"), H("00 30 70 00 08"), kZeros},
         {{H("00 00 00 00 01"), Padded("", 5)}, {H("00 00 00 00 0B"), Padded(H("00 00 D6 01 28 11"), 148)}},
         {{H("00 00 00 00 01"), Padded("", 5)}, {H("00 00 00 00 0B"), Padded(H("00 00 6B 44 F0 12"), 148)}},
         H("00 00 00 00 01 00 00 00 00 0B") + kZeros},
        {"Yaesu FT-847", "",
         {kZeros, H("01 00 00 00 07"), H("01 40 25 00 01")},
         {H("02 00 00 00 07"), H("00 70 30 00 01")},
         {{H("00 00 00 00 03"), H("01 40 25 00 01")}},
         {{H("00 00 00 00 03"), H("00 70 30 00 02")}},
         H("00 00 00 00 03")},
        {"Yaesu FT-100", "",
         {H("00 00 00 01 0C"), H("00 25 40 01 0A")},
         {H("00 00 00 02 0C"), H("00 30 70 00 0A")},
         {{ft100Ask, Padded(H("00 00 AB 34 20 01"), 16)}},
         {{ft100Ask, Padded(H("00 00 55 D0 C0 02"), 16)}},
         ft100Ask},
    };
}

}  // namespace

class RigFamilyTest : public RigTest, public ::testing::WithParamInterface<int> {};

// The CI-V rigs echo every command on the bus and acknowledge every set; their readers skip the echo.
// The IC-7300 on CW answers its mode without the filter byte.
TEST_P(RigFamilyTest, SetsAndReadsByteForByte)
{
    const Family f = Families()[GetParam()];
    Rig(f.type, f.address);
    const bool civ = f.address[0] != 0;
    radio.SetEcho(civ);
    for (const QByteArray& command : f.usb14 + f.cw7)
        if (civ)
            radio.On(command, Ack(command));

    EXPECT_TRUE(Port().RigInfoSet(14025000, "USB", false));
    Arrived(Join(f.usb14).size());
    EXPECT_EQ(radio.Received(), Join(f.usb14));
    radio.Clear();
    EXPECT_TRUE(Port().RigInfoSet(7030000, "CW", false));
    Arrived(Join(f.cw7).size());
    EXPECT_EQ(radio.Received(), Join(f.cw7));

    for (int which = 0; which < 2; ++which) {
        radio.ClearRules();
        for (const auto& [request, reply] : which == 0 ? f.onUsb14 : f.onCw7)
            radio.On(request, reply);
        radio.Clear();
        int64_t hz = -1;
        QString mode = "x";
        EXPECT_TRUE(Port().RigInfoGet(hz, mode, false));
        EXPECT_EQ(hz, which == 0 ? 14025000 : 7030000);
        EXPECT_EQ(mode, which == 0 ? "USB" : "CW");
        Arrived(f.readOut.size());
        EXPECT_EQ(radio.Received(), f.readOut);
    }
    EXPECT_EQ(Boxes(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Families, RigFamilyTest, ::testing::Range(0, int(Families().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             QString name = QString::fromLatin1(Families()[info.param].type);
                             name.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
                             return name.toStdString();
                         });

// What the readers make of replies that are wrong in one way or another: the message and the answer. A
// reply that cannot be read is never half taken: neither a frequency nor a mode read before the fault is
// handed out, and nothing of a reading the radio cannot be tuned to.
TEST_F(RigTest, ReadersOnFaultyReplies)
{
    const QByteArray icomMode = H("FE FE 5E E0 04 FD");
    const QByteArray icomFreq = H("FE FE 5E E0 03 FD");
    const QByteArray fiveShort = H("00 01 56 68 40");
    const QByteArray garbage = H("31 32 FE 34 35 36 37 38");  // eight bytes, no frame to the controller
    const QString unreadable = "Get Rig Info|Rig response could not be read: ";
    const QString noBand75 = unreadable + "75.000 MHz is in no band.";
    const struct {
        const char* type;
        Rules rules;
        bool ok;
        int64_t hz;
        const char* mode;
        QStringList boxes;
    } cases[] = {
        {"Icom IC-7300", {{icomMode, H("FE FE E0 5E 05 01 02 FD")}}, false, 0, "",
         {"Get Rig Info|Bad format in rig mode response (bad command)."}},
        {"Icom IC-7300", {{icomMode, H("FE FE E0 5E 04 01 02 00")}}, false, 0, "",
         {"Get Rig Info|Bad format in rig mode response (no EOM)."}},
        {"Icom IC-7300", {{icomMode, H("FE FE E0 5E 04 01 02 FD")}, {icomFreq, H("FE FE E0 5E 04 00 50 02 14 00 FD")}},
         false, 0, "", {"Get Rig Info|Bad format in rig frequency response (bad command)."}},
        {"Icom IC-7300", {{icomMode, H("FE FE E0 5E 04 01 02 FD")}, {icomFreq, H("FE FE E0 5E 03 00 50 02 14 00 00")}},
         false, 0, "", {"Get Rig Info|Bad format in rig frequency response (no EOM)."}},
        {"Icom IC-7300", {{icomMode, H("FE FE E0 5E 04 01 02 FD")}, {icomFreq, H("FE FE E0 5E 03 00 5A 02 14 00 FD")}},
         false, 0, "", {unreadable + "its frequency holds a digit above 9."}},
        {"Icom IC-7300", {{icomMode, garbage}}, false, 0, "", {"Get Rig Info|Bad format in rig mode response (no reply frame)."}},
        {"Icom IC-7300", {{icomMode, H("FE FE E0 5E 04 01 02 FD")}, {icomFreq, garbage}}, false, 0, "",
         {"Get Rig Info|Bad format in rig frequency response (no reply frame)."}},
        {"Kenwood TS-2000", {{"IF;", KenwoodIF("00014>>>000", '2')}}, false, 0, "",
         {"Get Rig Memory|Bad format in rig frequency response. Are you in keypad enter mode?"}},
        {"Kenwood TS-2000", {{"IF;", KenwoodIF("0001402500x", '2')}}, false, 0, "",
         {"Get Rig Memory|Bad format in rig frequency response."}},
        {"Kenwood TS-2000", {{"IF;", KenwoodIF("00000000000", 'x')}}, true, 0, "", {}},
        {"Kenwood TS-2000", {{"IF;", KenwoodIF("00014025000", 'x')}}, false, 0, "",
         {"Get Rig Memory|Bad format in rig mode response."}},
        {"Kenwood TS-2000", {{"IF;", "XF" + KenwoodIF("00014025000", '2').mid(2)}}, false, 0, "",
         {"Rig Get Freq/Mode|Bad format in rig Get Freq/Mode response '" + QString::fromLatin1("XF" + KenwoodIF("00014025000", '2').mid(2)) + "'."}},
        {"Kenwood TS-2000", {{"IF;", KenwoodIF("00014025000", '2').left(37) + "0"}}, false, 0, "",
         {"Rig Get Freq/Mode|Bad format in rig Get Freq/Mode response (no EOM)."}},
        {"Yaesu FT-950", {{"IF;", YaesuIF("14025000", '8')}}, true, 14025000, "Packet", {}},
        {"JRC JST-145", {{"I\r", "I00x14025000\r"}}, false, 0, "", {"Get Rig Info|Bad format in rig response (mode)."}},
        {"JRC JST-145", {{"I\r", "I002140250x0\r"}}, false, 0, "", {"Get Rig Info|Bad format in rig response (frequency)."}},
        {"JRC JST-135", {}, false, 0, "", {}},
        {"Yaesu FT-1000MP", {{H("00 00 00 02 10"), fiveShort}}, false, 0, "",
         {"Get Rig Info|Rig response too short, received 5, expected 16."}},
        // Cut short right after its mode byte: what came would read as 7.01234 MHz CW.
        {"Yaesu FT-990", {{H("00 00 00 02 10"), H("00 0A B3 32 00 00 00 02")}}, false, 0, "",
         {"Get Rig Info|Rig response too short, received 8, expected 16."}},
        {"Yaesu FT-1", {}, false, 0, "", {"Get Rig Info|Rig response too short, received 0, expected 0."}},
        {"Yaesu FT-920", {{H("00 00 00 02 10"), Padded(H("00 00 D6 01 28 00 00 08"), 28)}}, true, 14025000, "SSB", {}},
        // A five-byte status in any way other than the model sends it: its length, a BCD digit above 9, a
        // mode byte the model has no mode for.
        {"Yaesu FT-990", {{H("00 00 00 02 10"), Padded(H("00 0A B3 32 00 00 00 02"), 17)}}, false, 0, "",
         {unreadable + "17 bytes came, 16 expected."}},
        {"Yaesu FT-990", {{H("00 00 00 02 10"), Padded(H("00 0A B3 32 00 00 00 07"), 16)}}, false, 0, "",
         {unreadable + "mode code 07 is unknown."}},
        {"Yaesu FT-817", {{H("00 00 00 00 03"), H("01 4A 25 00 01")}}, false, 0, "",
         {unreadable + "its frequency holds a digit above 9."}},
        {"Yaesu FT-817", {{H("00 00 00 00 03"), H("01 40 25 00 05")}}, false, 0, "",
         {unreadable + "mode code 05 is unknown."}},
        {"TenTec 565 Orion", {{"?RMM\r", "@RMM0\r"}, {"?AF\r", "@AF1402x000\r"}}, false, 0, "",
         {unreadable + "its frequency is not a number."}},
        {"TenTec 585 Paragon-I", {{"\\", Padded(H("01 04 00 0B 05 03 00 04"), 30)}}, false, 0, "",
         {unreadable + "its frequency holds a digit above 9."}},
        // Within a band, but not on a band the model can tune: an HF radio never reads 43.74 MHz, nor one
        // for HF and 6 m 1296.1 MHz.
        {"Yaesu FT-990", {{H("00 00 00 02 10"), Padded(H("00 42 BD F0 00 00 00 04"), 16)}}, false, 0, "",
         {unreadable + "43.740 MHz is outside what the FT-990 tunes (0.1-30 MHz)."}},
        {"Kenwood TS-570", {{"IF;", KenwoodIF("01296100000", '2')}}, false, 0, "",
         {unreadable + "1296.100 MHz is outside what the TS-570 tunes (0.5-60 MHz)."}},
        {"Kenwood TS-570", {{"IF;", KenwoodIF("00050125000", '2')}}, true, 50125000, "USB", {}},
        // Garbage (a wrong baud rate makes it) read as a frequency in no band of the band table, or beyond
        // what the model's frequency command carries: neither frequency nor mode, and one box.
        {"Yaesu FT-1000MP", {{H("00 00 00 02 10"), Padded(H("00 42 BD F0 00 00 00 04"), 16)}}, false, 0, "",
         {unreadable + "699.840 MHz is in no band."}},
        {"Yaesu FT-1000MP", {{H("00 00 00 02 10"), Padded(H("00 7B 98 A0 00 00 00 01"), 16)}}, false, 0, "",
         {unreadable + "1296.000 MHz is beyond the 999.99999 MHz the rig's frequency command carries."}},
        {"Yaesu FT-847", {{H("00 00 00 00 03"), H("07 50 00 00 01")}}, false, 0, "", {noBand75}},
        {"Kenwood TS-2000", {{"IF;", KenwoodIF("00075000000", '2')}}, false, 0, "", {noBand75}},
        {"Yaesu FT-950", {{"IF;", YaesuIF("75000000", '2')}}, false, 0, "", {noBand75}},
        {"Icom IC-7300", {{icomMode, H("FE FE E0 5E 04 01 02 FD")}, {icomFreq, H("FE FE E0 5E 03 00 00 00 00 14 FD")}},
         false, 0, "", {unreadable + "1400.000 MHz is in no band."}},
        {"Alinco DX-77", {{"AL3H\r", AlincoStatus('1', "0075000000")}}, false, 0, "", {noBand75}},
        {"JRC JST-245", {{"I\r", "I00275000000\r"}}, false, 0, "", {noBand75}},
        {"TenTec 565 Orion", {{"?RMM\r", "@RMM0\r"}, {"?AF\r", "@AF75000000\r"}}, false, 0, "", {noBand75}},
        {"TenTec 538 Jupiter", {{"?M\r", "M11\r"}, {"?A\r", "A" + H("04 78 68 C0") + "\r"}}, false, 0, "", {noBand75}},
        {"TenTec 585 Paragon-I", {{"\\", Padded(H("07 05 00 00 00 00 00 04"), 30)}}, false, 0, "", {noBand75}},
        // On 2 m, but above what the HF set's four-byte command can be told.
        {"TenTec 550 Omni-V",
         {{icomMode, H("FE FE E0 5E 04 01 01 FD")}, {icomFreq, H("FE FE E0 5E 03 00 50 45 01 FD")}}, false, 0, "", {unreadable + "145.500 MHz is beyond the 99.999999 MHz the rig's frequency command carries."}},
        // The reader's own fault is the one said; its stored frequency goes all the same.
        {"Kenwood TS-2000", {{"IF;", KenwoodIF("00699840000", 'x')}}, false, 0, "",
         {"Get Rig Memory|Bad format in rig mode response."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const Reading r = ReadAnswering(c.type, c.rules);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.hz, c.hz);
        EXPECT_EQ(r.mode, QString(c.mode));
        EXPECT_EQ(Boxes(), c.boxes);
    }
}

// Real readings in every mode the radios have: each mode a maker publishes is read as the log names it, and
// a well-formed reading in a mode the reader has no name for keeps its frequency with the mode left empty,
// where the maker's list of modes grows with new radios (CI-V, the text sets, Ten-Tec, Alinco, JRC). A
// radio that tells no frequency tells no mode either.
TEST_F(RigTest, ReadingsInEveryModeKeepTheirFrequency)
{
    const QByteArray icomMode = H("FE FE 5E E0 04 FD");
    const QByteArray icomFreq = H("FE FE 5E E0 03 FD");
    const auto icom = [&](const char* mode, const char* freq) {
        return Rules{{icomMode, H("FE FE E0 5E 04") + H(mode) + H("01 FD")}, {icomFreq, H("FE FE E0 5E 03") + H(freq) + H("FD")}};
    };
    const QByteArray ask817 = H("00 00 00 00 03");
    const struct {
        const char* type;
        Rules rules;
        int64_t hz;
        const char* mode;
    } cases[] = {
        {"Icom IC-9100", icom("17", "00 00 50 45 01"), 145500000, "DSTAR"},  // DV
        {"Icom IC-9100", icom("22", "00 00 10 96 12"), 1296100000, "DSTAR"}, // DD
        {"Icom IC-7600", icom("12", "00 00 07 14 00"), 14070000, "PSK"},
        {"Icom IC-7700", icom("13", "00 00 07 14 00"), 14070000, "PSK"},     // PSK-R
        {"Icom IC-7800", icom("11", "00 00 10 07 00"), 7100000, "AM"},       // S-AM
        {"Icom IC-7300", icom("06", "00 00 60 29 00"), 29600000, "FM"},      // WFM
        {"Icom IC-9100", icom("16", "00 00 50 45 01"), 145500000, ""},       // a code of later radios
        {"Yaesu FT-817", {{ask817, H("00 70 74 00 80")}}, 7074000, "LSB"},   // narrow filter on
        {"Yaesu FT-817", {{ask817, H("01 40 74 00 81")}}, 14074000, "USB"},
        {"Yaesu FT-857", {{ask817, H("01 40 70 00 8A")}}, 14070000, "DATA"},
        {"Yaesu FT-897", {{ask817, H("14 41 00 00 8C")}}, 144100000, "DATA"},
        {"Yaesu FT-817", {{ask817, H("14 55 00 00 06")}}, 145500000, "FM"},  // WFM
        {"Yaesu FT-847", {{ask817, H("01 40 25 00 82")}}, 14025000, "CW"},
        {"Kenwood TS-2000", {{"IF;", KenwoodIF("00014025000", '8')}}, 14025000, ""},
        {"Elecraft K3", {{"IF;", KenwoodIF("00014080000", '9')}}, 14080000, "FSK"},
        {"Yaesu FT-950", {{"IF;", YaesuIF("14074000", 'E')}}, 14074000, ""},
        {"Alinco DX-77", {{"AL3H\r", AlincoStatus('7', "0014025000")}}, 14025000, ""},
        {"JRC JST-245", {{"I\r", "I00714025000\r"}}, 14025000, ""},
        {"TenTec 565 Orion", {{"?RMM\r", "@RMM7\r"}, {"?AF\r", "@AF14025000\r"}}, 14025000, ""},
        {"TenTec 538 Jupiter", {{"?M\r", "M77\r"}, {"?A\r", "A" + H("00 D6 01 28") + "\r"}}, 14025000, ""},
        {"TenTec 585 Paragon-I", {{"\\", Padded(H("01 04 00 02 05 00 00 01"), 30)}}, 14025000, ""},
        // No frequency: no mode, whatever the mode code says.
        {"Kenwood TS-2000", {{"IF;", KenwoodIF("00000000000", '2')}}, 0, ""},
        {"Icom IC-7300", icom("01", "00 00 00 00 00"), 0, ""},
        {"TenTec 565 Orion", {{"?RMM\r", "@RMM0\r"}, {"?AF\r", "@AF00000000\r"}}, 0, ""},
        {"Yaesu FT-817", {{ask817, H("00 00 00 00 01")}}, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.hz));
        const Reading r = ReadAnswering(c.type, c.rules);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.hz, c.hz);
        EXPECT_EQ(r.mode, QString(c.mode));
        EXPECT_EQ(Boxes(), QStringList());
    }
}

// A link at the wrong speed turns every byte of a five-byte radio's status into another. What such a reply
// reads as is taken only where it could be the radio's own reading: the model's length, decimal digits
// where it sends BCD, a mode byte it knows, a frequency in a band and on one it tunes. Garbles of a fixed
// list of seeds to each model; those that pass all of that cannot be told from a reading.
TEST_F(RigTest, GarbledStatusRepliesAreTakenOnlyInTheModelsFormAndRange)
{
    const struct {
        const char* type;
        QByteArray ask;
        int length;
        int bcdFirst;  // the BCD frequency bytes (positions from 1); 0: binary
        QList<std::pair<double, double>> tunesMHz;
        int takenAtMost;  // of these garbles, as many as pass for a reading (none)
    } models[] = {
        {"Yaesu FT-990", H("00 00 00 02 10"), 16, 0, {{0.1, 30}}, 0},
        {"Yaesu FT-1000MP", H("00 00 00 02 10"), 16, 0, {{0.1, 30}}, 0},
        {"Yaesu FT-100", H("00 00 00 00 10"), 16, 0, {{0.1, 970}}, 0},
        {"Yaesu FT-817", H("00 00 00 00 03"), 5, 1, {{0.1, 56}, {76, 154}, {420, 470}}, 0},
        {"Yaesu FT-767", H("00 00 00 00 0B"), 86, 2, {{0.1, 30}, {50, 54}, {144, 148}, {430, 450}}, 0},
    };
    for (const auto& m : models) {
        Rig(m.type);
        int takenCount = 0;
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            std::mt19937 random(seed);
            QByteArray reply;
            const int length = m.length + (seed % 5 == 0 ? 1 : 0);  // now and then a byte too many
            for (int i = 0; i < length; ++i)
                reply += char(random() & 0xFF);
            radio.ClearRules();
            radio.On(H("00 00 00 00 01"), QByteArray(5, '\0'));  // the FT-767's first command
            radio.On(m.ask, reply);
            int64_t hz = -1;
            QString mode = "x";
            const bool taken = Port().RigInfoGet(hz, mode, false);
            SCOPED_TRACE(std::string(m.type) + " seed " + std::to_string(seed) + ": " + reply.toHex(' ').toStdString());
            if (!taken || hz == 0) {
                EXPECT_EQ(hz, 0);
                EXPECT_EQ(mode, "") << "never half taken";
                continue;
            }
            ++takenCount;
            EXPECT_EQ(reply.size(), m.length);
            for (int i = 0; m.bcdFirst > 0 && i < 4; ++i) {
                const int byte = uchar(reply[m.bcdFirst - 1 + i]);
                EXPECT_TRUE((byte >> 4) <= 9 && (byte & 0x0F) <= 9) << "byte " << m.bcdFirst + i;
            }
            EXPECT_FALSE(mode.isEmpty());
            const double mhz = double(hz) / 1e6;
            bool tunes = false;
            for (const auto& [low, high] : m.tunesMHz)
                tunes = tunes || (low <= mhz && mhz <= high);
            EXPECT_TRUE(tunes) << mhz << " MHz";
            EXPECT_TRUE(MBandsModes::InBand(double(hz) / 1000.0)) << mhz << " MHz";
        }
        EXPECT_LE(takenCount, m.takenAtMost) << m.type;
    }
}

TEST_F(RigTest, FiveByteModelsWithoutATableAndSharedModeBytes)
{
    Rig("Yaesu FT-1");
    radio.Clear();
    EXPECT_TRUE(Port().RigInfoSet(14025000, "USB", false));
    Rig("Yaesu FT-747");
    EXPECT_TRUE(Port().RigInfoSet(0, "AM", false));
    EXPECT_TRUE(Port().RigInfoSet(0, "CW", false));
    Rig("Heath SB-1400");
    EXPECT_TRUE(Port().RigInfoSet(14100000, "RTTY", false));
    Arrived(20);
    EXPECT_EQ(radio.Received(), H("00 00 00 02 0C 00 00 00 02 0C 00 00 00 01 0C 00 00 41 01 0A"))
        << "no table: nothing; the FT-747 sends AM as CW; data by frequency";
}

// The text-command Yaesu models carry their data and narrow modes as letters in the mode column; a letter
// without a text leaves the mode empty, and anything but a digit or a capital letter is no mode code.
TEST_F(RigTest, YaesuModeLettersReadAsTheirModes)
{
    const struct {
        const char* type;
        QByteArray reply;
        bool ok;
        const char* mode;
        QStringList boxes;
    } cases[] = {
        {"Yaesu FT-950", "IF00114074000+000000C00000;", true, "Packet", {}},  // PKT-USB
        {"Yaesu FT-950", YaesuIF("14074000", 'A'), true, "Packet", {}},       // PKT-FM
        {"Yaesu FT-2000", YaesuIF("14074000", 'B'), true, "FM", {}},          // FM-N
        {"Yaesu FT-450", YaesuIF("14074000", 'D'), true, "AM", {}},           // AM-N
        {"Yaesu FT-950", YaesuIF("14074000", 'E'), true, "", {}},            // a letter of later models
        {"Kenwood TS-2000", KenwoodIF("00014074000", 'C'), true, "", {}},    // none of this make's
        {"Yaesu FT-950", YaesuIF("14074000", 'e'), false, "", {"Get Rig Memory|Bad format in rig mode response."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.constData());
        Rig(c.type);
        radio.ClearRules();
        radio.On("IF;", c.reply);
        ui.ui.ClearRecords();
        int64_t hz = -1;
        QString mode = "x";
        EXPECT_EQ(Port().RigInfoGet(hz, mode, false), c.ok);
        EXPECT_EQ(hz, c.ok ? 14074000 : 0) << "a reply not read leaves no frequency either";
        EXPECT_EQ(mode, QString(c.mode));
        EXPECT_EQ(Boxes(), c.boxes);
    }
}

// Radios on USB mostly have CI-V echo off (it is their factory setting): the reply frame comes alone.
// On a shared bus the echo comes first and other stations' frames may come between.
TEST_F(RigTest, IcomRepliesFoundWithOrWithoutEcho)
{
    const QByteArray modeAsk = H("FE FE 94 E0 04 FD");
    const QByteArray freqAsk = H("FE FE 94 E0 03 FD");
    const QByteArray modeReply = H("FE FE E0 94 04 01 01 FD");
    const QByteArray freqReply = H("FE FE E0 94 03 00 40 07 14 00 FD");
    const QByteArray otherRadio = H("FE FE E0 76 03 00 00 03 07 00 FD");  // to the controller, from another
    const QByteArray broadcast = H("FE FE 00 94 00 00 40 07 14 00 FD");   // this radio's own transceive
    const QByteArray lateAck = H("FE FE E0 94 FB FD");                     // of a set before
    const struct {
        const char* what;
        bool echo;
        QByteArray before;  // what comes ahead of each reply frame
    } cases[] = {
        {"echo off", false, {}},
        {"echo on", true, {}},
        {"other stations and a late ack", false, otherRadio + broadcast + lateAck},
        {"echo, a longer preamble", true, H("FE")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig("Icom IC-7300", "94");
        radio.SetEcho(c.echo);
        radio.ClearRules();
        radio.On(modeAsk, c.before + modeReply);
        radio.On(freqAsk, c.before + freqReply);
        ui.ui.ClearRecords();
        int64_t hz = 0;
        QString mode;
        EXPECT_TRUE(Port().RigInfoGet(hz, mode, false));
        EXPECT_EQ(hz, 14074000);
        EXPECT_EQ(mode, "USB");
        EXPECT_EQ(Boxes(), QStringList());
    }

    // A reply that stops short is measured from its own first byte, echo or none.
    Rig("Icom IC-7300", "94");
    radio.SetEcho(false);
    radio.ClearRules();
    radio.On(modeAsk, H("FE FE E0 94 04"));
    ui.ui.ClearRecords();
    int64_t hz = 0;
    QString mode;
    EXPECT_FALSE(Port().RigInfoGet(hz, mode, false));
    EXPECT_EQ(Boxes(), QStringList({"Get Rig Info|Rig response for mode too short, received 5, expected 8."}));
}

// Every CI-V set waits for the radio's FB; FA (NG) and silence are failures, said as such, and the
// second command of a set is not sent after a failed first one.
TEST_F(RigTest, IcomSetsReadTheirAcknowledgement)
{
    const QByteArray usb = H("FE FE 94 E0 06 01 FD");
    const QByteArray freq = H("FE FE 94 E0 05 00 40 07 14 00 FD");
    const QByteArray modeAsk = H("FE FE 94 E0 04 FD");
    const QByteArray freqAsk = H("FE FE 94 E0 03 FD");
    Rig("Icom IC-7300", "94");
    radio.SetEcho(true);

    // Acknowledged after 40 ms, and read at once after the set: the read gets its own answer.
    radio.On(usb, Ack(usb), 40);
    radio.On(freq, Ack(freq), 40);
    radio.On(modeAsk, H("FE FE E0 94 04 01 01 FD"));
    radio.On(freqAsk, H("FE FE E0 94 03 00 40 07 14 00 FD"));
    for (int click = 0; click < 3; ++click) {
        EXPECT_TRUE(Port().RigInfoSet(14074000, "USB", false));
        int64_t hz = 0;
        QString mode;
        EXPECT_TRUE(Port().RigInfoGet(hz, mode, false));
        EXPECT_EQ(hz, 14074000);
    }
    EXPECT_EQ(Boxes(), QStringList());

    // The Ten-Tec models that speak CI-V wait the same way.
    const QByteArray tenTecUsb = H("FE FE 04 E0 06 01 FD");
    const QString refused = "Send Rig Command|Rig refused the command (NG): Set Mode.";
    const QString silent = "Send Rig Command|No response from rig.";
    const struct {
        const char* type;
        const char* address;
        QByteArray modeCommand;
        QByteArray modeAnswer;
        QString box;
    } cases[] = {
        {"Icom IC-7300", "94", usb, Ack(usb, char(0xFA)), refused},
        {"Icom IC-7300", "94", usb, {}, silent},
        {"TenTec 563 Omni-VI", "04", tenTecUsb, Ack(tenTecUsb, char(0xFA)), refused},
        {"TenTec 550 Omni-V", "04", tenTecUsb, {}, silent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.modeAnswer.isEmpty() ? " silent" : " refused"));
        Rig(c.type, c.address);
        radio.ClearRules();
        radio.On(c.modeCommand, c.modeAnswer);
        Settle();
        radio.Clear();
        ui.ui.ClearRecords();
        EXPECT_FALSE(Port().RigInfoSet(14074000, "USB", false));
        Arrived(c.modeCommand.size());
        Settle();
        EXPECT_EQ(radio.Received(), c.modeCommand) << "no frequency command after the mode failed";
        EXPECT_EQ(Boxes(), QStringList{c.box});
    }
}

// A frequency the model's command cannot carry whole is refused, named with the command's own limit (in
// the step it carries: tens of Hz, the Paragon's hundreds), before anything goes to the radio (not even the
// Paragon's clearing "="). The largest one it carries goes out digit for digit, however far beyond 32
// bits, to a model whose range is not known; a model that does not tune there refuses it by its range.
TEST_F(RigTest, FrequenciesBeyondTheCommandAreRefusedUnsent)
{
    const struct {
        const char* type;
        const char* address;
        int64_t largest;
        QByteArray sent;     // all that the set of the largest writes (where it is refused, the FT-847's CAT-on)
        const char* named;   // the largest and the one above it as the refusal names them
        const char* above;
        const char* tunes;   // the model's spans as its refusal of the largest names them
    } cases[] = {
        {"Icom IC-7300", "5E", 9999999999, H("FE FE 5E E0 06 01 FD FE FE 5E E0 05 99 99 99 99 99 FD"), "9999.999999",
         "10000.000", nullptr},
        {"TenTec 550 Omni-V", "04", 99999999, H("FE FE 04 E0 06 01 FD FE FE 04 E0 05 99 99 99 99 FD"), "99.999999",
         "100.000", nullptr},
        {"Alinco DX-70", "", 9999999999, "AL2G1\rAL0B9999999999\r", "9999.999999", "10000.000", nullptr},
        {"Alinco DX-77", "", 9999999999, {}, "9999.999999", "10000.000", "DX-77 tunes (0.5-30 MHz)"},
        {"JRC JST-135", "", 999999994, {}, "999.99999", "999.999995", "JST-135 tunes (0.1-30 MHz)"},
        {"JRC JST-245", "", 99999999, {}, "99.999999", "100.000", "JST-245 tunes (0.1-30, 48-54 MHz)"},
        {"Kenwood TS-590", "", 99999999999, "FA99999999999;MD2;", "99999.999999", "100000.000", nullptr},
        {"Kenwood TS-570", "", 99999999999, {}, "99999.999999", "100000.000", "TS-570 tunes (0.5-60 MHz)"},
        {"Yaesu FT-950", "", 99999999, {}, "99.999999", "100.000", "FT-950 tunes (0.03-56 MHz)"},
        {"TenTec 565 Orion", "", 99999999, {}, "99.999999", "100.000", "565 Orion tunes (0.1-30 MHz)"},
        {"TenTec 538 Jupiter", "", 4294967295, {}, "4294.967295", "4294.967296", "538 Jupiter tunes (0.1-30 MHz)"},
        {"TenTec 585 Paragon-I", "", 99999999, {}, "99.9999", "100.000", "585 Paragon-I tunes (0.1-30 MHz)"},
        {"Yaesu FT-1000MP", "", 999999994, {}, "999.99999", "999.999995", "FT-1000MP tunes (0.1-30 MHz)"},
        {"Yaesu FT-847", "", 999999994, H("00 00 00 00 00"), "999.99999", "999.999995",
         "FT-847 tunes (0.1-30, 36-76, 108-174, 420-512 MHz)"},
        {"Yaesu FT-767", "", 999999994, {}, "999.99999", "999.999995",
         "FT-767 tunes (0.1-30, 50-54, 144-148, 430-450 MHz)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Rig(c.type, c.address);
        radio.SetEcho(false);
        radio.ClearRules();
        if (c.address[0] != 0) {
            const QByteArray usb = QByteArray::fromHex(QByteArray("FEFE") + c.address + "E00601FD");
            radio.On(usb, Ack(usb));
            radio.On(c.sent.mid(usb.size()), Ack(c.sent.mid(usb.size())));
        }
        radio.Clear();
        ui.ui.ClearRecords();
        EXPECT_EQ(Port().RigInfoSet(c.largest, "USB", false), !c.tunes);
        Arrived(c.sent.size());
        EXPECT_EQ(radio.Received(), c.sent);
        if (c.tunes)
            EXPECT_EQ(Boxes(), QStringList{QString("Rig Set Freq/Mode|Can't set rig frequency: %1 MHz is outside what "
                                                   "the %2.")
                                               .arg(RigCodec::MHzNamed(c.largest), c.tunes)});
        else
            EXPECT_EQ(Boxes(), QStringList());

        radio.Clear();
        ui.ui.ClearRecords();
        EXPECT_FALSE(Port().RigInfoSet(c.largest + 1, "USB", false));
        Settle();
        EXPECT_EQ(radio.Received(), QByteArray());
        EXPECT_EQ(Boxes(), QStringList{QString("Rig Set Freq/Mode|Can't set rig frequency %1 MHz: the rig's frequency "
                                               "command carries at most %2 MHz.")
                                           .arg(c.above, c.named)});
    }
}
