// Compact and repair of a closed log: the refusal, the question, the file choice, the working files, and
// a compact that never loses the log.

#include "core/Wait.h"
#include "logdb/TavoDBInternal.h"
#include "logdb/tests/LogDbFixture.h"

#include <QFile>

using LogDbTest::Fixture;

namespace {

constexpr int kQuestion = Ui::YesNo | Ui::Question | Ui::DefaultButton2;

class Maintenance : public Fixture {
protected:
    ~Maintenance() override { TavoDB::Internal::FileMove() = TavoDB::Internal::FileMoveDefault; }

    // A closed log of a few QSOs.
    QString ClosedLog(const QString& name)
    {
        const QString path = NewLog(name);
        for (int i = 0; i < 30; ++i)
            Db().Execute("INSERT INTO Tavo (Call, [Date], [When]) VALUES (?, 20240101, ?)", {QString("K%1AB").arg(i), i});
        Db().Execute("DELETE FROM Tavo WHERE [When] < 20");
        Close();
        return path;
    }
    // Answers yes and picks the file; the wait window goes without lingering.
    void Choose(const QString& path)
    {
        Wait::Load().xLingerTime = 0;
        scope.ui.PushYes();
        scope.ui.PushText(path);
    }
    QStringList Titles() const
    {
        QStringList titles;
        for (const Ui::Record& r : scope.ui.Records())
            titles << r.title;
        return titles;
    }
    QString OpenRows(const QString& path)
    {
        EXPECT_TRUE(Open(path));
        const QString rows = Rows("SELECT Call FROM Tavo ORDER BY [When]");
        Close();
        return rows;
    }
};

}  // namespace

TEST_F(Maintenance, RefusedWhileALogIsOpenAndEndsQuietlyOnNoOrCancel)
{
    const QString path = ClosedLog("log.log");
    window.Clear();
    Tavo::Get().sCurrentLogPath = path;
    EXPECT_FALSE(TavoDB::LogCompact());
    EXPECT_FALSE(TavoDB::LogRepair());
    ASSERT_EQ(scope.ui.Records().size(), 2);
    for (const Ui::Record& r : scope.ui.Records()) {
        EXPECT_EQ(r.title, "Log Compact/Repair");
        EXPECT_EQ(r.text, "You must close the currently open log before doing a compact or repair.");
    }
    Tavo::Get().sCurrentLogPath.clear();

    scope.ui.ClearRecords();
    scope.ui.PushNo();
    EXPECT_FALSE(TavoDB::LogCompact());
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].style, kQuestion);
    EXPECT_EQ(scope.ui.Records()[0].text,
              "Are you sure you want to do a compact?\r\n\r\nSee the help file section 'Log Files - Log File "
              "Maintenance' for information about log file compacting/repairing.");

    scope.ui.ClearRecords();
    scope.ui.PushYes();
    scope.ui.PushCancel();
    EXPECT_FALSE(TavoDB::LogRepair());
    EXPECT_EQ(Titles().size(), 2);
    EXPECT_EQ(scope.ui.Records()[1].title, "Select File to Repair");
    EXPECT_EQ(scope.ui.Records()[1].style, Ui::KindOpenFile);
    EXPECT_FALSE(window.appPointer.contains(true));  // never busy
    EXPECT_FALSE(QFile::exists(DataPath("oldlog.log")));
}

TEST_F(Maintenance, CompactPutsTheCopyInPlaceAndKeepsTheOldLog)
{
    const QString path = ClosedLog("log.log");
    const QString rows = OpenRows(path);
    const QByteArray opened = TestSupport::ReadBytes(path);

    window.Clear();
    Choose(path);
    EXPECT_TRUE(TavoDB::LogCompact()) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_EQ(scope.ui.Records().size(), 2);  // the question and the file dialog
    EXPECT_EQ(TestSupport::ReadBytes(DataPath("oldlog.log")), opened);
    EXPECT_FALSE(QFile::exists(DataPath("templog.log")));
    EXPECT_EQ(Wait::Loaded(), nullptr);
    EXPECT_EQ(window.appPointer, QList<bool>({true, false}));
    EXPECT_EQ(OpenRows(path), rows);

    // A second compact replaces the kept log.
    const QByteArray second = TestSupport::ReadBytes(path);
    Choose(path);
    EXPECT_TRUE(TavoDB::LogCompact());
    EXPECT_EQ(TestSupport::ReadBytes(DataPath("oldlog.log")), second);
}

