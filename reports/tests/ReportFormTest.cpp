/*
 * Drives report windows from creation to closing and checks the captions, page contents, temporary
 * files and jumps to log entries that result. The usual path is to create a form through the
 * registry, define linked fields if wanted, call Setup, add lines and then call Completed, which
 * shows, prints or discards the report. Lines and their linked indexes are kept in files on disk,
 * so several tests note the file names while the form is open and look for the files again after
 * it closes. Line, field and column numbers count from 1, and an index of 0 means no linked entry.
 */
#include "reports/ReportOptions.h"
#include "reports/tests/ReportsFixture.h"

#include "core/FontInfo.h"
#include "platform/TextFile.h"
#include "testsupport/WindowLayout.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTest>

using ReportsTest::Fixture;

namespace {

// A report window made through the registry with the request's headings, filled with n item lines.
ReportForm* Filled(ReportOptions& request, int lines, int width = 40, bool linked = false)
{
    ReportForm* form = MReports::ReportFormCreate();
    // Fields are defined before Setup. The single field here spans the whole line, so each linked
    // line carries exactly one index.
    if (linked)
        form->DefineField(1, width);
    // EXPECT is used in this helper because gtest's ASSERT macros only compile in functions that
    // return void. A failed Setup is therefore reported but does not stop the filling.
    EXPECT_TRUE(form->Setup(request, width, width));
    for (int i = 1; i <= lines; ++i) {
        const QString text = QStringLiteral("Line %1").arg(i);
        // Line i carries index i, and the list must have as many entries as there are defined
        // fields.
        EXPECT_TRUE(linked ? form->AddLinkedData(text, {i}) : form->AddData(text));
    }
    return form;
}

// Resizes a shown report so that exactly n body lines fit.
void LinesPerPageSet(ReportForm* form, int n)
{
    QWidget* box = form->findChild<QWidget*>(QStringLiteral("Box"));
    const int lineHeight = QFontMetrics(box->font(), box).height();
    // Shown headings take two rows of the box, the heading itself and a blank line under it, so
    // they are added to the wanted body lines.
    const int headings = form->HeadingsShown() ? 2 : 0;
    // The form's height less the box's height is what the surrounding parts need, and this stays
    // constant. The extra half line absorbs small rounding differences without making room for
    // another line: 25 lines without headings ask for a box 25.5 lines high.
    form->resize(form->width(), form->height() - box->height() + (n + headings) * lineHeight + lineHeight / 2);
    // The new size has to reach the box before the caller asks for the lines per page.
    QCoreApplication::processEvents();
}

}  // namespace

