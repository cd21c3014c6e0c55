// Every menu item of the composed program, chosen as an operator would: the menu bars of the main, cluster,
// QSOs, spot map and spot history windows, and the right-click menus of the main window's entry fields,
// the cluster window's text and memory bar, the spot map and the spot history. Each item must open its
// window or dialog, say something, or visibly do its work; none may say that it is not available yet, and
// none may do nothing at all unless there is nothing for it to do (a stop with nothing running).
//
// Only an item's own work counts. The clock stands still for the whole run, so that no clock panel ticks
// and no minute rolls over; before each item the program comes to rest (a blinking status line, spots
// being committed to the alert history); and a checkable item's own check mark is no effect, since Qt
// sets it whatever the item does. Each walk first watches the ready program with nothing chosen for as
// long as an item is given: nothing may change then, or the walk could not tell an item's work from it.

#include "app/tests/ComposedTavo.h"
#include "cluster/PktForm.h"
#include "cluster/PktInternet.h"
#include "cluster/PktScreen.h"
#include "core/MCommon.h"
#include "cw/MCWSubs.h"
#include "platform/Clock.h"
#include "platform/ScriptedUi.h"
#include "spots/AlertHistory.h"
#include "spots/SpotHistory.h"
#include "spots/SpotHistoryModel.h"
#include "spots/SpotMap.h"
#include "spots/SpotMapObjects.h"
#include "spots/Spots.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

namespace {

// The windows whose menus are walked, by the names the test gives them.
const QStringList kWindows = {"main", "cluster", "qsos", "map", "history"};

// Items that are disabled while a log is open, viewed, and every window is up, and why.
const QStringList kDisabledWhenReady = {
    "main:ReqFile(10)",  // Stop: only while a long run goes on
    "main:ReqCut", "main:ReqCopy", "main:ReqPaste", "main:ReqUndo",  // only while an entry is edited
    "cluster:TNCMsgHdr", "cluster:CWMsgHdr",  // headings of the message lists
    "map:ViewBand0",                          // "All": only while a band is hidden
};

// Items that rightly change nothing an operator sees in this world, and why.
const QStringList kQuiet = {
    "cluster:ReqStop",         // stops a recording: none runs
    "cluster:ReqNodeStop",     // stops a node file: none runs
    "cluster:ReqFileStop",     // stops sending a file: none is sent
    "cluster:ReqCWFileStop",   // stops CW: none is sent
    "cluster:ReqTNC",          // the TNC escape goes to a serial TNC only; this node is on the Internet
    "qsos:ReqNote",            // a note needs a call in the QSOs window; none is typed
    "history:ReqSortDateTime", // the history is in date and time order already
    "map:ReqVertical",         // the map's strips run vertically already
    "cluster memory pop-up:ReqMemoryToRig",  // tunes the rig: none is configured
    // moves to the one QSO of the shown call, which is the entry the window shows
    "main pop-up CallText:ReqPopupEntry(1)",
};

// Items that rightly change nothing without a log: the QSOs window's list shows the log's QSOs of its call,
// with their name, place and confirmations, and there are none.
const QStringList kQuietWithoutLog = {"qsos:ReqShowName", "qsos:ReqShowQTH", "qsos:ReqIncludeLoTW"};

// How long an item is given to show its work; timers (the cluster window's status) take a moment, longer
// on a busy machine.
constexpr int kItemMs = 3000;
// How long the program must stay unchanged to count as at rest; after a window opened, longer than the
// first steps of its timers (the status bar clock each second, the spot map's ageing tick).
constexpr int kRestMs = 50;
constexpr int kNewWindowMs = 1300;

// The state of the program as an operator sees it: the boxes shown (the pop-up menus themselves aside),
// the open windows with their captions, check marks and what their parts show, the cluster window's rows
// and the spot map's drawing (both painted by the windows themselves), the files in the data folder, the
// clipboard, what the node received, the call #him stands for and the CW engine's state and message.
struct Snapshot {
    QStringList boxes;  // the texts of the boxes shown so far
    QMap<QWidget*, QString> windows;
    QMap<QString, QString> seen;

