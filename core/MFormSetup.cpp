#include "core/MFormSetup.h"

#include "platform/Twips.h"
#include "platform/Ui.h"
#include "platform/WindowFrames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMargins>
#include <QListView>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <algorithm>
#include <cmath>

namespace MFormSetup {

namespace {
int32_t Round(double value)
{
    return int32_t(std::nearbyint(value));
}

QSize VirtualPixels()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualSize() : QSize(1024, 768);
}

QSize ScreenPixels()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(1024, 768);
}

// A window that has not been sized by its own code takes the size its layout asks for.
void DesignSizeSettle(QWidget* form)
{
    if (form->isWindow() && !form->isVisible() && !form->testAttribute(Qt::WA_Resized) && form->layout())
        form->adjustSize();
}

int32_t TopOf(const QWidget* w) { return int32_t(Twips::FromPixelsY(w->pos().y())); }
int32_t LeftOf(const QWidget* w) { return int32_t(Twips::FromPixelsX(w->pos().x())); }
int32_t HeightOf(const QWidget* w) { return int32_t(Twips::FromPixelsY(w->frameGeometry().height())); }
int32_t WidthOf(const QWidget* w) { return int32_t(Twips::FromPixelsX(w->frameGeometry().width())); }

void MoveTo(QWidget* form, int32_t top, int32_t left)
{
    form->move(Twips::ToPixelsX(left), Twips::ToPixelsY(top));
}

// Puts the inner area of a window at a place (pixels), framed or not yet. Placing is not sizing: a window
// whose code never sized it still takes the size of its layout when it is shown.
void InnerPlace(QWidget* form, const QPoint& corner)
{
    const bool sized = form->testAttribute(Qt::WA_Resized);
    form->setGeometry(QRect(corner, form->size()));
    if (!sized)
        form->setAttribute(Qt::WA_Resized, false);
}

// The frame a window has, or one like it is to get: its own once it is framed, else that of a shown
// window like it (the main window first); none before any window is framed.
QMargins FrameExpected(const QWidget* form, const QWidget* like)
{
    if (const QMargins own = WindowFrames::Of(form); !own.isNull())
        return own;
    if (like && like != form)
        if (const QMargins frame = WindowFrames::Of(like); !frame.isNull())
            return frame;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (w != form && (type == Qt::Window || type == Qt::Dialog))
            if (const QMargins frame = WindowFrames::Of(w); !frame.isNull())
                return frame;
    }
    return {};
}

// The frame a window is taken to have for keeping it on the screen: its own or that of a shown window
// like it; before any window is framed, one like the style draws around a window inside a window. A
// window that asks for no frame has none. known tells whether the frame is one the window manager gave.
QMargins FrameForScreen(const QWidget* form, const QWidget* like, bool& known)
{
    known = true;
    if (form->windowFlags() & Qt::FramelessWindowHint)
        return {};
    const QMargins frame = FrameExpected(form, like);
    known = !frame.isNull();
    if (known)
        return frame;
    const QStyle* style = QApplication::style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    return QMargins(border, border + style->pixelMetric(QStyle::PM_TitleBarHeight), border, border);
}

// The frame a window is placed by: the one it has or is taken to get. A window the window system has not
// made yet, with no frame known, is placed by none: it is moved by its frame's corner, and the window
// system puts the frame there as it makes the window.
QMargins PlacingFrame(const QWidget* form, const QWidget* like)
{
    bool known = false;
    const QMargins frame = FrameForScreen(form, like, known);
    return known || form->testAttribute(Qt::WA_WState_Created) ? frame : QMargins();
}

// Puts the corner of a window's frame at a place (pixels), the frame being the one it is placed by (see
// PlacingFrame). A window the window system has made is never moved by its frame's corner while the window
// manager has not framed it: the window system would put the inner area there, with the title bar above
// it, off the screen at its top edge. Its inner area goes inside the frame it is taken to get.
void FrameMoveTo(QWidget* form, const QPoint& corner, const QMargins& frame)
{
    if (frame.isNull() || !form->isWindow())
        form->move(corner);
    else
        InnerPlace(form, corner + QPoint(frame.left(), frame.top()));
}

