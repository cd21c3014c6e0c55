// The label options dialog: what it shows from the options, what Save refuses and stores, the stocks of
// the label library, and the combined-labels switch.

#include "core/FontInfo.h"
#include "core/LayoutPageInfo.h"
#include "core/tests/TavoInfoFixture.h"
#include "labels/LabelsEnv.h"
#include "layouts/LayoutServer.h"
#include "platform/Dao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Gives each test of the label options dialog a fresh set of options and a program folder of its
// own, so that the library, the mailing queue and the layouts the dialog sees are just those the
// test made. A test prepares files and options first, then builds a LabelsEnv, works its controls
// by object name, and reads the outcome from the message boxes recorded in scope.ui and from
// TavoInfo::Current().
class LabelsEnvTest : public TavoInfoTest {
protected:
    void SetUp() override
    {
        TavoInfoTest::SetUp();
        // The library is looked for in the install folder, so this must point at the test's folder
        // before a dialog is built. A test that never calls WriteLibrary then sees no library at
        // all.
        ProgramOptions::Current().sInstallAreaName = dir.path();
        // The options are reached through a static and outlive a test. Dropping them and reading
        // them again keeps what one test saved out of the next.
        TavoInfo::ResetCurrent();
        TavoInfo::Current().ConfigRead();
        LayoutServer::ResetForTest();
        // Many tests expect exactly one box, so anything recorded during the setup must not count.
        scope.ui.ClearRecords();
    }
    void TearDown() override
    {
        // The layout server and the options are shared by the whole test program, so both are
        // dropped here, before the base class finishes, rather than left for whichever test runs
        // next.
        LayoutServer::ResetForTest();
        TavoInfo::ResetCurrent();
        TavoInfoTest::TearDown();
    }

    // Finds a control by object name. The two sheet pages use the same names, so their controls
    // are told apart by the "index" property, 1 for the QSL sheet and 2 for the mailing sheet.
    // Index 0 takes the first match whatever its property says, which suits controls that exist
    // once.
    template <class T>
    static T* Find(QWidget& dialog, const char* name, int index = 0)
    {
        for (T* w : dialog.findChildren<T*>(QString::fromLatin1(name)))
            if (index == 0 || w->property("index").toInt() == index)
                return w;
        // ADD_FAILURE and not an ASSERT macro, because those return without a value and cannot be
        // used in a function that returns a pointer.
        ADD_FAILURE() << "no control " << name << index;
        return nullptr;
    }
    static QLineEdit* Box(QWidget& d, const char* name, int i = 0) { return Find<QLineEdit>(d, name, i); }
    static QRadioButton* Option(QWidget& d, const char* name, int i) { return Find<QRadioButton>(d, name, i); }
    static QComboBox* List(QWidget& d, const char* name, int i) { return Find<QComboBox>(d, name, i); }

    // The eight sheet values of a page, across then down.
    static QStringList Values(QWidget& d, int i)
    {
        QStringList values;
        // The order is fixed, since tests compare whole lists and also pick single entries: [0] is
        // the number of labels in a row, [3] the page width.
        for (const char* name : {"HCount", "HSpacing", "HMargin", "HPage", "VCount", "VSpacing", "VMargin", "VPage"})
            values << Box(d, name, i)->text();
        return values;
    }
    // Picks a list entry as a user would. Changing the index from code does not make a QComboBox
    // emit activated, so the signal is sent by hand; without it a handler connected to that signal
    // would not run.
    static void Choose(QComboBox* list, const QString& text)
    {
        const int row = list->findText(text);
        // A missing entry leaves only this helper, not the test that called it, so later checks of
        // that test still run and may fail too.
        ASSERT_GE(row, 0) << text.toStdString();
        list->setCurrentIndex(row);
        emit list->activated(row);
    }

