/*
 * Sends made-up mouse, wheel and key events to hooked widgets and checks what the hooks do with
 * them. MHookForm turns a right click on a field into a call of LogPopupDisplay, which the fixture
 * replaces with a recorder, and a wheel over the Select button into a step of the record scroll
 * bar. MWheel scrolls lists, grids and scroll bars by a number of lines, and keeps hooked windows
 * in numbered slots. Hooks and slots are shared state, so tests that use them run on the windows
 * fixture, while tests of plain widget functions need none.
 */
#include "core/MHookForm.h"
#include "core/MWheel.h"
#include "core/tests/WindowsFixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {
// Sends the release alone, without a press, since the popup opens on the release. sendEvent()
// delivers at once, so the caller can check the result on its next line. The held-buttons argument
// is empty because the button is already up.
void RightRelease(QWidget* w)
{
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::RightButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// One wheel message; towards the user is a negative delta.
bool Wheel(QWidget* w, int delta)
{
    // The delta goes in as the vertical angle, where 120 is one notch of an ordinary wheel. The
    // result is true just when the event was both handled and accepted.
    QWheelEvent wheel(QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    return QApplication::sendEvent(w, &wheel) && wheel.isAccepted();
}

// A main window with fields, an address-line array, the Select button and the record scroll bar.
struct LogWindow {
    // The window must stay the first member: members are built in the order they are declared, and
    // the controls take it as parent. It also owns them, so they are deleted with it.
    QWidget window;
    QLineEdit* call = new QLineEdit(&window);
    QLineEdit* address = new QLineEdit(&window);
    QPushButton* select = new QPushButton("&Select", &window);
    QScrollBar* bar = new QScrollBar(Qt::Vertical, &window);
    LogWindow()
    {
        window.setObjectName("LogForm");
        // The popup receives this name in capitals, as CALLTEXT.
        call->setObjectName("CallText");
        address->setObjectName("Address");
        // Marks the field as an element of a control array. The popup gets this number as its
        // index, and -1 for a field without the property.
        address->setProperty("index", 2);
        select->setObjectName("CommandSelect");
        bar->setObjectName("ScrollBar");
        bar->setRange(0, 10);
    }
};
}  // namespace

class HookTest : public WindowsTest {
protected:
    LogWindow log;
    QStringList popups;
    QList<QPoint> places;
    void SetUp() override
    {
        WindowsTest::SetUp();
        WindowRegistry::Current().oLogForm = &log.window;
        // Stands in for the real popup menu: the name and index go to one list and the screen
        // position to another, so the last entries of both belong to the same request.
        WindowRegistry::Current().LogPopupDisplay = [this](const QString& name, int index, const QPoint& at) {
            popups << QString("%1 %2").arg(name).arg(index);
            places << at;
        };
    }
    // Called by each test and not by SetUp, because bRunningAsExe has to be changed before hooking
    // to have an effect.
    void HookAll()
    {
        MHookForm::ControlHook(log.call);
        MHookForm::ControlHook(log.address);
        MHookForm::ControlHook(log.select);
    }
};

TEST_F(HookTest, RightClickOpensTheFieldPopup)
{
    HookAll();
    RightRelease(log.call);
    RightRelease(log.address);
    EXPECT_EQ(popups, QStringList({"CALLTEXT -1", "ADDRESS 2"}));

    // The field's own context menu gives way, and the right click that asked for it opens nothing more.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2), log.call->mapToGlobal(QPoint(2, 2)));
    // True means the event was taken, so the field's standard menu does not open, while the
    // unchanged count shows that it did not lead to a second popup.
    EXPECT_TRUE(QApplication::sendEvent(log.call, &menu));
    EXPECT_EQ(popups.size(), 2);

    // The keyboard's request (the Menu key, Shift+F10) opens the same menu, where the field asks for it.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 4), log.address->mapToGlobal(QPoint(5, 4)));
    EXPECT_TRUE(QApplication::sendEvent(log.address, &key));
    EXPECT_EQ(popups, QStringList({"CALLTEXT -1", "ADDRESS 2", "ADDRESS 2"}));
    // The place is the one carried by the event, in screen coordinates, not one worked out from
    // the caret.
    EXPECT_EQ(places.last(), log.address->mapToGlobal(QPoint(5, 4)));
    QTest::keyClick(log.call, Qt::Key_F10, Qt::ShiftModifier);
    QTest::keyClick(log.call, Qt::Key_F10);  // F10 alone is not the request
    EXPECT_EQ(popups, QStringList({"CALLTEXT -1", "ADDRESS 2", "ADDRESS 2", "CALLTEXT -1"}));

    // Shift+F10 opens the menu at the field's caret, on the screen: before the first letter, after the last.
    log.window.move(300, 200);
    log.call->resize(200, 24);
    log.call->setText("W1AW/QRP");
    const QRect field(log.call->mapToGlobal(QPoint(0, 0)), log.call->size());
    const int textWidth = log.call->fontMetrics().horizontalAdvance(log.call->text());
    // The text has eight characters, so 8 puts the caret behind the last one. The popup must then
    // open at least a text width from the left edge, and for 0 within the first few pixels. The
    // field was made 200 pixels wide to hold the whole text.
    for (const int position : {0, 8}) {
        log.call->setCursorPosition(position);
        QTest::keyClick(log.call, Qt::Key_F10, Qt::ShiftModifier);
        const QPoint at = places.last();
        EXPECT_TRUE(field.contains(at)) << position << ": " << at.x() << "," << at.y();
        const int fromLeft = at.x() - field.left();
        if (position == 0) {
            EXPECT_LT(fromLeft, 10);
        } else {
            EXPECT_GE(fromLeft, textWidth);
        }
    }
    // Drops the two entries added by the loop, so the count after unhooking can again be compared
    // with 4.
    popups.resize(4);

    MHookForm::ControlUnhookAll();
    EXPECT_EQ(MHookForm::ControlCount(), 0);
    RightRelease(log.call);
    EXPECT_EQ(popups.size(), 4);
}

TEST_F(HookTest, WheelOverSelectMovesOneRecord)
{
    HookAll();
    // Counts change signals, because the value alone cannot show whether a step at the end of the
    // range raised a needless one.
    QSignalSpy changes(log.bar, &QScrollBar::valueChanged);
    Wheel(log.select, -120);  // towards the user: forward
    EXPECT_EQ(log.bar->value(), 1);
    Wheel(log.select, -360);  // one step per message, whatever the delta
    EXPECT_EQ(log.bar->value(), 2);
    Wheel(log.select, 120);
    EXPECT_EQ(log.bar->value(), 1);

    log.bar->setValue(10);
    // setValue(10) has itself raised a signal, so the spy is emptied before the step that must
    // raise none.
    changes.clear();
    Wheel(log.select, -120);  // at the maximum: no change, no change event
    EXPECT_EQ(log.bar->value(), 10);
    EXPECT_EQ(changes.count(), 0);

    // A wheel over a text field is the field's own business.
    QWheelEvent overField(QPointF(), QPointF(), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
    // Called directly to see its answer: false leaves the event to the field.
    EXPECT_FALSE(MHookForm::ControlWindowProc(log.call, &overField));
    EXPECT_EQ(log.bar->value(), 10);
}

TEST_F(HookTest, NothingHookedUnlessRunningAsTheProgram)
{
    // Must come before HookAll, as the flag is looked at when a control is hooked. The hook calls
    // then do nothing, and the clicks and wheel steps below reach plain widgets.
    ProgramOptions::Current().bRunningAsExe = false;
    HookAll();
    EXPECT_EQ(MHookForm::ControlCount(), 0);
    RightRelease(log.call);
    Wheel(log.select, -120);
    EXPECT_TRUE(popups.isEmpty());
    EXPECT_EQ(log.bar->value(), 0);
}

TEST_F(HookTest, SixtyFieldsAtMost)
{
    std::vector<std::unique_ptr<QLineEdit>> fields;
    // The first 60 are hooked, the 61st brings the message and the 62nd is refused silently. The
    // vector keeps the fields alive until the count has been checked.
    for (int i = 0; i < 62; ++i) {
        fields.push_back(std::make_unique<QLineEdit>());
        MHookForm::ControlHook(fields.back().get());
    }
    EXPECT_EQ(MHookForm::ControlCount(), 60);
    ASSERT_EQ(scope.ui.Records().size(), 1);  // once, not again for the 62nd
    EXPECT_EQ(scope.ui.Records()[0].text, "Too many log fields defined.");
    EXPECT_EQ(scope.ui.Records()[0].title, "ControlHook");
}

TEST(MHookForm, EditCommands)
{
    QLineEdit field;
    field.setText("K1ABC");
    EXPECT_FALSE(MHookForm::EditCanUndo(&field));
    // Typing over a selection can be undone, whereas setText() clears the undo history, which is
    // why EditCanUndo was false before.
    field.selectAll();
    field.insert("W1AW/P");
    EXPECT_TRUE(MHookForm::EditCanUndo(&field));
    // Moves the caret away from the end, so that the 5 expected after the undo must come from
    // EditUndo.
    field.setCursorPosition(0);
    EXPECT_TRUE(MHookForm::EditUndo(&field));
    EXPECT_EQ(field.text(), "K1ABC");
    EXPECT_EQ(field.cursorPosition(), 5);  // the caret at the end

    field.setSelection(0, 2);
    // Removes the selected K1 and leaves ABC. The result says that the control is a text field,
    // not that something was deleted: the second call returns true with nothing selected.
    EXPECT_TRUE(MHookForm::EditClear(&field));
    EXPECT_EQ(field.text(), "ABC");
    EXPECT_TRUE(MHookForm::EditClear(&field));  // no selection: nothing deleted
    EXPECT_EQ(field.text(), "ABC");

    QPushButton notAField;
    // A control that is not a text field, or no control at all, gives false.
    EXPECT_FALSE(MHookForm::EditCopy(&notAField));
    EXPECT_FALSE(MHookForm::EditCanUndo(nullptr));
}

TEST(MWheel, ListAndScrollBarSteps)
{
    QListWidget list;
    for (int i = 0; i < 10; ++i)
        list.addItem(QString("line %1").arg(i));
    list.resize(200, list.sizeHintForRow(0) + 2 * list.frameWidth() + 1);  // one line shows
    list.show();
    // Row at the upper edge of the list, which is how a scroll is measured here.
    auto top = [&] { return list.indexAt(QPoint(1, 1)).row(); };
    list.scrollToItem(list.item(8), QAbstractItemView::PositionAtTop);
    ASSERT_EQ(top(), 8);
    // Three lines down from row 8 would be 11, but the last row is 9 and the list stops there.
    // Going back three from row 1 stops at 0 in the same way.
    MWheel::WheelScroll(&list, -120, 3);
    EXPECT_EQ(top(), 9);
    list.scrollToItem(list.item(1), QAbstractItemView::PositionAtTop);
    MWheel::WheelScroll(&list, 120, 3);
    EXPECT_EQ(top(), 0);

    QScrollBar bar(Qt::Vertical);
    bar.setRange(-5, 5);
    // The bar starts at 0, which lies inside its range. The first step goes to -3; the second
    // would reach -6 and is held at the minimum, -5.
    MWheel::WheelScroll(&bar, 120, 3);
    EXPECT_EQ(bar.value(), -3);
    MWheel::WheelScroll(&bar, 120, 3);
    EXPECT_EQ(bar.value(), -5);
    bar.setEnabled(false);
    MWheel::WheelScroll(&bar, -120, 3);
    EXPECT_EQ(bar.value(), -5);  // a disabled scroll bar is left alone
}

TEST(MWheel, GridThatCannotMoveKeepsItsTopRow)
{
    QStandardItemModel model(20, 3);
    QTableView grid;
    grid.setModel(&model);
    // Too low for 20 rows, so the grid has room to scroll forward.
    grid.resize(300, 120);
    grid.show();
    ASSERT_EQ(grid.rowAt(0), 0);
    MWheel::WheelScroll(&grid, 120, 3);  // backward from the first row
    EXPECT_EQ(grid.rowAt(0), 0);
    MWheel::WheelScroll(&grid, -120, 3);
    EXPECT_EQ(grid.rowAt(0), 3);
}

TEST_F(WindowsTest, WheelAnywhereOverAHookedWindow)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    auto* bar = new QScrollBar(Qt::Vertical, &window);
    bar->setRange(0, 100);
    layout->addWidget(field);
    layout->addWidget(bar);
    // Ties the bar to the window with three lines per message. The wheel is then sent to the
    // field, not to the window or the bar, and still moves the bar from 0 to 3.
    MWheel::FormHook(&window, bar, 3);
    EXPECT_TRUE(Wheel(field, -120));
    EXPECT_EQ(bar->value(), 3);

    QWidget other;
    QScrollBar* otherBar = new QScrollBar(&other);
    otherBar->setRange(0, 100);
    Wheel(otherBar, -120);  // not hooked: its own handling only
    MWheel::FormUnhook(&window);
    Wheel(field, -120);
    // Covers two cases at once: neither the wheel over the other window nor the one after
    // unhooking has moved the bar from 3.
    EXPECT_EQ(bar->value(), 3);
}

TEST_F(WindowsTest, WheelSlotsReusedAndLimited)
{
    std::vector<std::unique_ptr<QWidget>> windows;
    for (int i = 0; i < 3; ++i) {
        windows.push_back(std::make_unique<QWidget>());
        // A window can be hooked without a scroll bar; it still takes a slot. The three windows
        // get slots 1, 2 and 3.
        MWheel::FormHook(windows.back().get(), nullptr, 1);
    }
    MWheel::FormUnhook(windows[1].get());
    // 0 means that the window has no slot, so real slots count from 1.
    EXPECT_EQ(MWheel::SlotOf(windows[1].get()), 0);
    MWheel::FormHook(windows[1].get(), nullptr, 1);
    EXPECT_EQ(MWheel::SlotOf(windows[1].get()), 2);  // the lowest free slot
    EXPECT_EQ(MWheel::HighWater(), 3);

    // A window destroyed without unhooking leaves its slot free rather than dangling.
    windows[0].reset();
    auto again = std::make_unique<QWidget>();
    MWheel::FormHook(again.get(), nullptr, 1);
    EXPECT_EQ(MWheel::SlotOf(again.get()), 1);

    // Slots 1 to 3 are taken, so 97 of these windows fill the table up to 100. The 98th brings the
    // message and the 99th adds no second one. The earlier windows stay alive in the vector and in
    // again, or their slots would be free once more.
    for (int i = 0; i < 99; ++i) {
        windows.push_back(std::make_unique<QWidget>());
        MWheel::FormHook(windows.back().get(), nullptr, 1);
    }
    EXPECT_EQ(MWheel::HighWater(), 100);
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].text, "Too many scroll bars defined.");
    EXPECT_EQ(scope.ui.Records()[0].title, "FormHook");
}
