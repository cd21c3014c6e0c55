// The running label position on a sheet: where ResetPosition puts the first label, how NextPosition walks
// the grid, what reaches the printer and how a failure ends the reset.

#include "core/LayoutPageInfo.h"
#include "core/MMsgBox.h"
#include "testsupport/TestSupport.h"

#include <QList>
#include <gtest/gtest.h>
#include <utility>

namespace {

// A recording printer: its answers and the page it was asked for.
class LayoutPageInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LayoutPageInfo::Printer().PrinterStart = [this] {
            ++starts;
            return startOK;
        };
        LayoutPageInfo::Printer().SetPrinterPage = [this](bool landscape, float width, float height) {
            pageLandscape = landscape;
            pageWidth = width;
            pageHeight = height;
            return pageOK;
        };
    }
    void TearDown() override { LayoutPageInfo::Printer() = LayoutPageInfo::PrinterLink(); }

    // The default sheet of the options: inches, 2 x 7, pitch 3.5 by 1.35, margins 0.5, letter paper.
    static LayoutPageInfo Sheet()
    {
        LayoutPageInfo s;
        s.bUseInches = true;
        s.iHCount = 2;
        s.iVCount = 7;
        s.xHSpace = 3.5f;
        s.xVSpace = 1.35f;
        s.xHMargin = 0.5f;
        s.xVMargin = 0.5f;
        s.xHPage = 8.5f;
        s.xVPage = 11;
        return s;
    }

    // The positions of count labels from the start cell, and the labels (1-based) that began a new sheet.
    static std::pair<QList<std::pair<float, float>>, QList<int>> Walk(LayoutPageInfo& s, int count)
    {
        QList<std::pair<float, float>> places{{s.xLabelLeft, s.xLabelTop}};
        QList<int> newSheets;
        for (int n = 2; n <= count; ++n) {
            bool newPage = true;
            EXPECT_TRUE(s.NextPosition(newPage));
            if (newPage)
                newSheets << n;
            places << std::pair{s.xLabelLeft, s.xLabelTop};
        }
        return {places, newSheets};
    }

    TestSupport::ScriptedUiScope scope;
    int starts = 0;
    bool startOK = true, pageOK = true;
    bool pageLandscape = false;
    float pageWidth = 0, pageHeight = 0;
};

}  // namespace

TEST_F(LayoutPageInfoTest, TheDefaultSheetRowByRow)
{
    LayoutPageInfo s = Sheet();
    ASSERT_TRUE(s.ResetPosition(1, 1));
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(pageLandscape);
    EXPECT_FLOAT_EQ(pageWidth, 8.5f);
    EXPECT_FLOAT_EQ(pageHeight, 11);

    const auto [places, newSheets] = Walk(s, 16);
    EXPECT_FLOAT_EQ(places[0].first, 0.5f);
    EXPECT_FLOAT_EQ(places[0].second, 0.5f);
    EXPECT_FLOAT_EQ(places[1].first, 4.0f);
    EXPECT_FLOAT_EQ(places[1].second, 0.5f);
    EXPECT_FLOAT_EQ(places[2].first, 0.5f);
    EXPECT_FLOAT_EQ(places[2].second, 1.85f);
    EXPECT_FLOAT_EQ(places[13].first, 4.0f);
    EXPECT_NEAR(places[13].second, 0.5 + 6 * 1.35, 1e-5);
    // The fifteenth label starts a new sheet exactly at the margins.
    EXPECT_EQ(newSheets, QList<int>{15});
    EXPECT_EQ(places[14].first, 0.5f);
    EXPECT_EQ(places[14].second, 0.5f);
    EXPECT_FLOAT_EQ(places[15].first, 4.0f);
    EXPECT_TRUE(scope.ui.Records().isEmpty());
}

