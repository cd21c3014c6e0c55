/*
 * Collects one batch change to a log date and leaves it in public members for the caller to read;
 * nothing here writes to the log. A field is chosen through FieldChoose, by click or by text
 * answer, and that decides whether the date shift can be used. The OK button and accept() both
 * lead to OKClick, which has the boxes read into lDate and lMinutes, checks the two together and
 * closes the dialog only when they pass. The results count only when bOKFlag is true.
 */
#include "logwindow/ChangeDateTime.h"

#include "core/FormControls.h"
#include "core/MCommon.h"
#include "core/MHelp.h"
#include "core/MTime.h"
#include "core/MVal.h"
#include "core/TavoInfo.h"
#include "platform/Ui.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Entry 0 must stay the QSO date: FieldChoose knows it by its index, and the constructor gives it
// a row of its own.
const ChangeDateTime::DateField ChangeDateTime::kFields[kFieldCount] = {
    {"OptionQSODate", "QSO Date", "Date"},
    {"OptionQSLSent", "QSL Sent Date", "QSLSent"},
    {"OptionQSLRcvd", "QSL Rcvd Date", "QSLRcvd"},
    {"OptionLoTWSent", "LoTW Sent Date", "LOTWSent"},
    {"OptionLoTWRcvd", "LoTW Rcvd Date", "LOTWRcvd"},
    {"OptionEQSLSent", "eQSL Sent Date", "eQSLSent"},
    {"OptionEQSLRcvd", "eQSL Rcvd Date", "eQSLRcvd"},
    {"OptionDXCCSubmit", "DXCC Submit Date", "ADate1"},
    {"OptionDXCCAccept", "DXCC Accept Date", "ADate2"},
    {"OptionWASSubmit", "WAS Submit Date", "ADate4"},
    {"OptionWASAccept", "WAS Accept Date", "ADate5"},
    {"OptionWAZSubmit", "WAZ Submit Date", "ADate7"},
    {"OptionWAZAccept", "WAZ Accept Date", "ADate8"},
};

namespace {

QLineEdit* Box(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// Qt keeps radio buttons exclusive among those with the same parent, so the options of one group
// box do not uncheck those of another.
QRadioButton* Option(QWidget* parent, const QString& caption, const char* name)
{
    auto* option = new QRadioButton(caption, parent);
    option->setObjectName(QString::fromLatin1(name));
    return option;
}

}  // namespace

ChangeDateTime::ChangeDateTime(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ChangeDateTime"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* fieldFrame = new QGroupBox(QStringLiteral("Select Date Field"), this);
    auto* fieldGrid = new QGridLayout(fieldFrame);
    for (int i = 0; i < kFieldCount; ++i) {
        fieldOptions_[i] = Option(fieldFrame, QString::fromLatin1(kFields[i].title), kFields[i].option);
        // The first option has row 0 to itself and the others stand two to a row: i = 1 goes to
        // row 1, column 0, i = 2 to row 1, column 1, and i = 12 to row 6, column 1.
        fieldGrid->addWidget(fieldOptions_[i], i == 0 ? 0 : (i + 1) / 2, i == 0 ? 0 : (i + 1) % 2);
        // The clicked signal is not sent by setChecked, so FieldChoose can check the button itself
        // without being called again.
        connect(fieldOptions_[i], &QRadioButton::clicked, this, [this, i] { FieldChoose(i); });
    }

    replaceFrame_ = new QGroupBox(QStringLiteral("Replace Date"), this);
    setDate_ = Option(replaceFrame_, QStringLiteral("Set Date"), "OptionSetDate");
    clearDate_ = Option(replaceFrame_, QStringLiteral("Clear Date"), "OptionClearDate");
    date_ = Box(replaceFrame_, "Date");
    auto* replaceGrid = new QGridLayout(replaceFrame_);
    replaceGrid->addWidget(setDate_, 0, 0);
    replaceGrid->addWidget(date_, 0, 1);
    replaceGrid->addWidget(clearDate_, 1, 0);
    connect(setDate_, &QRadioButton::toggled, date_, &QLineEdit::setEnabled);
    // Emptying the box keeps a leftover date from being parsed: DateRead runs before OKClick looks
    // at Clear Date.
    connect(clearDate_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            date_->clear();
    });

