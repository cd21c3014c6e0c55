/*
 * Takes the program from a bare QApplication to loaded options and reference tables, one step
 * after another. A failed option load or a missing prefix table returns exit code 1 at once;
 * getting through the steps returns 0.
 */
#include "core/TavoStartup.h"

#include "core/MMsgBox.h"
#include "core/MSysVer.h"
#include "core/ProgramOptions.h"
#include "core/Tavo.h"
#include "platform/Ui.h"
#include "refdata/MBandsModes.h"
#include "refdata/MCounties.h"
#include "refdata/MDX.h"
#include "refdata/MStates.h"

#include <QApplication>

namespace TavoStartup {

int Run(QApplication& app)
{
    QApplication::setApplicationName(QStringLiteral("Tavo"));
    QApplication::setOrganizationName(QStringLiteral("Brevon"));
    Ui::InstallFromEnvironment();

    ProgramOptions& options = ProgramOptions::Current();
    // mid(1) drops the program's own path, so that the options see just the arguments given to it.
    if (!options.OptionsInitialize(QStringLiteral("Tavo.ini"), app.arguments().mid(1)))
        return 1;

    Tavo::State& state = Tavo::Get();
    // Fills three fields of the shared state in place.
    MSysVer::WindowsVersionGet(state.iWindowsVersion, state.sWindowsVersion, state.bWindows64);

    // Reference tables: without the prefix file nothing can be resolved, so the program ends.
    MStates::StatesInit();
    MBandsModes::BandsModesInit();
    if (!MDX::DXInit()) {
        MMsgBox::ErrorMessageShow(QStringLiteral("DXInit can't get started"), nullptr, QStringLiteral("Brevon Startup"), 48);
        return 1;
    }
    MCounties::CountiesInit();
    return 0;
}

}  // namespace TavoStartup
