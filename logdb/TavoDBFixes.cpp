// Corrections of stored QSOs at open. A QSO keeps the prefix and country name that were right when it
// was logged; when the prefix file renames prefixes, deletes or splits entities, or the program's own
// conventions change, the log's QSOs follow. The log's named values say which corrections it has had:
// "PrefixVersion" (the prefix file whose corrections it received), "StateUpdated" and
// "SatelliteUpdated".
//
// All corrections of one open are one transaction: either every one of them and the new
// "PrefixVersion" are stored, or nothing is, and the next open tries again. That transaction begins
// at the first correction that is due, never before: an open with nothing to correct only reads, so
// it neither waits for nor holds up another copy that writes to a shared log. Every value a statement
// carries (prefixes, country names, calls, dates) is bound.
//
// A value a correction copies into a field is cut to the field's size: a value that does not fit (a long
// word after a tag in the notes, a name longer than an older log's field) never stops the corrections,
// which the log could then never pass. The QSOs left holding a cut value are counted and said once, when
// the corrections are done.

#include "core/MMsgBox.h"
#include "core/MStrings.h"
#include "core/MVal.h"
#include "core/TavoInfo.h"
#include "core/LogWindowLink.h"
#include "logdb/TavoDB.h"
#include "logdb/TavoDBInternal.h"
#include "platform/Dao.h"
#include "platform/Ui.h"
#include "refdata/MPrefixes.h"
#include "refdata/MStates.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace TavoDB {

using Internal::Db;
using Internal::Show;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString PathQuoted()
{
    return QLatin1Char('\'') + Internal::LogPathText() + QLatin1Char('\'');
}

// Whether the open's transaction is still to begin: set by LogDataUpdate while its corrections run.
bool openTransPending = false;

// Begins the open's transaction when a correction is about to write and it has not begun yet (the
// write lock is taken here, and only here, during the corrections).
void OpenTransBegin()
{
    Dao::Database& db = Db();
    if (openTransPending && db.TransactionLevel() == 0)
        db.BeginTrans();
    openTransPending = false;
}

// The transaction of one correction: a savepoint inside the open's.
void CorrectionBegin(Dao::Database& db)
{
    OpenTransBegin();
    db.BeginTrans();
}

// The box of a failed correction. A log that another copy holds (the write lock not to be had, or a
// read waiting too long for that copy's write) is reported as a log in use, not as a failed update.
void FixFailure(const QString& message, const RtException& error, const QString& title)
{
    if (error.Number() == Dao::Err::Locked || error.Number() == Dao::Err::CannotLock)
        MMsgBox::ErrorMessageShow(Internal::LogInUseText(Internal::LogPathText()), nullptr,
                                  QStringLiteral("Open Old Log"), 48);
    else
        Show(message, error, title);
}

// Whether any QSO matches a condition over Tavo (" WHERE ...", plain "?" for the values).
bool AnyQso(QString where, const QVariantList& values)
{
    while (where.endsWith(QLatin1Char(';')))
        where.chop(1);
    std::unique_ptr<Dao::Recordset> rs =
        Db().OpenRecordset(QStringLiteral("SELECT [Prefix] FROM [Tavo]") + where + QStringLiteral(" LIMIT 1"),
                           Dao::RecordsetType::Snapshot, Dao::ReadOnly, values);
    return !rs->IsEOF();
}

// The text fields of Tavo with their sizes, read at the first value a correction writes in an open, and
// the fields of each QSO (by TavoIndex) that hold a value cut to the field. A later correction of the same
// open that writes a value that fits takes the field off again: what is counted is what stays cut.
struct Fitting {
    QHash<QString, int> sizes;
    bool sizesRead = false;
    QHash<qint64, QSet<QString>> cutFields;

    void Mark(qint64 qso, const QString& field, bool cut)
    {
        if (cut) {
            cutFields[qso].insert(field);
            return;
        }
        const auto fields = cutFields.find(qso);
        if (fields == cutFields.end())
            return;
        fields->remove(field);
        if (fields->isEmpty())
            cutFields.erase(fields);
    }
    bool AnyCut(const QString& field) const
    {
        for (const QSet<QString>& fields : cutFields)
            if (fields.contains(field))
                return true;
        return false;
    }
};
Fitting fitting;

