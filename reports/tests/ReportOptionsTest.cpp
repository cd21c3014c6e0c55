/*
 * Checks report requests and the dialog that asks for them, from a bare ReportOptions up to a
 * whole GetOptions and ReportFinished cycle. The first two tests need only the request object; the
 * others use Fixture, whose log, recording main window and scripted user interface let them see
 * every mode switch, pointer change and message. Dialog tests pass a request to FrameSelect,
 * change controls by object name or number, click CmdOK and then read the same request, because
 * the form writes its answers back into it. Tests that go through GetOptions queue the operator's
 * answer first where a dialog is expected.
 */
#include "reports/ReportOptions.h"
#include "reports/ReportOptionsForm.h"
#include "testsupport/WindowLayout.h"
#include "reports/tests/ReportsFixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "platform/Twips.h"

using ReportsTest::Fixture;

namespace {

// More than one button may carry the same name, so the search takes the first one the dialog would
// show. isVisibleTo is used because it gives the right answer even while the dialog itself has not
// been shown, when isVisible would be false for every child.
QPushButton* Button(QDialog& dialog, const QString& name)
{
    for (QPushButton* b : dialog.findChildren<QPushButton*>(name))
        if (b->isVisibleTo(&dialog))
            return b;
    return nullptr;
}

}  // namespace

TEST(ReportOptionsProperties, IndexedListsGrowIgnoreExtraAndMarkOptions)
{
    // Setting heading 3 on an empty list makes the count 3 and leaves 1 and 2 blank. Reading past
    // the end, as with 9, gives an empty text and no failure.
    ReportOptions request;
    request.sHeading(3, QStringLiteral("third"));
    EXPECT_EQ(request.iHeadingCount(), 3);
    EXPECT_EQ(request.sHeading(2), QString());
    EXPECT_EQ(request.sHeading(9), QString());

    // Check box 5 and option button 4 lie past the last usable numbers, so both texts are dropped:
    // the counts stay 0, the value set for box 5 reads back as false, and the request still counts
    // as having no options.
    request.sOptionCheckBoxText(5, QStringLiteral("fifth"));
    request.sOptionButtonText(4, QStringLiteral("fourth"));
    request.bOptionCheckBoxValue(5, true);
    EXPECT_EQ(request.iOptionCheckBoxCount(), 0);
    EXPECT_EQ(request.iOptionButtonCount(), 0);
    EXPECT_FALSE(request.bOptionCheckBoxValue(5));
    EXPECT_FALSE(request.OptionsGiven());
    EXPECT_EQ(request.iBandsModes(1), 0);

    // Number 2 is in range, so it is stored, and the count becomes 2 although button 1 has no
    // text.
    request.sOptionButtonText(2, QStringLiteral("second"));
    EXPECT_TRUE(request.OptionsGiven());
    EXPECT_EQ(request.iOptionButtonCount(), 2);
    // Reset empties the lists and also puts the plain fields back to their defaults, which other
    // tests here depend on, such as log mode 12 and last band button 14.
    request.ResetOptions();
    EXPECT_EQ(request.iHeadingCount(), 0);
    EXPECT_EQ(request.sTitlePrefix, QStringLiteral("Creating"));
    EXPECT_EQ(request.iSetLogMode, 12);
    EXPECT_EQ(request.iLastBandMode, 14);
    EXPECT_TRUE(request.bCreateScreen);
}

TEST(ReportOptionsQuery, SortIsAddedOnlyWhenTheTextHasNone)
{
    const struct {
        const char* sql;
        const char* sort;
        // The text expected after the fixed join, with its leading space. A sort by call also gets
        // [When] as second key, and "none" or an empty sort adds nothing.
        const char* tail;
    } cases[] = {
        {"WHERE Call='X' order BY Date", "CALL", " WHERE Call='X' order BY Date"},
        {"", "reverse", " ORDER BY [When] DESC"},
        {"", "Call", " ORDER BY [Call], [When]"},
        {"WHERE Mode='CW'", "", " WHERE Mode='CW'"},
        {"", "none", ""},
        {"", "Date", " ORDER BY [When]"},
    };
    // The first case has its own ORDER BY in mixed case, so the search for it must ignore case;
    // otherwise the "CALL" sort would be appended as a second clause.
    for (const auto& c : cases) {
        ReportOptions request;
        request.sSourceSQL = QString::fromLatin1(c.sql);
        request.sSourceSortBy = QString::fromLatin1(c.sort);
        const QString query = request.SourceQuery();
        // The prefix has to match before mid() cuts it off by length, or the comparison below
        // would look at an arbitrary piece of the query.
        ASSERT_TRUE(query.startsWith(LogSQL::FourTableJoin())) << c.sql;
        EXPECT_EQ(query.mid(LogSQL::FourTableJoin().size()), QString::fromLatin1(c.tail)) << c.sql << " / " << c.sort;
    }
}

