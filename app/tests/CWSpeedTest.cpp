// The CW speed as Tavo composes its windows: a speed saved in CW Options is the speed the open keyboard
// keys and shows at once, and whichever window stores the speed last stores the one the operator chose
// last; a window stores only a speed the operator changed in it. CW Options follow the speed in use while
// they stand, and compare a speed typed there with the speed in use at the Save.

#include "app/tests/ComposedTavo.h"

#include "cw/CWKBForm.h"
#include "cw/CWLibrary.h"
#include "cwdriver/CWDriver.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Hands the next dialog run to the test's act in place of answering it.
class ActingUi : public Ui::ScriptedBackend {
public:
    std::function<void(QDialog&)> act;
    int RunModal(QDialog& dialog, const std::function<void(const QString&)>& applyText) override
    {
        if (!act)
            return ScriptedBackend::RunModal(dialog, applyText);
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        std::exchange(act, {})(dialog);
        if (dialog.isVisible())
            dialog.reject();
        return dialog.result();
    }
};

class CWSpeedTest : public ComposedTavo {
protected:
    void SetUp() override
    {
        ComposedTavo::SetUp();
        CWLibrary::Replace([](int32_t, int32_t, int32_t) -> int16_t { return 0; });
    }
    void TearDown() override
    {
        ComposedTavo::TearDown();
        CWLibrary::Replace({});
    }

    // The speed the keyboard shows in its caption and on its bar, and the speed keyed.
    static std::tuple<QString, int, int> Speed()
    {
        CWKBForm* keyboard = CWKBForm::Loaded();
        auto* bar = keyboard->findChild<QScrollBar*>(QStringLiteral("HScroll1"));
        return {keyboard->windowTitle(), bar->value(), 1200 / MCWSubs::TickLength()};
    }
    QString StoredSpeed() const
    {
        const QString file = QString::fromUtf8(TestSupport::ReadBytes(DataPath(QStringLiteral("Tavo.ini"))));
        return file.section(QStringLiteral("CWSpeed="), 1).section(QLatin1Char('\r'), 0, 0);
    }
    // CW Options from the main window's menu, worked by act.
    void CWOptions(const std::function<void(QDialog&)>& act)
    {
        ui.act = act;
        Choose(QStringLiteral("ReqOptsCW"));
        EXPECT_FALSE(ui.act) << "no CW Options dialog came up";
    }
    static void Save(QDialog& options) { options.findChild<QPushButton*>(QStringLiteral("SaveButton"))->click(); }
    // Tavo started with no CW port and the given starting speed, its CW keyboard open.
    bool KeyboardOpen(int speed)
    {
        if (!Start())
            return false;
        TavoInfo& info = TavoInfo::Current();
        info.sCWPort = QStringLiteral("None");
        info.iCWPortNum = 0;
        info.iCWSpeed = speed;
        Choose(QStringLiteral("ReqShowKeyboard"));
        return CWKBForm::Loaded() != nullptr;
    }

    // CW Options open over the keyboard keying at 20 WPM; move makes the speed in use 21 while they stand.
    // The operator types 20 into the speed box and saves: 20 is keyed and stored, since it differs from
    // the speed in use at the Save, though it is the speed the box showed at its open. Typed after the
    // move, the box showed 21 by then (it follows the speed in use); typed before, the box kept his 20.
    void SpeedTypedWhileItMoved(const std::function<void()>& move, bool typedFirst)
    {
        ASSERT_EQ(MCWSubs::Get().iCurrentSpeed, 20);
        Ui::ScopedBackend acting(ui);
        CWOptions([this, &move, typedFirst](QDialog& options) {
            auto* speed = options.findChild<QLineEdit*>(QStringLiteral("CWSpeed"));
            EXPECT_EQ(speed->text(), QStringLiteral("20"));
            const auto type = [speed] {
                speed->setFocus();
                speed->selectAll();
                QTest::keyClicks(speed, QStringLiteral("20"));
            };
            if (typedFirst)
                type();
            move();
            ASSERT_TRUE(WaitFor([] { return MCWSubs::Get().iCurrentSpeed == 21; }));
            const QString shown = typedFirst ? QStringLiteral("20") : QStringLiteral("21");
            EXPECT_TRUE(WaitFor([&] { return speed->text() == shown; })) << speed->text().toStdString();
            QTest::qWait(100);
            EXPECT_EQ(speed->text(), shown);
            if (!typedFirst)
                type();
            Save(options);
            EXPECT_EQ(options.result(), int(QDialog::Accepted));
        });
        EXPECT_EQ(MCWSubs::Get().iCurrentSpeed, 20);
        EXPECT_EQ(StoredSpeed(), QStringLiteral("20"));
        EXPECT_TRUE(ui.Records().isEmpty()) << ui.Texts().join('\n').toStdString();
    }
    void KeyboardExit()
    {
        CWKBForm::Loaded()->findChild<QAction*>(QStringLiteral("ReqExit"))->trigger();
    }