// The value as the field can hold it.
QString Fitted(const QString& field, const QString& value)
{
    if (!fitting.sizesRead) {
        for (const Dao::FieldDef& f : Db().TableDefGet(QStringLiteral("Tavo")).fields)
            if (f.type == Dao::FieldType::Text)
                fitting.sizes.insert(f.sName.toUpper(), f.iSize);
        fitting.sizesRead = true;
    }
    const auto size = fitting.sizes.constFind(field.toUpper());
    return size == fitting.sizes.cend() ? value : MStrings::CutToSize(value, *size);
}

// Sets a field of the QSOs that match the condition (" WHERE ...", "?" for the values), a text value
// cut to the field. The QSOs are noted before the change, which may be to a field the condition reads:
// as holding a cut value, or no longer holding one.
void FieldSet(const QString& field, const QVariant& value, QString where, const QVariantList& values)
{
    Dao::Database& db = Db();
    QVariant stored = value;
    if (value.typeId() == QMetaType::QString) {
        const QString fitted = Fitted(field, value.toString());
        const bool cut = fitted != value.toString();
        if (cut || fitting.AnyCut(field)) {
            while (where.endsWith(QLatin1Char(';')))
                where.chop(1);
            std::unique_ptr<Dao::Recordset> rs = db.OpenRecordset(
                QStringLiteral("SELECT [TavoIndex] FROM [Tavo]") + where, Dao::RecordsetType::Snapshot, Dao::ReadOnly, values);
            for (; !rs->IsEOF(); rs->MoveNext())
                fitting.Mark(rs->Value(0).toLongLong(), field, cut);
        }
        stored = fitted;
    }
    db.Execute(QStringLiteral("UPDATE [Tavo] SET ") + Dao::Bracket(field) + QStringLiteral(" = ?") + where,
               QVariantList{stored} + values);
}

// Sets a field of the QSO a record set stands on, the value cut to the field.
void RowValueSet(Dao::Recordset& rs, const QString& field, const QString& value)
{
    const QString fitted = Fitted(field, value);
    fitting.Mark(rs.Value(QStringLiteral("TavoIndex")).toLongLong(), field, fitted != value);
    rs.SetValue(field, fitted);
}

// Whether any QSO has the prefix: one look-up on the prefix index.
bool PrefixInLog(const QString& prefix)
{
    return AnyQso(QStringLiteral(" WHERE [Prefix] = ?"), {prefix});
}

// The program's version for the "...Updated" values. A correction is recorded as done at no lower
// version than its own, so that it never runs again whatever the program's version numbering.
QString DoneVersionText(float gate)
{
    const float program = Internal::VersionValue(TavoInfo::Current().sBrevonVersion);
    return Internal::VersionText(program > gate ? program : gate);
}

// One correction rule: when any QSO matches the condition, each field gets its value on those QSOs, in
// order (earlier assignments may change what the condition finds for later ones only when the
// condition names the field). Runs in a transaction of its own (a savepoint inside the open's).
struct Assignment {
    const char* field;
    QVariant value;
};

void RuleApply(const QString& where, const QVariantList& values, const QList<Assignment>& assignments)
{
    if (!AnyQso(where, values))
        return;
    Dao::Database& db = Db();
    UpdateBusySet(true);
    CorrectionBegin(db);
    for (const Assignment& a : assignments)
        FieldSet(QString::fromLatin1(a.field), a.value, where, values);
    LogChangedMark();
    db.CommitTrans();
}

// The last day of a deleted entity: the prefix file's date when it gives one (so that the corrections
// and the country look-ups agree), otherwise the rule's own.
QString LastDateOf(const QString& deletedPrefix, const QString& ruleDate)
{
    const int k = MPrefixes::PrefixToIndex(deletedPrefix);
    const MPrefixes::Tables& t = MPrefixes::Table();
    if (k > 0 && k < int(t.sCountryDeleted.size())) {
        QString date = t.sCountryDeleted[k];
        date.remove(QLatin1Char('-'));
        if (date.size() == 8)
            return date;
    }
    return ruleDate;
}

// The country that a correction names, by its ADIF entity number, with the prefix and name to use when
// the loaded prefix file does not know it.
void EntityOf(int adif, const QString& fallbackPrefix, const QString& fallbackName, QString& prefix, QString& name)
{
    const int k = MPrefixes::ADIFToPrefixIndex(adif);
    const MPrefixes::Tables& t = MPrefixes::Table();
    prefix = k > 0 ? t.sCountryPrefix[k] : fallbackPrefix;
    name = k > 0 ? t.sCountryName[k] : fallbackName;
}

