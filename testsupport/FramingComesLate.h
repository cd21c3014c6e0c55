#pragma once
// The tests' own window manager for where windows stand. The offscreen platform of the tests frames a
// window as soon as it is made, with two pixels all round, and never leaves a title bar above the screen;
// a desktop's window manager frames a window only when it gets to it (as it is shown, as it is first
// drawn, or later still when it is busy), with a title bar of its own height, around the inner area
// where the program put it, on the screen or not. This one does so, at the moment the test chooses, and
// the program reads its frames (platform/WindowFrames.h). It also keeps the order in which the windows
// stand one over another: a window goes in front of the others as it is shown or raised.

#include <QMargins>
#include <QRect>
#include <memory>

class QWidget;

namespace TestSupport {

class FramingComesLate {
public:
    enum class When {
        AsShown,  // as the window is shown, before the program sees it shown
        AsDrawn,  // as it is first drawn on the screen
        OnFrame,  // only when the test calls Frame
    };
    // A desktop's frame: borders of 5 pixels and a title bar of 27.
    static constexpr QMargins kDesktopFrame{5, 27, 5, 5};

    explicit FramingComesLate(When when, const QMargins& frame = kDesktopFrame);
    ~FramingComesLate();
    FramingComesLate(const FramingComesLate&) = delete;
    FramingComesLate& operator=(const FramingComesLate&) = delete;

    // The window manager gets to the windows: it frames every shown window, and from now on each as it
    // is shown.
    void Frame();

    // A window's frame on the screen: its inner area with the frame around it; the inner area alone
    // while it is not framed.
    QRect FrameOf(const QWidget* window) const;
    // The shown window in front of all the others; null when none is shown.
    const QWidget* Front() const;

    class Desk;  // what it knows of the windows

private:
    std::unique_ptr<Desk> desk_;
};

}  // namespace TestSupport
