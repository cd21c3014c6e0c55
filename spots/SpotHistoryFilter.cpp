/*
 * Shows the spot filters held in SpotHistoryInfo and writes them back on Save. The constructor
 * fills the boxes from the current settings, and SaveClick reads them back by the same numbering,
 * so the two must change together. Mode and band check boxes share bandMode_, indexed by band/mode
 * number, while calls are counted from 1 with entry 0 as a filler. Nothing outside the dialog
 * changes before Save, which is why Cancel can go straight to QDialog::reject.
 */
#include "spots/SpotHistoryFilter.h"

#include "core/FormControls.h"
#include "core/MCommon.h"
#include "core/MHelp.h"
#include "refdata/MBandsModes.h"
#include "spots/SpotHistoryInfo.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// caption is the text beside the check box, tip the frequency shown as its tooltip.
struct BandBox {
    const char* caption;
    const char* tip;
};

// Band/mode indexes 5 to 24.
const BandBox kBands[20] = {
    {"160m", "1.8 mHz"},  {"80m", "3.5 mHz"},   {"40m", "7 mHz"},     {"30m", "10.15 mHz"}, {"20m", "14 mHz"},
    {"17m", "18.068 mHz"}, {"15m", "21 mHz"},   {"12m", "24.89 mHz"}, {"10m", "28 mHz"},    {"6m", "50 mHz"},
    {"2m", "144 mHz"},    {"125cm", "222 mHz"}, {"70cm", "420 mHz"},  {"35cm", "902 mHz"},  {"23cm", "1240 mHz"},
    {"13cm", "2.3 gHz"},  {"9cm", "3.4 gHz"},   {"6cm", "5.7 gHz"},   {"3cm", "10 gHz"},    {"12mm", "24 gHz"}};

// name becomes the Qt object name, and parent owns the box, so the pointers kept in the dialog's
// members need no delete.
QCheckBox* Check(QWidget* parent, const QString& caption, const QString& name, bool checked)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setChecked(checked);
    return box;
}

}  // namespace

