#pragma once
// The spot map window " Spots Map": one frequency strip per shown band of the current band set, the
// spots of the cluster placed on them, drawn bold while new and removed when their lifetime is over.
// The same call heard again near its frequency updates the spot already shown. The map keeps a copy of
// each spot record it is handed and changes only that: the records of the ring of recent spots stay as
// the cluster sent them.
//
// The window draws into a kept image (SpotCanvas) that it paints; places are twips of its drawing area.
// Hovering fills the status bar, a click shows the call in the QSOs and world map windows, a double
// click tunes the radio, the right button opens the spot's action menu, typed keys go to the cluster
// window, and the menus show or hide bands, switch the strip direction and open the two dialogs.
//
// Controls carry their names: "SpotTimer", "StatusBar1" with "Panel1" to "Panel5", "SpotArea",
// menus "ViewMenu" ("ViewBand0" "&All", "ViewBand1" to "ViewBand10", "ReqHorizontal", "ReqVertical",
// "reqExit"), "OptionsMenu" ("ReqOptBands", "ReqOptTimes"), "HelpMenu" ("ReqHelp", "ReqAbout").

#include "platform/Ui.h"
#include "spots/Spot.h"
#include "spots/SpotCanvas.h"
#include "spots/SpotDisplay.h"
#include "spots/SpotWindows.h"

#include <QMainWindow>
#include <QSize>

class QAction;
class QLabel;
class QTimer;

class SpotMap : public QMainWindow, public SpotWindow {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 242;
    static constexpr int kPopupHelpContext = 85;
    static constexpr int kTickMs = 1234;

    explicit SpotMap(QWidget* parent = nullptr);
    ~SpotMap() override;

    QWidget* Widget() override { return this; }
    // Reads the settings, places the window and starts the ageing timer; False when it cannot be shown.
    bool Setup() override;
    bool SpotAdd(const AlertRef& oAlert) override;
    // The moment a spot's age on the map counts from, for its "hhmmZ" stamp and the time it arrives (or
    // is heard again). The stamp tells only the minute of the spot: the age counts from the end of that
    // minute, or from the arrival when that is earlier, so that no spot is old on arrival because of the
    // stamp's resolution, and a spot relayed late still ages from its own minute.
    static QDateTime AgeStart(const QDateTime& stamp, const QDateTime& now);
    // Starts a spot's age from that moment, its record's stamp and the time now.
    static void AgeRestart(Spot& spot, const QDateTime& now);
    bool SpotDelete(const SpotRef& oSpot);
    // Lays out the strips for the window's size and draws every spot again.
    bool SpotsRedrawAll();
    // The right-click menu for "Form" (the window) or "StatusBar"; other names reuse the last target.
    void PopupDisplay(const QString& sControlName);
    // The menu lines for the current target (captions built anew), and what choosing a line does.
    QList<Ui::MenuLine> PopupLines();
    void PopupChoose(const QString& name);

    // The spot under a point (twips of the drawing area), a new strip-position spot, or null.
    SpotRef SpotAtPoint(double x, double y) const;
    // Frequency as the status bar and the popup show it (MHz "#.000" or whole kHz).
    static QString FrequencyText(int64_t hz);

    // The operator's actions, in twips of the drawing area (or of the status bar).
    void MapMouseMove(double x, double y);
    void MapClick();
    void MapDoubleClick();
    void MapMouseUp(int button, int shift);
    void StatusMouseUp(int button, int shift, double x, double y);
    void StatusClick();
    void StatusDoubleClick();
    // A key of the window: virtual-key code and shift state (1 Shift, 2 Ctrl, 4 Alt).
    void MapKeyDown(int keyCode, int shift);
    void TimerTick();

    // The ageing tick, strips and drawing, for tests.
    QTimer* SpotTimer() const { return spotTimer_; }
    const SpotDisplays& Displays() const { return oSpotDisplays; }
    const SpotCanvas& Canvas() const { return canvas_; }
    QString StatusText(int panel) const;
    // The spot keys run on for the whole program; tests start them again.
    static void KeyCounterReset(int32_t last = 0);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MenusBuild();
    QSize FramePixels() const;
    void Unload();
    void OrientationSet(bool horizontal);
    void BandToggle(int index);
    void BandsShowAll();
    void OptionsBands();
    void OptionsTimes();
    void TargetFromSpot(const Spot& spot);
    bool OnPanel5() const;
    void RigTune(int64_t hz, const QString& mode);
    void ShowCall(const QString& call);

    bool bSettingUp = true;
    bool bRedrawing = false;
    bool bUnloaded = false;
    SpotDisplays oSpotDisplays;
    SpotCanvas canvas_;
    // While no band is shown the window shrinks to its frame; this is the size it had before, which it
    // takes back when bands are shown again and which its close stores. Invalid while bands are shown.
    QSize sizeBeforeFrame_;

    // What the pointer found last.
    double xMouseX = 0;
    double xMouseY = 0;
    SpotRef oSpotHovered;
    bool bHoverOnStrip = false;
    int64_t lHoverFreqHz = 0;
    QString sHoverMode;
    double xStatusX = 0;
    double xStatusY = 0;
    QString sPopupCall;
    int64_t lPopupFreqHz = 0;
    QString sPopupMode;
    QString sPopupHeading;
    QString rotorTag_[2];
    bool doubleClicked_ = false;
    bool statusDoubleClicked_ = false;

    QWidget* area_ = nullptr;
    QTimer* spotTimer_ = nullptr;
    QLabel* panels_[5] = {};
    QAction* viewBand_[11] = {};
    QAction* reqHorizontal_ = nullptr;
    QAction* reqVertical_ = nullptr;
};
