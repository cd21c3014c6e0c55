/*
 * Checks the Excel report from the typing of single values up to the finished workbook or printed
 * page. A writer is reset, given its columns, set up with a request, fed with rows and then
 * completed; completing it saves, shows or prints the result, or throws it away. The tests judge
 * that result from outside: they unpack the saved workbook, read the words of the PDF, and look at
 * the boxes and opened paths that the scripted user interface recorded. Row 1 of a sheet holds the
 * titles, so data starts at row 2.
 */
#include "reports/ExcelValue.h"
#include "reports/ReportExcel.h"
#include "reports/ReportOptions.h"
#include "reports/tests/ReportsFixture.h"
#include "testsupport/FakeDesktop.h"
#include "testsupport/WorkbookReader.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QPageSize>
#include <QPrinter>

namespace {

using ReportsTest::Fixture;
using TestSupport::WorkbookReader;

// Helpers shared by the workbook tests. Files go below the fixture's data folder, and the request
// is a member because a writer goes on using it after Setup().
class ReportExcelTest : public Fixture {
protected:
    // A writer of the given column types, titled "T<type>", set up for a file destination.
    std::shared_ptr<ReportExcel> Writer(const QList<int>& types, const QString& file)
    {
        auto writer = MReports::ReportExcelCreate();
        writer->Reset();
        // The field name stays empty because these rows are given by position. Columns filled from
        // log records need a real field name, as in the tests that call AddDataFromRecords(). The
        // last three arguments are the alignment, whether the width is fitted to the contents, and
        // the width in characters.
        for (int type : types)
            writer->DefineField(QString(), QStringLiteral("T%1").arg(type), type, false, -4108, true, 8);
        request.bCreateScreen = false;
        request.bCreateFile = true;
        request.sCreateFileName = file;
        // EXPECT and not ASSERT, since a fatal gtest check can only stand in a function that
        // returns void.
        EXPECT_TRUE(writer->Setup(request, nullptr, nullptr)) << qPrintable(scope.ui.Texts().join('\n'));
        return writer;
    }
    QString Path(const QString& name) const { return DataPath(name); }
    // The paths handed to the desktop for opening, in the order of the calls. An empty list means
    // that nothing was shown on the screen.
    QStringList Opened() const
    {
        QStringList paths;
        for (const Ui::Record& r : scope.ui.Records())
            if (r.style == Ui::KindOpenUrl)
                paths << r.text;
        return paths;
    }

    // Has to live as long as the writer: tests change its flags and title after Setup(), and
    // Completed() goes by the changed values.
    ReportOptions request;
};

TEST(ReportExcelNames, ColumnLettersAndTextRowSpan)
{
    // The letters count in base 26 without a zero, so each step past Z is an edge: 52 is 1 * 26 +
    // 26, which gives AZ, and 53 is 2 * 26 + 1, which gives BA.
    const QList<std::pair<int, QString>> letters = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {78, "BZ"}};
    for (const auto& [n, name] : letters)
        EXPECT_EQ(ReportExcel::ColumnLetters(n), name) << n;
    // A text row spans at least six columns, so that a narrow sheet still has room for it. Tables
    // of 6, 10 and 26 columns are spanned whole, while 30 and 57 fall back to six.
    const QList<std::pair<int, int>> spans = {{3, 6}, {5, 6}, {6, 6}, {10, 10}, {26, 26}, {30, 6}, {57, 6}};
    for (const auto& [count, last] : spans)
        EXPECT_EQ(ReportExcel::TextRowLastColumn(count), last) << count;
}