TEST_F(Fixture, DialogShowsOnlyThePartsAsked)
{
    const struct {
        bool source, bands, options, destination;
    } cases[] = {
        {false, false, false, true}, {true, false, true, false}, {true, true, true, true}, {false, true, false, false},
        {true, false, true, true},  // the award totals: entries, options, destination
    };
    // The form is never shown in this loop; FrameSelect alone must decide which frames are visible
    // and lay them out.
    for (const auto& c : cases) {
        ReportOptions request;
        request.bGetSource = c.source;
        request.bGetBandsModes = c.bands;
        request.bGetDestination = c.destination;
        // There is no flag for the options frame: giving at least one option text is what makes it
        // appear.
        if (c.options) {
            request.sOptionCheckBoxText(1, QStringLiteral("Display data using Excel"));
            request.sOptionCheckBoxText(2, QStringLiteral("Include LoTW confirmations"));
            request.sOptionCheckBoxText(3, QStringLiteral("Show QSL card and LoTW totals"));
        }
        ReportOptionsForm form;
        form.FrameSelect(request);
        // Whatever is shown, the buttons included, lies inside the dialog and can be read.
        EXPECT_EQ(TestSupport::LayoutFaults(&form), QStringList());
        auto shown = [&](const char* name) { return form.findChild<QWidget*>(QString::fromLatin1(name))->isVisibleTo(&form); };
        EXPECT_EQ(shown("FrameSource"), c.source);
        EXPECT_EQ(shown("FrameBandsModes"), c.bands);
        EXPECT_EQ(shown("FrameOptions"), c.options);
        EXPECT_EQ(shown("FrameDestination"), c.destination);
        // The separate button row stands in only when the destination frame is hidden, so exactly
        // one of the two is present in each case.
        EXPECT_EQ(shown("FrameButtons"), !c.destination);
    }
}

TEST_F(Fixture, DialogStoresBandsModesAndOptions)
{
    ReportOptions request;
    request.bGetBandsModes = true;
    // The selection is a bit mask in which button n has the value 2^(n-1), so 7 = 1 + 2 + 4 checks
    // buttons 1, 2 and 3.
    request.lBandsModesSelected = 7;
    request.sOptionCheckBoxText(1, QStringLiteral("one"));
    request.sOptionButtonText(1, QStringLiteral("first"));
    request.sOptionButtonText(2, QStringLiteral("second"));
    request.bOptionButtonValue(1, true);
    ReportOptionsForm form;
    form.FrameSelect(request);
    EXPECT_TRUE(form.BandMode(1)->isChecked() && form.BandMode(2)->isChecked() && form.BandMode(3)->isChecked());
    EXPECT_FALSE(form.BandMode(4)->isChecked());
    // iLastBandMode keeps its default of 14 here, which makes 14 the last button shown and 15 the
    // first one hidden.
    EXPECT_TRUE(form.BandMode(14)->isVisibleTo(&form));
    EXPECT_FALSE(form.BandMode(15)->isVisibleTo(&form));
    // Kept for the end of the test, where a request with 24 buttons must give a wider frame.
    const int narrow = form.findChild<QWidget*>(QStringLiteral("FrameBandsModes"))->width();

    form.BandMode(1)->setChecked(false);
    form.BandMode(2)->setChecked(false);
    form.BandMode(9)->setChecked(true);
    form.OptionCheckBox(1)->setChecked(true);
    form.OptionButton(2)->setChecked(true);
    // Until this click the changes exist only in the controls; OK copies them into the request.
    Button(form, QStringLiteral("CmdOK"))->click();
    EXPECT_TRUE(form.bOKFlag);
    EXPECT_EQ(request.iBandsModesCount(), 2);
    // The chosen numbers are listed in ascending order from index 1: button 3 was left on from the
    // mask, and 9 was added.
    EXPECT_EQ(request.iBandsModes(1), 3);
    EXPECT_EQ(request.iBandsModes(2), 9);
    // Button 3 gives 4 and button 9 gives 256, together 260.
    EXPECT_EQ(request.lBandsModesSelected, 260);
    EXPECT_TRUE(request.bOptionCheckBoxValue(1));
    // Turning on option button 2 turned off button 1, and both changes must reach the request, not
    // only the new choice.
    EXPECT_FALSE(request.bOptionButtonValue(1));
    EXPECT_TRUE(request.bOptionButtonValue(2));

    ReportOptions wide;
    wide.bGetBandsModes = true;
    wide.iLastBandMode = 24;
    ReportOptionsForm all;
    all.FrameSelect(wide);
    EXPECT_TRUE(all.BandMode(24)->isVisibleTo(&all));
    EXPECT_GT(all.findChild<QWidget*>(QStringLiteral("FrameBandsModes"))->width(), narrow);
}

