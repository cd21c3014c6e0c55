// A new entry open in the composed program while the operator does something else: a station stored from
// either window's Station Info (a profile loaded included) becomes the station of the open entry where the
// operator has not typed, and keys typed while the entry waits for a slow rig, or for one that does not
// answer at all and the box that says so, or while a print waits for a print server that does not answer
// and the box that says so, reach its fields; a field clicked while the next entry waits for the rig takes
// what is typed after the click, and letters typed as a question about the country of the entry comes up
// are shown after it.

#include "app/tests/ComposedTavo.h"

#include "callbook/tests/FakeHttpServer.h"
#include "core/LogEntryDefaults.h"
#include "core/StationInfo.h"
#include "logdb/LogEntry.h"
#include "platform/KeysHeld.h"
#include "platform/PrintSystem.h"
#include "platform/QtUi.h"
#include "spots/SpotActions.h"
#include "testsupport/BoxWatch.h"
#include "testsupport/ClusterSim.h"
#include "testsupport/FakePrintServer.h"
#include "testsupport/FakeRadio.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <optional>

namespace {

// The rig's answer to "IF;": 14.025 MHz, CW.
const QByteArray kIF14025CW = "IF00014025000" + QByteArray(16, '0') + "3" + QByteArray(7, '0') + ";";

class OpenEntry : public ComposedTavo {
protected:
    void TearDown() override
    {
        delete pending_;
        ComposedTavo::TearDown();
    }

