#pragma once
// The log database tests: install and data folders of their own with a small prefix file, the state
// tables, the log state emptied before and after, a scripted Ui and a main-window link that records
// what the log module asks of the main window.

#include "core/ProgramOptions.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "core/LogWindowLink.h"
#include "logdb/TavoDB.h"
#include "platform/Dao.h"
#include "platform/RtError.h"
#include "refdata/DXCallsigns.h"
#include "refdata/MPrefixes.h"
#include "refdata/MStates.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace LogDbTest {

// The main window as the log module sees it: every call recorded.
class RecordingWindow : public LogWindowLink {
public:
    struct Comment {
        QString text;
        int bits = 0;
    };
    QList<Comment> comments;
    QList<int> pointers;
    QList<bool> appPointer;

    QStringList fields;  // "Select Name(index)" and "Focus Name(index)"
    QList<int> modes;
    QList<int32_t> scrollSetups;
    QList<int32_t> scrolls;
    int stopAfterPolls = -1;  // the stop request comes on at this poll (-1: never)
    int polls = 0;
    bool stop = false;

    void LogComment(const QString& text, int bits) override { comments.append({text, bits}); }
    void SetMousePointer(int pointerCode) override { pointers.append(pointerCode); }
    void AppPointerBusy(bool busy) override { appPointer.append(busy); }
    void LogModeSwitch(int mode) override { modes.append(mode); }
    void ScrollSetup(int32_t count) override { scrollSetups.append(count); }
    void ScrollTo(int32_t record) override { scrolls.append(record); }
    void FieldSelect(const QString& name, int index) override
    {
        fields.append(QStringLiteral("Select %1(%2)").arg(name).arg(index));
    }
    void FieldSetFocus(const QString& name, int index) override
    {
        fields.append(QStringLiteral("Focus %1(%2)").arg(name).arg(index));
    }
    bool StopRequested() override
    {
        if (stopAfterPolls >= 0 && ++polls >= stopAfterPolls)
            stop = true;
        return stop;
    }
    void StopRequestSet(bool requested) override { stop = requested; }
    QString LastComment() const { return comments.isEmpty() ? QString() : comments.last().text; }

    bool Commented(const QString& text, int bits) const
    {
        for (const Comment& c : comments) {
            if (c.text == text && c.bits == bits)
                return true;
        }
        return false;
    }
    void Clear()
    {
        comments.clear();
        pointers.clear();
        appPointer.clear();
        fields.clear();
        modes.clear();
        scrollSetups.clear();
        scrolls.clear();
    }
};

// A prefix file with what the corrections need: an alias (ZK2 of Niue, now E6), the deleted entities
// Czechoslovakia and Malyj Vysotskij, Montenegro under 4O, and a name that holds a quote.
inline const QByteArray kPrefixes =
    "PrefixesVersion = 7.00\r\n"
    "4O,Montenegro,28,15,ADIF=514,\r\n    4O,!\r\n"
    "E6,Niue,62,32,ADIF=188,OLDPREFIX=ZK2,\r\n    E6,!\r\n"
    "H40,Temotu Province,51,32,ADIF=507,\r\n    H40,!\r\n"
    "OK,Czech Republic,28,15,ADIF=503,\r\n    OK,OL,!\r\n"
    "OM,Slovak Republic,28,15,ADIF=504,\r\n    OM,!\r\n"
    "VE,Canada,0203,0102,ADIF=1,\r\n    VE,VA,!\r\n"
    "W,United States,0607,030405,ADIF=291,\r\n    W,K,N,AA,!\r\n"
    "XT,Burkina Faso 'Upper Volta',46,35,ADIF=480,\r\n    XT,!\r\n"
    "YU,Serbia,28,15,ADIF=296,\r\n    YU,YT,!\r\n"
    "Z8,South Sudan,48,34,ADIF=521,\r\n    Z8,!\r\n"
    "*OK,Czechoslovakia,28,15,ADIF=218,DELETED=1992-12-31,\r\n    !\r\n"
    "*R1MV,Malyj Vysotskij I.,29,16,ADIF=151,DELETED=2012-02-16,\r\n    R1MV,!\r\n";

