// The batch changes of the main window's Edit menu over entries chosen through the report request:
// prefix, date fields and the QSO date/time, frequency and own-station values, and the window put back.

#include "core/MTime.h"
#include "logdb/StationInfoForm.h"
#include "logwindow/ChangePrefix.h"
#include "logwindow/LogFormBatch.h"
#include "logwindow/tests/LogFormFixture.h"
#include "platform/Clock.h"
#include "refdata/MBandsModes.h"
#include "refdata/MPrefixes.h"
#include "reports/ReportBatch.h"

#include <QPushButton>
#include <QCoreApplication>
#include <QTimer>
#include <QMap>
#include <QSet>
#include <QVariant>
#include <cmath>
#include <functional>
#include <sqlite3.h>
#include <unistd.h>

namespace {

QVariant Value(const QString& sql)
{
    auto rs = TavoDB::Get().oLogDatabase->OpenRecordset(sql);
    return rs->IsEOF() ? QVariant() : rs->Value(0);
}

QString Column(const QString& sql)
{
    QStringList values;
    auto rs = TavoDB::Get().oLogDatabase->OpenRecordset(sql);
    for (; !rs->IsEOF(); rs->MoveNext())
        values << (rs->Value(0).isNull() ? QStringLiteral("null") : rs->Value(0).toString());
    return values.join(QLatin1Char(' '));
}

void Execute(const QString& sql)
{
    TavoDB::Get().oLogDatabase->Execute(sql);
}

}  // namespace

class BatchChangeTest : public LogFormTest {
protected:
    void SetUp() override
    {
        LogFormTest::SetUp();
        LogForm::Seams().BatchEntriesRun = ReportBatch::EntriesRun;
        MPrefixes::TablesReset();
        ASSERT_TRUE(MPrefixes::PrefixFileLoad());  // the shipped prefix table
    }

    void TearDown() override
    {
        LogFormTest::TearDown();
        MPrefixes::TablesReset();
    }

    // Runs a command: the report options dialog confirmed (over all log entries when asked), the
    // dialog's answer, the question confirmed.
    void Run(const char* item, const QString& answer, bool allEntries = false)
    {
        scope.ui.ClearRecords();
        if (allEntries)
            scope.ui.PushText("AllRecords");
        else
            scope.ui.PushOK();
        scope.ui.PushText(answer);
        scope.ui.PushOK();
        Choose(item);
    }

    QString LastText() const { return scope.ui.Records().isEmpty() ? QString() : scope.ui.Records().last().text; }
};

TEST_F(BatchChangeTest, PrefixChangeRewritesOnlyTheMatchingEntriesAndPutsTheWindowBack)
{
    LogForm& form = LoadWithQsos(120);
    Execute("UPDATE [Tavo] SET [Prefix] = 'W', [Country] = 'United States', [Zone] = 5");
    Execute("UPDATE [Tavo] SET [Prefix] = 'KG4', [Country] = 'Guantanamo Bay', [Zone] = 8 WHERE [TavoIndex] % 3 = 1 "
            "AND [TavoIndex] <= 110");
    ASSERT_EQ(Value("SELECT COUNT(*) FROM [Tavo] WHERE [Prefix] = 'KG4'").toInt(), 37);
    int32_t position = 5;
    form.ScrollTo(position);
    const int mode = form.iLogMode;

    Run("ReqPrefixesChange", "Old= kg4 ;New=kp2");
    const QStringList texts = scope.ui.Texts();
    ASSERT_EQ(texts.size(), 4);  // report options, dialog, question, count
    EXPECT_EQ(texts[2], "Change Prefix for all currently selected entries?\n\n--- Entry count = 120 ---");
    EXPECT_EQ(scope.ui.Records().last().title, "Change Prefix");
    EXPECT_EQ(LastText(), "120 entries scanned, 37 changed.");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM [Tavo] WHERE [Prefix] = 'KP2' AND [Country] <> 'Guantanamo Bay'").toInt(), 37);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM [Tavo] WHERE [Prefix] = 'W' AND [Zone] = 5").toInt(), 83);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM [Tavo] WHERE [Prefix] = 'KP2' AND [Zone] = 8").toInt(), 37);

    EXPECT_EQ(form.iLogMode, mode);
    EXPECT_EQ(LogForm::MainSelection().lRecordCurrent, 5);
    EXPECT_EQ(form.Field("CallText")->text(), "K5");
}

