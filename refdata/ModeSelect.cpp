/*
 * Turns the mode table into a dialog of radio buttons and hands back the table row of the checked
 * one. The constructor calls ModeButtonsCreate, which takes the rows ModeOffered admits, group by
 * group, and fills buttons_, rows_ and pages_ in step, so one index finds a button, its row and
 * its page. A page change clears the choice through TabClick. OKClick reads the checked button
 * into iModeIndex, and reject sets it to 0.
 */
#include "refdata/ModeSelect.h"

#include "core/MCommon.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "platform/Twips.h"
#include "platform/Ui.h"
#include "refdata/MBandsModes.h"

#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

namespace {
// Measures of the pages in twips: 14 lines of 300 a column, 3 columns 2300 apart a page.
constexpr int kLinesPerColumn = 14;
constexpr int kColumnsPerPage = 3;
constexpr int kLineHeight = 300;
constexpr int kColumnWidth = 2300;
constexpr int kFirstTop = 180;
constexpr int kFirstLeft = 120;

void Place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(Twips::ToPixelsX(left), Twips::ToPixelsY(top), Twips::ToPixelsX(width), Twips::ToPixelsY(height));
}

// The mode type the picker groups a row by: the picture modes count as data whatever the table says.
int GroupType(int row)
{
    const MBandsModes::Tables& t = MBandsModes::Table();
    const QString name = t.sModeName[row].toUpper();
    if (name == QLatin1String("ATV") || name == QLatin1String("SSTV") || name == QLatin1String("VIDEO") ||
        name == QLatin1String("FAX"))
        return MBandsModes::TypeData;
    return t.iModeType[row];
}
// A button's caption: the mode, and its submode after a "/".
QString Caption(int row)
{
    const MBandsModes::Tables& t = MBandsModes::Table();
    const QString& submode = t.sModeSubmode[row];
    return submode.isEmpty() ? t.sModeName[row] : t.sModeName[row] + QLatin1Char('/') + submode;
}

// The width of a column in twips: the designed width, or what the longest caption needs so that it
// never runs under the next column.
int ColumnWidth(const QFont& font)
{
    QRadioButton probe;
    probe.setFont(font);
    int widest = 0;
    for (int row = 1; row <= MBandsModes::Table().ModeCount(); ++row) {
        if (!ModeSelect::ModeOffered(row, ModeSelect::AnyGroup))
            continue;
        probe.setText(Caption(row));
        widest = std::max(widest, probe.sizeHint().width());
    }
    // The 4 spare pixels are added before the conversion to twips. 2300 stays the least width, so
    // short captions keep the designed columns.
    return std::max<int>(kColumnWidth, int(Twips::FromPixelsX(widest + 4)));
}
}  // namespace

ModeSelect::ModeSelect(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ModeSelect"));
    setWindowTitle(QStringLiteral("Select Mode"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // A starting size: ModeButtonsCreate sets the tab widget and the window anew once it knows how
    // far the buttons reach, and moves frameCmd_ without resizing it.
    resize(Twips::ToPixelsX(9960), Twips::ToPixelsY(7470));

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("TabModes"));
    Place(tabs_, 120, 120, 9615, 6375);

    frameCmd_ = new QFrame(this);
    frameCmd_->setObjectName(QStringLiteral("FrameCmd"));
    frameCmd_->setFrameShape(QFrame::NoFrame);
    Place(frameCmd_, 3480, 6840, 3140, 440);
    QFont bold = font();
    bold.setBold(true);
    auto* ok = new QPushButton(QStringLiteral("OK"), frameCmd_);
    ok->setObjectName(QStringLiteral("CommandOK"));
    Place(ok, 0, 0, 975, 440);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), frameCmd_);
    cancel->setObjectName(QStringLiteral("CommandCancel"));
    Place(cancel, 1080, 0, 975, 440);
    auto* help = new QPushButton(QStringLiteral("Help"), frameCmd_);
    help->setObjectName(QStringLiteral("CommandHelp"));
    Place(help, 2160, 0, 975, 440);
    for (QPushButton* b : {ok, cancel, help}) {
        b->setFont(bold);
        b->setAutoDefault(false);
    }
    connect(ok, &QPushButton::clicked, this, &ModeSelect::OKClick);
    connect(cancel, &QPushButton::clicked, this, &ModeSelect::reject);
    connect(help, &QPushButton::clicked, this, [] { MHelp::HelpShowContext(kHelpContext); });

    MHelp::HelpContextSet(this, kHelpContext);
    MCommon::FormSetup(this, -1, 0, 0, 0);

    const int last = MBandsModes::Table().ModeCount();
    for (int row = 1; row <= last; ++row)
        if (ModeOffered(row, AnyGroup))
            ++offered_;
    buttons_.reserve(offered_);
    rows_.reserve(offered_);
    ModeButtonsCreate();
    // Connected after the pages exist, since adding the first tab already makes it current and
    // would run TabClick while building.
    connect(tabs_, &QTabWidget::currentChanged, this, &ModeSelect::TabClick);
}

