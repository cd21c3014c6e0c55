/*
 * Edits the keyer's stored options in a modal dialog. The constructor builds the controls and then
 * fills them from the settings. An option group turns a stored code into a checked button and
 * back, so a button's place in its list carries the value. Save parses all seven numbers into
 * locals and compares the two speeds before it writes anything, so a refused Save leaves the
 * stored options as they were. Two click handlers keep dependent controls in step with the WinKey
 * type and the sidetone box, and loading runs them too.
 */
#include "cw/WinKeyEnv.h"

#include "core/MFormSetup.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "cw/CWSettings.h"
#include "cw/MCWSubs.h"
#include "platform/Ui.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kTitle = QStringLiteral("WinKey Options");

// Asks the hook again at each call. The members are dereferenced to read or write an option, so
// assigning through a const copy still changes the stored value.
CWSettings Settings()
{
    return CWLinks::Seams().Settings ? CWLinks::Seams().Settings() : CWSettings{};
}

// A group of option buttons named prefix + first, prefix + first + 1 ...; laid out in one column.
QList<QRadioButton*> Options(QGroupBox* group, const char* prefix, int first, const QStringList& captions)
{
    QList<QRadioButton*> buttons;
    auto* column = new QVBoxLayout(group);
    // The group box is the parent of its buttons, and Qt makes radio buttons with the same parent
    // exclude one another. Each group therefore keeps its own choice without a QButtonGroup.
    for (int i = 0; i < captions.size(); ++i) {
        auto* button = new QRadioButton(captions[i], group);
        button->setObjectName(QString::fromLatin1(prefix) + QString::number(first + i));
        column->addWidget(button);
        buttons << button;
    }
    return buttons;
}

// The reverse of Choose: position plus first gives the stored code, so the third button of a group
// numbered from 1 gives 3. With no button checked it answers the group's first code.
int Chosen(const QList<QRadioButton*>& buttons, int first)
{
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return first + i;
    return first;
}

// Checks the button for a stored code, or the one for designed when the code has no button. With
// ten buttons numbered from 1, value 3 takes index 2, while 0 or 11 falls back to designed 5 at
// index 4. designed is used without a range check, so it must be the code of an existing button.
void Choose(const QList<QRadioButton*>& buttons, int first, int value, int designed)
{
    const int index = value - first >= 0 && value - first < buttons.size() ? value - first : designed - first;
    buttons[index]->setChecked(true);
}

// The box gets no validator or length limit: whatever is typed stays until SaveClick parses it.
QLineEdit* NumberBox(QGroupBox* group, QGridLayout* grid, int row, const QString& label, const char* name)
{
    auto* box = new QLineEdit(group);
    box->setObjectName(QString::fromLatin1(name));
    grid->addWidget(new QLabel(label, group), row, 0);
    grid->addWidget(box, row, 1);
    return box;
}

QCheckBox* Check(QWidget* parent, QLayout* layout, const QString& caption, const char* name)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    layout->addWidget(box);
    return box;
}
}  // namespace

// Both lists need one entry per sidetone button, in code order, because TypeClick indexes them by
// button position. Code 5, for example, reads 752 for the first keyer and 800 for the second.
QStringList WinKeyEnv::SidetoneCaptions(bool winKey2)
{
    if (winKey2)  // 4000 Hz divided by the code
        return {"4000", "2000", "1333", "1000", "800", "666", "571", "500", "444", "400"};
    return {"3759", "1879", "1252", "940", "752", "625", "535", "469", "417", "375"};
}

