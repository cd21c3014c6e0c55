// The item dialogs of the layout editor: frames of the window shown in place of its button panel, one
// per item type, and the type chooser of a new item. They move values between one grid row and their
// controls; nothing reaches the database before the editor saves.

#include "layouts/LayoutEdit.h"

#include "core/FontInfo.h"
#include "core/FormControls.h"
#include "core/MFiles.h"
#include "core/MMsgBox.h"
#include "core/ProgramOptions.h"
#include "layouts/LayoutDataSources.h"
#include "layouts/LayoutEditGrid.h"
#include "layouts/LayoutServer.h"
#include "platform/Ui.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace LayoutEditGrid;

namespace {

const QString kTitle = QStringLiteral("Layouts");
// Indexed by the item type number, 0 to 5. FrameOk writes these words into the grid's type column,
// so their order has to match the frame numbers used throughout this file.
const char* const kTypeNames[] = {"Text", "Data", "Line", "Circle", "Picture", "Background"};
const char* const kCaptions[] = {"Define Text Field", "Define Data Field", "Define Line", "Define Circle",
                                 "Define Picture", "Define Background Picture"};
// Option bits of an item, kept as the fourth part of its colours cell. They combine by addition:
// vertical and only together give 1 + 4 = 5. Vertical and only belong to Text and Data items,
// resize to Picture items.
constexpr int kOptionVertical = 1, kOptionResize = 2, kOptionOnly = 4;

QLineEdit* Box(QWidget* parent, const QString& name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaximumWidth(70);
    return box;
}

// A caption over its box, in two cells of a grid row.
void Labelled(QGridLayout* grid, int row, int column, const QString& caption, QWidget* box)
{
    // The caption gets the box's own parent, so disabling or hiding that parent takes the caption
    // along with the box.
    grid->addWidget(new QLabel(caption, box->parentWidget()), row, column);
    grid->addWidget(box, row, column + 1);
}

// Qt does not let the checked button of an auto-exclusive group be unchecked, so exclusiveness is
// lifted for the moment of clearing. LayoutFrameOpen uses this to show the type chooser with
// nothing selected.
void Uncheck(QRadioButton* option)
{
    option->setAutoExclusive(false);
    option->setChecked(false);
    option->setAutoExclusive(true);
}

QString DataFolder() { return ProgramOptions::Current().sDataAreaName; }

}  // namespace

// --- building ---------------------------------------------------------------------------------------------

QLabel* LayoutEdit::ColorBox(const QString& name)
{
    // The window is only the first parent. Adding the box to a layout moves it under the widget
    // that owns the layout, which is how the border's colour box comes to be disabled together
    // with its group.
    auto* box = new QLabel(this);
    box->setObjectName(name);
    box->setFixedSize(24, 18);
    box->setFrameShape(QFrame::Box);
    box->setAutoFillBackground(true);
    ColorBoxSet(box, 0);
    return box;
}

// The value is kept as a property and the palette only displays it, so ColorBoxValue returns
// exactly what was set here. Red is the lowest byte, then green, then blue: 0x00C0FF shows as red
// 255, green 192, blue 0.
void LayoutEdit::ColorBoxSet(QLabel* box, int32_t color)
{
    box->setProperty("color", color);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
    box->setPalette(palette);
}

// A label that never had the property set would read as 0, which is black.
int32_t LayoutEdit::ColorBoxValue(const QLabel* box) { return box->property("color").toInt(); }

// Makes a button that recolours the given box. The box changes only when a colour was really
// chosen; the grid row does not change until the frame's OK.
QPushButton* LayoutEdit::ColorButton(ItemFrame& f, const QString& caption, const QString& name, QLabel* box)
{
    auto* button = FormControls::Button(f.frame, caption, name);
    // f is captured by reference, which holds because it is an element of the frames_ member and
    // lives as long as the window. f.ok and f.cancel are read at the click, not here: OkCancel
    // creates them after the colour buttons.
    connect(button, &QPushButton::clicked, this, [this, &f, box] {
        int32_t color = 0;
        if (ColorPick(f.ok, f.cancel, color))
            ColorBoxSet(box, color);
    });
    return button;
}

// Makes one hidden group box in the shared area. Every frame carries the same object name, so the
// "index" property is what tells them apart. Hidden widgets take no room in a Qt layout, so the
// open frame gets the space.
QGroupBox* LayoutEdit::NewFrame(int type, const QString& caption, QVBoxLayout* area)
{
    auto* frame = new QGroupBox(caption, this);
    frame->setObjectName(QStringLiteral("FrameSource"));
    frame->setProperty("index", type);
    frame->hide();
    area->addWidget(frame);
    return frame;
}

