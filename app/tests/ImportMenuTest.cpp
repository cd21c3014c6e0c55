// Import/Export > Import ADIF File chosen from the main window's menu with the program's links in
// place, and the review of an entry that fails its checks answered with the window's own buttons.

#include "app/tests/ComposedTavo.h"
#include "callbook/MCallbook.h"
#include "callbook/tests/FakeHttpServer.h"
#include "core/LogEntryDefaults.h"
#include "importexport/ImportDriver.h"
#include "importexport/MImport.h"
#include "logdb/LogEntry.h"
#include "platform/DaoDatabase.h"
#include "platform/DaoRecordset.h"
#include "refdata/MBandsModes.h"
#include "refdata/MPrefixes.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>

namespace {

QByteArray Record(const char* call, const char* date)
{
    return "<CALL:" + QByteArray::number(qstrlen(call)) + '>' + call + " <QSO_DATE:8>" + date +
           " <TIME_ON:4>1200 <FREQ:6>14.025 <MODE:2>CW <EOR>\r\n";
}

class ImportMenuTest : public ComposedTavo {
protected:
    void SetUp() override
    {
        ComposedTavo::SetUp();
        LinksOnly();
        TavoInfo::Current().iImportStationInfoSource = 3;
        TavoInfo::Current().bImportIgnoreDupes = true;
    }

