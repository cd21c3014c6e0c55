/*
 * Builds a dialog with an editable address list and keeps its answer in sInternetAddress. The
 * constructor wires the buttons; Load then fills the list and presets the edit text, so it has to
 * run before the dialog is shown. The answer is written at load and when OK is clicked, not while
 * the operator types.
 */
#include "cluster/PktGetAddress.h"

#include "cluster/ComboPrompt.h"
#include "core/MCommon.h"
#include "core/MMsgBox.h"
#include "core/TavoInfo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

PktGetAddress::PktGetAddress(QWidget* owner) : QDialog(owner)
{
    const ComboPrompt prompt = ComboPromptBuild(this, QStringLiteral("PktGetAddress"),
                                                QStringLiteral(" Internet Address"), QStringLiteral("Addresses"), 280);
    addresses_ = prompt.combo;
    connect(prompt.ok, &QPushButton::clicked, this, [this] {
        sInternetAddress = addresses_->currentText().trimmed();
        accept();
    });
    connect(prompt.cancel, &QPushButton::clicked, this, [this] {
        sInternetAddress.clear();
        reject();
    });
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
        // The copy is sorted for display; list keeps the order of the option slots for the preset
        // below.
        QStringList sorted = list;
        sorted.sort(Qt::CaseInsensitive);
        addresses_->addItems(sorted);
        // Without a last address the first filled slot is preset; value(0) gives an empty string
        // when no slot is filled.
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
