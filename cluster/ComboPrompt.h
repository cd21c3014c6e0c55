#pragma once

// The layout the cluster's one-choice dialogs share: an editable list above OK, Cancel and Help.

#include <QString>

class QComboBox;
class QDialog;
class QPushButton;

struct ComboPrompt {
    QComboBox* combo = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};

// Builds the dialog's title, list and buttons (Help shows the help contents); the caller connects OK and
// Cancel and fixes the size once it is done.
ComboPrompt ComboPromptBuild(QDialog* dialog, const QString& name, const QString& title, const QString& comboName,
                             int minWidth);
