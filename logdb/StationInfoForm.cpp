/*
 * Builds the dialog that edits one StationInfo, and installs it in StationInfo's links so that
 * other code can run it. FrameSelect fills the boxes before the dialog is shown; OK and the saving
 * of a profile then send the texts through FieldsValidate, which runs StationInfoCheck, puts the
 * normal forms back into the boxes and sets oInfo only when the checks pass. The kBoxes table ties
 * a box to its typed text and its stored field, and its order has to follow the Box enum. The
 * caller reads bOKFlag, oInfo and the two option flags after the dialog closes.
 */
#include "logdb/StationInfoForm.h"

#include "core/MCommon.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/TavoInfo.h"
#include "logdb/StationInfoCheck.h"
#include "logdb/StationInfoProfiles.h"
#include "logdb/TavoDB.h"
#include "platform/Ui.h"
#include "refdata/CountyList.h"
#include "refdata/MPrefixes.h"
#include "refdata/MStates.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using StationInfoCheck::Box;
using StationInfoCheck::Fields;

// The text boxes: where each stands, what it holds and how long its text may be (the log's field size).
struct BoxDef {
    Box box;
    // The widget's object name; without its last four letters, "Text", it is also the key in
    // TextAnswer: "CQZoneText" answers to "CQZone".
    const char* name;
    const char* label;
    int maxLength;
    QString Fields::*text;
    QString StationInfo::*field;
};
// The rows follow the Box enum from Call (1) to County (11) without a gap: place and BoxOf find an
// entry by the enum's number less one, so State (10) is at index 9. A new box goes into both at
// the same position.
const BoxDef kBoxes[] = {
    {Box::Call, "CallText", "Station Call", 15, &Fields::sCall, &StationInfo::sMyCallsign},
    {Box::Operator, "OperatorText", "Operator Call", 15, &Fields::sOperator, &StationInfo::sMyOperator},
    {Box::Latitude, "LatitudeText", "Latitude", 30, &Fields::sLatitude, &StationInfo::sMyLatitude},
    {Box::Longitude, "LongitudeText", "Longitude", 30, &Fields::sLongitude, &StationInfo::sMyLongitude},
    {Box::IOTA, "IOTAText", "IOTA", 8, &Fields::sIOTA, &StationInfo::sMyIOTA},
    {Box::Grid, "GridText", "Grid Square", 8, &Fields::sGrid, &StationInfo::sMyGrid},
    {Box::CQZone, "CQZoneText", "CQ Zone", 2, &Fields::sCQZone, &StationInfo::sMyCQZone},
    {Box::ITUZone, "ITUZoneText", "ITU Zone", 2, &Fields::sITUZone, &StationInfo::sMyITUZone},
    {Box::City, "CityText", "City", 40, &Fields::sCity, &StationInfo::sMyCity},
    {Box::State, "StateText", "State/Province", 4, &Fields::sState, &StationInfo::sMyState},
    {Box::County, "CountyText", "USA County", 20, &Fields::sCounty, &StationInfo::sMyCounty},
};
constexpr int kBoxCount = int(std::size(kBoxes));

// How long a typed text may be: the field's size, except in the state box, which takes a state or
// province written out ("Ontario"); the check stores its code, which fits the field.
int TypedLength(const BoxDef& def)
{
    return def.box == Box::State ? MStates::TextLengthMax() : def.maxLength;
}

const QString kTitle = QStringLiteral("Station Info");

// Call and operator boxes: typed letters a-z become capitals while the options ask for capital calls.
class CallCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Alters the text in place and accepts whatever comes, so no key is refused. The option is
    // read at each call, so a change of it holds from the next keystroke. Letters outside a to z
    // stay as typed.
    State validate(QString& input, int&) const override
    {
        if (TavoInfo::Current().bLogCallUpperCase) {
            for (QChar& c : input)
                if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                    c = c.toUpper();
        }
        return Acceptable;
    }
};

QLabel* Caption(const char* text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

}  // namespace

