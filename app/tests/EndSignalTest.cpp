// The desktop's end (SIGTERM), a closed terminal (SIGHUP) and Ctrl+C (SIGINT) reach Tavo as File > Exit
// does: long work stops and says its counts, the log closes with its flags, the options are written, and
// the program's end is its own. Nobody is there to answer a box: what the close says goes to the
// program's log, and no box is shown.

#include "app/tests/ComposedTavo.h"
#include "platform/QtUi.h"

#include <QRegularExpression>
#include <QTimer>
#include <csignal>

namespace {

constexpr int kQsos = 1000;
constexpr int kImported = 600;

// Tavo as its start-up composes it, which takes the signals.
class EndSignal : public ComposedTavo {
protected:
    void SetUp() override
    {
        ComposedTavo::SetUp();
        Ui::UnattendedLinesTo([this](const QString& line) { said << line; });
    }
    void TearDown() override
    {
        ComposedTavo::TearDown();
        Ui::UnattendedLinesTo({});
    }

    LogForm& Up()
    {
        EXPECT_TRUE(Start(kQsos));
        TavoInfo& info = TavoInfo::Current();
        info.iImportStationInfoSource = 3;
        info.bImportIgnoreDupes = true;
        // The options the close writes.
        QFile::remove(DataPath(QStringLiteral("Tavo.ini")));
        scope.ui.ClearRecords();
        return Main();
    }

    // What the program's own end left: the window gone, the log closed and whole, the options written.
    void Ended(LogForm& form)
    {
        EXPECT_TRUE(WaitFor([&] { return !form.isVisible(); }));
        EXPECT_FALSE(TavoDB::Get().oLogDatabase);
        EXPECT_TRUE(QFile::exists(DataPath(QStringLiteral("Tavo.ini"))));
        EventLoopsRestore();
        // No box came up for the operator.
        EXPECT_TRUE(scope.ui.Records().isEmpty()) << qPrintable(scope.ui.Texts().join('\n'));
    }

    static QString Stored(Dao::Database& log, const char* sql)
    {
        return log.OpenRecordset(QString::fromLatin1(sql))->Value(0).toString();
    }

    QStringList said;
};

TEST_F(EndSignal, SigtermDuringAnImportStopsItSaysItsCountsInTheLogAndCloses)
{
    LogForm& form = Up();
    // The backup before the import marks the log as backed up; the QSOs after it mark it changed.
    TavoInfo::Current().bLogBackupBeforeImport = true;
    TavoDB::BackupDueMark();
    QByteArray file;
    for (int n = 1; n <= kImported; ++n)
        file += "<CALL:" + QByteArray::number(QByteArray::number(n).size() + 2) + ">W1" + QByteArray::number(n) +
                " <QSO_DATE:8>20240501 <TIME_ON:4>1200 <FREQ:6>14.025 <MODE:2>CW <EOR>\r\n";
    TestSupport::WriteBytes(DataPath(QStringLiteral("big.adi")), file);
    for (int i = 0; i < 3; ++i)
        scope.ui.PushOK();
    scope.ui.PushYes();
    scope.ui.PushText(DataPath(QStringLiteral("big.adi")));

    int turns = 0;
    bool sent = false;
    QTimer hand;
    QObject::connect(&hand, &QTimer::timeout, [&] {
        if (!sent && form.iLogMode == 11 && ++turns >= 3) {
            sent = true;
            std::raise(SIGTERM);
        }
    });
    hand.start(0);
    Choose(QStringLiteral("ReqADIF_In"));
    hand.stop();
    ASSERT_TRUE(sent) << "the import ended before the signal";
    const int asked = int(scope.ui.Records().size());
    EXPECT_EQ(asked, 5);  // the import's own questions, all before the signal
    scope.ui.ClearRecords();

    // The counts the box would have shown, as one line of the log.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Import ADIF file: (\\d+) entries added from 'big\\.adi'\\. (\\d+) entries not "
                                          "imported after the import was stopped\\. The log as it was before the import "
                                          "is backed up in '.+'\\.$"))
            .match(said.value(0));
    ASSERT_TRUE(m.hasMatch()) << qPrintable(said.join('\n'));
    const int added = m.captured(1).toInt();
    EXPECT_GT(added, 0);
    EXPECT_EQ(added + m.captured(2).toInt(), kImported);
    Ended(form);

    auto log = Dao::Database::Open(LogPath(), false, true);
    EXPECT_EQ(Stored(*log, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(Stored(*log, "SELECT COUNT(*) FROM [Tavo]").toInt(), kQsos + added);
    EXPECT_EQ(Stored(*log, "SELECT [XValue] FROM [Values] WHERE [XName] = 'ChangedSinceBackup'"), "True");
}

// The operator's real windows, and the import's options dialog up when the desktop ends: it is cancelled
// (nothing is imported), and the window closes once the routine that asked has returned to the program's
// loop.
TEST_F(EndSignal, ADialogUpIsCancelledAndTheCloseFollows)
{
    LogForm& form = Up();
    Ui::QtBackend real;
    const Ui::ScopedBackend boxes(real);
    real.SetMainWindow(&form);
    bool asked = false;
    QTimer::singleShot(0, qApp, [&] {
        QTimer::singleShot(0, qApp, [&] {
            asked = QApplication::activeModalWidget() != nullptr;
            std::raise(SIGTERM);
        });
        Choose(QStringLiteral("ReqADIF_In"));
    });
    // Should the box stay, the run is ended rather than left waiting.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        Ui::OpenBoxesAnswer();
        QCoreApplication::exit(1);
    });
    guard.start(20000);
    EXPECT_EQ(QCoreApplication::exec(), 0);  // the program's loop, which its shut-down ends
    guard.stop();
    EXPECT_TRUE(asked);
    EXPECT_EQ(said, QStringList("Import Options 1 [Cancel]"));
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(TavoDB::Get().oLogDatabase);
    EventLoopsRestore();
    auto log = Dao::Database::Open(LogPath(), false, true);
    EXPECT_EQ(Stored(*log, "SELECT COUNT(*) FROM [Tavo]").toInt(), kQsos);
}

class EndSignalIdle : public EndSignal, public ::testing::WithParamInterface<int> {};

TEST_P(EndSignalIdle, ClosesTheWindowAsFileExitDoes)
{
    LogForm& form = Up();
    TavoDB::BackupDueMark();
    std::raise(GetParam());
    Ended(form);
    auto log = Dao::Database::Open(LogPath(), false, true);
    EXPECT_EQ(Stored(*log, "SELECT [XValue] FROM [Values] WHERE [XName] = 'ChangedSinceBackup'"), "True");
    EXPECT_TRUE(said.isEmpty()) << qPrintable(said.join('\n'));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignalIdle, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "SIGTERM" : info.param == SIGHUP ? "SIGHUP" : "SIGINT");
                         });

}  // namespace
