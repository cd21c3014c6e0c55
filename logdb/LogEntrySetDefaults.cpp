// The values a new or imported QSO starts from: the operator's defaults (LogEntryDefaults), the clock,
// the radio, the current "him" call, the callbook and the own-station record. Nothing is checked here;
// the validation runs when the QSO is stored.

#include "logdb/LogEntry.h"

#include "core/LogEntryDefaults.h"
#include "core/MMsgBox.h"
#include "core/MStrings.h"
#include "core/MTime.h"
#include "core/MVal.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "logdb/TavoRecordHelpers.h"
#include "logdb/QsoSources.h"
#include "platform/Clock.h"
#include "refdata/MBandsModes.h"
#include "refdata/MPrefixes.h"
#include "refdata/MVerifyLists.h"

#include <exception>

namespace {

// Runs one defaults operation; a failure is shown in the error box and gives false. The fields set
// before it keep their new values.
template <typename Body>
bool Reported(const QString& message, const QString& title, Body&& body)
{
    return MMsgBox::Guarded(message, title, std::forward<Body>(body));
}

// A default report of 599 or 59 follows the mode; any other report is the operator's choice.
bool IsStockReport(const QString& report)
{
    return report == QLatin1String("599") || report == QLatin1String("59");
}

}  // namespace

bool LogEntry::SetDefaultValues(const LogEntryDefaults& oDefaults)
{
    return Reported(QStringLiteral("Can't set default values"), QStringLiteral("Set Defaults"), [&] {
        const TavoInfo& info = TavoInfo::Current();
        const LogEntryDefaults& d = oDefaults;
        // The date and the time come from one reading: an entry begun as midnight passes never takes the
        // old day with the new day's time.
        const QDateTime now = d.bUseCurrentDate || d.bUseCurrentTime ? Clock::NowUtc() : QDateTime();
        x_qsodate = d.bUseCurrentDate ? MTime::FormatDateTimeAt(now, info.bUseUTC ? 6 : 1, info.bEuroDate, QString())
                                      : d.sDate;
        x_qsotime = d.bUseCurrentTime ? MTime::FormatDateTimeAt(now, info.bUseUTC ? 7 : 2, info.bEuroDate, QString())
                                      : d.sTime;

        // The radio is asked once for both; what it left is used whether or not it answered.
        int64_t hz = 0;
        QString rigMode;
        if (d.bUseRigFreq || d.bUseRigMode) {
            const bool debug = info.oStationInfo && info.oStationInfo->sMyCallsign.toUpper() == QLatin1String("TRXPROBE");
            QsoSources::RigInfoGet(hz, rigMode, debug);
        }
        if (d.bUseRigFreq)
            x_frequency = hz != 0 ? MVal::HzToMHzText(hz, 3) : QString();
        else
            x_frequency = d.sFreq;
        x_mode = d.bUseRigMode ? rigMode : d.sMode;

        if (d.sCall.toUpper() == QLatin1String("#HIM"))
            x_callsign = MStrings::TrimBlanks(Tavo::Get().sHimCall);
        else
            x_callsign = d.sCall;

        x_rstin = IsStockReport(d.sRSTIn) ? MBandsModes::RSTDefault(x_mode, x_frequency) : d.sRSTIn;
        x_rstout = IsStockReport(d.sRSTOut) ? MBandsModes::RSTDefault(x_mode, x_frequency) : d.sRSTOut;

        x_prefix = d.sPrefix;
        x_country = d.sCountry;
        x_power = d.sPower;
        x_qslsent = d.sQSLSent;
        x_qslrcvd = d.sQSLRcvd;
        x_zone = d.sZone;
        x_name = d.sName;
        x_qth = d.sQTH;
        x_qslvia = d.sQSLVia;
        x_notes = d.sNotes;
        return true;
    });
}

bool LogEntry::SetDefaultValuesLate(const LogEntryDefaults& oDefaults, CallbookMiss* pMiss)
{
    return Reported(QStringLiteral("Can't set default values"), QStringLiteral("Set Late Defaults"), [&] {
        if (IsStockReport(x_rstin) && !x_mode.isEmpty())
            x_rstin = MBandsModes::RSTDefault(x_mode, QString());
        if (IsStockReport(x_rstout) && !x_mode.isEmpty())
            x_rstout = MBandsModes::RSTDefault(x_mode, QString());
        if (!oDefaults.bUseCBInfo)
            return true;
        const bool filled = FieldsSetFromCallbook(oDefaults, CbAll, false, true, pMiss);
        return pMiss ? true : filled;
    });
}