// The tags that earlier versions kept in the notes, and where each item goes.
enum class Item { ContestIn, ContestOut, SatelliteName, SatelliteMode };
const struct {
    const char* tag;
    Item item;
} kTags[] = {{"IN: ", Item::ContestIn},
             {"OUT: ", Item::ContestOut},
             {"SEC: ", Item::ContestIn},
             {"SAT: ", Item::SatelliteName},
             {"MODE: ", Item::SatelliteMode}};

// Whether a word of the notes is a tag's own word: one of the tags' words with its ":" right after it.
bool IsTagWord(const QString& notes, const QString& word, int end)
{
    if (end >= notes.size() || notes[end] != QLatin1Char(':'))
        return false;
    for (const auto& t : kTags)
        if (word + QLatin1Char(':') == QLatin1String(t.tag).trimmed())
            return true;
    return false;
}

// The word after a tag in the notes, empty when the tag is absent, not preceded by a blank or followed
// by no word. The next tag is no word of this one: "SAT: MODE: B" gives the satellite no name.
QString TagWord(const QString& notes, const QString& tag, QChar extra)
{
    const int at = int(notes.indexOf(tag));
    if (at < 0 || (at > 0 && notes[at - 1] != QLatin1Char(' ')))
        return QString();
    int first = 0, last = 0;
    // From the tag's closing blank: blanks after the tag are skipped.
    const QString word = MVal::WordAtPosition(notes, at + int(tag.size()), first, last, extra);
    return IsTagWord(notes, word, last) ? QString() : word;
}

}  // namespace

void UpdateBusySet(bool busy)
{
    State& st = Get();
    LogWindowLink& window = LogWindowLink::Current();
    if (busy) {
        if (st.bUpdateBusy)
            return;
        window.LogComment(QStringLiteral("Updating log file..."), 0);
        window.AppPointerBusy(true);
        Internal::EventsRun();
        st.bUpdateBusy = true;
    } else {
        window.AppPointerBusy(false);
        Internal::EventsRun();
        st.bUpdateBusy = false;
    }
}

bool LogDataUpdate()
{
    State& st = Get();
    const float fileVersion = MPrefixes::Table().xPrefixesVersion;
    const bool backupFlag = st.bChangedSinceBackup;
    const bool dxFlag = st.bChangedSinceDXUpdate;
    QString changes;
    bool result = false;
    fitting = Fitting();
    try {
        Dao::Database& db = Db();
        float stored = 0;
        QString text;
        if (ValueGet(QStringLiteral("PrefixVersion"), text))
            stored = Internal::VersionValue(text);
        openTransPending = true;
        result = true;
        if (stored < fileVersion)
            result = OldPrefixesUpdate(changes) && DeletedPrefixesUpdate(changes);
        result = result && CountryNamesUpdate(stored) && ZonesUpdate(stored) && StatesUpdate() && SatelliteFieldsUpdate();
        if (result && stored != fileVersion) {
            OpenTransBegin();
            result = ValueSet(QStringLiteral("PrefixVersion"), Internal::VersionText(fileVersion));
        }
        if (result && db.TransactionLevel() > 0)
            db.CommitTrans();
    } catch (const RtException& e) {
        FixFailure(QStringLiteral("Can't update prefixes for log ") + PathQuoted(), e, QStringLiteral("Prefixes Update"));
        result = false;
    }
    openTransPending = false;
    if (!result) {
        // Nothing of this open's corrections stays: the log is as it was, and so are its flags.
        Internal::RollbackQuietly(0);
        st.bChangedSinceBackup = backupFlag;
        st.bChangedSinceDXUpdate = dxFlag;
    }
    UpdateBusySet(false);

    if (result && !changes.isEmpty()) {
        Ui::MsgBox(QStringLiteral("Some prefixes used to indentify DXCC countries have been changed.  ") +
                       QStringLiteral("Your log file has been updated to reflect these changes.") + kCrLf + kCrLf +
                       QStringLiteral("New prefixes marked with a '*' refer to QSOs with deleted ") +
                       QStringLiteral("countries that were changed based on the QSO date.") + kCrLf + kCrLf +
                       QStringLiteral("New\tOld") + kCrLf + kCrLf + changes,
                   Ui::OKOnly, QStringLiteral("Updated Prefixes"));
    }
    if (result && !fitting.cutFields.isEmpty())
        Ui::MsgBox(QStringLiteral("The log ") + PathQuoted() + QStringLiteral(" was brought up to date: ") +
                       QString::number(fitting.cutFields.size()) +
                       QStringLiteral(" entries had values cut to fit their fields."),
                   Ui::OKOnly, QStringLiteral("Log Update"));
    fitting = Fitting();
    return result;
}

