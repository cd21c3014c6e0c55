// Enter and Esc in the dialogs of the started program: Enter presses the button that the dialog names as
// its default, Esc the one it names as its cancel button, as a keyboard operator expects.

#include "app/tests/ComposedTavo.h"
#include "cluster/PktForm.h"
#include "core/MCommon.h"
#include "spots/SpotHistory.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <optional>

namespace {

// What a key or a click did in a dialog: the buttons it pressed (captions as read), whether the dialog
// closed and, for a dialog, how it ended (QDialog::Accepted, Rejected, or -1 while open).
struct Pressed {
    QStringList buttons;
    bool closed = false;
    int result = -1;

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
        KeyBackend keys;
        keys.target = QLatin1String(row.dialog);
        keys.key = key;
        keys.click = click;
        for (const QString& answer : row.answers)
            keys.Push(*Ui::Answer::Parse(answer));
        Ui::ScopedBackend scoped(keys);
        QWidget* window = Window(QLatin1String(row.window));
        if (!window)
            return std::nullopt;
        QAction* item = window->findChild<QAction*>(QLatin1String(row.item));
        if (!item)
            return std::nullopt;
        QList<QWidget*> before;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                before << w;
        item->trigger();
        QCoreApplication::processEvents();
        if (!keys.pressed) {
            // A window that is not run modally: the new one of that name.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->objectName() == QLatin1String(row.dialog) && !before.contains(w)) {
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
