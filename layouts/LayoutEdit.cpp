/*
 * Runs the window that edits one named layout, with a grid row for each item and a header for size
 * and background colour. Open creates the window, LoadLayout fills it from the stored rows, and
 * Save or Cancel ends in Unload. Cells change through typed keys or an edit box laid over the
 * cell, and whole items through dialogs that share the space with the button panel. Most commands
 * call EditBoxLeave first, so pending text is checked and stored before they act. The flag
 * bChanged decides whether closing asks about lost changes.
 */
#include "layouts/LayoutEdit.h"

#include "core/FormControls.h"
#include "core/MCommon.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/TavoInfo.h"
#include "layouts/LayoutEditGrid.h"
#include "layouts/LayoutServer.h"
#include "platform/Dao.h"
#include "platform/RtError.h"
#include "platform/Twips.h"
#include "platform/Ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace LayoutEditGrid;

namespace {

// The one open editor. As a QPointer it turns null by itself if the window is destroyed.
QPointer<LayoutEdit> gOpen;
std::function<void()> gBeepHook;

// The window's size at design, client area, in twips.
constexpr long kDesignWidth = 9255;
constexpr long kDesignHeight = 6165;
constexpr long kDesignGridWidth = 9015;

const QString kTitle = QStringLiteral("Layouts");

// Seven significant digits hide the noise of widening a float: 2.1f becomes 2.0999999 as a double,
// yet shows as "2.1".
QString GeneralText(float value) { return QString::number(double(value), 'g', 7); }

}  // namespace

// --- opening and closing --------------------------------------------------------------------------------

bool LayoutEdit::Open(const QString& sLayoutName, QWidget* returnTo)
{
    // An empty name would read, and on saving replace, the rows of every layout.
    if (sLayoutName.trimmed().isEmpty()) {
        MMsgBox::ErrorMessageShow(QStringLiteral("No layout selected"), nullptr, kTitle);
        return false;
    }
    // There is one editor at a time. With one already open, the requested name and returnTo are
    // ignored, and true means that an editor is open, not that it shows this layout.
    if (gOpen) {
        gOpen->raise();
        gOpen->activateWindow();
        return true;
    }
    if (!LayoutServer::Get().LayoutDBOpen())
        return false;
    auto* editor = new LayoutEdit(sLayoutName);
    // Closing also destroys the object, so a pointer from Current must not be kept across a close.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    if (!editor->LoadLayout()) {
        delete editor;
        return false;
    }
    // Registered only after loading succeeded. A failed load thus leaves no open editor behind,
    // and the calling window has not been hidden.
    gOpen = editor;
    editor->returnTo_ = returnTo;
    if (returnTo)
        returnTo->hide();
    editor->show();
    QApplication::processEvents();
    return true;
}

LayoutEdit* LayoutEdit::Current() { return gOpen; }

// An empty function brings back the configured beep.
void LayoutEdit::BeepHookSet(std::function<void()> hook) { gBeepHook = std::move(hook); }

void LayoutEdit::ErrorBeep()
{
    if (gBeepHook)
        gBeepHook();
    else
        MMsgBox::BeepPlay(TavoInfo::Current().lLogBeepType);
}

// The default header_ keeps the pointer valid until LoadLayout replaces it with the stored header.
LayoutEdit::LayoutEdit(const QString& sLayoutName, QWidget* parent)
    : QDialog(parent), sLayoutToEdit(sLayoutName), header_(std::make_unique<LayoutHeader>())
{
    setObjectName(QStringLiteral("LayoutEdit"));
    setSizeGripEnabled(true);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    setFont(font);
    BuildWindow();
}

LayoutEdit::~LayoutEdit()
{
    // An editor deleted after a failed load was never registered, hence the comparison before
    // clearing.
    if (gOpen == this)
        gOpen = nullptr;
}

void LayoutEdit::Unload()
{
    // The flag must be set before close(), since closeEvent reads it to skip the question about
    // unsaved changes.
    bUnloading_ = true;
    close();
}

