/*
 * Lets the operator browse the countries or pick one of them. Three inputs lead to CountryShow,
 * which selects a line and builds the caption: a click in the list, a search of the names, and a
 * guess from a typed call. The selected line is the only state the result is taken from, and
 * ExitClick turns it into iCountryIndex and bOKFlag. CountryListSelect runs the dialog modally and
 * reads those two afterwards. Line numbers count from 0 and country rows from 1, so the code
 * converts between them by one.
 */
#include "refdata/CountryList.h"

#include "core/MCommon.h"
#include "core/MFormSetup.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "platform/Ui.h"
#include "refdata/ListPick.h"
#include "refdata/MBearing.h"
#include "refdata/MPrefixes.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The padded prefix column lines up only in a fixed-pitch font; the TypeWriter hint makes Qt look
// for another one when Courier isn't installed.
QFont ListFont()
{
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(9.75);
    return font;
}
}  // namespace

CountryList::CountryList(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CountryList"));
    setWindowTitle(QStringLiteral(" DXCC Country List"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    box_ = new QListWidget(this);
    box_->setObjectName(QStringLiteral("CountryBox"));
    box_->setFont(ListFont());
    box_->setSelectionMode(QAbstractItemView::SingleSelection);
    box_->setMinimumSize(320, 260);

    auto* guess = new QGroupBox(QStringLiteral("Guess Country from Call or Prefix"), this);
    guess->setObjectName(QStringLiteral("GuessFrame"));
    callText_ = new QLineEdit(guess);
    callText_->setObjectName(QStringLiteral("CallText"));
    auto* guessLayout = new QVBoxLayout(guess);
    guessLayout->addWidget(callText_);

    auto* search = new QGroupBox(QStringLiteral("Search Country Names"), this);
    search->setObjectName(QStringLiteral("FrameSearch"));
    countryText_ = new QLineEdit(search);
    countryText_->setObjectName(QStringLiteral("CountryText"));
    next_ = new QPushButton(QStringLiteral("&Next"), search);
    next_->setObjectName(QStringLiteral("CommandNext"));
    next_->setDefault(true);
    next_->setEnabled(false);
    matchMessage_ = new QLabel(search);
    matchMessage_->setObjectName(QStringLiteral("MatchMessage"));
    auto* searchLayout = new QGridLayout(search);
    searchLayout->addWidget(countryText_, 0, 0);
    searchLayout->addWidget(next_, 0, 1);
    searchLayout->addWidget(matchMessage_, 1, 0, 1, 2);

    exit_ = new QPushButton(QStringLiteral("E&xit"), this);
    exit_->setObjectName(QStringLiteral("CmdCtyExit"));
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel_->setObjectName(QStringLiteral("CmdCtyCancel"));
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("CmdHelp"));
    // With autoDefault off, these buttons don't take Enter away from Next, so Enter in the search
    // box steps through the matches. While Next is disabled, Enter does nothing.
    for (QPushButton* b : {exit_, cancel_, help})
        b->setAutoDefault(false);

    connect(exit_, &QPushButton::clicked, this, &CountryList::ExitClick);
    connect(cancel_, &QPushButton::clicked, this, &CountryList::CancelClick);
    connect(help, &QPushButton::clicked, this, [] { MHelp::HelpShowContext(kHelpContext); });
    connect(box_, &QListWidget::itemSelectionChanged, this, &CountryList::LineClicked);
    // A double click is a shortcut for Select. While browsing it must not close the window, hence
    // the test of the display type.
    connect(box_, &QListWidget::itemDoubleClicked, this, [this] {
        if (iDisplayType == 2 && ListPick::SelectedLine(box_) >= 0)
            ExitClick();
    });
    connect(countryText_, &QLineEdit::textChanged, this, &CountryList::NameSearchChanged);
    connect(next_, &QPushButton::clicked, this, &CountryList::NextClick);
    connect(callText_, &QLineEdit::textChanged, this, &CountryList::CallChanged);

    auto* side = new QVBoxLayout;
    side->addWidget(guess);
    side->addWidget(search);
    side->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(exit_);
    buttons->addWidget(cancel_);
    buttons->addWidget(help);
    side->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(box_);
    layout->addLayout(side);

    // One line per country row, in row order, so that line k - 1 is row k. Deleted countries are listed
    // with their "*" main prefixes.
    const MPrefixes::Tables& t = MPrefixes::Table();
    QStringList lines;
    for (int row = 1; row <= t.iCountryCount; ++row)
        lines << t.sCountryPrefix[row].leftJustified(8) + t.sCountryName[row];
    box_->addItems(lines);

    bOKFlag = false;
    iCountryIndex = 0;
    // Browsing is the starting state; CountryListSelect sets the caller's type afterwards, before
    // the dialog is shown.
    SetDisplayType(1);
    MHelp::HelpContextSet(this, kHelpContext);
    MCommon::FormSetup(this, -1, 0, 0, 0);
}

void CountryList::SetDisplayType(int iTheDisplayType)
{
    iDisplayType = iTheDisplayType;
    const bool select = iTheDisplayType == 2;
    exit_->setText(select ? QStringLiteral("&Select") : QStringLiteral("E&xit"));
    // A hidden button cannot be pressed: it is disabled along with hiding it.
    cancel_->setVisible(select);
    cancel_->setEnabled(select);
}

// The names are put in capitals but text is not, so the caller has to pass capitals or nothing
// will match. An empty text counts as no match, although contains() would find it in every name.
void CountryList::CountryNameSearch(const QString& text, int& position, int& count)
{
    count = 0;
    if (text.isEmpty())
        return;
    const MPrefixes::Tables& t = MPrefixes::Table();
    const int rows = t.iCountryCount;
    int first = 0;
    int row = position;
    // The loop goes round all rows even after a hit, because count must be the total. With 5 rows
    // and position 3 it visits 4, 5, 1, 2, 3: the current row comes last, so a sole match is found
    // again. Position 0 starts at row 1.
    for (int visited = 0; visited < rows; ++visited) {
        row = row >= rows ? 1 : row + 1;
        if (t.sCountryName[row].toUpper().contains(text)) {
            ++count;
            if (first == 0)
                first = row;
        }
    }
    if (first > 0)
        position = first;
}

void CountryList::CountryShow(int row, const QString& call, CallbookInfoRef& lookup)
{
    const MPrefixes::Tables& t = MPrefixes::Table();
    if (row <= 0 || row > t.iCountryCount)
        return;
    // Selecting a line fires itemSelectionChanged, and LineClicked would then run a nested
    // CountryShow with an empty call. The flag holds it off while the dialog itself makes the
    // selection.
    selecting_ = true;
    ListPick::SelectLine(box_, row - 1);
    selecting_ = false;

    // A settings function installed in the seams takes precedence over the program's options.
    const MBearing::Settings s = MBearing::Seams().settings ? MBearing::Seams().settings()
                                                             : MBearing::SettingsFromOptions();
    // Both conditions must hold: with bCallbookIsQRZ set, the callbook isn't used here even if
    // callbook headings are switched on.
    const bool useCallbook = s.bCallbookHeadings && !s.bCallbookIsQRZ;
    int country = row;
    float bearing = 0, distance = 0, latitude = 0, longitude = 0;
    QString caption = QLatin1Char(' ') + t.sCountryPrefix[row];
    // The heading is added only when the call succeeds; otherwise the caption stays at the prefix.
    // The casts cut off decimals without rounding, so a heading of 45.9 is shown as 45. The
    // latitude and longitude handed back aren't used.
    if (MBearing::BearingFromCall(call, country, bearing, distance, useCallbook, lookup, latitude, longitude,
                                  QString(), QString()))
        caption += QStringLiteral(" - Heading ") + QString::number(qint64(bearing)) + QStringLiteral(", Distance ") +
                   QString::number(qint64(distance)) + (s.bUseKm ? QStringLiteral(" km") : QStringLiteral(" miles"));
    setWindowTitle(caption);
}

// Setting the text runs CallChanged just as typing does, so a recognised call has its country line
// selected when this returns.
void CountryList::TextAnswer(const QString& text)
{
    callText_->setText(text);
}

// Sends a general accept through the selection check, so that in select type the dialog can't be
// accepted without a line.
void CountryList::accept()
{
    ExitClick();
}

void CountryList::reject()
{
    // Esc presses Cancel when the dialog selects, Exit when it browses.
    if (iDisplayType == 2)
        CancelClick();
    else
        ExitClick();
}

void CountryList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    callText_->setFocus();
}