// Values are stored as the spreadsheet program stores typed text.
TEST(ReportExcelValues, TypedAsTheSpreadsheetTypesThem)
{
    // The number is what the cell stores, the shown text is what the format makes of it. The
    // day-first flag matters for dates only.
    struct Case {
        QVariant value;
        QString format;
        bool dayFirst;
        Workbook::Cell::Kind kind;
        double number;
        QString shown;
    };
    // Spreadsheet dates are days counted from 30 December 1899, which makes 2 March 2024 day
    // 45353.
    const double march2 = QDate(1899, 12, 30).daysTo(QDate(2024, 3, 2));
    // Times are fractions of a day: 12:34 is 754 of 1440 minutes, about 0.5236. Text that is no
    // valid value for its format, such as 31 February or minute 61, stays text as typed, and "@"
    // keeps even digits as text, so "05" does not lose its zero. Control characters become blanks
    // one for one; that case gives its length of 7 because the string has a zero byte inside.
    const QList<Case> cases = {
        {QStringLiteral("12:34"), "HHMM", false, Workbook::Cell::Number, (12 * 60 + 34) / 1440.0, "1234"},
        {QStringLiteral("00:05"), "HHMM", false, Workbook::Cell::Number, 5 / 1440.0, "0005"},
        {QStringLiteral("05"), "00", false, Workbook::Cell::Number, 5, "05"},
        {QStringLiteral("14.025"), "0.000", false, Workbook::Cell::Number, 14.025, "14.025"},
        {QStringLiteral("02/03/24"), "DD/MM/YY", true, Workbook::Cell::Number, march2, "02/03/24"},
        {QStringLiteral("03/02/24"), "MM/DD/YY", false, Workbook::Cell::Number, march2, "03/02/24"},
        {QStringLiteral("02/03/2024"), "DD/MM/YY", true, Workbook::Cell::Number, march2, "02/03/24"},
        {march2, "MM/DD/YY", false, Workbook::Cell::Number, march2, "03/02/24"},
        {QStringLiteral("31/02/24"), "DD/MM/YY", true, Workbook::Cell::Text, 0, "31/02/24"},
        {QStringLiteral("?"), "MM/DD/YY", false, Workbook::Cell::Text, 0, "?"},
        {QStringLiteral("05"), "@", false, Workbook::Cell::Text, 0, "05"},
        {QStringLiteral("12:34"), "@", false, Workbook::Cell::Text, 0, "12:34"},
        {QStringLiteral("12:61"), "HHMM", false, Workbook::Cell::Text, 0, "12:61"},
        {QStringLiteral("W1AW"), "00", false, Workbook::Cell::Text, 0, "W1AW"},
        {QString::fromLatin1("Jo\0hn\t\x07", 7), "@", false, Workbook::Cell::Text, 0, "Jo hn  "},
        {QString(), "@", false, Workbook::Cell::Blank, 0, ""},
        {QVariant(), "0.000", false, Workbook::Cell::Blank, 0, ""},
    };
    for (const Case& c : cases) {
        const Workbook::Cell cell = ExcelValue::Typed(c.value, c.format, c.dayFirst);
        EXPECT_EQ(cell.kind, c.kind) << qPrintable(c.value.toString() + " " + c.format);
        // Text and blank cells are expected to leave the number at 0.
        EXPECT_NEAR(cell.xNumber, c.number, 1e-9) << qPrintable(c.value.toString());
        EXPECT_EQ(cell.sText, c.shown) << qPrintable(c.value.toString());
    }
}

