// Every menu item of the composed program, chosen as an operator would: the main window's menu bar and
// those of the cluster, QSOs, spot map and spot history windows. Each item must open its window or dialog,
// say something, or visibly do its work; none may say that it is not available yet, and none may do
// nothing at all unless there is nothing for it to do (a stop with nothing running).

#include "app/tests/ComposedTavo.h"
#include "cluster/PktForm.h"
#include "cluster/PktInternet.h"
#include "core/MCommon.h"
#include "core/MStatBar.h"
#include "cw/MCWSubs.h"
#include "spots/SpotHistory.h"
#include "testsupport/ClusterSim.h"

#include <QClipboard>
#include <QDirIterator>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

namespace {

// The windows whose menus are walked, by the names the test gives them.
const char* const kWindows[] = {"main", "cluster", "qsos", "map", "history"};

// Items that are disabled while a log is open, viewed, and every window is up, and why.
const QStringList kDisabledWhenReady = {
    "main:ReqFile(10)",  // Stop: only while a long run goes on
    "main:ReqCut", "main:ReqCopy", "main:ReqPaste", "main:ReqUndo",  // only while an entry is edited
    "cluster:TNCMsgHdr", "cluster:CWMsgHdr",  // headings of the message lists
    "qsos:ReqShowName", "qsos:ReqShowQTH",    // only while the QSO list is shown
    "map:ViewBand0",                          // "All": only while a band is hidden
};

// The items that open and close a window: their own check mark alone is no effect.
const QStringList kWindowItems = {"ReqShowQSOs",         "ReqShowWorldMap", "ReqShowPacket",  "ReqShowSpotsMap",
                                  "ReqShowSpotsHistory", "ReqShowKeyboard", "ReqShowRigPanel"};

// Items that rightly change nothing an operator sees in this world, and why.
const QStringList kQuiet = {
    "cluster:ReqStop",         // stops a recording: none runs
    "cluster:ReqNodeStop",     // stops a node file: none runs
    "cluster:ReqFileStop",     // stops sending a file: none is sent
    "cluster:ReqCWFileStop",   // stops CW: none is sent
    "cluster:ReqTNC",          // the TNC escape goes to a serial TNC only; this node is on the Internet
    "qsos:ReqNote",            // a note needs a call in the QSOs window; none is typed
};

// The state of the program as an operator sees it: the boxes shown, the open windows and their captions,
// the main window's fields and status line, the cluster window's status panels, the check marks, the
// files in the data folder, the clipboard, what the node received and the CW engine's speed and message.
struct Snapshot {
    int boxes = 0;
    QMap<QWidget*, QString> windows;
    QMap<QString, QString> seen;

    QStringList Changes(const Snapshot& before) const
    {
        QStringList changes;
        if (boxes != before.boxes)
            changes << QStringLiteral("box");
        for (auto w = windows.cbegin(); w != windows.cend(); ++w)
            if (!before.windows.contains(w.key()))
                changes << QStringLiteral("opened ") + w.value();
        for (auto w = before.windows.cbegin(); w != before.windows.cend(); ++w)
            if (!windows.contains(w.key()))
                changes << QStringLiteral("closed ") + w.value();
        for (auto it = seen.cbegin(); it != seen.cend(); ++it)
            if (before.seen.value(it.key()) != it.value())
                changes << it.key();
        for (auto it = before.seen.cbegin(); it != before.seen.cend(); ++it)
            if (!seen.contains(it.key()))
                changes << it.key();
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
        for (int n = 1; n <= 8; ++n) {
            OptionLines(QStringLiteral("Packet Window"), QStringLiteral("Msg%1=SH/DX %1").arg(n));
            OptionLines(QStringLiteral("CW"), QStringLiteral("MsgCW%1=TEST%1").arg(n));
        }
    }

    // The world an item is chosen in: with withLog the log open with its QSOs selected; the main window
    // viewing; the cluster window connected; the QSOs and both spot windows open; no other window.
    void Ready(bool withLog)
    {
        WaitFor([] { return false; }, 20);  // what the last item left for the event loop (a window's own close)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !Walked().values().contains(w))
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
            const qsizetype heard = sim.Received().size();
            MCommon::PacketWindowDisplay(true);
            ASSERT_TRUE(WaitFor([] { return Connected(); }));
            // The node has the new connection once the window answers its greeting.
            ASSERT_TRUE(WaitFor([&] { return sim.Received().size() > heard; }));
            sim.Send("\r\n");  // the node ends its login prompt's line, so that the next spot starts a line
        }
        if (!QSOsForm::Loaded())
            MCommon::QSOsWindowDisplay(true, QString());
        if (!MSpotWindows::SpotMap())
            WindowRegistry::Current().SpotMapShow(true);
        if (!MSpotWindows::SpotHistory())
            WindowRegistry::Current().SpotHistoryShow(true);
        // Spots for the history to clear.
        auto* history = dynamic_cast<SpotHistory*>(MSpotWindows::SpotHistory());
        ASSERT_NE(history, nullptr);
        if (history->Model().rowCount() < 2) {
            for (int i = 0; i < 2; ++i)
                sim.Send(QStringLiteral("DX de W3LPL:     14025.0  K%1ABC        CQ up 2                        1132Z\r\n")
                             .arg(++spots_)
                             .toLatin1());
            EXPECT_TRUE(WaitFor([history] { return history->Model().rowCount() >= 2; })) << history->Model().rowCount();
        }
        QCoreApplication::processEvents();
    }

    static bool Connected()
    {
        int state = 0, in = 0, out = 0;
        return PktInternet::Current().GetStatus(state, in, out) && state == 3;
    }