void LayoutEdit::closeEvent(QCloseEvent* event)
{
    // The close box asks about unsaved changes as Cancel does.
    if (!bUnloading_ && !DiscardConfirmed()) {
        event->ignore();
        return;
    }
    bUnloading_ = true;
    event->accept();
    // Cleared here and not left to the destructor, because deletion on close happens later. Until
    // then Open would raise a window that is already closing.
    if (gOpen == this)
        gOpen = nullptr;
    PreviewUnload();
    if (returnTo_)
        returnTo_->show();
}

// Esc closes an open item dialog (or the type chooser) and never the window.
void LayoutEdit::reject()
{
    // A negative iFrameOpen_ means no item dialog is open. QDialog::reject is deliberately not
    // called, as it would hide the window.
    if (iFrameOpen_ >= 0)
        LayoutFrameClose(iFrameOpen_);
}

void LayoutEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The rest runs at the first show only. SaveClick shows the window again after a failed save,
    // and a background colour picked by then must not fall back to the header's.
    if (bActivated_)
        return;
    bActivated_ = true;
    bLoading_ = false;
    // A height of 0 marks a header without a size, and the box then starts white instead of taking
    // the header's colour.
    ColorBoxSet(backBox_, header_->xLayoutHeight != 0 ? header_->lLayoutBackColor : 0xFFFFFF);
}

void LayoutEdit::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Resizing during construction and loading is ignored; bLoading_ stays set until the first
    // showEvent.
    if (bLoading_ || isMinimized())
        return;
    if (ItemRowCount() > 0)
        GridRowSelect(true);
}

// --- building the window ------------------------------------------------------------------------------

void LayoutEdit::BuildWindow()
{
    auto* outer = new QVBoxLayout(this);
    grid_ = new QTableWidget(0, ColumnCount, this);
    grid_->setObjectName(QStringLiteral("Grid"));
    // Qt's own cell editors are off. Changes come through GridKey, the edit box or an item dialog,
    // so the column rules are applied to what is typed.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->horizontalHeader()->setStretchLastSection(false);
    grid_->setWordWrap(false);
    const int gridWidth = Twips::ToPixelsX(kDesignGridWidth);
    for (int c = 0; c < ColumnCount; ++c) {
        auto* title = new QTableWidgetItem(QString::fromLatin1(Info(c).title));
        title->setTextAlignment((Info(c).leftAligned ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        grid_->setHorizontalHeaderItem(c, title);
        // Every title stays readable in the window's font.
        const QString widest = c == ColType ? QStringLiteral("Background") : title->text();
        const int titleWidth = grid_->horizontalHeader()->fontMetrics().horizontalAdvance(widest) + 12;
        // The column gets its share of the design width or the width of its title, whichever is
        // larger. A share of 40 pixels under a title needing 55 gives 55.
        grid_->setColumnWidth(c, std::max(int(Info(c).widthFraction * gridWidth), titleWidth));
    }
    // Hidden, but still part of the row: RowCells reads this column too, so its text reaches
    // CellsToItem.
    grid_->setColumnHidden(ColColors, true);
    grid_->installEventFilter(this);
    connect(grid_, &QTableWidget::cellClicked, this, &LayoutEdit::GridCellClick);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { GridDoubleClick(); });
    // Scrolling moves the cells under the box, so it is placed again; false keeps the text typed
    // so far.
    auto replace = [this] {
        if (editBox_->isVisible())
            EditBoxPlace(false);
    };
    connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, this, replace);
    connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, replace);
    outer->addWidget(grid_, 1);

    // The viewport is the parent because visualRect gives cell positions in viewport coordinates.
    editBox_ = new QLineEdit(grid_->viewport());
    editBox_->setObjectName(QStringLiteral("EditBox"));
    editBox_->setFrame(false);
    QFont boxFont(QStringLiteral("MS Sans Serif"));
    boxFont.setPointSizeF(8.25);
    editBox_->setFont(boxFont);
    editBox_->hide();
    editBox_->installEventFilter(this);

    auto* area = new QVBoxLayout;
    area->setContentsMargins(0, 0, 0, 0);
    panel_ = BuildPanel();
    area->addWidget(panel_);
    BuildFrames(area);
    outer->addLayout(area);

    // Room for the tallest item dialog, so that the grid keeps its rows while one is open.
    int tallest = panel_->sizeHint().height();
    for (const ItemFrame& f : frames_)
        tallest = std::max(tallest, f.frame->sizeHint().height());
    const QSize design(Twips::ToPixelsX(kDesignWidth), Twips::ToPixelsY(kDesignHeight));
    // The difference between the tallest dialog and the panel is added to the height. With a panel
    // of 150 pixels and a dialog of 220, the window gets 70 more.
    resize(design.expandedTo(sizeHint() + QSize(0, tallest - panel_->sizeHint().height())));
}

