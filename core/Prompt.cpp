/*
 * Builds a small window with a label, a one-line field and two buttons, and leaves the answer in
 * two public members. The caller sets the label, runs the dialog, then reads bOKFlag before
 * relying on sPromptText. OKClick is the one place that stores an answer.
 */
#include "core/Prompt.h"

#include "core/MCommon.h"
#include "core/MMsgBox.h"
#include "core/MVal.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Prompt::Prompt(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Prompt"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    font.setBold(true);
    setFont(font);

    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("PromptLabel"));
    label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("PromptText"));
    text_->setMinimumWidth(160);

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    connect(ok, &QPushButton::clicked, this, &Prompt::OKClick);
    connect(cancel, &QPushButton::clicked, this, [this] {
        bOKFlag = false;
        reject();
    });

    auto* grid = new QGridLayout(this);
    grid->addWidget(label_, 0, 0);
    grid->addWidget(text_, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    grid->addLayout(buttons, 1, 0, 1, 2);

    // Closing by the title bar runs neither button's code, so the caller then reads this starting
    // value.
    bOKFlag = false;
    sPromptText.clear();
    MCommon::FormSetup(this, -1, 0, 0, 0);
}

void Prompt::OKClick()
{
    // The caption doubles as a switch: "Speed", in any case, turns the check on. A refused entry
    // keeps the window open with its text; an accepted one is handed back as typed, not as the
    // parsed number.
    if (label_->text().trimmed().toUpper() == QLatin1String("SPEED")) {
        int speed = 0;
        if (!MVal::SpeedParse(text_->text(), speed)) {
            MMsgBox::ErrorMessageShow(QStringLiteral("Speed must be 1 - 99"), nullptr, QStringLiteral("Set CW Speed"), 48);
            text_->setFocus();
            return;
        }
    }
    sPromptText = text_->text();
    bOKFlag = true;
    accept();
}
