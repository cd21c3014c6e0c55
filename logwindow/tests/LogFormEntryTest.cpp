// Logging with the main window over a real log: adding, cancelling, modifying, searching and deleting
// entries, the defaults of a new entry, a new entry from a spot and the Edit menu's entry commands.

#include "core/LogEntryDefaults.h"
#include "core/MTime.h"
#include "core/StationInfo.h"
#include "logdb/LogEntry.h"
#include "logdb/LogRecords.h"
#include "logdb/LogSQL.h"
#include "logdb/QsoSources.h"
#include "logwindow/LogFields.h"
#include "logwindow/tests/LogFormFixture.h"
#include "platform/Clock.h"
#include "refdata/MBandsModes.h"
#include "refdata/MPrefixes.h"
#include "refdata/MStates.h"

#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <algorithm>
#include <QTest>
#include <iostream>

namespace {

class EntryTest : public LogFormTest {
protected:
    void SetUp() override
    {
        LogFormTest::SetUp();
        MBandsModes::BandsModesInit();
        MStates::StatesInit();
        MPrefixes::TablesReset();
        ASSERT_TRUE(MPrefixes::PrefixFileLoad());
        MTime::UniqueTimeKeyReset();
        LogEntry::Main().Reset();
        QsoSources::Seams() = QsoSources::Hooks();
    }

    void TearDown() override
    {
        QsoSources::Seams() = QsoSources::Hooks();
        LogEntry::Main().Reset();
        LogFormTest::TearDown();
        MPrefixes::TablesReset();
    }

    // The window with a log of count QSOs (see QsosAdd) open.
    LogForm& Open(int count = 0, const QString& name = QStringLiteral("Test.log"))
    {
        logPath = NewLog(name);
        if (count > 0) {
            EXPECT_TRUE(TavoDB::LogOpen(logPath, true, false));
            QsosAdd(count);
            TavoDB::LogClose();
        }
        LogForm& form = LogForm::Loaded() ? *LogForm::Loaded() : Load();
        EXPECT_TRUE(form.LogFileOpen(logPath, false, false));
        EXPECT_TRUE(LogForm::MainSelection().SelectRecordsAll(TavoDB::Get().oLogDatabase.get(), LogRecords::SelectMain));
        EXPECT_EQ(form.iLogMode, 3);
        return form;
    }

    static QPushButton* Button(const char* name)
    {
        return LogForm::Loaded()->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    static void Click(const char* name)
    {
        QPushButton* button = Button(name);
        ASSERT_TRUE(button && button->isVisible()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static void Type(const char* field, const QString& text)
    {
        LogForm::Loaded()->Field(QString::fromLatin1(field))->setText(text);
    }
    static QString Text(const char* field) { return LogForm::Loaded()->Field(QString::fromLatin1(field))->text(); }
    // Pastes text over what a field holds, with Ctrl+V, as the operator does.
    static void Paste(QLineEdit* field, const QString& text)
    {
        QApplication::clipboard()->setText(text);
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }

    // Every stored QSO, oldest first, as the window's fields would show it.
    static QList<QStringList> Stored()
    {
        LogRecords rs;
        EXPECT_TRUE(rs.SelectRecordsBySQL(TavoDB::Get().oLogDatabase.get(),
                                          LogSQL::FourTableJoin() + " ORDER BY Tavo.TavoIndex",
                                          LogRecords::SelectSnapshot));
        QList<QStringList> rows;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            LogEntry e;
            EXPECT_TRUE(rs.EntryLoadCurrent(e));
            QStringList row;
            for (const LogFields::Field& f : LogFields::Table())
                row << LogFields::Value(e, f);
            rows << row;
        }
        return rows;
    }

    static int Count(const QString& sql)
    {
        return TavoDB::Get().oLogDatabase->OpenRecordset(sql, Dao::RecordsetType::Snapshot)->Value(0).toInt();
    }

    Clock::ScopedFixed clock{QDateTime(QDate(2024, 6, 1), QTime(12, 34), Qt::UTC)};
    QString logPath;
};

}  // namespace

namespace {
// A QSO in every field, each value in the form the checks leave it; n makes the call, date and notes
// differ between two of them.
QStringList FullEntry(int n)
{
    QStringList v;
    for (const LogFields::Field& f : LogFields::Table()) {
        const QString name = QString::fromLatin1(f.control);
        static const QHash<QString, QString> values = {
            {"DateText", "05/2%1/24"}, {"TimeText", "093%1"}, {"TimeOffText", "0945"}, {"CallText", "W1AB%1"},
            {"FreqText", "14.195"}, {"RSTOutText", "599"}, {"RSTInText", "579"}, {"ModeText", "CW"},
            {"PowerText", "100"}, {"QTHText", "Boston"}, {"CountyText", "Suffolk"}, {"StateText", "MA"},
            {"PrefixText", "W"}, {"CountryText", "USA"}, {"ZoneText", "05"}, {"GridText", "FN42ab"},
            {"IOTAText", "NA-001"}, {"SatelliteNameText", "AO-7"}, {"SatelliteModeText", "A"},
            {"ContestOutText", "599 05"}, {"ContestInText", "599 14"}, {"NameText", "Ann"},
            {"NotesText", "note %1"}, {"QSLSentText", "05/30/24"}, {"QSLRcvdText", "?"},
            {"LOTWSentText", "05/31/24"}, {"LOTWRcvdText", "05/31/24"}, {"eQSLSentText", "05/29/24"},
            {"eQSLRcvdText", "05/28/24"}, {"QSLViaText", "W1XYZ"}, {"AddressText", "Line %2 of %1"},
            {"AwardText", "05/1%2/24"}, {"StationCallText", "K1ZZ"}, {"StationOperatorText", "K1ZZ"},
            {"StationLatitudeText", "42 21.50 N"}, {"StationLongitudeText", "71 03.00 W"},
            {"StationCityText", "Boston"}, {"StationCountyText", "Suffolk"}, {"StationStateText", "MA"},
            {"StationPrefixText", "W"}, {"StationCountryText", "USA"}, {"StationCQZoneText", "05"},
            {"StationITUZoneText", "08"}, {"StationGridText", "FN42"}, {"StationIOTAText", "NA-046"}};
        QString value = values.value(name);
        if (name == "AwardText" && f.index % 3 == 0)
            value.clear();  // a rejection date beside an acceptance is refused
        else if (value.contains("%2"))
            value = value.arg(n).arg(f.index);
        else if (value.contains("%1"))
            value = value.arg(n);
        v << value;
    }
    return v;
}

void FieldsType(const QStringList& values)
{
    const QList<QLineEdit*> fields = LogForm::Loaded()->Fields();
    for (int i = 0; i < fields.size(); ++i)
        fields[i]->setText(values[i]);
}
}  // namespace

TEST_F(EntryTest, TwoSelectsInAddModeStoreTwoFullRowsAndStopSelectsThem)
{
    LogForm& form = Open(3);
    TavoInfo::Current().bLogAutoSelect = true;
    Choose("ReqAddEntry");
    ASSERT_EQ(form.iLogMode, 8);
    EXPECT_EQ(Button("CommandSelect")->text(), "&Add");

    for (int n : {1, 2}) {
        FieldsType(FullEntry(n));
        Click("CommandSelect");
        ASSERT_EQ(form.iLogMode, 8) << scope.ui.Texts().join('\n').toStdString() << Status().toStdString();
        EXPECT_TRUE(Text("CallText").isEmpty());  // ready for the next QSO
    }
    const QList<QStringList> rows = Stored();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[3], FullEntry(1));
    EXPECT_EQ(rows[4], FullEntry(2));
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << scope.ui.Texts().join('\n').toStdString();

