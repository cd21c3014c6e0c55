// Keys in the dialogs and windows of the started program: Enter presses the button that the dialog names
// as its default, Esc the one it names as its cancel button, as a keyboard operator expects; F1 shows the
// help page that the window's Help shows.

#include "app/tests/ComposedTavo.h"
#include "cluster/PktForm.h"
#include "core/HelpWindow.h"
#include "core/MCommon.h"
#include "core/MHelp.h"
#include "layouts/LayoutEdit.h"
#include "spots/SpotHistory.h"

#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <optional>

namespace {

// What a key or a click did in a dialog: the buttons it pressed (captions as read), whether the dialog
// closed and, for a dialog, how it ended (QDialog::Accepted, Rejected, or -1 while open), and the help
// page it brought up (its file name; empty when none).
struct Pressed {
    QStringList buttons;
    bool closed = false;
    int result = -1;
    QString help;

    bool Ends(const Pressed& other) const { return closed == other.closed && result == other.result; }
};

// key: a key sent to the widget that has the dialog's focus; 0: a click on the button of caption click.
Pressed Press(QWidget& dialog, int key, const QString& click)
{
    Pressed pressed;
    QPointer<QWidget> window(&dialog);
    dialog.show();
    dialog.activateWindow();
    QApplication::setActiveWindow(&dialog);
    QCoreApplication::processEvents();
    QObject context;
    if (auto* modal = qobject_cast<QDialog*>(&dialog))
        QObject::connect(modal, &QDialog::finished, &context, [&pressed](int result) { pressed.result = result; });
    MHelp::HelpClose();
    QPushButton* clicked = nullptr;
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        QObject::connect(button, &QPushButton::clicked, &context,
                         [&pressed, button] { pressed.buttons << Ui::PlainCaption(button->text()); });
        if (Ui::PlainCaption(button->text()) == click && button->isVisible())
            clicked = button;
    }
    if (key) {
        QWidget* target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
        QTest::keyClick(target, Qt::Key(key));
    } else if (clicked) {
        clicked->click();
    }
    QCoreApplication::processEvents();
    pressed.closed = !window || !window->isVisible();
    if (auto* help = qobject_cast<HelpWindow*>(MHelp::HelpWindowOpen()); help && help->isVisible())
        pressed.help = QFileInfo(help->PageShown()).fileName();
    return pressed;
}

// The scripted Ui, except that the dialog named by target gets the key instead of an answer.
class KeyBackend : public Ui::ScriptedBackend {
public:
    QString target;
    int key = 0;
    QString click;
    std::optional<Pressed> pressed;

    int RunModal(QDialog& dialog, const std::function<void(const QString&)>& applyText) override
    {
        if (dialog.objectName() != target || pressed)
            return ScriptedBackend::RunModal(dialog, applyText);
        dialog.setResult(QDialog::Rejected);
        pressed = Press(dialog, key, click);
        if (dialog.isVisible())
            dialog.reject();
        return dialog.result();
    }
};

struct Row {
    const char* window;    // whose menu opens the dialog: main, cluster, map, history
    const char* item;      // the menu item
    const char* dialog;    // the dialog's object name
    const char* enter;     // the default button's caption; empty: none takes Enter; null: none named
    const char* escape;    // the cancel button's caption; empty: none
    QStringList answers;   // for the boxes and dialogs before it
};

}  // namespace

class DialogKeys : public ComposedTavo {
protected:
    // Opens the row's dialog with key armed; what the key did, or nothing when the dialog never came.
    std::optional<Pressed> Try(const Row& row, int key, const QString& click = {})
    {
        QWidget* window = Window(QLatin1String(row.window));
        QAction* item = window ? window->findChild<QAction*>(QLatin1String(row.item)) : nullptr;
        if (!item)
            return std::nullopt;
        return TryOpened(QLatin1String(row.dialog), row.answers, [item] { item->trigger(); }, key, click);
    }

    // Opens a dialog or window (by open, the boxes and dialogs before it answered with answers) with key
    // armed for it, then closes every window but the main, cluster and spot windows.
    std::optional<Pressed> TryOpened(const QString& dialog, const QStringList& answers,
                                     const std::function<void()>& open, int key, const QString& click = {})
    {
        KeyBackend keys;
        keys.target = dialog;
        keys.key = key;
        keys.click = click;
        for (const QString& answer : answers)
            keys.Push(*Ui::Answer::Parse(answer));
        Ui::ScopedBackend scoped(keys);
        QList<QWidget*> before;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                before << w;
        open();
        QCoreApplication::processEvents();
        if (!keys.pressed) {
            // A window that is not run modally: the new one of that name.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->objectName() == dialog && !before.contains(w)) {
                    keys.pressed = Press(*w, key, click);
                    break;
                }
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != LogForm::Loaded() && w != PktForm::Loaded() &&
                w != Window(QStringLiteral("map")) && w != Window(QStringLiteral("history")))
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return keys.pressed;
    }
};

