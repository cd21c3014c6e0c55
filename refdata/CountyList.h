#pragma once
// The county picker " U.S. County List": every county of the county list with its state, Alaska's
// boroughs after Alaska's districts, and a jump to the first county of a state. Display type 2 selects a
// county for a field ("&Select" and "&Cancel"); any other type only browses ("E&xit").

#include <QDialog>
#include <QList>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QPushButton;

class CountyList : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 1175;

    explicit CountyList(QWidget* parent = nullptr);

    // Results: a county handed back, and its state code and county name.
    bool bOKFlag = false;
    QString sState;
    QString sCounty;

    // Sets the buttons for the display type and jumps to the initial state.
    void SetDisplayType(int iDisplayType, const QString& sInitialState);

    // The answer of an unattended run: a text equal to a line ("TX Harris") selects it, any other text is
    // typed into the state box.
    void TextAnswer(const QString& text);

    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void SelectClick();
    void CancelClick();
    void StateJump();
    bool SelectMode() const;

    QListWidget* box_ = nullptr;
    QLineEdit* stateText_ = nullptr;
    QPushButton* select_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QStringList lineState_;    // state code and county of each line
    QStringList lineCounty_;
    QList<int> rowLine_;       // the line of each county row (row 0 unused)
};

namespace MCounties {

// Shows the county picker modally, centred on the owner when one is given, starting at the given state.
// True with the chosen state code and county when a county was chosen; false with both empty otherwise.
bool CountyListSelect(int iDisplayType, QString& county, QString& state, QWidget* owner);

}  // namespace MCounties