    QStringList Changes(const Snapshot& before) const
    {
        QStringList changes;
        for (qsizetype i = before.boxes.size(); i < boxes.size(); ++i)
            changes << QStringLiteral("box: ") + boxes.at(i);
        for (auto w = windows.cbegin(); w != windows.cend(); ++w)
            if (!before.windows.contains(w.key()))
                changes << QStringLiteral("opened ") + w.value();
        for (auto w = before.windows.cbegin(); w != before.windows.cend(); ++w)
            if (!windows.contains(w.key()))
                changes << QStringLiteral("closed ") + w.value();
        for (auto it = seen.cbegin(); it != seen.cend(); ++it)
            if (before.seen.value(it.key()) != it.value())
                changes << it.key() + QStringLiteral(": \"%1\" became \"%2\"").arg(before.seen.value(it.key()), it.value());
        for (auto it = before.seen.cbegin(); it != before.seen.cend(); ++it)
            if (!seen.contains(it.key()))
                changes << it.key() + QStringLiteral(": gone");
        return changes;
    }
};

QList<QAction*> Items(QWidget* window)
{
    QList<QAction*> items;
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            if (a->menu())
                walk(a->menu());
            else
                items << a;
        }
    };
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        for (QAction* top : bar->actions())
            if (top->menu())
                walk(top->menu());
    return items;
}

QString ItemName(const QString& window, const QAction* item)
{
    const QVariant index = item->property("index");
    return window + QLatin1Char(':') + item->objectName() +
           (index.isValid() ? QStringLiteral("(%1)").arg(index.toInt()) : QString());
}

// Eats the main window's close, so that the exit items can be chosen without ending the run.
class CloseCatcher : public QObject {
public:
    int closes = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        ++closes;
        event->ignore();
        return true;
    }
};

// The scripted Ui that also keeps the lines of the last pop-up menu shown, and chooses an item of the next
// one by its name, as the operator's click on it would.
class PopupChooser : public Ui::ScriptedBackend {
public:
    QList<Ui::MenuLine> shown;  // the lines of the last menu shown
    QString choice;             // the item to choose in the next menu; emptied once chosen
    int menus = 0;              // how many menus were shown

    std::optional<QString> PopupMenu(const QString& title, const QList<Ui::MenuLine>& lines, const QPoint& at,
                                     QWidget* parent) override
    {
        Ui::ScriptedBackend::PopupMenu(title, lines, at, parent);  // recorded; no answer is queued
        ++menus;
        shown = lines;
        for (const Ui::MenuLine& line : lines)
            if (line.visible && line.enabled && !line.IsSeparator() && line.name == choice)
                return std::exchange(choice, QString());
        return std::nullopt;
    }
};

// A place the operator right-clicks, by the name the walk reports it under, and the click.
struct PopupPlace {
    QString name;
    std::function<void()> click;
};

}  // namespace

class MenuWalk : public ComposedTavo {
protected:
    void SetUp() override
    {
        ComposedTavo::SetUp();
        OptionLines(QStringLiteral("Packet Window"),
                    QStringLiteral("PacketPortType=1\r\nPacketNetPortAddress=127.0.0.1 %1").arg(sim.Port()));
        OptionLines(QStringLiteral("Packet Window"),
                    QStringLiteral("PacketSpotDisplay=True\r\nPacketSpotHistoryDisplay=True"));
        OptionLines(QStringLiteral("Rig Control"), QStringLiteral("RigMemoriesEnabled=True\r\nRigMemory=1,1,14025000,CW"));
        for (int n = 1; n <= 8; ++n) {
            OptionLines(QStringLiteral("Packet Window"), QStringLiteral("Msg%1=SH/DX %1").arg(n));
            OptionLines(QStringLiteral("CW"), QStringLiteral("MsgCW%1=TEST%1").arg(n));
        }
    }