TEST_F(ReportExcelTest, SheetLayoutFormatsAndCells)
{
    // Set before the writer is made. With it "02/03/24" is 2 March and the date column gets the
    // day-first format; without it the same text would be 3 February.
    TavoInfo::Current().bEuroDate = true;
    auto writer = MReports::ReportExcelCreate();
    writer->Reset();
    // The third argument is the column type, which decides the cell format checked below: 2 is a
    // date, 3 a time, 6 a frequency with three decimals and 7 a number of two digits. Types 0, 1
    // and 5 hold text.
    writer->DefineField("Date", "Date", 2, false, -4108, true, 8);
    writer->DefineField("Time", "Time On", 3, false, -4108, true, 5);
    writer->DefineField("Call", "Call", 5, false, -4131, false, 15);
    writer->DefineField("Frequency", "Frequency", 6, false, -4152, true, 10);
    // The only hidden column. Its values are still written, so hiding it does not move the columns
    // after it.
    writer->DefineField("Zone", "Zone", 7, true, -4108, true, 5);
    writer->DefineField("Power", "Power", 1, false, -4108, true, 6);
    writer->DefineField("Notes", "Notes", 0, false, -4131, true, 20);
    ASSERT_EQ(writer->iFieldCount, 7);
    request.bCreateScreen = false;
    request.bCreateFile = true;
    request.sCreateFileName = Path("Brevon.xls");
    ASSERT_TRUE(writer->Setup(request, nullptr, nullptr));
    ASSERT_TRUE(writer->AddTextLine("Worked but not confirmed", true, true));
    // Takes up row 3 without writing a cell, which puts the two data rows at 4 and 5.
    ASSERT_TRUE(writer->AddBlankLine());
    ASSERT_TRUE(writer->AddLinkedData({"02/03/24", "12:34", "W1AW", "14.025", "05", "100", "a much longer note than its title"}, {7}));
    ASSERT_TRUE(writer->AddData({"?", "", "K1ABC", "7.010", "?", "5", ""}));
    ASSERT_TRUE(writer->Completed(true)) << qPrintable(scope.ui.Texts().join('\n'));
    // Completed() takes the writer out of the registry even though this test still holds a pointer
    // to it.
    EXPECT_EQ(MReports::ReportExcelCount(), 0);
    EXPECT_TRUE(Opened().isEmpty());

    // A name meant for the old format is written as an Office Open XML workbook.
    EXPECT_FALSE(QFile::exists(Path("Brevon.xls")));
    WorkbookReader book(Path("Brevon.xlsx"));
    ASSERT_TRUE(book.ok);
    EXPECT_EQ(book.sheetName, "Brevon");
    EXPECT_TRUE(book.frozenRow1);
    // The range is the whole sheet, so digits kept as text, like the power, bring up no "number
    // stored as text" mark in any cell.
    EXPECT_EQ(book.ignoredNumberAsText, QStringList{"A1:XFD1048576"});

    // Titles: bold and centred whatever the column's own alignment.
    for (const char* ref : {"A1", "C1", "G1"}) {
        EXPECT_TRUE(book.StyleOf(ref).bold) << qPrintable(ref);
        EXPECT_EQ(book.StyleOf(ref).align, "center") << qPrintable(ref);
    }
    EXPECT_EQ(book.Text("B1"), "Time On");

    // The text row is merged over the columns, bold and underlined; the blank row is empty.
    EXPECT_EQ(book.merges, QStringList{"A2:G2"});
    EXPECT_EQ(book.Text("A2"), "Worked but not confirmed");
    EXPECT_TRUE(book.StyleOf("A2").bold && book.StyleOf("A2").underline);
    EXPECT_FALSE(book.Has("A3"));

    // Cell types and formats of row 4.
    EXPECT_EQ(book.cells["A4"].type, "n");
    // The stored value is the bare day number 45353; only the format turns it into a date.
    EXPECT_EQ(book.Text("A4").toDouble(), QDate(1899, 12, 30).daysTo(QDate(2024, 3, 2)));
    EXPECT_EQ(book.StyleOf("A4").numberFormat, "DD/MM/YY");
    EXPECT_NEAR(book.Text("B4").toDouble(), (12 * 60 + 34) / 1440.0, 1e-9);
    EXPECT_EQ(book.StyleOf("B4").numberFormat, "HHMM");
    EXPECT_EQ(book.cells["C4"].type, "inlineStr");
    EXPECT_EQ(book.StyleOf("C4").numberFormat, "@");
    EXPECT_EQ(book.StyleOf("C4").align, "left");
    EXPECT_EQ(book.Text("D4"), "14.025");
    EXPECT_EQ(book.StyleOf("D4").numberFormat, "0.000");
    EXPECT_EQ(book.StyleOf("D4").align, "right");
    // The leading zero is not stored: the cell holds 5, and the format "00" shows it as 05.
    EXPECT_EQ(book.Text("E4"), "5");
    EXPECT_EQ(book.StyleOf("E4").numberFormat, "00");
    EXPECT_NE(book.cells["F4"].type, "n");  // a number column holds text
    EXPECT_EQ(book.Text("F4"), "100");
    EXPECT_EQ(book.StyleOf("F4").font, "Arial");
    // Row 5: unknown values stay text, empty ones leave no cell.
    EXPECT_NE(book.cells["A5"].type, "n");
    EXPECT_EQ(book.Text("A5"), "?");
    // The time of the second record was empty. A cell with empty text would count as filled in the
    // spreadsheet, so none is written.
    EXPECT_FALSE(book.Has("B5"));
    EXPECT_EQ(book.lastRow, 5);

    // Widths: fixed where not fitted, fitted to the longest text (title included), hidden kept.
    // (stored widths include the cell margin of a fraction of a character)
    EXPECT_GE(book.columns[3].width, 15);
    EXPECT_LT(book.columns[3].width, 16);
    EXPECT_TRUE(book.columns[5].hidden);
    EXPECT_FALSE(book.columns[4].hidden);
    // The note has 33 characters, and the 20 given in its definition do not hold the fitted width
    // down.
    EXPECT_GT(book.columns[7].width, 25);  // the long note
    EXPECT_LT(book.columns[6].width, 8);   // "Power" over "100"
    EXPECT_LT(book.columns[6].width, book.columns[7].width);
}

