/*
 * Lets the operator view and change the CW settings. Load copies them from the shared CWSettings
 * into the controls, TypeClick enables what the keyer type can use, and SaveClick checks the
 * entries and then writes them back through the same CWSettings. Its members are dereferenced, so
 * an assignment through a local copy reaches the stored value. In between, a timer drives
 * SpeedFollow, which keeps the speed box on the speed in use; shownSpeed_ records what was last
 * put there, and SpeedEdited compares against it to tell typed text from shown text.
 */
#include "cw/CWEnv.h"

#include "core/MFormSetup.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/MSysVer.h"
#include "core/MVal.h"
#include "core/ModelessDialog.h"
#include "core/Tavo.h"
#include "cw/CWKBForm.h"
#include "cw/CWSettings.h"
#include "cw/MCWSubs.h"
#include "cw/WinKeyEnv.h"
#include "platform/Ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kTitle = QStringLiteral("Set CW Options");
// How often the speed box looks at the speed in use: as often as the CW keyboard shows it.
constexpr int kSpeedFollowMs = 50;
// Shared by all instances, because a dialog is deleted when it closes and could not remember the
// question itself.
bool gSpeakerAsked = false;

// With no Settings seam installed the callers get a default-constructed CWSettings.
CWSettings Settings()
{
    return CWLinks::Seams().Settings ? CWLinks::Seams().Settings() : CWSettings{};
}

// Returns the pointer with its own type, so a control can be created, named and assigned to its
// member in one expression.
template <class T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// WindowsVersionGet fills three values at once; the name and the 64-bit flag are dropped here.
int SystemVersionCode()
{
    int code = 0;
    QString name;
    bool is64 = false;
    MSysVer::WindowsVersionGet(code, name, is64);
    return code;
}
}  // namespace