// A run over the whole log while a few entries are selected: the window shows the entry its status line
// names, as the log now holds it, so that modifying it keeps what it stores.
TEST_F(BatchChangeTest, ARunOverAllEntriesShowsTheNamedEntryAgain)
{
    const struct {
        const char* item;
        const char* answer;
        const char* time;  // of K22 in the log afterwards
    } cases[] = {{"ReqPrefixesChange", "Old=xx9;New=ve", "0021"}, {"ReqDateTimeChange", "Hours=1", "0121"}};
    MBandsModes::BandsModesInit();  // the modes a modified entry is checked against
    LogForm& form = LoadWithQsos(30);
    Execute("UPDATE [Tavo] SET [Prefix] = 'W', [Country] = 'United States', [Zone] = 5, [Grid] = 'KP20', [QSLVia] = "
            "'W1AW' WHERE [TavoIndex] = 22");
    ASSERT_TRUE(LogForm::MainSelection().SelectRecordsByIndex(TavoDB::Get().oLogDatabase.get(), 21,
                                                              LogRecords::SelectMain));
    int32_t second = 2;
    form.ScrollTo(second);
    for (const auto& c : cases) {
        Run(c.item, c.answer, true);
        ASSERT_EQ(scope.ui.Texts().size(), 4) << c.item;  // report options, dialog, question, count
        EXPECT_TRUE(scope.ui.Texts()[2].contains("for all log entries?")) << c.item;
        EXPECT_EQ(form.iLogMode, 3);
        EXPECT_EQ(Status(), "Logfile mylog - Entry 2 of 10") << c.item;
        EXPECT_EQ(Value("SELECT [Time] FROM [Tavo] WHERE [TavoIndex] = 22").toInt(), QString(c.time).toInt());
        const std::pair<const char*, QString> shown[] = {
            {"CallText", "K22"}, {"NameText", "Op 22"}, {"GridText", "KP20"}, {"QSLViaText", "W1AW"}, {"TimeText", c.time}};
        for (const auto& [field, text] : shown)
            EXPECT_EQ(form.Field(field)->text(), text) << c.item << " " << field;
    }

    // Modifying the shown entry changes what was typed and keeps the rest.
    Choose("ReqModifyEntry");
    ASSERT_EQ(form.iLogMode, 6);
    form.Field("FreqText")->setText("7.025");
    form.findChild<QPushButton*>("CommandSelect")->click();
    EXPECT_EQ(form.iLogMode, 3) << scope.ui.Texts().join(" | ").toStdString();
    EXPECT_EQ(Column("SELECT [Call] || ' ' || [Name] || ' ' || [Grid] || ' ' || [QSLVia] || ' ' || [Frequency] FROM "
                     "[Tavo] WHERE [TavoIndex] = 22"),
              "K22 Op 22 KP20 W1AW 7025");
    MBandsModes::Table() = MBandsModes::Tables();
}

