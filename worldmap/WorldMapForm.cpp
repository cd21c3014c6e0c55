/*
 * Runs the single world map window: an outline map with optional night shading, a sun mark and the
 * path from home to a station. Requests from the registry, toolbar, mouse, timer and options all
 * end in MapDraw, which lets one drawing run at a time and hands the work to MapDrawOnce. The
 * outline is kept in mapLayer_ and the shading in grayLayer_; each drawing combines them afresh in
 * theMap_, adds sun and path there, and MapView paints the result. Setup must succeed before timer
 * ticks and resizes count (timerArmed_), and Unload ends the window's work by setting closing_.
 */
#include "worldmap/WorldMapForm.h"

#include "core/MCommon.h"
#include "core/MFiles.h"
#include "core/MFormSetup.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/MVerify.h"
#include "core/StationInfo.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "logdb/LogEntry.h"
#include "logwindow/LogForm.h"
#include "platform/Clock.h"
#include "platform/Twips.h"
#include "refdata/MBearing.h"
#include "refdata/MPrefixes.h"
#include "worldmap/WorldMapOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <cmath>

namespace {
const QString kTitle = QStringLiteral("World Map");
constexpr float kMinimumMapWidth = 3150;  // twips
// Both counts are ticks of the 250 ms resizeTimer_: a redraw follows a resize after at most about
// 0.75 seconds of rest, and the hint goes after about 5 seconds.
constexpr int kResizeTicks = 3;
constexpr int kHintTicks = 20;
const QColor kPathColour(255, 0, 0);

// The window deletes itself when closed; a QPointer then turns null by itself, so no dangling
// pointer stays behind.
QPointer<WorldMapForm> gForm;

// What outlives the window: the outline data and the home position last parsed.
struct Kept {
    // Set after a successful read alone, so a failed load is tried again by the next Setup.
    bool bLoaded = false;
    MapPolyline oOutline;
    // The texts as they stood when last parsed. HomeLocationGet compares them with the station's
    // texts to see whether home has moved, and parses again only then.
    QString sHomeLatitude;
    QString sHomeLongitude;
    float xHomeLatitude = 0;
    float xHomeLongitude = 0;
};
Kept& Keep()
{
    static Kept kept;
    return kept;
}

float ToTwipsX(int pixels) { return float(pixels * Twips::PerPixelX()); }
float ToTwipsY(int pixels) { return float(pixels * Twips::PerPixelY()); }
// Rounds to the nearest pixel but gives at least 1, so no image or control ends up without size.
// At 15 twips per pixel, 100 becomes 7 and 5 becomes 1. A negative length would come out as 1 as
// well, which is why callers negate the result and not the argument.
int ToPixelsX(float twips) { return std::max(1, int(std::nearbyint(twips / Twips::PerPixelX()))); }
int ToPixelsY(float twips) { return std::max(1, int(std::nearbyint(twips / Twips::PerPixelY()))); }

// A painter on a map image in twips, without smoothing (the gray-line fills need closed boundaries).
void TwipsPainter(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.scale(1.0 / Twips::PerPixelX(), 1.0 / Twips::PerPixelY());
}

QFont MapFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    font.setBold(true);
    return font;
}

void HomeReport(const QString& sentence)
{
    MMsgBox::ErrorMessageShow(sentence + QStringLiteral("\r\n\r\nUse the \"Options/Station Info\" menu item to set your "
                                                        "Latitude/Longitude"),
                              nullptr, kTitle);
}

void LetEventsRun()
{
    // Handlers called from here may ask for another drawing or close the window while MapDrawOnce
    // is still at work; drawing_ and closing_ exist for these cases.
    QCoreApplication::processEvents();
}
}  // namespace

// The visible map: paints the window's TheMap image and hands mouse releases and double clicks back.
class WorldMapForm::MapView : public QWidget {
public:
    explicit MapView(WorldMapForm* form) : QWidget(form), form_(form)
    {
        setObjectName(QStringLiteral("TheMap"));
        // Tells Qt not to clear the background before painting, which avoids flicker. In return
        // paintEvent has to cover the whole widget, hence its white fill beneath the image.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.drawImage(0, 0, form_->theMap_);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The image is painted at 0, 0 without scaling, so a position in this widget is also a
        // pixel of the map.
        form_->MapMouseUp(event->button(), event->modifiers(), event->position().toPoint(),
                          event->globalPosition().toPoint());
    }
    void mouseDoubleClickEvent(QMouseEvent*) override { form_->OptionsShow(); }

private:
    WorldMapForm* form_;
};

namespace {
// The hint on the map: a double click on it opens the options as on the map.
class HintLabel : public QLabel {
public:
    HintLabel(const QString& text, QWidget* parent, std::function<void()> doubleClick)
        : QLabel(text, parent), doubleClick_(std::move(doubleClick))
    {
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent*) override { doubleClick_(); }

private:
    std::function<void()> doubleClick_;
};
}  // namespace

// --- registration and life -------------------------------------------------------------------------

void WorldMapForm::Register(WindowRegistry& registry)
{
    WindowRegistry::Window& slot = registry.oWorldMapForm;
    // A window that is already loaded is set up again; Create makes a new one only when there is
    // none or the old one is closing.
    slot.Load = [] { return Create()->Setup(); };
    slot.Show = [] {
        if (WorldMapForm* form = Loaded()) {
            form->show();
            form->raise();
        }
    };
    slot.Unload = [] {
        // Asks gForm and not Loaded, so a window that has begun to close is reached too. The open
        // flag is cleared even when there is no window.
        if (WorldMapForm* form = gForm.data())
            form->close();
        Tavo::Get().bWorldMapWindowOpen = false;
    };
    slot.DisplayInfo = [](const QString& call, bool useCallbook) {
        if (WorldMapForm* form = Loaded())
            form->DisplayInfo(call, useCallbook, nullptr);
    };
    registry.WorldMapRefresh = [] {
        if (WorldMapForm* form = Loaded())
            form->MapRefresh();
    };
}

WorldMapForm* WorldMapForm::Loaded()
{
    // A closed window lives on until Qt deletes it. Counting it as gone from the moment closing_
    // is set keeps new requests away from it.
    return gForm && !gForm->closing_ ? gForm.data() : nullptr;
}