    ActingUi ui;
};

TEST_F(CWSpeedTest, ASpeedSavedInCWOptionsIsKeyedAtOnceAndKeptByTheKeyboard)
{
    ASSERT_TRUE(KeyboardOpen(20));
    CWKBForm::Loaded()->TimerTick();
    ASSERT_EQ(Speed(), std::make_tuple(QStringLiteral(" 20 WPM"), 20, 20));

    Ui::ScopedBackend acting(ui);
    CWOptions([this](QDialog& options) {
        options.findChild<QLineEdit*>(QStringLiteral("CWSpeed"))->setText(QStringLiteral("30"));
        Save(options);
        EXPECT_EQ(options.result(), int(QDialog::Accepted));
        EXPECT_EQ(Speed(), std::make_tuple(QStringLiteral(" 30 WPM"), 30, 30)) << "at once, before the next tick";
        EXPECT_EQ(StoredSpeed(), QStringLiteral("30"));
    });

    CWKBForm::Loaded()->findChild<QAction*>(QStringLiteral("ReqExit"))->trigger();
    EXPECT_EQ(StoredSpeed(), QStringLiteral("30")) << "the keyboard's close kept the operator's speed";
    Choose(QStringLiteral("ReqShowKeyboard"));
    ASSERT_NE(CWKBForm::Loaded(), nullptr);
    CWKBForm::Loaded()->TimerTick();
    EXPECT_EQ(Speed(), std::make_tuple(QStringLiteral(" 30 WPM"), 30, 30)) << "opened again";

    // While the options are open, the speed is stepped on the keyboard and the keyboard closed: the
    // options' Save, its speed untouched, does not put back the speed it showed.
    CWOptions([this](QDialog& options) {
        QTest::keyClick(CWKBForm::Loaded()->findChild<QLineEdit*>(QStringLiteral("InBox")), Qt::Key_F9);
        CWKBForm::Loaded()->findChild<QAction*>(QStringLiteral("ReqExit"))->trigger();
        EXPECT_EQ(StoredSpeed(), QStringLiteral("31"));
        Save(options);
    });
    EXPECT_EQ(StoredSpeed(), QStringLiteral("31"));
    EXPECT_EQ(MCWSubs::Get().iCurrentSpeed, 31);
    EXPECT_TRUE(ui.Records().isEmpty()) << ui.Texts().join('\n').toStdString();
}

// CW Options show the speed the keyboard keys at, not the stored starting speed: a speed typed there that
// differs from it is keyed and stored, even when it is the stored one. A fraction is no speed.
TEST_F(CWSpeedTest, CWOptionsShowTheSpeedInUseAndASpeedTypedThereIsKeyedAndStored)
{
    ASSERT_TRUE(KeyboardOpen(39));
    QTest::keyClick(CWKBForm::Loaded()->findChild<QLineEdit*>(QStringLiteral("InBox")), Qt::Key_F9);
    ASSERT_EQ(MCWSubs::Get().iCurrentSpeed, 40);

    Ui::ScopedBackend acting(ui);
    CWOptions([this](QDialog& options) {
        auto* speed = options.findChild<QLineEdit*>(QStringLiteral("CWSpeed"));
        EXPECT_EQ(speed->text(), QStringLiteral("40"));
        speed->setText(QStringLiteral("39"));
        Save(options);
        EXPECT_EQ(options.result(), int(QDialog::Accepted));
        // 39 WPM keys with a 30 ms tick, as 40 does: the speed in use is the engine's.
        EXPECT_EQ(std::make_tuple(std::get<0>(Speed()), std::get<1>(Speed()), MCWSubs::Get().iCurrentSpeed),
                  std::make_tuple(QStringLiteral(" 39 WPM"), 39, 39));
        EXPECT_EQ(MCWSubs::TickLength(), 1200 / 39);
        EXPECT_EQ(StoredSpeed(), QStringLiteral("39"));
    });
    CWOptions([this](QDialog& options) {
        auto* speed = options.findChild<QLineEdit*>(QStringLiteral("CWSpeed"));
        EXPECT_EQ(speed->text(), QStringLiteral("39"));
        speed->setText(QStringLiteral("25.5"));
        Save(options);
        EXPECT_NE(options.result(), int(QDialog::Accepted));
    });
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("Speed must be 1 - 99.")});
    EXPECT_EQ(MCWSubs::Get().iCurrentSpeed, 39);
    CWKBForm::Loaded()->findChild<QAction*>(QStringLiteral("ReqExit"))->trigger();
    EXPECT_EQ(StoredSpeed(), QStringLiteral("39")) << "the keyboard's close";
}

