#include "awards/tests/AwardsFixture.h"

#include "awards/SubmitOptions.h"
#include "core/StationInfo.h"
#include "logdb/TavoDB.h"

#include <QCheckBox>
#include <QLineEdit>

using AwardsTest::Fixture;

namespace {

// Award dates of a QSO submitted on a date (-1: "?"), with the accepted and rejected dates empty unless given.
QVariantMap Submitted(int32_t submitted, int32_t accepted = -2, int32_t rejected = -2)
{
    return {{"ADate1", submitted}, {"ADate2", accepted}, {"ADate3", rejected}};
}

class SubmitFixture : public Fixture {
protected:
    SubmitFixture()
    {
        TavoInfo& info = TavoInfo::Current();
        if (!info.oStationInfo)
            info.oStationInfo = std::make_unique<StationInfo>();
        info.oStationInfo->sMyCallsign = QStringLiteral("W1AW");
    }

    // The sheet's lines after its column heading, without the trailing empty ones.
    QStringList Sheet()
    {
        QStringList lines = SavedLines(Windows().last(), "sheet.txt");
        const qsizetype at = lines.indexOf("     Call            QSO Date   Band  Mode   Entity");
        lines = lines.mid(at + 1);
        while (!lines.isEmpty() && lines.first().isEmpty())
            lines.removeFirst();
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
};

}  // namespace

// Numbered lines grouped by band and mode with a blank line every five, a deleted entity's QSO held to
// the end of its group, dates day first ("?" as such), the calls with several QSOs apart and unnumbered;
// accepted, rejected and unsubmitted QSOs left out. The reset box makes the printed QSOs the selection.
TEST_F(SubmitFixture, RecordSheet)
{
    Insert(20200315, 14025, "CW", "W", Submitted(20200401), "A1");
    Insert(20200315, 14025, "CW", "W", Submitted(20200401), "A2");
    Insert(20200315, 14025, "CW", "VE", Submitted(20200401), "A3");
    Insert(20200315, 14025, "CW", "XT", Submitted(20200401), "A4");
    Insert(20200315, 14025, "CW", "OM", Submitted(20200401), "A5");
    Insert(20200315, 14025, "CW", "*OK", Submitted(20200401), "A6");
    Insert(-1, 7150, "SSB", "YU", Submitted(-1), "B1");
    Insert(20200315, 28025, "CW", "W", Submitted(20200401), "C1");
    Insert(20200315, 21025, "CW", "W", Submitted(20200401), "C1");
    Insert(20200315, 14025, "CW", "W", Submitted(20200401, 20200501), "D1");
    Insert(20200315, 14025, "CW", "W", Submitted(20200401, -2, -1), "D2");
    Insert(20200315, 14025, "CW", "W", {}, "D3");

    scope.ui.PushText("OptionCheckBox1");
    scope.ui.PushText("Callsign2=k1abc,Callsign4=n2xyz");
    ASSERT_TRUE(MAwards::SubmissionFormsReport(1)) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_TRUE(TavoInfo::Current().bReportSubFormsDXCCReset);
    const QStringList all = SavedLines(Windows().last(), "all.txt");
    EXPECT_EQ(all.first(), "     DXCC Record Sheet for W1AW, K1ABC, N2XYZ");
    EXPECT_EQ(Sheet(), QStringList({" 001 B1                     ?   40    PHONE    Serbia (YU)",
                                    " 002 A5              15/03/20   20    CW       Slovak Republic (OM)",
                                    " 003 A3              15/03/20   20    CW       Canada (VE)",
                                    " 004 A1              15/03/20   20    CW       United States (W)",
                                    " 005 A2              15/03/20   20    CW       United States (W)",
                                    "",
                                    " 006 A4              15/03/20   20    CW       Burkina Faso 'Upper Volta' (XT)",
                                    " 007 A6              15/03/20   20    CW       Czechoslovakia (*OK)",
                                    "",
                                    " ... Calls with multiple QSOs ...",
                                    "",
                                    "     C1              15/03/20   15    CW       United States (W)",
                                    "     C1              15/03/20   10    CW       United States (W)"}))
        << qPrintable(all.join('\n'));
    const auto& selection = TavoDB::Get().oMainSelection;
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->lRecordMax, 9);
}

