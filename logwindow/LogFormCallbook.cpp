// Filling the main window's fields from the callbook's record of a call: name, address lines, QSL route,
// prefix and country, CQ zone, state, county and grid, into empty fields or over what is there.

#include "logwindow/LogForm.h"

#include "core/MMsgBox.h"
#include "core/MStrings.h"
#include "logdb/QsoSources.h"
#include "logdb/TavoRecordHelpers.h"
#include "refdata/MPrefixes.h"
#include "refdata/MVerifyLists.h"

#include <QLineEdit>

namespace {
enum TypeBits : int { kName = 1, kAddress = 2, kState = 4, kCounty = 8, kGrid = 16, kCountry = 32, kQSLVia = 64,
                      kZone = 128 };
constexpr int kAddressBoxes = 5;
}  // namespace

bool LogForm::FieldsSetFromCallbook(const QString& sTheCall, int iType, bool bReplace, bool bQuiet)
{
    QsoSources::CallbookFacts facts;
    const bool found = QsoSources::CallbookSearchCached(sTheCall.trimmed().toUpper(), facts);
    // A lookup that failed has said why; one box is enough.
    if (facts.bReported)
        return false;
    // A record without an address counts as not found, unless the caller takes what there is.
    if (!found || (facts.sAddress.isEmpty() && !bQuiet)) {
        if (!bQuiet)
            MMsgBox::ErrorMessageShow(facts.sProblem.isEmpty() ? sTheCall + QStringLiteral(" not found in callbook")
                                                               : facts.sProblem,
                                      nullptr, QStringLiteral("Set Field from Callbook"), 48);
        return false;
    }

    auto field = [this](const char* name, int index = 0) { return Field(QString::fromLatin1(name), index); };
    auto open = [bReplace](const QLineEdit* box) { return bReplace || box->text().isEmpty(); };
    // Every value goes into its box as typing it would: one line, no longer than the box takes.
    auto put = [](QLineEdit* box, const QString& value) { FieldTextSet(box, FieldTextFitted(box, value)); };

    if ((iType & kName) && !facts.sName.isEmpty() && open(field("NameText")))
        put(field("NameText"), facts.sName);

    QStringList lines = facts.sAddress;
    Tavo::AddressLinesCompact(lines);
    if (iType & kAddress) {
        // One filled address box protects all five.
        bool allEmpty = true;
        for (int i = 1; i <= kAddressBoxes; ++i)
            allEmpty = allEmpty && field("AddressText", i)->text().isEmpty();
        if (bReplace || allEmpty)
            for (int i = 1; i <= kAddressBoxes; ++i)
                put(field("AddressText", i), lines.value(i - 1));
    }

    if ((iType & kQSLVia) && open(field("QSLViaText"))) {
        QString via = facts.sQSLVia;
        for (int i = 0; via.isEmpty() && i < lines.size(); ++i)
            if (lines[i].left(8).toUpper() == QLatin1String("QSL VIA "))
                via = lines[i];
        if (!via.isEmpty())
            put(field("QSLViaText"), via);
    }

    if (facts.bCountryOK) {
        const MPrefixes::Tables& countries = MPrefixes::Table();
        const int row = facts.iPrefixIndex;
        if ((iType & kCountry) && row > 0 && row <= countries.iCountryCount && open(field("PrefixText"))) {
            put(field("PrefixText"), countries.sCountryPrefix[size_t(row)]);
            put(field("CountryText"), countries.sCountryName[size_t(row)]);
        }
        QLineEdit* zone = field("ZoneText");
        if ((iType & kZone) && facts.iCQZone > 0 && (open(zone) || zone->text() == QLatin1String("?")))
            put(zone, QStringLiteral("%1").arg(facts.iCQZone, 2, 10, QLatin1Char('0')));
    }
    if (!facts.bStateOK)
        return true;

    // County before state; each skip test sees the boxes as they are at that moment and compares a box
    // with the callbook's value in the form the fill writes it (the county spelt as the county list
    // spells it for the state in its box), so that a county the fill has just written counts as the
    // callbook's own.
    QLineEdit* state = field("StateText");
    QLineEdit* county = field("CountyText");
    QString countyName = MStrings::ControlsAsBlanks(facts.sCounty);
    QString message;
    MVerify::CountyNameNormalize(countyName, state->text(), message);
    const QString countyValue = FieldTextFitted(county, countyName);
    const QString stateValue = FieldTextFitted(state, facts.sState);
    auto differs = [](const QLineEdit* box, const QString& value) {
        return !box->text().isEmpty() && box->text().compare(value, Qt::CaseInsensitive) != 0;
    };
    if ((iType & kCounty) && !((iType & kState) && !bReplace && differs(state, stateValue)) &&
        !facts.sCounty.isEmpty() && open(county))
        FieldTextSet(county, countyValue);
    if ((iType & kState) && !((iType & kCounty) && !bReplace && differs(county, countyValue)) &&
        !facts.sState.isEmpty() && open(state))
        FieldTextSet(state, stateValue);

    if ((iType & kGrid) && !facts.sGrid.isEmpty() && open(field("GridText")))
        put(field("GridText"), facts.sGrid);
    return true;
}