    QString LibraryPath() const { return dir.path() + QStringLiteral("/Labels.ini"); }
    // Writes one file line for each list entry, so the place of an entry in the list, counted from
    // 1, is the line number an error box names.
    void WriteLibrary(const QStringList& lines) const
    {
        TestSupport::WriteBytes(LibraryPath(), lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    }
    // Stores a layout that has a name and nothing else set, which is enough for the dialog to list
    // it. Call it before the dialog is built, so that the list is filled with it.
    void AddLayout(const QString& name)
    {
        ASSERT_TRUE(LayoutServer::Get().LayoutDBOpen());
        auto rs = LayoutServer::Get().LayoutDBGetRecordset(QString(), 1, false);
        LayoutHeader header;
        header.sLayoutName = name;
        ASSERT_TRUE(LayoutServer::Get().LayoutDBAddHeaderRecord(header, *rs));
    }
};

TEST_F(LabelsEnvTest, DefaultOptionsShowOnBothSheetPages)
{
    LabelsEnv dialog;
    EXPECT_EQ(dialog.windowTitle(), " QSL Labels Page Layout");
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(Values(dialog, i), QStringList({"2", "3.5", "0.5", "8.5", "7", "1.35", "0.5", "11"}));
        EXPECT_TRUE(Option(dialog, "OptionInches", i)->isChecked());
        EXPECT_TRUE(Option(dialog, "OptionPortrait", i)->isChecked());
        EXPECT_TRUE(Option(dialog, "OptionLabelStandard", i)->isChecked());
        EXPECT_EQ(List(dialog, "LayoutNames", i)->currentText(), "(None)");
        EXPECT_EQ(Box(dialog, "LabelFont", i)->text(), "Arial 9");
        // No library in the install folder.
        EXPECT_EQ(List(dialog, "LabelNames", i)->count(), 1);
        EXPECT_EQ(List(dialog, "LabelNames", i)->itemText(0), "(Library empty)");
    }
    for (const char* name : {"DontUpdateQSLSent", "DontPromptForStart", "AddCallSign", "Combine"})
        EXPECT_FALSE(Find<QCheckBox>(dialog, name)->isChecked()) << name;
    EXPECT_TRUE(scope.ui.Records().isEmpty());

    dialog.ShowFrame(2);
    EXPECT_EQ(dialog.windowTitle(), " Mailing Labels Page Layout");
    // Tabs count from 0 and frames from 1, so tab 2 is frame 3, the page of general options.
    // Turning the tab directly must change the title just as ShowFrame does.
    dialog.findChild<QTabWidget*>("TabStrip")->setCurrentIndex(2);
    EXPECT_EQ(dialog.windowTitle(), " Label Options");
    EXPECT_EQ(dialog.ShownFrame(), 3);
    // The options page has no layout list of its own, so the name is empty here. A sheet page with
    // no layout chosen gives "(None)" instead.
    EXPECT_EQ(dialog.GetLayoutName(), "");
}

// The dialog saves the values it shows, and values typed with the locale's decimal mark, in every locale.
TEST_F(LabelsEnvTest, SaveTakesItsOwnValuesInEveryLocale)
{
    // The first five locales write a decimal comma and C writes a point, yet "0,75" has to be
    // accepted in all six.
    for (const char* name : {"fr_FR", "ru_RU", "pl_PL", "de_DE", "tr_TR", "C"}) {
        SCOPED_TRACE(name);
        scope.ui.ClearRecords();
        // Set before the dialog is built, so that the numbers it puts in its boxes and the ones it
        // reads back on Save go through the same locale.
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        {
            LabelsEnv dialog;
            Box(dialog, "VMargin", 2)->setText("0,75");
            dialog.SaveClick();
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        }
        // The default locale belongs to the whole program. The block above has no ASSERT that
        // could leave the test early, so a failed check still gets here.
        QLocale::setDefault(QLocale::c());
        EXPECT_TRUE(scope.ui.Records().isEmpty()) << scope.ui.Texts().join('|').toStdString();
        // Nobody typed in this page: 3.5 was shown by the dialog and read back by Save. A mix-up
        // of decimal marks between the two would refuse the value or change it.
        EXPECT_EQ(TavoInfo::Current().oLayoutPageInfo(1).xHSpace, 3.5f);
        EXPECT_EQ(TavoInfo::Current().oLayoutPageInfo(1).xVSpace, 1.35f);
        EXPECT_EQ(TavoInfo::Current().oLayoutPageInfo(2).xVMargin, 0.75f);
    }
}

