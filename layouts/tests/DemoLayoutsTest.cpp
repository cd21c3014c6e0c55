// The sample layouts shipped as "Layouts.new": built here through the layouts database code, compared
// with the shipped file (BREVON_WRITE_DEMO_LAYOUTS=1 writes the file instead), and printed.

#include "core/LayoutPageInfo.h"
#include "core/ProgramOptions.h"
#include "core/TavoInfo.h"
#include "layouts/LabelInfo.h"
#include "layouts/LayoutServer.h"
#include "logdb/LogEntry.h"
#include "platform/Dao.h"
#include "platform/Printer.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One item of a sample layout, in the order the braces below fill it. Trailing values may be left
// out and then take the defaults given here. Positions and sizes are in inches from the label's
// corner.
struct ItemDef {
    const char* type;
    double left, top, width, height;
    const char* source;
    const char* font = "";
    const char* justify = "";
    const char* border = "No";
    int32_t options = 0;
    // The label's QSO that the item prints, counted from 1; the samples leave it 0 for texts and
    // shapes, which belong to no QSO.
    int qso = 0;
    int32_t back = 0xFFFFFF;
    int thickness = 1;
    int32_t fore = 0;
};

struct Demo {
    const char* name;
    double width, height;
    // How many QSOs one label takes; it is stored as the header's iMaxQSONumber.
    int qsos;
    std::vector<ItemDef> items;
};

// Builds a grid of five bordered cells per QSO, row q lying (q - 1) row heights below top. For the
// three-QSO sample (top 0.58, height 0.2) the rows start at 0.58, 0.78 and 0.98 and end at 1.18,
// where the closing line begins.
std::vector<ItemDef> QsoRows(int count, double top, double rowHeight, const char* font)
{
    std::vector<ItemDef> rows;
    const std::pair<const char*, double> columns[] = {{"QSO Date (01-Jan-1999)", 0.1}, {"QSO Time", 1.0},
                                                      {"Frequency (mhz.khz)", 1.5}, {"Mode", 2.2}, {"RST-Out", 2.7}};
    // Each column ends where the next begins: 0.1 + 0.9 = 1.0, 1.0 + 0.5 = 1.5, and so on to 2.7 +
    // 0.7 = 3.4. That leaves 0.1 in free at the right of a 3.5 in label.
    const double widths[] = {0.9, 0.5, 0.7, 0.5, 0.7};
    for (int q = 1; q <= count; ++q)
        for (int c = 0; c < 5; ++c)
            rows.push_back({"Data", columns[c].second, top + (q - 1) * rowHeight, widths[c], rowHeight,
                            columns[c].first, font, "Center", "Yes", 0, q});
    return rows;
}

// The heading cells above QsoRows. Lefts and widths repeat that function's numbers and have to
// change together with them, or the headings no longer stand over their columns.
std::vector<ItemDef> Heads(double top, double height)
{
    std::vector<ItemDef> heads;
    const std::pair<const char*, double> columns[] = {{"Date", 0.1}, {"UTC", 1.0}, {"MHz", 1.5}, {"Mode", 2.2},
                                                      {"RST", 2.7}};
    const double widths[] = {0.9, 0.5, 0.7, 0.5, 0.7};
    for (int c = 0; c < 5; ++c)
        heads.push_back({"Text", columns[c].second, top, widths[c], height, columns[c].first, "Arial 8/Bold", "Center",
                         "Yes", 0, 0, 0xE0E0E0});
    return heads;
}

