#include "core/FormControls.h"

#include "core/MHelp.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpression>

namespace FormControls {

QPushButton* Button(QWidget* parent, const QString& caption, const QString& objectName, bool isDefault)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setAutoDefault(isDefault);
    button->setDefault(isDefault);
    return button;
}

QPushButton* HelpButton(QWidget* parent, int helpContext, const QString& objectName)
{
    QPushButton* help = Button(parent, QStringLiteral("&Help"), objectName);
    QObject::connect(help, &QPushButton::clicked, help, [helpContext] { MHelp::HelpShowContext(helpContext); });
    return help;
}

QHBoxLayout* CentredRow(std::initializer_list<QWidget*> widgets)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* w : widgets)
        row->addWidget(w);
    row->addStretch();
    return row;
}

bool CheckAnswer(QWidget* form, const QString& text)
{
    static const QRegularExpression word(QStringLiteral("^(-?)([A-Za-z]+)(\\d*)$"));
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = word.match(part.trimmed());
        if (!match.hasMatch())
            return false;
        QAbstractButton* found = nullptr;
        for (QAbstractButton* button : form->findChildren<QAbstractButton*>(match.captured(2)))
            if (button->isVisibleTo(form) && button->isEnabled() && button->isCheckable() &&
                (match.captured(3).isEmpty() || button->property("index").toInt() == match.captured(3).toInt()))
                found = button;
        if (!found)
            return false;
        found->setChecked(match.captured(1).isEmpty());
    }
    return true;
}

}  // namespace FormControls
