// The sample layouts shipped as "Layouts.new": built here through the layouts database code, compared
// with the shipped file (BREVON_WRITE_DEMO_LAYOUTS=1 writes the file instead), and printed.

#include "core/ProgramOptions.h"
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

struct ItemDef {
    const char* type;
    double left, top, width, height;
    const char* source;
    const char* font = "";
    const char* justify = "";
    const char* border = "No";
    int32_t options = 0;
    int qso = 0;
    int32_t back = 0xFFFFFF;
    int thickness = 1;
    int32_t fore = 0;
};

struct Demo {
    const char* name;
    double width, height;
    int qsos;
    std::vector<ItemDef> items;
};

std::vector<ItemDef> QsoRows(int count, double top, double rowHeight, const char* font)
{
    std::vector<ItemDef> rows;
    const std::pair<const char*, double> columns[] = {{"QSO Date (01-Jan-1999)", 0.1}, {"QSO Time", 1.0},
                                                      {"Frequency (mhz.khz)", 1.5}, {"Mode", 2.2}, {"RST-Out", 2.7}};
    const double widths[] = {0.9, 0.5, 0.7, 0.5, 0.7};
    for (int q = 1; q <= count; ++q)
        for (int c = 0; c < 5; ++c)
            rows.push_back({"Data", columns[c].second, top + (q - 1) * rowHeight, widths[c], rowHeight,
                            columns[c].first, font, "Center", "Yes", 0, q});
    return rows;
}

std::vector<ItemDef> Heads(double top)
{
    std::vector<ItemDef> heads;
    const std::pair<const char*, double> columns[] = {{"Date", 0.1}, {"UTC", 1.0}, {"MHz", 1.5}, {"Mode", 2.2},
                                                      {"RST", 2.7}};
    const double widths[] = {0.9, 0.5, 0.7, 0.5, 0.7};
    for (int c = 0; c < 5; ++c)
        heads.push_back({"Text", columns[c].second, top, widths[c], 0.22, columns[c].first, "Arial 8/Bold", "Center",
                         "Yes", 0, 0, 0xE0E0E0});
    return heads;
}

std::vector<Demo> Demos()
{
    Demo one{"Demo One QSO", 3.5, 1.5, 1, {}};
    one.items = {{"Text", 0.1, 0.08, 0.8, 0.3, "To Radio", "Arial 10", "Left", "No", 4},
                 {"Data", 0.9, 0.05, 1.9, 0.35, "Call", "Arial 16/Bold", "Left", "No", 4, 1},
                 {"Circle", 3.05, 0.05, 0.35, 0.35, "", "", "", "No", 0, 0, 0xFFFFFF, 2, 0x800000},
                 {"Line", 0.1, 0.43, 3.3, 0, "", "", "", "No", 0, 0, 0xFFFFFF, 2}};
    for (const ItemDef& s : Heads(0.5))
        one.items.push_back(s);
    for (const ItemDef& s : QsoRows(1, 0.72, 0.25, "Arial 9"))
        one.items.push_back(s);
    one.items.push_back({"Text", 0.1, 1.1, 2, 0.25, "Tnx for the QSO, 73", "Arial 8/Italic", "Left", "No", 4});
    one.items.push_back({"Text", 2.3, 1.1, 0.5, 0.25, "QSL", "Arial 8/Bold", "Right", "No", 4});
    one.items.push_back({"Data", 2.8, 1.1, 0.6, 0.25, "QSL Pse/Tnx", "Arial 8/Bold", "Left", "No", 4, 1});

    Demo three{"Demo Three QSOs", 3.5, 1.5, 3, {}};
    three.items = {{"Text", 0.1, 0.06, 0.8, 0.3, "To Radio", "Arial 10", "Left", "No", 4},
                   {"Data", 0.9, 0.03, 2.5, 0.35, "Call", "Arial 16/Bold", "Left", "No", 4, 1}};
    for (const ItemDef& s : Heads(0.45))
        three.items.push_back(s);
    for (const ItemDef& s : QsoRows(3, 0.67, 0.22, "Arial 8"))
        three.items.push_back(s);
    three.items.push_back({"Text", 0.1, 1.34, 2, 0.14, "Tnx for the QSOs, 73", "Arial 7/Italic", "Left", "No", 4});
    three.items.push_back({"Text", 2.3, 1.34, 0.5, 0.14, "QSL", "Arial 7/Bold", "Right", "No", 4});
    three.items.push_back({"Data", 2.8, 1.34, 0.6, 0.14, "QSL Pse/Tnx", "Arial 7/Bold", "Left", "No", 4, 1});

    Demo mail{"Demo Mailing Label", 2.625, 1, 1, {}};
    mail.items = {{"Data", 0.1, 0.08, 2.4, 0.2, "Name", "Arial 10/Bold", "Left", "No", 4, 1},
                  {"Data", 0.1, 0.3, 2.4, 0.18, "Address 1", "Arial 9", "Left", "No", 4, 1},
                  {"Data", 0.1, 0.48, 2.4, 0.18, "Address 2", "Arial 9", "Left", "No", 4, 1},
                  {"Data", 0.1, 0.66, 2.4, 0.18, "Address 3", "Arial 9", "Left", "No", 4, 1},
                  {"Data", 1.7, 0.8, 0.85, 0.16, "Call", "Arial 7", "Right", "No", 4, 1}};
    return {one, three, mail};
}

