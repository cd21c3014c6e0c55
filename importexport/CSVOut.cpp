/*
 * Exports log entries as comma-separated text: a dialog collects the choices in a CSVInfo, a file
 * is picked, and the lines go to a writer that takes effect only on Commit. The choices become one
 * list of columns, and the header and the entries both run through it, so their values line up.
 * Titles and values alike go through ValueAppend, which alone knows the separator and the quotes.
 * The entries arrive in a callback that the report request runs; it returns nothing and tells its
 * success through a local flag.
 */
#include "importexport/CSVOut.h"

#include "core/FormControls.h"
#include "core/LogWindowLink.h"
#include "core/LongWork.h"
#include "core/MFiles.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/MStrings.h"
#include "core/ProgramOptions.h"
#include "core/TavoInfo.h"
#include "importexport/CSVInfo.h"
#include "importexport/MImport.h"
#include "logdb/LogFieldColumns.h"
#include "logdb/LogRecords.h"
#include "logdb/TavoDB.h"
#include "platform/DaoReader.h"
#include "platform/RtError.h"
#include "platform/TextFile.h"
#include "platform/Ui.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("Export CSV File");
constexpr int kHelpTopic = 1102;
constexpr int kColumnBoxes = 13;  // field boxes per column of the dialog

// One column of the file: the log field it reads and the kind of its value.
struct CsvColumn {
    QString sName;
    QString sTitle;
    int iKind;
};

// One log field can give several columns, each with the kind of its field. The order is that of
// the field numbers, and within a field that of LogFieldColumns::ColumnsOf.
QList<CsvColumn> ColumnsOf(const CSVInfo& info)
{
    QList<CsvColumn> columns;
    for (int n = 1; n <= CSVInfo::kFieldCount; ++n)
        if (info.bFieldSelected(n))
            for (const LogFieldColumns::Column& c : LogFieldColumns::ColumnsOf(n))
                columns.append({c.sName, c.sTitle, info.iCSVFieldType(n)});
    return columns;
}

}  // namespace

// --- the options dialog -------------------------------------------------------------------------------------

CSVOpts::CSVOpts(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CSVOpts"));
    setWindowTitle(QStringLiteral("Export 'CSV' File"));
    MHelp::HelpContextSet(this, kHelpTopic);
}

