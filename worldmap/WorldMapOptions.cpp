/*
 * Modal-style options dialog for the world map: the constructor builds the controls and fills them
 * from the current TavoInfo settings, and OKClick validates the interval and copies the choices
 * into the dialog's own result fields. Nothing here writes back to TavoInfo, so the choices have
 * effect only through code that reads those fields after the dialog closes. The interval is the
 * one input that can be refused, and a refusal keeps the dialog open with the result fields as
 * they were.
 */
#include "worldmap/WorldMapOptions.h"

#include "core/FormControls.h"
#include "core/MCommon.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "core/TavoInfo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace {
const QString kTitle = QStringLiteral("World Map Options");

// Hands back the same pointer with its concrete type, so a control can be created, named and
// stored in a member in one expression.
template <typename Control>
Control* Named(Control* control, const char* name)
{
    control->setObjectName(QLatin1String(name));
    return control;
}
}  // namespace

WorldMapOptions::WorldMapOptions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WorldMapOptions"));
    setWindowTitle(kTitle);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont bold(QStringLiteral("MS Sans Serif"));
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    // Set before the children are made: they inherit this font, and the width of the interval box
    // is measured from it below.
    setFont(bold);

    auto* mapType = Named(new QGroupBox(QStringLiteral("Map Type"), this), "FrameMapType");
    greatCircle_ = Named(new QRadioButton(QStringLiteral("Great Circle Map"), mapType), "OptionMapType1");
    mercator_ = Named(new QRadioButton(QStringLiteral("Mercator Map"), mapType), "OptionMapType2");
    greatCircle_->setProperty("index", 1);
    mercator_->setProperty("index", 2);
    auto* mapLayout = new QVBoxLayout(mapType);
    mapLayout->addWidget(greatCircle_);
    mapLayout->addWidget(mercator_);

    auto* gray = Named(new QGroupBox(QStringLiteral("Gray Line"), this), "FrameGrayLine");
    grayLine_ = Named(new QCheckBox(QStringLiteral(" Display Gray Line"), gray), "CheckGrayLine");
    interval_ = Named(new QLineEdit(gray), "UpdateInterval");
    interval_->setAlignment(Qt::AlignCenter);
    // Room for five digits in the inherited font plus 12 pixels for frame and margins, though
    // valid input has at most two digits.
    interval_->setFixedWidth(interval_->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    auto* intervalRow = new QHBoxLayout;
    intervalRow->addWidget(interval_);
    intervalRow->addWidget(new QLabel(QStringLiteral("Update Interval (minutes)"), gray));
    intervalRow->addStretch(1);
    auto* grayLayout = new QVBoxLayout(gray);
    grayLayout->addWidget(grayLine_);
    grayLayout->addLayout(intervalRow);

    auto* options = Named(new QGroupBox(QStringLiteral("Options"), this), "FrameOptions");
    toolbar_ = Named(new QCheckBox(QStringLiteral(" Display Toolbar (See Help)"), options), "CheckToolbar");
    popup_ = Named(new QCheckBox(QStringLiteral(" Display \"Set Rotor To...\" pop-up menu on right-click"), options),
                   "CheckPopup");
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(toolbar_);
    optionsLayout->addWidget(popup_);

    QPushButton* ok = FormControls::Button(this, QStringLiteral("&OK"), QStringLiteral("CmdOK"));
    QPushButton* cancel = FormControls::Button(this, QStringLiteral("&Cancel"), QStringLiteral("CmdCancel"));
    QPushButton* help = FormControls::HelpButton(this, kHelpContext);
    // QDialog would otherwise let these push buttons become the default button when focus moves,
    // and Enter would then press one.
    for (QPushButton* button : {ok, cancel, help})
        button->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &WorldMapOptions::OKClick);
    connect(cancel, &QPushButton::clicked, this, &WorldMapOptions::CancelClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mapType);
    layout->addWidget(gray);
    layout->addWidget(options);
    layout->addLayout(FormControls::CentredRow({ok, cancel, help}));

    // The two radio buttons share a parent, so Qt keeps them exclusive; checking one is enough.
    const TavoInfo& info = TavoInfo::Current();
    (info.bWorldMapGreatCircleMap ? greatCircle_ : mercator_)->setChecked(true);
    grayLine_->setChecked(info.bWorldMapShowGrayLine);
    interval_->setText(QString::number(info.iWorldMapUpdateInterval));
    toolbar_->setChecked(info.bWorldMapDisplayToolbar);
    popup_->setChecked(info.bWorldMapDisplayPopup);

    MHelp::HelpContextSet(this, kHelpContext);
    MCommon::FormSetup(this, -1, 0, 0, 0);
}

void WorldMapOptions::OKClick()
{
    const QString text = interval_->text().trimmed();
    // Text that is not numeric counts as 0 and so fails the range check. Fractions are cut before
    // the check: 60.9 becomes 60 and passes, 0.5 becomes 0 and is refused.
    const double value = MVal::IsNumericText(text) ? std::floor(MVal::LeadingNumberValue(text)) : 0;
    if (!(value >= 1 && value <= 60)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Update interval must be between 1 and 60 minutes"), nullptr, kTitle);
        interval_->setFocus();
        return;
    }
    // The cast comes after the range check, so a huge typed number never reaches the conversion to
    // int.
    iUpdateInterval = int(value);
    bShowGrayLine = grayLine_->isChecked();
    // One button answers for both, since unchecked here means the Mercator map.
    bGreatCircleMap = greatCircle_->isChecked();
    bDisplayToolbar = toolbar_->isChecked();
    bDisplayPopup = popup_->isChecked();
    // Cleared only on this path, after the interval has passed; a refused interval or Cancel
    // leaves the flag alone.
    bCancelled = false;
    accept();
}

void WorldMapOptions::CancelClick()
{
    reject();
}

void WorldMapOptions::keyPressEvent(QKeyEvent* event)
{
    // Help is the dialog's cancel button: Esc asks for help and leaves the dialog open.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        MHelp::HelpShowContext(kHelpContext);
        // Returning here keeps Esc from QDialog, whose own handling would reject and close the
        // dialog.
        return;
    }
    QDialog::keyPressEvent(event);
}