    int Count() const
    {
        return TavoDB::Get().oLogDatabase->OpenRecordset(QStringLiteral("SELECT count(*) FROM Tavo"))->Value(0).toInt();
    }
    QString WriteFile(const QString& name, const QByteArray& bytes) const
    {
        const QString path = DataPath(name);
        TestSupport::WriteBytes(path, bytes);
        return path;
    }
};

TEST_F(ImportMenuTest, ImportADIFFileAddsTheFileAndShowsTheAddedQsos)
{
    NewLog(QStringLiteral("mylog.log"));
    ProgramOptions::Current().sDefaultLogName = QStringLiteral("mylog");
    LogForm& form = Load();
    scope.ui.ClearRecords();
    const QString path = WriteFile(QStringLiteral("two.adi"), Record("K1AB", "20240501") + Record("W2CD", "20240502"));
    for (int i = 0; i < 3; ++i)
        scope.ui.PushOK();
    scope.ui.PushYes();
    scope.ui.PushText(path);
    ASSERT_TRUE(form.MenuItem(QStringLiteral("ReqADIF_In"))->isEnabled());
    Choose(QStringLiteral("ReqADIF_In"));

    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(scope.ui.Records().last().text, "2 entries added from 'two.adi'.");
    EXPECT_EQ(form.iLogMode, 3);
    EXPECT_TRUE(form.MenuItem(QStringLiteral("ReqADIF_In"))->isEnabled());
}

TEST_F(ImportMenuTest, ReviewInTheWindowTakesSkipAndTheCorrectedFields)
{
    NewLog(QStringLiteral("mylog.log"));
    ProgramOptions::Current().sDefaultLogName = QStringLiteral("mylog");
    LogForm& form = Load();
    const QString path = WriteFile(QStringLiteral("review.adi"),
                                   Record("K1BAD", "20241345") + Record("K2BAD", "20241345") + Record("K3OK", "20240503"));
    // The operator: skips the first entry shown for review, corrects the date of the second and includes it.
    QStringList shown;
    QTimer operatorHand;
    QObject::connect(&operatorHand, &QTimer::timeout, [&] {
        if (form.iLogMode != 7 || form.iLoadEditStatus != 1)
            return;
        shown << form.Field(QStringLiteral("CallText"))->text();
        if (shown.size() == 1) {
            form.findChild<QPushButton*>(QStringLiteral("CommandSkip"))->click();
        } else {
            form.Field(QStringLiteral("DateText"))->setText(QStringLiteral("05/02/24"));
            form.findChild<QPushButton*>(QStringLiteral("CommandSelect"))->click();
        }
    });
    operatorHand.start(5);

    ImportDriver driver(ImportDriver::TypeADIF);
    driver.Review = MImport::ReviewInWindow;
    for (int i = 0; i < 3; ++i)
        scope.ui.PushOK();
    scope.ui.PushYes();
    scope.ui.PushText(path);
    EXPECT_TRUE(driver.Run());
    EXPECT_EQ(shown, QStringList({"K1BAD", "K2BAD"}));
    EXPECT_EQ(driver.counts.lSkipped, 1);
    auto rs = TavoDB::Get().oLogDatabase->OpenRecordset(QStringLiteral("SELECT Call, Date FROM Tavo ORDER BY TavoIndex"));
    QStringList rows;
    for (; !rs->IsEOF(); rs->MoveNext())
        rows << rs->Value(0).toString() + "|" + rs->Value(1).toString();
    EXPECT_EQ(rows, QStringList({"K2BAD|20240502", "K3OK|20240503"}));
    EXPECT_EQ(form.iLogMode, 3);
}

// "Get info from callbook" over a file whose look-ups fail part way (the service's daily limit) or from
// the first (nobody answers): every record is stored, the result says how many got nothing from the
// callbook and why, and a failure that holds is not asked about again.
TEST_F(ImportMenuTest, ACallbookThatFailsNeitherEndsTheImportNorGoesUnsaid)
{
    auto hamqth = [](const QByteArray& inner) {
        return FakeHttpServer::Xml("<?xml version=\"1.0\"?><HamQTH version=\"2.8\">" + inner + "</HamQTH>");
    };
    FakeHttpServer server;
    int lookups = 0;
    server.handler = [&](const QString& target) {
        if (target.contains(QLatin1String("u=")))
            return hamqth("<session><session_id>S1</session_id></session>");
        if (++lookups >= 4)
            return hamqth("<session><error>Daily lookup limit reached</error></session>");
        return hamqth("<search><callsign>x</callsign><adr_name>Op " + QByteArray::number(lookups) + "</adr_name></search>");
    };
    QByteArray file;
    for (const char* call : {"K1AA", "K1AB", "K1AC", "K1AD", "K1AE", "K1AF", "K1AG", "K1AH", "K1AI"})
        file += Record(call, "20240501");
    const QString path = WriteFile(QStringLiteral("cb.adi"), file);
    TavoInfo& info = TavoInfo::Current();
    info.bImportApplyDefaults = true;
    info.oLogImportDefaults->bUseCBInfo = true;
    info.sCallbookType = QStringLiteral("HAMQTH-XML");
    info.sCallbookHamQTHUserID = QStringLiteral("qx1ab");
    info.sCallbookHamQTHPassword = QStringLiteral("secret-pw");

    NewLog(QStringLiteral("mylog.log"));
    ProgramOptions::Current().sDefaultLogName = QStringLiteral("mylog");
    Load();
    const struct {
        const char* name;
        QString address;
        const char* names;
        int requests;  // the login and the look-ups asked
        const char* said;
    } cases[] = {
        {"limit", server.Address(), "Op 1|Op 2|Op 3||||||", 5,
         "6 entries got no values from the callbook: the callbook service answered \"HamQTH: Daily lookup limit "
         "reached\". The callbook was not asked again for the rest of the file."},
        {"unreachable", FakeHttpServer::ClosedAddress(), "||||||||", 0,
         "9 entries got no values from the callbook: the callbook service could not be reached. The callbook was "
         "not asked again for the rest of the file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MCallbook::CallbookCacheReset();
        MCallbook::XmlClientsReset();
        server.requests.clear();
        info.sCallbookHamQTHAddress = c.address;
        TavoDB::Get().oLogDatabase->Execute(QStringLiteral("DELETE FROM [Tavo]"));
        scope.ui.ClearRecords();
        for (int i = 0; i < 3; ++i)
            scope.ui.PushOK();
        scope.ui.PushYes();
        scope.ui.PushText(path);
        ImportDriver driver(ImportDriver::TypeADIF);
        EXPECT_TRUE(driver.Run());

        EXPECT_EQ(Count(), 9);
        auto rs = TavoDB::Get().oLogDatabase->OpenRecordset(QStringLiteral("SELECT Name FROM Tavo ORDER BY TavoIndex"));
        QStringList names;
        for (; !rs->IsEOF(); rs->MoveNext())
            names << rs->Value(0).toString();
        EXPECT_EQ(names.join('|'), c.names);
        EXPECT_EQ(server.requests.size(), c.requests);
        ASSERT_FALSE(scope.ui.Records().isEmpty());
        EXPECT_EQ(scope.ui.Records().last().text,
                  "9 entries added from 'cb.adi'.\r\r" + QString::fromLatin1(c.said));
    }
}

}  // namespace
