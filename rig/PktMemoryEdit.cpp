/*
 * Lets the operator edit one memory slot in a modal dialog. Run builds the dialog, SetupMemory
 * fills it from the slot, and OKClick checks the input and writes it back, so cancelling leaves
 * the slot unchanged. The Rig and Rotor frames share one place, and TypeLayout shows the one that
 * fits the chosen type. The chosen mode is kept nowhere but in the bold font of its button, which
 * ModeChoose sets and ModeChosen reads.
 */
#include "rig/PktMemoryEdit.h"

#include "core/FormControls.h"
#include "core/MFormSetup.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "core/TavoInfo.h"
#include "platform/Ui.h"
#include "rig/MRigRotorMemories.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace {
const QString kTitle = QStringLiteral("Edit Memory");
// Indexed by button number, with 0 for no mode. OKClick stores these captions as the slot's mode
// text, so a changed caption changes saved data and must still be recognised by ModeButtonOf.
const char* const kModeCaptions[] = {"", "CW", "LSB", "USB", "Data", "AM", "FM"};

// The button of a stored mode text: unknown texts count as USB.
int ModeButtonOf(const QString& mode)
{
    // Compared in capitals so that the stored caption "Data" finds its way back to button 4.
    const QString m = mode.toUpper();
    if (m == QLatin1String("CW"))
        return 1;
    if (m == QLatin1String("LSB"))
        return 2;
    if (m == QLatin1String("DATA") || m == QLatin1String("FSK") || m == QLatin1String("RTTY") ||
        m == QLatin1String("PACKET"))
        return 4;
    if (m == QLatin1String("AM"))
        return 5;
    if (m == QLatin1String("FM"))
        return 6;
    return 3;
}

// Hz as MHz with six decimals, at most three trailing zeros taken off.
QString FrequencyText(int64_t hz)
{
    // A value of 0 or less is no frequency and leaves the box empty.
    if (hz <= 0)
        return QString();
    // 14025000 gives "14.025000" and then "14.025", while 7012340 gives "7.012340" and then
    // "7.01234". Stopping after three zeros keeps at least three decimals.
    QString text = QString::number(double(hz) / 1e6, 'f', 6);
    for (int i = 0; i < 3 && text.endsWith(QLatin1Char('0')); ++i)
        text.chop(1);
    return text;
}

void CaretToEnd(QLineEdit* box)
{
    box->setCursorPosition(int(box->text().size()));
}
}  // namespace