// Adds the bottom row of a frame. Call it after the other controls are in the grid: the button row
// spans the columns that exist at that moment, and columns added later would not be covered.
void LayoutEdit::OkCancel(ItemFrame& f, QGridLayout* grid, int row, const QString& okName, const QString& cancelName,
                          int type)
{
    f.ok = FormControls::Button(f.frame, QStringLiteral("&OK"), okName);
    f.cancel = FormControls::Button(f.frame, QStringLiteral("&Cancel"), cancelName);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(f.ok);
    buttons->addWidget(f.cancel);
    grid->addLayout(buttons, row, 0, 1, grid->columnCount() > 0 ? grid->columnCount() : 1);
    connect(f.ok, &QPushButton::clicked, this, [this, type] { FrameOk(type); });
    // Cancel just closes the frame. Nothing has been written to the row yet, so there is nothing
    // to undo.
    connect(f.cancel, &QPushButton::clicked, this, [this, type] { LayoutFrameClose(type); });
}

// The numbers are the indexes into frames_ and also the item types, so each builder must get the
// number of the type it builds. The chooser is frame 6 and is kept outside frames_.
void LayoutEdit::BuildFrames(QVBoxLayout* area)
{
    BuildTextFrame(0, area);
    BuildTextFrame(1, area);
    BuildShapeFrame(2, area);
    BuildShapeFrame(3, area);
    BuildPictureFrame(4, area);
    BuildPictureFrame(5, area);
    BuildTypeChooser(area);
}

// Text (0) and Data (1) share their form: Data has a source list in place of the text, and a QSO #.
void LayoutEdit::BuildTextFrame(int type, QVBoxLayout* area)
{
    ItemFrame& f = frames_[size_t(type)];
    const bool data = type == 1;
    // Prefix of the object names in this form. The Text form calls its controls "Fixed...", not
    // "Text...", so a lookup by name needs that word.
    const QString p = data ? QStringLiteral("Data") : QStringLiteral("Fixed");
    f.frame = NewFrame(type, QString::fromLatin1(kCaptions[type]), area);
    auto* grid = new QGridLayout(f.frame);

    if (data) {
        f.source = new QComboBox(f.frame);
        f.source->setObjectName(QStringLiteral("DataDBFields"));
        f.source->addItems(LayoutDataSources::Names());
        grid->addWidget(new QLabel(QStringLiteral("Source"), f.frame), 0, 0);
        grid->addWidget(f.source, 0, 1, 1, 5);
    } else {
        f.text = new QLineEdit(f.frame);
        f.text->setObjectName(QStringLiteral("FixedText"));
        grid->addWidget(new QLabel(QStringLiteral("Text"), f.frame), 0, 0);
        grid->addWidget(f.text, 0, 1, 1, 9);
    }
    f.fontButton = FormControls::Button(f.frame, QStringLiteral("&Font"), QStringLiteral("Cmd") + p + QStringLiteral("Font"));
    f.font = new QLineEdit(f.frame);
    f.font->setObjectName(p + QStringLiteral("Font"));
    // The font is shown as text but changed through the font button, so the box holds what
    // FontInfo writes and FontChoose can read it back.
    f.font->setReadOnly(true);
    f.font->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(f.fontButton, 1, 0);
    grid->addWidget(f.font, 1, 1, 1, 5);
    connect(f.fontButton, &QPushButton::clicked, this, [this, type] { FontChoose(type); });

    f.top = Box(f.frame, p + QStringLiteral("Top"));
    f.left = Box(f.frame, p + QStringLiteral("Left"));
    f.height = Box(f.frame, p + QStringLiteral("Height"));
    f.width = Box(f.frame, p + QStringLiteral("Width"));
    f.seq = Box(f.frame, p + QStringLiteral("Seq"));
    Labelled(grid, 2, 0, QStringLiteral("Top"), f.top);
    Labelled(grid, 2, 2, QStringLiteral("Left"), f.left);
    Labelled(grid, 2, 4, QStringLiteral("Height"), f.height);
    Labelled(grid, 2, 6, QStringLiteral("Width"), f.width);
    Labelled(grid, 2, 8, QStringLiteral("Seq #"), f.seq);
    // Goes to the right of the font box, which ends at column 5 of the same row. For a Text item
    // f.qso stays null, and the code that fills, checks and writes tests for that.
    if (data) {
        f.qso = Box(f.frame, QStringLiteral("DataQSO"));
        Labelled(grid, 1, 6, QStringLiteral("QSO #"), f.qso);
    }

    auto* frames = new QHBoxLayout;
    auto* colors = new QGroupBox(QStringLiteral("Colors"), f.frame);
    auto* colorsGrid = new QGridLayout(colors);
    f.fore = ColorBox(p + QStringLiteral("ColorText"));
    f.back = ColorBox(p + QStringLiteral("ColorBack"));
    auto* foreButton = ColorButton(f, QStringLiteral("Text"), QStringLiteral("Cmd") + p + QStringLiteral("ColorText"), f.fore);
    f.backButton = ColorButton(f, QStringLiteral("Back"), QStringLiteral("Cmd") + p + QStringLiteral("ColorBack"), f.back);
    colorsGrid->addWidget(foreButton, 0, 0);
    colorsGrid->addWidget(f.fore, 0, 1);
    colorsGrid->addWidget(f.backButton, 1, 0);
    colorsGrid->addWidget(f.back, 1, 1);
    f.only = new QCheckBox(data ? QStringLiteral("Data Only") : QStringLiteral("Text Only"), colors);
    f.only->setObjectName(p + QStringLiteral("Only"));
    colorsGrid->addWidget(f.only, 2, 0, 1, 2);
    // Connected to clicked, which Qt sends for a user's action but not for setChecked. OnlySet can
    // therefore set the box itself without being called again. The direction buttons below rely on
    // the same rule.
    connect(f.only, &QCheckBox::clicked, this, [this, &f](bool on) { OnlySet(f, on); });
    frames->addWidget(colors);

    auto* direction = new QGroupBox(QStringLiteral("Direction"), f.frame);
    auto* directionBox = new QVBoxLayout(direction);
    f.horizontal = new QRadioButton(QStringLiteral("Horizontal"), direction);
    f.horizontal->setObjectName(p + QStringLiteral("Horizontal"));
    f.vertical = new QRadioButton(QStringLiteral("Vertical"), direction);
    f.vertical->setObjectName(p + QStringLiteral("Vertical"));
    directionBox->addWidget(f.horizontal);
    directionBox->addWidget(f.vertical);
    f.horizontal->setChecked(true);
    connect(f.horizontal, &QRadioButton::clicked, this, [this, &f] { DirectionSet(f, false); });
    connect(f.vertical, &QRadioButton::clicked, this, [this, &f] { DirectionSet(f, true); });
    frames->addWidget(direction);

    f.borderFrame = new QGroupBox(QStringLiteral("Border"), f.frame);
    auto* borderGrid = new QGridLayout(f.borderFrame);
    f.showBorder = new QCheckBox(QStringLiteral("Show Border"), f.borderFrame);
    f.showBorder->setObjectName(p + QStringLiteral("ShowBorder"));
    // Created inside the border group, so that OnlySet can rest the thickness, its caption and the
    // rest of the border controls by disabling the group alone.
    f.thick = Box(f.borderFrame, p + QStringLiteral("Thickness"));
    f.border = ColorBox(p + QStringLiteral("ColorBorder"));
    // Created under the frame; adding it to the border group's layout below moves it into that
    // group, and it is then disabled along with it.
    f.borderButton = ColorButton(f, QStringLiteral("Color"), QStringLiteral("Cmd") + p + QStringLiteral("ColorBorder"), f.border);
    borderGrid->addWidget(f.showBorder, 0, 0, 1, 2);
    Labelled(borderGrid, 1, 0, QStringLiteral("Thickness"), f.thick);
    borderGrid->addWidget(f.borderButton, 2, 0);
    borderGrid->addWidget(f.border, 2, 1);
    frames->addWidget(f.borderFrame);

    auto* justify = new QGroupBox(QStringLiteral("Justify"), f.frame);
    auto* justifyBox = new QVBoxLayout(justify);
    // The three buttons share one object name and differ by "index". Their position 0, 1 or 2 is
    // the justify value: Left or Top, Right or Bottom, Center.
    for (int i = 0; i < 3; ++i) {
        f.justify[size_t(i)] = new QRadioButton(justify);
        f.justify[size_t(i)]->setObjectName(p + QStringLiteral("Justify"));
        f.justify[size_t(i)]->setProperty("index", i);
        justifyBox->addWidget(f.justify[size_t(i)]);
    }
    // Gives the justify buttons their captions, so it can only run once all three exist.
    DirectionSet(f, false);
    frames->addWidget(justify);
    frames->addStretch();
    grid->addLayout(frames, 3, 0, 1, 10);
    OkCancel(f, grid, 4, data ? QStringLiteral("CmdDataOK") : QStringLiteral("CmdFixedOK"),
             data ? QStringLiteral("CmdDataCancel") : QStringLiteral("CmdFixedCancel"), type);
}

