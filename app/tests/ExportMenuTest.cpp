// Import/Export > Export ADIF File chosen from the main window's menu, with the program's links in
// place: the report request's dialog and the file dialog answered, the file read back.

#include "app/tests/ComposedTavo.h"
#include "importexport/MImport.h"
#include "importexport/tests/ADIFRead.h"
#include "logdb/LogEntry.h"
#include "logdb/LogRecords.h"
#include "platform/DaoDatabase.h"
#include "platform/DaoRecordset.h"
#include "refdata/MBandsModes.h"
#include "refdata/MPrefixes.h"

#include <QAction>

namespace {

// Exports three QSOs through the main window's menu and checks what that leaves behind: the file's
// calls, the boxes shown, the window's mode and the marks in the log. The answers wait in the
// fixture's scripted boxes, so they have to be queued before the menu item is chosen.
class ExportMenuTest : public ComposedTavo {
protected:
    void SetUp() override
    {
        ComposedTavo::SetUp();
        LinksOnly();
    }
};

TEST_F(ExportMenuTest, ExportADIFFileWritesTheChosenQsosAndMarksThem)
{
    NewLog(QStringLiteral("mylog.log"));
    ProgramOptions::Current().sDefaultLogName = QStringLiteral("mylog");
    LogForm& form = Load();
    QsosAdd(3);
    ASSERT_TRUE(LogForm::MainSelection().SelectRecordsAll(TavoDB::Get().oLogDatabase.get(), LogRecords::SelectMain));
    // Boxes from loading the log would otherwise be counted among the export's own in the exact
    // comparison below.
    scope.ui.ClearRecords();
    const int modeBefore = form.iLogMode;

    const QString path = DataPath(QStringLiteral("menu.adi"));
    // Answers are taken in the order pushed: the options form, the file name, then OK for the
    // closing message.
    scope.ui.PushText(QStringLiteral("AllRecords,OptionButton2"));
    scope.ui.PushText(path);
    scope.ui.PushOK();
    ASSERT_TRUE(form.MenuItem(QStringLiteral("ReqADIF_Out"))->isEnabled());
    Choose(QStringLiteral("ReqADIF_Out"));

    QStringList calls;
    for (const LogEntry& e : ADIFTest::ReadAll(path).records)
        calls << e.x_callsign;
    // Comparing whole lists also fails on a missing, extra or reordered QSO.
    EXPECT_EQ(calls, QStringList({"K1", "K2", "K3"}));
    QStringList asked;
    for (const Ui::Record& r : scope.ui.Records())
        asked << QStringLiteral("%1|%2|%3").arg(r.title).arg(r.style).arg(r.text);
    // Each row is title|style|text; the file prompt has no text, so its row ends at the bar.
    EXPECT_EQ(asked, QStringList({" Export Log|-1|ReportOptionsForm", "ADIF Filename|-3|",
                                  "Export Log|0|3 entries written to " + path}));
    EXPECT_EQ(form.iLogMode, modeBefore);  // back from the report mode
    Dao::Database& db = *TavoDB::Get().oLogDatabase;
    EXPECT_EQ(db.OpenRecordset(QStringLiteral("SELECT count(*) FROM Tavo WHERE LOTWSent > 0"))->Value(0).toInt(), 3);
}

}  // namespace
