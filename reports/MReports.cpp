/*
 * Keeps track of report windows and workbook writers by key, and of temporary files that tie
 * report lines to log entries. One shared registry holds all three: windows are only watched,
 * writers are co-owned, and index files are owned outright. An index file goes through
 * ReportIndexOpen, a ReportIndexWrite per line, reads by line and field, and ReportIndexClose,
 * which deletes it. ReportIndexGoToEntry uses such a read to move the main log window to the entry
 * behind a line.
 */
#include "reports/MReports.h"

#include "core/LogWindowLink.h"
#include "core/MFiles.h"
#include "core/MMsgBox.h"
#include "core/Tavo.h"
#include "core/WindowRegistry.h"
#include "logdb/LogEntry.h"
#include "logdb/LogRecords.h"
#include "logdb/TavoDB.h"
#include "platform/RtError.h"
#include "platform/TextFile.h"
#include "platform/Ui.h"
#include "reports/ReportExcel.h"
#include "reports/ReportForm.h"

#include <QFile>
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace MReports {

namespace {

// The field count given at opening fixes the record length for reads, so the writes to that file
// must use the same count.
struct IndexFile {
    std::unique_ptr<QFile> file;
    int iFieldCount = 0;
};

// A QPointer turns null when its window is destroyed elsewhere, so an entry in forms can outlive
// its window. One counter gives the keys of both windows and writers, so no two share a key
// between resets.
struct Registry {
    int32_t lCounter = 0;
    std::vector<std::pair<QString, QPointer<ReportForm>>> forms;
    std::vector<std::shared_ptr<ReportExcel>> workbooks;
    std::map<int, IndexFile> indexFiles;
    int iNextFileNumber = 1;
};

Registry& Reg()
{
    static Registry registry;
    return registry;
}

// Two bytes of length, then four per field: three fields take 14 bytes.
int RecordLength(int fieldCount)
{
    return fieldCount * 4 + 2;
}

}  // namespace

void FileNotChosenSay(const QString& what, const QString& title)
{
    Ui::MsgBox(QStringLiteral("No file name was chosen: the ") + what + QStringLiteral(" was not saved to a file."),
               Ui::OKOnly | Ui::Information, title);
}

QString ReportKeyNext()
{
    return QString::number(++Reg().lCounter);
}

ReportForm* ReportFormCreate()
{
    try {
        auto* form = new ReportForm;
        form->sKey = ReportKeyNext();
        Reg().forms.emplace_back(form->sKey, form);
        return form;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't add new report form to list"), QStringLiteral("Create Report"));
        return nullptr;
    }
}

bool ReportFormRemove(const QString& key)
{
    auto& forms = Reg().forms;
    for (auto it = forms.begin(); it != forms.end(); ++it) {
        if (it->first == key) {
            forms.erase(it);
            return true;
        }
    }
    return false;
}

int ReportFormCount()
{
    return int(Reg().forms.size());
}

std::shared_ptr<ReportExcel> ReportExcelCreate()
{
    try {
        auto writer = std::make_shared<ReportExcel>();
        writer->sKey = ReportKeyNext();
        Reg().workbooks.push_back(writer);
        return writer;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't add new Excel report to list"), QStringLiteral("Create Report"));
        return nullptr;
    }
}

bool ReportExcelRemove(const QString& key)
{
    auto& workbooks = Reg().workbooks;
    for (auto it = workbooks.begin(); it != workbooks.end(); ++it) {
        if ((*it)->sKey == key) {
            workbooks.erase(it);  // the code that created the writer holds it on
            return true;
        }
    }
    return false;
}

int ReportExcelCount()
{
    return int(Reg().workbooks.size());
}

void ReportsCloseAll()
{
    auto& forms = Reg().forms;
    // Each round takes the front entry, since Cleanup may take its own window off the list. The
    // count from the start bounds the rounds, so a window that stays listed can't keep the loop
    // going.
    for (size_t n = forms.size(); n > 0 && !forms.empty(); --n) {
        QPointer<ReportForm> form = forms.front().second;
        if (form)
            form->Cleanup(false);
        else
            forms.erase(forms.begin());
    }
    // The copy keeps the loop valid if Cleanup removes its writer through ReportExcelRemove, and
    // keeps each writer alive until its Cleanup has returned.
    const auto workbooks = Reg().workbooks;
    for (const std::shared_ptr<ReportExcel>& writer : workbooks)
        writer->Cleanup();
    Reg().workbooks.clear();
}

bool ReportIndexOpen(int iFieldCount, QString& sFileName, int& iFileNumber)
{
    sFileName = MFiles::TempFileName();
    try {
        auto file = std::make_unique<QFile>(sFileName);
        if (sFileName.isEmpty() || !file->open(QIODevice::ReadWrite | QIODevice::Truncate))
            throw RtException(sFileName.isEmpty() ? RtError::Make(RtErr::PathFileAccess)
                                                    : TextFile::OpenError(sFileName, true, file->error()));
        iFileNumber = Reg().iNextFileNumber++;
        Reg().indexFiles[iFileNumber] = IndexFile{std::move(file), iFieldCount};
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't open report index file ") + sFileName, QStringLiteral("Start Report"));
        if (!sFileName.isEmpty())
            QFile::remove(sFileName);
        return false;
    }
}

bool ReportIndexWrite(int iFileNumber, int iFieldCount, const QList<int32_t>& lDBIndexes)
{
    QByteArray record;
    try {
        auto it = Reg().indexFiles.find(iFileNumber);
        if (it == Reg().indexFiles.end())
            throw RtException(52);
        record.reserve(RecordLength(iFieldCount));
        const int count = iFieldCount * 4;
        // The header is the byte count of the fields, low byte first, while the fields below go
        // high byte first: with three fields it is 0C 00, and an index of 258 is stored as 00 00
        // 01 02.
        record.append(char(count & 0xFF)).append(char((count >> 8) & 0xFF));
        for (int i = 1; i <= iFieldCount; ++i) {
            // Missing indexes are stored as 0, which ReportIndexGoToEntry takes as a line without
            // an entry; surplus ones are dropped.
            const uint32_t value = i <= lDBIndexes.size() ? uint32_t(lDBIndexes[i - 1]) : 0;
            for (int shift = 24; shift >= 0; shift -= 8)
                record.append(char((value >> shift) & 0xFF));
        }
        QFile& file = *it->second.file;
        // Reads move the position of the same file, so each record has to seek the end first.
        if (!file.seek(file.size()) || file.write(record) != record.size())
            throw RtException(RtErr::DeviceIO);
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't add to report index file\rField count = ") +
                                      QString::number(iFieldCount) + QStringLiteral("\rIndexes = ") +
                                      QString::number(lDBIndexes.size()) + QStringLiteral("\rRecord length = ") +
                                      QString::number(record.size()),
                                  QStringLiteral("Create Report"));
        return false;
    }
}