    Click("CommandCancel");  // "&Stop"
    EXPECT_EQ(form.iLogMode, 3);
    EXPECT_EQ(LogForm::MainSelection().lRecordMax, 2);
    EXPECT_EQ(Text("CallText").left(4), "W1AB");
}

TEST_F(EntryTest, StopWithoutASaveOrWithoutAutoSelectReturnsToTheEntryShownBefore)
{
    for (bool autoSelect : {true, false}) {
        LogForm& form = Open(3, autoSelect ? "A.log" : "B.log");
        TavoInfo::Current().bLogAutoSelect = autoSelect;
        int32_t second = 2;
        form.ScrollTo(second);
        Choose("ReqAddEntry");
        if (!autoSelect) {
            FieldsType(FullEntry(1));
            Click("CommandSelect");
        }
        Click("CommandCancel");
        EXPECT_EQ(form.iLogMode, 3);
        EXPECT_EQ(LogForm::MainSelection().lRecordMax, 3) << autoSelect;
        EXPECT_EQ(Text("CallText"), "K2") << autoSelect;
        delete LogForm::Loaded();
        TavoDB::Reset();
    }
}

TEST_F(EntryTest, RefusedEntryKeepsTheModeAndTheTypedValues)
{
    LogForm& form = Open();
    Choose("ReqAddEntry");
    Type("CallText", "W1AW");
    Type("FreqText", "14.025");
    Type("ModeText", "CW");
    Type("TimeText", "1200");  // no date
    Click("CommandSelect");
    EXPECT_EQ(form.iLogMode, 8);
    EXPECT_EQ(Text("CallText"), "W1AW");
    EXPECT_EQ(QApplication::focusWidget(), form.Field("DateText"));
    EXPECT_EQ(Count("SELECT count(*) FROM Tavo"), 0);
}

// Text pasted into the fields (Ctrl+V, as the operator does) holds one line: its line ends, tabs and other
// control characters are blanks, trimmed at the ends (an address line keeps its indent). A call, grid or
// IOTA with a trailing line end is accepted, and a state so pasted is stored as the state alone.
TEST_F(EntryTest, PastedLineEndsTabsAndControlCharactersAreBlanks)
{
    LogForm& form = Open();
    Choose("ReqAddEntry");
    Type("DateText", "05/01/24");
    Type("TimeText", "1200");
    Type("FreqText", "14.025");
    Type("ModeText", "CW");
    const struct {
        const char* field;
        int index;
        QString pasted;
        const char* stored;
    } cases[] = {
        {"CallText", 0, "W1AW\r\n", "W1AW"},
        {"GridText", 0, "FN42ab\n", "FN42ab"},
        {"IOTAText", 0, "\tNA-001\n", "NA-001"},
        {"StateText", 0, "MA\n", "MA"},
        {"RSTOutText", 0, "599\n", "599"},
        {"QTHText", 0, "Main\tSt", "Main St"},
        {"NameText", 0, "Jo\x1b" "hn\x07", "Jo hn"},
        {"NotesText", 0, QString::fromLatin1("a\0b\x7f" "c\r\nd", 8), "a b c d"},
        {"QSLViaText", 0, "\x0bW1XYZ\x0c\x08", "W1XYZ"},
        {"AddressText", 1, "  1 Main St\r\n", "  1 Main St"},
    };
    for (const auto& c : cases) {
        QLineEdit* field = form.Field(QString::fromLatin1(c.field), c.index);
        Paste(field, c.pasted);
        EXPECT_EQ(field->text(), c.pasted) << c.field;
    }
    Click("CommandSelect");
    ASSERT_TRUE(Text("CallText").isEmpty()) << Status().toStdString();
    const QStringList row = Stored().value(0);
    const auto& table = LogFields::Table();
    for (const auto& c : cases) {
        const auto at = std::find_if(table.begin(), table.end(), [&c](const LogFields::Field& f) {
            return QLatin1String(f.control) == QLatin1String(c.field) && f.index == c.index;
        });
        EXPECT_EQ(row.value(int(at - table.begin())), c.stored) << c.field;
    }
    EXPECT_EQ(Count("SELECT count(*) FROM Tavo WHERE State = 'MA'"), 1);
}

// A date pasted or typed with a four-digit year reaches the check whole and is refused, in the QSO date
// and in every other date field; it is never cut to a two-digit year of another year.
TEST_F(EntryTest, AFourDigitYearIsRefusedNotCut)
{
    LogForm& form = Open();
    const struct {
        const char* field;
        const char* pasted;
        const char* message;  // nullptr: stored
    } cases[] = {
        {"DateText", "12/01/2025", "QSO date - year must be 00-99, use ? for unknown"},
        {"QSLSentText", "12/02/2025", "QSL Sent date - year must be 00-99, use ? for unknown"},
        {"LOTWRcvdText", "12/03/1999", "LoTW Rcvd date - year must be 00-99, use ? for unknown"},
        {"DateText", "12/01/25", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field + std::string(" ") + c.pasted);
        Choose("ReqAddEntry");
        Type("DateText", "05/01/24");
        Type("TimeText", "1200");
        Type("CallText", "W1AW");
        Type("FreqText", "14.025");
        Type("ModeText", "CW");
        QLineEdit* field = form.Field(QString::fromLatin1(c.field));
        Paste(field, QString::fromLatin1(c.pasted));
        Click("CommandSelect");
        if (c.message) {
            EXPECT_EQ(form.iLogMode, 8);
            EXPECT_EQ(Status().toStdString(), c.message);
            EXPECT_EQ(field->text().toStdString(), c.pasted);
            Click("CommandCancel");
        } else {
            Click("CommandCancel");
            EXPECT_EQ(Stored().value(0).value(0), "12/01/25");
        }
    }
    EXPECT_EQ(Count("SELECT count(*) FROM Tavo"), 1);
    EXPECT_EQ(Count("SELECT count(*) FROM Tavo WHERE [Date] = 20251201"), 1);
}

// The operator types frequency and power with a decimal point or the locale's decimal mark, under any
// locale; a Modify saves the values the window shows of a stored QSO without retyping them. A number whose
// grouping does not fit the locale is refused, never stored as part of itself.
TEST_F(EntryTest, FrequencyAndPowerAreReadAsTypedInEveryLocale)
{
    LogForm& form = Open();
    TavoInfo::Current().bLogAutoSelect = true;  // Stop shows the entry just added
    const struct {
        const char* locale;
        const char* freq;
        const char* power;
        const char* shownFreq;  // nullptr: refused
        const char* shownPower;
    } cases[] = {
        {"fr_FR", "14.025", "2.5", "14.025", "2.5"},    {"fr_FR", "1296,2", "100", "1296.200", "100"},
        {"ru_RU", "1296.2", "0.5", "1296.200", "0.5"},  {"pl_PL", "7.024", "1,5", "7.024", "1.5"},
        {"tr_TR", "14.025", "2.5", "14.025", "2.5"},    {"C", "14.025", "2.5", "14.025", "2.5"},
        {"de_DE", "14.025", "2.5", "14.025", "2.5"},    {"de_DE", "10.368,1", "1.000,5", "10368.100", "1000.5"},
        {"fr_FR", "10 368,1", "5", "10368.100", "5"},
        {"de_DE", "14.025.5", "5", nullptr, ""},        {"de_DE", "14.025", "1.500,5", nullptr, ""},
        {"fr_FR", "1.000,5", "5", nullptr, ""},
        // where "," groups thousands, it does so before exactly three digits, and is the decimal comma else
        {"en_US", "10,368", "1,500", "10368.000", "1500"}, {"C", "1,296", "1,5", "1296.000", "1.5"},
        {"ja_JP", "1,296.2", "1,000", "1296.200", "1000"}, {"en_US", "14,0255", "0,25", "14.026", "0.25"},
        {"en_US", "1234,567", "5", nullptr, ""},
    };
    int stored = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.freq + " " + c.power);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        Choose("ReqAddEntry");
        Type("DateText", "05/01/24");
        Type("TimeText", "1200");
        Type("CallText", "W1AW");
        Type("ModeText", "CW");
        Type("FreqText", c.freq);
        Type("PowerText", c.power);
        Click("CommandSelect");
        const bool added = Text("CallText").isEmpty();  // a refused entry stays as typed
        EXPECT_EQ(added, c.shownFreq != nullptr) << scope.ui.Texts().join('\n').toStdString() << Status().toStdString();
        Click("CommandCancel");
        if (!added) {
            QLocale::setDefault(QLocale::c());
            continue;
        }
        ++stored;
        // The stored QSO as the window shows it, saved again unchanged but for its notes.
        ASSERT_EQ(form.iLogMode, 3);
        EXPECT_EQ(Text("FreqText"), c.shownFreq);
        EXPECT_EQ(Text("PowerText"), c.shownPower);
        form.SetEditMode();
        Type("NotesText", "again");
        Click("CommandSelect");
        EXPECT_EQ(form.iLogMode, 3) << scope.ui.Texts().join('\n').toStdString() << Status().toStdString();
        if (form.iLogMode != 3)
            Click("CommandCancel");
        QLocale::setDefault(QLocale::c());
        const QStringList row = Stored().value(stored - 1);
        EXPECT_EQ(row.value(4), c.shownFreq);
        EXPECT_EQ(row.value(8), c.shownPower);
        EXPECT_EQ(row.value(22), "again");
    }
    EXPECT_EQ(Count("SELECT count(*) FROM Tavo"), stored);
}