void WorldMapForm::Reset()
{
    // Drops the outline and the parsed home, so that the next Setup reads both anew. A window that
    // is open keeps its own projection and images.
    Keep() = Kept();
}

WorldMapForm* WorldMapForm::Create()
{
    // The old window, if still closing, is merely no longer referred to here; WA_DeleteOnClose
    // sees to its deletion.
    if (!Loaded())
        gForm = new WorldMapForm;
    return gForm.data();
}

// Builds the controls and their connections only. Nothing is drawn and the timer does not run
// until Setup; the toolbar's controls get their places from ToolbarSetup once the map's width is
// known.
WorldMapForm::WorldMapForm() : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                    Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("WorldMapForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("World Map"));

    view_ = new MapView(this);
    helpNote_ = new HintLabel(QStringLiteral("Double-Click on Map for Options"), view_, [this] { OptionsShow(); });
    helpNote_->setObjectName(QStringLiteral("HelpNote"));
    helpNote_->setAlignment(Qt::AlignCenter);
    helpNote_->setAutoFillBackground(true);
    helpNote_->setFrameShape(QFrame::Box);
    helpNote_->hide();

    resizeTimer_ = new QTimer(this);
    resizeTimer_->setObjectName(QStringLiteral("ResizeTimer"));
    resizeTimer_->setInterval(250);
    connect(resizeTimer_, &QTimer::timeout, this, &WorldMapForm::TimerTick);

    toolbarFrame_ = new QFrame(this);
    toolbarFrame_->setObjectName(QStringLiteral("ToolbarFrame"));
    toolbarFrame_->hide();
    highlightFrame_ = new QFrame(toolbarFrame_);
    highlightFrame_->setObjectName(QStringLiteral("ToolbarHighlightFrame"));
    highlightFrame_->setAutoFillBackground(true);
    toolbarEnable_ = new QCheckBox(QStringLiteral("Enable"), highlightFrame_);
    toolbarEnable_->setObjectName(QStringLiteral("ToolbarEnable"));
    toolbarEnable_->setToolTip(QStringLiteral("Enable/Disable Scrollbar"));
    toolbarEnable_->setAutoFillBackground(true);
    toolbarScroll_ = new QScrollBar(Qt::Horizontal, toolbarFrame_);
    toolbarScroll_->setObjectName(QStringLiteral("ToolbarScroll"));
    // One step is a quarter of an hour of the UTC day: 0 is 00:00 and 95 is 23:45.
    toolbarScroll_->setRange(0, 95);
    toolbarScroll_->setEnabled(false);
    toolbarTime_ = new QLabel(QStringLiteral("00:00"), toolbarFrame_);
    toolbarTime_->setObjectName(QStringLiteral("ToolbarTime"));
    toolbarPrefix_ = new QLineEdit(toolbarFrame_);
    toolbarPrefix_->setObjectName(QStringLiteral("ToolbarPrefix"));
    toolbarPrefix_->setToolTip(QStringLiteral("Callsign/Prefix for path display"));
    toolbarPrefixLabel_ = new QLabel(QStringLiteral("Call/Pfx"), toolbarFrame_);
    toolbarPrefixLabel_->setObjectName(QStringLiteral("ToolbarPrefixLabel"));
    toolbarOptions_ = new QPushButton(QStringLiteral("Opts"), toolbarFrame_);
    toolbarOptions_->setObjectName(QStringLiteral("ToolbarCommandOptions"));
    toolbarHelp_ = new QPushButton(QStringLiteral("Help"), toolbarFrame_);
    toolbarHelp_->setObjectName(QStringLiteral("ToolbarCommandHelp"));
    // A field kept outside the visible part of the toolbar. It takes the keyboard focus after a
    // button or the scroll bar was used, so that these do not keep it.
    toolbarFocus_ = new QLineEdit(toolbarFrame_);
    toolbarFocus_->setObjectName(QStringLiteral("ToolbarFocus"));
    for (QPushButton* button : {toolbarOptions_, toolbarHelp_})
        button->setAutoDefault(false);

    // Sizes of the toolbar's controls (twips): the scroll bar spans a working day's worth of quarters.
    toolbarScroll_->setFixedWidth(ToPixelsX(2400));
    toolbarPrefix_->setFixedWidth(ToPixelsX(1300));
    toolbarFocus_->setFixedWidth(ToPixelsX(300));
    for (QPushButton* button : {toolbarOptions_, toolbarHelp_})
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(button->text()) + ToPixelsX(240));
    for (QWidget* control : std::initializer_list<QWidget*>{toolbarTime_, toolbarPrefixLabel_, toolbarEnable_})
        control->adjustSize();

    // toggled also fires when code changes the box, which TimerTick relies on to return to the
    // current time.
    connect(toolbarEnable_, &QCheckBox::toggled, this, &WorldMapForm::ToolbarEnableClick);
    connect(toolbarScroll_, &QScrollBar::valueChanged, this, &WorldMapForm::GrayLineScroll);
    // textEdited fires for the user's typing and not for text set by code.
    connect(toolbarPrefix_, &QLineEdit::textEdited, this, &WorldMapForm::ToolbarPrefixChange);
    connect(toolbarOptions_, &QPushButton::clicked, this, [this] {
        OptionsShow();
        ToolbarFocusTake();
    });
    connect(toolbarHelp_, &QPushButton::clicked, this, [this] {
        MHelp::HelpShowContext(kHelpContext);
        ToolbarFocusTake();
    });
    MHelp::HelpContextSet(this, kHelpContext);
}

WorldMapForm::~WorldMapForm()
{
    // Covers a window destroyed without a close event; after a normal close the work is already
    // done.
    if (!closing_)
        Unload();
}

void WorldMapForm::closeEvent(QCloseEvent* event)
{
    Unload();
    event->accept();
}