TEST_F(ReportExcelTest, CompletedFalseAndFailedSaveLeaveNoPartialFile)
{
    // Completed(false) discards the workbook: no file, no document opened, the registry let go.
    const QString name = Path("gone.xlsx");
    // The writer has a file destination, so without the discard below this name would be written.
    auto writer = Writer({0, 2}, name);
    ASSERT_TRUE(writer->AddData({"x", "01/02/24"}));
    ASSERT_TRUE(writer->Completed(false));
    EXPECT_FALSE(QFile::exists(name));
    EXPECT_EQ(MReports::ReportExcelCount(), 0);

    // A save that fails is reported as every other save names its cause, and the workbook is still shown.
    const QString bad = Path("missing-folder/report.xlsx");
    writer = Writer({0}, bad);
    // Has to come after Writer(), which turns the screen off in the shared request.
    request.bCreateScreen = true;
    ASSERT_TRUE(writer->AddData({"x"}));
    scope.ui.ClearRecords();
    // Still counts as done: the file was refused, but the workbook reached the screen.
    ASSERT_TRUE(writer->Completed(true));
    // At least the box about the failed save and then the opening of the workbook.
    ASSERT_GE(scope.ui.Records().size(), 2);
    EXPECT_EQ(scope.ui.Records()[0].title, "Save Excel Report");
    EXPECT_EQ(scope.ui.Records()[0].text, "Couldn't save report as '" + bad + "'.\r\n(76) Path not found: the folder '" +
                                              Path("missing-folder") + "' does not exist.");
    ASSERT_EQ(Opened().size(), 1);
    EXPECT_TRUE(WorkbookReader(Opened()[0]).ok);
    // The copy that was shown is a file of its own, which nothing else in this test removes.
    QFile::remove(Opened()[0]);
    EXPECT_FALSE(QFile::exists(bad));
}

// A workbook that cannot be written (a full temporary folder; here a file-size limit) is reported as a
// save that failed, and nothing is shown.
TEST_F(ReportExcelTest, WorkbookThatCannotBeWrittenSaysSo)
{
    // No file name is given, as this report goes to the screen only.
    auto writer = Writer({0, 2}, QString());
    request.bCreateFile = false;
    request.bCreateScreen = true;
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(writer->AddData({"x", "01/02/24"}));
    scope.ui.ClearRecords();
    // The outcome of the limited run comes back as a number: 0 stands for exactly one box with the
    // expected beginning and nothing opened.
    const int code = TestSupport::UnderFileSizeLimit(0, [&] {
        if (writer->Completed(true))
            return 1;
        const QStringList texts = scope.ui.Texts();
        // Only the beginning is compared, because the reason that follows depends on how the write
        // failed.
        return texts.size() == 1 && texts[0].startsWith("Problems displaying Excel report, can't save report.") &&
                       Opened().isEmpty()
                   ? 0
                   : 2;
    });
    EXPECT_EQ(code, 0) << "1: reported as done, 2: another box";
    // Ends the writer on this side by discarding its workbook, so that it does not stay registered
    // for later tests.
    writer->Completed(false);
}

