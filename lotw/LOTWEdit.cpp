/*
 * Builds the dialog once with a frame for each field, then lets SetupFields show only the frames
 * whose problem bits are set and stack them downwards. Each shown frame pairs a text box with two
 * option buttons, and the box holds the value that counts: a click on a button copies its
 * caption's value into the box, and typing unchecks both buttons. Apply goes through the shown
 * boxes in order, writes normalised values back and stays open at the first refusal. The outcome
 * is left in three flags, which Finish sets together before closing. HarvestFields then reads the
 * boxes, not the buttons.
 */
#include "lotw/LOTWEdit.h"

#include "core/FormControls.h"
#include "core/MCommon.h"
#include "core/MHelp.h"
#include "core/MStrings.h"
#include "core/MVerify.h"
#include "lotw/LoTWRecord.h"
#include "platform/Twips.h"
#include "platform/Ui.h"
#include "refdata/CountyList.h"
#include "refdata/MCounties.h"
#include "refdata/MPrefixes.h"
#include "refdata/MStates.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int kFrameWidth = 6000;  // twips

struct FieldInfo {
    const char* name;     // object names: Frame<name>, <name>Text, <name>Log, <name>LOTW
    const char* design;   // the frame's caption before any problem is shown
    const char* plain;    // the caption Apply resets it to
};
// One row for each value of LOTWEdit::Field, in the same order: the constructor and ApplyClick
// index this table with the enum's number, so a row out of place would give a frame another
// field's caption and object names.
const FieldInfo kFields[LOTWEdit::FieldCount] = {
    {"Prefix", "Prefix", "Prefix"}, {"Zone", "CQ Zone", "Zone"},    {"Grid", "Grid", "Grid"},
    {"IOTA", "IOTA", "IOTA"},       {"County", "County", "County"}, {"State", "State/Province", "State/Province"},
    {"QTH", "QTH", "QTH"},
};

int X(int twips)
{
    return Twips::ToPixelsX(twips);
}
int Y(int twips)
{
    return Twips::ToPixelsY(twips);
}

QString Name(const char* prefix, const char* name, const char* suffix)
{
    return QLatin1String(prefix) + QLatin1String(name) + QLatin1String(suffix);
}

// The value a value button stands for, read back from its caption.
QString CaptionValue(const QString& caption)
{
    // Compared as a whole before the prefixes are cut off; otherwise the absent value would come
    // back as the text "(Null)" and land in the box.
    if (caption == QLatin1String("Log: (Null)"))
        return QString();
    // The case-insensitive test lets the caption's "Log:" match. Four characters are cut and the
    // blank after them is trimmed: "Log: FN42" gives "FN42". "LoTW: FN42" goes the same way below
    // with five.
    if (caption.startsWith(QLatin1String("LOG:"), Qt::CaseInsensitive))
        return caption.mid(4).trimmed();
    if (caption.startsWith(QLatin1String("LOTW:"), Qt::CaseInsensitive))
        return caption.mid(5).trimmed();
    return caption.trimmed();
}

void CaretToEnd(QLineEdit* box)
{
    box->setCursorPosition(int(box->text().size()));
}

// What a box holds for the QSO: one line, a pasted line end, tab or control character read as a blank.
QString OneLineText(const QLineEdit* box)
{
    return MStrings::ControlsAsBlanks(box->text()).trimmed();
}

}  // namespace