// A typed frequency is read as the operator's locale writes numbers (the C library switched with it, as
// the program switches both at its start): where that makes a frequency in no band, from digits grouped
// as the locale groups them or a decimal comma where "," groups thousands, the save refuses it, naming
// the value it read, and the field keeps what was typed. A frequency in a band is stored as it reads; "?"
// stays the unknown frequency.
TEST_F(EntryTest, AFrequencyInNoBandIsRefusedAsTypedInEveryLocale)
{
    LogForm& form = Open();
    const struct {
        const char* locale;
        const char* library;  // the C library's locale (this system has no en_US, whose numbers are C's)
        const char* typed;
        const char* stored;   // as the window shows it; nullptr: refused
        const char* read = "";  // the MHz the refusal names
    } cases[] = {
        {"C", "C", "14,025.0", nullptr, "14025"},
        {"C", "C", "14,025", nullptr, "14025"},
        {"C", "C", "7,012", nullptr, "7012"},
        {"C", "C", "7000.5", nullptr, "7000.5"},
        {"C", "C", "3000", nullptr, "3000"},
        {"C", "C", "14.025", "14.025"},
        {"C", "C", "3,5", "3.500"},
        {"C", "C", "1296.1", "1296.100"},
        {"C", "C", "?", "?"},
        {"en_US", "C.UTF-8", "14,025.0", nullptr, "14025"},
        {"en_US", "C.UTF-8", "7,012", nullptr, "7012"},
        {"en_US", "C.UTF-8", "10,368.1", "10368.100"},
        {"de_DE", "de_DE.UTF-8", "14.025,0", nullptr, "14025"},
        {"de_DE", "de_DE.UTF-8", "14,025", "14.025"},
        {"de_DE", "de_DE.UTF-8", "1.296,1", "1296.100"},
        {"fr_FR", "fr_FR.UTF-8", "14 025", nullptr, "14025"},
        {"fr_FR", "fr_FR.UTF-8", "14 025,0", nullptr, "14025"},
        {"fr_FR", "fr_FR.UTF-8", "14,025", "14.025"},
    };
    QStringList stored;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        const TestSupport::CLibraryLocaleScope library(c.library);
        ASSERT_TRUE(library.ok);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        Choose("ReqAddEntry");
        Type("DateText", "05/01/24");
        Type("TimeText", "1200");
        Type("CallText", "W1AW");
        Type("ModeText", "CW");
        Type("FreqText", QString::fromUtf8(c.typed));
        Click("CommandSelect");
        if (c.stored) {
            EXPECT_TRUE(Text("CallText").isEmpty()) << Status().toStdString();
            stored << QString::fromLatin1(c.stored);
        } else {
            EXPECT_EQ(form.iLogMode, 8);
            EXPECT_EQ(Status(), QStringLiteral("Frequency %1 MHz is in no band, use ? for unknown").arg(c.read));
            EXPECT_EQ(Text("FreqText"), QString::fromUtf8(c.typed));
        }
        Click("CommandCancel");
    }
    QStringList shown;
    for (const QStringList& row : Stored())
        shown << row.value(4);
    EXPECT_EQ(shown, stored);
}

