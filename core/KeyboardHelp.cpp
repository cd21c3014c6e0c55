/*
 * Shows a guide to keys and menus as a tab strip above an area in which one of several stacked
 * frames is visible at a time. The constructor creates the frames hidden, fills each with its own
 * function, sizes the dialog for the biggest and then shows the first. After that, FrameShow does
 * every switch, whether it starts from a click on a tab or from a call, and the number of the
 * shown frame keeps the two from triggering each other. The frames are in no layout of the area,
 * so they are centred by hand at each switch and each resize.
 */
#include "core/KeyboardHelp.h"

#include "core/MCommon.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {
// Turns null when the guide is destroyed, which happens after it closes, so Load can tell that it
// must build a new one.
QPointer<KeyboardHelp> gGuide;

// The lines of one list: a key or place, its action, and an optional third column.
struct Line {
    const char* key;
    const char* action;
    // Has to stay the last field so that a line can be written with two strings. Null means that
    // ListAdd puts nothing in the third column.
    const char* third = nullptr;
};

QLabel* Text(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    // Without this a QLabel guesses whether its text is markup. Plain text shows the guide's lines
    // exactly as they are written.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* Heading(QWidget* parent, const QString& text)
{
    QLabel* label = Text(parent, text);
    QFont font = label->font();
    font.setBold(true);
    font.setUnderline(true);
    label->setFont(font);
    return label;
}

// Adds a heading and its lines to a grid, from the given row on; returns the next free row.
int ListAdd(QGridLayout* grid, QWidget* parent, int row, const char* heading, std::initializer_list<Line> lines,
            const char* thirdHeading = nullptr)
{
    // The heading spans the key and action columns, so a long heading does not widen the key
    // column alone. The third column has its own heading or none.
    grid->addWidget(Heading(parent, QString::fromUtf8(heading)), row, 0, 1, 2);
    if (thirdHeading)
        grid->addWidget(Heading(parent, QString::fromUtf8(thirdHeading)), row, 2);
    ++row;
    for (const Line& l : lines) {
        grid->addWidget(Text(parent, QString::fromUtf8(l.key)), row, 0);
        grid->addWidget(Text(parent, QString::fromUtf8(l.action)), row, 1);
        if (l.third)
            grid->addWidget(Text(parent, QString::fromUtf8(l.third)), row, 2);
        ++row;
    }
    // An empty row of 8 pixels separates this list from the next. The nine lines of "Log Field
    // Editing" show the count: heading in row 0, lines in rows 1 to 9, gap in row 10, and 11 is
    // returned for the next heading.
    grid->setRowMinimumHeight(row++, 8);
    return row;
}

QFrame* FrameNew(QWidget* parent, int index)
{
    auto* frame = new QFrame(parent);
    // All frames share one object name and are told apart by the "index" property, which counts
    // from 1 as the argument of FrameShow does.
    frame->setObjectName(QStringLiteral("Frame"));
    frame->setProperty("index", index);
    // Hiding a child explicitly keeps it hidden when its parent is shown. Otherwise all the frames
    // would appear on top of each other when the dialog opens.
    frame->setVisible(false);
    return frame;
}

QGridLayout* GridOf(QFrame* frame)
{
    // The grid becomes the frame's layout, and a widget can have only one, so this is called once
    // for a frame. Two lists in one frame share the grid and continue at the row that ListAdd
    // returned.
    auto* grid = new QGridLayout(frame);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(2);
    return grid;
}

void LogEdit(QFrame* f)
{
    QGridLayout* g = GridOf(f);
    int row = ListAdd(g, f, 0, "Log Field Editing",
                      {{"Backspace", "Delete character to left"},
                       {"Delete", "Delete character at cursor"},
                       {"Right Arrow", "Move right"},
                       {"Left Arrow", "Move left"},
                       {"Ctrl+Left Arrow", "Move 1 word left"},
                       {"Ctrl+Right Arrow", "Move 1 word right"},
                       {"Home or End", "Move to start or end of field"},
                       {"Tab", "Move to next field"},
                       {"Shift+Tab", "Move to previous field"}});
    ListAdd(g, f, row, "Positioning within Selected Entries",
            {{"Alt+Right Arrow", "Move to next entry"},
             {"Alt+Left Arrow", "Move to previous entry"},
             {"Home or End", "Move to first or last entry"}});
}

void LogShortcuts(QFrame* f)
{
    // The two lists stand side by side, each in a widget with a grid of its own, so that their row
    // heights and column widths do not affect each other.
    auto* row = new QHBoxLayout(f);
    auto* left = new QWidget(f);
    auto* right = new QWidget(f);
    row->addWidget(left);
    row->addSpacing(24);
    row->addWidget(right);

    auto* g = new QGridLayout(left);
    g->setVerticalSpacing(2);
    // An empty key means that the action belongs to the key above it: "Call" has three actions
    // here, callbook lookup, display of all QSOs and positioning the rotor.
    int r = ListAdd(g, left, 0, "Popup Menu Items - Displayed by Right-Click on...",
                    {{"Any date or time *", "Set to current date or time"},
                     {"Call *", "Do callbook lookup"},
                     {"", "Display all QSO's for this call"},
                     {"", "Position rotor"},
                     {"Prefix, Country *", "Select prefix/country from list"},
                     {"IOTA *", "Select IOTA from list"},
                     {"U.S. County *", "Select county from list"},
                     {"", "Set county from callbook"},
                     {"Name, Address, State, Grid *", "Set field from callbook"},
                     {"Frequency *", "Get frequency from rig"},
                     {"Mode *", "Get mode from rig"},
                     {"", "Select mode from list"},
                     {"RST IN/Out *", "Set to 59 or 599  (depending on freq/mode)"}});
    auto* footnote = Text(left, QStringLiteral("*This action can also be invoked by double-clicking on field"));
    footnote->setObjectName(QStringLiteral("Footnote"));
    // The thirteen lines end at row 13 and the gap takes row 14, so the footnote lands in row 15,
    // across both columns.
    g->addWidget(footnote, r, 0, 1, 2);

    auto* g2 = new QGridLayout(right);
    g2->setVerticalSpacing(2);
    ListAdd(g2, right, 0, "Log Keyboard Shortcuts",
            {{"Ctrl+A", "Add new log entry"},
             {"Ctrl+M", "Modify current log entry"},
             {"Ctrl+D", "Set QSO date/time"},
             {"Ctrl+S", "Select country from list"},
             {"Ctrl+Y", "Select county from list"},
             {"Ctrl+I", "Select IOTA from list"},
             {"Ctrl+F", "Set fields from Callbook"},
             {"Ctrl+B", "\"Bureau Shortcut\" "},
             {"Ctrl+Q", "Add QSL label"},
             {"Ctrl+K", "Show CW Keyboard"},
             {"Ctrl+L", "Callbook lookup"},
             {"F4", "Show QSOs/Check Call Window"}});
}

void PacketEdit(QFrame* f)
{
    ListAdd(GridOf(f), f, 0, "Packet Input Line Editing",
            {{"Backspace", "Delete character to left of cursor"},
             {"Delete", "Delete character at cursor"},
             {"Control+X or Control+W", "Delete entire line"},
             {"Right Arrow", "Move cursor right"},
             {"Left Arrow", "Move cursor left"},
             {"Control+Right Arrow or Tab", "Move cursor 1 word right"},
             {"Control+Left Arrow or Shift+Tab", "Move cursor 1 word left"},
             {"Control+End", "Move cursor to end of line"},
             {"Control+Home", "Move cursor to start of line"},
             {"Enter", "Send Line to TNC or Internet"}});
}

void PacketShortcuts(QFrame* f)
{
    QGridLayout* g = GridOf(f);
    int row = ListAdd(g, f, 0, "Packet Keyboard Shortcuts",
                      {{"Ctrl+F", "Search packet history"},
                       {"F3", "Continue packet history search"},
                       {"Ctrl+K", "Display CW Keyboard Window"},
                       {"Ctrl+L", "Callbook lookup"},
                       {"F2", "Send command escape to TNC"},
                       {"F4", "Show QSOs/Check Call Window"},
                       {"F5", "Start Cluster or BBS connection"},
                       {"Shift+F1...Shift+F8", "Send TNC messages 1-8"}});
    // This is the list that uses the third column, for a quicker way to the same action. Lines
    // without one, such as "Read BBS message", leave that cell empty. The heading of the column is
    // passed as the last argument, after the lines.
    ListAdd(g, f, row, "Popup Menu - Displayed by Right-Click on...",
            {{"Callsign", "Set #him (for TNC messages)", "Click on call"},
             {"Callsign", "Show Callbook/QSO info", "Double-Click on call"},
             {"Callsign", "Start a new log entry for call", "Shift+Click on call"},
             {"Callsign", "Display log entries for call"},
             {"Callsign or Heading", "Set rotor position", "Ctrl+Click on call/heading"},
             {"Frequency", "Set rig frequency/mode", "Double-Click on frequency"},
             {"Bulletin board item", "Read BBS message"}},
            "Alternate ShortCut");
}

void CwShortcuts(QFrame* f)
{
    QGridLayout* g = GridOf(f);
    int row = ListAdd(g, f, 0, "CW Shortcuts",
                      {{"Ctrl+F1...Ctrl+F8", "Send CW messages 1-8"},
                       {"F9", "Increase CW speed"},
                       {"Shift+F9", "Decrease CW speed"},
                       {"Ctrl+F9", "Prompt for CW speed"},
                       {"F11", "Set/Clear CW pileup mode"},
                       {"Ctrl+F11", "Set/Clear CW keyboard mode"},
                       {"F12", "Stop any CW in progress"},
                       {"Ctrl+Enter", "Send Line as CW"}});
    // The line with the empty key is a remark on the F4...F8 line above it, so the two have to
    // stay together and in this order.
    ListAdd(g, f, row, "When in CW Pileup Mode",
            {{"F4...F8", "Send CW messages 4-8"}, {"", "(overrides TNC messages)"}, {"Esc", "Stop any CW in progress"}});
}

// A picture of a small sample menu, to which the "Menus" tab's examples refer.
QWidget* SampleMenu(QWidget* parent)
{
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("SampleMenu"));
    box->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(box);
    g->setVerticalSpacing(1);
    // These labels are made directly instead of through Text, because the underlined letters, the
    // bold group name and the check mark need markup, which Text would show as raw characters.
    auto* bar = new QLabel(QStringLiteral("<u>F</u>ile&nbsp;&nbsp;&nbsp;<b><u>E</u>dit</b>&nbsp;&nbsp;&nbsp;<u>V</u>iew"), box);
    g->addWidget(bar, 0, 0, 1, 2);
    const struct {
        const char* item;
        const char* key;
    } items[] = {{"&#10003; <u>S</u>plit Screen", ""},
                 {"&nbsp;&nbsp;&nbsp;<u>F</u>ind", "Ctrl+F"},
                 {"&nbsp;&nbsp;&nbsp;TNC <u>E</u>scape", "F2"}};
    int row = 1;
    for (const auto& i : items) {
        g->addWidget(new QLabel(QString::fromUtf8(i.item), box), row, 0);
        g->addWidget(new QLabel(QString::fromUtf8(i.key), box), row, 1);
        ++row;
    }
    return box;
}

