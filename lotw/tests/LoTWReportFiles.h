#pragma once
// What LoTW tests write and how they answer: LoTW report files built record by record, and a Ui that can
// also press a named button of a given dialog. Free of any log fixture, so that the composed program's
// tests use them too.

#include "platform/ScriptedUi.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QStringList>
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

}  // namespace LoTWTest
