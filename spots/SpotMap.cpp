/*
 * Keeps the received spots on a picture made of one strip per shown band, and turns clicks, keys
 * and menu choices on it into requests to the rest of the program. Setup reads the settings and
 * starts the timer; SpotsRedrawAll rebuilds window size, band menu, canvas and strips together,
 * and between redraws SpotAdd, SpotDelete and TimerTick change single spots. The settings, the
 * spots and the current band set live in SpotMapObjects, outside the window. Mouse moves record
 * the last spot and strip place under the pointer, and the click and status bar handlers work from
 * that record. Unload saves the settings and gives up the shared objects, once, whichever of
 * close, hide or destruction comes first.
 */
#include "spots/SpotMap.h"

#include "core/MCommon.h"
#include "core/MFormSetup.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/MTime.h"
#include "core/MVal.h"
#include "core/ProgramOptions.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "core/WindowRegistry.h"
#include "platform/KeyCodes.h"
#include "platform/Twips.h"
#include "refdata/MBearing.h"
#include "spots/Alert.h"
#include "spots/SpotActions.h"
#include "spots/SpotBandSets.h"
#include "spots/SpotMapBandsEnv.h"
#include "spots/SpotMapInfo.h"
#include "spots/SpotMapObjects.h"
#include "spots/SpotMapTimeEnv.h"
#include "spots/Spots.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

// The number last given out as a spot key. It is kept outside the window, so numbering goes on
// when one map is closed and another opened. SpotAdd raises it before use: from 0 the first key is
// "1".
int32_t gSpotKeyLast = 0;

// The order matters: PopupLines fills the lines by position (0 is the rig line, 3 and 9 the
// separators), while PopupChoose goes by name. A name put in between shifts every later index used
// in PopupLines.
const QString kPopupNames[] = {
    QStringLiteral("ReqPopupRig"),          QStringLiteral("ReqPopupRotor1"),     QStringLiteral("ReqPopupRotor2"),
    QStringLiteral("ReqPopupBar1"),         QStringLiteral("ReqPopupCallbook"),   QStringLiteral("ReqPopupQSOs"),
    QStringLiteral("ReqPopupDisplayEntries"), QStringLiteral("ReqPopupStartLogEntry"), QStringLiteral("ReqPopupSetHim"),
    QStringLiteral("ReqPopupBar2"),         QStringLiteral("ReqPopupCancel"),     QStringLiteral("ReqPopupHelp"),
};

// The drawing area: paints the kept image and hands mouse and keys to the window in twips.
class SpotArea final : public QWidget {
public:
    explicit SpotArea(SpotMap* map) : QWidget(map), map_(map)
    {
        setObjectName(QStringLiteral("SpotArea"));
        // Without tracking, Qt reports moves only while a button is held, and the hover record
        // that clicks rely on would not follow the pointer.
        setMouseTracking(true);
        // The area takes the focus but handles no keys itself; Qt passes the ignored key events up
        // to SpotMap::keyPressEvent.
        setFocusPolicy(Qt::StrongFocus);
        // Tells Qt not to clear the area first, which avoids flicker; in return paintEvent has to
        // cover the whole rectangle.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The image may be smaller than the area, so the ground is filled first to cover whatever
        // the image leaves open.
        painter.fillRect(rect(), palette().color(QPalette::Window));
        painter.drawImage(0, 0, map_->Canvas().Image());
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        map_->MapMouseMove(event->position().x() * Twips::PerPixelX(), event->position().y() * Twips::PerPixelY());
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            // Qt sends press, release, double click, release. The first release has already run
            // MapClick; this mark keeps the second one from running it again.
            doubleClicked_ = true;
            map_->MapDoubleClick();
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Button codes used by the handlers: 1 left, 2 right, 4 anything else.
        const int button = event->button() == Qt::LeftButton ? 1 : event->button() == Qt::RightButton ? 2 : 4;
        map_->MapMouseUp(button, KeyCodes::FromQtModifiers(event->modifiers()));
        // Reads the mark and clears it in one step, so just the release that ends the double click
        // is swallowed and the next single click counts again.
        if (button == 1 && !std::exchange(doubleClicked_, false))
            map_->MapClick();
    }

private:
    SpotMap* map_;
    bool doubleClicked_ = false;
};

}  // namespace

SpotMap::SpotMap(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("SpotMap"));
    // Closing must not delete the window: closeEvent still asks MSpotWindows about it afterwards,
    // and its lifetime is left to the code that made it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral(" Spots Map"));
    resize(Twips::ToPixelsX(5400), Twips::ToPixelsY(1800));
    area_ = new SpotArea(this);
    setCentralWidget(area_);
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    // Pixel widths of the panels: callsign, frequency, time, message, and the frequency under the
    // pointer on a strip. A width of 0 marks the message panel, which gets stretch 1 and takes the
    // room left over.
    const int widths[5] = {80, 70, 50, 0, 70};
    for (int i = 0; i < 5; ++i) {
        panels_[i] = new QLabel(bar);
        panels_[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (widths[i] > 0)
            panels_[i]->setFixedWidth(widths[i]);
        bar->addWidget(panels_[i], widths[i] > 0 ? 0 : 1);
    }
    // The labels ignore mouse events, so Qt passes these on to the bar with positions in the bar's
    // coordinates. Filtering the bar alone therefore catches clicks on each panel.
    bar->installEventFilter(this);
    spotTimer_ = new QTimer(this);
    spotTimer_->setObjectName(QStringLiteral("SpotTimer"));
    connect(spotTimer_, &QTimer::timeout, this, &SpotMap::TimerTick);
    // The canvas reports changes through this hook; update() only asks for a repaint, so many
    // small drawing steps end in few paint events.
    canvas_.Changed = [this] { area_->update(); };
    MenusBuild();
    MHelp::HelpContextSet(this, kHelpContext);
}