TEST_F(LabelsEnvTest, SaveRefusesABadValueOnTheSheetPageThatHoldsIt)
{
    struct Case {
        int page;
        const char* box;
        const char* text;
        bool cm;
        const char* message;
    };
    // The numbers lie just outside a limit, and text that is no number gets the same range
    // message. The upper limits of margins and page sizes follow the unit: a margin ends at 10
    // inches or 25 cm, a page side at 100 inches or 250 cm. So 101 is refused as a page width in
    // inches, while in centimetres it takes 251.
    const Case cases[] = {
        {1, "HCount", "11", false, "Labels per row must be 1 - 10."},
        {1, "HCount", "0", false, "Labels per row must be 1 - 10."},
        {1, "HCount", "two", false, "Labels per row must be 1 - 10."},
        {1, "VCount", "1001", false, "Labels per column must be 1 - 1000."},
        {1, "HSpacing", "10.5", false, "Distance between left edges of labels must be 0 to 10."},
        {2, "VSpacing", "-1", false, "Distance between top edges of labels must be 0 to 10."},
        {1, "HMargin", "25.5", true, "Left margin must be 0 to 25."},
        {2, "VMargin", "11", false, "Top margin must be 0 to 10."},
        {2, "HPage", "101", false, "Page width must be 1 to 100."},
        {2, "HPage", "251", true, "Page width must be 1 to 250."},
        {1, "VPage", "0.5", false, "Page height must be 1 to 100."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + "=" + c.text);
        LabelsEnv dialog;
        // Starts on the options page, which holds none of the bad values, so the check of
        // ShownFrame below proves that Save itself turned to the right sheet.
        dialog.ShowFrame(3);
        if (c.cm) {
            Option(dialog, "OptionCM", c.page)->setChecked(true);
            // Both page sides get a valid size before the bad value is typed. The other way round,
            // the 21 would overwrite the 251 of the page width case.
            for (const char* name : {"HPage", "VPage"})
                Box(dialog, name, c.page)->setText(QStringLiteral("21"));
        }
        Box(dialog, c.box, c.page)->setText(QString::fromLatin1(c.text));
        scope.ui.ClearRecords();
        dialog.SaveClick();
        // Exactly one box, as Save stops at the bad value. This is an ASSERT because the lines
        // below read the first record, which must exist.
        ASSERT_EQ(scope.ui.Records().size(), 1);
        EXPECT_EQ(scope.ui.Records()[0].text, c.message);
        EXPECT_EQ(scope.ui.Records()[0].title, "Label Setup");
        EXPECT_EQ(scope.ui.Records()[0].style, 48);
        EXPECT_EQ(dialog.ShownFrame(), c.page);
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
    // Nothing was stored and no option file written.
    EXPECT_EQ(TavoInfo::Current().oLayoutPageInfo(1).iHCount, 2);
    EXPECT_FALSE(QFile::exists(Path()));
}

TEST_F(LabelsEnvTest, CustomOptionWithoutALayoutIsRefused)
{
    LabelsEnv dialog;
    // Only the button is set and the layout list stays at "(None)", a state that choosing from the
    // list would not give. The dialog opens on page 1, so Save also has to turn to page 2.
    Option(dialog, "OptionLabelCustom", 2)->setChecked(true);
    dialog.SaveClick();
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].text, "\"Use Custom Layout\" set but no custom layout selected.");
    EXPECT_EQ(dialog.ShownFrame(), 2);
}

