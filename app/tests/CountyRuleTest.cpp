// A county through the program as the operator meets it, with the shipped prefix file and county lists:
// imported from another program's ADIF file, then confirmed by a LoTW report applied to the log. A
// Japanese station's city code under its prefecture and an Alaska borough are kept on both ways; a US
// station's county that is no county is still refused by the import, reported bad by LoTW and refused
// by the conflict editor.

#include "app/tests/ComposedTavo.h"
#include "lotw/tests/LoTWReportFiles.h"
#include "platform/Clock.h"
#include "refdata/MCounties.h"

#include <QGroupBox>

namespace {

using LoTWTest::F;

class CountyRuleTest : public ComposedTavo {
protected:
    void SetUp() override
    {
        ComposedTavo::SetUp();
        LinksOnly();
        MStates::StatesInit();  // the county list is read against the states, as start-up does
        ASSERT_TRUE(MCounties::CountiesInit());
        TavoInfo::Current().iImportStationInfoSource = 3;
    }
    void TearDown() override
    {
        MCounties::Data() = {};
        ComposedTavo::TearDown();
    }

    static QString Rows(const QString& sql) { return TestSupport::Rows(*TavoDB::Get().oLogDatabase, sql); }

    Clock::ScopedFixed clock{QDateTime(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC)};
};

TEST_F(CountyRuleTest, OtherCountriesCountiesAreImportedAndAppliedAsGiven)
{
    NewLog(QStringLiteral("mylog.log"));
    ProgramOptions::Current().sDefaultLogName = QStringLiteral("mylog");
    Load();

    // What the file holds, what LoTW confirms and what the log then keeps ("" for a QSO the import skips).
    const struct {
        const char* call;
        const char* dxcc;
        const char* imported;  // STATE and CNTY of the file
        const char* confirmed;  // STATE and CNTY of the LoTW report
        const char* kept;  // prefix, state, county and LoTW received date (-2: none)
    } qsos[] = {
        {"JA1XYZ", "339", "46|4601", "46|4601", "JA|46|4601|20240601"},
        {"JA2XYZ", "339", "|", "13|1301", "JA|13|1301|20240601"},
        {"KL7XYZ", "6", "AK|JUNEAU", "AK|AK,JUNEAU", "KL7|AK|Juneau|20240601"},
        {"W1XYZ", "291", "46|4601", "46|4601", ""},
        {"W2XYZ", "291", "|", "46|4601", "W|||-2"},
    };
    QByteArray file = "<ADIF_VER:5>3.1.6 <EOH>\r\n";
    QStringList report;
    int minute = 0;
    for (const auto& q : qsos) {
        const QString time = QStringLiteral("12%1").arg(minute++, 2, 10, QLatin1Char('0'));
        const QStringList imported = QString::fromLatin1(q.imported).split('|');
        const QStringList confirmed = QString::fromLatin1(q.confirmed).split('|');
        QString record = F("CALL", q.call) + F("QSO_DATE", "20240306") + F("TIME_ON", time) + F("FREQ", "14.025") +
                         F("MODE", "CW") + F("DXCC", q.dxcc);
        if (!imported[0].isEmpty())
            record += F("STATE", imported[0]) + F("CNTY", imported[1]);
        file += record.toLatin1() + "<EOR>\r\n";
        report << LoTWTest::Rec(q.call, "20240306", time + "00", "14.025", "CW",
                                F("DXCC", q.dxcc) + F("STATE", confirmed[0]) + F("CNTY", confirmed[1]));
    }
    const QString adif = DataPath(QStringLiteral("counties.adi"));
    TestSupport::WriteBytes(adif, file);
    for (int i = 0; i < 3; ++i)
        scope.ui.PushOK();  // the import wizard
    scope.ui.PushYes();     // its summary
    scope.ui.PushText(adif);
    scope.ui.PushNo();      // the review of W1XYZ: skip
    Choose(QStringLiteral("ReqADIF_In"));
    QStringList reviews;
    for (const Ui::Record& r : scope.ui.Records())
        if (r.title == QLatin1String("Import Review"))
            reviews << r.text.section(QStringLiteral(" - "), 2, 2) + ": " + r.text.section(QLatin1Char('\r'), 4, 4);
    EXPECT_EQ(reviews, QStringList{"W1XYZ: County \"4601\" contains illegal character \"4\""});
    EXPECT_EQ(Rows("SELECT Call, [State], County FROM Tavo ORDER BY TavoIndex"),
              "JA1XYZ|46|4601 / JA2XYZ|| / KL7XYZ|AK|Juneau / W2XYZ||");

    // The report applied: W2XYZ's editor refuses Apply under state 46, then the QSO is skipped.
    const QString lotw = DataPath(QStringLiteral("lotw.adi"));
    TestSupport::WriteBytes(lotw, LoTWTest::LoTWFile(report));
    LoTWTest::ClickingUi ui;
    Ui::ScopedBackend installed(ui);
    ui.PushYes();  // the apply warning
    ui.PushText(lotw);
    ui.PushOK();   // the report options
    ui.clicks = {{"LOTWEdit", "CmdSkip"}};
    QStringList edited;
    ui.work = [&](QDialog& d) {
        edited << d.windowTitle().section(QStringLiteral(" - "), 1).section(QLatin1Char(' '), 0, 0);
        d.findChild<QAbstractButton*>("CmdApply")->click();
        for (QGroupBox* frame : d.findChildren<QGroupBox*>())
            if (frame->title().startsWith(QLatin1String("State -")))
                edited << frame->title();
    };
    Choose(QStringLiteral("ReqLOTWApply"));
    EXPECT_EQ(edited, QStringList({"W2XYZ", "State - Bad state value"})) << qPrintable(ui.Texts().join('\n'));
    QStringList kept;
    for (const auto& q : qsos)
        if (*q.kept)
            kept << QString::fromLatin1(q.call) + '|' + QString::fromLatin1(q.kept);
    EXPECT_EQ(Rows("SELECT Call, Prefix, [State], County, LOTWRCVD FROM Tavo ORDER BY TavoIndex"),
              kept.join(QStringLiteral(" / ")));
}

}  // namespace
