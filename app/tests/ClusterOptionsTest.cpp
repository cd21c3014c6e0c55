// The cluster window's option dialogs in the started program, opened from that window's own menus: what
// they store reaches the window and its connection as they stand.

#include "app/tests/ComposedTavo.h"
#include "cluster/PktForm.h"
#include "cluster/PktInternet.h"
#include "spots/PktEnv.h"
#include "testsupport/ClusterSim.h"

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// The scripted Ui, which first works the dialog of a name as the operator would (buttons pressed,
// entries typed) when it comes up, and then answers it.
class Operator : public Ui::ScriptedBackend {
public:
    QString dialogName;
    std::function<void(QDialog&)> work;

    int RunModal(QDialog& dialog, const std::function<void(const QString&)>& applyText) override
    {
        if (dialog.objectName() == dialogName && work)
            work(dialog);
        return ScriptedBackend::RunModal(dialog, applyText);
    }
};

}  // namespace

class ClusterOptions : public ComposedTavo {
protected:
    static bool Connected()
    {
        int state = 0, in = 0, out = 0;
        PktInternet::Current().GetStatus(state, in, out);
        return state == 3;
    }

    // Opens the cluster window on sim and waits until it is connected.
    PktForm* ClusterUp(const ClusterSim& sim)
    {
        ClusterWindowOpen(sim);
        return WaitFor([] { return Connected() && PktForm::Loaded(); }) ? PktForm::Loaded() : nullptr;
    }

    // Packet Options from the cluster window's menu: the address typed on the port tab, then Save.
    static void PacketOptionsSave(PktForm& cluster, const QString& address)
    {
        Operator ui;
        ui.dialogName = QStringLiteral("PktEnv");
        ui.work = [&](QDialog& dialog) {
            dialog.findChild<QRadioButton*>(QStringLiteral("OptionInternet"))->setChecked(true);
            dialog.findChild<QLineEdit*>(QStringLiteral("INetAddress"))->setText(address);
        };
        ui.PushOK();
        Ui::ScopedBackend scoped(ui);
        cluster.findChild<QAction*>(QStringLiteral("ReqOptsPacket"))->trigger();
        EXPECT_EQ(ui.PendingAnswers(), 0);
        EXPECT_EQ(ui.Records().size(), 1) << qPrintable(ui.Texts().join('\n'));
    }
};

TEST_F(ClusterOptions, ColoursSavedFromTheClusterWindowRecolourTheTextItShows)
{
    ASSERT_TRUE(Start());
    ClusterSim sim;
    PktForm* cluster = ClusterUp(sim);
    ASSERT_NE(cluster, nullptr);
    sim.Send("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW\r\n");
    ASSERT_TRUE(WaitFor([] { return HistoryShows("WWWWWWWWWW"); }));

    // Red text on yellow, chosen with the dialog's two packet buttons, then Save.
    Operator ui;
    ui.dialogName = QStringLiteral("ColorEnv");
    ui.work = [](QDialog& dialog) {
        dialog.findChild<QPushButton*>(QStringLiteral("CmdPktText"))->click();
        dialog.findChild<QPushButton*>(QStringLiteral("CmdPktBack"))->click();
    };
    ui.PushText(QStringLiteral("&H0000FF"));
    ui.PushText(QStringLiteral("&H00FFFF"));
    ui.PushOK();
    {
        Ui::ScopedBackend scoped(ui);
        cluster->findChild<QAction*>(QStringLiteral("ReqColor"))->trigger();
    }
    EXPECT_EQ(ui.PendingAnswers(), 0);

    QWidget* outBox = cluster->findChild<QWidget*>(QStringLiteral("OutBox"));
    ASSERT_NE(outBox, nullptr);
    const QImage shown = outBox->grab().toImage();
    ASSERT_FALSE(shown.isNull());
    int red = 0, yellow = 0, other = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                ++red;
            else if (c == QColor(255, 255, 0))
                ++yellow;
            else
                ++other;
        }
    EXPECT_GT(red, 0) << "no text in the new text colour";
    EXPECT_GT(yellow, shown.width() * shown.height() / 2) << "the background is not the new one";
}