// Line (2) and Circle (3).
void LayoutEdit::BuildShapeFrame(int type, QVBoxLayout* area)
{
    ItemFrame& f = frames_[size_t(type)];
    const bool circle = type == 3;
    const QString p = circle ? QStringLiteral("Circle") : QStringLiteral("Line");
    f.frame = NewFrame(type, QString::fromLatin1(kCaptions[type]), area);
    auto* grid = new QGridLayout(f.frame);
    f.top = Box(f.frame, p + QStringLiteral("Top"));
    f.left = Box(f.frame, p + QStringLiteral("Left"));
    f.height = Box(f.frame, p + QStringLiteral("Height"));
    f.width = Box(f.frame, p + QStringLiteral("Width"));
    f.thick = Box(f.frame, p + QStringLiteral("Thickness"));
    f.seq = Box(f.frame, p + QStringLiteral("Seq"));
    Labelled(grid, 0, 0, circle ? QStringLiteral("Top Edge") : QStringLiteral("Top"), f.top);
    Labelled(grid, 0, 2, circle ? QStringLiteral("Left Edge") : QStringLiteral("Left"), f.left);
    Labelled(grid, 1, 0, QStringLiteral("Height"), f.height);
    Labelled(grid, 1, 2, QStringLiteral("Width"), f.width);
    Labelled(grid, 2, 0, QStringLiteral("Thickness"), f.thick);
    Labelled(grid, 2, 2, QStringLiteral("Seq #"), f.seq);
    f.fore = ColorBox(p + QStringLiteral("Color"));
    auto* foreButton = ColorButton(f, QStringLiteral("Color"), QStringLiteral("Cmd") + p + QStringLiteral("Color"), f.fore);
    if (circle) {
        auto* colors = new QGroupBox(QStringLiteral("Colors"), f.frame);
        auto* colorsGrid = new QGridLayout(colors);
        f.back = ColorBox(QStringLiteral("CircleBackColor"));
        f.backButton = ColorButton(f, QStringLiteral("BackColor"), QStringLiteral("CmdCircleBackColor"), f.back);
        colorsGrid->addWidget(foreButton, 0, 0);
        colorsGrid->addWidget(f.fore, 0, 1);
        colorsGrid->addWidget(f.backButton, 1, 0);
        colorsGrid->addWidget(f.back, 1, 1);
        grid->addWidget(colors, 0, 4, 3, 2);
        // Height and width of a circle always hold the same text.
        connect(f.height, &QLineEdit::textChanged, f.width, [&f](const QString& t) {
            // The comparison ends the exchange between the two boxes. Typing 12 as the height sets
            // the width to 12, whose own signal finds the height already at 12 and stops. It also
            // keeps setText from moving the cursor in the box being typed in.
            if (f.width->text() != t)
                f.width->setText(t);
        });
        connect(f.width, &QLineEdit::textChanged, f.height, [&f](const QString& t) {
            if (f.height->text() != t)
                f.height->setText(t);
        });
    } else {
        grid->addWidget(foreButton, 0, 4);
        grid->addWidget(f.fore, 0, 5);
        auto* note = new QLabel(QStringLiteral("Start point  =  Top,  Left\nEnd point  =  Top +/- Height,\n Left +/-  Width"),
                                f.frame);
        grid->addWidget(note, 1, 4, 2, 2);
    }
    grid->setColumnStretch(6, 1);
    OkCancel(f, grid, 3, QStringLiteral("Cmd") + p + QStringLiteral("OK"), QStringLiteral("Cmd") + p + QStringLiteral("Cancel"),
             type);
}