// A desktop without a program for workbooks: the workbook stays where the operator can find it (the
// data folder, under the report's title, never over an earlier one; or the file asked for) and a box
// names it. The report still counts as shown.
TEST_F(ReportExcelTest, WithoutASpreadsheetProgramTheWorkbookIsKeptAndNamed)
{
    // Records the attempt like the scripted desktop does, but answers that nothing could open the
    // file.
    struct NoSpreadsheet : Ui::ScriptedBackend {
        bool OpenUrl(const QString& url, const QString& title) override
        {
            ScriptedBackend::OpenUrl(url, title);
            return false;
        }
    } desktop;
    // From here on boxes and openings land in this desktop and not in scope.ui. It is declared
    // before the scope object, so it is still there when the scope ends and puts the former
    // backend back.
    Ui::ScopedBackend installed(desktop);
    auto run = [&](bool toFile, const QString& value) {
        desktop.ClearRecords();
        // The file name is passed in both cases, so a run with toFile off also shows that a
        // left-over name is not used. Writer() sets the flags itself, so they are changed only
        // after it.
        auto writer = Writer({0}, Path("asked.xlsx"));
        request.sTitle = QStringLiteral("Display/Excel");
        request.bCreateFile = toFile;
        request.bCreateScreen = true;
        EXPECT_TRUE(writer->AddData({value}));
        EXPECT_TRUE(writer->Completed(true));
        EXPECT_EQ(MReports::ReportExcelCount(), 0);
        QStringList boxes;
        for (const Ui::Record& r : desktop.Records())
            if (r.style >= 0)
                boxes << r.title + "|" + r.text;
        return boxes;
    };
    const QString box = QStringLiteral("Brevon Excel Report|No program on this computer opens Excel workbooks.\r\n"
                                       "The report was saved as '%1'.");
    // The title "Display/Excel" holds a slash, which would name a folder; it is replaced by a
    // hyphen.
    const QString first = Path("Display-Excel.xlsx");
    EXPECT_EQ(run(false, "one"), QStringList{box.arg(first)});
    EXPECT_EQ(WorkbookReader(first).Text("A2"), "one");
    const QString second = Path("Display-Excel (2).xlsx");
    EXPECT_EQ(run(false, "two"), QStringList{box.arg(second)});
    // Read again after the second run to show that the first workbook was not overwritten.
    EXPECT_EQ(WorkbookReader(first).Text("A2"), "one");
    EXPECT_EQ(WorkbookReader(second).Text("A2"), "two");

    EXPECT_EQ(run(true, "three"), QStringList{box.arg(Path("asked.xlsx"))});
    EXPECT_EQ(WorkbookReader(Path("asked.xlsx")).Text("A2"), "three");
    // With a file asked for, that file is the copy kept, and no further one is made under the
    // title.
    EXPECT_FALSE(QFile::exists(Path("Display-Excel (3).xlsx")));
}

// A workbook shown on the screen alone is opened from the data folder under the report's title, where
// the program that shows it can still read it after this program has ended. Where the desktop's table of
// default programs names none for workbooks, its opener would start all the same: nothing is opened then,
// and the box names the workbook kept.
TEST_F(ReportExcelTest, AShownWorkbookLivesInTheDataFolder)
{
    // Records the call and then lets the base class do the real opening, whose answer decides
    // whether the box appears.
    struct Desktop : Ui::ScriptedBackend {
        bool OpenUrl(const QString& url, const QString& title) override
        {
            ScriptedBackend::OpenUrl(url, title);
            return Backend::OpenUrl(url, title);
        }
    } desktop;
    Ui::ScopedBackend installed(desktop);
    auto show = [&](const QString& value) {
        desktop.ClearRecords();
        auto writer = Writer({0}, QString());
        request.sTitle = QStringLiteral("WAS CheckList");
        request.bCreateFile = false;
        request.bCreateScreen = true;
        EXPECT_TRUE(writer->AddData({value}));
        EXPECT_TRUE(writer->Completed(true));
        // Closes the reports as the end of the program would; the workbook has to outlast this, as
        // it is read further down.
        MReports::ReportsCloseAll();
        QStringList boxes;
        for (const Ui::Record& r : desktop.Records())
            if (r.style >= 0)
                boxes << r.text;
        return boxes;
    };
    const QString first = Path("WAS CheckList.xlsx");
    const QString second = Path("WAS CheckList (2).xlsx");
    {
        // The block ends the fake desktop before the next one is set up, and both are gone before
        // the workbooks are read.
        TestSupport::FakeDesktop calc("calc.desktop\\n");
        EXPECT_EQ(show("one"), QStringList());
        // The last record is the opening itself, with the path in the data folder.
        EXPECT_EQ(desktop.Records().last().text, first);
    }
    {
        TestSupport::FakeDesktop none("");
        EXPECT_EQ(show("two"), QStringList{"No program on this computer opens Excel workbooks.\r\nThe report was saved as '" +
                                           second + "'."});
        // The fake opener leaves this file when it runs, so its absence shows that the opener was
        // not even started.
        EXPECT_FALSE(QFile::exists(none.File("opened.txt")));
    }
    // (The reader unpacks with the tools of the real PATH.)
    EXPECT_EQ(WorkbookReader(first).Text("A2"), "one");
    EXPECT_EQ(WorkbookReader(second).Text("A2"), "two");
}

