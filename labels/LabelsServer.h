#pragma once
// The label queues and their print runs. Labels are collected first and printed later, a sheet at a
// time: each collected label is appended as one record to a queue file in the data folder, "Labels.out"
// for QSL labels (type 1) and "Mailing.out" for mailing labels (type 2; "Labels.out" too while mailing
// labels travel with the QSL labels). A record is a run of "key=value" lines closed by "------"; the
// text after the last "||" of a line prints bold. Records are appended; the erase after a print run
// takes out the records of the labels it printed (the file rewritten whole, or deleted when nothing is
// left), and an erase of the whole list deletes the file.
//
// A print run reads a queue into the label sort table of the layouts database, takes it back in print
// order (prefix, call, QSO time, type) and draws each label at the sheet's next cell, as standard text
// lines or through its custom layout. While a run holds the queue, no label can be added to it.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class LabelInfo;
class LogEntry;
class QFile;
struct RtError;

class LabelsServer {
public:
    static LabelsServer& Get();
    static void ResetForTest();
    ~LabelsServer();

    // Prints every queued label of a type (2 prints nothing of its own while labels are combined: the
    // QSL run carries them). True when the run reached its end, also when the operator stopped it.
    bool LabelPrintAll(int iLabelType);
    // Deletes a type's queue file; a missing one is no failure. Always true.
    bool LabelFileDelete(int iWhichLayout);
    // Appends one label to a type's queue: the QSO from the main window's fields (source 1), from the
    // given entry (2) or from the callbook lookup window (3). True when the whole record was written; a
    // record that cannot be written whole is cut off again, so the queue stays as it was.
    bool LabelFileAdd(int iDataSource, const LogEntry* oSourceEntry, int iLabelType);

    // The queue file of a type.
    static QString LabelFilePath(int iLabelType);
    // Applies one "key=value" line to a label; false (with a message for a bad key or number) when it
    // was not stored.
    static bool LabelLineParse(LabelInfo& oLabelInfo, const QString& sLine);
    // The lines of a label's record (end line left out), each as text and bold text.
    struct Line {
        QString text;
        QString bold;
    };
    static std::vector<Line> RecordLines(const QString& sLayoutName, const LogEntry& entry, int iLabelType);

private:
    LabelsServer();

    bool LabelPrintStandard(int iLabelType, const LabelInfo& oLabelInfo, double xTop, double xLeft,
                            bool& bSetFont);
    // What a run did: the labels put on the sheets, and those left out because they could not be drawn.
    struct RunCount {
        int printed = 0;
        int leftOut = 0;
    };
    // The queue as a run read it: its lines and, for each label read from it in queue order, the lines
    // of its record (its end line included), its row in the label table and whether it was printed.
    struct QueueRecord {
        qsizetype first = 0;
        qsizetype end = 0;
        int32_t row = 0;
        bool printed = false;
    };
    struct QueueCopy {
        QStringList lines;
        std::vector<QueueRecord> records;
        bool AllPrinted() const;
    };
    // Prints the queue. A label that cannot be drawn is left out and counted, and the run goes on; a
    // printer that cannot take the job ends it.
    bool PrintRun(int iLabelType, int iEffectiveType, bool& bStopped, RunCount& count, QueueCopy& queue);
    // Reads the open queue into labels of the given type, and their records into queue; false after a
    // bad line.
    bool QueueRead(int iLabelType, std::vector<LabelInfo>& labels, QueueCopy& queue, bool& bStopped);
    // Gives each record of the queue the row of the effective type's label table that its label went to.
    static bool QueueRows(int iEffectiveType, const std::vector<LabelInfo>& labels, QueueCopy& queue);
    // The erase after a run: takes the records of the printed labels out of the queue file; the labels
    // not printed and those added since the run read the queue stay. A queue changed otherwise since
    // then is left as it is, and said. False when the file was not changed as asked.
    bool LabelFileErasePrinted(int iEffectiveType, const QueueCopy& queue);
    bool LabelFileOpenRead(int iLabelType);
    bool LabelFileOpenAppend(int iLabelType);
    bool LabelFileClose();
    // Appends one line; false, with error saying why, when it could not be written whole.
    bool LabelFileWriteLine(const QString& sText, const QString& sBold, RtError& error);

    std::unique_ptr<QFile> file_;
    bool bPrinting_ = false;
};
