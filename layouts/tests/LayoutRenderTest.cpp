// Drawing layout items: what each item type draws where, on a watched image canvas, and whole labels
// printed to PDF and measured there.

#include "core/FontInfo.h"
#include "core/ProgramOptions.h"
#include "layouts/ImageCanvas.h"
#include "layouts/LabelInfo.h"
#include "layouts/LayoutPreview.h"
#include "layouts/LayoutServer.h"
#include "logdb/LogEntry.h"
#include "platform/Dao.h"
#include "platform/Printer.h"
#include "platform/Twips.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// An image canvas that notes every drawing call.
class WatchedCanvas : public ImageCanvas {
public:
    // The default canvas of 4 by 2 sets the edges that ItemsOffTheCanvasAreSkippedOrCut counts on:
    // an item reaching x 4.5 or y 2.4 lies partly outside.
    WatchedCanvas(double w = 4, double h = 2) : ImageCanvas(w, h, 96, 0xFFFFFF) {}
    struct Text {
        QString text;
        double x, y;
    };
    QList<Text> texts;
    QStringList shapes;

    void Print(const QString& text) override
    {
        // The position is noted before the base class prints, so it is where the text starts,
        // whatever printing does to CurrentX and CurrentY.
        texts << Text{text, CurrentX, CurrentY};
        ImageCanvas::Print(text);
    }
    void Line(double x1, double y1, double x2, double y2) override
    {
        // arg writes a double with six significant digits, so an edge added up from floats, such
        // as 0.5 + 0.2, still reads 0.7 in the expected strings.
        shapes << QStringLiteral("line %1 %2 %3 %4").arg(x1).arg(y1).arg(x2).arg(y2);
        ImageCanvas::Line(x1, y1, x2, y2);
    }
    void Box(double x1, double y1, double x2, double y2, int32_t color, bool filled) override
    {
        // The filled flag decides first; FillStyle matters just for boxes that are not filled,
        // where 0 means bordered. The colour is written in hex without padding, so 0xFF reads "ff"
        // and black reads "0".
        shapes << QStringLiteral("%1 %2 %3 %4 %5 %6")
                      .arg(filled ? "filled" : FillStyle == 0 ? "bordered" : "outline")
                      .arg(x1).arg(y1).arg(x2).arg(y2).arg(color, 0, 16);
        ImageCanvas::Box(x1, y1, x2, y2, color, filled);
    }
    void Circle(double x, double y, double r) override
    {
        shapes << QStringLiteral("circle %1 %2 %3").arg(x).arg(y).arg(r);
        ImageCanvas::Circle(x, y, r);
    }
    void PaintPicture(const QImage& p, double x, double y, double w, double h, const QRectF& s) override
    {
        shapes << QStringLiteral("picture %1 %2 %3 %4").arg(x).arg(y).arg(w).arg(h);
        ImageCanvas::PaintPicture(p, x, y, w, h, s);
    }
    // Puts all shapes before all texts, so the result shows what was drawn but not whether a box
    // came before or after its text. An untouched canvas gives an empty string.
    QString Joined() const
    {
        QStringList all = shapes;
        for (const Text& t : texts)
            all << t.text;
        return all.join(QLatin1Char('|'));
    }
};

// Builds an item with the defaults the tests share: Arial 12, no border, thickness 1. The tests
// then change just the fields they are about.
LayoutItem Item(const QString& type, double left, double top, double width, double height, const QString& source = {})
{
    LayoutItem item;
    item.sItemTypeName = type;
    item.iItemType = LayoutServer::TypeNameToIndex(type);
    // Type index 1 is the Data item, which needs a QSO number from 1 up; the other types get 0.
    // FailuresShowTheirItemMessage sets the number back to 0 to make a Data item fail.
    item.iQSONumber = item.iItemType == 1 ? 1 : 0;
    item.xItemLeft = float(left);
    item.xItemTop = float(top);
    item.xItemWidth = float(width);
    item.xItemHeight = float(height);
    item.sItemSource = source;
    item.sItemFont = QStringLiteral("Arial 12");
    item.sItemShowBorder = QStringLiteral("No");
    item.iItemThickness = 1;
    return item;
}

// Makes labels whose callsigns are numbered from 1, so Qsos(3) holds qa1xyz, qa2xyz and qa3xyz.
// They are lower case on purpose for the checks: the drawn text is expected in capitals, as in
// QA3XYZ.
LabelInfoList Qsos(int count)
{
    LabelInfoList labels;
    labels.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        // Writes through oLogEntry right after the resize, so this relies on a newly made label
        // already having its log entry.
        labels[size_t(i)].oLogEntry->x_callsign = QStringLiteral("qa%1xyz").arg(i + 1);
        labels[size_t(i)].oLogEntry->x_frequency = QStringLiteral("?");
    }
    return labels;
}