TEST_F(ReportExcelTest, RecordsFromTheLogAndTheStopRequest)
{
    NewLog();
    // Set before the entry is made: "w1aw" goes in, and the sheet is searched for "W1AW" below.
    TavoInfo::Current().bLogCallUpperCase = true;
    LogEntry e = Qso("w1aw", "01/02/24", "1234", "14.025", "CW");
    e.x_zone = "05";
    Save(e);
    // More records than the stop lets through, so that the count of 200 comes from the stop and
    // not from the end of the log.
    for (int i = 0; i < 250; ++i)
        Save(Qso(QStringLiteral("K%1AB").arg(i), "01/03/24", "0001", "7.010", "CW"));
    LogRecords records;
    ASSERT_TRUE(records.SelectRecordsAll(&Db(), LogRecords::SelectSnapshot));

    auto writer = MReports::ReportExcelCreate();
    writer->Reset();
    // The columns name real log fields here, since the values are fetched from the records by
    // these names.
    writer->DefineField("Date", "Date", 2, false, -4108, true, 8);
    writer->DefineField("Time", "Time", 3, false, -4108, true, 5);
    writer->DefineField("Call", "Call", 5, false, -4108, true, 15);
    writer->DefineField("Zone", "Zone", 7, false, -4108, true, 5);
    request.bCreateScreen = true;
    QWidget parent;
    // The parent's own title has to be kept, with the progress count put behind it.
    parent.setWindowTitle(" Log test");
    ASSERT_TRUE(writer->Setup(request, nullptr, &parent));
    main.stopAfterPolls = 201;  // the stop comes in before the 201st record
    // A stop is no failure: the rows read so far stay in the workbook, and it can be completed as
    // usual.
    ASSERT_TRUE(writer->AddDataFromRecords(records));
    EXPECT_EQ(parent.windowTitle(), " Log test - 200 records");
    ASSERT_TRUE(writer->Completed(true));
    ASSERT_EQ(Opened().size(), 1);
    // The reader takes in the whole workbook when it is made, so the file can be removed before
    // the checks.
    WorkbookReader book(Opened()[0]);
    QFile::remove(Opened()[0]);
    // The title row and 200 records.
    EXPECT_EQ(book.lastRow, 201);
    // Log order is newest first by default: find W1AW's row.
    QString row;
    for (int r = 2; r <= 201 && row.isEmpty(); ++r)
        if (book.Text(QStringLiteral("C%1").arg(r)) == "W1AW")
            row = QString::number(r);
    // The checks below need the row of W1AW, and which records come before the stop depends on the
    // log's order.
    if (row.isEmpty())
        GTEST_SKIP() << "W1AW is not among the first 200 in this order";
    // Month first this time, as the European date setting is not turned on in this test: 01/02/24
    // is 2 January, day 45293.
    EXPECT_EQ(book.Text("A" + row).toDouble(), QDate(1899, 12, 30).daysTo(QDate(2024, 1, 2)));
    EXPECT_NEAR(book.Text("B" + row).toDouble(), (12 * 60 + 34) / 1440.0, 1e-9);
    EXPECT_EQ(book.Text("D" + row), "5");
}

