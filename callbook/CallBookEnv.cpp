/*
 * A modal dialog that chooses the callbook source and edits its logins, disk location and the
 * option to use it for locations. The constructor builds the controls, fills them from TavoInfo
 * and connects the radio buttons to TypeSelect, which keeps the choice and the enabled boxes in
 * step. SaveClick makes its checks, copies the controls back to TavoInfo and writes the
 * configuration. Until then TavoInfo is unchanged, so Cancel has nothing to undo. The type travels
 * as a text code that TypeSelect reads and TypeChosen produces.
 */
#include "callbook/CallBookEnv.h"

#include "callbook/MCallbook.h"
#include "core/FormControls.h"
#include "core/MCommon.h"
#include "core/MFormSetup.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/TavoInfo.h"
#include "platform/Ui.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QFrame* Separator(QWidget* parent, const char* name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QLabel* Label(QWidget* parent, const char* name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// A login row pair (label, box) twice, indented below its option.
QGridLayout* LoginGrid(QLabel* idLabel, QLineEdit* id, QLabel* passwordLabel, QLineEdit* password)
{
    auto* grid = new QGridLayout;
    grid->setContentsMargins(24, 0, 0, 0);
    grid->addWidget(idLabel, 0, 0);
    grid->addWidget(id, 0, 1);
    grid->addWidget(passwordLabel, 1, 0);
    grid->addWidget(password, 1, 1);
    // The empty third column takes all spare width, so the labels and boxes stay together at the
    // left.
    grid->setColumnStretch(2, 1);
    return grid;
}

}  // namespace

