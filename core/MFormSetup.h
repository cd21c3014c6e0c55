#pragma once
// Placement and colours of windows. Places and sizes are twips in the coordinates of the window's parent
// (the screen for top-level windows); the size is the window's inner size. The saved place of a window
// (FormPlace, FormTop and FormLeft) is the top-left corner of its inner area too: the frame around it is
// the window manager's, of a size the program does not choose and not there at all before the window is
// first shown, so only the inner corner can be put back where it was. Centring works on the frame.
//
// Colour values are 32-bit: an RGB value (red in the low byte, then green, then blue), or a system colour
// reference (top bit set, the system colour index in the low byte: 5 window background, 8 window text,
// 15 button face ...), which takes the colour of the matching role of the application's palette.

#include <QColor>
#include <QList>
#include <QRect>
#include <cstdint>

class QWidget;

namespace MFormSetup {

// The flag bit of FormColorsApply that asks for the colours.
constexpr int kColorsApply = 8;

// Places and sizes a window: a height above 0 sets height and width; the saved top-left is kept when the
// top is not negative and the corner lies on the virtual screen (a negative left becomes 0). A top-level
// window keeps its whole frame on the screen that holds its corner: a saved size is cut to that screen,
// and a place that would leave part of the frame (the title bar, the close button) off it is moved as
// little as brings it on; where the design size is larger, the top-left corner is on it. This holds
// whatever the moment the window manager frames the window: where it has not framed it as it is shown,
// the place is chosen by the frame it is taken to get and chosen again by its own once it has. Otherwise a
// window with a place of its own to keep opens clear of the shown window clearOf (the main window), on the
// screen beside it, so that it is not opened hidden under it, and as far as the screen allows clear of the
// program's other shown windows too; without clearOf it is centred on the primary screen, as dialogs are.
void FormPlace(QWidget* form, int32_t top, int32_t left, int32_t height, int32_t width,
               const QWidget* clearOf = nullptr);
// The frame-corner place (pixels) that FormPlace gives a window of a frame size on a screen area: clear of
// the main window's frame and, as far as the area allows, of the program's other shown windows; where that
// cannot be, the place least covered, an area under the main window counting twice.
QPoint ClearPlace(const QSize& frame, const QRect& main, const QList<QRect>& others, const QRect& area);
// The place of a window to save for FormPlace: the top and the left of its inner area.
int32_t FormTop(const QWidget* form);
int32_t FormLeft(const QWidget* form);

// Centres a window over its owner, its bottom kept above 97 % of the virtual-screen height and its right
// edge within the virtual-screen width, never above or left of 0.
void FormCenterOnOwner(QWidget* form, const QWidget* owner);

// Paints a window and its controls with a colour triple when flags hold kColorsApply: labels, frames,
// pictures, check boxes and option buttons take fore and back; text boxes, lists, combo boxes and grids
// fore and fields; buttons, scroll bars, status bars, tab strips, sliders and menus keep theirs. The
// colours are the look of a usable control: a disabled one keeps the desktop's greyed text and field
// colours. Only the window and its plain frames fill their background; captions and group boxes let it
// show through.
void FormColorsApply(QWidget* form, int32_t flags, int32_t fore, int32_t back, int32_t fields);

// A colour value as a colour, and back (a system colour reference stays one only through its value).
QColor ColorFromValue(int32_t value);
int32_t ValueFromColor(const QColor& color);

// A colour square of an options dialog filled with a colour value.
void SwatchPaint(QWidget* square, int32_t value);
// The colour dialog ("Color") over the owner, starting at the colour last picked; on OK the choice becomes
// both lastPicked and the result. False when cancelled.
bool ColorAsk(QWidget* owner, int32_t& lastPicked);

// The virtual screen's size in twips, and the primary screen's.
int32_t VirtualScreenWidth();
int32_t VirtualScreenHeight();
int32_t ScreenWidth();
int32_t ScreenHeight();

}  // namespace MFormSetup
