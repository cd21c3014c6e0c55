// A label print run: the queue into the sort table, the start cell, then every label at the sheet's next
// cell, standard or through its custom layout; mailing labels that travel with the QSL labels go just
// before a station's first QSL label, or at the end for stations without one.

#include "labels/LabelsServer.h"

#include "core/FontInfo.h"
#include "core/LayoutPageInfo.h"
#include "core/LogWindowLink.h"
#include "core/LongWork.h"
#include "core/MMsgBox.h"
#include "core/MStatBar.h"
#include "core/SaidOnce.h"
#include "core/TavoInfo.h"
#include "labels/LabelsStart.h"
#include "layouts/LabelInfo.h"
#include "layouts/LayoutServer.h"
#include "layouts/PrinterCanvas.h"
#include "logdb/LogEntry.h"
#include "logwindow/LogForm.h"
#include "platform/Dao.h"
#include "platform/Printer.h"
#include "platform/TextFile.h"
#include "platform/Ui.h"
#include "reports/MPrinter.h"

#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QHash>
#include <QLabel>
#include <QPointF>
#include <algorithm>

namespace {

const QString kPrintTitle = QStringLiteral("Print Labels");

bool Stop() { return LogWindowLink::Current().StopRequested(); }
void StopClear() { LogWindowLink::Current().StopRequestSet(false); }

// Opens the printer's job when none runs; false, said, when the printer cannot take one.
bool JobOpen()
{
    return MMsgBox::Guarded(QStringLiteral("Can't print label"), kPrintTitle, [] {
        Printer::Current().Painter();
        return true;
    });
}

QString Plural(int n, const char* word)
{
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(word) + (n == 1 ? "" : "s");
}

// The count of a run that left labels out, as the erase question and a close say it.
QString LeftOutText(int leftOut)
{
    return QStringLiteral(", %1 left out: %2 could not be drawn").arg(leftOut).arg(leftOut == 1 ? "it" : "they");
}

// Standard label text is set in from the label's edge, clear of the edge itself and of the unprintable
// border of most printers: 0.2 in across and 0.1 in down. A label less than three quarters of an inch
// high needs nearly all of its height for five lines of text, so there the text starts 0.02 in down.
// Custom layouts are drawn from the edge itself: their items place themselves.
QPointF StandardTextInset(const LayoutPageInfo& sheet)
{
    const double heightInches = sheet.xVSpace * (sheet.bUseInches ? 1.0 : 1 / 2.54);
    return {0.2, heightInches < 0.75 ? 0.02 : 0.1};
}

}  // namespace

bool LabelsServer::QueueCopy::AllPrinted() const
{
    return std::all_of(records.begin(), records.end(), [](const QueueRecord& r) { return r.printed; });
}

bool LabelsServer::QueueRead(int iLabelType, std::vector<LabelInfo>& labels, QueueCopy& queue, bool& bStopped)
{
    queue = {TextFile::SplitLines(TextFile::Decode(file_->readAll())), {}};
    const QStringList& lines = queue.lines;
    qsizetype next = 0;
    std::optional<LabelInfo> pending;  // stored on the pass after it was read, unless a stop came first
    QueueRecord record;
    StopClear();
    for (int pass = 1;; ++pass) {
        if (Stop()) {
            bStopped = true;
            return true;
        }
        if (pass % 20 == 0)
            QCoreApplication::processEvents();
        if (pending) {
            labels.push_back(std::move(*pending));
            queue.records.push_back(record);
            pending.reset();
        }
        if (next >= lines.size())
            return true;
        record.first = next;
        LabelInfo label;
        label.iLabelType = int16_t(iLabelType);
        bool keyLines = false;
        bool any = false;
        int plain = 0;
        while (next < lines.size()) {
            QString line = lines.at(next++);
            if (line.startsWith(QLatin1String("-----")))
                break;
            any = true;
            if (!keyLines && line.left(7).toUpper() == QLatin1String("LAYOUT="))
                keyLines = true;
            if (!keyLines && plain < 10)
                line = QStringLiteral("Line") + QString::number(++plain) + QLatin1Char('=') + line;
            if (!LabelLineParse(label, line))
                return false;
        }
        if (any)
            pending = std::move(label);
        record.end = next;
    }
}

