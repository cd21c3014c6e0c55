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
#include <QPushButton>
#include <QScrollBar>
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
        LogForm& form = Load();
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