StationInfoForm::StationInfoForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("StationInfoForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // The field area: four rows of two columns, then the rows of the left column alone.
    auto* fields = new QWidget(this);
    fields->setObjectName(QStringLiteral("FieldsFrame"));
    auto* grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* caseValidator = new CallCaseValidator(this);
    for (int i = 0; i < kBoxCount; ++i) {
        const BoxDef& def = kBoxes[i];
        auto* box = new QLineEdit(fields);
        box->setObjectName(QString::fromLatin1(def.name));
        box->setMaxLength(TypedLength(def));
        if (def.box == Box::Call || def.box == Box::Operator)
            box->setValidator(caseValidator);
        boxes_[i] = box;
    }
    // Puts the caption in the given column and the box in the next: City with row 4, column 0 and
    // span 3 has its caption in column 0 and its box in columns 1 to 3.
    const auto place = [&](Box which, int row, int column, int span) {
        const BoxDef& def = kBoxes[int(which) - 1];
        grid->addWidget(Caption(def.label, fields), row, column);
        grid->addWidget(BoxOf(int(which)), row, column + 1, 1, span);
    };
    place(Box::Call, 0, 0, 1);
    place(Box::Latitude, 0, 2, 1);
    place(Box::Operator, 1, 0, 1);
    place(Box::Longitude, 1, 2, 1);
    place(Box::IOTA, 2, 0, 1);
    place(Box::CQZone, 2, 2, 1);
    place(Box::Grid, 3, 0, 1);
    place(Box::ITUZone, 3, 2, 1);
    place(Box::City, 4, 0, 3);
    place(Box::State, 5, 0, 1);
    place(Box::County, 6, 0, 3);
    country_ = new QComboBox(fields);
    country_->setObjectName(QStringLiteral("CountryNames"));
    grid->addWidget(Caption("DXCC Country", fields), 7, 0);
    grid->addWidget(country_, 7, 1, 1, 3);
    // Tab walks the left column down, then the right one.
    QList<QWidget*> order;
    for (Box b : {Box::Call, Box::Operator, Box::IOTA, Box::Grid, Box::City, Box::State, Box::County})
        order << BoxOf(int(b));
    order << country_;
    for (Box b : {Box::Latitude, Box::Longitude, Box::CQZone, Box::ITUZone})
        order << BoxOf(int(b));
    // Tab order is set pair by pair, so the links must be made in list order: 12 widgets give 11
    // links.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    for (Box narrow : {Box::CQZone, Box::ITUZone, Box::State})
        BoxOf(int(narrow))->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("WWWW")) + 12);
    for (Box wide : {Box::Latitude, Box::Longitude})
        BoxOf(int(wide))->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000 00.00 W")) + 24);

    // Countries in use, sorted by their entries' text; the entry's data is its country row.
    const MPrefixes::Tables& t = MPrefixes::Table();
    QList<std::pair<QString, int>> entries;
    // Rows count from 1, which leaves 0 free to mean no country. A prefix starting with * keeps
    // its row out of the list, so findData finds nothing for it.
    for (int row = 1; row <= t.iCountryCount; ++row) {
        if (!t.sCountryPrefix[row].startsWith(QLatin1Char('*')))
            entries.append({t.sCountryName[row] + QStringLiteral("   (") + t.sCountryPrefix[row] + QLatin1Char(')'), row});
    }
    // Entries that differ only in case keep their table order. After the sort the list position no
    // longer tells the row, so the row goes along as item data.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    // The position is noted before addItem, when count() is the index the entry is about to get.
    // FieldsValidate uses the two positions to choose the country of a state.
    for (const auto& [text, row] : entries) {
        if (text.endsWith(QLatin1String("(VE)")))
            canadaEntry_ = country_->count();
        else if (text.endsWith(QLatin1String(" (W)")))
            usaEntry_ = country_->count();
        country_->addItem(text, row);
    }
    // A combo box selects its first entry as soon as one is added; without this line a country
    // would seem chosen that nobody picked.
    country_->setCurrentIndex(-1);

    fieldButtons_ = new QGroupBox(QStringLiteral("New Field Values"), this);
    fieldButtons_->setObjectName(QStringLiteral("FieldButtonsFrame"));
    auto* clear = new QPushButton(QStringLiteral("&Clear"), fieldButtons_);
    clear->setObjectName(QStringLiteral("CmdClear"));
    auto* load = new QPushButton(QStringLiteral("&Load"), fieldButtons_);
    load->setObjectName(QStringLiteral("CmdLoad"));
    auto* fieldGrid = new QGridLayout(fieldButtons_);
    fieldGrid->addWidget(clear, 0, 0);
    fieldGrid->addWidget(new QLabel(QStringLiteral("Clear all values"), fieldButtons_), 0, 1);
    fieldGrid->addWidget(load, 1, 0);
    fieldGrid->addWidget(new QLabel(QStringLiteral("Set values to those defined using the \"Options/Station Info\" menu item"),
                                    fieldButtons_),
                         1, 1);
    fieldGrid->setColumnStretch(1, 1);

    options_ = new QGroupBox(QStringLiteral("Options"), this);
    options_->setObjectName(QStringLiteral("OptionsFrame"));
    auto* note = new QLabel(QStringLiteral("Normally all Station Info fields will be replaced with the values specifed "
                                           "above.  The options below allow you to control this action."),
                            options_);
    note->setWordWrap(true);
    dontReplace_ = new QCheckBox(QStringLiteral("Don't update a field if it already contains data (don't replace "
                                                "existing values)"),
                                 options_);
    dontReplace_->setObjectName(QStringLiteral("OptionDontReplace"));
    dontClear_ = new QCheckBox(QStringLiteral("Don't update fields which don't have a new value specifed above (don't "
                                              "clear existing values)"),
                               options_);
    dontClear_->setObjectName(QStringLiteral("OptionDontClear"));
    auto* optionLayout = new QVBoxLayout(options_);
    optionLayout->addWidget(note);
    optionLayout->addWidget(dontReplace_);
    optionLayout->addWidget(dontClear_);

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("CmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("CmdCancel"));
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("CmdHelp"));
    // In a dialog a push button with the focus otherwise becomes the default, and Enter on Clear
    // would then empty the boxes instead of accepting them.
    for (QPushButton* b : {ok, cancel, help, clear, load})
        b->setAutoDefault(false);
    ok->setDefault(true);  // Enter accepts what was typed, as in every dialog of the program

    auto* menuBar = new QMenuBar(this);
    QMenu* profiles = menuBar->addMenu(QStringLiteral("&Profiles"));
    profiles->setObjectName(QStringLiteral("MenuProfiles"));
    const auto item = [&](const char* text, const char* name, void (StationInfoForm::*slot)()) {
        QAction* action = profiles->addAction(QString::fromLatin1(text));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
    };
    item("&Save Values in Profile", "MenuProfileSave", &StationInfoForm::ProfileSaveClick);
    item("&Load Values from Profile", "MenuProfileLoad", &StationInfoForm::ProfileLoadClick);
    item("&Delete Profile", "MenuProfileDelete", &StationInfoForm::ProfileDeleteClick);

    connect(ok, &QPushButton::clicked, this, &StationInfoForm::OKClick);
    connect(cancel, &QPushButton::clicked, this, &StationInfoForm::CancelClick);
    connect(help, &QPushButton::clicked, this, [] { MHelp::HelpShowContext(kHelpContext); });
    connect(clear, &QPushButton::clicked, this, &StationInfoForm::ClearClick);
    connect(load, &QPushButton::clicked, this, &StationInfoForm::LoadClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    // The dialog keeps to its layout's size, so it shrinks or grows as FrameSelect hides or shows
    // the two groups.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(fields);
    layout->addWidget(fieldButtons_);
    layout->addWidget(options_);
    layout->addLayout(buttons);
    fieldButtons_->hide();
    options_->hide();

    MHelp::HelpContextSet(this, kHelpContext);
}

