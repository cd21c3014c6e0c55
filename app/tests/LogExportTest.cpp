// The export command as the program puts it together: the report request with its options dialog
// chooses the QSOs and the marking, then the file, the count message, the stop request and the marking
// of the exported QSOs as sent.

#include "app/TavoStartup.h"
#include "importexport/CSVInfo.h"
#include "importexport/CSVOut.h"
#include "importexport/MImport.h"
#include "importexport/tests/ADIFFixture.h"
#include "platform/TextFile.h"

#include <QTimer>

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

// Marking the exported QSOs as sent is a change of the log: as the only change after a backup, it leaves
// the log due for its next one, however the program ends.
TEST_F(Export, MarkingAsSentLeavesTheBackupDueAfterAKill)
{
    Store(3);
    ASSERT_TRUE(TavoDB::BackupDoneMark());  // as the log's backup leaves it
    Answer(QStringLiteral("AllRecords,OptionButton2"), DataPath(QStringLiteral("out.adi")));
    ASSERT_TRUE(MImport::LogExport(MImport::ExportADIF));
    ASSERT_EQ(Rows("SELECT count(*) FROM Tavo WHERE LOTWSent > 0"), "3");
    const QString path = Tavo::Get().sCurrentLogPath;
    TavoDB::Reset();  // the program ends without its close
    ASSERT_TRUE(Open(path));
    EXPECT_TRUE(TavoDB::Get().bChangedSinceBackup);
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

// A file that cannot be written whole (a nearly full disk; here a file-size limit) is a failure: no
// count of entries written, not even on the status line while the failure's box is up, no QSO marked
// as sent, and no file left.
TEST_F(Export, FileThatCannotBeWrittenWholeShowsNoCountAndMarksNothing)
{
    Store(400);
    const QString path = DataPath(QStringLiteral("out.adi"));
    Answer(QStringLiteral("AllRecords,OptionButton2"), path);
    const int code = TestSupport::UnderFileSizeLimit(32 * 1024, [&] {
        QString statusAtBox;
        scope.ui.atBox = [&](const QString&, const QString& text) {
            if (text.startsWith("Can't write ADIF file"))
                statusAtBox = window.LastComment();
        };
        if (MImport::LogExport(MImport::ExportADIF))
            return 1;
        if (!Boxes().isEmpty() || window.Commented("400 entries written", LogWindowLink::CommentBeep) ||
            statusAtBox.contains("entries written"))
            return 2;
        return scope.ui.Texts().filter("Can't write ADIF file " + path + ".").size() == 1 ? 0 : 3;
    });
    EXPECT_EQ(code, 0) << "1: reported as done, 2: a count shown, 3: no failure box";
    EXPECT_FALSE(QFile::exists(path));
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
    Store(4);
    Db().Execute(QStringLiteral("UPDATE Tavo SET Power = '5', Notes = 'first, \"quoted\"'"));
    // Names and places of any script: the file is UTF-8, its columns counting characters.
    Db().Execute(QStringLiteral("UPDATE Tavo SET Name = '山田太郎', QTH = '東京都' WHERE Call = 'K0AB'"));
    Db().Execute(QStringLiteral("UPDATE Tavo SET Name = 'Jiří Dvořák', QTH = 'Třebíč' WHERE Call = 'K1AB'"));
    Db().Execute(QStringLiteral("UPDATE Tavo SET Name = 'Иван Петров', QTH = 'Łódź' WHERE Call = 'K2AB'"));
    Db().Execute(QStringLiteral("UPDATE Tavo SET Name = 'Jörg Müller', QTH = 'Köln – Süd' WHERE Call = 'K3AB'"));
    const QString columns =
        QStringLiteral("SELECT Call, Date, Time, Frequency, Mode, Power, Name, QTH, Notes FROM Tavo ORDER BY Call");
    const QString before = Rows(columns);
    const QString path = DataPath(QStringLiteral("own.txt"));
    Answer(QStringLiteral("AllRecords"), path);
    EXPECT_TRUE(MImport::LogExport(MImport::ExportText));
    EXPECT_EQ(Boxes(), QStringList({"4 entries written to own.txt"}));
    const QByteArray bytes = TestSupport::ReadBytes(path);
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 5);  // four lines and the empty rest after the last line end
    for (const QByteArray& line : lines.mid(0, 4))
        EXPECT_EQ(QString::fromUtf8(line).size(), 467);  // 466 columns and the CR
    EXPECT_EQ(Rows("SELECT count(*) FROM Tavo WHERE LOTWSent > 0 OR eQSLSent > 0"), "0");

    // The import of the own format: the wizard's three pages, Yes to its summary, the file.
    const auto import = [&] {
        scope.ui.ClearRecords();
        scope.ui.PushOK();
        scope.ui.PushOK();
        scope.ui.PushOK();
        scope.ui.PushYes();
        scope.ui.PushText(path);
        return MImport::LogImport(0);
    };
    Db().Execute(QStringLiteral("DELETE FROM Tavo"));
    EXPECT_TRUE(import());
    EXPECT_EQ(Rows(columns), before);

    // A file of an older build, in Windows-1252, reads as it always did.
    QByteArray old;
    for (const QByteArray& line : lines)
        if (line.contains("K3AB"))
            old = TextFile::EncodeCp1252(QString::fromUtf8(line).replace("K3AB", "K4AB")) + '\n';
    ASSERT_TRUE(old.contains("J\xF6rg M\xFCller") && old.contains("K\xF6ln \x96 S\xFC" "d"));
    TestSupport::WriteBytes(path, old);
    EXPECT_TRUE(import());
    EXPECT_EQ(Rows("SELECT Name, QTH FROM Tavo WHERE Call = 'K4AB'"), "Jörg Müller|Köln – Süd");
}