// Picture (4) and Background (5).
void LayoutEdit::BuildPictureFrame(int type, QVBoxLayout* area)
{
    ItemFrame& f = frames_[size_t(type)];
    const bool background = type == 5;
    const QString p = background ? QStringLiteral("Background") : QStringLiteral("Picture");
    f.frame = NewFrame(type, QString::fromLatin1(kCaptions[type]), area);
    auto* grid = new QGridLayout(f.frame);
    f.fontButton = nullptr;
    auto* select = FormControls::Button(f.frame, QStringLiteral("&Source"), QStringLiteral("Cmd") + p + QStringLiteral("Select"));
    f.text = new QLineEdit(f.frame);
    f.text->setObjectName(p + QStringLiteral("Source"));
    grid->addWidget(select, 0, 0);
    grid->addWidget(f.text, 0, 1, 1, 9);
    connect(select, &QPushButton::clicked, this, [this, type] { PictureChoose(type); });
    // The row where OK and Cancel go: directly below the source for a background, below the
    // position and resize rows for a picture.
    int row = 1;
    // A background keeps only its source. Its position, size and sequence boxes stay null, and
    // FrameCheck must return before it reaches them.
    if (!background) {
        f.top = Box(f.frame, p + QStringLiteral("Top"));
        f.left = Box(f.frame, p + QStringLiteral("Left"));
        f.height = Box(f.frame, p + QStringLiteral("Height"));
        f.width = Box(f.frame, p + QStringLiteral("Width"));
        f.seq = Box(f.frame, p + QStringLiteral("Seq"));
        Labelled(grid, 1, 0, QStringLiteral("Top"), f.top);
        Labelled(grid, 1, 2, QStringLiteral("Left"), f.left);
        Labelled(grid, 1, 4, QStringLiteral("Height"), f.height);
        Labelled(grid, 1, 6, QStringLiteral("Width"), f.width);
        Labelled(grid, 1, 8, QStringLiteral("Seq #"), f.seq);
        // Both options are direct children of the frame, which makes them exclude each other.
        // f.limit also serves elsewhere as the mark of a Picture form.
        f.limit = new QRadioButton(QStringLiteral("Limit to Height/Width"), f.frame);
        f.limit->setObjectName(QStringLiteral("PictureLimit"));
        f.resize = new QRadioButton(QStringLiteral("Resize to Height/Width"), f.frame);
        f.resize->setObjectName(QStringLiteral("PictureResize"));
        f.limit->setChecked(true);
        grid->addWidget(f.limit, 2, 0, 1, 4);
        grid->addWidget(f.resize, 2, 4, 1, 4);
        row = 3;
    }
    OkCancel(f, grid, row, QStringLiteral("Cmd") + p + QStringLiteral("OK"), QStringLiteral("Cmd") + p + QStringLiteral("Cancel"),
             type);
}