    static QMap<QString, QWidget*> Walked()
    {
        QMap<QString, QWidget*> windows;
        for (const char* name : kWindows)
            windows.insert(QLatin1String(name), Window(QLatin1String(name)));
        return windows;
    }

    // ignored: an item whose own check mark does not count (a window item must open or close its window).
    Snapshot Take(const QAction* ignored = nullptr) const
    {
        Snapshot s;
        s.boxes = int(scope.ui.Records().size());
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            s.windows.insert(w, w->objectName());
            s.seen.insert(QStringLiteral("caption of ") + w->objectName(), w->windowTitle());
            for (QAction* a : w->findChildren<QAction*>())
                if (a->isCheckable() && a != ignored)
                    s.seen.insert(QStringLiteral("mark of ") + w->objectName() + QLatin1Char('/') + a->objectName() +
                                      QLatin1Char('/') + a->text(),
                                  QString::number(a->isChecked()));
        }
        if (LogForm* form = LogForm::Loaded()) {
            s.seen.insert(QStringLiteral("main status"), MStatBar::Panel(form, 1)->text());
            QStringList fields;
            for (QLineEdit* field : form->Fields())
                fields << field->text();
            s.seen.insert(QStringLiteral("main fields"), fields.join(QLatin1Char('|')));
        }
        if (PktForm* cluster = PktForm::Loaded()) {
            s.seen.insert(QStringLiteral("cluster input"), cluster->findChild<QLineEdit*>(QStringLiteral("InBox"))->text());
            for (QLabel* panel : cluster->findChildren<QStatusBar*>().value(0)->findChildren<QLabel*>())
                s.seen.insert(QStringLiteral("cluster ") + panel->objectName(), panel->text());
        }
        if (auto* history = dynamic_cast<SpotHistory*>(MSpotWindows::SpotHistory()))
            s.seen.insert(QStringLiteral("history rows"), QString::number(history->Model().rowCount()));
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
        s.seen.insert(QStringLiteral("CW speed"), QString::number(MCWSubs::Get().iCurrentSpeed));
        // The keyer has no port here: what it was last handed stands for what it sends.
        s.seen.insert(QStringLiteral("CW message"), MCWSubs::LastMessage());
        s.seen.insert(QStringLiteral("main window closes"), QString::number(closes.closes));
        return s;
    }

    struct Result {
        QStringList disabled;     // items not enabled
        QStringList silent;       // enabled items that changed nothing
        QStringList notThere;     // items that said they are not available yet
    };

    // Chooses every visible item of every walked window, each in a fresh world.
    Result Walk(bool withLog)
    {
        Result result;
        for (const char* key : kWindows) {
            Ready(withLog);
            if (testing::Test::HasFatalFailure())
                return result;
            const QString window = QLatin1String(key);
            EXPECT_NE(Walked().value(window), nullptr) << qPrintable(window);
            if (!Walked().value(window))
                return result;
            const int count = int(Items(Walked().value(window)).size());
            for (int n = 0; n < count; ++n) {
                Ready(withLog);
                if (testing::Test::HasFatalFailure())
                    return result;
                if (!Walked().value(window)) {
                    ADD_FAILURE() << qPrintable(window) << " is gone";
                    return result;
                }
                QAction* item = Items(Walked().value(window)).value(n);
                if (!item || !item->isVisible())
                    continue;
                const QString name = ItemName(window, item);
                if (!item->isEnabled()) {
                    result.disabled << name;
                    continue;
                }
                const QAction* ignored = kWindowItems.contains(item->objectName()) ? item : nullptr;
                const Snapshot before = Take(ignored);
                item->trigger();
                // Most items show their work at once; timers (the cluster window's status) take a moment,
                // longer on a busy machine.
                if (!kQuiet.contains(name))
                    WaitFor([&] { return !Take(ignored).Changes(before).isEmpty(); }, 3000);
                const Snapshot after = Take(ignored);
                const QStringList changes = after.Changes(before);
                if (changes.isEmpty() && !kQuiet.contains(name))
                    result.silent << name;
                for (int i = before.boxes; i < after.boxes; ++i)
                    if (scope.ui.Records()[i].text.contains(QLatin1String("not available yet")))
                        result.notThere << name;
            }
        }
        return result;
    }

    ClusterSim sim;
    CloseCatcher closes;
    int spots_ = 0;
};

TEST_F(MenuWalk, EveryItemOpensSaysOrDoesItsWork)
{
    ASSERT_TRUE(Start(3));
    ASSERT_TRUE(TotalsUpdate());  // the DXCC status the spots are checked against; without it none is stored
    Main().installEventFilter(&closes);

    const Result ready = Walk(true);
    EXPECT_EQ(ready.silent, QStringList());
    EXPECT_EQ(ready.notThere, QStringList());
    EXPECT_EQ(ready.disabled, kDisabledWhenReady);
    EXPECT_EQ(closes.closes, 2);  // the two Exit items asked the main window to close

    // Without a log, an item that needs one is disabled or says so; none is silent.
    const Result noLog = Walk(false);
    EXPECT_EQ(noLog.silent, QStringList());
    EXPECT_EQ(noLog.notThere, QStringList());
    for (const char* needsLog : {"main:ReqFile(3)", "main:ReqFile(5)", "main:ReqFile(6)", "main:ReqAddEntry", "main:ReqShort",
                                 "main:ReqTotals", "main:ReqADIF_In", "main:ReqQsl", "main:ReqUpdatePacket",
                                 "cluster:ReqUpdatePacket", "cluster:ReqLogHim"})
        EXPECT_TRUE(noLog.disabled.contains(QLatin1String(needsLog))) << needsLog;
    Main().removeEventFilter(&closes);
}