void WorldMapForm::Unload()
{
    if (closing_)
        return;
    // Set before anything else: from here on Loaded gives null, MapDraw starts no further queued
    // redraw and TimerTick does not arm itself again.
    closing_ = true;
    timerArmed_ = false;
    resizeTimer_->stop();
    Tavo::Get().bWorldMapWindowOpen = false;
    // The place and size are worth saving only if a drawing was completed, which is what sets
    // lastHeight_. A minimized window does not have the size the user gave it, so the earlier
    // values stay.
    if (!isMinimized() && lastHeight_ > 0) {
        TavoInfo& info = TavoInfo::Current();
        info.lWorldMapWindowTop = MFormSetup::FormTop(this);
        info.lWorldMapWindowLeft = MFormSetup::FormLeft(this);
        info.lWorldMapWindowHeight = int32_t(ToTwipsY(height()));
        info.lWorldMapWindowWidth = int32_t(ToTwipsX(width()));
    }
    MCommon::MenuChecksSet("ReqShowWorldMap", false);
}

// --- set-up ----------------------------------------------------------------------------------------

bool WorldMapForm::Setup()
{
    // Setting up resizes the window and lets events run. While disarmed, neither the resizes nor
    // timer ticks start a drawing of their own; arming is therefore the last step before success
    // is returned.
    timerArmed_ = false;
    Tavo::State& tavo = Tavo::Get();
    tavo.bWorldMapWindowOpen = false;
    projection_.iMapType = 0;
    displayedCall_.clear();
    try {
        bool changed = false;
        // Comes first because the azimuthal projection is centred on home and every bearing starts
        // there; without a home no map is loaded or drawn.
        if (!HomeLocationGet(changed))
            return false;
        Kept& kept = Keep();
        if (!kept.bLoaded) {
            if (!MapData::MapDataLoad(MFiles::AppFilePath(QStringLiteral("WorldMap.lst"), true), kept.oOutline))
                return false;
            kept.bLoaded = true;
        }
        TavoInfo& info = TavoInfo::Current();
        // A height of 0 stands for no saved size. The map keeps the width of 8000 as far as the
        // screen allows, while MapSize works out the height anew.
        if (info.lWorldMapWindowHeight == 0) {
            info.lWorldMapWindowHeight = 8000;
            info.lWorldMapWindowWidth = 8000;
        }
        // Sizes here are inner sizes (the window frame is the desktop's), so there is no border to allow for.
        borderWidth_ = 0;
        borderHeight_ = 0;
        MCommon::WindowSetup(this, info.lWorldMapWindowTop, info.lWorldMapWindowLeft, info.lWorldMapWindowHeight,
                             info.lWorldMapWindowWidth);

        // Labels are painted on an image, so the font is measured for an image too and not for the
        // screen, whose resolution may differ.
        const QImage probe(1, 1, QImage::Format_RGB32);
        QFontMetrics metrics(MapFont(), &probe);
        // A text 27 pixels wide at 15 twips is 405 twips and gives a cell of 608. The cell and the
        // toolbar's height must be known before MapDraw, because MapSize takes the disc's radius
        // from the one and the window's height from the other.
        projection_.iLabelCellWidth = int(std::nearbyint(1.5 * ToTwipsX(metrics.horizontalAdvance(QStringLiteral("330")))));
        projection_.iLabelCellHeight = int(std::nearbyint(1.5 * ToTwipsY(metrics.height())));
        toolbarHeight_ = ToTwipsY(toolbarPrefix_->sizeHint().height()) + 100;

        if (!MapDraw(kDrawPath | kDrawBase | kDrawGrayLine))
            return false;
        hintTicks_ = 0;
        // With the toolbar on, its Opts button already leads to the options, so the hint is left
        // out.
        helpNote_->setVisible(!info.bWorldMapDisplayToolbar);
        resizeTimer_->start();
        tavo.bWorldMapWindowOpen = true;
        timerArmed_ = true;
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Could not initialize world map"), kTitle);
        return false;
    }
}

bool WorldMapForm::HomeLocationGet(bool& changed)
{
    changed = false;
    const StationInfo& station = *TavoInfo::Current().oStationInfo;
    const QString latitudeText = station.sMyLatitude;
    const QString longitudeText = station.sMyLongitude;
    if (latitudeText.isEmpty() || longitudeText.isEmpty()) {
        HomeReport(QStringLiteral("Can't display World Map Window, Latitude/Longitude not set."));
        return false;
    }
    Kept& kept = Keep();
    if (latitudeText == kept.sHomeLatitude && longitudeText == kept.sHomeLongitude) {
        // A new window starts with an empty projection, so the kept position has to be copied in
        // even though nothing was parsed.
        projection_.xHomeLatitude = kept.xHomeLatitude;
        projection_.xHomeLongitude = kept.xHomeLongitude;
        return true;
    }
    // Set before parsing, so changed is also true when the new texts turn out to be unreadable;
    // callers need the return value as well.
    changed = true;
    int position = 1;
    QString formatted;
    QString message;
    float latitude = 0;
    float longitude = 0;
    // Longitude is read only if latitude was. The comma expression puts position back to 1 in
    // between, as both calls take it by reference and the second text has to be read from its
    // start.
    const bool read = MVerify::LatitudeVerify(latitudeText, position, formatted, latitude, message) &&
                      (position = 1, MVerify::LongitudeVerify(longitudeText, position, formatted, longitude, message));
    if (!read) {
        // Empty texts are refused further up, so cleared ones can never match: the next call
        // parses again instead of handing out an old position.
        kept.sHomeLatitude.clear();
        kept.sHomeLongitude.clear();
        HomeReport(QStringLiteral("Can't display World Map Window, format error in Latitude/Longitude."));
        return false;
    }
    kept.sHomeLatitude = latitudeText;
    kept.sHomeLongitude = longitudeText;
    kept.xHomeLatitude = projection_.xHomeLatitude = latitude;
    kept.xHomeLongitude = projection_.xHomeLongitude = longitude;
    return true;
}

// --- the station shown -----------------------------------------------------------------------------

