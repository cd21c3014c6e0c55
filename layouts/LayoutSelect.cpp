/*
 * Lets the operator choose a stored layout and change, create, copy or delete it. ShowChooser
 * keeps one window alive and fills its list from LayoutServer; the buttons then act on the name
 * selected in that list. Modify, New and Copy end in LayoutServer::LayoutEditor, which opens the
 * editor through a function in Seams and hides the chooser. Closing the window empties the slot
 * and then calls LabelsEnvReturn if it is set.
 */
#include "layouts/LayoutSelect.h"

#include "core/FormControls.h"
#include "core/MCommon.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/MPrompt.h"
#include "layouts/LayoutServer.h"
#include "platform/Ui.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("Layouts");
const QString kNone = QStringLiteral("(None)");
constexpr int kHelpCustomLayouts = 1148;

QPointer<LayoutSelect>& Slot()
{
    static QPointer<LayoutSelect> window;
    return window;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // With auto-default off, Return on a focused button doesn't click it but reaches the window's
    // keyPressEvent, which closes the chooser.
    button->setAutoDefault(false);
    return button;
}

// Where a new name goes in a list that keeps "(None)" first and the names in code-unit order.
int SortedRow(const QComboBox* list, const QString& name)
{
    // Starts behind "(None)": with "(None)", "A" and "C" in the list, "B" goes to row 2. The
    // comparison is case-sensitive, so "b" comes after "Z". In an empty list the final min brings
    // the row back to 0.
    int row = 1;
    while (row < list->count() && QString::compare(list->itemText(row), name) < 0)
        ++row;
    return std::min(row, list->count());
}

}  // namespace

LayoutSelect::Links& LayoutSelect::Seams()
{
    // Functions supplied from elsewhere in the program. GetLayoutName and LabelsEnvReturn may stay
    // unset and are then passed over; LayoutEditor throws without EditorShow.
    static Links links;
    return links;
}

LayoutSelect* LayoutSelect::Loaded()
{
    return Slot().data();
}

LayoutSelect* LayoutSelect::ShowChooser()
{
    // A chooser that exists, even hidden behind the editor, is shown again with its list as it
    // stands; Load runs only for a new one.
    if (!Slot()) {
        auto* chooser = new LayoutSelect;
        if (!chooser->Load()) {
            // The slot hasn't been set yet, so after a failed load the next call starts with a
            // fresh window.
            chooser->deleteLater();
            return nullptr;
        }
        Slot() = chooser;
    }
    Slot()->show();
    Slot()->raise();
    Slot()->activateWindow();
    return Slot().data();
}