TEST_F(BatchChangeTest, PrefixDialogStaysOpenUntilBothPrefixesAreGood)
{
    ChangePrefix dialog;
    dialog.show();
    const std::tuple<QString, QString, QString> cases[] = {
        {" ", "KP2", " Fill in old prefix!"},
        {"KG4", "", " Fill in new prefix!"},
        {"KG4", "qq9", " Unknown new prefix  'qq9'"},
    };
    for (const auto& [oldPrefix, newPrefix, caption] : cases) {
        dialog.OldText()->setText(oldPrefix);
        dialog.NewText()->setText(newPrefix);
        dialog.findChild<QPushButton*>("CmdOK")->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(dialog.bOKFlag);
        EXPECT_EQ(dialog.windowTitle(), caption);
    }
    dialog.NewText()->setText(" kp2 ");
    dialog.findChild<QPushButton*>("CmdOK")->click();
    EXPECT_TRUE(dialog.bOKFlag);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(BatchChangeTest, ShiftMovesDateTimeTimeOffAndKeyAndSkipsEntriesWithoutDate)
{
    LoadWithQsos(3);
    Execute("UPDATE [Tavo] SET [Date] = 20231231, [Time] = 2330, [TimeOff] = 2345 WHERE [TavoIndex] = 1");
    Execute("UPDATE [Tavo] SET [Date] = NULL WHERE [TavoIndex] = 2");
    Run("ReqDateTimeChange", "Hours=1;Minutes=30");
    EXPECT_EQ(LastText(), "2 records changed.");
    EXPECT_EQ(Column("SELECT [Date] FROM [Tavo] ORDER BY [TavoIndex]"), "20240101 null 20240301");
    EXPECT_EQ(Column("SELECT [Time] FROM [Tavo] ORDER BY [TavoIndex]"), "100 1 132");
    EXPECT_EQ(Column("SELECT [TimeOff] FROM [Tavo] WHERE [TavoIndex] = 1"), "115");
    EXPECT_EQ(Column("SELECT CAST([When] AS INTEGER) FROM [Tavo] WHERE [TavoIndex] IN (1, 3) ORDER BY [TavoIndex]"),
              "2024010100100 2024030100132");

    // Subtracting takes it back.
    Run("ReqDateTimeChange", "Hours=1;Minutes=30;Subtract=1");
    EXPECT_EQ(Column("SELECT [Date] || ' ' || [Time] || ' ' || [TimeOff] FROM [Tavo] WHERE [TavoIndex] = 1"),
              "20231231 2330 2345");
}

// A shift moves the date of a QSO whose time the log does not hold ("?" or empty) as from 00:00 and
// leaves the time as it is; a QSO the shift leaves as it was is neither written nor counted; a shift
// past the years the log's two-digit years can hold (1928-2027 with the clock in 2026) is left out
// and counted, never stored a century off.
TEST_F(BatchChangeTest, ShiftKeepsUnknownTimesAndTheYearsTheLogHolds)
{
    const Clock::ScopedFixed clock(QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC));
    LoadWithQsos(6);
    // Date, Time and TimeOff of the six QSOs.
    const char* const start[] = {"20231231 2330 2345", "20240301 -1 -1",  "20240301 null null",
                                 "20271231 2359 -1",   "20240301 -1 2330", "19280101 0 -2"};
    for (int i = 0; i < 6; ++i) {
        const QStringList v = QString::fromLatin1(start[i]).split(' ');
        Execute(QStringLiteral("UPDATE [Tavo] SET [Date] = %1, [Time] = %2, [TimeOff] = %3, [When] = %1 * 100000.0 + "
                               "max(ifnull(%2, 0), 0) + [TavoIndex] / 1000.0 WHERE [TavoIndex] = %4")
                    .arg(v[0], v[1], v[2])
                    .arg(i + 1));
    }
    const QString leftOut = QStringLiteral(", 1 left out (the new date is outside the years the log can hold).");
    const struct {
        const char* answer;
        QString box;
        const char* rows;  // Date, Time, TimeOff and the whole minutes of When of every QSO
    } cases[] = {
        {"Hours=1", "3 records changed" + leftOut,
         "20240101 30 45 2024010100030|20240301 -1 -1 2024030100000|20240301 null null 2024030100000|"
         "20271231 2359 -1 2027123102359|20240301 -1 30 2024030100000|19280101 100 -2 1928010100100"},
        {"Hours=1;Subtract=1", "6 records changed.",
         "20231231 2330 2345 2023123102330|20240229 -1 -1 2024022900000|20240229 null null 2024022900000|"
         "20271231 2259 -1 2027123102259|20240229 -1 2330 2024022900000|19280101 0 -2 1928010100000"},
        {"Hours=1;Subtract=1", "5 records changed" + leftOut,
         "20231231 2230 2245 2023123102230|20240228 -1 -1 2024022800000|20240228 null null 2024022800000|"
         "20271231 2159 -1 2027123102159|20240228 -1 2230 2024022800000|19280101 0 -2 1928010100000"},
    };
    for (const auto& c : cases) {
        Run("ReqDateTimeChange", c.answer);
        EXPECT_EQ(LastText(), c.box) << c.answer;
        EXPECT_EQ(Column("SELECT ifnull([Date], 'null') || ' ' || ifnull([Time], 'null') || ' ' || ifnull([TimeOff], "
                         "'null') || ' ' || CAST([When] AS INTEGER) || '|' FROM [Tavo] ORDER BY [TavoIndex]"),
                  QString::fromLatin1(c.rows).replace(QLatin1Char('|'), QLatin1String("| ")) + QLatin1Char('|'))
            << c.answer;
    }
}

