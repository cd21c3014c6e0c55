/*
 * Edits the program's callsign exception list in a window that doesn't block its owner. New and
 * Delete change the list returned by oDXCallsigns() at once and set bChanged, and each line
 * carries the number of its list entry, so its text is not parsed. Closing leads to Finish, which
 * writes the list to the file and reads it back if something changed. Cancel first restores the
 * list and clears bChanged, so that the close which follows writes nothing.
 */
#include "refdata/CallsignList.h"

#include "core/MCommon.h"
#include "core/MFiles.h"
#include "core/MFormSetup.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/MPrompt.h"
#include "platform/Ui.h"
#include "refdata/CountryList.h"
#include "refdata/DXCallsigns.h"
#include "refdata/ListPick.h"
#include "refdata/MPrefixes.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Loading on Cancel, saving and reading back all use this one name, so they work on the same file.
const QString kListFile = QStringLiteral("DXCalls.ini");

// The QPointer turns null by itself when the window is deleted, so ShowFor and Loaded don't hand
// out a dangling pointer after WA_DeleteOnClose has taken effect.
QPointer<CallsignList>& Instance()
{
    static QPointer<CallsignList> instance;
    return instance;
}
}  // namespace

CallsignList::CallsignList(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CallsignList"));
    setWindowTitle(QStringLiteral(" Callsign List"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    box_ = new QListWidget(this);
    box_->setObjectName(QStringLiteral("CallsignBox"));
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(9.75);
    box_->setFont(font);
    box_->setSelectionMode(QAbstractItemView::SingleSelection);
    box_->setMinimumSize(420, 280);

    auto* add = new QPushButton(QStringLiteral("&New"), this);
    add->setObjectName(QStringLiteral("CmdAdd"));
    auto* remove = new QPushButton(QStringLiteral("&Delete"), this);
    remove->setObjectName(QStringLiteral("CmdDelete"));
    auto* exit = new QPushButton(QStringLiteral("E&xit"), this);
    exit->setObjectName(QStringLiteral("CmdExit"));
    exit->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("CmdCancel"));
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("CmdHelp"));
    // Qt makes push buttons in a dialog autoDefault, by which a focused button takes over the
    // Enter key. Turning that off leaves Enter to Exit.
    for (QPushButton* b : {add, remove, cancel, help})
        b->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &CallsignList::AddClick);
    connect(remove, &QPushButton::clicked, this, &CallsignList::DeleteClick);
    connect(exit, &QPushButton::clicked, this, &CallsignList::close);
    connect(cancel, &QPushButton::clicked, this, &CallsignList::CancelClick);
    connect(help, &QPushButton::clicked, this, [] { MHelp::HelpShowContext(kHelpContext); });

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add, remove, exit, cancel, help})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box_);
    layout->addLayout(buttons);

    bChanged = false;
    const DXCallsigns& list = oDXCallsigns();
    // The copy must be taken before the first edit: CancelClick falls back on it when the file
    // can't be read.
    snapshot_ = std::make_unique<DXCallsigns>(list);
    // Entries count from 1. Those without a country row above 0 get no line, so a line's position
    // can't stand for its entry number; LineAdd stores the number with the line.
    for (int i = 1; i <= list.Count(); ++i)
        if (list.DXIndex(i) > 0)
            LineAdd(i);

    MHelp::HelpContextSet(this, kHelpContext);
    MCommon::FormSetup(this, -1, 0, 0, 0);
}

// After an ordinary close finished_ is already set and the call does nothing; it matters when the
// window is destroyed without a close event.
CallsignList::~CallsignList()
{
    // A window torn down with its owner still writes its changes.
    Finish();
}

// An open window is reused and keeps its first parent; the owner of a later call only serves for
// centring. The window deletes itself on close, so the returned pointer must not be kept beyond
// that.
CallsignList* CallsignList::ShowFor(QWidget* owner)
{
    QPointer<CallsignList>& instance = Instance();
    if (!instance) {
        instance = new CallsignList(owner);
        instance->setAttribute(Qt::WA_DeleteOnClose);
    }
    if (owner)
        MFormSetup::FormCenterOnOwner(instance, owner);
    instance->show();
    instance->raise();
    instance->activateWindow();
    return instance;
}

CallsignList* CallsignList::Loaded()
{
    return Instance();
}

// The padding makes columns in the fixed-pitch font: counted from 0, the prefix starts at
// character 13 and the name at 22. leftJustified doesn't cut, so a call longer than 12 characters
// pushes the rest to the right. A row outside 1 to iCountryCount leaves prefix and name blank
// instead of reading outside the tables.
QString CallsignList::ListLine(const QString& call, int row)
{
    const MPrefixes::Tables& t = MPrefixes::Table();
    const bool known = row >= 1 && row <= t.iCountryCount;
    const QString prefix = known ? t.sCountryPrefix[row] : QString();
    const QString name = known ? t.sCountryName[row] : QString();
    return call.leftJustified(12) + QLatin1Char(' ') + prefix.leftJustified(8) + QLatin1Char(' ') + name;
}