TEST_F(EntryTest, ModifyGuessesTheCountryAgainOnlyForANewCall)
{
    LogForm& form = Open(1);  // K1
    TavoInfo::Current().bLogVerifyGuesses = false;
    constexpr int kTime = 1, kCall = 3, kPrefix = 12, kCountry = 13, kNotes = 22;
    auto accept = [&] {
        Click("CommandSelect");
        return form.iLogMode;
    };
    form.SetEditMode();
    ASSERT_EQ(form.iLogMode, 6);
    EXPECT_EQ(Status(), "Modify Entry...");
    Type("PrefixText", "KH6");
    Type("CountryText", "Hawaii");
    ASSERT_EQ(accept(), 3);
    // Only the note changes: the stored country stays as it is.
    form.SetEditMode();
    Type("NotesText", "hello");
    ASSERT_EQ(accept(), 3);
    EXPECT_EQ(Stored()[0][kPrefix], "KH6");
    EXPECT_EQ(Stored()[0][kNotes], "hello");

    // The three attempts: a new call and a bad time are refused; the second OK, call untouched, still
    // compares with the call as loaded and empties what was typed; the third compares with the call of
    // the first attempt and keeps it.
    form.SetEditMode();
    Type("CallText", "G4ABC");
    Type("TimeText", "2500");
    EXPECT_EQ(accept(), 6);
    EXPECT_EQ(Text("PrefixText"), "");
    Type("PrefixText", "GM");
    Type("CountryText", "Scotland");
    EXPECT_EQ(accept(), 6);
    EXPECT_EQ(Text("PrefixText"), "");
    EXPECT_EQ(Text("CountryText"), "");
    Type("PrefixText", "GM");
    Type("CountryText", "Scotland");
    Type("TimeText", "2300");
    EXPECT_EQ(accept(), 3);
    const QStringList row = Stored()[0];
    EXPECT_EQ(row[kCall], "G4ABC");
    EXPECT_EQ(row[kTime], "2300");
    EXPECT_EQ(row[kPrefix], "GM");
    EXPECT_EQ(row[kCountry], "Scotland");
}

