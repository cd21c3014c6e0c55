#include "core/MCommon.h"
#include "core/MFormSetup.h"
#include "core/tests/WindowsFixture.h"
#include "testsupport/FramingComesLate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

inline void PrintTo(const QColor& colour, std::ostream* os)
{
    *os << colour.name(QColor::HexArgb).toStdString();
}

namespace {
// A top-level window of a fixed pixel size.
std::unique_ptr<QWidget> Window(int width, int height, const char* name = "Dialog")
{
    auto w = std::make_unique<QWidget>();
    w->setObjectName(QString::fromLatin1(name));
    w->resize(width, height);
    return w;
}

int Top(const QWidget& w) { return int(Twips::FromPixelsY(w.pos().y())); }
int Left(const QWidget& w) { return int(Twips::FromPixelsX(w.pos().x())); }
}  // namespace

class FormPlaceTest : public WindowsTest {
protected:
    int W = 0, H = 0;  // screen in twips (the offscreen screen is the whole virtual screen)
    void SetUp() override
    {
        WindowsTest::SetUp();
        W = MFormSetup::ScreenWidth();
        H = MFormSetup::ScreenHeight();
        ASSERT_GT(W, 6000);
        ASSERT_GT(H, 4500);
        ASSERT_EQ(W, MFormSetup::VirtualScreenWidth());
    }
};

TEST_F(FormPlaceTest, SavedPlacesKeptOrCentred)
{
    const int cw = (W - 3000) / 2, ch = (H - 1500) / 2;  // the centred corner of a 3000 x 1500 window
    const struct {
        int top, left, height, width;
        int expectTop, expectLeft, expectHeight, expectWidth;
        const char* why;
    } cases[] = {
        {-1, 0, 0, 0, ch, cw, 1500, 3000, "no saved place: centred at the design size"},
        {600, 900, 0, 0, 600, 900, 1500, 3000, "usable place kept"},
        {0, -500, 0, 0, 0, 0, 1500, 3000, "a negative left is raised to 0"},
        {-1, 900, 1500, 4500, (H - 1500) / 2, (W - 4500) / 2, 1500, 4500, "size restored, then centred"},
        {300, W + 15, 0, 0, ch, cw, 1500, 3000, "left beyond the virtual screen"},
        {H + 15, 300, 0, 0, ch, cw, 1500, 3000, "top beyond the virtual screen"},
        {300, 300, 0, 5000, 300, 300, 1500, 3000, "height 0 keeps the size"},
    };
    for (const auto& c : cases) {
        auto w = Window(200, 100);
        MFormSetup::FormPlace(w.get(), c.top, c.left, c.height, c.width);
        EXPECT_EQ(Top(*w), c.expectTop) << c.why;
        EXPECT_EQ(Left(*w), c.expectLeft) << c.why;
        EXPECT_EQ(int(Twips::FromPixelsY(w->height())), c.expectHeight) << c.why;
        EXPECT_EQ(int(Twips::FromPixelsX(w->width())), c.expectWidth) << c.why;
    }
}

TEST_F(FormPlaceTest, ASavedPlaceIsTheInnerCornerBeforeAndAfterTheWindowIsFramed)
{
    // The offscreen screen frames a shown window with 2 pixels; a desktop's frame is only known once
    // the window is shown. Placed while still hidden or while on the screen, the inner area's corner
    // lands on the saved place, and the place saved is that corner: the window opens where it closed.
    auto w = Window(200, 100);
    const QPoint place(Twips::ToPixelsX(3000), Twips::ToPixelsY(1500));
    MFormSetup::FormPlace(w.get(), 1500, 3000, 0, 0);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    EXPECT_EQ(w->geometry().topLeft(), place);
    ASSERT_NE(w->frameGeometry().topLeft(), place);  // the frame is there
    EXPECT_EQ(MFormSetup::FormTop(w.get()), 1500);
    EXPECT_EQ(MFormSetup::FormLeft(w.get()), 3000);

    w->move(w->pos() + QPoint(40, 20));  // dragged by its frame
    const int32_t top = MFormSetup::FormTop(w.get());
    const int32_t left = MFormSetup::FormLeft(w.get());
    const QPoint inner = w->geometry().topLeft();
    EXPECT_EQ(inner, place + QPoint(40, 20));
    MFormSetup::FormPlace(w.get(), top, left, 0, 0);  // on the screen
    EXPECT_EQ(w->geometry().topLeft(), inner);
    w->hide();
    MFormSetup::FormPlace(w.get(), top, left, 0, 0);  // hidden again
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    EXPECT_EQ(w->geometry().topLeft(), inner);
    EXPECT_EQ(w->size(), QSize(200, 100));
}