TEST_F(LayoutPageInfoTest, StartCellsAndGrids)
{
    const struct {
        int hCount, vCount, column, row;
        float left, top;           // the first label
        int labels;
        QList<int> newSheets;      // labels that began a new sheet
    } cases[] = {
        {2, 7, 2, 3, 4.0f, 3.2f, 4, {}},
        {1, 3, 1, 1, 0.5f, 0.5f, 7, {4, 7}},           // one per row: every label a new row
        {1, 1, 1, 1, 0.5f, 0.5f, 3, {2, 3}},           // one per sheet
        {2, 2, 3, 1, 7.5f, 0.5f, 2, {}},               // beyond the row: the next label starts row 2
        {2, 2, 3, 3, 7.5f, 3.2f, 2, {2}},              // beyond the sheet: the next label starts a sheet
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hCount << "x" << c.vCount << " at " << c.column << "," << c.row);
        LayoutPageInfo s = Sheet();
        s.iHCount = c.hCount;
        s.iVCount = c.vCount;
        ASSERT_TRUE(s.ResetPosition(c.column, c.row));
        EXPECT_FLOAT_EQ(s.xLabelLeft, c.left);
        EXPECT_FLOAT_EQ(s.xLabelTop, c.top);
        EXPECT_EQ(Walk(s, c.labels).second, c.newSheets);
    }
}

TEST_F(LayoutPageInfoTest, ACentimetreSheetIsHandedOnInInches)
{
    LayoutPageInfo s = Sheet();
    s.bUseInches = false;
    s.bLandscape = true;
    s.xHMargin = 1.27f;
    s.xHSpace = 8.89f;
    s.xVMargin = 2.54f;
    s.xHPage = 21.59f;
    s.xVPage = 27.94f;
    ASSERT_TRUE(s.ResetPosition(1, 1));
    EXPECT_TRUE(pageLandscape);
    EXPECT_FLOAT_EQ(pageWidth, 8.5f);
    EXPECT_FLOAT_EQ(pageHeight, 11.0f);
    EXPECT_FLOAT_EQ(s.xLabelLeft, 0.5f);
    EXPECT_FLOAT_EQ(s.xLabelTop, 1.0f);
    bool newPage = true;
    s.NextPosition(newPage);
    EXPECT_FALSE(newPage);
    EXPECT_NEAR(s.xLabelLeft, 4.0f, 1e-5);
}

TEST_F(LayoutPageInfoTest, APrinterThatRefusesStopsTheResetQuietly)
{
    LayoutPageInfo s = Sheet();
    s.xLabelLeft = s.xLabelTop = 9;
    startOK = false;
    EXPECT_FALSE(s.ResetPosition(1, 1));
    EXPECT_FLOAT_EQ(pageWidth, 0);  // the page is not set up without a job
    startOK = true;
    pageOK = false;
    EXPECT_FALSE(s.ResetPosition(1, 1));
    EXPECT_EQ(s.xLabelLeft, 9);  // the position keeps its earlier value
    EXPECT_TRUE(scope.ui.Records().isEmpty());

    LayoutPageInfo::Printer() = LayoutPageInfo::PrinterLink();  // no printer installed
    EXPECT_FALSE(s.ResetPosition(1, 1));
    EXPECT_TRUE(scope.ui.Records().isEmpty());
}

TEST_F(LayoutPageInfoTest, AnOverflowIsShownAsCantResetLayout)
{
    LayoutPageInfo wide = Sheet();
    wide.xHSpace = 3e38f;  // the third column lies beyond a single-precision length
    LayoutPageInfo farCell = Sheet();
    for (auto [sheet, column] : {std::pair{&wide, 3}, std::pair{&farCell, -32768}}) {
        scope.ui.ClearRecords();
        EXPECT_FALSE(sheet->ResetPosition(column, 1));
        ASSERT_EQ(scope.ui.Records().size(), 1);
        EXPECT_EQ(scope.ui.Records()[0].title, "Reset PageLayoutInfo");
        EXPECT_EQ(scope.ui.Records()[0].text, MMsgBox::ErrorMessageText("Can't reset layout", RtError::Make(6)));
    }
}