// The frames of the program's other shown windows, which a window opening beside the main one keeps
// clear of where it can.
QList<QRect> OtherWindowFrames(const QWidget* form, const QWidget* main)
{
    QList<QRect> frames;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (w != form && w != main && w->isVisible() && (type == Qt::Window || type == Qt::Dialog))
            frames << WindowFrames::FrameOf(w);
    }
    return frames;
}

// Puts a window beside a shown one. The new window has no frame yet: it is taken to get one like the
// other window's.
void BesideMove(QWidget* form, const QWidget* other)
{
    const QRect otherFrame = WindowFrames::FrameOf(other);
    const QMargins frame = PlacingFrame(form, other);
    const QScreen* screen = other->screen() ? other->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), VirtualPixels());
    FrameMoveTo(form, ClearPlace(form->size().grownBy(frame), otherFrame, OtherWindowFrames(form, other), area),
                frame);
}

// The screen's area a window at a place (pixels) is on: that of the screen holding the place, else the
// primary screen's (a null place: the primary screen, where a window without a usable place opens).
QRect ScreenAreaAt(const QPoint& place)
{
    QScreen* screen = place.isNull() ? nullptr : QGuiApplication::screenAt(place);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(QPoint(0, 0), VirtualPixels());
}

// A window's frame moved onto an area, its top-left corner first where it is larger: the title bar and
// the close button are then on the screen.
QRect MovedOnto(const QRect& frame, const QRect& area)
{
    QRect moved = frame;
    moved.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())));
    moved.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
    return moved;
}

// Puts a window's inner area at a place (pixels), or as near to it as keeps the whole frame on the
// screen that holds the place: a place saved on a larger screen, or written by hand, must not leave the
// title bar and the close button out of reach. The frame is the window's own, or the one it is taken to
// get while the window manager has not framed it yet (OnScreenKeeper looks again once it has).
void KeptOnScreenPlace(QWidget* form, const QPoint& inner, const QWidget* like)
{
    bool known = false;
    const QMargins frame = FrameForScreen(form, like, known);
    const QRect kept = MovedOnto(QRect(inner, form->size()).marginsAdded(frame), ScreenAreaAt(inner));
    InnerPlace(form, kept.topLeft() + QPoint(frame.left(), frame.top()));
}

constexpr const char* kKeeperName = "OnScreenKeeper";

// Keeps a top-level window's whole frame on the screen, whatever the moment the window manager frames it.
// The window is placed as it is first shown, before it reaches the screen: windows lay themselves out
// after their set-up, so only then is the size the place is chosen for their own. Where the window
// manager has not framed it by then, the place was chosen by the frame it is taken to get; once it has
// framed it (which the window system may tell by no event of its own: the window's events and a short
// poll find it), the place is chosen again by the real frame: from the place wanted while the window
// still stands where it was put (a frame smaller than taken does not leave it lower than saved), else
// from where it stands now (the operator moved it). The window the place is judged against is held
// weakly; the placing runs with it (null once it is gone).
class OnScreenKeeper : public QObject {
public:
    using Place = void (*)(QWidget* form, const QWidget* other);

    // fromSaved: the window is to stand where its inner area stands as it is placed (a saved place),
    // where the screen allows; else where the placing puts it.
    OnScreenKeeper(QWidget* form, const QWidget* other, bool fromSaved, Place place)
        : QObject(form), form_(form), other_(other), place_(place), fromSaved_(fromSaved)
    {
        setObjectName(QLatin1String(kKeeperName));
        form->installEventFilter(this);
        if (form->isVisible())
            Placed();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != form_)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            if (!placed_)
                Placed();
            break;
        case QEvent::Hide:
            Done();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Paint:
        case QEvent::WindowActivate:
        case QEvent::ActivationChange:
            if (placed_)
                QTimer::singleShot(0, this, [this] { Look(); });
            break;
        default:
            break;
        }
        return false;
    }

