/*
 * Builds the filter dialog, keeps its check boxes consistent while the user clicks or types, and
 * turns the final state into a CriticalFilter. The widgets themselves hold the choice: the toggle
 * and text slots adjust neighbouring boxes, accept() checks the dates and writes them back, and
 * Filter() reads the controls afterwards. A caller sets the visible columns with Reset before Run,
 * and passes Filter the same last column. Scripted answers go through ApplyText and change the
 * same widgets, so they run the same rules as clicks.
 */
#include "awards/Critical.h"

#include "core/FormControls.h"
#include "core/MCommon.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/MVerify.h"
#include "core/TavoInfo.h"
#include "platform/Ui.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

constexpr int kHelpContext = 1162;
// The position is the band-mode index, so the order must stay that of the award columns. Index 1
// is blank because no box is made for it.
const char* const kBandModeCaptions[CriticalFilter::kLastBox + 1] = {
    "No mode/band filter", "", "Phone", "CW", "Data", "160", "80", "40", "30", "20", "17", "15", "12", "10",
    "6", "2", "125cm", "70cm"};

// Boxes of one group share an object name and differ only in the "index" property; ApplyText needs
// both to find one.
template <typename Box>
Box* Indexed(QWidget* parent, const QString& name, int index, const QString& caption)
{
    auto* box = new Box(caption, parent);
    box->setObjectName(name);
    box->setProperty("index", index);
    return box;
}

QLineEdit* DateBox(QWidget* parent, const QString& name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(10);
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 16);
    return box;
}

}  // namespace