// A saved place or size that would leave part of a window off the screen (saved on a larger screen, or
// written by hand) brings the whole frame onto it, the title bar and its close button first; a place that
// fits is kept to the pixel. So before any window is framed (the title bar's height is not known yet) and
// after.
TEST_F(FormPlaceTest, ARestoredWindowKeepsItsWholeFrameOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        int top, left, height, width;
        bool kept;
        const char* why;
    } cases[] = {
        {600, 900, 0, 0, true, "fits"},
        {600, 900, 3000, 4500, true, "fits with its saved size"},
        {H - 150, W - 150, 0, 0, false, "corner near the bottom right"},
        {H - 60, 900, 0, 0, false, "no more than a title bar above the bottom"},
        {15, 15, 0, 0, false, "the title bar above the top edge"},
        {600, 900, 30000, 3000, false, "taller than the screen"},
        {600, 900, 1500, 99999, false, "wider than the screen"},
        {0, 0, 30000, 99999, false, "larger both ways"},
    };
    for (const bool framedFirst : {false, true}) {
        std::unique_ptr<QWidget> other;
        if (framedFirst) {
            other = Window(100, 50, "LogForm");
            other->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(other.get()));
        }
        for (const auto& c : cases) {
            const std::string why = std::string(c.why) + (framedFirst ? ", another window framed" : "");
            auto w = Window(200, 100);
            MFormSetup::FormPlace(w.get(), c.top, c.left, c.height, c.width);
            w->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get())) << why;
            const QRect frame = w->frameGeometry();
            EXPECT_TRUE(screen.contains(frame)) << why << ": " << frame.x() << "," << frame.y() << " " << frame.width()
                                                << "x" << frame.height();
            if (c.kept) {
                EXPECT_EQ(w->geometry().topLeft(), QPoint(Twips::ToPixelsX(c.left), Twips::ToPixelsY(c.top))) << why;
            }
        }
    }
}

