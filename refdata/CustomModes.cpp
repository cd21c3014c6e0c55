/*
 * Builds the dialog over the mode table of MBandsModes and keeps its drop-down in step with that
 * table. The constructor fills the list once from the rows after the built-in ones. From then on
 * New and Delete change the table and the list side by side and finish with RefreshModes, which
 * takes the count from the table and the selection from the list, so both changes must be made
 * before it runs. OK and accept() both end in SaveClick, which calls ConfigWrite and closes.
 */
#include "refdata/CustomModes.h"

#include "core/MCommon.h"
#include "core/MFormSetup.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/TavoInfo.h"
#include "platform/Twips.h"
#include "platform/Ui.h"
#include "refdata/CustomModeAdd.h"
#include "refdata/MBandsModes.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Places a control at a designed place in twips: left, top, width, height.
void Place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(Twips::ToPixelsX(left), Twips::ToPixelsY(top), Twips::ToPixelsX(width), Twips::ToPixelsY(height));
}

// The word shown in brackets after a mode's name. Another type gives an empty word, so the line
// ends in " ()" and DeleteClick still finds where the name stops.
QString TypeWord(int type)
{
    switch (type) {
    case MBandsModes::TypePhone: return QStringLiteral("Phone");
    case MBandsModes::TypeCW: return QStringLiteral("CW");
    case MBandsModes::TypeData: return QStringLiteral("Data");
    default: return QString();
    }
}
}  // namespace

CustomModes::CustomModes(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CustomModes"));
    setWindowTitle(QStringLiteral(" Custom Modes"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    setFont(font);
    setFixedSize(Twips::ToPixelsX(4125), Twips::ToPixelsY(3750));

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("ModesFrame"));
    Place(frame, 180, 120, 3735, 2355);
    // A drop-down whose text can be set ("(None)") but not typed into.
    modesList_ = new QComboBox(frame);
    modesList_->setObjectName(QStringLiteral("ModesList"));
    modesList_->setEditable(true);
    modesList_->setInsertPolicy(QComboBox::NoInsert);
    modesList_->lineEdit()->setReadOnly(true);
    modesList_->installEventFilter(this);
    modesList_->lineEdit()->installEventFilter(this);
    // The designed positions count from the dialog's corner, but a child of the frame is placed
    // from the frame's corner, so the frame's own 180 and 120 are taken off: 720 - 180 = 540.
    Place(modesList_, 720 - 180, 420 - 120, 2355, 315);
    auto* add = new QPushButton(QStringLiteral("&New"), frame);
    add->setObjectName(QStringLiteral("CmdNew"));
    Place(add, 600 - 180, 1740 - 120, 1095, 375);
    auto* remove = new QPushButton(QStringLiteral("&Delete"), frame);
    remove->setObjectName(QStringLiteral("CmdDelete"));
    // Enter presses Delete. The loop below turns autoDefault off for the other buttons, so that
    // none of them takes over the default role when it gets the focus.
    remove->setDefault(true);
    Place(remove, 2100 - 180, 1740 - 120, 1095, 375);

    customCount_ = new QLabel(this);
    customCount_->setObjectName(QStringLiteral("CustomCount"));
    customCount_->setAlignment(Qt::AlignCenter);
    Place(customCount_, 180, 2700, 3675, 255);
    auto* save = new QPushButton(QStringLiteral("&OK"), this);
    save->setObjectName(QStringLiteral("CmdSave"));
    Place(save, 780, 3180, 1095, 375);
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("CmdHelp"));
    Place(help, 2280, 3180, 1095, 375);
    for (QPushButton* b : {add, save, help})
        b->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &CustomModes::NewClick);
    connect(remove, &QPushButton::clicked, this, &CustomModes::DeleteClick);
    connect(save, &QPushButton::clicked, this, &CustomModes::SaveClick);
    connect(help, &QPushButton::clicked, this, [] { MHelp::HelpShowContext(kHelpContext); });

    MHelp::HelpContextSet(this, kHelpContext);
    MCommon::FormSetup(this, -1, 0, 0, 0);

    const MBandsModes::Tables& t = MBandsModes::Table();
    // Rows count from 1 with the built-in modes first: with 10 built in and 12 in all, rows 11 and
    // 12 are listed.
    for (int row = t.iModeCountBuiltIn + 1; row <= t.ModeCount(); ++row)
        modesList_->addItem(t.sModeName[row] + QStringLiteral(" (") + TypeWord(t.iModeType[row]) + QLatin1Char(')'));
    RefreshModes();
}

