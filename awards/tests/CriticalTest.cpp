#include "awards/Critical.h"
#include "awards/tests/AwardsFixture.h"

#include "logdb/TavoDB.h"
#include "refdata/MIota.h"
#include "testsupport/WorkbookReader.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

using AwardsTest::Fixture;

namespace {

QStringList Saved(ReportForm* report, const QString& path)
{
    EXPECT_TRUE(report->ReportSaveAs(path));
    return QString::fromLatin1(TestSupport::ReadBytes(path)).split(QStringLiteral("\r\n"));
}

template <typename Box>
Box* Indexed(QWidget& dialog, const char* name, int index)
{
    for (Box* box : dialog.findChildren<Box*>(QString::fromLatin1(name)))
        if (box->property("index").toInt() == index)
            return box;
    return nullptr;
}

class CriticalFixture : public Fixture {
protected:
    // W is confirmed on 20 m CW only, E6 on 20 m SSB only; VE is confirmed nowhere.
    void Log()
    {
        Insert(20200101, 14025, "CW", "W", {{"QSLRcvd", 20200201}}, "W1CNF");
        Insert(20200102, 7025, "CW", "W", {}, "W1NEWBAND");                          // blank: 40 m is new
        Insert(20200103, 14200, "SSB", "W", {{"QSLSent", -1}}, "W1NEWMODE");        // "+": phone is new
        Insert(20200104, 14030, "CW", "W", {}, "W1NOTHING");                         // nothing new
        Insert(-1, 7150, "SSB", "VE", {{"QSLSent", 20200110}, {"QSLVia", "BURO"}}, "VE1NEW");  // "!"
        Insert(20200105, 3750, "SSB", "VE", {{"ADate3", -1}}, "VE1REJ");            // rejected: never listed
        Insert(20200106, 144200, "SSB", "XT", {}, "XT2M");                          // 2 m: not a DXCC band
        Insert(19800101, 14200, "SSB", "E6", {{"QSLRcvd", 19800301}}, "E6SSB");
        Insert(19741231, 7025, "CW", "E6", {}, "E6CW74");   // CW before 1975: no "+", blank for the band
        Insert(19741231, 14025, "CW", "E6", {}, "E6CW7420");  // ... and nothing on a confirmed band
        Insert(19750101, 21025, "CW", "E6", {}, "E6CW75");  // "+"
    }

    // Runs the DXCC report with a filter answer; the listed lines after the headings.
    QStringList Run(const QString& filter, int type = 1, const QString& options = QString())
    {
        MReports::ReportsCloseAll();
        Flush();
        TavoInfo::Current().lReportCriticalDXCCPreviousBandsModes = 0;
        options.isEmpty() ? scope.ui.PushOK() : scope.ui.PushText(options);
        filter.isEmpty() ? scope.ui.PushOK() : scope.ui.PushText(filter);
        EXPECT_TRUE(MAwards::CriticalQSOReport(type)) << qPrintable(scope.ui.Texts().join('\n'));
        if (Windows().size() != 1)
            return {};
        QStringList lines = Saved(Windows().first(), DataPath("critical.txt"));
        return lines.mid(2);
    }

    // The calls of the listed lines.
    static QStringList Calls(const QStringList& lines)
    {
        QStringList calls;
        for (const QString& line : lines)
            if (line.size() > 3 && (line[1] == ' ' || line[1] == '+' || line[1] == '!') && line[0] == ' ' &&
                !line.startsWith(" + ="))
                calls << line.mid(16).section(' ', 0, 0);
        return calls;
    }
};

}  // namespace

// The DXCC list: sorted by prefix and band, a blank line between prefixes, the flags and columns under
// their headings, the legend after the lines.
TEST_F(CriticalFixture, DxccListWithFlagsAndLegend)
{
    Log();
    MReports::ReportsCloseAll();
    scope.ui.PushOK();
    scope.ui.PushOK();
    ASSERT_TRUE(MAwards::CriticalQSOReport(1)) << qPrintable(scope.ui.Texts().join('\n'));
    ASSERT_EQ(Windows().size(), 1);
    const QStringList lines = Saved(Windows().first(), DataPath("dxcc.txt"));
    ASSERT_GE(lines.size(), 12) << qPrintable(lines.join('\n'));
    EXPECT_EQ(lines[0], "   Prefix  Band Call            Date     Mode     Sent     Via");
    const QStringList expected{
        "",
        " + E6        15 E6CW75          01/01/75 CW",
        "   E6        40 E6CW74          12/31/74 CW",
        "",
        " ! VE        40 VE1NEW          ?        SSB      01/10/20 BURO",
        "",
        " + W         20 W1NEWMODE       01/03/20 SSB      ?",
        "   W         40 W1NEWBAND       01/02/20 CW",
        "",
        " + = New mode, ! = New country",
        "",
    };
    EXPECT_EQ(lines.mid(1, expected.size()), expected) << qPrintable(lines.join('\n'));
    EXPECT_EQ(lines[0].indexOf("Date"), lines[2].indexOf("01/01/75"));
    EXPECT_EQ(lines[0].indexOf("Sent"), lines[5].indexOf("01/10/20"));
}

