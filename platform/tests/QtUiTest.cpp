// The Qt backend's message boxes as they come up on the screen.

#include "platform/QtUi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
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