SpotHistoryFilter::SpotHistoryFilter(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SpotHistoryFilter"));
    setWindowTitle(QStringLiteral(" Spot History Filters"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const SpotHistoryInfo& info = SpotHistoryInfo::Current();

    auto* calls = new QGroupBox(QStringLiteral("Filter by Callsign"), this);
    calls->setObjectName(QStringLiteral("FrameCalls"));
    auto* callsGrid = new QGridLayout(calls);
    QStringList filterCalls;
    info.FilterCallsGet(filterCalls);
    for (int i = 1; i <= 10; ++i) {
        auto* box = new QLineEdit(calls);
        box->setObjectName(QStringLiteral("Callsign(%1)").arg(i));
        // Entry 0 of the list is not a call, so list and boxes both run from 1. A list with three
        // calls has size 4 and fills boxes 1 to 3; the others stay blank.
        if (i < filterCalls.size())
            box->setText(filterCalls[i]);  // the caret stands at the end
        // Boxes 1 to 5 run down the left column and 6 to 10 down the right: box 7 gives row 1,
        // column 1.
        callsGrid->addWidget(box, (i - 1) % 5, (i - 1) / 5);
        callsign_[size_t(i)] = box;
    }
    matchExact_ = Check(calls, QStringLiteral("Match callsigns exactly"), QStringLiteral("CheckMatchExact"),
                        info.bFilterCallMatchExact);
    // Row 5 is the first one below the five rows of call boxes; the check box spans both columns.
    callsGrid->addWidget(matchExact_, 5, 0, 1, 2);

    auto* misc = new QGroupBox(QStringLiteral("Misc."), this);
    misc->setObjectName(QStringLiteral("FrameMisc"));
    auto* miscLayout = new QVBoxLayout(misc);
    showUnNeeded_ = Check(misc, QStringLiteral("Show un-needed spots"), QStringLiteral("CheckShowUnNeeded"),
                          info.bShowUnNeeded);
    showInhibited_ = Check(misc, QStringLiteral("Show inhibited spots"), QStringLiteral("CheckShowInhibited"),
                           info.bShowInhibited);
    miscLayout->addWidget(showUnNeeded_);
    miscLayout->addWidget(showInhibited_);

    auto* modes = new QGroupBox(QStringLiteral("Filter by Mode"), this);
    modes->setObjectName(QStringLiteral("FrameModes"));
    auto* modesLayout = new QVBoxLayout(modes);
    // index is the slot in bandMode_ and the number in the object name. SaveClick reads slots 2, 3
    // and 4 by number, so a changed index must be changed there too. Each mode has a flag of its
    // own and takes no part in lBandsSelected.
    const struct {
        int index;
        const char* caption;
        bool checked;
    } modeBoxes[] = {{2, "Show Phone spots", info.bShowPhone},
                     {3, "Show CW spots", info.bShowCW},
                     {4, "Show Data spots", info.bShowData}};
    for (const auto& m : modeBoxes) {
        bandMode_[size_t(m.index)] = Check(modes, QString::fromLatin1(m.caption),
                                           QStringLiteral("BandMode(%1)").arg(m.index), m.checked);
        modesLayout->addWidget(bandMode_[size_t(m.index)]);
    }

    auto* bands = new QGroupBox(QStringLiteral("Filter By Band"), this);
    bands->setObjectName(QStringLiteral("FrameBands"));
    auto* bandsGrid = new QGridLayout(bands);
    for (int i = MBandsModes::kFirstBand; i <= MBandsModes::kBandModeCount; ++i) {
        // Band numbers start at kFirstBand but the table at 0: band 5 is entry 0, 160m, and band
        // 24 is entry 19, 12mm. The loop's range has to match the 20 entries.
        const BandBox& def = kBands[i - MBandsModes::kFirstBand];
        QCheckBox* box = Check(bands, QString::fromLatin1(def.caption), QStringLiteral("BandMode(%1)").arg(i),
                               info.lBandsSelected & MBandsModes::BandModeBit(i));
        box->setToolTip(QString::fromLatin1(def.tip));
        const int n = i - MBandsModes::kFirstBand;
        bandsGrid->addWidget(box, n % 4, n / 4);  // five columns of four, filled column by column
        bandMode_[size_t(i)] = box;
    }

    QPushButton* save = FormControls::Button(this, QStringLiteral("&Save"), QStringLiteral("CmdExit"), true);
    QPushButton* cancel = FormControls::Button(this, QStringLiteral("&Cancel"), QStringLiteral("CmdCancel"));
    connect(save, &QPushButton::clicked, this, &SpotHistoryFilter::SaveClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* right = new QVBoxLayout;
    right->addWidget(misc);
    right->addWidget(modes);
    right->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(calls);
    top->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(bands);
    layout->addLayout(FormControls::CentredRow({save, cancel, FormControls::HelpButton(this, kHelpContext)}));

    MHelp::HelpContextSet(this, kHelpContext);
    MCommon::FormSetup(this, -1, 0, 0, 0);
}

// Takes the boxes as they stand, with no check that could refuse the Save. Calls are stored
// trimmed and in capitals, and duplicates are kept.
void SpotHistoryFilter::SaveClick()
{
    SpotHistoryInfo& info = SpotHistoryInfo::Current();
    // The empty first entry moves the first real call to index 1, where the constructor starts
    // reading.
    QStringList calls{QString()};
    for (int i = 1; i <= 10; ++i) {
        // Trimming comes before the test, so a box holding only spaces counts as blank. Blank
        // boxes are skipped and the list closes up: calls in boxes 1 and 4 become entries 1 and 2.
        const QString call = callsign_[size_t(i)]->text().trimmed().toUpper();
        if (!call.isEmpty())
            calls.append(call);
    }
    info.FilterCallsSet(calls);
    info.bFilterCallMatchExact = matchExact_->isChecked();
    // Built up from zero, so a cleared box loses its bit and no ticked band gives 0. With 160m and
    // 20m ticked the result is BandModeBit(5) | BandModeBit(9).
    int32_t bands = 0;
    for (int i = MBandsModes::kFirstBand; i <= MBandsModes::kBandModeCount; ++i)
        if (bandMode_[size_t(i)]->isChecked())
            bands |= MBandsModes::BandModeBit(i);
    info.lBandsSelected = bands;
    info.bShowPhone = bandMode_[2]->isChecked();
    info.bShowCW = bandMode_[3]->isChecked();
    info.bShowData = bandMode_[4]->isChecked();
    info.bShowUnNeeded = showUnNeeded_->isChecked();
    info.bShowInhibited = showInhibited_->isChecked();
    // Has to follow all the assignments above, or the written settings would lack the later ones.
    info.SpotHistoryConfigWrite();
    bOKFlag = true;
    accept();
}
