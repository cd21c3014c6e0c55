/*
 * Edits the spot history settings in a working copy and commits them on Save. The constructor
 * fills the widgets and colors_ from SpotHistoryInfo and TavoInfo, clicks then change just those,
 * and SaveClick checks the counts before it copies the values back and writes them. The font is
 * the exception: FontClick changes the shared SpotHistoryInfo directly, so openingFont_ keeps the
 * text that reject() restores and SaveClick compares with. The Square enum gives kSquareDefs,
 * colors_, squares_ and the constructor's stored values one common order.
 */
#include "spots/SpotHistoryEnv.h"

#include "core/FormControls.h"
#include "core/MCommon.h"
#include "core/MFormSetup.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "core/TavoInfo.h"
#include "platform/Ui.h"
#include "spots/SpotHistoryInfo.h"

#include <QCheckBox>
#include <QColor>
#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// button and box become the Qt object names of the push button and its colour square, caption is
// the text on the button, and reset is the colour that the Reset buttons put back.
struct SquareDef {
    const char* button;
    const char* caption;
    const char* box;
    int32_t reset;
};

// Indexed by SpotHistoryEnv::Square, so the rows must stay in enum order: row 1 is NeedBand, row 3
// is Fore. The colours shown on opening come from SpotHistoryInfo, not from here.
const SquareDef kSquareDefs[SpotHistoryEnv::kSquares] = {
    {"CmdNeedNone", "Not Needed", "NeedNone", 0x0},
    {"CmdNeedBand", "Band/Mode", "NeedBand", 0xFF0000},
    {"CmdNeedAll", "All", "NeedAll", 0xFF},
    {"CmdFore", "Foreground", "ForeBox", 0x0},
    {"CmdBack", "Background", "BackBox", 0xFF00},
};

// The column check boxes: grid column, caption.
const struct {
    // Index for SpotHistoryInfo::bColumnEnabled and for columns_, whose 13 slots cover 0 to 12.
    // Columns 3 and 5 have no check box and their slots stay null, so loops over columns_ must go
    // through this table.
    int column;
    // Also the tail of the object name: "Call" gives "CheckShowCall", so a new caption renames the
    // widget too.
    const char* caption;
} kColumnBoxes[] = {{0, "Date"},    {1, "Time"},    {2, "Call"},    {4, "Frequency"}, {6, "Mode"},     {7, "Prefix"},
                    {8, "Country"}, {9, "Heading"}, {10, "Spotter"}, {11, "Needed"},  {12, "Comment"}};

// Five characters are just enough for kCountLimit, 10000. QLineEdit cuts a longer text when the
// limit is set, so a stored 123456 would show as 12345.
QLineEdit* CountBox(QWidget* parent, const QString& name, int32_t value)
{
    auto* box = new QLineEdit(QString::number(value), parent);
    box->setObjectName(name);
    box->setMaxLength(5);
    box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    box->setCursorPosition(int(box->text().size()));
    return box;
}

}  // namespace

