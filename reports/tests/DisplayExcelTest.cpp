/*
 * Exercises the column configuration on its own, through its text lines, reading and writing, and
 * then the whole export to a workbook. The export tests save log entries, queue one OK for each of
 * the two dialogs, and then call DisplayRecords, which needs those answers waiting because it
 * opens both dialogs itself. Dialog changes are also armed before that call. The path of the
 * finished workbook comes back through the recorded open-URL action, and the workbook is read from
 * there and deleted.
 */
#include "reports/DisplayExcel.h"
#include "reports/DisplayExcelConfig.h"
#include "reports/DisplayRecords.h"
#include "reports/tests/ReportsFixture.h"
#include "platform/TextFile.h"
#include "testsupport/WorkbookReader.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QTabBar>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using ReportsTest::Fixture;
using TestSupport::WorkbookReader;

TEST(DisplayExcelConfigTest, FieldLinesOldNumbersAndColumns)
{
    DisplayExcelConfig config;
    // Field numbers count from 1 and 0 means no such field. A number in a token is an old one and
    // is mapped, so "3" gives 4 and "9" gives 14, while a name must match in case: "Call" gives 4,
    // "call" gives 0.
    const QList<std::pair<QString, int>> tokens = {{"3", 4}, {"9", 14}, {"1", 1}, {"2", 2}, {"41", 0}, {"0", 0},
                                                   {"Call", 4}, {"call", 0}, {"MYCQZone", 39}, {"Nothing", 0}};
    for (const auto& [token, field] : tokens)
        EXPECT_EQ(config.FieldOfToken(token), field) << qPrintable(token);

    const QStringList lines = config.Lines("1.00");
    EXPECT_EQ(lines.filter(QRegularExpression("^Field=")).size(), 45);
    EXPECT_EQ(lines.mid(0, 5), (QStringList{"[BrevonReport]", "Version=1.00", "Font=Arial 10", "LastXLSFile=Brevon.xls",
                                            "MoveAll=False"}));
    EXPECT_EQ(lines[5], "Field=Date True -4108 True 8");
    // Five heading lines come before the fields, so index 5 + 13 is the fourteenth field, the one
    // the old number 9 maps to above.
    EXPECT_EQ(lines[5 + 13], "Field=QSLVia False -4131 False 20");

    // Only Address: five columns; the award dates follow the record's own order.
    for (auto& f : config.fields)
        f.bSelected = f.sName == "Address" || f.sName == "ADate";
    QStringList titles;
    for (const auto& c : config.Columns())
        titles << c.sName + ":" + c.sTitle;
    EXPECT_EQ(titles, (QStringList{"Address1:Address 1", "Address2:Address 2", "Address3:Address 3", "Address4:Address 4",
                                   "Address5:Address 5", "ADate1:DXCC Sub", "ADate2:DXCC Acc", "ADate3:DXCC Rej",
                                   "ADate4:WAS Sub", "ADate5:WAS Acc", "ADate6:WAS Rej", "ADate7:WAZ Sub",
                                   "ADate8:WAZ Acc", "ADate9:WAZ Rej"}));

    // Move all with nothing chosen: every column, each hidden.
    for (auto& f : config.fields)
        f.bSelected = false;
    config.bMoveAll = true;
    const auto all = config.Columns();
    // Address opens into five columns and ADate into nine, so the 45 fields make 43 + 5 + 9 = 57
    // columns.
    EXPECT_EQ(all.size(), 57);
    EXPECT_TRUE(std::all_of(all.begin(), all.end(), [](const auto& c) { return c.bHide; }));
}

// The last workbook's path keeps every character through a write and a read; a Report.ini of an earlier
// build, in Windows-1252, reads as it did.
TEST(DisplayExcelConfigTest, LastWorkbookPathInAnyScript)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("Report.ini");
    DisplayExcelConfig config;
    // The path mixes Polish, Cyrillic and Japanese letters, which no single Windows code page
    // holds together, so a write in the local code page would lose some of them.
    config.sLastXLSFile = QString::fromUtf8("/home/op/Łączności/Иван 山田.xls");
    ASSERT_TRUE(config.Write(ini, "1.00"));
    DisplayExcelConfig read;
    ASSERT_TRUE(read.Read(ini));
    EXPECT_EQ(read.sLastXLSFile, config.sLastXLSFile);

    // Byte EB followed by a space is not valid UTF-8, which is what tells this older text apart.
    // Byte 80 is the euro sign in Windows-1252 but a control character in Latin-1, so reading as
    // Latin-1 would fail here too.
    TestSupport::WriteBytes(ini, "[BrevonReport]\r\nLastXLSFile=/home/op/Zo\xEB \x80.xls\r\n");
    ASSERT_TRUE(read.Read(ini));
    EXPECT_EQ(read.sLastXLSFile, QString::fromUtf8("/home/op/Zoë €.xls"));
}

