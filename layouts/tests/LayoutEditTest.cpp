// The layout editor window: loading, the grid and its edit box, the item dialogs, Cancel and Save.

#include "layouts/LayoutEdit.h"

#include "core/ProgramOptions.h"
#include "layouts/ImageCanvas.h"
#include "layouts/LayoutEditGrid.h"
#include "layouts/LayoutPreview.h"
#include "layouts/LayoutServer.h"
#include "platform/Dao.h"
#include "platform/Printer.h"
#include "reports/MPrinter.h"
#include "testsupport/FakePrintSystem.h"
#include "testsupport/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace LayoutEditGrid;

namespace {

// The fixture drives the real editor window over a layout database in a temporary folder. Tests
// write a layout with Store, open it with Open, then work the widgets by object name, and look at
// grid cells, recorded message boxes, beeps and, after a save, the rows Stored reads back. Answers
// to questions are queued in the scripted user interface before the click that asks them. One
// editor is current at a time; TearDown closes what a test leaves open and then resets preview,
// printer and server.
class LayoutEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramOptions::Current().sDataAreaName = data.path();
        ProgramOptions::Current().sInstallAreaName = data.path();
        LayoutServer::ResetForTest();
        ASSERT_TRUE(Server().LayoutDBOpen());
        // Beeps are counted instead of sounded. The hook holds a pointer to this fixture, so
        // TearDown has to take it out before the fixture is gone.
        LayoutEdit::BeepHookSet([this] { ++beeps; });
    }
    void TearDown() override
    {
        if (LayoutEdit* e = LayoutEdit::Current()) {
            // Without this, close() would ask whether to drop the changes, as
            // CancelAndCloseBoxAskOnlyAfterItemChanges shows, and the window could stay open.
            e->bChanged = false;
            e->close();
        }
        // No event loop runs between tests, so deletions that were put off are carried out by
        // hand. It is done while the server and options the window works with are still in place,
        // and again after the preview is unloaded.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LayoutEdit::BeepHookSet({});
        LayoutPreview::Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MPrinter::PrinterEnd();
        Printer::Reset();
        LayoutServer::ResetForTest();
        ProgramOptions::ResetCurrent();
    }
    static LayoutServer& Server() { return LayoutServer::Get(); }

    // Stores a layout of a header (1 x 2.5 inches) and the given items.
    void Store(const QString& name, const QList<LayoutItem>& items)
    {
        auto rs = Server().LayoutDBGetRecordset(QString(), 1, false);
        ASSERT_TRUE(rs);
        LayoutHeader h;
        h.sLayoutName = name;
        h.xLayoutHeight = 1;
        h.xLayoutWidth = 2.5f;
        // Colours hold red in the lowest byte: 0x00FFFF is red plus green, the yellow that the
        // preview test looks for.
        h.lLayoutBackColor = 0x00FFFF;
        // The header carries size and colour and is stored ahead of the items that belong to its
        // name.
        ASSERT_TRUE(Server().LayoutDBAddHeaderRecord(h, *rs));
        for (const LayoutItem& it : items)
            ASSERT_TRUE(Server().LayoutDBAddLayoutRecord(name, *rs, it));
    }
    static LayoutItem Item(const QString& type, int seq, float top = 0, const QString& source = {})
    {
        LayoutItem it;
        it.sItemTypeName = type;
        it.iItemType = LayoutServer::TypeNameToIndex(type);
        it.lItemSequence = seq;
        it.xItemTop = top;
        it.sItemSource = source;
        // Type 1 is Data and gets QSO 1; the others keep 0, which the grid shows as "-".
        it.iQSONumber = it.iItemType == 1 ? 1 : 0;
        return it;
    }
    // The stored rows of a layout as "Type:Sequence:QSONumber".
    QStringList Stored(const QString& name)
    {
        QStringList rows;
        // The header row is read back with the items, so a layout of two items gives three
        // entries.
        auto rs = Server().LayoutDBGetRecordset(name, 4, true);
        for (; rs && !rs->IsEOF(); rs->MoveNext()) {
            auto it = Server().LayoutDBGetLayoutItem(*rs);
            rows << QStringLiteral("%1:%2:%3").arg(it->sItemTypeName).arg(it->lItemSequence).arg(it->iQSONumber);
        }
        return rows;
    }

    LayoutEdit* Open(const QString& name)
    {
        EXPECT_TRUE(LayoutEdit::Open(name, nullptr));
        // Open returns just success; the window itself is found through Current, which is null
        // again once the editor has closed.
        LayoutEdit* e = LayoutEdit::Current();
        EXPECT_TRUE(e);
        return e;
    }
    template <typename T>
    T* Find(LayoutEdit* e, const QString& name)
    {
        T* w = e->findChild<T*>(name);
        // The name is added to the message because a missing widget would otherwise be reported
        // without saying which.
        EXPECT_TRUE(w) << name.toStdString();
        return w;
    }
    QPushButton* Button(LayoutEdit* e, const QString& name) { return Find<QPushButton>(e, name); }
    QLineEdit* Edit(LayoutEdit* e, const QString& name) { return Find<QLineEdit>(e, name); }
    static QString Cell(LayoutEdit* e, int row, int column) { return e->RowCells(row).value(column); }
    // The edit box opened on a cell with a new text, then left.
    bool EditCell(LayoutEdit* e, int row, int column, const QString& text)
    {
        // Goes the way a user does: click the cell, type, leave the box. The result is false when
        // the text was refused, and the box then stays open on that cell. The cell must be one
        // that may be typed in, or the visibility check fails.
        e->GridCellClick(row, column);
        QLineEdit* box = Edit(e, "EditBox");
        EXPECT_TRUE(box->isVisible());
        box->setText(text);
        return e->EditBoxLeave();
    }
    // A new item through the type chooser.
    void NewItem(LayoutEdit* e, int type)
    {
        Button(e, "CmdNew")->click();
        // The type buttons share one object name and are told apart by their index property, which
        // is the item type.
        for (QRadioButton* option : e->findChildren<QRadioButton*>("GetType"))
            if (option->property("index").toInt() == type)
                option->setChecked(true);
        Button(e, "CmdGetTypeOK")->click();
        // OpenFrame gives the open dialog: the item type from 0 for Text to 5 for Background, 6
        // for the type chooser and -1 for none.
        ASSERT_EQ(e->OpenFrame(), type);
    }
    QStringList Texts() const { return ui.ui.Texts(); }

    QTemporaryDir data;
    TestSupport::ScriptedUiScope ui;
    int beeps = 0;
};

