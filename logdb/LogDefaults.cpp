/*
 * Lets the operator edit the values that new log entries start with, held in a LogEntryDefaults
 * object that belongs to the caller. EditFor builds the dialog, InitializeValues fills it and
 * keeps a pointer to the object, and the modal run ends in SaveClick or reject. Saving checks the
 * fields one after another, stops at the first refusal, and writes to the object only when all
 * have passed. The text boxes are found by object name, so the names in the tables below are keys
 * that must agree with each other.
 */
#include "logdb/LogDefaults.h"

#include "core/FormControls.h"
#include "core/LogEntryDefaults.h"
#include "core/MCommon.h"
#include "core/MFormSetup.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/MStrings.h"
#include "core/MVerify.h"
#include "core/TavoInfo.h"
#include "logdb/TavoDB.h"
#include "platform/Ui.h"
#include "refdata/MBandsModes.h"
#include "refdata/MPrefixes.h"
#include "refdata/ModeSelect.h"
#include "refdata/MVerifyLists.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("Set Field Defaults");
// Added to refusals because "?" passes the checks in place of a real value.
const QString kUnknown = QStringLiteral(", use ? for unknown");

// The name becomes the object name of the box and must end in "Text": its last four letters are
// cut off to name the label.
struct FieldDef {
    const char* name;
    const char* label;  // empty: the country name box, which shares the "Country" row
    int column;         // 0 left, 1 right
};

// The text boxes in the order of their rows in each column.
const FieldDef kFields[] = {
    {"DateText", "Date", 0},     {"TimeText", "Time", 0},      {"CallText", "Call", 0},
    {"FreqText", "Freq", 0},     {"ModeText", "Mode", 0},      {"PowerText", "Power", 0},
    {"RSTInText", "RST In", 0},  {"RSTOutText", "RST Out", 0}, {"PrefixText", "Country", 1},
    {"CountryText", "", 1},      {"ZoneText", "Zone", 1},      {"QSLSentText", "QSL Sent", 1},
    {"QSLRcvdText", "QSL Rcvd", 1}, {"QSLViaText", "QSL Via", 1}, {"QTHText", "QTH", 1},
    {"NameText", "Name", 1},     {"NotesText", "Notes", 1},
};

// Empty means no default and "?" means unknown. Both skip the field's own check and are stored as
// they are.
bool Unchecked(const QString& text)
{
    return text.isEmpty() || text == QLatin1String("?");
}

// The boxes whose text goes into a text field of the log as it is, with the field and the name the
// refusal gives it.
struct StoredText {
    const char* box;
    const char* field;
    const char* name;
};
// The boxes missing here, the dates, time, frequency, power and zone, have checks of their own in
// SaveClick. Mode and prefix have both: a valid value must still fit its field.
const StoredText kStoredTexts[] = {
    {"CallText", "Call", "Call"},          {"ModeText", "Mode", "Mode"},          {"RSTInText", "RSTIn", "RST In"},
    {"RSTOutText", "RSTOut", "RST Out"},   {"PrefixText", "Prefix", "Prefix"},    {"CountryText", "Country", "Country"},
    {"QSLViaText", "QSLVia", "QSL Via"},   {"QTHText", "QTH", "QTH"},             {"NameText", "Name", "Name"},
    {"NotesText", "Notes", "Notes"},
};

// A default as Save stores it: one line, trimmed.
QString StoredForm(const QString& text)
{
    // Blanks are put in before trimming, so a line end pasted after "599" disappears instead of
    // staying as a trailing blank.
    return MStrings::ControlsAsBlanks(text).trimmed();
}

}  // namespace

