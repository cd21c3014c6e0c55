#include "platform/Printer.h"

#include "platform/AppExit.h"
#include "platform/RtError.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QWidget>

namespace {

constexpr long kPrinterError = 482;

std::unique_ptr<Printer>& Slot()
{
    static std::unique_ptr<Printer> printer;
    return printer;
}

void Release()
{
    Slot().reset();
}

// True when a PDF file holds the whole document. The writer ignores failed writes, so a disk that ran
// full leaves a file cut short that still looks written. A whole file ends with "startxref", the offset
// of its cross-reference table and "%%EOF"; that offset counts every byte meant for the file, so a file
// that lost any bytes on the way has no table there.
bool PdfWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential())
        return false;
    const qint64 size = file.size();
    const qint64 tailStart = qMax<qint64>(0, size - 64);
    if (!file.seek(tailStart))
        return false;
    const QByteArray tail = file.read(size - tailStart).trimmed();
    if (!tail.endsWith("%%EOF"))
        return false;
    const qsizetype mark = tail.lastIndexOf("startxref");
    if (mark < 0)
        return false;
    bool ok = false;
    const qint64 table = tail.mid(mark + 9, tail.size() - 5 - mark - 9).trimmed().toLongLong(&ok);
    if (!ok || table < 0 || table >= size || !file.seek(table))
        return false;
    return file.read(4) == "xref";
}

}  // namespace

Printer& Printer::Current()
{
    std::unique_ptr<Printer>& slot = Slot();
    if (!slot)
        Reset();
    return *slot;
}

void Printer::Reset()
{
    Slot().reset(new Printer);
    // Its QPrinter, painter and font end with the application object.
    AppExit::ReleaseWithApplication(Release);
}

Printer::Printer() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)), font_(std::make_unique<QFont>())
{
}

Printer::~Printer()
{
    if (painter_ && painter_->isActive())
        painter_->end();
}

QPrinter& Printer::Device()
{
    return *printer_;
}

void Printer::SetOutputFile(const QString& path)
{
    if (path.isEmpty()) {
        printer_->setOutputFormat(QPrinter::NativeFormat);
        printer_->setOutputFileName(QString());
        return;
    }
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(path);
}

QPainter& Printer::Painter()
{
    if (painter_ && painter_->isActive())
        return *painter_;
    // A device with nowhere to print is refused before the painter tries it: a failed start on it would
    // leave the device marked busy, and no later set-up could change it.
    if (!HasDestination())
        throw RtException(kPrinterError, FailureText());
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
        painter_.reset();
        throw RtException(kPrinterError, FailureText());
    }
    painter_->setFont(*font_);
    page_ = 1;
    xCurrentX = 0;
    xCurrentY = 0;
    return *painter_;
}

bool Printer::HasDestination() const
{
    // Without a system printer the device falls back to PDF, which needs a file name.
    return printer_->outputFormat() == QPrinter::NativeFormat || !printer_->outputFileName().isEmpty();
}

QString Printer::FailureText() const
{
    if (!HasDestination())
        return QStringLiteral("No printer is set up: in Print Setup, choose a printer or \"Print to File (PDF)\"");
    if (printer_->outputFormat() == QPrinter::PdfFormat)
        return QStringLiteral("Printer error: can't write ") + printer_->outputFileName();
    return QStringLiteral("Printer error");
}

bool Printer::JobActive() const
{
    return painter_ && painter_->isActive();
}

bool Printer::EndDoc(RtError* error)
{
    bool finished = true;
    if (JobActive()) {
        *font_ = painter_->font();
        finished = painter_->end() && printer_->printerState() != QPrinter::Error;
        if (finished && printer_->outputFormat() == QPrinter::PdfFormat)
            finished = PdfWhole(printer_->outputFileName());
    }
    painter_.reset();
    page_ = 0;
    xCurrentX = 0;
    xCurrentY = 0;
    if (!finished && error) {
        if (printer_->outputFormat() == QPrinter::PdfFormat)
            *error = RtError::Make(kPrinterError, QStringLiteral("Printer error: ") + printer_->outputFileName() +
                                                      QStringLiteral(" could not be written whole; the disk may be full"));
        else
            *error = RtError::Make(kPrinterError, QStringLiteral("Printer error"));
    }
    return finished;
}

void Printer::NewPage()
{
    Painter();
    if (!printer_->newPage())
        throw RtException(kPrinterError, QStringLiteral("Printer error"));
    ++page_;
    xCurrentX = 0;
    xCurrentY = 0;
}

double Printer::DeviceDpi()
{
    const int dpi = printer_->resolution();
    return dpi > 0 ? dpi : 1200;
}

double Printer::ToDevice(double twips)
{
    return twips * DeviceDpi() / 1440.0;
}

double Printer::ScaleWidth()
{
    return printer_->pageLayout().paintRect(QPageLayout::Inch).width() * 1440.0;
}

double Printer::ScaleHeight()
{
    return printer_->pageLayout().paintRect(QPageLayout::Inch).height() * 1440.0;
}

double Printer::PageWidth()
{
    return printer_->pageLayout().fullRect(QPageLayout::Inch).width() * 1440.0;
}

double Printer::PageHeight()
{
    return printer_->pageLayout().fullRect(QPageLayout::Inch).height() * 1440.0;
}

int Printer::Orientation()
{
    return printer_->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
}

void Printer::SetOrientation(int orientation)
{
    printer_->setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void Printer::SetFont(const QFont& font)
{
    *font_ = font;
    if (JobActive())
        painter_->setFont(font);
}

QFont Printer::Font()
{
    return JobActive() ? painter_->font() : *font_;
}

double Printer::TextWidth(const QString& text)
{
    const QFontMetricsF metrics(Font(), printer_.get());
    return metrics.horizontalAdvance(text) * 1440.0 / DeviceDpi();
}

double Printer::TextHeight(const QString& text)
{
    const QFontMetricsF metrics(Font(), printer_.get());
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    return metrics.lineSpacing() * lines * 1440.0 / DeviceDpi();
}

void Printer::Print(const QString& text, bool endLine)
{
    QPainter& painter = Painter();
    if (!text.isEmpty()) {
        const QFontMetricsF metrics(painter.font(), printer_.get());
        painter.drawText(QPointF(ToDevice(xCurrentX), ToDevice(xCurrentY) + metrics.ascent()), text);
    }
    if (endLine) {
        xCurrentX = 0;
        xCurrentY += TextHeight(QStringLiteral("0"));
    } else {
        xCurrentX += TextWidth(text);
    }
}

void Printer::PrintWidget(QWidget* widget)
{
    if (!widget)
        return;
    const QPixmap image = widget->grab();
    QPainter& painter = Painter();
    const QRectF area(0, 0, ToDevice(ScaleWidth()), ToDevice(ScaleHeight()));
    const QSizeF size = QSizeF(image.size()).scaled(area.size(), Qt::KeepAspectRatio);
    painter.drawPixmap(QRectF(QPointF(0, 0), size), image, QRectF(image.rect()));
    RtError error;
    if (!EndDoc(&error))
        throw RtException(error);
}