// Load comes last because it touches controls from every group; a control created after it would
// still be a null pointer or an empty list there.
WinKeyEnv::WinKeyEnv(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WinKeyEnv"));
    setWindowTitle(QStringLiteral(" WinKey Options"));
    MHelp::HelpContextSet(this, kHelpContext);

    auto group = [this](const QString& caption) { return new QGroupBox(caption, this); };
    QGroupBox* paddle = group(QStringLiteral("Paddle Type"));
    // This group counts from 0, and the order of the captions is the stored code that
    // WinKeyProtocol::ModeByte switches on: Ultimatic is 3 and Bug is 4. Moving a caption would
    // change what the keyer is told.
    paddle_ = Options(paddle, "OptionType", 0, {"None", "Iambic A", "Iambic B", "Ultimatic", "Bug"});
    QGroupBox* dotDash = group(QStringLiteral("Paddle Dot/Dash"));
    dotDash_ = Options(dotDash, "OptionDotDash", 1, {"Normal", "Reverse"});
    QGroupBox* watchdog = group(QStringLiteral("Paddle Watchdog"));
    watchdog_ = Options(watchdog, "OptionWatchdog", 1, {"Enable", "Disable"});
    QGroupBox* autospace = group(QStringLiteral("Autospace"));
    autospace_ = Options(autospace, "OptionAutospace", 1, {"Enable", "Disable"});
    QGroupBox* ctSpace = group(QStringLiteral("CT Spacing"));
    ctSpace_ = Options(ctSpace, "OptionCTSpace", 1, {"Enable", "Disable"});
    framePinout_ = group(QStringLiteral("Pin Assignments"));
    framePinout_->setObjectName(QStringLiteral("FramePinout"));
    // The position here is the code 1 to 4 that WinKeyProtocol::PinByte turns into pin bits; the
    // second caption, for example, is sent as 0x06.
    pinout_ = Options(framePinout_, "OptionPinout", 1,
                      {"3 = Key, 5 = PTT", "3 = Key, 5 = Sidetone", "3 = Key, 5 = Unused", "3 = Unused, 5 = Key"});
    frameOutputs_ = group(QStringLiteral("Enable Outputs"));
    frameOutputs_->setObjectName(QStringLiteral("FrameOutputs"));
    auto* outputs = new QVBoxLayout(frameOutputs_);
    key1Out_ = Check(frameOutputs_, outputs, QStringLiteral("Enable Key 1 Out"), "CheckKey1Out");
    key2Out_ = Check(frameOutputs_, outputs, QStringLiteral("Enable Key 2 Out"), "CheckKey2Out");
    ptt_ = Check(frameOutputs_, outputs, QStringLiteral("Enable PTT"), "CheckPTT");
    sidetoneOut_ = Check(frameOutputs_, outputs, QStringLiteral("Enable Sidetone"), "CheckSidetone");
    paddleOnly_ = Check(frameOutputs_, outputs, QStringLiteral("'Paddle Only' Sidetone"), "CheckPaddleOnly");
    QGroupBox* sidetone = group(QStringLiteral("Sidetone Frequency"));
    // These captions are only a start: Load ends in TypeClick, which relabels the same ten buttons
    // for the stored type.
    sidetone_ = Options(sidetone, "OptionSidetone", 1, SidetoneCaptions(false));

    QGroupBox* weight = group(QStringLiteral("Key Weight"));
    auto* weightGrid = new QGridLayout(weight);
    weight_ = NumberBox(weight, weightGrid, 0, QStringLiteral("Weight"), "TextWeight");
    QGroupBox* ptt = group(QStringLiteral("PTT Timing"));
    auto* pttGrid = new QGridLayout(ptt);
    lead_ = NumberBox(ptt, pttGrid, 0, QStringLiteral("Lead"), "TextLead");
    tail_ = NumberBox(ptt, pttGrid, 1, QStringLiteral("Tail"), "TextTail");
    QGroupBox* timing = group(QStringLiteral("CW Timing"));
    auto* timingGrid = new QGridLayout(timing);
    extend_ = NumberBox(timing, timingGrid, 0, QStringLiteral("Extension"), "TextExtend");
    compensation_ = NumberBox(timing, timingGrid, 1, QStringLiteral("Compensation"), "TextCompensation");
    QGroupBox* pot = group(QStringLiteral("Speed Pot WPM"));
    auto* potGrid = new QGridLayout(pot);
    minWpm_ = NumberBox(pot, potGrid, 0, QStringLiteral("Min"), "TextMinWPM");
    maxWpm_ = NumberBox(pot, potGrid, 1, QStringLiteral("Max"), "TextMaxWPM");
    QGroupBox* type = group(QStringLiteral("WinKey Type"));
    type_ = Options(type, "OptionWKType", 1, {"WinKey", "WinKey 2"});

    auto* save = new QPushButton(QStringLiteral("&Save"), this);
    save->setObjectName(QStringLiteral("CmdSave"));
    save->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("CmdCancel"));
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("CmdHelp"));
    connect(save, &QPushButton::clicked, this, &WinKeyEnv::SaveClick);
    // Escape reaches reject() without passing here, and bSaved is then still false from
    // construction, so both ways out report an unsaved dialog.
    connect(cancel, &QPushButton::clicked, this, [this] {
        bSaved = false;
        reject();
    });
    connect(help, &QPushButton::clicked, this, [] { MHelp::HelpShowContext(kHelpContext); });
    // A click gives one call for the button taken, where toggled would also fire for the button
    // that loses its check.
    for (QRadioButton* button : type_)
        connect(button, &QRadioButton::clicked, this, &WinKeyEnv::TypeClick);
    connect(sidetoneOut_, &QCheckBox::clicked, this, &WinKeyEnv::SidetoneClick);

    auto* column1 = new QVBoxLayout;
    column1->addWidget(paddle);
    column1->addWidget(dotDash);
    column1->addWidget(watchdog);
    auto* column2 = new QVBoxLayout;
    column2->addWidget(autospace);
    column2->addWidget(ctSpace);
    column2->addWidget(framePinout_);
    column2->addWidget(frameOutputs_);  // the two share a place: one is hidden
    auto* column3 = new QVBoxLayout;
    column3->addWidget(sidetone);
    auto* column4 = new QVBoxLayout;
    for (QGroupBox* box : {weight, ptt, timing, pot, type})
        column4->addWidget(box);
    auto* columns = new QHBoxLayout;
    // The stretch at the foot of each column keeps its groups at the top when another column is
    // taller. Adding a column to the row also gives it its parent.
    for (QVBoxLayout* column : {column1, column2, column3, column4}) {
        column->addStretch();
        columns->addLayout(column);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    auto* all = new QVBoxLayout(this);
    all->addLayout(columns);
    all->addLayout(buttons);
    Load();
}