// Does nothing more when closing or hiding has already unloaded the window; it covers a window
// destroyed without either.
SpotMap::~SpotMap()
{
    Unload();
}

// Sets the number before the next key: after KeyCounterReset(41) the next spot gets "42".
void SpotMap::KeyCounterReset(int32_t last)
{
    gSpotKeyLast = last;
}

// Builds the menus once. Entry i of the band entries stands for position i in the current band
// set; entries 1 to 10 start hidden and without text, and SpotsRedrawAll gives them name,
// visibility and check mark.
void SpotMap::MenusBuild()
{
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("ViewMenu"));
    for (int i = 0; i <= 10; ++i) {
        QAction* band = view->addAction(i == 0 ? QStringLiteral("&All") : QString());
        band->setObjectName(QStringLiteral("ViewBand%1").arg(i));
        if (i == 0) {
            band->setEnabled(false);
            connect(band, &QAction::triggered, this, &SpotMap::BandsShowAll);
        } else {
            band->setVisible(false);
            band->setCheckable(true);
            // Connected to triggered, not toggled: the setChecked calls in SpotsRedrawAll do not
            // emit triggered, so updating the menu does not call BandToggle back.
            connect(band, &QAction::triggered, this, [this, i] { BandToggle(i); });
        }
        viewBand_[i] = band;
    }
    view->addSeparator()->setObjectName(QStringLiteral("Bar1"));
    reqHorizontal_ = view->addAction(QStringLiteral("&Horizontal"), this, [this] { OrientationSet(true); });
    reqHorizontal_->setObjectName(QStringLiteral("ReqHorizontal"));
    reqHorizontal_->setCheckable(true);
    reqVertical_ = view->addAction(QStringLiteral("&Vertical"), this, [this] { OrientationSet(false); });
    reqVertical_->setObjectName(QStringLiteral("ReqVertical"));
    reqVertical_->setCheckable(true);
    view->addSeparator()->setObjectName(QStringLiteral("bar2"));
    view->addAction(QStringLiteral("E&xit"), this, &QWidget::close)->setObjectName(QStringLiteral("reqExit"));

    QMenu* options = menuBar()->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("OptionsMenu"));
    options->addAction(QStringLiteral("&Bands"), this, &SpotMap::OptionsBands)->setObjectName(QStringLiteral("ReqOptBands"));
    options->addAction(QStringLiteral("&Times, Colors, Etc."), this, &SpotMap::OptionsTimes)
        ->setObjectName(QStringLiteral("ReqOptTimes"));

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    help->addAction(QStringLiteral("Display &Help"), this, [] { MHelp::HelpShowContext(kHelpContext); })
        ->setObjectName(QStringLiteral("ReqHelp"));
    help->addAction(QStringLiteral("&About Brevon"), this, [this] { MHelp::AboutShow(this); })
        ->setObjectName(QStringLiteral("ReqAbout"));
}

// Readies the window in a fixed order: canvas, settings, place, then the first drawing. False
// means the settings could not be read or the drawing failed, and in both cases the timer is not
// started.
bool SpotMap::Setup()
{
    // Asked again while open: the settings in use (bands shown, direction) stay; the map is redrawn.
    if (!bSettingUp && !bUnloaded)
        return SpotsRedrawAll();
    // The drawing objects reach the canvas through SpotMapObjects, so it has to be registered
    // before any strip is made.
    SpotMapObjects::CanvasSet(&canvas_);
    SpotMapInfo& info = SpotMapObjects::oSpotMapInfo();
    if (!info.SpotMapConfigRead(ProgramOptions::Current().sDataAreaName))
        return false;
    oSpotDisplays = SpotDisplays();
    // A size of nothing (written by an earlier version when every band was hidden) is no stored place.
    if (info.lSpotWindowHeight <= 0 || info.lSpotWindowWidth <= 0) {
        info.lSpotWindowHeight = 6700;
        info.lSpotWindowWidth = 10000;
    }
    // The map keeps its own colours; with no place saved it opens beside the main window.
    MFormSetup::FormPlace(this, info.lSpotWindowTop, info.lSpotWindowLeft, info.lSpotWindowHeight,
                          info.lSpotWindowWidth, WindowRegistry::Current().oLogForm);
    // Stored state: 1 minimized, 2 maximized, any other value normal. Unload writes the same
    // codes.
    setWindowState(info.iSpotWindowState == 1   ? Qt::WindowMinimized
                   : info.iSpotWindowState == 2 ? Qt::WindowMaximized
                                                : Qt::WindowNoState);
    reqHorizontal_->setChecked(info.bSpotsHorizontal);
    reqVertical_->setChecked(!info.bSpotsHorizontal);
    QFont plain = font();
    plain.setBold(false);
    setFont(plain);
    // Placing the window above can send resize and show events, which are ignored while this flag
    // is on. It must be off before the next call, or SpotsRedrawAll would return without drawing.
    bSettingUp = false;
    if (!SpotsRedrawAll())
        return false;
    spotTimer_->start(kTickMs);
    return true;
}

// The frame around the drawing area in pixels: the menu bar above it and the status bar below, as the
// window lays them out (it gives them their hinted heights and the area the whole width). It is measured from the bars, not from the area: once the window has shrunk to
// its frame alone the area keeps its last size, and a frame taken from it would be negative.
QSize SpotMap::FramePixels() const
{
    int height = 0;
    for (const QWidget* bar : {static_cast<const QWidget*>(menuBar()), static_cast<const QWidget*>(statusBar())}) {
        // isHidden asks whether the bar itself was hidden. isVisible would also be false for a bar
        // in a window not shown yet, and the frame would come out too small.
        if (bar->isHidden())
            continue;
        // A menu bar in a narrow window wraps onto more rows, so its height depends on the width;
        // the size hint serves for a bar that has no such rule.
        const int forWidth = bar->hasHeightForWidth() ? bar->heightForWidth(this->width()) : -1;
        height += forWidth > 0 ? forWidth : bar->sizeHint().height();
    }
    return QSize(0, height);  // the area spans the window's whole width
}

