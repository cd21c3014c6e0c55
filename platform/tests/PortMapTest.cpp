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