// A run that changes other values of a QSO writes its dates back as the log holds them: the clock at
// New Year 2028 reads "29" as 2029 and "30" as 1930, yet a QSO stored 1929 or 2030 keeps its year.
TEST_F(BatchChangeTest, ARunOverOtherValuesKeepsTheStoredDates)
{
    const Clock::ScopedFixed clock(QDateTime(QDate(2028, 1, 1), QTime(0, 30), Qt::UTC));
    TavoInfo::Current().bEuroDate = false;
    StationInfoForm::LinksInstall();
    LoadWithQsos(2);
    Execute("UPDATE [Tavo] SET [Date] = 19290601, [QSLRcvd] = 19290602, [When] = 1929060100000 WHERE [TavoIndex] = 1");
    Execute("UPDATE [Tavo] SET [Date] = 20300101, [QSLRcvd] = 20300102, [When] = 2030010100001 WHERE [TavoIndex] = 2");
    Execute("INSERT INTO [Awards] ([TavoIndex], [ADate1], [ADate2], [ADate3], [ADate4], [ADate5], [ADate6], [ADate7], "
            "[ADate8], [ADate9]) SELECT [TavoIndex], [Date] + 2, -2, -2, -2, -2, -2, -2, -2, -2 FROM [Tavo]");
    const std::pair<const char*, const char*> runs[] = {{"ReqPrefixesChange", "Old=W;New=KH6"},
                                                        {"ReqStationInfoChange", "Call=k1abc"}};
    for (const auto& [item, answer] : runs) {
        Execute("UPDATE [Tavo] SET [Prefix] = 'W', [Country] = 'United States', [Zone] = 5");
        Run(item, answer);
        EXPECT_EQ(LastText(), "2 entries scanned, 2 changed.") << item;
        EXPECT_EQ(Column("SELECT T.[Date] || ' ' || T.[QSLRcvd] || ' ' || A.[ADate1] FROM [Tavo] T INNER JOIN [Awards] A "
                         "ON T.[TavoIndex] = A.[TavoIndex] ORDER BY T.[TavoIndex]"),
                  "19290601 19290602 19290603 20300101 20300102 20300103")
            << item;
    }
}

// A submit date set by the batch on QSOs without award dates makes Awards rows whose other dates are
// empty (-2), as every Awards row holds them: the submission forms select on those.
TEST_F(BatchChangeTest, SubmitDatesSetByTheBatchMakeAwardsRowsTheFormsFind)
{
    const Clock::ScopedFixed clock(QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC));
    TavoInfo::Current().bEuroDate = false;
    LoadWithQsos(3);
    for (int first : {1, 4, 7}) {
        Execute("DELETE FROM [Awards]");
        Run("ReqDateTimeChange", QStringLiteral("Field=ADate%1;Date=05/17/24").arg(first));
        EXPECT_EQ(LastText(), "3 records changed.") << first;
        QStringList row;
        for (int i = 1; i <= 9; ++i)
            row << (i == first ? QStringLiteral("20240517") : QStringLiteral("-2"));
        const QString all = QStringList{row.join('/'), row.join('/'), row.join('/')}.join(' ');
        EXPECT_EQ(Column("SELECT ifnull([ADate1], 'null') || '/' || ifnull([ADate2], 'null') || '/' || ifnull([ADate3], "
                         "'null') || '/' || ifnull([ADate4], 'null') || '/' || ifnull([ADate5], 'null') || '/' || "
                         "ifnull([ADate6], 'null') || '/' || ifnull([ADate7], 'null') || '/' || ifnull([ADate8], 'null') "
                         "|| '/' || ifnull([ADate9], 'null') FROM [Awards] ORDER BY [TavoIndex]"),
                  all)
            << first;
        EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM [Awards] WHERE [ADate%1] > -2 AND [ADate%2] = -2 AND "
                                       "[ADate%3] = -2")
                            .arg(first)
                            .arg(first + 1)
                            .arg(first + 2))
                      .toInt(),
                  3)
            << first;
    }
}

