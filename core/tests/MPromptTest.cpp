/*
 * Runs the text prompt against a scripted user interface. Answers are queued first, PromptText
 * then returns whether the input was accepted and writes it into the caller's string, and the
 * recorded boxes show what the operator would have seen. The last test measures real dialogs
 * instead.
 */
#include "core/MPrompt.h"
#include "core/tests/WindowsFixture.h"
#include "testsupport/WindowLayout.h"

#include <QCoreApplication>
#include <QDialog>

TEST_F(WindowsTest, PromptAnswers)
{
    // The label chooses the check: "Speed", trimmed and in any case, takes whole numbers from 1 to
    // 99, while "Bandset" accepts "0". Text is trimmed but keeps its case.
    const struct {
        const char* label;
        Ui::Answer answer;
        bool ok;
        const char* text;
        int boxes;  // message boxes besides the prompt
    } cases[] = {
        {"Call", {Ui::Answer::Text, "  k1abc  "}, true, "k1abc", 0},
        {"Call", {Ui::Answer::OK, ""}, true, "W1AW", 0},  // OK on the text as given
        {"Call", {Ui::Answer::Cancel, ""}, false, "", 0},
        {"Speed", {Ui::Answer::Text, "25"}, true, "25", 0},
        {"Speed", {Ui::Answer::Text, "0"}, false, "", 1},
        {"Speed", {Ui::Answer::Text, "100"}, false, "", 1},
        {"Speed", {Ui::Answer::Text, "12.7"}, false, "", 1},
        {"Speed", {Ui::Answer::Text, "25.5"}, false, "", 1},
        {" speed ", {Ui::Answer::Text, "abc"}, false, "", 1},
        {"Bandset", {Ui::Answer::Text, "0"}, true, "0", 0},
    };
    for (const auto& c : cases) {
        scope.ui.ClearRecords();
        scope.ui.Push(c.answer);
        // Goes in as the proposal and comes out as the result: a plain OK keeps "W1AW", while
        // Cancel or a refused value empties it.
        QString text = "W1AW";
        EXPECT_EQ(MPrompt::PromptText("Set #him", c.label, text, 20, 0, nullptr), c.ok) << c.label;
        EXPECT_EQ(text, c.text) << c.label;
        // Must stop the test on a mismatch, since the second record is indexed below.
        ASSERT_EQ(scope.ui.Records().size(), 1 + c.boxes);
        EXPECT_EQ(scope.ui.Records()[0].title, " Set #him");
        EXPECT_EQ(scope.ui.Records()[0].text, "Prompt");
        if (c.boxes) {
            EXPECT_EQ(scope.ui.Records()[1].title, "Set CW Speed");
            EXPECT_EQ(scope.ui.Records()[1].text, "Speed must be 1 - 99.");
        }
    }
}

TEST_F(WindowsTest, PromptKeepsToTheMaximumLength)
{
    scope.ui.PushText("ABCDEFGHIJ");
    QString text;
    // Text over the limit is cut to its first four characters and still accepted.
    EXPECT_TRUE(MPrompt::PromptText("New Bandset Name?", "Bandset", text, 4, 0, nullptr));
    EXPECT_EQ(text, "ABCD");
}

// Every caller's prompt is wide enough for its title in the desktop's title bar, beside its icon and
// buttons: a short label and text box do not cut "New Bandset Name?" short.
TEST_F(WindowsTest, PromptIsWideEnoughForItsTitle)
{
    // Collects misfits instead of failing at the first, so one run lists each title with its
    // actual and needed width.
    class Measuring : public Ui::ScriptedBackend {
    public:
        QStringList cut;
        int RunModal(QDialog& dialog, const std::function<void(const QString&)>& applyText) override
        {
            // The dialog has to be shown and its events handled before its width is final; the
            // scripted run follows afterwards.
            dialog.show();
            QCoreApplication::processEvents();
            if (!TestSupport::TitleFits(&dialog))
                cut << QString("%1 (%2 < %3)")
                           .arg(dialog.windowTitle())
                           .arg(dialog.width())
                           .arg(Ui::TitleBarWidth(dialog.windowTitle()));
            return ScriptedBackend::RunModal(dialog, applyText);
        }
    } measuring;
    Ui::ScopedBackend scoped(measuring);
    const char* const titles[][2] = {{"New Bandset Name?", "Bandset"}, {"New Layout Name", "Name"},
                                     {"Search for...", "Call?"},       {"Enter Callsign", "Callsign"},
                                     {"Set Speed", "Speed"},           {"Search For", "What?"}};
    for (const auto& [title, label] : titles) {
        QString text;
        MPrompt::PromptText(title, label, text, 20, 0, nullptr);
    }
    EXPECT_TRUE(measuring.cut.isEmpty()) << measuring.cut.join(", ").toStdString();
}