// A desktop's window manager frames a window only when it gets to it: as it is shown, as it is first
// drawn, or later still, with a title bar of its own height around the inner area where the program put
// it. Whatever the moment, a window restored at 0,0, low on a larger screen, near its right edge or beyond
// this screen ends with its whole frame on the screen, moved as little as brings the frame on (a place that
// fits is kept to the pixel), and the place it then saves puts it back where it stands: it neither creeps
// nor comes back with its title bar above the screen.
TEST_F(FormPlaceTest, AWindowFramedLateHasItsWholeFrameOnTheScreenAndSavesWhereItStands)
{
    using Wm = TestSupport::FramingComesLate;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint title(Wm::kDesktopFrame.left(), Wm::kDesktopFrame.top());
    const auto pixels = [](int top, int left) { return QPoint(Twips::ToPixelsX(left), Twips::ToPixelsY(top)); };
    const struct {
        int top, left;
        const char* why;
        std::function<bool(const QRect& frame)> settled;  // where the frame ends
    } places[] = {
        {600, 900, "fits", [&](const QRect& f) { return f.topLeft() + title == pixels(600, 900); }},
        {0, 0, "at 0,0", [&](const QRect& f) { return f.topLeft() == screen.topLeft(); }},
        {H - 150, 900, "low on a larger screen",
         [&](const QRect& f) { return f.bottom() == screen.bottom() && f.left() + title.x() == pixels(0, 900).x(); }},
        {600, W - 150, "near the right edge of a larger screen",
         [&](const QRect& f) { return f.right() == screen.right() && f.top() + title.y() == pixels(600, 0).y(); }},
        {H + 6000, W + 6000, "beyond this screen", [&](const QRect& f) { return screen.contains(f); }},
    };
    const std::pair<Wm::When, const char*> moments[] = {
        {Wm::When::AsShown, "framed as shown"}, {Wm::When::AsDrawn, "framed as drawn"}, {Wm::When::OnFrame, "framed later"}};
    for (const auto& [when, moment] : moments) {
        for (const auto& p : places) {
            const std::string why = std::string(p.why) + ", " + moment;
            Wm wm(when);
            // Placed from a saved place, shown and framed; the frame where it settles.
            const auto open = [&](int top, int left) {
                auto w = Window(300, 200);
                MFormSetup::FormPlace(w.get(), top, left, 0, 0);
                w->show();
                EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get())) << why;
                if (when == Wm::When::OnFrame)
                    wm.Frame();
                return w;
            };
            auto w = open(p.top, p.left);
            const auto text = [&wm, &w] {
                const QRect f = wm.FrameOf(w.get());
                return QStringLiteral("frame %1,%2 %3x%4").arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height()).toStdString();
            };
            EXPECT_TRUE(TestSupport::WaitFor([&] { return p.settled(wm.FrameOf(w.get())); }, 3000)) << why << ": " << text();
            EXPECT_TRUE(screen.contains(wm.FrameOf(w.get()))) << why << ": " << text();
            const QRect frame = wm.FrameOf(w.get());
            const int32_t top = MFormSetup::FormTop(w.get());
            const int32_t left = MFormSetup::FormLeft(w.get());
            EXPECT_EQ(pixels(top, left), frame.topLeft() + title) << why;
            w.reset();

            w = open(top, left);
            EXPECT_TRUE(TestSupport::WaitFor([&] { return wm.FrameOf(w.get()) == frame; }, 3000)) << why << ", put back: " << text();
        }
    }
}

TEST_F(FormPlaceTest, WindowLargerThanTheScreenSitsAtTheCorner)
{
    auto w = Window(Twips::ToPixelsX(W) + 200, Twips::ToPixelsY(H) + 100);
    MFormSetup::FormPlace(w.get(), -1, 0, 0, 0);
    EXPECT_EQ(w->pos(), QPoint(0, 0));
}

// A window with no saved place has its whole frame on the screen. Before the window system has framed it,
// the frame is taken to be like the main window's, and the inner area goes inside it: beside a main
// window at the screen's top (placed as the window is about to show) and centred when taller than the
// screen, the title bar is not above the screen's top edge.
TEST_F(FormPlaceTest, WithoutASavedPlaceTheWholeFrameIsOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    auto main = Window(300, 200, "LogForm");
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    main->move(screen.topLeft());
    const QPoint frame = main->geometry().topLeft() - main->frameGeometry().topLeft();
    ASSERT_GT(frame.y(), 0);
    ASSERT_EQ(main->frameGeometry().top(), screen.top());

    auto map = Window(400, 300, "SpotMap");
    MFormSetup::FormPlace(map.get(), -1, 0, 0, 0, main.get());
    QShowEvent showing;
    QCoreApplication::sendEvent(map.get(), &showing);  // not framed yet
    EXPECT_GE(map->geometry().top() - frame.y(), screen.top());
    EXPECT_GE(map->geometry().left() - frame.x(), screen.left());
    EXPECT_FALSE(map->geometry().intersects(main->frameGeometry()));

    auto tall = Window(400, screen.height() + 50);
    MFormSetup::FormPlace(tall.get(), -1, 0, 0, 0);
    EXPECT_EQ(tall->geometry().top(), screen.top() + frame.y());
    tall->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tall.get()));
    EXPECT_EQ(tall->frameGeometry().top(), screen.top());
}

