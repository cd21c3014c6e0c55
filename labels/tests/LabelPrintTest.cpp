// Printing a queue onto label sheets, read back from the PDF: where each label lands, grouping on a
// custom layout, mailing labels among QSL labels, the erase question, and the start-position prompt.

#include "core/FontInfo.h"
#include "labels/LabelLibrary.h"
#include "labels/LabelsStart.h"
#include "labels/tests/LabelsFixture.h"
#include "refdata/MBandsModes.h"
#include "testsupport/FakePrintSystem.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

class LabelPrint : public LabelsFixture {
protected:
    void Queue(const QString& call, const QString& time, int type = 1)
    {
        LogEntry e = Qso(call, QStringLiteral("01/15/99"), time);
        e.x_address(1, QStringLiteral("Box ") + call);
        ASSERT_TRUE(LabelsServer::Get().LabelFileAdd(2, &e, type));
    }
    // A custom layout of one label holding the times of `qsos` QSOs, one below the other from its
    // top-left corner (Arial 10, left-justified, no border).
    void TimeLayoutAdd(const QString& name, int qsos, float width, float height)
    {
        LayoutAdd(name, qsos, width, height, {QStringLiteral("QSO Time")});
    }
    // As TimeLayoutAdd, with a box for each of the sources side by side, an inch apart, for every QSO.
    void LayoutAdd(const QString& name, int qsos, float width, float height, const QStringList& sources)
    {
        ASSERT_TRUE(LayoutServer::Get().LayoutDBOpen());
        auto rs = LayoutServer::Get().LayoutDBGetRecordset(QString(), 1, false);
        ASSERT_TRUE(rs);
        LayoutHeader h;
        h.sLayoutName = name;
        h.iMaxQSONumber = int16_t(qsos);
        h.xLayoutWidth = width;
        h.xLayoutHeight = height;
        ASSERT_TRUE(LayoutServer::Get().LayoutDBAddHeaderRecord(h, *rs));
        int sequence = 0;
        for (int q = 1; q <= qsos; ++q) {
            for (int s = 0; s < sources.size(); ++s) {
                LayoutItem item;
                item.lItemSequence = ++sequence;
                item.sItemTypeName = QStringLiteral("Data");
                item.iItemType = LayoutServer::TypeNameToIndex(item.sItemTypeName);
                item.iQSONumber = int16_t(q);
                item.xItemLeft = float(s);
                item.xItemTop = float(0.3 * (q - 1));
                item.xItemWidth = 1;
                item.xItemHeight = 0.25f;
                item.sItemSource = sources[s];
                item.sItemFont = QStringLiteral("Arial 10");
                item.sItemShowBorder = QStringLiteral("No");
                ASSERT_TRUE(LayoutServer::Get().LayoutDBAddLayoutRecord(h.sLayoutName, *rs, item));
            }
        }
    }
    int Pages() const
    {
        QProcess run;
        run.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), Pdf(), QStringLiteral("-")});
        run.waitForFinished(30000);
        return int(QString::fromUtf8(run.readAllStandardOutput()).count(QStringLiteral("<page ")));
    }
    static LayoutPageInfo& LayoutSheet() { return TavoInfo::Current().oLayoutPageInfo(1); }
    static const QString kErase;
    static const QString kErasePrinted;  // the question's end when not every label was printed
    // Queues a label and gives the bytes of its record.
    QByteArray QueueRecord(const QString& call, const QString& time, int type = 1)
    {
        const qsizetype before = TestSupport::ReadBytes(DataFile("Labels.out")).size();
        Queue(call, time, type);
        return TestSupport::ReadBytes(DataFile("Labels.out")).mid(before);
    }
};

const QString LabelPrint::kErase = QStringLiteral(
    "Print Labels|Labels sent to printer.  Erase label list?\r\n\r\n(Before you answer yes, wait and make sure they all "
    "printed ok).");
const QString LabelPrint::kErasePrinted = QStringLiteral(
    "Erase the printed labels from label list?  The labels not printed stay on it.\r\n\r\n(Before you answer yes, "
    "wait and make sure they all printed ok).");

}  // namespace

