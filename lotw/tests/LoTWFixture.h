#pragma once
// LoTW tests: a new log with the test prefix file (W 291, VE 1, OK 503 with the single CQ zone 15),
// the band, mode and county tables, a fixed clock (1 June 2024), helpers that store QSOs and write
// LoTW report files, and a Ui that can also press a named button of a given dialog.

#include "core/ProgramOptions.h"
#include "logdb/tests/QsoFixture.h"
#include "refdata/MCounties.h"
#include "testsupport/TestSupport.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <deque>
#include <functional>

namespace LoTWTest {

// Answers like the scripted Ui; a dialog with queued clicks gets its next one (a button's object
// name) instead, or a function that works the dialog.
class ClickingUi : public Ui::ScriptedBackend {
public:
    std::deque<std::pair<QString, QString>> clicks;  // dialog object name, button object name
    std::function<void(QDialog&)> work;              // runs on every dialog before the click
    QStringList dialogs;                             // object names of the dialogs run

    int RunModal(QDialog& dialog, const std::function<void(const QString&)>& applyText) override
    {
        dialogs << dialog.objectName();
        if (!clicks.empty() && clicks.front().first == dialog.objectName()) {
            const QString button = clicks.front().second;
            clicks.pop_front();
            dialog.setResult(QDialog::Rejected);
            dialog.show();
            if (work)
                work(dialog);
            if (auto* b = dialog.findChild<QAbstractButton*>(button))
                b->click();
            QCoreApplication::processEvents();
            if (dialog.isVisible())
                dialog.reject();
            return dialog.result();
        }
        return ScriptedBackend::RunModal(dialog, applyText);
    }
};

// A LoTW report: the header LoTW writes and one record per text ("<CALL:5>K1ABC..." without <eor>).
inline QByteArray LoTWFile(const QStringList& records, const char* programId = "LoTW")
{
    QByteArray out = "ARRL Logbook of the World Status Report\n";
    if (programId)
        out += QByteArray("<PROGRAMID:") + QByteArray::number(qstrlen(programId)) + '>' + programId + '\n';
    out += "<APP_LoTW_NUMREC:" + QByteArray::number(QByteArray::number(records.size()).size()) + '>' +
           QByteArray::number(records.size()) + "\n\n<eoh>\n";
    for (const QString& r : records)
        out += r.toUtf8() + "\n<eor>\n\n";
    return out;
}

// One ADIF field as text.
inline QString F(const char* name, const QString& value)
{
    return QStringLiteral("<%1:%2>%3").arg(QLatin1String(name)).arg(value.toUtf8().size()).arg(value);
}

// A LoTW record: call, yyyymmdd, hhmmss, MHz, mode, then further fields.
inline QString Rec(const QString& call, const QString& date, const QString& time, const QString& mhz,
                   const QString& mode, const QString& more = QString())
{
    QString r;
    if (!call.isNull())
        r += F("CALL", call);
    if (!date.isNull())
        r += F("QSO_DATE", date);
    if (!time.isNull())
        r += F("TIME_ON", time);
    if (!mhz.isNull())
        r += F("FREQ", mhz);
    if (!mode.isNull())
        r += F("MODE", mode);
    return r + F("QSL_RCVD", QStringLiteral("Y")) + more;
}

class Fixture : public LogDbTest::QsoFixture {
protected:
    Fixture()
    {
        for (const char* name : {"Counties.lst", "Alaska.lst"})
            QFile::copy(TestSupport::BinDir() + QLatin1Char('/') + QLatin1String(name),
                        install.filePath(QLatin1String(name)));
        countiesLoaded = MCounties::CountiesInit();
    }

    void SetUp() override
    {
        LogDbTest::QsoFixture::SetUp();
        ASSERT_TRUE(countiesLoaded);
        NewLog();
    }

    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = DataPath(name);
        TestSupport::WriteBytes(path, bytes);
        return path;
    }

    // A stored QSO with its station fields: "Zone=05;Grid=FN42" and the like.
    int32_t Store(const QString& call, const QString& date, const QString& time, const QString& mhz,
                  const QString& mode, const QString& prefix = QStringLiteral("W"))
    {
        LogEntry e = Qso(call, date, time, mhz, mode);
        e.x_prefix = prefix;
        return Save(e);
    }

    bool countiesLoaded = false;
};

}  // namespace LoTWTest