TEST_F(LayoutEditor, EmptyLayoutOpensBlank)
{
    // Nothing is stored under this name, which is no error: the editor opens with empty size boxes
    // and a white label, ready for new items.
    LayoutEdit* e = Open("Fresh");
    EXPECT_EQ(e->windowTitle(), " Layout for \"Fresh\"");
    EXPECT_EQ(e->ItemRowCount(), 0);
    EXPECT_EQ(Edit(e, "CustHeight")->text(), "");
    EXPECT_EQ(Edit(e, "CustWidth")->text(), "");
    EXPECT_TRUE(e->findChildren<QRadioButton*>("OptionMetric").value(0)->isChecked());
    EXPECT_EQ(Find<QLabel>(e, "BackBox")->property("color").toInt(), 0xFFFFFF);
    // Modify and Delete need a row to work on, so without rows New is the one that stays enabled.
    EXPECT_FALSE(Button(e, "CmdModify")->isEnabled());
    EXPECT_FALSE(Button(e, "CmdDelete")->isEnabled());
    EXPECT_TRUE(Button(e, "CmdNew")->isEnabled());
}

TEST_F(LayoutEditor, EmptyNameIsRefused)
{
    // Blanks count as no name. The call fails with a message and leaves no editor behind.
    EXPECT_FALSE(LayoutEdit::Open("  ", nullptr));
    EXPECT_EQ(LayoutEdit::Current(), nullptr);
    EXPECT_EQ(Texts(), QStringList{"No layout selected."});
}

TEST_F(LayoutEditor, LoadedItemsStandInSequenceTopLeftOrder)
{
    // Two items share sequence 2, so the top decides: Data at 0.2 comes before Line at 0.3, and
    // Text with sequence 5 is last although it was stored first.
    Store("QSL #2", {Item("Text", 5, 0.1f, "five"), Item("Line", 2, 0.3f), Item("Data", 2, 0.2f, "Call")});
    // In a DAO pattern "#" stands for a digit, so "QSL #2" read as a pattern would also match "QSL
    // 12". The count of three rows shows that the name is taken as it is.
    Store("QSL 12", {Item("Text", 1)});
    LayoutEdit* e = Open("QSL #2");
    ASSERT_EQ(e->ItemRowCount(), 3);
    EXPECT_EQ(Cell(e, 0, ColType), "Data");
    EXPECT_EQ(Cell(e, 1, ColType), "Line");
    EXPECT_EQ(Cell(e, 1, ColQso), "-");
    EXPECT_EQ(Cell(e, 2, ColSource), "five");
    EXPECT_EQ(Edit(e, "CustHeight")->text(), "1");
    EXPECT_EQ(Edit(e, "CustWidth")->text(), "2.5");
    EXPECT_EQ(Find<QLabel>(e, "BackBox")->property("color").toInt(), 0x00FFFF);
    EXPECT_TRUE(Button(e, "CmdModify")->isEnabled());
}