// The dialog's filters, each on the same log: the "new" kinds, band-modes, QSL status and dates.
TEST_F(CriticalFixture, FiltersChooseTheListedQsos)
{
    Log();
    const struct {
        const char* filter;
        QStringList calls;
    } cases[] = {
        {"", {"E6CW75", "E6CW74", "VE1NEW", "W1NEWMODE", "W1NEWBAND"}},
        {"NewStatus2", {"E6CW75", "W1NEWMODE"}},
        {"NewStatus1", {"VE1NEW"}},
        {"NewStatus1;NewStatus2;NewStatus3", {"E6CW75", "E6CW74", "VE1NEW", "W1NEWMODE", "W1NEWBAND"}},
        {"BandMode3", {"E6CW75", "E6CW74", "W1NEWBAND"}},
        {"BandMode9", {"W1NEWMODE"}},
        {"BandMode3;BandMode9", {}},
        {"BandMode2;BandMode7", {"VE1NEW"}},
        {"QSLStatus1", {"E6CW75", "E6CW74", "W1NEWBAND"}},  // "?" counts as sent
        {"QSLStatus2", {"VE1NEW", "W1NEWMODE"}},
        {"QSODate=01/02/20", {"VE1NEW", "W1NEWMODE", "W1NEWBAND"}},  // the unknown date stays
        {"QSLBefore=01/05/20", {"E6CW75", "E6CW74", "VE1NEW", "W1NEWMODE", "W1NEWBAND"}},
        {"QSLBefore=01/11/20", {"E6CW75", "E6CW74", "W1NEWMODE", "W1NEWBAND"}},
        {"QSLAfter=01/09/20", {"E6CW75", "E6CW74", "W1NEWMODE", "W1NEWBAND"}},
    };
    for (const auto& c : cases) {
        QStringList calls = Calls(Run(QString::fromLatin1(c.filter)));
        std::sort(calls.begin(), calls.end());
        QStringList expected = c.calls;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(calls, expected) << c.filter;
    }
    // The band-mode choice is remembered for the next run.
    Run("BandMode3;BandMode9");
    EXPECT_EQ(TavoInfo::Current().lReportCriticalDXCCPreviousBandsModes, (1 << 2) | (1 << 8));
}

// More than the old list limit: every critical QSO is listed. With "reset current records" the main
// window's selection becomes exactly the listed QSOs.
TEST_F(CriticalFixture, LongListIsWholeAndResetsTheSelection)
{
    Db().BeginTrans();
    for (int i = 0; i < 4600; ++i)
        Insert(20200101, 7025 + i % 50, "CW", "VE", {}, "VE1A");
    Insert(20200101, 14025, "CW", "W", {{"QSLRcvd", 20200201}}, "W1CNF");
    Db().CommitTrans();
    const QStringList lines = Run(QString(), 1, "OptionCheckBox1");
    EXPECT_EQ(Calls(lines).size(), 4600);
    ASSERT_TRUE(TavoDB::Get().oMainSelection);
    EXPECT_EQ(TavoDB::Get().oMainSelection->lRecordMax, 4600);
    EXPECT_TRUE(TavoInfo::Current().bReportCriticalDXCCReset);
}

// WAS and IOTA keys: the state code; the reference with the island's name; a WAS band line of 70 cm.
TEST_F(CriticalFixture, ItemKeysOfOtherAwards)
{
    Insert(20200101, 432100, "SSB", "W", {{"State", "CT"}}, "W1UHF");
    Insert(20200101, 222100, "SSB", "W", {{"State", "CT"}}, "W1MID");  // "125cm" takes the blank before it
    QStringList lines = Run(QString(), 2);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], " ! CT    70cm " + QString("W1UHF").leftJustified(16) + "01/01/20 SSB") << qPrintable(lines.join('\n'));
    // A WAS group takes in the start of the band column, so the two bands stand apart.
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], " ! CT   125cm " + QString("W1MID").leftJustified(16) + "01/01/20 SSB") << qPrintable(lines.join('\n'));

    TestSupport::WriteBytes(install.filePath(QStringLiteral("IOTA.lst")), "EU-005 Great Britain\r\n");
    MIota::Data() = MIota::List();
    Insert(20200101, 14025, "CW", "W", {{"IOTA", "eu-005"}}, "G1ISL");
    lines = Run(QString(), 4);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines[0].startsWith(" ! " + QString("EU-005 Great Britain").leftJustified(34) + "   20 G1ISL"))
        << qPrintable(lines.join('\n'));
    MIota::Data() = MIota::List();
}