// A QSO of the two-digit window's first year, modified after New Year moved the window past it: the date
// boxes the operator left alone keep the stored dates, a date typed anew follows the window.
TEST_F(EntryTest, ModifyAfterNewYearKeepsTheDatesNotTyped)
{
    Clock::SetFixed(QDateTime(QDate(2027, 6, 1), QTime(12, 0), Qt::UTC));  // the window 1929-2028
    LogForm& form = Open(1);
    TavoInfo::Current().bLogVerifyGuesses = false;
    TavoInfo::Current().bEuroDate = false;
    Dao::Database& db = *TavoDB::Get().oLogDatabase;
    db.Execute("UPDATE [Tavo] SET [Date] = 19290601, [When] = 1929060100000, [QSLSent] = 19290602");
    db.Execute("INSERT INTO [Awards] ([TavoIndex], [ADate1], [ADate2], [ADate3], [ADate4], [ADate5], [ADate6], [ADate7], "
               "[ADate8], [ADate9]) SELECT [TavoIndex], 19290603, -2, -2, -2, -2, -2, -2, -2, -2 FROM [Tavo]");
    ASSERT_TRUE(LogForm::MainSelection().SelectRecordsAll(&db, LogRecords::SelectMain));
    ASSERT_EQ(Text("DateText"), "06/01/29");

    Clock::SetFixed(QDateTime(QDate(2028, 1, 1), QTime(0, 5), Qt::UTC));  // now 1930-2029
    const auto stored = [] {
        QStringList values;
        for (const char* sql : {"SELECT [Date] FROM [Tavo]", "SELECT [QSLSent] FROM [Tavo]", "SELECT [ADate1] FROM [Awards]",
                                "SELECT [ADate2] FROM [Awards]"})
            values << QString::number(Count(QString::fromLatin1(sql)));
        return values.join(' ');
    };
    const struct {
        const char* field;
        int index;
        const char* typed;
        const char* after;  // Date, QSLSent, ADate1, ADate2
    } steps[] = {
        {"NotesText", 0, "hello", "19290601 19290602 19290603 -2"},
        {"AwardText", 2, "06/04/29", "19290601 19290602 19290603 20290604"},
        {"DateText", 0, "06/05/29", "20290605 19290602 19290603 20290604"},
    };
    for (const auto& s : steps) {
        form.SetEditMode();
        ASSERT_EQ(form.iLogMode, 6);
        form.Field(QString::fromLatin1(s.field), s.index)->setText(QString::fromLatin1(s.typed));
        Click("CommandSelect");
        ASSERT_EQ(form.iLogMode, 3) << s.field << " " << qPrintable(scope.ui.Texts().join('\n'));
        EXPECT_EQ(stored().toStdString(), s.after) << s.field;
    }
}

TEST_F(EntryTest, ModifyOfANewCallGuessesItsCountry)
{
    LogForm& form = Open(1);
    TavoInfo::Current().bLogVerifyGuesses = false;
    form.SetEditMode();
    Type("PrefixText", "KH6");
    Type("CountryText", "Hawaii");
    Type("CallText", "G4ABC");
    Click("CommandSelect");
    ASSERT_EQ(form.iLogMode, 3);
    EXPECT_EQ(Stored()[0][12], "G");
    EXPECT_EQ(Stored()[0][13], "England");
}

TEST_F(EntryTest, SelectInViewModeBeepsWithoutALogAndSearchesWithOne)
{
    LogForm& form = Load();
    EXPECT_TRUE(form.EntryAccept());  // no log: a beep only
    EXPECT_EQ(form.iLogMode, 3);

    Open(3);
    Click("CommandSelect");
    EXPECT_EQ(form.iLogMode, 5);
    EXPECT_TRUE(Text("CallText").isEmpty());
    EXPECT_EQ(Button("CommandSelect")->text(), "&Search");
}

TEST_F(EntryTest, SearchByExampleSelectsTheMatchingRowsAndCancelDropsTheKeys)
{
    LogForm& form = Open(30);
    Click("CommandSelect");
    Type("CallText", "=K2*");  // K2, K20 ... K29
    Click("CommandSelect");
    EXPECT_EQ(form.iLogMode, 3);
    EXPECT_EQ(LogForm::MainSelection().lRecordMax, 11);
    EXPECT_TRUE(Text("CallText").startsWith("K2"));

    Click("CommandSelect");
    Type("NameText", "Op 7");
    Click("CommandCancel");
    EXPECT_EQ(form.iLogMode, 3);
    EXPECT_EQ(LogForm::MainSelection().lRecordMax, 11);
    EXPECT_TRUE(Text("CallText").startsWith("K2"));  // the shown QSO again
}

