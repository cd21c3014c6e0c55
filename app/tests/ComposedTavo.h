#pragma once
// Tavo as its own start-up composes it, run inside the test program: TavoStartup::Main over a temporary
// data folder, with the built program's folder as install folder, an option file of this version with
// the station set (so neither the about box nor the station question comes up) and the log "mylog",
// which start-up opens. Boxes are answered by the scripted Ui of the log window fixture. Tests then work
// the program through its windows' menus and controls, as an operator would.
//
// The tear-down closes the main window (the program's own shut-down runs: the cluster, spot, QSOs and CW
// windows close, the options are written) and puts every program-wide state and link back as it was, so
// that tests may follow one another in one run.

#include "app/TavoStartup.h"
#include "awards/MAwards.h"
#include "cluster/MHistory.h"
#include "cluster/MPacket.h"
#include "cluster/PktLinks.h"
#include "core/LayoutPageInfo.h"
#include "core/MMessages.h"
#include "core/StationInfo.h"
#include "core/TavoInfoLinks.h"
#include "cw/MCWSubs.h"
#include "cw/CWSettings.h"
#include "importexport/MImport.h"
#include "layouts/LayoutSelect.h"
#include "logdb/QsoSources.h"
#include "logwindow/QSOsForm.h"
#include "logwindow/tests/LogFormFixture.h"
#include "lotw/LoTWReport.h"
#include "lotw/MLoTW.h"
#include "refdata/MBearing.h"
#include "refdata/MPrefixes.h"
#include "rig/RigPanel.h"
#include "rig/RigPort.h"
#include "rig/RotorPort.h"
#include "spots/Alert.h"
#include "spots/PktEnv.h"
#include "spots/SpotActions.h"
#include "spots/SpotWindows.h"

#include <QCoreApplication>
#include <QMap>
#include <QTimer>
#include <functional>

class ComposedTavo : public LogFormTest {
protected:
    void SetUp() override
    {
        LogFormTest::SetUp();
        OptionLines(QStringLiteral("Brevon"), QStringLiteral("Version=") + QLatin1String(TavoStartup::kVersion));
        OptionLines(QStringLiteral("Station Info"),
                    QStringLiteral("Call=G4XYZ\r\nLocation=51 30.00 N 0 7.00 W\r\nMyCountry=England\r\nMyPrefix=G"));
    }

    void TearDown() override
    {
        if (LogForm* form = LogForm::Loaded()) {
            form->close();  // the program's shut-down, which ends with QCoreApplication::exit
            // exit() outside the application's loop leaves every later wait returning at once; the
            // application's own loop, run and left, clears that again.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            QCoreApplication::exec();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RigPort::ResetCurrent();
        RotorPort::ResetCurrent();
        MCWSubs::Reset();
        MPacket::Reset();
        MAlerts::StatusFileReset();
        MAlerts::StatusReportClear();
        MAlerts::Recent() = MAlerts::RecentRing();
        MHistory::HistoryReset();
        MMessages::SourcesRestore();
        MAwards::AwardsStatusReset();
        MPrefixes::TablesReset();
        LinksClear();
        LogFormTest::TearDown();
    }

    // Lines (CR LF between them) for a section of the option file that start-up reads.
    void OptionLines(const QString& section, const QString& lines)
    {
        QString& text = options_[section];
        text += lines + QStringLiteral("\r\n");
    }

    // Writes the option file and the log (with count QSOs, see LogFormTest::QsosAdd) and runs the
    // start-up. True when the program goes on with its main window up. The data folder holds no
    // "Totals", so the start's one box is "Can't read totals file ..." (title "Read DXCC Status").
    bool Start(int qsoCount = 0)
    {
        QByteArray file;
        for (auto section = options_.cbegin(); section != options_.cend(); ++section)
            file += ("[" + section.key() + "]\r\n" + section.value()).toLatin1();
        TestSupport::WriteBytes(DataPath(QStringLiteral("Tavo.ini")), file);
        const QString log = NewLog(QStringLiteral("mylog.log"));
        if (qsoCount > 0) {
            EXPECT_TRUE(TavoDB::LogOpen(log, true, false));
            QsosAdd(qsoCount);
            TavoDB::LogClose();
        }
        ProgramOptions::ResetCurrent();
        // The single-instance socket goes to a folder of this test, away from a copy of Tavo in use.
        const QByteArray tmp = qgetenv("TMPDIR");
        QDir(data.path()).mkpath(QStringLiteral("tmp"));
        qputenv("TMPDIR", DataPath(QStringLiteral("tmp")).toLocal8Bit());
        int exitCode = -1;
        const bool started = TavoStartup::Main({QStringLiteral("-MULTI"), QStringLiteral("-INSTALL"), TestSupport::BinDir(),
                                                QStringLiteral("-DATA"), data.path(), QStringLiteral("-LOG"),
                                                QStringLiteral("mylog")},
                                               exitCode);
        if (tmp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmp);
        return started && exitCode == 0 && LogForm::Loaded();
    }

    LogForm& Main() { return *LogForm::Loaded(); }

    // Lets events run until done or the time is up (generous: the machine may be busy).
    static bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000)
    {
        return TestSupport::WaitFor(done, timeoutMs);
    }

    // The texts of the boxes shown so far.
    QStringList Boxes() const { return scope.ui.Texts(); }

    // Empties every link that start-up fills.
    static void LinksClear()
    {
        TavoStartup::Seams() = {};
        TavoInfoLinks::Seams() = {};
        LogForm::Seams() = {};
        QSOsForm::Seams() = {};
        StationInfo::Seams() = {};
        LayoutPageInfo::Printer() = {};
        MImport::Seams() = {};
        QsoSources::Seams() = {};
        MBearing::Seams() = {};
        CWLinks::Seams() = {};
        MPacket::Seams() = {};
        PktLinks::Seams() = {};
        PktEnv::Seams() = {};
        MAlerts::Links() = {};
        MSpotWindows::Links() = {};
        SpotActions() = {};
        LayoutSelect::Seams() = {};
        RigPanel::Seams() = {};
        MLoTW::Seams() = {};
        LoTWReport::Seams() = {};
        RigPort::OmniClientFactorySet({});
    }

private:
    QMap<QString, QString> options_;
};
