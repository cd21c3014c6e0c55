// Boxes once nobody is there to answer them (the program told to end by the desktop): none is shown or
// waits, each is a line of the program's log and takes its safe answer, and those up are answered too.

#include "platform/QtUi.h"
#include "platform/ScriptedUi.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class NoOperator : public ::testing::Test {
protected:
    void SetUp() override
    {
        Ui::UnattendedLinesTo([this](const QString& line) { lines << line; });
    }
    void TearDown() override
    {
        Ui::OperatorBack();
        Ui::UnattendedLinesTo({});
    }
    QStringList lines;
};

struct BoxCase {
    int style;
    int answer;
    const char* button;
};

const BoxCase kBoxes[] = {
    {Ui::OKOnly | Ui::Information, Ui::OK, "OK"},
    {Ui::YesNo | Ui::Question, Ui::No, "No"},
    {Ui::YesNoCancel | Ui::Question, Ui::Cancel, "Cancel"},
    {Ui::OKCancel | Ui::Exclamation, Ui::Cancel, "Cancel"},
    {Ui::AbortRetryIgnore | Ui::Critical, Ui::Abort, "Abort"},
};
const QString kText = QStringLiteral("0 entries added.\r\r3 entries not imported after the import was stopped.");
const QString kTitle = QStringLiteral("Import ADIF file");
const QString kLine = QStringLiteral("Import ADIF file: 0 entries added. 3 entries not imported after the import was stopped.");

}  // namespace

TEST_F(NoOperator, EveryBoxIsALineOfTheLogAndTakesItsSafeAnswer)
{
    Ui::ScriptedBackend scripted;
    const Ui::ScopedBackend scope(scripted);
    QWidget main;
    scripted.SetMainWindow(&main);
    scripted.PushYes();  // an operator's answer, which no box may take now
    ASSERT_TRUE(Ui::OperatorPresent());
    Ui::OperatorGone();
    EXPECT_FALSE(Ui::OperatorPresent());

    for (const BoxCase& c : kBoxes) {
        EXPECT_EQ(Ui::MsgBox(kText, c.style, kTitle), c.answer) << c.button;
        // A note is said alone, a question with the answer it took.
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.takeLast(), c.answer == Ui::OK ? kLine : kLine + QStringLiteral(" [%1]").arg(c.button));
    }
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Import Options"));
    EXPECT_EQ(Ui::RunModal(dialog), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    Ui::FileRequest request;
    request.title = QStringLiteral("Open Old Log");
    EXPECT_FALSE(Ui::Current().AskFile(request, nullptr));
    EXPECT_EQ(lines, QStringList({"Import Options [Cancel]", "Open Old Log [Cancel]"}));

    // Nothing reached the operator's backend, which still names the main window.
    EXPECT_TRUE(scripted.Records().isEmpty());
    EXPECT_EQ(scripted.PendingAnswers(), 1);
    EXPECT_EQ(Ui::Current().MainWindow(), &main);
    Ui::Current().SetMainWindow(nullptr);
    EXPECT_EQ(scripted.MainWindow(), nullptr);
}

TEST_F(NoOperator, BoxesUpWhenTheOperatorGoesAreAnsweredAtOnce)
{
    Ui::QtBackend qt;
    const Ui::ScopedBackend scope(qt);
    // A box left waiting is closed after a while, so that the fault fails the test instead of hanging it.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            modal->done(-1);
    });
    guard.start(5000);
    for (const BoxCase& c : kBoxes) {
        Ui::OperatorBack();
        lines.clear();
        QTimer::singleShot(0, [] { Ui::OperatorGone(); });
        EXPECT_EQ(Ui::MsgBox(kText, c.style, kTitle), c.answer) << c.button;
        EXPECT_EQ(lines, QStringList(kLine + QStringLiteral(" [%1]").arg(c.button))) << c.button;
    }

    // A dialog up, with a box over it: both go, the box first.
    Ui::OperatorBack();
    lines.clear();
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Import Options"));
    int boxAnswer = 0;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [] { Ui::OperatorGone(); });
        boxAnswer = qt.MessageBox(QStringLiteral("Import the file?"), Ui::YesNo | Ui::Question, QStringLiteral("Import"));
    });
    EXPECT_EQ(qt.RunModal(dialog, {}), QDialog::Rejected);
    EXPECT_EQ(boxAnswer, Ui::No);
    EXPECT_EQ(lines, QStringList({"Import: Import the file? [No]", "Import Options [Cancel]"}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