void CustomModes::ShowFor(QWidget* owner)
{
    CustomModes dialog(owner);
    if (owner)
        MFormSetup::FormCenterOnOwner(&dialog, owner);
    Ui::RunModal(dialog);
}

void CustomModes::RefreshModes()
{
    const MBandsModes::Tables& t = MBandsModes::Table();
    const int n = t.ModeCount() - t.iModeCountBuiltIn;
    // 0 gives "No custom modes", 1 gives "1 custom mode" and 3 gives "3 custom modes".
    customCount_->setText((n == 0 ? QStringLiteral("No") : QString::number(n)) + QStringLiteral(" custom mode") +
                          (n == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" currently defined."));
    if (n <= 0)
        modesList_->setEditText(QStringLiteral("(None)"));
    else
        modesList_->setCurrentIndex(modesList_->count() - 1);
}

void CustomModes::accept()
{
    SaveClick();
}

bool CustomModes::eventFilter(QObject* watched, QEvent* event)
{
    // Typing into the list is discarded: the operator can only pick from the drop-down.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Arrow keys carry no text, and Enter and Backspace carry a control character, so these
        // pass on to the normal handling.
        if (!key->text().isEmpty() && key->text().at(0).isPrint())
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CustomModes::NewClick()
{
    CustomModeAdd add(this);
    Ui::RunModal(add, [&add](const QString& text) { add.TextAnswer(text); });
    // The dialog is closed by now but still alive on the stack, so its fields can be read.
    // DeleteClick brings a list line to the same trimmed upper-case form.
    const QString name = add.ModeName()->text().trimmed().toUpper();
    if (name.isEmpty())
        return;
    // CW is the fallback when neither Data nor Phone is checked.
    int type = MBandsModes::TypeCW;
    if (add.ModeData()->isChecked())
        type = MBandsModes::TypeData;
    else if (add.ModePhone()->isChecked())
        type = MBandsModes::TypePhone;
    MBandsModes::ModeAdd(name, QString(), type, QString(), false);
    modesList_->addItem(name + QStringLiteral(" (") + TypeWord(type) + QLatin1Char(')'));
    RefreshModes();
}

void CustomModes::DeleteClick()
{
    const QString title = QStringLiteral("Custom Modes");
    if (modesList_->count() == 0) {
        MMsgBox::ErrorMessageShow(QStringLiteral("No custom modes to delete"), nullptr, title, 48);
        return;
    }
    const int item = modesList_->currentIndex();
    if (item < 0) {
        MMsgBox::ErrorMessageShow(QStringLiteral("No mode selected"), nullptr, title, 48);
        return;
    }
    QString name = modesList_->itemText(item).trimmed().toUpper();
    // Cuts off the type word that was added for display: "OLIVIA (DATA)" has " (" at 6, which
    // leaves "OLIVIA". ModeDelete goes by this name, not by a row number.
    const qsizetype open = name.indexOf(QStringLiteral(" ("));
    if (open > 0)
        name = name.left(open);
    MBandsModes::ModeDelete(name);
    modesList_->removeItem(item);
    RefreshModes();
}

void CustomModes::SaveClick()
{
    TavoInfo::Current().ConfigWrite();
    // The base class is named on purpose: a plain accept() would call the override, which calls
    // SaveClick again without end.
    QDialog::accept();
}
