#include "platform/ScriptedUi.h"
#include "testsupport/TestSupport.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QThread>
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

TEST(ScriptedUi, QuitClosesTheMainWindowWhenIdle)
{
    Ui::ScriptedBackend ui;
    QWidget main;
    main.show();
    ui.SetMainWindow(&main);
    ui.PushOK();
    ui.Push({Ui::Answer::Quit, {}});
    QCoreApplication::processEvents();
    EXPECT_TRUE(main.isVisible());  // an answer before Quit is still waiting
    EXPECT_EQ(ui.MessageBox("Hello", 64, "Note"), Ui::OK);
    for (int i = 0; i < 50 && main.isVisible(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    EXPECT_FALSE(main.isVisible());
}
