// The one main of every test program: an offscreen QApplication, the C locale for Qt's numbers and the
// C library's numbers in the C form as the programs keep them (messages follow the environment), a scripted
// Ui so that no test can block on a real dialog, an in-memory secret store so that no test reaches the
// desktop keyring, and a print system without printers so that no test reaches the machine's printers
// (a test that prints to a queue installs one of its own). Each test program has a home folder of its
// own, which goes with it, and names a sound server that is not there: no test writes into the home of
// whoever runs the tests (the sound server's client library keeps its cookie there, written at every
// connection), and none reaches the desktop's sound server (a test that needs one names its own). A test
// program that a test runs again as a child (one that is killed on purpose among them) keeps the home of
// the run that started it, which removes it.

#include "platform/AppExit.h"
#include "platform/NumericLocale.h"
#include "platform/ScriptedUi.h"
#include "platform/Secrets.h"
#include "testsupport/FakePrintSystem.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Names the home that a test program made for its run, for the test programs it runs as children.
const char* const kTestHome = "BREVON_TEST_HOME";

// The home of a test program run as a child by a test: the one its parent made, as long as the child was
// left in it.
bool InParentsHome()
{
    const QByteArray home = qgetenv(kTestHome);
    return !home.isEmpty() && home == qgetenv("HOME") && QDir(QFile::decodeName(home)).exists();
}

// The environment of a run that touches nothing of the runner's: HOME in the folder given, the XDG
// folders under it, and a sound server address that no server answers.
void OwnHome(const QString& folder)
{
    const QByteArray home = QFile::encodeName(folder);
    qputenv(kTestHome, home);
    qputenv("HOME", home);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "PULSE_COOKIE",
                             "PULSE_CLIENTCONFIG"})
        qunsetenv(name);
    qputenv("PULSE_SERVER", "unix:" + home + "/no-sound-server");
}

}  // namespace

int main(int argc, char** argv)
{
    int rc = 0;
    {
        // Removed before the end, which runs no destructor of main's.
        std::optional<QTemporaryDir> home;
        if (!InParentsHome()) {
            home.emplace(QDir::tempPath() + QStringLiteral("/brevon-test-home-XXXXXX"));
            if (!home->isValid())
                return 2;
            OwnHome(home->path());
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qunsetenv("BREVON_UI_LOG");
        qunsetenv("BREVON_UI_ANSWERS");
        QLocale::setDefault(QLocale::c());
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