TEST_F(CWSpeedTest, ASpeedTypedInCWOptionsIsKeyedWhenItDiffersFromTheSpeedInUseAtSave)
{
    ASSERT_TRUE(KeyboardOpen(20));
    const auto faster = [] {
        QTest::keyClick(CWKBForm::Loaded()->findChild<QLineEdit*>(QStringLiteral("InBox")), Qt::Key_F9);
    };
    for (const bool typedFirst : {false, true}) {
        SCOPED_TRACE(typedFirst ? "typed before F9" : "typed after F9");
        SpeedTypedWhileItMoved(faster, typedFirst);
        CWKBForm::Loaded()->TimerTick();
        EXPECT_EQ(Speed(), std::make_tuple(QStringLiteral(" 20 WPM"), 20, 20));
    }
    KeyboardExit();
    EXPECT_EQ(StoredSpeed(), QStringLiteral("20")) << "the keyboard's close";
}

// The same with a WinKeyer whose speed pot moves the speed in use: the keyer is set to the typed speed
// after the Save's reopen loaded it again.
TEST_F(CWSpeedTest, ASpeedTypedInCWOptionsIsTheKeyersAfterItsSpeedPotMoved)
{
    FakeWinKeyer keyer;
    ASSERT_TRUE(Start());
    CWWinKeyerSet(keyer, 20);
    TavoInfo::Current().iWinKeyMinWPM = 10;
    TavoInfo::Current().iWinKeyMaxWPM = 35;
    Choose(QStringLiteral("ReqShowKeyboard"));
    ASSERT_NE(CWKBForm::Loaded(), nullptr);
    ASSERT_TRUE(WaitFor([&keyer] { return keyer.Received().contains(char(0x0F)); })) << "the keyer opened";
    QTest::qWait(200);
    keyer.ClearReceived();

    SpeedTypedWhileItMoved([&keyer] { keyer.Send(QByteArray(1, char(0x80 | (21 - 10)))); }, false);
    // The Save's reopen loads the keyer's defaults; the speed set after them is the one it keys at.
    const auto speedAfterDefaults = [&keyer](uint8_t wpm) {
        const QByteArray got = keyer.Received();
        const qsizetype defaults = got.indexOf(char(0x0F));
        return defaults >= 0 && got.indexOf(QByteArray("\x02", 1) + char(wpm), defaults + 16) >= 0;
    };
    EXPECT_TRUE(WaitFor([&] { return speedAfterDefaults(20); })) << keyer.Received().toHex(' ').toStdString();
    EXPECT_FALSE(speedAfterDefaults(21)) << keyer.Received().toHex(' ').toStdString();
    KeyboardExit();
    EXPECT_EQ(StoredSpeed(), QStringLiteral("20")) << "the keyboard's close";
}

// The keying core in this process behind the engine, its key line noted by tick: a clock of its own that
// ticks every 2 ms, and may be held on the tick a mark starts until the program next calls the library.
class TickedLibrary : public cwdriver::Lines, public cwdriver::Clock {
public:
    TickedLibrary()
    {
        CWLibrary::Replace([this](int32_t code, int32_t a, int32_t b) {
            if (releaseOnCall_.exchange(false))
                held_ = false;
            return driver_.Func(code, a, b);
        });
        ticker_ = std::thread([this] {
            while (!stop_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                const uint32_t id = id_;
                if (held_ || id == 0)
                    continue;
                const bool wasDown = down_;
                ++tick_;
                driver_.Tick(id);
                if (!wasDown && down_ && holdAtMark_.exchange(false))
                    held_ = true;
            }
        });
    }
    ~TickedLibrary() override
    {
        stop_ = true;
        ticker_.join();
        CWLibrary::Replace([](int32_t, int32_t, int32_t) -> int16_t { return 0; });
    }

