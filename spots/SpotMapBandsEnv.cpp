/*
 * Lets the operator edit the band rows of the current band set and choose, add or delete sets.
 * BandsetShow copies the set held by SpotMapObjects into the boxes; CmdSaveClick goes the other
 * way, checking the rows with BandCheck before it replaces the set's bands and writes the
 * settings. The set holds limits as whole kHz, while the boxes hold text in the unit the radio
 * buttons show, so both directions convert. The flag bFilling is up while the code itself changes
 * the controls, and the handlers for the set choice and the unit do nothing during that time.
 */
#include "spots/SpotMapBandsEnv.h"

#include "core/MCommon.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/MPrompt.h"
#include "core/MVal.h"
#include "platform/Ui.h"
#include "spots/SpotBandSets.h"
#include "spots/SpotMapInfo.h"
#include "spots/SpotMapObjects.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

namespace {

const QString kBandsTitle = QStringLiteral("Define Bands");
const QString kSetTitle = QStringLiteral("Define Bandset");

// Turns text into a number, or nothing. A text that passes the first test may still fail to
// convert; that exception becomes the same empty result, so callers have one case to handle.
std::optional<double> NumberOf(const QString& text)
{
    if (!MVal::IsNumericText(text))
        return std::nullopt;
    try {
        return MVal::LocaleNumberValue(text);
    } catch (const RtException&) {
        return std::nullopt;
    }
}

// Limits are stored in whole kHz, so three decimals show a MHz value without loss: 14025 becomes
// "14.025" in MHz and "14025" in kHz.
QString KHzText(int32_t kHz, bool mhz)
{
    return mhz ? QString::number(kHz / 1000.0, 'f', 3) : QString::number(kHz);
}

void SetText(QLineEdit* box, const QString& text)
{
    box->setText(text);
    box->setCursorPosition(int(text.size()));
}

}  // namespace

