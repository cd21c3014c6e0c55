/*
 * Shows the U.S. counties as one list and hands back the state code and county name of the
 * selected line. The constructor builds the lines along with parallel lists: lineState_ and
 * lineCounty_ are indexed by line, while rowLine_ leads from a county row to its line. Typing in
 * the state box runs StateJump, which uses rowLine_ to select the state's first county.
 * SelectClick copies the choice into the result fields, and CountyListSelect reads them once the
 * modal run has ended.
 */
#include "refdata/CountyList.h"
#include "core/LogWindowLink.h"

#include "core/MCommon.h"
#include "core/MFormSetup.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "platform/RtError.h"
#include "platform/Ui.h"
#include "refdata/ListPick.h"
#include "refdata/MCounties.h"
#include "refdata/MStates.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CountyList::CountyList(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CountyList"));
    setWindowTitle(QStringLiteral(" U.S. County List"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    box_ = new QListWidget(this);
    box_->setObjectName(QStringLiteral("CountyBox"));
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(9.75);
    box_->setFont(font);
    box_->setSelectionMode(QAbstractItemView::SingleSelection);
    box_->setMinimumSize(300, 280);

    auto* frame = new QGroupBox(this);
    auto* label = new QLabel(QStringLiteral("Move to first county in state:"), frame);
    label->setObjectName(QStringLiteral("StateLabel"));
    stateText_ = new QLineEdit(frame);
    stateText_->setObjectName(QStringLiteral("StateText"));
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(label);
    frameLayout->addWidget(stateText_);

    select_ = new QPushButton(QStringLiteral("&Select"), this);
    select_->setObjectName(QStringLiteral("CmdSelect"));
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel_->setObjectName(QStringLiteral("CmdCancel"));
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("CmdHelp"));
    // No button is the default either, so Enter in the state box doesn't close the dialog while a
    // state is being typed.
    for (QPushButton* b : {select_, cancel_, help})
        b->setAutoDefault(false);
    connect(select_, &QPushButton::clicked, this, &CountyList::SelectClick);
    connect(cancel_, &QPushButton::clicked, this, &CountyList::CancelClick);
    connect(help, &QPushButton::clicked, this, [] { MHelp::HelpShowContext(kHelpContext); });
    connect(box_, &QListWidget::itemDoubleClicked, this, &CountyList::SelectClick);
    connect(stateText_, &QLineEdit::textChanged, this, &CountyList::StateJump);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(frame);
    buttons->addStretch();
    buttons->addWidget(select_);
    buttons->addWidget(cancel_);
    buttons->addWidget(help);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(box_);
    layout->addLayout(buttons);

    // One line per county row; Alaska's boroughs follow its last district. Each line keeps its state and
    // county, and each row its line, so that neither has to be read back from the line's text.
    const MCounties::Lists& lists = MCounties::Data();
    const MStates::Tables& states = MStates::Table();
    const int alaska = states.iStateAlaska;
    QStringList lines;
    // County rows count from 1, so the list needs one element more than there are counties.
    rowLine_.fill(0, lists.iCountyCount + 1);
    auto addLine = [&](const QString& code, const QString& county) {
        lines << code + QLatin1Char(' ') + county;
        lineState_ << code;
        lineCounty_ << county;
    };
    for (int row = 1; row <= lists.iCountyCount; ++row) {
        const int state = lists.iCountyState[row];
        // The first row after Alaska's districts triggers the boroughs, so this relies on Alaska's
        // rows standing together. The boroughs have no county row and get no element in rowLine_.
        if (row > 1 && alaska > 0 && lists.iCountyState[row - 1] == alaska && state != alaska)
            for (int b = 1; b <= lists.BoroughCount(); ++b)
                addLine(states.sStateCode[alaska].toUpper(), lists.sAlaskaBorough[b]);
        rowLine_[row] = int(lines.size());
        // A state number outside the table gives an empty code instead of a read outside it;
        // CountyListSelect treats an empty code as no choice.
        const QString code = state >= 1 && state <= MStates::kStateCount ? states.sStateCode[state].toUpper() : QString();
        addLine(code, lists.sCountyName[row]);
    }
    box_->addItems(lines);

    bOKFlag = false;
    SetDisplayType(1, QString());
    MHelp::HelpContextSet(this, kHelpContext);
    MCommon::FormSetup(this, -1, 0, 0, 0);
}