QLineEdit* StationInfoForm::BoxOf(int which) const
{
    // Box::None and numbers outside the table give null, which FocusAtEnd accepts.
    return which >= 1 && which <= kBoxCount ? boxes_[which - 1] : nullptr;
}

void StationInfoForm::FrameSelect(const QString& sTitle, const StationInfo& oStationInfo, bool bShowFieldSetButtons,
                                  bool bShowReplaceOptions)
{
    setWindowTitle(QLatin1Char(' ') + sTitle);
    fieldButtons_->setVisible(bShowFieldSetButtons);
    options_->setVisible(bShowReplaceOptions);
    FieldsFill(oStationInfo);
    adjustSize();
    MCommon::FormSetup(this, -1, 0, 0, 0);
}

void StationInfoForm::FieldsFill(const StationInfo& oStationInfo)
{
    for (int i = 0; i < kBoxCount; ++i) {
        // The limit holds for typing only: a longer stored value is shown whole, as it is kept.
        const QString& value = oStationInfo.*kBoxes[i].field;
        // The limit is set first because setText cuts a text to the current one. A stored county
        // of 26 characters raises the limit from 20 to 26; the next short value brings it back to
        // 20.
        boxes_[i]->setMaxLength(std::max(TypedLength(kBoxes[i]), int(value.size())));
        boxes_[i]->setText(value);
        boxes_[i]->setCursorPosition(int(boxes_[i]->text().size()));
    }
    CountryByIndex(MPrefixes::PrefixToIndex(oStationInfo.sMyPrefix));
    // Both options are unticked at each fill, so Clear, Load and a loaded profile reset them too.
    dontReplace_->setChecked(false);
    dontClear_->setChecked(false);
}

