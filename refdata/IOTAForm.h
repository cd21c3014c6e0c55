#pragma once
// The IOTA picker " Islands-On-The-Air": every reference of the IOTA list with its island name, and a
// search of the island names. Display type 2 chooses a reference for a field ("&Select" and "&Cancel");
// any other type only browses ("E&xit").

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

class IOTAForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 1177;

    explicit IOTAForm(QWidget* parent = nullptr);

    // Results: closed by Select or Exit, and the chosen index (0 none).
    bool bOKFlag = false;
    int iIOTAIndex = 0;

    void SetDisplayType(int iDisplayType);

    // The answer of an unattended run: a listed reference selects its line, any other text is searched
    // for in the island names.
    void TextAnswer(const QString& text);

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ExitClick();
    void CancelClick();
    void GuessClick();
    bool SelectMode() const;

    QListWidget* box_ = nullptr;
    QLineEdit* guessText_ = nullptr;
    QPushButton* guess_ = nullptr;
    QPushButton* exit_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

namespace MIota {

// Shows the IOTA picker modally (loading the list first when it is empty), centred on the owner when one
// is given. True with the chosen index when a listed reference was chosen; false with index 0 otherwise,
// also when the list cannot be loaded (after the load's message).
bool IOTAListSelect(int iDisplayType, int& index, QWidget* owner);

}  // namespace MIota