// The order matters: the font comes before the controls that are measured in it, the controls
// before the layouts that place them, and the stored values before the click handlers.
CallBookEnv::CallBookEnv(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CallBookEnv"));
    setWindowTitle(QStringLiteral(" Callbook"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont bold(QStringLiteral("MS Sans Serif"));
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    // Set before any child exists, because Box computes its minimum width from the font it
    // inherits from the dialog.
    setFont(bold);

    auto* frame = new QGroupBox(QStringLiteral("Callbook Type"), this);
    frame->setObjectName(QStringLiteral("FrameCallbook"));
    auto* group = new QButtonGroup(this);
    optionNone_ = Option("OptionNone", QStringLiteral("None"));
    optionQRZXML_ = Option("OptionQRZXML", QStringLiteral("QRZ XML Data  (subscription required, see help)"));
    optionQV5ZKXML_ = Option("OptionQV5ZKXML", QStringLiteral("QV5ZK XML Data  (USA and Canada only)"));
    optionHamQTHXML_ = Option("OptionHamQTHXML", QStringLiteral("HamQTH XML Data"));
    optionCallBook_ = Option("OptionCallBook", QStringLiteral("CallBook, Inc."));
    optionQRZ_ = Option("OptionQRZ", QStringLiteral("QRZ II"));
    optionBuck_ = Option("OptionBuck", QStringLiteral("Buckmaster"));
    // Option creates the buttons as children of the dialog; here they move into the frame that
    // shows them. The button group makes them exclusive, so checking one clears the others.
    for (QRadioButton* option : {optionNone_, optionQRZXML_, optionQV5ZKXML_, optionHamQTHXML_, optionCallBook_,
                                 optionQRZ_, optionBuck_}) {
        option->setParent(frame);
        group->addButton(option);
    }
    labelQRZID_ = Label(frame, "LabelQRZID", QStringLiteral("User ID"));
    labelQRZPassword_ = Label(frame, "LabelQRZPassword", QStringLiteral("Password"));
    labelHamQTHID_ = Label(frame, "LabelHamQTHID", QStringLiteral("Callsign"));
    labelHamQTHPassword_ = Label(frame, "LabelHamQTHPassword", QStringLiteral("Password"));
    textQRZID_ = Box("TextQRZID", false);
    textQRZPassword_ = Box("TextQRZPassword", true);
    textHamQTHID_ = Box("TextHamQTHID", false);
    textHamQTHPassword_ = Box("TextHamQTHPassword", true);
    textCallbookPath_ = Box("TextCallbookPath", false);
    for (QLineEdit* box : {textQRZID_, textQRZPassword_, textHamQTHID_, textHamQTHPassword_, textCallbookPath_})
        box->setParent(frame);

    // The three disk callbooks share one row and, below it, a single location box, since only one
    // of them can be chosen.
    auto* drives = new QHBoxLayout;
    drives->addWidget(optionCallBook_);
    drives->addWidget(optionQRZ_);
    drives->addWidget(optionBuck_);
    drives->addStretch(1);
    auto* location = new QHBoxLayout;
    location->setContentsMargins(24, 0, 0, 0);
    location->addWidget(new QLabel(QStringLiteral("Callbook Location"), frame));
    // The label was created inside the addWidget call with no variable of its own, so it is
    // reached through the layout to get its object name.
    location->itemAt(0)->widget()->setObjectName(QStringLiteral("LabelLoc"));
    location->addWidget(textCallbookPath_, 1);

    auto* stack = new QVBoxLayout(frame);
    stack->addWidget(optionNone_);
    stack->addWidget(Separator(frame, "LineNone"));
    stack->addWidget(optionQRZXML_);
    stack->addLayout(LoginGrid(labelQRZID_, textQRZID_, labelQRZPassword_, textQRZPassword_));
    stack->addWidget(Separator(frame, "LineQRZ"));
    stack->addWidget(optionQV5ZKXML_);
    stack->addWidget(Separator(frame, "LineQV5ZK"));
    stack->addWidget(optionHamQTHXML_);
    stack->addLayout(LoginGrid(labelHamQTHID_, textHamQTHID_, labelHamQTHPassword_, textHamQTHPassword_));
    stack->addWidget(Separator(frame, "LineHamQTH"));
    stack->addLayout(drives);
    stack->addLayout(location);

    checkHeadings_ = new QCheckBox(QStringLiteral("Use callbook for locations (see help)"), this);
    checkHeadings_->setObjectName(QStringLiteral("CheckHeadings"));
    QPushButton* save = FormControls::Button(this, QStringLiteral("&Save"), QStringLiteral("CommandSave"), true);
    QPushButton* cancel = FormControls::Button(this, QStringLiteral("&Cancel"), QStringLiteral("CommandCancel"));
    QPushButton* help = FormControls::HelpButton(this, kHelpContext);
    MHelp::HelpContextSet(this, kHelpContext);
    connect(save, &QPushButton::clicked, this, &CallBookEnv::SaveClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("FrameButtons"));
    auto* buttonsLayout = new QVBoxLayout(buttons);
    auto* headingsRow = new QHBoxLayout;
    headingsRow->addStretch(1);
    headingsRow->addWidget(checkHeadings_);
    headingsRow->addStretch(1);
    buttonsLayout->addLayout(headingsRow);
    buttonsLayout->addLayout(FormControls::CentredRow({save, cancel, help}));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(buttons);
    // The dialog is held at the size its layout asks for, so it follows its contents and the user
    // cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const TavoInfo& info = TavoInfo::Current();
    MCommon::FormSetup(this, -1, 0, 0, 0);
    textCallbookPath_->setText(info.sCallbookLocation);
    textQRZID_->setText(info.sCallbookQRZUserID);
    textQRZPassword_->setText(info.sCallbookQRZPassword);
    textHamQTHID_->setText(info.sCallbookHamQTHUserID);
    textHamQTHPassword_->setText(info.sCallbookHamQTHPassword);
    checkHeadings_->setChecked(info.bCallbookHeadings);
    // This comes after the texts are filled in and sets both the checked button and the enabled
    // boxes. An empty or unknown stored type ends up as None.
    TypeSelect(info.sCallbookType);

    // The codes may be in any case, as TypeSelect converts them to upper case. "None" matches no
    // branch there and so falls through to the None button.
    const struct {
        QRadioButton* option;
        const char* type;
    } kClicks[] = {{optionNone_, "None"},       {optionQRZXML_, "QRZ-XML"}, {optionQV5ZKXML_, "QV5ZK-XML"},
                   {optionHamQTHXML_, "HAMQTH-XML"}, {optionCallBook_, "Horse"}, {optionQRZ_, "QRZ"},
                   {optionBuck_, "Buck"}};
    // The clicked signal comes only from the user, not from setChecked, so the setChecked inside
    // TypeSelect does not call the handler again. Each lambda holds its own copy of the type
    // because kClicks is gone once the constructor returns.
    for (const auto& click : kClicks)
        connect(click.option, &QRadioButton::clicked, this,
                [this, type = QString::fromLatin1(click.type)] { TypeSelect(type); });
    // The cursor goes to the end of each text without selecting it, so typing adds to the stored
    // value instead of replacing it.
    for (QLineEdit* box : {textQRZID_, textQRZPassword_, textHamQTHID_, textHamQTHPassword_, textCallbookPath_})
        box->end(false);
}

QRadioButton* CallBookEnv::Option(const char* name, const QString& caption)
{
    auto* option = new QRadioButton(caption, this);
    option->setObjectName(QLatin1String(name));
    return option;
}

QLineEdit* CallBookEnv::Box(const char* name, bool password)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(QLatin1String(name));
    // The box is at least as wide as 22 letters x in the current font, so its width follows the
    // font and not a pixel count.
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 22);
    if (password)
        box->setEchoMode(QLineEdit::Password);
    return box;
}