bool LabelsServer::QueueRows(int iEffectiveType, const std::vector<LabelInfo>& labels, QueueCopy& queue)
{
    // The table was emptied before the run's labels went in, and its counter gives rows in the order
    // they went in: its rows in that order are those of the queue's labels that went to it.
    const QString table = LayoutServer::LabelsTableName(iEffectiveType);
    const std::unique_ptr<Dao::Recordset> rows = LayoutServer::Get().LabelsDBGetRecords(
        iEffectiveType, 4, QStringLiteral("SELECT [RecordNumber] FROM ") + Dao::Bracket(table) +
                               QStringLiteral(" ORDER BY [RecordNumber];"));
    if (!rows)
        return false;
    return MMsgBox::Guarded(QStringLiteral("Can't get label records"), QStringLiteral("Read Labels File"), [&] {
        for (size_t n = 0; n < labels.size() && !rows->IsEOF(); ++n) {
            if (LayoutServer::LabelsTableName(labels[n].iLabelType) != table)
                continue;
            queue.records[n].row = rows->Value(QStringLiteral("RecordNumber")).toInt();
            rows->MoveNext();
        }
        return true;
    });
}

bool LabelsServer::LabelPrintStandard(int iLabelType, const LabelInfo& oLabelInfo, double xTop, double xLeft,
                                      bool& bSetFont)
{
    return MMsgBox::Guarded(QStringLiteral("Can't print standard label"), kPrintTitle, [&] {
        Printer& printer = Printer::Current();
        if (bSetFont) {
            const auto& font = TavoInfo::Current().oLayoutPageInfo(iLabelType == 2 ? 2 : 1).oStandardFont;
            if (font && !font->SetObjectFont(&printer.Painter()))
                return false;
            bSetFont = false;
        }
        const double height = printer.TextHeight(QStringLiteral("0"));
        // Sheet positions count from the paper's edge, as those of the custom layouts do.
        const QMarginsF margins = PrinterCanvas::PrintableMarginsInches();
        double top = (xTop - margins.top()) * 1440;
        for (int n = 1; n <= 10; ++n, top += height) {
            const QString line = oLabelInfo.sLine(n);
            if (line.trimmed().isEmpty())
                continue;
            printer.xCurrentY = top;
            printer.xCurrentX = (xLeft - margins.left()) * 1440;
            const qsizetype cut = line.lastIndexOf(QLatin1String("||"));
            if (cut < 0) {
                printer.Print(line, false);
                continue;
            }
            printer.Print(line.left(cut), false);
            QFont font = printer.Font();
            const bool wasBold = font.bold();
            font.setBold(true);
            printer.SetFont(font);
            printer.Print(line.mid(cut + 2), false);
            font.setBold(wasBold);
            printer.SetFont(font);
        }
        return true;
    });
}