TEST_F(DialogKeys, EnterPressesTheDefaultButtonAndEscTheCancelButton)
{
    OptionLines(QStringLiteral("Packet Window"), QStringLiteral("PacketPortType=1\r\nPacketNetPortAddress=127.0.0.1 1"));
    OptionLines(QStringLiteral("QSO Display Window"), QStringLiteral("DisplayQSOsShowButtons=True"));
    ASSERT_TRUE(Start(3));
    ASSERT_TRUE(LogForm::MainSelection().SelectRecordsAll(TavoDB::Get().oLogDatabase.get(), LogRecords::SelectMain));
    WindowRegistry::Current().PacketStart();
    WindowRegistry::Current().SpotMapShow(true);
    WindowRegistry::Current().SpotHistoryShow(true);

    const QStringList ok = {QStringLiteral("OK")};  // the report options before the dialog
    const Row rows[] = {
        {"main", "ReqEditDefaults", "LogDefaults", "Save", "Cancel", {}},
        {"main", "ReqCustomModes", "CustomModes", "Delete", "", {}},
        {"main", "ReqShowIOTAList", "IOTAForm", "Match", "Exit", {}},  // browsing: Exit stands for Cancel
        {"main", "ReqTotals", "ReportOptionsForm", "OK", "Cancel", {}},
        {"main", "ReqShort", "ReportOptionsForm", "OK", "Cancel", {}},
        {"main", "ReqPrefixesChange", "ReportOptionsForm", "OK", "Cancel", {}},  // no destination: the button row
        {"main", "ReqPrefixesChange", "ChangePrefix", "OK", "Cancel", ok},
        {"main", "ReqExcel", "DisplayExcel", "OK", "Cancel", ok},
        {"main", "ReqDXCCCritical", "Critical", "OK", "Cancel", ok},
        {"main", "ReqDXCCSubmitForms", "SubmitOptions", "OK", "Cancel", ok},
        {"main", "ReqADIF_In", "ImportOptions1", "Next", "Cancel", {}},
        {"main", "ReqLOTWImport", "LOTWDownload", "Download", "Cancel", {}},
        {"main", "ReqLOTWApply", "LoTWWarn", "No", "No", {}},
        {"main", "ReqOptsBackup", "BackupOptions", "OK", "Cancel", {}},
        {"main", "ReqStationInfo", "StationInfoForm", "OK", "Cancel", {}},
        {"main", "ReqOptsPacket", "PktEnv", "Save", "Cancel", {}},
        {"main", "ReqOptsCW", "CWEnv", "Save", "Cancel", {}},
        {"main", "ReqOptsRig", "RigEnv", "Save", "Cancel", {}},
        {"main", "ReqOptionsRotor", "RotorEnv", "Save", "Cancel", {}},
        {"main", "ReqLabelSetupQSL", "LabelsEnv", nullptr, "Cancel", {}},
        {"main", "ReqCBSetup", "CallBookEnv", "Save", "Cancel", {}},
        {"main", "ReqColor", "ColorEnv", "Save", "Cancel", {}},
        {"main", "ReqOptsLog", "LogOptions", "Save", "Cancel", {}},
        {"main", "ReqSounds", "BeepEnv", "OK", "Cancel", {}},
        {"main", "ReqStatBarClock", "ClockEnv", "Save", "Cancel", {}},
        {"main", "ReqAbout", "HelpAbout", "OK", "OK", {}},
        {"main", "ReqReadMe", "ReadMe", "Exit", "Exit", {}},
        {"main", "ReqShortCuts", "KeyboardHelp", nullptr, "Exit", {}},
        {"main", "ReqShowQSOs", "QSOsForm", "Note", "Close", {}},
        {"cluster", "ReqInternetConnect", "PktGetAddress", "OK", "Cancel", {}},
        {"cluster", "ReqNode", "NodeForm", "OK", "Cancel", {}},
        {"cluster", "ReqSetHim", "Prompt", "OK", "Cancel", {}},
        {"history", "ReqFilter", "SpotHistoryFilter", "Save", "Cancel", {}},
        {"history", "ReqOptions", "SpotHistoryEnv", "Save", "Cancel", {}},
        {"map", "ReqOptBands", "SpotMapBandsEnv", "Save", "Cancel", {}},
        {"map", "ReqOptTimes", "SpotMapTimeEnv", "", "Cancel", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.item) + " " + row.dialog);
        if (row.enter) {
            const auto enter = Try(row, Qt::Key_Return);
            ASSERT_TRUE(enter.has_value());
            EXPECT_EQ(enter->buttons, *row.enter ? QStringList{QLatin1String(row.enter)} : QStringList());
        }
        if (!*row.escape)
            continue;
        // Esc ends the dialog as its cancel button does.
        const auto escape = Try(row, Qt::Key_Escape);
        const auto cancel = Try(row, 0, QLatin1String(row.escape));
        ASSERT_TRUE(escape && cancel);
        EXPECT_EQ(cancel->buttons, QStringList{QLatin1String(row.escape)});
        EXPECT_TRUE(escape->Ends(*cancel)) << escape->closed << escape->result << " " << cancel->closed << cancel->result;
    }
}