// A whole number of MHz typed into the frequency key finds every QSO in that MHz, however the locale
// groups its thousands; one typed with decimals finds that frequency.
TEST_F(EntryTest, SearchByFrequencyReadsTheTypedNumberAsTheLocaleGroupsIt)
{
    Open(6);
    TavoDB::Get().oLogDatabase->Execute(
        "UPDATE [Tavo] SET [Frequency] = 10368000 + 100 * ([TavoIndex] % 2), [Mhz] = 10368 WHERE [TavoIndex] <= 4");
    const struct {
        const char* locale;
        const char* typed;
        int found;
    } cases[] = {
        {"en_US", "10368", 4}, {"en_US", "10,368", 4}, {"C", "10,368", 4},       {"fr_FR", "10 368", 4},
        {"en_US", "10368,1", 2}, {"en_US", "10368.1", 2}, {"fr_FR", "10 368,1", 2}, {"en_US", "10368.0", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        Click("CommandSelect");
        Type("FreqText", QString::fromUtf8(c.typed));
        Click("CommandSelect");
        EXPECT_EQ(LogForm::Loaded()->iLogMode, 3);
        EXPECT_EQ(LogForm::MainSelection().lRecordMax, c.found);
    }
}

TEST_F(EntryTest, StartLogEntryFromASpot)
{
    LogForm& form = Load();
    EXPECT_FALSE(form.StartLogEntry("K1ABC", 14025000, "phone"));
    EXPECT_EQ(scope.ui.Texts().value(0), "Can't start new log entry - No log open.");

    Open();
    TavoInfo::Current().bLogApplyDefaults = true;
    TavoInfo::Current().oLogDefaults->sFreq = "7.010";
    EXPECT_TRUE(form.StartLogEntry("K1ABC", 14025000, "phone"));
    EXPECT_EQ(form.iLogMode, 9);
    EXPECT_EQ(Text("CallText"), "K1ABC");
    EXPECT_EQ(Text("FreqText"), "14.025");
    EXPECT_EQ(Text("ModeText"), "SSB");
    EXPECT_EQ(Tavo::Get().sHimCall, "K1ABC");
    EXPECT_EQ(QApplication::focusWidget(), form.Field("DateText"));

    // While an entry is typed a spot does not replace it.
    scope.ui.ClearRecords();
    EXPECT_FALSE(form.StartLogEntry("G4ABC", 0, "cw"));
    EXPECT_EQ(scope.ui.Texts().value(0),
              "Can't start new log entry - Current entry being edited or search in progress.");
    EXPECT_EQ(Text("CallText"), "K1ABC");

    Click("CommandCancel");
    EXPECT_TRUE(form.StartLogEntry("G4ABC", 0, "cw"));
    EXPECT_EQ(Text("FreqText"), "7.010");  // no frequency given: the default stays
    EXPECT_EQ(Text("ModeText"), "cw");
}

TEST_F(EntryTest, AddOneFromASpotReturnsToViewWithTheNewQso)
{
    for (bool autoSelect : {true, false}) {
        LogForm& form = Open(2, autoSelect ? "A.log" : "B.log");
        TavoInfo::Current().bLogAutoSelect = autoSelect;
        ASSERT_TRUE(form.StartLogEntry("G4ABC", 14025000, "CW"));
        Type("DateText", "06/01/24");
        Type("TimeText", "1200");
        Click("CommandSelect");
        EXPECT_EQ(form.iLogMode, 3);
        EXPECT_EQ(Count("SELECT count(*) FROM Tavo WHERE Call = 'G4ABC' AND Frequency = 14025"), 1);
        EXPECT_EQ(LogForm::MainSelection().lRecordMax, autoSelect ? 1 : 2) << autoSelect;
        delete LogForm::Loaded();
        TavoDB::Reset();
    }
}

TEST_F(EntryTest, DeleteAsksNamingTheCallAndRemovesTheQsoWithItsCompanionRows)
{
    LogForm& form = Open();
    TavoInfo::Current().bLogVerifyGuesses = false;
    Choose("ReqAddEntry");
    QStringList values = FullEntry(1);
    values[3] = "K1ABC";
    FieldsType(values);
    Click("CommandSelect");
    Click("CommandCancel");
    ASSERT_EQ(Text("CallText"), "K1ABC");
    ASSERT_EQ(Count("SELECT count(*) FROM Awards"), 1);
    ASSERT_EQ(Count("SELECT count(*) FROM Address"), 1);

    Choose("ReqDeleteEntry");  // no answer: Cancel
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].text, "Delete current entry for K1ABC?");
    EXPECT_EQ(scope.ui.Records()[0].title, "Delete Entry");
    EXPECT_EQ(scope.ui.Records()[0].style, Ui::OKCancel | Ui::Question | Ui::DefaultButton2);
    EXPECT_EQ(Count("SELECT count(*) FROM Tavo"), 1);

    scope.ui.PushOK();
    Choose("ReqDeleteEntry");
    EXPECT_EQ(Count("SELECT count(*) FROM Tavo"), 0);
    EXPECT_EQ(Count("SELECT count(*) FROM Awards"), 0);
    EXPECT_EQ(Count("SELECT count(*) FROM Address"), 0);
    EXPECT_EQ(form.iLogMode, 3);
    EXPECT_TRUE(Text("CallText").isEmpty());
    EXPECT_FALSE(form.findChild<QScrollBar*>("ScrollBar")->isEnabled());
    EXPECT_TRUE(Status().contains("No entries selected")) << Status().toStdString();
}

TEST_F(EntryTest, DeleteOutsideViewModeIsRefusedAndAnUnknownCallIsNotNamed)
{
    LogForm& form = Open(2);
    form.SetEditMode();
    for (const char* item : {"ReqDeleteEntry", "ReqDeleteAll"}) {
        form.MenuItem(item)->setEnabled(true);
        Choose(item);
    }
    EXPECT_EQ(scope.ui.Texts(), QStringList({"Can't delete entry while editing or searching.",
                                             "Can't delete entries while editing or searching."}));
    EXPECT_EQ(Count("SELECT count(*) FROM Tavo"), 2);

    Click("CommandCancel");
    LogEntry::Main().x_callsign = "?";
    scope.ui.ClearRecords();
    Choose("ReqDeleteEntry");
    EXPECT_EQ(scope.ui.Texts().value(0), "Delete current entry?");
}

