#pragma once
// The country picker " DXCC Country List": every country of the country tables, a search of the country
// names, and a guess of the country of a call or prefix with the heading and distance to it. Display
// type 1 only browses ("E&xit"); type 2 selects a country ("&Select" and "&Cancel").

#include "refdata/CallbookLookup.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class CountryList : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 1076;

    explicit CountryList(QWidget* parent = nullptr);

    // Results: closed by Select or Exit, and the chosen country row (0 none).
    bool bOKFlag = false;
    int iCountryIndex = 0;

    // 2 select, anything else browse; set before the dialog is shown.
    void SetDisplayType(int iTheDisplayType);

    // Counts the countries whose name, in capitals, holds text, visiting every row once from the row after
    // position and wrapping after the last; position becomes the first one found (unchanged without any).
    static void CountryNameSearch(const QString& text, int& position, int& count);

    // Selects the country's line and puts its main prefix, and the heading and distance of the call (or of
    // the country) when they are known, into the caption. Rows of 0 or below do nothing.
    void CountryShow(int row, const QString& call, CallbookInfoRef& lookup);

    // The answer of an unattended run: the text is typed into the call guess box.
    void TextAnswer(const QString& text);

    // Every way of closing without the buttons: Enter-less accept and Esc go through the buttons' rules.
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ExitClick();
    void CancelClick();
    void LineClicked();
    void NameSearchChanged();
    void NextClick();
    void CallChanged();

    int iDisplayType = 1;
    int iMatchPosition = 0;
    bool selecting_ = false;  // the dialog selects a line itself: its click handling is skipped

    QListWidget* box_ = nullptr;
    QLineEdit* callText_ = nullptr;
    QLineEdit* countryText_ = nullptr;
    QPushButton* next_ = nullptr;
    QLabel* matchMessage_ = nullptr;
    QPushButton* exit_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

namespace MDX {

// Shows the country picker modally, centred on the owner when one is given. True with the chosen row when
// a country was chosen; false with row 0 after Cancel or when nothing was chosen.
bool CountryListSelect(int iTheDisplayType, int& row, QWidget* owner);

}  // namespace MDX