QWidget* LayoutEdit::BuildPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PictureControls"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);

    auto* fields = new QGroupBox(QStringLiteral("Layout Fields"), panel);
    auto* fieldsBox = new QVBoxLayout(fields);
    cmdModify_ = FormControls::Button(fields, QStringLiteral("&Modify"), QStringLiteral("CmdModify"));
    cmdNew_ = FormControls::Button(fields, QStringLiteral("&New"), QStringLiteral("CmdNew"));
    cmdDelete_ = FormControls::Button(fields, QStringLiteral("&Delete"), QStringLiteral("CmdDelete"));
    for (QPushButton* b : {cmdModify_, cmdNew_, cmdDelete_})
        fieldsBox->addWidget(b);
    connect(cmdModify_, &QPushButton::clicked, this, [this] {
        if (EditBoxLeave())
            ItemModify();
    });
    connect(cmdNew_, &QPushButton::clicked, this, [this] {
        // Refused text in the edit box stops the command. If the frame does not open, the panel is
        // shown again so that the buttons stay reachable.
        if (EditBoxLeave() && !LayoutFrameOpen(6))
            PanelShow();
    });
    connect(cmdDelete_, &QPushButton::clicked, this, [this] {
        if (EditBoxLeave())
            ItemDelete();
    });
    row->addWidget(fields);

    auto* size = new QGroupBox(QStringLiteral("Layout Size/Color"), panel);
    auto* sizeGrid = new QGridLayout(size);
    custHeight_ = new QLineEdit(size);
    custHeight_->setObjectName(QStringLiteral("CustHeight"));
    custWidth_ = new QLineEdit(size);
    custWidth_->setObjectName(QStringLiteral("CustWidth"));
    sizeGrid->addWidget(new QLabel(QStringLiteral("Height"), size), 0, 0);
    sizeGrid->addWidget(custHeight_, 0, 1);
    sizeGrid->addWidget(new QLabel(QStringLiteral("Width"), size), 1, 0);
    sizeGrid->addWidget(custWidth_, 1, 1);
    optInches_ = new QRadioButton(QStringLiteral("Inches"), size);
    optCM_ = new QRadioButton(QStringLiteral("CM"), size);
    for (int i = 0; i < 2; ++i) {
        QRadioButton* option = i == 0 ? optInches_ : optCM_;
        // Both buttons share one object name; the index property, 0 for inches and 1 for
        // centimetres, tells them apart.
        option->setObjectName(QStringLiteral("OptionMetric"));
        option->setProperty("index", i);
        sizeGrid->addWidget(option, i, 2);
    }
    optInches_->setChecked(true);
    cmdBack_ = FormControls::Button(size, QStringLiteral("Color"), QStringLiteral("CmdBack"));
    backBox_ = ColorBox(QStringLiteral("BackBox"));
    sizeGrid->addWidget(cmdBack_, 2, 0);
    sizeGrid->addWidget(backBox_, 2, 1, Qt::AlignLeft);
    connect(cmdBack_, &QPushButton::clicked, this, [this] {
        int32_t color = 0;
        // The conditions run in order: the pending cell text must pass before the colour dialog
        // opens, and the box changes only when a colour was picked.
        if (EditBoxLeave() && ColorPick(cmdSave_, cmdCancel_, color))
            ColorBoxSet(backBox_, color);
    });
    row->addWidget(size);

    auto* preview = new QGroupBox(QStringLiteral("Preview"), panel);
    auto* previewBox = new QGridLayout(preview);
    auto* cmdPreview = FormControls::Button(preview, QStringLiteral("&Preview"), QStringLiteral("CmdPreview"));
    auto* cmdTest = FormControls::Button(preview, QStringLiteral("Print &Test"), QStringLiteral("CmdTest"));
    showAll_ = new QCheckBox(QStringLiteral("Show all borders"), preview);
    showAll_->setObjectName(QStringLiteral("ShowAll"));
    noInfo_ = new QCheckBox(QStringLiteral("Don't show info in data fields"), preview);
    noInfo_->setObjectName(QStringLiteral("NoInfo"));
    previewBox->addWidget(cmdPreview, 0, 0);
    previewBox->addWidget(cmdTest, 0, 1);
    previewBox->addWidget(showAll_, 1, 0, 1, 2);
    previewBox->addWidget(noInfo_, 2, 0, 1, 2);
    connect(cmdPreview, &QPushButton::clicked, this, [this] {
        if (EditBoxLeave())
            PreviewClick();
    });
    connect(cmdTest, &QPushButton::clicked, this, [this] {
        if (EditBoxLeave())
            TestClick();
    });
    row->addWidget(preview);

    auto* buttons = new QVBoxLayout;
    cmdSave_ = FormControls::Button(panel, QStringLiteral("&Save"), QStringLiteral("CmdExit"));
    cmdCancel_ = FormControls::Button(panel, QStringLiteral("&Cancel"), QStringLiteral("CmdCancel"));
    buttons->addWidget(cmdSave_);
    buttons->addWidget(cmdCancel_);
    buttons->addWidget(FormControls::HelpButton(panel, kHelpContext));
    MHelp::HelpContextSet(this, kHelpContext);
    buttons->addStretch();
    connect(cmdSave_, &QPushButton::clicked, this, [this] {
        if (EditBoxLeave())
            SaveClick();
    });
    // Cancel throws the edit box's text away unchecked.
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { CancelClick(); });
    row->addLayout(buttons);
    return panel;
}