// Rebuilds everything from the settings: counts the shown bands, fits the window to them, updates
// the band menu, makes the strips anew and ties each spot to its strip before drawing. Sizes are
// in twips until they are handed to Qt or the canvas.
bool SpotMap::SpotsRedrawAll()
{
    // A call at a moment when nothing can be drawn is no failure, hence true. showEvent and
    // resizeEvent call again when the window can be drawn.
    if (isMinimized() || !isVisible() || bSettingUp || bRedrawing || bUnloaded)
        return true;
    bRedrawing = true;
    bool result = false;
    try {
        const SpotMapInfo& info = SpotMapObjects::oSpotMapInfo();
        const std::shared_ptr<SpotBandSet> set = SpotMapObjects::oSpotBandSetCurrent();
        if (!set)
            throw RtException(RtErr::ObjectNotSet);
        setWindowTitle(QStringLiteral(" Spots Map - ") + set->sBandsetTitle);
        // n is the number of strips: bands that are both enabled in the set and switched on in the
        // View menu.
        int n = 0;
        for (int i = 1; i <= set->Count(); ++i)
            if (set->Item(i)->bBandEnabled && set->Item(i)->bBandVisible)
                ++n;

        // Frame and status bar in twips; the inner area is the drawing area.
        const int32_t width = int32_t(Twips::FromPixelsX(this->width()));
        const int32_t height = int32_t(Twips::FromPixelsY(this->height()));
        const QSize frame = FramePixels();
        const int32_t dx = int32_t(Twips::FromPixelsX(frame.width()));
        const int32_t dy = int32_t(Twips::FromPixelsY(frame.height()));
        int32_t newWidth = width;
        int32_t newHeight = height;
        if (n > 0) {
            // Bands are shown again after a time with none: the size kept back then is restored
            // once and forgotten, still subject to the minimum below.
            if (sizeBeforeFrame_.isValid()) {
                newWidth = int32_t(Twips::FromPixelsX(sizeBeforeFrame_.width()));
                newHeight = int32_t(Twips::FromPixelsY(sizeBeforeFrame_.height()));
                sizeBeforeFrame_ = QSize();
            }
            // Strips lie 100 twips apart and from the edges. Horizontally each needs at least 1000
            // in height: three bands need 4 * 100 + 3 * 1000 = 3400 plus the frame. Vertically
            // each needs 1500 in width, so three need 4900.
            const int32_t minWidth = info.bSpotsHorizontal ? dx + 5200 : dx + (n + 1) * 100 + n * 1500;
            const int32_t minHeight = info.bSpotsHorizontal ? dy + (n + 1) * 100 + n * 1000 : dy + 5200;
            newWidth = std::max(newWidth, minWidth);
            newHeight = std::max(newHeight, minHeight);
        } else {
            // With no band shown the window shrinks to its frame. The size is kept only the first
            // time; a later redraw in this state would otherwise overwrite it with the shrunken
            // one.
            if (!sizeBeforeFrame_.isValid())
                sizeBeforeFrame_ = size();
            newWidth = dx + 5000;
            newHeight = dy;
        }
        // The resize can bring a nested resizeEvent, whose redraw returns at once because
        // bRedrawing is set. The rest of this method therefore goes on with newWidth and
        // newHeight, not with the widget's own size.
        if (newWidth != width || newHeight != height)
            resize(Twips::ToPixelsX(newWidth), Twips::ToPixelsY(newHeight));

        // "All" is of use only when an enabled band is hidden; the loop switches it on at the
        // first one found.
        viewBand_[0]->setEnabled(false);
        for (int i = 1; i <= 10; ++i) {
            if (i > set->Count()) {
                viewBand_[i]->setVisible(false);
                continue;
            }
            const std::shared_ptr<SpotBand> band = set->Item(i);
            viewBand_[i]->setVisible(band->bBandEnabled);
            if (band->bBandEnabled) {
                viewBand_[i]->setText(band->sBandName);
                viewBand_[i]->setChecked(band->bBandVisible);
                if (!band->bBandVisible)
                    viewBand_[0]->setEnabled(true);
            }
        }

        int32_t stripHeight = 0;
        int32_t stripWidth = 0;
        if (n > 0) {
            if (info.bSpotsHorizontal) {
                // Shares out what the gaps leave. With an inner height of 3400 and three bands:
                // (3400 - 400) / 3 = 1000 each. n is above 0 here, so there is no division by
                // zero.
                stripHeight = int32_t(std::nearbyint(double(newHeight - dy - (n + 1) * 100) / n));
                stripWidth = newWidth - dx - 200;
            } else {
                stripHeight = newHeight - dy - 200;
                stripWidth = int32_t(std::nearbyint(double(newWidth - dx - (n + 1) * 100) / n));
            }
        }

        // The old strips go before the canvas gets its new size, so none is left with a place
        // measured for the old one.
        while (oSpotDisplays.Count() > 0)
            oSpotDisplays.RemoveDisplay(1);
        canvas_.Resize(Twips::ToPixelsX(newWidth - dx), Twips::ToPixelsY(newHeight - dy),
                       MFormSetup::ValueFromColor(palette().color(QPalette::Window)));
        canvas_.SetFont(info.oSpotFont);
        canvas_.SetBold(false);

        int k = 0;
        for (int i = 1; i <= set->Count(); ++i) {
            const std::shared_ptr<SpotBand> band = set->Item(i);
            if (!band->bBandEnabled || !band->bBandVisible)
                continue;
            // k counts only shown bands, so a hidden one leaves no gap. With strips 1000 high the
            // tops are 100, 1200 and 2300.
            ++k;
            const int32_t top = info.bSpotsHorizontal ? 100 + (k - 1) * (stripHeight + 100) : 100;
            const int32_t left = info.bSpotsHorizontal ? 100 : 100 + (k - 1) * (stripWidth + 100);
            oSpotDisplays.AddDisplay(*band, left, top, stripHeight, stripWidth);
        }
        Spots& spots = SpotMapObjects::oSpots();
        // The strips were numbered afresh, so a spot's old iDisplayIndex may name another band's
        // strip. All spots are assigned before the first strip is drawn from them.
        for (int i = 1; i <= spots.Count(); ++i)
            spots.Item(i)->AssignDisplay(oSpotDisplays);
        result = true;
        for (int i = 1; i <= oSpotDisplays.Count() && result; ++i)
            result = oSpotDisplays.Item(i)->DisplayRedraw(spots);
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't redraw all spots map displays"),
                                  QStringLiteral("Redraw Map Displays"));
        result = false;
    }
    bRedrawing = false;
    return result;
}

