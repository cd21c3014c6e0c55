#include "platform/Printer.h"

#include "platform/AppExit.h"
#include "platform/PrintSystem.h"
#include "platform/RtError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QTemporaryDir>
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

// The job attributes that carry the device's settings to the print server, as the device's own print
// engine would pass them when it handed the job over itself.
QList<QPair<QByteArray, QByteArray>> JobOptions(const QPrinter& device)
{
    QList<QPair<QByteArray, QByteArray>> options;
    const auto add = [&options](const QByteArray& name, const QByteArray& value) { options.append({name, value}); };
    const QPageLayout layout = device.pageLayout();
    add("media", layout.pageSize().key().toUtf8());
    if (device.copyCount() > 1) {
        add("copies", QByteArray::number(device.copyCount()));
        if (device.collateCopies())
            add("Collate", "True");
    }
    const bool portrait = layout.orientation() == QPageLayout::Portrait;
    switch (device.duplex()) {
    case QPrinter::DuplexNone: add("sides", "one-sided"); break;
    case QPrinter::DuplexAuto: add("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge"); break;
    case QPrinter::DuplexLongSide: add("sides", "two-sided-long-edge"); break;
    case QPrinter::DuplexShortSide: add("sides", "two-sided-short-edge"); break;
    }
    if (!portrait)
        add("landscape", "");
    return options;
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
    if (!SpoolStart())
        throw RtException(kPrinterError, QStringLiteral("Printer error: can't write a print file in ") + QDir::tempPath());
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
        painter_.reset();
        const QString why = FailureText();
        SpoolEnd();
        throw RtException(kPrinterError, why);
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
    return !PrintSystem::Current().QueueOf(*printer_).isEmpty() || !printer_->outputFileName().isEmpty();
}

QString Printer::FailureText() const
{
    if (!HasDestination())
        return QStringLiteral("No printer is set up: in Print Setup, choose a printer or \"Print to File (PDF)\"");
    if (spool_ || printer_->outputFormat() == QPrinter::PdfFormat)
        return QStringLiteral("Printer error: can't write ") + printer_->outputFileName();
    return QStringLiteral("Printer error");
}

// A job for a queue of the print system is drawn into a spool file of its own and handed over when it
// ends: the device's print engine would hand it over itself, but it keeps the print system's answer to
// itself. The spool file's name must not end in ".pdf": such a name turns the device from its printer
// to a PDF file.
bool Printer::SpoolStart()
{
    queue_ = PrintSystem::Current().QueueOf(*printer_);
    if (queue_.isEmpty())
        return true;
    auto spool = std::make_unique<QTemporaryDir>();
    if (!spool->isValid()) {
        queue_.clear();
        return false;
    }
    printer_->setOutputFileName(spool->filePath(QStringLiteral("job.prn")));
    spool_ = std::move(spool);
    return true;
}

void Printer::SpoolEnd()
{
    if (!spool_)
        return;
    printer_->setOutputFileName(QString());
    spool_.reset();
    queue_.clear();
}

bool Printer::JobActive() const
{
    return painter_ && painter_->isActive();
}

bool Printer::EndDoc(RtError* error)
{
    std::optional<RtError> failure;
    if (JobActive()) {
        *font_ = painter_->font();
        failure = JobFinish();
    }
    painter_.reset();
    SpoolEnd();
    page_ = 0;
    xCurrentX = 0;
    xCurrentY = 0;
    if (failure && error)
        *error = *failure;
    return !failure;
}

std::optional<RtError> Printer::JobFinish()
{
    // The PDF file of the job: the operator's, or the spool file of a job for a queue.
    const bool toFile = spool_ || printer_->outputFormat() == QPrinter::PdfFormat;
    const QString file = printer_->outputFileName();
    const bool ended = painter_->end() && printer_->printerState() != QPrinter::Error;
    if (!ended || (toFile && !PdfWhole(file))) {
        if (!toFile)
            return RtError::Make(kPrinterError, QStringLiteral("Printer error"));
        return RtError::Make(kPrinterError, QStringLiteral("Printer error: ") + file +
                                                QStringLiteral(" could not be written whole; the disk may be full"));
    }
    if (!spool_)
        return std::nullopt;
    PrintSystem::Job job;
    job.queue = queue_;
    job.file = file;
    job.title = printer_->docName().isEmpty() ? QCoreApplication::applicationName() : printer_->docName();
    job.options = JobOptions(*printer_);
    const PrintSystem::Submission answer = PrintSystem::Current().Submit(job);
    if (answer.Taken())
        return std::nullopt;
    return RtError::Make(kPrinterError, QStringLiteral("Printer error: the print system did not take the job for \"") +
                                            queue_ + QStringLiteral("\": ") + answer.reason);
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

QStringList Printer::Wrap(const QString& text, const QString& indent, const std::function<bool(const QString&)>& fits)
{
    QStringList pieces;
    QString lead;
    QString rest = text;
    while (!rest.isEmpty() && !fits(lead + rest)) {
        // The longest start of the rest that fits after the lead (at least one character, so that
        // the rest always gets shorter).
        qsizetype low = 1, high = rest.size() - 1;
        while (low < high) {
            const qsizetype mid = (low + high + 1) / 2;
            if (fits(lead + rest.left(mid)))
                low = mid;
            else
                high = mid - 1;
        }
        const qsizetype room = low;
        qsizetype cut = rest.lastIndexOf(QLatin1Char(' '), room);
        if (cut < room / 2)
            cut = room;  // no blank in the second half: the line is cut at the edge
        pieces << lead + rest.left(cut);
        rest = rest.mid(cut);
        while (rest.startsWith(QLatin1Char(' ')))
            rest.remove(0, 1);
        lead = indent;
    }
    if (!rest.isEmpty() || pieces.isEmpty())
        pieces << lead + rest;
    return pieces;
}

void Printer::LineRoomEnsure()
{
    if (xCurrentY > 0 && xCurrentY + TextHeight(QStringLiteral("0")) > ScaleHeight())
        NewPage();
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