PktMemoryEdit::PktMemoryEdit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PktMemoryEdit"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* frameType = new QGroupBox(QStringLiteral("Memory Type"), this);
    // Both radio buttons have the same parent, which makes Qt treat them as one exclusive pair.
    optionRig_ = new QRadioButton(QStringLiteral("Rig"), frameType);
    optionRig_->setObjectName(QStringLiteral("OptionRig"));
    optionRotor_ = new QRadioButton(QStringLiteral("Rotor"), frameType);
    optionRotor_->setObjectName(QStringLiteral("OptionRotor"));
    auto* typeRow = new QHBoxLayout(frameType);
    typeRow->addWidget(optionRig_);
    typeRow->addWidget(optionRotor_);
    typeRow->addStretch();

    frameRig_ = new QGroupBox(QStringLiteral("Rig"), this);
    frameRig_->setObjectName(QStringLiteral("FrameRig"));
    textFreq_ = new QLineEdit(frameRig_);
    textFreq_->setObjectName(QStringLiteral("TextFreq"));
    auto* rigGrid = new QGridLayout(frameRig_);
    rigGrid->addWidget(new QLabel(QStringLiteral("Frequency"), frameRig_), 0, 0);
    rigGrid->addWidget(textFreq_, 0, 1, 1, 2);
    for (int n = 1; n <= 6; ++n) {
        auto* button = new QPushButton(QString::fromLatin1(kModeCaptions[n]), frameRig_);
        // All six buttons share this object name; the "index" property tells them apart.
        button->setObjectName(QStringLiteral("ModeButton"));
        button->setProperty("index", n);
        // Push buttons in a dialog are auto-default otherwise, and Enter could then press a mode
        // button instead of OK.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, n] {
            ModeChoose(n);
            textFreq_->setFocus();
        });
        modeButtons_[n] = button;
        // Fills two rows of three below the frequency: button 3 lands in row 1, column 2 and
        // button 4 in row 2, column 0.
        rigGrid->addWidget(button, 1 + (n - 1) / 3, (n - 1) % 3);
    }

    frameRotor_ = new QGroupBox(QStringLiteral("Rotor"), this);
    frameRotor_->setObjectName(QStringLiteral("FrameRotor"));
    textHeading_ = new QLineEdit(frameRotor_);
    textHeading_->setObjectName(QStringLiteral("TextHeading"));
    textHeading_->setMaxLength(4);
    auto* rotorRow = new QHBoxLayout(frameRotor_);
    rotorRow->addWidget(new QLabel(QStringLiteral("Heading"), frameRotor_));
    rotorRow->addWidget(textHeading_);

    auto* frameDescription = new QGroupBox(QStringLiteral("Description"), this);
    textDescription_ = new QLineEdit(frameDescription);
    textDescription_->setObjectName(QStringLiteral("TextDescription"));
    // The box also cuts a longer text that is loaded into it, so OK would store no more than 30
    // characters of an existing title.
    textDescription_->setMaxLength(30);
    textDescription_->setMinimumWidth(textDescription_->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 16);
    (new QHBoxLayout(frameDescription))->addWidget(textDescription_);

    QPushButton* ok = FormControls::Button(this, QStringLiteral("&OK"), QStringLiteral("CmdOK"), true);
    QPushButton* cancel = FormControls::Button(this, QStringLiteral("&Cancel"), QStringLiteral("CmdCancel"));
    connect(ok, &QPushButton::clicked, this, &PktMemoryEdit::OKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    // Ties the dialog to its layout's size, so it shrinks or grows when one frame replaces the
    // other and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(frameType);
    layout->addWidget(frameRig_);
    layout->addWidget(frameRotor_);
    layout->addWidget(frameDescription);
    layout->addLayout(FormControls::CentredRow({ok, cancel, FormControls::HelpButton(this, kHelpContext)}));

    // Watching one button is enough, because choosing Rotor switches Rig off and so toggles it as
    // well.
    connect(optionRig_, &QRadioButton::toggled, this, [this] { TypeLayout(); });
    MHelp::HelpContextSet(this, kHelpContext);
}

void PktMemoryEdit::Run(int slot, QWidget* owner)
{
    PktMemoryEdit dialog(owner);
    dialog.SetupMemory(slot, owner);
    // The result is not needed, since OKClick has already written the slot by the time the dialog
    // closes.
    Ui::RunModal(dialog);
}

void PktMemoryEdit::SetupMemory(int slot, QWidget* owner)
{
    iSlot_ = slot;
    owner_ = owner;
    setWindowTitle(QStringLiteral(" Edit Memory #") + QString::number(slot));
    TavoInfo& info = TavoInfo::Current();
    const int type = info.iRigRotorMemoryType(slot);
    // Emptied first because each branch below fills only the boxes of its own type; an empty slot
    // fills none.
    textFreq_->clear();
    textHeading_->clear();
    textDescription_->clear();
    if (type == MRigRotorMemories::TypeRotor) {
        optionRotor_->setChecked(true);
        textHeading_->setText(QString::number(info.lRigRotorMemoryValue(slot)));
        textDescription_->setText(info.sRigRotorMemoryTitle(slot));
        // 0 matches no button, so none is bold for a rotor slot.
        ModeChoose(0);
    } else if (type == MRigRotorMemories::TypeRig) {
        optionRig_->setChecked(true);
        textFreq_->setText(FrequencyText(info.lRigRotorMemoryValue(slot)));
        textDescription_->setText(info.sRigRotorMemoryTitle(slot));
        ModeChoose(ModeButtonOf(info.sRigRotorMemoryMode(slot)));
    } else {
        optionRig_->setChecked(true);
        // An empty slot starts as a rig memory in USB.
        ModeChoose(3);
    }
    for (QLineEdit* box : {textFreq_, textHeading_, textDescription_})
        CaretToEnd(box);
    // Needed although the radio button has a handler: in a new dialog, checking Rotor does not
    // toggle Rig, which was never on, and both frames would stay visible.
    TypeLayout();
    (type == MRigRotorMemories::TypeRotor ? textHeading_ : textFreq_)->setFocus();
    // The size has to be final before the dialog is centred on its owner.
    adjustSize();
    if (owner_)
        MFormSetup::FormCenterOnOwner(this, owner_);
}

