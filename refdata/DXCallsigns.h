#pragma once
// A callsign exception list: full callsigns mapped to the country they operate from, for stations
// whose prefix names another country. The program's list (oDXCallsigns) lives in "DXCalls.ini" in
// the data folder; an update file "DXCalls.new" of the same form is merged into it at start-up.
//
// File form: "[DXCalls]", then lines CALL=value, the value an ADIF entity number or a main prefix
// (or old prefix). Blank lines and lines beginning with "[" or ";" are skipped.

#include <QHash>
#include <QString>
#include <vector>

class DXCallsigns {
public:
    // More entries than the exception list of a current country file holds.
    static constexpr int kMaxCalls = 30000;

    // Replaces the list by the file's entries (a bare name in the data folder), sorted by call. False
    // without a message when the file is missing or no country is loaded; false after a message when
    // it cannot be read.
    bool CallsignListLoad(const QString& sCallsignFile);
    void CallsignListReset();
    // Appends one entry; an empty call or a row of 0 adds nothing. False after a message when full.
    bool CallsignListAdd(const QString& sCallsign, int iPrefixIndex);
    // Empties every entry with that call (the entry keeps its place until the list is reloaded).
    bool CallsignListDelete(const QString& sCallsign);
    // Empties the one entry iIndex (1 to Count), which keeps its place until the list is reloaded.
    void CallsignListDeleteEntry(int iIndex);
    bool CallsignListSave(const QString& sCallsignFile) const;
    // The country of a call, with the designator rules of the list: K1ABC/QRP and /K1ABC find
    // K1ABC, K1ABC/KH6 finds KH6/K1ABC as well, /MM, /AM and /P calls are never found. 0 when none.
    int CallsignListToIndex(const QString& sCallsign) const;
    // Whether the call is one the list can hold: a line of the file is cut at its first "=", and one that
    // begins with "[" or ";" holds no entry, so such a call would be written and then lost at the next
    // load; and no call has a blank inside, which no lookup would ever find.
    static bool CallFits(const QString& sCallsign);
    int Count() const { return iCallCount; }
    QString DXCallsign(int iIndex) const;
    int DXIndex(int iIndex) const;

    // The program's list, made on first use; reset for tests.
    static DXCallsigns& Current();
    static void ResetCurrent();

private:
    int FirstEntry(const QString& call) const;

    std::vector<QString> sCalls{QString()};  // entries from 1; an emptied entry holds ""
    std::vector<int> iCallCountry{0};
    int iCallCount = 0;

    // Call -> first live entry, rebuilt on demand after loads and deletions.
    mutable QHash<QString, int> first_;
    mutable bool firstValid_ = true;
};

// The program's callsign exception list.
inline DXCallsigns& oDXCallsigns()
{
    return DXCallsigns::Current();
}