    // Starts the program with three QSOs and the DXCC status the spots are checked against (without it
    // none is stored); from here on the scripted Ui is the chooser of pop-up items.
    void StartForWalk()
    {
        // No sidetone device at all (neither for keying nor for the spots' CW announcements): the walk
        // keys messages, and a sound device opened on this machine would have its failure said whenever
        // the open answers, under whatever item or rest that falls in (that failure is CWSoundFailureTest's).
        OptionLines(QStringLiteral("CW"), QStringLiteral("CWSidetone_Enable=False\r\nCWSidetone_Device=0"));
        ASSERT_TRUE(Start(3));
        // K1 has a place and a LoTW confirmation, for the QSOs window to show or leave out.
        TavoDB::Get().oLogDatabase->Execute(QStringLiteral("UPDATE [Tavo] SET [QTH] = ?, [LOTWRcvd] = ? WHERE [Call] = ?"),
                                            {QStringLiteral("Boston"), 20240315, QStringLiteral("K1")});
        ASSERT_TRUE(TotalsUpdate());
        Main().installEventFilter(&closes);
        chooser_.emplace();
        chooserScope_.emplace(*chooser_);
        chooser_->SetMainWindow(&Main());
    }

    void TearDown() override
    {
        if (LogForm* form = LogForm::Loaded())
            form->removeEventFilter(&closes);
        chooserScope_.reset();
        chooser_.reset();
        ComposedTavo::TearDown();
    }

    // The world an item is chosen in: with withLog the log open with its QSOs selected; the main window
    // viewing; the cluster window connected, with the first memory of its memory bar set; the QSOs window
    // open on K1; both spot windows open; spots on the cluster window's screen, the map and the history;
    // the check marks as the first walk found them; #him not set; no other window; and the program at rest.
    void Ready(bool withLog)
    {
        WaitFor([] { return false; }, 20);  // what the last item left for the event loop (a window's own close)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !Walked().values().contains(w))
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        bool opened = false;  // a walked window opened anew
        LogForm& form = Main();
        const bool open = !Tavo::Get().sCurrentLogPath.isEmpty();
        if (withLog && !open) {
            ASSERT_TRUE(form.LogFileOpen(LogPath(), false, false));
        } else if (!withLog && open) {
            form.MenuItem(QStringLiteral("ReqFile(3)"))->trigger();
        }
        if (form.iLogMode != 3)
            form.LogModeSwitch(3);
        if (withLog && LogForm::MainSelection().lRecordMax == 0) {
            ASSERT_TRUE(LogForm::MainSelection().SelectRecordsAll(TavoDB::Get().oLogDatabase.get(), LogRecords::SelectMain));
            int32_t first = 1;
            form.ScrollTo(first);
        }
        if (PktForm::Loaded() && !Connected()) {
            MCommon::PacketWindowDisplay(false);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_EQ(PktForm::Loaded(), nullptr);
        }
        if (!PktForm::Loaded()) {
            opened = true;
            const qsizetype heard = sim.Received().size();
            MCommon::PacketWindowDisplay(true);
            ASSERT_TRUE(WaitFor([] { return Connected(); }));
            // The node has the new connection once the window answers its greeting.
            ASSERT_TRUE(WaitFor([&] { return sim.Received().size() > heard; }));
            sim.Send("\r\n");  // the node ends its login prompt's line, so that the next spot starts a line
        }
        if (!QSOsForm::Loaded()) {
            opened = true;
            MCommon::QSOsWindowDisplay(true, QString());
        }
        // The QSOs window names a worked call, so that its list has rows to show.
        if (auto* call = QSOsForm::Loaded()->findChild<QLineEdit*>(QStringLiteral("CallText")); call->text() != "K1")
            call->setText(QStringLiteral("K1"));
        // The first memory holds a frequency, for the memory bar's menu to recall and clear.
        TavoInfo& info = TavoInfo::Current();
        if (info.iRigRotorMemoryType(1) != 1) {
            info.iRigRotorMemoryType(1) = 1;
            info.lRigRotorMemoryValue(1) = 14025000;
            info.sRigRotorMemoryMode(1) = QStringLiteral("CW");
            PktForm::Loaded()->MemoryButtonsDisplayReset(true);
        }
        if (!MSpotWindows::SpotMap()) {
            opened = true;
            WindowRegistry::Current().SpotMapShow(true);
        }
        if (!MSpotWindows::SpotHistory()) {
            opened = true;
            WindowRegistry::Current().SpotHistoryShow(true);
        }
        // Spots for the history to clear and the pop-up menus to act on, on the screen of the cluster
        // window, in the history and on the map.
        auto* history = dynamic_cast<SpotHistory*>(MSpotWindows::SpotHistory());
        ASSERT_NE(history, nullptr);
        if (history->Model().rowCount() < 2 || !SpotOnScreen() || !SpotOnMap()) {
            for (int i = 0; i < 2; ++i)
                sim.Send(QStringLiteral("DX de W3LPL:     14025.0  K%1ABC        CQ up 2                        1132Z\r\n")
                             .arg(++spots_)
                             .toLatin1());
            EXPECT_TRUE(WaitFor([history] { return history->Model().rowCount() >= 2 && SpotOnScreen() && SpotOnMap(); }))
                << history->Model().rowCount();
            // The batch the spots began is committed at once rather than a second later, under an item.
            MAlerts::AlertHistoryFlush();
        }
        MarksRestore();
        Tavo::Get().sHimCall.clear();
        if (afterReady)
            afterReady();
        // A window opened anew takes the first steps of its timers (the status bar clock fills each second).
        Rest(opened ? kNewWindowMs : kRestMs);
    }