    // Types into a field of the main window, key by key, over what it holds.
    void Type(const char* field, const QString& text)
    {
        QLineEdit* box = Main().Field(QString::fromLatin1(field));
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    // The rig on port 3 (the fake radio's), asked for the frequency and mode of every new entry.
    static void RigDefaults()
    {
        TavoInfo& info = TavoInfo::Current();
        info.sRigType = QStringLiteral("Elecraft K2");
        info.iRigPort = 3;
        info.sRigBaud = QStringLiteral("38400");
        info.oLogDefaults->bUseRigFreq = info.oLogDefaults->bUseRigMode = true;
        info.oLogDefaults->sFreq.clear();
        info.oLogDefaults->sMode.clear();
    }

    // Keys typed into the main window's focus field after ms, as the operator types on.
    static void TypeLater(int ms, const QString& text)
    {
        QTimer::singleShot(ms, LogForm::Loaded(), [text] {
            QWidget* target = LogForm::Loaded()->focusWidget() ? LogForm::Loaded()->focusWidget() : LogForm::Loaded();
            QTest::keyClicks(target, text);
        });
    }

    // Every message box stands as the program's real one does: it comes up over the window and takes the
    // focus, the operator, once he has seen it, types text at it and then answers it with Return. A box that
    // did not take the Return fails the test within seconds.
    void BoxesStand(const QString& typedAtBox)
    {
        scope.ui.atBox = [typedAtBox](const QString& title, const QString& text) {
            QTimer::singleShot(KeysHeld::kReactMs + 300, [typedAtBox] {
                QWidget* box = QApplication::activeModalWidget();
                QWidget* target = box && box->focusWidget() ? box->focusWidget() : box;
                if (!target)
                    return;
                TestSupport::FailIfStillStanding(box);  // a Return held from it would leave it standing
                QTest::keyClicks(target, typedAtBox);
                QTest::keyClick(target, Qt::Key_Return);
            });
            Ui::QtBackend().MessageBox(text, Ui::Exclamation, title);
        };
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
    radio.On("IF;", kIF14025CW, 1200);
    ASSERT_TRUE(Start());
    EntryDefaults();
    RigDefaults();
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

// Ctrl+A, and a call with Return typed at once while the rig takes a second to answer: the QSO is stored
// once the new entry stands, and Stop selects it as the first of the run's new entries.
TEST_F(OpenEntry, AQSOStoredByKeysTypedWhileAddingStartsIsSelectedWithTheRun)
{
    FakeRadio radio;
    ASSERT_TRUE(radio.IsOpen());
    radio.WritePortMap(data.path(), 3);
    radio.On("IF;", kIF14025CW, 1200);
    ASSERT_TRUE(Start(2));
    EntryDefaults();
    RigDefaults();
    ASSERT_TRUE(TavoInfo::Current().bLogAutoSelect);
    Main().activateWindow();

    TypeLater(300, QStringLiteral("K5EEE\r"));
    Choose(QStringLiteral("ReqAddEntry"));
    ASSERT_EQ(Main().iLogMode, 8);
    EXPECT_EQ(Stored().section(QStringLiteral(" / "), -1), "K5EEE|G4XYZ|");
    Click("CommandCancel");  // "&Stop"
    EXPECT_EQ(LogForm::MainSelection().lRecordMax, 1);
    EXPECT_EQ(Shown("CallText"), "K5EEE");
}

// The rig stops answering, and the operator types on while the new entry waits for it (about 4 s) and
// while the box that says so stands: what was typed is in the entry after the box, in its order, and the
// window has the focus again. A new entry after a save, and one started from a spot, whose call,
// frequency and mode the typing follows.
TEST_F(OpenEntry, KeysTypedWhileTheEntryWaitsForARigThatDoesNotAnswerReachItsFields)
{
    struct Row {
        bool fromSpot;
        QString typedWhileWaiting;
        QString typedAtBox;
        const char* field;
        QString shown;
    };
    const Row rows[] = {
        {false, QStringLiteral("K7STU"), QStringLiteral("/P"), "CallText", QStringLiteral("K7STU/P")},
        {true, QStringLiteral("57"), QStringLiteral("9"), "RSTOutText", QStringLiteral("579")},
    };
    FakeRadio radio;
    ASSERT_TRUE(radio.IsOpen());
    radio.WritePortMap(data.path(), 3);
    ASSERT_TRUE(Start());
    EntryDefaults();
    RigDefaults();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fromSpot ? "from a spot" : "after a save");
        Click("CommandCancel");  // back to browsing
        radio.On("IF;", kIF14025CW);
        Main().activateWindow();
        QCoreApplication::processEvents();
        ASSERT_TRUE(Main().isActiveWindow());
        scope.ui.ClearRecords();
        if (!row.fromSpot) {
            Choose(QStringLiteral("ReqAddEntry"));
            ASSERT_EQ(Shown("FreqText") + " " + Shown("ModeText"), "14.025 CW");
            Type("CallText", QStringLiteral("K5EEE"));
        }

        radio.ClearRules();  // switched off
        BoxesStand(row.typedAtBox);
        TypeLater(600, row.typedWhileWaiting);
        if (row.fromSpot)
            SpotActions().StartLogEntry(QStringLiteral("DL1ABC"), 14025000, QStringLiteral("CW"));
        else
            QTest::keyClick(Main().Field(QStringLiteral("CallText")), Qt::Key_Return);
        scope.ui.atBox = nullptr;

        EXPECT_EQ(Boxes(), QStringList{"No response from rig."});
        EXPECT_EQ(Shown(row.field), row.shown);
        EXPECT_TRUE(WaitFor([this] { return QApplication::activeWindow() == &Main(); }));
        if (row.fromSpot)
            EXPECT_EQ(Shown("CallText") + " " + Shown("FreqText") + " " + Shown("ModeText"), "DL1ABC 14.025 CW");
        else
            EXPECT_EQ(Shown("FreqText") + " " + Shown("ModeText"), " ");  // nothing the rig did not say
    }
    EXPECT_EQ(Stored(), "K5EEE|G4XYZ|") << Boxes().join('\n').toStdString();
}

// Ctrl+P with a print server that takes the connection and never answers: the print waits for it a second
// and a half and then says that it cannot print, in a box that a busy window manager gives the keyboard
// half a second after it came up. The call the operator types on meanwhile, a key at a time through the
// window system, before the box has the keyboard and at it, is in the entry's Call field after the box,
// whole and in order; none of it went to the box. The print server's watchdog is armed for the test's
// own wait, which only a fault makes long.
TEST_F(OpenEntry, KeysTypedWhileAPrintWaitsForASilentPrintServerReachTheCallField)
{
    constexpr int kWaitMs = 30000;
    ASSERT_TRUE(Start());
    EntryDefaults();
    TestSupport::FakePrintServer server(TestSupport::FakePrintServer::Silence::Everything);
    const PrintSystem::ScopedBackend real(PrintSystem::Server());
    Printer::Reset();  // the print server's default queue, as on a machine with a printer
    Main().activateWindow();
    ASSERT_TRUE(WaitFor([this] { return Main().isActiveWindow(); }));
    Choose(QStringLiteral("ReqAddEntry"));
    ASSERT_EQ(Main().focusWidget(), Main().Field(QStringLiteral("CallText")));

    TestSupport::BoxesComeUpAndAreAnsweredLater(scope.ui, 500, 2000);
    server.WatchFor(std::chrono::milliseconds(kWaitMs));
    QTimer::singleShot(0, [] { TestSupport::PressInKeyboardWindow(Qt::Key_P, Qt::ControlModifier); });
    const TestSupport::TypedAroundBoxes met =
        TestSupport::TypeAKeyAtATime(QStringLiteral("K1ABC"), 200, [] { return true; }, kWaitMs);
    scope.ui.atBox = nullptr;

    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_TRUE(Boxes()[0].startsWith("Can't print Log Window.")) << Boxes()[0].toStdString();
    EXPECT_GE(met.beforeBoxHadKeyboard, 1) << "keys came before the box had the keyboard";
    EXPECT_GE(met.atBox, 1) << "keys came at the box";
    EXPECT_EQ(Shown("CallText"), "K1ABC");
    EXPECT_FALSE(server.LetGo());
}

// A box comes up while the operator types on, and a window manager busy for a second holds what he types
// as the box appears and then hands it to the box, which has the keyboard: the callbook's failure after
// Ctrl+F in Notes (a slow service that serves a web page), a print's after Ctrl+P (a print server that
// does not answer), the rig's after Ctrl+A (a rig that does not answer). None of those keys, blanks and a
// Return among them, answers the box: it stands until the Return typed once it was seen, and every key
// reaches the field after it, in order; the Return stores the entry.
TEST_F(OpenEntry, KeysTypedBeforeABoxIsSeenReachTheFieldAfterIt)
{
    constexpr int kWaitMs = 30000;
    constexpr int kGiveMs = 1000;
    FakeHttpServer callbook;
    callbook.handler = [](const QString&) {
        FakeHttpServer::Reply page = FakeHttpServer::Xml(FakeHttpServer::kHtmlPage);
        page.afterMs = 800;
        return page;
    };
    OptionLines(QStringLiteral("Callbook"),
                QStringLiteral("CallbookType=QV5ZK-XML\r\nCallbookQV5ZKAddress=") + callbook.Address());
    FakeRadio radio;  // switched off
    ASSERT_TRUE(radio.IsOpen());
    radio.WritePortMap(data.path(), 3);
    ASSERT_TRUE(Start());
    EntryDefaults();

    enum class Box { Callbook, Print, Rig };
    const struct {
        const char* what;
        Box box;
        const char* field;
        const char* typedWhileWaiting;
        const char* typedAsItComes;
        const char* shown;  // in the field after the box; empty where the Return stored the entry
    } rows[] = {
        {"callbook", Box::Callbook, "NotesText", "Hello", " there", "Hello there"},
        {"print", Box::Print, "CallText", "K1A", "BC\r", ""},
        {"rig", Box::Rig, "CallText", "K5B", " BB", "K5B BB"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Click("CommandCancel");  // back to browsing
        std::optional<TestSupport::FakePrintServer> printServer;
        std::optional<PrintSystem::ScopedBackend> real;
        int shortcut = Qt::Key_A;
        switch (row.box) {
        case Box::Callbook:
            Choose(QStringLiteral("ReqAddEntry"));
            Type("CallText", QStringLiteral("W1ABC"));
            Main().Field(QStringLiteral("NotesText"))->setFocus();
            shortcut = Qt::Key_F;
            break;
        case Box::Print:
            printServer.emplace(TestSupport::FakePrintServer::Silence::Everything);
            real.emplace(PrintSystem::Server());
            Printer::Reset();
            // The question the printer asked as it was made is over: the print waits for the server anew.
            QTest::qWait(2500);
            Choose(QStringLiteral("ReqAddEntry"));
            shortcut = Qt::Key_P;
            break;
        case Box::Rig:
            RigDefaults();
            break;
        }
        Main().activateWindow();
        ASSERT_TRUE(WaitFor([this] { return Main().isActiveWindow(); }));
        scope.ui.ClearRecords();

        int standing = 0;
        TestSupport::BoxesComeUpAndAreAnsweredLater(scope.ui, kGiveMs, kGiveMs + 400,
                                                    TestSupport::BusyWindowManager::KeysHeld,
                                                    QString::fromLatin1(row.typedAsItComes), &standing);
        if (printServer)
            printServer->WatchFor(std::chrono::milliseconds(kWaitMs));
        bool done = false;
        QTimer::singleShot(0, &Main(), [shortcut, &done] {
            TestSupport::PressInKeyboardWindow(shortcut, Qt::ControlModifier);
            done = true;
        });
        QTimer::singleShot(200, &Main(),
                           [&row] { TestSupport::TypeIntoKeyboardWindow(QString::fromLatin1(row.typedWhileWaiting)); });
        EXPECT_TRUE(WaitFor([&done] { return done && !QApplication::activeModalWidget(); }, kWaitMs));
        scope.ui.atBox = nullptr;

        EXPECT_EQ(Boxes().size(), 1) << Boxes().join('\n').toStdString();
        EXPECT_EQ(standing, 1) << "the box stood until the key typed once it was seen";
        if (*row.shown) {
            EXPECT_EQ(Shown(row.field).toStdString(), row.shown);
        }
        if (printServer) {
            EXPECT_FALSE(printServer->LetGo());
        }
    }
    EXPECT_EQ(Stored().toStdString(), "K1ABC|G4XYZ|") << Boxes().join('\n').toStdString();
}

// The operator logs at contest pace: the call, the exchange in Test In, Return there, and the next call at
// once, while the new entry asks a Kenwood-style rig for its frequency and mode (its pauses make that about
// half a second); then he clicks into Test In and types the exchange. Wherever the click falls (before the
// rig is asked, while it answers, just after its reply, after the wait), the call is in Call and the
// exchange in Test In, no other field changed, and Return stores them so. Tab in place of the click goes
// in its turn too.
TEST_F(OpenEntry, AFieldClickedWhileTheNextEntryWaitsForTheRigTakesTheTypingAfterIt)
{
    constexpr int kReplyMs = 300;
    FakeRadio radio;
    ASSERT_TRUE(radio.IsOpen());
    radio.WritePortMap(data.path(), 3);
    radio.On("IF;", kIF14025CW, kReplyMs);
    OptionLines(QStringLiteral("Log Window"), QStringLiteral("LogShowContest=True"));
    ASSERT_TRUE(Start());
    EntryDefaults();
    RigDefaults();
    TavoInfo::Current().sRigType = QStringLiteral("Kenwood TS-2000");
    Main().activateWindow();
    ASSERT_TRUE(WaitFor([this] { return Main().isActiveWindow(); }));
    Choose(QStringLiteral("ReqAddEntry"));
    ASSERT_EQ(Main().iLogMode, 8);
    ASSERT_EQ(Shown("FreqText") + " " + Shown("ModeText"), "14.025 CW");

    // A new entry's fields as the defaults leave them, and the field Tab leads to from the call.
    auto key = [](const QLineEdit* field) { return field->objectName() + field->property("index").toString(); };
    QMap<QString, QString> fresh;
    for (const QLineEdit* field : Main().Fields())
        fresh[key(field)] = field->text();
    QLineEdit* call = Main().Field(QStringLiteral("CallText"));
    call->setFocus();
    QTest::keyClick(call, Qt::Key_Tab);
    auto* tabbed = qobject_cast<QLineEdit*>(Main().focusWidget());
    ASSERT_TRUE(tabbed && Main().Fields().contains(tabbed));

    enum class Moment { BeforeQuery, DuringQuery, AfterReply, AfterWait };
    const struct {
        const char* what;
        Moment moment;
        bool tab;  // Tab in place of the click
    } rows[] = {
        {"clicked before the rig is asked", Moment::BeforeQuery, false},
        {"clicked while the rig answers", Moment::DuringQuery, false},
        {"clicked just after the rig's reply", Moment::AfterReply, false},
        {"clicked after the wait", Moment::AfterWait, false},
        {"Tab while the rig answers", Moment::DuringQuery, true},
    };
    QStringList stored;
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QString before = QStringLiteral("K%1AA").arg(++n);
        Type("CallText", before);
        Type("ContestInText", QStringLiteral("11"));
        stored << before + "|11";
        QLineEdit* exchange = row.tab ? tabbed : Main().Field(QStringLiteral("ContestInText"));
        const auto move = [this, &row, exchange] {
            if (row.tab)
                TestSupport::PressInKeyboardWindow(Qt::Key_Tab);
            else
                QTest::mouseClick(Main().windowHandle(), Qt::LeftButton, {},
                                  exchange->mapTo(&Main(), exchange->rect().center()));
        };

        // The next call is typed at once; the move and the exchange when the row's moment has come, which
        // the radio's traffic tells.
        radio.Clear();
        QElapsedTimer since;
        since.start();
        bool accepting = true;
        bool atMoment = false;
        bool inWait = false;
        int step = 0;
        QTimer operatorAtWork;
        QObject::connect(&operatorAtWork, &QTimer::timeout, [&] {
            if (step == 0) {
                TestSupport::TypeIntoKeyboardWindow(QStringLiteral("DL1AB"));
                step = 1;
            }
            const int asked = int(radio.Received().indexOf("IF;"));
            const qint64 replied = asked < 0 ? -1 : radio.ReceivedAt(asked) + kReplyMs;
            switch (row.moment) {
            case Moment::BeforeQuery: atMoment = asked < 0; break;
            case Moment::DuringQuery:
                if (asked < 0)
                    return;
                atMoment = since.elapsed() < replied;
                break;
            case Moment::AfterReply:
                if (asked < 0 || since.elapsed() < replied + 20)
                    return;
                atMoment = true;
                break;
            case Moment::AfterWait: break;
            }
            inWait = accepting;
            move();
            TestSupport::TypeIntoKeyboardWindow(QStringLiteral("22"));
            operatorAtWork.stop();
        });
        if (row.moment != Moment::AfterWait)
            operatorAtWork.start(5);
        TestSupport::PressInKeyboardWindow(Qt::Key_Return);
        accepting = false;
        operatorAtWork.stop();
        if (row.moment == Moment::AfterWait) {
            atMoment = true;
            TestSupport::TypeIntoKeyboardWindow(QStringLiteral("DL1AB"));
            move();
            TestSupport::TypeIntoKeyboardWindow(QStringLiteral("22"));
        }

        EXPECT_TRUE(atMoment) << "the move fell at the moment of the row";
        EXPECT_EQ(inWait, row.moment != Moment::AfterWait);
        EXPECT_EQ(Shown("CallText").toStdString(), "DL1AB");
        EXPECT_EQ(exchange->text().toStdString(), "22");
        EXPECT_EQ(Main().focusWidget(), exchange);
        for (const QLineEdit* field : Main().Fields()) {
            if (field != call && field != exchange) {
                EXPECT_EQ(field->text(), fresh.value(key(field))) << key(field).toStdString();
            }
        }
        if (row.tab) {
            // The entry is put right as the operator would, the exchange where it belongs.
            exchange->setText(fresh.value(key(exchange)));
            Main().Field(QStringLiteral("ContestInText"))->setText(QStringLiteral("22"));
        }
        QTest::keyClick(call, Qt::Key_Return);
        stored << "DL1AB|22";
    }
    EXPECT_EQ(TestSupport::Rows(*TavoDB::Get().oLogDatabase, "SELECT Call, ContestIn FROM Tavo ORDER BY TavoIndex"),
              stored.join(QStringLiteral(" / ")))
        << Boxes().join('\n').toStdString();
}

// Return on an entry that a box stops, and the next call typed at once, 0.05 s or 0.3 s later, as the box
// comes up: " Q1XYZ - Can't guess country" for a call the prefix file cannot place, the note on an unknown
// mode. After Esc the field the checks marked has the focus (Prefix, Mode) and shows what he typed, whole
// and in order, for him to see and decide; the call is as he typed it, and nothing is stored.
TEST_F(OpenEntry, LettersTypedAsABoxComesUpAtReturnAreShownAfterIt)
{
    ASSERT_TRUE(Start());
    EntryDefaults();
    scope.ui.modal = [](QDialog& dialog, const std::function<void(const QString&)>& applyText) {
        return Ui::QtBackend().RunModal(dialog, applyText);
    };
    scope.ui.standing = [](const QString& title, const QString& text, int style) {
        return Ui::QtBackend().MessageBox(text, style, title);
    };
    const struct {
        const char* call;
        const char* mode;
        int typedMs;
        const char* box;
        const char* marked;
        const char* shown;
    } rows[] = {
        {"Q1XYZ", "CW", 50, " Q1XYZ - Can't guess country", "PrefixText", "DL1BAD"},
        {"Q1XYZ", "CW", 300, " Q1XYZ - Can't guess country", "PrefixText", "DL1BAD"},
        {"DL1AB", "ZZ", 50, "Invalid Mode", "ModeText", "ZZDL1BAD"},
        {"DL1AB", "ZZ", 300, "Invalid Mode", "ModeText", "ZZDL1BAD"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.box) + ", typed at " + std::to_string(row.typedMs) + " ms");
        Click("CommandCancel");  // back to browsing
        Choose(QStringLiteral("ReqAddEntry"));
        ASSERT_EQ(Main().iLogMode, 8);
        LogEntry::Main().bInvalidModeShown = false;  // the note on modes comes once for an entry
        Type("ModeText", QString::fromLatin1(row.mode));
        Type("CallText", QString::fromLatin1(row.call));
        Main().activateWindow();
        ASSERT_TRUE(WaitFor([this] { return Main().isActiveWindow(); }));

        QString asked;
        QObject timers;  // they go with the row
        QTimer::singleShot(row.typedMs, &timers, [] { TestSupport::TypeIntoKeyboardWindow(QStringLiteral("DL1BAD")); });
        QTimer::singleShot(row.typedMs + KeysHeld::kReactMs + 500, &timers, [&asked] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box)
                return;
            asked = box->windowTitle();
            TestSupport::FailIfStillStanding(box);  // an Esc held from it would leave it standing
            TestSupport::PressInKeyboardWindow(Qt::Key_Escape);
        });
        TestSupport::PressInKeyboardWindow(Qt::Key_Return);

        EXPECT_EQ(asked.toStdString(), row.box);
        EXPECT_EQ(Main().focusWidget(), Main().Field(QString::fromLatin1(row.marked)));
        EXPECT_EQ(Shown(row.marked).toStdString(), row.shown);
        EXPECT_EQ(Shown("CallText").toStdString(), row.call);
        EXPECT_EQ(Main().iLogMode, 8);
    }
    scope.ui.modal = nullptr;
    scope.ui.standing = nullptr;
    EXPECT_EQ(Stored(), "");
}