Critical::Critical(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Critical"));
    setWindowTitle(QStringLiteral(" Critical QSO Filter"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* modeFrame = new QGroupBox(QStringLiteral("Mode/Band Filter"), this);
    modeFrame->setObjectName(QStringLiteral("ModeFrame"));
    auto* modeGrid = new QGridLayout(modeFrame);
    for (int i = 0; i <= CriticalFilter::kLastBox; ++i) {
        // bandMode_[1] stays null, which is why the loops over the real choices start at 2.
        if (i == 1)
            continue;
        bandMode_[i] = Indexed<QCheckBox>(modeFrame, QStringLiteral("BandMode"), i, QString::fromLatin1(kBandModeCaptions[i]));
        connect(bandMode_[i], &QCheckBox::toggled, this, [this, i](bool on) { BandModeToggled(i, on); });
        // Box 0 spans the top row, the modes 2 to 4 fill row 1, and the bands follow three to a
        // row from row 2: index 9 gives row 2 + 4 / 3 = 3 and column 4 % 3 = 1.
        if (i == 0)
            modeGrid->addWidget(bandMode_[i], 0, 0, 1, 3);
        else if (i <= 4)
            modeGrid->addWidget(bandMode_[i], 1, i - 2);
        else
            modeGrid->addWidget(bandMode_[i], 2 + (i - 5) / 3, (i - 5) % 3);
    }
    // Ticked only after the loop: the signal is already connected, and BandModeToggled then goes
    // through all boxes from 2 up, which must exist.
    bandMode_[0]->setChecked(true);

    auto* newFrame = new QGroupBox(QStringLiteral("\"New\" Status Filter"), this);
    newFrame->setObjectName(QStringLiteral("NewFrame"));
    auto* newColumn = new QVBoxLayout(newFrame);
    const QString newCaptions[] = {QStringLiteral("No \"new\" status filter"), QStringLiteral("Show new countries"),
                                   QStringLiteral("Show new modes"), QStringLiteral("Show new bands")};
    for (int i = 0; i <= 3; ++i) {
        newStatus_[i] = Indexed<QCheckBox>(newFrame, QStringLiteral("NewStatus"), i, newCaptions[i]);
        connect(newStatus_[i], &QCheckBox::toggled, this, [this, i](bool on) { NewStatusToggled(i, on); });
        newColumn->addWidget(newStatus_[i]);
    }
    // Also after its loop, since NewStatusToggled reads boxes 1 to 3.
    newStatus_[0]->setChecked(true);

    auto* qsoDateFrame = new QGroupBox(QStringLiteral("QSO Date Filter"), this);
    qsoDateFrame->setObjectName(QStringLiteral("QSODateFrame"));
    auto* qsoDateGrid = new QGridLayout(qsoDateFrame);
    qsoDateOpt_[0] = Indexed<QRadioButton>(qsoDateFrame, QStringLiteral("QSODateOpt"), 0, QStringLiteral("No QSO date filter"));
    qsoDateOpt_[1] = Indexed<QRadioButton>(qsoDateFrame, QStringLiteral("QSODateOpt"), 1,
                                           QStringLiteral("Don't show entries worked before:"));
    qsoDate_ = DateBox(qsoDateFrame, QStringLiteral("QSODate"));
    qsoDateGrid->addWidget(qsoDateOpt_[0], 0, 0);
    qsoDateGrid->addWidget(qsoDateOpt_[1], 1, 0);
    qsoDateGrid->addWidget(qsoDate_, 1, 1);
    qsoDateOpt_[0]->setChecked(true);
    // Typing a date picks option 1 and emptying the text picks option 0. Option buttons with the
    // same parent are exclusive, so checking one releases the other.
    connect(qsoDate_, &QLineEdit::textChanged, this, [this](const QString& text) {
        qsoDateOpt_[text.trimmed().isEmpty() ? 0 : 1]->setChecked(true);
    });

    auto* qslDateFrame = new QGroupBox(QStringLiteral("QSL Date Filter"), this);
    qslDateFrame->setObjectName(QStringLiteral("QSLDateFrame"));
    auto* qslDateGrid = new QGridLayout(qslDateFrame);
    const QString qslDateCaptions[] = {QStringLiteral("No QSL date filter"), QStringLiteral("Don't show entries QSLed before:"),
                                       QStringLiteral("Don't show entries QSLed after:")};
    for (int i = 0; i <= 2; ++i) {
        qslDateOpt_[i] = Indexed<QCheckBox>(qslDateFrame, QStringLiteral("QSLDateOpt"), i, qslDateCaptions[i]);
        qslDateGrid->addWidget(qslDateOpt_[i], i, 0);
    }
    qslBefore_ = DateBox(qslDateFrame, QStringLiteral("QSLBefore"));
    qslAfter_ = DateBox(qslDateFrame, QStringLiteral("QSLAfter"));
    qslDateGrid->addWidget(qslBefore_, 1, 1);
    qslDateGrid->addWidget(qslAfter_, 2, 1);
    // Set before the signals are connected, so the starting state runs no rule.
    qslDateOpt_[0]->setChecked(true);
    for (int i = 0; i <= 2; ++i)
        connect(qslDateOpt_[i], &QCheckBox::toggled, this, [this, i](bool on) { QSLDateOptToggled(i, on); });
    connect(qslBefore_, &QLineEdit::textChanged, this, &Critical::QSLDatesEdited);
    connect(qslAfter_, &QLineEdit::textChanged, this, &Critical::QSLDatesEdited);

    auto* sentFrame = new QGroupBox(QStringLiteral("QSL Status Filter"), this);
    sentFrame->setObjectName(QStringLiteral("SentFrame"));
    auto* sentColumn = new QVBoxLayout(sentFrame);
    const QString sentCaptions[] = {QStringLiteral("No QSL status filter"), QStringLiteral("Show worked only"),
                                    QStringLiteral("Show outstanding only")};
    for (int i = 0; i <= 2; ++i) {
        qslStatus_[i] = Indexed<QRadioButton>(sentFrame, QStringLiteral("QSLStatus"), i, sentCaptions[i]);
        sentColumn->addWidget(qslStatus_[i]);
    }
    qslStatus_[0]->setChecked(true);

    QPushButton* ok = FormControls::Button(this, QStringLiteral("&OK"), QStringLiteral("CommandOK"), true);
    QPushButton* cancel = FormControls::Button(this, QStringLiteral("&Cancel"), QStringLiteral("CommandCancel"));
    QPushButton* help = FormControls::Button(this, QStringLiteral("&Help"), QStringLiteral("CmdHelp"));
    connect(ok, &QPushButton::clicked, this, &Critical::accept);
    connect(cancel, &QPushButton::clicked, this, &Critical::reject);
    connect(help, &QPushButton::clicked, this, [] { MHelp::HelpShowContext(kHelpContext); });
    MHelp::HelpContextSet(this, kHelpContext);

    auto* grid = new QGridLayout(this);
    grid->addWidget(modeFrame, 0, 0, 2, 1);
    grid->addWidget(newFrame, 0, 1);
    grid->addWidget(sentFrame, 1, 1);
    grid->addWidget(qsoDateFrame, 2, 0, 1, 2);
    grid->addWidget(qslDateFrame, 3, 0, 1, 2);
    grid->addLayout(FormControls::CentredRow({ok, cancel, help}), 4, 0, 1, 2);
    MCommon::FormSetup(this, -1, 0, 0, 0);
}

// Bit i-1 stands for index i: a mask of 18 has bits 1 and 4 and ticks boxes 2 (Phone) and 5 (160).
// Each tick goes through BandModeToggled, which clears the "no filter" box. Boxes are only ticked
// here, never cleared, so earlier ticks stay; a mask of 0 changes visibility alone.
void Critical::Reset(int iLastBandMode, int32_t lPreviousBandsModes)
{
    for (int i = 2; i <= CriticalFilter::kLastBox; ++i) {
        bandMode_[i]->setVisible(i <= iLastBandMode);
        if (i <= iLastBandMode && (lPreviousBandsModes & (int32_t(1) << (i - 1))))
            bandMode_[i]->setChecked(true);
    }
}

void Critical::NewItemCaption(const QString& caption)
{
    newStatus_[1]->setText(caption);
}

// The flag is cleared first, so a result from an earlier run cannot be taken for this one; only a
// successful accept() sets it.
void Critical::Run()
{
    bOKFlag = false;
    Ui::RunModal(*this, [this](const QString& text) { ApplyText(text); });
}

// Rule of the band-mode boxes: "No mode/band filter" and the others exclude each other; clearing the
// last chosen one brings the "no filter" box back, clearing that one by hand leaves nothing ticked.
void Critical::BandModeToggled(int index, bool on)
{
    // setChecked emits toggled at once, so the changes made below come back into this slot; the
    // flag makes those inner calls return.
    if (applying_)
        return;
    applying_ = true;
    if (index == 0 && on) {
        for (int i = 2; i <= CriticalFilter::kLastBox; ++i)
            bandMode_[i]->setChecked(false);
    } else if (index > 0) {
        // The box that sent the signal already has its new state, so clearing the last ticked one
        // finds none left and restores box 0.
        bool any = false;
        for (int i = 2; i <= CriticalFilter::kLastBox; ++i)
            any = any || bandMode_[i]->isChecked();
        if (on)
            bandMode_[0]->setChecked(false);
        else if (!any)
            bandMode_[0]->setChecked(true);
    }
    applying_ = false;
}

// Rule of the "new" boxes: box 0 is on exactly when none of 1 to 3 is.
void Critical::NewStatusToggled(int index, bool on)
{
    if (applying_)
        return;
    applying_ = true;
    if (index == 0 && on)
        for (int i = 1; i <= 3; ++i)
            newStatus_[i]->setChecked(false);
    // Worked out anew on every change, so clearing box 0 by hand while the others are off ticks it
    // again at once, unlike the band-mode boxes.
    newStatus_[0]->setChecked(!newStatus_[1]->isChecked() && !newStatus_[2]->isChecked() && !newStatus_[3]->isChecked());
    applying_ = false;
}

// The QSL date boxes follow the dates typed; their own changes run the rule below again.
void Critical::QSLDatesEdited()
{
    // No guard flag is needed here: setChecked and clear signal only on a real change, so the
    // calls between this slot and QSLDateOptToggled die out once boxes and texts agree.
    const bool before = !qslBefore_->text().trimmed().isEmpty(), after = !qslAfter_->text().trimmed().isEmpty();
    qslDateOpt_[1]->setChecked(before);
    qslDateOpt_[2]->setChecked(after);
    qslDateOpt_[0]->setChecked(!before && !after);
}

// "No QSL date filter" ticked empties both dates; it is on exactly when neither date box is.
void Critical::QSLDateOptToggled(int index, bool on)
{
    // With both date boxes on, clearing box 1 first switches box 0 off again, as box 2 is still
    // on; clearing box 2 then switches it back on, and that nested call empties the texts.
    // Clearing the last date box by hand takes the same path through box 0, so it empties the
    // dates too.
    if (index == 0 && on) {
        qslDateOpt_[1]->setChecked(false);
        qslDateOpt_[2]->setChecked(false);
        qslBefore_->clear();
        qslAfter_->clear();
    }
    qslDateOpt_[0]->setChecked(!qslDateOpt_[1]->isChecked() && !qslDateOpt_[2]->isChecked());
}

// An empty date passes, meaning no filter. On failure the typed text stays, the box gets the focus
// and the result is false; on success the text is replaced by the date as it stands after
// DateVerify, which is what Filter later reads.
bool Critical::DateBoxCheck(QLineEdit* box, const QString& fieldName, const QString& title)
{
    QString date = box->text().trimmed();
    if (date.isEmpty())
        return true;
    QString message;
    if (!MVerify::DateVerify(fieldName, date, TavoInfo::Current().bEuroDate, message)) {
        MMsgBox::ErrorMessageShow(message, nullptr, title);
        box->setFocus();
        return false;
    }
    box->setText(date);
    return true;
}

// The checks run in order and stop at the first failure, so at most one error box appears and the
// dialog stays open with bOKFlag still false.
void Critical::accept()
{
    if (!DateBoxCheck(qsoDate_, QStringLiteral("'Worked Before'"), QStringLiteral("QSL Date")) ||
        !DateBoxCheck(qslBefore_, QStringLiteral("'QSLed Before'"), QStringLiteral("QSL Before Date")) ||
        !DateBoxCheck(qslAfter_, QStringLiteral("'QSLed After'"), QStringLiteral("QSL After Date")))
        return;
    bOKFlag = true;
    QDialog::accept();
}

// Escape and the window's close button also end here, so they count as Cancel.
void Critical::reject()
{
    bOKFlag = false;
    QDialog::reject();
}

// Reads the controls without changing them. Hidden boxes may still be ticked from before, so the
// loop stops at iLastBandMode.
CriticalFilter Critical::Filter(int iLastBandMode) const
{
    CriticalFilter f;
    f.sQSODate = qsoDate_->text().trimmed();
    f.sQSLBefore = qslBefore_->text().trimmed();
    f.sQSLAfter = qslAfter_->text().trimmed();
    for (int i = 2; i <= CriticalFilter::kLastBox && i <= iLastBandMode; ++i) {
        f.bBandMode[i] = bandMode_[i]->isChecked();
        if (!f.bBandMode[i])
            continue;
        // The same bit layout that Reset takes, so the mask can be handed back to it. CW (3) and
        // 20 (9) give 4 + 256 = 260 and set both bModeChosen and bBandChosen.
        f.lBandsModes |= int32_t(1) << (i - 1);
        (i <= 4 ? f.bModeChosen : f.bBandChosen) = true;
    }
    for (int i = 1; i <= 3; ++i)
        f.bNew[i] = newStatus_[i]->isChecked();
    for (int i = 0; i <= 2; ++i)
        if (qslStatus_[i]->isChecked())
            f.iQSLStatus = i;
    return f;
}

// Parts are applied one by one from left to right, each running the box rules before the next. A
// part that fails ends the work with false, but the parts before it stay applied.
bool Critical::ApplyText(const QString& text)
{
    static const QRegularExpression part(QStringLiteral("^(-?)([A-Za-z]+)(\\d*)(?:=(.*))?$"));
    for (const QString& piece : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = part.match(piece.trimmed());
        if (!match.hasMatch())
            return false;
        const QString name = match.captured(2);
        // Tests for the "=" part rather than for text, so "QSODate=" empties the box instead of
        // being looked up as a button.
        if (match.hasCaptured(4)) {
            auto* box = findChild<QLineEdit*>(name);
            if (!box)
                return false;
            box->setText(match.captured(4));
            continue;
        }
        QAbstractButton* found = nullptr;
        // A missing index reads as 0, so "NewStatus" means box 0. isHidden is true for boxes Reset
        // has hidden, but not for those merely waiting for the dialog to be shown, so only the
        // former are refused.
        for (QAbstractButton* button : findChildren<QAbstractButton*>(name))
            if (button->isCheckable() && !button->isHidden() && button->property("index").toInt() == match.captured(3).toInt())
                found = button;
        if (!found)
            return false;
        // A leading "-" clears a check box; on the chosen option button it changes nothing,
        // because an exclusive group keeps its checked button.
        found->setChecked(match.captured(1).isEmpty());
    }
    return true;
}