    // The check marks of the walked windows' items by item, as the walk found them.
    QMap<QString, bool> MarksNow() const
    {
        QMap<QString, bool> marks;
        for (const QString& window : kWindows)
            if (QWidget* w = Window(window))
                for (QAction* item : Items(w))
                    if (item->isCheckable())
                        marks.insert(ItemName(window, item), item->isChecked());
        return marks;
    }

    // Puts back what an earlier item switched on or off (the split input line, the memory bar, a band
    // of the map), choosing the item again as the operator would.
    void MarksRestore()
    {
        for (const QString& window : kWindows)
            if (QWidget* w = Window(window))
                for (QAction* item : Items(w)) {
                    const QString name = ItemName(window, item);
                    if (item->isCheckable() && item->isEnabled() && marks_.contains(name) &&
                        item->isChecked() != marks_.value(name))
                        item->trigger();
                }
    }

    // Lets the program come to rest for quietMs: what the preparation or an earlier item started is over
    // before the next item is judged (the main window's status line blinks for a while after some messages).
    void Rest(int quietMs) const
    {
        const auto* blink = LogForm::Loaded()->findChild<QTimer*>(QStringLiteral("BlinkTimer"));
        WaitFor([blink] { return !blink->isActive(); });
        QElapsedTimer quiet;
        quiet.start();
        Snapshot last = Take();
        while (quiet.elapsed() < quietMs) {
            WaitFor([] { return false; }, kRestMs);
            Snapshot now = Take();
            if (!now.Changes(last).isEmpty()) {
                quiet.restart();
                last = std::move(now);
            }
        }
    }

    static bool Connected()
    {
        int state = 0, in = 0, out = 0;
        return PktInternet::Current().GetStatus(state, in, out) && state == 3;
    }

    static QMap<QString, QWidget*> Walked()
    {
        QMap<QString, QWidget*> windows;
        for (const QString& name : kWindows)
            windows.insert(name, Window(name));
        return windows;
    }

    // The cluster window's row that shows one of the spots the node sent (index into its rows), or -1.
    static int SpotRow(QString* call = nullptr)
    {
        PktForm* cluster = PktForm::Loaded();
        if (!cluster)
            return -1;
        static const QRegularExpression spot(QStringLiteral("^DX de W3LPL:.*(K\\d+ABC)"));
        const std::vector<PktScreen::Row> rows = cluster->Screen().Rows();
        for (int r = int(rows.size()) - 1; r >= 0; --r)
            if (const QRegularExpressionMatch m = spot.match(rows[size_t(r)].text); m.hasMatch()) {
                if (call)
                    *call = m.captured(1);
                return r;
            }
        return -1;
    }
    static bool SpotOnScreen() { return SpotRow() >= 0; }