LayoutSelect::LayoutSelect()
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("LayoutSelect"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral(" Create/Modify Custom Layout"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    setFont(font);

    auto* frame = new QGroupBox(this);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(new QLabel(QStringLiteral("Layout Name"), frame), 0, 0, 1, 2);
    LayoutNames = new QComboBox(frame);
    LayoutNames->setObjectName(QStringLiteral("LayoutNames"));
    LayoutNames->setMinimumContentsLength(20);
    grid->addWidget(LayoutNames, 1, 0, 1, 2);
    CmdModify = Button(frame, "CmdModify", QStringLiteral("&Modify"));
    CmdNew = Button(frame, "CmdNew", QStringLiteral("&New"));
    CmdCopy = Button(frame, "CmdCopy", QStringLiteral("C&opy"));
    CmdDelete = Button(frame, "CmdDelete", QStringLiteral("&Delete"));
    grid->addWidget(CmdModify, 2, 0);
    grid->addWidget(CmdNew, 2, 1);
    grid->addWidget(CmdCopy, 3, 0);
    grid->addWidget(CmdDelete, 3, 1);

    CmdOK = Button(this, "CmdOK", QStringLiteral("&OK"));
    CmdOK->setDefault(true);
    CmdHelp = Button(this, "CmdHelp", QStringLiteral("&Help"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CmdOK);
    buttons->addWidget(CmdHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    FormControls::WidthForTitle(this);

    // activated is sent for the user's choices, not for setCurrentIndex, which is why the methods
    // that change the selection call ButtonsEnable themselves.
    connect(LayoutNames, &QComboBox::activated, this, [this] { ButtonsEnable(); });
    connect(CmdModify, &QPushButton::clicked, this, [this] { LayoutModify(); });
    connect(CmdNew, &QPushButton::clicked, this, [this] { LayoutCreate(false); });
    connect(CmdCopy, &QPushButton::clicked, this, [this] { LayoutCreate(true); });
    connect(CmdDelete, &QPushButton::clicked, this, [this] { LayoutDelete(); });
    connect(CmdOK, &QPushButton::clicked, this, &QWidget::close);
    connect(CmdHelp, &QPushButton::clicked, this, [] { MHelp::HelpShowContext(kHelpCustomLayouts); });
    MHelp::HelpContextSet(this, kHelpCustomLayouts);
}

bool LayoutSelect::Load()
{
    return MMsgBox::Guarded(QStringLiteral("Couldn't load layout form"), kTitle, [this] {
        MCommon::FormSetup(this, -1, 0, 0, 0);
        const QString chosen = Seams().GetLayoutName ? Seams().GetLayoutName() : QString();
        // If the names can't be read the form still opens, since the result below doesn't depend
        // on them.
        if (LayoutServer::Get().LayoutDBGetLayoutNames(LayoutNames, chosen))
            ButtonsEnable();
        return true;
    });
}

void LayoutSelect::ButtonsEnable()
{
    // Modify, Copy and Delete need a real layout; a list of one entry holds no more than "(None)".
    // New is possible at any time.
    const bool chosen = LayoutNames->count() > 1 && LayoutNames->currentText() != kNone;
    CmdModify->setEnabled(chosen);
    CmdCopy->setEnabled(chosen);
    CmdDelete->setEnabled(chosen);
    CmdNew->setEnabled(true);
}

QString LayoutSelect::SelectedLayout(const QString& message)
{
    const QString name = LayoutNames->currentText();
    // Shows the message itself and returns an empty string, so callers need only test for empty
    // and leave.
    if (name.isEmpty() || name == kNone || LayoutNames->count() == 0) {
        MMsgBox::ErrorMessageShow(message, nullptr, kTitle);
        return {};
    }
    return name;
}

void LayoutSelect::LayoutCreate(bool copy)
{
    MMsgBox::Guarded(QStringLiteral("Can't create new layout"), kTitle, [&] {
        // The layout to copy is noted before the prompt, because the selection later moves to the
        // new name.
        QString source;
        if (copy) {
            source = SelectedLayout(QStringLiteral("No layout selected."));
            if (source.isEmpty())
                return false;
        }
        QString name;
        // An empty name would stand for every layout in the table: it is taken as a cancel.
        if (!MPrompt::PromptText(QStringLiteral("New Layout Name"), QStringLiteral("Name"), name, 20, 0, this) ||
            name.isEmpty())
            return false;
        // The search moves the selection along, so the old row is kept and restored when the name
        // turns out to be taken.
        const int previous = LayoutNames->currentIndex();
        for (int row = 0; row < LayoutNames->count(); ++row) {
            LayoutNames->setCurrentIndex(row);
            // Compared without regard to case: "Card" is refused if "CARD" exists. The "(None)"
            // entry is compared too, so it can't become a layout's name.
            if (LayoutNames->itemText(row).toUpper() == name.toUpper()) {
                MMsgBox::ErrorMessageShow(QStringLiteral("You already have a layout named '") + name +
                                              QStringLiteral("'."),
                                          nullptr, kTitle);
                LayoutNames->setCurrentIndex(previous);
                return false;
            }
        }
        const int row = SortedRow(LayoutNames, name);
        LayoutNames->insertItem(row, name);
        LayoutNames->setCurrentIndex(row);
        // A copy gets its rows before the editor opens, so that the editor finds them under the
        // new name. For a new layout, only the list is changed here.
        if (copy && !LayoutServer::Get().LayoutDBCopyLayout(source, name))
            return false;
        ButtonsEnable();
        return LayoutServer::Get().LayoutEditor(name);
    });
}

void LayoutSelect::LayoutModify()
{
    // Read before the guard because its message needs the name; the check for a real selection
    // follows inside.
    const QString name = LayoutNames->currentText();
    MMsgBox::Guarded(QStringLiteral("Can't modify '") + name + QStringLiteral("'."), kTitle, [&] {
        if (SelectedLayout(QStringLiteral("No layout selected")).isEmpty()) {
            LayoutNames->setFocus();
            return false;
        }
        return LayoutServer::Get().LayoutEditor(name);
    });
}

void LayoutSelect::LayoutDelete()
{
    const QString name = LayoutNames->currentText();
    MMsgBox::Guarded(QStringLiteral("Couldn't delete layout records for '") + name + QLatin1Char('\''), kTitle, [&] {
        if (SelectedLayout(QStringLiteral("No layout selected")).isEmpty())
            return false;
        const int answer = Ui::MsgBox(QStringLiteral("Are you sure you want to delete layout '") + name +
                                          QStringLiteral("'?"),
                                      Ui::YesNo | Ui::Question | Ui::DefaultButton2, QStringLiteral("Delete Layout"));
        if (answer == Ui::Yes) {
            // The stored rows go first. If that fails, the entry stays in the list, which then
            // still matches what is stored.
            if (!LayoutServer::Get().LayoutDBDeleteRecords(name))
                return false;
            LayoutNames->removeItem(LayoutNames->currentIndex());
            // If only "(None)" is left it is selected, otherwise the first layout in row 1.
            LayoutNames->setCurrentIndex(LayoutNames->count() == 1 ? 0 : 1);
        }
        ButtonsEnable();
        return true;
    });
}

void LayoutSelect::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LayoutSelect::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // Emptied before LabelsEnvReturn runs, so code called from there finds no chooser loaded and
    // can open a new one.
    if (Slot() == this)
        Slot().clear();
    if (Seams().LabelsEnvReturn)
        Seams().LabelsEnvReturn();
}

bool LayoutServer::LayoutEditor(const QString& sLayoutName)
{
    return MMsgBox::Guarded(QStringLiteral("Can't load '") + sLayoutName + QStringLiteral("' layout records for edit"),
                            kTitle, [&] {
        // The editor is reached through a link, so this code doesn't depend on the editor's class.
        const auto& show = LayoutSelect::Seams().EditorShow;
        if (!show)
            throw RtException(RtErr::ObjectNotSet);
        if (!show(sLayoutName))
            return false;
        // Hidden only after the editor has opened; if it refuses, the chooser stays in view.
        // Hiding instead of closing keeps the list and doesn't trigger LabelsEnvReturn.
        if (LayoutSelect* chooser = LayoutSelect::Loaded())
            chooser->hide();
        // Lets the waiting window events run, so the change of windows can appear before the
        // caller goes on.
        QCoreApplication::processEvents();
        return true;
    });
}
