#pragma once
// The HamQTH XML callbook service: a login with the operator's callsign and password gives a session id,
// reused for 50 minutes; a look-up answered "expired" logs in again and repeats once. One client serves the
// whole run.

#include "callbook/XmlLookup.h"


class HamQTHLookup : public XmlLookup {
public:
    HamQTHLookup() : XmlLookup(QStringLiteral("HamQTH")) {}

    // Fills the record; sCall becomes the callsign as the service spells it, upper-cased. True: the
    // look-up ran to an end (messages say what went wrong with the service). False: no login is set, or a
    // failure was shown.
    bool CBLookup(QString& sCall, CallbookInfo& oCallInfo);

private:
    QString SessionParse();
    // Fills the record from a look-up reply; the service's error text, "not found" included.
    QString CallParse(QString& sCall, CallbookInfo& record) const;
    QString Address() const;

    QString sessionId_;
    SessionClock session_;
};