// Gives each test a fresh log with three entries, K0AB to K2AB, so a full export ends at row 4:
// one title row and three entries.
class DisplayExcelTest : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        NewLog();
        for (int i = 0; i < 3; ++i) {
            LogEntry e = Qso(QStringLiteral("K%1AB").arg(i), "01/02/24", "1234", "14.025", "CW");
            e.x_name = "Hiram";
            Save(e);
        }
    }
    QString Ini() const { return DataPath("Report.ini"); }
    // Returns the first open-URL record, or an empty string if no workbook was opened. A test that
    // exports more than once must clear the records between runs, or it gets the earlier path
    // again.
    QString Opened() const
    {
        for (const Ui::Record& r : scope.ui.Records())
            if (r.style == Ui::KindOpenUrl)
                return r.text;
        return QString();
    }
    static DisplayExcel* Dialog()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<DisplayExcel*>(w); d && d->isVisible())
                return d;
        return nullptr;
    }
    // Runs a change on the dialog once it shows, before the scripted answer presses its button.
    static void WhenShown(std::function<void(DisplayExcel&)> change)
    {
        auto* timer = new QTimer;
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, [timer, change] {
            if (DisplayExcel* d = Dialog()) {
                // Stopped before the change runs, so that events handled during the change cannot
                // start it a second time. The timer is inside its own signal here, hence
                // deleteLater.
                timer->stop();
                timer->deleteLater();
                change(*d);
            }
        });
        timer->start();
    }
};

TEST_F(DisplayExcelTest, DefaultsWriteReportIniAndExport)
{
    ASSERT_FALSE(QFile::exists(Ini()));
    scope.ui.PushOK();  // Report Options: all entries, to the screen
    scope.ui.PushOK();  // Display/Excel
    ASSERT_TRUE(DisplayRecords::DisplayRecords(4, QString())) << qPrintable(scope.ui.Texts().join('\n'));
    QStringList lines;
    ASSERT_TRUE(TextFile::ReadLines(Ini(), lines));
    EXPECT_EQ(lines.filter(QRegularExpression("^Field=")).size(), 45);
    EXPECT_TRUE(lines.contains("Field=Date True -4108 True 8"));

    ASSERT_FALSE(Opened().isEmpty()) << qPrintable(scope.ui.Texts().join('\n'));
    WorkbookReader book(Opened());
    QFile::remove(Opened());
    EXPECT_EQ(book.sheetName, "Brevon");
    QStringList titles;
    // Reads one column past the fifteen expected titles; the empty P1 shows that the titles end at
    // O.
    for (char c = 'A'; c <= 'P'; ++c)
        titles << book.Text(QString(QLatin1Char(c)) + "1");
    EXPECT_EQ(titles, (QStringList{"Date", "Time On", "Call", "Frequency", "RST Out", "RST In", "Mode", "Power",
                                   "QSL Sent", "QSL Rcvd", "LOTW Sent", "LOTW Rcvd", "Name", "Notes", "Country", ""}));
    EXPECT_EQ(book.lastRow, 4);
    EXPECT_EQ(book.Text("M2"), "Hiram");
    EXPECT_EQ(main.modes.mid(main.modes.size() - 2), (QList<int>{12, 4}));
}

TEST_F(DisplayExcelTest, OnlyAddressGivesFiveColumns)
{
    DisplayExcelConfig config;
    for (auto& f : config.fields)
        f.bSelected = f.sName == "Address";
    ASSERT_TRUE(config.Write(Ini(), "1.00"));
    // The tabs: only the fields of the tab shown are visible, under the tab's frame caption.
    QStringList seen;
    // Widget names end in the field number counted from 1, so FieldSelect4 belongs to Call. Tab
    // indexes count from 0 but CurrentTab counts from 1, which is why index 1 is expected to
    // report "2".
    WhenShown([&seen](DisplayExcel& d) {
        auto visible = [&d](const char* name) { return d.findChild<QWidget*>(name)->isVisible() ? "shown" : "hidden"; };
        auto frame = [&d] { return d.findChild<QGroupBox*>("FrameFields")->title(); };
        seen << frame() << visible("FieldSelect4") << visible("FieldWidth31");
        d.findChild<QTabBar*>("TabStrip")->setCurrentIndex(2);
        seen << frame() << visible("FieldSelect4") << visible("FieldJustify33");
        d.findChild<QTabBar*>("TabStrip")->setCurrentIndex(1);
        seen << visible("FieldWidth31") << QString::number(d.CurrentTab());
    });
    scope.ui.PushOK();
    scope.ui.PushOK();
    ASSERT_TRUE(DisplayRecords::DisplayRecords(4, QString()));
    EXPECT_EQ(seen, (QStringList{"QSO Info Fields to Include", "shown", "hidden", "Station Info Fields to Include",
                                 "hidden", "shown", "shown", "2"}));
    WorkbookReader book(Opened());
    QFile::remove(Opened());
    EXPECT_EQ(book.Text("A1"), "Address 1");
    EXPECT_EQ(book.Text("E1"), "Address 5");
    EXPECT_FALSE(book.Has("F1"));
}

