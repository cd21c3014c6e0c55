#pragma once
// The " Spots History" window: a grid of the spots of the alert history, oldest at the top, coloured by
// each spot's need status, refilled from the database when it opens or its settings change and given
// every new spot while it is open. Three filters (callsign, band, mode) are switched here and set up in
// the filter dialog; a status bar shows the filter and auto-scroll state, clears the history and
// switches the filters off. The menus, mouse and key handling and the right-click menu hand a spot on
// to the rig, rotor, callbook, log and cluster window.
//
// The rows and their rules live in SpotHistoryModel; this class wires the grid, menus and status bar to
// them and to the settings in SpotHistoryInfo.

#include "platform/Ui.h"
#include "spots/SpotHistoryModel.h"
#include "spots/SpotWindows.h"

#include <QHash>
#include <QMainWindow>
#include <array>

class QAction;
class QLabel;
class QTableView;

class SpotHistory : public QMainWindow, public SpotWindow {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 243;
    static constexpr int kPopupHelpContext = 85;

    explicit SpotHistory(QWidget* parent = nullptr);
    ~SpotHistory() override;

    // SpotWindow
    QWidget* Widget() override { return this; }
    bool Setup() override;
    bool SpotAdd(const AlertRef& spot) override;

    // One spot; doSortAndScroll is false while the grid is refilled. True also for a spot filtered out.
    bool AddSpot(const Alert& spot, bool doSortAndScroll);
    bool GridRedraw(bool rebuildWidths);
    void GridSort(const QString& key);
    void HistoryClear();
    void CallFilterSet(bool enable, bool noRedraw);
    void BandFilterSet(bool enable, bool noRedraw);
    void ModeFilterSet(bool enable, bool noRedraw);
    void AutoScrollSet(bool on);
    void StatusPanelsShow();
    void ScrollToEnd();
    // A click on status bar panel n (from 1).
    void StatusPanelClick(int panel);
    // The closing steps: place, widths and settings stored, the open flag cleared. Runs once.
    void Unload();

    // Commands
    void Find();
    void FindNext();
    // Searches the Call column upwards (from the last row, or above the last hit); False after
    // "Call '...' not found.".
    bool FindCall(const QString& text, bool fromEnd);
    void OptionsShow();
    void FilterShow();
    void GridClick(int row, int column);
    void GridDoubleClick(int row, int column);
    // The right-click menu for data row (from 0) and column, as built; then shown and acted on.
    QList<Ui::MenuLine> PopupBuild(int row, int column);
    void PopupDisplay(int row, int column);
    void PopupAction(const QString& item);
    // A key typed in the grid, handed to the cluster window; True when it took it.
    bool GridKey(int keyCode, int shift);

    QString SortKeyText() const { return sSortKey; }
    bool AutoScroll() const { return bAutoScroll; }
    const SpotHistoryRows::Filters& Filters() const { return filters_; }
    SpotHistoryModel& Model() { return *model_; }
    QTableView* Grid() const { return grid_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A status panel at least as wide as its text, and the window at least as wide as its status bar.
    void PanelFit(int n);
    void StatusWidthFit();
    void MenusBuild();
    QAction* Item(const char* name) const;
    void ColumnsApply(bool rebuildWidths);
    int SampleWidth(int column) const;
    int CellMargins() const;
    // The width of a cell text with a blank each side, measured once per text and font.
    int CellWidth(int column, const QString& text);
    void FilterTick(const char* item, bool on);
    void Refill();

    SpotHistoryModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    SpotHistoryRows::Filters filters_;
    QString sSortKey = QStringLiteral("DATE/TIME");
    bool bAutoScroll = true;
    bool bLoading = true;
    bool redrawing_ = false;
    bool redrawAgain_ = false;
    bool unloaded_ = false;
    double xRowHeight = 0;
    QString sFindText;
    // The right-click menu's spot.
    QString sPopupCall;
    QString sPopupFreq;
    int64_t lPopupFreqHz = 0;
    QString sPopupMode;
    QString sPopupHeading;
    int iPopupCol = 0;
    std::array<QString, 3> sRotorTag;  // 1 and 2
    std::array<QHash<QString, int>, SpotHistoryRows::kColumns> cellWidths_;
};