// Load writes to nearly all the controls, so it has to follow the last of them. It also sets
// shownSpeed_ before the timer starts; otherwise the empty box would count as edited and
// SpeedFollow would leave it alone.
CWEnv::CWEnv(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CWEnv"));
    setWindowTitle(QStringLiteral(" CW Messages, Speed, ..."));
    // Accept and reject delete the dialog as well, which clears the QPointer in ShowFor. Unsaved
    // entries are therefore gone the next time it opens.
    setAttribute(Qt::WA_DeleteOnClose);
    MHelp::HelpContextSet(this, kHelpContext);

    auto* portGroup = new QGroupBox(QStringLiteral("CW Port/Keyer Type"), this);
    port_ = Named(new QComboBox(portGroup), "CWPort");
    // This must stay item 0: Load falls back to that index and SaveClick selects it after refusing
    // an LPT port.
    port_->addItem(QStringLiteral("None"));
    for (int n = 1; n <= 16; ++n)
        port_->addItem(QStringLiteral("COM") + QString::number(n));
    port_->addItems({QStringLiteral("LPT1"), QStringLiteral("LPT2")});
    // Radio buttons exclude each other when they share a parent. The keyer types sit in portGroup
    // and the sidetone devices in toneGroup, so a choice in one leaves the other alone.
    typePC_ = Named(new QRadioButton(QStringLiteral("PC Generates"), portGroup), "OptionTypePC");
    typeWinKey_ = Named(new QRadioButton(QStringLiteral("WinKeyer"), portGroup), "OptionTypeWinKey");
    winKey_ = Named(new QPushButton(QStringLiteral("WinKey Options"), portGroup), "CommandWinKey");
    auto* portGrid = new QGridLayout(portGroup);
    portGrid->addWidget(new QLabel(QStringLiteral("Port"), portGroup), 0, 0);
    portGrid->addWidget(port_, 0, 1);
    portGrid->addWidget(typePC_, 1, 0, 1, 2);
    portGrid->addWidget(typeWinKey_, 2, 0, 1, 2);
    portGrid->addWidget(winKey_, 3, 0, 1, 2);

    framePTT_ = Named(new QGroupBox(QStringLiteral("CW PTT"), this), "FramePTT");
    pttEnable_ = Named(new QCheckBox(QStringLiteral("Enable PTT"), framePTT_), "PTTEnable");
    pttDelayLabel_ = new QLabel(QStringLiteral("PTT Delay"), framePTT_);
    pttDelay_ = Named(new QLineEdit(framePTT_), "PTTDelay");
    auto* pttGrid = new QGridLayout(framePTT_);
    pttGrid->addWidget(pttEnable_, 0, 0, 1, 2);
    pttGrid->addWidget(pttDelayLabel_, 1, 0);
    pttGrid->addWidget(pttDelay_, 1, 1);

    auto* speedGroup = new QGroupBox(QStringLiteral("Initial Speed"), this);
    speed_ = Named(new QLineEdit(speedGroup), "CWSpeed");
    auto* speedRow = new QHBoxLayout(speedGroup);
    speedRow->addWidget(new QLabel(QStringLiteral("Speed"), speedGroup));
    speedRow->addWidget(speed_);

    auto* toneGroup = new QGroupBox(QStringLiteral("CW Sidetone"), this);
    sidetone_ = Named(new QCheckBox(QStringLiteral("Enable sidetone"), toneGroup), "CWSidetone");
    tone_ = Named(new QLineEdit(toneGroup), "CWTone");
    // Four characters are enough for 9999, the highest tone SaveClick accepts.
    tone_->setMaxLength(4);
    speaker_ = Named(new QRadioButton(QStringLiteral("Use PC speaker"), toneGroup), "OptionSpeaker");
    midi_ = Named(new QRadioButton(QStringLiteral("Use sound card/MIDI"), toneGroup), "OptionSoundMIDI");
    wave_ = Named(new QRadioButton(QStringLiteral("Use sound card/wave"), toneGroup), "OptionSoundWave");
    auto* toneGrid = new QGridLayout(toneGroup);
    toneGrid->addWidget(sidetone_, 0, 0, 1, 2);
    toneGrid->addWidget(new QLabel(QStringLiteral("Tone freq."), toneGroup), 1, 0);
    toneGrid->addWidget(tone_, 1, 1);
    toneGrid->addWidget(speaker_, 2, 0, 1, 2);
    toneGrid->addWidget(midi_, 3, 0, 1, 2);
    toneGrid->addWidget(wave_, 4, 0, 1, 2);

    auto* messageGroup = new QGroupBox(QStringLiteral("CW Messages"), this);
    auto* messageGrid = new QGridLayout(messageGroup);
    // The array and object names count from 0, the labels and settings from 1: "Msgs0" stands
    // beside label 1 and holds sCWMsgs(1).
    for (int i = 0; i < 8; ++i) {
        messages_[size_t(i)] = new QLineEdit(messageGroup);
        messages_[size_t(i)]->setObjectName(QStringLiteral("Msgs") + QString::number(i));
        messageGrid->addWidget(new QLabel(QString::number(i + 1), messageGroup), i, 0);
        messageGrid->addWidget(messages_[size_t(i)], i, 1);
    }

    auto* save = Named(new QPushButton(QStringLiteral("&Save"), this), "SaveButton");
    auto* cancel = Named(new QPushButton(QStringLiteral("&Cancel"), this), "CancelButton");
    auto* help = Named(new QPushButton(QStringLiteral("&Help"), this), "CmdHelp");
    save->setDefault(true);  // Enter saves, as in the other option dialogs
    connect(save, &QPushButton::clicked, this, &CWEnv::SaveClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { MHelp::HelpShowContext(kHelpContext); });
    // The clicked signal is not sent by setChecked, which is why Load calls TypeClick itself.
    connect(typePC_, &QRadioButton::clicked, this, &CWEnv::TypeClick);
    connect(typeWinKey_, &QRadioButton::clicked, this, &CWEnv::TypeClick);
    connect(winKey_, &QPushButton::clicked, this, [this] { WinKeyEnv::ShowFor(this); });

    auto* left = new QVBoxLayout;
    left->addWidget(portGroup);
    left->addWidget(framePTT_);
    auto* right = new QVBoxLayout;
    right->addWidget(speedGroup);
    right->addWidget(toneGroup);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(messageGroup);
    all->addLayout(buttons);
    Load();
    // The box follows the speed in use until the operator types into it.
    auto* follow = new QTimer(this);
    connect(follow, &QTimer::timeout, this, &CWEnv::SpeedFollow);
    follow->start(kSpeedFollowMs);
}

// The static pointer makes all owners share one dialog. The downcast holds because the lambda
// creates nothing but a CWEnv.
CWEnv* CWEnv::ShowFor(QWidget* owner)
{
    static QPointer<QDialog> open;
    return static_cast<CWEnv*>(ModelessDialog::Show(open, [] { return new CWEnv; }, owner));
}

void CWEnv::Reset()
{
    gSpeakerAsked = false;
}

