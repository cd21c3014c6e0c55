// The one main of every test program: an offscreen QApplication, the C locale for numbers, and a
// scripted Ui so that no test can block on a real dialog.

#include "platform/ScriptedUi.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("BREVON_UI_LOG");
    qunsetenv("BREVON_UI_ANSWERS");
    QLocale::setDefault(QLocale::c());
    QApplication app(argc, argv);
    Ui::ScriptedBackend scripted;
    Ui::Install(&scripted);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    Ui::Install(nullptr);
    return rc;
}