TEST_F(FormPlaceTest, DialogsCentreOverTheirOwnerWithinTheScreen)
{
    auto owner = Window(400, 300, "LogForm");
    owner->move(100, 60);
    auto dialog = Window(200, 100);
    MFormSetup::FormCenterOnOwner(dialog.get(), owner.get());
    EXPECT_EQ(dialog->pos(), QPoint(200, 160));

    // Larger than its owner: above and left of the owner's corner by half the difference.
    auto big = Window(600, 400);
    MFormSetup::FormCenterOnOwner(big.get(), owner.get());
    EXPECT_EQ(big->pos(), QPoint(0, 10));

    // Owner low on the screen: the bottom edge stops at 97 % of the virtual-screen height.
    owner->move(100, Twips::ToPixelsY(H) - 200);
    MFormSetup::FormCenterOnOwner(dialog.get(), owner.get());
    EXPECT_EQ(Top(*dialog) + 1500, int(std::nearbyint(H * 0.97)));

    // Owner near the right edge: the right edge touches the virtual-screen width.
    owner->move(Twips::ToPixelsX(W) - 250, 60);
    MFormSetup::FormCenterOnOwner(dialog.get(), owner.get());
    EXPECT_EQ(Left(*dialog) + 3000, W);
}

// Windows that open one after another beside a main window in the middle of a desktop (the cluster
// window with its spot map and spot history at start-up) keep clear of the main window where they can,
// and none hides more than half of one opened before it.
TEST(MFormSetup, WindowsOpenedInTurnStandBesideEachOther)
{
    const QRect screen(0, 0, 1280, 1024);
    const QRect main(337, 349, 606, 328);
    const struct {
        const char* name;
        QSize frame;
    } windows[] = {{"cluster", {633, 547}}, {"spot map", {667, 447}}, {"spot history", {533, 400}}, {"QSOs", {272, 268}}};
    QList<QRect> opened;
    QStringList names;
    const auto area = [](const QRect& r) { return r.isEmpty() ? qint64(0) : qint64(r.width()) * r.height(); };
    for (const auto& w : windows) {
        const QRect place(MFormSetup::ClearPlace(w.frame, main, opened, screen), w.frame);
        EXPECT_TRUE(screen.contains(place)) << w.name;
        EXPECT_LT(2 * area(place.intersected(main)), area(place)) << w.name;
        for (qsizetype i = 0; i < opened.size(); ++i)
            EXPECT_LT(2 * area(place.intersected(opened[i])), area(opened[i]))
                << w.name << " over " << names[i].toStdString();
        opened << place;
        names << QString::fromLatin1(w.name);
    }
    // Where the screen has room, a window is clear of the main window and of the others.
    const QRect wide(0, 0, 2560, 1440);
    const QRect beside(MFormSetup::ClearPlace({533, 400}, main, {QRect(943, 349, 667, 447)}, wide), QSize(533, 400));
    EXPECT_FALSE(beside.intersects(main));
    EXPECT_FALSE(beside.intersects(QRect(943, 349, 667, 447)));
}

TEST(MFormSetup, ColourValues)
{
    EXPECT_EQ(MFormSetup::ColorFromValue(255), QColor(255, 0, 0));
    EXPECT_EQ(MFormSetup::ColorFromValue(0x00FF8000), QColor(0, 0x80, 0xFF));
    EXPECT_EQ(MFormSetup::ValueFromColor(QColor(0, 0x80, 0xFF)), 0x00FF8000);
    const QPalette palette = QApplication::palette();
    EXPECT_EQ(MFormSetup::ColorFromValue(int32_t(0x80000005u)), palette.color(QPalette::Base));
    EXPECT_EQ(MFormSetup::ColorFromValue(int32_t(0x80000008u)), palette.color(QPalette::Text));
    EXPECT_EQ(MFormSetup::ColorFromValue(int32_t(0x8000000Fu)), palette.color(QPalette::Button));
}

