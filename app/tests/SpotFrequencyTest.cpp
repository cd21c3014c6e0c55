// A spot's frequency reaches the radio and the log entry whole from whichever window the operator picks it
// in: the cluster window's pop-up tunes the radio and starts a log entry exactly as the spot history does,
// microwave spots included, and a radio whose frequency command cannot carry a spot refuses it by name at
// both. The windows offer to tune the radio only when one can be reached.

#include "app/tests/ComposedTavo.h"
#include "cluster/PktScreen.h"
#include "platform/Clock.h"
#include "spots/SpotHistory.h"
#include "spots/SpotHistoryModel.h"
#include "spots/SpotMap.h"
#include "spots/SpotMapObjects.h"
#include "spots/Spots.h"
#include "testsupport/FakeRadio.h"

#include <QAbstractButton>
#include <QTest>

namespace {

// Bytes written as hex pairs: "FE FE 7C E0".
QByteArray H(const char* hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

class SpotFrequency : public ComposedTavo {
protected:
    // Starts the program with the spot map and the spot history, a radio on port 3 and the cluster
    // window on sim, and sends the spots; true once the spot history holds them all.
    bool StartWithSpots(ClusterSim& sim, const QList<std::pair<const char*, const char*>>& spots)
    {
        OptionLines(QStringLiteral("Packet Window"),
                    QStringLiteral("PacketSpotDisplay=True\r\nPacketSpotHistoryDisplay=True"));
        radio.WritePortMap(data.path(), 3);
        if (!Start())
            return false;
        ClusterWindowOpen(sim);
        if (!sim.WaitForClient())
            return false;
        sim.Send("\r\n");
        const QByteArray hhmm = Clock::NowUtc().toString(QStringLiteral("hhmm")).toLatin1();
        for (const auto& [kHz, call] : spots)
            sim.Send("DX de W3LPL:  " + QByteArray(kHz).rightJustified(10, ' ') + "  " +
                     QByteArray(call).leftJustified(13, ' ') + QByteArray("CQ").leftJustified(31, ' ') + hhmm +
                     "Z\r\n");
        const int count = int(spots.size());
        scope.ui.ClearRecords();
        return WaitFor([this, count] { return History() && History()->Model().rowCount() == count; });
    }

    // The rig type on port 3; the rig port opens afresh.
    void RigUse(const QString& type, int port = 3)
    {
        TavoInfo& info = TavoInfo::Current();
        info.sRigType = type;
        info.iRigPort = port;
        info.sRigBaud = QStringLiteral("9600");
        RigPort::ResetCurrent();
    }

    static SpotHistory* History() { return dynamic_cast<SpotHistory*>(MSpotWindows::SpotHistory()); }

    // Where the word stands in the cluster window's spot line that holds the call (a point in the
    // window's text box); false when no line holds it.
    static bool ClusterWordAt(const QString& call, const QString& word, QPoint& on)
    {
        PktForm* form = PktForm::Loaded();
        const std::vector<PktScreen::Row> rows = form->Screen().Rows();
        const QFontMetrics metrics(form->findChild<QWidget*>(QStringLiteral("OutBox"))->font());
        for (size_t r = 0; r < rows.size(); ++r) {
            const int at = int(rows[r].text.indexOf(QLatin1Char(' ') + word + QLatin1Char(' ')));
            if (at < 0 || rows[r].slot == 0 || !rows[r].text.contains(QLatin1Char(' ') + call + QLatin1Char(' ')))
                continue;
            on = QPoint(metrics.horizontalAdvance(rows[r].text.left(at + 2)), int(r) * metrics.height() + 2);
            return true;
        }
        ADD_FAILURE() << "no line of the cluster window holds " << call.toStdString() << " " << word.toStdString();
        return false;
    }
    static QWidget* ClusterText() { return PktForm::Loaded()->findChild<QWidget*>(QStringLiteral("OutBox")); }

    // Right-clicks the call in the cluster window's line that holds it; the pop-up's lines shown are
    // returned, and item, when given, is chosen.
    QString ClusterPopup(const QString& call, const QString& item = QString())
    {
        QPoint on;
        if (!ClusterWordAt(call, call, on))
            return QString();
        if (!item.isEmpty())
            scope.ui.PushText(item);
        const int before = int(scope.ui.Records().size());
        QTest::mouseClick(ClusterText(), Qt::RightButton, Qt::NoModifier, on);
        return int(scope.ui.Records().size()) > before ? scope.ui.Records()[before].text : QString();
    }

    // The same in the spot history, on the call's row.
    QString HistoryPopup(const QString& call, const QString& item = QString())
    {
        SpotHistory* history = History();
        for (int row = 0; row < history->Model().rowCount(); ++row) {
            if (history->Model().Cell(row, SpotHistoryRows::ColCall).trimmed() != call)
                continue;
            if (!item.isEmpty())
                scope.ui.PushText(item);
            const int before = int(scope.ui.Records().size());
            history->PopupDisplay(row, SpotHistoryRows::ColCall);
            return int(scope.ui.Records().size()) > before ? scope.ui.Records()[before].text : QString();
        }
        ADD_FAILURE() << "no row of the spot history holds " << call.toStdString();
        return QString();
    }

    // The same on the spot map, with the pointer over the call's label.
    QString MapPopup(const QString& call)
    {
        auto* map = dynamic_cast<SpotMap*>(MSpotWindows::SpotMap());
        Spots& spots = SpotMapObjects::oSpots();
        for (int i = 1; i <= spots.Count(); ++i) {
            const SpotRef spot = spots.Item(i);
            if (spot->oAlert->sCallsign != call || spot->lSpotWidth <= 0)
                continue;
            map->MapMouseMove(spot->lSpotLeft + spot->lSpotWidth / 2.0, spot->lSpotTop + spot->lSpotHeight / 2.0);
            const int before = int(scope.ui.Records().size());
            map->PopupDisplay(QStringLiteral("Form"));
            return int(scope.ui.Records().size()) > before ? scope.ui.Records()[before].text : QString();
        }
        ADD_FAILURE() << "no label of the spot map shows " << call.toStdString();
        return QString();
    }

    // Each way a spot tunes the radio, by name: the pop-up menus' Set Rig, a double-click on the cluster
    // window's frequency and on the spot history's, and a double-click on the spot map's label. False when
    // the spot map shows no label for the spot (it shows the bands of its band set, HF at first).
    bool Door(const char* door, const QString& call, const QString& kHz)
    {
        const QString name = QString::fromLatin1(door);
        if (name == QLatin1String("cluster pop-up")) {
            ClusterPopup(call, QStringLiteral("ReqPopRig"));
        } else if (name == QLatin1String("history pop-up")) {
            HistoryPopup(call, QStringLiteral("ReqPopupRig"));
        } else if (name == QLatin1String("cluster double-click")) {
            QPoint on;
            if (ClusterWordAt(call, kHz, on))
                QTest::mouseDClick(ClusterText(), Qt::LeftButton, Qt::NoModifier, on);
        } else if (name == QLatin1String("history double-click")) {
            SpotHistory* history = History();
            for (int row = 0; row < history->Model().rowCount(); ++row)
                if (history->Model().Cell(row, SpotHistoryRows::ColCall).trimmed() == call)
                    history->GridDoubleClick(row, SpotHistoryRows::ColFrequency);
        } else {
            auto* map = dynamic_cast<SpotMap*>(MSpotWindows::SpotMap());
            Spots& spots = SpotMapObjects::oSpots();
            for (int i = 1; i <= spots.Count(); ++i) {
                const SpotRef spot = spots.Item(i);
                if (spot->oAlert->sCallsign == call && spot->lSpotWidth > 0) {
                    map->MapMouseMove(spot->lSpotLeft + spot->lSpotWidth / 2.0, spot->lSpotTop + spot->lSpotHeight / 2.0);
                    map->MapDoubleClick();
                    return true;
                }
            }
            return false;
        }
        return true;
    }

    // The boxes said since the last look, pop-up menus left out.
    QString Said() const
    {
        QStringList said;
        for (const Ui::Record& r : scope.ui.Records())
            if (r.style != Ui::KindMenu)
                said << r.text;
        return said.join(QLatin1Char('|'));
    }

    // What a choice did: the bytes the radio was sent and the boxes said.
    QString Tuned()
    {
        radio.WaitForBytes(1, 600);
        QTest::qWait(100);
        const QString what = QString::fromLatin1(radio.Received()) + QLatin1Char('|') + Said();
        radio.Clear();
        scope.ui.ClearRecords();
        return what;
    }

    // The log entry's frequency once a choice has started it; the entry is then given up.
    QString Logged()
    {
        const QString freq = Main().Field(QStringLiteral("FreqText"))->text() + QLatin1Char('|') + Said();
        Main().findChild<QAbstractButton*>(QStringLiteral("CommandCancel"))->click();
        scope.ui.ClearRecords();
        return freq;
    }

    FakeRadio radio;
};

}  // namespace

TEST_F(SpotFrequency, TheClusterPopupTunesAndLogsEverySpotAsTheSpotHistoryDoes)
{
    const struct {
        const char* kHz;
        const char* call;
        const char* kenwood;  // the frequency command of an 11-digit radio
        const char* freq;     // the log entry's Freq
    } spots[] = {
        {"10489540.0", "3Y0J", "FA10489540000;", "10489.540"},  // QO-100
        {"2320100.0", "QB1CM", "FA02320100000;", "2320.100"},   // 13 cm
        {"1296100.0", "QB2CM", "FA01296100000;", "1296.100"},   // 23 cm
        {"14025.7", "QB3HF", "FA00014025700;", "14.026"},
    };
    ClusterSim sim;
    QList<std::pair<const char*, const char*>> lines;
    for (const auto& s : spots)
        lines.append(std::make_pair(s.kHz, s.call));
    ASSERT_TRUE(StartWithSpots(sim, lines)) << Boxes().join('\n').toStdString();

    for (const char* type : {"Kenwood TS-590", "Yaesu FT-950"}) {
        RigUse(QString::fromLatin1(type));
        for (const auto& s : spots) {
            SCOPED_TRACE(std::string(type) + " " + s.kHz);
            const QString call = QString::fromLatin1(s.call);
            ClusterPopup(call, QStringLiteral("ReqPopRig"));
            const QString fromCluster = Tuned();
            HistoryPopup(call, QStringLiteral("ReqPopupRig"));
            const QString fromHistory = Tuned();
            EXPECT_EQ(fromCluster, fromHistory);
            // An 11-digit field carries every spot (to a model whose range is not known); an 8-digit one
            // only those below 100 MHz, and it names the others with its own limit.
            if (QByteArray(type).startsWith("Kenwood")) {
                EXPECT_TRUE(fromHistory.startsWith(QLatin1String(s.kenwood))) << fromHistory.toStdString();
            } else if (QByteArray(s.kHz).size() > 8) {
                EXPECT_TRUE(fromHistory.endsWith(QStringLiteral("Can't set rig frequency %1 MHz: the rig's frequency "
                                                                "command carries at most 99.999999 MHz.")
                                                     .arg(QLatin1String(s.freq))))
                    << fromHistory.toStdString();
            }

            ClusterPopup(call, QStringLiteral("ReqPopAddLog"));
            const QString loggedFromCluster = Logged();
            HistoryPopup(call, QStringLiteral("ReqPopupStartLogEntry"));
            EXPECT_EQ(loggedFromCluster, Logged());
            EXPECT_EQ(loggedFromCluster, QLatin1String(s.freq) + QLatin1Char('|'));
        }
    }
}

// "Set Rig to" stands in the cluster window's pop-up, the spot map's and the spot history's alike, and
// only where a rig can be reached: through the rig server, or a rig type on a serial port.
TEST_F(SpotFrequency, EveryWindowOffersToTuneTheRigOnlyWhenOneCanBeReached)
{
    ClusterSim sim;
    ASSERT_TRUE(StartWithSpots(sim, {{"14025.7", "QB3HF"}})) << Boxes().join('\n').toStdString();
    const struct {
        const char* type;
        int port;
        const char* via;
        bool offered;
    } cases[] = {
        {"Kenwood TS-2000", 3, "Brevon", true},
        {"Kenwood TS-2000", 0, "Brevon", false},
        {"", 3, "Brevon", false},
        {"", 0, "OmniRig1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " port " + std::to_string(c.port) + " " + c.via);
        RigUse(QString::fromLatin1(c.type), c.port);
        TavoInfo::Current().sRigVia = QString::fromLatin1(c.via);
        EXPECT_EQ(ClusterPopup(QStringLiteral("QB3HF")).contains(QLatin1String("Set Rig to")), c.offered);
        EXPECT_EQ(MapPopup(QStringLiteral("QB3HF")).contains(QLatin1String("Set Rig to")), c.offered);
        EXPECT_EQ(HistoryPopup(QStringLiteral("QB3HF")).contains(QLatin1String("Set Rig to")), c.offered);
    }
    TavoInfo::Current().sRigVia.clear();
}

// A spot the radio cannot tune is refused before anything is sent, at every door that tunes the radio from a
// spot, in the words a reading there is refused with; a model whose range is not known keeps the rule of
// what its frequency command carries.
TEST_F(SpotFrequency, EveryDoorRefusesASpotTheModelCannotTune)
{
    const struct {
        const char* kHz;
        const char* call;
    } spots[] = {{"10489540.0", "3Y0J"}, {"2320100.0", "QB1CM"}, {"145500.0", "QB2VH"}, {"14025.7", "QB3HF"}};
    const QString ts2000 = "Can't set rig frequency: %1 MHz is outside what the TS-2000 tunes (0.03-60, 118-174, "
                           "220-512, 1240-1300 MHz).";
    const QString carries = "Can't set rig frequency %1 MHz: the rig's frequency command carries at most %2 MHz.";
    const struct {
        const char* type;
        QList<QByteArray> sent;  // the frequency command of each spot, or empty where it is refused
        QStringList refused;     // the refusal of each spot
        int modeBytes;           // the length of the mode command that comes with a frequency
    } models[] = {
        {"Kenwood TS-2000",
         {{}, {}, "FA00145500000;", "FA00014025700;"},
         {ts2000.arg("10489.540"), ts2000.arg("2320.100"), "", ""},
         4},
        {"Icom IC-9100",
         {{}, {}, H("FE FE 7C E0 05 00 00 50 45 01 FD"), H("FE FE 7C E0 05 00 57 02 14 00 FD")},
         {carries.arg("10489.540", "9999.999999"),
          "Can't set rig frequency: 2320.100 MHz is outside what the IC-9100 tunes (0.03-60, 136-174, 420-480, "
          "1240-1320 MHz).",
          "", ""},
         7},
        {"Yaesu FT-817",
         {{}, {}, H("14 55 00 00 01"), H("01 40 25 70 01")},
         {carries.arg("10489.540", "999.99999"), carries.arg("2320.100", "999.99999"), "", ""},
         5},
        {"Elecraft K3", {"FA10489540000;", "FA02320100000;", "FA00145500000;", "FA00014025700;"}, {"", "", "", ""}, 4},
    };
    ClusterSim sim;
    QList<std::pair<const char*, const char*>> lines;
    for (const auto& spot : spots)
        lines.append(std::make_pair(spot.kHz, spot.call));
    ASSERT_TRUE(StartWithSpots(sim, lines)) << Boxes().join('\n').toStdString();
    TavoInfo::Current().sRigAddress = QStringLiteral("7C");
    for (const auto& m : models) {
        RigUse(QString::fromLatin1(m.type));
        // The IC-9100 acknowledges every set.
        radio.ClearRules();
        for (int mode = 0; mode <= 6; ++mode)
            radio.On(H("FE FE 7C E0 06") + char(mode) + char(0xFD), H("FE FE E0 7C FB FD"));
        for (const QByteArray& command : m.sent)
            if (command.startsWith(H("FE FE")))
                radio.On(command, H("FE FE E0 7C FB FD"));
        for (int i = 0; i < 4; ++i) {
            for (const char* door :
                 {"cluster pop-up", "cluster double-click", "history pop-up", "history double-click", "spot map"}) {
                SCOPED_TRACE(std::string(m.type) + " " + spots[i].kHz + " " + door);
                radio.Clear();
                scope.ui.ClearRecords();
                if (!Door(door, QString::fromLatin1(spots[i].call), QString::fromLatin1(spots[i].kHz))) {
                    EXPECT_NE(i, 3) << "the spot map shows the HF spot";
                    continue;
                }
                if (m.sent[i].isEmpty()) {
                    QTest::qWait(50);  // nothing is to come: a byte sent wrongly would show
                    EXPECT_EQ(radio.Received(), QByteArray());
                    EXPECT_EQ(Said(), m.refused[i]);
                } else {
                    // The whole set: the frequency command and the mode command with it.
                    EXPECT_TRUE(WaitFor([&] {
                        return radio.Received().contains(m.sent[i]) &&
                               radio.Received().size() >= m.sent[i].size() + m.modeBytes;
                    })) << radio.Received().toHex(' ').toStdString();
                    EXPECT_EQ(radio.Received().size(), m.sent[i].size() + m.modeBytes);
                    EXPECT_EQ(Said(), QString());
                }
            }
        }
    }
    TavoInfo::Current().sRigAddress.clear();
}
