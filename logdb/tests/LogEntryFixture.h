#pragma once
// Tests of a QSO record's checks, guesses and defaults: a prefix file with the countries whose rules
// differ (the US and its states, Canada and its provinces, Hawaii, Alaska, Serbia's old names, a
// country of one zone and one of three), a main window that records what it is asked, and a QSO that
// passes every check.

#include "core/LogEntryDefaults.h"
#include "logdb/QsoSources.h"
#include "logdb/tests/QsoFixture.h"

#include <QLabel>
#include <QDialog>

namespace LogDbTest {

inline const QByteArray kGuessPrefixes =
    "PrefixesVersion = 7.00\r\n"
    "BY,China,33424344,232427,ADIF=318,\r\n    BY,BT,!\r\n"
    "G,England,27,14,ADIF=223,\r\n    G,M,!\r\n"
    "JA,Japan,45,25,ADIF=339,\r\n    JA,JE,!\r\n"
    "KH6,Hawaii,61,31,ADIF=110,\r\n    KH6,KH7,!\r\n"
    "KL7,Alaska,0102,01,ADIF=6,\r\n    KL7,AL7,!\r\n"
    "KP2,Virgin Is.,11,08,ADIF=285,\r\n    KP2,!\r\n"
    "KP4,Puerto Rico,11,08,ADIF=202,\r\n    KP4,!\r\n"
    "VE,Canada,0203040975,0102030405,ADIF=1,\r\n    VE,VA,!\r\n"
    "W,USA,060708,030405,ADIF=291,\r\n    W,K,N,AA,!\r\n"
    "YU,Serbia,28,15,ADIF=296,\r\n    YU,YT,!\r\n";

// The main window as the QSO checks see it: besides the base recording, the QSOs it was asked to show,
// a status line that keeps its text, and its repaints.
class EntryWindow : public RecordingWindow {
public:
    QStringList shown;     // calls of the QSOs put into the fields
    int enables = 0;
    int refreshes = 0;
    QString status = QStringLiteral("Logfile test - Entry 1 of 1");

    void FieldsLoad(const LogEntry& entry) override { shown << entry.x_callsign; }
    void FieldsEnable() override { ++enables; }
    QString StatusText() override { return status; }
    void Refresh() override { ++refreshes; }
    void LogComment(const QString& text, int bits) override
    {
        RecordingWindow::LogComment(text, bits);
        status = text;
    }
    // The comments told with blink and beep, the faults of a check.
    QStringList Faults() const
    {
        QStringList texts;
        for (const Comment& c : comments) {
            if (c.bits == (CommentBlink | CommentBeep))
                texts << c.text;
        }
        return texts;
    }
};

// A scripted Ui that also notes the label of each "Which Zone?" prompt it answers.
class ZoneLabelUi : public Ui::ScriptedBackend {
public:
    QStringList blurbs;
    int RunModal(QDialog& dialog, const std::function<void(const QString&)>& applyText) override
    {
        if (auto* blurb = dialog.findChild<QLabel*>(QStringLiteral("ZoneBlurb")))
            blurbs << blurb->text();
        return ScriptedBackend::RunModal(dialog, applyText);
    }
};

class EntryFixture : public QsoFixture {
protected:
    EntryFixture()
    {
        MPrefixes::TablesReset();
        TestSupport::WriteBytes(install.filePath(QStringLiteral("Prefixes")), kGuessPrefixes);
        prefixesLoaded = MPrefixes::PrefixFileLoad();
        LogWindowLink::Install(&entryWindow);
        QsoSources::Seams() = QsoSources::Hooks();
    }
    ~EntryFixture() override { QsoSources::Seams() = QsoSources::Hooks(); }

    // A QSO that passes every check.
    static LogEntry Good(const QString& call = QStringLiteral("G4ABC"))
    {
        return Qso(call, QStringLiteral("06/01/24"), QStringLiteral("1200"), QStringLiteral("14.025"),
                   QStringLiteral("CW"));
    }

    // The titles of the boxes and windows shown, and the texts of the boxes.
    QStringList Titles() const
    {
        QStringList titles;
        for (const Ui::Record& r : scope.ui.Records())
            titles << r.title;
        return titles;
    }

    EntryWindow entryWindow;
};

}  // namespace LogDbTest