// Gives each test its own temporary data folder and a reset server, printer and options, because
// these are reached through global accessors and would otherwise carry state from one test to the
// next.
class LayoutRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramOptions::Current().sDataAreaName = data.path();
        ProgramOptions::Current().sInstallAreaName = data.path();
        LayoutServer::ResetForTest();
        Printer::Reset();
        // Fixes the scale at 15 twips per pixel, which at 1440 twips per inch is 96 pixels per
        // inch, so pixel positions do not depend on the screen the tests run on.
        Twips::SetPerPixel(15, 15);
    }
    void TearDown() override
    {
        // Some tests leave their preview open. It is unloaded first, while the server, the options
        // and the twips scale it was opened with are still in place.
        LayoutPreview::Unload();
        Twips::SetPerPixel(0, 0);
        Printer::Reset();
        LayoutServer::ResetForTest();
        ProgramOptions::ResetCurrent();
    }
    LayoutServer& Server() { return LayoutServer::Get(); }

    // Stores a layout as one header record followed by its items. The ASSERT macros return from
    // this helper alone, so after a failure here the calling test still runs on.
    void AddLayout(const QString& name, bool inches, int32_t back, const QList<LayoutItem>& items)
    {
        ASSERT_TRUE(Server().LayoutDBOpen());
        auto rs = Server().LayoutDBGetRecordset(QString(), 1, false);
        ASSERT_TRUE(rs);
        LayoutHeader h;
        h.sLayoutName = name;
        h.iMaxQSONumber = 1;
        // Both branches give the same label size: 3.5 x 1.5 inches is 8.89 x 3.81 cm.
        h.xLayoutWidth = inches ? 3.5f : 8.89f;
        h.xLayoutHeight = inches ? 1.5f : 3.81f;
        h.bLayoutInches = inches;
        h.lLayoutBackColor = back;
        ASSERT_TRUE(Server().LayoutDBAddHeaderRecord(h, *rs));
        int sequence = 0;
        // Each item is copied so that its sequence number can be set without touching the caller's
        // list. Numbers run from 1 in list order.
        for (LayoutItem item : items) {
            item.lItemSequence = ++sequence;
            ASSERT_TRUE(Server().LayoutDBAddLayoutRecord(name, *rs, item));
        }
    }

    // Prints labels of a layout at the given places (inches) on one page of a Letter PDF.
    QString PrintPdf(const QString& name, const QList<QPointF>& places, const LabelInfoList& labels)
    {
        // The file name is the same for each call, so a second print replaces the first. Callers
        // must read the words or the page image before they print again.
        const QString pdf = data.filePath(QStringLiteral("labels.pdf"));
        Printer& printer = Printer::Current();
        printer.SetOutputFile(pdf);
        printer.Device().setPageSize(QPageSize(QPageSize::Letter));
        // The margins do not shift the labels: the tests expect a label placed at 1 inch to start
        // 1 inch from the paper's edge, not 1.25.
        printer.Device().setPageMargins(QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
        std::unique_ptr<Dao::Recordset> rows;
        // One recordset serves all the places, so labels after the first can reuse its rows. A
        // failed print is noted with EXPECT because ASSERT cannot be used in a function that
        // returns a value.
        for (const QPointF& place : places)
            EXPECT_TRUE(Server().LabelPrintCustom(name, rows, labels, place.x(), place.y(), false, true));
        // Ends the print job so that the PDF is complete before its path is handed out for
        // reading.
        printer.EndDoc();
        return pdf;
    }

    // Words of page 1 with their boxes in points: word -> {xMin, yMin, xMax, yMax}.
    static QMap<QString, QRectF> PdfWords(const QString& pdf)
    {
        // The result is written to standard output, asked for by the last argument "-". If the
        // tool cannot run, the output is empty and so is the map, which the callers catch by
        // asserting that a word is there.
        QProcess run;
        run.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                                QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
        run.waitForFinished(30000);
        static const QRegularExpression word(QStringLiteral(
            "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
        QMap<QString, QRectF> words;
        auto it = word.globalMatch(QString::fromUtf8(run.readAllStandardOutput()));
        while (it.hasNext()) {
            const auto m = it.next();
            // The first box of a repeated word wins. With two labels on a page, LEFTWORD is
            // printed twice and the box kept is that of the word listed first.
            if (!words.contains(m.captured(5)))
                words.insert(m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                               QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())));
        }
        return words;
    }

    // Renders page 1 at the given resolution, so a point x inches from the left lies at pixel x *
    // dpi. If rendering yields no file, the image returned is null.
    static QImage PdfPage(const QString& pdf, int dpi)
    {
        const QString base = pdf + QStringLiteral(".page");
        // The -singlefile option keeps a page number out of the file name, so the result is
        // exactly base plus ".png", the name loaded below.
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                                       QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                                       QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, base});
        return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    }

    // Saves a one-coloured picture in the data folder. At the resolution set here the default 48 x
    // 24 pixels measure 0.5 x 0.25 inches, which is the size a picture item that is not resized
    // should take.
    void WritePicture(const QString& name, QColor colour, int w = 48, int h = 24)
    {
        QImage picture(w, h, QImage::Format_RGB32);
        picture.fill(colour);
        // Qt wants whole dots per metre: 96 / 0.0254 is 3779.5, cut to 3779, close enough to 96
        // per inch for the sizes checked.
        picture.setDotsPerMeterX(int(96 / 0.0254));
        picture.setDotsPerMeterY(int(96 / 0.0254));
        ASSERT_TRUE(picture.save(data.filePath(name)));
    }

    QTemporaryDir data;
    // Records the message boxes, so that tests can check both their wording and that none
    // appeared.
    TestSupport::ScriptedUiScope ui;
};