TEST_F(LabelsEnvTest, SaveStoresBothSheetsAndTheSwitchesAndWritesTheOptionFile)
{
    LabelsEnv dialog;
    // Values that lie exactly on a limit must pass: 10 across, 1000 down, a spacing of 0. They are
    // the counterpart of the 11, 1001 and -1 that Save refuses.
    Box(dialog, "HCount", 1)->setText("10");
    Box(dialog, "VCount", 1)->setText("1000");
    Box(dialog, "HSpacing", 1)->setText("0");
    Box(dialog, "HMargin", 1)->setText("3,5");
    // Centimetres are what make the 250 and the 25 below valid, since in inches the limits are 100
    // and 10. The QSL page stays in inches, which shows that each sheet keeps its own unit.
    Option(dialog, "OptionCM", 2)->setChecked(true);
    Option(dialog, "OptionLandscape", 2)->setChecked(true);
    Box(dialog, "HPage", 2)->setText("250");
    Box(dialog, "VPage", 2)->setText("29.7");
    Box(dialog, "HMargin", 2)->setText("25");
    Box(dialog, "LabelFont", 2)->setText("Courier New 10/Bold");
    Find<QCheckBox>(dialog, "DontPromptForStart")->setChecked(true);
    Find<QCheckBox>(dialog, "AddCallSign")->setChecked(true);
    dialog.SaveClick();
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << scope.ui.Texts().join('|').toStdString();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    TavoInfo& o = TavoInfo::Current();
    const LayoutPageInfo& qsl = o.oLayoutPageInfo(1);
    EXPECT_EQ(qsl.iHCount, 10);
    EXPECT_EQ(qsl.iVCount, 1000);
    EXPECT_EQ(qsl.xHSpace, 0.0f);
    EXPECT_EQ(qsl.xHMargin, 3.5f);
    EXPECT_TRUE(qsl.bUseInches);
    const LayoutPageInfo& mail = o.oLayoutPageInfo(2);
    EXPECT_FALSE(mail.bUseInches);
    EXPECT_TRUE(mail.bLandscape);
    EXPECT_EQ(mail.xHPage, 250.0f);
    EXPECT_EQ(mail.xHMargin, 25.0f);
    EXPECT_EQ(mail.oStandardFont->InfoToString(), "Courier New 10/Bold");
    // The "Dont" boxes are stored the other way round: the ticked DontPromptForStart gives false
    // here, and the unticked DontUpdateQSLSent gives true for bLabelUpdateQSLSent below.
    EXPECT_FALSE(o.bLabelPromptForStart);
    EXPECT_TRUE(o.bLabelAddCallSign);
    EXPECT_TRUE(o.bLabelUpdateQSLSent);
    // The two sheets share one section and differ by key, LabelHCount for the QSL sheet and
    // LabelMailHPage for the mailing sheet. The margin typed as 3,5 is written with a point
    // whatever was typed.
    const QStringList section = Section(FileLines(), QStringLiteral("QSO and Mailing Labels"));
    for (const char* line : {"LabelHCount=10", "LabelHMargin=3.5", "LabelMailInches=False", "LabelMailLandscape=True",
                             "LabelMailHPage=250", "LabelPromptForStart=False", "LabelAddCallSign=True"})
        EXPECT_TRUE(section.contains(QString::fromLatin1(line))) << line << " in " << section.join('|').toStdString();
}

TEST_F(LabelsEnvTest, ChoosingAStockFillsThePageFromTheLibrary)
{
    // Mixes the forms a library may hold: a comment, a blank line, keys in either case, a key
    // parted from its value by a blank instead of "=", decimal commas, and a section name that
    // comes twice in different case.
    WriteLibrary({"; stocks for tests",
                  "[Inch Stock]",
                  "LABELFONTNAME=Times New Roman",
                  "LabelFontSize 11",
                  "LABELFONTBOLD=1",
                  "LABELINCHES=TRUE",
                  "LABELHCOUNT=3",
                  "LABELHSPACE=2,75",
                  "LABELHMARGIN=0.19",
                  "LABELHPAGE=8,5",
                  "LABELVCOUNT=10",
                  "LABELVSPACE=1",
                  "LABELVMARGIN=0.5",
                  "LABELVPAGE=11",
                  "",
                  "[A Metric Stock]",
                  "Columns 3",
                  "LABELHCOUNT=2",
                  "LABELVCOUNT=8",
                  "[a metric stock]",
                  "LABELVCOUNT=9",
                  "LABELHPAGE=21"});
    LabelsEnv dialog;
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << "only the chosen stock's lines are checked";
    QComboBox* stocks = List(dialog, "LabelNames", 2);
    QStringList names;
    for (int r = 0; r < stocks->count(); ++r)
        names << stocks->itemText(r);
    // Sorted without regard to case, not in file order. The two spellings of one name both stay in
    // the list, although choosing either applies both sections.
    EXPECT_EQ(names, QStringList({"A Metric Stock", "a metric stock", "Inch Stock"}));

    // Landscape is set first so that the portrait check below proves something: choosing a stock
    // puts the page back to portrait.
    Option(dialog, "OptionLandscape", 2)->setChecked(true);
    Choose(stocks, "Inch Stock");
    // The comma in LABELHSPACE=2,75 is taken as a decimal mark and gives 2.75, while
    // LABELHPAGE=8,5 gives 8. The two keys are not read in the same way.
    EXPECT_EQ(Values(dialog, 2), QStringList({"3", "2.75", "0.19", "8", "10", "1", "0.5", "11"}));
    EXPECT_TRUE(Option(dialog, "OptionInches", 2)->isChecked());
    EXPECT_TRUE(Option(dialog, "OptionPortrait", 2)->isChecked());
    EXPECT_EQ(Box(dialog, "LabelFont", 2)->text(), "Times New Roman 11/Bold");
    EXPECT_EQ(Values(dialog, 1)[0], "2") << "the other page is untouched";
    EXPECT_TRUE(scope.ui.Records().isEmpty());

    // Both sections of one name apply, in file order; the unknown key is reported with its line.
    Choose(stocks, "a metric stock");
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].title, "Library File");
    EXPECT_EQ(scope.ui.Records()[0].text, "Bad line in library file " + LibraryPath() + ".\r\nLine # 17: Columns 3.");
    // The second section overrides the first, so the 8 down becomes 9, while the 2 across stays.
    // Values neither section names become 0 instead of keeping those of the stock chosen before,
    // and the missing LABELINCHES means centimetres.
    EXPECT_EQ(Values(dialog, 2), QStringList({"2", "0", "0", "21", "9", "0", "0", "0"}));
    EXPECT_TRUE(Option(dialog, "OptionCM", 2)->isChecked());
    EXPECT_EQ(Box(dialog, "LabelFont", 2)->text(), "Times New Roman 11/Bold") << "a stock without a font keeps it";
    EXPECT_EQ(TavoInfo::Current().oLayoutPageInfo(2).iHCount, 2) << "nothing stored before Save";
}