SpotMapBandsEnv::SpotMapBandsEnv(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SpotMapBandsEnv"));
    setWindowTitle(QStringLiteral(" Spots Map - Define Band Sets"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    setFrame_ = new QGroupBox(this);
    setFrame_->setObjectName(QStringLiteral("SetFrame"));
    auto* rows = new QGridLayout(setFrame_);
    QFont heading = font();
    heading.setBold(true);
    heading.setUnderline(true);
    for (int half = 0; half < 2; ++half) {
        const int col = half * 5;
        const char* titles[] = {"Band Name", "Low", "High"};
        for (int t = 0; t < 3; ++t) {
            auto* label = new QLabel(QString::fromLatin1(titles[t]), setFrame_);
            label->setFont(heading);
            rows->addWidget(label, 0, col + 1 + t);
        }
        if (half == 1)
            rows->setColumnMinimumWidth(4, 16);
    }
    // Controls are indexed from 1 to match iBandIndex, leaving element 0 of the arrays unused.
    // Band 7, for example, lands in grid row (7 - 1) % 5 + 1 = 2 of the right half; row 0 holds
    // the headings.
    for (int i = 1; i <= 10; ++i) {
        const int row = (i - 1) % 5 + 1;
        const int col = i <= 5 ? 0 : 5;
        check_[i] = new QCheckBox(QString::number(i), setFrame_);
        check_[i]->setObjectName(QStringLiteral("BCheck%1").arg(i));
        check_[i]->setLayoutDirection(Qt::RightToLeft);
        name_[i] = new QLineEdit(setFrame_);
        name_[i]->setObjectName(QStringLiteral("BName%1").arg(i));
        low_[i] = new QLineEdit(setFrame_);
        low_[i]->setObjectName(QStringLiteral("BLow%1").arg(i));
        high_[i] = new QLineEdit(setFrame_);
        high_[i]->setObjectName(QStringLiteral("BHigh%1").arg(i));
        for (QLineEdit* box : {name_[i], low_[i], high_[i]}) {
            box->setMaxLength(10);
            box->setFixedWidth(80);
        }
        rows->addWidget(check_[i], row, col);
        rows->addWidget(name_[i], row, col + 1);
        rows->addWidget(low_[i], row, col + 2);
        rows->addWidget(high_[i], row, col + 3);
    }

    auto* setRow = new QHBoxLayout;
    setRow->addWidget(new QLabel(QStringLiteral("Select bandset"), this));
    setNames_ = new QComboBox(this);
    setNames_->setObjectName(QStringLiteral("SetNames"));
    setNames_->setMinimumWidth(180);
    setRow->addWidget(setNames_);
    auto* cmdNew = new QPushButton(QStringLiteral("&New"), this);
    cmdNew->setObjectName(QStringLiteral("CmdNew"));
    auto* cmdDelete = new QPushButton(QStringLiteral("&Delete"), this);
    cmdDelete->setObjectName(QStringLiteral("CmdDelete"));
    setRow->addWidget(cmdNew);
    setRow->addWidget(cmdDelete);
    setRow->addStretch();
    mhz_ = new QRadioButton(QStringLiteral("mHz"), this);
    mhz_->setObjectName(QStringLiteral("mHzkHz0"));
    khz_ = new QRadioButton(QStringLiteral("kHz"), this);
    khz_->setObjectName(QStringLiteral("mHzkHz1"));
    setRow->addWidget(mhz_);
    setRow->addWidget(khz_);
    static_cast<QGridLayout*>(rows)->addLayout(setRow, 6, 0, 1, 9);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("CmdSave"));
    cmdSave->setDefault(true);
    auto* cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    auto* cmdHelp = new QPushButton(QStringLiteral("&Help"), this);
    cmdHelp->setObjectName(QStringLiteral("CmdHelp"));
    for (QPushButton* b : {cmdSave, cmdCancel, cmdHelp}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    cmdSave->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(setFrame_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdNew, &QPushButton::clicked, this, &SpotMapBandsEnv::CmdNewClick);
    connect(cmdDelete, &QPushButton::clicked, this, &SpotMapBandsEnv::CmdDeleteClick);
    connect(cmdSave, &QPushButton::clicked, this, &SpotMapBandsEnv::CmdSaveClick);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdHelp, &QPushButton::clicked, this, [] { MHelp::HelpShowContext(kHelpContext); });
    MHelp::HelpContextSet(this, kHelpContext);
    // The activated signal comes from the operator's choice and not from setCurrentIndex, so
    // filling the list in code does not switch sets.
    connect(setNames_, &QComboBox::activated, this, &SpotMapBandsEnv::SetNamesClick);
    // A switch of unit toggles both radio buttons, one on and one off. Acting only on the one that
    // goes on converts the limits once; acting on both would scale them twice.
    connect(mhz_, &QRadioButton::toggled, this, [this](bool on) {
        if (!bFilling && on)
            UnitSwitched();
    });
    connect(khz_, &QRadioButton::toggled, this, [this](bool on) {
        if (!bFilling && on)
            UnitSwitched();
    });

    MCommon::FormSetup(this, -1, 0, 0, 0);
    BandsetShow();
}

void SpotMapBandsEnv::RowsClear()
{
    for (int i = 1; i <= 10; ++i) {
        check_[i]->setChecked(false);
        name_[i]->clear();
        low_[i]->clear();
        high_[i]->clear();
    }
}

// Refills the controls from the current set and the stored unit, so typing not yet saved is
// dropped, and so is a unit switched but not saved. With no current set, the exception thrown here
// is caught below and shown as a message.
void SpotMapBandsEnv::BandsetShow()
{
    bFilling = true;
    try {
        const std::shared_ptr<SpotBandSet> current = SpotMapObjects::oSpotBandSetCurrent();
        if (!current)
            throw RtException(RtErr::ObjectNotSet);
        const bool mhz = SpotMapObjects::oSpotMapInfo().bSpotsMHz;
        setFrame_->setTitle(QStringLiteral(" Bandset - ") + current->sBandsetTitle);
        (mhz ? mhz_ : khz_)->setChecked(true);
        setNames_->clear();
        const SpotBandSets& sets = SpotMapObjects::oSpotBandSets();
        for (int i = 1; i <= sets.Count(); ++i) {
            const QString title = sets.Item(i)->sBandsetTitle;
            setNames_->addItem(title);
            if (title.compare(current->sBandsetTitle, Qt::CaseInsensitive) == 0)
                setNames_->setCurrentIndex(i - 1);
        }
        // A set may define fewer than ten bands. Without clearing first, rows of the set shown
        // before would stay and could be saved into this one.
        RowsClear();
        for (int i = 1; i <= current->Count(); ++i) {
            const std::shared_ptr<SpotBand> band = current->Item(i);
            // A band goes to the row of its own index, not of its place in the set, so empty rows
            // between bands survive. An index outside 1 to 10 has no controls and is left out.
            const int row = band->iBandIndex;
            if (row < 1 || row > 10)
                continue;
            check_[row]->setChecked(band->bBandEnabled);
            SetText(name_[row], band->sBandName);
            SetText(low_[row], KHzText(band->lBandLowKHz, mhz));
            SetText(high_[row], KHzText(band->lBandHighKHz, mhz));
        }
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't display current bandset"),
                                  QStringLiteral("Display Current Bandset"));
    }
    // Reached after a failure too, because the catch ends it there. Left up, the flag would block
    // the set choice and the unit conversion.
    bFilling = false;
}