// The index of each option is the type number that TypeChooserOk passes to LayoutFrameOpen, so the
// options must stay in type order. The hidden sixth one keeps its place for the same reason.
void LayoutEdit::BuildTypeChooser(QVBoxLayout* area)
{
    typeFrame_ = NewFrame(6, QStringLiteral("Select Field Type"), area);
    auto* row = new QHBoxLayout(typeFrame_);
    const char* const captions[] = {"Text", "Data", "Line", "Circle", "Picture", "Background Picture"};
    for (int i = 0; i < 6; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(captions[i]), typeFrame_);
        option->setObjectName(QStringLiteral("GetType"));
        option->setProperty("index", i);
        typeOptions_[size_t(i)] = option;
        row->addWidget(option);
    }
    // Background items come only from stored layouts.
    typeOptions_[5]->hide();
    row->addStretch();
    typeOk_ = FormControls::Button(typeFrame_, QStringLiteral("&OK"), QStringLiteral("CmdGetTypeOK"));
    typeCancel_ = FormControls::Button(typeFrame_, QStringLiteral("&Cancel"), QStringLiteral("CmdGetTypeCancel"));
    row->addWidget(typeOk_);
    row->addWidget(typeCancel_);
    connect(typeOk_, &QPushButton::clicked, this, [this] { TypeChooserOk(); });
    connect(typeCancel_, &QPushButton::clicked, this, [this] { LayoutFrameClose(6); });
}

// --- opening and closing ----------------------------------------------------------------------------------

bool LayoutEdit::LayoutFrameVisible() const { return iFrameOpen_ >= 0 && iFrameOpen_ <= 5; }

// Shows one frame in place of the panel. bNewItem_ must be right before the call: it decides
// whether the controls get defaults or the values of the current row. An exception on the way
// shows a message, closes the frame again and gives false.
bool LayoutEdit::LayoutFrameOpen(int iType)
{
    try {
        panel_->hide();
        typeFrame_->hide();
        const int row = grid_->currentRow();
        // Without a current row the colours come from an empty text. FrameFillFromRow reads parts
        // 0 to 3 without checking, so the list must hold at least four entries.
        const QStringList colors = TextToColors(row >= 0 ? CellText(row, ColColors) : QString());
        QWidget* focus = nullptr;
        if (iType == 6) {
            // Clears the choice of the last use, so that the user has to pick a type each time.
            for (QRadioButton* option : typeOptions_)
                Uncheck(option);
            // Makes Enter press the chooser's OK. Both ways out of the chooser take this back.
            typeOk_->setDefault(true);
            typeFrame_->show();
            focus = typeOk_;
        } else {
            // at() throws for a number outside 0 to 5, which leads to the handler below instead of
            // a wrong array access.
            ItemFrame& f = frames_.at(size_t(iType));
            if (bNewItem_)
                FrameFillNew(iType);
            else
                FrameFillFromRow(iType, colors);
            f.frame->show();
            // The first control to get the focus, by type. Picture and Background have null here
            // because their Source button is not kept in ItemFrame and is looked up by its object
            // name.
            const std::array<QWidget*, 6> focusOf = {frames_[0].text, frames_[1].source, frames_[2].top,
                                                     frames_[3].top, nullptr, nullptr};
            focus = focusOf[size_t(iType)] ? focusOf[size_t(iType)]
                                           : f.frame->findChild<QPushButton*>(iType == 4 ? QStringLiteral("CmdPictureSelect")
                                                                                         : QStringLiteral("CmdBackgroundSelect"));
        }
        // Set before the focus moves, so LayoutFrameVisible already answers for the new frame
        // while the focus events run.
        iFrameOpen_ = iType;
        // The row that was current at opening. LayoutFrameClose returns the grid to it, so FrameOk
        // works from the row the frame was opened on.
        iFrameRow_ = row;
        if (focus)
            focus->setFocus();
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Error opening layout frame"), kTitle);
        LayoutFrameClose(iType);
        return false;
    }
}

// Ends a frame for OK, Cancel and a failed opening alike. It only hides the frame, so the controls
// keep their values and FrameOk can still read them afterwards.
void LayoutEdit::LayoutFrameClose(int iType)
{
    // Skipped when no row was current at opening (-1) or the row no longer exists. The current
    // column is kept, or 0 when there is none.
    if (iFrameRow_ >= 0 && iFrameRow_ < grid_->rowCount())
        grid_->setCurrentCell(iFrameRow_, std::max(grid_->currentColumn(), 0));
    if (iType == 6) {
        typeOk_->setDefault(false);
        typeFrame_->hide();
    } else if (iType >= 0 && iType < 6) {
        frames_[size_t(iType)].frame->hide();
    }
    iFrameOpen_ = -1;
    PanelShow();
}