// The dialog lives on the stack for one modal run. Nothing is returned, because SaveClick has
// already stored the settings when the user accepts.
void CallBookEnv::ShowFor(QWidget* owner)
{
    CallBookEnv dialog(owner);
    MFormSetup::FormCenterOnOwner(&dialog, owner);
    Ui::RunModal(dialog);
}

// Checks the button for a type code, ignoring case, and enables only the boxes that this type
// uses. It serves both the stored type at start-up and later clicks. TypeChosen is its inverse, so
// a new type needs a branch in both, a button and an entry in kClicks.
void CallBookEnv::TypeSelect(const QString& sType)
{
    const QString type = sType.toUpper();
    QRadioButton* on = optionNone_;
    if (type == QLatin1String("QRZ-XML"))
        on = optionQRZXML_;
    else if (type == QLatin1String("QV5ZK-XML"))
        on = optionQV5ZKXML_;
    else if (type == QLatin1String("HAMQTH-XML"))
        on = optionHamQTHXML_;
    else if (type == QLatin1String("HORSE"))
        on = optionCallBook_;
    else if (type == QLatin1String("QRZ"))
        on = optionQRZ_;
    else if (type == QLatin1String("BUCK"))
        on = optionBuck_;
    on->setChecked(true);
    // Disabled boxes keep their text, so switching between types and back loses no login.
    // QV5ZK-XML has no login boxes and leaves both groups disabled.
    for (QWidget* w : {static_cast<QWidget*>(textQRZID_), static_cast<QWidget*>(labelQRZID_),
                       static_cast<QWidget*>(textQRZPassword_), static_cast<QWidget*>(labelQRZPassword_)})
        w->setEnabled(on == optionQRZXML_);
    for (QWidget* w : {static_cast<QWidget*>(textHamQTHID_), static_cast<QWidget*>(labelHamQTHID_),
                       static_cast<QWidget*>(textHamQTHPassword_), static_cast<QWidget*>(labelHamQTHPassword_)})
        w->setEnabled(on == optionHamQTHXML_);
    textCallbookPath_->setEnabled(on == optionCallBook_ || on == optionQRZ_ || on == optionBuck_);
}