TEST_F(LayoutEditor, ClicksOpenTheEditBoxOnlyWhereTypingIsAllowed)
{
    Store("L", {Item("Data", 1, 0.25f, "Call"), Item("Line", 2)});
    LayoutEdit* e = Open("L");
    QTableWidget* grid = e->Grid();
    QLineEdit* box = Edit(e, "EditBox");

    // The type can't be typed: the click beeps, opens no box, and selects the row, so that one
    // index per column is selected.
    e->GridCellClick(0, ColType);
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(grid->selectionModel()->selectedIndexes().size(), int(ColumnCount));

    // A real click on the Top cell.
    const QRect top = grid->visualRect(grid->model()->index(0, ColTop));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, top.center());
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), "0.25");
    // The cursor stands behind the four characters of "0.25", so typing goes on at the end.
    EXPECT_EQ(box->cursorPosition(), 4);
    EXPECT_EQ(beeps, 1);

    // QSO # of a Data row: 26 is refused and the box stays; empty becomes 1.
    EXPECT_FALSE(EditCell(e, 0, ColQso, "26"));
    EXPECT_EQ(Texts().last(), "'QSO Number' must be between 1 and 25.");
    EXPECT_EQ(ui.ui.Records().last().title, "'QSO Number' out of range");
    EXPECT_TRUE(box->isVisible());
    box->setText("");
    EXPECT_TRUE(e->EditBoxLeave());
    EXPECT_EQ(Cell(e, 0, ColQso), "1");
    // On a Line row any text becomes "-"; Seq # may be empty but not 0.
    EXPECT_TRUE(EditCell(e, 1, ColQso, "7"));
    EXPECT_EQ(Cell(e, 1, ColQso), "-");
    EXPECT_TRUE(EditCell(e, 1, ColSeq, ""));
    EXPECT_EQ(Cell(e, 1, ColSeq), "");
    // The cell is empty by now and may stay so, but a typed 0 lies below the lowest sequence
    // number.
    EXPECT_FALSE(EditCell(e, 1, ColSeq, "0"));
    EXPECT_TRUE(e->bChanged);
}

TEST_F(LayoutEditor, ButtonsCheckTheEditBoxFirstButCancelDoesNot)
{
    Store("L", {Item("Text", 1)});
    LayoutEdit* e = Open("L");
    // Leaves the box open with a text that Top can't take; both buttons below are pressed in this
    // state.
    EXPECT_FALSE(EditCell(e, 0, ColTop, "abc"));
    ui.ui.ClearRecords();
    Button(e, "CmdDelete")->click();
    // One message and no delete question: the edit box is checked before the button does its work,
    // and a failed check stops it.
    EXPECT_EQ(Texts(), QStringList{"Top must be a number."});
    EXPECT_EQ(e->ItemRowCount(), 1);
    ui.ui.ClearRecords();
    // Cancel throws the text away anyway, so it isn't checked. Nothing was taken into the grid, so
    // there is no question either.
    Button(e, "CmdCancel")->click();
    EXPECT_TRUE(Texts().isEmpty());
    EXPECT_EQ(LayoutEdit::Current(), nullptr);
}

TEST_F(LayoutEditor, TypingOnTheGridFollowsTheColumn)
{
    Store("L", {Item("Text", 1), Item("Data", 2)});
    LayoutEdit* e = Open("L");
    QTableWidget* grid = e->Grid();
    grid->setCurrentCell(0, ColLeft);
    grid->setFocus();
    // A minus is taken just at the start of a number, so the "0" has to go first.
    QTest::keyClick(grid, Qt::Key_Backspace);  // the cell held "0"
    QTest::keyClicks(grid, "-");
    EXPECT_EQ(beeps, 0);
    QTest::keyClicks(grid, "-");
    EXPECT_EQ(beeps, 1);
    // The 1 is taken and the x beeps, so one more beep is expected and the cell ends as "-1".
    QTest::keyClicks(grid, "1x");
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(Cell(e, 0, ColLeft), "-1");
    grid->setCurrentCell(1, ColSource);      // a Data row's source changes only in its dialog
    QTest::keyClicks(grid, "a");
    EXPECT_EQ(beeps, 3);
    grid->setCurrentCell(0, ColSource);
    // This source cell is already empty; Backspace there is accepted and the letters after it are
    // added to an empty text.
    QTest::keyClick(grid, Qt::Key_Backspace);
    QTest::keyClicks(grid, "Hi");
    EXPECT_EQ(Cell(e, 0, ColSource), "Hi");
    EXPECT_TRUE(e->bChanged);
}

TEST_F(LayoutEditor, DeletingTheOnlyItemLeavesNoRows)
{
    Store("L", {Item("Text", 1)});
    LayoutEdit* e = Open("L");
    e->Grid()->setCurrentCell(0, 0);
    // The answer is queued before the click because the question is asked inside it.
    ui.ui.PushYes();
    Button(e, "CmdDelete")->click();
    EXPECT_EQ(ui.ui.Records().value(0).title, "Delete Row");
    EXPECT_EQ(e->ItemRowCount(), 0);
    // With the last row gone there is nothing to modify, so the button is disabled just as in a
    // new layout.
    EXPECT_FALSE(Button(e, "CmdModify")->isEnabled());
    EXPECT_TRUE(e->bChanged);
}

TEST_F(LayoutEditor, CancelAndCloseBoxAskOnlyAfterItemChanges)
{
    Store("L", {Item("Text", 1)});
    LayoutEdit* e = Open("L");
    // A new height alone is dropped without a question; the question depends on changes to the
    // items.
    Edit(e, "CustHeight")->setText("3");
    Button(e, "CmdCancel")->click();
    EXPECT_TRUE(Texts().isEmpty());
    EXPECT_EQ(LayoutEdit::Current(), nullptr);
    // Lets the first window be deleted before another one is opened under the same name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    e = Open("L");
    ASSERT_TRUE(EditCell(e, 0, ColTop, "2"));
    ui.ui.PushNo();
    e->close();  // the close box
    EXPECT_EQ(ui.ui.Records().value(0).title, "Cancel Edit");
    // Answering No keeps the editor: the close is turned down and Current is still the same
    // window.
    EXPECT_EQ(LayoutEdit::Current(), e);
}