TEST_F(LabelsEnvTest, LibraryFlagsAndCountsReadAsNumbers)
{
    struct Case {
        const char* line;
        bool inches;
    };
    // The word "true" counts as set besides the number 1, and "no" counts as not set. The last
    // case has no LABELINCHES line at all, which also gives centimetres.
    for (const Case& c : {Case{"LABELINCHES=1", true}, Case{"LABELINCHES=true", true}, Case{"LABELINCHES=0", false},
                          Case{"LABELINCHES=no", false}, Case{"LABELHCOUNT=2", false}}) {
        SCOPED_TRACE(c.line);
        WriteLibrary({"[S]", QString::fromLatin1(c.line)});
        LabelsEnv dialog;
        Choose(List(dialog, "LabelNames", 1), "S");
        EXPECT_EQ(Option(dialog, "OptionInches", 1)->isChecked(), c.inches);
    }

    // A count beyond 16 bits is a read failure: nothing changes.
    WriteLibrary({"[S]", "LABELHCOUNT=40000"});
    LabelsEnv dialog;
    scope.ui.ClearRecords();
    Choose(List(dialog, "LabelNames", 1), "S");
    ASSERT_EQ(scope.ui.Records().size(), 1);
    // Counts are signed 16-bit numbers, so the largest is 32767 and 40000 overflows. The page
    // keeps the 2 it showed before, unlike after an unknown key, where the rest of the stock is
    // still applied.
    EXPECT_EQ(scope.ui.Records()[0].text, "Can't read library file " + LibraryPath() + ".\r\n(6) Overflow.");
    EXPECT_EQ(Values(dialog, 1)[0], "2");
}

TEST_F(LabelsEnvTest, AnEmptyLibraryEntryGivesZeroValuesThatSaveRefuses)
{
    LabelsEnv dialog;
    // The placeholder can be chosen like any stock and acts as one without keys: every number
    // becomes 0 and the unit centimetres.
    Choose(List(dialog, "LabelNames", 1), "(Library empty)");
    EXPECT_EQ(Values(dialog, 1), QStringList({"0", "0", "0", "0", "0", "0", "0", "0"}));
    EXPECT_TRUE(Option(dialog, "OptionCM", 1)->isChecked());
    dialog.SaveClick();
    ASSERT_EQ(scope.ui.Records().size(), 1);
    // The zero page sizes are out of range too, but Save reports only the first bad value it
    // meets.
    EXPECT_EQ(scope.ui.Records()[0].text, "Labels per row must be 1 - 10.");
}

