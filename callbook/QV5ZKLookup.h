#pragma once
// The QV5ZK callbook server: an XML service without login for calls of the USA and Canada. Each look-up is
// one request.

#include "callbook/XmlLookup.h"

class QV5ZKLookup : public XmlLookup {
public:
    QV5ZKLookup() : XmlLookup(QStringLiteral("QV5ZK")) {}

    // Fills the record; sCall is not changed. True: the request was made (messages say what went wrong
    // with it). False: a failure was shown.
    bool CBLookup(QString& sCall, CallbookInfo& oCallInfo);

private:
    void CallParse(CallbookInfo& record) const;
};