private:
    // How long a window not framed is looked at again and again; its events go on being looked at.
    static constexpr int kPollMs = 50;
    static constexpr int kPollForMs = 10000;

    void Placed()
    {
        placed_ = true;
        const QPoint saved = form_->geometry().topLeft();
        if (place_)
            place_(form_, other_.data());
        put_ = form_->geometry().topLeft();
        wanted_ = fromSaved_ ? saved : put_;
        if (!WindowFrames::Of(form_).isNull()) {
            Done();
            return;
        }
        clock_.start();
        QObject::connect(&poll_, &QTimer::timeout, this, [this] { Look(); });
        poll_.start(kPollMs);
    }

    void Look()
    {
        if (done_ || !form_->isVisible())
            return;
        if (WindowFrames::Of(form_).isNull()) {
            if (clock_.hasExpired(kPollForMs))
                poll_.stop();
            return;
        }
        const QPoint at = form_->geometry().topLeft();
        KeptOnScreenPlace(form_, at == put_ ? wanted_ : at, other_.data());
        Done();
    }

    void Done()
    {
        if (done_)
            return;
        done_ = true;
        poll_.stop();
        form_->removeEventFilter(this);
        deleteLater();
    }

    QWidget* form_;
    QPointer<const QWidget> other_;
    Place place_;
    bool fromSaved_;
    QPoint wanted_;
    QPoint put_;
    bool placed_ = false;
    bool done_ = false;
    QTimer poll_;
    QElapsedTimer clock_;
};

QPalette::ColorRole SystemRole(int index)
{
    switch (index) {
    case 2: case 13: return QPalette::Highlight;
    case 9: case 14: return QPalette::HighlightedText;
    case 5: return QPalette::Base;
    case 6: case 21: return QPalette::Shadow;
    case 7: return QPalette::WindowText;
    case 8: case 19: return QPalette::Text;
    case 0: case 3: case 12: return QPalette::Mid;
    case 15: return QPalette::Button;
    case 16: return QPalette::Dark;
    case 17: return QPalette::PlaceholderText;
    case 18: return QPalette::ButtonText;
    case 20: return QPalette::Light;
    case 22: return QPalette::Midlight;
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    default: return QPalette::Window;
    }
}

enum class Kind { Keep, Plain, Field, Container };

// How a control is painted: plain (fore on back), field (fore on the fields colour), a container whose
// controls are painted one by one, or left alone with everything inside it.
Kind KindOf(const QWidget* w)
{
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w) || qobject_cast<const QLabel*>(w))
        return Kind::Plain;
    if (qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QComboBox*>(w) ||
        qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
        qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
        return Kind::Field;
    if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
        qobject_cast<const QStatusBar*>(w) || qobject_cast<const QTabBar*>(w) || qobject_cast<const QMenuBar*>(w) ||
        qobject_cast<const QToolBar*>(w) || qobject_cast<const QDialogButtonBox*>(w) ||
        qobject_cast<const QAbstractScrollArea*>(w))
        return Kind::Keep;
    if (qobject_cast<const QGroupBox*>(w) || qobject_cast<const QFrame*>(w))
        return Kind::Container;  // frames and picture boxes
    return Kind::Container;      // plain child widgets holding controls
}

// The colours set are those of a usable control (the active and inactive groups); a disabled control
// keeps the desktop's disabled colours, so that it looks dead. The back colour is no state cue and is
// set for every group.
void ColourSet(QPalette& p, QPalette::ColorRole role, const QColor& colour)
{
    p.setColor(QPalette::Active, role, colour);
    p.setColor(QPalette::Inactive, role, colour);
}

// A window or frame fills its background; labels, check boxes, option buttons and group boxes are
// see-through, since what lies under them has the same back colour, and so a caption reaching over a
// frame's border or a group box's own panel never hides them.
void PaintPlain(QWidget* w, const QColor& fore, const QColor& back, bool fill)
{
    QPalette p = w->palette();
    ColourSet(p, QPalette::WindowText, fore);
    p.setColor(QPalette::Window, back);
    w->setPalette(p);
    if (fill)
        w->setAutoFillBackground(true);
}