void Menus(QFrame* f)
{
    auto* g = new QGridLayout(f);
    QLabel* text = Text(f, QStringLiteral(
        "Brevon menu items can be selected using the keyboard as well as the mouse.  Notice that in this example "
        "each menu group name and each menu item has a single letter underlined.  You can select a menu item by "
        "using the Alt key and these two underlined letters.  For example to select \"Edit/Find\" type Alt+E, "
        "Alt+F.  Some menu items also have single character shortcuts shown at the right of the menu item.  In "
        "this example Control+F will select \"Edit/Find\" and F2 will select \"TNC Escape\"."));
    text->setWordWrap(true);
    // A word-wrapped label has no natural width, and the frame is later sized from its size hint.
    // The minimum keeps the paragraph from being folded into a narrow, tall column.
    text->setMinimumWidth(480);
    QLabel* note = Text(f, QStringLiteral(
        "Some menu items are used to control Brevon options. In this example choosing the 'Split Screen' menu "
        "item will enable or disable this feature (and will show a checkmark when enabled)."));
    note->setWordWrap(true);
    g->addWidget(text, 0, 0, 1, 2);
    g->addWidget(SampleMenu(f), 1, 0);
    g->addWidget(note, 1, 1);
}

void Buttons(QFrame* f)
{
    auto* g = new QVBoxLayout(f);
    // The example names Alt+X for 'Exit', which holds because this dialog's own button has the
    // caption "E&xit".
    QLabel* one = Text(f, QStringLiteral(
        "Buttons on Brevon forms can be selected using the keyboard as well as the mouse.  Notice that most "
        "buttons have single letter underlined.  You can select a button  by using the Alt key and the "
        "underlined letter.  For example in this form use Alt+X to select the 'Exit' button."));
    QLabel* two = Text(f, QStringLiteral(
        "In most Brevon forms the Esc key can be used as a shortcut for the button that closes the form.   Esc "
        "should be considered as the 'bail-out' key since it will close the form without saving any changes you "
        "made."));
    for (QLabel* l : {one, two}) {
        l->setWordWrap(true);
        l->setMinimumWidth(480);
        g->addWidget(l);
    }
}
}  // namespace