void LayoutEdit::PanelShow()
{
    panel_->show();
}

// --- loading ----------------------------------------------------------------------------------------------

bool LayoutEdit::LoadLayout()
{
    // Fills the grid and header from the stored rows. False at any step makes Open delete the
    // window, so a partly loaded layout is never shown for editing. While bLoading_ is set, clicks
    // and resizes are ignored.
    bLoading_ = true;
    bChanged = false;
    try {
        PreviewPrepare();
        // The size reached by building the window becomes its smallest size, so later resizing
        // cannot squeeze the panel.
        minimumSize_ = size();
        setMinimumSize(minimumSize_);
        LayoutServer& server = LayoutServer::Get();
        auto rs = server.LayoutDBGetRecordset(sLayoutToEdit, 4, true);
        if (!rs)
            return false;
        std::unique_ptr<LayoutHeader> header;
        for (; !rs->IsEOF(); rs->MoveNext()) {
            auto item = server.LayoutDBGetLayoutItem(*rs);
            if (!item)
                return false;
            // Type -1 marks the header row, which may come at any position; every other row
            // becomes a grid line in the order read.
            if (item->iItemType == -1) {
                header = LayoutServer::ItemToHeader(sLayoutToEdit, *item);
                if (!header)
                    return false;
            } else if (!ItemToGridLine(*item)) {
                return false;
            }
        }
        // Stored rows without a Header row still belong to this name.
        if (!header)
            header = LayoutServer::ItemToHeader(sLayoutToEdit, LayoutItem());
        if (!header)
            return false;
        header_ = std::move(header);
        ButtonsEnable();
        setWindowTitle(QStringLiteral(" Layout for \"") + header_->sLayoutName + QLatin1Char('"'));
        // A layout without a size leaves both fields blank instead of showing 0.
        if (header_->xLayoutHeight != 0) {
            custHeight_->setText(GeneralText(header_->xLayoutHeight));
            custWidth_->setText(GeneralText(header_->xLayoutWidth));
        }
        (header_->bLayoutInches ? optInches_ : optCM_)->setChecked(true);
        MCommon::FormSetup(this, -1, -1, Twips::FromPixelsY(height()), Twips::FromPixelsX(width()));
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("...."), QStringLiteral("Load Layout Editor"));
        return false;
    }
}