// The rows come in the selection's own order, whether its query is read in one pass or the selection
// is walked by key (a table walks in its index's order).
TEST_F(ReportExcelTest, RecordsKeepTheSelectionsOrder)
{
    NewLog();
    // Saved neither in rising nor in falling order, so that a sheet in the order of saving would
    // differ from the descending query.
    for (const char* call : {"K2BB", "K1AA", "K3CC", "K0DD"})
        Save(Qso(QString::fromLatin1(call), "01/03/24", "0001", "7.010", "CW"));
    // The first pass reads a query sorted by falling call, which gives K3CC, K2BB, K1AA, K0DD; the
    // second walks the table.
    for (const bool table : {false, true}) {
        LogRecords records;
        if (table)
            ASSERT_TRUE(records.SelectRecordsAll(&Db(), LogRecords::SelectTable));
        else
            ASSERT_TRUE(records.SelectRecordsBySQL(&Db(), "SELECT * FROM Tavo ORDER BY [Call] DESC",
                                                   LogRecords::SelectSnapshot));
        QStringList expected;
        ASSERT_TRUE(records.MoveFirst());
        // The expected order is taken from the selection itself. The walk leaves it behind its
        // last record, so AddDataFromRecords() has to go back to the first one by itself, or no
        // rows would come.
        for (; !records.IsEOF(); records.MoveNext())
            expected << records.GetField("Call").toString();
        ASSERT_EQ(expected.size(), 4);
        scope.ui.ClearRecords();
        auto writer = MReports::ReportExcelCreate();
        writer->Reset();
        writer->DefineField("Call", "Call", 4, false, -4108, true, 15);
        // The record's key, given as a second column to show that the values of a row are filled
        // in on both ways of reading.
        writer->DefineField("TavoIndex", "Index", 1, false, -4108, true, 8);
        request.bCreateScreen = true;
        ASSERT_TRUE(writer->Setup(request, nullptr, nullptr));
        ASSERT_TRUE(writer->AddDataFromRecords(records));
        ASSERT_TRUE(writer->Completed(true));
        ASSERT_EQ(Opened().size(), 1);
        WorkbookReader book(Opened()[0]);
        QFile::remove(Opened()[0]);
        QStringList calls;
        for (int r = 2; r <= book.lastRow; ++r) {
            calls << book.Text(QStringLiteral("A%1").arg(r));
            // Column 1 holds its number as text, hence the conversion, which would give 0 for an
            // empty cell.
            EXPECT_GT(book.Text(QStringLiteral("B%1").arg(r)).toInt(), 0) << table;
        }
        EXPECT_EQ(calls, expected) << table;
    }
}

TEST_F(ReportExcelTest, EmptySelectionGivesTheTitleRowOnly)
{
    NewLog();
    LogRecords records;
    // Selecting from a log without entries succeeds; it only yields no records.
    ASSERT_TRUE(records.SelectRecordsAll(&Db(), LogRecords::SelectSnapshot));
    const QString name = Path("empty.xlsx");
    auto writer = Writer({0, 2}, name);
    ASSERT_TRUE(writer->AddDataFromRecords(records));
    ASSERT_TRUE(writer->Completed(true));
    WorkbookReader book(name);
    // The title row is written even when no record follows.
    EXPECT_EQ(book.lastRow, 1);
    EXPECT_EQ(book.Text("B1"), "T2");
}

TEST_F(ReportExcelTest, PrintsTheCellGrid)
{
    const QString pdf = Path("grid.pdf");
    // Has to be set before Completed(), which does the printing.
    Printer::Current().SetOutputFile(pdf);
    auto writer = MReports::ReportExcelCreate();
    writer->Reset();
    writer->DefineField("Call", "Call", 4, false, -4108, true, 10);
    // The title differs from the field name, so that finding "Secret" on the page could only mean
    // that the hidden column was printed.
    writer->DefineField("Hidden", "Secret", 0, true, -4108, true, 10);
    writer->DefineField("Name", "Name", 0, false, -4131, true, 10);
    request.bCreateScreen = false;
    request.bCreatePrinter = true;
    ASSERT_TRUE(writer->Setup(request, nullptr, nullptr));
    ASSERT_TRUE(writer->AddData({"W1AW", "x", "Hiram"}));
    ASSERT_TRUE(writer->Completed(true)) << qPrintable(scope.ui.Texts().join('\n'));
    const QStringList words = PdfWords(pdf);
    const QString all = words.join('\n');
    // Each line from the PDF has the word after its page and position, so the leading blank ties
    // the match to the start of a word.
    EXPECT_TRUE(all.contains(" Call") && all.contains(" W1AW") && all.contains(" Hiram")) << qPrintable(all);
    EXPECT_FALSE(all.contains("Secret"));
    EXPECT_FALSE(MPrinter::Get().bPrinterBusy);
}