KeyboardHelp::KeyboardHelp() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("KeyboardHelp"));
    setWindowTitle(QStringLiteral(" Shortcuts"));
    // Closing destroys the guide instead of hiding it, so the reference that Load returns must not
    // be kept beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);

    area_ = new QFrame(this);
    area_->setObjectName(QStringLiteral("TabArea"));
    area_->setFrameShape(QFrame::StyledPanel);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("TabStrip1"));
    // The order of the captions is the order of the frames: the tab at position 0 belongs to
    // frames_[0], which LogEdit fills, and so on to Buttons. A new tab needs a caption, a larger
    // kTabs and a call that fills its frame.
    for (const char* caption : {"Log/Edit", "Log/Shortcuts", "Packet/Edit", "Packet/Shortcuts", "CW", "Menus", "Buttons"})
        tabs_->addTab(QString::fromLatin1(caption));

    for (int i = 0; i < kTabs; ++i)
        frames_[i] = FrameNew(area_, i + 1);
    LogEdit(frames_[0]);
    LogShortcuts(frames_[1]);
    PacketEdit(frames_[2]);
    PacketShortcuts(frames_[3]);
    CwShortcuts(frames_[4]);
    Menus(frames_[5]);
    Buttons(frames_[6]);

    auto* exit = new QPushButton(QStringLiteral("E&xit"), this);
    exit->setObjectName(QStringLiteral("CmdExit"));
    // In a QDialog push buttons are auto-default unless told otherwise, and Enter would then close
    // the guide.
    exit->setAutoDefault(false);
    connect(exit, &QPushButton::clicked, this, &QDialog::close);

    // The tab strip is as big as the biggest frame needs.
    QSize biggest;
    // This has to follow the filling of the frames, since a frame's size hint comes from the
    // layout and labels inside it. Width and height are maximised separately, so they may come
    // from different frames.
    for (QFrame* f : frames_)
        biggest = biggest.expandedTo(f->sizeHint());
    const int tabHeight = tabs_->sizeHint().height();
    const QSize areaSize(biggest.width() + 24, biggest.height() + 24);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(tabs_);
    layout->addWidget(area_, 1);
    layout->addSpacing(8);
    layout->addWidget(exit, 0, Qt::AlignHCenter);
    area_->setMinimumSize(areaSize);
    // If the biggest frame needs 600 by 400, the area is at least 624 by 424. With a tab row and a
    // button each 24 high, the dialog opens at 648 by 512.
    resize(areaSize.width() + 24, areaSize.height() + tabHeight + exit->sizeHint().height() + 40);

    // Connected after the tabs are added, because the first addTab already makes a tab current and
    // signals it, at a time when there are no frames to show.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (index + 1 != shown_)
            FrameShow(index + 1);
    });

    MCommon::FormSetup(this, -1, 0, 0, 0);
    // No frame is shown yet. A value below 1 makes FrameShow skip the hiding step, which would
    // otherwise index frames_ with it.
    shown_ = -1;
    FrameShow(1);
}