void PaintField(QWidget* w, const QColor& fore, const QColor& fields)
{
    QPalette p = w->palette();
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        ColourSet(p, role, fore);
    ColourSet(p, QPalette::Base, fields);
    w->setPalette(p);
}

void PaintChildren(QWidget* parent, const QColor& fore, const QColor& back, const QColor& fields)
{
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow())
            continue;
        switch (KindOf(w)) {
        case Kind::Keep:
            break;
        case Kind::Plain:
            PaintPlain(w, fore, back, false);
            break;
        case Kind::Field:
            PaintField(w, fore, fields);
            break;
        case Kind::Container:
            PaintPlain(w, fore, back, qobject_cast<QFrame*>(w) != nullptr);
            PaintChildren(w, fore, back, fields);
            break;
        }
    }
}
}  // namespace

namespace {
// Gives a window a saved size, cut to what the screen it opens on (at a place, see ScreenAreaAt) holds
// with its frame.
void SizeWithin(QWidget* form, const QSize& size, const QPoint& place, const QWidget* like)
{
    if (!form->isWindow()) {
        form->resize(size);
        return;
    }
    bool known = false;
    const QMargins frame = FrameForScreen(form, like, known);
    const QSize room = ScreenAreaAt(place).size().shrunkBy(frame);
    form->resize(std::min(size.width(), room.width()), std::min(size.height(), room.height()));
}
}  // namespace

static qint64 CoveredArea(const QRect& frame, const QRect& other)
{
    const QRect covered = frame.intersected(other);
    return covered.isEmpty() ? 0 : qint64(covered.width()) * covered.height();
}

