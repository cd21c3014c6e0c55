#include "platform/Printer.h"

#include "platform/AppExit.h"
#include "platform/PrintSystem.h"
#include "platform/RtError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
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

// A paper's size, portrait, in hundredths of a millimetre.
QSize Hundredths(const QPageSize& paper)
{
    const QSizeF size = paper.size(QPageSize::Millimeter);
    return {qRound(size.width() * 100), qRound(size.height() * 100)};
}

// The job attributes that carry the device's settings to the print server, as the device's own print
// engine would pass them when it handed the job over itself. The paper goes under the queue's own name
// for its size; a size the queue does not list goes under the device's name for it.
QList<QPair<QByteArray, QByteArray>> JobOptions(const QPrinter& device, const PrintSystem::Queue& queue)
{
    QList<QPair<QByteArray, QByteArray>> options;
    const auto add = [&options](const QByteArray& name, const QByteArray& value) { options.append({name, value}); };
    const QPageLayout layout = device.pageLayout();
    const QSize size = Hundredths(layout.pageSize());
    const PrintSystem::Paper* paper = PrintSystem::PaperOfSize(queue, size.width(), size.height());
    add("media", paper ? paper->name : layout.pageSize().key().toUtf8());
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

// A print server that does not answer, said the same way whenever a job meets it.
QString ServerSilent(const QString& noAnswer)
{
    return QStringLiteral("Printer error: ") + noAnswer;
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

Printer::Printer() : font_(std::make_unique<QFont>())
{
    // The print server is asked first, within its bound: Qt's device asks it too, without one, unless it
    // was found silent.
    const PrintSystem::Queue queue = PrintSystem::Current().Describe(QString());
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The device draws PDF for a file and a queue alike; the paper starts from the default queue's.
    printer_->setOutputFormat(QPrinter::PdfFormat);
    ownPaper_ = std::make_unique<QPageSize>(printer_->pageLayout().pageSize());
    PaperOfQueue(queue);
}

void Printer::PaperOfQueue(const PrintSystem::Queue& queue)
{
    if (queue.paper.name.isEmpty() || queue.paper.width <= 0 || queue.paper.length <= 0)
        return;
    printer_->setPageSize(QPageSize(QSizeF(queue.paper.width / 100.0, queue.paper.length / 100.0),
                                    QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch));
    *ownPaper_ = printer_->pageLayout().pageSize();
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
    file_ = path;
}

void Printer::SetQueue(const QString& queue)
{
    file_.clear();
    chosenQueue_ = queue;
    PaperOfQueue(PrintSystem::Current().Describe(queue));
}

QString Printer::Queue() const
{
    if (!file_.isEmpty())
        return QString();
    return chosenQueue_.isEmpty() ? PrintSystem::Current().Describe(QString()).name : chosenQueue_;
}

QString Printer::JobQueue()
{
    if (!chosenQueue_.isEmpty())
        return chosenQueue_;
    auto queue = std::make_unique<PrintSystem::Queue>(PrintSystem::Current().Describe(QString()));
    if (!queue->noAnswer.isEmpty())
        throw RtException(kPrinterError, ServerSilent(queue->noAnswer));
    if (queue->name.isEmpty())
        throw RtException(kPrinterError,
                          QStringLiteral("No printer is set up: in Print Setup, choose a printer or \"Print to File (PDF)\""));
    described_ = std::move(queue);
    if (printer_->pageLayout().pageSize().isEquivalentTo(*ownPaper_))
        PaperOfQueue(*described_);
    return described_->name;
}

QPainter& Printer::Painter()
{
    if (painter_ && painter_->isActive())
        return *painter_;
    // A job with nowhere to go is refused before the painter tries the device.
    const QString queue = file_.isEmpty() ? JobQueue() : QString();
    if (!SpoolStart(queue)) {
        SpoolEnd();
        throw RtException(kPrinterError, QStringLiteral("Printer error: can't write a print file in ") + QDir::tempPath());
    }
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
        painter_.reset();
        const QString why = QStringLiteral("Printer error: can't write ") + printer_->outputFileName();
        SpoolEnd();
        throw RtException(kPrinterError, why);
    }
    painter_->setFont(*font_);
    page_ = 1;
    xCurrentX = 0;
    xCurrentY = 0;
    return *painter_;
}

// A job for a queue of the print system is drawn into a spool file of its own and handed over when it
// ends, so that the print system's answer is known. The device never gets an empty file name: that
// would turn it to the machine's own printers.
bool Printer::SpoolStart(const QString& queue)
{
    if (queue.isEmpty()) {
        printer_->setOutputFileName(file_);
        return true;
    }
    auto spool = std::make_unique<QTemporaryDir>();
    if (!spool->isValid())
        return false;
    printer_->setOutputFileName(spool->filePath(QStringLiteral("job.pdf")));
    spool_ = std::move(spool);
    queue_ = queue;
    return true;
}

void Printer::SpoolEnd()
{
    spool_.reset();
    queue_.clear();
    described_.reset();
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
    JobClear();
    if (failure && error)
        *error = *failure;
    return !failure;
}


void Printer::JobClear()
{
    painter_.reset();
    SpoolEnd();
    page_ = 0;
    xCurrentX = 0;
    xCurrentY = 0;
}

void Printer::Discard()
{
    if (JobActive()) {
        *font_ = painter_->font();
        const QString file = printer_->outputFileName();
        painter_->end();
        // A spool file goes with its folder; the operator's file holds only what this job began to write
        // (a device named as the file is left alone).
        if (!spool_ && QFileInfo(file).isFile())
            QFile::remove(file);
    }
    JobClear();
}

std::optional<RtError> Printer::JobFinish()
{
    // The PDF file of the job: the operator's, or the spool file of a job for a queue.
    const QString file = printer_->outputFileName();
    const bool ended = painter_->end() && printer_->printerState() != QPrinter::Error;
    if (!ended || !PdfWhole(file))
        return RtError::Make(kPrinterError, QStringLiteral("Printer error: ") + file +
                                                QStringLiteral(" could not be written whole; the disk may be full"));
    if (!spool_)
        return std::nullopt;
    // The default queue was described as the job started; a chosen one is asked about now.
    const PrintSystem::Queue queue = described_ ? *described_ : PrintSystem::Current().Describe(queue_);
    if (!queue.noAnswer.isEmpty())
        return RtError::Make(kPrinterError, ServerSilent(queue.noAnswer));
    PrintSystem::Job job;
    job.queue = queue_;
    job.file = file;
    job.title = printer_->docName().isEmpty() ? QCoreApplication::applicationName() : printer_->docName();
    job.options = JobOptions(*printer_, queue);
    const PrintSystem::Submission answer = PrintSystem::Current().Submit(job);
    if (answer.Taken())
        return std::nullopt;
    if (answer.jobId > 0)
        return RtError::Make(kPrinterError,
                             QStringLiteral("The print server did not confirm the job for \"%1\" (job %2): %3")
                                 .arg(queue_)
                                 .arg(answer.jobId)
                                 .arg(answer.unconfirmed));
    if (!answer.noAnswer.isEmpty())
        return RtError::Make(kPrinterError, ServerSilent(answer.noAnswer));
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