// QSOs of one minute are told apart by the fraction of their key When. A run keeps the key of every QSO
// whose date and time stay, and gives each QSO it moves to another minute a key that no other QSO holds:
// also where that minute holds QSOs already, and where several moved QSOs land in one minute.
TEST_F(BatchChangeTest, KeysStayWhereDateAndTimeStayAndNeverRepeat)
{
    struct Case {
        const char* item;
        const char* answer;
        QList<int32_t> selected;  // the TavoIndex values chosen (after an unused first one); none: all entries
        const char* count;        // the run's last box
    };
    const Case cases[] = {
        {"ReqPrefixesChange", "Old=W;New=KH6", {}, "7 entries scanned, 4 changed."},
        {"ReqPrefixesChange", "Old=W;New=KH6", {0, 2, 4}, "2 entries scanned, 2 changed."},
        {"ReqDateTimeChange", "Minutes=1", {}, "7 records changed."},
        {"ReqDateTimeChange", "Minutes=1", {0, 3, 4}, "2 records changed."},
        {"ReqDateTimeChange", "Date=12/20/09", {0, 1, 2}, "2 records changed."},
    };
    struct Qso {
        int32_t date;
        int time;
        double key;
    };
    const auto keys = [] {
        QMap<int32_t, Qso> qsos;
        auto rs = TavoDB::Get().oLogDatabase->OpenRecordset("SELECT [TavoIndex], [Date], [Time], [When] FROM [Tavo]");
        for (; !rs->IsEOF(); rs->MoveNext())
            qsos.insert(rs->Value(0).toInt(), {rs->Value(1).toInt(), rs->Value(2).toInt(), rs->Value(3).toDouble()});
        return qsos;
    };
    TavoInfo::Current().bEuroDate = false;
    LoadWithQsos(0);
    for (const Case& c : cases) {
        // Three QSOs in 01:31, two in 01:32 and one in 01:33 of one day, one in 01:31 of the next.
        Execute("DELETE FROM [Tavo]");
        Execute("INSERT INTO [Tavo] ([TavoIndex], [Date], [Time], [When], [Call], [Prefix], [Country], [Zone], "
                "[Frequency], [Mhz], [Mode]) VALUES "
                "(1, 20091219, 131, 2009121900131.0, 'OK2CLW', 'OK', 'Czech Republic', 15, 14025, 14, 'CW'), "
                "(2, 20091219, 131, 2009121900131.001, 'KE4UNA', 'W', 'United States', 5, 14025, 14, 'CW'), "
                "(3, 20091219, 131, 2009121900131.002, 'N2XY', 'W', 'United States', 5, 14025, 14, 'CW'), "
                "(4, 20091219, 132, 2009121900132.0, 'N2XY', 'W', 'United States', 5, 7025, 7, 'CW'), "
                "(5, 20091219, 132, 2009121900132.001, 'DL1ABC', 'DL', 'Germany', 14, 14025, 14, 'CW'), "
                "(6, 20091219, 133, 2009121900133.0, 'W1AW', 'W', 'United States', 5, 14025, 14, 'CW'), "
                "(7, 20091220, 131, 2009122000131.0, 'JA1XYZ', 'JA', 'Japan', 25, 14025, 14, 'CW')");
        Dao::Database* db = TavoDB::Get().oLogDatabase.get();
        LogRecords& selection = LogForm::MainSelection();
        ASSERT_TRUE(c.selected.isEmpty() ? selection.SelectRecordsAll(db, LogRecords::SelectMain)
                                         : selection.SelectRecordsByIndexList(db, c.selected, LogRecords::SelectMain));
        const QMap<int32_t, Qso> before = keys();
        Run(c.item, c.answer, c.selected.isEmpty());
        EXPECT_EQ(LastText(), c.count) << c.item << " " << c.answer;

        const QMap<int32_t, Qso> after = keys();
        ASSERT_EQ(after.size(), before.size());
        QSet<qint64> thousandths;
        for (auto q = after.cbegin(); q != after.cend(); ++q) {
            const Qso& was = before.value(q.key());
            const std::string what = std::string(c.item) + " " + c.answer + ", QSO " + std::to_string(q.key());
            EXPECT_EQ(std::floor(q->key), double(q->date) * 100000 + q->time) << what;  // of its minute
            if (q->date == was.date && q->time == was.time) {
                EXPECT_EQ(q->key, was.key) << what;
            }
            EXPECT_FALSE(thousandths.contains(std::llround(q->key * 1000))) << what << ": a key another QSO holds";
            thousandths.insert(std::llround(q->key * 1000));
        }
    }
}