    adjustFrame_ = new QGroupBox(QStringLiteral("Adjust QSO Date/Time"), this);
    days_ = Box(adjustFrame_, "Days");
    hours_ = Box(adjustFrame_, "Hours");
    minutes_ = Box(adjustFrame_, "Minutes");
    add_ = Option(adjustFrame_, QStringLiteral("Add"), "OptionAdd");
    subtract_ = Option(adjustFrame_, QStringLiteral("Subtract"), "OptionSubtract");
    add_->setChecked(true);
    auto* adjustGrid = new QGridLayout(adjustFrame_);
    adjustGrid->addWidget(new QLabel(QStringLiteral("Days"), adjustFrame_), 0, 0);
    adjustGrid->addWidget(days_, 0, 1);
    adjustGrid->addWidget(add_, 0, 2);
    adjustGrid->addWidget(new QLabel(QStringLiteral("Hours"), adjustFrame_), 1, 0);
    adjustGrid->addWidget(hours_, 1, 1);
    adjustGrid->addWidget(subtract_, 1, 2);
    adjustGrid->addWidget(new QLabel(QStringLiteral("Minutes"), adjustFrame_), 2, 0);
    adjustGrid->addWidget(minutes_, 2, 1);

    QPushButton* ok = FormControls::Button(this, QStringLiteral("&OK"), QStringLiteral("CmdOK"), true);
    QPushButton* cancel = FormControls::Button(this, QStringLiteral("&Cancel"), QStringLiteral("CmdCancel"));
    QPushButton* help = FormControls::HelpButton(this, kHelpContext);
    connect(ok, &QPushButton::clicked, this, &ChangeDateTime::OKClick);
    connect(cancel, &QPushButton::clicked, this, &ChangeDateTime::reject);

    auto* right = new QVBoxLayout;
    right->addWidget(replaceFrame_);
    right->addWidget(adjustFrame_);
    right->addStretch();
    auto* frames = new QHBoxLayout;
    frames->addWidget(fieldFrame);
    frames->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(frames);
    layout->addLayout(FormControls::CentredRow({ok, cancel, help}));

    bOKFlag = false;
    fieldOptions_[0]->setChecked(true);
    // Must come after both frames are built, because FieldChoose uses widgets in each of them.
    FieldChoose(0);
    MHelp::HelpContextSet(this, kHelpContext);
    MCommon::FormSetup(this, -1, 0, 0, 0);
}

// Text already typed stays when the field changes, but the choice goes back to Set Date, which
// unchecks Clear Date.
void ChangeDateTime::FieldChoose(int index)
{
    if (index < 0 || index >= kFieldCount)
        return;
    fieldOptions_[index]->setChecked(true);
    sFieldName = QString::fromLatin1(kFields[index].field);
    sFieldTitle = QString::fromLatin1(kFields[index].title);
    setWindowTitle(QStringLiteral("Change ") + sFieldTitle);
    setDate_->setEnabled(true);
    setDate_->setChecked(true);
    // No toggled signal comes when Set Date was checked already, so the box is enabled directly as
    // well.
    date_->setEnabled(true);
    const bool qsoDate = index == 0;
    clearDate_->setEnabled(!qsoDate);
    // Disabling the frame disables its boxes too, and OKClick reads this state to tell which rules
    // apply.
    adjustFrame_->setEnabled(qsoDate);
}

int ChangeDateTime::Run()
{
    return Ui::RunModal(*this, [this](const QString& text) { TextAnswer(text); });
}

// Pairs are applied from left to right and unknown keys are ignored. Field belongs before Clear:
// "Field=QSLSent;Clear=1" empties the date, while the reverse order ends with Set Date checked,
// since FieldChoose restores it.
void ChangeDateTime::TextAnswer(const QString& text)
{
    for (const QString& part : text.split(QLatin1Char(';'))) {
        const QString key = part.section(QLatin1Char('='), 0, 0).trimmed().toLower();
        const QString value = part.section(QLatin1Char('='), 1);
        if (key == QLatin1String("field")) {
            for (int i = 0; i < kFieldCount; ++i)
                if (value.trimmed().compare(QString::fromLatin1(kFields[i].field), Qt::CaseInsensitive) == 0)
                    FieldChoose(i);
        } else if (key == QLatin1String("date")) {
            date_->setText(value);
        } else if (key == QLatin1String("clear")) {
            // Only "1" has an effect on a checked button, as Qt does not let the checked one of an
            // exclusive set be unchecked directly.
            clearDate_->setChecked(value.trimmed() == QLatin1String("1"));
        } else if (key == QLatin1String("days")) {
            days_->setText(value);
        } else if (key == QLatin1String("hours")) {
            hours_->setText(value);
        } else if (key == QLatin1String("minutes")) {
            minutes_->setText(value);
        } else if (key == QLatin1String("subtract")) {
            subtract_->setChecked(value.trimmed() == QLatin1String("1"));
        }
    }
}

