/*
 * Asks for the name and type of a new mode and checks them before the dialog can be accepted. The
 * Add button and accept() both lead to SaveClick, which reports the first problem it finds and
 * keeps the dialog open. Nothing is stored here: after acceptance the answers are in the name
 * field and the radio buttons. Cancelling empties the name.
 */
#include "refdata/CustomModeAdd.h"

#include "core/MCommon.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "platform/Twips.h"
#include "refdata/MBandsModes.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Places a control at a designed place in twips: left, top, width, height.
void Place(QWidget* w, int left, int top, int width, int height)
{
    // X and Y are converted separately because their resolutions may differ. At 96 dots per inch a
    // pixel is 15 twips, so a left edge of 1860 becomes 124.
    w->setGeometry(Twips::ToPixelsX(left), Twips::ToPixelsY(top), Twips::ToPixelsX(width), Twips::ToPixelsY(height));
}

const QString kTitle = QStringLiteral("Add Custom Mode");
}  // namespace

CustomModeAdd::CustomModeAdd(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CustomModeAdd"));
    setWindowTitle(QStringLiteral(" Add Custom Mode"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    // Child widgets inherit the dialog's font, so the labels and buttons below need none of their
    // own.
    setFont(font);
    setFixedSize(Twips::ToPixelsX(3735), Twips::ToPixelsY(2655));

    auto* label1 = new QLabel(QStringLiteral("Mode name"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Place(label1, 660, 240, 1035, 195);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("ModeName"));
    Place(name_, 1860, 180, 1095, 315);
    auto* label2 = new QLabel(QStringLiteral("Mode type"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Place(label2, 660, 840, 1035, 255);
    // Radio buttons with the same parent exclude each other, so at most one type can be checked.
    // None is checked to begin with, and SaveClick insists on a choice.
    data_ = new QRadioButton(QStringLiteral("Data"), this);
    data_->setObjectName(QStringLiteral("ModeData"));
    Place(data_, 1860, 840, 1095, 255);
    phone_ = new QRadioButton(QStringLiteral("Phone"), this);
    phone_->setObjectName(QStringLiteral("ModePhone"));
    Place(phone_, 1860, 1200, 1095, 255);
    cw_ = new QRadioButton(QStringLiteral("CW"), this);
    cw_->setObjectName(QStringLiteral("ModeCW"));
    Place(cw_, 1860, 1560, 1095, 255);

    auto* save = new QPushButton(QStringLiteral("&Add"), this);
    save->setObjectName(QStringLiteral("CmdSave"));
    Place(save, 180, 2100, 975, 375);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("CmdCancel"));
    Place(cancel, 1380, 2100, 975, 375);
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("CmdHelp"));
    Place(help, 2580, 2100, 975, 375);
    // No button takes Enter by default, so pressing it in the name field doesn't submit a
    // half-typed name.
    for (QPushButton* b : {save, cancel, help})
        b->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &CustomModeAdd::SaveClick);
    connect(cancel, &QPushButton::clicked, this, &CustomModeAdd::reject);
    connect(help, &QPushButton::clicked, this, [] { MHelp::HelpShowContext(kHelpContext); });

    MHelp::HelpContextSet(this, kHelpContext);
    MCommon::FormSetup(this, -1, 0, 0, 0);
    // The limit also cuts text set by the program: "OLIVIA-32" from TextAnswer would become
    // "OLIVIA-3".
    name_->setMaxLength(8);
}

// Takes "name,type" split at the first comma: "FT4, data" gives the name FT4 and checks Data, and
// "FT4,4" does the same. Without a comma, or with an unknown type, the radio buttons stay as they
// are.
void CustomModeAdd::TextAnswer(const QString& text)
{
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    name_->setText(comma < 0 ? text : text.left(comma));
    if (comma < 0)
        return;
    const QString type = text.mid(comma + 1).trimmed().toUpper();
    if (type == QLatin1String("DATA") || type == QLatin1String("4"))
        data_->setChecked(true);
    else if (type == QLatin1String("PHONE") || type == QLatin1String("2"))
        phone_->setChecked(true);
    else if (type == QLatin1String("CW") || type == QLatin1String("3"))
        cw_->setChecked(true);
}

void CustomModeAdd::accept()
{
    SaveClick();
}

// Esc and Cancel come through here, so a name left from typing can't be mistaken for an accepted
// one.
void CustomModeAdd::reject()
{
    name_->clear();
    QDialog::reject();
}

void CustomModeAdd::SaveClick()
{
    if (!data_->isChecked() && !phone_->isChecked() && !cw_->isChecked()) {
        MMsgBox::ErrorMessageShow(QStringLiteral("No mode type selected"), nullptr, kTitle, 48);
        return;
    }
    // Outer blanks are dropped and small letters raised for the checks only; the field keeps the
    // text as typed.
    const QString name = name_->text().trimmed().toUpper();
    if (name.isEmpty()) {
        MMsgBox::ErrorMessageShow(QStringLiteral("No mode name given"), nullptr, kTitle, 48);
        name_->setFocus();
        return;
    }
    if (MBandsModes::ModeFind(name) > 0) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Mode name '") + name + QStringLiteral("' already exists"), nullptr,
                                  kTitle, 48);
        name_->setFocus();
        return;
    }
    // Only A to Z, 0 to 9, "-" and "/" pass, and the first other character ends the check. "FT 8"
    // is refused for its inner blank, while " FT8 " has already been trimmed; accented letters are
    // refused too.
    for (const QChar c : name) {
        const bool allowed = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                             (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') ||
                             c == QLatin1Char('/');
        if (allowed)
            continue;
        MMsgBox::ErrorMessageShow(c == QLatin1Char(' ')
                                      ? QStringLiteral("Spaces not allowed in mode name")
                                      : QStringLiteral("Illegal character '") + c + QStringLiteral("' in mode name"),
                                  nullptr, kTitle, 48);
        name_->setFocus();
        name_->setCursorPosition(int(name_->text().size()));
        return;
    }
    // The base method must be named: the override calls SaveClick and would go round without end.
    QDialog::accept();
    // Handles waiting events, so the closed dialog can disappear from the screen before the caller
    // goes on.
    QCoreApplication::processEvents();
}
