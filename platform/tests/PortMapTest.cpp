// Port numbers to devices: the "[Ports]" section of "Ports.ini", else the numbered serial device.

#include "platform/PortMap.h"
#include "testsupport/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(PortMapTest, MappedLinesWinOtherwiseTheNumberedDevice)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(PortMap::DevicePath(3, dir.path()), "/dev/ttyS2") << "no map file";
    EXPECT_EQ(PortMap::DevicePath(0, dir.path()), "");

    TestSupport::WriteBytes(dir.path() + "/Ports.ini",
                            "; serial adapters\r\n[Other]\r\nCOM1=/dev/wrong\r\n[ports]\r\n com3 = /dev/pts/7 \r\n"
                            "COM12=/dev/ttyUSB0\nCOM4=\r\n");
    const struct {
        int port;
        const char* device;
    } cases[] = {{3, "/dev/pts/7"}, {12, "/dev/ttyUSB0"}, {1, "/dev/ttyS0"}, {4, "/dev/ttyS3"}, {2, "/dev/ttyS1"}};
    for (const auto& c : cases)
        EXPECT_EQ(PortMap::DevicePath(c.port, dir.path()), c.device) << c.port;
    EXPECT_EQ(PortMap::MappedDevice("[Ports]\rCOM1=/dev/a\r", 1), "/dev/a") << "lone CR line ends";
}

// The map is read as every text file of the programs: a DOS end-of-file byte (^Z) is no part of a key or
// a device and ends the text only where no text follows it, a line that is no UTF-8 is Windows-1252, and
// a byte-order mark is no part of the first line.
TEST(PortMapTest, TheMapIsReadAsEveryTextFile)
{
    QTemporaryDir dir;
    const struct {
        const char* text;
        int port;
        const char* device;
    } cases[] = {
        {"[Ports]\r\n\x1A" "COM1=/dev/ttyUSB0\r\n", 1, "/dev/ttyUSB0"},
        {"[Ports]\r\nCOM1=/dev/ttyUSB0\x1A", 1, "/dev/ttyUSB0"},
        {"[Ports]\r\nCOM1=/dev/ttyUSB0\x1A" "COM2=/dev/ttyUSB1\r\n", 2, "/dev/ttyUSB1"},
        {"[Ports]\r\nCOM1=/dev/a\r\n\x1A\r\nCOM2=/dev/b\r\n", 2, "/dev/b"},
        {"[Ports]\r\nCOM1=/dev/a\r\n\x1A\x1A \r\nCOM2=/dev/b", 2, "/dev/b"},
        {"[Ports]\r\nCOM1=/dev/a\r\n\x1A\x1A \r\n", 2, "/dev/ttyS1"},
        {"[Ports]\r\nCOM3=/dev/serial/by-id/usb-Caf\xe9-if00\r\n", 3, "/dev/serial/by-id/usb-Caf\xc3\xa9-if00"},
        {"\xEF\xBB\xBF[Ports]\r\nCOM1=/dev/bom\r\n", 1, "/dev/bom"},
    };
    for (const auto& c : cases) {
        TestSupport::WriteBytes(dir.path() + "/Ports.ini", c.text);
        EXPECT_EQ(PortMap::DevicePath(c.port, dir.path()), QString::fromUtf8(c.device)) << c.text;
    }
}