TEST_F(LabelsEnvTest, EveryShippedStockSetsAPageThatSaveAccepts)
{
    // Set before the dialog is built, so that its lists come from the library that ships with the
    // program instead of the test's empty folder.
    ProgramOptions::Current().sInstallAreaName = TestSupport::ShippedDir();
    LabelsEnv dialog;
    QComboBox* stocks = List(dialog, "LabelNames", 1);
    ASSERT_GE(stocks->count(), 6);
    EXPECT_GE(stocks->findText("Letter 2x7 4 x 1.33 in"), 0);
    for (int r = 0; r < stocks->count(); ++r) {
        const QString name = stocks->itemText(r);
        SCOPED_TRACE(name.toStdString());
        Choose(stocks, name);
        dialog.SaveClick();
        // The records are not cleared inside the loop, so this covers the boxes of choosing a
        // stock as well as those of saving it.
        EXPECT_TRUE(scope.ui.Records().isEmpty()) << scope.ui.Texts().join('|').toStdString();
        const LayoutPageInfo& sheet = TavoInfo::Current().oLayoutPageInfo(1);
        // The labels fit on the page.
        EXPECT_LE(sheet.xHMargin + sheet.xHSpace * float(sheet.iHCount - 1), sheet.xHPage);
        // Down the page the full height of each row is counted: 7 rows of 1.33 take 9.31 of an 11
        // inch page and leave 1.69 for the top margin. The 0.01 allows for rounding. Across, the
        // check above counts one step less, so it only proves that the last label starts on the
        // page.
        EXPECT_LE(sheet.xVMargin + sheet.xVSpace * float(sheet.iVCount), sheet.xVPage + 0.01f);
        // Ties the unit to the name: a shipped stock measured in inches has to have a name that
        // begins with "Letter", and no other may.
        EXPECT_EQ(sheet.bUseInches, name.startsWith("Letter"));
    }
    // The loop left the options holding the last stock of the list, so the one with known sizes is
    // chosen and saved again.
    Choose(stocks, "Letter 2x7 4 x 1.33 in");
    dialog.SaveClick();
    const LayoutPageInfo& sheet = TavoInfo::Current().oLayoutPageInfo(1);
    EXPECT_EQ(sheet.iHCount, 2);
    EXPECT_EQ(sheet.iVCount, 7);
    EXPECT_EQ(sheet.xVSpace, 1.33f);
    EXPECT_EQ(sheet.xHPage, 8.5f);
    EXPECT_EQ(sheet.xVPage, 11.0f);
}

TEST_F(LabelsEnvTest, LayoutListFollowsTheLayoutsAndTheOptionButtons)
{
    AddLayout(QStringLiteral("Big QSL"));
    TavoInfo::Current().oLayoutPageInfo(1).sLayoutName = QStringLiteral("Big QSL");
    // A layout name that is stored in the options but not in the layout database. Page 2 must then
    // open as a standard label with "(None)", and without a box.
    TavoInfo::Current().oLayoutPageInfo(2).sLayoutName = QStringLiteral("Gone");
    LabelsEnv dialog;
    EXPECT_TRUE(Option(dialog, "OptionLabelCustom", 1)->isChecked());
    EXPECT_EQ(dialog.GetLayoutName(), "Big QSL");
    EXPECT_TRUE(Option(dialog, "OptionLabelStandard", 2)->isChecked());
    EXPECT_EQ(List(dialog, "LayoutNames", 2)->currentText(), "(None)");

    // The list and the buttons follow each other: choosing a layout sets the custom button, and
    // setting the standard button puts the list back to "(None)".
    Choose(List(dialog, "LayoutNames", 2), "Big QSL");
    EXPECT_TRUE(Option(dialog, "OptionLabelCustom", 2)->isChecked());
    Option(dialog, "OptionLabelStandard", 2)->setChecked(true);
    EXPECT_EQ(List(dialog, "LayoutNames", 2)->currentText(), "(None)");

    // The chooser deleted the layout meanwhile: the refreshed list falls back to "(None)".
    ASSERT_TRUE(LayoutServer::Get().LayoutDBDeleteRecords(QStringLiteral("Big QSL")));
    dialog.ResetLayoutNames();
    EXPECT_EQ(dialog.GetLayoutName(), "(None)");
    EXPECT_TRUE(Option(dialog, "OptionLabelStandard", 1)->isChecked());
    dialog.SaveClick();
    // "(None)" is only what the list shows and is stored as an empty name. Saving also drops the
    // stored "Gone" of page 2.
    EXPECT_EQ(TavoInfo::Current().oLayoutPageInfo(1).sLayoutName, "");
    EXPECT_EQ(TavoInfo::Current().oLayoutPageInfo(2).sLayoutName, "");
}

