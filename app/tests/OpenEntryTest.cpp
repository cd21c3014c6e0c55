// A new entry open in the composed program while the operator does something else: a station stored from
// either window's Station Info (a profile loaded included) becomes the station of the open entry where the
// operator has not typed, and keys typed while the entry waits for a slow rig reach its fields.

#include "app/tests/ComposedTavo.h"

#include "core/LogEntryDefaults.h"
#include "core/StationInfo.h"
#include "testsupport/ClusterSim.h"
#include "testsupport/FakeRadio.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class OpenEntry : public ComposedTavo {
protected:
    void TearDown() override
    {
        delete pending_;
        ComposedTavo::TearDown();
    }

    // Fixed defaults for every new entry, so that one call makes a QSO that can be stored.
    static void EntryDefaults()
    {
        TavoInfo& info = TavoInfo::Current();
        info.bLogApplyDefaults = true;
        info.bLogApplyStationInfoDefaults = true;
        LogEntryDefaults& d = *info.oLogDefaults;
        d.sDate = QStringLiteral("05/01/24");
        d.sTime = QStringLiteral("1200");
        d.sFreq = QStringLiteral("14.025");
        d.sMode = QStringLiteral("CW");
    }

    // Types into a field of the main window, key by key, over what it holds.
    void Type(const char* field, const QString& text)
    {
        QLineEdit* box = Main().Field(QString::fromLatin1(field));
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    // Types a call and stores the entry with Enter, as the operator does.
    void Log(const QString& call)
    {
        Type("CallText", call);
        QTest::keyClick(Main().Field(QStringLiteral("CallText")), Qt::Key_Return);
    }

    // Chooses Station Info in a window's menu; the station dialog gets the scripted answer (its boxes
    // "Name=value;..." then OK). With a profile, the dialog first loads it from its Profiles menu.
    void StationInfoChosen(QWidget* window, const QString& answer, const QString& profile = QString())
    {
        if (!profile.isEmpty()) {
            pending_ = new QTimer;
            QObject::connect(pending_, &QTimer::timeout, [this] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (w->objectName() == QLatin1String("StationInfoForm") && w->isVisible()) {
                        pending_->stop();
                        w->findChild<QAction*>(QStringLiteral("MenuProfileLoad"))->trigger();
                    }
                }
            });
            pending_->start(0);
        }
        scope.ui.PushText(answer);
        if (!profile.isEmpty())
            scope.ui.PushText(profile);
        window->findChild<QAction*>(QStringLiteral("ReqStationInfo"))->trigger();
    }

    // The stored QSOs, oldest first: call, own call and own grid.
    static QString Stored()
    {
        auto rows = TavoDB::Get().oLogDatabase->OpenRecordset(
            QStringLiteral("SELECT Tavo.Call, StationInfo.MyCall, StationInfo.MyGrid FROM Tavo LEFT JOIN StationInfo "
                           "ON StationInfo.InfoIndex = Tavo.InfoIndex ORDER BY Tavo.TavoIndex"),
            Dao::RecordsetType::Snapshot);
        QStringList lines;
        for (; !rows->IsEOF(); rows->MoveNext())
            lines << rows->Value(0).toString() + "|" + rows->Value(1).toString() + "|" + rows->Value(2).toString();
        return lines.join(QStringLiteral(" / "));
    }

    QString Shown(const char* field) { return Main().Field(QString::fromLatin1(field))->text(); }
    void Click(const char* button) { Main().findChild<QPushButton*>(QString::fromLatin1(button))->click(); }

    QTimer* pending_ = nullptr;
};

}  // namespace

