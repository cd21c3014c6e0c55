#pragma once
// A data folder of its own, default options with both label sheets, no open log, a scripted Ui and the
// printer writing a PDF without page margins (so label places read straight from the page edge).

#include "core/LayoutPageInfo.h"
#include "core/ProgramOptions.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "labels/LabelsServer.h"
#include "layouts/LabelInfo.h"
#include "layouts/LayoutServer.h"
#include "logdb/LogEntry.h"
#include "logdb/LogRecords.h"
#include "logwindow/LogForm.h"
#include "platform/Dao.h"
#include "platform/Printer.h"
#include "reports/MPrinter.h"
#include "testsupport/TestSupport.h"

#include <QMap>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class LabelsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramOptions::Current().sDataAreaName = data.path();
        ProgramOptions::Current().sInstallAreaName = data.path();
        TavoInfo::ResetCurrent();
        TavoInfo::Current().ConfigRead();  // no option file here: the defaults
        TavoInfo::Current().bLabelPromptForStart = false;
        LayoutServer::ResetForTest();
        LabelsServer::ResetForTest();
        LayoutPageInfo::Printer().PrinterStart = [] { return MPrinter::PrinterStart({}, 9999, nullptr); };
        LayoutPageInfo::Printer().SetPrinterPage = MPrinter::SetPrinterPage;
        Printer::Reset();
        Printer& printer = Printer::Current();
        printer.SetOutputFile(Pdf());
        printer.Device().setPageSize(QPageSize(QPageSize::Letter));
        printer.Device().setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        // The label commands need an entry in the main selection.
        LogForm::MainSelection().lRecordMax = 1;
    }
    void TearDown() override
    {
        LogForm::MainSelection().lRecordMax = 0;
        MPrinter::PrinterEnd();
        Printer::Reset();
        LayoutPageInfo::Printer() = LayoutPageInfo::PrinterLink();
        LabelsServer::ResetForTest();
        LayoutServer::ResetForTest();
        TavoInfo::ResetCurrent();
        ProgramOptions::ResetCurrent();
    }

    QString Pdf() const { return data.filePath(QStringLiteral("labels.pdf")); }
    QString DataFile(const QString& name) const { return data.filePath(name); }

    static LogEntry Qso(const QString& call, const QString& date = QStringLiteral("01/15/99"),
                        const QString& time = QStringLiteral("1234"))
    {
        LogEntry e;
        e.x_callsign = call;
        e.x_qsodate = date;
        e.x_qsotime = time;
        e.x_frequency = QStringLiteral("14.025");
        e.x_mode = QStringLiteral("CW");
        e.x_rstout = QStringLiteral("599");
        e.x_prefix = call.left(2);
        return e;
    }

    // The texts of the boxes shown so far, and their titles.
    QStringList Boxes() const
    {
        QStringList boxes;
        for (const auto& r : ui.ui.Records())
            boxes << r.title + QLatin1Char('|') + r.text;
        return boxes;
    }

    // Words of the PDF with their pages and top-left corners in points, in reading order.
    struct Word {
        int page;
        QString text;
        double x, y;
    };
    QList<Word> PdfWords() const
    {
        QProcess run;
        run.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), Pdf(), QStringLiteral("-")});
        run.waitForFinished(30000);
        static const QRegularExpression token(QStringLiteral(
            "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"[\\d.]+\">([^<]*)</word>"));
        QList<Word> words;
        int page = 0;
        auto it = token.globalMatch(QString::fromUtf8(run.readAllStandardOutput()));
        while (it.hasNext()) {
            const auto m = it.next();
            if (m.captured(0).startsWith(QLatin1String("<page")))
                ++page;
            else
                words << Word{page, m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()};
        }
        return words;
    }
    // The words of the PDF whose text is given, in order.
    QList<Word> Find(const QString& text) const
    {
        QList<Word> found;
        for (const Word& w : PdfWords())
            if (w.text == text)
                found << w;
        return found;
    }

    QTemporaryDir data;
    TestSupport::ScriptedUiScope ui;
};