// The moment a spot's age counts from: one minute after its time stamp, but not later than now, so
// an age is not negative. Stamped 12:00 and seen at 12:00:30 it starts at 12:00:30; seen at 12:05
// it starts at 12:01. Without a valid stamp it starts now.
QDateTime SpotMap::AgeStart(const QDateTime& stamp, const QDateTime& now)
{
    if (!stamp.isValid())
        return now;
    return std::min(now, stamp.addSecs(60));
}

// The age runs on the monotonic clock from the moment AgeStart names: a wall clock set back while the
// spot is on the map does not keep it there past its lifetime.
void SpotMap::AgeRestart(Spot& spot, const QDateTime& now)
{
    // Starts the clock with the time already passed: a stamp of 12:00 seen at 12:05 gives 240000
    // ms. A spot with no alert starts at 0.
    spot.oAge.Start(AgeStart(spot.oAlert ? spot.oAlert->dWhen : QDateTime(), now).msecsTo(now));
}

// Takes in one alert. A spot of the same call nearby is updated or replaced, the list is held to
// its maximum, and a new spot is drawn at once if it has a strip. A null alert or an unloaded
// window counts as success with nothing done.
bool SpotMap::SpotAdd(const AlertRef& oAlert)
{
    try {
        if (!oAlert || bUnloaded)
            return true;
        Spots& spots = SpotMapObjects::oSpots();
        const QString call = oAlert->sCallsign.toUpper().trimmed();
        const int count = spots.Count();
        for (int i = 1; i <= count; ++i) {
            const SpotRef spot = spots.Item(i);
            if (!spot || !spot->oAlert || spot->oAlert->sCallsign != call)
                continue;
            // The distance in Hz decides: below 2000 it is the same spot, moved and made young
            // again; from 2000 to 99999 the station has changed frequency and the old spot goes;
            // from 100000 both stay and the search continues.
            const int64_t apart = std::llabs(spot->oAlert->lFreqHz - oAlert->lFreqHz);
            if (apart < 2000) {
                spot->oAlert->lFreqHz = oAlert->lFreqHz;
                // While the dispatch replays the ring, the earlier record takes the replayed record's time.
                const QDateTime now = MAlerts::NowUTC();
                // A live repeat is stamped with the present time, so its age restarts at 0. In a
                // replay the record's own time counts, or old spots would get a full lifetime
                // again.
                spot->oAlert->dWhen = MSpotWindows::Replaying() ? oAlert->dWhen : now;
                AgeRestart(*spot, now);
                return true;
            }
            if (apart < 100000) {
                // The removal shifts the later positions and makes count stale, so the loop has to
                // end here.
                SpotDelete(spot);
                break;
            }
        }
        // At the limit the spot in position 1 makes room. The second test matters for a maximum of
        // 0: an empty list has nothing to remove, and the new spot is still added.
        if (spots.Count() >= SpotMapObjects::oSpotMapInfo().lSpotsMax && spots.Count() > 0)
            SpotDelete(spots.Item(1));
        // Keys run from 1 to 999999 and then start again at 1.
        if (++gSpotKeyLast > 999999)
            gSpotKeyLast = 1;
        // The map's own copy: an update of a repeated call changes what the map shows, never the record
        // the ring of recent spots holds for the duplicate check and the next replay.
        const SpotRef spot =
            spots.AddSpot(QString::number(gSpotKeyLast), std::make_shared<Alert>(*oAlert), oSpotDisplays);
        if (!spot)
            return false;
        AgeRestart(*spot, MAlerts::NowUTC());
        // A spot without a strip, as when its band is hidden, stays in the list undrawn; the next
        // redraw assigns it again.
        if (spot->iDisplayIndex > 0)
            oSpotDisplays.Item(spot->iDisplayIndex)->DisplaySpotAdd(*spot);
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't add to spots map"), QStringLiteral("Spots Map Add"));
        return false;
    }
}

// Takes a spot off its strip and then out of the list. Returns false after a message when this
// fails, as with a null spot.
bool SpotMap::SpotDelete(const SpotRef& oSpot)
{
    try {
        if (!oSpot)
            throw RtException(RtErr::ObjectNotSet);
        // The index is checked against the present strips, since a spot may have none.
        if (oSpot->iDisplayIndex > 0 && oSpot->iDisplayIndex <= oSpotDisplays.Count())
            oSpotDisplays.Item(oSpot->iDisplayIndex)->DisplaySpotKill(*oSpot);
        SpotMapObjects::oSpots().RemoveSpot(oSpot->sKey);
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't delete from spots map"), QStringLiteral("Spots Map Delete"));
        return false;
    }
}