bool WorldMapForm::CallInfoSet(const QString& call, bool useCallbook, const LogEntry* entry)
{
    // The lookup works on local variables, and the members are set only after it succeeded. A call
    // that cannot be placed thus leaves the station shown before, with its path and caption,
    // untouched. Without a log entry the lookup starts with country 0 and no state or grid.
    int countryIndex = 0;
    QString state;
    QString grid;
    if (entry) {
        countryIndex = MPrefixes::PrefixToIndex(entry->x_prefix);
        state = entry->x_state;
        grid = entry->x_grid;
    }
    float bearing = 0;
    float distance = 0;
    float latitude = 0;
    float longitude = 0;
    CallbookInfoRef callbook;
    if (!MBearing::BearingFromCall(call, countryIndex, bearing, distance, useCallbook, callbook, latitude, longitude,
                                   grid, state))
        return false;
    const bool km = TavoInfo::Current().bUseKm;
    displayedCall_ = call.toUpper();
    countryIndex_ = countryIndex;
    targetLatitude_ = latitude;
    targetLongitude_ = longitude;
    bearing_ = bearing;
    // distance_ is held in miles whatever the user's unit, because PolarToXY and PathPoints work
    // in miles: 1609.344 km are stored as 1000. CaptionSet converts back for display.
    distance_ = km ? float(distance / 1.609344) : distance;
    unitKm_ = km;
    return true;
}

bool WorldMapForm::DisplayInfo(const QString& sCallsign, bool bUseCallbook, const LogEntry* oLogEntry)
{
    if (!CallInfoSet(sCallsign, bUseCallbook, oLogEntry))
        return false;
    // A new station changes only the path, so the outline and the gray line are reused as they
    // are.
    return MapDraw(kDrawPath);
}

void WorldMapForm::MapRefresh()
{
    bool changed = false;
    const bool home = HomeLocationGet(changed);
    const bool km = TavoInfo::Current().bUseKm;
    // Nothing to do when the unit is the same and home is unchanged or unusable.
    if (km == unitKm_ && (!home || !changed))
        return;
    if (!displayedCall_.isEmpty()) {
        float bearing = 0;
        float distance = 0;
        // Works from the target position kept by CallInfoSet, so the station does not have to be
        // looked up again. The result goes into distance_ without conversion, unlike there.
        MBearing::BearingDistance(targetLatitude_, targetLongitude_, projection_.xHomeLatitude,
                                  projection_.xHomeLongitude, bearing, distance);
        bearing_ = bearing;
        distance_ = distance;
        unitKm_ = km;
    }
    // A moved home shifts the centre of the azimuthal map and with it every line, so all layers
    // are rebuilt; a change of unit needs just a new caption, which comes with the path.
    MapDraw(changed ? kDrawPath | kDrawBase | kDrawGrayLine : kDrawPath);
}

// --- drawing ---------------------------------------------------------------------------------------

bool WorldMapForm::MapDraw(int flags, const QDateTime& date)
{
    // Drawing lets window events run; a redraw asked for meanwhile (a key in the call field, a click)
    // must not replace the images under the painters at work, so it waits for this one to end.
    if (drawing_) {
        // Requests are merged bit by bit, so several of them during one drawing cost a single
        // redraw. True here means that the request was taken up, not that it has been drawn.
        pendingFlags_ |= flags;
        return true;
    }
    drawing_ = true;
    bool ok = MapDrawOnce(flags, date);
    // A redraw lets events run as well and may collect new flags, hence a loop and not a single
    // repeat. The flags are cleared before drawing so that those arriving meanwhile are not lost.
    // The result is that of the last drawing.
    while (pendingFlags_ != 0 && !closing_) {
        const int again = pendingFlags_;
        pendingFlags_ = 0;
        ok = MapDrawOnce(again, QDateTime());
    }
    drawing_ = false;
    return ok;
}

bool WorldMapForm::MapDrawOnce(int flags, const QDateTime& date)
{
    const TavoInfo& info = TavoInfo::Current();
    // Events run in the middle of drawing; with updates off, no half-finished image reaches the
    // screen.
    view_->setUpdatesEnabled(false);
    bool ok = false;
    try {
        // Inside the lambda an early return ends only the drawing steps; updates are still
        // switched back on below, as they are after an exception.
        ok = [&] {
            projection_.iMapType = info.bWorldMapGreatCircleMap ? 2 : 1;
            // New sizes mean new, empty images, so they are taken only when both the outline and
            // the gray line are going to be redrawn. Either flag alone keeps the present size.
            if ((flags & kDrawBase) && (flags & kDrawGrayLine) && !MapSize())
                return false;
            if (info.bWorldMapShowGrayLine && (flags & kDrawGrayLine)) {
                // A default QDateTime is invalid and selects the current time, as does a year
                // before 2000.
                const QDateTime when = date.isValid() && date.date().year() >= 2000 ? date : Clock::NowUtc();
                try {
                    SolarTime::SubSolarPoint(when, solar_, subSolarLatitude_, subSolarLongitude_);
                } catch (...) {
                    MMsgBox::ErrorShowCurrent(QStringLiteral("Could not compute solar location"), kTitle);
                }
                if (!GrayLine::GrayLineDraw(grayLayer_, projection_, subSolarLatitude_, subSolarLongitude_))
                    return false;
                toolbarTime_->setText(when.toString(QStringLiteral("HH:mm")));
                // The update interval runs from this build of the layer: redraws for a new path copy the
                // layer as it is and leave the time it shows alone.
                GrayLineBuilt();
            }
            if (flags & kDrawBase) {
                mapLayer_.fill(Qt::white);
                // CompassDraw must have finished before the next painter is created, because an
                // image can have only one active painter and both work on mapLayer_. The outline
                // then lies over the white disc.
                if (projection_.iMapType == 2 && !CompassDraw())
                    return false;
                QPainter painter(&mapLayer_);
                TwipsPainter(painter);
                // The outline is the longest piece of drawing, so events are let through at
                // intervals to keep the program responsive.
                projection_.PolylineDraw(painter, Keep().oOutline, 1, Qt::black, 0, mapWidth_, mapHeight_, LetEventsRun);
            }
            // A separate copy, so that shading, sun and path never get into mapLayer_ and the next
            // path can start from a clean outline.
            theMap_ = mapLayer_.copy();
            if (info.bWorldMapShowGrayLine) {
                {
                    // The inner block ends this painter before SunDraw opens its own on the same
                    // image.
                    QPainter painter(&theMap_);
                    // ANDing bits leaves black lines black and takes on the layer's shade where
                    // the map is white: 255 & 128 = 128, while 255 & 255 stays white.
                    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
                    // Moves the layer up by its offset so that both images coincide; at 15 twips
                    // per pixel the 100 twips are 7 pixels.
                    painter.drawImage(0, -ToPixelsY(GrayLine::kYOffset), grayLayer_.oImage);
                }
                if (!SunDraw())
                    return false;
            }
            // Comes after the shading, which would otherwise darken the red line on the night side
            // from 255 to 128.
            if ((flags & kDrawPath) && !displayedCall_.isEmpty()) {
                if (!(projection_.iMapType == 2 ? PathDrawAzimuthal() : PathDrawMercator()))
                    return false;
                CaptionSet();
            }
            // Remembers the window size this drawing was made for. TimerTick compares against it,
            // so a resize that MapSize itself caused does not lead to another redraw.
            lastWidth_ = ToTwipsX(width());
            lastHeight_ = ToTwipsY(height());
            return true;
        }();
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Could not draw map"), kTitle);
        ok = false;
    }
    view_->setUpdatesEnabled(true);
    view_->update();
    // Lets the update just requested be painted. drawing_ is still set, so requests arriving here
    // are queued for the loop in MapDraw.
    LetEventsRun();
    return ok;
}