// Goes from the chooser straight to the item frame. With nothing selected it shows a message and
// leaves the chooser open.
void LayoutEdit::TypeChooserOk()
{
    int chosen = -1;
    for (int i = 0; i < 6; ++i)
        if (typeOptions_[size_t(i)]->isChecked())
            chosen = i;
    if (chosen < 0) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Please select a type for the new field"), nullptr,
                                  QStringLiteral("Pick Field Type"));
        return;
    }
    // Has to come before LayoutFrameOpen, which otherwise would fill the frame from the current
    // row.
    bNewItem_ = true;
    // LayoutFrameClose(6), which also does this, is not run on this path; LayoutFrameOpen merely
    // hides the chooser.
    typeOk_->setDefault(false);
    if (!LayoutFrameOpen(chosen))
        PanelShow();
}

// --- filling ------------------------------------------------------------------------------------------------

void LayoutEdit::DirectionSet(ItemFrame& f, bool vertical)
{
    (vertical ? f.vertical : f.horizontal)->setChecked(true);
    // Only the captions change with the direction, the checked button does not: an item justified
    // Right becomes Bottom when it is switched to vertical. The order has to match the words
    // FrameOk writes.
    f.justify[0]->setText(vertical ? QStringLiteral("Top") : QStringLiteral("Left"));
    f.justify[1]->setText(vertical ? QStringLiteral("Bottom") : QStringLiteral("Right"));
    f.justify[2]->setText(QStringLiteral("Center"));
}

// Text or data only: the box and its border are not drawn, so their controls rest.
void LayoutEdit::OnlySet(ItemFrame& f, bool only)
{
    // Sets the box as well, since the filling methods call this with a value of their own. After a
    // click it is already in that state.
    f.only->setChecked(only);
    for (QWidget* w : std::initializer_list<QWidget*>{f.backButton, f.borderFrame})
        w->setEnabled(!only);
}

// Sets the values a new item starts with. Each type has only some of the controls, so every one is
// tested for null first.
void LayoutEdit::FrameFillNew(int type)
{
    ItemFrame& f = frames_[size_t(type)];
    for (QLineEdit* box : {f.top, f.left, f.height, f.width, f.seq, f.text})
        if (box)
            box->clear();
    if (f.source)
        f.source->setCurrentIndex(0);
    if (f.font)
        f.font->setText(QStringLiteral("Arial 10"));
    if (f.thick)
        f.thick->setText(QStringLiteral("1"));
    if (f.qso)
        f.qso->setText(QStringLiteral("1"));
    if (f.fore)
        ColorBoxSet(f.fore, 0);
    // White background with black text and border; the value is the same in either byte order.
    if (f.back)
        ColorBoxSet(f.back, 0xFFFFFF);
    if (f.border)
        ColorBoxSet(f.border, 0);
    if (f.showBorder)
        f.showBorder->setChecked(false);
    // f.horizontal marks the Text and Data forms. They get direction, justify and the only box
    // together, so one test covers them all.
    if (f.horizontal) {
        DirectionSet(f, false);
        f.justify[0]->setChecked(true);
        OnlySet(f, f.only->isChecked());  // the only box stays as the dialog was last left
    }
    if (f.limit)
        f.limit->setChecked(true);
}

// The counterpart of FrameOk: loads the controls from the cells that FrameOk writes. Columns for
// which the type has no control are passed over.
void LayoutEdit::FrameFillFromRow(int type, const QStringList& colors)
{
    ItemFrame& f = frames_[size_t(type)];
    const int row = grid_->currentRow();
    auto fill = [&](QLineEdit* box, int column) {
        if (box)
            box->setText(CellText(row, column));
    };
    fill(f.seq, ColSeq);
    fill(f.top, ColTop);
    fill(f.left, ColLeft);
    fill(f.height, ColHeight);
    // A circle's two sizes are linked, so the width, filled last, decides: a row with height 2 and
    // width 3 shows 3 in both boxes.
    fill(f.width, ColWidth);
    fill(f.thick, ColThick);
    fill(f.qso, ColQso);
    fill(f.font, ColFont);
    fill(f.text, ColSource);
    if (f.source) {
        // The name must match in full and in case. A source that is not in the list selects the
        // last entry, and OK then writes that entry's name into the row.
        const int at = f.source->findText(CellText(row, ColSource), Qt::MatchExactly | Qt::MatchCaseSensitive);
        f.source->setCurrentIndex(at >= 0 ? at : f.source->count() - 1);
    }
    if (f.fore)
        ColorBoxSet(f.fore, ColorPartValue(colors[0], 0));
    if (f.back)
        ColorBoxSet(f.back, ColorPartValue(colors[1], 0xFFFFFF));
    if (f.border)
        ColorBoxSet(f.border, ColorPartValue(colors[2], 0));
    // The option bits as one number: 5 means vertical and only, 2 means resize a picture, 0 means
    // horizontal, or limit for a picture.
    const int32_t options = ColorPartValue(colors[3], 0);
    if (f.horizontal) {
        // The index is used without a check, so the conversion has to return 0, 1 or 2 for
        // whatever text the cell holds.
        f.justify[size_t(LayoutServer::JustifyNameToIndex(CellText(row, ColJustify)))]->setChecked(true);
        // Upper and lower case and surrounding blanks do not matter: " yes " shows the border. Any
        // other text, including an empty cell, means no border.
        f.showBorder->setChecked(CellText(row, ColBorder).trimmed().toUpper() == QLatin1String("YES"));
        DirectionSet(f, options & kOptionVertical);
        OnlySet(f, options & kOptionOnly);
    }
    if (f.limit)
        (options & kOptionResize ? f.resize : f.limit)->setChecked(true);
}