// An item for a QSO that the labels do not reach still counts as a success, but it draws nothing
// at all, not even the border it asks for.
TEST_F(LayoutRender, DataItemsDrawOnlyTheQSOsTheLabelHas)
{
    LayoutItem third = Item("Data", 0.5, 0.5, 1, 0.2, "Call");
    third.iQSONumber = 3;
    third.sItemShowBorder = "Yes";
    WatchedCanvas two;
    EXPECT_TRUE(third.BuildItem(two, Qsos(2), 0, 0, false, false));
    EXPECT_EQ(two.Joined(), "");
    WatchedCanvas three;
    EXPECT_TRUE(third.BuildItem(three, Qsos(3), 0, 0, false, false));
    // The box runs from 0.5 to 0.5 + 1 across and from 0.5 to 0.5 + 0.2 down, in border colour 0,
    // with the third callsign in capitals.
    EXPECT_EQ(three.Joined(), "bordered 0.5 0.5 1.5 0.7 0|QA3XYZ");
}

// Which box a text or data item gets, and whether its text shows, for the editor's two check boxes.
TEST_F(LayoutRender, BoxesAndTextFollowBorderOptionsAndEditorFlags)
{
    // The rows show the order of precedence. Option 4 drops the box, even with a border set, but
    // showBorders brings a bordered one back. The border word is matched in either case.
    // dontShowInfo hides the text of Data items and leaves that of Text items.
    struct Case {
        const char* type;
        int32_t options;
        const char* border;
        bool showBorders, dontShowInfo;
        const char* drawn;
    } cases[] = {
        {"Text", 0, "No", false, false, "filled 0 0 1 0.5 ffffff|HELLO"},
        {"Text", 0, "yes", false, false, "bordered 0 0 1 0.5 ff|HELLO"},
        {"Text", 4, "Yes", false, false, "HELLO"},
        {"Text", 4, "No", true, false, "bordered 0 0 1 0.5 ff|HELLO"},
        {"Text", 0, "No", false, true, "filled 0 0 1 0.5 ffffff|HELLO"},
        {"Data", 0, "No", false, true, "filled 0 0 1 0.5 ffffff"},
        {"Data", 4, "No", false, false, "QA1XYZ"},
    };
    for (const Case& c : cases) {
        LayoutItem item = Item(c.type, 0, 0, 1, 0.5, QString::fromLatin1(c.type) == "Text" ? "HELLO" : "Call");
        item.lItemOptions = c.options;
        item.sItemShowBorder = c.border;
        // A border colour unlike the white background lets the expected strings tell a bordered
        // box, "ff", from a plain filled one, "ffffff".
        item.lItemColorBorder = 0xFF;
        WatchedCanvas canvas;
        EXPECT_TRUE(item.BuildItem(canvas, Qsos(1), 0, 0, c.showBorders, c.dontShowInfo));
        EXPECT_EQ(canvas.Joined(), c.drawn) << c.type << " " << c.options << " " << c.border;
    }
}