TEST_F(BatchChangeTest, DateFieldsAreSetOrClearedAndBadInputKeepsTheDialog)
{
    LoadWithQsos(2);
    struct Case {
        bool euro;
        int held;  // QSLRcvd of both entries before the run (-2: empty)
        QString answer;
        QString written;  // QSLRcvd of both entries afterwards, or, where they stay, the box shown
    };
    const Case cases[] = {
        {false, 20200101, "Field=QSLRcvd;Date=05/17/24", "20240517 20240517"},
        {true, 20200101, "Field=QSLRcvd;Date=05/17/24", "Date must be dd/mm/yy"},
        {true, 20200101, "Field=QSLRcvd;Date=17/05/24", "20240517 20240517"},
        {false, 20200101, "Field=QSLRcvd;Clear=1", "-2 -2"},
        // A date the entries hold already is neither written nor counted.
        {false, 20200101, "Field=QSLRcvd;Date=01/01/20", "0 records changed."},
        {false, -2, "Field=QSLRcvd;Clear=1", "0 records changed."},
        {false, 20200101, "Field=QSLRcvd", "Please enter a new date"},
        {false, 20200101, "Date=05/17/24;Hours=2", "You can only supply a new date or a date adjustment, not both"},
        {false, 20200101, "Days=0", "Please enter a new date or a date adjustment"},
        {false, 20200101, "Days=3001", "Days must be 0-3000"},
        {false, 20200101, "Minutes=x", "Minutes must be 0-100"},
    };
    for (const Case& c : cases) {
        Execute(QStringLiteral("UPDATE [Tavo] SET [QSLRcvd] = %1").arg(c.held));
        const int writes = Value("SELECT total_changes()").toInt();
        TavoInfo::Current().bEuroDate = c.euro;
        Run("ReqDateTimeChange", c.answer);
        const QString stored = Column("SELECT [QSLRcvd] FROM [Tavo] ORDER BY [TavoIndex]");
        const QString held = QStringLiteral("%1 %1").arg(c.held);
        EXPECT_EQ(stored == held ? LastText() : stored, c.written) << c.answer.toStdString();
        if (stored == held) {
            EXPECT_EQ(Value("SELECT total_changes()").toInt(), writes) << c.answer.toStdString() << ": rows written";
        }
    }
}

TEST_F(BatchChangeTest, FrequencyWritesWholeMhzAndKhzWithoutSingleRounding)
{
    LoadWithQsos(1);
    const std::pair<QString, QString> cases[] = {{"14.025", "14 14025"}, {"24048,1230", "24048 24048123"}};
    for (const auto& [typed, stored] : cases) {
        Run("ReqFrequencyChange", typed);
        EXPECT_EQ(Column("SELECT [Mhz] || ' ' || [Frequency] FROM [Tavo]"), stored) << typed.toStdString();
        EXPECT_EQ(LastText(), "1 records changed.");
        EXPECT_EQ(scope.ui.Records().last().title, "Change Frequency");
    }
    Run("ReqFrequencyChange", "30001");
    EXPECT_EQ(LastText(), "Frequency must be 0-30000.000");
    Run("ReqFrequencyChange", "7,012");  // where "," groups thousands: 7012 MHz, in no band
    EXPECT_EQ(LastText(), "Frequency 7012 MHz is in no band");
    EXPECT_EQ(Column("SELECT [Mhz] || ' ' || [Frequency] FROM [Tavo]"), "24048 24048123");
}