// --- checking and writing -------------------------------------------------------------------------------

bool LayoutEdit::FieldRangeCheck(QLineEdit* box, const QString& name, float minimum, float maximum)
{
    // An empty message means the value passed.
    const QString message = RangeMessage(box->text(), name, minimum, maximum);
    if (message.isEmpty())
        return true;
    MMsgBox::ErrorMessageShow(message, nullptr, RangeTitle(name));
    // A disabled box cannot take the focus. This happens to the thickness box while the only box
    // is checked, because its group is disabled but FrameCheck still tests the value.
    if (box->isEnabled()) {
        box->setFocus();
        box->setCursorPosition(box->text().size());
    }
    return false;
}

// Checks stop at the first failure, so the user sees one message at a time with the focus in the
// box concerned. The frame stays open until everything passes.
bool LayoutEdit::FrameCheck(int type)
{
    ItemFrame& f = frames_[size_t(type)];
    if (type >= 4 && f.text->text().trimmed().isEmpty()) {
        MMsgBox::ErrorMessageShow(type == 4 ? QStringLiteral("No picture source selected.")
                                            : QStringLiteral("No background source selected."),
                                  nullptr, kTitle);
        f.text->setCursorPosition(f.text->text().size());
        f.text->setFocus();
        return false;
    }
    if (type == 5)
        return true;
    // Only a line may have negative sizes, because its height and width are distances from the
    // start point: top 50 with height -20 ends at 30. The other types need 0 or more.
    const float low = type == 2 ? -999 : 0;
    if (!FieldRangeCheck(f.top, QStringLiteral("Top"), 0, 999) || !FieldRangeCheck(f.left, QStringLiteral("Left"), 0, 999) ||
        !FieldRangeCheck(f.height, QStringLiteral("Height"), low, 999) ||
        !FieldRangeCheck(f.width, QStringLiteral("Width"), low, 999))
        return false;
    if (f.thick && !FieldRangeCheck(f.thick, QStringLiteral("Thickness"), 1, 99))
        return false;
    // The sequence number may be left empty; one that is entered must be from 1 to 9999.
    if (!f.seq->text().trimmed().isEmpty() && !FieldRangeCheck(f.seq, QStringLiteral("Sequence Number"), 1, 9999))
        return false;
    if (f.qso) {
        // An empty QSO number becomes 1 in the box itself, so FrameOk picks it up from there.
        if (f.qso->text().trimmed().isEmpty())
            f.qso->setText(QStringLiteral("1"));
        else if (!FieldRangeCheck(f.qso, QStringLiteral("QSO Number"), 1, 25))
            return false;
    }
    return true;
}