TEST_F(LayoutEditor, NewTextItemIsAppendedWithItsOptions)
{
    Store("L", {Item("Text", 1), Item("Text", 2)});
    LayoutEdit* e = Open("L");
    e->Grid()->setCurrentCell(0, 0);

    Button(e, "CmdNew")->click();
    // OK without a chosen type gives a message and leaves the chooser open, hence frame 6 in the
    // check below.
    Button(e, "CmdGetTypeOK")->click();
    EXPECT_EQ(Texts(), QStringList{"Please select a type for the new field."});
    EXPECT_EQ(e->OpenFrame(), 6);
    Button(e, "CmdGetTypeCancel")->click();
    ASSERT_EQ(e->OpenFrame(), -1);

    NewItem(e, 0);
    // The picture controls of the window are hidden while an item dialog is open and come back
    // when it closes, which is checked after OK.
    EXPECT_FALSE(Find<QWidget>(e, "PictureControls")->isVisible());
    EXPECT_EQ(Edit(e, "FixedFont")->text(), "Arial 10");
    Edit(e, "FixedText")->setText("Hello");
    // A decimal comma passes the checks and goes to the cell as typed, so the row shows "1,5" and
    // not "1.5".
    for (const char* name : {"FixedTop", "FixedLeft", "FixedHeight", "FixedWidth"})
        Edit(e, name)->setText("1,5");
    // Turning the text upright renames the first justify choice to "Top". The row still stores the
    // horizontal names: the third button gives "Center".
    Find<QRadioButton>(e, "FixedVertical")->click();
    QList<QRadioButton*> justify = e->findChildren<QRadioButton*>("FixedJustify");
    EXPECT_EQ(justify[0]->text(), "Top");
    justify[2]->setChecked(true);
    Find<QCheckBox>(e, "FixedOnly")->click();
    // Text Only leaves no background to fill, so its colour button is disabled.
    EXPECT_FALSE(Button(e, "CmdFixedColorBack")->isEnabled());
    Button(e, "CmdFixedOK")->click();

    // The new row is added at the end although row 0 was current.
    ASSERT_EQ(e->ItemRowCount(), 3);
    const QStringList row = e->RowCells(2);
    EXPECT_EQ(row[ColType], "Text");
    EXPECT_EQ(row[ColSource], "Hello");
    EXPECT_EQ(row[ColTop], "1,5");
    EXPECT_EQ(row[ColJustify], "Center");
    EXPECT_EQ(row[ColBorder], "No");
    // The last part is the options value: 5 stands for vertical together with Text Only, the same
    // pair that ModifyFillsTheDialogFromTheRow reads back from a stored 5.
    EXPECT_EQ(row[ColColors], "&H00000000&|&H00FFFFFF&|&H00000000&|&H00000005&");
    EXPECT_TRUE(e->bChanged);
    EXPECT_TRUE(Find<QWidget>(e, "PictureControls")->isVisible());

    // A second new Text item starts horizontal, with Text Only as the dialog was left.
    NewItem(e, 0);
    EXPECT_TRUE(Find<QRadioButton>(e, "FixedHorizontal")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(e, "FixedOnly")->isChecked());
    Button(e, "CmdFixedCancel")->click();
    EXPECT_EQ(e->ItemRowCount(), 3);
}

TEST_F(LayoutEditor, ItemDialogChecks)
{
    LayoutEdit* e = Open("L");
    // Data: an empty QSO # becomes 1, 26 is refused.
    NewItem(e, 1);
    for (const char* name : {"DataTop", "DataLeft", "DataHeight", "DataWidth"})
        Edit(e, name)->setText("1");
    Edit(e, "DataQSO")->setText("26");
    Button(e, "CmdDataOK")->click();
    EXPECT_EQ(Texts().last(), "'QSO Number' must be between 1 and 25.");
    // A refused value keeps the dialog open, so the entries made so far can be corrected.
    EXPECT_EQ(e->OpenFrame(), 1);
    Edit(e, "DataQSO")->setText("");
    Find<QComboBox>(e, "DataDBFields")->setCurrentText("Call");
    Button(e, "CmdDataOK")->click();
    ASSERT_EQ(e->ItemRowCount(), 1);
    EXPECT_EQ(Cell(e, 0, ColQso), "1");
    EXPECT_EQ(Cell(e, 0, ColSource), "Call");

    // Line height may be negative, circle height may not; a circle keeps height and width equal.
    NewItem(e, 2);
    for (const char* name : {"LineTop", "LineLeft", "LineWidth"})
        Edit(e, name)->setText("1");
    // A line's height may run from -999, so -5 is accepted and the row is added.
    Edit(e, "LineHeight")->setText("-5");
    Button(e, "CmdLineOK")->click();
    EXPECT_EQ(e->ItemRowCount(), 2);
    // A line has a single colour. The other parts stay empty, but their bars are written so that
    // the text still splits into four.
    EXPECT_EQ(Cell(e, 1, ColColors), "&H00000000&|||");
    NewItem(e, 3);
    Edit(e, "CircleTop")->setText("1");
    Edit(e, "CircleLeft")->setText("1");
    Edit(e, "CircleHeight")->setText("-5");
    // Typing the height writes the width at once, even for a value that OK will refuse.
    EXPECT_EQ(Edit(e, "CircleWidth")->text(), "-5");
    ui.ui.ClearRecords();
    Button(e, "CmdCircleOK")->click();
    EXPECT_EQ(Texts(), QStringList{"'Height' must be between 0 and 999."});
    Button(e, "CmdCircleCancel")->click();

    // A picture without a path reports only that.
    NewItem(e, 4);
    // A bad Top is entered on purpose next to the missing path. The path is checked first and ends
    // the checks, so one message appears and not two.
    Edit(e, "PictureTop")->setText("abc");
    ui.ui.ClearRecords();
    Button(e, "CmdPictureOK")->click();
    EXPECT_EQ(Texts(), QStringList{"No picture source selected."});
    EXPECT_EQ(e->ItemRowCount(), 2);
}