TEST_F(LayoutRender, ItemsOffTheCanvasAreSkippedOrCut)
{
    // With a 4 x 2 canvas, the LOW text ends at 1.9 + 0.5 = 2.4 and is skipped. The cut line would
    // run to x 3 + 2 = 5 and y 1 + 2 = 3, so it stops at 4 and 2. The circle has radius 0.5 from
    // its width of 1, its centre at 1 + 0.5 and 0.5 + 0.5; its height of 2 plays no part.
    struct Case {
        LayoutItem item;
        const char* drawn;
    } cases[] = {
        {Item("Text", 0, 1.9, 1, 0.5, "LOW"), ""},                         // bottom below the canvas
        {Item("Text", 3.5, 0, 1, 0.5, "WIDE"), "filled 3.5 0 4.5 0.5 ffffff|WIDE"},  // right edge beyond is drawn
        {Item("Line", 0, 0.5, -1, 0), ""},                                 // ends left of 0
        {Item("Line", 3, 1, 2, 2), "line 3 1 4 2"},                        // cut at the canvas edge
        {Item("Circle", 1, 0.5, 1, 2), "circle 1.5 1 0.5"},                // diameter from the width
        {Item("Picture", 0, 0, 0, 1, "logo.png"), ""},                     // resized into no width
    };
    // The picture must exist, so that the empty result in its row comes from the zero width and
    // not from a missing file.
    WritePicture("logo.png", Qt::red);
    // Option 2 fits the picture to the item's box; without it the zero width would not count. The
    // index must follow the Picture row if the table is reordered.
    cases[5].item.lItemOptions = 2;
    for (const Case& c : cases) {
        WatchedCanvas canvas;
        EXPECT_TRUE(c.item.BuildItem(canvas, Qsos(1), 0, 0, false, false)) << c.item.sItemTypeName.toStdString();
        EXPECT_EQ(canvas.Joined(), c.drawn) << c.item.sItemTypeName.toStdString();
    }
    // Skipping is silent: the items above returned true, and no message may have been shown
    // either.
    EXPECT_TRUE(ui.ui.Records().isEmpty());
}

TEST_F(LayoutRender, HorizontalTextIsPlacedByItsJustification)
{
    // This canvas is used just for measuring, with the same font as the items, so the expected
    // positions are built from the same widths the drawing uses.
    WatchedCanvas canvas;
    FontInfo font;
    font.SetInfoFromString("Arial 12");
    ASSERT_TRUE(canvas.SetFont(font));
    const double column = canvas.FromTwips(font.xFontColumn);
    const double shortWidth = canvas.TextWidth("AB");
    const double longWidth = canvas.TextWidth("A RATHER LONG TEXT");
    const double lineHeight = canvas.TextHeight("x");
    // The box runs from x 1 to x 2. Left and right text keep half a font column away from their
    // edge, and centred text shares the spare room equally. Text wider than the box starts at the
    // left edge, x 1, without the half column, whatever its justification.
    struct Case {
        const char* justify;
        const char* text;
        double x;
    } cases[] = {
        {"Left", "AB", 1 + column / 2},
        {"Right", "AB", 1 + 1 - shortWidth - column / 2},
        {"Center", "AB", 1 + (1 - shortWidth) / 2},
        {"Right", "A RATHER LONG TEXT", 1},
        {"Center", "A RATHER LONG TEXT", 1},
    };
    // Makes sure the long text really is wider than its 1 inch box; otherwise the last two rows
    // would not test the fallback to the left edge.
    ASSERT_GT(longWidth, 1);
    for (const Case& c : cases) {
        LayoutItem item = Item("Text", 1, 0.5, 1, 0.5, c.text);
        item.sItemJustify = c.justify;
        item.lItemOptions = 4;
        WatchedCanvas watched;
        ASSERT_TRUE(item.BuildItem(watched, {}, 0, 0, false, false));
        ASSERT_EQ(watched.texts.size(), 1);
        EXPECT_NEAR(watched.texts[0].x, c.x, 1e-6) << c.justify << " " << c.text;
        // The line is centred down the box, which starts at 0.5 and is 0.5 high: half of what the
        // line height leaves over goes above it.
        EXPECT_NEAR(watched.texts[0].y, 0.5 + (0.5 - lineHeight) / 2, 1e-6);
    }
}

TEST_F(LayoutRender, VerticalTextRunsDownTheBox)
{
    // The second value also selects the check: above 0 it is where the last letter must end, below
    // 0 it stands for centred, and 0 means that the first letter starts at the top of the box.
    for (const auto& [justify, expectedEnd] : {std::pair{"Bottom", 2.0}, std::pair{"Center", -1.0}, std::pair{"Top", 0.0}}) {
        LayoutItem item = Item("Text", 0, 0, 0.5, 2, "ABCDE");
        // Option 1 turns the text vertical and 4 leaves out the box. The two are bits that can be
        // combined.
        item.lItemOptions = 1 | 4;
        item.sItemJustify = justify;
        WatchedCanvas canvas(4, 3);
        ASSERT_TRUE(item.BuildItem(canvas, {}, 0, 0, false, false));
        // Vertical text is printed letter by letter, so ABCDE gives five Print calls, each with
        // its own position.
        ASSERT_EQ(canvas.texts.size(), 5);
        // Measured after drawing, because the canvas then still has the item's font, and the line
        // height must be that of the letters drawn.
        const double line = canvas.TextHeight("x");
        const double end = canvas.texts[4].y + line;
        if (expectedEnd > 0)
            EXPECT_NEAR(end, expectedEnd, 1e-6);
        else if (expectedEnd < 0)
            EXPECT_NEAR(canvas.texts[0].y, 2 - end, 1e-6);  // as much room above as below
        else
            EXPECT_NEAR(canvas.texts[0].y, 0, 1e-6);
        for (const auto& t : canvas.texts)
            EXPECT_NEAR(t.x, (0.5 - canvas.TextWidth(t.text)) / 2, 1e-6);
    }
}