bool OldPrefixesUpdate(QString& changes)
{
    const int level = Internal::TransactionLevel();
    try {
        const MPrefixes::Tables& t = MPrefixes::Table();
        QList<int> found;
        for (int i = 1; i <= t.iOldPrefixCount; ++i) {
            const int k = t.iOldPrefixCountry[i];
            if (k <= 0 || k > t.iCountryCount || !PrefixInLog(t.sOldPrefix[i]))
                continue;
            found << i;
            changes += t.sCountryPrefix[k] + QLatin1Char('\t') + t.sOldPrefix[i] + QLatin1Char('\t') +
                       t.sCountryName[k] + kCrLf;
        }
        if (found.isEmpty())
            return true;
        Dao::Database& db = Db();
        UpdateBusySet(true);
        CorrectionBegin(db);
        for (int i : found)
            FieldSet(QStringLiteral("Prefix"), t.sCountryPrefix[t.iOldPrefixCountry[i]],
                     QStringLiteral(" WHERE [Prefix] = ?;"), {t.sOldPrefix[i]});
        LogChangedMark();
        db.CommitTrans();
        return true;
    } catch (const RtException& e) {
        Internal::RollbackQuietly(level);
        FixFailure(QStringLiteral("Can't update old prefixes for log ") + PathQuoted(), e, QStringLiteral("Update Old Prefixes"));
        return false;
    }
}

bool DeletedPrefixesUpdate(QString& changes)
{
    const struct {
        const char* prefix;
        const char* deleted;
        const char* lastDate;
    } entities[] = {
        {"OK", "*OK", "19921231"},   {"DL", "*DL", "19730916"},     {"PJ2", "*PJ2", "20101009"},
        {"PJ5", "*PJ5", "20101009"}, {"R1MV", "*R1MV", "20120217"},
    };
    for (const auto& e : entities) {
        const QString deleted = QString::fromLatin1(e.deleted);
        if (!DeletedPrefixUpdate(QString::fromLatin1(e.prefix), deleted,
                                 LastDateOf(deleted, QString::fromLatin1(e.lastDate)), changes))
            return false;
    }
    return true;
}

bool DeletedPrefixUpdate(const QString& prefix, const QString& deletedPrefix, const QString& lastDate,
                         QString& changes)
{
    const int level = Internal::TransactionLevel();
    bool began = false;
    try {
        Dao::Database& db = Db();
        const MPrefixes::Tables& t = MPrefixes::Table();
        const int last = lastDate.toInt();

        // QSOs up to the entity's last day belong to the deleted entity.
        const int k = MPrefixes::PrefixToIndex(deletedPrefix);
        if (k > 0) {
            const QString where = QStringLiteral(" WHERE [Prefix] = ? AND [Date] <= ?;");
            const QVariantList values{prefix, last};
            if (AnyQso(where, values)) {
                UpdateBusySet(true);
                CorrectionBegin(db);
                began = true;
                // Country first, while the condition still finds the rows.
                FieldSet(QStringLiteral("Country"), t.sCountryName[k], where, values);
                FieldSet(QStringLiteral("Prefix"), deletedPrefix, where, values);
                LogChangedMark();
                db.CommitTrans();
                began = false;
                changes += deletedPrefix + QLatin1Char('\t') + prefix + QLatin1Char('\t') + t.sCountryName[k] + kCrLf;
            }
        }

        // QSOs after it follow their call's present country when that country shares the prefix's
        // first two characters.
        std::unique_ptr<Dao::Recordset> rs =
            db.OpenRecordset(QStringLiteral("SELECT Tavo.* FROM [Tavo] WHERE [Prefix] = ? AND [Date] > ?;"),
                             Dao::RecordsetType::Dynaset, 0, {prefix, last});
        int n = 0;
        for (; !rs->IsEOF(); rs->MoveNext()) {
            if (n++ % 20 == 0)
                Internal::EventsRun();
            const int j = MPrefixes::CallsignToPrefixIndex(rs->Value(QStringLiteral("Call")).toString());
            if (j <= 0)
                continue;
            const QString storedPrefix = rs->Value(QStringLiteral("Prefix")).toString();
            const QString storedCountry = rs->Value(QStringLiteral("Country")).toString();
            const QString& newPrefix = t.sCountryPrefix[j];
            const QString& newCountry = t.sCountryName[j];
            if ((newPrefix == storedPrefix && newCountry == storedCountry) || newPrefix.left(2) != storedPrefix.left(2))
                continue;
            if (!began) {
                UpdateBusySet(true);
                CorrectionBegin(db);
                began = true;
            }
            rs->Edit();
            RowValueSet(*rs, QStringLiteral("Prefix"), newPrefix);
            RowValueSet(*rs, QStringLiteral("Country"), newCountry);
            rs->Update();
        }
        if (began) {
            LogChangedMark();
            db.CommitTrans();
        }
        return true;
    } catch (const RtException& e) {
        Internal::RollbackQuietly(level);
        FixFailure(QStringLiteral("Can't update deleted prefixes for log ") + PathQuoted(), e,
             QStringLiteral("Update Deleted Prefixes"));
        return false;
    }
}