// Takes the state of the field boxes from info_, so GetOptions must set info_ and read the
// settings first. A second call on the same dialog would add a second set of controls.
void CSVOpts::Build()
{
    auto* options = new QGroupBox(QStringLiteral("Select Log Entries to Export"), this);
    options->setObjectName(QStringLiteral("FrameOptions"));
    allRecords_ = new QRadioButton(QStringLiteral("All log entries"), options);
    allRecords_->setObjectName(QStringLiteral("AllRecords"));
    selectedRecords_ = new QRadioButton(QStringLiteral("Currently selected log entries"), options);
    selectedRecords_->setObjectName(QStringLiteral("SelectedRecords"));
    writeHeader_ = new QCheckBox(QStringLiteral("Include header info as first line in CSV file"), options);
    writeHeader_->setObjectName(QStringLiteral("CheckBoxWriteHeader"));
    auto* optionRows = new QGridLayout(options);
    optionRows->addWidget(allRecords_, 0, 0);
    optionRows->addWidget(selectedRecords_, 1, 0);
    optionRows->addWidget(writeHeader_, 0, 1, 2, 1);

    // Columns of at most 13 boxes, the own-station fields (33 on) starting a column of their own.
    auto* frame = new QGroupBox(QStringLiteral("Select Log Fields to Export"), this);
    frame->setObjectName(QStringLiteral("FrameFields"));
    auto* grid = new QGridLayout(frame);
    int column = 0, row = 0;
    for (int i = 1; i <= CSVInfo::kFieldCount; ++i) {
        // Fields 1 to 13 fill the first column, 14 to 26 the second, 27 to 32 the third, and 33 to
        // 45 the fourth, which holds exactly 13 again.
        if (row == kColumnBoxes || i == 33) {
            ++column;
            row = 0;
        }
        auto* box = new QCheckBox(info_->sCSVFieldName(i), frame);
        box->setObjectName(QStringLiteral("FieldSelect"));
        box->setProperty("index", i);
        box->setChecked(info_->bFieldSelected(i));
        grid->addWidget(box, row++, column);
        // Kept under the field number, so that SelectAll and OKClick can go from 1 to 45 without a
        // search; slot 0 stays null.
        fields_[size_t(i)] = box;
    }
    // Row 13 lies below the last row of boxes (0 to 12) and takes the spare height, which keeps
    // the boxes together at the top.
    grid->setRowStretch(kColumnBoxes, 1);

    auto* ok = FormControls::Button(this, QStringLiteral("&OK"), QStringLiteral("CommandOK"));
    auto* cancel = FormControls::Button(this, QStringLiteral("&Cancel"), QStringLiteral("CommandCancel"));
    auto* help = FormControls::HelpButton(this, kHelpTopic, QStringLiteral("CommandHelp"));
    auto* selectAll = FormControls::Button(this, QStringLiteral("Select All"), QStringLiteral("CommandSelectAll"));
    auto* clearAll = FormControls::Button(this, QStringLiteral("Clear All"), QStringLiteral("CommandClearAll"), true);
    connect(ok, &QPushButton::clicked, this, &CSVOpts::OKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(selectAll, &QPushButton::clicked, this, [this] { SelectAll(true); });
    connect(clearAll, &QPushButton::clicked, this, [this] { SelectAll(false); });

    auto* all = new QVBoxLayout(this);
    all->addWidget(options);
    all->addWidget(frame);
    all->addLayout(FormControls::CentredRow({ok, cancel, help, selectAll, clearAll}));
}

bool CSVOpts::GetOptions(CSVInfo& info)
{
    // Build and OKClick work through this pointer, so info must live as long as the dialog runs.
    info_ = &info;
    info.Initialize();
    if (!info.ConfigRead())
        return false;
    Build();
    const std::shared_ptr<LogRecords>& main = TavoDB::Get().oMainSelection;
    // With no main selection, or an empty one, the button for it is disabled and all entries are
    // preset. Otherwise the selection is preset, whatever the last export used.
    const bool haveSelection = main && main->lRecordMax != 0;
    (haveSelection ? selectedRecords_ : allRecords_)->setChecked(true);
    selectedRecords_->setEnabled(haveSelection);
    writeHeader_->setChecked(info.bWriteHeader);
    // By the time the dialog is accepted, OKClick has already written the choices to info.
    return Ui::RunModal(*this, [this](const QString& text) { FormControls::CheckAnswer(this, text); }) ==
           QDialog::Accepted;
}

void CSVOpts::SelectAll(bool selected)
{
    for (int i = 1; i <= CSVInfo::kFieldCount; ++i)
        fields_[size_t(i)]->setChecked(selected);
}

void CSVOpts::OKClick()
{
    // The boxes are written to info_ before the check, so a refused OK has changed it already. The
    // dialog then stays open, and the next OK writes all 45 again.
    bool any = false;
    for (int i = 1; i <= CSVInfo::kFieldCount; ++i) {
        info_->bFieldSelected(i, fields_[size_t(i)]->isChecked());
        any = any || fields_[size_t(i)]->isChecked();
    }
    if (!any) {
        MMsgBox::ErrorMessageShow(QStringLiteral("No fields selected"), nullptr, kTitle, 48);
        return;
    }
    info_->bWriteHeader = writeHeader_->isChecked();
    info_->bAllLogRecords = allRecords_->isChecked();
    accept();
}

// --- the export ---------------------------------------------------------------------------------------------

namespace {

// Whether a spreadsheet would run a value as a formula: one that begins with "=", "+", "-" or "@" (a
// comment from another program's file can be "=HYPERLINK(...)"), unless it is a plain signed number such
// as a report of "-12", which a spreadsheet only reads as that number, or a sign alone.
bool FormulaLike(const QString& text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    if (first == QLatin1Char('=') || first == QLatin1Char('@'))
        return true;
    if ((first != QLatin1Char('+') && first != QLatin1Char('-')) || text.size() == 1)
        return false;
    // After the sign only digits and one point may follow. "-12" and "+1.5" pass as numbers;
    // "-1.2.3" fails at the second point, "-5+A1" at the plus, and "+." at the end for want of a
    // digit.
    bool digit = false;
    bool point = false;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = true;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            return true;
    }
    return !digit;
}

}  // namespace