namespace {
struct Painted {
    std::unique_ptr<QWidget> form = Window(300, 200);
    QLabel* label = new QLabel("Call", form.get());
    QLineEdit* text = new QLineEdit(form.get());
    QPushButton* button = new QPushButton("&OK", form.get());
    QGroupBox* frame = new QGroupBox("Frame", form.get());
    QCheckBox* check = new QCheckBox("Check", frame);  // inside a frame
    QRadioButton* option = new QRadioButton("Option", frame);
    QListWidget* list = new QListWidget(form.get());
    QComboBox* combo = new QComboBox(form.get());
    QTableWidget* grid = new QTableWidget(2, 2, form.get());
    QScrollBar* bar = new QScrollBar(form.get());
};

const QColor kFore(1, 2, 3), kBack(200, 10, 10), kFields(10, 200, 10);
}  // namespace

TEST(MFormSetup, ColoursGoByControlKind)
{
    Painted p;
    const QColor buttonFace = p.button->palette().color(QPalette::Button);
    const QColor barFace = p.bar->palette().color(QPalette::Button);
    MFormSetup::FormColorsApply(p.form.get(), 8, MFormSetup::ValueFromColor(kFore), MFormSetup::ValueFromColor(kBack),
                                MFormSetup::ValueFromColor(kFields));
    EXPECT_EQ(p.form->palette().color(QPalette::Window), kBack);
    EXPECT_EQ(p.form->palette().color(QPalette::WindowText), kFore);
    for (QWidget* plain : std::initializer_list<QWidget*>{p.label, p.frame, p.check, p.option}) {
        EXPECT_EQ(plain->palette().color(QPalette::Window), kBack) << plain->metaObject()->className();
        EXPECT_EQ(plain->palette().color(QPalette::WindowText), kFore) << plain->metaObject()->className();
    }
    for (QWidget* field : std::initializer_list<QWidget*>{p.text, p.list, p.combo, p.grid}) {
        EXPECT_EQ(field->palette().color(QPalette::Base), kFields) << field->metaObject()->className();
        EXPECT_EQ(field->palette().color(QPalette::Text), kFore) << field->metaObject()->className();
    }
    EXPECT_EQ(p.button->palette().color(QPalette::Button), buttonFace);
    EXPECT_EQ(p.button->palette().color(QPalette::ButtonText), QApplication::palette().color(QPalette::ButtonText));
    EXPECT_EQ(p.bar->palette().color(QPalette::Button), barFace);
}

// The colours are the look of a control that can be used: a disabled control keeps the desktop's
// disabled (greyed) colours, so that a dead form never looks ready for typing.
TEST(MFormSetup, DisabledControlsKeepTheDesktopLook)
{
    Painted p;
    for (QWidget* w : std::initializer_list<QWidget*>{p.label, p.text, p.check, p.combo})
        w->setEnabled(false);
    MFormSetup::FormColorsApply(p.form.get(), 8, MFormSetup::ValueFromColor(kFore), MFormSetup::ValueFromColor(kBack),
                                MFormSetup::ValueFromColor(kFields));
    const QPalette desktop = QApplication::palette();
    const struct {
        QWidget* control;
        QPalette::ColorRole role;
        QColor coloured;  // the colour while enabled
    } cases[] = {
        {p.text, QPalette::Base, kFields}, {p.text, QPalette::Text, kFore},   {p.combo, QPalette::Base, kFields},
        {p.combo, QPalette::Text, kFore},  {p.label, QPalette::WindowText, kFore}, {p.check, QPalette::WindowText, kFore},
    };
    for (const auto& c : cases) {
        const char* kind = c.control->metaObject()->className();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            EXPECT_EQ(c.control->palette().color(group, c.role), c.coloured) << kind << " role " << c.role;
        EXPECT_EQ(c.control->palette().color(QPalette::Disabled, c.role), desktop.color(QPalette::Disabled, c.role))
            << kind << " role " << c.role;
    }
    // What the operator sees: the middle of the disabled text box is not the fields colour.
    p.text->resize(80, 24);
    const QImage shown = p.text->grab().toImage();
    EXPECT_NE(QColor(shown.pixel(40, 12)), kFields);
    EXPECT_EQ(QColor(shown.pixel(40, 12)), desktop.color(QPalette::Disabled, QPalette::Base));
    // The back colour is no state cue: it stays in every group.
    EXPECT_EQ(p.label->palette().color(QPalette::Disabled, QPalette::Window), kBack);
}