// Port type 0 selects PC keying and any other value the WinKeyer. Sidetone device 3 selects MIDI,
// 4 wave, and any other value the speaker, so an unknown number still leaves one button of each
// group checked.
void CWEnv::Load()
{
    const CWSettings s = Settings();
    // The whole name must match, case included. A stored "COM17" or "com1" gives -1 and is shown
    // as None.
    const int index = port_->findText(*s.sCWPort, Qt::MatchExactly | Qt::MatchCaseSensitive);
    port_->setCurrentIndex(index < 0 ? 0 : index);
    SpeedShow(SpeedNow());
    tone_->setText(QString::number(*s.iCWTone));
    tone_->setCursorPosition(int(tone_->text().size()));
    pttDelay_->setText(QString::number(*s.iCWPTTDelay));
    (*s.iCWPortType == 0 ? typePC_ : typeWinKey_)->setChecked(true);
    pttEnable_->setChecked(*s.bCWPTTEnable);
    sidetone_->setChecked(*s.bCWSidetoneEnable);
    (*s.iCWSidetoneDevice == 3 ? midi_ : *s.iCWSidetoneDevice == 4 ? wave_ : speaker_)->setChecked(true);
    for (int i = 0; i < 8; ++i) {
        messages_[size_t(i)]->setText(s.sCWMsgs(i + 1));
        messages_[size_t(i)]->setCursorPosition(int(messages_[size_t(i)]->text().size()));
    }
    TypeClick();
}

// While a keyer runs, the speed it keys at, which moves away from the stored starting speed with the
// speed keys, the speed bar or a WinKeyer's speed pot; else the stored starting speed.
int CWEnv::SpeedNow()
{
    // With 25 in use and 18 stored this gives 25; with 0 in use it gives 18.
    const int inUse = MCWSubs::SpeedInUse();
    return inUse > 0 ? inUse : *Settings().iCWSpeed;
}

// setText clears the box's modified flag, and the text now equals shownSpeed_, so SpeedEdited is
// false again afterwards.
void CWEnv::SpeedShow(int speed)
{
    shownSpeed_ = speed;
    // setText also drops the selection. If the whole number was marked, it is marked again, so
    // that the next digit typed still replaces it.
    const bool whole = speed_->hasSelectedText() && speed_->selectedText() == speed_->text();
    speed_->setText(QString::number(speed));
    if (whole)
        speed_->selectAll();
    else
        speed_->setCursorPosition(int(speed_->text().size()));
}

// The flag catches an operator who typed the same number again; the comparison catches text set by
// code, which leaves the flag clear.
bool CWEnv::SpeedEdited() const
{
    return speed_->isModified() || speed_->text() != QString::number(shownSpeed_);
}

void CWEnv::SpeedFollow()
{
    if (SpeedEdited())
        return;
    const int now = SpeedNow();
    // Rewriting the box at each tick would keep moving the cursor to the end, so it is touched
    // only when the speed differs.
    if (now != shownSpeed_)
        SpeedShow(now);
}

void CWEnv::TypeClick()
{
    const bool pc = typePC_->isChecked();
    // Only the enabled state changes. The values stay in the controls, and SaveClick stores them
    // whichever type is chosen.
    for (QWidget* w : std::initializer_list<QWidget*>{framePTT_, pttEnable_, pttDelayLabel_, pttDelay_, sidetone_})
        w->setEnabled(pc);
    winKey_->setEnabled(!pc);
}

// Returns nothing, so that SaveClick can report and leave in one return statement.
void CWEnv::Refuse(const QString& message, QLineEdit* box)
{
    MMsgBox::ErrorMessageShow(message, nullptr, kTitle, 48);
    box->setFocus();
    box->setCursorPosition(int(box->text().size()));
}

