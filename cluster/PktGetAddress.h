#pragma once
// The Internet address prompt: a combo box of the ten recent cluster addresses, the last one used in
// the edit field. OK hands back the edited text trimmed (sInternetAddress); Cancel an empty text.

#include <QDialog>

class QComboBox;

class PktGetAddress : public QDialog {
    Q_OBJECT
public:
    explicit PktGetAddress(QWidget* owner);
    QString sInternetAddress;
    // Fills the list from the options; False after the failure was reported.
    bool Load();
    void SetText(const QString& text);

private:
    QComboBox* addresses_ = nullptr;
};
