#pragma once
// Reads an ADIF file one record at a time into a LogEntry: the import driver fills its QSOs from it,
// the LoTW part reads downloaded reports with it (sProgramID "LOTW") and rewinds with ADIFResetFile.
//
// The file is mapped (or, where it cannot be mapped, read) whole and walked by a plain byte scanner;
// the mapped pages already read are handed back to the system as the reader moves on, so that memory
// stays flat whatever the size of the file. A "<" starts a data specifier, its value is sliced by the
// declared length in bytes (in UTF-8 characters where the byte cut cannot be right: it ends inside a
// character, or more text follows it before the next tag or line end) and only then decoded (UTF-8
// when valid, else Windows-1252). A length that fits neither way (one off, counted in another encoding,
// far past its record or below zero) gives the value up to the next data specifier, or for a value of
// one line up to its line end, counted in lValuesToNextTag. A value of one line never holds a whole
// <EOR> or <EOH> (any case), nor does a multi-line one end with one: its length took the mark, however
// well it fits, so the value ends before it, the mark ends the record (or header) and the value counts
// there too. Other tag-like text ("<3", "<b>", "<CALL:5>") stays in a value whose length fits. CR LF,
// LF and a lone CR all end a line; nothing limits the size of the file or of a line. A value of one
// line whose length fits reads past its line ends, as a multi-line one does, unless a data specifier
// stands inside it: then it ends at its line end. A multi-line one never runs past a line end into the
// next data specifier (files whose line ends were converted after writing). A field of one line given
// lines (type M, or a value whose length passed a line end) takes them joined by blanks; the lines of
// ADDRESS and NOTES are trimmed. Text taken for a data specifier never holds a "<": a "<" without its
// ">" before the next one breaks its record. NOTES, the other programs' free text, follows COMMENT in
// the notes; no item of the notes is read in that free text, however it is split over comments, NOTES
// and lines. Values are cut to the log's field sizes here, and ValuesCut tells the import that a
// record lost something so.
//
// A broken record (a "<" without ">" on its line inside a record) is skipped up to its next <EOR>:
// the call reports "Can't read ADIF file" once per file, counts it in lBrokenRecords and returns
// false, so no half-read QSO is taken. A last record without <EOR>, broken or not, is reported the same
// way and counted in lUnendedRecords. <APP_LoTW_EOF>, which the LoTW service writes after the last
// record of every report, ends the file where it stands; an <EOF> that other programs write where a
// record would start is passed over, it is no record.
//
// A FREQ is read whole as a number the same in every locale: digits with at most one "." (or a lone
// "," as the decimal comma), and an exponent; no grouping, radix literal or D exponent. One of another
// form than digits and one ".", or longer than the frequency field, is held as the whole kHz it makes.
// A FREQ above the 30 GHz the log holds, below 0 or no number at all makes the frequency "?", and the
// FREQ and BAND given go into the notes; so does a BAND the log has no frequency for. A FREQ outside the
// band BAND names is read in kHz or Hz, or gives way to the band's frequency, with the FREQ in the
// notes; one that the log's whole kHz would round out of its band (2190 m) keeps to the band, the FREQ
// in the notes. A text so noted is an item of its own (NotesItems.h): no key inside it is read back. A SUBMODE that no
// mode key holds goes into the notes too (NotesItems.h). TX_PWR given with its unit ("50w", "6 W") is
// read as its number of watts.
//
// What no QSO can hold is left for the QSO's checks to send to review, never replaced by "?": a date
// that is none (or of a year the log's two-digit years cannot hold) and a mode no table knows keep their
// text, and a record without CALL keeps its call empty. A tab or other control character of any value
// (the line breaks of a multi-line one excepted) is read as a blank. A QSL_SENT or
// QSL_RCVD with its VIA "E" (and its date) is the eQSL's, except in our own exports.
//
// Record dates come back month first (mm/dd/yy): the import driver holds the day-first option off.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class LogEntry;
class QFile;
class StationInfo;
namespace ADIFFormat {
struct BandDefault;
}

class ADIFIn {
public:
    QString sProgramID;        // last PROGRAMID read
    QString sProgramVersion;   // last PROGRAMVERSION read
    QString sCreateDateTime;   // last CREATED_TIMESTAMP, as mm/dd/yy hh:mm:ss
    int32_t lBrokenRecords = 0;   // records skipped to their <EOR> since the file was opened
    int32_t lUnendedRecords = 0;  // a last record without <EOR> (0 or 1)
    int32_t lValuesToNextTag = 0;  // values whose declared length did not fit, read up to the next tag
    // Records whose FREQ did not fall in the band of the log that their BAND names: read in kHz or Hz,
    // or given the band's frequency (the FREQ as written is in the notes)
    int32_t lFrequenciesFromBand = 0;
    // Records kept with their frequency unknown: a FREQ above the log's 30 GHz (or in Hz without a
    // BAND) or no number, or a BAND the log has no frequency for; the FREQ and BAND given are in the notes
    int32_t lFrequenciesUnknown = 0;
    // Records whose SUBMODE no mode key can hold ("VARA FM 1200"): it is in the notes
    int32_t lSubmodesInNotes = 0;
    // Leaves a missing QSO_DATE, TIME_ON, FREQ or MODE empty instead of "?", and a FREQ above the
    // log's range as it is given, for a reader (the LoTW check) that must tell a missing or bad value
    // from one given as unknown.
    bool bKeepMissing = false;