TEST_F(Fixture, DialogRefusesNoDestinationAndNoBand)
{
    ReportOptions request;
    request.bGetDestination = true;
    request.bGetBandsModes = true;
    // Band 1 is already chosen, so the first click can fail on the destination alone.
    request.lBandsModesSelected = 1;
    ReportOptionsForm form;
    form.FrameSelect(request);
    // The form has to be really shown here, since the test then checks that a refused OK leaves it
    // open.
    form.show();
    form.findChild<QCheckBox*>(QStringLiteral("Screen"))->setChecked(false);
    Button(form, QStringLiteral("CmdOK"))->click();
    EXPECT_FALSE(form.bOKFlag);
    EXPECT_TRUE(form.isVisible());
    // Calling last() on an empty list is invalid, so the test stops here if no message was
    // recorded.
    ASSERT_FALSE(scope.ui.Records().isEmpty());
    EXPECT_EQ(scope.ui.Records().last().text, QStringLiteral(" No destination selected!"));
    EXPECT_EQ(scope.ui.Records().last().title, QStringLiteral("Destination"));

    form.findChild<QCheckBox*>(QStringLiteral("Printer"))->setChecked(true);
    // With the printer ticked the destination now passes, and removing the only band makes the
    // second check the one that refuses.
    form.BandMode(1)->setChecked(false);
    Button(form, QStringLiteral("CmdOK"))->click();
    EXPECT_FALSE(form.bOKFlag);
    EXPECT_EQ(scope.ui.Records().last().text, QStringLiteral("No modes/bands selected!"));
    // A refused OK still stores what the controls hold: the printer choice and the empty band mask
    // are in the request although bOKFlag is false.
    EXPECT_TRUE(request.bCreatePrinter);
    EXPECT_FALSE(request.bCreateScreen);
    EXPECT_EQ(request.lBandsModesSelected, 0);
}

TEST_F(Fixture, EmptyMainSelectionOffersOnlyAllEntries)
{
    NewLog();
    ReportOptions request;
    request.bGetSource = true;
    // 4 asks for the main window's selection and 2 for all entries. A new log has no selection to
    // offer, so the form must move the choice to AllRecords, and OK then stores 2.
    request.iRecordsSelect = 4;
    ReportOptionsForm form;
    form.FrameSelect(request);
    EXPECT_FALSE(form.findChild<QRadioButton*>(QStringLiteral("SelectedRecords"))->isEnabled());
    EXPECT_TRUE(form.findChild<QRadioButton*>(QStringLiteral("AllRecords"))->isChecked());
    Button(form, QStringLiteral("CmdOK"))->click();
    EXPECT_EQ(request.iRecordsSelect, 2);
}