// Each widget gets the dialog or one of its group boxes as Qt parent and is deleted with it; the
// member pointers own nothing. served is only remembered for SaveClick.
SpotHistoryEnv::SpotHistoryEnv(QWidget* served, QWidget* parent) : QDialog(parent), served_(served)
{
    setObjectName(QStringLiteral("SpotHistoryEnv"));
    setWindowTitle(QStringLiteral(" Spots History Options"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SpotHistoryInfo& info = SpotHistoryInfo::Current();

    auto* spotFrame = new QGroupBox(QStringLiteral("Spot Colors"), this);
    spotFrame->setObjectName(QStringLiteral("SpotColorFrame"));
    auto* gridFrame = new QGroupBox(QStringLiteral("Grid Colors"), this);
    gridFrame->setObjectName(QStringLiteral("WindowFrame"));
    auto* spotGrid = new QGridLayout(spotFrame);
    auto* windowGrid = new QGridLayout(gridFrame);
    // Must list the colours in Square order, since the loop below pairs stored[i] with
    // kSquareDefs[i].
    const int32_t stored[kSquares] = {info.lColorNeedNone, info.lColorNeedBand, info.lColorNeedAll, info.lColorFore,
                                      info.lColorBack};
    for (int i = 0; i < kSquares; ++i) {
        const SquareDef& def = kSquareDefs[i];
        // The enum puts the three need colours before Fore, so this one comparison sends squares 0
        // to 2 to the spot frame and 3 and 4 to the grid frame.
        QGroupBox* frame = i < Fore ? spotFrame : gridFrame;
        QGridLayout* grid = i < Fore ? spotGrid : windowGrid;
        QPushButton* button = FormControls::Button(frame, QString::fromLatin1(def.caption), QString::fromLatin1(def.button));
        auto* square = new QLabel(frame);
        square->setObjectName(QString::fromLatin1(def.box));
        square->setFrameShape(QFrame::Box);
        square->setAutoFillBackground(true);
        square->setFixedSize(square->fontMetrics().height() * 2, square->fontMetrics().height() + 6);
        // A QLabel has no clicked signal; eventFilter turns a mouse release on the square into the
        // same SquareClick that the button calls.
        square->installEventFilter(this);
        squares_[size_t(i)] = square;
        connect(button, &QPushButton::clicked, this, [this, i] { SquareClick(i); });
        // rowCount() is 1 even for an empty QGridLayout, so the first pair lands in row 1 and each
        // later one in the next free row.
        const int row = grid->rowCount();
        grid->addWidget(button, row, 0);
        grid->addWidget(square, row, 1);
        // Has to come after squares_[i] is assigned, because SquareSet paints through that
        // pointer.
        SquareSet(i, stored[i]);
    }
    QPushButton* reset = FormControls::Button(spotFrame, QStringLiteral("Reset"), QStringLiteral("CmdReset"));
    connect(reset, &QPushButton::clicked, this, &SpotHistoryEnv::ResetSpotColors);
    spotGrid->addWidget(reset, spotGrid->rowCount(), 0);
    QPushButton* resetWindow = FormControls::Button(gridFrame, QStringLiteral("Reset"), QStringLiteral("CmdResetWindow"));
    connect(resetWindow, &QPushButton::clicked, this, &SpotHistoryEnv::ResetGridColors);
    windowGrid->addWidget(resetWindow, windowGrid->rowCount(), 0);

    auto* columnFrame = new QGroupBox(QStringLiteral("Enable Columns"), this);
    columnFrame->setObjectName(QStringLiteral("ColumnFrame"));
    auto* columnGrid = new QGridLayout(columnFrame);
    int n = 0;
    for (const auto& c : kColumnBoxes) {
        const QString caption = QString::fromLatin1(c.caption);
        auto* box = new QCheckBox(caption, columnFrame);
        box->setObjectName(QStringLiteral("CheckShow") + caption);
        box->setChecked(info.bColumnEnabled(c.column));
        columns_[size_t(c.column)] = box;
        // Six boxes to a grid column: n = 5 (Prefix) is the last of the first, n = 6 (Country)
        // goes to row 0 of the second.
        columnGrid->addWidget(box, n % 6, n / 6);
        ++n;
    }

    auto* options = new QGroupBox(this);
    options->setObjectName(QStringLiteral("FrameOptions"));
    auto* optionsLayout = new QGridLayout(options);
    QPushButton* fontButton = FormControls::Button(options, QStringLiteral("&Font"), QStringLiteral("CmdFont"));
    connect(fontButton, &QPushButton::clicked, this, &SpotHistoryEnv::FontClick);
    font_ = new QLineEdit(info.oSpotFont.InfoToString(), options);
    font_->setObjectName(QStringLiteral("SpotFont"));
    font_->setMaxLength(999);
    font_->installEventFilter(this);
    // Read back from the box, after its length limit has applied, so that an untouched font
    // compares equal in SaveClick.
    openingFont_ = font_->text();
    useUTC_ = new QCheckBox(QStringLiteral("Use UTC for spot times"), options);
    useUTC_->setObjectName(QStringLiteral("CheckUseUTC"));
    useUTC_->setChecked(info.bUseUTC);
    autoSize_ = new QCheckBox(QStringLiteral("Automatically adjust column widths"), options);
    autoSize_->setObjectName(QStringLiteral("CheckAutoSize"));
    autoSize_->setChecked(info.bColumnAdjust);
    spotsSaved_ = CountBox(options, QStringLiteral("SpotsSaved"), TavoInfo::Current().lSpotsSaved);
    spotsDisplayed_ = CountBox(options, QStringLiteral("SpotsDisplayed"), info.lSpotsDisplayed);
    optionsLayout->addWidget(fontButton, 0, 0);
    optionsLayout->addWidget(font_, 0, 1, 1, 2);
    optionsLayout->addWidget(useUTC_, 1, 0, 1, 3);
    optionsLayout->addWidget(autoSize_, 2, 0, 1, 3);
    optionsLayout->addWidget(spotsSaved_, 3, 0);
    optionsLayout->addWidget(new QLabel(QStringLiteral("Maximum number of spots saved"), options), 3, 1, 1, 2);
    optionsLayout->addWidget(spotsDisplayed_, 4, 0);
    optionsLayout->addWidget(new QLabel(QStringLiteral("Maximum number of spots displayed"), options), 4, 1, 1, 2);

    QPushButton* save = FormControls::Button(this, QStringLiteral("&Save"), QStringLiteral("CmdExit"), true);
    QPushButton* cancel = FormControls::Button(this, QStringLiteral("&Cancel"), QStringLiteral("CmdCancel"));
    connect(save, &QPushButton::clicked, this, &SpotHistoryEnv::SaveClick);
    connect(cancel, &QPushButton::clicked, this, &SpotHistoryEnv::reject);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    buttons->addWidget(FormControls::HelpButton(this, kHelpContext));
    buttons->addStretch();

    auto* colours = new QHBoxLayout;
    colours->addWidget(spotFrame);
    colours->addWidget(gridFrame);
    auto* left = new QVBoxLayout;
    left->addLayout(colours);
    left->addWidget(columnFrame);
    left->addWidget(options);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(buttons);

    MHelp::HelpContextSet(this, kHelpContext);
    MCommon::FormSetup(this, -1, 0, 0, 0);
    for (int i = 0; i < kSquares; ++i)
        SquareSet(i, colors_[size_t(i)]);  // after the window's colours, which would paint over them
}

// Keeps the value that Save will store and the colour on screen in step, so changes to a square
// should go through here. square must lie in 0 to kSquares - 1.
void SpotHistoryEnv::SquareSet(int square, int32_t value)
{
    colors_[size_t(square)] = value;
    MFormSetup::SwatchPaint(squares_[size_t(square)], value);
}

// lastPicked_ is both the starting colour and the place where the answer is read, so all squares
// share one memory: after a pick for NeedAll, a click on Back starts from that pick, not from
// Back's own colour. When ColorAsk returns false, color stays as the caller set it.
bool SpotHistoryEnv::ColorDialog(int32_t& color)
{
    if (!MFormSetup::ColorAsk(this, lastPicked_))
        return false;
    color = lastPicked_;
    return true;
}

void SpotHistoryEnv::SquareClick(int square)
{
    int32_t color = 0;
    if (ColorDialog(color))
        SquareSet(square, color);
}

// Relies on NeedNone to NeedAll being consecutive in the enum. Only the working copy changes, so
// Cancel still drops the reset.
void SpotHistoryEnv::ResetSpotColors()
{
    for (int i = NeedNone; i <= NeedAll; ++i)
        SquareSet(i, kSquareDefs[i].reset);
}

void SpotHistoryEnv::ResetGridColors()
{
    SquareSet(Fore, kSquareDefs[Fore].reset);
    SquareSet(Back, kSquareDefs[Back].reset);
}

// Serves the objects the constructor installed it on, the five squares and the font box. A release
// on a square is consumed; other events go on to QDialog.
bool SpotHistoryEnv::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < kSquares; ++i) {
            if (watched == squares_[size_t(i)]) {
                SquareClick(i);
                return true;
            }
        }
    }
    // Entering the font box by keyboard or mouse opens the font dialog, as the button does.
    if (watched == font_ && event->type() == QEvent::FocusIn) {
        // Focus that returns because the window is activated again carries another reason and must
        // not reopen the font dialog. The call is queued so that the dialog opens after this focus
        // change has finished, not in the middle of it.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            QMetaObject::invokeMethod(this, &SpotHistoryEnv::FontClick, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

// font refers to the shared settings, so a choice takes effect there at once. The new text in
// font_ is how SaveClick later notices that the font has changed.
void SpotHistoryEnv::FontClick()
{
    FontInfo& font = SpotHistoryInfo::Current().oSpotFont;
    QFont initial;
    // initial receives the current font and becomes the starting choice of the font dialog; if
    // that fails, nothing opens and nothing changes.
    if (!font.SetObjectFont(initial))
        return;
    if (QWidget* button = findChild<QWidget*>(QStringLiteral("CmdFont")))
        button->setFocus(Qt::OtherFocusReason);  // so that the font box is entered anew next time
    const std::optional<QFont> chosen = Ui::Current().AskFont(QStringLiteral("Spots History Font"), initial, this);
    if (!chosen)
        return;
    font.SetInfoFromObject(*chosen);
    font_->setText(font.InfoToString());
}

// Accepts minimum to kCountLimit, both ends included. On failure it shows the message, moves the
// focus to the box and returns false. A 0 in the display box gives "Spot display limit must be 1
// to 10000", while 0 passes for the save limit, whose minimum is 0.
bool SpotHistoryEnv::CountCheck(QLineEdit* box, int32_t minimum, const QString& name, int32_t& value)
{
    const QString text = box->text();
    QString message;
    if (!MVal::IsNumericText(text)) {
        message = name + QStringLiteral(" must be a number");
    } else {
        value = MVal::ToLong(MVal::LocaleNumberValue(text));  // beyond 32 bits: the Save failure
        if (value < minimum || value > kCountLimit)
            message = name + QStringLiteral(" must be %1 to %2").arg(minimum).arg(kCountLimit);
    }
    if (message.isEmpty())
        return true;
    MMsgBox::ErrorMessageShow(message, nullptr, QStringLiteral("Set Spot Count"));
    box->setFocus();
    return false;
}

// Works in three stages: check the counts, give the served window its font, then copy and write
// the settings. A return from the first two keeps the dialog open with none of the assignments
// below made.
void SpotHistoryEnv::SaveClick()
{
    SpotHistoryInfo& info = SpotHistoryInfo::Current();
    try {
        int32_t displayed = 0;
        int32_t saved = 0;
        // The || stops at the first bad count, so one Save shows at most one of the two messages.
        if (!CountCheck(spotsDisplayed_, 1, QStringLiteral("Spot display limit"), displayed)
            || !CountCheck(spotsSaved_, 0, QStringLiteral("Spot save limit"), saved))
            return;
        // The window takes a new font only once the counts are good: a refused Save leaves it as it was
        // for a Cancel, which sets the font back.
        if (font_->text() != openingFont_ && served_ && !info.oSpotFont.SetControlsFont(served_))
            return;
        for (const auto& c : kColumnBoxes)
            info.bColumnEnabled(c.column, columns_[size_t(c.column)]->isChecked());
        info.bUseUTC = useUTC_->isChecked();
        info.bColumnAdjust = autoSize_->isChecked();
        info.lSpotsDisplayed = displayed;
        info.lColorNeedNone = colors_[NeedNone];
        info.lColorNeedBand = colors_[NeedBand];
        info.lColorNeedAll = colors_[NeedAll];
        info.lColorFore = colors_[Fore];
        info.lColorBack = colors_[Back];
        // Comes after the last assignment to info, so that the write sees all the new values.
        info.SpotHistoryConfigWrite();
        TavoInfo& options = TavoInfo::Current();
        if (saved != options.lSpotsSaved) {
            options.lSpotsSaved = saved;
            options.ConfigWrite();
        }
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't save color info"), QStringLiteral("Save Color Info"));
        return;
    }
    // Set before accept(), so that code reacting to the dialog's finished signal already finds it
    // true.
    bOKFlag = true;
    accept();
}

// QDialog also calls this virtual for Escape and for the close box, so those ways out restore the
// font just as the Cancel button does. Colours, columns and counts not yet saved live only in the
// dialog and need no undoing.
void SpotHistoryEnv::reject()
{
    SpotHistoryInfo::Current().oSpotFont.SetInfoFromString(openingFont_);
    bOKFlag = false;
    QDialog::reject();
}
