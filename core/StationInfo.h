#pragma once
// The record of a transmitting station: the operator's own station, the station given to imported
// QSOs, and the station of each QSO. Fourteen texts; an empty text means "not set". The record checks
// nothing itself: the station info dialog shapes the values it stores.
//
// Named copies of the record ("profiles") live in the open log, as rows of its StationInfo table with a
// non-empty MyInfoName; the rows with an empty name are the stations the QSOs point to and are never
// touched here. A profile is selected by its name, trimmed, as a bound value compared whole and without
// regard to letter case.

#include <QString>
#include <functional>

namespace Dao {
class Database;
}

class StationInfo {
public:
    QString sInfoName;  // profile name; a label only, never copied or compared
    QString sMyCallsign;
    QString sMyOperator;
    QString sMyLatitude;
    QString sMyLongitude;
    QString sMyIOTA;
    QString sMyGrid;
    QString sMyCQZone;
    QString sMyITUZone;
    QString sMyState;
    QString sMyCity;
    QString sMyCounty;
    QString sMyPrefix;
    QString sMyCountry;

    // All fourteen fields become empty.
    void Reset();

    // Copies the thirteen station values into target. A field is copied when this record's value is set
    // or bClear is given, and when the target's field is empty or bReplace is given. sInfoName stays.
    void CopyTo(StationInfo& target, bool bReplace, bool bClear) const;

    // The thirteen station values of both records are equal, letter case ignored.
    bool IsEqual(const StationInfo& other) const;

    // All thirteen station values are empty.
    bool IsNull() const;

    // Edits the station values in the station info dialog, captioned " " + sTitle. iOptions going in: 1
    // shows the "New Field Values" buttons, 2 the replace options; coming out: 0, plus 4 when "don't
    // replace" and 8 when "don't clear" were checked at OK. True on OK: the thirteen station values are
    // the dialog's and sInfoName stays. After Cancel the record is unchanged. The caller writes the
    // option file when it edited a record of the options object.
    bool Edit(const QString& sTitle, int& iOptions);

    // The profile named sInfoName in the open log. Save rewrites the row of that name (taking the name's
    // new letter case) or adds one; Load reads it into all fourteen fields; Delete removes every row of
    // that name and is true also when there was none. Each shows its own failure and returns false; an
    // empty name is refused before the log is touched.
    bool ProfileSave();
    bool ProfileLoad();
    bool ProfileDelete();

    // What the record reaches above the core, filled at start-up; an empty function means "not there".
    struct Links {
        // Runs the station info dialog on shown; true on OK with the accepted values in result and the
        // two update switches ("don't replace", "don't clear").
        std::function<bool(const QString& sTitle, const StationInfo& shown, bool bShowFieldSetButtons,
                           bool bShowReplaceOptions, StationInfo& result, bool& bDontReplace, bool& bDontClear)>
            FormRun;
        // The open log; null while none is open.
        std::function<Dao::Database*()> LogDatabase;
        // Redraws the world map after the home station changed (called only while the map is open).
        std::function<void()> WorldMapRefresh;
    };
    static Links& Seams();

    // The fourteen fields of the log's StationInfo rows, in their order, with the member each one holds.
    struct Column {
        const char* name;
        QString StationInfo::*field;
    };
    static constexpr int kColumnCount = 14;
    static const Column kColumns[kColumnCount];

    // The station values in the order CopyTo and IsEqual walk them.
    static constexpr int kValueCount = 13;
    static QString StationInfo::*const kValues[kValueCount];
};