TEST_F(Fixture, RequestWithoutQuestionsShowsNoDialog)
{
    NewLog();
    Save(Qso(QStringLiteral("QA1AA"), QStringLiteral("01/02/24"), QStringLiteral("1200"), QStringLiteral("14.025"), QStringLiteral("CW")));
    ReportOptions request;
    request.sTitle = QStringLiteral("Display/Short");
    request.iRecordsSelect = 2;
    // This text is out of range and is dropped, so it must not count as a question that brings up
    // the dialog.
    request.sOptionCheckBoxText(5, QStringLiteral("ignored"));
    // Forgets what the window recorded during the setup, so the lists checked below hold only what
    // the request caused.
    main.Clear();
    std::shared_ptr<LogRecords> records;
    ASSERT_TRUE(request.GetOptions(records));
    EXPECT_TRUE(scope.ui.Records().isEmpty());
    ASSERT_TRUE(records);
    EXPECT_FALSE(records->IsEOF());
    // The default iSetLogMode of 12 is applied as soon as the entries are ready.
    EXPECT_EQ(main.modes, QList<int>{12});
    EXPECT_TRUE(main.Commented(QStringLiteral("Creating Display/Short..."), 0));
    EXPECT_EQ(main.pointers, QList<int>{11});
    // Finishing switches the window out of report mode and sets the pointer back to 0, so the two
    // calls belong together.
    EXPECT_TRUE(request.ReportFinished(records));
    EXPECT_EQ(main.modes, (QList<int>{12, 4}));
    EXPECT_EQ(main.pointers.last(), 0);
}

TEST_F(Fixture, EmptySelectionSaysNoEntriesAndAddingResumes)
{
    NewLog();
    // The mode before the request decides the one switched to afterwards: starting from 9 the
    // window goes to 10, where the test above ends with 4.
    main.mode = 9;
    ReportOptions request;
    request.iRecordsSelect = 2;
    request.sSourceSQL = QStringLiteral("WHERE Call='NOBODY'");
    std::shared_ptr<LogRecords> records;
    // A valid query that finds nothing counts as a failure. GetOptions has already switched to
    // mode 12 by then and must undo that itself, as ReportFinished is not called here.
    EXPECT_FALSE(request.GetOptions(records));
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].text, QStringLiteral("No entries found."));
    EXPECT_EQ(scope.ui.Records()[0].title, QStringLiteral("Display"));
    EXPECT_EQ(main.modes, (QList<int>{12, 10}));
}

TEST_F(Fixture, CancelledDialogLeavesTheMainWindowAlone)
{
    NewLog();
    ReportOptions request;
    request.bGetDestination = true;
    // Queues the cancel in advance, since GetOptions runs the dialog and returns only when it has
    // been answered.
    scope.ui.PushCancel();
    main.Clear();
    std::shared_ptr<LogRecords> records;
    EXPECT_FALSE(request.GetOptions(records));
    // ReportFinished must cope with a request that never started: it resets the pointer but
    // switches no mode, because none was switched before.
    EXPECT_TRUE(request.ReportFinished(records));
    EXPECT_TRUE(main.modes.isEmpty());
    EXPECT_EQ(main.pointers, QList<int>{0});
}

TEST_F(Fixture, CurrentSelectionReturnsToTheEntryShownBefore)
{
    NewLog();
    for (const char* call : {"QA1AA", "QA2BB", "QA3CC"})
        Save(Qso(QString::fromLatin1(call), QStringLiteral("01/02/24"), QStringLiteral("1200"), QStringLiteral("14.025"), QStringLiteral("CW")));
    // A reference to the shared main selection, so the assignment below replaces the selection the
    // request will find.
    auto& selection = TavoDB::Get().oMainSelection;
    selection = std::make_shared<LogRecords>();
    ASSERT_TRUE(selection->SelectRecordsAll(&Db(), LogRecords::SelectDynaset));
    // The selection starts at entry 1, and one step puts it on 2, a place that neither end of the
    // list could give by accident.
    selection->MoveNext();
    ASSERT_EQ(selection->lRecordCurrent, 2);

    ReportOptions request;
    request.iRecordsSelect = 4;
    std::shared_ptr<LogRecords> records;
    ASSERT_TRUE(request.GetOptions(records));
    // The report gets the very same object and not a copy, so reading it moves the main window's
    // own position.
    EXPECT_EQ(records, selection);
    while (!records->IsEOF())
        records->MoveNext();
    // After the loop the position is past the last entry; ReportFinished has to bring it back to 2
    // and scroll the window there.
    request.ReportFinished(records);
    EXPECT_EQ(selection->lRecordCurrent, 2);
    EXPECT_EQ(main.scrolls, QList<int32_t>{2});
}