void PktMemoryEdit::TypeLayout()
{
    const bool rig = optionRig_->isChecked();
    frameRig_->setVisible(rig);
    frameRotor_->setVisible(!rig);
    adjustSize();
}

void PktMemoryEdit::ModeChoose(int n)
{
    for (int i = 1; i <= 6; ++i) {
        QFont font = modeButtons_[i]->font();
        font.setBold(i == n);
        modeButtons_[i]->setFont(font);
    }
}

// Returns 0 when no button is bold.
int PktMemoryEdit::ModeChosen() const
{
    for (int i = 1; i <= 6; ++i)
        if (modeButtons_[i]->font().bold())
            return i;
    return 0;
}

// The false result only says that the input was refused. The dialog stays open because OKClick
// returns after this call without accepting.
bool PktMemoryEdit::Refuse(const QString& message, QLineEdit* box)
{
    MMsgBox::ErrorMessageShow(message, nullptr, kTitle, 48);
    box->setFocus();
    CaretToEnd(box);
    return false;
}

void PktMemoryEdit::OKClick()
{
    TavoInfo& info = TavoInfo::Current();
    const QString description = textDescription_->text().trimmed();
    // Worked out once for both types, but reported only after the frequency or heading has passed
    // its own checks.
    const bool quoted = description.contains(QLatin1Char('"'));
    if (optionRig_->isChecked()) {
        const QString text = textFreq_->text().trimmed();
        // An emptied frequency is the way to delete a memory: the slot is cleared and the
        // description, even one with quotes, is ignored.
        if (text.isEmpty()) {
            MRigRotorMemories::MemoryClear(iSlot_);
            accept();
            return;
        }
        double mhz = 0;
        // Tested apart from the range so that "abc" and "60" get different messages.
        if (!MVal::IsNumericText(text)) {
            Refuse(QStringLiteral("Bad format for frequency (mhz.khz)"), textFreq_);
            return;
        }
        if (!MVal::DoubleParse(text, mhz, 0.1, 54.0)) {
            Refuse(QStringLiteral("Frequency must be .100 - 54.000"), textFreq_);
            return;
        }
        if (quoted) {
            Refuse(QStringLiteral("Description cannot contain \"'s"), textDescription_);
            return;
        }
        const int mode = ModeChosen();
        info.iRigRotorMemoryType(iSlot_) = MRigRotorMemories::TypeRig;
        // Rounded rather than cut off, because the product of a decimal fraction and 1e6 can fall
        // just below the whole number and lose 1 Hz.
        info.lRigRotorMemoryValue(iSlot_) = int64_t(std::nearbyint(mhz * 1e6));
        info.sRigRotorMemoryMode(iSlot_) = QString::fromLatin1(kModeCaptions[mode]);
        info.sRigRotorMemoryTitle(iSlot_) = description;
        accept();
        return;
    }
    const QString text = textHeading_->text().trimmed();
    // Unlike an empty frequency, an empty heading is refused and does not clear the slot.
    if (text.isEmpty()) {
        Refuse(QStringLiteral("Rotor heading required"), textHeading_);
        return;
    }
    int heading = 0;
    if (!MVal::IntegerParse(text, heading, 0, 360)) {
        Refuse(QStringLiteral("Rotor heading must be 0 - 360"), textHeading_);
        return;
    }
    if (quoted) {
        Refuse(QStringLiteral("Description cannot contain \"'s"), textDescription_);
        return;
    }
    info.iRigRotorMemoryType(iSlot_) = MRigRotorMemories::TypeRotor;
    info.lRigRotorMemoryValue(iSlot_) = heading;
    info.sRigRotorMemoryTitle(iSlot_) = description;
    // A slot that held a rig setting before must not keep its mode and flags beside a heading.
    info.sRigRotorMemoryMode(iSlot_) = QStringLiteral("None");
    info.lRigRotorMemoryFlags(iSlot_) = 0;
    accept();
}