TEST_F(LabelPrint, StandardLabelsFillTheDefaultSheetRowByRow)
{
    for (const char* call : {"K1C", "K1A", "K1B"})
        Queue(QString::fromLatin1(call), QStringLiteral("0100"));
    ui.ui.PushYes();
    ASSERT_TRUE(LabelsServer::Get().LabelPrintAll(1));

    // Sorted by call; the bold call follows "with" on the same line, and line 2 stays blank.
    const QList<Word> first = Find("QSL");
    ASSERT_EQ(first.size(), 3);
    EXPECT_NEAR(first[0].x, 36 + 14.4, 0.6);  // the label's edge, 0.5 in, and the text's inset
    EXPECT_NEAR(first[0].y, 36 + 7.2, 1.5);
    const QList<Word> calls = Find("K1A") + Find("K1B") + Find("K1C");
    ASSERT_EQ(calls.size(), 3);
    EXPECT_NEAR(calls[1].x - calls[0].x, 252, 0.6);  // 3.5 in across
    EXPECT_NEAR(calls[1].y, calls[0].y, 0.1);
    EXPECT_NEAR(calls[2].x, calls[0].x, 0.1);        // back to column 1
    EXPECT_NEAR(calls[2].y - calls[0].y, 97.2, 0.6);  // 1.35 in down
    const QList<Word> dates = Find("15-Jan-99");
    ASSERT_EQ(dates.size(), 3);
    EXPECT_GT(dates[0].y - first[0].y, 20);  // line 3, two line heights down
    EXPECT_EQ(Boxes(), QStringList{kErase});
    EXPECT_FALSE(QFile::exists(DataFile("Labels.out")));
}

TEST_F(LabelPrint, PositionsCountFromThePaperEdgeWhateverThePrintersMargins)
{
    Printer::Current().Device().setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Point);
    Queue(QStringLiteral("K1A"), QStringLiteral("0100"));
    ui.ui.PushYes();
    ASSERT_TRUE(LabelsServer::Get().LabelPrintAll(1));
    const QList<Word> first = Find("QSL");
    ASSERT_EQ(first.size(), 1);
    EXPECT_NEAR(first[0].x, 36 + 14.4, 0.6);  // the label's edge, 0.5 in, and the text's inset
    EXPECT_NEAR(first[0].y, 36 + 7.2, 1.5);
}

// The shipped stocks give the label's edge: a custom layout's item at 0,0 prints at the label's corner,
// and standard label text is set in from that edge, inside the label and clear of a printer's
// unprintable border (a quarter inch on many printers).
TEST_F(LabelPrint, ShippedStocksGiveTheLabelsEdgeAndStandardTextIsSetIn)
{
    ASSERT_TRUE(QFile::copy(TestSupport::SourceDir() + QStringLiteral("/data/Labels.ini"), DataFile("Labels.ini")));
    QStringList names;
    {
        LayoutPageInfo page;
        FontInfo font;
        ASSERT_TRUE(LabelLibrary::LabelLibraryRead(names, QString(), page, font));
    }
    ASSERT_GE(names.size(), 5);
    for (const QString& name : names) {
        QStringList unused;
        LayoutPageInfo page;
        FontInfo font;
        ASSERT_TRUE(LabelLibrary::LabelLibraryRead(unused, name, page, font));
        const double inches = page.bUseInches ? 1 : 1 / 2.54;
        // The first label's text lies at its edge plus at least 0.2 in across and 0.02 in down.
        EXPECT_GE(page.xHMargin * inches + 0.2, 0.25) << qPrintable(name);
        EXPECT_GE(page.xVMargin * inches + 0.02, 0.25) << qPrintable(name);
    }

    // A4 3x7 63.5 x 38.1 mm: the first label's corner lies 0.725 cm across and 1.515 cm down.
    const double cornerX = 0.725 / 2.54 * 72, cornerY = 1.515 / 2.54 * 72;
    LayoutPageInfo& sheet = TavoInfo::Current().oLayoutPageInfo(1);
    {
        LayoutPageInfo stock;  // a stock fills a fresh sheet, as the options dialog reads one
        ASSERT_TRUE(LabelLibrary::LabelLibraryRead(names, QStringLiteral("A4 3x7 63.5 x 38.1 mm"), stock,
                                                   *sheet.oStandardFont));
        stock.oStandardFont = sheet.oStandardFont;
        sheet = stock;
    }
    Printer::Current().Device().setPageSize(QPageSize(QPageSize::A4));
    Queue(QStringLiteral("K1A"), QStringLiteral("0100"));
    ui.ui.PushYes();
    ASSERT_TRUE(LabelsServer::Get().LabelPrintAll(1)) << qPrintable(Boxes().join(QLatin1Char('\n')));
    const QList<Word> qsl = Find("QSL");
    ASSERT_EQ(qsl.size(), 1);
    EXPECT_NEAR(qsl[0].x, cornerX + 0.2 * 72, 0.6);
    EXPECT_NEAR(qsl[0].y, cornerY + 0.1 * 72, 1.5);

    TimeLayoutAdd(QStringLiteral("Corner"), 1, 2.5f, 1.5f);
    sheet.sLayoutName = QStringLiteral("Corner");
    Queue(QStringLiteral("K1B"), QStringLiteral("0200"));
    ui.ui.PushNo();
    ASSERT_TRUE(LabelsServer::Get().LabelPrintAll(1));
    const QList<Word> time = Find("0200");
    ASSERT_EQ(time.size(), 1);
    EXPECT_NEAR(time[0].x, cornerX + 2.78, 0.6);  // left-justified: half a digit of Arial 10 inside its box
    EXPECT_NEAR(time[0].y, cornerY, 4);            // the box's top, above the digits' own top
}

