/*
 * Builds the submission filter dialog in code, keeps its "No ... filter" boxes in step with the
 * fields they stand for, and turns the controls into a Choice on OK. The click and text handlers
 * change each other's controls, so they share updating_, which makes a handler return at once
 * while another one is writing. OKClick works on a local Choice and stores it only after the last
 * check, so a refused OK leaves the earlier result alone. ApplyText drives the same controls by
 * object name, which makes the names and "index" properties set in the constructor part of its
 * interface.
 */
#include "awards/SubmitOptions.h"

#include "core/FormControls.h"
#include "core/MCommon.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/MVerify.h"
#include "core/StationInfo.h"
#include "core/TavoInfo.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The object name and the "index" property are what ApplyText searches by. With index 0 the
// property is not set, and reading it as a number then gives 0.
QCheckBox* Box(QWidget* parent, const QString& caption, const char* name, int index = 0)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    if (index > 0)
        box->setProperty("index", index);
    return box;
}

}  // namespace

SubmitOptions::SubmitOptions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SubmitOptions"));
    setWindowTitle(QStringLiteral(" Submission Form Options"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Set before the child controls are made, because the date boxes below take their width from
    // the font they inherit.
    QFont bold = font();
    bold.setFamily(QStringLiteral("MS Sans Serif"));
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    setFont(bold);

    // Submission dates.
    auto* dates = new QGroupBox(QStringLiteral("Submission Date Range"), this);
    dates->setObjectName(QStringLiteral("DateFrame"));
    dateFilter_ = Box(dates, QStringLiteral("No submission date filter"), "CheckDateFilter");
    dateFilter_->setChecked(true);
    dateStart_ = new QLineEdit(dates);
    dateStart_->setObjectName(QStringLiteral("DateStart"));
    dateEnd_ = new QLineEdit(dates);
    dateEnd_->setObjectName(QStringLiteral("DateEnd"));
    // Room for eight characters of a date plus 16 pixels.
    for (QLineEdit* date : {dateStart_, dateEnd_})
        date->setFixedWidth(date->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00")) + 16);
    auto* label1 = new QLabel(QStringLiteral("Include QSOs with submission dates starting"), dates);
    label1->setObjectName(QStringLiteral("Label1"));
    auto* label2 = new QLabel(QStringLiteral("Include QSOs with submission dates ending"), dates);
    label2->setObjectName(QStringLiteral("Label2"));
    auto* dateGrid = new QGridLayout(dates);
    dateGrid->addWidget(dateFilter_, 0, 0, 1, 2);
    dateGrid->addWidget(label1, 1, 0);
    dateGrid->addWidget(dateStart_, 1, 1);
    dateGrid->addWidget(label2, 2, 0);
    dateGrid->addWidget(dateEnd_, 2, 1);

    // Bands, in four columns: 160/80/40, 30/20/17, 15/12/10, 6.
    auto* bands = new QGroupBox(QStringLiteral("Bands"), this);
    bands->setObjectName(QStringLiteral("Frame1"));
    bandFilter_ = Box(bands, QStringLiteral("No band filter"), "CheckBandFilter");
    bandFilter_->setChecked(true);
    auto* bandGrid = new QGridLayout(bands);
    bandGrid->addWidget(bandFilter_, 0, 0, 1, 4);
    const char* const bandCaptions[] = {"160", "80", "40", "30", "20", "17", "15", "12", "10", "6"};
    // Fills the grid column by column. Box 9 takes caption 4, "20", and goes to row 1 + 4 % 3 = 2,
    // column 4 / 3 = 1; box 14, "6", stands alone in column 3.
    for (int b = 5; b <= 14; ++b) {
        bandModes_[size_t(b)] = Box(bands, QString::fromLatin1(bandCaptions[b - 5]), "BandMode", b);
        bandGrid->addWidget(bandModes_[size_t(b)], 1 + (b - 5) % 3, (b - 5) / 3);
    }

    // Mode classes.
    auto* modes = new QGroupBox(QStringLiteral("Modes"), this);
    modes->setObjectName(QStringLiteral("ModesFrame"));
    modeFilter_ = Box(modes, QStringLiteral("No mode filter"), "CheckModeFilter");
    modeFilter_->setChecked(true);
    auto* modeColumn = new QVBoxLayout(modes);
    modeColumn->addWidget(modeFilter_);
    const char* const modeCaptions[] = {"Phone", "CW", "Data"};
    // The mode boxes share the array and the object name "BandMode" with the bands; only the index
    // tells them apart. Slots 0 and 1 of the array stay null, so loops over it start at 2 or 5.
    for (int m = 2; m <= 4; ++m) {
        bandModes_[size_t(m)] = Box(modes, QString::fromLatin1(modeCaptions[m - 2]), "BandMode", m);
        modeColumn->addWidget(bandModes_[size_t(m)]);
    }
    modeColumn->addStretch(1);

    // The callsigns, two rows of three; the first holds the own call.
    auto* calls = new QGroupBox(QStringLiteral("Callsigns"), this);
    calls->setObjectName(QStringLiteral("FrameCalls"));
    auto* callGrid = new QGridLayout(calls);
    // Numbered from 1 like the "index" property, so callsigns_[0] stays null. Box 5 lands in row
    // 1, column 1.
    for (int i = 1; i <= 6; ++i) {
        auto* box = new QLineEdit(calls);
        box->setObjectName(QStringLiteral("Callsign"));
        box->setProperty("index", i);
        callGrid->addWidget(box, (i - 1) / 3, (i - 1) % 3);
        callsigns_[size_t(i)] = box;
    }
    // Without station data the first box starts empty, and OK then asks for a callsign.
    if (const StationInfo* station = TavoInfo::Current().oStationInfo.get())
        callsigns_[1]->setText(station->sMyCallsign);

    QPushButton* ok = FormControls::Button(this, QStringLiteral("&OK"), QStringLiteral("CommandOK"), true);
    QPushButton* cancel = FormControls::Button(this, QStringLiteral("&Cancel"), QStringLiteral("CommandCancel"));
    connect(ok, &QPushButton::clicked, this, &SubmitOptions::OKClick);
    // The flag is cleared before reject() ends the dialog, so a caller that reads bOKFlag
    // afterwards sees the cancel.
    connect(cancel, &QPushButton::clicked, this, [this] {
        bOKFlag = false;
        reject();
    });

    auto* bandsModes = new QHBoxLayout;
    bandsModes->addWidget(bands, 1);
    bandsModes->addWidget(modes);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dates);
    layout->addLayout(bandsModes);
    layout->addWidget(calls);
    layout->addLayout(FormControls::CentredRow({ok, cancel, FormControls::HelpButton(this, kHelpContext)}));
    // Ties the dialog to the layout's size hint, so the operator cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // QCheckBox::clicked comes from the operator or from click(), not from setChecked(), while
    // QLineEdit::textChanged also comes from setText() and clear(). The date handlers therefore
    // depend on updating_ to keep a change made in code from being taken for typing.
    connect(dateFilter_, &QCheckBox::clicked, this, &SubmitOptions::DateFilterClick);
    connect(dateStart_, &QLineEdit::textChanged, this, &SubmitOptions::DateChanged);
    connect(dateEnd_, &QLineEdit::textChanged, this, &SubmitOptions::DateChanged);
    connect(bandFilter_, &QCheckBox::clicked, this, &SubmitOptions::BandFilterClick);
    connect(modeFilter_, &QCheckBox::clicked, this, &SubmitOptions::ModeFilterClick);
    for (int i = 2; i <= 14; ++i)
        connect(bandModes_[size_t(i)], &QCheckBox::clicked, this, &SubmitOptions::BoxClick);

    MHelp::HelpContextSet(this, kHelpContext);
    MCommon::FormSetup(this, -1, 0, 0, 0);
}

// Clearing the dates emits textChanged. Without updating_, DateChanged would answer it by
// unchecking the very box just checked. Unchecking the box leaves the dates as they are.
void SubmitOptions::DateFilterClick()
{
    if (updating_ || !dateFilter_->isChecked())
        return;
    updating_ = true;
    dateStart_->clear();
    dateEnd_->clear();
    updating_ = false;
}

// Runs on each edit of either date, even one that empties the box, so deleting a date by hand does
// not bring "No submission date filter" back.
void SubmitOptions::DateChanged()
{
    if (updating_)
        return;
    updating_ = true;
    dateFilter_->setChecked(false);
    updating_ = false;
}

// Acts only when the box has just been checked. Unchecking it ticks no band, and OKClick refuses
// that state until a band is picked or the box is checked again.
void SubmitOptions::BandFilterClick()
{
    if (updating_ || !bandFilter_->isChecked())
        return;
    updating_ = true;
    for (int b = 5; b <= 14; ++b)
        bandModes_[size_t(b)]->setChecked(false);
    updating_ = false;
}

void SubmitOptions::ModeFilterClick()
{
    if (updating_ || !modeFilter_->isChecked())
        return;
    updating_ = true;
    for (int m = 2; m <= 4; ++m)
        bandModes_[size_t(m)]->setChecked(false);
    updating_ = false;
}

// Works out both filter boxes afresh from the ticked boxes, whichever one was clicked. Ticking 20
// unchecks "No band filter"; unticking it again, with no other band ticked, checks the filter box
// again.
void SubmitOptions::BoxClick()
{
    if (updating_)
        return;
    updating_ = true;
    bool band = false, mode = false;
    for (int b = 5; b <= 14; ++b)
        band = band || bandModes_[size_t(b)]->isChecked();
    for (int m = 2; m <= 4; ++m)
        mode = mode || bandModes_[size_t(m)]->isChecked();
    bandFilter_->setChecked(!band);
    modeFilter_->setChecked(!mode);
    updating_ = false;
}

// Works through the parts from left to right and stops at the first one it cannot apply; the parts
// before it stay applied. Since commas separate the parts, a text value cannot contain one.
bool SubmitOptions::ApplyText(const QString& text)
{
    for (const QString& raw : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString part = raw.trimmed();
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        QString name = equals < 0 ? part : part.left(equals);
        const bool uncheck = name.startsWith(QLatin1Char('-'));
        if (uncheck)
            name.remove(0, 1);
        // Moves back over the digits at the end of the name, so that "BandMode9" gives the name
        // "BandMode" and index 9. A name without digits gets index 0, which matches whatever index
        // a control has.
        qsizetype digits = name.size();
        while (digits > 0 && name[digits - 1].isDigit())
            --digits;
        const int index = digits < name.size() ? name.mid(digits).toInt() : 0;
        name.truncate(digits);
        QWidget* found = nullptr;
        // The loop keeps the last match, so a control that shares its name with others needs its
        // number.
        for (QWidget* w : findChildren<QWidget*>(name))
            if (index == 0 || w->property("index").toInt() == index)
                found = w;
        // A text box needs an "=" and a check box must not have one; a part of the wrong kind
        // counts as a failure. The text starts after the first "=", so later ones belong to the
        // value.
        if (auto* box = qobject_cast<QLineEdit*>(found); box && equals >= 0)
            box->setText(part.mid(equals + 1));
        else if (auto* check = qobject_cast<QCheckBox*>(found); check && equals < 0) {
            // Equal values mean that the box is not yet in the wanted state: "BandMode9" on an
            // unticked box compares false with false and clicks. A box already as wanted is left
            // alone, as a click would flip it.
            if (check->isChecked() == uncheck)
                check->click();  // a click runs the links as the operator's would
        } else
            return false;
    }
    return true;
}

// focus is null where no single box is to blame, as for bands and modes. Otherwise the cursor goes
// behind the text, ready for a correction.
void SubmitOptions::Refuse(const QString& message, const QString& title, QLineEdit* focus)
{
    MMsgBox::ErrorMessageShow(message, nullptr, title);
    if (focus) {
        focus->setFocus();
        focus->setCursorPosition(int(focus->text().size()));
    }
}

bool SubmitOptions::DateCheck(QLineEdit* box, const QString& missing, const QString& fieldName, const QString& title)
{
    QString date = box->text().trimmed();
    if (date.isEmpty()) {
        Refuse(missing, title, box);
        return false;
    }
    const bool dayFirst = TavoInfo::Current().bEuroDate;
    QString message;
    // A date of "?" is refused even if DateVerify accepts it. When DateVerify gives no message,
    // one is built here from the field name and the day order, such as "Starting date must be
    // dd/mm/yy".
    if (!MVerify::DateVerify(fieldName, date, dayFirst, message) || date == QLatin1String("?")) {
        if (message.isEmpty())
            message = fieldName + QStringLiteral(" date") +
                      (dayFirst ? QStringLiteral(" must be dd/mm/yy") : QStringLiteral(" must be mm/dd/yy"));
        Refuse(message, title, box);
        return false;
    }
    // The checked text goes back into the box, where OKClick reads it; updating_ keeps DateChanged
    // from treating this as an edit.
    updating_ = true;
    box->setText(date);
    updating_ = false;
    return true;
}

void SubmitOptions::OKClick()
{
    Choice c;
    c.bDateFilter = !dateFilter_->isChecked();
    if (c.bDateFilter) {
        // The || stops at the first failure, so the ending date is looked at only once the
        // starting date has passed and the operator gets one message at a time.
        if (!DateCheck(dateStart_, QStringLiteral("Set Starting Date (or select \"No Submission Date Filter\")"),
                       QStringLiteral("Starting"), QStringLiteral("Starting Date")) ||
            !DateCheck(dateEnd_, QStringLiteral("Set Ending Date (or select \"No Submission Date Filter\")"),
                       QStringLiteral("Ending"), QStringLiteral("Ending Date")))
            return;
        c.sStartDate = dateStart_->text();
        c.sEndDate = dateEnd_->text();
    }
    c.bBandFilter = !bandFilter_->isChecked();
    bool anyBand = false, anyMode = false;
    for (int b = 5; b <= 14; ++b)
        anyBand = anyBand || (c.bBands[size_t(b)] = bandModes_[size_t(b)]->isChecked());
    for (int m = 2; m <= 4; ++m)
        anyMode = anyMode || (c.bModes[size_t(m)] = bandModes_[size_t(m)]->isChecked());
    // An empty selection is an error only while the filter is on. Refuse returns nothing, so it
    // can stand in the return statement of this void method.
    if (c.bBandFilter && !anyBand)
        return Refuse(QStringLiteral("Pick some bands (or select \"No Band Filter\")"), QStringLiteral("Bands"), nullptr);
    c.bModeFilter = !modeFilter_->isChecked();
    if (c.bModeFilter && !anyMode)
        return Refuse(QStringLiteral("Pick some modes (or select \"No Mode Filter\")"), QStringLiteral("Modes"), nullptr);
    QStringList calls;
    // Empty boxes are skipped, so gaps do not matter: "k1abc" in box 1 and "k2abc" in box 3 give
    // "K1ABC, K2ABC". A call entered twice is listed twice.
    for (int i = 1; i <= 6; ++i) {
        const QString call = callsigns_[size_t(i)]->text().trimmed().toUpper();
        if (!call.isEmpty())
            calls << call;
    }
    c.sCallsigns = calls.join(QStringLiteral(", "));
    if (c.sCallsigns.isEmpty())
        return Refuse(QStringLiteral("Please enter at least one callsign"), QStringLiteral("Callsigns"), callsigns_[1]);
    // The result and the flag are set before accept(), so they are ready for whatever runs when
    // the dialog finishes.
    choice_ = c;
    bOKFlag = true;
    accept();
    QCoreApplication::processEvents();
}