// Writes the controls into the grid row. The order matters: check while the frame is open, close
// it to get its row back, let GridRowAdd settle the row, and only then ask which row is current.
void LayoutEdit::FrameOk(int type)
{
    if (!FrameCheck(type))
        return;
    ItemFrame& f = frames_[size_t(type)];
    LayoutFrameClose(type);
    GridRowAdd();
    const int row = grid_->currentRow();
    // Without a current row nothing is written and the layout does not count as changed.
    if (row < 0)
        return;
    // Controls the type lacks leave their columns as the row holds them.
    auto put = [&](QLineEdit* box, int column) {
        // The text goes into the cell as typed; FrameCheck has already judged it.
        if (box)
            CellSet(row, column, box->text());
    };
    put(f.seq, ColSeq);
    CellSet(row, ColType, QString::fromLatin1(kTypeNames[type]));
    put(f.qso, ColQso);
    put(f.top, ColTop);
    put(f.left, ColLeft);
    put(f.height, ColHeight);
    put(f.width, ColWidth);
    put(f.text, ColSource);
    if (f.source)
        CellSet(row, ColSource, f.source->currentText());
    put(f.font, ColFont);
    put(f.thick, ColThick);
    // Stays empty for Line, Circle and Background. No form has both the direction and the limit
    // controls, so the two blocks below never overwrite each other.
    QString options;
    if (f.horizontal) {
        const bool vertical = f.vertical->isChecked();
        int justify = 0;
        for (int i = 0; i < 3; ++i)
            if (f.justify[size_t(i)]->isChecked())
                justify = i;
        // Indexed by direction, then by justify button: vertical with the second button gives
        // "Bottom". "Center" is the same word in both directions.
        const char* const words[2][3] = {{"Left", "Right", "Center"}, {"Top", "Bottom", "Center"}};
        CellSet(row, ColJustify, QString::fromLatin1(words[vertical][justify]));
        CellSet(row, ColBorder, f.showBorder->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No"));
        // Direction and only share one number: vertical with only checked is 1 | 4 = 5, horizontal
        // without it is 0.
        options = ColorHex((vertical ? kOptionVertical : 0) | (f.only->isChecked() ? kOptionOnly : 0));
    }
    if (f.limit)
        options = ColorHex(f.resize->isChecked() ? kOptionResize : 0);
    // A colour the type lacks becomes an empty part rather than being left out, so text, back,
    // border and options stay at positions 0 to 3. A line fills the first part and leaves the
    // other three empty.
    auto hex = [](const QLabel* box) { return box ? ColorHex(ColorBoxValue(box)) : QString(); };
    CellSet(row, ColColors, ColorsToText({hex(f.fore), hex(f.back), hex(f.border), options}));
    bChanged = true;
    ButtonsEnable();
}

// --- colour, font and file choices ----------------------------------------------------------------------

bool LayoutEdit::ColorPick(QPushButton* first, QPushButton* second, int32_t& color)
{
    // The frame's OK and Cancel are disabled while the colour dialog is open, so neither can close
    // the frame under it. They are enabled again before the result is looked at, so a cancelled
    // choice restores them too.
    first->setEnabled(false);
    second->setEnabled(false);
    const QColor start(lDialogColor_ & 0xFF, (lDialogColor_ >> 8) & 0xFF, (lDialogColor_ >> 16) & 0xFF);
    const auto chosen = Ui::Current().AskColour(QStringLiteral("Color"), start, this);
    first->setEnabled(true);
    second->setEnabled(true);
    // Without a valid choice neither the caller's colour nor the remembered one changes.
    if (!chosen || !chosen->isValid())
        return false;
    // Packed with red lowest, the order ColorBoxSet unpacks: red 255, green 128, blue 0 gives
    // 0x0080FF, or 33023.
    lDialogColor_ = chosen->red() | (chosen->green() << 8) | (chosen->blue() << 16);
    color = lDialogColor_;
    return true;
}

// Turns the font text into a QFont for the dialog and the chosen font back into text. Only types 0
// and 1 may come here, since the others have no font box.
void LayoutEdit::FontChoose(int type)
{
    ItemFrame& f = frames_[size_t(type)];
    FontInfo font;
    font.SetInfoFromString(f.font->text());
    QFont start;
    // If the text cannot be applied to a font, the dialog does not open and the box keeps its
    // text.
    if (!font.SetObjectFont(start))
        return;
    // The font dialog sets the shared dialog's colour to black, where the next colour choice starts.
    lDialogColor_ = 0;
    const auto chosen = Ui::Current().AskFont(type == 0 ? QStringLiteral("Fixed Text Font") : QStringLiteral("Data Text Font"),
                                              start, this);
    if (!chosen)
        return;
    font.SetInfoFromObject(*chosen);
    f.font->setText(font.InfoToString());
}

// Pictures are named relative to the data folder, where the drawing looks for them.
void LayoutEdit::PictureChoose(int type)
{
    ItemFrame& f = frames_[size_t(type)];
    const bool picture = type == 4;
    const QString data = DataFolder();
    // Only pictures remember where the last file was chosen; a background choice always starts in
    // the data folder.
    if (picture && sPicturePath_.isEmpty())
        sPicturePath_ = data;
    QString name;
    const QString filter = picture ? QStringLiteral("Picture Files (*.bmp;*.gif;*.jpg;*.ico)|*.bmp;*.gif;*.jpg;*.ico")
                                   : QStringLiteral("Background Files (*.bmp;*.gif;*.jpg;)|*.bmp;*.gif;*.jpg;");
    // After a choice sPicturePath_ names a file, so its folder is used; before the first one it is
    // the data folder itself.
    const QString start = picture ? QFileInfo(sPicturePath_).isDir() ? sPicturePath_ : QFileInfo(sPicturePath_).path() : data;
    if (!MFiles::FileDialogOpen(MFiles::FlagFullPath, start, name, filter, nullptr, this,
                                picture ? QStringLiteral("Select Picture") : QStringLiteral("Select Background Picture")))
        return;
    // Judged as given: an absolute form of the path would have its ".." taken away before the links
    // they follow.
    QString relative;
    // An empty result means the file is not accepted. Otherwise relative receives the path to
    // store, and the item's text keeps its old value until this test has passed.
    if (LayoutServer::PictureFilePath(name, &relative).isEmpty()) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Pictures are taken from the data folder; choose one inside ") + data,
                                  nullptr, kTitle);
        return;
    }
    // Remembered only after the file was accepted, so a refused one does not move the next start
    // folder.
    if (picture)
        sPicturePath_ = QFileInfo(name).absoluteFilePath();
    f.text->setText(relative);
    f.text->setCursorPosition(relative.size());
}
