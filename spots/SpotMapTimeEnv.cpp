/*
 * Builds the dialog's controls in code, fills them from the shared SpotMapInfo and writes them
 * back on Save. Colours are edited in the dialog's own array, and the numbers and check boxes stay
 * in their widgets, until CmdExitClick has accepted every entry. The font takes another path:
 * CmdFontClick changes the shared setting at once, so the constructor keeps its opening text and
 * reject restores from it. The five colour squares share one index across the arrays, the buttons
 * and the event filter.
 */
#include "spots/SpotMapTimeEnv.h"

#include "core/MCommon.h"
#include "core/MFormSetup.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "platform/Ui.h"
#include "spots/SpotMapInfo.h"
#include "spots/SpotMapObjects.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The values index squares_ and colours_ as well as the name and caption arrays in the
// constructor, so a change of order here must be made in all of them.
enum Square { NeedNone, NeedBand, NeedAll, Fore, Back };

// The number of a box; throws 13 for text that is no number.
double BoxNumber(QLineEdit* box)
{
    // CmdExitClick tests each text before it calls this, so that the user gets a message naming
    // the field; a throw from here ends in its general catch instead.
    if (!MVal::IsNumericText(box->text()))
        throw RtException(RtErr::TypeMismatch);
    return MVal::LocaleNumberValue(box->text());
}

}  // namespace