void SpotMapBandsEnv::SetNamesClick()
{
    if (bFilling)
        return;
    const SpotBandSets& sets = SpotMapObjects::oSpotBandSets();
    if (!sets.Contains(setNames_->currentText()))
        return;
    SpotMapObjects::oSpotBandSetCurrent() = sets.Item(setNames_->currentText());
    BandsetShow();
}

// Runs after the buttons have changed, so the boxes still hold the other unit: with MHz now
// chosen, "14025" becomes "14.025", and switching back gives "14025" again. Text that is no number
// stays as typed.
void SpotMapBandsEnv::UnitSwitched()
{
    const bool mhz = mhz_->isChecked();
    for (int i = 1; i <= 10; ++i)
        for (QLineEdit* box : {low_[i], high_[i]}) {
            const std::optional<double> value = NumberOf(box->text());
            if (!value)
                continue;
            // Going to kHz, 15 significant digits hide the tail of binary rounding; going to MHz,
            // three decimals round to whole kHz.
            box->setText(mhz ? QString::number(*value / 1000.0, 'f', 3) : QString::number(*value * 1000.0, 'g', 15));
        }
}

// Creates a set with no bands and makes it current; the rows typed next become its bands when
// CmdSaveClick succeeds. The list and heading are updated here instead of through BandsetShow, so
// the unit chosen stays as it is.
void SpotMapBandsEnv::CmdNewClick()
{
    QString title;
    if (!MPrompt::PromptText(QStringLiteral("New Bandset Name?"), QStringLiteral("Bandset"), title, 25, kHelpContext,
                             this))
        return;
    title = title.trimmed();
    if (title.isEmpty())
        return;
    // Fixed string matching ignores case, so "hf" is refused when "HF" exists. BandsetShow
    // likewise finds the current title without regard to case.
    if (setNames_->findText(title, Qt::MatchFixedString) >= 0) {
        MMsgBox::ErrorMessageShow(QStringLiteral("You already have a bandset named '") + title + QLatin1Char('\''),
                                  nullptr, kSetTitle);
        return;
    }
    RowsClear();
    bFilling = true;
    try {
        setNames_->addItem(title);
        setNames_->setCurrentIndex(setNames_->count() - 1);
        auto set = std::make_shared<SpotBandSet>();
        set->sBandsetTitle = title;
        SpotMapObjects::oSpotBandSetCurrent() = set;
        SpotMapObjects::oSpotBandSets().AddBandSet(set);
        setFrame_->setTitle(QStringLiteral(" Bandset - ") + title);
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't create new bandset"), QStringLiteral("Create Bandset"));
    }
    bFilling = false;
}

// Deletes the current set after asking. One set must remain, because the first of those left
// becomes the current one, which showing and saving both need.
void SpotMapBandsEnv::CmdDeleteClick()
{
    try {
        SpotBandSets& sets = SpotMapObjects::oSpotBandSets();
        if (sets.Count() == 1) {
            MMsgBox::ErrorMessageShow(QStringLiteral("You can't delete the last bandset"), nullptr,
                                      QStringLiteral("Delete BandSet"));
            return;
        }
        const std::shared_ptr<SpotBandSet> current = SpotMapObjects::oSpotBandSetCurrent();
        if (!current)
            throw RtException(RtErr::ObjectNotSet);
        if (Ui::MsgBox(QStringLiteral("Are you sure you want to delete bandset '") + current->sBandsetTitle
                           + QStringLiteral("'?"),
                       Ui::OKCancel | Ui::Question, QStringLiteral("Delete Bandset"))
            != Ui::OK)
            return;
        sets.RemoveBandSet(current->sBandsetTitle);
        SpotMapObjects::oSpotBandSetCurrent() = sets.Item(1);
        BandsetShow();
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't delete bandset"), QStringLiteral("Delete Bandset"));
    }
}