// The chooser judges a chosen file by where it lies, as the drawing does: links and ".." are followed.
TEST_F(LayoutEditor, PictureChooserKeepsPathsInsideTheDataFolder)
{
    QTemporaryDir outside;
    ASSERT_TRUE(QDir(data.path()).mkpath("pics"));
    ASSERT_TRUE(QFile::link(outside.path(), data.filePath("away")));  // leads out of the data folder
    ASSERT_TRUE(QFile::link(data.path(), outside.filePath("in")));    // leads into it
    const QString refused = "Pictures are taken from the data folder; choose one inside " + data.path() + ".";
    const struct {
        QString chosen;
        QString source;  // the path box afterwards
        QString box;     // the message, if any
    } cases[] = {
        {data.filePath("pics/logo.bmp"), "pics/logo.bmp", ""},
        {"/etc/logo.bmp", "pics/logo.bmp", refused},
        {data.filePath("away/logo.bmp"), "pics/logo.bmp", refused},
        {data.filePath("pics/../../logo.bmp"), "pics/logo.bmp", refused},
        {data.filePath("away/../top.bmp"), "pics/logo.bmp", refused},  // ".." after the link, as opening goes
        {outside.filePath("in/pics/../top.bmp"), "top.bmp", ""},
    };
    LayoutEdit* e = Open("L");
    NewItem(e, 4);
    // The rows build on each other: a refused file leaves the path box as it was, so
    // "pics/logo.bmp" from the first row is expected until the last row replaces it. In
    // "away/../top.bmp" the link is followed before "..", which leads to the parent of the outside
    // folder. In the last row "in" leads back to the data folder, and "pics/.." cancels out,
    // leaving "top.bmp".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        ui.ui.ClearRecords();
        // Queues the file that the chooser will return.
        ui.ui.PushText(c.chosen);
        Button(e, "CmdPictureSelect")->click();
        EXPECT_EQ(ui.ui.Records().value(0).title, "Select Picture");
        // The first record is the chooser itself, so it is skipped and just the messages after it
        // are compared.
        EXPECT_EQ(Texts().mid(1), c.box.isEmpty() ? QStringList() : QStringList{c.box});
        EXPECT_EQ(Edit(e, "PictureSource")->text(), c.source);
    }
}

TEST_F(LayoutEditor, ModifyFillsTheDialogFromTheRow)
{
    LayoutItem circle = Item("Circle", 4);
    circle.xItemHeight = 2;
    circle.xItemWidth = 3;
    // Sources are looked up with case, so "call" doesn't find "Call" and the dialog stands on the
    // last entry of its list.
    LayoutItem data = Item("Data", 1, 0, "call");  // no entry in this case
    data.lItemOptions = 5;
    LayoutItem background = Item("Background", 9, 0, "old.bmp");
    Store("L", {circle, data, background});
    LayoutEdit* e = Open("L");

    // The grid is sorted by sequence and not by the order of Store: Data 1, Circle 4, Background
    // 9.
    e->Grid()->setCurrentCell(0, 0);  // Data (sequence 1)
    Button(e, "CmdModify")->click();
    ASSERT_EQ(e->OpenFrame(), 1);
    QComboBox* sources = Find<QComboBox>(e, "DataDBFields");
    EXPECT_EQ(sources->currentIndex(), sources->count() - 1);
    EXPECT_TRUE(Find<QRadioButton>(e, "DataVertical")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(e, "DataOnly")->isChecked());
    // Esc closes the dialog and brings back the row that was current.
    e->Grid()->setCurrentCell(1, 0);
    // Esc acts on the dialog that is open, not on the window: the editor stays current.
    QTest::keyClick(e, Qt::Key_Escape);
    EXPECT_EQ(e->OpenFrame(), -1);
    EXPECT_EQ(e->Grid()->currentRow(), 0);
    EXPECT_EQ(LayoutEdit::Current(), e);

    // A circle has one size, but this row was stored with 2 by 3. The dialog shows 3 in both
    // boxes, and OK writes 3 back as the height.
    e->Grid()->setCurrentCell(1, 0);  // Circle 2 x 3
    e->GridDoubleClick();
    ASSERT_EQ(e->OpenFrame(), 3);
    EXPECT_EQ(Edit(e, "CircleHeight")->text(), "3");
    EXPECT_EQ(Edit(e, "CircleWidth")->text(), "3");
    Button(e, "CmdCircleOK")->click();
    EXPECT_EQ(Cell(e, 1, ColHeight), "3");

    e->Grid()->setCurrentCell(2, 0);  // Background
    Button(e, "CmdModify")->click();
    ASSERT_EQ(e->OpenFrame(), 5);
    Edit(e, "BackgroundSource")->setText("new.bmp");
    Button(e, "CmdBackgroundOK")->click();
    EXPECT_EQ(Cell(e, 2, ColSource), "new.bmp");
    // Modify replaces what the dialog offers and keeps the rest of the row, such as sequence 9.
    EXPECT_EQ(Cell(e, 2, ColSeq), "9");
    EXPECT_EQ(Cell(e, 2, ColColors), "|||");
}