TEST_F(EntryTest, DeleteSelectedRemovesTheSelectionOnly)
{
    LogForm& form = Open(12);
    Click("CommandSelect");
    Type("CallText", "=K1*");  // K1, K10, K11, K12
    Click("CommandSelect");
    ASSERT_EQ(LogForm::MainSelection().lRecordMax, 4);
    scope.ui.PushOK();
    Choose("ReqDeleteAll");
    EXPECT_EQ(scope.ui.Texts().value(0), "Delete all currently selected entries?\n(4 entries)");
    EXPECT_EQ(form.iLogMode, 3);
    EXPECT_EQ(Count("SELECT count(*) FROM Tavo"), 8);
    EXPECT_EQ(Count("SELECT count(*) FROM Tavo WHERE Call LIKE 'K1*'"), 0);
    EXPECT_EQ(LogForm::MainSelection().lRecordMax, 0);
}

TEST_F(EntryTest, NewEntryDefaultsAndWhereTheCursorGoes)
{
    LogForm& form = Open();
    TavoInfo& info = TavoInfo::Current();
    info.bLogApplyStationInfoDefaults = false;
    Choose("ReqAddEntry");  // both options off: nothing filled
    for (QLineEdit* field : form.Fields())
        EXPECT_TRUE(field->text().isEmpty()) << field->objectName().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), form.Field("DateText"));
    Click("CommandCancel");

    // Every default, the rig answering on phone: the reports follow the mode and the cursor waits in Call.
    info.bLogApplyDefaults = true;
    info.bLogApplyStationInfoDefaults = true;
    info.oStationInfo->sMyCallsign = "K1ZZ";
    info.oStationInfo->sMyGrid = "FN42";
    LogEntryDefaults& d = *info.oLogDefaults;
    d.bUseCurrentDate = d.bUseCurrentTime = d.bUseRigFreq = d.bUseRigMode = true;
    d.sFreq = "7.010";
    d.sRSTIn = d.sRSTOut = "599";
    d.sCall = "#him";
    d.sPower = "100";
    QsoSources::Seams().rigInfoGet = [](int64_t& hz, QString& mode, bool) {
        hz = 14200000;
        mode = "SSB";
        return true;
    };
    Choose("ReqAddEntry");
    const QStringList names = {"DateText", "TimeText", "FreqText", "ModeText", "RSTInText", "RSTOutText",
                               "PowerText", "CallText", "StationCallText", "StationGridText"};
    QStringList texts;
    for (const QString& name : names)
        texts << form.Field(name)->text();
    EXPECT_EQ(texts, QStringList({"06/01/24", "1234", "14.200", "SSB", "59", "59", "100", "", "K1ZZ", "FN42"}));
    EXPECT_EQ(QApplication::focusWidget(), form.Field("CallText"));

    // The rig reports no frequency: Freq stays empty whatever the fixed default says; Clear applies
    // the defaults again, with the "him" call now known.
    QsoSources::Seams().rigInfoGet = [](int64_t&, QString&, bool) { return false; };
    Tavo::Get().sHimCall = " G4ABC ";
    Click("CommandClear");
    EXPECT_EQ(Text("FreqText"), "");
    EXPECT_EQ(Text("CallText"), "G4ABC");
    EXPECT_EQ(QApplication::focusWidget(), form.Field("FreqText"));
}

TEST_F(EntryTest, FocusStaysWhenEveryListedFieldHoldsText)
{
    LogForm& form = Open();
    form.LogModeSwitch(8);
    for (const char* name : {"DateText", "TimeText", "CallText", "FreqText", "RSTOutText", "RSTInText", "ModeText",
                             "PowerText", "QTHText", "ZoneText", "NameText", "NotesText", "QSLSentText",
                             "QSLRcvdText"})
        Type(name, "x");
    form.FocusFirstUnsetDefault();
    EXPECT_EQ(QApplication::focusWidget(), form.Field("QSLViaText"));
    EXPECT_EQ(form.InfoFrame(), 1);
    form.Field("GridText")->setFocus();
    Type("QSLViaText", "x");
    form.FocusFirstUnsetDefault();
    EXPECT_EQ(QApplication::focusWidget(), form.Field("GridText"));
}

TEST_F(EntryTest, LateDefaultsFitTheReportsToTheModeUnlessTheCallbookFillFails)
{
    LogForm& form = Open();
    TavoInfo& info = TavoInfo::Current();
    info.bLogApplyDefaults = true;
    form.LogModeSwitch(8);
    // Typed: RST In "59", RST Out "599".
    struct Case {
        bool useCallbook;
        const char* mode;
        const char* in;
        const char* out;
    } cases[] = {{false, "SSB", "59", "59"},
                 {false, "CW", "599", "599"},
                 {false, "", "59", "599"},     // no mode: left alone
                 {true, "SSB", "59", "599"}};  // no callbook set up: its fill fails, nothing comes back
    for (const Case& c : cases) {
        info.oLogDefaults->bUseCBInfo = c.useCallbook;
        Type("CallText", "G4ABC");
        Type("ModeText", c.mode);
        Type("RSTInText", "59");
        Type("RSTOutText", "599");
        form.FieldsSetDefaultLate();
        EXPECT_EQ(Text("RSTInText") + "/" + Text("RSTOutText"), QString(c.in) + "/" + c.out)
            << c.mode << c.useCallbook;
    }
}