// The table's rows stand in blocks: modes up to iModeCountADIF, designators up to
// iModeCountBuiltIn, custom modes after that. With counts 10, 12 and 14, rows 11 and 12 are
// refused in any group, and rows 13 and 14 belong to GroupCustom unless they are aliases. A row
// outside the table or an unknown group gives false.
bool ModeSelect::ModeOffered(int row, int group)
{
    const MBandsModes::Tables& t = MBandsModes::Table();
    if (row < 1 || row > t.ModeCount())
        return false;
    const bool builtIn = row <= t.iModeCountBuiltIn;
    bool admitted = false;
    switch (group) {
    case AnyGroup: admitted = true; break;
    case GroupCW: admitted = builtIn && GroupType(row) == MBandsModes::TypeCW; break;
    case GroupPhone: admitted = builtIn && GroupType(row) == MBandsModes::TypePhone; break;
    case GroupData: admitted = builtIn && GroupType(row) == MBandsModes::TypeData; break;
    case GroupCustom: admitted = !builtIn; break;
    default: break;
    }
    if (!admitted)
        return false;
    // Aliases and emission designators are other names of offered rows.
    const bool designator = row > t.iModeCountADIF && row <= t.iModeCountBuiltIn;
    return !t.bModeAlias[row] && !designator;
}

QFrame* ModeSelect::PageAdd(int page)
{
    // Made without a parent; addTab gives it to the tab widget, which owns it from then on. Page n
    // sits at tab index n - 1.
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("FrameModes"));
    frame->setProperty("index", page);
    frame->setFrameShape(QFrame::NoFrame);
    tabs_->addTab(frame, QStringLiteral("Page ") + QString::number(page));
    return frame;
}