    // Holds the clock on the next tick a mark starts; true once it holds there.
    void HoldAtNextMark() { holdAtMark_ = true; }
    bool Held() const { return held_; }
    // The clock goes on at the program's next call into the library.
    void ReleaseOnNextCall() { releaseOnCall_ = true; }
    // The marks keyed, each as the ticks it lasted.
    std::vector<uint64_t> Marks()
    {
        std::lock_guard guard(lock_);
        std::vector<uint64_t> marks;
        for (size_t i = 0; i + 1 < edges_.size(); ++i)
            if (edges_[i].second && !edges_[i + 1].second)
                marks.push_back(edges_[i + 1].first - edges_[i].first);
        return marks;
    }

    int OpenSerial(int) override { return 0; }
    int OpenParallel(int) override { return 0; }
    void Close() override {}
    void SetDtr(bool on) override
    {
        std::lock_guard guard(lock_);
        down_ = on;
        if (edges_.empty() || edges_.back().second != on)
            edges_.emplace_back(tick_.load(), on);
    }
    void SetRts(bool) override {}
    void WriteControl(uint16_t, uint8_t) override {}
    bool Start(uint32_t, uint32_t id, int64_t) override
    {
        id_ = id;
        return true;
    }
    void Stop() override { id_ = 0; }

private:
    cwdriver::Devices Wiring()
    {
        cwdriver::Devices devices;
        devices.lines = this;
        devices.clock = this;
        return devices;
    }

    std::mutex lock_;
    std::vector<std::pair<uint64_t, bool>> edges_;  // (tick, key down), under lock_
    std::atomic<bool> down_{false};
    std::atomic<uint64_t> tick_{0};
    std::atomic<uint32_t> id_{0};
    std::atomic<bool> holdAtMark_{false};
    std::atomic<bool> held_{false};
    std::atomic<bool> releaseOnCall_{false};
    std::atomic<bool> stop_{false};
    cwdriver::CWDriver driver_{Wiring()};
    std::thread ticker_;
};

// CW Options saved while the keyboard keys a text stop the text (the port is opened again under it), but
// the mark on the air at the Save ends as long as it was keyed: a mark cut short reads as another
// character ("K?" for "K1"). Every mark keyed is a whole dit or dah.
TEST_F(CWSpeedTest, OptionsSavedWhileKeyingLetTheMarkOnTheAirEndWhole)
{
    ASSERT_TRUE(Start());
    TavoInfo& info = TavoInfo::Current();
    info.sCWPort = QStringLiteral("COM5");
    info.iCWPortNum = 5;
    info.iCWSpeed = 10;
    info.bCWSidetoneEnable = false;
    info.bCWPTTEnable = false;
    TickedLibrary library;
    Choose(QStringLiteral("ReqShowKeyboard"));
    ASSERT_NE(CWKBForm::Loaded(), nullptr);
    auto* inBox = CWKBForm::Loaded()->findChild<QLineEdit*>(QStringLiteral("InBox"));
    inBox->setText(QStringLiteral("K1K1K1K1K1"));
    ASSERT_TRUE(WaitFor([&] { return library.Marks().size() >= 4; }));

    Ui::ScopedBackend acting(ui);
    CWOptions([&](QDialog& options) {
        library.HoldAtNextMark();
        ASSERT_TRUE(WaitFor([&] { return library.Held(); }));
        library.ReleaseOnNextCall();
        Save(options);
        EXPECT_EQ(options.result(), int(QDialog::Accepted));
    });
    EXPECT_TRUE(inBox->text().isEmpty()) << "the text stops";
    EXPECT_TRUE(ui.Texts().join('|').contains(QStringLiteral("CW sending stopped"))) << ui.Texts().join('\n').toStdString();
    CWKBForm::Loaded()->findChild<QAction*>(QStringLiteral("ReqExit"))->trigger();
    const std::vector<uint64_t> marks = library.Marks();
    ASSERT_GE(marks.size(), 5u);
    for (size_t i = 0; i < marks.size(); ++i)
        EXPECT_TRUE(marks[i] == 1 || marks[i] == 3) << "mark " << i << " of " << marks.size() << " lasted "
                                                    << marks[i] << " ticks";
}

}  // namespace