// --- the grid -------------------------------------------------------------------------------------------

int LayoutEdit::ItemRowCount() const { return grid_->rowCount(); }

QString LayoutEdit::CellText(int row, int column) const
{
    const QTableWidgetItem* item = grid_->item(row, column);
    // A cell that was never set has no item and reads as empty text.
    return item ? item->text() : QString();
}

QStringList LayoutEdit::RowCells(int row) const
{
    QStringList cells;
    for (int c = 0; c < ColumnCount; ++c)
        cells << CellText(row, c);
    return cells;
}

void LayoutEdit::CellSet(int row, int column, const QString& text)
{
    QTableWidgetItem* item = grid_->item(row, column);
    // Cells are created when first written, and the alignment is set just that once.
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment((Info(column).leftAligned ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        grid_->setItem(row, column, item);
    }
    item->setText(text);
}

bool LayoutEdit::ItemToGridLine(const LayoutItem& item)
{
    try {
        // Converted before the row is inserted, so an item that cannot be converted leaves no
        // blank row behind.
        const QStringList cells = ItemToCells(item);
        const int row = grid_->rowCount();
        grid_->insertRow(row);
        for (int c = 0; c < ColumnCount; ++c)
            CellSet(row, c, cells[c]);
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't add grid line for layout"), kTitle);
        return false;
    }
}

std::unique_ptr<LayoutItem> LayoutEdit::GridLineToItem(int row)
{
    try {
        // Moves the current cell as a side effect, which also shows the user the row a failure
        // message is about. The column is -1 when nothing is current, hence the lower limit of 0.
        grid_->setCurrentCell(row, std::max(grid_->currentColumn(), 0));
        return CellsToItem(RowCells(row));
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't load layout structure from grid"), kTitle);
        return nullptr;
    }
}

void LayoutEdit::GridRowAdd()
{
    // Acts only while a new item is being entered. ItemModify clears the flag, so changing an
    // existing item adds no row.
    if (!bNewItem_)
        return;
    const int row = grid_->rowCount();
    grid_->insertRow(row);
    for (int c = 0; c < ColumnCount; ++c)
        CellSet(row, c, QString());
    grid_->setCurrentCell(row, 0);
}

QString LayoutEdit::GridLineTypeName() const
{
    const int row = grid_->currentRow();
    return row < 0 ? QString() : CellText(row, ColType);
}

void LayoutEdit::ButtonsEnable()
{
    const bool any = ItemRowCount() > 0;
    cmdModify_->setEnabled(any);
    cmdDelete_->setEnabled(any);
}

void LayoutEdit::GridRowSelect(bool wholeRow)
{
    // Hiding the box stores nothing; it is EditBoxLeave that writes its text to the cell. With
    // wholeRow the row is highlighted, otherwise the box opens on the current cell.
    editBox_->hide();
    const int row = grid_->currentRow();
    if (row >= 0) {
        if (wholeRow) {
            const QItemSelection selection(grid_->model()->index(row, 0), grid_->model()->index(row, ColumnCount - 1));
            grid_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        } else {
            EditBoxPlace(true);
        }
    }
    ButtonsEnable();
}

void LayoutEdit::GridCellClick(int row, int column)
{
    if (bLoading_ || bClickGuard_ || row < 0)
        return;
    // The release that ends a double-click is no click of its own.
    if (bDoubleClick_) {
        bDoubleClick_ = false;
        return;
    }
    // Blocks further clicks while this one is being handled, since leaving the box and moving the
    // current cell can set off more events.
    bClickGuard_ = true;
    // A box left open on another cell is checked first; a refused text keeps it open.
    if (EditBoxLeave()) {
        grid_->setCurrentCell(row, column);
        // Whether a cell can be edited depends on the item type in its row as well as on the
        // column. Other cells, or an open item dialog, give a highlighted row and a beep.
        if (CellEditable(column, CellText(row, ColType)) && !LayoutFrameVisible()) {
            GridRowSelect(false);
        } else {
            GridRowSelect(true);
            ErrorBeep();
        }
    }
    bClickGuard_ = false;
}

void LayoutEdit::GridDoubleClick()
{
    // A double-click can arrive through the edit box, and then the row the box was opened on
    // counts.
    const int row = editBox_->isVisible() ? iEditRow_ : grid_->currentRow();
    if (row < 0)
        return;
    bDoubleClick_ = true;
    // The flag swallows the click that follows. The timer clears it when no such click arrives, or
    // the next real click would be lost.
    QTimer::singleShot(QApplication::doubleClickInterval(), this, [this] { bDoubleClick_ = false; });
    grid_->setCurrentCell(row, std::max(grid_->currentColumn(), 0));
    GridRowSelect(true);
    if (LayoutFrameVisible())
        ErrorBeep();
    else
        ItemModify();
}

void LayoutEdit::EditBoxPlace(bool loadText)
{
    const int row = grid_->currentRow(), column = grid_->currentColumn();
    if (row < 0 || column < 0) {
        editBox_->hide();
        return;
    }
    grid_->setCurrentCell(row, column);
    // The cell is remembered because the grid's current cell can move before EditBoxLeave stores
    // the text.
    iEditRow_ = row;
    iEditColumn_ = column;
    const QRect cell = grid_->visualRect(grid_->model()->index(row, column));
    editBox_->setGeometry(cell.adjusted(1, 1, -1, -1));
    editBox_->setAlignment((Info(column).leftAligned ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    // Loading replaces what is in the box, so it is done on opening but not when scrolling merely
    // moves the box.
    if (loadText) {
        editBox_->setText(CellText(row, column));
        editBox_->setCursorPosition(editBox_->text().size());
    }
    editBox_->show();
    editBox_->raise();
    editBox_->setFocus();
}

bool LayoutEdit::EditBoxLeave()
{
    // True means the caller may go on: nothing is pending, or the text was accepted. A hidden box,
    // or one whose row no longer exists, has nothing to store.
    if (!editBox_->isVisible() || iEditRow_ < 0 || iEditRow_ >= grid_->rowCount())
        return true;
    // A nested call during the check, for instance from a focus change, gets false and so does not
    // act on text still being judged.
    if (bLeaving_)
        return false;
    bLeaving_ = true;
    QString text = editBox_->text();
    bool pass = true;
    // Left-aligned columns hold free text and are stored unchecked; the others go through a rule
    // chosen by column and item type.
    if (!Info(iEditColumn_).leftAligned) {
        const EditBoxRule rule = EditBoxRuleFor(iEditColumn_, CellText(iEditRow_, ColType), text);
        // The rule may rewrite the text, and the box must show the new form before the range check
        // reads it.
        if (text != editBox_->text())
            editBox_->setText(text);
        pass = !rule.needsCheck || FieldRangeCheck(editBox_, rule.name, rule.minimum, rule.maximum);
    }
    if (pass) {
        grid_->setCurrentCell(iEditRow_, iEditColumn_);
        // Opening a cell and leaving it unaltered does not count as a change, so Cancel then asks
        // nothing.
        if (text != CellText(iEditRow_, iEditColumn_)) {
            CellSet(iEditRow_, iEditColumn_, text);
            bChanged = true;
        }
        editBox_->hide();
    }
    bLeaving_ = false;
    return pass;
}

bool LayoutEdit::GridKey(QKeyEvent* key)
{
    // Taking the first character needs a key with text; eventFilter lets no other key through
    // except Backspace, which is mapped here without looking at its text.
    const QChar ch = key->key() == Qt::Key_Backspace ? QChar(u'\b') : key->text().at(0);
    const int row = grid_->currentRow(), column = grid_->currentColumn();
    if (row < 0 || column < 0 || !CellEditable(column, CellText(row, ColType)) || LayoutFrameVisible()) {
        ErrorBeep();
        return true;
    }
    QString text = CellText(row, column);
    const QString before = text;
    // CellKeyApply works on a copy, so a refused key leaves the cell as it was.
    if (!CellKeyApply(column, text, ch)) {
        ErrorBeep();
        return true;
    }
    if (text != before) {
        CellSet(row, column, text);
        bChanged = true;
    }
    grid_->selectionModel()->select(grid_->model()->index(row, column), QItemSelectionModel::ClearAndSelect);
    // Each path returns true, even after a beep, so the table never uses the key for its own
    // search by typing.
    return true;
}

bool LayoutEdit::eventFilter(QObject* watched, QEvent* event)
{
    // Keys that carry no text, such as the arrows, stay with the grid and move the current cell.
    // Escape and Tab do carry text and are therefore excluded by name.
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!editBox_->isVisible() && (key->key() == Qt::Key_Backspace || (!key->text().isEmpty() && key->key() != Qt::Key_Escape &&
                                                                            key->key() != Qt::Key_Tab)))
            return GridKey(key);
    }
    if (watched == editBox_) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            GridDoubleClick();
            return true;
        }
        // Moving to another field checks the box; buttons and the grid check it themselves when they act,
        // and Cancel throws it away.
        if (event->type() == QEvent::FocusOut) {
            // Switching to another window or opening a popup does not count as leaving the field.
            // The check itself waits for the event loop, so that it runs after the focus change is
            // complete.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            QWidget* next = QApplication::focusWidget();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && next && next != grid_ &&
                !qobject_cast<QPushButton*>(next))
                QTimer::singleShot(0, this, [this] { EditBoxLeave(); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- the commands -------------------------------------------------------------------------------------------

void LayoutEdit::ItemModify()
{
    // Cleared before the dialog opens, so that the row is changed in place.
    bNewItem_ = false;
    const int16_t type = LayoutServer::TypeNameToIndex(GridLineTypeName());
    GridRowSelect(true);
    if (grid_->currentRow() < 0)
        return;
    // A type name that is not recognised gives a negative index, and the dialog of type 0 opens
    // instead.
    if (!LayoutFrameOpen(type < 0 ? 0 : type))
        PanelShow();
}

void LayoutEdit::ItemDelete()
{
    const int row = grid_->currentRow();
    if (row < 0)
        return;
    // The second button is the default, so pressing Enter by reflex keeps the item; anything but
    // Yes does.
    if (Ui::MsgBox(QStringLiteral("Are you sure you want to delete this item?"),
                   Ui::YesNo | Ui::Question | Ui::DefaultButton2, QStringLiteral("Delete Row")) != Ui::Yes)
        return;
    // The box is hidden before the row goes, because its remembered row number would afterwards
    // point at the next item.
    editBox_->hide();
    grid_->removeRow(row);
    bChanged = true;
    ButtonsEnable();
}

bool LayoutEdit::DiscardConfirmed()
{
    // Without changes the answer is true at once and no question appears.
    return !bChanged ||
           Ui::MsgBox(QStringLiteral("Selecting cancel discards any changes, are you sure you want to cancel?"),
                      Ui::YesNo | Ui::DefaultButton2, QStringLiteral("Cancel Edit")) == Ui::Yes;
}

void LayoutEdit::CancelClick()
{
    // The question is asked here once; Unload sets the flag that keeps closeEvent from repeating
    // it.
    if (DiscardConfirmed())
        Unload();
}

void LayoutEdit::SaveClick()
{
    // Checked while the window is still visible, so the user can correct the size.
    if (!CheckLayoutSize())
        return;
    hide();
    QApplication::processEvents();
    // A failed save brings the window back with its contents, since hiding neither closes nor
    // destroys it. After a successful one Unload closes it without asking, although bChanged may
    // still be set.
    if (SaveLayoutRecords())
        Unload();
    else
        show();
}