void ModeSelect::ModeButtonsCreate()
{
    const MBandsModes::Tables& t = MBandsModes::Table();
    const int last = t.ModeCount();
    QFont bold = font();
    bold.setBold(true);

    const int columnWidth = ColumnWidth(bold);
    int line = 1, column = 1, page = 1, left = kFirstLeft, greatestTop = 0, greatestLeft = 0;
    QString previousSubmode;
    QFrame* frame = PageAdd(page);
    for (int group = GroupCW; group <= GroupCustom; ++group) {
        bool firstOfGroup = true;
        for (int row = 1; row <= last; ++row) {
            if (!ModeOffered(row, group))
                continue;
            const int i = int(buttons_.size()) + 1;
            const QString& submode = t.sModeSubmode[row];
            if (line > 1) {
                // An empty line before the head of a family of submodes, after a family has ended, and
                // before the custom modes.
                const bool headsFamily =
                    submode.isEmpty() && row < last && t.sModeName[row + 1] == t.sModeName[row];
                const bool familyEnded = submode.isEmpty() && !previousSubmode.isEmpty();
                const bool customStart = group == GroupCustom && firstOfGroup;
                if (headsFamily || familyEnded || customStart)
                    ++line;
            }
            int top = 0;
            // A gap can also push line from 14 to 15; the button then heads the next column and
            // the gap is dropped.
            if (line > kLinesPerColumn) {
                if (column == kColumnsPerPage) {
                    ++page;
                    frame = PageAdd(page);
                    left = kFirstLeft;
                    column = 1;
                } else {
                    left += columnWidth;
                    ++column;
                }
                previousSubmode.clear();
                line = 1;
                top = kFirstTop;
            } else {
                top = (line - 1) * kLineHeight + kFirstTop;
            }

            // Radio buttons exclude one another among children of the same parent, so within a
            // page and not across pages.
            auto* button = new QRadioButton(frame);
            button->setObjectName(QStringLiteral("OptionMode") + QString::number(i));
            button->setFont(bold);
            button->setText(Caption(row));
            Place(button, left, top, columnWidth, kLineHeight);
            buttons_ << button;
            rows_ << row;
            pages_ << page;

            previousSubmode = submode;
            // Taken over all pages, so the window fits the largest one and keeps its size when the
            // page changes.
            greatestTop = std::max(greatestTop, top);
            greatestLeft = std::max(greatestLeft, left);
            ++line;
            firstOfGroup = false;
        }
    }

    // The tab strip around the pages, the buttons below it, and the window around both.
    const int tabWidth = Twips::ToPixelsX(greatestLeft + columnWidth + 240);
    // The first measure leaves 300 twips for the tab strip (780 less 480); where the real strip is
    // taller, the second one wins and the lowest button stays in view.
    const int tabHeight = std::max(Twips::ToPixelsY(greatestTop + 780),
                                   tabs_->tabBar()->sizeHint().height() + Twips::ToPixelsY(greatestTop + 480));
    tabs_->setGeometry(Twips::ToPixelsX(120), Twips::ToPixelsY(180), tabWidth, tabHeight);
    const int cmdTop = tabs_->geometry().bottom() + 1 + Twips::ToPixelsY(180);
    const int width = tabWidth + Twips::ToPixelsX(240);
    frameCmd_->move((width - frameCmd_->width()) / 2, cmdTop);
    setFixedSize(width, cmdTop + frameCmd_->height() + Twips::ToPixelsY(180));
    tabs_->setCurrentIndex(0);
}

void ModeSelect::TabClick()
{
    // Choosing a page clears every choice.
    for (QRadioButton* b : buttons_) {
        // A checked button that is auto-exclusive ignores setChecked(false), so exclusivity is
        // lifted while it is cleared.
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
}

int ModeSelect::Run()
{
    return Ui::RunModal(*this, [this](const QString& text) { TextAnswer(text); });
}

void ModeSelect::TextAnswer(const QString& text)
{
    const int row = MBandsModes::ModeFind(text);
    // A row without a button, such as an alias, gives -1 from indexOf, and the choice stays as it
    // was.
    const int i = row > 0 ? int(rows_.indexOf(row)) : -1;
    if (i < 0)
        return;
    // The page comes first: changing it runs TabClick, which would clear a button checked before.
    tabs_->setCurrentIndex(pages_[i] - 1);
    buttons_[i]->setChecked(true);
}

// Sends an acceptance that does not come from the OK button through the same check, so the dialog
// stays open while no mode is chosen.
void ModeSelect::accept()
{
    OKClick();
}

void ModeSelect::reject()
{
    // Cancel and the close box both hand back no mode.
    iModeIndex = 0;
    QDialog::reject();
}

void ModeSelect::OKClick()
{
    iModeIndex = 0;
    for (int i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i]->isChecked()) {
            iModeIndex = rows_[i];
            break;
        }
    }
    if (iModeIndex > 0) {
        // The base call is named because this class's accept() leads back to OKClick and would
        // recurse.
        QDialog::accept();
        return;
    }
    MMsgBox::ErrorMessageShow(QStringLiteral("No mode selected. Select a mode or choose Cancel"), nullptr,
                              QStringLiteral("Select Mode"), 48);
}
