#pragma once
// The " Callsign List" window: the entries of the callsign exception list, with New and Delete. It works
// on the program's list directly; when it closes after a change the list is written to "DXCalls.ini" and
// read back, so that the list in use is the one written. Cancel drops the changes: the list is read back
// from the file as it was.

#include <QDialog>
#include <memory>

class DXCallsigns;
class QListWidget;

class CallsignList : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 1078;

    explicit CallsignList(QWidget* parent = nullptr);
    ~CallsignList() override;

    // Opens the window (or brings the open one forward), centred on the owner, without blocking it.
    static CallsignList* ShowFor(QWidget* owner);
    // The open window, null when none.
    static CallsignList* Loaded();

    // The line of one entry: the call filled to 12 characters, the main prefix to 8, the country name.
    static QString ListLine(const QString& call, int row);

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Appends the line of list entry `entry`, which it keeps as its own.
    void LineAdd(int entry);
    void AddClick();
    void DeleteClick();
    void CancelClick();
    void Finish();

    bool bChanged = false;
    bool finished_ = false;
    std::unique_ptr<DXCallsigns> snapshot_;  // the list as it was when the window opened
    QListWidget* box_ = nullptr;
};
