// DX > Validate LoTW Data chosen from the main window's menu, with the program's links in place: the
// file chooser and the report options answered, the entry left as it was.

#include "app/tests/ComposedTavo.h"
#include "refdata/MBandsModes.h"
#include "refdata/MPrefixes.h"

#include <QAction>

namespace {

class LoTWMenuTest : public ComposedTavo {
protected:
    void SetUp() override
    {
        ComposedTavo::SetUp();
        LinksOnly();
    }
};

TEST_F(LoTWMenuTest, ValidateAndApplyItemsRunTheirCommands)
{
    NewLog(QStringLiteral("mylog.log"));
    ProgramOptions::Current().sDefaultLogName = QStringLiteral("mylog");
    LogForm& form = Load();
    const QString path = DataPath(QStringLiteral("report.adi"));
    TestSupport::WriteBytes(path, "<PROGRAMID:4>LoTW<eoh>\n<CALL:5>K1ABC<QSO_DATE:8>20240305<TIME_ON:4>1200"
                                  "<FREQ:6>14.025<MODE:2>CW<eor>\n");
    scope.ui.ClearRecords();
    scope.ui.PushText(path);  // the file chooser
    scope.ui.PushOK();        // the report options
    ASSERT_TRUE(form.MenuItem(QStringLiteral("ReqLOTWCheck"))->isEnabled());
    Choose(QStringLiteral("ReqLOTWCheck"));
    QStringList asked;
    for (const Ui::Record& r : scope.ui.Records())
        asked << r.title + QLatin1Char('|') + r.text;
    EXPECT_EQ(asked, QStringList({"LoTW ADIF Filename|", " Validate LoTW Data|ReportOptionsForm"}));

    // Apply answered No at its warning: nothing else happens.
    scope.ui.ClearRecords();
    Choose(QStringLiteral("ReqLOTWApply"));
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].text, "LoTWWarn");
}

}  // namespace