// Ages all spots: those past their lifetime are erased and removed, those past the highlight time
// lose their highlight. Ticks that come during setup or a redraw are passed over, and the timer
// keeps running for the next one.
void SpotMap::TimerTick()
{
    if (bRedrawing || bSettingUp || bUnloaded)
        return;
    // Stopped during the work and started again at its end, so the pause is counted from the end
    // of one pass to the next.
    spotTimer_->stop();
    try {
        const SpotMapInfo& info = SpotMapObjects::oSpotMapInfo();
        Spots& spots = SpotMapObjects::oSpots();
        int i = 1;
        while (i <= spots.Count()) {
            const SpotRef spot = spots.Item(i);
            // Whole seconds, cut off. With a lifetime of 900 a spot stays through 900.9 s and goes
            // at 901.
            const int64_t age = spot->oAge.ElapsedMs() / 1000;
            if (spot->iDisplayIndex > 0 && spot->iDisplayIndex <= oSpotDisplays.Count()) {
                SpotDisplay& strip = *oSpotDisplays.Item(spot->iDisplayIndex);
                if (age > info.lSpotLifetime)
                    strip.DisplaySpotKill(*spot);
                else if (age > info.lSpotHighlightTime && spot->bHighLight)
                    strip.DisplaySpotUnhighlight(*spot);
            }
            // The drawing was erased above, while the spot still had its strip. After a removal
            // the next spot slides into position i, so i moves on only when nothing was removed.
            if (age > info.lSpotLifetime)
                spots.RemoveSpot(i);
            else
                ++i;
        }
        spotTimer_->start(kTickMs);
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't process spots map timer event"), QStringLiteral("Spots Map Tick"));
    }
}

void SpotMap::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (!bSettingUp)
        SpotsRedrawAll();
}

// The window system may size a new window before it counts as shown: the strips are built, at the
// latest, when it shows, so that the recent spots replayed next find them.
void SpotMap::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!bSettingUp)
        SpotsRedrawAll();
}

// The dispatch closes the window by hiding it (and deletes it later): the settings are saved then, not
// only when the deletion comes round, which may be after the program's last event.
void SpotMap::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    // Spontaneous hides come from the window system, for example on minimizing; the map is still
    // in use then and must not be unloaded.
    if (!event->spontaneous())
        Unload();
}

// Unloads first, while the window still has its final state and size to save.
void SpotMap::closeEvent(QCloseEvent* event)
{
    Unload();
    QMainWindow::closeEvent(event);
    // Closed from its own close box or "E&xit": the dispatch clears the flag and the check marks.
    if (MSpotWindows::SpotMap() == this)
        MSpotWindows::SpotMapShow(false);
}

// Safe to call repeatedly: the flag is set before any work, so later calls and late events find
// the window already unloaded.
void SpotMap::Unload()
{
    if (bUnloaded)
        return;
    bUnloaded = true;
    spotTimer_->stop();
    // A window whose setup did not finish has no settled place or size, so nothing is written over
    // the stored settings.
    if (!bSettingUp) {
        SpotMapInfo& info = SpotMapObjects::oSpotMapInfo();
        info.iSpotWindowState = isMinimized() ? 1 : isMaximized() ? 2 : 0;
        // Minimized or maximized, the stored place stays that of the last normal window, which is
        // what it should return to.
        if (info.iSpotWindowState == 0) {
            info.lSpotWindowTop = MFormSetup::FormTop(this);
            info.lSpotWindowLeft = MFormSetup::FormLeft(this);
            // A window shrunk to its frame for want of a shown band keeps the size it had before.
            const QSize kept = sizeBeforeFrame_.isValid() ? sizeBeforeFrame_ : size();
            info.lSpotWindowHeight = int32_t(Twips::FromPixelsY(kept.height()));
            info.lSpotWindowWidth = int32_t(Twips::FromPixelsX(kept.width()));
        }
        info.SpotMapConfigWrite();
    }
    // The window lets go of its own spot and strips before the shared objects are released; info
    // is not used after that, as it was written above.
    oSpotHovered.reset();
    oSpotDisplays = SpotDisplays();
    SpotMapObjects::Release();
    SpotMapObjects::CanvasSet(nullptr);
}

// --- pointer, keys and menus -----------------------------------------------------------------------

SpotRef SpotMap::SpotAtPoint(double x, double y) const
{
    // Spots are searched before strips because they lie on top of them. x and y are twips on the
    // drawing area; the first match in list order wins where spots overlap.
    const Spots& spots = SpotMapObjects::oSpots();
    for (int i = 1; i <= spots.Count(); ++i) {
        const SpotRef spot = spots.Item(i);
        // A spot with no width or no band has no place on the map, so its stored coordinates mean
        // nothing.
        if (spot->lSpotWidth <= 0 || spot->iBandIndex <= 0)
            continue;
        if (spot->lSpotLeft <= x && x <= spot->lSpotLeft + spot->lSpotWidth && spot->lSpotTop <= y
            && y <= spot->lSpotTop + spot->lSpotHeight)
            return spot;
    }
    for (int i = 1; i <= oSpotDisplays.Count(); ++i) {
        int32_t kHz = 0;
        if (oSpotDisplays.Item(i)->DisplayMouseOver(int32_t(std::nearbyint(x)), int32_t(std::nearbyint(y)), kHz)) {
            // Over a bare strip the result is a temporary spot, not in the list, with an empty
            // callsign and the frequency there in whole kHz. Callers tell the two cases apart by
            // the callsign.
            auto spot = std::make_shared<Spot>();
            spot->oAlert = std::make_shared<Alert>();
            spot->oAlert->SetInfo(QString(), QString(), QString::number(kHz), QString(), QString(),
                                  TavoInfo::Current().bCallbookHeadings);
            return spot;
        }
    }
    return nullptr;
}

