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

// The address of every Save, in the order typed, and whether it makes a new connection: the same host
// and port written otherwise keep the connection the session has.
TEST_F(ClusterOptions, PacketOptionsSaveReconnectsOnlyWhenTheAddressChanged)
{
    ASSERT_TRUE(Start());
    ClusterSim sim;
    ClusterSim other;
    TestSupport::WriteBytes(DataPath(QStringLiteral("Home.nod")),
                            QStringLiteral("CONNECT 127.0.0.1 %1\r\n").arg(other.Port()).toLatin1());
    PktForm* cluster = ClusterUp(sim);
    ASSERT_NE(cluster, nullptr);
    ASSERT_TRUE(WaitFor([&] { return sim.Connections() == 1; }));

    const QString p = QString::number(sim.Port());
    const QString q = QString::number(other.Port());
    const struct Case {
        QString address;
        bool reconnects;
    } cases[] = {
        {QStringLiteral("127.0.0.1 ") + p, false},      // as stored
        {QStringLiteral("  127.0.0.1:") + p + QStringLiteral("  "), false},
        {QStringLiteral("[::ffff:127.0.0.1] ") + p, false},
        {QStringLiteral("localhost ") + p, true},       // a name is not the address it stands for
        {QStringLiteral("LocalHost:") + p, false},
        {QStringLiteral("localhost ") + q, true},       // another port
        {QStringLiteral("Home.nod"), true},             // a node file
        {QStringLiteral("home.NOD"), false},
        {QStringLiteral("127.0.0.1 ") + q, false},      // where the script's connection goes
    };
    int connections = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        connections += c.reconnects ? 1 : 0;
        PacketOptionsSave(*cluster, c.address);
        EXPECT_TRUE(WaitFor([&] { return sim.Connections() + other.Connections() >= connections && Connected(); }));
        QTest::qWait(100);  // a connection made where none should be has come in by now
        EXPECT_EQ(sim.Connections() + other.Connections(), connections);
    }
}
