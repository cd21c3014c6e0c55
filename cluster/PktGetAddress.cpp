#include "cluster/PktGetAddress.h"

#include "core/MCommon.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/TavoInfo.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PktGetAddress::PktGetAddress(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("PktGetAddress"));
    setWindowTitle(QStringLiteral(" Internet Address"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    addresses_ = new QComboBox(this);
    addresses_->setObjectName(QStringLiteral("Addresses"));
    addresses_->setEditable(true);
    addresses_->setInsertPolicy(QComboBox::NoInsert);
    addresses_->setMinimumWidth(280);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("CmdHelp"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(addresses_);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] {
        sInternetAddress = addresses_->currentText().trimmed();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        sInternetAddress.clear();
        reject();
    });
    connect(help, &QPushButton::clicked, this, [this] { MHelp::HelpShowContents(); });
    setFixedSize(sizeHint());
}

bool PktGetAddress::Load()
{
    try {
        sInternetAddress.clear();
        TavoInfo& info = TavoInfo::Current();
        QStringList list;
        for (int i = 1; i <= 10; ++i)
            if (!info.sPktAddresses(i).isEmpty())
                list << info.sPktAddresses(i);
        QStringList sorted = list;
        sorted.sort(Qt::CaseInsensitive);
        addresses_->addItems(sorted);
        SetText(!info.sPktAddressLast.isEmpty() ? info.sPktAddressLast : list.value(0));
        MCommon::FormSetup(this, -1, 0, 0, 0);
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't load internet addresses"), QStringLiteral("Get Address"));
        return false;
    }
}

void PktGetAddress::SetText(const QString& text)
{
    addresses_->setEditText(text);
    addresses_->lineEdit()->setCursorPosition(int(text.size()));
    sInternetAddress = text.trimmed();
}