void StationInfoForm::CountryByIndex(int index)
{
    // An index of 0 or below, or a row kept out of the list, leaves no country chosen: findData
    // gives -1 for the latter.
    country_->setCurrentIndex(index > 0 ? country_->findData(index) : -1);
}

void StationInfoForm::FocusAtEnd(QLineEdit* box)
{
    if (!box)
        return;
    box->setFocus();
    box->setCursorPosition(int(box->text().size()));
}

// Collects the texts, runs the checks, writes the normal forms back and lets the state choose a
// missing country; then it reports a failure or completes the country and stores the values in
// oInfo. False keeps the dialog open.
bool StationInfoForm::FieldsValidate()
{
    Fields typed;
    for (int i = 0; i < kBoxCount; ++i)
        typed.*kBoxes[i].text = boxes_[i]->text();
    const int chosen = country_->currentIndex() >= 0 ? country_->currentData().toInt() : 0;
    const QString entity = chosen > 0 ? MPrefixes::Table().sCountryPrefix[chosen] : QString();
    const StationInfoCheck::Result r = StationInfoCheck::Run(typed, TavoInfo::Current().bLogCallUpperCase, entity);
    // This happens after a failure too. Equal texts are skipped because setText clears the undo
    // history and moves the cursor.
    for (int i = 0; i < kBoxCount; ++i) {
        if (boxes_[i]->text() != r.shown.*kBoxes[i].text)
            boxes_[i]->setText(r.shown.*kBoxes[i].text);
    }
    // The state's country is selected even if a later check failed, so it already counts at the
    // next try. A country chosen before is not overridden.
    if (country_->currentIndex() < 0) {
        if (r.country == StationInfoCheck::HomeCountry::USA)
            country_->setCurrentIndex(usaEntry_);
        else if (r.country == StationInfoCheck::HomeCountry::Canada)
            country_->setCurrentIndex(canadaEntry_);
    }

    if (!r.bOK && !r.bCountyQuestion) {
        MMsgBox::ErrorMessageShow(r.sMessage, nullptr, kTitle);
        FocusAtEnd(BoxOf(int(r.focus)));
        return false;
    }
    QLineEdit* countyBox = BoxOf(int(Box::County));
    if (r.bCountyQuestion) {
        const int answer = Ui::MsgBox(r.sMessage + QStringLiteral(", do you want to select the county from a list?"),
                                      Ui::YesNo + Ui::Question, QStringLiteral(" Set Station Info"));
        if (answer == Ui::Yes) {
            // The list works on copies, so leaving it without a choice changes no box.
            QString county = countyBox->text().trimmed();
            QString state = r.shown.sState.trimmed();
            if (!MCounties::CountyListSelect(2, county, state, nullptr))
                return false;
            BoxOf(int(Box::State))->setText(state);
            countyBox->setText(county);
        }
        FocusAtEnd(countyBox);
        // False even after a pick: the new state and county have not been through the checks, so
        // the user has to confirm again.
        return false;
    }

    StationInfo accepted = r.values;
    // Reached without a country only when neither the user nor the state gave one; with an empty
    // call as well, the country stays empty.
    if (country_->currentIndex() < 0 && !accepted.sMyCallsign.isEmpty()) {
        // A country left empty is the own call's, as a QSO's country is its call's; the list shows it.
        const int guessed = country_->findData(MPrefixes::CallsignToPrefixIndex(accepted.sMyCallsign));
        if (guessed >= 0)
            country_->setCurrentIndex(guessed);
    }
    // Read again, because the state or the call may have set the country since chosen was taken.
    const int row = country_->currentIndex() >= 0 ? country_->currentData().toInt() : 0;
    if (row > 0) {
        accepted.sMyPrefix = MPrefixes::Table().sCountryPrefix[row];
        accepted.sMyCountry = MPrefixes::Table().sCountryName[row];
    }
    accepted.sInfoName.clear();
    // A failed check does not get this far, so oInfo then keeps the values accepted before.
    oInfo = accepted;
    return true;
}

void StationInfoForm::OKClick()
{
    if (!FieldsValidate())
        return;
    bOptionDontReplaceData = dontReplace_->isChecked();
    bOptionDontClearData = dontClear_->isChecked();
    bOKFlag = true;
    // The base class is named because accept() of this class calls OKClick, and the two would call
    // each other without end.
    QDialog::accept();
    QCoreApplication::processEvents();
}

