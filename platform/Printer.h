#pragma once
// The program's one printer: a QPrinter with a painter that is opened by the first drawing of a job,
// a current position and every measure in twips (1440 a inch), a page counter, and the orientation
// (1 portrait, 2 landscape) and paper size. The line printer of the reports and the label batches draw
// through it; the print set-up (MPrintSetup) chooses where it prints and its settings. A job goes to a PDF
// file or to a queue of the print system (PrintSystem.h), which gets the finished document as a whole
// and must take it for the job to count as printed: the device itself always draws PDF, and only the
// print system knows the queues, so that the paper and margins are the program's own whatever printers
// the machine has. Tests point it at a PDF file with SetOutputFile, or install a print system of their
// own.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QFont;
class QPageSize;
class QPainter;
struct RtError;
class QPrinter;
class QTemporaryDir;
class QWidget;
namespace PrintSystem {
struct Queue;
}

class Printer {
public:
    static Printer& Current();
    // A new printer object in place of the current one (tests); the old job, if any, is abandoned.
    static void Reset();

    QPrinter& Device();
    // Sends the following jobs to a PDF file instead of the system printer; an empty path goes back
    // to the system printer.
    void SetOutputFile(const QString& path);
    QString OutputFile() const { return file_; }
    // Sends the following jobs to a queue of the print system (empty: its default queue), whose default
    // paper the page takes. A job for the default queue takes the paper the queue starts from as the job
    // starts (the default queue, or its paper, may have changed since), unless a paper other than the one
    // the printer last took from a queue was chosen for the device meanwhile (Print Setup).
    void SetQueue(const QString& queue);
    // The queue the following jobs go to: the one chosen, else the print system's default; empty when
    // they go to a file, or when there is none.
    QString Queue() const;

    // The painter of the running job, opening the job when none runs. Throws RtException 482 when the
    // device cannot be opened, with a description that says why (no printer set up, a print server that
    // does not answer, a PDF file that cannot be written).
    QPainter& Painter();
    bool JobActive() const;
    // Ends the job (the document is sent or written); nothing happens when no job runs. False, with the
    // reason in error, when the job could not be finished: the print system did not take it (a queue
    // that rejects jobs or is gone, a print server that does not answer), or a PDF file on a full disk
    // was left cut short (such a file cannot be opened).
    bool EndDoc(RtError* error = nullptr);
    // Ends the running job without handing it over (a document that could not be drawn whole, or that
    // drew nothing worth printing): the print system gets nothing, and the PDF file the job was writing is
    // removed. Nothing happens when no job runs.
    void Discard();
    // Starts a new page of the running job; the position goes to the top left corner.
    void NewPage();
    int Page() const { return page_; }

    // The printable area in twips.
    double ScaleWidth();
    double ScaleHeight();
    // The paper in twips, as oriented.
    double PageWidth();
    double PageHeight();
    int Orientation();
    void SetOrientation(int orientation);

    void SetFont(const QFont& font);
    QFont Font();
    double TextWidth(const QString& text);
    double TextHeight(const QString& text);

    // Draws text at the current position. With endLine the position moves to the start of the next
    // line, else it moves right by the text's width.
    void Print(const QString& text, bool endLine);
    double xCurrentX = 0;
    double xCurrentY = 0;

    // The pieces a line is printed as when it does not fit on one line: each piece as long as `fits`
    // allows, cut after its last blank when that blank lies in the piece's second half, else at the
    // edge; the blanks at a cut are dropped, and the pieces after the first begin with `indent`.
    static QStringList Wrap(const QString& text, const QString& indent, const std::function<bool(const QString&)>& fits);
    // Starts a new page when a line would not fit below the current position: the painter draws past
    // the page's end without a word, so such a line would be lost.
    void LineRoomEnsure();

    // An image of a window scaled into the printable area of one page, as a job of its own. Throws
    // RtException 482 when the job cannot be finished.
    void PrintWidget(QWidget* widget);

    ~Printer();

private:
    Printer();
    // The page takes the queue's default paper, when the print system knows it.
    void PaperOfQueue(const PrintSystem::Queue& queue);
    // The queue a job goes to when no file was chosen: the one chosen, else the print system's default,
    // whose description the job keeps for its hand-over. Throws RtException 482 when there is none.
    QString JobQueue();
    // Points the device at the operator's file, or at a spool file for a queue of the print system;
    // false when no spool file can be made.
    bool SpoolStart(const QString& queue);
    void SpoolEnd();
    // Ends the painter and sees the document to its receiver; the reason when it did not get there.
    std::optional<RtError> JobFinish();
    // Forgets the ended job: its painter, its spool file, the page and the position.
    void JobClear();
    double DeviceDpi();
    double ToDevice(double twips);

    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<QFont> font_;
    std::unique_ptr<QTemporaryDir> spool_;  // the running job's spool folder, for a queue
    QString file_;                          // the PDF file chosen; empty: the print system
    QString chosenQueue_;                   // the queue chosen; empty: the print system's default
    QString queue_;                         // the running job's queue
    std::unique_ptr<PrintSystem::Queue> described_;  // that queue as described at the job's start, if it was
    std::unique_ptr<QPageSize> ownPaper_;            // the paper the printer itself last gave the device
    int page_ = 0;
};
