/*
 * Shows the IOTA list in a box, searches its island names and hands back the index of the chosen
 * line. IOTAListSelect makes sure the list is loaded, builds the dialog, sets its mode, runs it
 * and then reads bOKFlag and iIOTAIndex. The list must be loaded before the dialog is built,
 * because the constructor copies it into the box once. Box lines count from 0 and list entries
 * from 1, so line n stands for entry n + 1 throughout, and the box must keep the order of the
 * list.
 */
#include "refdata/IOTAForm.h"
#include "core/LogWindowLink.h"

#include "core/MCommon.h"
#include "core/MFormSetup.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/TavoInfo.h"
#include "platform/RtError.h"
#include "platform/Ui.h"
#include "refdata/ListPick.h"
#include "refdata/MIota.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

IOTAForm::IOTAForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("IOTAForm"));
    setWindowTitle(QStringLiteral(" Islands-On-The-Air"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    box_ = new QListWidget(this);
    box_->setObjectName(QStringLiteral("IOTABox"));
    QFont font(QStringLiteral("Courier"));
    // The style hint asks for a typewriter face when Courier is not installed.
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(9.75);
    box_->setFont(font);
    box_->setSelectionMode(QAbstractItemView::SingleSelection);
    box_->setMinimumSize(380, 280);

    auto* frame = new QGroupBox(QStringLiteral("Match Name"), this);
    guessText_ = new QLineEdit(frame);
    guessText_->setObjectName(QStringLiteral("GuessText"));
    guess_ = new QPushButton(QStringLiteral("&Match"), frame);
    guess_->setObjectName(QStringLiteral("CmdGuess"));
    // Enter runs the search, and pressing it again goes on to the next match. The other buttons
    // have autoDefault off so that they do not take over Enter when they get the focus.
    guess_->setDefault(true);
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->addWidget(guessText_);
    frameLayout->addWidget(guess_);

    exit_ = new QPushButton(QStringLiteral("&Select"), this);
    exit_->setObjectName(QStringLiteral("CmdIOTAExit"));
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel_->setObjectName(QStringLiteral("CmdIOTACancel"));
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("CmdHelp"));
    for (QPushButton* b : {exit_, cancel_, help})
        b->setAutoDefault(false);
    connect(exit_, &QPushButton::clicked, this, &IOTAForm::ExitClick);
    connect(cancel_, &QPushButton::clicked, this, &IOTAForm::CancelClick);
    connect(help, &QPushButton::clicked, this, [] { MHelp::HelpShowContext(kHelpContext); });
    connect(guess_, &QPushButton::clicked, this, &IOTAForm::GuessClick);
    // New text starts a new search as far as the caption goes. "Match" and "Next" run the same
    // code, which continues from the selected line either way.
    connect(guessText_, &QLineEdit::textChanged, this, [this] { guess_->setText(QStringLiteral("&Match")); });
    connect(box_, &QListWidget::itemDoubleClicked, this, [this] {
        if (SelectMode())
            ExitClick();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exit_);
    buttons->addWidget(cancel_);
    buttons->addWidget(help);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box_);
    layout->addWidget(frame);
    layout->addLayout(buttons);

    const MIota::List& list = MIota::Data();
    QStringList lines;
    for (int i = 1; i <= list.iIOTACount; ++i)
        lines << list.sIOTARef[i] + QLatin1Char(' ') + list.sIOTAName[i];
    box_->addItems(lines);

    bOKFlag = false;
    // Starts in browse mode; this also replaces the "&Select" caption given above, which
    // SelectMode() would read as selecting.
    SetDisplayType(1);
    MHelp::HelpContextSet(this, kHelpContext);
    MCommon::FormSetup(this, -1, 0, 0, 0);
}

void IOTAForm::SetDisplayType(int iDisplayType)
{
    const bool select = iDisplayType == 2;
    // The caption is the only record of the mode: SelectMode() compares it with "&Select", so the
    // two texts must be changed together.
    exit_->setText(select ? QStringLiteral("&Select") : QStringLiteral("E&xit"));
    // A hidden button cannot be pressed: it is disabled along with hiding it.
    cancel_->setVisible(select);
    cancel_->setEnabled(select);
}

bool IOTAForm::SelectMode() const
{
    return exit_->text() == QLatin1String("&Select");
}