// Creates the frames, notes and buttons, with the field frames hidden. Values, positions and the
// window size come from SetupFields, which must run before the dialog is shown.
LOTWEdit::LOTWEdit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LOTWEdit"));
    setWindowTitle(QStringLiteral("Edit LoTW Data"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    for (int i = 0; i < FieldCount; ++i) {
        const Field f = Field(i);
        FieldUi& ui = fields_[i];
        const char* name = kFields[i].name;
        ui.frame = new QGroupBox(QLatin1String(kFields[i].design), this);
        ui.frame->setObjectName(Name("Frame", name, ""));
        ui.text = new QLineEdit(ui.frame);
        ui.text->setObjectName(Name("", name, "Text"));
        ui.log = new QRadioButton(QStringLiteral("Log: "), ui.frame);
        ui.log->setObjectName(Name("", name, "Log"));
        ui.lotw = new QRadioButton(QStringLiteral("LoTW: "), ui.frame);
        ui.lotw->setObjectName(Name("", name, "LOTW"));
        for (QRadioButton* b : {ui.log, ui.lotw}) {
            // Qt does not let the checked button of an exclusive group be unchecked, but Typed and
            // CountyListClick need both buttons off. The price is that ValueTake must keep the
            // pair opposite by hand, and set a button on again when a click on it has just toggled
            // it off.
            b->setAutoExclusive(false);
            connect(b, &QRadioButton::clicked, this, [this, f, b] { ValueTake(f, b); });
        }
        // textEdited comes only from the operator's editing, not from setText, so the values
        // ValueTake and ApplyClick put into the box do not uncheck the buttons.
        connect(ui.text, &QLineEdit::textEdited, this, [this, f] { Typed(f); });
        auto* grid = new QGridLayout(ui.frame);
        grid->addWidget(ui.text, 0, 0);
        // The county's captions carry the state as well and are longer, so its option buttons get
        // a row each across both columns, and the list button sits beside the box.
        if (f == County) {
            auto* list = FormControls::Button(ui.frame, QStringLiteral("County List"), QStringLiteral("CmdCountyList"));
            connect(list, &QPushButton::clicked, this, &LOTWEdit::CountyListClick);
            grid->addWidget(list, 0, 1);
            grid->addWidget(ui.log, 1, 0, 1, 2);
            grid->addWidget(ui.lotw, 2, 0, 1, 2);
        } else {
            grid->addWidget(ui.log, 0, 1);
            grid->addWidget(ui.lotw, 0, 2);
            grid->setColumnStretch(1, 1);
            grid->setColumnStretch(2, 1);
        }
        ui.frame->setFixedWidth(X(kFrameWidth));
        ui.frame->hide();
    }

    frameNotes_ = new QGroupBox(QStringLiteral("Notes"), this);
    frameNotes_->setObjectName(QStringLiteral("FrameNotes"));
    notesText_ = new QLineEdit(frameNotes_);
    notesText_->setObjectName(QStringLiteral("NotesText"));
    (new QHBoxLayout(frameNotes_))->addWidget(notesText_);
    frameNotes_->setFixedWidth(X(kFrameWidth));

    frameButtons_ = new QWidget(this);
    frameButtons_->setObjectName(QStringLiteral("FrameButtons"));
    apply_ = FormControls::Button(frameButtons_, QStringLiteral("&Apply"), QStringLiteral("CmdApply"), true);
    QPushButton* skip = FormControls::Button(frameButtons_, QStringLiteral("S&kip"), QStringLiteral("CmdSkip"));
    QPushButton* stop = FormControls::Button(frameButtons_, QStringLiteral("&Stop"), QStringLiteral("CmdStop"));
    QPushButton* help = FormControls::HelpButton(frameButtons_, kHelpContext);
    connect(apply_, &QPushButton::clicked, this, &LOTWEdit::ApplyClick);
    // Goes to Finish directly: through reject() a skip would end as a stop.
    connect(skip, &QPushButton::clicked, this, [this] { Finish(false, true, false); });
    connect(stop, &QPushButton::clicked, this, [this] { Finish(false, false, true); });
    auto* row = new QHBoxLayout(frameButtons_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    for (QPushButton* b : {apply_, skip, stop, help})
        row->addWidget(b);
    row->addStretch();
    frameButtons_->setFixedWidth(X(kFrameWidth));
    MHelp::HelpContextSet(this, kHelpContext);
}

void LOTWEdit::SetupInfo(const QString& sCall, const QString& sDate, const QString& sTime, const QString& sFreq,
                         const QString& sMode)
{
    setWindowTitle(QStringLiteral("Edit LoTW Data - ") + sCall + QLatin1Char(' ') + sDate + QLatin1Char(' ') + sTime +
                   QLatin1Char(' ') + sFreq + QLatin1Char(' ') + sMode);
    // Clears the outcome of an earlier run. Until Finish runs, the flags read as a stop.
    bOKFlag = false;
    bSkipFlag = false;
    bStopFlag = true;
}

// Fills and shows one frame at height top, then moves top below it for the next one. The log's
// value is preferred; the LoTW value goes into the box only when the log has none. The option
// captions are left to the caller.
void LOTWEdit::FieldShow(Field f, int maxLength, const QString& caption, const QString& log, const QString& lotw,
                         bool logPresent, int& top)
{
    FieldUi& ui = fields_[f];
    // Set before the text, because QLineEdit cuts what is longer: with a limit of 8, a
    // 10-character locator shows its first 8 characters in the box, while the button caption keeps
    // all 10.
    ui.text->setMaxLength(maxLength);
    ui.frame->setTitle(caption);
    ui.text->setText(logPresent ? log : lotw);
    ui.log->setChecked(logPresent);
    ui.lotw->setChecked(!logPresent);
    ui.frame->adjustSize();
    ui.frame->move(X(200), top);
    ui.frame->setEnabled(true);
    ui.frame->show();
    ui.shown = true;
    // QRect::bottom() is the last row inside the frame, hence the 1: a frame at 10 with height 50
    // has bottom 59, so the next free row is 60, and the gap is added to that.
    top = ui.frame->geometry().bottom() + 1 + Y(100);
}

// A kept text has no effect on the result, since HarvestFields goes by the shown flag and gives an
// empty string for a hidden frame.
void LOTWEdit::FieldHide(Field f, bool keepText)
{
    FieldUi& ui = fields_[f];
    ui.frame->hide();
    ui.frame->setEnabled(false);
    ui.shown = false;
    if (!keepText)
        ui.text->clear();
}

// Turns the problem bits into a stack of frames. The calls run from top to bottom of the window,
// as each one moves top on, so their order is the order on screen. The notes and the buttons
// follow the last shown frame.
void LOTWEdit::SetupFields(int32_t lProblems, QString& sPrefix, const QString& sPrefixLOTW, QString& sZone,
                           const QString& sZoneLOTW, const QString& sGrid, const QString& sGridLOTW,
                           const QString& sIOTA, const QString& sIOTALOTW, const QString& sState,
                           const QString& sStateLOTW, const QString& sCounty, const QString& sCountyLOTW,
                           const QString&, const QString& sNotes)
{
    using namespace LoTWRecord;
    int top = Y(100);
    // A conflict bit decides the wording; a frame shown without it reads as an error. With only
    // the grid's error bit set the caption is "Grid value in error".
    auto captionOf = [&](int32_t conflictBit, const char* name) {
        return QLatin1String(name) + QLatin1String((lProblems & conflictBit) ? " value conflict" : " value in error");
    };
    auto logCaption = [](const QString& value) {
        return value.isEmpty() ? QStringLiteral("Log: (Null)") : QStringLiteral("Log: ") + value;
    };

    // Prefix and zone: an absent log value is "?" for the caller too.
    if (sPrefix.isEmpty())
        sPrefix = QStringLiteral("?");
    // Kept for ApplyClick, which needs the entity for the state and county checks even when the
    // prefix frame is hidden. Taken after the replacement above, so an absent prefix is stored as
    // "?".
    prefix_ = sPrefix;
    if (sZone.isEmpty())
        sZone = QStringLiteral("?");
    // One frame with a plain pair of values. questionAbsent tells how a missing log value looks:
    // "?" for prefix and zone, empty for grid and IOTA. With prefix "?" and LoTW value "K", the
    // box starts with "K" and the LoTW button is checked.
    auto simple = [&](Field f, int32_t mask, int32_t conflict, int maxLength, const char* name, const QString& log,
                      const QString& lotw, bool questionAbsent) {
        if (!(lProblems & mask))
            return FieldHide(f, false);
        const bool present = questionAbsent ? log != QLatin1String("?") : !log.isEmpty();
        FieldShow(f, maxLength, captionOf(conflict, name), log, lotw, present, top);
        fields_[f].log->setText(questionAbsent ? QStringLiteral("Log: ") + log : logCaption(log));
        fields_[f].lotw->setText(QStringLiteral("LoTW: ") + lotw);
    };
    simple(Prefix, kPrefixMask, PrefixConflict, 7, "Prefix", sPrefix, sPrefixLOTW, true);
    simple(Zone, kZoneMask, ZoneConflict, 2, "Zone", sZone, sZoneLOTW, true);
    simple(Grid, kGridMask, GridConflict, 8, "Grid", sGrid, sGridLOTW, false);
    simple(IOTA, kIOTAMask, IOTAConflict, 8, "IOTA", sIOTA, sIOTALOTW, false);

    // The captions have the form "county, state", which ValueTake splits at the comma to fill both
    // boxes. A change of this format must be made there too.
    if (lProblems & kCountyMask) {
        FieldShow(County, 20, captionOf(CountyConflict, "County"), sCounty, sCountyLOTW, !sCounty.isEmpty(), top);
        fields_[County].log->setText(sCounty.isEmpty() ? QStringLiteral("Log: (Null)")
                                                       : QStringLiteral("Log: ") + sCounty + QStringLiteral(", ") + sState);
        fields_[County].lotw->setText(QStringLiteral("LoTW: ") + sCountyLOTW + QStringLiteral(", ") + sStateLOTW);
    } else {
        FieldHide(County, false);
    }
    // A county problem brings the state along, because choosing a county value also sets the state
    // box. When no state bit is set the caption stays neutral.
    if (lProblems & (kStateMask | kCountyMask)) {
        QString caption = QStringLiteral("State/Province");
        if (lProblems & StateConflict)
            caption = QStringLiteral("State value conflict");
        else if (lProblems & StateError)
            caption = QStringLiteral("State value in error");
        FieldShow(State, 4, caption, sState, sStateLOTW, !sState.isEmpty(), top);
        fields_[State].log->setText(logCaption(sState));
        fields_[State].lotw->setText(QStringLiteral("LoTW: ") + sStateLOTW);
    } else {
        FieldHide(State, true);
    }
    // As this frame stays hidden, HarvestFields gives an empty sQTH.
    FieldHide(QTH, false);

    notesText_->setMaxLength(100);
    notesText_->setText(sNotes);
    frameNotes_->adjustSize();
    frameNotes_->move(X(200), top);
    top = frameNotes_->geometry().bottom() + 1 + Y(100);
    frameButtons_->adjustSize();
    frameButtons_->move(X(200), top);
    // The frames start 200 twips from the left, so 400 more than their width leaves the same
    // margin on the right.
    setFixedSize(frameNotes_->width() + X(400), frameButtons_->geometry().bottom() + 1 + Y(100));
    MCommon::FormSetup(this, -1, 0, 0, 0);
    setUp_ = true;
}

// An empty result can mean a hidden frame or a box the operator emptied; Shown tells the two
// apart.
void LOTWEdit::HarvestFields(QString& sPrefix, QString& sZone, QString& sGrid, QString& sIOTA, QString& sState,
                             QString& sCounty, QString& sQTH, QString& sNotes) const
{
    auto value = [this](Field f) { return fields_[f].shown ? OneLineText(fields_[f].text) : QString(); };
    sPrefix = value(Prefix);
    sZone = value(Zone);
    sGrid = value(Grid);
    sIOTA = value(IOTA);
    sState = value(State);
    sCounty = value(County);
    sQTH = value(QTH);
    sNotes = OneLineText(notesText_);
}

// Takes the value from the button's caption, so what SetupFields writes there must stay readable
// for CaptionValue.
void LOTWEdit::ValueTake(Field f, QRadioButton* button)
{
    if (!setUp_)
        return;
    FieldUi& ui = fields_[f];
    const QString value = CaptionValue(button->text());
    const bool logSide = button == ui.log;
    ui.log->setChecked(logSide);
    ui.lotw->setChecked(!logSide);
    if (f != County) {
        ui.text->setText(value);
        CaretToEnd(ui.text);
        ui.text->setFocus();
        return;
    }
    QLineEdit* state = fields_[State].text;
    // "Essex, MA" puts "Essex" into the county box and "MA" into the state box. A caption without
    // a comma, such as "Log: (Null)", empties the county and hands its value to the state.
    const qsizetype comma = value.indexOf(QLatin1Char(','));
    if (comma < 0) {
        ui.text->clear();
        state->setText(value);
    } else {
        ui.text->setText(value.left(comma).trimmed());
        state->setText(value.mid(comma + 1).trimmed());
    }
    CaretToEnd(ui.text);
    CaretToEnd(state);
    ui.text->setFocus();
    // The state box was just filled from the same side, so its buttons must show that side too.
    fields_[State].log->setChecked(logSide);
    fields_[State].lotw->setChecked(!logSide);
}

// A typed value belongs to neither side, so neither button may stay checked.
void LOTWEdit::Typed(Field f)
{
    if (!setUp_)
        return;
    fields_[f].log->setChecked(false);
    fields_[f].lotw->setChecked(false);
}

// The state box's text goes in as the starting state, and county and state both come back from the
// list. When the selection returns false, boxes and buttons stay as they were.
void LOTWEdit::CountyListClick()
{
    QString county;
    QString state = fields_[State].text->text().trimmed().toUpper();
    if (!MCounties::CountyListSelect(2, county, state, this))
        return;
    fields_[County].text->setText(county);
    fields_[State].text->setText(state);
    CaretToEnd(fields_[County].text);
    CaretToEnd(fields_[State].text);
    // setText does not emit textEdited, so Typed is not called and the buttons of both frames are
    // unchecked here.
    for (Field f : {County, State}) {
        fields_[f].log->setChecked(false);
        fields_[f].lotw->setChecked(false);
    }
}

// Shows the reason as the frame's caption and puts the caret into its box. The caption stays until
// the next Apply resets it.
bool LOTWEdit::Refuse(Field frame, const QString& caption)
{
    FieldUi& ui = fields_[frame];
    ui.frame->setTitle(caption);
    CaretToEnd(ui.text);
    ui.text->setFocus();
    return false;
}

// Stops at the first refusal and leaves the dialog open; boxes already normalised keep their new
// text. The prefix comes first because the state and county steps use the entity it settles on.
void LOTWEdit::ApplyClick()
{
    // Removes the refusal of an earlier try, which would otherwise stay on a frame that has since
    // been corrected.
    for (int i = 0; i < FieldCount; ++i)
        fields_[i].frame->setTitle(QLatin1String(kFields[i].plain));
    frameNotes_->setTitle(QStringLiteral("Notes"));
    QString message;
    auto text = [this](Field f) { return OneLineText(fields_[f].text); };

    if (fields_[Prefix].shown && text(Prefix) != QLatin1String("?")) {
        const int row = MPrefixes::PrefixToIndex(text(Prefix).toUpper());
        if (row <= 0)
            return void(Refuse(Prefix, QStringLiteral("Prefix - Bad prefix, use ? for unknown")));
        // Puts the table's own spelling into the box, and the entity further down is read from it.
        fields_[Prefix].text->setText(MPrefixes::Table().sCountryPrefix[row]);
    }
    // Only "?" skips the check here; an empty zone goes through it, unlike an empty grid or IOTA.
    if (fields_[Zone].shown && text(Zone) != QLatin1String("?")) {
        QString zone = text(Zone);
        if (!MVerify::CQZoneVerify(zone, message))
            return void(Refuse(Zone, QStringLiteral("Bad Zone, use 1-40 or ? for unknown")));
        fields_[Zone].text->setText(zone);
    }
    if (fields_[Grid].shown && !text(Grid).isEmpty()) {
        QString grid = text(Grid);
        if (!MVerify::GridVerify(grid, message))
            return void(Refuse(Grid, QStringLiteral("Grid - ") + message));
        fields_[Grid].text->setText(grid);
    }
    if (fields_[IOTA].shown && !text(IOTA).isEmpty()) {
        QString iota = text(IOTA);
        if (!MVerify::IOTAVerify(iota, message))
            return void(Refuse(IOTA, QStringLiteral("IOTA - ") + message));
        fields_[IOTA].text->setText(iota);
    }
    // A state or county is checked against a list only for an entity that has one, the entity chosen
    // here first; a county needs a US state only where the county list applies.
    QString entity = fields_[Prefix].shown ? text(Prefix).toUpper() : prefix_;
    // Unknown is passed on as an empty entity, since "?" is only the dialog's sign for it and not
    // a prefix.
    if (entity == QLatin1String("?"))
        entity.clear();
    if (fields_[County].shown && !text(County).isEmpty()) {
        QString state = text(State);
        if (MCounties::CountyListApplies(entity)) {
            // The county is looked up together with its state, so the state is required and
            // brought to its code first.
            if (state.isEmpty())
                return void(Refuse(State, QStringLiteral("State - No state provided for county")));
            state = MStates::StateCodeKept(state);
            if (state.isEmpty())
                return void(Refuse(State, QStringLiteral("State - Bad state value")));
            fields_[State].text->setText(state);
        }
        QString county = text(County);
        if (MCounties::CountyKeptFor(county, state, entity, MCounties::CountyCheck::InList, message))
            fields_[County].text->setText(county);
    }
    // Comes after the county step, so it sees the state code that step may have written. An empty
    // state is accepted when no county asked for one.
    if (fields_[State].shown && !text(State).isEmpty()) {
        QString code;
        if (!MStates::StateKeptFor(text(State), entity, code))
            return void(Refuse(State, QStringLiteral("State/Province - Bad value")));
        fields_[State].text->setText(code);
    }
    Finish(true, false, false);
}

// Calls the QDialog versions by name: this class's accept() would start ApplyClick again and its
// reject() would come back here, without end.
void LOTWEdit::Finish(bool ok, bool skip, bool stop)
{
    bOKFlag = ok;
    bSkipFlag = skip;
    bStopFlag = stop;
    if (ok)
        QDialog::accept();
    else
        QDialog::reject();
}

// Skip and Stop both close through QDialog::reject, so the caller must tell them apart by the
// flags.
int LOTWEdit::Run()
{
    return Ui::RunModal(*this);
}

// Routed through the Apply steps, so an accept from elsewhere cannot close the dialog past a
// refusal.
void LOTWEdit::accept()
{
    ApplyClick();
}

void LOTWEdit::reject()
{
    // The close box and Esc: the whole pass stops.
    Finish(false, false, true);
}

void LOTWEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each showing starts on Apply instead of in a text box.
    apply_->setFocus();
}
