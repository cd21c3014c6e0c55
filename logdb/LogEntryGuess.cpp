// What a QSO record completes before it is stored: the country (main prefix and name) from the call or
// the typed prefix, the state or province from the state text or the QTH, and the CQ zone from the
// country, state or province. Where a guess is doubtful the operator is asked through the " Set Country"
// and "Which Zone?" prompts; the main window shows the QSO meanwhile.

#include "logdb/LogEntry.h"

#include "core/MStrings.h"
#include "core/MTime.h"
#include "core/MVerify.h"
#include "core/TavoInfo.h"
#include "core/WindowRegistry.h"
#include "core/LogWindowLink.h"
#include "refdata/CountryList.h"
#include "refdata/MPrefixes.h"
#include "refdata/MStates.h"
#include "refdata/PfxForm.h"
#include "refdata/ZoneForm.h"

#include <QLabel>
#include <QList>

namespace {

constexpr int kBlinkBeep = LogWindowLink::CommentBlink | LogWindowLink::CommentBeep;

// The prompts' owner: the main window when it is there.
QWidget* Owner()
{
    return WindowRegistry::Current().oLogForm;
}

QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The record's QSO date as the country lookups take it (mm/dd/yy), empty when it is no full date.
QString LookupDate(const QString& qsoDate)
{
    if (qsoDate.size() != 8)
        return QString();
    if (!TavoInfo::Current().bEuroDate)
        return qsoDate;
    return qsoDate.mid(3, 2) + QLatin1Char('/') + qsoDate.left(2) + qsoDate.mid(5);
}

// The name of a country row, with the names Yugoslavia carried before its prefix went to Serbia.
QString CountryNameOn(int row, const QString& qsoDate)
{
    const MPrefixes::Tables& t = MPrefixes::Table();
    const QString& name = t.sCountryName[size_t(row)];
    if (t.sCountryPrefix[size_t(row)] != QLatin1String("YU") || qsoDate.isEmpty())
        return name;
    const int32_t date = MTime::DateToNumber(qsoDate, TavoInfo::Current().bEuroDate);
    if (date < 20030203)
        return QStringLiteral("Yugoslavia");
    if (date <= 20060627)
        return QStringLiteral("Serbia and Montenegro");
    return name;
}

// No " Set Country" question (its kinds are PfxForm's dialog types).
constexpr int kNoPrompt = 0;

// Asks the operator about the country of a QSO and gives the country row that the answer leaves:
// above 0 a country, 0 back to editing, -1 unknown. bVerifyGuesses takes the "Continue verifying" box
// when the question was to verify a guess.
int CountryAsk(const LogEntry& entry, int kind, int row, const QString& named, bool& bVerifyGuesses)
{
    LogWindowLink& window = LogWindowLink::Current();
    window.FieldsLoad(entry);
    window.FieldsEnable();
    const QString saved = window.StatusText();

    int selection = PfxForm::EditEntry;
    bool keepVerifying = bVerifyGuesses;
    {
        PfxForm form(Owner());
        form.SetDialogType(kind, row > 0 ? MPrefixes::Table().sCountryName[size_t(row)] : QString(), named,
                           bVerifyGuesses);
        form.Run();
        if (form.bOKFlag) {
            selection = form.iSelection;
            keepVerifying = form.bKeepVerifying;
        }
    }

    switch (selection) {
    case PfxForm::UseGuess:
        break;
    case PfxForm::SelectFromList:
        if (!MDX::CountryListSelect(2, row, Owner()))
            row = 0;
        break;
    case PfxForm::SetUnknown:
        row = -1;
        break;
    default:
        row = 0;
        break;
    }
    if (kind == PfxForm::VerifyGuess)
        bVerifyGuesses = keepVerifying;
    window.LogComment(saved, 0);
    return row;
}

}  // namespace

bool LogEntry::ValidateAndGuess(bool& bVerifyGuesses)
{
    const TavoInfo& info = TavoInfo::Current();
    if (!Validate(true) || !CountryGuess(bVerifyGuesses) || !SetZone(info.bLogZonePrompts))
        return false;
    // A state text that names nothing is kept as far as the log's State field holds it.
    if (!StateGuess())
        x_state = MStrings::CutToSize(x_state, 4);
    if (info.bLogCallUpperCase) {
        x_callsign = x_callsign.toUpper();
        x_oStationInfo.sMyCallsign = x_oStationInfo.sMyCallsign.toUpper();
        x_oStationInfo.sMyOperator = x_oStationInfo.sMyOperator.toUpper();
    }
    return true;
}