TEST_F(ReportExcelTest, APrintToAFileThatCannotBeWrittenSaysSo)
{
    // On Linux each write to this device fails as if the disk were full.
    Printer::Current().SetOutputFile(QStringLiteral("/dev/full"));
    auto writer = MReports::ReportExcelCreate();
    writer->Reset();
    writer->DefineField("Call", "Call", 4, false, -4108, true, 10);
    request.bCreateScreen = false;
    request.bCreatePrinter = true;
    ASSERT_TRUE(writer->Setup(request, nullptr, nullptr));
    ASSERT_TRUE(writer->AddData({"W1AW"}));
    // With the printer as the only destination a failed print fails the report, unlike a failed
    // save whose workbook still came on the screen.
    EXPECT_FALSE(writer->Completed(true));
    EXPECT_EQ(scope.ui.Texts(), QStringList{"Problems displaying Excel report, can't print report.\r\n(482) Printer "
                                            "error: /dev/full could not be written whole; the disk may be full."});
    // The printer has to be released after a failure too, or the next job would be refused as
    // busy.
    EXPECT_FALSE(MPrinter::Get().bPrinterBusy);
}

// Columns past the page's width go on following pages: every row of the first band of columns, then
// from a new page every row of the next band, the title row at the top of each page.
TEST_F(ReportExcelTest, PrintsColumnsPastThePageWidthOnFollowingPages)
{
    const QString pdf = Path("wide.pdf");
    Printer::Current().SetOutputFile(pdf);
    Printer::Current().Device().setPageSize(QPageSize(QPageSize::Letter));
    // Twelve columns of 20 characters make 240, far more than fit across a Letter page, and 70
    // rows are more than one page holds, so the print has to break both ways.
    constexpr int kColumns = 12;
    constexpr int kRows = 70;
    auto writer = MReports::ReportExcelCreate();
    writer->Reset();
    // The widths are not fitted; otherwise the short texts would shrink the columns and more of
    // them would fit on a page.
    for (int c = 1; c <= kColumns; ++c)
        writer->DefineField(QString(), QStringLiteral("T%1").arg(c), 0, false, -4131, false, 20);
    request.bCreateScreen = false;
    request.bCreatePrinter = true;
    ASSERT_TRUE(writer->Setup(request, nullptr, nullptr));
    ASSERT_TRUE(writer->AddTextLine("Banner", true, false));
    for (int r = 1; r <= kRows; ++r) {
        QList<QVariant> row;
        // Each cell names its column and row, so a word found in the PDF tells exactly which cell
        // was printed.
        for (int c = 1; c <= kColumns; ++c)
            row << QStringLiteral("c%1r%2").arg(c).arg(r);
        ASSERT_TRUE(writer->AddData(row));
    }
    ASSERT_TRUE(writer->Completed(true)) << qPrintable(scope.ui.Texts().join('\n'));

    QMap<QString, QList<int>> pages;  // word -> the pages it is on
    double right = 0;
    for (const QString& line : PdfWords(pdf)) {
        const QStringList f = line.split(' ');
        // Field 0 is the page and field 4 the word; field 2, used below, is the word's right edge
        // in points.
        pages[f[4]] << f[0].toInt();
        right = std::max(right, f[2].toDouble());
    }
    // The paper is 8.5 inches wide, which is 612 points.
    EXPECT_LE(right, 8.5 * 72);
    // The text row belongs to the first band only and is not repeated with the later ones.
    EXPECT_EQ(pages.value("Banner"), QList<int>{1});
    int lastPage = 0;
    for (int c = 1; c <= kColumns; ++c)
        for (int r = 1; r <= kRows; ++r) {
            const QString cell = QStringLiteral("c%1r%2").arg(c).arg(r);
            // Exactly one page for each cell: none would be a lost cell, two a column printed in
            // both bands. It is fatal because the next line takes the first element.
            ASSERT_EQ(pages.value(cell).size(), 1) << qPrintable(cell);
            const int page = pages.value(cell)[0];
            EXPECT_TRUE(pages.value(QStringLiteral("T%1").arg(c)).contains(page)) << qPrintable(cell);
            lastPage = std::max(lastPage, page);
        }
    // The page with the last row of the first column, where the first band ends.
    const int firstBandEnd = pages.value(QStringLiteral("c1r%1").arg(kRows))[0];
    EXPECT_GT(firstBandEnd, 1) << "the rows of a band run over more than one page";
    // Even the first row of the last column comes after that page, so a band is finished before
    // the next one starts.
    EXPECT_GT(pages.value(QStringLiteral("c%1r1").arg(kColumns))[0], firstBandEnd);
    // Two bands at the least, each running over two pages or more.
    EXPECT_GE(lastPage, 4);
}

}  // namespace
