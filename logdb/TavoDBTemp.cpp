// Temporary tables of the session and the list of earlier QSOs with a call.

#include "core/MMsgBox.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "logdb/LogRecords.h"
#include "logdb/LogSQL.h"
#include "logdb/TavoDB.h"
#include "logdb/TavoDBInternal.h"
#include "platform/Dao.h"

namespace TavoDB {

using Internal::Db;
using Internal::Show;

// The lists count from 1: element 0 of each is skipped, and a list that is empty or holds only
// that element adds nothing. Fields are made in the order text, integer, long, single, boolean,
// whatever order the caller has in mind. An existing table of the same name is deleted first, with
// its rows.
bool TempTableCreate(const QString& name, const QStringList& textFields, const QStringList& integerFields,
                     const QStringList& longFields, const QStringList& singleFields, const QStringList& booleanFields,
                     const QStringList& indexNames, int primaryIndex, const QStringList& indexFields,
                     const QList<bool>& indexUnique)
{
    try {
        // Called only for its exception. Without this test a missing database could be reported
        // twice, by the deletion and then by the creation.
        Db();
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't create temp table '") + name + QLatin1Char('\''), e, QStringLiteral("Create Table"));
        return false;
    }
    // The result is ignored on purpose, as false is also the normal answer when there is no
    // earlier table.
    TempTableDelete(name);
    try {
        Dao::TableDef def;
        def.sName = name;
        def.bTemporary = true;
        for (qsizetype i = 1; i < textFields.size(); ++i)
            def.fields << Dao::FieldDef::Text(textFields.at(i), 255);
        for (qsizetype i = 1; i < integerFields.size(); ++i)
            def.fields << Dao::FieldDef::Integer(integerFields.at(i));
        for (qsizetype i = 1; i < longFields.size(); ++i)
            def.fields << Dao::FieldDef::Long(longFields.at(i));
        for (qsizetype i = 1; i < singleFields.size(); ++i)
            def.fields << Dao::FieldDef::Single(singleFields.at(i));
        for (qsizetype i = 1; i < booleanFields.size(); ++i)
            def.fields << Dao::FieldDef::Boolean(booleanFields.at(i));
        for (qsizetype i = 1; i < indexNames.size(); ++i) {
            // The three index lists run in parallel. A shorter field or unique list is turned into
            // an error that the handler below shows, instead of a read past its end.
            if (i >= indexFields.size() || i >= indexUnique.size())
                throw RtException(RtErr::SubscriptOutOfRange);
            // primaryIndex counts from 1 like the lists, so 0 gives a table without a primary
            // index.
            def.indexes << Dao::IndexDef::FromFieldList(indexNames.at(i), indexFields.at(i), i == primaryIndex,
                                                        indexUnique.at(i));
        }
        Db().TableCreate(def);
        return true;
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't create temp table '") + name + QLatin1Char('\''), e, QStringLiteral("Create Table"));
        return false;
    }
}

// False means that nothing was deleted; a message is shown only when the reason is something other
// than a missing table.
bool TempTableDelete(const QString& name)
{
    try {
        Db().TableDelete(name);
        return true;
    } catch (const RtException& e) {
        if (!Internal::IsMissing(e.Number()))
            Show(QStringLiteral("Can't delete temp table '") + name + QLatin1Char('\''), e, QStringLiteral("Delete Table"));
        return false;
    }
}

namespace {

// A received or sent mark counts when it holds a value above -2 (a date, or -1 for "?").
bool MarkSet(const QVariant& v)
{
    // Null and 0 don't count either, so -1 and 20240315 are set while Null, 0 and -2 are not.
    return v.isValid() && v.toLongLong() != 0 && v.toLongLong() > -2;
}

QString ListLine(Dao::Recordset& rs, bool includeLOTW)
{
    // Received (#) outranks sent (*). With LOTW included, a receipt there raises a blank or * to
    // #, but a sent mark fills only a blank. A card sent and a LOTW receipt give # with
    // includeLOTW and * without it.
    QChar mark = QLatin1Char(' ');
    if (MarkSet(rs.Value(QStringLiteral("QSLRcvd"))))
        mark = QLatin1Char('#');
    else if (MarkSet(rs.Value(QStringLiteral("QSLSent"))))
        mark = QLatin1Char('*');
    if (includeLOTW && mark != QLatin1Char('#')) {
        if (MarkSet(rs.Value(QStringLiteral("LOTWRcvd"))))
            mark = QLatin1Char('#');
        else if (mark == QLatin1Char(' ') && MarkSet(rs.Value(QStringLiteral("LOTWSent"))))
            mark = QLatin1Char('*');
    }
    const QVariant date = rs.Value(QStringLiteral("Date"));
    // The texts for unknown values are padded to 8 characters here and 4 for the time, to keep the
    // columns in line. Time accepts 0, which is midnight, whereas a date must be above 0.
    const QString dateText = date.isValid() && date.toLongLong() > 0 ? LogRecords::FormatDate(date)
                                                                       : QStringLiteral("       ?");
    const QVariant time = rs.Value(QStringLiteral("Time"));
    const QString timeText = time.isValid() && time.toLongLong() >= 0 ? LogRecords::FormatTime(time)
                                                                        : QStringLiteral("   ?");
    const QVariant freq = rs.Value(QStringLiteral("Frequency"));
    const QString freqText = freq.isValid() && freq.toLongLong() >= 0 ? LogRecords::FormatFrequency(freq)
                                                                        : QStringLiteral("?");
    const QString mode = rs.Value(QStringLiteral("Mode")).toString();
    const QString modeText = mode.isEmpty() ? QStringLiteral("?") : mode.left(6).toUpper();
    // The columns are 1, 8, 4, 8 and 6 characters with two blanks between them after the date, so
    // a QSO with no values gives a line of 33. A longer mode is cut to 6 and a shorter one is
    // padded.
    return mark + dateText + QStringLiteral("  ") + timeText + QStringLiteral("  ") + freqText.rightJustified(8) +
           QStringLiteral("  ") + modeText.leftJustified(6);
}

}  // namespace

bool QSOListByCall(const QString& callsign, QStringList& lines, QList<int32_t>& indexes, QString& name, QString& qth,
                   QString& state, bool includeLOTW)
{
    // Element 0 is a placeholder in both lists, so lines[n] and indexes[n] belong to the same QSO
    // from n = 1. A list of size 1 means no QSO was found.
    lines = {QString()};
    indexes = {0};
    // No log or no call is not an error: the lists stay empty but for the placeholder, and name,
    // qth and state keep what the caller passed in.
    if (Tavo::Get().sCurrentLogPath.isEmpty() || !Get().oLogDatabase || callsign.trimmed().isEmpty())
        return true;
    try {
        LogSQL sql;
        sql.Reset(QStringLiteral("SELECT Tavo.* FROM Tavo WHERE "));
        // A call the search syntax refuses ("<", "~") gives no condition, and the list would be the
        // whole log: the reason is on the status line.
        if (!sql.MatchString(QStringLiteral("Call"), callsign))
            return false;
        // Newest first, so the limit of 100 below drops the oldest QSOs. When is in brackets
        // because it is an SQL keyword.
        sql.Add(QStringLiteral(" ORDER BY [When] DESC;"));
        std::unique_ptr<Dao::Recordset> rs = Db().OpenRecordset(sql.sSQLText, Dao::RecordsetType::Snapshot);
        if (rs->IsEOF())
            return true;
        // Cleared only once a QSO is found, so a call not in the log leaves the caller's texts
        // alone.
        name.clear();
        qth.clear();
        state.clear();
        for (int n = 1; n <= 100 && !rs->IsEOF(); ++n, rs->MoveNext()) {
            lines << ListLine(*rs, includeLOTW);
            const QString thisName = rs->Value(QStringLiteral("Name")).toString();
            const QString thisQth = rs->Value(QStringLiteral("QTH")).toString();
            const QString thisState = rs->Value(QStringLiteral("State")).toString();
            // An empty field doesn't wipe a value found in another row. Each of the three is taken
            // on its own, so they can come from different QSOs.
            if (!thisName.isEmpty())
                name = thisName;
            if (!thisQth.isEmpty())
                qth = thisQth;
            if (!thisState.isEmpty())
                state = thisState;
            const QVariant index = rs->Value(QStringLiteral("TavoIndex"));
            indexes << (index.isValid() ? index.toInt() : 0);
        }
        return true;
    } catch (const RtException& e) {
        Show(QStringLiteral("Problems during log search by callsign"), e, QStringLiteral("Callsign Record Search"));
        return false;
    }
}

}  // namespace TavoDB