// The dialog lives on the stack and outlasts its modal run, so its flag can still be read
// afterwards. The answer comes from bSaved, not from the result of the run.
bool WinKeyEnv::ShowFor(QWidget* owner)
{
    WinKeyEnv dialog(owner);
    MFormSetup::FormCenterOnOwner(&dialog, owner);
    Ui::RunModal(dialog);
    return dialog.Saved();
}

void WinKeyEnv::Load()
{
    const CWSettings s = Settings();
    // The last argument is the choice shown when the stored code fits no button: Iambic B, the
    // fifth sidetone and the first pin assignment.
    Choose(paddle_, 0, *s.iWinKeyPaddleType, 2);
    Choose(sidetone_, 1, *s.iWinKeySideTone, 5);
    Choose(pinout_, 1, *s.iWinKeyPinout, 1);
    // Reverse is the second button of its pair, while Enable is the first of the other three. That
    // is why true picks index 1 here and index 0 below, and SaveClick must read the same indexes.
    dotDash_[*s.bWinKeyPaddleReverse ? 1 : 0]->setChecked(true);
    watchdog_[*s.bWinKeyPaddleWatchdog ? 0 : 1]->setChecked(true);
    autospace_[*s.bWinKeyAutoSpace ? 0 : 1]->setChecked(true);
    ctSpace_[*s.bWinKeyCTSpace ? 0 : 1]->setChecked(true);
    // Any type other than 0 shows as WinKey 2, though SaveClick itself stores only 0 or 2.
    type_[*s.iWinKeyType != 0 ? 1 : 0]->setChecked(true);
    key1Out_->setChecked(*s.bWinKey2Key1Out);
    key2Out_->setChecked(*s.bWinKey2Key2Out);
    ptt_->setChecked(*s.bWinKey2PTT);
    sidetoneOut_->setChecked(*s.bWinKey2Sidetone);
    paddleOnly_->setChecked(*s.bWinKey2SidetonePaddleOnly);
    const std::pair<QLineEdit*, int> numbers[] = {
        {weight_, *s.iWinKeyWeight}, {lead_, *s.iWinKeyPTTLead}, {tail_, *s.iWinKeyPTTTail},
        {extend_, *s.iWinKeyExtension}, {compensation_, *s.iWinKeyCompensation}, {minWpm_, *s.iWinKeyMinWPM},
        {maxWpm_, *s.iWinKeyMaxWPM},
    };
    for (const auto& [box, value] : numbers) {
        box->setText(QString::number(value));
        box->setCursorPosition(int(box->text().size()));
    }
    // setChecked does not emit clicked, so the handlers have to be called here; otherwise
    // captions, frames and the paddle-only box would not match the loaded values.
    TypeClick();
    SidetoneClick();
}

// Changes only what is shown. The checked sidetone button stays checked, so code 5 remains code 5
// while its caption goes from 752 to 800. The frame that gets hidden keeps its choices, and
// SaveClick stores them too.
void WinKeyEnv::TypeClick()
{
    const bool winKey2 = type_[1]->isChecked();
    const QStringList captions = SidetoneCaptions(winKey2);
    for (int i = 0; i < sidetone_.size(); ++i)
        sidetone_[i]->setText(captions[i]);
    framePinout_->setVisible(!winKey2);
    frameOutputs_->setVisible(winKey2);
}

// Disabling the box leaves its tick alone, so the choice returns when sidetone is enabled again,
// and it is stored even while greyed.
void WinKeyEnv::SidetoneClick()
{
    paddleOnly_->setEnabled(sidetoneOut_->isChecked());
}

