#include "reports/MPrintSetup.h"

#include "core/MMsgBox.h"
#include "platform/Printer.h"
#include "platform/Ui.h"

#include <QPageSize>
#include <QPrinter>

namespace MPrintSetup {

namespace {

// The page and job settings of the dialog, from one printer to the other.
void SettingsCopy(const QPrinter& from, QPrinter& to)
{
    to.setCopyCount(from.copyCount());
    to.setPageLayout(from.pageLayout());
    to.setColorMode(from.colorMode());
    to.setDuplex(from.duplex());
    to.setPaperSource(from.paperSource());
}

}  // namespace

bool PrinterSetupDialog(QWidget* oOwner)
{
    try {
        // The dialog works on a device of its own, so that Cancel cannot leave half a choice behind. Its
        // destination goes first, as changing it gives the device that printer's defaults; what it shows
        // then is what the operator may change.
        Printer& printer = Printer::Current();
        const QString file = printer.OutputFile();
        QPrinter chosen(QPrinter::HighResolution);
        if (!file.isEmpty()) {
            chosen.setOutputFormat(QPrinter::PdfFormat);
            chosen.setOutputFileName(file);
        } else {
            const QString queue = printer.Queue();
            if (!queue.isEmpty() && queue.compare(chosen.printerName(), Qt::CaseInsensitive) != 0)
                chosen.setPrinterName(queue);
        }
        SettingsCopy(printer.Device(), chosen);
        const bool shownFile = chosen.outputFormat() == QPrinter::PdfFormat;
        const QString shown = shownFile ? chosen.outputFileName() : chosen.printerName();
        const QPageSize paper = chosen.pageLayout().pageSize();
        if (!Ui::Current().AskPrinter(chosen, QStringLiteral("Print Setup"), oOwner))
            return false;

        // A printer of the same name (letter case aside) is kept as it is; a new one starts from its own
        // default paper unless the operator chose the paper too.
        bool newQueue = false;
        if (chosen.outputFormat() == QPrinter::PdfFormat) {
            if (!chosen.outputFileName().isEmpty() && (!shownFile || chosen.outputFileName() != shown))
                printer.SetOutputFile(chosen.outputFileName());
        } else if (shownFile || chosen.printerName().compare(shown, Qt::CaseInsensitive) != 0) {
            printer.SetQueue(chosen.printerName());
            newQueue = true;
        }
        QPrinter& device = printer.Device();
        const QPageSize queuePaper = device.pageLayout().pageSize();
        SettingsCopy(chosen, device);
        if (newQueue && chosen.pageLayout().pageSize().isEquivalentTo(paper))
            device.setPageSize(queuePaper);
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't open printer dialog"), QStringLiteral("Setup Printer"));
        return false;
    }
}

}  // namespace MPrintSetup