// Checks name, low limit, high limit and then the span between them, and stops at the first
// failure. Limits are compared in whole kHz whatever the unit typed: with factor 1000, "14.35"
// becomes 14350.
bool SpotMapBandsEnv::BandCheck(int row, int factor, const QString& rangeText)
{
    const auto fail = [](QLineEdit* box, const QString& message) {
        MMsgBox::ErrorMessageShow(message, nullptr, kBandsTitle);
        box->setFocus();
        return false;
    };
    // A limit in whole kHz; nothing when the text is no number or too large to hold.
    const auto kHzOf = [factor](const QString& text, bool& tooLarge) -> std::optional<int32_t> {
        tooLarge = false;
        const std::optional<double> value = NumberOf(text);
        if (!value)
            return std::nullopt;
        const double kHz = std::nearbyint(*value * factor);
        // Tested before the cast, since converting a double beyond the range of int32_t is
        // undefined. The negated form also catches NaN, for which the comparison is false.
        if (!(std::fabs(kHz) < 2147483647.0)) {
            tooLarge = true;
            return std::nullopt;
        }
        return int32_t(kHz);
    };
    if (name_[row]->text().trimmed().isEmpty())
        return fail(name_[row], QStringLiteral("Need a name"));
    if (low_[row]->text().trimmed().isEmpty())
        return fail(low_[row], QStringLiteral("Need a low frequency"));
    bool tooLarge = false;
    const std::optional<int32_t> low = kHzOf(low_[row]->text(), tooLarge);
    if (tooLarge)
        return false;
    if (!low)
        return fail(low_[row], QStringLiteral("Low frequency must be a number"));
    if (*low < 100 || *low > 99999)
        return fail(low_[row], QStringLiteral("Low frequency must be ") + rangeText);
    if (high_[row]->text().trimmed().isEmpty())
        return fail(high_[row], QStringLiteral("Need a high frequency"));
    const std::optional<int32_t> high = kHzOf(high_[row]->text(), tooLarge);
    if (tooLarge)
        return false;
    if (!high)
        return fail(high_[row], QStringLiteral("High frequency must be a number"));
    if (*high < 100 || *high > 99999)
        return fail(high_[row], QStringLiteral("High frequency must be ") + rangeText);
    // Equal limits pass here and are refused by the next test, which needs 25 kHz between them. So
    // 7000 to 7020 (20 kHz) fails, 10100 to 10150 (50 kHz) passes and 28000 to 29700 (1700 kHz) is
    // too wide.
    if (*low > *high)
        return fail(high_[row], QStringLiteral("High frequency must be greater than low"));
    if (*high - *low < 25)
        return fail(high_[row], QStringLiteral("Minimum frequency range is 25 kHz"));
    if (*high - *low > 1000)
        return fail(high_[row], QStringLiteral("Maximum frequency range is 1000 kHz"));
    return true;
}

// The set is not touched until all rows have passed, so a failed check leaves it as it was and the
// dialog open.
void SpotMapBandsEnv::CmdSaveClick()
{
    try {
        const bool mhz = mhz_->isChecked();
        const int factor = mhz ? 1000 : 1;
        const QString rangeText = mhz ? QStringLiteral("0.1 to 99.999 mHz.") : QStringLiteral("100 to 99999 kHz.");
        int checked = 0;
        for (int i = 1; i <= 10; ++i) {
            // A row counts as a band by its name alone: with the name blank, its limits and tick
            // box are ignored and saving leaves no band there.
            if (name_[i]->text().trimmed().isEmpty())
                continue;
            if (!BandCheck(i, factor, rangeText))
                return;
            ++checked;
        }
        if (checked == 0) {
            MMsgBox::ErrorMessageShow(QStringLiteral("You must define at least one band for this bandset"), nullptr,
                                      kSetTitle);
            return;
        }
        // Compares each pair of rows once, with names trimmed and in upper case, so "20m" and
        // "20M" clash. Blank names are skipped, as several rows may be empty.
        for (int i = 1; i <= 9; ++i) {
            const QString a = name_[i]->text().trimmed().toUpper();
            if (a.isEmpty())
                continue;
            for (int j = i + 1; j <= 10; ++j)
                if (name_[j]->text().trimmed().toUpper() == a) {
                    name_[j]->setFocus();
                    MMsgBox::ErrorMessageShow(QStringLiteral("You've already used the name '") + name_[j]->text()
                                                  + QLatin1Char('\''),
                                              nullptr, kSetTitle);
                    return;
                }
        }
        const std::shared_ptr<SpotBandSet> current = SpotMapObjects::oSpotBandSetCurrent();
        if (!current)
            throw RtException(RtErr::ObjectNotSet);
        // The set object is emptied and refilled rather than replaced, so other holders of a
        // pointer to it see the new bands.
        current->RemoveAllBands();
        for (int i = 1; i <= 10; ++i) {
            const QString name = name_[i]->text().trimmed();
            if (name.isEmpty())
                continue;
            // BandCheck has accepted these texts, so they convert and fit. The same factor and
            // rounding give the very values that were checked.
            const int32_t low = int32_t(std::nearbyint(MVal::LocaleNumberValue(low_[i]->text()) * factor));
            const int32_t high = int32_t(std::nearbyint(MVal::LocaleNumberValue(high_[i]->text()) * factor));
            // The row number becomes the band's index, which brings the band back to the same row
            // next time. Saving marks each band visible, even one that was hidden before.
            current->AddBand(name, i, check_[i]->isChecked(), true, low, high);
        }
        SpotMapInfo& info = SpotMapObjects::oSpotMapInfo();
        info.bSpotsMHz = mhz;
        info.SpotMapConfigWrite();
        accept();
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't save bandsets"), QStringLiteral("Save Bandset"));
    }
}