TEST_F(Fixture, SelectionFailureIsReported)
{
    NewLog();
    ReportOptions request;
    request.iRecordsSelect = 2;
    // The unclosed bracket makes the query itself fail, unlike a query that merely finds no
    // entries.
    request.sSourceSQL = QStringLiteral("WHERE (");
    std::shared_ptr<LogRecords> records;
    EXPECT_FALSE(request.GetOptions(records));
    EXPECT_FALSE(scope.ui.Records().isEmpty());
}

TEST_F(Fixture, OptionButtonsSitFurtherApartFromTheBoxes)
{
    ReportOptions request;
    // All four boxes are filled so that box 4 stands directly above button 1, which the gap
    // measured below relies on.
    for (int i = 1; i <= 4; ++i)
        request.sOptionCheckBoxText(i, QStringLiteral("Box %1").arg(i));
    for (int i = 1; i <= 3; ++i)
        request.sOptionButtonText(i, QStringLiteral("Button %1 with a caption wider than the frame was designed").arg(i));
    ReportOptionsForm form;
    form.FrameSelect(request);
    const int boxStep = form.OptionCheckBox(2)->y() - form.OptionCheckBox(1)->y();
    EXPECT_NEAR(form.OptionButton(2)->y() - form.OptionButton(1)->y(), boxStep, 1);
    // The first button follows the last box by one normal step plus 75 twips. Converting twips
    // rounds to whole pixels, hence the tolerance of 1.
    EXPECT_NEAR(form.OptionButton(1)->y() - form.OptionCheckBox(4)->y(), boxStep + Twips::ToPixelsY(75), 1);  // whole pixels
    EXPECT_TRUE(form.OptionButton(3)->isVisibleTo(&form));
    // The widest caption sets the frame's width.
    const QFontMetrics metrics(form.font());
    EXPECT_GE(form.OptionButton(1)->width(), metrics.horizontalAdvance(request.sOptionButtonText(1)));
}

TEST_F(Fixture, UnattendedAnswerChecksNamedControlsAndRefusesOthers)
{
    NewLog();
    Save(Qso(QStringLiteral("QA1AA"), QStringLiteral("01/02/24"), QStringLiteral("1200"), QStringLiteral("14.025"), QStringLiteral("CW")));
    const struct {
        const char* answer;
        bool given;
        int button;  // the option button left on
    } cases[] = {
        {"OptionButton3", true, 3},
        {" AllRecords , OptionButton2 ", true, 2},
        {"OptionButton4", false, 0},    // not shown
        {"FrameSource", false, 0},      // not a control to check
        {"Option Button2", false, 0},
    };
    for (const auto& c : cases) {
        ReportOptions request;
        request.bGetSource = true;
        request.iRecordsSelect = 2;
        for (int i = 1; i <= 3; ++i)
            request.sOptionButtonText(i, QStringLiteral("Button %1").arg(i));
        // Button 1 starts on, so a case that ends with 2 or 3 proves that the answer moved the
        // choice.
        request.bOptionButtonValue(1, true);
        // The scripted answer is a comma-separated list of control names. Spaces around a name are
        // ignored, but one inside it, as in "Option Button2", makes it unknown.
        scope.ui.PushText(QString::fromLatin1(c.answer));
        std::shared_ptr<LogRecords> records;
        EXPECT_EQ(request.GetOptions(records), c.given) << c.answer;
        if (c.given) {
            for (int i = 1; i <= 3; ++i)
                EXPECT_EQ(request.bOptionButtonValue(i), i == c.button) << c.answer << " " << i;
        }
        request.ReportFinished(records);
    }
}
