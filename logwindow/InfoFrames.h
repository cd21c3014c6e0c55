#pragma once
// Which info frames of the main log window show: the QSO/QSL frame (1), Awards (2), Address (3), My
// Station (4) and the reduced "No Info" form (5). By option a frame is always shown, or left out of the
// cycle; the others are shown one at a time and the cycle button steps to the next. With only one frame
// in the cycle that frame is toggled instead. The choice is kept here, apart from the widgets that the
// window lays out from it.

#include <QString>
#include <array>

class TavoInfo;

class InfoFrames {
public:
    static constexpr int kFrames = 5;
    using FrameFlags = std::array<bool, kFrames + 1>;  // index 1-5; 0 unused

    // The display options that decide the frames.
    struct Options {
        FrameFlags alwaysShown{};   // 1-4: bLogShowQSO, bLogShowAwards, bLogShowAddress, bLogShowStationInfo
        FrameFlags notCycled{};     // 2, 4: bLogHideAwards, bLogHideStationInfo; 5 unless bLogShowNoInfo
        bool bHideLastFrame = false;

        static Options FromInfo(const TavoInfo& info);
    };

    // The outcome of one choice.
    struct Result {
        bool bLayout = false;       // False: the choice was recorded, nothing else changes
        FrameFlags shown{};         // the frames to show (1-5)
        bool bCycleVisible = false; // the cycle button and its label
        QString sCycleLabel;
    };

    int iInfoFrame = 0;             // the chosen frame, 1-5; 0 before the first choice
    bool bLastFrameHidden = false;  // the one cycled frame is hidden

    // iWhichFrame: 1-5 choose that frame, 0 the next frame of the cycle, -1 keep the choice (frame 1 when
    // it left the cycle), anything else frame 1. visibleNow: frames 1-4 as they show at this moment.
    Result Switch(int iWhichFrame, bool bDoingStartup, const Options& options, const FrameFlags& visibleNow);

    static QString FrameName(int frame);
    static bool Cyclable(const Options& options, int frame);

private:
    // The next frame of the cycle after from (from outside 1-5 counts as 0); from itself when none.
    static int NextCyclable(const Options& options, int from);
};
