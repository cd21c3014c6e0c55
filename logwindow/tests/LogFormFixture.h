#pragma once
// A clean world for the main log window: program options over a temporary data folder with the built
// program's folder as install folder, the options of a first run, no windows registered, every open flag
// False, 15 twips per pixel and a scripted Ui. Load() brings the window up as start-up does.

#include "core/MHookForm.h"
#include "core/MStatBar.h"
#include "core/ProgramOptions.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "core/WindowRegistry.h"
#include "logdb/LogRecords.h"
#include "logdb/TavoDB.h"
#include "logwindow/LogForm.h"
#include "platform/Dao.h"
#include "platform/Twips.h"
#include "testsupport/TestSupport.h"

#include <QAction>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QColor& colour, std::ostream* os)
{
    *os << colour.name(QColor::HexArgb).toStdString();
}

class LogFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        ProgramOptions::ResetCurrent();
        ProgramOptions& options = ProgramOptions::Current();
        options.sInstallAreaName = TestSupport::BinDir();
        options.sDataAreaName = data.path();
        options.sIniFileName = QStringLiteral("Tavo.ini");
        options.bRunningAsExe = true;
        Twips::SetPerPixel(15, 15);
        TavoInfo::ResetCurrent();
        TavoInfo::Current().ConfigRead();  // a first run: the defaults
        Tavo::Reset();
        WindowRegistry::Reset();
        MHookForm::Reset();
        LogForm::Seams() = LogForm::Links();
    }

    void TearDown() override
    {
        delete LogForm::Loaded();
        TavoDB::Reset();
        LogForm::Seams() = LogForm::Links();
        MHookForm::Reset();
        WindowRegistry::Reset();
        Tavo::Reset();
        TavoInfo::ResetCurrent();
        ProgramOptions::ResetCurrent();
        Twips::SetPerPixel(0, 0);
    }

    LogForm& Load()
    {
        EXPECT_TRUE(LogForm::Load());
        return *LogForm::Loaded();
    }

    QString Status() const { return MStatBar::Panel(LogForm::Loaded(), 1)->text(); }
    QString DataPath(const QString& name) const { return data.path() + QLatin1Char('/') + name; }

    // A new log file under the data folder, complete with its tables; changed marks it as changed since
    // its last backup.
    QString NewLog(const QString& relative, bool changed = false)
    {
        const QString path = DataPath(relative);
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(TavoDB::LogCreate(path));
        EXPECT_TRUE(TavoDB::LogOpen(path, true, false));
        changed ? TavoDB::BackupDueMark() : (void)TavoDB::BackupDoneMark();
        TavoDB::LogClose();
        return path;
    }

    // Stores count QSOs in the open log in one transaction: K<n> (or all with the given call) on
    // 14.025 MHz CW, a minute apart from 1 March 2024 00:00, each named "Op <n>".
    static void QsosAdd(int count, const QString& call = QString())
    {
        Dao::Database& db = *TavoDB::Get().oLogDatabase;
        db.BeginTrans();
        for (int n = 1; n <= count; ++n) {
            const int32_t date = 20240301 + (n - 1) / 1440;
            const int time = ((n - 1) % 1440 / 60) * 100 + (n - 1) % 60;
            db.Execute(QStringLiteral("INSERT INTO [Tavo] ([Date], [When], [Time], [Call], [Frequency], [Mhz], "
                                      "[Mode], [Name]) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                       {date, double(date) * 100000 + time, time, call.isEmpty() ? QStringLiteral("K%1").arg(n) : call,
                        14025, 14,
                        QStringLiteral("CW"), QStringLiteral("Op %1").arg(n)});
        }
        db.CommitTrans();
    }

    // A log with count QSOs (QsosAdd), all selected, the window on the first.
    LogForm& LoadWithQsos(int count, const QString& name = "mylog")
    {
        NewLog(name + ".log");
        ProgramOptions::Current().sDefaultLogName = name;
        LogForm& form = Load();
        QsosAdd(count);
        EXPECT_TRUE(LogForm::MainSelection().SelectRecordsAll(TavoDB::Get().oLogDatabase.get(), LogRecords::SelectMain));
        scope.ui.ClearRecords();
        return form;
    }

    // Chooses a menu item as the operator would.
    static void Choose(const QString& item) { LogForm::Loaded()->MenuItem(item)->trigger(); }

    // Lets a timer of the window run out once, as its time would.
    static void Tick(const char* timerName)
    {
        QTimer* timer = LogForm::Loaded()->findChild<QTimer*>(QString::fromLatin1(timerName));
        ASSERT_TRUE(timer);
        QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
    }

    TestSupport::ScriptedUiScope scope;
    QTemporaryDir data;
};
