#pragma once
// The Callbook Lookup window: the operator types a call (or another window hands one over through
// MCallbook::CallbookLookupShow) and sees what the callbook knows of the station, its country, bearing and
// distance, the earlier QSOs with that call in the open log and the bands still needed from its country.
// From here the address goes into the log entry or onto a mailing label, and a listed QSO comes up in the
// main window. Modeless, one instance, loaded on first use. What it shows is worked out in LookupView.
//
// Controls carry their object names: "CallInfo", "CmdLookup", "Callsign", "CommandWeb", "FrameCopy" with
// "CmdAddMail", "LabelAddMail", "CmdAddLog", "LabelAddLog", "QSOInfo", "LabelQSOCount", "LabelQSOStatus",
// "LabelQSONeed", "CmdLookupExit", "CmdHelp"; menu items "ReqExit", "ReqIncludeLoTW", "ReqHelp".

#include <QList>
#include <QWidget>
#include <cstdint>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class LookupForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 1150;

    // Shows the window, loading it first when needed; an open window comes to the front.
    static LookupForm& Show();
    static LookupForm* Loaded();
    ~LookupForm() override;

    // Looks the call up and fills the window. An empty call: with bAllowNull only the caption is reset,
    // without it a beep and " Fill in a call first!". True when the lookup ran through.
    bool LookupCall(const QString& sTheCall, bool bAllowNull);

    // The buttons and the QSO list, as their handlers run them.
    void CmdAddLogClick();
    void CmdAddMailClick();
    bool WebPageOpen(const QString& sTheCall, bool bAllowNull);
    void QSOInfoDoubleClick(int row, Qt::MouseButton lastButton);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LookupForm();
    void ControlsBuild();
    void NeedsShow(const QString& call, bool listMarked);

    QPlainTextEdit* callInfo_ = nullptr;
    QLineEdit* callsign_ = nullptr;
    QPushButton* cmdLookup_ = nullptr;
    QPushButton* commandWeb_ = nullptr;
    QPushButton* cmdAddMail_ = nullptr;
    QPushButton* cmdAddLog_ = nullptr;
    QListWidget* qsoInfo_ = nullptr;
    QLabel* labelQSOCount_ = nullptr;
    QLabel* labelQSOStatus_ = nullptr;
    QLabel* labelQSONeed_ = nullptr;
    QAction* reqIncludeLoTW_ = nullptr;
    QList<int32_t> lQSOIndexes;  // one per list line, in list order
    Qt::MouseButton lastButton_ = Qt::NoButton;
    bool addressShown_ = false;  // the result box holds the address the last lookup found
};
