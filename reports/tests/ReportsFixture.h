#pragma once
// The report tests: the log test folders and QSO helpers, a main window that also reports its mode,
// the registry emptied, and helpers to find the report windows and to print to PDF.

#include "logdb/tests/QsoFixture.h"
#include "platform/Printer.h"
#include "reports/MPrinter.h"
#include "reports/MReports.h"
#include "reports/ReportForm.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>

namespace ReportsTest {

class ModeWindow : public LogDbTest::RecordingWindow {
public:
    int mode = 3;
    int LogMode() override { return mode; }
    void LogModeSwitch(int newMode) override
    {
        RecordingWindow::LogModeSwitch(newMode);
        mode = newMode == 4 ? 3 : newMode;
    }
};

class Fixture : public LogDbTest::QsoFixture {
protected:
    Fixture()
    {
        LogWindowLink::Install(&main);
        MReports::Reset();
        Printer::Reset();
        MPrinter::Get() = MPrinter::State();
    }
    ~Fixture() override
    {
        MReports::ReportsCloseAll();
        Flush();
        MReports::Reset();
        Printer::Reset();
        MPrinter::Get() = MPrinter::State();
    }

    // Lets windows that were closed be destroyed.
    static void Flush()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    static QList<ReportForm*> Windows()
    {
        QList<ReportForm*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<ReportForm*>(w); form && form->isVisible())
                found.append(form);
        return found;
    }

    // The words of a PDF with their boxes, one "page xMin xMax yMin word" line each.
    static QStringList PdfWords(const QString& pdf)
    {
        QProcess run;
        run.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        run.waitForFinished(30000);
        const QString html = QString::fromUtf8(run.readAllStandardOutput());
        QStringList words;
        int page = 0;
        static const QRegularExpression pageRe(QStringLiteral("<page "));
        static const QRegularExpression wordRe(
            QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)</word>"));
        for (const QString& line : html.split(QLatin1Char('\n'))) {
            if (line.contains(pageRe))
                ++page;
            const auto match = wordRe.match(line);
            if (match.hasMatch())
                words << QStringLiteral("%1 %2 %3 %4 %5").arg(page).arg(match.captured(1), match.captured(3),
                                                                          match.captured(2), match.captured(4));
        }
        return words;
    }

    ModeWindow main;
};

}  // namespace ReportsTest
