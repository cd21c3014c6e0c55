#pragma once
// A clean options object over a temporary data folder: a scripted Ui and an in-memory secret store. The
// options' links to the spot filters and the mode table stay empty here (app/tests fills them).

#include "core/ProgramOptions.h"
#include "core/TavoInfo.h"
#include "platform/Secrets.h"
#include "testsupport/TestSupport.h"

#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class TavoInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ProgramOptions::ResetCurrent();
        ProgramOptions::Current().sDataAreaName = dir.path();
        ProgramOptions::Current().sIniFileName = QStringLiteral("Tavo.ini");
    }
    void TearDown() override { ProgramOptions::ResetCurrent(); }

    QString Path() const { return dir.path() + QStringLiteral("/Tavo.ini"); }

    void WriteFile(const QStringList& lines) const
    {
        TestSupport::WriteBytes(Path(), lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    }

    // The option file as lines (it must end with CR LF).
    QStringList FileLines() const
    {
        const QString text = QString::fromLatin1(TestSupport::ReadBytes(Path()));
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        QStringList lines = text.split(QStringLiteral("\r\n"));
        lines.removeLast();
        return lines;
    }

    // Reads the lines into the fixture's object and writes it back; the written lines.
    QStringList RoundTrip(const QStringList& lines)
    {
        WriteFile(lines);
        o.ConfigRead();
        EXPECT_TRUE(o.ConfigWrite());
        return FileLines();
    }

    // Option lines read into a new object and written back: the written lines must hold every present
    // line (in that order) and no line starting with an absent text, and no box may have been shown.
    struct ReadBackCase {
        QStringList in;
        QStringList present;
        QStringList absent;
    };
    QStringList CheckReadBack(const ReadBackCase& c)
    {
        scope.ui.ClearRecords();
        TavoInfo fresh;
        WriteFile(c.in);
        EXPECT_TRUE(fresh.ConfigRead());
        EXPECT_TRUE(fresh.ConfigWrite());
        const QStringList written = FileLines();
        for (const QString& line : c.present)
            EXPECT_TRUE(written.contains(line)) << line.toStdString();
        if (c.present.size() > 1) {
            EXPECT_LT(written.indexOf(c.present.first()), written.indexOf(c.present.last()));
        }
        for (const QString& start : c.absent) {
            for (const QString& line : written)
                EXPECT_FALSE(line.startsWith(start, Qt::CaseInsensitive)) << line.toStdString();
        }
        EXPECT_TRUE(scope.ui.Records().isEmpty()) << scope.ui.Texts().join("|").toStdString();
        return written;
    }

    // The lines of one section of written lines, without its header.
    static QStringList Section(const QStringList& lines, const QString& name)
    {
        const qsizetype start = lines.indexOf(QLatin1Char('[') + name + QLatin1Char(']'));
        QStringList out;
        if (start < 0)
            return out;
        for (qsizetype i = start + 1; i < lines.size() && !lines[i].startsWith(QLatin1Char('[')); ++i)
            out << lines[i];
        return out;
    }

    TestSupport::ScriptedUiScope scope;
    Secrets::MemoryStore secrets;
    Secrets::ScopedStore secretsScope{secrets};
    QTemporaryDir dir;
    TavoInfo o;
};