bool CountryNamesUpdate(float storedVersion)
{
    const int level = Internal::TransactionLevel();
    try {
        Dao::Database& db = Db();
        const MPrefixes::Tables& t = MPrefixes::Table();

        if (storedVersion < 4.58f) {
            QList<QPair<QString, int>> renamed;
            for (const char* p : {"3C0", "CT3", "ER", "EY", "HK", "PZ", "T5", "VP2M", "VU/L", "XT", "XU", "YA", "*8Z4",
                                  "*8Z5", "*CR8/D", "*HK0/B", "*VQ9/D"}) {
                const QString prefix = QString::fromLatin1(p);
                if (!PrefixInLog(prefix))
                    continue;
                const int k = MPrefixes::PrefixToIndex(prefix);
                if (k > 0)
                    renamed.append({prefix, k});
            }
            if (!renamed.isEmpty()) {
                UpdateBusySet(true);
                CorrectionBegin(db);
                for (const auto& r : renamed)
                    FieldSet(QStringLiteral("Country"), t.sCountryName[r.second], QStringLiteral(" WHERE [Prefix] = ?;"),
                             {r.first});
                LogChangedMark();
                db.CommitTrans();
            }
        }

        if (storedVersion < 4.85f)
            RuleApply(QStringLiteral(" WHERE [Prefix] = ? AND [Date] > ?;"), {QStringLiteral("YU"), 20030203},
                      {{"Country", QStringLiteral("Serbia and Montenegro")}});
        if (storedVersion < 5.26f)
            RuleApply(QStringLiteral(" WHERE [Prefix] = ? AND [Date] > ?;"), {QStringLiteral("YU"), 20060627},
                      {{"Country", QStringLiteral("Serbia")}});
        if (storedVersion < 5.28f) {
            // Montenegro as the loaded prefix file knows it (its prefix is 4O; E6 is Niue's).
            QString prefix, name;
            EntityOf(514, QStringLiteral("4O"), QStringLiteral("Montenegro"), prefix, name);
            for (const char* pattern : {"4O3*", "4O6*", "YU3*", "YU6*", "YT3*", "YT6*"})
                RuleApply(QStringLiteral(" WHERE [Prefix] = ? AND [Date] > ? AND [Call] LIKE ?;"),
                          {QStringLiteral("YU"), 20060627, QString::fromLatin1(pattern)},
                          {{"Country", name}, {"Prefix", prefix}});
        }
        if (storedVersion < 6.47f)
            RuleApply(QStringLiteral(" WHERE [Call] = ? AND [Date] > ?;"), {QStringLiteral("ST0R"), 20110719},
                      {{"Prefix", QStringLiteral("QQ")}, {"Country", QStringLiteral("South Sudan")}, {"Zone", 34}});
        if (storedVersion < 6.50f)
            RuleApply(QStringLiteral(" WHERE [Prefix] = ?;"), {QStringLiteral("QQ")}, {{"Prefix", QStringLiteral("Z8")}});
        return true;
    } catch (const RtException& e) {
        Internal::RollbackQuietly(level);
        FixFailure(QStringLiteral("Can't update country names or prefixes for log ") + PathQuoted(), e,
             QStringLiteral("Update Country Names/Prefixes"));
        return false;
    }
}