// The font an item sets stays on the canvas for later items. An item with an empty font therefore
// draws in the size of the one before it, here 30 rather than a default.
TEST_F(LayoutRender, AnEmptyFontKeepsTheCanvasFont)
{
    WatchedCanvas canvas;
    LayoutItem big = Item("Text", 0, 0, 3, 1, "BIG");
    big.sItemFont = "Arial 30";
    ASSERT_TRUE(big.BuildItem(canvas, {}, 0, 0, false, false));
    const double bigWidth = canvas.TextWidth("BIG");
    LayoutItem plain = Item("Text", 0, 1, 3, 0.5, "BIG");
    plain.sItemFont.clear();
    ASSERT_TRUE(plain.BuildItem(canvas, {}, 0, 0, false, false));
    EXPECT_NEAR(canvas.TextWidth("BIG"), bigWidth, 1e-9);
    EXPECT_NEAR(canvas.texts[1].x, 0, 1e-9);  // nothing measured: no half column
}

// Each failure must make BuildItem return false and show exactly one message titled "Layouts".
// Just the start of the text is compared, so anything after it may vary.
TEST_F(LayoutRender, FailuresShowTheirItemMessage)
{
    LayoutItem noQso = Item("Data", 0, 0, 1, 0.2, "Call");
    noQso.iQSONumber = 0;
    const QList<std::pair<LayoutItem, QString>> cases = {
        {noQso, "Error creating Data layout item."},
        {Item("Picture", 0, 0, 1, 1, "missing.png"), "Can't show picture missing.png.\r\n(53) File not found."},
    };
    for (const auto& [item, text] : cases) {
        // The recorder is shared by the cases, so it is emptied for each one to keep the count of
        // 1 meaningful.
        ui.ui.ClearRecords();
        WatchedCanvas canvas;
        EXPECT_FALSE(item.BuildItem(canvas, Qsos(1), 0, 0, false, false));
        ASSERT_EQ(ui.ui.Records().size(), 1);
        EXPECT_EQ(ui.ui.Records()[0].title, "Layouts");
        EXPECT_TRUE(ui.ui.Records()[0].text.startsWith(text)) << ui.ui.Records()[0].text.toStdString();
        EXPECT_FALSE(canvas.shapes.join(' ').contains("picture"));
    }
}

// A picture is taken from the data folder however its path names it, and from nowhere else, however its
// path leaves the folder: the path is resolved (links and "..") before it is judged.
TEST_F(LayoutRender, PicturesAreTakenFromTheDataFolderOnly)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    WritePicture("logo.png", Qt::red);
    // The folder must really exist, as the paths through "sub/.." are resolved against the file
    // system.
    ASSERT_TRUE(QDir(data.path()).mkdir("sub"));
    const QString away = outside.filePath("away.png");
    // The picture outside is a real, readable copy, so a refusal can come from where it lies and
    // not from a missing file.
    ASSERT_TRUE(QFile::copy(data.filePath("logo.png"), away));
    ASSERT_TRUE(QFile::link(away, data.filePath("link.png")));                // a link in the folder leading out
    ASSERT_TRUE(QFile::link(outside.path(), data.filePath("out")));           // a folder link leading out
    ASSERT_TRUE(QFile::link(data.path(), outside.filePath("in")));            // the data folder by another way
    // Both temporary folders are made in the same parent, so "../" plus this name leads from the
    // data folder to the outside one.
    const QString outsideName = QFileInfo(outside.path()).fileName();
    // The text starts with the full stop that closes the first sentence. The "sub/.." row drops it
    // with mid(1), because a name ending in a dot gets no further one.
    const QString refused = ".\r\n(52) Pictures must lie in the data folder " + data.path() + ".";
    // Spaces around a path are ignored and backslashes count as slashes. Where a path leads is
    // judged before whether the file is there: out/missing.png gives error 52, not 53. In
    // out/../logo.png the ".." is taken from the link's target, so it ends beside the outside
    // folder and not in the data folder. Messages name the path as the item gives it.
    const struct {
        QString source;
        QString box;  // empty: drawn
    } cases[] = {
        {"logo.png", ""},
        {data.filePath("logo.png"), ""},
        {"sub/../logo.png", ""},
        {" sub\\..\\logo.png ", ""},
        {outside.filePath("in/logo.png"), ""},
        {data.filePath("missing.png"), "Can't show picture " + data.filePath("missing.png") + ".\r\n(53) File not found."},
        {away, "Can't show picture " + away + refused},
        {"../" + outsideName + "/away.png", "Can't show picture ../" + outsideName + "/away.png" + refused},
        {"sub/../../" + outsideName + "/away.png", "Can't show picture sub/../../" + outsideName + "/away.png" + refused},
        {data.filePath("../" + outsideName + "/away.png"),
         "Can't show picture " + data.filePath("../" + outsideName + "/away.png") + refused},
        {"link.png", "Can't show picture link.png" + refused},
        {"out/away.png", "Can't show picture out/away.png" + refused},
        {"out/missing.png", "Can't show picture out/missing.png" + refused},
        {"out/../logo.png", "Can't show picture out/../logo.png" + refused},  // ".." after the link, as opening goes
        {"sub/..", "Can't show picture sub/.." + refused.mid(1)},  // the folder itself
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        ui.ui.ClearRecords();
        WatchedCanvas canvas;
        // An empty box text stands for success, so it drives all three checks: the return value,
        // no message shown, and a picture drawn.
        EXPECT_EQ(Item("Picture", 0, 0, 1, 1, c.source).BuildItem(canvas, Qsos(1), 0, 0, false, false), c.box.isEmpty());
        EXPECT_EQ(ui.ui.Texts(), c.box.isEmpty() ? QStringList() : QStringList{c.box});
        EXPECT_EQ(canvas.shapes.join(' ').contains("picture"), c.box.isEmpty());
    }
}