bool LabelsServer::PrintRun(int iLabelType, int iEffectiveType, bool& bStopped, RunCount& count, QueueCopy& queue)
{
    if (!LabelFileOpenRead(iEffectiveType))
        return false;
    LayoutServer& layouts = LayoutServer::Get();
    if (!layouts.LabelsDBEraseTable(iEffectiveType))
        return false;
    QHash<int32_t, size_t> recordOfRow;  // the queue record of each row of the label table
    {
        std::vector<LabelInfo> queued;
        if (!QueueRead(iLabelType, queued, queue, bStopped))
            return false;
        // One transaction for the whole queue: a sync per label made large queues crawl.
        if (!layouts.LabelsDBAddLabelRecords(queued) || !QueueRows(iEffectiveType, queued, queue))
            return false;
        for (size_t n = 0; n < queue.records.size(); ++n)
            if (queue.records[n].row != 0)
                recordOfRow.insert(queue.records[n].row, n);
    }
    // The records of a label that went to the printer, which the erase after the run takes out.
    auto printed = [&](const std::vector<LabelInfo>& group) {
        ++count.printed;
        for (const LabelInfo& label : group) {
            const auto record = recordOfRow.constFind(label.lRecordNumber);
            if (record != recordOfRow.constEnd())
                queue.records[*record].printed = true;
        }
    };

    int column = 1, row = 1;
    if (TavoInfo::Current().bLabelPromptForStart && !LabelsStart::Ask(iEffectiveType, column, row))
        return false;
    LayoutPageInfo& sheet = TavoInfo::Current().oLayoutPageInfo(iEffectiveType);
    if (!sheet.ResetPosition(column, row))
        return false;

    const std::unique_ptr<Dao::Recordset> labels = layouts.LabelsDBGetRecords(iEffectiveType, 4, QString());
    if (!labels)
        return false;
    std::unique_ptr<Dao::Recordset> mailing;
    if (iLabelType == 1 && TavoInfo::Current().bLabelCombineMailAndQSL) {
        mailing = layouts.LabelsDBGetRecords(2, 4, QString());
        if (!mailing)
            return false;
    }
    const bool combined = mailing && mailing->RecordCount() > 0;

    bool setFont = true;
    bool newPagePending = false;
    std::unique_ptr<Dao::Recordset> layoutRows;
    QString goneLast;  // the station and layout of the last label left out for its layout being gone
    // One label at the current cell. A new sheet is begun only when a label is to go on it, so the
    // job never ends with an empty page. A custom label that cannot be drawn (its layout was deleted
    // while it waited, a picture of the layout is missing) is left out and counted. A label whose layout
    // is gone draws nothing: it opens no job and takes no cell, and since its layout no longer says how
    // many QSOs a label holds, a station's QSOs that waited for it count as one label. Any other label
    // that fails uses up its cell all the same, so that no label is printed over what it drew before it
    // failed. False only when the run must end.
    auto printLabel = [&](const std::vector<LabelInfo>& group) {
        const LabelInfo& first = group.front();
        int qsos = 0;
        bool gone = false;
        if (!first.sLayoutName.isEmpty() && !layouts.GetQSOMax(first.sLayoutName, qsos, &gone) && gone) {
            setFont = true;
            layouts.LabelPrintCustom(first.sLayoutName, layoutRows, group, sheet.xLabelLeft, sheet.xLabelTop, false,
                                     true);  // says the layout is gone
            const QString station =
                first.oLogEntry->x_callsign.toUpper() + QLatin1Char('\n') + first.sLayoutName.toUpper();
            if (station != goneLast)
                ++count.leftOut;
            goneLast = station;
            return true;
        }
        goneLast.clear();
        if (newPagePending) {
            Printer::Current().NewPage();
            newPagePending = false;
        }
        if (!first.sLayoutName.isEmpty()) {
            setFont = true;
            // The job is opened first: a printer that cannot take it is the end of the run, not a
            // label that cannot be drawn.
            if (!JobOpen())
                return false;
            if (layouts.LabelPrintCustom(first.sLayoutName, layoutRows, group, sheet.xLabelLeft, sheet.xLabelTop,
                                         false, true))
                printed(group);
            else
                ++count.leftOut;
        } else {
            const QPointF inset = StandardTextInset(sheet);
            if (!LabelPrintStandard(iLabelType, first, sheet.xLabelTop + inset.y(), sheet.xLabelLeft + inset.x(),
                                    setFont))
                return false;
            printed(group);
        }
        sheet.NextPosition(newPagePending);
        return true;
    };
    // The mailing label at the mailing set's current row; true when there was none.
    auto printMailing = [&]() {
        const auto group = layouts.LabelsDBGetCollection(*mailing, false);
        if (!group)
            return false;
        return group->empty() || printLabel(*group);
    };
    const QString byCall = QStringLiteral("[Call] = ?");

    QString lastCall = QStringLiteral("123456");
    StopClear();
    for (int count = 1; !Stop(); ++count) {
        if (count % 20 == 0)
            QCoreApplication::processEvents();
        const auto group = layouts.LabelsDBGetCollection(*labels, true);
        if (!group)
            return false;
        if (group->empty())
            break;
        const QString call = group->front().oLogEntry->x_callsign;
        if (combined && call.toUpper() != lastCall) {
            lastCall = call.toUpper();
            mailing->FindFirst(byCall, {call});
            if (!mailing->NoMatch() && !printMailing())
                return false;
        }
        if (!printLabel(*group))
            return false;
    }
    if (Stop())
        bStopped = true;

    if (combined) {
        mailing->MoveFirst();
        while (!mailing->IsEOF()) {
            labels->FindFirst(byCall, {mailing->Value(QStringLiteral("Call"))});
            if (!labels->NoMatch())
                mailing->MoveNext();
            else if (!printMailing())
                return false;
        }
    }
    return true;
}