    // A spot drawn on the spot map, or null.
    static SpotRef MapSpot()
    {
        Spots& spots = SpotMapObjects::oSpots();
        for (int i = spots.Count(); i >= 1; --i)
            if (const SpotRef spot = spots.Item(i); spot->lSpotWidth > 0 && spot->oAlert)
                return spot;
        return nullptr;
    }
    static bool SpotOnMap() { return MSpotWindows::SpotMap() && MapSpot() != nullptr; }

    // The places of a walked window the operator right-clicks, each found anew when clicked: every entry
    // field of the main window that takes clicks; the call of a spot on the cluster window's screen and
    // its first memory button; a spot on the spot map; the call of the spot history's newest spot.
    static QList<PopupPlace> PopupPlaces(const QString& window)
    {
        QList<PopupPlace> places;
        if (window == QLatin1String("main")) {
            for (QLineEdit* field : LogForm::Loaded()->Fields()) {
                if (!field->isVisible() || !field->isEnabled())
                    continue;
                const QString name = field->objectName();
                const QVariant index = field->property("index");
                places.append({QStringLiteral("main pop-up ") + name +
                                   (index.isValid() ? QStringLiteral("(%1)").arg(index.toInt()) : QString()),
                               [name, index] {
                                   for (QLineEdit* f : LogForm::Loaded()->Fields())
                                       if (f->objectName() == name && f->property("index") == index)
                                           QTest::mouseClick(f, Qt::RightButton);
                               }});
            }
        } else if (window == QLatin1String("cluster")) {
            places.append({QStringLiteral("cluster pop-up"), [] {
                               QString call;
                               const int row = SpotRow(&call);
                               if (row < 0)
                                   return;
                               QWidget* box = PktForm::Loaded()->findChild<QWidget*>(QStringLiteral("OutBox"));
                               const QString text = PktForm::Loaded()->Screen().Rows()[size_t(row)].text;
                               const QFontMetrics metrics(box->font());
                               const QPoint at(metrics.horizontalAdvance(text.left(text.indexOf(call) + 2)),
                                               row * metrics.height() + metrics.height() / 2);
                               QTest::mouseClick(box, Qt::RightButton, Qt::NoModifier, at);
                           }});
            places.append({QStringLiteral("cluster memory pop-up"), [] {
                               auto* button = PktForm::Loaded()->findChild<QToolButton*>(QStringLiteral("MemoryButton1"));
                               if (!button || !button->isVisible())
                                   return;
                               QTest::mouseClick(button, Qt::RightButton);
                           }});
        } else if (window == QLatin1String("map")) {
            places.append({QStringLiteral("map pop-up"), [] {
                               const SpotRef spot = MapSpot();
                               if (!spot)
                                   return;
                               QWidget* area = MSpotWindows::SpotMap()->Widget()->findChild<QWidget*>(QStringLiteral("SpotArea"));
                               const QPoint at(int((spot->lSpotLeft + spot->lSpotWidth / 2.0) / Twips::PerPixelX()),
                                               int((spot->lSpotTop + spot->lSpotHeight / 2.0) / Twips::PerPixelY()));
                               QMouseEvent move(QEvent::MouseMove, at, area->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                                                Qt::NoModifier);
                               QCoreApplication::sendEvent(area, &move);
                               QTest::mouseClick(area, Qt::RightButton, Qt::NoModifier, at);
                           }});
        } else if (window == QLatin1String("history")) {
            places.append({QStringLiteral("history pop-up"), [] {
                               auto* grid = MSpotWindows::SpotHistory()->Widget()->findChild<QTableView*>();
                               const QPoint at = grid->visualRect(grid->model()->index(0, SpotHistoryRows::ColCall)).center();
                               QContextMenuEvent click(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
                               QCoreApplication::sendEvent(grid->viewport(), &click);
                           }});
        }
        return places;
    }

    // ignored: a checkable item, whose own check mark does not count.
    Snapshot Take(const QAction* ignored = nullptr) const
    {
        Snapshot s;
        for (const Ui::Record& box : Scripted().Records())
            if (box.style != Ui::KindMenu)
                s.boxes << box.text;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            const QString window = w->objectName();
            s.windows.insert(w, window);
            s.seen.insert(QStringLiteral("caption of ") + window, w->windowTitle());
            for (QAction* a : w->findChildren<QAction*>())
                if (a->isCheckable() && a != ignored)
                    s.seen.insert(QStringLiteral("mark of ") + window + QLatin1Char('/') + a->objectName() +
                                      QLatin1Char('/') + a->text(),
                                  QString::number(a->isChecked()));
            Look(w, s.seen);
        }
        if (PktForm* cluster = PktForm::Loaded()) {
            QStringList rows;
            for (const PktScreen::Row& row : cluster->Screen().Rows())
                rows << QStringLiteral("%1 %2 %3 %4").arg(row.text).arg(row.highlightStart).arg(row.markStart).arg(row.markLength);
            s.seen.insert(QStringLiteral("cluster rows"), rows.join(QLatin1Char('\n')));
        }
        if (auto* map = dynamic_cast<SpotMap*>(MSpotWindows::SpotMap())) {
            const QImage& drawing = map->Canvas().Image();
            s.seen.insert(QStringLiteral("map drawing"),
                          QString::number(qHashBits(drawing.constBits(), size_t(drawing.sizeInBytes()))));
        }
        QDirIterator it(data.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            s.seen.insert(QStringLiteral("file ") + it.fileName(),
                          QString::number(it.fileInfo().size()) + QLatin1Char('@') +
                              QString::number(it.fileInfo().lastModified().toMSecsSinceEpoch()));
        }
        s.seen.insert(QStringLiteral("clipboard"), QApplication::clipboard()->text());
        s.seen.insert(QStringLiteral("node received"), QString::fromLatin1(sim.Received()));
        s.seen.insert(QStringLiteral("node connected"), QString::number(Connected()));
        s.seen.insert(QStringLiteral("#him"), Tavo::Get().sHimCall);
        // The keyer has no port here: the engine's state and what it was last handed stand for what it sends.
        const MCWSubs::State& cw = MCWSubs::Get();
        s.seen.insert(QStringLiteral("CW"), QStringLiteral("%1 wpm, key %2, pause %3").arg(cw.iCurrentSpeed).arg(cw.bKeyDown).arg(cw.bPaused));
        s.seen.insert(QStringLiteral("CW message"), MCWSubs::LastMessage());
        s.seen.insert(QStringLiteral("main window closes"), QString::number(closes.closes));
        return s;
    }