TEST_F(LayoutEditor, SaveReplacesOnlyThisLayout)
{
    // The same pair of names as in the loading test, now for deleting: a save that cleared the old
    // rows by pattern would also take those of "QSL 12".
    Store("QSL #2", {Item("Text", 1)});
    Store("QSL 12", {Item("Text", 1), Item("Line", 2)});
    LayoutEdit* e = Open("QSL #2");
    NewItem(e, 1);
    for (const char* name : {"DataTop", "DataLeft", "DataHeight", "DataWidth"})
        Edit(e, name)->setText("1");
    // QSO 2 is added before QSO 1. Together the numbers have no gap, so the save asks nothing.
    Edit(e, "DataQSO")->setText("2");
    Button(e, "CmdDataOK")->click();
    NewItem(e, 1);
    for (const char* name : {"DataTop", "DataLeft", "DataHeight", "DataWidth"})
        Edit(e, name)->setText("1");
    Button(e, "CmdDataOK")->click();
    Button(e, "CmdExit")->click();
    EXPECT_TRUE(Texts().isEmpty());
    EXPECT_EQ(LayoutEdit::Current(), nullptr);
    // The header has sequence -999 and so comes first; its number is the layout's highest QSO, 2.
    // New items have no sequence and are stored with 0, ahead of the Text item with 1.
    EXPECT_EQ(Stored("QSL #2"), QStringList({"Header:-999:2", "Data:0:2", "Data:0:1", "Text:1:0"}));
    // One header and two items: the other layout is untouched.
    EXPECT_EQ(Stored("QSL 12").size(), 3);
}

TEST_F(LayoutEditor, RefusedSavesLeaveTheStoredLayout)
{
    Store("L", {Item("Text", 1)});
    const QStringList before = Stored("L");
    LayoutEdit* e = Open("L");

    // Below the least height of 0.1 the save stops at this message. The size is put right
    // afterwards so that the next refusal has another cause.
    Edit(e, "CustHeight")->setText("0.05");
    Button(e, "CmdExit")->click();
    EXPECT_EQ(Texts(), QStringList{"'Layout height' must be between 0.1 and 100."});
    Edit(e, "CustHeight")->setText("1");

    // QSO numbers 1 and 3: the gap question, No keeps everything.
    e->Grid()->setCurrentCell(0, 0);
    NewItem(e, 1);
    for (const char* name : {"DataTop", "DataLeft", "DataHeight", "DataWidth"})
        Edit(e, name)->setText("1");
    // The Text item has no QSO number, so 3 is the one number in use and 1 is the first one
    // missing, as the question says.
    Edit(e, "DataQSO")->setText("3");
    Button(e, "CmdDataOK")->click();
    ui.ui.ClearRecords();
    ui.ui.PushNo();
    Button(e, "CmdExit")->click();
    ASSERT_EQ(ui.ui.Records().size(), 1);
    EXPECT_EQ(Texts()[0], "Warning: QSO number 3 is referenced but number 1 is not, save layout anyway?");
    EXPECT_EQ(ui.ui.Records()[0].title, "Save Layout");
    EXPECT_EQ(Stored("L"), before);
    EXPECT_EQ(LayoutEdit::Current(), e);
    // A save that was turned down leaves the window open and visible, with the work still in it.
    EXPECT_TRUE(e->isVisible());

    // A QSO # typed on the grid beyond 25 fails the save.
    e->Grid()->setCurrentCell(1, ColQso);
    e->Grid()->setFocus();
    // The cell holds the 3 from the dialog; it is cleared first so that the typed digits give 30.
    // Typing on the grid checks characters and not the range, so the number gets as far as the
    // save.
    QTest::keyClick(e->Grid(), Qt::Key_Backspace);
    QTest::keyClicks(e->Grid(), "30");
    ui.ui.ClearRecords();
    Button(e, "CmdExit")->click();
    ASSERT_FALSE(Texts().isEmpty());
    EXPECT_TRUE(Texts()[0].startsWith("Can't save layout records."));
    EXPECT_EQ(Stored("L"), before);
    // No transaction may be left open, or later writes to the database would belong to the failed
    // save.
    EXPECT_EQ(Server().Database()->TransactionLevel(), 0);
}