TEST_F(LabelPrint, AFullSheetEndsWithoutAnEmptyPage)
{
    for (int i = 0; i < 15; ++i)
        Queue(QStringLiteral("K1A"), QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')));
    ASSERT_TRUE(LabelsServer::Get().LabelPrintAll(1));
    EXPECT_EQ(Pages(), 2);
    const QList<Word> last = Find("15-Jan-99");
    ASSERT_EQ(last.size(), 15);
    EXPECT_EQ(last.last().page, 2);
    EXPECT_NEAR(last.last().y, last.first().y, 0.1);  // the 15th at the top of sheet 2

    LabelsServer::Get().LabelFileDelete(1);
    for (int i = 0; i < 14; ++i)
        Queue(QStringLiteral("K1A"), QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')));
    ASSERT_TRUE(LabelsServer::Get().LabelPrintAll(1));
    EXPECT_EQ(Pages(), 1);
    EXPECT_TRUE(QFile::exists(DataFile("Labels.out")));  // No to the erase question keeps the list
}

TEST_F(LabelPrint, ACustomLayoutTakesThreeQSOsPerLabel)
{
    TimeLayoutAdd(QStringLiteral("Three"), 3, 3.5f, 1.3f);
    TavoInfo::Current().oLayoutPageInfo(1).sLayoutName = QStringLiteral("Three");
    for (const char* time : {"0105", "0101", "0103", "0102", "0104"})
        Queue(QStringLiteral("K1A"), QString::fromLatin1(time));
    ASSERT_TRUE(LabelsServer::Get().LabelPrintAll(1));
    QStringList lefts;
    for (const char* time : {"0101", "0102", "0103", "0104", "0105"}) {
        const QList<Word> w = Find(QString::fromLatin1(time));
        ASSERT_EQ(w.size(), 1) << time;
        lefts << QString::number(std::round(w[0].x / 252));
    }
    EXPECT_EQ(lefts, QStringList({"0", "0", "0", "1", "1"}));  // 3 on the first label, 2 on the second
}

// A QSO of unknown frequency prints "?" under "Frequency (band)"; it does not stop the run.
TEST_F(LabelPrint, ThirtySevenQSOsOneOfUnknownFrequencyGiveThirtySevenLabels)
{
    MBandsModes::BandsModesInit();
    LayoutAdd(QStringLiteral("Band"), 1, 3.5f, 1.3f, {QStringLiteral("Call"), QStringLiteral("Frequency (band)")});
    TavoInfo::Current().oLayoutPageInfo(1).sLayoutName = QStringLiteral("Band");
    for (int i = 1; i <= 37; ++i) {
        LogEntry e = Qso(QStringLiteral("K%1A").arg(i, 2, 10, QLatin1Char('0')));
        if (i == 5)
            e.x_frequency = QStringLiteral("?");
        ASSERT_TRUE(LabelsServer::Get().LabelFileAdd(2, &e, 1));
    }
    ui.ui.PushNo();
    ASSERT_TRUE(LabelsServer::Get().LabelPrintAll(1));
    EXPECT_EQ(Boxes(), QStringList{kErase});
    int calls = 0;
    for (const Word& w : PdfWords())
        calls += w.text.startsWith(QLatin1String("K")) && w.text.endsWith(QLatin1Char('A')) ? 1 : 0;
    EXPECT_EQ(calls, 37);
    EXPECT_EQ(Find("20m").size(), 36);
    const QList<Word> unknown = Find("?");
    ASSERT_EQ(unknown.size(), 1);
    const QList<Word> call = Find("K05A");
    ASSERT_EQ(call.size(), 1);
    EXPECT_NEAR(unknown[0].y, call[0].y, 1);  // on K05A's label
    EXPECT_EQ(Pages(), 3);  // 14 labels to the default sheet
}

// Labels whose layout was deleted while they waited cannot be drawn: the layout is said once, those
// labels are left out and counted, and the others print.
TEST_F(LabelPrint, ALayoutDeletedWhileItsLabelsWaitIsSaidOnceAndTheRunGoesOn)
{
    TimeLayoutAdd(QStringLiteral("Times"), 1, 3.5f, 1.3f);
    LayoutSheet().sLayoutName = QStringLiteral("Gone");
    for (const char* call : {"K1A", "K1B", "K1C"})
        Queue(QString::fromLatin1(call), QStringLiteral("0100"));
    LayoutSheet().sLayoutName = QStringLiteral("Times");
    Queue(QStringLiteral("K1B"), QStringLiteral("0200"));
    Queue(QStringLiteral("K1D"), QStringLiteral("0300"));
    ui.ui.PushNo();
    EXPECT_TRUE(LabelsServer::Get().LabelPrintAll(1));
    EXPECT_EQ(Boxes(), QStringList({"Print Custom Labels|Layout 'Gone' empty or not defined.",
                                    "Print Labels|2 labels sent to printer, 3 left out: they could not be drawn.  " +
                                        kErasePrinted}));
    EXPECT_EQ(Find("0200").size(), 1);
    EXPECT_EQ(Find("0300").size(), 1);
    EXPECT_TRUE(QFile::exists(DataFile("Labels.out")));
}

// A queue whose only layout was deleted while its labels waited prints no label: no job goes to the
// printer (no blank sheet), nothing is offered for erasing, and the list stays. Two stations' QSOs that
// waited for the layout count as two labels, one a station, as the layout no longer says how many QSOs a
// label held.
TEST_F(LabelPrint, AQueueWhoseLayoutIsGoneSendsNoJobAndOffersNoErase)
{
    TimeLayoutAdd(QStringLiteral("Two"), 2, 3.5f, 1.3f);
    LayoutSheet().sLayoutName = QStringLiteral("Two");
    for (const char* call : {"K1A", "K1B"})
        for (const char* time : {"0100", "0200"})
            Queue(QString::fromLatin1(call), QString::fromLatin1(time));
    ASSERT_TRUE(LayoutServer::Get().LayoutDBDeleteRecords(QStringLiteral("Two")));
    const QByteArray queued = TestSupport::ReadBytes(DataFile("Labels.out"));
    TestSupport::FakePrintSystem system(QStringLiteral("Office"), TestSupport::FakePrintSystem::kLetter);
    Printer::Current().SetOutputFile(QString());
    ui.ui.PushYes();  // what an erase question would be answered
    EXPECT_TRUE(LabelsServer::Get().LabelPrintAll(1));
    EXPECT_EQ(system.submitted, 0);
    EXPECT_EQ(Boxes(), QStringList({"Print Custom Labels|Layout 'Two' empty or not defined.",
                                    "Print Labels|No labels sent to printer, 2 left out: they could not be drawn; the "
                                    "label list is kept."}));
    EXPECT_EQ(TestSupport::ReadBytes(DataFile("Labels.out")), queued);
}

// The erase after a run takes only the labels it printed: those left out stay queued as they were
// written, and so does a label added while the question stood. A list changed in any other way meanwhile
// is left as it is.
TEST_F(LabelPrint, TheEraseTakesOnlyThePrintedLabels)
{
    TimeLayoutAdd(QStringLiteral("Times"), 1, 3.5f, 1.3f);
    LayoutSheet().sLayoutName = QStringLiteral("Gone");
    const QByteArray k1a = QueueRecord(QStringLiteral("K1A"), QStringLiteral("0100"));
    LayoutSheet().sLayoutName = QStringLiteral("Times");
    Queue(QStringLiteral("K1B"), QStringLiteral("0200"));
    LayoutSheet().sLayoutName = QStringLiteral("Gone");
    const QByteArray k1c = QueueRecord(QStringLiteral("K1C"), QStringLiteral("0300"));
    LayoutSheet().sLayoutName = QStringLiteral("Times");
    Queue(QStringLiteral("K1D"), QStringLiteral("0400"));
    QByteArray k1e;
    ui.ui.atBox = [&](const QString& title, const QString&) {
        if (title == QLatin1String("Print Labels"))
            k1e = QueueRecord(QStringLiteral("K1E"), QStringLiteral("0500"));
    };
    ui.ui.PushOK();  // the layout that is gone
    ui.ui.PushYes();
    EXPECT_TRUE(LabelsServer::Get().LabelPrintAll(1));
    EXPECT_EQ(Boxes(), QStringList({"Print Custom Labels|Layout 'Gone' empty or not defined.",
                                    "Print Labels|2 labels sent to printer, 2 left out: they could not be drawn.  " +
                                        kErasePrinted}));
    EXPECT_EQ(Find("0200").size(), 1);
    EXPECT_EQ(Find("0400").size(), 1);
    ASSERT_FALSE(k1e.isEmpty());
    EXPECT_EQ(TestSupport::ReadBytes(DataFile("Labels.out")), k1a + k1c + k1e);

    // The list rewritten while the question stands (K1E's label taken out by hand) is not touched.
    ui.ui.ClearRecords();
    ui.ui.atBox = [&](const QString& title, const QString&) {
        if (title == QLatin1String("Print Labels"))
            TestSupport::WriteBytes(DataFile("Labels.out"), k1a + k1c);
    };
    ui.ui.PushOK();
    ui.ui.PushYes();
    EXPECT_TRUE(LabelsServer::Get().LabelPrintAll(1));
    ui.ui.atBox = nullptr;
    EXPECT_EQ(Boxes(), QStringList({"Print Custom Labels|Layout 'Gone' empty or not defined.",
                                    "Print Labels|1 label sent to printer, 2 left out: they could not be drawn.  " +
                                        kErasePrinted,
                                    "Print Labels|The label list changed while the labels were printed; nothing "
                                    "was erased."}));
    EXPECT_EQ(TestSupport::ReadBytes(DataFile("Labels.out")), k1a + k1c);
}

// A label whose layout is there but cannot be drawn (a picture of it is gone) is left out and counted,
// and the erase keeps it queued, as it keeps one whose layout is gone.
TEST_F(LabelPrint, TheEraseKeepsALabelWhoseLayoutCannotBeDrawn)
{
    TimeLayoutAdd(QStringLiteral("Times"), 1, 3.5f, 1.3f);
    TimeLayoutAdd(QStringLiteral("Logo"), 1, 3.5f, 1.3f);
    {
        auto rs = LayoutServer::Get().LayoutDBGetRecordset(QString(), 1, false);
        ASSERT_TRUE(rs);
        LayoutItem picture;
        picture.lItemSequence = 2;
        picture.sItemTypeName = QStringLiteral("Picture");
        picture.iItemType = LayoutServer::TypeNameToIndex(picture.sItemTypeName);
        picture.xItemLeft = 2;
        picture.xItemWidth = 1;
        picture.xItemHeight = 1;
        picture.sItemSource = QStringLiteral("gone.png");
        picture.sItemShowBorder = QStringLiteral("No");
        ASSERT_TRUE(LayoutServer::Get().LayoutDBAddLayoutRecord(QStringLiteral("Logo"), *rs, picture));
    }
    LayoutSheet().sLayoutName = QStringLiteral("Logo");
    const QByteArray k1a = QueueRecord(QStringLiteral("K1A"), QStringLiteral("0100"));
    LayoutSheet().sLayoutName = QStringLiteral("Times");
    Queue(QStringLiteral("K1B"), QStringLiteral("0200"));
    ui.ui.PushOK();  // the picture that is gone
    ui.ui.PushYes();
    EXPECT_TRUE(LabelsServer::Get().LabelPrintAll(1));
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2) << boxes.join('\n').toStdString();
    EXPECT_TRUE(boxes[0].startsWith("Layouts|Can't show picture gone.png.")) << boxes[0].toStdString();
    EXPECT_EQ(boxes[1], "Print Labels|1 label sent to printer, 1 left out: it could not be drawn.  " + kErasePrinted);
    EXPECT_EQ(Find("0200").size(), 1);
    EXPECT_EQ(TestSupport::ReadBytes(DataFile("Labels.out")), k1a);
}

TEST_F(LabelPrint, CombinedMailingLabelsGoBeforeTheStationsFirstQSLLabel)
{
    TavoInfo::Current().bLabelCombineMailAndQSL = true;
    Queue(QStringLiteral("W9M"), QStringLiteral("0100"), 2);  // no QSL label: printed at the end
    Queue(QStringLiteral("K1B"), QStringLiteral("0100"), 1);
    Queue(QStringLiteral("K1B"), QStringLiteral("0200"), 2);
    const QByteArray second = QueueRecord(QStringLiteral("K1B"), QStringLiteral("0300"), 2);  // not printed
    Queue(QStringLiteral("K1A"), QStringLiteral("0100"), 1);
    ui.ui.PushYes();
    ASSERT_TRUE(LabelsServer::Get().LabelPrintAll(1));

    // K1A's QSL label, K1B's mailing and QSL labels, then W9M's mailing label.
    const QList<Word> mail = Find("Box");
    const QList<Word> qsl = Find("with");
    ASSERT_EQ(qsl.size(), 2);
    ASSERT_EQ(mail.size(), 2);
    EXPECT_LT(qsl[0].x, 200);                     // cell 1: K1A
    EXPECT_NEAR(mail[0].x, 288 + 14.4, 0.6);      // cell 2: K1B's mailing label
    EXPECT_NEAR(mail[0].y, qsl[0].y, 1);
    EXPECT_NEAR(qsl[1].x, qsl[0].x, 0.1);         // cell 3: K1B's QSL label
    EXPECT_NEAR(qsl[1].y - qsl[0].y, 97.2, 0.6);
    EXPECT_NEAR(mail[1].x, 288 + 14.4, 0.6);      // cell 4: W9M
    EXPECT_NEAR(mail[1].y - mail[0].y, 97.2, 0.6);
    // The erase leaves the mailing label that was not printed.
    EXPECT_EQ(Boxes(), QStringList{"Print Labels|Labels sent to printer.  " + kErasePrinted});
    EXPECT_EQ(TestSupport::ReadBytes(DataFile("Labels.out")), second);
}

TEST_F(LabelPrint, NothingQueuedOrAStopAsksNothing)
{
    EXPECT_FALSE(LabelsServer::Get().LabelPrintAll(1));
    EXPECT_EQ(Boxes(), QStringList{"Print Labels|No labels to print."});
    EXPECT_FALSE(QFile::exists(Pdf()));

    // A stop while reading prints what was read; erasing then would lose the rest, so nothing is asked.
    ui.ui.ClearRecords();
    for (int i = 0; i < 25; ++i)
        Queue(QStringLiteral("K1A"), QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')));
    QTimer::singleShot(0, [] { Tavo::Get().bStopRequested = true; });
    EXPECT_TRUE(LabelsServer::Get().LabelPrintAll(1));
    EXPECT_EQ(Find("15-Jan-99").size(), 19);
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_TRUE(QFile::exists(DataFile("Labels.out")));
}

TEST_F(LabelPrint, TheStartPromptPlacesTheFirstLabelAndAddingWaitsForTheRun)
{
    TavoInfo::Current().bLabelPromptForStart = true;
    Queue(QStringLiteral("K1A"), QStringLiteral("0100"));
    const QByteArray queued = TestSupport::ReadBytes(DataFile("Labels.out"));
    bool added = true;
    QTimer::singleShot(0, [&] {
        LabelsStart* prompt = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<LabelsStart*>(w); p && p->isVisible())
                prompt = p;
        if (auto* box = prompt ? prompt->findChild<QLineEdit*>("StartRow") : nullptr)
            box->setText("3");
        if (auto* box = prompt ? prompt->findChild<QLineEdit*>("StartColumn") : nullptr)
            box->setText("2");
        LogEntry e = Qso(QStringLiteral("K9Z"));
        added = LabelsServer::Get().LabelFileAdd(2, &e, 1);
    });
    ui.ui.PushOK();
    ASSERT_TRUE(LabelsServer::Get().LabelPrintAll(1));
    EXPECT_FALSE(added);
    EXPECT_EQ(TestSupport::ReadBytes(DataFile("Labels.out")), queued);
    const QList<Word> qsl = Find("QSL");
    ASSERT_FALSE(qsl.isEmpty());
    EXPECT_NEAR(qsl[0].x, 288 + 14.4, 0.6);  // column 2: 4.0 in, and the text's inset
    EXPECT_NEAR(qsl[0].y, 230.4 + 7.2, 1.5);   // row 3: 3.2 in
    ASSERT_GE(Boxes().size(), 2);
    EXPECT_TRUE(Boxes()[1].startsWith("Add Label|Labels are being printed"));
}

TEST(LabelsStartPrompt, RowThenColumnAreCheckedAgainstTheSheet)
{
    TestSupport::ScriptedUiScope ui;
    TavoInfo::ResetCurrent();
    TavoInfo::Current().oLayoutPageInfo(1).iHCount = 2;
    TavoInfo::Current().oLayoutPageInfo(1).iVCount = 7;
    struct Case {
        const char *row, *column, *box;
    } cases[] = {
        {"8", "1", "Row must be 1 - 7."}, {"0", "1", "Row must be 1 - 7."},   {"x", "1", "Row must be 1 - 7."},
        {"", "9", "Row must be 1 - 7."},  {"7", "3", "Column must be 1 - 2."}, {"2", "2", nullptr},
    };
    for (const Case& c : cases) {
        ui.ui.ClearRecords();
        LabelsStart prompt;
        prompt.iWhichLayout = 1;
        prompt.findChild<QLineEdit*>("StartRow")->setText(c.row);
        prompt.findChild<QLineEdit*>("StartColumn")->setText(c.column);
        prompt.findChild<QPushButton*>("CmdOK")->click();
        if (c.box) {
            ASSERT_EQ(ui.ui.Records().size(), 1) << c.row;
            EXPECT_EQ(ui.ui.Records()[0].title + "|" + ui.ui.Records()[0].text, QString("First Label|") + c.box);
            EXPECT_FALSE(prompt.bOKFlag);
        } else {
            EXPECT_TRUE(ui.ui.Records().isEmpty());
            EXPECT_TRUE(prompt.bOKFlag);
            EXPECT_EQ(prompt.iStartRow, 2);
            EXPECT_EQ(prompt.iStartColumn, 2);
        }
    }
    LabelsStart prompt;
    prompt.findChild<QPushButton*>("CmdCancel")->click();
    EXPECT_FALSE(prompt.bOKFlag);
    TavoInfo::ResetCurrent();
}

// A print whose file cannot be written (a PDF on a disk with no room left) printed nothing: the run
// says so, asks nothing about erasing, and the list stays.
TEST_F(LabelPrint, APrintFileThatCannotBeWrittenKeepsTheList)
{
    Queue(QStringLiteral("K1A"), QStringLiteral("0100"));
    Queue(QStringLiteral("K1B"), QStringLiteral("0200"));
    const QByteArray queued = TestSupport::ReadBytes(DataFile("Labels.out"));
    Printer::Current().SetOutputFile(QStringLiteral("/dev/full"));
    ui.ui.PushYes();  // what an erase question would be answered
    EXPECT_FALSE(LabelsServer::Get().LabelPrintAll(1));
    EXPECT_EQ(Boxes(), QStringList{"Print Labels|Can't print label.\r\n(482) Printer error: /dev/full could not be "
                                   "written whole; the disk may be full."});
    EXPECT_EQ(TestSupport::ReadBytes(DataFile("Labels.out")), queued);
}

// Labels for a queue of the print system are sent when the print system took the job: only then is the
// list offered for erasing. A job it did not take (a queue that rejects jobs, one that was deleted, a
// print server that does not answer) or did not confirm whole (its answer to the document never came)
// may have printed nothing: the run says why, asks nothing, and the list stays.
// A stopped print server is said alike whether the run met it asking for the default queue or handing
// over the job for the queue chosen.
TEST_F(LabelPrint, OnlyAJobThePrintSystemTookOffersToEraseTheList)
{
    enum Server { Running, Unconfirmed, StoppedDefaultQueue, StoppedChosenQueue };
    struct Case {
        const char* refusal;
        Server server;
        QStringList boxes;
    };
    const QString unconfirmed =
        QStringLiteral("it gave no answer to the document, nor when asked about the job afterwards");
    // The first label meets a server that cannot name the default queue; the end of the job, one that
    // cannot take it.
    const QString failed = QStringLiteral("Print Labels|Can't print label.\r\n(482) Printer error: ");
    const QString refused = failed + QStringLiteral("the print system did not take the job for \"Office\": ");
    const QString silent = QStringLiteral("(482) Printer error: the print server (/run/cups/cups.sock) does not answer.");
    const Case cases[] = {
        {"", Running, {kErase}},
        {"Destination \"Office\" is not accepting jobs.", Running,
         {refused + "Destination \"Office\" is not accepting jobs."}},
        {"The printer or class does not exist.", Running, {refused + "The printer or class does not exist."}},
        {"", Unconfirmed,
         {"Print Labels|Can't print label.\r\n(482) The print server did not confirm the job for \"Office\" (job 1): " +
          unconfirmed + "."}},
        {"", StoppedDefaultQueue, {"Print Labels|Can't print standard label.\r\n" + silent}},
        {"", StoppedChosenQueue, {"Print Labels|Can't print label.\r\n" + silent}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxes.join('|').toStdString());
        ui.ui.ClearRecords();
        Queue(QStringLiteral("K1A"), QStringLiteral("0100"));
        const QByteArray queued = TestSupport::ReadBytes(DataFile("Labels.out"));
        TestSupport::FakePrintSystem system(QStringLiteral("Office"), TestSupport::FakePrintSystem::kLetter);
        system.Refuse(QString::fromUtf8(c.refusal));
        if (c.server == Unconfirmed)
            system.LeaveUnconfirmed(unconfirmed);
        if (c.server == StoppedChosenQueue)
            Printer::Current().SetQueue(QStringLiteral("Office"));
        else
            Printer::Current().SetOutputFile(QString());
        if (c.server == StoppedDefaultQueue || c.server == StoppedChosenQueue)
            system.Stop();
        ui.ui.PushYes();  // what the erase question is answered
        const bool listKept = c.boxes != QStringList{kErase};
        EXPECT_EQ(LabelsServer::Get().LabelPrintAll(1), !listKept);
        EXPECT_EQ(system.submitted, c.server == Running || c.server == Unconfirmed ? 1 : 0);
        EXPECT_EQ(Boxes(), c.boxes);
        if (listKept) {
            EXPECT_EQ(TestSupport::ReadBytes(DataFile("Labels.out")), queued);
        } else {
            EXPECT_FALSE(QFile::exists(DataFile("Labels.out")));
        }
        QFile::remove(DataFile("Labels.out"));
        Printer::Current().SetQueue(QString());
    }
}