// Records of an RFC 4180 file: fields split at commas outside quotes, quotes doubled inside them,
// records ended by CR LF outside quotes.
QList<QStringList> CsvRecords(const QString& text)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                field += c, ++i;
            else if (c == '"')
                quoted = false;
            else
                field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            record << field, field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            record << field, field.clear();
            records << record, record.clear();
            ++i;
        } else {
            field += c;
        }
    }
    return records;
}

TEST_F(Export, CsvFileParsesBackToTheLogsValues)
{
    Store(2);
    Db().Execute(QStringLiteral("UPDATE Tavo SET Name = 'Bob \"the Dx\" Dvořák, Jr.', Notes = 'line one\r\nline two'"));
    const QString path = DataPath(QStringLiteral("log.csv"));
    scope.ui.PushText(QStringLiteral("AllRecords"));  // the options dialog as it opens: the 24 default fields
    scope.ui.PushText(path);
    EXPECT_TRUE(CSVOut().ExportCSV());
    const QList<QStringList> records = CsvRecords(QString::fromUtf8(TestSupport::ReadBytes(path)));
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0].mid(0, 5), (QStringList{"Date", "Time On", "Call", "Frequency", "RST Out"}));
    EXPECT_EQ(records[0].size(), 23 + 5);  // Address gives five columns
    EXPECT_EQ(records[1].mid(0, 4), (QStringList{"05/01/24", "1000", "K0AB", "14.025"}));
    const qsizetype name = records[0].indexOf("Name");
    EXPECT_EQ(records[1][name], QString::fromUtf8("Bob \"the Dx\" Dvořák, Jr."));
    EXPECT_EQ(records[2][name + 1], "line one line two");  // one line: the line break goes as a blank
    EXPECT_TRUE(TestSupport::ReadBytes(CSVInfo::ConfigPath()).contains("CSVOut-LastFile=" + path.toUtf8()));

    // Date, Time On and Address only: the header's seven titles.
    scope.ui.ClearRecords();
    scope.ui.PushText(QStringLiteral("-FieldSelect4,-FieldSelect5,-FieldSelect6,-FieldSelect7,-FieldSelect8,-FieldSelect9,"
                                     "-FieldSelect14,-FieldSelect15,-FieldSelect16,-FieldSelect17,-FieldSelect18,"
                                     "-FieldSelect21,-FieldSelect22,-FieldSelect23,-FieldSelect24,-FieldSelect25,"
                                     "-FieldSelect26,-FieldSelect27,-FieldSelect28,-FieldSelect29,-FieldSelect30"));
    scope.ui.PushText(path);
    EXPECT_TRUE(CSVOut().ExportCSV());
    EXPECT_TRUE(TestSupport::ReadBytes(path).startsWith(
        "Date,\"Time On\",\"Address 1\",\"Address 2\",\"Address 3\",\"Address 4\",\"Address 5\"\r\n05/01/24,1000,\"\","));
}

TEST_F(Export, CsvWithNoFieldOrNoEntriesLeavesTheOldFile)
{
    const QString path = DataPath(QStringLiteral("old.csv"));
    TestSupport::WriteBytes(path, "old\r\n");
    CSVInfo info;
    CSVOpts dialog;
    scope.ui.PushText(QStringLiteral("AllRecords"));
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.SelectAll(false);
        dialog.OKClick();
    });
    EXPECT_FALSE(dialog.GetOptions(info));
    EXPECT_TRUE(scope.ui.Texts().contains("No fields selected."));

    scope.ui.ClearRecords();
    scope.ui.PushText(QStringLiteral("AllRecords"));
    scope.ui.PushText(path);
    scope.ui.PushOK();
    EXPECT_FALSE(CSVOut().ExportCSV());  // an empty log
    EXPECT_EQ(TestSupport::ReadBytes(path), "old\r\n");
}

}  // namespace
}  // namespace ADIFTest