// The checks come first and may each return; the assignments through s begin after the last of
// them. Menus, keyer speed and port are brought up to date only once the values are stored.
void CWEnv::SaveClick()
{
    const CWSettings s = Settings();
    // The speaker sidetone is sounded through the pcspkr input device or a console; where this user can
    // reach neither, the speaker stays silent, so the operator is told before that choice is stored.
    const auto& speakerPresent = CWLinks::Seams().SpeakerPresent;
    if (speaker_->isChecked() && !gSpeakerAsked && speakerPresent && !speakerPresent()) {
        // Set before the answer is known, so a No counts as asked too: the next Save with the
        // speaker still chosen goes straight on to the port check.
        gSpeakerAsked = true;
        const QString question =
            QStringLiteral("CW Sidetone via the PC speaker needs the pcspkr input device or a console the program "
                           "may write to, and neither can be opened here (the speaker would stay silent).\r\n\r\n"
                           "If you cannot load the pcspkr module and give your user write access to its input "
                           "device you will need to use one of the sound card options.\r\n\r\n"
                           "Would you like try using the PC Speaker?");
        if (Ui::MsgBox(question, Ui::YesNo | Ui::Exclamation, kTitle) != Ui::Yes)
            return;
    }

    QString error;
    const QString portText = port_->currentText();
    // The sign matters below: a negative number is handled as an LPT port, a positive one goes to
    // the conflict check, and 0 skips both. Failure is therefore told by the error text, not by
    // the number.
    const int port = s.ConfigCWPort(portText, error);
    if (!error.isEmpty()) {
        MMsgBox::ErrorMessageShow(error + QStringLiteral("\r\nCW port must be COM1...COM16, LPT1, LPT2 or None."),
                                  nullptr, kTitle, 48);
        return;
    }
    const int version = SystemVersionCode();
    // Version codes 1 to 3 let an LPT port through. With code 4 the port is refused and the box
    // goes back to None, which the next Save stores unless another port is picked.
    if (port < 0 && (version < 1 || version > 3)) {
        MMsgBox::ErrorMessageShow(
            QStringLiteral("LPT ports for CW are not supported for Windows NT or later Windows systems"), nullptr,
            QStringLiteral("Select CW Port"), 48);
        port_->setCurrentIndex(0);
        port_->setFocus();
        return;
    }
    const Tavo::State& tavo = Tavo::Get();
    // Decides both whether the port is checked for a conflict now and whether it is opened after
    // storing. With neither window open, the port is just stored.
    const bool cwUserOpen = tavo.bPacketWindowOpen || tavo.bCWKBWindowOpen;
    if (cwUserOpen && port > 0 && CWLinks::Seams().PortConflictCheck &&
        !CWLinks::Seams().PortConflictCheck(QStringLiteral("CW"), port))
        return;

    int speed = 0;
    if (!MVal::SpeedParse(speed_->text(), speed))
        return Refuse(QStringLiteral("Speed must be 1 - 99"), speed_);
    int tone = 0;
    if (!MVal::IntegerParse(tone_->text(), tone, 1, 9999))
        return Refuse(QStringLiteral("CW tone must be 1 - 9999"), tone_);
    // A blank delay counts as 0. Speed and tone have no such default; their text goes to the
    // parser as it stands.
    const QString delayText = pttDelay_->text().trimmed().isEmpty() ? QStringLiteral("0") : pttDelay_->text().trimmed();
    int delay = 0;
    if (!MVal::IntegerParse(delayText, delay, 0, 50))
        return Refuse(QStringLiteral("PTT delay must be 0 - 50"), pttDelay_);

    // The speed in use may have moved since the box last showed it: only a speed the operator typed, and
    // only one that differs from the speed in use now, is set.
    const bool speedChanged = SpeedEdited() && speed != SpeedNow();
    *s.iCWPortNum = port;
    *s.sCWPort = portText;
    // The comparison had to be made before this assignment: with no keyer running SpeedNow reads
    // this very value, so a newly stored 25 would equal the typed 25 and the keyer update below
    // would be skipped.
    if (speedChanged)
        *s.iCWSpeed = speed;
    *s.iCWTone = tone;
    *s.iCWPTTDelay = delay;
    *s.iCWPortType = typePC_->isChecked() ? 0 : 1;
    for (int n = 1; n <= 8; ++n) {
        const QString text = messages_[size_t(n - 1)]->text();
        s.sCWMsgs(n) = text;
        if (tavo.bPacketWindowOpen && CWLinks::Seams().PacketMessageMenuSet)
            CWLinks::Seams().PacketMessageMenuSet(n, text);
        // The flag alone is not enough, because Loaded gives null for a window that is closing.
        if (tavo.bCWKBWindowOpen && CWKBForm::Loaded())
            CWKBForm::Loaded()->SetCWMessageMenuItem(n, text);
    }
    *s.iCWSidetoneDevice = midi_->isChecked() ? 3 : wave_->isChecked() ? 4 : 1;
    *s.bCWSidetoneEnable = sidetone_->isChecked();
    *s.bCWPTTEnable = pttEnable_->isChecked();
    if (s.ConfigWrite)
        s.ConfigWrite();
    if (speedChanged) {
        // Must come before SpeedChanged, which reads the speed in use to draw the keyboard's bar.
        MCWSubs::CWSpeedSaved(speed);
        if (tavo.bCWKBWindowOpen && CWKBForm::Loaded())
            CWKBForm::Loaded()->SpeedChanged();
    }
    // Matters when the dialog stays open below: the box counts as unedited again, so it goes on
    // following, and a second Save does not take the old text for a new speed.
    SpeedShow(SpeedNow());
    // The settings are already stored here. A port that does not open only keeps the dialog up, so
    // that another can be chosen.
    if (cwUserOpen && !MCWSubs::CWPortOpen())
        return;
    accept();
}