void CountryList::closeEvent(QCloseEvent* event)
{
    // The window's close box hands nothing back.
    iCountryIndex = 0;
    bOKFlag = false;
    // The base method is named on purpose: the override would run ExitClick while browsing and set
    // bOKFlag again.
    QDialog::reject();
    event->accept();
}

void CountryList::ExitClick()
{
    const int line = ListPick::SelectedLine(box_);
    if (iDisplayType == 2 && line < 0) {
        MMsgBox::ErrorMessageShow(
            QStringLiteral("No entry selected in list.  Click on an entry or use a query to select an entry."),
            nullptr, QStringLiteral("Country List"), 48);
        return;
    }
    iCountryIndex = line + 1;
    bOKFlag = true;
    // Plain accept() would be the override above, which calls this method again without end.
    QDialog::accept();
}

void CountryList::CancelClick()
{
    iCountryIndex = 0;
    bOKFlag = false;
    QDialog::reject();
}

void CountryList::LineClicked()
{
    if (selecting_)
        return;
    const int line = ListPick::SelectedLine(box_);
    if (line < 0)
        return;
    CallbookInfoRef lookup;
    // The empty call asks for the heading of the country itself, so a click in the list replaces a
    // caption made for a typed call.
    CountryShow(line + 1, QString(), lookup);
}