TEST_F(Maintenance, CompactNeverLosesTheLog)
{
    const QString path = ClosedLog("log.log");
    const QByteArray content = TestSupport::ReadBytes(path);
    const QString temp = DataPath("templog.log");

    // The compacted copy cannot take the log's place: the log is put back.
    TavoDB::Internal::FileMove() = [&](const QString& from, const QString& to, QString& error) {
        if (from == temp) {
            error = "refused by the test";
            return false;
        }
        return TavoDB::Internal::FileMoveDefault(from, to, error);
    };
    Choose(path);
    EXPECT_FALSE(TavoDB::LogCompact());
    EXPECT_EQ(TestSupport::ReadBytes(path), content);
    ASSERT_EQ(scope.ui.Records().size(), 3);
    const Ui::Record box = scope.ui.Records()[2];
    EXPECT_EQ(box.title, "Compact");
    EXPECT_EQ(box.text, "DBCompact - Couldn't compact log file\r\n\r\nThe log is unchanged at '" + path +
                            "'.\r\nThe compacted copy is '" + temp + "'.\r\n(75) Can't move '" + temp + "' to '" + path +
                            "': refused by the test.");
    EXPECT_EQ(Wait::Loaded(), nullptr);
    EXPECT_FALSE(window.appPointer.last());

    // A file that is no log is left untouched.
    TavoDB::Internal::FileMove() = TavoDB::Internal::FileMoveDefault;
    const QString foreign = DataPath("notes.log");
    TestSupport::WriteBytes(foreign, "not a log\r\n");
    scope.ui.ClearRecords();
    Choose(foreign);
    EXPECT_FALSE(TavoDB::LogCompact());
    EXPECT_EQ(TestSupport::ReadBytes(foreign), QByteArray("not a log\r\n"));
    ASSERT_EQ(scope.ui.Records().size(), 3);
    EXPECT_TRUE(scope.ui.Records()[2].text.startsWith("DBCompact - Couldn't compact log file\r\n\r\nThe log is unchanged at '" +
                                                      foreign + "'.\r\n(3343) "));
    EXPECT_FALSE(QFile::exists(temp));

    // The working file's own name is refused before anything is touched.
    QFile::copy(path, DataPath("oldlog.log"));
    scope.ui.ClearRecords();
    Choose(DataPath("oldlog.log"));
    EXPECT_FALSE(TavoDB::LogCompact());
    EXPECT_EQ(TestSupport::ReadBytes(DataPath("oldlog.log")), content);
}

TEST_F(Maintenance, RepairReportsWhatItCouldNotMend)
{
    const QString path = ClosedLog("log.log");
    const QString rows = OpenRows(path);
    Choose(path);
    EXPECT_TRUE(TavoDB::LogRepair());
    EXPECT_EQ(scope.ui.Records().size(), 2);
    EXPECT_EQ(OpenRows(path), rows);

    const QString foreign = DataPath("notes.log");
    TestSupport::WriteBytes(foreign, "not a log\r\n");
    scope.ui.ClearRecords();
    Choose(foreign);
    EXPECT_FALSE(TavoDB::LogRepair());
    ASSERT_EQ(scope.ui.Records().size(), 3);
    EXPECT_EQ(scope.ui.Records()[2].title, "Repair");
    EXPECT_TRUE(scope.ui.Records()[2].text.startsWith("Couldn't repair log file.\r\n(3343) "));
    EXPECT_EQ(Wait::Loaded(), nullptr);
}