// The operator's evening: a profile loaded in the main window's Station Info, a call typed into the
// cluster window's; the own grid typed into the entry stays, and a stored entry keeps its station.
TEST_F(OpenEntry, AStationStoredWhileAnEntryIsOpenIsTheStationOfThatEntry)
{
    ClusterSim sim;
    ASSERT_TRUE(Start());
    EntryDefaults();
    StationInfo& own = *TavoInfo::Current().oStationInfo;
    own.sMyCallsign = QStringLiteral("W1XYZ/P");
    own.sMyGrid = QStringLiteral("FN31pr");
    StationInfo home;
    home.sInfoName = QStringLiteral("Home");
    home.sMyCallsign = QStringLiteral("K1AAA");
    home.sMyGrid = QStringLiteral("FN42aa");
    ASSERT_TRUE(home.ProfileSave());
    ClusterWindowOpen(sim);
    ASSERT_TRUE(sim.WaitForClient());
    Main().activateWindow();

    Choose(QStringLiteral("ReqAddEntry"));
    Log(QStringLiteral("SP9AAA"));
    StationInfoChosen(&Main(), QString(), QStringLiteral("Home"));
    EXPECT_EQ(Shown("StationCallText") + " " + Shown("StationGridText"), "K1AAA FN42aa");
    Log(QStringLiteral("SP9BBB"));

    Type("StationGridText", QStringLiteral("JO90xx"));
    Click("CycleDisplay");  // the entry's frames shown in turn: it is the same new entry
    StationInfoChosen(Window(QStringLiteral("cluster")), QStringLiteral("Call=K2BBB"));
    EXPECT_EQ(Shown("StationCallText") + " " + Shown("StationGridText"), "K2BBB JO90xx");
    Log(QStringLiteral("SP9CCC"));
    EXPECT_EQ(Stored(), "SP9AAA|W1XYZ/P|FN31pr / SP9BBB|K1AAA|FN42aa / SP9CCC|K2BBB|JO90xx")
        << Boxes().join('\n').toStdString();
    EXPECT_EQ(Shown("StationGridText"), "FN42aa");  // the next entry starts from the station again

    // An entry being modified keeps the station it was stored with, also the last one added, whose own
    // call is the one the next new entry was given.
    Click("CommandCancel");  // "&Stop": the add mode ends
    int32_t last = 3;
    Main().ScrollTo(last);
    ASSERT_EQ(Shown("CallText"), "SP9CCC");
    Main().SetEditMode();
    StationInfoChosen(&Main(), QStringLiteral("Call=K3CCC"));
    EXPECT_EQ(Shown("StationCallText"), "K2BBB");

    // With the station defaults off, a new entry's station fields are the operator's.
    TavoInfo::Current().bLogApplyStationInfoDefaults = false;
    Click("CommandCancel");
    Choose(QStringLiteral("ReqAddEntry"));
    StationInfoChosen(&Main(), QStringLiteral("Call=K4DDD"));
    EXPECT_EQ(Shown("StationCallText"), "");
}

// Ctrl+A with the rig asked for the defaults, and a call typed at once: the rig answers after a second,
// and the call is in the entry afterwards, beside the rig's frequency and mode.
TEST_F(OpenEntry, KeysTypedWhileTheEntryWaitsForTheRigReachItsFields)
{
    FakeRadio radio;
    ASSERT_TRUE(radio.IsOpen());
    radio.WritePortMap(data.path(), 3);
    radio.On("IF;", "IF00014025000" + QByteArray(16, '0') + "3" + QByteArray(7, '0') + ";", 1200);
    ASSERT_TRUE(Start());
    EntryDefaults();
    TavoInfo& info = TavoInfo::Current();
    info.sRigType = QStringLiteral("Elecraft K2");
    info.iRigPort = 3;
    info.sRigBaud = QStringLiteral("38400");
    info.oLogDefaults->bUseRigFreq = info.oLogDefaults->bUseRigMode = true;
    info.oLogDefaults->sFreq.clear();
    info.oLogDefaults->sMode.clear();
    Main().activateWindow();
    QWidget* focus = Main().focusWidget() ? Main().focusWidget() : &Main();

    // The call is typed 0.3 s after Ctrl+A, while the rig has not answered.
    QTimer::singleShot(300, &Main(), [] {
        QWidget* target = LogForm::Loaded()->focusWidget() ? LogForm::Loaded()->focusWidget() : LogForm::Loaded();
        QTest::keyClicks(target, QStringLiteral("K5EEE"));
    });
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(Main().iLogMode, 8);
    EXPECT_EQ(Shown("CallText"), "K5EEE");
    EXPECT_EQ(Shown("FreqText") + " " + Shown("ModeText"), "14.025 CW");

    QTest::keyClick(Main().Field(QStringLiteral("CallText")), Qt::Key_Return);
    EXPECT_EQ(Stored(), "K5EEE|G4XYZ|") << Boxes().join('\n').toStdString();
}