TEST_F(EntryTest, EditAddAndDateTimeNow)
{
    LogForm& form = Open(2);
    // Date and time now while viewing: shown, not saved, and back to view mode.
    Choose("ReqAddDate");
    EXPECT_EQ(form.iLogMode, 3);
    EXPECT_EQ(Text("DateText") + " " + Text("TimeText"), "06/01/24 1234");
    EXPECT_EQ(QApplication::focusWidget(), Button("CommandSelect"));
    EXPECT_EQ(Count("SELECT count(*) FROM Tavo WHERE [Date] = 20240601"), 0);

    Choose("ReqAddEntry");
    Type("CallText", "G4ABC");
    form.MenuItem("ReqAddEntry")->setEnabled(true);
    Choose("ReqAddEntry");  // already adding: the typed call stays
    EXPECT_EQ(Text("CallText"), "G4ABC");
    Choose("ReqAddDate");
    EXPECT_EQ(form.iLogMode, 8);
    EXPECT_EQ(Text("DateText") + " " + Text("TimeText"), "06/01/24 1234");
    EXPECT_EQ(QApplication::focusWidget(), form.Field("CallText"));

    // Day-first dates and local time follow the options.
    Click("CommandCancel");
    TavoInfo::Current().bEuroDate = true;
    Choose("ReqAddEntry");
    Choose("ReqAddDate");
    EXPECT_EQ(Text("DateText"), "01/06/24");
}

// The clock passes midnight at the year's end while the operator starts an entry (its defaults) or asks
// for the date and time now (Ctrl+D): the date and the time shown are of one moment, never the old day
// with the new day's 0000. Every reading of the clock moves it on by a millisecond, and midnight passes
// after the first reading, the second, the third or the fourth: whatever else reads the clock first,
// one start puts midnight between the reading of the date and that of the time, were there two.
TEST_F(EntryTest, DateAndTimeNowAreOfOneReadingOfTheClock)
{
    LogForm& form = Open(2);
    TavoInfo& info = TavoInfo::Current();
    info.bLogApplyDefaults = true;
    info.oLogDefaults->bUseCurrentDate = info.oLogDefaults->bUseCurrentTime = true;
    const QStringList oneMoment = {"12/31/24 2359", "01/01/25 0000"};
    for (const bool utc : {true, false}) {
        info.bUseUTC = utc;
        const int offset = utc ? 0 : -5 * 3600;
        for (int readingsBefore = 0; readingsBefore < 4; ++readingsBefore) {
            // A new entry's defaults, then Ctrl+D on it.
            for (const char* item : {"ReqAddEntry", "ReqAddDate"}) {
                SCOPED_TRACE(std::string(item) + (utc ? " UTC, " : " local, ") + std::to_string(readingsBefore) +
                             " readings before midnight");
                Clock::SetFixed(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999), Qt::UTC)
                                    .addSecs(-offset)
                                    .addMSecs(-readingsBefore),
                                offset, 1);
                Choose(item);
                EXPECT_EQ(form.iLogMode, 8);
                EXPECT_TRUE(oneMoment.contains(Text("DateText") + " " + Text("TimeText")))
                    << (Text("DateText") + " " + Text("TimeText")).toStdString();
            }
            Click("CommandCancel");
        }
    }
}

TEST_F(EntryTest, AnOperatorLogsAQsoWithTheKeyboardOnly)
{
    LogForm& form = Open();
    TavoInfo& info = TavoInfo::Current();
    info.bLogApplyDefaults = true;  // the operator's defaults: date and time now, in UTC
    info.bUseUTC = true;
    info.oLogDefaults->bUseCurrentDate = info.oLogDefaults->bUseCurrentTime = true;
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    auto keys = [](const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); };
    auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    };
    key(Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(form.iLogMode, 8);
    keys("K1ABC");
    key(Qt::Key_Tab);
    keys("14.025");
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Tab);
    keys("CW");
    key(Qt::Key_Return);
    EXPECT_EQ(form.iLogMode, 8);
    EXPECT_TRUE(Text("CallText").isEmpty());

    form.LogFileClose();
    ASSERT_TRUE(TavoDB::LogOpen(logPath, true, false));
    auto rs = TavoDB::Get().oLogDatabase->OpenRecordset(
        "SELECT [Call], [Date], [Time], [Frequency], [Mode] FROM [Tavo]", Dao::RecordsetType::Snapshot);
    ASSERT_EQ(rs->RecordCount(), 1);
    QStringList row;
    for (int i = 0; i < 5; ++i)
        row << rs->Value(i).toString();
    EXPECT_EQ(row, QStringList({"K1ABC", "20240601", "1234", "14025", "CW"}));
}

TEST_F(EntryTest, ImportReviewAnswersAndABadMode)
{
    LogForm& form = Open(1);
    struct Case {
        const char* button;
        int status;
    } cases[] = {{"CommandSelect", 2}, {"CommandCancel", 3}, {"CommandSkip", 4}};
    for (const Case& c : cases) {
        form.LogModeSwitch(7);
        Click(c.button);
        EXPECT_EQ(form.iLoadEditStatus, c.status) << c.button;
        EXPECT_EQ(form.iLogMode, 7);
    }
    EXPECT_EQ(Count("SELECT count(*) FROM Tavo"), 1);

    form.LogModeSwitch(12);
    EXPECT_FALSE(form.EntryAccept());
    EXPECT_EQ(Status(), "Syserr, Bad mode");
}