// Overridden so that accepting the dialog by any route passes the same checks as the OK button.
void ChangeDateTime::accept()
{
    OKClick();
}

// Escape and the window's close button come here as well, so each of them counts as a cancel.
void ChangeDateTime::reject()
{
    bOKFlag = false;
    QDialog::reject();
}

// Always returns false, so that a reader can refuse and return in one statement. The box is null
// when no single entry is to blame.
bool ChangeDateTime::Refuse(const QString& message, const QString& title, QLineEdit* box)
{
    Ui::MsgBox(message, Ui::Exclamation, title);
    if (box)
        box->setFocus();
    return false;
}

// An empty box is not an error here: it gives lDate 0, and OKClick decides whether that will do.
// With the month first, 3/15/24 gives 2024 * 10000 + 3 * 100 + 15 = 20240315.
bool ChangeDateTime::DateRead()
{
    lDate = 0;
    const QString text = date_->text().trimmed();
    if (text.isEmpty())
        return true;
    const bool dayFirst = TavoInfo::Current().bEuroDate;
    int month = 0;
    int day = 0;
    int year = 0;
    QString error;
    if (!MVal::DateParse(text, month, day, year, dayFirst, error))
        return Refuse(dayFirst ? QStringLiteral("Date must be dd/mm/yy") : QStringLiteral("Date must be mm/dd/yy"),
                      QStringLiteral("Set Date/Time"), date_);
    // A two-digit year is read by the program's one rule, so that 24 is 2024 and not 1924.
    lDate = MTime::FullYear(year) * 10000 + month * 100 + day;
    return true;
}

// An empty box counts as zero. 1 day, 2 hours and 30 minutes give 1440 + 120 + 30 = 1590, or -1590
// with Subtract. lMinutes is set only once all three boxes have passed.
bool ChangeDateTime::AdjustRead()
{
    struct Part {
        QLineEdit* box;
        int maximum;
        int scale;
        const char* message;
    };
    const Part parts[] = {{days_, 3000, 1440, "Days must be 0-3000"},
                          {hours_, 100, 60, "Hours must be 0-100"},
                          {minutes_, 100, 1, "Minutes must be 0-100"}};
    // The largest sum, 3000 * 1440 + 100 * 60 + 100 = 4326100, fits easily in 32 bits.
    int32_t minutes = 0;
    for (const Part& part : parts) {
        const QString text = part.box->text().trimmed();
        int value = 0;
        if (!text.isEmpty() && !MVal::IntegerParse(text, value, 0, part.maximum))
            return Refuse(QString::fromLatin1(part.message), QStringLiteral("Set Date/Time"), part.box);
        minutes += value * part.scale;
    }
    lMinutes = subtract_->isChecked() ? -minutes : minutes;
    return true;
}

void ChangeDateTime::OKClick()
{
    if (!DateRead())
        return;
    // The enabled frame means the QSO date, which takes exactly one of a new date and a shift; a
    // shift of zero counts as none.
    if (adjustFrame_->isEnabled()) {
        if (!AdjustRead())
            return;
        bSetDate = lDate > 0;
        bAdjust = lMinutes != 0;
        if (!bSetDate && !bAdjust) {
            Refuse(QStringLiteral("Please enter a new date or a date adjustment"), QStringLiteral("Set QSO Date/Time"), nullptr);
            return;
        }
        if (bSetDate && bAdjust) {
            Refuse(QStringLiteral("You can only supply a new date or a date adjustment, not both"),
                   QStringLiteral("Set QSO Date/Time"), nullptr);
            return;
        }
    } else {
        // For the other fields bSetDate with lDate 0 is a valid result, the request to empty the
        // date. lMinutes is reset because AdjustRead does not run on this path.
        bSetDate = true;
        bAdjust = false;
        lMinutes = 0;
        if (clearDate_->isChecked()) {
            lDate = 0;
        } else if (lDate == 0) {
            Refuse(QStringLiteral("Please enter a new date"), QStringLiteral("Set Date"), date_);
            return;
        }
    }
    bOKFlag = true;
    // The base class is named on purpose: the override would call OKClick again without end.
    QDialog::accept();
}