// The left edge and top, in points, of a word on page 1 of a PDF; a null point when it is not there.
QPointF PdfWordAt(const QString& pdf, const QString& text)
{
    // With -bbox pdftotext writes each word with its box, measured in points from the top left
    // corner of the page. A text with a blank can't be found, because the words are listed one by
    // one.
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    run.waitForFinished(30000);
    const QRegularExpression word(QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>") +
                                  QRegularExpression::escape(text) + QStringLiteral("</word>"));
    const auto m = word.match(QString::fromUtf8(run.readAllStandardOutput()));
    // If the tool doesn't run, the output is empty and the result is the same null point as for a
    // missing word.
    return m.hasMatch() ? QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QPointF();
}

// Two Text items on one spot: the fill of the one drawn last shows.
LayoutItem Filled(int seq, int32_t back)
{
    LayoutItem it;
    it.sItemTypeName = QStringLiteral("Text");
    it.lItemSequence = seq;
    // The box covers 0.5 to 1.5 inches across and 0.25 to 0.75 down, which leaves a border of the
    // 2.5 by 1 inch label uncovered.
    it.xItemLeft = 0.5f;
    it.xItemTop = 0.25f;
    it.xItemWidth = 1;
    it.xItemHeight = 0.5f;
    it.lItemColorBack = back;
    it.sItemShowBorder = QStringLiteral("No");
    return it;
}

TEST_F(LayoutEditor, PreviewDrawsTheGridInSequenceOrder)
{
    // Equal sequence numbers draw the later grid row first, so the earlier one ends on top.
    Store("L", {Filled(3, 0x0000FF), Filled(3, 0x00FF00), Filled(1, 0xFF0000)});
    LayoutEdit* e = Open("L");
    // Sequence 1 is drawn first, in blue. Of the two items with 3, the green row 1 follows and the
    // red row 0 comes last and covers both.
    Button(e, "CmdPreview")->click();
    LayoutPreview* preview = LayoutPreview::Loaded();
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->windowTitle(), " Preview Layout 'L'");
    const QImage image = preview->Canvas().Image();
    // The scale is worked out from the picture, because the preview may choose its own size: 2.5
    // inches are the whole width, so the height of 1 inch must equal dpi.
    const double dpi = image.width() / 2.5;
    EXPECT_NEAR(image.height(), dpi, 1);
    // One inch across and half an inch down is the middle of the three boxes; the point at 2.2 and
    // 0.9 lies outside them.
    EXPECT_EQ(QColor(image.pixel(int(1 * dpi), int(0.5 * dpi))), QColor(Qt::red));      // row 0: 0x0000FF
    EXPECT_EQ(QColor(image.pixel(int(2.2 * dpi), int(0.9 * dpi))), QColor(Qt::yellow));  // the label's own colour
    EXPECT_TRUE(Texts().isEmpty());

    // A size out of range draws nothing.
    LayoutPreview::Unload();
    Edit(e, "CustWidth")->setText("101");
    Button(e, "CmdPreview")->click();
    EXPECT_EQ(Texts(), QStringList{"'Layout width' must be between 0.1 and 100."});
    EXPECT_EQ(LayoutPreview::Loaded(), nullptr);
}

// A label that cannot be drawn whole is no print: its job is dropped, on a file and on a queue alike.
// A picture named by its full path inside the data folder is drawn.
TEST_F(LayoutEditor, PrintTestPrintsOnlyALabelDrawnWhole)
{
    const auto text = [](int seq, float top, const QString& words) {
        LayoutItem it = Item("Text", seq, top, words);
        it.xItemLeft = 1;
        it.xItemWidth = 2;
        it.xItemHeight = 0.25f;
        it.sItemFont = "Arial 10";
        it.sItemShowBorder = "No";
        return it;
    };
    // Sequence 2 puts the missing picture between the two texts, so the first text is already
    // drawn when the picture fails.
    LayoutItem picture = Item("Picture", 2, 1, "missing.bmp");
    picture.xItemLeft = 1;
    picture.xItemWidth = 0.5f;
    picture.xItemHeight = 0.5f;
    picture.lItemOptions = 2;  // resized into its box
    Store("Broken", {text(1, 0.5f, "BEFORE PIC"), picture, text(3, 1.75f, "AFTER PIC")});
    // The second layout differs in this path alone: a full path to a file that exists, in place of
    // a relative name that doesn't.
    picture.sItemSource = data.filePath("logo.bmp");
    Store("Full", {text(1, 0.5f, "BEFORE PIC"), picture, text(3, 1.75f, "AFTER PIC")});
    QImage logo(48, 48, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(data.filePath("logo.bmp")));

    const QString pdf = data.filePath("test.pdf");
    Printer::Current().SetOutputFile(pdf);
    LayoutEdit* e = Open("Broken");
    Button(e, "CmdTest")->click();
    EXPECT_EQ(Texts(), QStringList{"Can't show picture missing.bmp.\r\n(53) File not found."});
    // Nothing is left of the dropped job: no file, no active job, and the busy flag is down, so
    // the next print isn't refused.
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_FALSE(Printer::Current().JobActive());
    EXPECT_FALSE(MPrinter::Get().bPrinterBusy);
    {
        TestSupport::FakePrintSystem system(QStringLiteral("Office"));
        // An empty output file sends the print to a queue, here the fake one, which counts the
        // jobs it is handed.
        Printer::Current().SetOutputFile(QString());
        ui.ui.ClearRecords();
        Button(e, "CmdTest")->click();
        EXPECT_EQ(Texts(), QStringList{"Can't show picture missing.bmp.\r\n(53) File not found."});
        EXPECT_EQ(system.submitted, 0);
        EXPECT_FALSE(MPrinter::Get().bPrinterBusy);
    }
    e->close();
    // Completes the deletion of the first editor before the next layout is opened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    Printer::Current().SetOutputFile(pdf);
    ui.ui.ClearRecords();
    e = Open("Full");
    Button(e, "CmdTest")->click();
    EXPECT_TRUE(Texts().isEmpty());
    EXPECT_FALSE(PdfWordAt(pdf, "BEFORE").isNull());
    EXPECT_FALSE(PdfWordAt(pdf, "AFTER").isNull());
    const QString page = data.filePath("page");
    // At 40 dots per inch the picture's box, from 1 to 1.5 inches both ways, covers pixels 40 to
    // 60, so pixel 50 is its middle and pixel 70 lies past its lower edge.
    ASSERT_EQ(QProcess::execute("pdftoppm", {"-r", "40", "-f", "1", "-l", "1", "-singlefile", "-png", pdf, page}), 0);
    const QImage image(page + ".png");
    ASSERT_FALSE(image.isNull());
    const QColor inside = image.pixel(50, 50);  // 1.25 inches from the paper's corner
    // Scaling and rendering may shift a colour slightly, so near red is accepted instead of the
    // exact value.
    EXPECT_TRUE(inside.red() > 240 && inside.green() < 16 && inside.blue() < 16) << qPrintable(inside.name());
    EXPECT_EQ(QColor(image.pixel(50, 70)), QColor(Qt::white));  // below the picture
}

