// The Qt backend's boxes and dialogs as they come up on the screen.

#include "platform/QtUi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Shows a box through the Qt backend and gives its width as it came up; the box is then answered OK.
int ShownWidth(const QString& text, const QString& title)
{
    int width = -1;
    QTimer::singleShot(0, [&width] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        width = box->width();
        box->button(QMessageBox::Ok)->click();
    });
    Ui::QtBackend().MessageBox(text, Ui::OKOnly | Ui::Information, title);
    return width;
}

}  // namespace

TEST(QtUiMessageBox, ATitleLongerThanItsTextWidensTheBoxAndNoOtherDoes)
{
    // The count boxes of the batch changes, and another long title over a short text.
    for (const char* title : {"Change Frequency", "Change Station Info", "Can't open spots map config file"}) {
        const int width = ShownWidth(QStringLiteral("2 records changed"), QString::fromLatin1(title));
        EXPECT_GE(width, Ui::TitleBarWidth(QString::fromLatin1(title))) << title;
    }

    // A text wider than its title keeps the width the text asks for.
    const QString text = QStringLiteral("Can't read totals file - the log has no status yet, so the spot windows "
                                        "show no worked or confirmed marks");
    const int untitled = ShownWidth(text, QString());
    EXPECT_GT(untitled, Ui::TitleBarWidth(QStringLiteral("Read DXCC Status")));
    EXPECT_EQ(ShownWidth(text, QStringLiteral("Read DXCC Status")), untitled);
}

// OK in the font dialog without a change gives the font back as it was given: a face that is not
// installed keeps its name, and bold and italic stay, whatever faces the machine has.
TEST(QtUiFontDialog, OKWithoutAChangeKeepsTheFontAsGiven)
{
    const QString installed = QFontInfo(QFont()).family();
    const struct {
        QString family;
        bool bold;
        bool italic;
    } cases[] = {{"MS Sans Serif", true, false}, {"No Such Face", true, true}, {installed, true, false},
                 {installed, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family.toStdString());
        QFont given(c.family);
        given.setPointSizeF(8);
        given.setBold(c.bold);
        given.setItalic(c.italic);
        bool shown = false;
        QTimer::singleShot(0, [&shown] {
            if (auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget())) {
                shown = true;
                dialog->accept();
            }
        });
        const std::optional<QFont> chosen = Ui::QtBackend().AskFont(QStringLiteral("Log Font"), given, nullptr);
        ASSERT_TRUE(shown);
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(chosen->family(), c.family);
        EXPECT_EQ(chosen->bold(), c.bold);
        EXPECT_EQ(chosen->italic(), c.italic);
        EXPECT_EQ(chosen->pointSizeF(), 8.0);
    }
}

// A suggested file whose folder is gone comes back whole when the operator takes it as offered, and so
// does one in a folder that is there, whatever folder the dialog was asked to start in.
TEST(QtUiFileDialog, ASuggestedFileComesBackWithItsWholePath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("there")));
    const QString gone = dir.filePath(QStringLiteral("gone/sub/export.csv"));
    const QString there = dir.filePath(QStringLiteral("there/export.csv"));
    const struct {
        QString start;
        QString suggested;
    } cases[] = {{QString(), gone}, {dir.filePath(QStringLiteral("there")), gone}, {QString(), there},
                 {QDir::homePath(), there}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start.toStdString() + " " + c.suggested.toStdString());
        QTimer::singleShot(0, [] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                QMetaObject::invokeMethod(dialog, "accept");
        });
        Ui::FileRequest request;
        request.title = QStringLiteral("CSV Filename");
        request.folder = c.start;
        request.fileName = c.suggested;
        request.filter = QStringLiteral("CSV Files (*.csv)");
        request.save = true;
        request.overwritePrompt = false;
        request.mustExist = false;
        EXPECT_EQ(Ui::QtBackend().AskFile(request, nullptr), std::optional<QString>(c.suggested));
    }
}