void StationInfoForm::CancelClick()
{
    bOKFlag = false;
    QDialog::reject();
}

// Sends a direct accept() through the checks as well, so it cannot close the dialog over texts
// that fail them.
void StationInfoForm::accept()
{
    OKClick();
}

// Escape and the window's close button arrive here in a QDialog, so they clear bOKFlag just as the
// Cancel button does.
void StationInfoForm::reject()
{
    CancelClick();
}

// Fills the boxes from a fresh StationInfo; oInfo changes only at the next successful check.
void StationInfoForm::ClearClick()
{
    FieldsFill(StationInfo());
}

void StationInfoForm::LoadClick()
{
    FieldsFill(*TavoInfo::Current().oStationInfo);
}

// The values are checked before they are saved, so a profile gets the normal forms. The check may
// have changed boxes even if no profile is saved afterwards.
void StationInfoForm::ProfileSaveClick()
{
    if (!FieldsValidate())
        return;
    StationInfoProfiles profiles(this);
    if (profiles.Setup(oInfo, StationInfoProfiles::ActionSave))
        profiles.Run();
}

// The loaded values go into the boxes only and are checked when OK or a save runs FieldsValidate.
// Without bActionStatus the boxes stay as they were.
void StationInfoForm::ProfileLoadClick()
{
    StationInfoProfiles profiles(this);
    if (!profiles.Setup(oInfo, StationInfoProfiles::ActionLoad))
        return;
    profiles.Run();
    if (profiles.bActionStatus)
        FieldsFill(profiles.oStationInfoValues);
}

void StationInfoForm::ProfileDeleteClick()
{
    StationInfoProfiles profiles(this);
    if (profiles.Setup(oInfo, StationInfoProfiles::ActionDelete))
        profiles.Run();
}

// Fills boxes from a text such as "CQZone=5;Country=W". Parts end at semicolons and split at their
// first equals sign, so a value may hold another equals sign but no semicolon. A part without the
// sign or with an unknown key is skipped, and boxes not named keep their text.
void StationInfoForm::TextAnswer(const QString& text)
{
    for (const QString& part : text.split(QLatin1Char(';'))) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = part.left(equals).trimmed();
        const QString value = part.mid(equals + 1);
        if (key.compare(QLatin1String("Country"), Qt::CaseInsensitive) == 0) {
            const QString wanted = value.trimmed();
            int found = -1;
            // Takes the first entry whose bracketed prefix or whose name matches, case aside: "W"
            // fits an entry ending in "(W)". An empty or unknown country clears the choice.
            for (int i = 0; i < country_->count() && found < 0 && !wanted.isEmpty(); ++i) {
                const QString entry = country_->itemText(i);
                if (entry.endsWith(QLatin1Char('(') + wanted + QLatin1Char(')'), Qt::CaseInsensitive) ||
                    entry.section(QStringLiteral("   ("), 0, 0).compare(wanted, Qt::CaseInsensitive) == 0)
                    found = i;
            }
            country_->setCurrentIndex(found);
            continue;
        }
        for (int i = 0; i < kBoxCount; ++i) {
            if (QString::fromLatin1(kBoxes[i].name).chopped(4).compare(key, Qt::CaseInsensitive) == 0)
                boxes_[i]->setText(value);
        }
    }
}

// Has to run before other code opens the dialog or asks for the log database through StationInfo's
// links.
void StationInfoForm::LinksInstall()
{
    StationInfo::Links& links = StationInfo::Seams();
    links.FormRun = [](const QString& sTitle, const StationInfo& shown, bool bShowFieldSetButtons,
                       bool bShowReplaceOptions, StationInfo& result, bool& bDontReplace, bool& bDontClear) {
        StationInfoForm form;
        form.FrameSelect(sTitle, shown, bShowFieldSetButtons, bShowReplaceOptions);
        Ui::RunModal(form, [&form](const QString& text) { form.TextAnswer(text); });
        // After Cancel the caller's result and flags are left untouched, and the returned false
        // says so.
        if (form.bOKFlag) {
            result = form.oInfo;
            bDontReplace = form.bOptionDontReplaceData;
            bDontClear = form.bOptionDontClearData;
        }
        return form.bOKFlag;
    };
    // The pointer is looked up at each call, not kept from the time of installation; the caller
    // only borrows it.
    links.LogDatabase = [] { return TavoDB::Get().oLogDatabase.get(); };
}
