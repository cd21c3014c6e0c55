#include "core/TavoStartup.h"

#include "core/MSysVer.h"
#include "core/ProgramOptions.h"
#include "core/Tavo.h"
#include "platform/Ui.h"

#include <QApplication>

namespace TavoStartup {

int Run(QApplication& app)
{
    QApplication::setApplicationName(QStringLiteral("Tavo"));
    QApplication::setOrganizationName(QStringLiteral("Brevon"));
    Ui::InstallFromEnvironment();

    ProgramOptions& options = ProgramOptions::Current();
    if (!options.OptionsInitialize(QStringLiteral("Tavo.ini"), app.arguments().mid(1)))
        return 1;

    Tavo::State& state = Tavo::Get();
    MSysVer::WindowsVersionGet(state.iWindowsVersion, state.sWindowsVersion, state.bWindows64);
    return 0;
}

}  // namespace TavoStartup
