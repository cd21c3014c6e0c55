// The export command as the program puts it together: the report request with its options dialog
// chooses the QSOs and the marking, then the file, the count message, the stop request and the marking
// of the exported QSOs as sent.

#include "app/TavoStartup.h"
#include "importexport/MImport.h"
#include "importexport/tests/ADIFFixture.h"

namespace ADIFTest {
namespace {

class Export : public Fixture {
protected:
    Export()
    {
        TavoInfo::Current().sBrevonVersion = QStringLiteral("6.74");
        TavoStartup::LinksInstall();
        NewLog();
    }
    ~Export() override { MImport::Seams() = MImport::Links(); }

    void Store(int count, const QString& lotwSent = QString())
    {
        for (int i = 0; i < count; ++i) {
            LogEntry e = Qso(QStringLiteral("K%1AB").arg(i), QStringLiteral("05/01/24"),
                             QStringLiteral("%1").arg(1000 + i % 60, 4, 10, QLatin1Char('0')), QStringLiteral("14.025"),
                             QStringLiteral("CW"));
            e.x_lotw_sent = lotwSent;
            Save(e);
        }
    }

    // The answers of one run: the options dialog (the controls to check), the file, the count box.
    void Answer(const QString& choice, const QString& path)
    {
        TavoInfo::Current().bEuroDate = true;  // held off during the run, then back
        scope.ui.PushText(choice);
        scope.ui.PushText(path);
        scope.ui.PushOK();
    }

    QStringList Boxes() const
    {
        QStringList boxes;
        for (const Ui::Record& r : scope.ui.Records())
            if (r.style != Ui::KindWindow && (r.title == "Export Log" || r.title == "Display"))
                boxes << r.text;
        return boxes;
    }
};

TEST_F(Export, MarksLoTWSentAfterTheFileCarriesTheOldDates)
{
    Store(2, QStringLiteral("04/02/24"));
    Store(1);
    const QString path = DataPath(QStringLiteral("out.adi"));
    Answer(QStringLiteral("AllRecords,OptionButton2"), path);
    EXPECT_TRUE(MImport::LogExport(MImport::ExportADIF));

    const QByteArray bytes = TestSupport::ReadBytes(path);
    EXPECT_EQ(bytes.count("<EOR>"), 3);
    EXPECT_EQ(bytes.count("<LOTW_QSLSDATE:8:D>20240402"), 2);
    EXPECT_EQ(Rows("SELECT LOTWSent FROM Tavo ORDER BY TavoIndex"), "20240601 / 20240601 / 20240601");
    EXPECT_EQ(Rows("SELECT count(*) FROM Tavo WHERE eQSLSent > 0"), "0");
    EXPECT_EQ(Boxes(), QStringList({"3 entries written to " + path}));
    EXPECT_TRUE(window.Commented("3 entries written", LogWindowLink::CommentBeep));
    EXPECT_TRUE(window.Commented(" Export Log...", 0));
    EXPECT_EQ(window.modes, QList<int>{12});  // the report mode while it runs
    EXPECT_TRUE(TavoInfo::Current().bEuroDate);
}

TEST_F(Export, StopAfter120KeepsWhatWasWrittenAndMarksOnlyThose)
{
    Store(150);
    const QString path = DataPath(QStringLiteral("stop.adi"));
    window.stopAfterPolls = 121;  // the request is seen before the 121st record
    Answer(QStringLiteral("AllRecords,OptionButton3"), path);
    EXPECT_TRUE(MImport::LogExport(MImport::ExportADIF));

    EXPECT_EQ(TestSupport::ReadBytes(path).count("<EOR>"), 120);
    EXPECT_EQ(Boxes(), QStringList({"120 entries written to " + path}));
    EXPECT_EQ(Rows("SELECT count(*) FROM Tavo WHERE eQSLSent = 20240601"), "120");
    EXPECT_EQ(Rows("SELECT count(*) FROM Tavo WHERE LOTWSent > 0"), "0");
}

TEST_F(Export, NothingWrittenOrMarkedWhenCancelledOrEmpty)
{
    const QString path = DataPath(QStringLiteral("none.adi"));
    scope.ui.PushText(QStringLiteral("AllRecords,OptionButton2"));
    scope.ui.PushOK();
    EXPECT_FALSE(MImport::LogExport(MImport::ExportADIF));
    EXPECT_EQ(Boxes(), QStringList({"No entries found."}));

    Store(2);
    scope.ui.ClearRecords();
    scope.ui.PushText(QStringLiteral("AllRecords,OptionButton2"));
    scope.ui.PushCancel();  // the file dialog
    EXPECT_FALSE(MImport::LogExport(MImport::ExportADIF));
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(Rows("SELECT count(*) FROM Tavo WHERE LOTWSent > 0"), "0");

    scope.ui.PushCancel();  // the options dialog
    EXPECT_FALSE(MImport::LogExport(MImport::ExportADIF));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(Export, SelectionExportsOnlyTheMainWindowsSelection)
{
    Store(5);
    std::shared_ptr<LogRecords>& main = TavoDB::Get().oMainSelection;
    if (!main)
        main = std::make_shared<LogRecords>();
    ASSERT_TRUE(main->SelectRecordsBySQL(&Db(), LogSQL::FourTableJoin() + " WHERE Tavo.TavoIndex <= 2",
                                         LogRecords::SelectSnapshot));
    const QString path = DataPath(QStringLiteral("sel.adi"));
    Answer(QStringLiteral("SelectedRecords"), path);
    EXPECT_TRUE(MImport::LogExport(MImport::ExportADIF));
    EXPECT_EQ(TestSupport::ReadBytes(path).count("<EOR>"), 2);
    EXPECT_EQ(Rows("SELECT count(*) FROM Tavo WHERE LOTWSent > 0"), "0");
}

TEST_F(Export, OwnTextFileComesBackWhole)
{
    Store(3);
    Db().Execute(QStringLiteral("UPDATE Tavo SET Name = 'Hiram', Power = '5', Notes = 'first, \"quoted\"'"));
    const QString columns = QStringLiteral("SELECT Call, Date, Time, Frequency, Mode, Power, Name, Notes FROM Tavo ORDER BY Call");
    const QString before = Rows(columns);
    const QString path = DataPath(QStringLiteral("own.txt"));
    Answer(QStringLiteral("AllRecords"), path);
    EXPECT_TRUE(MImport::LogExport(MImport::ExportText));
    EXPECT_EQ(Boxes(), QStringList({"3 entries written to own.txt"}));
    const QByteArray bytes = TestSupport::ReadBytes(path);
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 4);  // three lines and the empty rest after the last line end
    EXPECT_EQ(lines[0].size(), 467);  // 466 columns and the CR
    EXPECT_EQ(Rows("SELECT count(*) FROM Tavo WHERE LOTWSent > 0 OR eQSLSent > 0"), "0");

    Db().Execute(QStringLiteral("DELETE FROM Tavo"));
    scope.ui.ClearRecords();
    scope.ui.PushOK();
    scope.ui.PushOK();
    scope.ui.PushOK();
    scope.ui.PushYes();
    scope.ui.PushText(path);
    EXPECT_TRUE(MImport::LogImport(0));
    EXPECT_EQ(Rows(columns), before);
}

}  // namespace
}  // namespace ADIFTest