// The places tried are beside a window (to its right, else to its left, below or above it; the main
// window's sides first), each moved onto the area; the first clear of them all is taken. Else the one
// least covered, an area under the main window counting twice: the main window is the one the operator
// works in.
QPoint ClearPlace(const QSize& frame, const QRect& main, const QList<QRect>& others, const QRect& area)
{
    const auto onArea = [&](QPoint p) {
        p.setX(std::clamp(p.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())));
        p.setY(std::clamp(p.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
        return p;
    };
    QList<QRect> around = {main};
    around += others;
    QPoint best;
    qint64 bestCovered = -1;
    for (const QRect& other : around) {
        const QPoint sides[] = {{other.right() + 1, other.top()},
                                {other.left() - frame.width(), other.top()},
                                {other.left(), other.bottom() + 1},
                                {other.left(), other.top() - frame.height()}};
        for (const QPoint& side : sides) {
            const QRect place(onArea(side), frame);
            qint64 covered = 2 * CoveredArea(place, main);
            for (const QRect& o : others)
                covered += CoveredArea(place, o);
            if (bestCovered < 0 || covered < bestCovered) {
                best = place.topLeft();
                bestCovered = covered;
            }
            if (covered == 0)
                return best;
        }
    }
    return best;
}

int32_t VirtualScreenWidth() { return int32_t(Twips::FromPixelsX(VirtualPixels().width())); }
int32_t VirtualScreenHeight() { return int32_t(Twips::FromPixelsY(VirtualPixels().height())); }
int32_t ScreenWidth() { return int32_t(Twips::FromPixelsX(ScreenPixels().width())); }
int32_t ScreenHeight() { return int32_t(Twips::FromPixelsY(ScreenPixels().height())); }

void FormPlace(QWidget* form, int32_t top, int32_t left, int32_t height, int32_t width, const QWidget* clearOf)
{
    if (!form)
        return;
    const bool usable = top >= 0 && std::max(left, int32_t(0)) <= VirtualScreenWidth() && top <= VirtualScreenHeight();
    int32_t newTop = top;
    int32_t newLeft = std::max(left, int32_t(0));
    const QPoint inner(Twips::ToPixelsX(newLeft), Twips::ToPixelsY(newTop));
    if (height > 0)
        SizeWithin(form, QSize(Twips::ToPixelsX(width), Twips::ToPixelsY(height)), usable ? inner : QPoint(), clearOf);
    else
        DesignSizeSettle(form);

    // A place chosen earlier and not yet taken gives way to this one.
    for (QObject* keeper : form->findChildren<QObject*>(QLatin1String(kKeeperName), Qt::FindDirectChildrenOnly)) {
        form->removeEventFilter(keeper);
        delete keeper;
    }
    if (!usable) {
        // The whole frame is centred, and kept on the screen where it is larger.
        const QMargins frame = PlacingFrame(form, clearOf);
        const QSize framed = form->size().grownBy(frame);
        newTop = std::max(Round((ScreenHeight() - Twips::FromPixelsY(framed.height())) / 2.0), int32_t(0));
        newLeft = std::max(Round((ScreenWidth() - Twips::FromPixelsX(framed.width())) / 2.0), int32_t(0));
        FrameMoveTo(form, QPoint(Twips::ToPixelsX(newLeft), Twips::ToPixelsY(newTop)), frame);
        if (!form->isWindow())
            return;
        if (clearOf && clearOf != form && clearOf->isVisible())
            new OnScreenKeeper(form, clearOf, false, [](QWidget* shown, const QWidget* other) {
                if (other && other->isVisible())
                    BesideMove(shown, other);
            });
        else
            new OnScreenKeeper(form, clearOf, false, nullptr);
        return;
    }
    if (!form->isWindow()) {
        MoveTo(form, newTop, newLeft);
        return;
    }
    InnerPlace(form, inner);
    new OnScreenKeeper(form, clearOf, true, [](QWidget* shown, const QWidget* like) {
        KeptOnScreenPlace(shown, shown->geometry().topLeft(), like);
    });
}

int32_t FormTop(const QWidget* form)
{
    return int32_t(Twips::FromPixelsY(form->geometry().top()));
}

int32_t FormLeft(const QWidget* form)
{
    return int32_t(Twips::FromPixelsX(form->geometry().left()));
}

void FormCenterOnOwner(QWidget* form, const QWidget* owner)
{
    if (!form || !owner)
        return;
    DesignSizeSettle(form);
    const int32_t w = VirtualScreenWidth();
    const int32_t bottom = Round(VirtualScreenHeight() * 0.97);
    const int32_t height = HeightOf(form);
    const int32_t width = WidthOf(form);
    int32_t top = Round(TopOf(owner) + (HeightOf(owner) - height) / 2.0);
    int32_t left = Round(LeftOf(owner) + (WidthOf(owner) - width) / 2.0);
    if (height + top > bottom)
        top = Round(double(bottom) - height);
    if (width + left > w)
        left = Round(double(w) - width);
    MoveTo(form, std::max(top, int32_t(0)), std::max(left, int32_t(0)));
}

void FormColorsApply(QWidget* form, int32_t flags, int32_t fore, int32_t back, int32_t fields)
{
    if (!form || !(flags & kColorsApply))
        return;
    const QColor foreColor = ColorFromValue(fore);
    const QColor backColor = ColorFromValue(back);
    const QColor fieldsColor = ColorFromValue(fields);
    PaintPlain(form, foreColor, backColor, true);
    PaintChildren(form, foreColor, backColor, fieldsColor);
}

void SwatchPaint(QWidget* square, int32_t value)
{
    QPalette palette = square->palette();
    palette.setColor(QPalette::Window, ColorFromValue(value));
    square->setPalette(palette);
}

bool ColorAsk(QWidget* owner, int32_t& lastPicked)
{
    const std::optional<QColor> chosen =
        Ui::Current().AskColour(QStringLiteral("Color"), ColorFromValue(lastPicked), owner);
    if (!chosen || !chosen->isValid())
        return false;
    lastPicked = ValueFromColor(*chosen);
    return true;
}

QColor ColorFromValue(int32_t value)
{
    const uint32_t v = uint32_t(value);
    if (v & 0x80000000u)
        return QApplication::palette().color(QPalette::Active, SystemRole(int(v & 0xFF)));
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

int32_t ValueFromColor(const QColor& color)
{
    return int32_t(uint32_t(color.red()) | (uint32_t(color.green()) << 8) | (uint32_t(color.blue()) << 16));
}

}  // namespace MFormSetup
