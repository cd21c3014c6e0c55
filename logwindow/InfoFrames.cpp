#include "logwindow/InfoFrames.h"

#include "core/TavoInfo.h"

InfoFrames::Options InfoFrames::Options::FromInfo(const TavoInfo& info)
{
    Options o;
    o.alwaysShown[1] = info.bLogShowQSO;
    o.alwaysShown[2] = info.bLogShowAwards;
    o.alwaysShown[3] = info.bLogShowAddress;
    o.alwaysShown[4] = info.bLogShowStationInfo;
    o.notCycled[2] = info.bLogHideAwards;
    o.notCycled[4] = info.bLogHideStationInfo;
    o.notCycled[5] = !info.bLogShowNoInfo;
    o.bHideLastFrame = info.bLogHideLastFrame;
    return o;
}

QString InfoFrames::FrameName(int frame)
{
    switch (frame) {
    case 1: return QStringLiteral("QSO/QSL Info");
    case 2: return QStringLiteral("Award Info");
    case 3: return QStringLiteral("Address Info");
    case 4: return QStringLiteral("My Station Info");
    case 5: return QStringLiteral("No Info");
    default: return QString();
    }
}

bool InfoFrames::Cyclable(const Options& options, int frame)
{
    return frame >= 1 && frame <= kFrames && !options.alwaysShown[size_t(frame)] && !options.notCycled[size_t(frame)];
}

int InfoFrames::NextCyclable(const Options& options, int from)
{
    const int start = from >= 1 && from <= kFrames ? from : 0;
    for (int step = 1; step <= kFrames; ++step) {
        const int frame = (start + step - 1) % kFrames + 1;
        if (Cyclable(options, frame))
            return frame;
    }
    return from;
}

InfoFrames::Result InfoFrames::Switch(int iWhichFrame, bool bDoingStartup, const Options& options,
                                      const FrameFlags& visibleNow)
{
    FrameFlags now = visibleNow;
    now[5] = !(now[1] || now[2] || now[3] || now[4]);

    if (bDoingStartup)
        bLastFrameHidden = options.bHideLastFrame;

    Result result;
    if (iWhichFrame >= 1 && iWhichFrame <= kFrames) {
        iInfoFrame = iWhichFrame;
        if (now[size_t(iWhichFrame)] && !bDoingStartup)
            return result;
    } else if (iWhichFrame == 0) {
        iInfoFrame = NextCyclable(options, iInfoFrame);
    } else if (iWhichFrame == -1) {
        if (iInfoFrame >= 1 && iInfoFrame <= kFrames && options.notCycled[size_t(iInfoFrame)])
            iInfoFrame = 1;
    } else {
        iInfoFrame = 1;
    }
    result.bLayout = true;

    if (iInfoFrame == 5) {
        result.shown[5] = true;
    } else {
        for (int i = 1; i <= 4; ++i)
            result.shown[size_t(i)] = options.alwaysShown[size_t(i)] || i == iInfoFrame;
    }

    int cyclable = 0;
    int last = 0;
    for (int i = 1; i <= kFrames; ++i) {
        if (Cyclable(options, i)) {
            ++cyclable;
            last = i;
        }
    }

    if (cyclable == 1) {
        // The one frame of the cycle is shown or hidden rather than cycled.
        bool show = now[size_t(last)];
        if (iWhichFrame == 0)
            show = !now[size_t(last)];
        else if (iWhichFrame == last)
            show = bDoingStartup ? !bLastFrameHidden : true;
        else if (iWhichFrame == -1)
            // As a start from the same choice lays it out: the chosen frame as it was left; a frame that
            // is not the choice shows when it is one of its own, and the reduced "No Info" form does not
            // (it would take the QSO/QSL fields from a QSO/QSL frame that is always shown).
            show = iInfoFrame == last ? !bLastFrameHidden : last != 5;
        result.shown[size_t(last)] = show;
        bLastFrameHidden = !show;
        result.sCycleLabel = (show ? QStringLiteral("Hide ") : QStringLiteral("Show ")) + FrameName(last);
    } else {
        bLastFrameHidden = false;
        if (cyclable > 1)
            result.sCycleLabel = QStringLiteral("Show ") + FrameName(NextCyclable(options, iInfoFrame));
    }
    result.bCycleVisible = cyclable > 0;
    return result;
}
