#pragma once
// Builds the text of an SQL query piece by piece: a head, then conditions, each in parentheses and
// joined by " AND ", then an ORDER BY text. The Match operations turn what the operator typed into a
// search field into conditions:
//
//   value list   pieces separated by ";" (OR) or "," (AND)
//   operators    = <> < > <= >= (also =< => >< != !) before a piece; "~" (contains) for texts
//   markers      "?" finds values entered as "?", an empty piece finds empty values
//   wildcards    * ? # [..] in a text piece with = or <> search by pattern
//   bands        "20M;40M" in the frequency field
//
// Every value the operator typed reaches the SQL either through Dao::QuoteText (texts) or as a
// number this builder formatted itself, so a value can never change the statement. Column names are
// always bracketed. A Match operation that refuses a value appends nothing, shows its reason in the
// main window's status line (blink and beep) and returns false.

#include <QString>
#include <QStringList>
#include <cstdint>

class LogEntry;

class LogSQL {
public:
    QString sSQLText;  // the SQL text built so far

    // Starts again with a head text (may be empty).
    void Reset(const QString& sSQLBase);
    // Appends text unchanged.
    void Add(const QString& sSQLAdd);
    // Appends a text as an SQL literal.
    void AddStringValue(const QString& sString);

    // A window of iRangeMinutes around a date (always mm/dd/yy) and time on When. Throws
    // RtException 13 for an unreadable date or time and 6 when the window exceeds 546 minutes.
    bool MatchDateTimeRange(const QString& sDate, const QString& sTime, int iRangeMinutes);
    // The band that holds a frequency in MHz; false when no band holds it.
    bool MatchBand(const QString& sFreqMHz);
    // The edges in kHz of the band that holds a frequency in MHz; false when no band holds it.
    static bool BandEdges(const QString& sFreqMHz, int32_t& lLowKHz, int32_t& lHighKHz);
    // A numeric, date or time field: "Date", "QSLSent" ... "ADate9", "Time", "TimeOff",
    // "FrequencyMHz", "FrequencyKHz", "Zone", "MyCQZone", "MyITUZone", "Power".
    bool MatchNumber(const QString& sFieldName, QString sFieldValue);
    // A text field with one search value.
    bool MatchString(const QString& sFieldName, const QString& sFieldValue);
    // A text field with several values (elements 1 to the end; element 0 is not used), joined by
    // " AND ", or " OR " with bUseOr.
    bool MatchStrings(const QString& sFieldName, const QStringList& sFieldValues, bool bUseOr);
    // The whole query of a search by example from a record filled in search mode; on a refusal the
    // main window's field that holds the bad value gets the focus.
    bool MatchLogFields(const LogEntry& oLogEntry);

    // The ORDER BY text (with its leading blank) of a sort key; changes nothing here.
    static QString SortBy(const QString& sSortType);

    // The selection of QSOs with their award dates, address lines and own-station row.
    static const QString& FourTableJoin();

    // The operator at the start of a value (removed from it); empty for none.
    static QString OperatorParse(QString& sValue);

private:
    QString sSQLConnector;  // put before the next condition: " AND " after a successful Match

    void Append(const QString& condition);
    bool Refuse(const QString& message, int bits = 5);
    bool FrequencyPiece(const QString& op, const QString& piece, QString& condition);
    bool StringPiece(const QString& field, const QString& value, QString& piece);
};
