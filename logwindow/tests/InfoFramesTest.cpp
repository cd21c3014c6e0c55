// Which info frames show and what the cycle label says, without the window.

#include "logwindow/InfoFrames.h"

#include <gtest/gtest.h>

namespace {
using Flags = InfoFrames::FrameFlags;

// Frames 1-5 as "10000": shown or not.
std::string Shown(const InfoFrames::Result& r)
{
    std::string s;
    // Slot 0 is skipped because frames are numbered from 1.
    for (int i = 1; i <= 5; ++i)
        s += r.shown[size_t(i)] ? '1' : '0';
    return s;
}

// Turns one result into the visible flags handed to the next Switch, with the no-info frame 5
// reported as not visible.
Flags Visible(const InfoFrames::Result& r)
{
    Flags f = r.shown;
    f[5] = false;
    return f;
}

// False gives a cycle of frames 1 to 4; true adds frame 5.
InfoFrames::Options AllCycled(bool noInfo)
{
    InfoFrames::Options o;
    o.notCycled[5] = !noInfo;
    return o;
}
}  // namespace

// The label names the frame the next step will bring, not the one on show, so frame 1 goes with
// "Show Award Info". Passing 0 asks for that step, and the fourth one wraps from frame 4 to 1.
TEST(InfoFrames, CycleStepsThroughEveryFrameOneAtATime)
{
    InfoFrames f;
    const auto options = AllCycled(false);
    auto r = f.Switch(1, true, options, Flags{});
    EXPECT_EQ(Shown(r), "10000");
    EXPECT_EQ(r.sCycleLabel, "Show Award Info");
    EXPECT_TRUE(r.bCycleVisible);
    const char* const expected[] = {"01000", "00100", "00010", "10000"};
    const char* const labels[] = {"Show Address Info", "Show My Station Info", "Show QSO/QSL Info",
                                  "Show Award Info"};
    for (int i = 0; i < 4; ++i) {
        r = f.Switch(0, false, options, Visible(r));
        EXPECT_EQ(Shown(r), expected[i]);
        EXPECT_EQ(r.sCycleLabel, labels[i]);
    }
}

TEST(InfoFrames, NoInfoTakesPartOnlyWhenSwitchedOn)
{
    InfoFrames f;
    const auto options = AllCycled(true);
    // Starting at frame 4 makes frame 5 the next step, and the step after it checks the wrap to
    // frame 1.
    auto r = f.Switch(4, true, options, Flags{});
    EXPECT_EQ(r.sCycleLabel, "Show No Info");
    r = f.Switch(0, false, options, Visible(r));
    EXPECT_EQ(Shown(r), "00001");
    EXPECT_EQ(f.iInfoFrame, 5);
    r = f.Switch(0, false, options, Visible(r));
    EXPECT_EQ(Shown(r), "10000");
}

TEST(InfoFrames, OneFrameInTheCycleIsToggledAndRemembered)
{
    InfoFrames::Options o;
    o.alwaysShown[1] = true;
    // With frame 1 always shown and 2, 4 and 5 excluded, frame 3 is the whole cycle, so a step
    // flips it between shown and hidden instead of moving on.
    o.notCycled[2] = o.notCycled[4] = o.notCycled[5] = true;
    o.bHideLastFrame = true;

    InfoFrames f;
    auto r = f.Switch(3, true, o, Flags{});
    EXPECT_EQ(Shown(r), "10000");  // hidden at the last exit
    EXPECT_EQ(r.sCycleLabel, "Show Address Info");
    EXPECT_TRUE(f.bLastFrameHidden);

    r = f.Switch(0, false, o, Visible(r));
    EXPECT_EQ(Shown(r), "10100");
    EXPECT_EQ(r.sCycleLabel, "Hide Address Info");
    EXPECT_FALSE(f.bLastFrameHidden);

    r = f.Switch(0, false, o, Visible(r));
    EXPECT_EQ(Shown(r), "10000");
    EXPECT_TRUE(f.bLastFrameHidden);

    // A new layout keeps the toggle's state.
    r = f.Switch(-1, false, o, Visible(r));
    EXPECT_EQ(Shown(r), "10000");
}

TEST(InfoFrames, AllFramesAlwaysShownLeaveNoCycle)
{
    InfoFrames::Options o;
    // The list starts at slot 0, so these are frames 1 to 4; with frame 5 excluded too, nothing is
    // left to step to.
    o.alwaysShown = {false, true, true, true, true, false};
    o.notCycled[5] = true;
    InfoFrames f;
    const auto r = f.Switch(2, true, o, Flags{});
    EXPECT_EQ(Shown(r), "11110");
    EXPECT_FALSE(r.bCycleVisible);
}

TEST(InfoFrames, ChoosingAShownFrameOnlyRecordsIt)
{
    InfoFrames::Options o = AllCycled(false);
    o.alwaysShown[1] = true;
    InfoFrames f;
    auto r = f.Switch(2, true, o, Flags{});
    EXPECT_EQ(Shown(r), "11000");
    r = f.Switch(1, false, o, Visible(r));
    // Frame 1 is on screen already, so no new layout is asked for, yet the current frame must
    // still change from 2 to 1.
    EXPECT_FALSE(r.bLayout);
    EXPECT_EQ(f.iInfoFrame, 1);
}

TEST(InfoFrames, AnExcludedFrameCanStillBeBroughtForward)
{
    InfoFrames::Options o = AllCycled(false);
    o.notCycled[2] = true;
    InfoFrames f;
    auto r = f.Switch(1, true, o, Flags{});
    // Asking for a frame by number overrides its exclusion from the cycle.
    r = f.Switch(2, false, o, Visible(r));
    EXPECT_EQ(Shown(r), "01000");
    // A new layout drops a chosen frame that is out of the cycle.
    r = f.Switch(-1, false, o, Visible(r));
    EXPECT_EQ(Shown(r), "10000");
}

TEST(InfoFrames, StoredChoiceAtStartup)
{
    const auto options = AllCycled(false);
    InfoFrames zero;
    EXPECT_EQ(Shown(zero.Switch(0, true, options, Flags{})), "10000");  // the first frame of the cycle
    InfoFrames nine;
    // 9 is no frame number and falls back to the first frame, as 0 does.
    EXPECT_EQ(Shown(nine.Switch(9, true, options, Flags{})), "10000");
    InfoFrames awards;
    InfoFrames::Options o = options;
    o.notCycled[2] = true;
    EXPECT_EQ(Shown(awards.Switch(0, true, o, Flags{})), "10000");
    EXPECT_EQ(Shown(awards.Switch(0, false, o, {false, true})), "00100");  // frame 2 is passed over
}