LogDefaults::LogDefaults(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LogDefaults"));
    setWindowTitle(QStringLiteral(" Set Default Values for Fields"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // The dialog is the parent of each box and deletes it.
    auto check = [this](const char* name, const char* caption) {
        auto* box = new QCheckBox(QString::fromLatin1(caption), this);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    currentDate_ = check("OptCurrentDate", "Set Date to current date");
    currentTime_ = check("OptCurrentTime", "Set Time to current time");
    rigFreq_ = check("OptRigFreq", "Get Frequency from rig");
    rigMode_ = check("OptRigMode", "Get Mode from rig");
    callbook_ = check("OptCBAddr", "Get info from callbook (Name, Address, County...)");
    auto* checks = new QGridLayout;
    checks->addWidget(currentDate_, 0, 0);
    checks->addWidget(currentTime_, 1, 0);
    checks->addWidget(rigFreq_, 0, 1);
    checks->addWidget(rigMode_, 1, 1);
    checks->addWidget(callbook_, 2, 0, 1, 2);

    auto* fields = new QGridLayout;
    auto* prefixPair = new QHBoxLayout;  // the "Country" row: prefix, then country name
    // The next free row of each column; the left and right fields are counted separately.
    int rows[2] = {0, 0};
    const int charWidth = fontMetrics().averageCharWidth();
    for (const FieldDef& def : kFields) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QLatin1String(def.name));
        box->setMinimumWidth(charWidth * 14);
        // Each field column takes two grid columns, label and box: the left fields use 0 and 1,
        // the right ones 2 and 3.
        const int column = def.column * 2;
        // The country name joins the prefix in its row, so no label is made and no row is counted.
        // PrefixText has to come before it in kFields to stand on the left.
        if (!*def.label) {
            prefixPair->addWidget(box, 1);
            continue;
        }
        auto* label = new QLabel(QString::fromLatin1(def.label), this);
        // "DateText" gives "DateLabel", the name by which the check boxes find the label further
        // down.
        label->setObjectName(QLatin1String(def.name).chopped(4) + QStringLiteral("Label"));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(box);
        // The label does not advance the row; the box or the prefix pair placed next to it does.
        fields->addWidget(label, rows[def.column], column);
        if (qstrcmp(def.name, "PrefixText") == 0) {
            // Overrides the 14 characters set above: a prefix is short, and the country name takes
            // the space left in the row.
            box->setMinimumWidth(charWidth * 5);
            box->setMaximumWidth(charWidth * 8);
            prefixPair->addWidget(box);
            fields->addLayout(prefixPair, rows[def.column]++, column + 1);
        } else {
            fields->addWidget(box, rows[def.column]++, column + 1);
        }
    }

    // A check box that takes a field from elsewhere disables the field and its label; the text stays.
    const std::pair<QCheckBox*, const char*> switches[] = {
        {currentDate_, "Date"}, {currentTime_, "Time"}, {rigFreq_, "Freq"}, {rigMode_, "Mode"}};
    // Has to follow the loop over kFields, since the boxes and labels are looked up among the
    // children already made.
    for (const auto& [box, field] : switches) {
        QLineEdit* text = Box(QByteArray(field).append("Text").constData());
        QLabel* label = findChild<QLabel*>(QLatin1String(field) + QStringLiteral("Label"));
        // The signal is sent only when the state changes. InitializeValues therefore disables a
        // field through this same path when its flag is set, and a clear flag leaves the field
        // enabled as built.
        connect(box, &QCheckBox::toggled, this, [text, label](bool on) {
            text->setEnabled(!on);
            label->setEnabled(!on);
        });
    }

    QPushButton* save = FormControls::Button(this, QStringLiteral("&Save"), QStringLiteral("CmdSave"), true);
    QPushButton* cancel = FormControls::Button(this, QStringLiteral("&Cancel"), QStringLiteral("CmdCancel"));
    connect(save, &QPushButton::clicked, this, &LogDefaults::SaveClick);
    connect(cancel, &QPushButton::clicked, this, &LogDefaults::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(checks);
    layout->addSpacing(fontMetrics().height() / 2);
    layout->addLayout(fields);
    layout->addLayout(FormControls::CentredRow({save, cancel, FormControls::HelpButton(this, kHelpContext)}));

    MHelp::HelpContextSet(this, kHelpContext);
    MCommon::FormSetup(this, -1, 0, 0, 0);
}

// The result is null for a name that no box has, and the callers use it without a test, so the
// name must be one from kFields.
QLineEdit* LogDefaults::Box(const char* name) const
{
    return findChild<QLineEdit*>(QLatin1String(name));
}

// Only the address is kept, so the object has to live until the dialog is finished with it.
// Nothing is written to it here.
void LogDefaults::InitializeValues(LogEntryDefaults& oDefaults)
{
    defaults_ = &oDefaults;
    currentDate_->setChecked(oDefaults.bUseCurrentDate);
    currentTime_->setChecked(oDefaults.bUseCurrentTime);
    rigFreq_->setChecked(oDefaults.bUseRigFreq);
    rigMode_->setChecked(oDefaults.bUseRigMode);
    callbook_->setChecked(oDefaults.bUseCBInfo);
    // Holds pointers to avoid copying the texts. Every box needs a line here, and one in SaveClick
    // for the way back.
    const std::pair<const char*, const QString*> texts[] = {
        {"DateText", &oDefaults.sDate},         {"TimeText", &oDefaults.sTime},     {"CallText", &oDefaults.sCall},
        {"FreqText", &oDefaults.sFreq},         {"RSTInText", &oDefaults.sRSTIn},   {"RSTOutText", &oDefaults.sRSTOut},
        {"PrefixText", &oDefaults.sPrefix},     {"CountryText", &oDefaults.sCountry}, {"ModeText", &oDefaults.sMode},
        {"PowerText", &oDefaults.sPower},       {"QSLSentText", &oDefaults.sQSLSent},
        {"QSLRcvdText", &oDefaults.sQSLRcvd},   {"ZoneText", &oDefaults.sZone},     {"QSLViaText", &oDefaults.sQSLVia},
        {"QTHText", &oDefaults.sQTH},           {"NameText", &oDefaults.sName},     {"NotesText", &oDefaults.sNotes}};
    for (const auto& [name, text] : texts)
        Box(name)->setText(*text);
    // Setting a text is followed by placing the cursor behind it, so typing continues at the end.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        box->setCursorPosition(int(box->text().size()));
}

// Returns true only if Save went through. With false the caller's defaults are unchanged. Without
// an owner the dialog is not centred on one.
bool LogDefaults::EditFor(LogEntryDefaults& oDefaults, QWidget* owner)
{
    LogDefaults dialog(owner);
    dialog.InitializeValues(oDefaults);
    if (owner)
        MFormSetup::FormCenterOnOwner(&dialog, owner);
    Ui::RunModal(dialog);
    return dialog.bOKFlag;
}

// The focus is set after the message, so the operator is back in the box that was refused.
void LogDefaults::Refuse(QLineEdit* box, const QString& message)
{
    MMsgBox::ErrorMessageShow(message, nullptr, kTitle, 48);
    box->setFocus();
}

// The check may rewrite the text it is given, and that form goes back into the box when it passes.
// On a refusal the box keeps what was typed, so that it can be corrected.
bool LogDefaults::Passes(QLineEdit* box, const std::function<bool(QString&, QString&)>& check)
{
    QString text = box->text().trimmed();
    QString message;
    if (!Unchecked(text) && !check(text, message)) {
        Refuse(box, message + kUnknown);
        return false;
    }
    box->setText(text);
    return true;
}

// Every new entry would take the default, and no entry could be stored with a text longer than its field.
bool LogDefaults::LengthsPass()
{
    for (const StoredText& t : kStoredTexts) {
        QLineEdit* box = Box(t.box);
        const int size = TavoDB::TextFieldSize(QStringLiteral("Tavo"), QLatin1String(t.field));
        // Measures the text as it will be stored, so outer blanks do not count. Counting in UCS-4
        // makes a character outside the basic plane one, where QString's own size would give two.
        // A size of zero or less sets no limit.
        if (size > 0 && StoredForm(box->text()).toUcs4().size() > size) {
            Refuse(box, QStringLiteral("%1 can hold at most %2 characters").arg(QLatin1String(t.name)).arg(size));
            return false;
        }
    }
    return true;
}

bool LogDefaults::PrefixPasses()
{
    QLineEdit* box = Box("PrefixText");
    // The box is rewritten before the lookup, so "ve" is looked up and later saved as "VE", and it
    // stays in capitals even if it is refused.
    box->setText(box->text().trimmed().toUpper());
    // Real prefixes have an index above zero; anything else means that the prefix is not in the
    // table.
    if (Unchecked(box->text()) || MPrefixes::PrefixToIndex(box->text()) > 0)
        return true;
    Refuse(box, QStringLiteral("Undefined prefix") + kUnknown);
    return false;
}

// An unknown mode is not refused outright: the operator may pick one from the mode list, which goes into
// the box; Save is then pressed again.
bool LogDefaults::ModePasses()
{
    QLineEdit* box = Box("ModeText");
    QString text = box->text().trimmed();
    QString message;
    // ModeVerify may change the text, so the box gets the result and not what was typed.
    if (Unchecked(text) || MVerify::ModeVerify(text, message)) {
        box->setText(text);
        return true;
    }
    if (Ui::MsgBox(message + QStringLiteral(", do you want to choose from the mode list?"), Ui::YesNo | Ui::Question,
                   kTitle) == Ui::Yes) {
        ModeSelect picker(this);
        picker.Run();
        // Without a pick the index is not above zero, and the mode as typed stays in the box.
        if (picker.iModeIndex > 0) {
            box->setText(MBandsModes::ModeKey(picker.iModeIndex));
            box->setCursorPosition(int(box->text().size()));
        }
    }
    // Reached after a No and after a pick alike; false stops this Save in both cases.
    box->setFocus();
    return false;
}

void LogDefaults::SaveClick()
{
    const bool dayFirst = TavoInfo::Current().bEuroDate;
    // Makes a check for one date field, with the field's name and the operator's day and month
    // order bound in. It is used for the entry date and both QSL dates.
    auto date = [dayFirst](const char* field) {
        return [dayFirst, field](QString& t, QString& m) { return MVerify::DateVerify(field, t, dayFirst, m); };
    };
    // The && chain stops at the first failure, so the operator sees one message at a time, mostly
    // in the order of the boxes. LengthsPass comes last because the checks before it may still
    // change the texts it measures.
    const bool passed =
        Passes(Box("DateText"), date("Date")) &&
        Passes(Box("TimeText"), [](QString& t, QString& m) { return MVerify::TimeVerify(t, m); }) &&
        Passes(Box("FreqText"), [](QString& t, QString& m) { return MVerify::FrequencyBandVerify(t, m); }) &&
        PrefixPasses() &&
        ModePasses() &&
        Passes(Box("PowerText"),
               [](QString& t, QString& m) { return MVerify::PowerVerify(t, TavoDB::Get().bPowerSingle, m); }) &&
        Passes(Box("ZoneText"), [](QString& t, QString& m) { return MVerify::CQZoneVerify(t, m); }) &&
        Passes(Box("QSLSentText"), date("QSL Sent")) && Passes(Box("QSLRcvdText"), date("QSL Rcvd")) &&
        LengthsPass();
    // Without InitializeValues there is no object to write to, and the dialog stays open.
    if (!passed || !defaults_)
        return;

    LogEntryDefaults& d = *defaults_;
    // Each default is one line: a pasted line end, tab or control character is a blank.
    auto text = [this](const char* name) { return StoredForm(Box(name)->text()); };
    d.sDate = text("DateText");
    d.sTime = text("TimeText");
    d.sFreq = text("FreqText");
    d.sPrefix = text("PrefixText");
    d.sMode = text("ModeText");
    d.sPower = text("PowerText");
    d.sQSLRcvd = text("QSLRcvdText");
    d.sZone = text("ZoneText");
    d.sQSLSent = text("QSLSentText");
    d.sCall = text("CallText");
    d.sRSTIn = text("RSTInText");
    d.sRSTOut = text("RSTOutText");
    d.sCountry = text("CountryText");
    d.sQSLVia = text("QSLViaText");
    d.sQTH = text("QTHText");
    d.sName = text("NameText");
    d.sNotes = text("NotesText");
    // The flags are stored beside the texts, not instead of them: a default time is kept even
    // while the current time is used, and is there again when the box is cleared.
    d.bUseCurrentDate = currentDate_->isChecked();
    d.bUseCurrentTime = currentTime_->isChecked();
    d.bUseRigFreq = rigFreq_->isChecked();
    d.bUseRigMode = rigMode_->isChecked();
    d.bUseCBInfo = callbook_->isChecked();
    // EditFor reads this flag once the modal run is over, so it is set before accept() ends it.
    bOKFlag = true;
    accept();
    // Lets waiting events, such as the repainting of the windows behind, run before the caller
    // goes on.
    QCoreApplication::processEvents();
}

// Qt also calls this for Escape and for the close button in the title bar, so each way out except
// Save clears the flag and leaves the defaults alone.
void LogDefaults::reject()
{
    bOKFlag = false;
    QDialog::reject();
    QCoreApplication::processEvents();
}