// The order of the steps matters: controls become blanks, then the formula test, the apostrophe,
// the doubling of quotes and the outer quotes last, so that those are not doubled themselves. The
// text =A1 leaves as "'=A1" and the text 5" beam as "5"" beam".
void CSVOut::ValueAppend(QString& line, const QString& value)
{
    // A value a spreadsheet would run as a formula gets an apostrophe in front, which has it shown as
    // text; the quotes keep the apostrophe part of the value. Every value is one line: a line break, tab
    // or other control character goes as a blank.
    QString text = MStrings::ControlsAsBlanks(value);
    const bool formula = FormulaLike(text);
    if (formula)
        text.prepend(QLatin1Char('\''));
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    // An empty line means that this is the first value. That holds because an empty value is
    // written as a pair of quotes, so a line is never empty after a call.
    if (!line.isEmpty())
        line += QLatin1Char(',');
    static const QString kQuoted = QStringLiteral(" ,\"\r\n");
    bool quote = text.isEmpty() || formula;
    for (qsizetype i = 0; i < text.size() && !quote; ++i)
        quote = kQuoted.contains(text[i]);
    if (quote)
        line += QLatin1Char('"') + text + QLatin1Char('"');
    else
        line += text;
}

// A field that holds nothing still gets the text of its kind: 0 for a number, 0.000 for a
// frequency, 00 for a zone. A date is left empty, also when it is stored as 0. Time, call and text
// pass the missing value on to LogRecords.
QString CSVOut::ValueText(int kind, const QVariant& value)
{
    const bool none = !value.isValid();
    switch (kind) {
    case CSVInfo::KindNumber: return none ? QStringLiteral("0") : LogRecords::FormatNumber(value);
    case CSVInfo::KindDate: return none || value.toLongLong() == 0 ? QString() : LogRecords::FormatDate(value);
    case CSVInfo::KindTime: return LogRecords::FormatTime(value);
    case CSVInfo::KindCall: return LogRecords::FormatString(value, TavoInfo::Current().bLogCallUpperCase);
    case CSVInfo::KindFrequency: return none ? QStringLiteral("0.000") : LogRecords::FormatFrequency(value);
    case CSVInfo::KindZone: return none ? QStringLiteral("00") : LogRecords::FormatZone(value);
    // KindText and any kind without a case of its own.
    default: return LogRecords::FormatString(value, false);
    }
}

