#include "reports/MPrintSetup.h"

#include "core/MMsgBox.h"
#include "platform/Printer.h"
#include "platform/Ui.h"

#include <QPrinter>

namespace MPrintSetup {

namespace {

// Copies the whole choice of the dialog from one printer to the other: where the output goes (a system
// printer, or a PDF file and its name) and the page settings. The destination goes first, as changing
// it gives the device its own defaults; a printer of the same name (letter case aside) is kept as it is.
void ChoiceCopy(const QPrinter& from, QPrinter& to)
{
    if (from.outputFormat() == QPrinter::PdfFormat) {
        to.setOutputFormat(QPrinter::PdfFormat);
        to.setOutputFileName(from.outputFileName());
    } else {
        to.setOutputFileName(QString());
        to.setOutputFormat(QPrinter::NativeFormat);
        if (from.printerName().compare(to.printerName(), Qt::CaseInsensitive) != 0)
            to.setPrinterName(from.printerName());
    }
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
        // The dialog works on a copy of the settings, so that Cancel cannot leave half a choice behind.
        QPrinter& current = Printer::Current().Device();
        QPrinter chosen(QPrinter::HighResolution);
        ChoiceCopy(current, chosen);
        if (!Ui::Current().AskPrinter(chosen, QStringLiteral("Print Setup"), oOwner))
            return false;
        ChoiceCopy(chosen, current);
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't open printer dialog"), QStringLiteral("Setup Printer"));
        return false;
    }
}

}  // namespace MPrintSetup