TEST_F(DisplayExcelTest, RefusedWidthsAndNothingSelected)
{
    struct Case {
        QString width;
        bool accepted;
    };
    // 0 and 251 lie just outside the allowed 1 to 250, and "abc" is no number. 12.4 is accepted
    // and is stored as 12, as the read of Report.ini after the loop checks.
    const QList<Case> cases = {{"0", false}, {"251", false}, {"abc", false}, {"12.4", true}};
    for (const Case& c : cases) {
        scope.ui.ClearRecords();
        WhenShown([c](DisplayExcel& d) {
            d.findChild<QCheckBox*>("FieldAuto30")->setChecked(false);
            d.findChild<QLineEdit*>("FieldWidth30")->setText(c.width);
        });
        scope.ui.PushOK();
        scope.ui.PushOK();
        EXPECT_EQ(DisplayRecords::DisplayRecords(4, QString()), c.accepted) << qPrintable(c.width);
        EXPECT_EQ(scope.ui.Texts().contains("Field width must be 1 to 250."), !c.accepted) << qPrintable(c.width);
        if (!Opened().isEmpty())
            QFile::remove(Opened());
    }
    DisplayExcelConfig config;
    ASSERT_TRUE(config.Read(Ini()));
    EXPECT_EQ(config.fields[29].iWidth, 12);  // QTH

    // Without this the path recorded by the accepted 12.4 run would still be found, and the final
    // check that nothing was opened would fail.
    scope.ui.ClearRecords();
    WhenShown([](DisplayExcel& d) {
        // The boxes of all the tabs are cleared, including those on tabs not shown, since
        // findChild also finds hidden widgets.
        for (int n = 1; n <= 45; ++n)
            d.findChild<QCheckBox*>(QStringLiteral("FieldSelect%1").arg(n))->setChecked(false);
    });
    scope.ui.PushOK();
    scope.ui.PushOK();
    EXPECT_FALSE(DisplayRecords::DisplayRecords(4, QString()));
    EXPECT_TRUE(scope.ui.Texts().contains("No fields selected."));
    EXPECT_TRUE(Opened().isEmpty());
}

TEST_F(DisplayExcelTest, BadLinesAreReportedAndReadingGoesOn)
{
    // Old number 3 reaches Call, which is fields[3]. "call" in lower case matches no field, so
    // that line neither selects Call again nor gets reported. Text after a semicolon is passed
    // over silently, and MoveAll accepts 1 as well as the True/False form that is written.
    ASSERT_TRUE(TextFile::WriteLines(Ini(), {"[BrevonReport]", "Field=3 False -4152 False 12", "Bogus", ";Bogus",
                                             "Field=call True", "MoveAll=1"}));
    DisplayExcelConfig config;
    ASSERT_TRUE(config.Read(Ini()));
    EXPECT_FALSE(config.fields[3].bSelected);
    EXPECT_EQ(config.fields[3].iJustify, -4152);
    EXPECT_EQ(config.fields[3].iWidth, 12);
    EXPECT_TRUE(config.bMoveAll);
    // One message for the whole read: the bad line is named by its position, counted from 1, and
    // Read still returns true.
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].title, "Config Read");
    EXPECT_EQ(scope.ui.Records()[0].text, "Bad line in configuration file " + Ini() + ".\r\nLine #3: Bogus.");
}

TEST_F(DisplayExcelTest, StopGivesAShorterWorkbook)
{
    // With the three entries from SetUp this makes 253, so an export left to finish would end at
    // row 254.
    for (int i = 0; i < 250; ++i)
        Save(Qso(QStringLiteral("N%1XY").arg(i), "01/03/24", "0001", "7.010", "CW"));
    QMetaObject::Connection stop;
    WhenShown([&stop](DisplayExcel& d) {
        // The title changes while the export is running, and the slot runs directly within that
        // change, so Cancel is clicked in the middle of the work. The dialog is the context
        // object, so the connection cannot outlive it.
        stop = QObject::connect(&d, &QWidget::windowTitleChanged, &d, [&d](const QString& title) {
            if (title.endsWith(" records"))
                d.findChild<QPushButton*>("CommandCancel")->click();
        });
    });
    scope.ui.PushOK();
    scope.ui.PushOK();
    ASSERT_TRUE(DisplayRecords::DisplayRecords(4, QString())) << qPrintable(scope.ui.Texts().join('\n'));
    QObject::disconnect(stop);
    WorkbookReader book(Opened());
    QFile::remove(Opened());
    // A stopped export still succeeds and opens what it has: the title row and 99 entries.
    EXPECT_EQ(book.lastRow, 100);
}

}  // namespace