// Passes ok back unchanged, so the callers can chain checks and stop at the first that fails. The
// parse has already run by the time this is called.
bool WinKeyEnv::Checked(QLineEdit* box, bool ok, const QString& message)
{
    if (ok)
        return true;
    MMsgBox::ErrorMessageShow(message, nullptr, kTitle, 48);
    box->setFocus();
    box->setCursorPosition(int(box->text().size()));
    return false;
}

// The limits go to the parser, so text that is no number and a number out of range end in the same
// message.
bool WinKeyEnv::Number(QLineEdit* box, int low, int high, const QString& message, int& value)
{
    return Checked(box, MVal::IntegerParse(box->text(), value, low, high), message);
}

// The speed pot's range is typed as every CW speed is: a whole number of words per minute.
bool WinKeyEnv::Speed(QLineEdit* box, const QString& message, int& value)
{
    return Checked(box, MVal::SpeedParse(box->text(), value), message);
}

void WinKeyEnv::SaveClick()
{
    int weight = 0, extension = 0, compensation = 0, lead = 0, tail = 0, minimum = 0, maximum = 0;
    // The order of the tests is the order of complaint, and || ends the chain at the first
    // refusal: with a weight of 5 and a lead of 300, only the weight is reported.
    if (!Number(weight_, 10, 90, QStringLiteral("Weight must be from 10 to 90"), weight) ||
        !Number(extend_, 0, 250, QStringLiteral("Extension must be from 0 to 250"), extension) ||
        !Number(compensation_, 0, 250, QStringLiteral("Compensation must be from 0 to 250"), compensation) ||
        !Number(lead_, 0, 250, QStringLiteral("PTT Lead must be from 0 to 250"), lead) ||
        !Number(tail_, 0, 250, QStringLiteral("PTT Tail must be from 0 to 250"), tail) ||
        !Speed(minWpm_, QStringLiteral("Minimum speed must be from 1 to 99"), minimum) ||
        !Speed(maxWpm_, QStringLiteral("Maximum speed must be from 1 to 99"), maximum))
        return;
    // Equal speeds are refused as well: 20 and 20 fail, 20 and 21 pass.
    // WinKeyProtocol::DefaultsBlock sends the difference as one unsigned byte, so 15 minus 20
    // would go out as 251.
    if (maximum <= minimum) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Maximum speed must greater than minimum speed"), nullptr, kTitle, 48);
        maxWpm_->setFocus();
        maxWpm_->setCursorPosition(int(maxWpm_->text().size()));
        return;
    }
    // The pin assignment and the output flags are both stored, whichever type is chosen. The
    // driver picks between them by the firmware version the keyer reports, not by the type stored
    // here.
    const CWSettings s = Settings();
    *s.iWinKeyType = type_[1]->isChecked() ? 2 : 0;
    *s.iWinKeyWeight = weight;
    *s.iWinKeyExtension = extension;
    *s.iWinKeyCompensation = compensation;
    *s.iWinKeyPTTLead = lead;
    *s.iWinKeyPTTTail = tail;
    *s.iWinKeyMinWPM = minimum;
    *s.iWinKeyMaxWPM = maximum;
    *s.iWinKeyPaddleType = Chosen(paddle_, 0);
    *s.iWinKeySideTone = Chosen(sidetone_, 1);
    *s.iWinKeyPinout = Chosen(pinout_, 1);
    *s.bWinKeyPaddleReverse = dotDash_[1]->isChecked();
    *s.bWinKeyPaddleWatchdog = watchdog_[0]->isChecked();
    *s.bWinKeyAutoSpace = autospace_[0]->isChecked();
    *s.bWinKeyCTSpace = ctSpace_[0]->isChecked();
    *s.bWinKey2Key1Out = key1Out_->isChecked();
    *s.bWinKey2Key2Out = key2Out_->isChecked();
    *s.bWinKey2PTT = ptt_->isChecked();
    *s.bWinKey2Sidetone = sidetoneOut_->isChecked();
    *s.bWinKey2SidetonePaddleOnly = paddleOnly_->isChecked();
    // From here on Saved() answers true, whatever result the modal run ends with.
    bSaved = true;
    hide();
    // Lets the hidden window disappear from the screen before the file write and the keyer load
    // occupy this thread.
    QCoreApplication::processEvents();
    // The hook may be unset; the new values then stay in memory without being written.
    if (s.ConfigWrite)
        s.ConfigWrite();
    MCWSubs::WinKeyerOptionsSaved();  // whatever the CW options dialog does next, the keyer has them
    accept();
}
