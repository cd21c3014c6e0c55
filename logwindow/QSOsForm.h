#pragma once
// The QSOs (check call) window: a modeless companion of the main log window that shows, for one call,
// its earlier QSOs in the open log (newest first, at most 100, marked "#" confirmed and "*" outstanding),
// the name and QTH logged for it, and what the reference data and the award status say about it. It
// follows the call the operator deals with (the main window's call field, the cluster and spot windows,
// its own call box); a double-click on a listed QSO moves the main window there.
//
// One instance at a time; Register fills the window registry's slot that the View menu's toggle uses.
// bQSOsWindowOpen (core/Tavo.h) is True from the end of loading to the start of closing. What the
// window shows is worked out in QSOsView; here it is only put onto the controls.
//
// Controls carry their object names: "QSOList", "StatusBar1", "FrameCall" with "CallText", "FrameInfo"
// with "CountryText", "HeadingText", "ZoneText", "NeedText", "FrameButtons" with "CloseButton",
// "SpotButton", "HelpButton", and the menu items "ReqNote", "ReqExit", "ReqShowAll", "ReqShowQSOsList",
// "ReqShowName", "ReqShowQTH", "ReqShowCallsignPrompt", "ReqShowInfo", "ReqShowButtons",
// "ReqIncludeLoTW", "ReqHelp".

#include "core/WindowRegistry.h"
#include "logwindow/QSOsView.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QKeyEvent;
class QTimer;

class QSOsForm : public QWidget {
    Q_OBJECT
public:
    // What the window calls in parts of the program that come later; an empty function does nothing.
    struct Links {
        // Fills the spot record of a call (its entity, heading, needed bands and summary). While empty,
        // the information block stays empty.
        std::function<void(const QString& sCall, bool bUseCallbook, QSOsView::CallInfo& oAlert)> AlertSetInfo;
        // Shows one line in the open cluster window.
        std::function<void(const QString& line)> PacketDisplayLine;
    };
    static Links& Seams();

    // Fills the registry slot: Show loads the window when needed, Unload closes it, DisplayInfo feeds it.
    static void Register(WindowRegistry::Window& slot);

    // Loads and shows the window (brings the open one forward). False when loading failed ("Can't open
    // QSOs Window" was shown and the window is gone again).
    static bool Load();
    // The loaded window, null when there is none.
    static QSOsForm* Loaded();

    ~QSOsForm() override;

    // Shows a call: nothing for an empty call, the call already shown, or while a double-click moves
    // the main window.
    void DisplayInfo(const QString& sCallsign, bool bUseCallbook);
    // Lays the window out from the menu's check marks.
    void WindowRedraw();
    // The log's QSOs changed, or a log was opened or closed: the open window lists the shown call again
    // a moment later, once for a burst of changes (an import, a batch change).
    static void LogChanged();
    // Closes (unloads) the window.
    void WindowClose();

    // A double-click on a list row (from 0), as the list's handler runs it.
    void QSOListDoubleClick(int row);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSOsForm();
    void ControlsBuild();
    void MenusBuild();
    QAction* Toggle(QMenu* menu, const char* name, const QString& caption, bool checked);
    void ToggleChosen(QAction* item);
    void ToggleStatesStore();

    void InfoClear();
    void InfoRefresh(const QString& sCall, bool bUseCallbook);
    // The list and caption read again from the log for the call shown (the information block stays).
    void ListRefresh();
    int QSOListFill(const QString& sCall);
    void CallInfoShow(const QString& sCall, bool bUseCallbook);
    void Note();
    void CallTextChanged();
    bool CallTextKey(QKeyEvent* key);

    QString sLastCall;
    bool bLastUseCallbook = false;
    bool bMovingToEntry = false;
    bool bLoaded = false;
    bool bClosing = false;
    int iHeaderRows = 0;
    QList<int32_t> lQSOIndexes;  // element 0 unused, as TavoDB.QSOListByCall gives them
    QString sShownCall_;         // the call the window shows now (empty once the call box was emptied)
    QString sListedLog_;         // the log the listed QSOs were read from
    QTimer* listRefresh_ = nullptr;  // runs while the log has changed since the list was read
    int iListButton = 0;
    std::optional<QSOsView::CallInfo> oAlert;

    QMenuBar* menuBar_ = nullptr;
    QWidget* client_ = nullptr;
    QListWidget* list_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QWidget* frameCall_ = nullptr;
    QWidget* frameInfo_ = nullptr;
    QWidget* frameButtons_ = nullptr;
    QLineEdit* callText_ = nullptr;
    QLabel* countryText_ = nullptr;
    QLabel* headingText_ = nullptr;
    QLabel* zoneText_ = nullptr;
    QLabel* needText_ = nullptr;
    int needHeight_ = QSOsView::kNeedHeight;  // twips: two lines of the Need row's font
    QPushButton* spotButton_ = nullptr;
    QAction* reqNote_ = nullptr;
    QAction* reqList_ = nullptr;
    QAction* reqName_ = nullptr;
    QAction* reqQTH_ = nullptr;
    QAction* reqPrompt_ = nullptr;
    QAction* reqInfo_ = nullptr;
    QAction* reqButtons_ = nullptr;
    QAction* reqLoTW_ = nullptr;
};