// The workbook: item, band and call in columns of their own, the legend after a blank row.
TEST_F(CriticalFixture, DxccWorkbook)
{
    Log();
    scope.ui.PushText("OptionCheckBox2");
    scope.ui.PushOK();
    ASSERT_TRUE(MAwards::CriticalQSOReport(1)) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_TRUE(TavoInfo::Current().bReportCriticalDXCCExcel);
    QString path;
    for (const Ui::Record& r : scope.ui.Records())
        if (r.style == Ui::KindOpenUrl)
            path = r.text;
    TestSupport::WorkbookReader book(path);
    ASSERT_TRUE(book.ok) << qPrintable(path);
    QStringList titles;
    for (const char* cell : {"A1", "B1", "C1", "D1", "E1", "F1", "G1", "H1"})
        titles << book.Text(QString::fromLatin1(cell));
    EXPECT_EQ(titles, QStringList({"Flag", "Prefix", "Band", "Call", "Date", "Mode", "Sent", "Via"}));
    EXPECT_EQ(book.Text("A2"), "+");
    EXPECT_EQ(book.Text("B2"), "E6");
    EXPECT_EQ(book.Text("C2"), "15");
    EXPECT_EQ(book.Text("D2"), "E6CW75");
    EXPECT_EQ(book.Text("H5"), "BURO");
    EXPECT_EQ(book.Text(QStringLiteral("A%1").arg(book.lastRow)), " Flag values: + = New mode, ! = New country");
    EXPECT_FALSE(book.Has(QStringLiteral("A%1").arg(book.lastRow - 1)));
}

// A cancelled filter dialog reports nothing; a wrong date keeps the dialog open with its message.
TEST_F(CriticalFixture, CancelAndBadDates)
{
    Log();
    scope.ui.PushOK();
    scope.ui.PushCancel();
    EXPECT_FALSE(MAwards::CriticalQSOReport(1));
    EXPECT_TRUE(Windows().isEmpty());

    scope.ui.ClearRecords();
    scope.ui.PushOK();
    scope.ui.PushText("QSLAfter=13/01/20");
    EXPECT_FALSE(MAwards::CriticalQSOReport(1));
    EXPECT_TRUE(Windows().isEmpty());
    bool shown = false;
    for (const Ui::Record& r : scope.ui.Records())
        shown = shown || (r.title == "QSL After Date" && r.text.startsWith("'QSLed After' date"));
    EXPECT_TRUE(shown) << qPrintable(scope.ui.Texts().join('\n'));
}

// The boxes keep each other consistent.
TEST(CriticalDialog, BoxesFollowTheirRules)
{
    Critical dialog;
    dialog.Reset(14, (1 << 8));  // 20 m remembered
    auto band = [&dialog](int i) { return Indexed<QCheckBox>(dialog, "BandMode", i); };
    EXPECT_TRUE(band(9)->isChecked());
    EXPECT_FALSE(band(0)->isChecked());
    EXPECT_TRUE(band(16)->isHidden());
    EXPECT_FALSE(band(14)->isHidden());
    band(0)->setChecked(true);
    EXPECT_FALSE(band(9)->isChecked());
    band(3)->setChecked(true);
    EXPECT_FALSE(band(0)->isChecked());
    band(3)->setChecked(false);
    EXPECT_TRUE(band(0)->isChecked());
    band(0)->setChecked(false);  // by hand: nothing ticked
    EXPECT_FALSE(band(0)->isChecked());

    auto fresh = [&dialog](int i) { return Indexed<QCheckBox>(dialog, "NewStatus", i); };
    fresh(2)->setChecked(true);
    EXPECT_FALSE(fresh(0)->isChecked());
    fresh(0)->setChecked(true);
    EXPECT_FALSE(fresh(2)->isChecked());
    fresh(0)->setChecked(false);
    EXPECT_TRUE(fresh(0)->isChecked());

    auto qsl = [&dialog](int i) { return Indexed<QCheckBox>(dialog, "QSLDateOpt", i); };
    auto* before = dialog.findChild<QLineEdit*>("QSLBefore");
    auto* after = dialog.findChild<QLineEdit*>("QSLAfter");
    before->setText("01/01/20");
    after->setText("02/01/20");
    EXPECT_TRUE(qsl(1)->isChecked() && qsl(2)->isChecked());
    EXPECT_FALSE(qsl(0)->isChecked());
    qsl(1)->setChecked(false);  // the other stays: dates kept
    EXPECT_EQ(before->text(), "01/01/20");
    EXPECT_FALSE(qsl(0)->isChecked());
    qsl(2)->setChecked(false);  // the last: both dates emptied
    EXPECT_TRUE(qsl(0)->isChecked());
    EXPECT_TRUE(before->text().isEmpty() && after->text().isEmpty());

    dialog.findChild<QLineEdit*>("QSODate")->setText(" 1/2/20");
    EXPECT_TRUE(Indexed<QRadioButton>(dialog, "QSODateOpt", 1)->isChecked());
    const CriticalFilter f = dialog.Filter(14);
    EXPECT_FALSE(f.bBandChosen || f.bModeChosen);
    EXPECT_EQ(f.sQSODate, "1/2/20");
}
