#pragma once
// The default field values that a new or an imported QSO receives. Public members only: the QSO
// record applies them, the field defaults dialog edits them, the option file keeps two of them.

#include <QString>

class LogEntryDefaults {
public:
    bool bUseCurrentDate = false;  // the current date instead of sDate
    bool bUseCurrentTime = false;  // the current time instead of sTime
    bool bUseRigFreq = false;      // the radio's frequency instead of sFreq
    bool bUseRigMode = false;      // the radio's mode instead of sMode
    bool bUseCBInfo = false;       // complete the fields from the callbook
    QString sDate;
    QString sTime;
    QString sCall;
    QString sFreq;
    QString sRSTIn;
    QString sRSTOut;
    QString sPrefix;
    QString sCountry;
    QString sMode;
    QString sPower;
    QString sQSLSent;
    QString sQSLRcvd;
    QString sZone;
    QString sQSLVia;
    QString sQTH;
    QString sName;
    QString sNotes;
};