void CountryList::NameSearchChanged()
{
    // Each change of the text starts again before row 1, so the first match in list order is
    // shown. With matches in rows 12, 40 and 77 this shows 12, and Next then goes to 40, 77 and
    // back to 12.
    iMatchPosition = 0;
    const QString text = countryText_->text().trimmed().toUpper();
    int count = 0;
    CountryNameSearch(text, iMatchPosition, count);
    if (count > 0) {
        CallbookInfoRef lookup;
        CountryShow(iMatchPosition, QString(), lookup);
    }
    if (text.isEmpty())
        matchMessage_->clear();
    else if (count == 0)
        matchMessage_->setText(QStringLiteral("No matches"));
    else if (count == 1)
        matchMessage_->setText(QStringLiteral("1 match"));
    else
        matchMessage_->setText(QString::number(count) + QStringLiteral(" matches"));
    // With a single match Next would only find the same row again.
    next_->setEnabled(count >= 2);
}

void CountryList::NextClick()
{
    const QString text = countryText_->text().trimmed().toUpper();
    // iMatchPosition is 0 when the last change of text found nothing, and there is then no row to
    // go on from.
    if (iMatchPosition > 0 && !text.isEmpty()) {
        int count = 0;
        CountryNameSearch(text, iMatchPosition, count);
        CallbookInfoRef lookup;
        CountryShow(iMatchPosition, QString(), lookup);
    }
    // A click on Next moves the focus there; giving it back lets the operator go on typing.
    countryText_->setFocus();
}

void CountryList::CallChanged()
{
    const QString call = callText_->text().trimmed().toUpper();
    CallbookInfoRef lookup;
    // This runs at each change of the text, so a half-typed call is looked up too. If no country
    // is found, the last selection and caption stay as they are.
    const int row = MPrefixes::CallsignToPrefixIndex(call, QString(), false, lookup);
    if (row > 0)
        CountryShow(row, call, lookup);
}

namespace MDX {

bool CountryListSelect(int iTheDisplayType, int& row, QWidget* owner)
{
    // Set first, so that a cancelled dialog hands back 0 whatever the caller passed in.
    row = 0;
    CountryList dialog(owner);
    dialog.SetDisplayType(iTheDisplayType);
    if (owner)
        MFormSetup::FormCenterOnOwner(&dialog, owner);
    Ui::RunModal(dialog, [&dialog](const QString& text) { dialog.TextAnswer(text); });
    if (!dialog.bOKFlag)
        return false;
    row = dialog.iCountryIndex;
    // Exit sets bOKFlag even without a selected line; the row is then 0 and this range check makes
    // the answer false.
    return row >= 1 && row <= MPrefixes::Table().iCountryCount;
}

}  // namespace MDX