void WorldMapForm::CaptionSet()
{
    const bool km = TavoInfo::Current().bUseKm;
    const double distance = km ? distance_ * 1.609344 : distance_;
    // The casts cut and do not round: 45.9 is shown as 45, and 1000 miles as 1609 km.
    QString caption = QLatin1Char(' ') + displayedCall_ + QLatin1Char(' ') + QString::number(int(bearing_)) +
                      QStringLiteral("°/") + QString::number(int(MBearing::ReciprocalBearing(bearing_))) +
                      QStringLiteral("° ") + QString::number(int64_t(distance)) +
                      (km ? QStringLiteral(" km") : QStringLiteral(" miles"));
    const MPrefixes::Tables& countries = MPrefixes::Table();
    // Index 0 stands for no known country; the size check keeps an index beyond the table from
    // being used.
    if (countryIndex_ > 0 && size_t(countryIndex_) < countries.sCountryName.size() &&
        !countries.sCountryName[size_t(countryIndex_)].isEmpty())
        caption += QStringLiteral("  (") + countries.sCountryPrefix[size_t(countryIndex_)] + QStringLiteral(" - ") +
                   countries.sCountryName[size_t(countryIndex_)] + QLatin1Char(')');
    setWindowTitle(caption);
}

bool WorldMapForm::MapSize()
{
    return MMsgBox::Guarded(QStringLiteral("Could not setup world map"), kTitle, [&] {
        const TavoInfo& info = TavoInfo::Current();
        const bool azimuthal = projection_.iMapType == 2;
        const float tb = info.bWorldMapDisplayToolbar ? toolbarHeight_ : 0;
        const float screenWidth = float(MFormSetup::ScreenWidth());
        const float screenHeight = float(MFormSetup::ScreenHeight());
        // The window's width alone decides the map's size. The height is derived from it, so a
        // change of height by the user is undone at the next sizing.
        float w = std::max(ToTwipsX(width()) - borderWidth_, kMinimumMapWidth);
        if (w + borderWidth_ > screenWidth)
            w = screenWidth - borderWidth_;
        // The azimuthal map is square, so its width is limited by the height of the screen. With a
        // height of 16200 twips and a toolbar of 400, it is at most 15390 - 400 = 14990.
        if (azimuthal && w + borderHeight_ + tb > 0.95f * screenHeight)
            w = 0.95f * screenHeight - borderHeight_ - tb;
        // Whole pixels, so that the images and the projection agree to the pixel.
        const int pixelsWide = ToPixelsX(w);
        const int pixelsHigh = azimuthal ? pixelsWide : std::max(1, pixelsWide / 2);
        mapWidth_ = ToTwipsX(pixelsWide);
        mapHeight_ = ToTwipsY(pixelsHigh);
        const int toolbarPixels = tb > 0 ? ToPixelsY(tb) : 0;
        // The resize event this triggers is ignored or found to match the recorded size, depending
        // on whether the timer is armed.
        resize(pixelsWide, pixelsHigh + toolbarPixels);
        view_->setGeometry(0, 0, pixelsWide, pixelsHigh);
        // The old contents are gone from here on, which is why the caller must redraw the outline
        // and the gray line after sizing.
        mapLayer_ = QImage(pixelsWide, pixelsHigh, QImage::Format_RGB32);
        mapLayer_.fill(Qt::white);
        theMap_ = mapLayer_.copy();
        grayLayer_.Resize(mapWidth_, mapHeight_, Twips::PerPixelX(), Twips::PerPixelY());
        const QSize hint = helpNote_->sizeHint() + QSize(ToPixelsX(300), ToPixelsY(120));
        helpNote_->setGeometry((pixelsWide - hint.width()) / 2, (pixelsHigh - hint.height()) / 2, hint.width(),
                               hint.height());

        if (info.bWorldMapDisplayToolbar) {
            toolbarFrame_->setGeometry(0, pixelsHigh, pixelsWide, toolbarPixels);
            if (!ToolbarSetup())
                return false;
            toolbarFrame_->show();
        } else {
            toolbarFrame_->hide();
        }
        // Takes the sizes already rounded to whole pixels and not w, so that the edges of the
        // projection fall on the edges of the images.
        if (azimuthal)
            projection_.SetAzimuthal(mapWidth_, mapHeight_);
        else
            projection_.SetRectangular(mapWidth_, mapHeight_);
        return true;
    });
}