// Goes through settings, dialog, file name, writer and report request in this order. A step that
// is cancelled or fails returns false, and from the moment the writer is open the way out leads
// through Cancel or Commit.
bool CSVOut::ExportCSV()
{
    const LongWork::Scope work;  // a close meanwhile stops the export as Stop does, then closes
    CSVInfo info;
    info.Initialize();
    if (!info.ConfigRead())
        return false;
    {
        CSVOpts dialog;
        if (!dialog.GetOptions(info))
            return false;
    }

    // The file is chosen now but replaces the old one only once the export has run.
    QString path = info.sCSVFileName.isEmpty() ? QStringLiteral("BrevonCSV.csv") : info.sCSVFileName;
    // The last file carries its own folder, so the data folder is given as the start only when
    // there is no last file.
    const QString start = info.sCSVFileName.isEmpty() ? ProgramOptions::Current().sDataAreaName : QString();
    if (!MFiles::FileDialogOpen(MFiles::FlagSaveDialog | MFiles::FlagFullPath | MFiles::FlagNoLogFiles, start, path,
                                QStringLiteral("CSV Files (*.csv)|*.csv|All Files (*.*)|*.*"), nullptr, nullptr,
                                QStringLiteral("CSV Filename"), QStringLiteral("csv")))
        return false;
    TextFile::Writer file(TextFile::Encoding::Utf8);
    RtError error;
    if (!file.Open(path, &error)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't write CSV file ") + path, error, QStringLiteral("CSV File"));
        return false;
    }
    info.sCSVFileName = path;
    // Saved before the export runs, so the choices and the file name are kept even when the export
    // is then cancelled or fails. The result is not looked at: a failure has been reported and
    // doesn't keep the export from running.
    info.ConfigWrite();

    MImport::ExportRequest request;
    request.sTitle = QStringLiteral("Create CSV File");
    request.iHelpID = kHelpTopic;
    request.bGetSource = false;
    request.iRecordsSelect = info.bAllLogRecords ? 2 : 4;
    request.bEnableRecordUpdates = false;
    // Worked out once before the run, so that the titles, the names and the positions in "at"
    // share one order for the whole file.
    const QList<CsvColumn> columns = ColumnsOf(info);
    // Turns true only where the loop ends at the last entry or by a stop. An early return or an
    // exception leaves it false, and the file is then cancelled; a stop keeps the lines written so
    // far.
    bool written = false;
    bool stopped = false;  // by the stop request, before the last entry
    int32_t lines = 0;     // of entries
    const auto body = [&](LogRecords& records) {
        LogWindowLink& window = LogWindowLink::Current();
        try {
            if (info.bWriteHeader) {
                QString header;
                for (const CsvColumn& c : columns)
                    ValueAppend(header, c.sTitle);
                file.WriteLine(header);
            }
            QStringList names;
            for (const CsvColumn& c : columns)
                names << c.sName;
            QList<int> at;
            // With a reader, the value of column n lies at at[n]; without one, the entries are
            // walked in records and read by field name. The two move differently: Next goes to an
            // entry before it is read, while records already stands on one and moves on at the end
            // of the pass.
            std::unique_ptr<Dao::Reader> reader = LogFieldColumns::ForwardReader(records, names, at);
            if (!reader && !records.MoveFirst())
                return;
            // A request left over from earlier would end the loop before its first entry.
            window.StopRequestSet(false);
            int32_t count = 0;
            QString line;
            // The stop is looked at between entries, so a line is written whole or not at all.
            while (!(stopped = window.StopRequested())) {
                if (reader ? !reader->Next() : records.IsEOF())
                    break;
                // Handling events here lets a click on Stop come through while the loop runs. The
                // count takes in entries that are passed over, while "lines" counts only those
                // written.
                if (++count % 100 == 0) {
                    QCoreApplication::processEvents();
                    window.LogComment(QStringLiteral("Writing CSV file record # ") + QLocale(QLocale::English).toString(count), 0);
                }
                // A QSO another copy of the program deleted meanwhile is passed over.
                if (!reader && records.EntryGone()) {
                    // The move has to come before the continue, or the loop would meet the same
                    // entry again and again.
                    if (!records.MoveNext())
                        return;
                    continue;
                }
                line.clear();
                for (qsizetype n = 0; n < columns.size(); ++n)
                    ValueAppend(line, ValueText(columns[n].iKind,
                                                reader ? reader->Value(at[n]) : records.GetField(columns[n].sName)));
                file.WriteLine(line);
                ++lines;
                if (!reader && !records.MoveNext())
                    return;
            }
            written = true;
        } catch (...) {
            MMsgBox::ErrorShowCurrent(QStringLiteral("Can't write CSV file ") + path, QStringLiteral("CSV File"));
        }
    };
    // An unset ReportRun counts as a failure. It has to run the body before it returns, because
    // the body works on local variables and "written" is read right after it.
    if (!MImport::Seams().ReportRun || !MImport::Seams().ReportRun(request, body) || !written) {
        file.Cancel();
        return false;
    }
    if (!file.Commit(&error)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Problems Writing CSV file ") + path, error, kTitle);
        return false;
    }
    // The status line's count goes with the window a close stopped the export for.
    LongWork::CountSay(MImport::ExportWrittenText(lines, path, stopped), kTitle);
    return true;
}