    // What a window shows in its parts (each visible one, by class and name): its place and size, its text
    // (labels, fields, buttons, choice boxes, text areas) and the rows of lists and tables.
    static void Look(QWidget* window, QMap<QString, QString>& seen)
    {
        QHash<QString, int> count;
        for (QWidget* part : window->findChildren<QWidget*>()) {
            if (!part->isVisible() || part->isWindow())
                continue;
            QString key = QStringLiteral("look of %1/%2:%3")
                              .arg(window->objectName(), QLatin1String(part->metaObject()->className()), part->objectName());
            if (const int n = count[key]++)
                key += QStringLiteral("#%1").arg(n);
            const QRect r = part->geometry();
            QString value = QStringLiteral("%1,%2 %3x%4 ").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
            if (auto* label = qobject_cast<QLabel*>(part))
                value += label->text();
            else if (auto* field = qobject_cast<QLineEdit*>(part))
                value += field->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(part))
                value += button->text() + (button->isChecked() ? QStringLiteral(" (on)") : QString());
            else if (auto* choice = qobject_cast<QComboBox*>(part))
                value += choice->currentText();
            else if (auto* text = qobject_cast<QTextEdit*>(part))
                value += text->toPlainText();
            else if (auto* view = qobject_cast<QAbstractItemView*>(part))
                value += Rows(*view);
            seen.insert(key, value);
        }
    }

    // The shown columns and the first rows of a list or table, as text.
    static QString Rows(const QAbstractItemView& view)
    {
        const QAbstractItemModel* model = view.model();
        if (!model)
            return QString();
        const auto* table = qobject_cast<const QTableView*>(&view);
        QStringList rows;
        for (int r = 0; r < std::min(model->rowCount(), 50); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c)
                if (!table || !table->isColumnHidden(c))
                    cells << model->index(r, c).data().toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return QStringLiteral("%1 rows: ").arg(model->rowCount()) + rows.join(QLatin1Char('\n'));
    }

    const Ui::ScriptedBackend& Scripted() const
    {
        if (chooser_)
            return *chooser_;
        return scope.ui;
    }

    struct Result {
        QStringList background;  // what changed while nothing was chosen
        QStringList disabled;    // items not enabled
        QStringList silent;      // enabled items that changed nothing
        QStringList notThere;    // items that said they are not available yet
        QStringList unreached;   // pop-up places that showed no menu, items a menu no longer offered
    };

    // Chooses an item (choose) and judges it by what changed; mark is a checkable item's own.
    void Judge(const QString& name, const QAction* mark, const std::function<void()>& choose, Result& result)
    {
        const Snapshot before = Take(mark);
        choose();
        const bool quiet = kQuiet.contains(name) || (!withLog_ && kQuietWithoutLog.contains(name));
        if (!quiet)
            WaitFor([&] { return !Take(mark).Changes(before).isEmpty(); }, kItemMs);
        const Snapshot after = Take(mark);
        if (after.Changes(before).isEmpty() && !quiet)
            result.silent << name;
        for (qsizetype i = before.boxes.size(); i < after.boxes.size(); ++i)
            if (after.boxes.at(i).contains(QLatin1String("not available yet")))
                result.notThere << name;
    }

    // The menu bar's items of one window, each in a fresh world.
    void MenuBarWalk(const QString& window, bool withLog, Result& result)
    {
        Ready(withLog);
        if (testing::Test::HasFatalFailure())
            return;
        EXPECT_NE(Walked().value(window), nullptr) << qPrintable(window);
        if (!Walked().value(window))
            return;
        const int count = int(Items(Walked().value(window)).size());
        for (int n = 0; n < count; ++n) {
            Ready(withLog);
            if (testing::Test::HasFatalFailure())
                return;
            if (!Walked().value(window)) {
                ADD_FAILURE() << qPrintable(window) << " is gone";
                return;
            }
            QAction* item = Items(Walked().value(window)).value(n);
            if (!item || !item->isVisible())
                continue;
            const QString name = ItemName(window, item);
            if (!item->isEnabled()) {
                result.disabled << name;
                continue;
            }
            Judge(name, item->isCheckable() ? item : nullptr, [item] { item->trigger(); }, result);
        }
    }

    // The items of one window's pop-up menus, each in a fresh world: every place is clicked once to see what
    // its menu offers, then once for each item offered, which is chosen. An item offered at several places
    // under the same caption (Help) is chosen at the first; Cancel only closes the menu.
    void PopupWalk(const QString& window, bool withLog, Result& result)
    {
        Ready(withLog);
        if (testing::Test::HasFatalFailure())
            return;
        QList<std::pair<QString, QString>> items;  // place and item
        QSet<QString> offered;
        for (const PopupPlace& place : PopupPlaces(window)) {
            const int menus = chooser_->menus;
            place.click();
            if (chooser_->menus == menus) {
                result.unreached << place.name;
                continue;
            }
            for (const Ui::MenuLine& line : chooser_->shown) {
                const QString key = line.name + QLatin1Char('\t') + line.caption;
                if (line.visible && line.enabled && !line.IsSeparator() && Ui::PlainCaption(line.caption) != "Cancel" &&
                    !offered.contains(key)) {
                    offered.insert(key);
                    items.append({place.name, line.name});
                }
            }
        }
        for (const auto& entry : items) {
            const QString& place = entry.first;
            const QString& item = entry.second;
            Ready(withLog);
            if (testing::Test::HasFatalFailure())
                return;
            const QString name = place + QLatin1Char(':') + item;
            Judge(name, nullptr, [&] {
                chooser_->choice = item;
                for (const PopupPlace& again : PopupPlaces(window))
                    if (again.name == place)
                        again.click();
            }, result);
            if (!std::exchange(chooser_->choice, QString()).isEmpty())
                result.unreached << name;
        }
    }

    // What changes in the ready world while nothing is chosen, over the time an item is given, once what
    // the start set going (the first tick of a status bar clock) is over.
    QStringList Background() const
    {
        Rest(kNewWindowMs);
        const Snapshot before = Take();
        WaitFor([] { return false; }, kItemMs);
        return Take().Changes(before);
    }

    // Chooses every visible item of the menu bars and pop-up menus of the given walked windows.
    Result Walk(bool withLog, const QStringList& windows = kWindows)
    {
        Result result;
        withLog_ = withLog;
        Ready(withLog);
        if (marks_.isEmpty())
            marks_ = MarksNow();
        result.background = Background();
        for (const QString& window : windows) {
            MenuBarWalk(window, withLog, result);
            PopupWalk(window, withLog, result);
            if (testing::Test::HasFatalFailure())
                break;
        }
        return result;
    }

    // Run after each preparation of the world (a test that cuts items cuts them again in new windows).
    std::function<void()> afterReady;

    // The clock stands at the time the node's spots carry (1132Z), so that they stay new on the map.
    Clock::ScopedFixed stopped{QDateTime(QDate(2025, 6, 16), QTime(11, 32), Qt::UTC)};
    ClusterSim sim;
    CloseCatcher closes;
    int spots_ = 0;