// Labels, check boxes, option buttons and group boxes are see-through: what lies under them shows the
// same back colour, and a caption that reaches over a frame's border leaves the border visible.
TEST(MFormSetup, CaptionsLeaveTheirContainerVisible)
{
    Painted p;
    auto* picture = new QFrame(p.form.get());
    p.frame->setGeometry(0, 0, 200, 120);
    p.check->hide();
    p.option->hide();
    const int row = 60;
    auto* caption = new QLabel(QStringLiteral("Name"), p.frame);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption->setGeometry(0, row - 8, 100, 16);
    caption->hide();
    const QImage bare = p.frame->grab().toImage();

    MFormSetup::FormColorsApply(p.form.get(), 8, MFormSetup::ValueFromColor(kFore), MFormSetup::ValueFromColor(kBack),
                                MFormSetup::ValueFromColor(kFields));
    for (QWidget* plain : std::initializer_list<QWidget*>{p.label, p.check, p.option, p.frame, caption})
        EXPECT_FALSE(plain->autoFillBackground()) << plain->metaObject()->className();
    EXPECT_TRUE(p.form->autoFillBackground());
    EXPECT_TRUE(picture->autoFillBackground());

    // The caption lies over the frame's left border: the first columns look as they do without it.
    caption->show();
    const QImage covered = p.frame->grab().toImage();
    const QImage painted = [&] {
        caption->hide();
        return p.frame->grab().toImage();
    }();
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(QColor(covered.pixel(x, row)), QColor(painted.pixel(x, row))) << "column " << x;
    EXPECT_NE(QColor(bare.pixel(0, row)), QColor(bare.pixel(20, row))) << "no frame border to cover";
}

TEST(MFormSetup, ColoursOnlyWithBit8)
{
    for (int flags : {0, 16, 7}) {
        Painted p;
        const QPalette before = p.label->palette();
        MFormSetup::FormColorsApply(p.form.get(), flags, 255, 255, 255);
        EXPECT_EQ(p.label->palette().color(QPalette::Window), before.color(QPalette::Window)) << flags;
        EXPECT_EQ(p.text->palette().color(QPalette::Base), before.color(QPalette::Base)) << flags;
    }
    Painted p;
    MFormSetup::FormColorsApply(p.form.get(), 24, 0, 255, 0);
    EXPECT_EQ(p.label->palette().color(QPalette::Window), QColor(255, 0, 0));
}

TEST_F(WindowsTest, FormSetupColoursAllButTheSelfColouredWindows)
{
    TavoInfo& info = TavoInfo::Current();
    info.lColorOtherFore = 0;
    info.lColorOtherBack = 0x0000FF;
    info.lColorOtherFields = 0x00FF00;
    const struct {
        const char* name;
        bool coloured;
    } cases[] = {{"ClockEnv", true}, {"LogForm", false}, {"pktform", false}, {"ReportForm", false},
                 {"StartForm", false}, {"Prompt", true}};
    for (const auto& c : cases) {
        Painted p;
        p.form->setObjectName(QString::fromLatin1(c.name));
        MCommon::FormSetup(p.form.get(), -1, 0, 0, 0);
        EXPECT_EQ(p.text->palette().color(QPalette::Base) == QColor(0, 255, 0), c.coloured) << c.name;
        EXPECT_EQ(p.label->palette().color(QPalette::Window) == QColor(255, 0, 0), c.coloured) << c.name;
    }
}