TEST_F(BatchChangeTest, StationInfoIsCopiedIntoEveryEntry)
{
    LoadWithQsos(3);
    StationInfoForm::LinksInstall();
    Run("ReqStationInfoChange", "Call=k1abc;Grid=fn42HN");
    EXPECT_EQ(LastText(), "3 entries scanned, 3 changed.");
    EXPECT_EQ(Column("SELECT S.[MyCall] || ' ' || S.[MyGrid] FROM [Tavo] T INNER JOIN [StationInfo] S ON "
                     "T.[InfoIndex] = S.[InfoIndex] ORDER BY T.[TavoIndex]"),
              "K1ABC FN42hn K1ABC FN42hn K1ABC FN42hn");
}

TEST_F(BatchChangeTest, ARunIsOneCommitAndNothingRunsWhenTheQuestionIsCancelled)
{
    LoadWithQsos(1201);
    scope.ui.PushOK();
    scope.ui.PushText("7.1");
    scope.ui.PushCancel();
    Choose("ReqFrequencyChange");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM [Tavo] WHERE [Frequency] = 7100").toInt(), 0);

    Run("ReqFrequencyChange", "7.1");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM [Tavo] WHERE [Frequency] = 7100").toInt(), 1201);
    EXPECT_EQ(LogFormBatch::LastRunCommits(), 1);
    EXPECT_EQ(TavoDB::Get().oLogDatabase->TransactionLevel(), 0);
}

TEST_F(BatchChangeTest, AStopKeepsWhatItsCountSaysAndAFailedChangeKeepsNothing)
{
    struct Case {
        const char* what;
        std::function<void()> atEveryTurn;  // of the message loop; the first comes at the 20th entry
        int changed;                         // entries changed in the log afterwards
        QString lastBox;
    };
    const Case cases[] = {
        // The walk clears the stop request when it starts: it is made again at every turn.
        {"stop", [] { Tavo::Get().bStopRequested = true; }, 20, "20 records changed."},
        // The change of the 30th entry fails.
        {"failure", [] {}, 0, "Can't update record."},
    };
    {
        // A trigger, set up while the log is closed, refuses that change.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(NewLog("mylog.log").toUtf8().constData(), &raw), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(raw, "CREATE TRIGGER Refused BEFORE UPDATE ON Tavo WHEN OLD.TavoIndex = 30 AND "
                                    "NEW.Frequency = 7100 BEGIN SELECT RAISE(ABORT, 'refused'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(raw);
    }
    ProgramOptions::Current().sDefaultLogName = QStringLiteral("mylog");
    Load();
    QsosAdd(50);
    ASSERT_TRUE(LogForm::MainSelection().SelectRecordsAll(TavoDB::Get().oLogDatabase.get(), LogRecords::SelectMain));
    for (const Case& c : cases) {
        QTimer turns;
        QObject::connect(&turns, &QTimer::timeout, c.atEveryTurn);
        turns.start(0);
        Run("ReqFrequencyChange", "7.1");
        turns.stop();
        EXPECT_EQ(Value("SELECT COUNT(*) FROM [Tavo] WHERE [Frequency] = 7100").toInt(), c.changed) << c.what;
        EXPECT_TRUE(LastText().startsWith(c.lastBox)) << c.what << ": " << LastText().toStdString();
        EXPECT_EQ(TavoDB::Get().oLogDatabase->TransactionLevel(), 0) << c.what;
        Execute("UPDATE [Tavo] SET [Frequency] = 14025");
    }
}