// In MHz, 14025000 gives "14.025" and 137000 gives ".137", as the leading zero is dropped.
// Otherwise whole kHz, where a half goes to the even number: 14024500 gives "14024", 14025500
// gives "14026".
QString SpotMap::FrequencyText(int64_t hz)
{
    if (SpotMapObjects::oSpotMapInfo().bSpotsMHz) {
        QString text = QString::number(double(hz) / 1000000.0, 'f', 3);
        if (text.startsWith(QLatin1String("0.")))
            text.remove(0, 1);
        return text;
    }
    return QString::number(int64_t(std::nearbyint(double(hz) / 1000.0)));
}

QString SpotMap::StatusText(int panel) const
{
    return panel >= 1 && panel <= 5 ? panels_[panel - 1]->text() : QString();
}

// Looks up what lies under the pointer, keeps it for the handlers that follow and shows it: a spot
// in panels 1 to 4, a bare place on a strip in panel 5.
void SpotMap::MapMouseMove(double x, double y)
{
    xMouseX = x;
    xMouseY = y;
    // Cleared on each move, so it is true only while the pointer is over a bare strip.
    // oSpotHovered is not cleared: the status bar goes on showing the last spot, and clicks there
    // act on it.
    bHoverOnStrip = false;
    const SpotRef spot = SpotAtPoint(x, y);
    if (!spot || !spot->oAlert)
        return;
    const Alert& alert = *spot->oAlert;
    if (!alert.sCallsign.isEmpty()) {
        oSpotHovered = spot;
        panels_[0]->setText(alert.sCallsign);
        panels_[1]->setText(FrequencyText(alert.lFreqHz));
        QDateTime when = alert.dWhen;
        // The bias is in minutes and is subtracted from UTC: with 300, 17:00 UTC is shown as
        // 12:00.
        if (!SpotMapObjects::oSpotMapInfo().bSpotsUseUTC)
            when = when.addSecs(-int64_t(MTime::TimeZoneBiasGet()) * 60);
        panels_[2]->setText(when.isValid() ? when.toString(QStringLiteral("hh:mm")) : QString());
        QString message = alert.sAlertMessage;
        if (!alert.sComment.isEmpty())
            message += QStringLiteral(" - ") + alert.sComment;
        if (!alert.sSpotter.isEmpty())
            message += QStringLiteral(" (") + alert.sSpotter + QLatin1Char(')');
        panels_[3]->setText(message);
        return;
    }
    // No frequency was found for the place, so the last one stays in panel 5 and in the hover
    // record.
    if (alert.lFreqHz < 1)
        return;
    bHoverOnStrip = true;
    lHoverFreqHz = alert.lFreqHz;
    sHoverMode = alert.sMode;
    panels_[4]->setText(FrequencyText(alert.lFreqHz));
}

// Passes the call to the QSOs window and the world map, each only if it is open and has set its
// hook.
void SpotMap::ShowCall(const QString& call)
{
    const Tavo::State& tavo = Tavo::Get();
    const WindowRegistry& windows = WindowRegistry::Current();
    const bool headings = TavoInfo::Current().bCallbookHeadings;
    if (tavo.bQSOsWindowOpen && windows.oQSOsForm.DisplayInfo)
        windows.oQSOsForm.DisplayInfo(call, headings);
    if (tavo.bWorldMapWindowOpen && windows.oWorldMapForm.DisplayInfo)
        windows.oWorldMapForm.DisplayInfo(call, headings);
}

void SpotMap::RigTune(int64_t hz, const QString& mode)
{
    if (SpotActions().RigInfoSet)
        SpotActions().RigInfoSet(hz, mode);
}

void SpotMap::MapClick()
{
    if (oSpotHovered && oSpotHovered->oAlert && !oSpotHovered->oAlert->sCallsign.isEmpty())
        ShowCall(oSpotHovered->oAlert->sCallsign);
}

// Tunes to the strip place under the pointer, or else to the last hovered spot. Without a mode or
// a frequency nothing happens.
void SpotMap::MapDoubleClick()
{
    int64_t hz = 0;
    QString mode;
    if (bHoverOnStrip) {
        hz = lHoverFreqHz;
        mode = sHoverMode;
    } else if (oSpotHovered && oSpotHovered->oAlert && !oSpotHovered->oAlert->sCallsign.isEmpty()) {
        hz = oSpotHovered->oAlert->lFreqHz;
        mode = oSpotHovered->oAlert->sMode;
    }
    if (!mode.isEmpty() && hz > 0)
        RigTune(hz, mode);
}

void SpotMap::MapMouseUp(int button, int shift)
{
    if (button == 2 && shift == 0)
        PopupDisplay(QStringLiteral("Form"));
}

// Both sides are in twips from the bar's left edge. xStatusX is set by StatusMouseUp, so that has
// to run first.
bool SpotMap::OnPanel5() const
{
    return xStatusX >= Twips::FromPixelsX(panels_[4]->geometry().left());
}

void SpotMap::StatusMouseUp(int button, int shift, double x, double y)
{
    xStatusX = x;
    xStatusY = y;
    if (button == 2 && shift == 0)
        PopupDisplay(QStringLiteral("StatusBar"));
}

// Panel 5 shows a strip frequency and no call, so a click there looks nothing up.
void SpotMap::StatusClick()
{
    if (!oSpotHovered || OnPanel5())
        return;
    MapClick();
}