bool LabelsServer::LabelPrintAll(int iLabelType)
{
    if (bPrinting_)
        return false;
    const LongWork::Scope work;  // a close meanwhile stops the printing as Stop does
    LogForm* form = LogForm::Loaded();
    const QLabel* panel = form ? MStatBar::Panel(form, 1) : nullptr;
    const QString status = panel ? panel->text() : QString();
    if (form) {
        form->SetMousePointer(11);
        form->LogComment(QStringLiteral("Printing Labels..."), 0);
    }
    const int effective = iLabelType == 2 && TavoInfo::Current().bLabelCombineMailAndQSL ? 1 : iLabelType;
    bPrinting_ = true;
    bool success = false;
    bool stopped = false;
    RunCount count;
    QueueCopy queue;
    try {
        const MMsgBox::SaidOnce saidOnce;  // a failure every label meets is one box, not one a label
        success = PrintRun(iLabelType, effective, stopped, count, queue);
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't print label"), kPrintTitle);
        success = false;
    }
    LabelFileClose();
    // A run that put no label on a sheet sends nothing: a blank page is no print. A job the printer
    // could not finish (a PDF file cut short on a full disk, a print server that did not confirm the
    // job) printed nothing the operator can use: the list stays, and no erase is offered.
    RtError unfinished;
    if (count.printed == 0) {
        MPrinter::PrinterDiscard();
    } else if (!MPrinter::PrinterEnd(&unfinished)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't print label"), unfinished, kPrintTitle);
        success = false;
    }
    bPrinting_ = false;
    const QString leftOut = count.leftOut > 0 ? LeftOutText(count.leftOut) : QString();
    if (stopped)
        LongWork::CountSay(Plural(count.printed, "label") + QStringLiteral(" sent to printer") + leftOut +
                               QStringLiteral(" before the printing was stopped; the label list is kept"),
                           kPrintTitle);
    // After a stop some labels were never printed: erasing the list now would lose them. A run that
    // printed no label has nothing to erase.
    if (success && !stopped && count.printed == 0) {
        MMsgBox::ErrorMessageShow(count.leftOut > 0 ? QStringLiteral("No labels sent to printer") + leftOut +
                                                          QStringLiteral("; the label list is kept")
                                                    : QStringLiteral("No labels to print"),
                                  nullptr, kPrintTitle);
    } else if (success && !stopped) {
        // The erase takes only what was printed: labels left out, and any the run did not come to, stay.
        const QString erase = queue.AllPrinted() ? QStringLiteral("Erase label list?")
                                                 : QStringLiteral("Erase the printed labels from label list?  The "
                                                                  "labels not printed stay on it.");
        const QString sent = count.leftOut > 0
                                 ? Plural(count.printed, "label") + QStringLiteral(" sent to printer") + leftOut +
                                       QStringLiteral(".  ") + erase
                                 : QStringLiteral("Labels sent to printer.  ") + erase;
        const int answer =
            Ui::MsgBox(sent + QStringLiteral("\r\n\r\n(Before you answer yes, wait and make sure they all printed ok)."),
                       Ui::YesNo | Ui::Question | Ui::DefaultButton2, kPrintTitle);
        if (form)
            form->repaint();
        if (answer == Ui::Yes)
            LabelFileErasePrinted(effective, queue);
    }
    if (form) {
        form->SetMousePointer(0);
        form->LogComment(status, 0);
    }
    return success;
}