void IOTAForm::TextAnswer(const QString& text)
{
    const int index = MIota::IOTAToIndex(text.trimmed());
    if (index > 0) {
        ListPick::SelectLine(box_, index - 1);
        return;
    }
    guessText_->setText(text);
    GuessClick();
}

void IOTAForm::accept()
{
    ExitClick();
}

void IOTAForm::reject()
{
    // Esc presses Cancel when the dialog selects, Exit when it browses.
    if (SelectMode())
        CancelClick();
    else
        ExitClick();
}

void IOTAForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Done after the base class has handled the event, so that typing goes straight into the
    // search field.
    guessText_->setFocus();
}

void IOTAForm::closeEvent(QCloseEvent* event)
{
    // The window's close box hands nothing back.
    bOKFlag = false;
    // Calls the base class directly: the override would run ExitClick when browsing and set
    // bOKFlag again.
    QDialog::reject();
    event->accept();
}

void IOTAForm::ExitClick()
{
    const int line = ListPick::SelectedLine(box_);
    // Only selecting demands a line. Exit while browsing may go on with none.
    if (SelectMode() && line < 0) {
        MMsgBox::ErrorMessageShow(
            QStringLiteral("No entry selected in list.  Click on an entry or use 'Match' to select an entry."),
            nullptr, QStringLiteral("IOTA"), 48);
        return;
    }
    // Without a selection, -1 + 1 gives 0, the value for none. A line selected while browsing is
    // handed back in the same way as one chosen with Select.
    iIOTAIndex = line + 1;
    bOKFlag = true;
    QDialog::accept();
}

void IOTAForm::CancelClick()
{
    bOKFlag = false;
    QDialog::reject();
}

void IOTAForm::GuessClick()
{
    const QString text = guessText_->text().trimmed();
    if (text.isEmpty()) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Fill in part of an island name first!"), nullptr,
                                  QStringLiteral("Match IOTA"), 48);
        return;
    }
    const MIota::List& list = MIota::Data();
    // The smaller count keeps line within the box and line + 1 within the list. With a count of 0
    // the loop does not run, so there is no division by zero in i % count.
    const int count = std::min(list.iIOTACount, int(box_->count()));
    const QString wanted = text.toUpper();
    // From the entry after the selected one round to the selected one itself.
    int i = ListPick::SelectedLine(box_) + 1;  // 0-based line before the start; -1 + 1 = first line
    for (int visited = 0; visited < count; ++visited, ++i) {
        const int line = i % count;
        // Both sides are in upper case, so the match ignores case and may lie anywhere in the
        // name.
        if (list.sIOTAName[line + 1].toUpper().contains(wanted)) {
            ListPick::SelectLine(box_, line);
            guess_->setText(QStringLiteral("&Next"));
            return;
        }
    }
    // A failed search is reported in the window title with a beep instead of a message box; the
    // selection stays where it was.
    setWindowTitle(QStringLiteral(" Couldn't find '") + text + QStringLiteral("'."));
    guessText_->setFocus();
    MMsgBox::BeepPlay(TavoInfo::Current().lLogBeepType);
}

namespace MIota {

bool IOTAListSelect(int iDisplayType, int& index, QWidget* owner)
{
    // Set first so that a failed load, a cancelled dialog or an error during loading leaves the
    // caller with 0.
    index = 0;
    bool result = false;
    try {
        if (Data().iIOTACount == 0) {
            LogWindowLink::Current().SetMousePointer(LogWindowLink::PointerBusy);
            const bool loaded = IOTAListLoad();
            // Restored before the result is tested, because the early return skips the restore at
            // the end. That last one covers an RtException thrown while the pointer is busy.
            LogWindowLink::Current().SetMousePointer(LogWindowLink::PointerNormal);
            if (!loaded)
                return false;
        }
        IOTAForm dialog(owner);
        dialog.SetDisplayType(iDisplayType);
        if (owner)
            MFormSetup::FormCenterOnOwner(&dialog, owner);
        Ui::RunModal(dialog, [&dialog](const QString& text) { dialog.TextAnswer(text); });
        if (dialog.bOKFlag) {
            index = dialog.iIOTAIndex;
            // bOKFlag alone is not enough: Exit without a selection sets it with index 0, which
            // this range check turns into false.
            result = index >= 1 && index <= Data().iIOTACount;
        }
    } catch (const RtException&) {
        result = false;
    }
    LogWindowLink::Current().SetMousePointer(LogWindowLink::PointerNormal);
    return result;
}

}  // namespace MIota