// Both QSL samples are as tall as the default sheet's row pitch (1.35 in), so that none reaches into the
// label below it; the mailing sample prints the address lines 1 to 4 as the standard mailing label does
// (a callbook fills line 1 with the name and often ends with the country).
std::vector<Demo> Demos()
{
    Demo one{"Demo One QSO", 3.5, 1.35, 1, {}};
    one.items = {{"Text", 0.1, 0.08, 0.8, 0.3, "To Radio", "Arial 10", "Left", "No", 4},
                 {"Data", 0.9, 0.05, 1.9, 0.35, "Call", "Arial 16/Bold", "Left", "No", 4, 1},
                 {"Circle", 3.05, 0.05, 0.35, 0.35, "", "", "", "No", 0, 0, 0xFFFFFF, 2, 0x800000},
                 {"Line", 0.1, 0.43, 3.3, 0, "", "", "", "No", 0, 0, 0xFFFFFF, 2}};
    // The headings end at 0.5 + 0.22 = 0.72, exactly where the QSO row starts; the closing line
    // ends at 1.07 + 0.25 = 1.32, within the 1.35 in height.
    for (const ItemDef& s : Heads(0.5, 0.22))
        one.items.push_back(s);
    for (const ItemDef& s : QsoRows(1, 0.72, 0.25, "Arial 9"))
        one.items.push_back(s);
    one.items.push_back({"Text", 0.1, 1.07, 2, 0.25, "Tnx for the QSO, 73", "Arial 8/Italic", "Left", "No", 4});
    one.items.push_back({"Text", 2.3, 1.07, 0.5, 0.25, "QSL", "Arial 8/Bold", "Right", "No", 4});
    one.items.push_back({"Data", 2.8, 1.07, 0.6, 0.25, "QSL Pse/Tnx", "Arial 8/Bold", "Left", "No", 4, 1});

    Demo three{"Demo Three QSOs", 3.5, 1.35, 3, {}};
    three.items = {{"Text", 0.1, 0.05, 0.8, 0.28, "To Radio", "Arial 10", "Left", "No", 4},
                   {"Data", 0.9, 0.02, 2.5, 0.33, "Call", "Arial 16/Bold", "Left", "No", 4, 1}};
    // Three rows need tighter spacing: headings from 0.38 to 0.58, rows to 1.18 and the closing
    // line to 1.33. There are only 0.02 in left before the label's lower edge.
    for (const ItemDef& s : Heads(0.38, 0.2))
        three.items.push_back(s);
    for (const ItemDef& s : QsoRows(3, 0.58, 0.2, "Arial 8"))
        three.items.push_back(s);
    three.items.push_back({"Text", 0.1, 1.18, 2, 0.15, "Tnx for the QSOs, 73", "Arial 7/Italic", "Left", "No", 4});
    three.items.push_back({"Text", 2.3, 1.18, 0.5, 0.15, "QSL", "Arial 7/Bold", "Right", "No", 4});
    three.items.push_back({"Data", 2.8, 1.18, 0.6, 0.15, "QSL Pse/Tnx", "Arial 7/Bold", "Left", "No", 4, 1});

    Demo mail{"Demo Mailing Label", 2.625, 1, 1, {}};
    // The address lines follow each other without a gap from 0.06 to 0.80, and the call sits below
    // them, ending at 0.98 of the 1 in height.
    mail.items = {{"Data", 0.1, 0.06, 2.4, 0.2, "Address 1", "Arial 10/Bold", "Left", "No", 4, 1},
                  {"Data", 0.1, 0.26, 2.4, 0.18, "Address 2", "Arial 9", "Left", "No", 4, 1},
                  {"Data", 0.1, 0.44, 2.4, 0.18, "Address 3", "Arial 9", "Left", "No", 4, 1},
                  {"Data", 0.1, 0.62, 2.4, 0.18, "Address 4", "Arial 9", "Left", "No", 4, 1},
                  {"Data", 1.7, 0.82, 0.85, 0.16, "Call", "Arial 7", "Right", "No", 4, 1}};
    return {one, three, mail};
}

// Writes the sample layouts into the layouts database of the current data folder.
void WriteDemos()
{
    LayoutServer& server = LayoutServer::Get();
    // A failed ASSERT leaves only this function, not the test that called it, so the test goes on
    // and compares whatever was written.
    ASSERT_TRUE(server.LayoutDBOpen());
    auto rs = server.LayoutDBGetRecordset(QString(), 1, false);
    ASSERT_TRUE(rs);
    for (const Demo& demo : Demos()) {
        LayoutHeader header;
        header.sLayoutName = demo.name;
        header.iMaxQSONumber = int16_t(demo.qsos);
        header.xLayoutWidth = float(demo.width);
        header.xLayoutHeight = float(demo.height);
        // The header is stored before its items, whose sequence numbers start again at 1 for each
        // layout.
        ASSERT_TRUE(server.LayoutDBAddHeaderRecord(header, *rs));
        int sequence = 0;
        for (const ItemDef& s : demo.items) {
            LayoutItem item;
            item.lItemSequence = ++sequence;
            item.sItemTypeName = s.type;
            item.iQSONumber = int16_t(s.qso);
            item.xItemLeft = float(s.left);
            item.xItemTop = float(s.top);
            item.xItemWidth = float(s.width);
            item.xItemHeight = float(s.height);
            item.sItemSource = s.source;
            item.sItemFont = s.font;
            item.sItemJustify = s.justify;
            item.iItemThickness = int16_t(s.thickness);
            item.lItemColorFore = s.fore;
            item.lItemColorBack = s.back;
            item.sItemShowBorder = s.border;
            item.lItemOptions = s.options;
            ASSERT_TRUE(server.LayoutDBAddLayoutRecord(demo.name, *rs, item));
        }
    }
}