// F1 in a window or dialog that has a help page shows the page its Help button shows: the option
// dialogs, the pages of the import options, the report options of reports, exports and batch changes,
// the QSOs and lookup windows, the cluster's prompts, the layout chooser and editor, the spot map's
// dialogs and the rig panel.
TEST_F(DialogKeys, F1ShowsThePageTheHelpButtonShows)
{
    OptionLines(QStringLiteral("Packet Window"), QStringLiteral("PacketPortType=1\r\nPacketNetPortAddress=127.0.0.1 1"));
    OptionLines(QStringLiteral("QSO Display Window"), QStringLiteral("DisplayQSOsShowButtons=True"));
    ASSERT_TRUE(Start(3));
    ASSERT_TRUE(LogForm::MainSelection().SelectRecordsAll(TavoDB::Get().oLogDatabase.get(), LogRecords::SelectMain));
    TavoInfo::Current().bEnableTestFeatures = true;   // the rig panel's menu item
    TavoInfo::Current().sCallbookType = QStringLiteral("QV5ZK-XML");  // the lookup window
    WindowRegistry::Current().PacketStart();
    WindowRegistry::Current().SpotMapShow(true);

    const auto item = [](const char* window, const char* name) {
        return std::function<void()>([window, name] {
            Window(QLatin1String(window))->findChild<QAction*>(QLatin1String(name))->trigger();
        });
    };
    const struct {
        const char* window;   // its object name
        std::function<void()> open;
        const char* page;
        QStringList answers;  // for the boxes and dialogs before it
        bool helpButton = true;  // false: no Help button in the view the window opens with
    } rows[] = {
        {"CallBookEnv", item("main", "ReqCBSetup"), "Callbooks.htm", {}},
        {"ImportOptions1", item("main", "ReqADIF_In"), "Import.htm", {}},
        {"ImportOptions2", item("main", "ReqADIF_In"), "Import.htm", {"OK"}},
        {"ImportOptions3", item("main", "ReqADIF_In"), "Import.htm", {"OK", "OK"}},
        {"ReportOptionsForm", item("main", "ReqTotals"), "DXCCReports.htm", {}},
        {"ReportOptionsForm", item("main", "ReqShort"), "Display.htm", {}},
        {"ReportOptionsForm", item("main", "ReqADIF_Out"), "Import.htm", {}},
        {"ReportOptionsForm", item("main", "ReqPrefixesChange"), "LogEntryModifyMultiple.htm", {}},
        {"QSOsForm", item("main", "ReqShowQSOs"), "QSOsWindow.htm", {}},
        {"LookupForm", item("main", "ReqCBLookup"), "Callbooks.htm", {}},
        {"NodeForm", item("cluster", "ReqNode"), "Help.htm", {}},
        {"PktGetAddress", item("cluster", "ReqInternetConnect"), "Help.htm", {}},
        {"LayoutSelect", [] { LayoutSelect::ShowChooser(); }, "CustomQSLLAbels.htm", {}},
        {"LayoutEdit", [] { LayoutEdit::Open(QStringLiteral("Demo One QSO"), nullptr); }, "CustomQSLLAbels.htm", {}},
        {"SpotMapTimeEnv", item("map", "ReqOptTimes"), "PacketSpotDisplay.htm", {}},
        {"SpotMapBandsEnv", item("map", "ReqOptBands"), "PacketSpotDisplay.htm", {}},
        {"RigPanel", item("main", "ReqShowRigPanel"), "RigPanel.htm", {}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.window) + " " + row.page);
        if (row.helpButton) {
            const auto help = TryOpened(QLatin1String(row.window), row.answers, row.open, 0, QStringLiteral("Help"));
            ASSERT_TRUE(help.has_value());
            EXPECT_EQ(help->buttons, QStringList{QStringLiteral("Help")});
            EXPECT_EQ(help->help, QLatin1String(row.page)) << "Help";
        }
        const auto f1 = TryOpened(QLatin1String(row.window), row.answers, row.open, Qt::Key_F1);
        ASSERT_TRUE(f1.has_value());
        EXPECT_EQ(f1->help, QLatin1String(row.page)) << "F1";
    }
}