// Uses the position from the first click's release, since the double click event itself records
// none. Unlike a double click on the map it beeps when there is nothing to tune to.
void SpotMap::StatusDoubleClick()
{
    int64_t hz = 0;
    QString mode;
    if (OnPanel5()) {
        hz = lHoverFreqHz;
        mode = sHoverMode;
    } else if (oSpotHovered && oSpotHovered->oAlert) {
        hz = oSpotHovered->oAlert->lFreqHz;
        mode = oSpotHovered->oAlert->sMode;
    }
    if (!mode.isEmpty() && hz > 0)
        RigTune(hz, mode);
    else
        MMsgBox::BeepPlay(TavoInfo::Current().lPktBeepType);
}

bool SpotMap::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == statusBar()) {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const int button = mouse->button() == Qt::LeftButton ? 1 : mouse->button() == Qt::RightButton ? 2 : 4;
            StatusMouseUp(button, KeyCodes::FromQtModifiers(mouse->modifiers()), mouse->position().x() * Twips::PerPixelX(),
                          mouse->position().y() * Twips::PerPixelY());
            // As on the map, the release that ends a double click must not count as another click.
            // StatusMouseUp has already stored the position StatusClick tests.
            if (button == 1 && !std::exchange(statusDoubleClicked_, false))
                StatusClick();
            return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick) {
            statusDoubleClicked_ = true;
            StatusDoubleClick();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void SpotMap::keyPressEvent(QKeyEvent* event)
{
    int key = 0;
    int shift = 0;
    KeyCodes::FromEvent(*event, key, shift);
    // Code 0 means the key has no code the handlers know, so Qt's usual handling takes it.
    if (key == 0) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    MapKeyDown(key, shift);
}

// Hands typing on the map to the packet side: PacketKeyDown gets the key first, and only if it
// declines (or is not set) is the key turned into a character for PacketKey.
void SpotMap::MapKeyDown(int keyCode, int shift)
{
    if (KeyCodes::ModifierOnly(keyCode))
        return;
    // Alt with a letter is left to the menus' access keys.
    if (keyCode >= 'A' && keyCode <= 'Z' && shift == KeyCodes::AltKey)
        return;
    const SpotActionLinks& actions = SpotActions();
    if (actions.PacketKeyDown && actions.PacketKeyDown(keyCode, shift))
        return;
    int charCode = -1;
    if (MVal::KeyCodeToChar(shift, keyCode, charCode) && charCode >= 0 && actions.PacketKey)
        actions.PacketKey(charCode);
}

// The band is looked up by the entry's text, which SpotsRedrawAll took from sBandName; changing
// that text would break the lookup.
void SpotMap::BandToggle(int index)
{
    const std::shared_ptr<SpotBandSet> set = SpotMapObjects::oSpotBandSetCurrent();
    if (!set)
        return;
    // The action has already switched its check mark: the band takes the new state.
    if (const std::shared_ptr<SpotBand> band = set->Item(viewBand_[index]->text()))
        band->bBandVisible = viewBand_[index]->isChecked();
    SpotsRedrawAll();
}

void SpotMap::BandsShowAll()
{
    if (const std::shared_ptr<SpotBandSet> set = SpotMapObjects::oSpotBandSetCurrent())
        for (int i = 1; i <= set->Count(); ++i)
            set->Item(i)->bBandVisible = true;
    SpotsRedrawAll();
}

// The two entries are not in an exclusive group, and clicking the checked one would uncheck it.
// Setting both marks keeps exactly one checked.
void SpotMap::OrientationSet(bool horizontal)
{
    SpotMapObjects::oSpotMapInfo().bSpotsHorizontal = horizontal;
    reqHorizontal_->setChecked(horizontal);
    reqVertical_->setChecked(!horizontal);
    SpotsRedrawAll();
}

// The inner block destroys the dialog before the map is redrawn. The redraw follows whatever the
// dialog's outcome.
void SpotMap::OptionsBands()
{
    {
        SpotMapBandsEnv dialog(this);
        MFormSetup::FormCenterOnOwner(&dialog, this);
        Ui::RunModal(dialog);
    }
    SpotsRedrawAll();
}

void SpotMap::OptionsTimes()
{
    {
        SpotMapTimeEnv dialog(this);
        MFormSetup::FormCenterOnOwner(&dialog, this);
        Ui::RunModal(dialog);
    }
    SpotsRedrawAll();
}

// Fills the target of the pop-up menu. The spot must have an alert; the callers test that. The
// heading is cut to whole degrees, 47.8 to "47", and is empty when unknown (below 0).
void SpotMap::TargetFromSpot(const Spot& spot)
{
    const Alert& alert = *spot.oAlert;
    sPopupCall = alert.sCallsign;
    lPopupFreqHz = alert.lFreqHz;
    sPopupMode = alert.sMode;
    // A place on a strip with no spot on it has no station to turn the antenna to.
    sPopupHeading = !alert.sCallsign.isEmpty() && alert.xHeading >= 0 ? QString::number(int(std::trunc(alert.xHeading)))
                                                                      : QString();
}

// Builds the menu lines from the pop-up target, so the target has to be set first. It also sets
// rotorTag_, which PopupChoose reads when a rotor line is picked.
QList<Ui::MenuLine> SpotMap::PopupLines()
{
    const TavoInfo& tavo = TavoInfo::Current();
    const QString degree = QString(QChar(0xB0));
    const bool hasCall = !sPopupCall.isEmpty();
    const bool callbook = !tavo.sCallbookType.isEmpty();
    const bool logOpen = !Tavo::Get().sCurrentLogPath.isEmpty();

    QList<Ui::MenuLine> lines;
    for (const QString& name : kPopupNames)
        lines.append({name, QString(), false, true});
    const auto line = [&lines](int index) -> Ui::MenuLine& { return lines[index]; };

    line(0).caption = QStringLiteral("Set Rig to ") + FrequencyText(lPopupFreqHz);
    line(0).visible = tavo.RigConfigured() && lPopupFreqHz > 0;

    // Cleared on each build, so a heading from an earlier menu cannot turn the rotor for the
    // present target.
    rotorTag_[0].clear();
    rotorTag_[1].clear();
    line(1).caption = line(2).caption = QStringLiteral("Set Rotor to");
    if (tavo.iRotorPort != 0) {
        // With a heading both directions are offered, the long path computed from the heading as
        // already cut. Without one, but with a callbook and a call, a single line passes the call
        // itself as the tag.
        if (!sPopupHeading.isEmpty() && MVal::IsNumericText(sPopupHeading)) {
            const QString longPath = QString::number(int(std::trunc(MBearing::ReciprocalBearing(sPopupHeading.toFloat()))));
            line(1).caption = QStringLiteral("Set Rotor to ") + sPopupHeading + degree + QStringLiteral(" (short path)");
            line(2).caption = QStringLiteral("Set Rotor to ") + longPath + degree + QStringLiteral(" (long path)");
            rotorTag_[0] = sPopupHeading;
            rotorTag_[1] = longPath;
            line(1).visible = line(2).visible = true;
        } else if (callbook && hasCall) {
            line(1).caption = QStringLiteral("Set Rotor to ") + sPopupCall;
            rotorTag_[0] = sPopupCall;
            line(1).visible = true;
        }
    }
    line(4).caption = QStringLiteral("Callbook Lookup for ") + sPopupCall;
    line(4).visible = callbook && hasCall;
    line(5).caption = QStringLiteral("Show QSOs+Check Call for ") + sPopupCall;
    line(5).visible = hasCall;
    line(6).caption = QStringLiteral("Display All Entries for ") + sPopupCall;
    line(6).visible = logOpen && hasCall;
    line(7).caption = QStringLiteral("Start Log Entry for ") + sPopupCall;
    line(7).visible = logOpen && hasCall;
    line(8).caption = QStringLiteral("Set #him to ") + sPopupCall;
    line(8).visible = hasCall;
    line(3).caption = line(9).caption = QStringLiteral("-");
    // Each separator shows only if a line of the group above it does, so no stray bar appears.
    line(3).visible = line(0).visible || line(1).visible || line(2).visible;
    line(9).visible = line(4).visible || line(5).visible || line(6).visible || line(7).visible || line(8).visible;
    line(10).caption = QStringLiteral("Cancel");
    line(10).visible = true;
    line(11).caption = QStringLiteral("Help");
    line(11).visible = true;
    return lines;
}

// Sets the target from the place clicked, shows the menu and acts on the choice. "Form" looks
// again under the last pointer position; "StatusBar" uses the hover record, and on panel 5 a bare
// frequency without call or heading.
void SpotMap::PopupDisplay(const QString& sControlName)
{
    std::optional<QString> chosen;
    try {
        if (sControlName == QLatin1String("Form")) {
            if (const SpotRef spot = SpotAtPoint(xMouseX, xMouseY); spot && spot->oAlert)
                TargetFromSpot(*spot);
        } else if (sControlName == QLatin1String("StatusBar")) {
            if (OnPanel5()) {
                sPopupCall.clear();
                lPopupFreqHz = lHoverFreqHz;
                sPopupMode = sHoverMode;
                sPopupHeading.clear();
            } else if (oSpotHovered && oSpotHovered->oAlert) {
                TargetFromSpot(*oSpotHovered);
            }
        }
        const QList<Ui::MenuLine> lines = PopupLines();
        chosen = Ui::Current().PopupMenu(QStringLiteral("Spots Map"), lines, QCursor::pos(), this);
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't display right-click menu for spots map"),
                                  QStringLiteral("Spots Map Popup"));
        return;
    }
    // Acted on outside the try block, so an error in the chosen action is not reported as a
    // failure to show the menu.
    if (chosen)
        PopupChoose(*chosen);
}