TEST_F(LayoutRender, PrintedWordsStandWhereTheLayoutPlacesThem)
{
    LayoutItem left = Item("Text", 0.25, 0.2, 2, 0.1, "LEFTWORD");  // shorter than the text: no centring down
    left.sItemFont.clear();                                         // no font: no half column either
    left.lItemOptions = 4;
    LayoutItem centre = Item("Data", 0.5, 0.6, 2, 0.5, "Call");
    centre.sItemJustify = "Center";
    AddLayout("Inch", true, 0xFFFFFF, {left, centre});
    // The copy keeps the empty font and option 4, so CMWORD too starts exactly at its left edge.
    // Moving it to 0, 0 leaves the label's own place as the only offset.
    LayoutItem cm = left;
    cm.sItemSource = "CMWORD";
    cm.xItemLeft = 0;
    cm.xItemTop = 0;
    AddLayout("Metric", false, 0xFFFFFF, {cm});

    const QMap<QString, QRectF> inch = PdfWords(PrintPdf("Inch", {{1, 2}, {4.5, 6}}, Qsos(1)));
    ASSERT_TRUE(inch.contains("LEFTWORD")) << inch.keys().join(' ').toStdString();
    // PDF boxes are in points, 72 to the inch. The label lies at 1 inch and the item at 0.25
    // within it, so the word starts at 90 points.
    EXPECT_NEAR(inch["LEFTWORD"].left(), 72 * 1.25, 0.5);
    // The box is 2 inches wide, so its middle lies at 1 + 0.5 + 1 = 2.5 inches, or 180 points.
    // Downwards it is 2 + 0.6 + 0.25 = 2.85 inches, or 205.2 points.
    EXPECT_NEAR(inch["QA1XYZ"].center().x(), 72 * (1 + 0.5 + 1), 0.5);
    EXPECT_NEAR(inch["QA1XYZ"].center().y(), 72 * (2 + 0.6 + 0.25), 0.5);

    const QMap<QString, QRectF> metric = PdfWords(PrintPdf("Metric", {{1, 2}}, Qsos(1)));
    ASSERT_TRUE(metric.contains("CMWORD"));
    // The place handed to the print call is in inches even when the layout is in centimetres, so 1
    // still means 72 points.
    EXPECT_NEAR(metric["CMWORD"].left(), 72 * 1, 0.5);
}