KeyboardHelp& KeyboardHelp::Load()
{
    if (!gGuide)
        gGuide = new KeyboardHelp;
    return *gGuide;
}

KeyboardHelp* KeyboardHelp::Loaded()
{
    return gGuide.data();
}

void KeyboardHelp::FrameShow(int n)
{
    if (n < 1 || n > kTabs)
        return;
    if (shown_ > 0)
        frames_[shown_ - 1]->setVisible(false);
    // Must be set before the tab strip is moved. setCurrentIndex signals currentChanged at once,
    // and the handler compares the new tab with shown_: for FrameShow(3) it gets index 2, finds 3
    // already there and does nothing. With the old number it would start a second, nested
    // FrameShow.
    shown_ = n;
    if (tabs_->currentIndex() != n - 1)
        tabs_->setCurrentIndex(n - 1);
    // Placed while still hidden, so that the frame does not appear at its old position and then
    // jump.
    FramePlace(n);
    frames_[n - 1]->setVisible(true);
}

void KeyboardHelp::FramePlace(int n)
{
    // Centred in the area below the tab row.
    QFrame* frame = frames_[n - 1];
    frame->resize(frame->sizeHint());
    // In an area 640 wide a frame of 500 starts at 70. If the frame is larger than the area, the
    // result is held at 0, so its top left corner stays in view and the rest is cut off.
    frame->move(std::max(0, (area_->width() - frame->width()) / 2),
                std::max(0, (area_->height() - frame->height()) / 2));
}

void KeyboardHelp::resizeEvent(QResizeEvent* event)
{
    // Qt lets the layout handle a resize before this handler runs, so area_ already has its new
    // size when the frame is centred in it. The resize event that comes with the first showing
    // also corrects the placement made in the constructor.
    QDialog::resizeEvent(event);
    if (shown_ > 0)
        FramePlace(shown_);
}