bool LogEntry::CountryGuess(bool& bVerifyGuesses)
{
    const MPrefixes::Tables& t = MPrefixes::Table();
    int row = 0;
    int prompt = kNoPrompt;
    QString named;

    if (x_prefix == QLatin1String("?")) {
        row = -1;
    } else if (x_prefix.isEmpty()) {
        row = CallCountryRow();
        if (row >= 0) {
            named = x_callsign;
            if (row == 0) {
                prompt = PfxForm::CantGuess;
            } else {
                // A US call's state tells the mainland from Hawaii and Alaska.
                const QString& main = t.sCountryPrefix[size_t(row)];
                if (!x_state.isEmpty() &&
                    (main == QLatin1String("W") || main == QLatin1String("KH6") || main == QLatin1String("KL7"))) {
                    const MStates::Tables& states = MStates::Table();
                    const int state = MStates::StateIndexGet(x_state, QString(), QString());
                    const QString prefix = state > 0 && state == states.iStateHawaii   ? QStringLiteral("KH6")
                                           : state > 0 && state == states.iStateAlaska ? QStringLiteral("KL7")
                                                                                       : QStringLiteral("W");
                    // A prefix file without that country keeps the call's own.
                    if (const int byState = MPrefixes::PrefixToIndex(prefix, QString()); byState > 0)
                        row = byState;
                }
                if (bVerifyGuesses)
                    prompt = PfxForm::VerifyGuess;
            }
        }
    } else {
        x_prefix = x_prefix.toUpper();
        named = x_prefix;
        row = MPrefixes::PrefixToIndex(x_prefix, QString());
        if (row == 0)
            prompt = PfxForm::PrefixNotFound;
    }

    if (prompt != kNoPrompt)
        row = CountryAsk(*this, prompt, row, named, bVerifyGuesses);

    if (row < 0) {
        x_prefix = QStringLiteral("?");
        x_country.clear();
        return true;
    }
    if (row == 0) {
        LogWindowLink::Current().FieldSelect(QStringLiteral("PrefixText"), 0);
        return false;
    }
    x_prefix = t.sCountryPrefix[size_t(row)];
    x_country = CountryNameOn(row, x_qsodate);
    return true;
}

int LogEntry::CallCountryRow() const
{
    // Maritime mobile stations are in no country.
    if (x_callsign.right(3).toUpper() == QLatin1String("/MM") || x_callsign == QLatin1String("?"))
        return -1;
    CallbookInfoRef lookup;
    return MPrefixes::CallsignToPrefixIndex(x_callsign, LookupDate(x_qsodate), TavoInfo::Current().bCallbookHeadings,
                                            lookup);
}

QString LogEntry::CountryPrefixNamed() const
{
    int row = 0;
    if (x_prefix.isEmpty())
        row = CallCountryRow();
    else if (x_prefix != QLatin1String("?"))
        row = MPrefixes::PrefixToIndex(x_prefix.toUpper(), QString());
    return row > 0 ? MPrefixes::Table().sCountryPrefix[size_t(row)] : QString();
}

bool LogEntry::StateGuess()
{
    const MStates::Tables& t = MStates::Table();
    if (const int state = MStates::StateIndexGet(x_state, x_qth, x_prefix); state > 0) {
        // The District keeps its own code; it still looks up as Maryland.
        const bool district = state == t.iStateMaryland && MStates::StateCodeKept(x_state) == QLatin1String("DC");
        x_state = district ? QStringLiteral("DC") : t.sStateCode[size_t(state)];
        return true;
    }
    if (x_prefix == QLatin1String("VE")) {
        if (const int province = MStates::ProvinceIndexGet(x_state, x_qth); province > 0) {
            x_state = t.sProvinceCode[size_t(province)];
            return true;
        }
    }
    return x_state.isEmpty();
}

