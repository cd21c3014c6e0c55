/*
 * Tells how thick a top-level window's frame is, from a replaceable source if one is set and
 * otherwise from the two rectangles Qt reports.
 */
#include "platform/WindowFrames.h"

#include <QWidget>

namespace WindowFrames {

namespace {
Source gSource;

QMargins SystemFrame(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    // Both rectangles have inclusive edges, so plain differences suffice: frame right 109 and
    // inner right 105 give 4.
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                    frame.bottom() - inner.bottom());
}
}  // namespace

QMargins Of(const QWidget* window)
{
    if (!window || !window->isWindow() || !window->isVisible())
        return {};
    return gSource ? gSource(window) : SystemFrame(window);
}

QRect FrameOf(const QWidget* window)
{
    return window ? window->geometry().marginsAdded(Of(window)) : QRect();
}

void Replace(Source source)
{
    gSource = std::move(source);
}

}  // namespace WindowFrames
