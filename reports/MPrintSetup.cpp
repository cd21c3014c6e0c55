#include "reports/MPrintSetup.h"

#include "core/MMsgBox.h"
#include "platform/PrintSystem.h"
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
        // The print server is asked first, within its bound: the device and the dialog ask it too,
        // without one, unless it was found silent.
        PrintSystem::Current().Describe(QString());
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
        const auto destination = [&chosen] {
            const bool file = chosen.outputFormat() == QPrinter::PdfFormat;
            return Destination{file, file ? chosen.outputFileName() : chosen.printerName()};
        };
        const Destination shown = destination();
        const QPageSize shownPaper = chosen.pageLayout().pageSize();
        if (!Ui::Current().AskPrinter(chosen, QStringLiteral("Print Setup"), oOwner))
            return false;
        ChoiceTake(shown, shownPaper, destination(), chosen);
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't open printer dialog"), QStringLiteral("Setup Printer"));
        return false;
    }
}

void ChoiceTake(const Destination& shown, const QPageSize& shownPaper, const Destination& chosen,
                const QPrinter& settings)
{
    Printer& printer = Printer::Current();
    bool newQueue = false;
    if (chosen.file) {
        if (!chosen.name.isEmpty() && (!shown.file || chosen.name != shown.name))
            printer.SetOutputFile(chosen.name);
    } else if (shown.file || chosen.name.compare(shown.name, Qt::CaseInsensitive) != 0) {
        printer.SetQueue(chosen.name);
        newQueue = true;
    }
    QPrinter& device = printer.Device();
    const QPageSize queuePaper = device.pageLayout().pageSize();
    SettingsCopy(settings, device);
    if (newQueue && settings.pageLayout().pageSize().isEquivalentTo(shownPaper))
        device.setPageSize(queuePaper);
}

}  // namespace MPrintSetup
