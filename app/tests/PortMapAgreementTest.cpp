// The port map is read by the programs (platform/PortMap) and, without Qt, by the CW library
// (cwdriver/PortMap). Both must send port n to the same device for every Ports.ini, read as the
// programs read every text file.
#include "cwdriver/PortMap.h"
#include "platform/PortMap.h"
#include "platform/TextFile.h"
#include "testsupport/StuckFifo.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(PortMapAgreement, BothReadersGiveTheSameDevice)
{
    const char* const texts[] = {
        "[Ports]\r\nCOM3=/dev/ttyUSB0\r\n",
        "[ports]\nCom1 = /dev/ttyACM0 \nCOM2=/dev/ttyUSB1\n",
        "[Ports]\rCOM1=/dev/a\rCOM1=/dev/b\r",                     // lone CR; the first line wins
        "; comment\r\n[Other]\r\nCOM1=/dev/other\r\n[Ports]\r\n;COM2=/dev/off\r\nCOM4=/dev/four\r\n",
        "COM1=/dev/nosection\r\n",
        "[Ports]\r\nCOM1=\r\nCOM2\r\nCOM03=/dev/zero-padded\r\n",   // empty value, no "=", other key
        "[Ports]\r\n\tCOM2\t=\t/dev/tabbed\t\r\n",
        "[Ports]\r\nCOM3=/dev/serial/by-id/usb-FTDI_\xc3\xa9-if00\r\n",  // UTF-8 name
        "[Ports]\r\nCOM3=/dev/serial/by-id/usb-Caf\xe9-if00\r\n",         // an earlier build's Windows-1252
        "\xEF\xBB\xBF[Ports]\r\nCOM1=/dev/after-a-byte-order-mark\r\n",
        // DOS end-of-file bytes (^Z): no part of a key or a device, the end only where no text follows.
        "[Ports]\r\n\x1A" "COM1=/dev/ttyUSB0\r\n",
        "[Ports]\r\nCOM1=/dev/ttyUSB0\x1A",
        "[Ports]\r\nCOM1=/dev/ttyUSB0\x1A" "COM2=/dev/ttyUSB1\r\n",
        "[Ports]\r\nCOM1=/dev/ttyUSB0\r\n\x1A\r\nCOM2=/dev/ttyUSB1\r\n\x1A\x1A  \r\n",
        "",
    };
    for (const char* text : texts) {
        QTemporaryDir dir;
        TestSupport::WriteBytes(QDir(dir.path()).filePath(QStringLiteral("Ports.ini")), QByteArray(text));
        for (int port = 1; port <= 4; ++port) {
            const QString platform = PortMap::DevicePath(port, dir.path());
            const QString library = QString::fromStdString(cwdriver::PortMap::SerialDevice(dir.path().toStdString(), port));
            EXPECT_EQ(platform, library) << "COM" << port << " in: " << text;
            const QString mapped = PortMap::MappedDevice(TextFile::Decode(QByteArray(text)), port);
            EXPECT_EQ(mapped.isEmpty() ? QStringLiteral("/dev/ttyS") + QString::number(port - 1) : mapped, library);
        }
    }
    // No map at all: /dev/ttyS<n-1> from both.
    QTemporaryDir empty;
    EXPECT_EQ(PortMap::DevicePath(2, empty.path()),
              QString::fromStdString(cwdriver::PortMap::SerialDevice(empty.path().toStdString(), 2)));

    // A map that is no regular file is not opened by either (the open of a FIFO waits for a writer).
    const StuckFifo fifo(QDir(empty.path()).filePath(QStringLiteral("Ports.ini")));
    ASSERT_FALSE(fifo.Path().isEmpty());
    EXPECT_EQ(PortMap::DevicePath(2, empty.path()), "/dev/ttyS1");
    EXPECT_EQ(cwdriver::PortMap::SerialDevice(empty.path().toStdString(), 2), "/dev/ttyS1");
    EXPECT_FALSE(fifo.Opened());
}

}  // namespace