// Carries out a line by its name, using the target PopupDisplay left. Actions go through hooks
// that may be unset, and then nothing happens; "Cancel" matches no branch.
void SpotMap::PopupChoose(const QString& name)
{
    const SpotActionLinks& actions = SpotActions();
    if (name == QLatin1String("ReqPopupRig")) {
        if (lPopupFreqHz > 0)
            RigTune(lPopupFreqHz, sPopupMode);
    } else if (name == QLatin1String("ReqPopupRotor1") || name == QLatin1String("ReqPopupRotor2")) {
        // Position 0 holds the short path heading or the call, position 1 the long path.
        const QString& tag = rotorTag_[name.endsWith(QLatin1Char('1')) ? 0 : 1];
        if (!tag.isEmpty() && actions.RotorRotate)
            actions.RotorRotate(tag);
    } else if (sPopupCall.isEmpty()) {
        // The branches below need a call, so without one only the help line still works; that is
        // why it is tested here as well as at the end.
        if (name == QLatin1String("ReqPopupHelp"))
            MHelp::HelpShowContext(kPopupHelpContext);
    } else if (name == QLatin1String("ReqPopupCallbook")) {
        if (actions.CallbookLookupShow)
            actions.CallbookLookupShow(sPopupCall);
    } else if (name == QLatin1String("ReqPopupQSOs")) {
        MCommon::QSOsWindowDisplay(true, sPopupCall);
    } else if (name == QLatin1String("ReqPopupDisplayEntries")) {
        if (actions.DisplayAllEntries)
            actions.DisplayAllEntries(sPopupCall);
    } else if (name == QLatin1String("ReqPopupStartLogEntry")) {
        if (actions.StartLogEntry)
            actions.StartLogEntry(sPopupCall, lPopupFreqHz, sPopupMode);
    } else if (name == QLatin1String("ReqPopupSetHim")) {
        Tavo::Get().sHimCall = sPopupCall;
    } else if (name == QLatin1String("ReqPopupHelp")) {
        MHelp::HelpShowContext(kPopupHelpContext);
    }
}
