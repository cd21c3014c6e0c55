/*
 * Checks how an error text is put together from a message and an optional error, and that the box
 * shown carries it with the given title and style. The showing test uses a scripted user interface
 * that records boxes.
 */
#include "core/MMsgBox.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

TEST(MMsgBox, MessageEndsWithAStop)
{
    // A closing quote or an empty message still gets a stop; a trailing blank does not.
    const struct {
        const char* message;
        const char* expected;
    } cases[] = {
        {"Can't open file", "Can't open file."},
        {"Value 7", "Value 7."},
        {"Name 'x'", "Name 'x'."},
        {"Really?", "Really?"},
        {"Done!", "Done!"},
        {"Done.", "Done."},
        {"Trailing ", "Trailing "},
        {"", "."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MMsgBox::ErrorMessageText(c.message), QString::fromUtf8(c.expected)) << c.message;
}

TEST(MMsgBox, ErrorLineFollows)
{
    EXPECT_EQ(MMsgBox::ErrorMessageText("Can't initialize program options", RtError::Make(53)),
              "Can't initialize program options.\r\n(53) File not found.");
    EXPECT_EQ(MMsgBox::ErrorMessageText("Stop!", RtError{3022, "Duplicate."}), "Stop!\r\n(3022) Duplicate.");
    // The error's own text follows another rule than the message: "Why?" gets a stop, "Wow!" does
    // not.
    EXPECT_EQ(MMsgBox::ErrorMessageText("x", RtError{5, "Why?"}), "x.\r\n(5) Why?.");
    EXPECT_EQ(MMsgBox::ErrorMessageText("x", RtError{7, "Wow!"}), "x.\r\n(7) Wow!");
    // For 8012 the standard text replaces the one passed in, while 3022 above keeps its own.
    EXPECT_EQ(MMsgBox::ErrorMessageText("Can't open port", RtError{8012, "Some other text"}),
              "Can't open port.\r\n(8012) The device is not available.");
}

TEST(MMsgBox, ShowUsesTitleAndStyle)
{
    TestSupport::ScriptedUiScope scope;
    MMsgBox::ErrorMessageShow("Can't read file", RtError::Make(6), "Environment File", 48);
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].title, "Environment File");
    EXPECT_EQ(scope.ui.Records()[0].style, 48);
    EXPECT_EQ(scope.ui.Records()[0].text, "Can't read file.\r\n(6) Overflow.");
}