void CountyList::SetDisplayType(int iDisplayType, const QString& sInitialState)
{
    const bool select = iDisplayType == 2;
    select_->setText(select ? QStringLiteral("&Select") : QStringLiteral("E&xit"));
    // A hidden button cannot be pressed: it is disabled along with hiding it.
    cancel_->setVisible(select);
    cancel_->setEnabled(select);
    // A changed text runs StateJump at once, so the lines and rowLine_ must be complete before a
    // state is passed in. This is why the constructor calls this method only after filling the
    // box.
    stateText_->setText(sInitialState);
    stateText_->setCursorPosition(int(sInitialState.size()));
}

// The button's caption is the only record of the display type. The text compared here must stay
// the same as the one SetDisplayType sets, or the dialog would take itself for a browsing one.
bool CountyList::SelectMode() const
{
    return select_->text() == QLatin1String("&Select");
}

// The whole line has to match, apart from case and outer blanks: "tx harris" selects "TX Harris",
// while "TX" matches no full line and goes to the state box, where it runs StateJump.
void CountyList::TextAnswer(const QString& text)
{
    const QString wanted = text.trimmed();
    for (int line = 0; line < box_->count(); ++line) {
        if (box_->item(line)->text().compare(wanted, Qt::CaseInsensitive) == 0) {
            ListPick::SelectLine(box_, line);
            return;
        }
    }
    stateText_->setText(text);
}

void CountyList::accept()
{
    SelectClick();
}

void CountyList::reject()
{
    // Esc presses Cancel when the dialog selects, Exit when it browses.
    if (SelectMode())
        CancelClick();
    else
        SelectClick();
}

void CountyList::closeEvent(QCloseEvent* event)
{
    // The window's close box hands nothing back.
    bOKFlag = false;
    // The override would run SelectClick while browsing and set bOKFlag again, so the base method
    // is called directly.
    QDialog::reject();
    event->accept();
}

void CountyList::StateJump()
{
    const int state = MStates::StateIndexGet(stateText_->text(), QString(), QStringLiteral("W"));
    // While the text doesn't give a state, as may happen halfway through typing, the selection
    // stays where it is.
    if (state < 1 || state > MStates::kStateCount)
        return;
    // This is a county row, not a line: rowLine_ has to translate it, since the boroughs shift the
    // lines after Alaska.
    const int first = MCounties::Data().iStateFirstCounty[state];
    if (first < 1 || first >= rowLine_.size())
        return;
    ListPick::SelectLine(box_, rowLine_[first], true);
}

void CountyList::SelectClick()
{
    const int line = ListPick::SelectedLine(box_);
    if (SelectMode() && line < 0) {
        MMsgBox::ErrorMessageShow(
            QStringLiteral("No entry selected in list.  Click on an entry or use 'Move to' to select an entry."),
            nullptr, QStringLiteral("Select County"), 48);
        return;
    }
    // Browsing may end without a selection; both results are then empty although bOKFlag is set,
    // and CountyListSelect answers false because of the empty state.
    sState = line >= 0 ? lineState_[line] : QString();
    sCounty = line >= 0 ? lineCounty_[line] : QString();
    bOKFlag = true;
    // Plain accept() is overridden to call this method and would never end.
    QDialog::accept();
}

void CountyList::CancelClick()
{
    bOKFlag = false;
    QDialog::reject();
}

namespace MCounties {

bool CountyListSelect(int iDisplayType, QString& county, QString& state, QWidget* owner)
{
    // state serves as input and output, so its starting value must be saved before it is cleared.
    const QString initialState = state.toUpper().trimmed();
    county.clear();
    state.clear();
    bool result = false;
    try {
        CountyList dialog(owner);
        dialog.SetDisplayType(iDisplayType, initialState);
        if (owner)
            MFormSetup::FormCenterOnOwner(&dialog, owner);
        Ui::RunModal(dialog, [&dialog](const QString& text) { dialog.TextAnswer(text); });
        if (dialog.bOKFlag) {
            state = dialog.sState;
            if (!state.isEmpty()) {
                county = dialog.sCounty;
                result = true;
            }
        }
    } catch (const RtException&) {
        // A runtime error while the dialog is built or run ends as if nothing had been chosen and
        // doesn't reach the caller.
        result = false;
    }
    // Placed after the catch block, so the log window's pointer goes back to normal after an error
    // as well.
    LogWindowLink::Current().SetMousePointer(LogWindowLink::PointerNormal);
    return result;
}

}  // namespace MCounties
