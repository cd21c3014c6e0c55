#pragma once
// The frames the window system puts around top-level windows: the title bar with its buttons and the
// borders. The window manager draws them, of a size the program does not choose, and frames a window only
// when it gets to it: a window not yet shown has none, and a busy window manager frames one some time after
// it reached the screen, before or after it is first drawn. What places a window by its frame reads the
// frame here: the window system's own answer serves, unless a test puts a window manager of its own in its
// place (testsupport/FramingComesLate.h).

#include <QMargins>
#include <QRect>
#include <functional>

class QWidget;

namespace WindowFrames {

// The margins of the frame around a shown top-level window's inner area; null while the window manager
// has not framed it (or draws no frame).
QMargins Of(const QWidget* window);
// The window's frame on the screen: its inner area grown by its frame (the inner area while it has none).
QRect FrameOf(const QWidget* window);

// Where the frames are read from, in place of the window system: a test's window manager. Empty: the
// window system again.
using Source = std::function<QMargins(const QWidget* window)>;
void Replace(Source source);

}  // namespace WindowFrames