// Gives the code of the checked button in upper case, the form that TypeSelect compares with. None
// gives an empty string, which SaveClick uses to tell that no callbook is chosen.
QString CallBookEnv::TypeChosen() const
{
    if (optionQRZXML_->isChecked())
        return QStringLiteral("QRZ-XML");
    if (optionQV5ZKXML_->isChecked())
        return QStringLiteral("QV5ZK-XML");
    if (optionHamQTHXML_->isChecked())
        return QStringLiteral("HAMQTH-XML");
    if (optionCallBook_->isChecked())
        return QStringLiteral("HORSE");
    if (optionQRZ_->isChecked())
        return QStringLiteral("QRZ");
    if (optionBuck_->isChecked())
        return QStringLiteral("BUCK");
    return {};
}

void CallBookEnv::SaveClick()
{
    // These three are the Internet callbooks, for which using the callbook for locations can be
    // slow. With a disk callbook or None the question is skipped.
    const bool service = optionQRZXML_->isChecked() || optionQV5ZKXML_->isChecked() || optionHamQTHXML_->isChecked();
    // The box appears only when both conditions hold, as && stops at the first false one. Any
    // answer but OK returns with the dialog open and nothing stored, so the user can clear the
    // option.
    if (checkHeadings_->isChecked() && service &&
        Ui::MsgBox(QStringLiteral("Setting \"Use Callbook for Locations\" with Internet callbooks\r\n"
                                  "may cause delays during packet spots,log imports, etc.\r\n\r\n"
                                  "See the help section \"On-Line Callbooks\" for more details.\r\n\r\n"
                                  "Would you like to continue with this option set?"),
                   Ui::OKCancel | Ui::Exclamation, QStringLiteral("Callbook Options")) != Ui::OK)
        return;

    // Every check comes before the first option is stored.
    const QString type = TypeChosen();
    QString location = textCallbookPath_->text();
    // Only these two need a bare drive. The location for "HORSE" may be a full path and is stored
    // as typed, as is whatever the disabled box holds for the other types.
    if (type == QLatin1String("QRZ") || type == QLatin1String("BUCK")) {
        QString drive = location.toUpper();
        // One trailing backslash is accepted and dropped: "e:\" becomes "E:", while "C:\CALLS" is
        // still too long and is refused.
        if (drive.endsWith(QLatin1Char('\\')))
            drive.chop(1);
        // The size is tested first, so the two index accesses below are reached only with exactly
        // two characters.
        if (drive.size() != 2 || drive[0] < QLatin1Char('A') || drive[0] > QLatin1Char('Z') ||
            drive[1] != QLatin1Char(':')) {
            MMsgBox::ErrorMessageShow(
                QStringLiteral("For the QRZ and Buckmaster callbooks the location must be a drive name (like C: or E:)"),
                nullptr, QStringLiteral("Callbook Location"), 48);
            // The focus goes to the faulty box and the dialog stays open, with all other entries
            // kept.
            textCallbookPath_->setFocus();
            return;
        }
        location = drive;
    }

    TavoInfo& info = TavoInfo::Current();
    // All logins are stored whatever the type, so those of a service not in use are still there
    // when it is chosen again. Spaces around IDs and passwords are trimmed, as they easily slip in
    // when pasting.
    info.sCallbookType = type;
    info.sCallbookLocation = location;
    info.sCallbookQRZUserID = textQRZID_->text().trimmed();
    info.sCallbookQRZPassword = textQRZPassword_->text().trimmed();
    info.sCallbookHamQTHUserID = textHamQTHID_->text().trimmed();
    info.sCallbookHamQTHPassword = textHamQTHPassword_->text().trimmed();
    // The option is stored as off when the type is None, even if the box is ticked, since there is
    // no callbook to take locations from.
    info.bCallbookHeadings = checkHeadings_->isChecked() && !type.isEmpty();
    // The cache and the XML sessions are reset after the new type and logins are in TavoInfo, so
    // that a lookup made from here on does not carry on with results or a session of the old
    // settings.
    MCallbook::CallbookCacheReset();
    MCallbook::XmlSessionsEnd();
    info.ConfigWrite();
    // Closing comes last; the early returns above skip it and so leave the dialog open.
    accept();
}
