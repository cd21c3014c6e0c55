#pragma once
// The node script picker: a combo box of the scripts in the data folder (names without ".nod", in
// capitals, at most 150), the last chosen one in the edit field. OK takes the edited name; a name with
// another extension is refused and the dialog stays open.

#include <QDialog>

class QComboBox;

class NodeForm : public QDialog {
    Q_OBJECT
public:
    explicit NodeForm(QWidget* owner);
    bool bOKFlag = false;
    QString sNodeName;
    // Lists the scripts; False after the failure was reported.
    bool Load();
    // Puts the text in the edit field and checks it as OK does; False when it was refused.
    bool SetText(const QString& text);
    static QStringList NodeNames(const QString& folder);

private:
    bool Check();
    QComboBox* node_ = nullptr;
};