bool WorldMapForm::ToolbarSetup()
{
    return MMsgBox::Guarded(QStringLiteral("Could not setup toolbar"), kTitle, [&] {
        const bool gray = TavoInfo::Current().bWorldMapShowGrayLine;
        const int height = toolbarFrame_->height();
        // Centres a control vertically and puts it 20 twips lower. Where exact centring is wanted,
        // the callers subtract the same amount again. A control of 24 pixels in a height of 40
        // goes to 8 + 1 = 9.
        const auto middle = [height](QWidget* control, int extra) {
            return (height - control->height()) / 2 + ToPixelsY(20) + extra;
        };
        for (QWidget* control : std::initializer_list<QWidget*>{highlightFrame_, toolbarScroll_, toolbarTime_})
            control->setVisible(gray);
        // Left edge of the call field: at the start of the toolbar without the gray-line controls,
        // otherwise moved behind the time.
        int x = ToPixelsX(100);
        if (gray) {
            highlightFrame_->setGeometry(0, 0, toolbarEnable_->width() + ToPixelsX(100), height);
            toolbarEnable_->move(ToPixelsX(50), (height - toolbarEnable_->height()) / 2);
            toolbarScroll_->move(highlightFrame_->width() + ToPixelsX(25), middle(toolbarScroll_, 0) - ToPixelsY(20));
            // QRect::right() is the last column inside the control, so 1 is added to get the first
            // one beyond it.
            toolbarTime_->move(toolbarScroll_->geometry().right() + 1 + ToPixelsX(100), middle(toolbarTime_, 0));
            x = toolbarTime_->geometry().right() + 1 + ToPixelsX(200);
        }
        toolbarPrefix_->move(x, middle(toolbarPrefix_, -ToPixelsY(20)));
        toolbarPrefixLabel_->move(toolbarPrefix_->geometry().right() + 1 + ToPixelsX(100), middle(toolbarPrefixLabel_, 0));

        // The buttons from the right edge; the one that no longer fits beside the label is hidden.
        const int mapWidth = toolbarFrame_->width();
        const int e = toolbarPrefixLabel_->geometry().right() + 1 + ToPixelsX(100);
        const int s = mapWidth - e;
        // Help gives way first, since it is shown only where both buttons fit. With widths of 45
        // and 40 pixels and 15 twips per pixel, both need more than 98 pixels. If 80 are left,
        // Help is hidden and Options, which needs more than 47, moves to the right edge.
        const bool helpShown = toolbarHelp_->width() + toolbarOptions_->width() + ToPixelsX(200) < s;
        const bool optionsShown = toolbarOptions_->width() + ToPixelsX(100) < s;
        toolbarHelp_->setVisible(helpShown);
        toolbarOptions_->setVisible(optionsShown);
        const int helpLeft = mapWidth - ToPixelsX(100) - toolbarHelp_->width();
        toolbarHelp_->move(helpLeft, middle(toolbarHelp_, -ToPixelsY(20)));
        const int optionsRight = helpShown ? helpLeft - ToPixelsX(100) : mapWidth - ToPixelsX(100);
        toolbarOptions_->move(optionsRight - toolbarOptions_->width(), middle(toolbarOptions_, -ToPixelsY(20)));
        // Left of the frame the field is cut off and cannot be seen, yet it can take the focus,
        // which a hidden control could not.
        toolbarFocus_->move(-ToPixelsX(1000), 0);
        if (isVisible())
            toolbarFocus_->setFocus();
        return true;
    });
}

bool WorldMapForm::MapText(QPainter& painter, const QString& text, float top, float left)
{
    // Both edges are rounded from twips on their own, so the cell does not drift from the place
    // computed for it. The corner points of a QRect belong to it, hence the -1 on the right and at
    // the bottom. Note that top comes before left in the parameters.
    const QRect cell(QPoint(int(std::nearbyint(left / Twips::PerPixelX())), int(std::nearbyint(top / Twips::PerPixelY()))),
                     QPoint(int(std::nearbyint((left + projection_.iLabelCellWidth) / Twips::PerPixelX())) - 1,
                            int(std::nearbyint((top + projection_.iLabelCellHeight) / Twips::PerPixelY())) - 1));
    painter.save();
    // The font is sized in points; under the painter's twips scale the text would shrink to a
    // fraction of its size. The cell is therefore given in pixels, and restore brings the scale
    // back for the caller's next lines.
    painter.resetTransform();
    painter.setFont(MapFont());
    painter.setPen(Qt::black);
    painter.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.restore();
    return true;
}

bool WorldMapForm::CompassDraw()
{
    return MMsgBox::Guarded(QStringLiteral("Could not draw great circle compass"), kTitle, [&] {
        const MapProjection& p = projection_;
        QPainter painter(&mapLayer_);
        TwipsPainter(painter);
        QPen pen(Qt::black, 1);
        // A cosmetic pen keeps its width in pixels. Otherwise the twips scale would apply to it
        // too, making a width of 1 a fifteenth of a pixel at 15 twips per pixel.
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(p.xCenterX, p.xCenterY), p.xRadius, p.xRadius);
        const float W = float(p.iLabelCellWidth);
        const float H = float(p.iLabelCellHeight);
        for (int a = 0; a < 360; a += 5) {
            // Marks reach to both sides of the rim, 100 twips at the four main directions and 70
            // at the other tens. The fives between them, such as 45, have only 50 twips inside.
            const float inner = a % 90 == 0 ? 100 : a % 10 == 0 ? 70 : 50;
            const float outer = a % 90 == 0 ? 100 : a % 10 == 0 ? 70 : 0;
            const float angle = (90 - float(a)) * 0.01745329251994327f;
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            painter.drawLine(QPointF(p.xCenterX + (p.xRadius - inner) * c, p.xCenterY - (p.xRadius - inner) * s),
                             QPointF(p.xCenterX + (p.xRadius + outer) * c, p.xCenterY - (p.xRadius + outer) * s));
            if (a % 30 != 0)
                continue;
            const float X2 = (p.xRadius + outer) * c;
            const float Y2 = (p.xRadius + outer) * s;
            // Labels on the right half start at the end of their mark, those on the left half end
            // there, and 0 and 180 are centred on it.
            float left = a == 0 || a == 180 ? p.xCenterX - W / 2 : a < 180 ? p.xCenterX + X2 : p.xCenterX + X2 - W;
            // Near the top the cell stands above the end of the mark, near the bottom it hangs
            // below, and at the sides it is centred on its height.
            float top = (a == 0 || a == 30 || a == 330)    ? p.xCenterY - Y2 - H
                        : (a == 150 || a == 180 || a == 210) ? p.xCenterY - Y2
                                                             : p.xCenterY - Y2 - H / 2;
            // Small shifts, in fractions of the cell, that bring single labels closer to or
            // further from the rim: with a cell 600 wide, 90 moves 60 twips to the left.
            if (a == 30 || a == 90 || a == 240 || a == 300)
                left -= 0.1f * W;
            if (a == 0)
                top += 0.1f * H;
            else if (a == 30 || a == 330)
                top += 0.25f * H;
            else if (a == 150 || a == 210)
                top -= 0.25f * H;
            if (!MapText(painter, QString::number(a), top, left))
                return false;
        }
        return true;
    });
}