TEST_F(LayoutRender, PicturesAndBackgroundsFillTheirPlaceOnPaper)
{
    WritePicture("logo.png", QColor(255, 0, 0));
    LayoutItem own = Item("Picture", 0.25, 0.25, 2, 2, "logo.png");  // at its own size: 0.5 x 0.25 in
    LayoutItem sized = Item("Picture", 1.5, 0.25, 1, 0.5, "logo.png");
    sized.lItemOptions = 2;
    // Layout colours hold red in the lowest byte, so 0xFF0000 is blue here, whereas the QColor of
    // the picture above is red.
    AddLayout("Blue", true, 0xFF0000, {own, sized});
    AddLayout("White", true, 0xFFFFFF, {own});
    const QString pdf = PrintPdf("Blue", {{1, 1}}, Qsos(1));
    const QImage page = PdfPage(pdf, 72);
    ASSERT_FALSE(page.isNull());
    // Takes a point in inches on the page and divides each channel by 16, so small rendering
    // differences do not matter: 255 and 240 both read 15.
    auto at = [](const QImage& image, double x, double y) {
        const QColor c = image.pixelColor(int(x * 72), int(y * 72));
        return QStringLiteral("%1,%2,%3").arg(c.red() / 16).arg(c.green() / 16).arg(c.blue() / 16);
    };
    const QString red = "15,0,0", blue = "0,0,15", white = "15,15,15";
    // With the label at 1, 1 the first picture covers 1.25 to 1.75 across and 1.25 to 1.5 down.
    // The next point, x 1.85, is past it though still inside the item's 2 inch box.
    EXPECT_EQ(at(page, 1.5, 1.375), red);    // at its own size
    EXPECT_EQ(at(page, 1.85, 1.375), blue);  // beyond it: the label's background
    // The second picture fills 2.5 to 3.5 by 1.25 to 1.75. At its own size it would end at y 1.5,
    // so red at 1.7 proves that it was stretched.
    EXPECT_EQ(at(page, 2.9, 1.7), red);      // resized to its box
    // The label ends at 1 + 3.5 = 4.5 and 1 + 1.5 = 2.5, so this point is just inside it and the
    // next one just outside.
    EXPECT_EQ(at(page, 4.4, 2.4), blue);     // the label's bottom right
    EXPECT_EQ(at(page, 4.6, 2.6), white);    // outside the label
    const QImage plain = PdfPage(PrintPdf("White", {{1, 1}}, Qsos(1)), 72);
    EXPECT_EQ(at(plain, 4.4, 2.4), white);
}

TEST_F(LayoutRender, PreviewMatchesThePrintedLabel)
{
    WritePicture("logo.png", QColor(0, 128, 0));
    LayoutItem call = Item("Data", 0.2, 0.2, 1.5, 0.4, "Call");
    call.sItemShowBorder = "Yes";
    call.iItemThickness = 2;
    call.lItemColorBack = 0xC0FFFF;
    LayoutItem line = Item("Line", 0.2, 1, 3, 0);
    line.iItemThickness = 3;
    LayoutItem ring = Item("Circle", 2.5, 0.2, 0.5, 0.5);
    ring.lItemColorBack = 0xFF;
    LayoutItem logo = Item("Picture", 2, 1.1, 1, 0.3, "logo.png");
    logo.lItemOptions = 2;
    AddLayout("Card", true, 0xFFFFFF, {call, line, ring, logo});

    // Cuts the label out of the page: at 96 pixels per inch it starts at pixel 96 both ways and
    // measures 3.5 * 96 = 336 by 1.5 * 96 = 144, the same size as the preview.
    const QImage page = PdfPage(PrintPdf("Card", {{1, 1}}, Qsos(1)), 96).copy(96, 96, 336, 144);
    ASSERT_FALSE(page.isNull());

    auto rows = Server().LayoutDBGetRecordset("Card", 4, true);
    ASSERT_TRUE(rows);
    // The first row of a layout is its header, read as an item and turned into a header below. It
    // must be taken before the loop moves on to the rows that hold the items.
    std::unique_ptr<LayoutItem> first = Server().LayoutDBGetLayoutItem(*rows);
    ASSERT_TRUE(Server().SetupCanvas(*LayoutServer::ItemToHeader("Card", *first), 0, 0, true, false));
    LayoutPreview* preview = LayoutPreview::Loaded();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->windowTitle(), " Preview Layout 'Card'");
    for (rows->MoveNext(); !rows->IsEOF(); rows->MoveNext())
        ASSERT_TRUE(Server().LayoutDBGetLayoutItem(*rows)->BuildItem(preview->Canvas(), Qsos(1), 0, 0, false, false));
    const QImage shown = preview->Canvas().Image();
    ASSERT_EQ(shown.size(), QSize(336, 144));
    EXPECT_EQ(preview->size(), shown.size());

    // Edges are smoothed differently and glyphs hinted differently: a pixel matches when its colour
    // lies, channel by channel, within the colours the printed page has within one pixel of it.
    int differ = 0, inked = 0;
    // The outermost pixels are left out, because each pixel is compared with its eight neighbours
    // as well.
    for (int y = 1; y + 1 < shown.height(); ++y)
        for (int x = 1; x + 1 < shown.width(); ++x) {
            const QColor a = shown.pixelColor(x, y);
            inked += a != QColor(Qt::white);
            // Starting from the opposite extremes lets the first neighbour set both limits. Where
            // the page is plain white around a pixel, the preview's channels must be at least 255
            // - 24 = 231; across a black and white edge any grey passes.
            int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const QColor b = page.pixelColor(x + dx, y + dy);
                    const int channels[3] = {b.red(), b.green(), b.blue()};
                    for (int c = 0; c < 3; ++c) {
                        low[c] = std::min(low[c], channels[c]);
                        high[c] = std::max(high[c], channels[c]);
                    }
                }
            const int mine[3] = {a.red(), a.green(), a.blue()};
            bool inside = true;
            for (int c = 0; c < 3; ++c)
                inside = inside && mine[c] >= low[c] - 24 && mine[c] <= high[c] + 24;
            differ += !inside;
        }
    // Proves that the items really were drawn on the preview, since the limit below is a share of
    // the inked pixels. The division is a whole-number one: 2050 inked pixels allow at most 19
    // that differ.
    EXPECT_GT(inked, 2000);
    EXPECT_LT(differ, inked / 100) << differ << " of " << inked;
}