TEST_F(LabelsEnvTest, CombineIsRefusedWhileMailingLabelsWaitAndExplainedOtherwise)
{
    const QString mailing = dir.path() + QStringLiteral("/Mailing.out");
    // What counts is that the file holds any bytes. This line is no label record as the queue
    // writes them, yet it blocks the switch, and the empty file written further down does not.
    TestSupport::WriteBytes(mailing, "1,QX1AB\r\n");
    LabelsEnv dialog;
    dialog.show();
    auto* combine = Find<QCheckBox>(dialog, "Combine");
    QWidget* mailCount = Box(dialog, "HCount", 2);
    QWidget* mailFont = Box(dialog, "LabelFont", 2);

    // click() and not setChecked(), because only a click emits clicked as a user's action does,
    // and the question of waiting labels belongs to that action.
    combine->click();
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].title, "Combine QSL/Mailing Labels");
    EXPECT_EQ(scope.ui.Records()[0].style, 48);
    EXPECT_EQ(scope.ui.Records()[0].text, "Your mailing labels list is not empty.\r\n\r\nPlease print and erase it before "
                                          "you set the \"Combine Mailing/QSL Labels\" option.");
    // The click had already ticked the box, so the dialog has to take the tick back, and doing so
    // must not bring up a second message.
    EXPECT_FALSE(combine->isChecked());
    EXPECT_TRUE(mailCount->isEnabled());

    TestSupport::WriteBytes(mailing, "");
    scope.ui.ClearRecords();
    combine->click();
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].style, 0);
    const QStringList combined = scope.ui.Records()[0].text.split("\r\n");
    EXPECT_EQ(combined.size(), 10);
    EXPECT_EQ(combined[0], "QSL and Mailing labels will now be combined.  This means:");
    // Combined labels share one sheet, so the mailing page loses its counts, font and unit, but
    // its orientation and its choice of layout stay open.
    EXPECT_FALSE(mailCount->isEnabled());
    EXPECT_FALSE(mailFont->isEnabled());
    EXPECT_FALSE(Option(dialog, "OptionInches", 2)->isEnabled());
    EXPECT_TRUE(Option(dialog, "OptionLandscape", 2)->isEnabled());
    EXPECT_TRUE(Option(dialog, "OptionLabelCustom", 2)->isEnabled());

    scope.ui.ClearRecords();
    // The same box clicked again now separates the lists, which has its own explanation and gives
    // the mailing sheet its controls back.
    combine->click();
    ASSERT_EQ(scope.ui.Records().size(), 1);
    const QStringList separate = scope.ui.Records()[0].text.split("\r\n");
    EXPECT_EQ(separate.size(), 12);
    EXPECT_EQ(separate[11], "or \"Labels/Erase Mailing Labels List\".");
    EXPECT_TRUE(mailCount->isEnabled());
    EXPECT_TRUE(mailFont->isEnabled());
}

TEST_F(LabelsEnvTest, StoredCombineOpensQuietlyWithTheMailingSheetDisabled)
{
    // Labels are waiting, which would refuse a click on Combine. An option that is already stored
    // must still be shown as it is, with no check and no explanation.
    TestSupport::WriteBytes(dir.path() + QStringLiteral("/Mailing.out"), "1,QX1AB\r\n");
    TavoInfo::Current().bLabelCombineMailAndQSL = true;
    LabelsEnv dialog;
    dialog.show();
    EXPECT_TRUE(scope.ui.Records().isEmpty());
    EXPECT_TRUE(Find<QCheckBox>(dialog, "Combine")->isChecked());
    EXPECT_FALSE(Box(dialog, "VPage", 2)->isEnabled());
    EXPECT_TRUE(Box(dialog, "VPage", 1)->isEnabled());
}

TEST_F(LabelsEnvTest, TheFontDialogChangesOnlyItsOwnFontBox)
{
    LabelsEnv dialog;
    // The answer has to be queued before FontClick, which takes it as the user's choice. The box
    // then shows it in the form the options use, "Courier New 12/Bold".
    scope.ui.PushText(QStringLiteral("Courier New,12,bold"));
    dialog.FontClick(2);
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].title, "Labels Font");
    EXPECT_EQ(Box(dialog, "LabelFont", 2)->text(), "Courier New 12/Bold");
    EXPECT_EQ(Box(dialog, "LabelFont", 1)->text(), "Arial 9");

    scope.ui.PushCancel();
    dialog.FontClick(2);
    EXPECT_EQ(Box(dialog, "LabelFont", 2)->text(), "Courier New 12/Bold");
    // The chosen font lives only in the dialog's box until Save, so the options still hold the
    // default.
    EXPECT_EQ(TavoInfo::Current().oLayoutPageInfo(2).oStandardFont->InfoToString(), "Arial 9");
}

}  // namespace