bool WorldMapForm::PathDrawAzimuthal()
{
    return MMsgBox::Guarded(QStringLiteral("Could not draw great circle path"), kTitle, [&] {
        float x = 0;
        float y = 0;
        // A great circle through the centre of this projection is a straight line, so its far end
        // is all that is needed.
        projection_.PolarToXY(bearing_, distance_, x, y);
        QPainter painter(&theMap_);
        TwipsPainter(painter);
        QPen pen(kPathColour, 2);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.drawLine(QPointF(projection_.xCenterX, projection_.xCenterY), QPointF(x, y));
        return true;
    });
}

bool WorldMapForm::PathDrawMercator()
{
    return MMsgBox::Guarded(QStringLiteral("Could not draw mercator path"), kTitle, [&] {
        QPainter painter(&theMap_);
        TwipsPainter(painter);
        // On the rectangular map the great circle is curved and may leave over a side edge, so it
        // goes through PolylineDraw, which splits it there. Without a yield function no events run
        // in between.
        projection_.PolylineDraw(painter, projection_.PathPoints(bearing_, distance_), 2, kPathColour, 0, mapWidth_,
                                 mapHeight_);
        return true;
    });
}

bool WorldMapForm::SunDraw()
{
    return MMsgBox::Guarded(QStringLiteral("Could not add sun to map"), kTitle, [&] {
        float x = 0;
        float y = 0;
        // No y offset here: theMap_ lacks the margin that the gray-line layer has.
        projection_.LatLonToXY(subSolarLatitude_, subSolarLongitude_, x, y);
        // The square map is twice as high as the rectangular one of the same width, so halving the
        // fraction keeps the sun equally large: 8000 / 120 and 4000 / 60 are both about 67 twips.
        const float radius = projection_.iMapType == 2 ? mapHeight_ / 120 : mapHeight_ / 60;
        QPainter painter(&theMap_);
        TwipsPainter(painter);
        QPen pen(QColor(255, 0, 0), 1);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.setBrush(QColor(255, 255, 0));
        painter.drawEllipse(QPointF(x, y), radius, radius);
        return true;
    });
}

// --- toolbar, timer, mouse, options --------------------------------------------------------------

void WorldMapForm::ToolbarFocusTake()
{
    if (toolbarFrame_->isVisible())
        toolbarFocus_->setFocus();
}

void WorldMapForm::ToolbarEnableClick()
{
    const bool on = toolbarEnable_->isChecked();
    toolbarScroll_->setEnabled(on);
    if (on) {
        for (QWidget* control : std::initializer_list<QWidget*>{toolbarEnable_, highlightFrame_}) {
            // The colour shows because both controls were told in the constructor to fill their
            // background.
            QPalette palette = control->palette();
            palette.setColor(QPalette::Window, QColor(0, 255, 0));
            control->setPalette(palette);
        }
        // Starts the update interval afresh; once it is over, TimerTick clears the box again.
        GrayLineBuilt();
        const QTime now = Clock::NowUtc().time();
        // The quarter that has begun: 14:50 gives 56 + 3 = 59, which GrayLineScroll turns back
        // into 14:45.
        const int quarter = now.hour() * 4 + now.minute() / 15;
        // setValue sends no signal when the value stays the same, so in that case the drawing has
        // to be started directly.
        if (toolbarScroll_->value() == quarter)
            GrayLineScroll();
        else
            toolbarScroll_->setValue(quarter);  // redraws through GrayLineScroll
    } else {
        // Takes the window's own palette and so removes the green.
        for (QWidget* control : std::initializer_list<QWidget*>{toolbarEnable_, highlightFrame_})
            control->setPalette(palette());
        MapDraw(kDrawPath | kDrawGrayLine);
    }
}

void WorldMapForm::GrayLineScroll()
{
    if (!toolbarEnable_->isChecked())
        return;
    try {
        const int v = toolbarScroll_->value();
        const int hour = v / 4;
        // For 59 the hour is 14 and the minute 885 - 840 = 45. The date remains today's in UTC.
        const int minute = v * 15 - hour * 60;
        MapDraw(kDrawPath | kDrawGrayLine, QDateTime(Clock::NowUtc().date(), QTime(hour, minute), Qt::UTC));
        ToolbarFocusTake();
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Could not scroll gray line"), kTitle);
    }
}

void WorldMapForm::ToolbarPrefixChange()
{
    // Runs at each keystroke, without the callbook. Text that leads to no station yet, or an
    // emptied field, leaves the last path standing.
    const QString text = toolbarPrefix_->text().trimmed();
    if (!text.isEmpty())
        DisplayInfo(text, false, nullptr);
}

void WorldMapForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (timerArmed_ && !isMinimized()) {
        // Each resize event starts the count again, so dragging the border leads to one redraw
        // after the size has come to rest and not to one per event.
        resizeCountdown_ = kResizeTicks;
        resizePending_ = true;
    }
}

void WorldMapForm::GrayLineBuilt()
{
    // Two clocks are kept: the elapsed time measures the interval, and the UTC time of the build
    // shows whether the clock has been set back since.
    grayLineAge_.Start();
    grayLineBuiltUtc_ = Clock::NowUtc();
}

// The layer is due once the interval has passed since its build. A wall clock set back since (a time
// server's step) makes it due at once: the layer shows a time that has not come yet.
bool WorldMapForm::GrayLineDue(int intervalMinutes) const
{
    // Before the first build there is nothing to renew.
    if (!grayLineAge_.IsValid())
        return false;
    // Whole seconds are compared and must exceed the interval: at 5 minutes, 300 seconds are not
    // yet due and 301 are.
    return grayLineAge_.ElapsedMs() / 1000 > qint64(intervalMinutes) * 60 || Clock::NowUtc() < grayLineBuiltUtc_;
}

