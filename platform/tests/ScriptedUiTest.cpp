#include "platform/ScriptedUi.h"
#include "testsupport/TestSupport.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QPoint>
#include <QTimer>
#include <gtest/gtest.h>

TEST(ScriptedUi, AnswersInOrderThenSafeDefaults)
{
    Ui::ScriptedBackend ui;
    ui.PushYes();
    ui.PushNo();
    EXPECT_EQ(ui.MessageBox("Save?", Ui::YesNo | Ui::Question, "Q"), Ui::Yes);
    EXPECT_EQ(ui.MessageBox("Save?", Ui::YesNoCancel, "Q"), Ui::No);
    // Answers used up: questions get their safe answer, notes OK.
    EXPECT_EQ(ui.MessageBox("Save?", Ui::YesNo, "Q"), Ui::No);
    EXPECT_EQ(ui.MessageBox("Save?", Ui::YesNoCancel, "Q"), Ui::Cancel);
    EXPECT_EQ(ui.MessageBox("Note", Ui::Information, "N"), Ui::OK);
    EXPECT_EQ(ui.Records().size(), 5);
}

TEST(ScriptedUi, LogFileAndAnswersFile)
{
    QTemporaryDir dir;
    const QString answers = dir.filePath("answers");
    TestSupport::WriteBytes(answers, "Yes\nText:C:\\x y.adi\n\nCancel\n");
    Ui::ScriptedBackend ui;
    ui.SetLogFile(dir.filePath("log"));
    ASSERT_TRUE(ui.LoadAnswers(answers));
    EXPECT_EQ(ui.MessageBox("Line one\r\nLine two", Ui::YesNo | Ui::Question, " Title"), Ui::Yes);
    Ui::FileRequest request;
    request.title = "Open Log";
    request.fileName = "a.log";
    EXPECT_EQ(ui.AskFile(request, nullptr), std::optional<QString>("C:\\x y.adi"));
    EXPECT_EQ(ui.AskFolder("Pick", "/tmp", nullptr), std::nullopt);
    EXPECT_EQ(TestSupport::ReadBytes(dir.filePath("log")),
              QByteArray(" Title\t36\tLine one\\nLine two\nOpen Log\t-2\ta.log\nPick\t-4\t/tmp\n"));
}

TEST(ScriptedUi, ModalDialogClickedThroughItsButtons)
{
    Ui::ScriptedBackend ui;
    QDialog dialog;
    dialog.setWindowTitle("Prompt");
    dialog.setObjectName("PromptForm");
    auto* edit = new QLineEdit(&dialog);
    auto* ok = new QPushButton("&OK", &dialog);
    auto* cancel = new QPushButton("Cancel", &dialog);
    QString stored;
    QObject::connect(ok, &QPushButton::clicked, [&] {
        if (edit->text().isEmpty())
            return;  // refuses an empty value and stays open
        stored = edit->text();
        dialog.accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto apply = [&](const QString& t) { edit->setText(t); };

    ui.PushText("QX1AB");
    EXPECT_EQ(ui.RunModal(dialog, apply), QDialog::Accepted);
    EXPECT_EQ(stored, "QX1AB");

    edit->clear();
    ui.PushOK();  // OK with an empty field: the dialog refuses and is closed as cancelled
    EXPECT_EQ(ui.RunModal(dialog, apply), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());

    EXPECT_EQ(ui.RunModal(dialog, apply), QDialog::Rejected);  // no answers left
    ASSERT_EQ(ui.Records().size(), 3);
    EXPECT_EQ(ui.Records()[0].style, Ui::KindWindow);
    EXPECT_EQ(ui.Records()[0].text, "PromptForm");
}

namespace {
// Runs the event loop as the program's main loop does, until the window closes or the time is up.
void RunLoopUntilClosed(QWidget& window, int ms)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!window.isVisible())
            loop.quit();
    });
    poll.start(10);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Lets events run from inside a routine, without the loop ever waiting, for the given time.
void RunEventsInsideARoutine(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents();
}
}  // namespace

TEST(ScriptedUi, QuitClosesTheMainWindowWhenIdle)
{
    Ui::ScriptedBackend ui;
    QWidget main;
    main.show();
    ui.SetMainWindow(&main);
    ui.PushOK();
    ui.Push({Ui::Answer::Quit, {}});
    RunLoopUntilClosed(main, 300);
    EXPECT_TRUE(main.isVisible());  // an answer before Quit is still waiting
    EXPECT_EQ(ui.MessageBox("Hello", 64, "Note"), Ui::OK);
    RunLoopUntilClosed(main, 5000);
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(ui.PendingAnswers(), 0);
}

// A Quit waits for the program to name its main window and for the main loop to be idle: events that a
// start-up step lets run (a window's load) never close the window under it.
TEST(ScriptedUi, QuitWaitsForTheEndOfStartUp)
{
    Ui::ScriptedBackend ui;
    ui.Push({Ui::Answer::Quit, {}});
    QWidget main;
    main.show();
    RunLoopUntilClosed(main, 300);  // not yet named the main window
    EXPECT_TRUE(main.isVisible());

    ui.SetMainWindow(&main);
    RunEventsInsideARoutine(500);
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(ui.PendingAnswers(), 1);

    RunLoopUntilClosed(main, 5000);
    EXPECT_FALSE(main.isVisible());
}

TEST(ScriptedUi, PopupMenuChoosesAVisibleEnabledItemByCaptionOrName)
{
    const QList<Ui::MenuLine> lines = {
        {"ReqA", "Set &Date", true, true},   {"ReqHidden", "Hidden", false, true}, {"ReqBar", "-", true, true},
        {"ReqOff", "&Copy", true, false},    {"ReqB", "Fish && Chips", true, true},
    };
    const struct {
        std::optional<QString> answer;
        std::optional<QString> chosen;
    } cases[] = {
        {"Set Date", "ReqA"}, {"ReqB", "ReqB"}, {"Fish & Chips", "ReqB"},
        {"Hidden", std::nullopt}, {"Copy", std::nullopt}, {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        Ui::ScriptedBackend ui;
        if (c.answer)
            ui.PushText(*c.answer);
        EXPECT_EQ(ui.PopupMenu("Menu", lines, QPoint(), nullptr), c.chosen) << c.answer.value_or("none").toStdString();
        ASSERT_EQ(ui.Records().size(), 1);
        EXPECT_EQ(ui.Records()[0].style, Ui::KindMenu);
        EXPECT_EQ(ui.Records()[0].text, "Set Date\nFish & Chips");
    }
}
