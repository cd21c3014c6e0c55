/*
 * Reads the county and Alaska borough lists into one shared table and finds the county row that a
 * county and state text stand for. CountyListLoad must run before AlaskaListLoad, because the
 * borough loader looks up the four district rows in the county list. A lookup normalises the name,
 * then takes the row of that name whose state matches, and for Alaska falls back on the borough
 * list, which leads to a district row. CountyKeptFor and CountyIndexFor test the entity's main
 * prefix first, so that a country without a list bypasses all this.
 */
#include "refdata/MCounties.h"

#include "core/MFiles.h"
#include "core/MMsgBox.h"
#include "core/MStrings.h"
#include "core/MVal.h"
#include "core/MVerify.h"
#include "refdata/ListRecords.h"
#include "refdata/MVerifyLists.h"

#include <cmath>

namespace MCounties {

namespace {

const QString kCountyTitle = QStringLiteral("Read County List");
const QString kAlaskaTitle = QStringLiteral("Read Alaska Borough/County List");

// The district number of an "Alaska.lst" record and its borough name; false for a record to skip.
bool BoroughRecord(const QString& record, int& district, QString& name)
{
    const qsizetype colon = record.indexOf(QLatin1Char(':'));
    if (colon < 1)
        return false;
    const QString number = record.left(colon);
    if (!MVal::IsNumericText(number))
        return false;
    double value = 0;
    try {
        value = MVal::LocaleNumberValue(number);
    } catch (const RtException&) {
        return false;
    }
    const double rounded = std::nearbyint(value);
    // The value was rounded first, a half going to the even number, so 2.5 counts as district 2
    // while 0.5 becomes 0 and is refused. Written as a negation, the test also refuses a value
    // that is not a number.
    if (!(rounded >= 1 && rounded <= 4))
        return false;
    district = int(rounded);
    name = record.mid(colon + 1).trimmed();
    return true;
}

}  // namespace

Lists& Data()
{
    static Lists lists;
    return lists;
}

bool CountiesInit()
{
    if (!CountyListLoad())
        return false;
    return AlaskaListLoad();
}

bool CountyListLoad()
{
    Lists& lists = Data();
    // A fresh Lists empties the borough rows as well, so a reload of the counties must be followed
    // by AlaskaListLoad.
    lists = Lists{};
    const QString path = MFiles::AppFilePath(QStringLiteral("Counties.lst"), true);
    QStringList records;
    RtError error;
    if (!ListRecords::Read(path, records, &error)) {
        MMsgBox::ErrorMessageShow("Can't read '" + path + "' file", &error, kCountyTitle);
        return false;
    }
    for (const QString& record : records) {
        if (lists.iCountyCount >= kCountyMax)
            break;
        // Element 0 of the lists is a placeholder, so the raised count is also the index at which
        // the appends below land.
        const int row = ++lists.iCountyCount;
        const int state = MStates::StateIndexGet(record.left(2), QString(), QStringLiteral("W"));
        lists.iCountyState << state;
        lists.sCountyName << record.mid(2).trimmed();
        // The key is put in capitals just as CountyIndexGet does before its lookup. One name can
        // hold rows of several states.
        lists.iCountyRowsByName[lists.sCountyName.last().toUpper()].append(row);
        if (lists.iStateFirstCounty[state] == 0)
            lists.iStateFirstCounty[state] = row;
    }
    if (lists.iCountyCount == 0) {
        MMsgBox::ErrorMessageShow("No county info found in '" + path + "' file", nullptr, kCountyTitle);
        return false;
    }
    return true;
}

bool AlaskaListLoad()
{
    Lists& lists = Data();
    lists.sAlaskaBorough = QStringList{QString()};
    lists.iAlaskaBoroughCounty = QList<int>{0};
    const QString path = MFiles::AppFilePath(QStringLiteral("Alaska.lst"), true);

    // The district rows are looked up once, before the records are read. The borough list was
    // emptied above, so CountyIndexGet cannot answer from an old borough here. A district missing
    // from the county list leaves 0, and its boroughs then resolve to no county.
    std::array<int, 5> districtRow{};
    for (int k = 1; k <= 4; ++k) {
        QString ignored;
        districtRow[k] = CountyIndexGet(QStringLiteral("District %1").arg(k), QStringLiteral("AK"), ignored);
    }

    QStringList records;
    RtError error;
    if (!ListRecords::Read(path, records, &error)) {
        MMsgBox::ErrorMessageShow("Can't read \"" + path + "\"", &error, kAlaskaTitle);
        return false;
    }
    for (const QString& record : records) {
        if (lists.BoroughCount() >= kBoroughMax)
            break;
        int district = 0;
        QString name;
        if (!BoroughRecord(record, district, name))
            continue;
        lists.sAlaskaBorough << name;
        lists.iAlaskaBoroughCounty << districtRow[district];
    }
    if (lists.BoroughCount() == 0) {
        MMsgBox::ErrorMessageShow("No Alaska county/borough info found in \"" + path + "\"", nullptr, kAlaskaTitle);
        return false;
    }
    return true;
}

int CountyIndexGet(const QString& county, const QString& state, QString& message)
{
    message.clear();
    if (state.isEmpty()) {
        message = QStringLiteral("No state name provided");
        return 0;
    }
    if (county.isEmpty()) {
        message = QStringLiteral("No county name provided");
        return 0;
    }
    const QString upperState = state.toUpper();
    QString name = county;
    if (!MVerify::CountyNameNormalize(name, upperState, message))
        return 0;

    const Lists& lists = Data();
    const MStates::Tables& states = MStates::Table();
    const QString upperName = name.toUpper();
    bool known = false;
    int result = 0;
    // The rows of that name; a list filled other than by CountyListLoad is searched whole.
    QList<int> rows;
    if (!lists.iCountyRowsByName.isEmpty()) {
        rows = lists.iCountyRowsByName.value(upperName);
    } else {
        for (int row = 1; row <= lists.iCountyCount; ++row)
            if (lists.sCountyName[row].toUpper() == upperName)
                rows.append(row);
    }
    // known remembers that the name exists in some state, which decides between the two messages
    // at the end.
    for (int row : rows) {
        known = true;
        if (states.sStateCode[lists.iCountyState[row]].toUpper() == upperState) {
            result = row;
            break;
        }
    }
    // A borough whose district row is missing gives 0 here and so ends with a message, like a name
    // that is not listed.
    if (result == 0 && upperState == QLatin1String("AK")) {
        if (const int borough = BoroughFind(name); borough > 0)
            result = lists.iAlaskaBoroughCounty[borough];
    }
    if (result == 0)
        message = known ? QStringLiteral("State not correct for specified county") : QStringLiteral("Unknown county");
    return result;
}

bool CountyValidate(QString& county, const QString& state, QString& message)
{
    // The caller's text keeps its normalised spelling even when the list then turns out not to
    // hold the county.
    if (!MVerify::CountyNameNormalize(county, state, message))
        return false;
    return CountyIndexGet(county, state, message) > 0;
}

bool HasCountyList(const QString& mainPrefix)
{
    const QString p = mainPrefix.trimmed();
    for (const char* listed : {"W", "KH6", "KL7"})
        if (p.compare(QLatin1String(listed), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool CountyListApplies(const QString& mainPrefix)
{
    const QString p = mainPrefix.trimmed();
    return p.isEmpty() || p == QLatin1String("?") || HasCountyList(p);
}

bool CountyKeptFor(QString& county, const QString& state, const QString& mainPrefix, CountyCheck check,
                   QString& message)
{
    message.clear();
    if (!CountyListApplies(mainPrefix)) {
        county = MStrings::TrimBlanks(county).left(kCountyNameSize);
        return true;
    }
    return check == CountyCheck::InList ? CountyValidate(county, state, message)
                                        : MVerify::CountyNameNormalize(county, state, message);
}

int CountyIndexFor(const QString& county, const QString& state, const QString& mainPrefix, QString& message)
{
    if (!CountyListApplies(mainPrefix)) {
        message = QStringLiteral("No county list for this country");
        return 0;
    }
    return CountyIndexGet(county, state, message);
}

int BoroughFind(const QString& name)
{
    const Lists& lists = Data();
    const QString wanted = MVerify::DashesToSpaces(name.trimmed().toUpper());
    if (wanted.isEmpty())
        return 0;
    // An exact match returns at once; a name cut to the field size is only counted. "Prince of
    // Wales-Oute" has 20 characters and begins "Prince of Wales-Outer Ketchikan", so it finds that
    // borough as long as no other begins the same way. With two candidates the cut name is
    // ambiguous and the result is 0.
    int begins = 0;
    int beginning = 0;
    for (int i = 1; i <= lists.BoroughCount(); ++i) {
        const QString borough = MVerify::DashesToSpaces(lists.sAlaskaBorough[i].toUpper());
        if (borough == wanted)
            return i;
        if (wanted.size() == kCountyNameSize && borough.startsWith(wanted)) {
            beginning = i;
            ++begins;
        }
    }
    return begins == 1 ? beginning : 0;
}

QString BoroughOfOldShortForm(const QString& county)
{
    if (county.compare(QLatin1String("PRINCE OF WALES..."), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Prince of Wales-Outer Ketchikan");
    if (county.compare(QLatin1String("SKAGWAY..."), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Skagway-Hoonah-Angoon");
    return QString();
}

QString CountyFullName(const QString& county)
{
    // The short forms have 18 and 10 characters, so the test for a name that fills the field would
    // miss them.
    if (const QString old = BoroughOfOldShortForm(county); !old.isEmpty())
        return old;
    if (county.size() == kCountyNameSize) {
        if (const int borough = BoroughFind(county); borough > 0)
            return Data().sAlaskaBorough[borough];
    }
    return county;
}

}  // namespace MCounties
