#pragma once
// The world map window: the world in one of two projections (a rectangular map, or an azimuthal "great
// circle" map centred on the home station), the gray line and the sun for now or for a quarter hour chosen
// on the toolbar, and the great-circle path to the station being logged, clicked or typed, with bearing,
// reciprocal bearing, distance and country in the caption. A right click offers to turn the rotor to the
// clicked direction.
//
// The rest of the program reaches it only through Setup, DisplayInfo and MapRefresh (Register fills the
// window registry's slot with them), and calls the last two only while bWorldMapWindowOpen is True.
//
// Drawing works on three images: MapLayer (outlines and compass ring, redrawn only when the map itself
// changes), GrayLayer (night and twilight, see GrayLine.h) and TheMap, which is MapLayer with GrayLayer
// ANDed over it, the sun and the path. Places and sizes are twips like everywhere in the program.
//
// Controls carry their object names: "TheMap", "HelpNote", "ResizeTimer", "ToolbarFrame" with
// "ToolbarHighlightFrame", "ToolbarEnable", "ToolbarScroll", "ToolbarTime", "ToolbarPrefix",
// "ToolbarPrefixLabel", "ToolbarCommandOptions", "ToolbarCommandHelp", "ToolbarFocus".

#include "core/WindowRegistry.h"
#include "platform/Stopwatch.h"
#include "platform/Ui.h"
#include "worldmap/GrayLine.h"
#include "worldmap/MapProjection.h"
#include "worldmap/SolarPosition.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QWidget>

class LogEntry;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTimer;

class WorldMapForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 1144;
    // MapDraw flags.
    static constexpr int kDrawPath = 1;
    static constexpr int kDrawBase = 2;
    static constexpr int kDrawGrayLine = 4;

    // Fills the registry's world map slot (Load runs Setup on a window made when needed) and its refresh.
    static void Register(WindowRegistry& registry);
    // The loaded window, null when there is none.
    static WorldMapForm* Loaded();
    // The loaded window, made (hidden, not set up) when there is none.
    static WorldMapForm* Create();
    // Forgets what outlives the window (the outline data and the home position last read); for tests.
    static void Reset();

    ~WorldMapForm() override;

    // Reads the home position and the outline data, places and sizes the window and draws the map. False
    // when the window is not to be shown (its message was shown).
    bool Setup();
    // Shows the path and caption for a call or prefix. False when no position was found; the map and
    // caption then stay as they were. The entry, when given, adds its country, state and locator.
    bool DisplayInfo(const QString& sCallsign, bool bUseCallbook, const LogEntry* oLogEntry);
    // After the station information or the log options changed: redraws when the home position or the
    // distance unit changed.
    void MapRefresh();

    bool MapDraw(int flags, const QDateTime& date = QDateTime());
    bool MapSize();
    bool ToolbarSetup();
    void GrayLineScroll();
    void OptionsShow();
    // The right-click menu for a place on the map (twips), and what choosing from it does.
    QList<Ui::MenuLine> RotorPopupLines(float x, float y) const;
    void RotorPopupShow(float x, float y, const QPoint& globalAt);

    // What the window shows, for tests.
    const QImage& MapImage() const { return theMap_; }
    const QImage& BaseImage() const { return mapLayer_; }
    const GrayLine::Layer& GrayImage() const { return grayLayer_; }
    const MapProjection& Projection() const { return projection_; }
    float MapWidth() const { return mapWidth_; }
    float MapHeight() const { return mapHeight_; }
    float SubSolarLatitude() const { return subSolarLatitude_; }
    float SubSolarLongitude() const { return subSolarLongitude_; }
    // One timer tick, as the 250 ms timer runs it.
    void TimerTick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class MapView;
    friend class MapView;

    WorldMapForm();

    bool MapDrawOnce(int flags, const QDateTime& date);
    bool HomeLocationGet(bool& changed);
    void PopupHeadings(float x, float y, int& shortPath, int& longPath) const;
    bool CallInfoSet(const QString& call, bool useCallbook, const LogEntry* entry);
    bool CompassDraw();
    bool MapText(QPainter& painter, const QString& text, float top, float left);
    bool PathDrawAzimuthal();
    bool PathDrawMercator();
    bool SunDraw();
    void CaptionSet();
    void ToolbarEnableClick();
    void GrayLineBuilt();
    bool GrayLineDue(int intervalMinutes) const;
    void ToolbarPrefixChange();
    void ToolbarFocusTake();
    void MapMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& at, const QPoint& globalAt);
    void Unload();

    // Surfaces.
    MapView* view_ = nullptr;
    QImage mapLayer_;
    QImage theMap_;
    GrayLine::Layer grayLayer_;
    MapProjection projection_;
    SolarPosition solar_;
    float mapWidth_ = 0;   // twips
    float mapHeight_ = 0;  // twips

    // Controls.
    QLabel* helpNote_ = nullptr;
    QTimer* resizeTimer_ = nullptr;
    QFrame* toolbarFrame_ = nullptr;
    QFrame* highlightFrame_ = nullptr;
    QCheckBox* toolbarEnable_ = nullptr;
    QScrollBar* toolbarScroll_ = nullptr;
    QLabel* toolbarTime_ = nullptr;
    QLineEdit* toolbarPrefix_ = nullptr;
    QLabel* toolbarPrefixLabel_ = nullptr;
    QPushButton* toolbarOptions_ = nullptr;
    QPushButton* toolbarHelp_ = nullptr;
    QLineEdit* toolbarFocus_ = nullptr;
    float toolbarHeight_ = 0;  // twips

    // The displayed station.
    QString displayedCall_;
    int countryIndex_ = 0;
    float targetLatitude_ = 0;
    float targetLongitude_ = 0;
    float bearing_ = 0;
    float distance_ = 0;  // miles
    bool unitKm_ = false;

    float subSolarLatitude_ = 0;
    float subSolarLongitude_ = 0;
    // The last build of the grey line layer: the time passed since it, and the wall clock's UTC then.
    Clock::Stopwatch grayLineAge_;
    QDateTime grayLineBuiltUtc_;
    float lastWidth_ = 0;  // twips
    float lastHeight_ = 0;
    float borderWidth_ = 0;
    float borderHeight_ = 0;
    bool timerArmed_ = false;
    bool resizePending_ = false;
    int resizeCountdown_ = 0;
    int hintTicks_ = 0;
    bool closing_ = false;
    bool drawing_ = false;
    int pendingFlags_ = 0;  // redraws asked for while drawing
};
