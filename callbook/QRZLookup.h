#pragma once
// The QRZ XML callbook service: a login with the operator's user ID and password gives a session key,
// which later look-ups reuse for up to 20 hours; a look-up answered with a timed-out or invalid key logs in
// again and repeats once. One client serves the whole run.

#include "callbook/XmlLookup.h"


class QRZLookup : public XmlLookup {
public:
    QRZLookup() : XmlLookup(QStringLiteral("QRZ")) {}

    // Fills the record for the call. True: the look-up ran to an end (the record may be empty; its
    // messages say what went wrong with the service). False: no login is set, or a failure was shown.
    bool CBLookup(QString& sCall, CallbookInfo& oCallInfo);

private:
    bool SessionStart(CallbookInfo& record);
    void SessionParse();
    // False when the reply held an error other than a call not found: the record then says so, with
    // problem (CallbookInfo::Problem) as what the service refused.
    bool ErrorCheck(CallbookInfo& record, int problem) const;
    void CallParse(CallbookInfo& record) const;
    QString Address() const;

    QString sessionKey_;
    SessionClock session_;
    QString serviceError_;
    QString alertText_;
};