TEST_F(LayoutRender, LabelsReuseTheCallersRowsUntilTheNameChanges)
{
    AddLayout("One", true, 0xFFFFFF, {Item("Text", 0, 0, 1, 0.5, "X")});
    AddLayout("Two", true, 0xFFFFFF, {Item("Text", 0, 0, 1, 0.5, "Y")});
    Printer::Current().SetOutputFile(data.filePath("cache.pdf"));
    // Starts empty and is filled by the first print. The caller owns the rows and hands them in
    // again with each label.
    std::unique_ptr<Dao::Recordset> rows;
    ASSERT_TRUE(Server().LabelPrintCustom("One", rows, Qsos(1), 0, 0, false, true));
    Dao::Recordset* first = rows.get();
    ASSERT_TRUE(Server().LabelPrintCustom("One", rows, Qsos(1), 1, 0, false, true));
    EXPECT_EQ(rows.get(), first);
    ASSERT_TRUE(Server().LabelPrintCustom("Two", rows, Qsos(1), 2, 0, false, true));
    EXPECT_NE(rows.get(), first);
    // A second caller with no rows of its own gets a set for the same layout, independent of the
    // one held above.
    std::unique_ptr<Dao::Recordset> fresh;
    ASSERT_TRUE(Server().LabelPrintCustom("Two", fresh, Qsos(1), 3, 0, false, true));
    EXPECT_TRUE(fresh);
    EXPECT_FALSE(Server().LabelPrintCustom("Nothing", fresh, Qsos(1), 0, 0, false, true));
    Printer::Current().EndDoc();
    // One message in all: the four successful prints showed none, and the unknown layout showed
    // its own.
    ASSERT_EQ(ui.ui.Records().size(), 1);
    EXPECT_EQ(ui.ui.Records()[0].title, "Print Custom Labels");
    EXPECT_EQ(ui.ui.Records()[0].text, "Layout 'Nothing' empty or not defined.");
}

TEST_F(LayoutRender, PreviewOpensWhereItWasClosed)
{
    LayoutHeader header;
    header.sLayoutName = "Card";
    header.xLayoutWidth = 8.89f;
    header.xLayoutHeight = 3.81f;
    header.bLayoutInches = false;
    ASSERT_TRUE(Server().SetupCanvas(header, 0, 0, true, false));
    LayoutPreview* preview = LayoutPreview::Loaded();
    // The header is in centimetres, yet the window comes out in pixels by way of inches: 8.89 cm
    // is 3.5 inches, or 336 pixels, and 3.81 cm is 144.
    EXPECT_EQ(preview->size(), QSize(336, 144));
    preview->ShowPlaced();
    preview->move(123, 77);
    // What is kept and put back is the corner of the inner area: the frame is the window manager's.
    const QPoint place = preview->geometry().topLeft();
    QTest::keyClick(preview, Qt::Key_Escape);
    // Lets pending events run before the check that the closed preview is no longer loaded.
    QCoreApplication::processEvents();
    EXPECT_FALSE(LayoutPreview::Loaded());
    // The position is kept in twips and turned back into pixels with the 15 per pixel from SetUp.
    // It is compared with the place read from the window, not with 123 and 77, which a frame could
    // shift.
    EXPECT_EQ(Twips::ToPixelsX(LayoutPreview::KeptPosition().left), place.x());
    EXPECT_EQ(Twips::ToPixelsY(LayoutPreview::KeptPosition().top), place.y());
    // Opens a second preview after the first is gone, so the place it takes can only come from the
    // kept position.
    ASSERT_TRUE(Server().SetupCanvas(header, 0, 0, true, false));
    LayoutPreview::Loaded()->ShowPlaced();
    EXPECT_EQ(LayoutPreview::Loaded()->geometry().topLeft(), place);
}

}  // namespace