    ADIFIn();
    ~ADIFIn();
    ADIFIn(const ADIFIn&) = delete;
    ADIFIn& operator=(const ADIFIn&) = delete;

    // Opens a file for reading; an empty sFilename asks for one ("Get " + sFileHeading) and hands the
    // chosen path back. False after a message, or without one when the dialog was cancelled.
    bool ADIFOpenFile(QString& sFilename, const QString& sFileHeading);
    // Reads size bytes the caller holds, and keeps until the reader is closed, as a file of that name
    // (the name only goes into messages). Tests hand it bytes whose end is the end of readable memory.
    bool ADIFOpenData(const char* data, qsizetype size, const QString& sName);
    // Back to the first byte; sProgramID and the exporter version stay.
    bool ADIFResetFile();
    void ADIFCloseFile();
    // Reads the next record (the header with the first). True when a named tag other than EOR was
    // handled; bEOF when the end of the file was reached, and then the entry is to be discarded.
    // Members no tag names keep what the caller put there, except the own station's: a record whose
    // STATION_CALLSIGN names another station than the caller's keeps only the station values it names.
    bool ADIFImportNext(LogEntry& oLogEntry, bool& bEOF);

    // The exporter version named on the first line, 0 when none.
    float ExporterVersion() const { return exporterVersion_; }
    // The QSL_RCVD value of the record last read, trimmed and in upper case ("Y", "N", ...); empty when
    // the record has none. The LoTW check tells a confirmation from a QSO still waiting for one by it.
    const QString& QslRcvdFlag() const;
    // Whether a value of the record last read was cut to the size of its field, or lines of its
    // address or notes were left out. The import counts such entries.
    bool ValuesCut() const;

private:
    struct Specifier;
    struct RecordState;

    bool Scan(Specifier& specifier);
    bool SkipToEor();
    void ReportBroken();
    void ApplyTag(const Specifier& specifier, LogEntry& e, RecordState& r);
    void FinishRecord(LogEntry& e, RecordState& r);
    void StationOfRecord(StationInfo& station, const RecordState& r);
    void ExporterVersionRead();
    qsizetype LineEnd(qsizetype from, qsizetype limit) const;
    bool ValueMayEnd(qsizetype p) const;
    qsizetype ValueEnd(qsizetype from, Specifier& specifier, bool& toNext) const;
    qsizetype NextValueEnd(qsizetype from, bool multiLine) const;
    qsizetype SpecifierWithin(qsizetype from, qsizetype to) const;
    bool SpecifierAt(qsizetype p) const;
    qsizetype EndMarkWithin(qsizetype from, qsizetype to) const;
    qsizetype EndMarkEnding(qsizetype from, qsizetype to) const;
    qsizetype MultiLineEnd(qsizetype from, qsizetype length) const;
    void ReleaseRead();

    std::unique_ptr<QFile> file_;
    QByteArray bytes_;          // the file's content when it could not be mapped
    bool mapped_ = false;       // data_ is our mapping of file_
    bool open_ = false;
    const char* data_ = nullptr;
    qsizetype size_ = 0;
    qsizetype pos_ = 0;
    qsizetype released_ = 0;    // the mapped bytes before this were handed back to the system
    mutable qsizetype blanksFrom_ = 0;  // the last run of blanks ValueMayEnd walked
    mutable qsizetype blanksTo_ = 0;
    QString path_;
    bool headerPhase_ = false;  // inside a header (the file does not start with "<"), until <EOH>
    bool reported_ = false;     // the one box per file was shown
    float exporterVersion_ = 0;
    QHash<QString, QString> modeKeys_;      // mode key of a MODE/SUBMODE pair, per file
    QHash<QString, QString> modeOnlyKeys_;  // mode key of a MODE without SUBMODE, per file
    QHash<int, int> entityRows_;        // country row of an entity number, per file
    // The record's call and the caller's that StationOfRecord last compared, and whether the record's
    // station was another
    QString stationCall_;
    QString callerCall_;
    bool otherStation_ = false;
    uint64_t lastBandKey_ = 0;          // the BAND last found, and its band
    const ADIFFormat::BandDefault* lastBand_ = nullptr;
    std::unique_ptr<RecordState> record_;  // what the record in hand gathers, reused record after record
};
