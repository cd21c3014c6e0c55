/*
 * Pins what the version query reports: success, code 0, a name starting with "Linux " and the
 * width of a pointer.
 */
#include "core/MSysVer.h"

#include <gtest/gtest.h>

TEST(MSysVer, ModernPlatformWithKernelName)
{
    int code = -1;
    QString name;
    bool is64 = false;
    EXPECT_TRUE(MSysVer::WindowsVersionGet(code, name, is64));
    EXPECT_EQ(code, 0);  // every version-dependent branch takes the modern path
    EXPECT_TRUE(name.startsWith("Linux ")) << name.toStdString();
    EXPECT_EQ(is64, sizeof(void*) == 8);
}
