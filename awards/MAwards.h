#pragma once
// The award module: the award status matrices that every award report shares, the checklists, the
// DXCC status file "Totals" that marks needed spots, and the line naming a QSO in a report's list.
//
// Shared matrices: one AwardsStatus per award type (1-5 and 7, see awards/AwardsStatus.h), made and
// initialised on the first AwardsStatusFor of its type and kept until AwardsStatusReset (the main window
// calls it when it closes a log, so the next log starts from matrices sized for the tables of that time).
// A report takes its matrix here and calls CreateSummary with its selection and LoTW choice; the matrix
// decides whether that needs a pass over the log. AwardsStatusBuild fills several in one pass.

#include <QList>
#include <QString>
#include <cstdint>

class AwardsStatus;
class LogRecords;

namespace MAwards {

// The shared matrix of an award type (1-5, 7), made and initialised when missing. Throws RtException 9
// for another type.
AwardsStatus& AwardsStatusFor(int iAwardType);
// The shared matrix of a type, or null while none was made.
AwardsStatus* oAwardsStatus(int iAwardType);
// Drops every shared matrix.
void AwardsStatusReset();
// Brings the shared matrices of several types up to date for one selection in a single pass.
bool AwardsStatusBuild(const QList<int>& iAwardTypes, LogRecords& oRecords, bool bIncludeLOTW);

// Adds a line naming the selection's current QSO to a text: the date (in the day order of the options;
// eight blanks without one), with the front text and a tab before it when given, a tab, four blanks, the
// time ("0000"; four blanks without one), a tab, the call, and a tab and the back text when given. A line
// already in the text is not added again; each added line is preceded by CR LF.
void RecordText(LogRecords& oRecords, QString& sText, const QString& sFront, const QString& sBack);
// The same line from the stored values (date yyyymmdd, time hhmm; 0 or below: none) and its addition.
QString RecordLine(int32_t lDate, int iTime, const QString& sCall, const QString& sFront, const QString& sBack);
void RecordTextAdd(QString& sText, const QString& sLine);

// --- checklists and the DXCC status file ------------------------------------------------------------------

// A checklist of an award type (1-5) through the report request: one line per award item with the status
// of every band-mode column. With type 1 and a file name it writes the DXCC status file there instead
// (title "DXCC Packet Status", only the LoTW choice is asked); with type 1 and compare it lists the
// entities whose accepted credits differ from a saved ARRL DXCC status page. True when the report completed.
bool ChecklistReport(int iTheAwardType, const QString& sFileName, bool bCompare);

// The parts of a checklist's text form (one status name of three letters and a blank per column).
// Heading line: "       SSB  CW 160 ... 10  6 " then the VHF bands the award keeps, then " TTY".
QString ChecklistHeading(int iLastBandMode);
// The label of a row as the text lines show it, at most 7 characters: the DXCC main prefix, " " and the
// state code (WAS, counties), the zone as " 01", the IOTA reference.
QString ChecklistRowLabel(int iAwardType, int iRow);
// The text after the status columns: the country, county or island name; WAS and WAZ have none.
QString ChecklistLastText(int iAwardType, int iRow);
// The band-mode columns in the order the text lines show them: Phone, CW, the bands, RTTY.
QList<int> ChecklistColumns(int iLastBandMode);

// --- totals ------------------------------------------------------------------------------------------------

// The totals report of an award type (1-5, 7) through the report request: per band-mode line the items
// worked, confirmed, QSL sent and unsent, the submission counts when the award has any, and the card and
// LoTW counts when asked; a last line over all bands. True when the report completed.
bool TotalsReport(int iTheAwardType);
// A totals cell: the count, and "/" with the deleted part (at most 999) when there is one; padded, the
// count takes 5 characters right-justified and the deleted part 4 left-justified.
QString TotalsCellText(int32_t count, int32_t deleted, bool padded);

// --- worked/confirmed reports, need lists and submission forms ------------------------------------------

// The worked/confirmed report of an award kind (1 DXCC, 2 WAS, 3 WAZ, 4 IOTA, 5 counties, 6 grids): per
// chosen band-mode, each unit worked with the QSO that confirms it best and the first QSOs that only
// worked it. True when every section was written.
bool WorkedConfirmedReport(int iTheAwardType);
// The need list of DXCC (1), WAS (2) or WAZ (3): per chosen band-mode the units not yet confirmed there.
bool NeedListReport(int iTheAwardType);
// The DXCC record sheet (type 1): the QSOs submitted and not yet accepted or rejected, numbered, grouped
// by band and mode, with the calls of several QSOs apart. True when the sheet was written to its end.
bool SubmissionFormsReport(int iTheAwardType);
// --- lists of QSOs ------------------------------------------------------------------------------------------

// The critical QSO list of an award type (1-5): the QSOs whose confirmation would bring the award a new
// item ("!"), a new mode class ("+") or a new band (blank), filtered through the Critical dialog and
// sorted by item, band and call. True when the report completed.
bool CriticalQSOReport(int iTheAwardType);
// The QSOs of US stations whose county is not a county of their state; stored county names are
// rewritten into their normalised form on the way. True when the report completed.
bool CountyValidationReport();
// The QSOs whose CQ zone does not fit the station's country, state or province. True when completed.
bool ZoneValidationReport();
// Per chosen band-mode, each DXCC entity, US state or CQ zone (type 1, 2, 3) with its last accepted,
// last submitted and first confirmed QSOs, and a count line. True when the report ran to its end.
bool SubmissionSummaryReport(int iTheAwardType);

}  // namespace MAwards
