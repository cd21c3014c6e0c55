// The search syntax: what each kind of field turns typed text into, the refusals, and what the
// conditions select from a real log.

#include "logdb/tests/QsoFixture.h"

#include <QLocale>

using LogDbTest::QsoFixture;

namespace {

struct Case {
    const char* field;
    const char* typed;
    const char* sql;  // the condition appended, or the status-line text of a refusal
};

class SearchSyntax : public QsoFixture {
protected:
    // What a Match operation appends, or "refused: " and the status line.
    QString Number(const QString& field, const QString& typed)
    {
        LogSQL sql;
        window.Clear();
        if (!sql.MatchNumber(field, typed)) {
            EXPECT_TRUE(sql.sSQLText.isEmpty());
            return QStringLiteral("refused: ") + window.LastComment();
        }
        return sql.sSQLText;
    }
    QString Text(const QString& field, const QString& typed)
    {
        LogSQL sql;
        window.Clear();
        if (!sql.MatchString(field, typed)) {
            EXPECT_TRUE(sql.sSQLText.isEmpty());
            return QStringLiteral("refused: ") + window.LastComment();
        }
        return sql.sSQLText;
    }
};

TEST_F(SearchSyntax, NumericDateAndTimeFields)
{
    const Case cases[] = {
        {"Date", "1/2/05", "([Date]=20050102)"},
        {"Date", ">=1/1/99,<=12/31/99", "([Date]>=19990101 AND ([Date]<=19991231 AND [Date]>-1))"},
        {"Date", "?", "([Date]=-1)"},
        {"Date", "1/1/19", "([Date]=20190101)"},
        {"Date", "1/1/20", "([Date]=20200101)"},  // two-digit years: 20yy up to next year
        {"Date", "1/1/30", "([Date]=19300101)"},
        {"QSLSent", "=", "(([QSLSent]=-2 OR [QSLSent] IS NULL))"},
        {"QSLRcvd", "<>?", "([QSLRcvd]<>-1)"},
        {"QSLRcvd", "<>", "(([QSLRcvd]<>-2 AND [QSLRcvd] IS NOT NULL))"},
        {"ADate5", "!1/2/05", "([ADate5]<>20050102)"},
        {"Time", "<1200", "(([Time]<1200 AND [Time]>-1))"},
        {"TimeOff", "=>930", "([TimeOff]>=0930)"},
        {"Zone", "5;14", "([Zone]=05 OR [Zone]=14)"},
        {"Zone", "1;2,3", "([Zone]=01 OR [Zone]=02 AND [Zone]=03)"},
        {"MyITUZone", ">8", "([MyITUZone]>08)"},
        {"Power", "<=100", "(([Power]<=100 AND [Power]>-1))"},
        {"FrequencyMHz", "14", "([Mhz]=14)"},
        {"FrequencyMHz", "14.0", "([Frequency]=14000)"},
        {"FrequencyMHz", "14.025", "([Frequency]=14025)"},
        {"FrequencyMHz", "14,02", "([Frequency]=14020)"},
        {"FrequencyMHz", "14,025", "([Mhz]=14025)"},  // "," groups thousands here: a whole MHz
        {"FrequencyMHz", "14,", "([Mhz]=14 AND ([Mhz]=-2 OR [Mhz] IS NULL))"},
        {"FrequencyMHz", "?", "([Mhz]=-1)"},
        {"FrequencyMHz", "1.8385", "([Frequency]=1838.5)"},
        {"FrequencyMHz", "20M;40M",
         "([Frequency]>=14000 AND [Frequency]<=14350 OR [Frequency]>=7000 AND [Frequency]<=7300)"},
        {"FrequencyMHz", "<>20M,<>40M",
         "(([Frequency]<14000 OR [Frequency]>14350) AND ([Frequency]<7000 OR [Frequency]>7300))"},
        {"FrequencyMHz", "60m", "([Frequency]>=5100 AND [Frequency]<=5500)"},
        {"FrequencyMHz", "<20M", "(([Frequency]<14000 AND [Frequency]>-1))"},
        {"FrequencyMHz", ">20M", "([Frequency]>14350)"},
        // Refusals.
        {"FrequencyMHz", "20M, >40M", "refused: Frequency must be 0-30000.000"},
        {"FrequencyMHz", "14' OR 1=1 --", "refused: Frequency must be 0-30000.000"},
        {"FrequencyMHz", "30001", "refused: Frequency must be 0-30000.000"},
        {"Date", "<?", "refused: Only equal or not-equal tests allowed with ? or null"},
        {"Zone", "~5", "refused: ~ not allowed with numeric or date/time fields"},
        {"Zone", "41", "refused: Zone must be 1-40"},
        {"Date", "13/1/05", "refused: QSO Date - month must be 1-12"},
        {"Date", "1-2-05", "refused: QSO Date must be mm/dd/yy"},
        {"QSLRcvd", "x", "refused: QSl Rcvd Date must be mm/dd/yy"},
        {"ADate9", "2/30/05", "refused: Reject Date - day must be 1- 28"},
        {"Time", "1260", "refused: Time must be 0000-2359"},
        {"Time", "1200; DROP TABLE Tavo", "refused: Time must be 0000-2359"},
        {"Power", "0", "refused: Power must be greater than zero"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Number(c.field, c.typed), QString::fromUtf8(c.sql)) << c.field << " " << c.typed;
}

// Frequencies and powers typed into a search read as they do in the entry, under every locale.
TEST_F(SearchSyntax, NumbersReadTheSameInEveryLocale)
{
    const Case cases[] = {
        {"FrequencyMHz", "7.024", "([Frequency]=7024)"},
        {"FrequencyMHz", "7,0245", "([Frequency]=7024.5)"},
        {"FrequencyMHz", "1.8385", "([Frequency]=1838.5)"},
        {"FrequencyMHz", "1296.2", "([Frequency]=1296200)"},
        {"FrequencyMHz", "14", "([Mhz]=14)"},
        {"Power", ">=2.5", "([Power]>=2)"},
        {"FrequencyMHz", "14.025.5", "refused: Frequency must be 0-30000.000"},
    };
    for (const char* name : {"C", "fr_FR", "ru_RU", "pl_PL", "de_DE", "tr_TR"}) {
        for (const Case& c : cases) {
            QLocale::setDefault(QLocale(QString::fromLatin1(name)));
            const QString sql = Number(c.field, c.typed);
            QLocale::setDefault(QLocale::c());
            EXPECT_EQ(sql, QString::fromUtf8(c.sql)) << name << " " << c.field << " " << c.typed;
        }
    }
    // A grouped frequency is read whole where the locale groups with that mark ("," before exactly three
    // digits); a whole number of MHz is any frequency in that MHz however it is grouped, one with
    // decimals that frequency alone.
    const struct {
        const char* locale;
        const char* typed;
        const char* sql;
    } grouped[] = {
        {"C", "10,368.1", "([Frequency]=10368100)"},  {"en_US", "10,368.1", "([Frequency]=10368100)"},
        {"C", "10,368", "([Mhz]=10368)"},             {"en_US", "10,368", "([Mhz]=10368)"},
        {"en_US", "10368", "([Mhz]=10368)"},          {"en_US", "10368,1", "([Frequency]=10368100)"},
        {"en_US", "10368.1", "([Frequency]=10368100)"}, {"en_US", "10368.0", "([Frequency]=10368000)"},
        {"fr_FR", "10 368,1", "([Frequency]=10368100)"}, {"ru_RU", "10 368,1", "([Frequency]=10368100)"},
        {"pl_PL", "10 368,1", "([Frequency]=10368100)"}, {"fr_FR", "10 368", "([Mhz]=10368)"},
        {"fr_FR", "10368,1", "([Frequency]=10368100)"}, {"de_DE", "10.368", "([Frequency]=10368)"},
    };
    for (const auto& c : grouped) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        const QString sql = Number(QStringLiteral("FrequencyMHz"), QString::fromUtf8(c.typed));
        QLocale::setDefault(QLocale::c());
        EXPECT_EQ(sql, QString::fromUtf8(c.sql)) << c.locale << " " << c.typed;
    }
}

TEST_F(SearchSyntax, UnknownNumericFieldSelectsTheDateField)
{
    EXPECT_EQ(Number("Call", "5"), "refused: SQL MatchNumber Err...");
    EXPECT_EQ(window.comments.last().bits, 13);
    EXPECT_EQ(window.fields, QStringList{"Select DateText(0)"});
}

TEST_F(SearchSyntax, TextFields)
{
    const Case cases[] = {
        {"Call", "XX1XX", "([Call]='XX1XX')"},
        {"Call", "XX1XX/4", "([Call]='XX1XX/4' OR [Call]='4/XX1XX')"},
        {"Call", "/XX1XX", "([Call]='/XX1XX')"},
        {"MyCall", "VE3/XX1XX", "([MyCall]='VE3/XX1XX' OR [MyCall]='XX1XX/VE3')"},
        {"Call", "=XX1XX/4", "([Call]='XX1XX/4')"},
        {"Call", "=XX1*", "([Call] LIKE 'XX1*')"},
        {"Call", "<>XX1*", "([Call] NOT LIKE 'XX1*' OR [Call] IS NULL)"},
        {"Call", "<>XX1XX", "([Call]<>'XX1XX' OR [Call] IS NULL)"},
        {"Call", ">M", "([Call]>'M')"},
        {"Name", "~ann", "([Name] LIKE '*ann*')"},
        {"Name", "O'Brien", "([Name]='O''Brien')"},
        {"Name", "~O'Br", "([Name] LIKE '*O''Br*')"},
        {"Name", "x' OR 1=1 --", "([Name]='x'' OR 1=1 --')"},
        {"Name", "=x' OR '1'='1*", "([Name] LIKE 'x'' OR ''1''=''1*')"},
        {"Name", "   ", "([Name]='')"},
        {"QSLVia", "=", "([QSLVia] IS NULL OR [QSLVia]='')"},
        {"QSLVia", "<>", "([QSLVia] IS NOT NULL AND [QSLVia]<>'')"},
        {"Mode", "ssb", "([Mode]='ssb' OR [Mode]='LSB' OR [Mode]='USB')"},
        {"Mode", "=ssb", "([Mode]='ssb')"},
        {"Grid", "fn42AB", "([Grid]='FN42ab')"},
        {"Grid", "<>fn42", "([Grid]<>'FN42')"},
        {"IOTA", "eu5", "([IOTA]='EU-005')"},
        {"MyLatitude", "42 21.5 N ' OR 'a'='a", "([MyLatitude]='42 21.5 N '' OR ''a''=''a')"},
        {"MyLongitude", "72 11.25 W", "([MyLongitude]='72 11.25 W')"},
        {"Prefix", "E6", "([Prefix]='E6' OR [Prefix]='ZK2')"},
        {"Prefix", "=E6", "([Prefix]='E6')"},
        {"Prefix", "?", "([Prefix]='?')"},
        {"Prefix", "=O*", "([Prefix] LIKE 'O*')"},
        // A county in the county list's spelling too; another country's county code as typed.
        {"County", "saint louis", "([County]='saint louis' OR [County]='St Louis')"},
        {"MyCounty", "4601", "([MyCounty]='4601')"},
        // Refusals.
        {"Notes", "<", "refused: Can't use < without a value"},
        {"Notes", "~", "refused: Can't use ~ without a value"},
        {"Prefix", "Q'9", "refused: Unknown prefix 'Q'9'"},
        {"Grid", "ZZ99", "refused: Bad grid character 'Z', must be A-R"},
        {"IOTA", "XX-1", "refused: IOTA should start AF, AN, AS, EU, NA, OC or SA"},
        {"MyLatitude", "95 00 N", "refused: Bad latitude degrees value: \"95\" must be 0 - 90"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.field, c.typed), QString::fromUtf8(c.sql)) << c.field << " " << c.typed;
}

TEST_F(SearchSyntax, PhoneAndDataModesTakeEveryRowOfTheirType)
{
    MBandsModes::ModeAdd("CHAT", QString(), MBandsModes::TypePhone, QString(), false);
    const QString phone = Text("Mode", "phone");
    EXPECT_TRUE(phone.startsWith("([Mode]='")) << qPrintable(phone);
    EXPECT_TRUE(phone.contains("[Mode]='USB'"));
    EXPECT_TRUE(phone.endsWith(" OR [Mode]='CHAT')")) << qPrintable(phone);
    EXPECT_FALSE(phone.contains("'CW'"));
    const QString data = Text("Mode", "DATA");
    EXPECT_TRUE(data.contains("[Mode]='RTTY'")) << qPrintable(data);
    EXPECT_FALSE(data.contains("'USB'"));
}

TEST_F(SearchSyntax, SeveralValuesKeepTheirAlternativesTogether)
{
    LogSQL sql;
    ASSERT_TRUE(sql.MatchStrings("Call", {QString(), "XX1XX/4", "<>XX2*"}, false));
    EXPECT_EQ(sql.sSQLText, "(([Call]='XX1XX/4' OR [Call]='4/XX1XX') AND ([Call] NOT LIKE 'XX2*' OR [Call] IS NULL))");
    sql.Reset(QString());
    ASSERT_TRUE(sql.MatchStrings("Name", {QString(), "Ann", "Bob"}, true));
    EXPECT_EQ(sql.sSQLText, "([Name]='Ann' OR [Name]='Bob')");
}

TEST_F(SearchSyntax, ConditionsAreJoinedAndARefusalAppendsNothing)
{
    LogSQL sql;
    sql.Reset("SELECT Tavo.* FROM Tavo WHERE ");
    ASSERT_TRUE(sql.MatchString("Call", "XX1XX"));
    EXPECT_FALSE(sql.MatchNumber("Zone", "99"));
    ASSERT_TRUE(sql.MatchNumber("Zone", "5"));
    sql.Add(" ORDER BY [When]");
    EXPECT_EQ(sql.sSQLText, "SELECT Tavo.* FROM Tavo WHERE ([Call]='XX1XX') AND ([Zone]=05) ORDER BY [When]");
    sql.Reset("x ");
    sql.AddStringValue("it's");
    EXPECT_EQ(sql.sSQLText, "x 'it''s'");
}

TEST_F(SearchSyntax, TimeWindowBandAndSortOrder)
{
    LogSQL sql;
    EXPECT_TRUE(sql.MatchDateTimeRange("01/02/05", "1230", 3));
    EXPECT_EQ(sql.sSQLText, "([When]>=2005010201227 AND [When]<=2005010201233)");
    sql.Reset(QString());
    EXPECT_TRUE(sql.MatchDateTimeRange("01/01/05", "0001", 2));  // across midnight
    EXPECT_EQ(sql.sSQLText, "([When]>=2004123102359 AND [When]<=2005010100003)");
    EXPECT_THROW(sql.MatchDateTimeRange("1/2/05", "1230", 547), RtException);
    EXPECT_THROW(sql.MatchDateTimeRange("x", "1230", 3), RtException);

    sql.Reset(QString());
    EXPECT_TRUE(sql.MatchBand("14.2"));
    EXPECT_EQ(sql.sSQLText, "([Frequency]>=14000 AND ([Frequency]<=14350 AND [Frequency]>-1))");
    sql.Reset(QString());
    EXPECT_TRUE(sql.MatchBand("0.136"));
    EXPECT_EQ(sql.sSQLText, "([Frequency]>=135 AND ([Frequency]<=138 AND [Frequency]>-1))");
    sql.Reset(QString());
    EXPECT_FALSE(sql.MatchBand("2.5"));
    EXPECT_EQ(sql.sSQLText, "");

    // Typed frequencies beyond 32-bit kHz lie in no band.
    for (const char* mhz : {"3000000", "1e303", "-1e303", "2147483.648"}) {
        sql.Reset(QString());
        EXPECT_FALSE(sql.MatchBand(mhz)) << mhz;
        EXPECT_EQ(sql.sSQLText, "") << mhz;
    }

    EXPECT_EQ(LogSQL::SortBy("Prefix"), " ORDER BY [Prefix], [When]");
    EXPECT_EQ(LogSQL::SortBy("frequency"), " ORDER BY [frequency], [When]");
    EXPECT_EQ(LogSQL::SortBy("GRID"), " ORDER BY [GRID], [When]");
    EXPECT_EQ(LogSQL::SortBy("Reverse"), " ORDER BY [When] DESC");
    EXPECT_EQ(LogSQL::SortBy("State"), " ORDER BY [When]");
    EXPECT_EQ(LogSQL::SortBy(""), " ORDER BY [When]");
}

TEST_F(SearchSyntax, SearchByExample)
{
    LogEntry e;
    e.x_callsign = "=XX1*";
    e.x_mode = "CW";
    LogSQL sql;
    ASSERT_TRUE(sql.MatchLogFields(e));
    EXPECT_EQ(sql.sSQLText, LogSQL::FourTableJoin() + " WHERE ([Call] LIKE 'XX1*') AND ([Mode]='CW') ORDER BY [When]");

    LogEntry none;
    ASSERT_TRUE(sql.MatchLogFields(none));
    EXPECT_EQ(sql.sSQLText, LogSQL::FourTableJoin() + " ORDER BY [When]");

    TavoInfo::Current().sLogSortBy = "Reverse";
    LogEntry own;
    own.x_award(2, "3/4/05");
    own.x_address(5, "~Main St");
    own.x_oStationInfo.sMyCQZone = "5";
    ASSERT_TRUE(sql.MatchLogFields(own));
    EXPECT_EQ(sql.sSQLText, LogSQL::FourTableJoin() +
                                " WHERE ([ADate2]=20050304) AND ([MyCQZone]=05) AND ([Address5] LIKE '*Main St*')"
                                " ORDER BY [When] DESC");

    // A refused value puts the focus on its field.
    LogEntry bad;
    bad.x_callsign = "XX1XX";
    bad.x_award(7, "13/13/13");
    window.Clear();
    EXPECT_FALSE(sql.MatchLogFields(bad));
    EXPECT_EQ(window.fields, QStringList{"Focus AwardText(7)"});
    EXPECT_EQ(window.LastComment(), "Submit Date - month must be 1-12");
}

// The conditions run against a log and select the QSOs they should.
TEST_F(SearchSyntax, ConditionsSelectTheRightQsos)
{
    TavoInfo::Current().bLogCallUpperCase = true;
    NewLog();
    LogEntry a = Qso("XX1XX", "01/02/05", "1230", "14.025", "CW");
    a.x_name = "O'Brien";
    a.x_zone = "05";
    a.x_qslsent = "01/10/05";
    Save(a);
    LogEntry b = Qso("4/XX1XX", "01/03/05", "0930", "7.010", "USB");
    b.x_zone = "14";
    b.x_qslrcvd = "?";
    Save(b);
    LogEntry c = Qso("XX2XX", "12/31/99", "2359", "3.790", "LSB");
    c.x_name = "x' OR 1=1 --";
    c.x_grid = "FN42ab";
    Save(c);
    LogEntry d = Qso("xx3xx", "?", "", "?", "RTTY");
    d.x_name = "Ann Lee";
    Save(d);

    const Case cases[] = {
        {"Call", "XX1XX/4", "4/XX1XX"},
        {"Call", "XX1XX", "XX1XX"},
        {"Call", "=XX*", "XX1XX,XX2XX,XX3XX"},
        {"Call", "<>XX1*", "4/XX1XX,XX2XX,XX3XX"},
        {"Name", "O'Brien", "XX1XX"},
        {"Name", "x' OR 1=1 --", "XX2XX"},
        {"Name", "~ann", "XX3XX"},
        {"Name", "=", "4/XX1XX"},
        {"Mode", "ssb", "4/XX1XX,XX2XX"},
        {"Grid", "fn42AB", "XX2XX"},
        {"Date", "?", "XX3XX"},
        {"Date", ">=1/1/05", "XX1XX,4/XX1XX"},
        {"Date", "<1/1/05", "XX2XX"},
        {"Time", "=", "XX3XX"},
        {"Zone", "5;14", "XX1XX,4/XX1XX"},
        {"QSLSent", "<>", "XX1XX"},
        {"QSLRcvd", "?", "4/XX1XX"},
        {"FrequencyMHz", "20M;40M", "XX1XX,4/XX1XX"},
        {"FrequencyMHz", "14", "XX1XX"},
        {"FrequencyMHz", "7,01", "4/XX1XX"},
        {"FrequencyMHz", "?", "XX3XX"},
        {"FrequencyMHz", "<>20M,<>40M", "XX2XX,XX3XX"},
    };
    const bool numeric[] = {false, false, false, false, false, false, false, false, false, false,
                            true,  true,  true,  true,  true,  true,  true,  true,  true, true, true, true};
    int i = 0;
    for (const Case& c : cases) {
        LogSQL sql;
        sql.Reset(LogSQL::FourTableJoin() + " WHERE ");
        ASSERT_TRUE(numeric[i++] ? sql.MatchNumber(c.field, c.typed) : sql.MatchString(c.field, c.typed))
            << c.field << " " << c.typed << ": " << qPrintable(window.LastComment());
        sql.Add(" ORDER BY Tavo.TavoIndex");
        EXPECT_EQ(Calls(sql.sSQLText), QString::fromUtf8(c.sql)) << c.field << " " << c.typed;
    }
    EXPECT_EQ(Calls("SELECT * FROM Tavo ORDER BY TavoIndex"), "XX1XX,4/XX1XX,XX2XX,XX3XX");  // nothing changed  // nothing was changed

    // Date and time window on When.
    LogSQL span;
    span.Reset("SELECT Tavo.* FROM Tavo WHERE ");
    span.MatchDateTimeRange("01/03/05", "0932", 3);
    EXPECT_EQ(Calls(span.sSQLText), "4/XX1XX");
}

}  // namespace