class Fixture : public ::testing::Test {
public:
    // A table's fields as "name:type[size]" and its indexes as "name(fields)" with P and U marks.
    static QString Layout(Dao::Database& db, const QString& table);

protected:
    Fixture()
    {
        ProgramOptions::ResetCurrent();
        ProgramOptions::Current().sInstallAreaName = install.path();
        ProgramOptions::Current().sDataAreaName = data.path();
        TavoInfo::ResetCurrent();
        TavoInfo::Current().sBrevonVersion = QStringLiteral("1.00");
        Tavo::Reset();
        TavoDB::Reset();
        MPrefixes::TablesReset();
        DXCallsigns::ResetCurrent();
        MStates::StatesInit();
        LogWindowLink::Install(&window);
        TestSupport::WriteBytes(install.filePath(QStringLiteral("Prefixes")), kPrefixes);
        prefixesLoaded = MPrefixes::PrefixFileLoad();
    }
    ~Fixture() override
    {
        TavoDB::Reset();
        LogWindowLink::Install(nullptr);
        MPrefixes::TablesReset();
        DXCallsigns::ResetCurrent();
        Tavo::Reset();
        TavoInfo::ResetCurrent();
        ProgramOptions::ResetCurrent();
    }

    void SetUp() override { ASSERT_TRUE(prefixesLoaded) << qPrintable(scope.ui.Texts().join('\n')); }

    QString DataPath(const QString& name) const { return data.filePath(name); }

    // Opens as the main window does: the path becomes the current log path first.
    bool Open(const QString& path)
    {
        Tavo::Get().sCurrentLogPath = path;
        return TavoDB::LogOpen(path, true, false);
    }
    void Close()
    {
        TavoDB::LogClose();
        Tavo::Get().sCurrentLogPath.clear();
    }
    // A complete, current log: created and opened once.
    QString NewLog(const QString& name = QStringLiteral("test.log"))
    {
        const QString path = DataPath(name);
        EXPECT_TRUE(TavoDB::LogCreate(path));
        EXPECT_TRUE(Open(path));
        return path;
    }

    Dao::Database& Db() { return *TavoDB::Get().oLogDatabase; }

    // Rows of a query on the open log: the columns of each row joined by "|", rows by " / ".
    QString Rows(const QString& sql, const QVariantList& params = {}) { return TestSupport::Rows(Db(), sql, params); }

    TestSupport::ScriptedUiScope scope;
    RecordingWindow window;
    QTemporaryDir install;
    QTemporaryDir data;
    bool prefixesLoaded = false;
};

inline QString Fixture::Layout(Dao::Database& db, const QString& table)
{
    const Dao::TableDef def = db.TableDefGet(table);
    QStringList fields, indexes;
    for (const Dao::FieldDef& f : def.fields) {
        QString type;
        switch (f.type) {
        case Dao::FieldType::Text: type = QStringLiteral("Text%1").arg(f.iSize); break;
        case Dao::FieldType::Integer: type = QStringLiteral("Integer"); break;
        case Dao::FieldType::Long: type = f.bAutoIncrement ? QStringLiteral("Counter") : QStringLiteral("Long"); break;
        case Dao::FieldType::Single: type = QStringLiteral("Single"); break;
        case Dao::FieldType::Double: type = QStringLiteral("Double"); break;
        default: type = QStringLiteral("Other"); break;
        }
        fields << f.sName + ':' + type;
    }
    for (const Dao::IndexDef& i : def.indexes)
        indexes << i.sName + '(' + i.FieldList() + ')' + (i.bPrimary ? "P" : "") + (i.bUnique ? "U" : "");
    indexes.sort();
    return fields.join(',') + " | " + indexes.join(',');
}

}  // namespace LogDbTest