void CallsignList::LineAdd(int entry)
{
    const DXCallsigns& list = oDXCallsigns();
    auto* item = new QListWidgetItem(ListLine(list.DXCallsign(entry), list.DXIndex(entry)), box_);
    item->setData(Qt::UserRole, entry);
}

void CallsignList::reject()
{
    CancelClick();
}

// The base class handler must not be called: it runs reject(), which is Cancel here, and the close
// box would then drop the changes.
void CallsignList::closeEvent(QCloseEvent* event)
{
    // Closing by any means writes the changes (Cancel has already dropped them).
    Finish();
    QDialog::done(QDialog::Accepted);
    event->accept();
}

void CallsignList::AddClick()
{
    QString call;
    if (!MPrompt::PromptText(QStringLiteral("Enter Callsign"), QStringLiteral("Callsign"), call, 100, kHelpContext,
                             this))
        return;
    // Capitals come before the checks, so the duplicate test and the new entry both use the same
    // spelling.
    call = call.trimmed().toUpper();
    if (call.isEmpty())
        return;
    if (!DXCallsigns::CallFits(call)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("The call '") + call +
                                      QStringLiteral("' can't be kept in the callsign list: a call there may not "
                                                     "hold a blank or \"=\" nor begin with \"[\" or \";\""),
                                  nullptr, QStringLiteral("Add Callsign"), 48);
        return;
    }
    DXCallsigns& list = oDXCallsigns();
    if (list.CallsignListToIndex(call) > 0) {
        MMsgBox::ErrorMessageShow(
            QStringLiteral("The call '") + call + QStringLiteral("' is already in the list, delete the old entry first"),
            nullptr, QStringLiteral("Add Callsign"), 48);
        return;
    }
    int row = 0;
    // Nothing has been added yet at this point, so leaving the picker without a country needs no
    // undo.
    if (!MDX::CountryListSelect(2, row, this))
        return;
    // The line follows the entry only when the list took it (a full list says so itself).
    if (!list.CallsignListAdd(call, row))
        return;
    // The new entry is taken to be the last one, numbered Count(), and its line the last in the
    // box.
    LineAdd(list.Count());
    ListPick::SelectLine(box_, box_->count() - 1);
    bChanged = true;
}

void CallsignList::DeleteClick()
{
    const int line = ListPick::SelectedLine(box_);
    const QString title = QStringLiteral("Delete Callsign");
    if (line < 0) {
        MMsgBox::ErrorMessageShow(QStringLiteral("No entry selected"), nullptr, title, 48);
        return;
    }
    const QString text = box_->item(line)->text();
    // The second button, No, is the default, so a hasty Enter keeps the entry.
    const int answer = Ui::MsgBox(QStringLiteral("Are you sure you want to delete the entry:\r\n\r\n") + text,
                                  Ui::YesNo | Ui::Question | Ui::DefaultButton2, title);
    if (answer != Ui::Yes)
        return;
    // The line names its own entry: its text is only what the operator reads.
    QListWidgetItem* item = box_->takeItem(line);
    oDXCallsigns().CallsignListDeleteEntry(item->data(Qt::UserRole).toInt());
    // takeItem hands the item over to the caller, so it has to be deleted here, after its entry
    // number has been read.
    delete item;
    bChanged = true;
}

void CallsignList::CancelClick()
{
    if (bChanged) {
        // The list in use goes back to the one in the file; without a readable file, to the one the
        // window opened with.
        DXCallsigns& list = oDXCallsigns();
        if (!list.CallsignListLoad(kListFile) && snapshot_)
            list = *snapshot_;
    }
    // This has to come before close(): closeEvent calls Finish, which would otherwise write the
    // list just restored.
    bChanged = false;
    close();
}

void CallsignList::Finish()
{
    if (finished_)
        return;
    // Set before any work, because closeEvent and the destructor both call this method: the list
    // is written, or a failure reported, at most once.
    finished_ = true;
    if (!bChanged)
        return;
    bChanged = false;
    DXCallsigns& list = oDXCallsigns();
    if (!list.CallsignListSave(kListFile)) {
        // Reading the old file back would lose the changes: they stay in use, and the operator is told.
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't write callsign list file '") +
                                      MFiles::AppFilePath(kListFile, false) + QLatin1Char('\''),
                                  nullptr, QStringLiteral("Save Callsign List"), 48);
        return;
    }
    list.CallsignListLoad(kListFile);
}
