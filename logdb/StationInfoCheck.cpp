/*
 * Turns the typed box texts into stored values through one Result that is filled step by step and
 * handed back at the first failure. Run works on r.shown through the name box and on r.values
 * through v, so a failure returns with the rewrites of the steps before it. The state has to come
 * before the county, because the county lookup uses the stored state. The values count only when
 * bOK is set, since a failure can leave them partly filled.
 */
#include "logdb/StationInfoCheck.h"

#include "core/MStrings.h"
#include "core/MVerify.h"
#include "logdb/TavoDB.h"
#include "refdata/MCounties.h"
#include "refdata/MStates.h"

namespace StationInfoCheck {

namespace {

const QString kBreak = QStringLiteral("\r\n\r\n");

// Takes the result by value, so the normal forms and values gathered so far go back with the
// failure.
Result Failed(Result r, Box focus, const QString& message)
{
    r.bOK = false;
    r.focus = focus;
    r.sMessage = message;
    return r;
}

// One optional field checked by its verifier: the box shows the normal form when it passes.
bool Verified(QString& box, QString& value, bool (*verify)(QString&, QString&), QString& message)
{
    // A box of blanks only counts as empty: it passes, the value is empty and the box keeps its
    // blanks. After a failed verifier the box stays as typed, ready to be corrected.
    value = box.trimmed();
    if (value.isEmpty())
        return true;
    if (!verify(value, message))
        return false;
    box = value;
    return true;
}

}  // namespace

namespace {
// How a coordinate is written, shown after one that was not accepted.
QString CoordinateHelp(const QString& name, const QString& hemispheres, const QString& minutes, const QString& seconds)
{
    // Starts with a break because the text is appended to the verifier's message.
    return kBreak + name + QStringLiteral(" values should be entered as degrees and minutes followed by ") +
           hemispheres + QStringLiteral(" - all separated by spaces.  The minutes value can have a fractional part.") +
           kBreak + QStringLiteral("For example: ") + minutes + QStringLiteral(" ") + kBreak + name +
           QStringLiteral(" values can also be entered as degrees, minutes, and seconds followed by ") + hemispheres +
           QStringLiteral(" - all separated by spaces.") + kBreak + QStringLiteral("For example: ") + seconds +
           QStringLiteral(" ");
}
}  // namespace

QString LatitudeHelp()
{
    // Both examples name the same latitude: 53.50 minutes are 53 minutes and 30 seconds.
    return CoordinateHelp(QStringLiteral("Latitude"), QStringLiteral("N or S"), QStringLiteral("43 53.50 N"),
                          QStringLiteral("43 53 30 N"));
}

QString LongitudeHelp()
{
    return CoordinateHelp(QStringLiteral("Longitude"), QStringLiteral("E or W"), QStringLiteral("72 11.25 W"),
                          QStringLiteral("72 11 15 W"));
}

Result Run(const Fields& typed, bool bUpperCaseCalls, const QString& sCountryPrefix)
{
    Result r;
    r.shown = typed;
    Fields& box = r.shown;
    StationInfo& v = r.values;
    // Each box holds one line: a pasted line end, tab or other control character is a blank.
    for (QString* text : {&box.sCall, &box.sOperator, &box.sLatitude, &box.sLongitude, &box.sIOTA, &box.sGrid,
                          &box.sCQZone, &box.sITUZone, &box.sCity, &box.sState, &box.sCounty})
        *text = MStrings::ControlsAsBlanks(*text);
    if (bUpperCaseCalls) {
        box.sCall = box.sCall.toUpper();
        box.sOperator = box.sOperator.toUpper();
    }

    const QString latitude = box.sLatitude.trimmed();
    const QString longitude = box.sLongitude.trimmed();
    // Both empty passes and skips the coordinates; one alone fails with the focus on the empty
    // box.
    if (!latitude.isEmpty() || !longitude.isEmpty()) {
        if (longitude.isEmpty())
            return Failed(r, Box::Longitude, QStringLiteral("If Latitude is set Longitude must also be set"));
        if (latitude.isEmpty())
            return Failed(r, Box::Latitude, QStringLiteral("If Longitude is set Latitude must also be set"));
        QString message;
        float value = 0;
        int position = 1;
        if (!MVerify::LatitudeVerify(latitude, position, v.sMyLatitude, value, message))
            return Failed(r, Box::Latitude, message + LatitudeHelp());
        position = 1;
        if (!MVerify::LongitudeVerify(longitude, position, v.sMyLongitude, value, message))
            return Failed(r, Box::Longitude, message + LongitudeHelp());
    }

    struct Optional {
        QString& box;
        QString& value;
        bool (*verify)(QString&, QString&);
        Box focus;
    };
    // The order decides which failure is told first: with a bad grid and a bad CQ zone only the
    // grid is reported, and an accepted IOTA already shows its normal form.
    const Optional checks[] = {
        {box.sIOTA, v.sMyIOTA, MVerify::IOTAVerify, Box::IOTA},
        {box.sGrid, v.sMyGrid, MVerify::GridVerify, Box::Grid},
        {box.sCQZone, v.sMyCQZone, MVerify::CQZoneVerify, Box::CQZone},
        {box.sITUZone, v.sMyITUZone, MVerify::ITUZoneVerify, Box::ITUZone},
    };
    for (const Optional& check : checks) {
        QString message;
        if (!Verified(check.box, check.value, check.verify, message))
            return Failed(r, check.focus, message);
    }

    const QString state = box.sState.trimmed();
    if (!state.isEmpty()) {
        if (!MStates::StateKeptFor(state, sCountryPrefix, v.sMyState))
            return Failed(r, Box::State, QStringLiteral("Unknown state/province"));
        // A name written out becomes its code; a text kept as given must fit the log's field.
        const int size = TavoDB::TextFieldSize(QStringLiteral("StationInfo"), QStringLiteral("MyState"));
        // With a size of 0 or below no limit is applied.
        if (size > 0 && v.sMyState.size() > size)
            return Failed(r, Box::State, QStringLiteral("State/Province can hold at most %1 characters").arg(size));
        // The state suggests a country only while none is chosen: an empty answer of StateCodeKept
        // stands for Canada, any other for the USA.
        if (sCountryPrefix.isEmpty())
            r.country = MStates::StateCodeKept(state).isEmpty() ? HomeCountry::Canada : HomeCountry::USA;
        box.sState = v.sMyState;
    }

    // A county is looked up in its US state only for an entity of the county list (or none chosen yet);
    // any other entity's county is kept as given.
    v.sMyCounty = box.sCounty.trimmed();
    if (!v.sMyCounty.isEmpty()) {
        if (MCounties::CountyListApplies(sCountryPrefix) && box.sState.trimmed().isEmpty())
            return Failed(r, Box::State, QStringLiteral("If County is set State must also be set"));
        QString message;
        if (!MCounties::CountyKeptFor(v.sMyCounty, v.sMyState, sCountryPrefix, MCounties::CountyCheck::InList,
                                      message)) {
            // Failed returns a copy, which is kept here so that the flag can be added; the flag
            // lets the dialog offer the county list instead of just refusing.
            r = Failed(r, Box::County, message);
            r.bCountyQuestion = true;
            return r;
        }
        box.sCounty = v.sMyCounty;
    }

    // These three texts have no verifier; blanks at their ends go from the stored values only, not
    // from the boxes.
    v.sMyCallsign = box.sCall.trimmed();
    v.sMyOperator = box.sOperator.trimmed();
    v.sMyCity = box.sCity.trimmed();
    r.bOK = true;
    return r;
}

}  // namespace StationInfoCheck