// On a shared log another copy of the program may delete QSOs of a selection before a run over it: the
// run passes over them, changes the rest and says how many it skipped; deleting the selection deletes
// the rest.
TEST_F(BatchChangeTest, QsosDeletedMeanwhileAreSkippedAndCounted)
{
    const struct {
        const char* item;
        const char* answer;
        const char* count;  // %1 the QSOs left, %2 the same less the one deleted
        const char* changed;
    } cases[] = {
        {"ReqFrequencyChange", "7.1", "%2 records changed, 1 skipped", "SELECT COUNT(*) FROM [Tavo] WHERE [Frequency] = 7100"},
        {"ReqDateTimeChange", "Field=QSLRcvd;Date=05/17/24", "%2 records changed, 1 skipped",
         "SELECT COUNT(*) FROM [Tavo] WHERE [QSLRcvd] = 20240517"},
        {"ReqPrefixesChange", "Old=W;New=KH6", "%1 entries scanned, %2 changed, 1 skipped",
         "SELECT COUNT(*) FROM [Tavo] WHERE [Prefix] = 'KH6'"},
        {"ReqStationInfoChange", "Call=k1abc", "%1 entries scanned, %2 changed, 1 skipped",
         "SELECT COUNT(*) FROM [Tavo] T INNER JOIN [StationInfo] S ON T.[InfoIndex] = S.[InfoIndex] WHERE S.[MyCall] = 'K1ABC'"},
    };
    TavoInfo::Current().bEuroDate = false;
    StationInfoForm::LinksInstall();
    LoadWithQsos(20);
    Execute("UPDATE [Tavo] SET [Prefix] = 'W', [Country] = 'United States', [Zone] = 5");
    Dao::Database* db = TavoDB::Get().oLogDatabase.get();
    int32_t deleted = 3;
    for (const auto& c : cases) {
        ASSERT_TRUE(LogForm::MainSelection().SelectRecordsAll(db, LogRecords::SelectMain));
        const int selected = Value("SELECT COUNT(*) FROM [Tavo]").toInt();
        Execute(QStringLiteral("DELETE FROM [Tavo] WHERE [TavoIndex] = %1").arg(deleted += 2));
        Run(c.item, c.answer);
        EXPECT_EQ(LastText(), QString::fromLatin1(c.count)
                                      .replace("%1", QString::number(selected))
                                      .replace("%2", QString::number(selected - 1)) +
                                  " (deleted meanwhile by another copy of Tavo).")
            << c.item;
        EXPECT_EQ(Value(c.changed).toInt(), selected - 1) << c.item;
        // The question counts the entries the run acts on.
        const QStringList questions = scope.ui.Texts().filter(QStringLiteral("--- Entry count = "));
        ASSERT_EQ(questions.size(), 1) << c.item;
        EXPECT_TRUE(questions[0].endsWith(QStringLiteral("--- Entry count = %1 ---").arg(selected - 1)))
            << c.item << " " << questions[0].toStdString();
    }

    ASSERT_TRUE(LogForm::MainSelection().SelectRecordsAll(db, LogRecords::SelectMain));
    const int left = Value("SELECT COUNT(*) FROM [Tavo]").toInt() - 1;
    Execute("DELETE FROM [Tavo] WHERE [TavoIndex] = 20");
    scope.ui.ClearRecords();
    scope.ui.PushOK();
    Choose("ReqDeleteAll");
    EXPECT_EQ(scope.ui.Records().size(), 1) << qPrintable(scope.ui.Texts().join('\n'));  // the question only
    EXPECT_EQ(LastText(), QStringLiteral("Delete all currently selected entries?\n(%1 entries)").arg(left));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM [Tavo]").toInt(), 0);
}

// A date shift killed with SIGKILL half-way, after more entries than a commit of old held: the next
// open of the log finds every entry as it was.
TEST_F(BatchChangeTest, ARunKilledHalfWayLeavesEveryEntryAsItWas)
{
    if (TestSupport::KilledRunChild()) {
        // The child shifts 600 entries by an hour. Once the status line shows 550 changed, it names its
        // log and waits to be killed.
        LoadWithQsos(600);
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [this] {
            if (Status() == QLatin1String("550 records changed"))
                TestSupport::KilledRunHalfWay(DataPath("mylog.log"));
        });
        watch.start(0);
        Run("ReqDateTimeChange", "Hours=1");
        _exit(1);  // the run came to its end unkilled
    }
    QString output;
    const QString log = TestSupport::KillHalfWay("BatchChangeTest.ARunKilledHalfWayLeavesEveryEntryAsItWas", &output);
    ASSERT_FALSE(log.isEmpty()) << output.toStdString();

    {
        auto db = Dao::Database::Open(log);
        auto rs = db->OpenRecordset("SELECT COUNT(*), SUM([Date] = 20240301 AND [Time] = (([TavoIndex] - 1) / 60) * 100 + "
                                    "([TavoIndex] - 1) % 60) FROM [Tavo]");
        EXPECT_EQ(rs->Value(0).toInt(), 600);
        EXPECT_EQ(rs->Value(1).toInt(), 600);  // not one of them shifted
    }
    QDir(QFileInfo(log).absolutePath()).removeRecursively();  // the child's data folder
}