TEST_F(LayoutEditor, PrintTestPrintsTheSampleQsosAsOneJob)
{
    LayoutItem time = Item("Data", 1, 0.5f, "QSO Time");
    // Asks for the third sample QSO, so the print must supply several QSOs for one label; its time
    // and call are the words looked for below.
    time.iQSONumber = 3;
    time.xItemLeft = 1;
    time.xItemWidth = 1;
    time.xItemHeight = 0.3f;
    // A copy of the first item, so both print the same QSO with the same left edge; just the
    // source and the top differ.
    LayoutItem call = time;
    call.sItemSource = "Call";
    call.xItemTop = 0.2f;
    Store("L", {time, call});
    const QString pdf = data.filePath("test.pdf");
    Printer::Current().SetOutputFile(pdf);
    LayoutEdit* e = Open("L");

    // The flag is set by hand. The click must be refused before a job starts, which is why no file
    // may exist afterwards.
    MPrinter::Get().bPrinterBusy = true;  // another job runs
    Button(e, "CmdTest")->click();
    EXPECT_EQ(Texts(), QStringList{"Printer Busy."});
    EXPECT_FALSE(QFile::exists(pdf));
    MPrinter::Get().bPrinterBusy = false;

    ui.ui.ClearRecords();
    Button(e, "CmdTest")->click();
    EXPECT_TRUE(Texts().isEmpty());
    EXPECT_FALSE(MPrinter::Get().bPrinterBusy);
    const QPointF at = PdfWordAt(pdf, "2203");
    const QPointF callAt = PdfWordAt(pdf, "QA1DDD/KP4");
    ASSERT_FALSE(at.isNull());
    ASSERT_FALSE(callAt.isNull());
    // The tops are 0.5 and 0.2 inch, and a PDF has 72 points to the inch, so the words should lie
    // 21.6 points apart.
    EXPECT_NEAR(at.y() - callAt.y(), 0.3 * 72, 0.5);  // the two items stand 0.3 inch apart
    EXPECT_NEAR(at.x(), callAt.x(), 0.5);

    // A file that cannot be written whole (a PDF on a full disk) is no printed label: the test print says so.
    Printer::Current().SetOutputFile(QStringLiteral("/dev/full"));
    Button(e, "CmdTest")->click();
    EXPECT_EQ(Texts(), QStringList{"Can't print layout.\r\n(482) Printer error: /dev/full could not be written "
                                   "whole; the disk may be full."});
    // The busy flag must be down after a failed print too, or the next one would be met with
    // "Printer Busy."
    EXPECT_FALSE(MPrinter::Get().bPrinterBusy);

    // Nor is a job that the print system did not take: the test print says why.
    ui.ui.ClearRecords();
    TestSupport::FakePrintSystem system(QStringLiteral("Office"));
    // The fake system turns the job down with this reason, and the message has to carry it on word
    // for word together with the queue's name.
    system.Refuse(QStringLiteral("The printer or class does not exist."));
    Printer::Current().SetOutputFile(QString());
    Button(e, "CmdTest")->click();
    EXPECT_EQ(Texts(), QStringList{"Can't print layout.\r\n(482) Printer error: the print system did not take the job "
                                   "for \"Office\": The printer or class does not exist."});
    EXPECT_FALSE(MPrinter::Get().bPrinterBusy);
}

}  // namespace