// Turns each row into "Field=value" text in a fixed order, so two databases are compared by
// content rather than by file bytes. Field names are part of the text, so a column that is added,
// renamed or moved shows up as a difference too.
QStringList Rows(const QString& path)
{
    QStringList rows;
    auto db = Dao::Database::Open(path);
    auto rs = db->OpenRecordset("SELECT * FROM Layouts ORDER BY Name, Sequence", Dao::RecordsetType::Snapshot);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        QStringList fields;
        for (int i = 0; i < rs->FieldCount(); ++i)
            fields << rs->FieldName(i) + "=" + rs->Value(i).toString();
        rows << fields.join(',');
    }
    return rows;
}

TEST(DemoLayouts, ShippedFileHoldsTheSampleLayouts)
{
    QTemporaryDir data;
    TestSupport::ScriptedUiScope ui;
    // Both areas point to the same empty folder, so there are no shipped samples to start from and
    // the built database holds only what WriteDemos adds.
    ProgramOptions::Current().sDataAreaName = data.path();
    ProgramOptions::Current().sInstallAreaName = data.path();
    LayoutServer::ResetForTest();
    WriteDemos();
    // Lets go of the server that wrote the database before its file is copied and read below.
    LayoutServer::ResetForTest();
    const QString built = data.filePath("Layouts.mdb");
    const QString shipped = TestSupport::SourceDir() + "/data/Layouts.new";
    if (qEnvironmentVariableIntValue("BREVON_WRITE_DEMO_LAYOUTS") == 1) {
        // QFile::copy doesn't overwrite an existing file, so the old one has to go first.
        QFile::remove(shipped);
        ASSERT_TRUE(QFile::copy(built, shipped));
    }
    EXPECT_EQ(Rows(shipped), Rows(built));

    // A new user's database takes the three from the program's folder and prints each of them.
    QTemporaryDir user;
    ProgramOptions::Current().sDataAreaName = user.path();
    ProgramOptions::Current().sInstallAreaName = TestSupport::ShippedDir();
    ASSERT_TRUE(LayoutServer::Get().LayoutDBOpen());
    // Three QSOs are enough for the largest sample; the other two layouts take one QSO each from
    // the same list.
    LabelInfoList qsos(3);
    for (int i = 0; i < 3; ++i) {
        LogEntry& qso = *qsos[size_t(i)].oLogEntry;
        // The call and mode are given in lower case on purpose of the check below, which looks for
        // the call in capitals.
        qso.x_callsign = "qa9demo";
        qso.x_qsodate = QString("07/0%1/98").arg(i + 1);
        qso.x_frequency = "14.025";
        qso.x_mode = "cw";
        qso.x_name = "Alex Demo";
        // A callbook's address: the name first, the country last.
        const char* address[] = {"Alex Demo", "12 Long Road", "80331 München", "Germany"};
        for (int n = 1; n <= 4; ++n)
            qso.x_address(n, QString::fromUtf8(address[n - 1]));
    }
    const QString pdf = user.filePath("demo.pdf");
    Printer::Reset();
    Printer::Current().SetOutputFile(pdf);
    // The labels start at 0.5, 2.5 and 4.5 in. The tallest is 1.35 in, so they don't overlap.
    double top = 0.5;
    for (const Demo& demo : Demos()) {
        // A new null pointer for each layout, so no recordset is carried over from the one before.
        std::unique_ptr<Dao::Recordset> rows;
        EXPECT_TRUE(LayoutServer::Get().LabelPrintCustom(demo.name, rows, qsos, 0.5, top, false, true)) << demo.name;
        top += 2;
    }
    // The job has to be ended before pdftotext can read a complete file.
    Printer::Current().EndDoc();
    Printer::Reset();
    EXPECT_TRUE(ui.ui.Records().isEmpty());
    QProcess run;
    // Needs pdftotext on the search path; the last "-" sends the text to standard output. If the
    // program doesn't start, the text is empty and the counts below fail.
    run.start("pdftotext", {"-layout", pdf, "-"});
    run.waitForFinished(30000);
    const QString text = QString::fromUtf8(run.readAllStandardOutput());
    // One call on each of the three labels: the three-QSO label names the station once, not once
    // per row.
    EXPECT_EQ(text.count("QA9DEMO"), 3) << text.toStdString();
    EXPECT_EQ(text.count("14.025"), 4) << text.toStdString();  // one on the first label, three on the second
    // The mailing label names the station once and carries the country.
    EXPECT_EQ(text.count("Alex Demo"), 1) << text.toStdString();
    for (const char* line : {"12 Long Road", "80331 München", "Germany"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line;
    // Server and options are shared by the whole process and still point to the temporary folders,
    // so they are reset for the tests that follow.
    LayoutServer::ResetForTest();
    ProgramOptions::ResetCurrent();
}

// Every shipped layout fits one cell of the sheet its label type uses by default (mailing layouts the
// mailing sheet, the others the QSL sheet), and every item lies inside its label, so nothing is printed
// onto the next label.
TEST(DemoLayouts, EveryShippedLayoutFitsTheDefaultSheetOfItsType)
{
    QTemporaryDir data;
    TestSupport::ScriptedUiScope ui;
    ProgramOptions::Current().sDataAreaName = data.path();
    TavoInfo::ResetCurrent();
    TavoInfo::Current().ConfigRead();  // no option file here: the defaults
    auto db = Dao::Database::Open(TestSupport::SourceDir() + "/data/Layouts.new");
    // The order by Sequence matters: a layout's header has to come before its items, because the
    // loop measures each item against the last header it has read.
    auto rs = db->OpenRecordset("SELECT * FROM Layouts ORDER BY Name, Sequence", Dao::RecordsetType::Snapshot);
    QStringList outside;
    QString name;
    double width = 0, height = 0, unit = 1;
    int layouts = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        auto number = [&rs](const char* field) { return rs->Value(field).toDouble(); };
        if (rs->Value("Type").toString() == "Header") {
            ++layouts;
            name = rs->Value("Name").toString();
            const QString justify = rs->Value("Justify").toString();
            // A header row keeps its unit in Justify: empty or "inches" counts as inches, anything
            // else as centimetres. A width of 8.89 would then become 8.89 / 2.54 = 3.5 in.
            unit = justify.isEmpty() || justify.compare("inches", Qt::CaseInsensitive) == 0 ? 1 : 1 / 2.54;
            width = number("Width");
            height = number("Height");
            const LayoutPageInfo& sheet =
                TavoInfo::Current().oLayoutPageInfo(name.contains("Mailing", Qt::CaseInsensitive) ? 2 : 1);
            const double sheetUnit = sheet.bUseInches ? 1 : 1 / 2.54;
            // Layout and sheet may use different units, so both sides are converted to inches. The
            // small allowance is for sizes stored as float: 1.35 comes back as about 1.35000002.
            if (width * unit > sheet.xHSpace * sheetUnit + 1e-4 || height * unit > sheet.xVSpace * sheetUnit + 1e-4)
                outside << QString("%1 is %2 x %3").arg(name).arg(width).arg(height);
            continue;
        }
        const double left = number("Left"), top = number("Top");
        // Items share their layout's unit, so they are compared with its width and height
        // unconverted.
        if (left < 0 || top < 0 || left + number("Width") > width + 1e-4 || top + number("Height") > height + 1e-4)
            outside << name + ": " + rs->Value("Type").toString() + " " + rs->Value("Source").toString();
    }
    // Without this count, an empty table would pass the test, since nothing could then lie
    // outside.
    EXPECT_EQ(layouts, 3);
    EXPECT_TRUE(outside.isEmpty()) << outside.join("\n").toStdString();
    TavoInfo::ResetCurrent();
    ProgramOptions::ResetCurrent();
}

}  // namespace