TEST(ReportFormCaption, ShowsTheItemRangeOnlyWhenItSaysSomething)
{
    // A range appears only if part of the report is out of view. 1 - 25 of 60 shows the total, 36
    // - 60 reaches the last item and shows (End) instead, and 1 - 60 covers everything, so the
    // title stands alone. The title also stands alone when the range is switched off or the first
    // item is 0. Each caption starts with a blank.
    const struct {
        bool dontShow;
        int items, first, last;
        const char* caption;
    } cases[] = {
        {false, 60, 1, 25, " Title, 1 - 25 of 60"}, {false, 60, 36, 60, " Title, 36 - 60  (End)"},
        {false, 60, 1, 60, " Title"},               {true, 60, 1, 25, " Title"},
        {false, 0, 0, 0, " Title"},                 {false, 60, 0, 0, " Title"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReportForm::PageCaption(QStringLiteral("Title"), c.dontShow, c.items, c.first, c.last),
                  QString::fromLatin1(c.caption));
}

TEST_F(Fixture, RegistryKeysCountOnAndRemoveOnce)
{
    ReportForm* one = MReports::ReportFormCreate();
    ReportForm* two = MReports::ReportFormCreate();
    EXPECT_EQ(one->sKey, QStringLiteral("1"));
    EXPECT_EQ(two->sKey, QStringLiteral("2"));
    // Asking for a key uses it up even though no form is made, which is why the next form gets 4.
    EXPECT_EQ(MReports::ReportKeyNext(), QStringLiteral("3"));  // a workbook writer takes the next one
    EXPECT_EQ(MReports::ReportFormCreate()->sKey, QStringLiteral("4"));
    EXPECT_TRUE(MReports::ReportFormRemove(QStringLiteral("1")));
    EXPECT_FALSE(MReports::ReportFormRemove(QStringLiteral("1")));
    // Removing an unknown key is reported by the return value alone, without a message to the
    // user.
    EXPECT_TRUE(scope.ui.Records().isEmpty());
    // Removal took the form out of the registry but left the object alive, so the test deletes it.
    delete one;
}

TEST_F(Fixture, PagingCaptionAndKeys)
{
    ReportOptions request;
    request.sTitle = QStringLiteral("Title");
    ReportForm* form = Filled(request, 60);
    ASSERT_TRUE(form->Completed(true));
    ASSERT_TRUE(form->DisplayActive());
    LinesPerPageSet(form, 25);
    ASSERT_EQ(form->LinesPerPage(), 25);
    EXPECT_EQ(form->windowTitle(), QStringLiteral(" Title, 1 - 25 of 60"));
    // Both scroll bars are up; the Print and Save panels beside them read whole.
    EXPECT_EQ(TestSupport::LayoutFaults(form), QStringList());

    // The last page is kept full: with 60 lines and 25 to a page the top line is 60 - 25 + 1 = 36.
    QTest::keyClick(form, Qt::Key_End);
    EXPECT_EQ(form->TopLine(), 36);
    EXPECT_EQ(form->windowTitle(), QStringLiteral(" Title, 36 - 60  (End)"));
    EXPECT_EQ(form->PageLines().last(), QStringLiteral("Line 60"));
    // Home with Shift held must not scroll, so the top line stays at 36.
    QTest::keyClick(form, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(form->TopLine(), 36);
    // Page Up moves by a whole page, 36 - 25 = 11, and Up then moves by one line to 10.
    QTest::keyClick(form, Qt::Key_PageUp);
    EXPECT_EQ(form->TopLine(), 11);
    QTest::keyClick(form, Qt::Key_Up);
    EXPECT_EQ(form->TopLine(), 10);
    QTest::keyClick(form, Qt::Key_Home);
    EXPECT_EQ(form->TopLine(), 1);

    // The name is fetched before Escape, because the form must not be used once it has closed.
    const QString temp = form->TempFileName();
    EXPECT_TRUE(QFile::exists(temp));
    QTest::keyClick(form, Qt::Key_Escape);
    Flush();
    EXPECT_FALSE(QFile::exists(temp));
    EXPECT_EQ(MReports::ReportFormCount(), 0);
}

TEST_F(Fixture, LinesKeepEveryCharacterAndAreCutToTheWidth)
{
    ReportOptions request;
    request.sTitle = QStringLiteral("Names");
    request.sHeading(1, QStringLiteral("Call       Name"));
    ReportForm* form = MReports::ReportFormCreate();
    ASSERT_TRUE(form->Setup(request, 20, 20));
    // The cut counts characters, not UTF-8 bytes. The call and blanks take 11 of the 20 columns,
    // which leaves nine for "Łukasz Żó", although three of those letters need two bytes each.
    form->AddData(QStringLiteral("QA1AA      Łukasz Żółć  "));
    form->AddData(QStringLiteral("UA1AA      Иван Петров"));
    form->AddBlankLine();
    form->AddTextLine(QStringLiteral("0123456789012345678901234"));
    // The tab and the escape character stay in the page lines, and each becomes one blank in the
    // saved file, so the columns after them do not shift there.
    form->AddData(QStringLiteral("W1AW       Jo\tSm\x1bith"));
    ASSERT_TRUE(form->Completed(true));
    EXPECT_EQ(form->PageLines(), (QList<QString>{QStringLiteral("QA1AA      Łukasz Żó"),
                                                 QStringLiteral("UA1AA      Иван Петр"), QString(),
                                                 QStringLiteral("01234567890123456789"),
                                                 QStringLiteral("W1AW       Jo\tSm\x1bith")}));

    // The saved file keeps every character too, but for a control character, which goes as a blank.
    const QString path = DataPath(QStringLiteral("saved.txt"));
    ASSERT_TRUE(form->ReportSaveAs(path));
    // The saved text is UTF-8 with CR LF line ends, and a blank line separates the heading from
    // the body. Lines are saved as cut to the width, not as they were added.
    EXPECT_EQ(TestSupport::ReadBytes(path), QStringLiteral("Call       Name\r\n\r\nQA1AA      Łukasz Żó\r\n"
                                                           "UA1AA      Иван Петр\r\n\r\n01234567890123456789\r\n"
                                                           "W1AW       Jo Sm ith\r\n")
                                                .toUtf8());
}

TEST_F(Fixture, DiscardedOrPrinterOnlyReportsLeaveNoWindowNorFiles)
{
    ReportOptions request;
    ReportForm* discarded = Filled(request, 3, 40, true);
    const QString lines = discarded->TempFileName();
    const QString index = discarded->IndexFileName();
    EXPECT_TRUE(QFile::exists(lines) && QFile::exists(index));
    // Completed(false) abandons the report: both the line file and the index file go, and no
    // window is needed to trigger this.
    discarded->Completed(false);
    Flush();
    EXPECT_FALSE(QFile::exists(lines));
    EXPECT_FALSE(QFile::exists(index));

    const QString pdf = DataPath(QStringLiteral("only.pdf"));
    Printer::Current().SetOutputFile(pdf);
    // With the screen off and the printer on, Completed(true) prints to the PDF and leaves neither
    // a window nor a registry entry behind.
    request.bCreateScreen = false;
    request.bCreatePrinter = true;
    ReportForm* printed = Filled(request, 3);
    printed->Completed(true);
    Flush();
    EXPECT_TRUE(Windows().isEmpty());
    EXPECT_EQ(MReports::ReportFormCount(), 0);
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
}

TEST_F(Fixture, IndexRecordsHoldOneIndexPerLinkedField)
{
    ReportOptions request;
    ReportForm* form = MReports::ReportFormCreate();
    for (int start : {1, 11, 21})
        form->DefineField(start, start + 9);
    ASSERT_TRUE(form->Setup(request, 30, 30));
    // Three fields are defined but only two indexes given, so the line is refused as a whole and
    // the line count stays at 0.
    EXPECT_FALSE(form->AddLinkedData(QStringLiteral("two only"), {5, 9}));
    EXPECT_EQ(form->lReportLines, 0);
    ASSERT_TRUE(form->AddLinkedData(QStringLiteral("linked"), {5, 0, 9}));
    ASSERT_TRUE(form->AddTextLine(QStringLiteral("text")));
    const int file = form->IndexFileNumber();
    EXPECT_EQ(MReports::ReportIndexRead(file, 1, 1), 5);
    EXPECT_EQ(QFileInfo(form->IndexFileName()).size(), 28);
    EXPECT_EQ(MReports::ReportIndexRead(file, 1, 2), 0);
    EXPECT_EQ(MReports::ReportIndexRead(file, 1, 3), 9);
    // An unlinked text line still gets a record, filled with zeros. This keeps record numbers in
    // step with line numbers.
    for (int field = 1; field <= 3; ++field)
        EXPECT_EQ(MReports::ReportIndexRead(file, 2, field), 0);
    QFile raw(form->IndexFileName());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // A record is a two-byte length, low byte first, followed by one four-byte index per field,
    // high byte first. Three fields give 0c00 for 12 bytes and then 5, 0 and 9, so 14 bytes a
    // record and 28 for the two lines.
    EXPECT_EQ(raw.read(14).toHex(), QByteArray("0c00000000050000000000000009"));
}

TEST_F(Fixture, ClickMovesTheMainWindowOnlyWhenItCan)
{
    NewLog();
    const int32_t index =
        Save(Qso(QStringLiteral("QA1AA"), QStringLiteral("01/02/24"), QStringLiteral("1200"), QStringLiteral("14.025"), QStringLiteral("CW")));
    ReportOptions request;
    ReportForm* form = MReports::ReportFormCreate();
    form->DefineField(1, 40);
    ASSERT_TRUE(form->Setup(request, 40, 40));
    form->AddLinkedData(QStringLiteral("QA1AA"), {index});
    form->AddLinkedData(QStringLiteral("nothing"), {0});
    const int file = form->IndexFileNumber();

    EXPECT_TRUE(MReports::ReportIndexGoToEntry(file, 2, 1));
    EXPECT_TRUE(scope.ui.Records().isEmpty());
    // The answer is queued first because the question comes up inside the next call.
    scope.ui.PushYes();  // the entry is not in the main selection: select all entries
    ASSERT_TRUE(MReports::ReportIndexGoToEntry(file, 1, 1)) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_EQ(LogEntry::Main().x_callsign, QStringLiteral("QA1AA"));

    main.mode = 8;
    EXPECT_FALSE(MReports::ReportIndexGoToEntry(file, 1, 1));
    EXPECT_EQ(scope.ui.Records().last().text, QStringLiteral("Can't move to entry while log window is in edit or search mode."));
    Close();
    EXPECT_FALSE(MReports::ReportIndexGoToEntry(file, 1, 1));
    EXPECT_EQ(scope.ui.Records().last().text, QStringLiteral("Can't move to entry because the log file was closed."));
    EXPECT_EQ(scope.ui.Records().last().title, QStringLiteral("Move To Entry"));
}

TEST_F(Fixture, ClickAfterHorizontalScrollFindsTheColumnUnderThePointer)
{
    ReportOptions request;
    ReportForm* form = MReports::ReportFormCreate();
    form->DefineField(1, 10);
    form->DefineField(11, 20);
    ASSERT_TRUE(form->Setup(request, 20, 20));
    form->AddLinkedData(QStringLiteral("AAAAAAAAAABBBBBBBBBB"), {1, 2});
    ASSERT_TRUE(form->Completed(true));
    const QString line = QStringLiteral("AAAAAAAAAABBBBBBBBBB");
    // The width of one digit serves for every character, which relies on the box using a
    // fixed-pitch font.
    const int column = QFontMetrics(form->findChild<QWidget*>(QStringLiteral("Box"))->font()).horizontalAdvance(QLatin1Char('0'));
    EXPECT_EQ(form->ColumnAt(line, 2), 1);
    form->findChild<QScrollBar*>(QStringLiteral("HScrollDisplay"))->setValue(12);
    // A scroll bar clamps values to its range, so this confirms that the report really starts at
    // column 12 before the pointer positions are tested.
    ASSERT_EQ(form->StartColumn(), 12);
    EXPECT_EQ(form->ColumnAt(line, 2), 12);
    // Three character widths to the right of the first visible column gives 12 + 3 = 15, which
    // lies in the second field. Without the scroll offset it would be column 4, in the first
    // field.
    EXPECT_EQ(form->ColumnAt(line, 3 * column + 2), 15);
}

TEST_F(Fixture, CloseAllClosesEveryWindowAndDeletesItsFiles)
{
    ReportOptions request;
    QStringList files;
    for (int i = 0; i < 2; ++i) {
        ReportForm* form = Filled(request, 5, 40, true);
        // Each linked report owns two files, so four names are collected while the forms still
        // exist.
        files << form->TempFileName() << form->IndexFileName();
        ASSERT_TRUE(form->Completed(true));
    }
    EXPECT_EQ(Windows().size(), 2);
    MReports::ReportsCloseAll();
    Flush();
    EXPECT_TRUE(Windows().isEmpty());
    for (const QString& file : files)
        EXPECT_FALSE(QFile::exists(file)) << qPrintable(file);
}
