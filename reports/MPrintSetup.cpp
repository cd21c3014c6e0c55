#include "reports/MPrintSetup.h"

#include "core/MMsgBox.h"
#include "platform/Printer.h"
#include "platform/Ui.h"

#include <QPrinter>

namespace MPrintSetup {

bool PrinterSetupDialog(QWidget* oOwner)
{
    try {
        // The dialog works on a copy of the settings, so that Cancel cannot leave half a choice behind.
        QPrinter& current = Printer::Current().Device();
        QPrinter chosen(QPrinter::HighResolution);
        chosen.setPrinterName(current.printerName());
        chosen.setOutputFileName(current.outputFileName());
        chosen.setCopyCount(current.copyCount());
        chosen.setPageLayout(current.pageLayout());
        chosen.setColorMode(current.colorMode());
        chosen.setDuplex(current.duplex());
        chosen.setPaperSource(current.paperSource());
        if (!Ui::Current().AskPrinter(chosen, QStringLiteral("Print Setup"), oOwner))
            return false;
        if (chosen.printerName().compare(current.printerName(), Qt::CaseInsensitive) != 0)
            current.setPrinterName(chosen.printerName());
        current.setCopyCount(chosen.copyCount());
        current.setPageLayout(chosen.pageLayout());
        current.setColorMode(chosen.colorMode());
        current.setDuplex(chosen.duplex());
        current.setPaperSource(chosen.paperSource());
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't open printer dialog"), QStringLiteral("Setup Printer"));
        return false;
    }
}

}  // namespace MPrintSetup
