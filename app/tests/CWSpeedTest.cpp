// The CW speed as Tavo composes its windows: a speed saved in CW Options is the speed the open keyboard
// keys and shows at once, and whichever window stores the speed last stores the one the operator chose
// last; a window stores only a speed the operator changed in it.

#include "app/tests/ComposedTavo.h"

#include "cw/CWKBForm.h"
#include "cw/CWLibrary.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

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

    ActingUi ui;
};

TEST_F(CWSpeedTest, ASpeedSavedInCWOptionsIsKeyedAtOnceAndKeptByTheKeyboard)
{
    ASSERT_TRUE(Start());
    TavoInfo& info = TavoInfo::Current();
    info.sCWPort = QStringLiteral("None");
    info.iCWPortNum = 0;
    info.iCWSpeed = 20;
    Choose(QStringLiteral("ReqShowKeyboard"));
    ASSERT_NE(CWKBForm::Loaded(), nullptr);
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

}  // namespace
