#pragma once
// CallbookInfo: the result of one callbook lookup for one call: name, address lines, city, state, zip,
// county, country, position, locator, CQ zone, QSL manager and the service's messages.
//
// Texts are never absent: empty means unknown. Numbers: 0 means not given, except heading and distance,
// which are -1 until the search works them out. The address lines are what a mailing label shows
// (normally the name, the street lines, "city, state - zip" and often the country), numbered 1 to
// iAddressCount(). Every caller outside this folder gets its own copy from MCallbook::CallbookSearchCached;
// only that cache runs SearchCallbook.

#include "refdata/CallbookLookup.h"

#include <QString>
#include <QStringList>

class CallbookInfo {
public:
    QString sCallsignSupplied;  // the call passed to Reset, upper-cased
    QString sCallsign;          // its callsign part: the cache's key and the call every search uses
    QString sCallSlash;         // its other part ("P", "QRP", a digit, a prefix); empty without "/"
    QString sName;
    float xLatitude = 0;        // north positive
    float xLongitude = 0;       // west positive
    float xHeading = 0;         // degrees from the home station; -1 until worked out
    float xDistance = 0;        // miles, or km by the options; -1 until worked out
    QString sGrid;
    int iCQZone = 0;
    QString sStreet;            // street and city: only the drive callbooks fill them
    QString sCity;
    QString sState;
    QString sZip;
    QString sCounty;
    int iPrefixIndex = 0;       // country row, 0 = unknown
    QString sCountry;
    QString sQSLVia;
    QString sMessage1;          // messages for the operator from the search; empty = none
    QString sMessage2;

    // What the messages report, for callers that word a box of their own (a service's text never goes
    // into a box). Kept with the messages: Reset leaves it. A record with a problem holds no answer: the
    // call was not looked up, which is not the same as not found. NoAnswer: the reply was well-formed but
    // not the service's answer (a web page, another document, a reply that says nothing of the call);
    // sMessage2 then says which, in this program's words. Unreachable: no answer came (sMessage2 says
    // what happened); HttpError: the service answered with an HTTP error status (sMessage2 names it).
    //
    // NotSetUp: what the search needs is not there (no login or password, no library, no callbook on the
    // drive, an address that is never used), which stays so until the set-up changes. SearchError: the
    // search of this one call failed (a library's error status). Both give sMessage2 the cause in one line;
    // a search that failed so and told the operator in a box returns false (Failed).
    enum Problem {
        NoProblem = 0, Unreachable, BadReply, ServiceError, LoginRefused, Busy, NoAnswer, HttpError, NotSetUp,
        SearchError
    };
    int iProblem = NoProblem;
    // Marks the search failed with a problem and its cause in one line; the caller tells the operator.
    void Failed(int problem, const QString& cause);

    // Clears the record for a call; the messages stay.
    void Reset(const QString& sTheCall);
    // Reset, search the configured callbook, complete from the reference data. True: usable, also when
    // nothing was found. False: the search failed and the operator has been told.
    bool SearchCallbook(const QString& sTheCall);

    // The address lines 1 to n; the caller's list becomes exactly those lines.
    void GetAddress(QStringList& sAddressOut) const;
    // Address line i, 1 <= i <= n (run-time error 9 otherwise).
    QString sAddress(int i) const;
    void SetAddress(int i, const QString& sLine);
    int iAddressCount() const { return int(address_.size()); }
    // n becomes iCount: lines 1 to min(n, iCount) kept, new lines empty.
    void AddressRedim(int iCount);

    // The home call's country, and its state, hold for the call as written (slash part and all).
    bool IsCountryOK() const;
    bool IsStateOK() const;

    // Everything but sCallsignSupplied into oDest.
    void CopyInfo(CallbookInfo& oDest) const;

private:
    // The drive callbooks (CallbookDrive.cpp).
    bool SearchBuckmaster(bool& bFlagC);
    bool SearchCallbookCD();
    bool SearchQRZCD();
    bool QSLManagerGet(const QString& sRecord, QString& sManager);
    void FillCallbookCDFields(const QByteArray& buffer);
    // The XML services.
    bool SearchQRZXML();
    bool SearchQV5ZK();
    bool SearchHamQTH();
    // Completion from the reference data.
    void CountryFromPrefix(bool bCountryLine);
    void StateFromAddress();

    QStringList address_;
};