private:
    QMap<QString, bool> marks_;  // the check marks the first walk started from
    bool withLog_ = true;        // the world of the walk under way
    std::optional<PopupChooser> chooser_;
    std::optional<Ui::ScopedBackend> chooserScope_;
};

TEST_F(MenuWalk, EveryItemOpensSaysOrDoesItsWork)
{
    StartForWalk();
    if (HasFatalFailure())
        return;

    const Result ready = Walk(true);
    EXPECT_EQ(ready.background, QStringList());
    EXPECT_EQ(ready.silent, QStringList());
    EXPECT_EQ(ready.notThere, QStringList());
    EXPECT_EQ(ready.unreached, QStringList());
    EXPECT_EQ(ready.disabled, kDisabledWhenReady);
    EXPECT_EQ(closes.closes, 2);  // the two Exit items asked the main window to close

    // Without a log, an item that needs one is disabled or says so; none is silent.
    const Result noLog = Walk(false);
    EXPECT_EQ(noLog.background, QStringList());
    EXPECT_EQ(noLog.silent, QStringList());
    EXPECT_EQ(noLog.notThere, QStringList());
    EXPECT_EQ(noLog.unreached, QStringList());
    for (const char* needsLog : {"main:ReqFile(3)", "main:ReqFile(5)", "main:ReqFile(6)", "main:ReqAddEntry", "main:ReqShort",
                                 "main:ReqTotals", "main:ReqADIF_In", "main:ReqQsl", "main:ReqUpdatePacket",
                                 "cluster:ReqUpdatePacket", "cluster:ReqLogHim"})
        EXPECT_TRUE(noLog.disabled.contains(QLatin1String(needsLog))) << needsLog;
}

// The walk reports an item that does nothing although Qt still ticks it, or although something else
// changes on screen meanwhile: here a menu item, a checkable menu item and a pop-up item cut from their work.
TEST_F(MenuWalk, AnItemCutFromItsWorkIsReported)
{
    StartForWalk();
    if (HasFatalFailure())
        return;
    SpotActions().DisplayAllEntries = nullptr;  // what the map's "Display All Entries for ..." asks for
    afterReady = [] {
        for (const char* item : {"ReqPrint", "ReqSplit"})
            QObject::disconnect(PktForm::Loaded()->findChild<QAction*>(QLatin1String(item)), &QAction::triggered, nullptr,
                                nullptr);
    };

    const Result cut = Walk(true, {"cluster", "map"});
    EXPECT_EQ(cut.background, QStringList());
    EXPECT_EQ(cut.silent,
              (QStringList{"cluster:ReqPrint", "cluster:ReqSplit", "map pop-up:ReqPopupDisplayEntries"}));
    EXPECT_EQ(cut.notThere, QStringList());
    EXPECT_EQ(cut.unreached, QStringList());
}