bool LogEntry::SetZone(bool bAllowPrompt)
{
    if (!x_zone.isEmpty() && x_zone != QLatin1String("?"))
        return true;
    if (x_prefix == QLatin1String("?")) {
        x_zone = QStringLiteral("?");
        return true;
    }

    // The US and Canada: the state or province knows the zone; a province of several zones leaves "?".
    const bool us = x_prefix == QLatin1String("W") || x_prefix == QLatin1String("KH6") ||
                    x_prefix == QLatin1String("KL7");
    if (us || x_prefix == QLatin1String("VE")) {
        const MStates::Tables& t = MStates::Table();
        x_zone = QStringLiteral("?");
        int zone = 0;
        if (us) {
            if (const int state = MStates::StateIndexGet(x_state, x_qth, x_prefix); state > 0)
                zone = t.iStateCQZone[size_t(state)];
        } else if (const int province = MStates::ProvinceIndexGet(x_state, x_qth); province > 0) {
            zone = t.iProvinceCQZone[size_t(province)];
        }
        if (zone != 0)
            x_zone = TwoDigits(zone);
        return true;
    }

    if (x_zone == QLatin1String("?"))
        return true;

    LogWindowLink& window = LogWindowLink::Current();
    const int row = MPrefixes::PrefixToIndex(x_prefix, QString());
    if (row <= 0) {
        window.LogComment(QStringLiteral("SetZone syserr..."), kBlinkBeep);
        window.FieldSelect(QStringLiteral("ZoneText"), 0);
        return false;
    }
    QList<int> zones;
    MPrefixes::PrefixZonesGet(row, zones);
    if (zones.isEmpty() || (zones.size() > 1 && !bAllowPrompt)) {
        x_zone = QStringLiteral("?");
        return true;
    }
    if (zones.size() == 1) {
        x_zone = TwoDigits(zones.first());
        return true;
    }

    // Several zones: the operator picks one, says it is not known, or goes back to the entry.
    window.FieldsLoad(*this);
    const QString saved = window.StatusText();
    window.LogComment(QStringLiteral("Select Zone..."), LogWindowLink::CommentBeep);
    QStringList list;
    for (auto z = zones.crbegin(); z != zones.crend(); ++z)
        list << QLatin1Char(' ') + TwoDigits(*z);
    QString zone;
    {
        ZoneForm form(Owner());
        form.ZoneBlurb()->setText(QStringLiteral("Zone could be") + list.join(QLatin1Char(',')));
        form.Run();
        zone = form.sZone;
    }
    window.Refresh();
    window.LogComment(saved, 0);
    if (zone.isEmpty()) {
        window.FieldSelect(QStringLiteral("ZoneText"), 0);
        return false;
    }
    // The prompt takes 1 to 40 as typed; the record keeps zones with two digits.
    QString message;
    if (zone != QLatin1String("?"))
        MVerify::CQZoneVerify(zone, message);
    x_zone = zone;
    return true;
}

void LogEntry::SetQTHCountryState(const QString& sTheSectionOrState)
{
    const QString s = sTheSectionOrState.toUpper();
    QString state;
    if (s == QLatin1String("PR")) {
        x_prefix = QStringLiteral("KP4");
        x_country = QStringLiteral("Puerto Rico");
    } else if (s == QLatin1String("VI")) {
        x_prefix = QStringLiteral("KP2");
        x_country = QStringLiteral("Virgin Is.");
    } else if (s == QLatin1String("AK")) {
        x_prefix = QStringLiteral("KL7");
        x_country = QStringLiteral("Alaska");
        state = s;
    } else if (s.isEmpty() || s == QLatin1String("PAC")) {
        // The Pacific section names no single country.
    } else if (const QString code = MStates::StateNameNormalize(s); !code.isEmpty()) {
        x_prefix = QStringLiteral("W");
        x_country = QStringLiteral("USA");
        state = code;
    } else if (const QString province = MStates::ProvinceNameNormalize(s); !province.isEmpty()) {
        x_prefix = QStringLiteral("VE");
        x_country = QStringLiteral("Canada");
        state = province;
    }
    if (state.isEmpty())
        return;
    x_state = state;
    x_qth = x_qth.isEmpty() ? state : x_qth + QStringLiteral(", ") + state;
}