void WorldMapForm::TimerTick()
{
    if (!timerArmed_)
        return;
    // MapDraw lets events run, so another tick could arrive during this one; disarmed, it returns
    // at once. The resize events of a drawing started here are ignored for the same reason.
    timerArmed_ = false;
    const TavoInfo& info = TavoInfo::Current();
    if (helpNote_->isVisible()) {
        if (hintTicks_ >= kHintTicks)
            helpNote_->hide();
        else
            ++hintTicks_;
    }
    // A pending resize goes before the regular update, which would draw at the old size and be
    // replaced moments later.
    if (resizePending_) {
        if (--resizeCountdown_ <= 0) {
            resizePending_ = false;
            // Comparing floats for equality works here because both sides come from whole pixels
            // through the same conversion.
            if (ToTwipsX(width()) != lastWidth_ || ToTwipsY(height()) != lastHeight_)
                MapDraw(kDrawPath | kDrawBase | kDrawGrayLine);
        }
    } else if (info.bWorldMapShowGrayLine && GrayLineDue(info.iWorldMapUpdateInterval)) {
        // Clearing the box calls ToolbarEnableClick, which draws for the current time; a MapDraw
        // here as well would do the work twice.
        if (toolbarEnable_->isChecked() && info.bWorldMapDisplayToolbar)
            toolbarEnable_->setChecked(false);  // redraws for the current time
        else
            MapDraw(kDrawPath | kDrawGrayLine);
    }
    if (!closing_)
        timerArmed_ = true;
}

void WorldMapForm::MapMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& at,
                              const QPoint& globalAt)
{
    // Leaves out modifiers such as the keypad flag, which would spoil the comparison with
    // NoModifier below.
    const Qt::KeyboardModifiers keys = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (button == Qt::LeftButton) {
        // Shift renews the gray line for the current time; Ctrl also sizes the map and draws the
        // outline again. With both held, Shift wins.
        if (keys & Qt::ShiftModifier)
            MapDraw(kDrawPath | kDrawGrayLine);
        else if (keys & Qt::ControlModifier)
            MapDraw(kDrawPath | kDrawBase | kDrawGrayLine);
    } else if (button == Qt::RightButton && keys == Qt::NoModifier && TavoInfo::Current().bWorldMapDisplayPopup) {
        RotorPopupShow(ToTwipsX(at.x()), ToTwipsY(at.y()), globalAt);
    }
}

void WorldMapForm::PopupHeadings(float x, float y, int& shortPath, int& longPath) const
{
    float bearing = 0;
    float distance = 0;
    projection_.PointToBearing(x, y, bearing, distance);
    // The degrees are cut to whole numbers, and the opposite heading is taken from the uncut
    // bearing.
    shortPath = int(bearing);
    longPath = int(MBearing::ReciprocalBearing(bearing));
}

QList<Ui::MenuLine> WorldMapForm::RotorPopupLines(float x, float y) const
{
    int shortPath = 0;
    int longPath = 0;
    PopupHeadings(x, y, shortPath, longPath);
    // The rotor items are there once a rotor can be turned.
    const bool rotor = bool(LogForm::Seams().RotorRotate);
    const auto item = [](const char* name, const QString& caption, bool visible) {
        Ui::MenuLine line;
        line.name = QLatin1String(name);
        line.caption = caption;
        line.visible = visible;
        return line;
    };
    // The names are the keys by which RotorPopupShow recognises the choice; the captions are for
    // the user alone. Cancel needs no branch there, as an unhandled name does nothing.
    return {
        item("ReqSetRotor1", QStringLiteral("Set Rotor To %1° (short path)").arg(shortPath), rotor),
        item("ReqSetRotor2", QStringLiteral("Set Rotor To %1° (long path)").arg(longPath), rotor),
        item("ReqSeparator", QStringLiteral("-"), rotor),
        item("ReqHelp", QStringLiteral("Help"), true),
        item("ReqOptions", QStringLiteral("Options"), true),
        item("ReqCancel", QStringLiteral("Cancel"), true),
    };
}

void WorldMapForm::RotorPopupShow(float x, float y, const QPoint& globalAt)
{
    const QList<Ui::MenuLine> lines = RotorPopupLines(x, y);
    const std::optional<QString> chosen = Ui::Current().PopupMenu(QStringLiteral("World Map"), lines, globalAt, this);
    if (!chosen)
        return;
    if (*chosen == QLatin1String("ReqSetRotor1") || *chosen == QLatin1String("ReqSetRotor2")) {
        int shortPath = 0;
        int longPath = 0;
        // The lines carry the headings only as text, so they are worked out again from the same
        // place by the same method that filled the captions.
        PopupHeadings(x, y, shortPath, longPath);
        const int heading = *chosen == QLatin1String("ReqSetRotor1") ? shortPath : longPath;
        // Fetched again after the menu has closed and tested before use, as the callable may be
        // empty.
        if (const auto& rotate = LogForm::Seams().RotorRotate)
            rotate(QString::number(heading));
    } else if (*chosen == QLatin1String("ReqHelp")) {
        MHelp::HelpShowContext(kHelpContext);
    } else if (*chosen == QLatin1String("ReqOptions")) {
        OptionsShow();
    }
}

void WorldMapForm::OptionsShow()
{
    TavoInfo& info = TavoInfo::Current();
    // Has to be read before the dialog's values overwrite it, since the hint below depends on the
    // change.
    const bool toolbarWasOn = info.bWorldMapDisplayToolbar;
    WorldMapOptions dialog(this);
    Ui::RunModal(dialog);
    if (dialog.bCancelled)
        return;
    info.bWorldMapGreatCircleMap = dialog.bGreatCircleMap;
    info.bWorldMapShowGrayLine = dialog.bShowGrayLine;
    info.iWorldMapUpdateInterval = dialog.iUpdateInterval;
    info.bWorldMapDisplayToolbar = dialog.bDisplayToolbar;
    info.bWorldMapDisplayPopup = dialog.bDisplayPopup;
    // The kind of map, the shading or the toolbar may have changed, and each affects sizes or
    // layers, so everything is built anew.
    MapDraw(kDrawPath | kDrawBase | kDrawGrayLine);
    hintTicks_ = 0;
    // Shown only when the toolbar has just been switched off and its Opts button is gone; the
    // count starts at 0 so that the hint stays its full time.
    helpNote_->setVisible(toolbarWasOn && !info.bWorldMapDisplayToolbar);
}