// Only CW: a QSO of a mode the table does not know is left out, and a call with a CW and an SSB QSO has
// one listed QSO, printed in the numbered section. A submission date filter leaves the "?" date out.
TEST_F(SubmitFixture, ModeAndDateFilters)
{
    Insert(20200315, 14025, "CW", "W", Submitted(20200401), "E1");
    Insert(20200316, 14200, "SSB", "W", Submitted(20200401), "E1");
    Insert(20200315, 14025, "XYZ", "W", Submitted(20200401), "F1");
    Insert(20200315, 14025, "CW", "VE", Submitted(20200401), "G1");
    Insert(20200315, 14025, "CW", "VE", Submitted(-1), "G2");

    scope.ui.PushOK();
    scope.ui.PushText("BandMode3,DateStart=03/01/20,DateEnd=04/30/20");
    ASSERT_TRUE(MAwards::SubmissionFormsReport(1)) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_EQ(Sheet(), QStringList({" 001 G1              15/03/20   20    CW       Canada (VE)",
                                    " 002 E1              15/03/20   20    CW       United States (W)"}));

    // A range that ends before it starts selects nothing: no sheet.
    scope.ui.PushOK();
    scope.ui.PushText("DateStart=05/01/20,DateEnd=04/30/20");
    EXPECT_FALSE(MAwards::SubmissionFormsReport(1));
    EXPECT_TRUE(scope.ui.Texts().join('\n').contains("No entries found")) << qPrintable(scope.ui.Texts().join('\n'));
}

// An Awards row holding only the submit date, its accepted and rejected dates left Null (as an earlier
// build's batch made them), is a submitted QSO like one holding -2 there.
TEST_F(SubmitFixture, NullAcceptedAndRejectedDatesAreEmpty)
{
    Insert(20200315, 14025, "CW", "W", {{"ADate1", 20200401}}, "H1");
    Insert(20200315, 14025, "CW", "VE", Submitted(20200401), "H2");
    Insert(20200315, 14025, "CW", "OM", {{"ADate1", 20200401}, {"ADate2", 20200501}}, "H3");
    scope.ui.PushOK();
    scope.ui.PushOK();
    ASSERT_TRUE(MAwards::SubmissionFormsReport(1)) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_EQ(Sheet(), QStringList({" 001 H2              15/03/20   20    CW       Canada (VE)",
                                    " 002 H1              15/03/20   20    CW       United States (W)"}));
}

// The dialog's checks, in order, each keeping the dialog open; and the boxes that follow each other.
TEST_F(SubmitFixture, SubmitOptionsChecks)
{
    struct Case { const char* answer; const char* message; };
    const Case cases[] = {
        {"-CheckDateFilter", "Set Starting Date (or select \"No Submission Date Filter\")"},
        {"DateStart=13/45/20", "Starting date"},
        {"DateStart=1/2/20,DateEnd=?", "Ending date must be mm/dd/yy"},
        {"-CheckBandFilter", "Pick some bands (or select \"No Band Filter\")"},
        {"-CheckModeFilter", "Pick some modes (or select \"No Mode Filter\")"},
        {"Callsign1=", "Please enter at least one callsign"},
    };
    for (const Case& c : cases) {
        SubmitOptions dialog;
        scope.ui.ClearRecords();
        ASSERT_TRUE(dialog.ApplyText(QString::fromLatin1(c.answer))) << c.answer;
        dialog.OKClick();
        EXPECT_FALSE(dialog.bOKFlag) << c.answer;
        ASSERT_FALSE(scope.ui.Texts().isEmpty()) << c.answer;
        EXPECT_TRUE(scope.ui.Texts().last().startsWith(QString::fromLatin1(c.message)))
            << c.answer << ": " << qPrintable(scope.ui.Texts().last());
    }

    SubmitOptions dialog;
    auto* bandFilter = dialog.findChild<QCheckBox*>("CheckBandFilter");
    auto* dateFilter = dialog.findChild<QCheckBox*>("CheckDateFilter");
    dialog.BandMode(9)->click();
    EXPECT_FALSE(bandFilter->isChecked());
    bandFilter->click();
    EXPECT_FALSE(dialog.BandMode(9)->isChecked());
    dialog.findChild<QLineEdit*>("DateStart")->setText("1/2/20");
    EXPECT_FALSE(dateFilter->isChecked());
    dialog.findChild<QLineEdit*>("DateEnd")->setText("3/4/20");
    dialog.Callsign(3)->setText(" k2abc ");
    dialog.OKClick();
    ASSERT_TRUE(dialog.bOKFlag) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_EQ(dialog.Result().sStartDate, "01/02/20");
    EXPECT_EQ(dialog.Result().sCallsigns, "W1AW, K2ABC");
    dateFilter->click();
    EXPECT_TRUE(dialog.findChild<QLineEdit*>("DateStart")->text().isEmpty());
}