SpotMapTimeEnv::SpotMapTimeEnv(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SpotMapTimeEnv"));
    setWindowTitle(QStringLiteral(" Spots Map - Times, Colors, Etc."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    const char* squareNames[] = {"NeedNone", "NeedBand", "NeedAll", "ForeBox", "BackBox"};
    const char* buttonNames[] = {"CmdNeedNone", "CmdNeedBand", "CmdNeedAll", "CmdFore", "CmdBack"};
    const char* captions[] = {"Not Needed", "Band/Mode", "All", "Foreground", "Background"};
    QPushButton* colourButtons[5] = {};
    for (int i = 0; i < 5; ++i) {
        colourButtons[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        colourButtons[i]->setObjectName(QString::fromLatin1(buttonNames[i]));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit
        // box would then click one of them. It is turned off for all the buttons of this dialog,
        // Save included.
        colourButtons[i]->setAutoDefault(false);
        // The index is captured by value because the lambda outlives the loop.
        connect(colourButtons[i], &QPushButton::clicked, this, [this, i] { ColourPick(i); });
        squares_[i] = new QFrame(this);
        squares_[i]->setObjectName(QString::fromLatin1(squareNames[i]));
        squares_[i]->setFrameStyle(QFrame::Box | QFrame::Plain);
        squares_[i]->setFixedSize(20, 20);
        squares_[i]->setAutoFillBackground(true);
        // A QFrame has no clicked signal, so eventFilter watches for the mouse release and makes a
        // square act like its button.
        squares_[i]->installEventFilter(this);
    }
    const auto colourRow = [&](QGridLayout* grid, int row, int i) {
        // Buttons and squares are created as children of the dialog; adding them to the grid of a
        // group box makes that box their parent.
        grid->addWidget(colourButtons[i], row, 0);
        grid->addWidget(squares_[i], row, 1);
    };

    auto* spotColours = new QGroupBox(QStringLiteral("Spot Colors"), this);
    spotColours->setObjectName(QStringLiteral("SpotColorFrame"));
    auto* spotGrid = new QGridLayout(spotColours);
    colourRow(spotGrid, 0, NeedNone);
    colourRow(spotGrid, 1, NeedBand);
    colourRow(spotGrid, 2, NeedAll);
    auto* cmdReset = new QPushButton(QStringLiteral("Reset"), spotColours);
    cmdReset->setObjectName(QStringLiteral("CmdReset"));
    cmdReset->setAutoDefault(false);
    spotGrid->addWidget(cmdReset, 3, 0);

    auto* windowColours = new QGroupBox(QStringLiteral("Window Colors"), this);
    windowColours->setObjectName(QStringLiteral("WindowFrame"));
    auto* windowGrid = new QGridLayout(windowColours);
    colourRow(windowGrid, 0, Fore);
    colourRow(windowGrid, 1, Back);
    auto* cmdResetWindow = new QPushButton(QStringLiteral("Reset"), windowColours);
    cmdResetWindow->setObjectName(QStringLiteral("CmdResetWindow"));
    cmdResetWindow->setAutoDefault(false);
    windowGrid->addWidget(cmdResetWindow, 2, 0);
    // The empty row 3 takes the spare height, which keeps these two colour rows and Reset at the
    // top beside the taller spot colour group.
    windowGrid->setRowStretch(3, 1);

    auto* times = new QGroupBox(QStringLiteral("Spot timers"), this);
    times->setObjectName(QStringLiteral("FrameTimes"));
    auto* timeGrid = new QGridLayout(times);
    timeGrid->addWidget(new QLabel(QStringLiteral("Minutes - Seconds"), times), 0, 1, 1, 2);
    // The length limits only the typing: four characters admit 9999 minutes, and the real limits
    // are checked on Save. The length also picks the width, 50 pixels for minutes and 32 for
    // seconds.
    const auto timeBox = [times](const char* name, int length, bool right) {
        auto* box = new QLineEdit(times);
        box->setObjectName(QString::fromLatin1(name));
        box->setMaxLength(length);
        box->setFixedWidth(length == 4 ? 50 : 32);
        if (right)
            box->setAlignment(Qt::AlignRight);
        return box;
    };
    durationMin_ = timeBox("DurationMin", 4, true);
    durationSec_ = timeBox("DurationSec", 2, false);
    highlightMin_ = timeBox("HighlightMin", 4, true);
    highlightSec_ = timeBox("HighlightSec", 2, false);
    timeGrid->addWidget(new QLabel(QStringLiteral("Spot lifetime"), times), 1, 0);
    timeGrid->addWidget(durationMin_, 1, 1);
    timeGrid->addWidget(durationSec_, 1, 2);
    timeGrid->addWidget(new QLabel(QStringLiteral("Highlight time"), times), 2, 0);
    timeGrid->addWidget(highlightMin_, 2, 1);
    timeGrid->addWidget(highlightSec_, 2, 2);

    spotsMax_ = new QLineEdit(this);
    spotsMax_->setObjectName(QStringLiteral("SpotsMax"));
    spotsMax_->setMaxLength(4);
    spotsMax_->setFixedWidth(50);
    showUnNeeded_ = new QCheckBox(QStringLiteral("Show un-needed spots"), this);
    showUnNeeded_->setObjectName(QStringLiteral("ShowUnNeeded"));
    showInhibited_ = new QCheckBox(QStringLiteral("Show inhibited spots"), this);
    showInhibited_->setObjectName(QStringLiteral("ShowInhibited"));
    useUTC_ = new QCheckBox(QStringLiteral("Use UTC for spot time"), this);
    useUTC_->setObjectName(QStringLiteral("UseUTC"));
    auto* cmdFont = new QPushButton(QStringLiteral("&Font"), this);
    // eventFilter finds the button by this object name when it moves the focus, so the two strings
    // must stay equal.
    cmdFont->setObjectName(QStringLiteral("CmdFont"));
    cmdFont->setAutoDefault(false);
    spotFont_ = new QLineEdit(this);
    spotFont_->setObjectName(QStringLiteral("SpotFont"));
    spotFont_->setMaxLength(999);
    // Lets eventFilter see the focus arrive, which opens the font dialog.
    spotFont_->installEventFilter(this);

    auto* cmdExit = new QPushButton(QStringLiteral("&Save"), this);
    cmdExit->setObjectName(QStringLiteral("CmdExit"));
    auto* cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    auto* cmdHelp = new QPushButton(QStringLiteral("&Help"), this);
    cmdHelp->setObjectName(QStringLiteral("CmdHelp"));
    for (QPushButton* b : {cmdExit, cmdCancel, cmdHelp})
        b->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(spotColours);
    top->addWidget(windowColours);
    top->addWidget(times);
    auto* maxRow = new QHBoxLayout;
    maxRow->addWidget(new QLabel(QStringLiteral("Maximum number of spots displayed"), this));
    maxRow->addWidget(spotsMax_);
    maxRow->addStretch();
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(cmdFont);
    fontRow->addWidget(spotFont_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdExit);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(maxRow);
    layout->addWidget(showUnNeeded_);
    layout->addWidget(showInhibited_);
    layout->addWidget(useUTC_);
    layout->addLayout(fontRow);
    layout->addLayout(buttons);
    // Holds the dialog at the size its layout asks for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Both Reset buttons change only the squares and colours_; the settings keep their colours
    // until Save, and Cancel drops the reset. With red in the low byte the defaults here are
    // black, blue (0xFF0000) and red (0xFF).
    connect(cmdReset, &QPushButton::clicked, this, [this] {
        SquareSet(NeedNone, SpotMapInfo::kColorNeedNone);
        SquareSet(NeedBand, SpotMapInfo::kColorNeedBand);
        SquareSet(NeedAll, SpotMapInfo::kColorNeedAll);
    });
    connect(cmdResetWindow, &QPushButton::clicked, this, [this] {
        SquareSet(Fore, SpotMapInfo::kColorFore);
        SquareSet(Back, SpotMapInfo::kColorBack);
    });
    connect(cmdFont, &QPushButton::clicked, this, &SpotMapTimeEnv::CmdFontClick);
    connect(cmdExit, &QPushButton::clicked, this, &SpotMapTimeEnv::CmdExitClick);
    connect(cmdCancel, &QPushButton::clicked, this, &SpotMapTimeEnv::reject);
    connect(cmdHelp, &QPushButton::clicked, this, [] { MHelp::HelpShowContext(kHelpContext); });
    MHelp::HelpContextSet(this, kHelpContext);

    MCommon::FormSetup(this, -1, 0, 0, 0);
    const SpotMapInfo& info = SpotMapObjects::oSpotMapInfo();
    // Taken before the user can pick a font. reject restores the setting from this text, and
    // CmdExitClick compares with it to see whether the font changed.
    openingFont_ = info.oSpotFont.InfoToString();
    spotFont_->setText(openingFont_);
    SquareSet(NeedNone, info.lSpotColorNeedNone);
    SquareSet(NeedBand, info.lSpotColorNeedBand);
    SquareSet(NeedAll, info.lSpotColorNeedAll);
    SquareSet(Fore, info.lSpotColorFore);
    SquareSet(Back, info.lSpotColorBack);
    const auto show = [](QLineEdit* box, int32_t value) {
        box->setText(QString::number(value));
        box->setCursorPosition(int(box->text().size()));
    };
    show(spotsMax_, info.lSpotsMax);
    // The timers are stored as whole seconds and split for display: 225 shows as 3 and 45.
    // CmdExitClick joins them again as 3 * 60 + 45.
    show(durationMin_, info.lSpotLifetime / 60);
    show(durationSec_, info.lSpotLifetime % 60);
    show(highlightMin_, info.lSpotHighlightTime / 60);
    show(highlightSec_, info.lSpotHighlightTime % 60);
    showUnNeeded_->setChecked(info.bSpotsShowAll);
    showInhibited_->setChecked(info.bSpotsShowInhibited);
    useUTC_->setChecked(info.bSpotsUseUTC);
}

// Keeps the number and the painted square in step. Save reads colours_, not the widget, so a
// square must not be repainted without going through here.
void SpotMapTimeEnv::SquareSet(int square, int32_t colour)
{
    colours_[square] = colour;
    MFormSetup::SwatchPaint(squares_[square], colour);
}

bool SpotMapTimeEnv::eventFilter(QObject* watched, QEvent* event)
{
    // Handles the release on any of the five squares and consumes it; a release on the font box
    // matches none of them and goes on to the base class.
    if (event->type() == QEvent::MouseButtonRelease)
        for (int i = 0; i < 5; ++i)
            if (watched == squares_[i]) {
                ColourPick(i);
                return true;
            }
    // Focus that arrives while the dialog is not yet visible is ignored, so building it does not
    // open the font dialog. The call is queued so that the focus change and the modal question run
    // after this event has been delivered, not inside it.
    if (watched == spotFont_ && event->type() == QEvent::FocusIn && isVisible()) {
        // Entering the font box opens the font dialog; the focus moves to "&Font" so that it does not open again.
        QMetaObject::invokeMethod(this, [this] {
            if (auto* cmdFont = findChild<QPushButton*>(QStringLiteral("CmdFont")))
                cmdFont->setFocus();
            CmdFontClick();
        }, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

// lastPicked_ is shared by all the squares: the colour dialog is handed the last colour picked in
// this dialog, whichever square it was for, and 0 the first time. The square changes only when
// ColorAsk returns true.
void SpotMapTimeEnv::ColourPick(int square)
{
    if (MFormSetup::ColorAsk(this, lastPicked_))
        SquareSet(square, lastPicked_);
}

void SpotMapTimeEnv::CmdFontClick()
{
    FontInfo& font = SpotMapObjects::oSpotMapInfo().oSpotFont;
    // Carries the current setting into the font dialog as its starting choice. If it cannot be
    // filled, or the user picks nothing, the setting and the box stay as they are.
    QFont start;
    if (!font.SetObjectFont(start))
        return;
    const std::optional<QFont> picked = Ui::Current().AskFont(QStringLiteral("Spots Map Font"), start, this);
    if (!picked)
        return;
    // Writes straight into the shared settings, ahead of Save. The map window itself gets the font
    // only in CmdExitClick.
    font.SetInfoFromObject(*picked);
    spotFont_->setText(font.InfoToString());
}

void SpotMapTimeEnv::reject()
{
    // Restores the font without asking whether it changed. Nothing else needs undoing, because the
    // other entries live only in the dialog. Save ends in accept, which does not pass through
    // here.
    SpotMapObjects::oSpotMapInfo().oSpotFont.SetInfoFromString(openingFont_);
    QDialog::reject();
}

// Checks the fields in the order spot count, lifetime, highlight time, and stops at the first bad
// one with the dialog still open. The shared settings are assigned only after the last check and
// the font change have passed.
void SpotMapTimeEnv::CmdExitClick()
{
    SpotMapInfo& info = SpotMapObjects::oSpotMapInfo();
    // The message comes first and the focus after it, so the cursor is in the faulty box once the
    // message is closed. It returns nothing, which lets this void method leave with "return
    // fail(...)".
    const auto fail = [](QLineEdit* box, const QString& message, const QString& title) {
        MMsgBox::ErrorMessageShow(message, nullptr, title);
        box->setFocus();
    };
    try {
        const QString countTitle = QStringLiteral("Set Spot Count");
        if (!MVal::IsNumericText(spotsMax_->text()))
            return fail(spotsMax_, QStringLiteral("Spot limit must be a number"), countTitle);
        const int32_t spotsMax = MVal::ToLong(BoxNumber(spotsMax_));
        // Both ends are allowed: 1 and 200 pass, 0 and 201 are refused.
        if (spotsMax < 1 || spotsMax > 200)
            return fail(spotsMax_, QStringLiteral("Spot limit must be 1 to 200"), countTitle);

        // Minutes and seconds of one timer; an empty box counts as 0.
        const auto seconds = [&](QLineEdit* minutes, QLineEdit* secs, const QString& message, const QString& title,
                                 double& total) {
            // The zero is written into the box itself, so it stays visible if a later check
            // refuses the Save.
            for (QLineEdit* box : {minutes, secs}) {
                if (box->text().isEmpty())
                    box->setText(QStringLiteral("0"));
                if (!MVal::IsNumericText(box->text())) {
                    fail(box, message, title);
                    return false;
                }
            }
            // Seconds above 59 are accepted and carried over: 1 and 90 give 150, which the dialog
            // shows as 2 and 30 when it is next opened. Only the total is held to a limit.
            total = BoxNumber(minutes) * 60 + BoxNumber(secs);
            return true;
        };
        const QString lifeTitle = QStringLiteral("Set Lifetime");
        double lifeValue = 0;
        if (!seconds(durationMin_, durationSec_, QStringLiteral("Spot lifetime must be a number"), lifeTitle, lifeValue))
            return;
        const int32_t lifetime = MVal::ToLong(lifeValue);
        // The limit is on the sum, so 60 and 0 (3600) pass while 60 and 1 (3601) are refused. A
        // lifetime of 0 passes too.
        if (lifetime > 3600 || lifetime < 0)
            return fail(durationMin_, QStringLiteral("Spot lifetime limit is 60 minutes, 0 seconds"), lifeTitle);
        const QString highlightTitle = QStringLiteral("Set Highlight Time");
        double highlightValue = 0;
        if (!seconds(highlightMin_, highlightSec_, QStringLiteral("Spot highlight time must be a number"),
                     highlightTitle, highlightValue))
            return;
        const int32_t highlight = MVal::ToLong(highlightValue);
        if (highlight > 600 || highlight < 0)
            return fail(highlightMin_, QStringLiteral("Spot highlight limit is 10 minutes, 0 seconds"), highlightTitle);
        // Equal times are allowed. With a lifetime of 300 seconds a highlight of 300 passes and
        // 301 is refused; a lifetime of 0 leaves 0 as the only highlight time.
        if (highlight > lifetime)
            return fail(highlightMin_, QStringLiteral("Highlight time be less than or equal to spot lifetime"),
                        highlightTitle);
        // The map takes a new font only once every entry is good: a refused Save leaves it as it was for
        // a Cancel, which sets the font back.
        if (spotFont_->text() != openingFont_ && parentWidget() && !info.oSpotFont.SetControlsFont(parentWidget()))
            return;

        // From here on the entries are final. The font is missing from this list because
        // CmdFontClick has already stored it, and the write below takes it along with the rest.
        info.lSpotColorNeedNone = colours_[NeedNone];
        info.lSpotColorNeedBand = colours_[NeedBand];
        info.lSpotColorNeedAll = colours_[NeedAll];
        info.lSpotColorFore = colours_[Fore];
        info.lSpotColorBack = colours_[Back];
        info.lSpotLifetime = lifetime;
        info.lSpotsMax = spotsMax;
        info.lSpotHighlightTime = highlight;
        info.bSpotsShowAll = showUnNeeded_->isChecked();
        info.bSpotsShowInhibited = showInhibited_->isChecked();
        info.bSpotsUseUTC = useUTC_->isChecked();
        // Must follow the assignments, since it writes the file from these members.
        info.SpotMapConfigWrite();
        accept();
    } catch (...) {
        // Called inside the handler, while the exception is still the current one. An exception
        // thrown before accept leaves the dialog open.
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't save color info"), QStringLiteral("Save Color Info"));
    }
}