int32_t ReportIndexRead(int iFileNumber, int32_t lLine, int iField)
{
    auto it = Reg().indexFiles.find(iFileNumber);
    if (it == Reg().indexFiles.end())
        throw RtException(52);
    QFile& file = *it->second.file;
    const int length = RecordLength(it->second.iFieldCount);
    if (iField < 1 || iField > it->second.iFieldCount || !file.seek(int64_t(lLine - 1) * length + 2 + (iField - 1) * 4))
        throw RtException(RtErr::InputPastEnd);
    const QByteArray bytes = file.read(4);
    // QFile can seek past its end, so a line not yet written shows up here as a short read.
    if (bytes.size() != 4)
        throw RtException(RtErr::InputPastEnd);
    uint32_t value = 0;
    for (char byte : bytes)
        value = (value << 8) | uint8_t(byte);
    return int32_t(value);
}

bool ReportIndexGoToEntry(int iFileNumber, int32_t lLine, int iField)
{
    if (Tavo::Get().sCurrentLogPath.isEmpty()) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't move to entry because the log file was closed"), nullptr,
                                  QStringLiteral("Move To Entry"));
        return false;
    }
    LogWindowLink& main = LogWindowLink::Current();
    if (main.LogMode() != 3) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't move to entry while log window is in edit or search mode"),
                                  nullptr, QStringLiteral("Move to Entry"));
        return false;
    }
    try {
        const int32_t index = ReportIndexRead(iFileNumber, lLine, iField);
        // A line without an entry is no failure: nothing moves and the answer is still true.
        if (index <= 0)
            return true;
        // This is a reference, so a selection created here becomes the program's main selection.
        std::shared_ptr<LogRecords>& selection = TavoDB::Get().oMainSelection;
        if (!selection)
            selection = std::make_shared<LogRecords>();
        if (!selection->EntryLoadByIndex(index, LogEntry::Main()))
            return false;
        main.ScrollTo(selection->lRecordCurrent);
        if (QWidget* window = WindowRegistry::Current().oLogForm) {
            window->raise();
            window->activateWindow();
        }
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't move to log entry"), QStringLiteral("Move to Entry"));
        return false;
    }
}

bool ReportIndexClose(const QString& sFileName, int iFileNumber)
{
    try {
        // Erasing the entry destroys the QFile and so closes the file first; Windows refuses to
        // delete an open one.
        Reg().indexFiles.erase(iFileNumber);
        return sFileName.isEmpty() || QFile::remove(sFileName);
    } catch (...) {
        return false;
    }
}

void Reset()
{
    // Starting the keys over at 1 needs both lists emptied, or old and new entries could share a
    // key. Open index files and their numbering stay as they are.
    Registry& registry = Reg();
    registry.lCounter = 0;
    registry.forms.clear();
    registry.workbooks.clear();
}

}  // namespace MReports
