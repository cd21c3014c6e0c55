#pragma once
// The mode picker "Select Mode": every mode that may be chosen, as option buttons on tabbed pages in four
// groups (CW, Phone, Data, Custom), handing back the chosen row of the mode table in iModeIndex (0 none).
// Callers write the chosen row's key into their mode field when iModeIndex is above 0.

#include <QDialog>
#include <QList>

class QFrame;
class QRadioButton;
class QTabWidget;

class ModeSelect : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 1040;

    // The groups of ModeOffered, in the order the picker shows them.
    enum Group : int { AnyGroup = 0, GroupCW = 1, GroupPhone = 2, GroupData = 3, GroupCustom = 4 };

    explicit ModeSelect(QWidget* parent = nullptr);

    int iModeIndex = 0;

    // True when the picker offers the mode row in the group.
    static bool ModeOffered(int row, int group);

    // Shows the picker modally through the Ui seam; the result is in iModeIndex.
    int Run();
    // The answer of an unattended run: the button of the row that the mode text names is chosen.
    void TextAnswer(const QString& text);

    // The buttons, numbered from 1 ("OptionMode" and the number), and the mode row of each.
    int ButtonCount() const { return int(buttons_.size()); }
    QRadioButton* Button(int i) const { return buttons_.value(i - 1); }
    int ButtonRow(int i) const { return rows_.value(i - 1); }
    // The page (from 1) that holds button i.
    int ButtonPage(int i) const { return pages_.value(i - 1); }

    void accept() override;
    void reject() override;

private:
    void ModeButtonsCreate();
    void TabClick();
    void OKClick();
    QFrame* PageAdd(int page);

    QTabWidget* tabs_ = nullptr;
    QFrame* frameCmd_ = nullptr;
    QList<QRadioButton*> buttons_;
    QList<int> rows_;
    QList<int> pages_;
    int offered_ = 0;  // rows offered in any group
};