bool LogEntry::SetDefaultStationInfoValues(const StationInfo& oStationInfo)
{
    return Reported(QStringLiteral("Can't set default Station Info values"), QStringLiteral("Set Station Info Defaults"),
                    [&] {
                        oStationInfo.CopyTo(x_oStationInfo, true, true);
                        return true;
                    });
}

bool LogEntry::FieldsSetFromCallbook(const LogEntryDefaults& oDefaults, int iType, bool bReplace, bool bQuiet,
                                     CallbookMiss* pMiss)
{
    if (x_callsign.isEmpty() || !oDefaults.bUseCBInfo)
        return false;
    if (TavoInfo::Current().sCallbookType.isEmpty()) {
        if (pMiss)
            *pMiss = {QStringLiteral("no callbook is set up (Options/Callbook Setup)"), true};
        return false;
    }
    QsoSources::CallbookFacts cb;
    const bool found = QsoSources::CallbookSearchCached(x_callsign, cb);
    if (pMiss)
        *pMiss = {cb.sCause, cb.bLasting, cb.bSearched};
    // A call the callbook does not know is no failure; one it could not look up is.
    if (!found)
        return false;
    if (cb.sAddress.isEmpty() && !bQuiet) {
        MMsgBox::ErrorMessageShow(x_callsign + QStringLiteral(" not found in callbook"), nullptr,
                                  QStringLiteral("Set Field from Callbook"), 48);
        return false;
    }

    const auto isFree = [bReplace](const QString& field) { return bReplace || field.isEmpty(); };

    if ((iType & CbName) && !cb.sName.isEmpty() && isFree(x_name))
        x_name = MStrings::CutToSize(cb.sName, 40);

    QStringList lines = cb.sAddress;
    Tavo::AddressLinesCompact(lines);  // also cuts each line to the size of its field
    if (iType & CbAddress) {
        bool allEmpty = true;
        for (int i = 1; i <= kAddressCount; ++i)
            allEmpty = allEmpty && x_address(i).isEmpty();
        if (bReplace || allEmpty) {
            for (int i = 1; i <= kAddressCount; ++i)
                x_address(i, lines.value(i - 1));
        }
    }

    // The QSL route: the callbook's own, else an address line that names one.
    if ((iType & CbQSLVia) && isFree(x_qslvia)) {
        if (!cb.sQSLVia.isEmpty()) {
            x_qslvia = MStrings::CutToSize(cb.sQSLVia, 40);
        } else {
            for (const QString& line : lines) {
                if (line.left(8).toUpper() == QLatin1String("QSL VIA ")) {
                    x_qslvia = MStrings::CutToSize(line, 40);
                    break;
                }
            }
        }
    }

    if (cb.bCountryOK) {
        const MPrefixes::Tables& t = MPrefixes::Table();
        if ((iType & CbCountry) && cb.iPrefixIndex > 0 && cb.iPrefixIndex <= t.iCountryCount) {
            x_prefix = t.sCountryPrefix[size_t(cb.iPrefixIndex)];
            x_country = t.sCountryName[size_t(cb.iPrefixIndex)];
        }
        if ((iType & CbZone) && cb.iCQZone > 0 && (x_zone == QLatin1String("?") || isFree(x_zone)))
            x_zone = QString::number(cb.iCQZone);
    }

    // A portable designator other than QRP moves the station away from its callbook state.
    if (!cb.bStateOK)
        return true;
    if ((iType & CbState) && !cb.sState.isEmpty() && isFree(x_state))
        x_state = MStrings::CutToSize(cb.sState, 4);
    if ((iType & CbCounty) && !cb.sCounty.isEmpty() && isFree(x_county)) {
        QString county = cb.sCounty;
        QString message;
        x_county = MVerify::CountyNameNormalize(county, x_state, message) ? county : cb.sCounty;
    }
    if ((iType & CbGrid) && !cb.sGrid.isEmpty() && isFree(x_grid))
        x_grid = MStrings::CutToSize(cb.sGrid, 8);
    return true;
}
