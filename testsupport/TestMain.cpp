// The one main of every test program: an offscreen QApplication, the C locale for Qt's numbers and the
// C library's numbers in the C form as the programs keep them (messages follow the environment), a scripted
// Ui so that no test can block on a real dialog, an in-memory secret store so that no test reaches the
// desktop keyring, and a print system without printers so that no test reaches the machine's printers
// (a test that prints to a queue installs one of its own).

#include "platform/AppExit.h"
#include "platform/NumericLocale.h"
#include "platform/ScriptedUi.h"
#include "platform/Secrets.h"
#include "testsupport/FakePrintSystem.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("BREVON_UI_LOG");
    qunsetenv("BREVON_UI_ANSWERS");
    QLocale::setDefault(QLocale::c());
    int rc = 0;
    {
        QApplication app(argc, argv);
        NumericLocale::UseCNumbers();  // as the programs do
        Ui::ScriptedBackend scripted;
        Ui::Install(&scripted);
        Secrets::MemoryStore secrets;
        Secrets::Install(&secrets);
        TestSupport::FakePrintSystem noPrinters{QString()};
        ::testing::InitGoogleTest(&argc, argv);
        rc = RUN_ALL_TESTS();
        Secrets::Install(nullptr);
        Ui::Install(nullptr);
    }
    AppExit::End(rc);  // as the programs end
}