bool ZonesUpdate(float storedVersion)
{
    const int level = Internal::TransactionLevel();
    try {
        if (storedVersion < 4.72f)
            RuleApply(QStringLiteral(" WHERE [Prefix] = ? AND [Zone] <> ?;"), {QStringLiteral("H40"), 32}, {{"Zone", 32}});
        return true;
    } catch (const RtException& e) {
        Internal::RollbackQuietly(level);
        FixFailure(QStringLiteral("Can't update zones for log ") + PathQuoted(), e, QStringLiteral("Update Zones"));
        return false;
    }
}

bool StatesUpdate()
{
    constexpr float gate = 4.49f;
    QString text;
    if (!ValueGet(QStringLiteral("StateUpdated"), text))
        text.clear();
    if (Internal::VersionValue(text) >= gate)
        return true;
    const int level = Internal::TransactionLevel();
    try {
        Dao::Database& db = Db();
        // Newfoundland's stored code follows the code of the province table; the other spelling of
        // the two in use becomes it.
        const MStates::Tables& t = MStates::Table();
        const int province = MStates::ProvinceFromText(QStringLiteral("NEWFOUNDLAND"));
        const QString code = province > 0 ? t.sProvinceCode[province] : QStringLiteral("NL");
        const QString other = code == QLatin1String("NF") ? QStringLiteral("NL") : QStringLiteral("NF");
        UpdateBusySet(true);
        CorrectionBegin(db);
        FieldSet(QStringLiteral("State"), code, QStringLiteral(" WHERE ([Prefix] = ? AND [State] = ?);"),
                 {QStringLiteral("VE"), other});
        LogChangedMark();
        db.CommitTrans();
    } catch (const RtException& e) {
        Internal::RollbackQuietly(level);
        FixFailure(QStringLiteral("Can't update state/province names for log ") + PathQuoted(), e,
             QStringLiteral("State/Province Update"));
        return false;
    }
    return ValueSet(QStringLiteral("StateUpdated"), DoneVersionText(gate));
}

bool SatelliteFieldsUpdate()
{
    constexpr float gate = 5.29f;
    const int level = Internal::TransactionLevel();
    bool result = false;
    try {
        QString text;
        if (!ValueGet(QStringLiteral("SatelliteUpdated"), text))
            text.clear();
        if (Internal::VersionValue(text) >= gate) {
            result = true;
        } else {
            std::unique_ptr<Dao::Recordset> rs =
                Db().OpenRecordset(QStringLiteral("SELECT Tavo.* FROM [Tavo] WHERE [Notes] LIKE ?"),
                                   Dao::RecordsetType::Dynaset, 0, {QStringLiteral("*:*")});
            if (!rs->IsEOF())
                UpdateBusySet(true);
            int n = 0;
            for (; !rs->IsEOF(); rs->MoveNext()) {
                if (n++ % 20 == 0)
                    Internal::EventsRun();
                const QString notes = rs->Value(QStringLiteral("Notes")).toString();
                QString items[4];
                for (const auto& tag : kTags) {
                    const QString tagText = QString::fromLatin1(tag.tag);
                    const QString word =
                        TagWord(notes, tagText, tag.item == Item::SatelliteName ? QChar(u'-') : QChar());
                    if (word.isEmpty())
                        continue;
                    QString& target = items[int(tag.item)];
                    target = target.isEmpty() ? word : target + QLatin1Char(' ') + word;
                }
                const char* const fields[4] = {"ContestIn", "ContestOut", "SatelliteName", "SatelliteMode"};
                bool any = false;
                for (const QString& item : items)
                    any = any || !item.isEmpty();
                if (!any)
                    continue;
                OpenTransBegin();
                rs->Edit();
                for (int i = 0; i < 4; ++i) {
                    const QString field = QString::fromLatin1(fields[i]);
                    const QVariant stored = rs->Value(field);
                    // Only a field holding the empty text takes the item; one with text or with no value
                    // at all keeps what it has.
                    if (!items[i].isEmpty() && stored.isValid() && stored.toString().isEmpty())
                        RowValueSet(*rs, field, items[i]);
                }
                rs->Update();
                LogChangedMark();
            }
            OpenTransBegin();
            result = ValueSet(QStringLiteral("SatelliteUpdated"), DoneVersionText(gate));
        }
    } catch (const RtException& e) {
        Internal::RollbackQuietly(level);
        FixFailure(QStringLiteral("Can't update Satellite/Contest data for log ") + PathQuoted(), e,
             QStringLiteral("Satellite/Contest Update"));
        result = false;
    }
    LogWindowLink::Current().LogComment(QString(), 0);
    LogWindowLink::Current().AppPointerBusy(false);
    return result;
}

}  // namespace TavoDB