// Writes the sample layouts into the layouts database of the current data folder.
void WriteDemos()
{
    LayoutServer& server = LayoutServer::Get();
    ASSERT_TRUE(server.LayoutDBOpen());
    auto rs = server.LayoutDBGetRecordset(QString(), 1, false);
    ASSERT_TRUE(rs);
    for (const Demo& demo : Demos()) {
        LayoutHeader header;
        header.sLayoutName = demo.name;
        header.iMaxQSONumber = int16_t(demo.qsos);
        header.xLayoutWidth = float(demo.width);
        header.xLayoutHeight = float(demo.height);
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
    ProgramOptions::Current().sDataAreaName = data.path();
    ProgramOptions::Current().sInstallAreaName = data.path();
    LayoutServer::ResetForTest();
    WriteDemos();
    LayoutServer::ResetForTest();
    const QString built = data.filePath("Layouts.mdb");
    const QString shipped = TestSupport::SourceDir() + "/data/Layouts.new";
    if (qEnvironmentVariableIntValue("BREVON_WRITE_DEMO_LAYOUTS") == 1) {
        QFile::remove(shipped);
        ASSERT_TRUE(QFile::copy(built, shipped));
    }
    EXPECT_EQ(Rows(shipped), Rows(built));

    // A new user's database takes the three from the program's folder and prints each of them.
    QTemporaryDir user;
    ProgramOptions::Current().sDataAreaName = user.path();
    ProgramOptions::Current().sInstallAreaName = TestSupport::BinDir();
    ASSERT_TRUE(LayoutServer::Get().LayoutDBOpen());
    LabelInfoList qsos(3);
    for (int i = 0; i < 3; ++i) {
        LogEntry& qso = *qsos[size_t(i)].oLogEntry;
        qso.x_callsign = "qa9demo";
        qso.x_qsodate = QString("07/0%1/98").arg(i + 1);
        qso.x_frequency = "14.025";
        qso.x_mode = "cw";
        qso.x_name = "Alex Demo";
        qso.x_address(1, "12 Long Road");
    }
    const QString pdf = user.filePath("demo.pdf");
    Printer::Reset();
    Printer::Current().SetOutputFile(pdf);
    double top = 0.5;
    for (const Demo& demo : Demos()) {
        std::unique_ptr<Dao::Recordset> rows;
        EXPECT_TRUE(LayoutServer::Get().LabelPrintCustom(demo.name, rows, qsos, 0.5, top, false, true)) << demo.name;
        top += 2;
    }
    Printer::Current().EndDoc();
    Printer::Reset();
    EXPECT_TRUE(ui.ui.Records().isEmpty());
    QProcess run;
    run.start("pdftotext", {"-layout", pdf, "-"});
    run.waitForFinished(30000);
    const QString text = QString::fromUtf8(run.readAllStandardOutput());
    EXPECT_EQ(text.count("QA9DEMO"), 3) << text.toStdString();
    EXPECT_EQ(text.count("14.025"), 4) << text.toStdString();  // one on the first label, three on the second
    EXPECT_TRUE(text.contains("12 Long Road"));
    LayoutServer::ResetForTest();
    ProgramOptions::ResetCurrent();
}

}  // namespace
