#include "core/FormControls.h"

#include "core/MHelp.h"

#include <QHBoxLayout>
#include <QPushButton>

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

}  // namespace FormControls
