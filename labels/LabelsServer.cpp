#include "labels/LabelsServer.h"

#include "callbook/LookupForm.h"
#include "core/MFiles.h"
#include "core/MMsgBox.h"
#include "core/MStrings.h"
#include "core/MTime.h"
#include "core/TavoInfo.h"
#include "core/LayoutPageInfo.h"
#include "layouts/LabelInfo.h"
#include "layouts/LayoutDataSources.h"
#include "logdb/LogEntry.h"
#include "logdb/LogRecords.h"
#include "logdb/TavoRecordHelpers.h"
#include "logwindow/LogForm.h"
#include "platform/TextFile.h"
#include "platform/Ui.h"
#include "refdata/MPrefixes.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>

namespace {

constexpr int kQSLLabel = 1;
constexpr int kFromFields = 1;
constexpr int kFromEntry = 2;
constexpr int kFromLookup = 3;
const QString kAddTitle = QStringLiteral("Add Label");
const QString kReadTitle = QStringLiteral("Read Labels File");
const QString kPrintTitle = QStringLiteral("Print Labels");

std::unique_ptr<LabelsServer>& Instance()
{
    static std::unique_ptr<LabelsServer> server;
    return server;
}

// Day-first dates of the entry fields become month first: a queue always holds mm/dd/yy.
QString MonthFirst(const QString& date)
{
    if (date.isEmpty() || date == QLatin1String("?") || !TavoInfo::Current().bEuroDate)
        return date;
    return date.mid(3, 3) + date.left(3) + date.right(2);
}

// A label's layout: empty or "(None)" is a standard label.
QString LayoutOf(int iLabelType)
{
    const QString name = TavoInfo::Current().oLayoutPageInfo(iLabelType == kQSLLabel ? 1 : 2).sLayoutName;
    return name == QLatin1String("(None)") ? QString() : name;
}

// "15-Jan-99" of a month-first date; an unknown date keeps its text and eight blanks.
const QString kMHzKHz = QStringLiteral("Frequency (mhz.khz)");

QString DatePart(const QString& date)
{
    if (date.isEmpty() || date == QLatin1String("?"))
        return date + QString(8, QLatin1Char(' '));
    bool ok = false;
    const int month = date.left(2).toInt(&ok);
    const QString name = ok && month >= 1 && month <= 12 ? MTime::MonthName(month, true) : QStringLiteral("?\?\?");
    return date.mid(3, 2) + QLatin1Char('-') + name + QLatin1Char('-') + date.right(2);
}

QString Trimmed(const QLineEdit* box) { return box ? box->text().trimmed() : QString(); }

// The QSO of the main window's fields, trimmed.
void FromFields(LogEntry& e)
{
    LogForm* form = LogForm::Loaded();
    if (!form)
        return;
    auto text = [form](const char* name, int index = 0) { return Trimmed(form->Field(QLatin1String(name), index)); };
    e.x_qsodate = MonthFirst(text("DateText"));
    e.x_qslrcvd = MonthFirst(text("QSLRcvdText"));
    e.x_qslsent = MonthFirst(text("QSLSentText"));
    e.x_qsotime = text("TimeText");
    e.x_callsign = text("CallText");
    e.x_frequency = text("FreqText");
    e.x_rstin = text("RSTInText");
    e.x_rstout = text("RSTOutText");
    e.x_mode = text("ModeText");
    e.x_power = text("PowerText");
    e.x_qslvia = text("QSLViaText");
    e.x_prefix = text("PrefixText");
    e.x_country = text("CountryText");
    e.x_zone = text("ZoneText");
    e.x_grid = text("GridText");
    e.x_qth = text("QTHText");
    e.x_county = text("CountyText");
    e.x_state = text("StateText");
    e.x_iota = text("IOTAText");
    e.x_name = text("NameText");
    e.x_notes = text("NotesText");
    for (int i = 1; i <= LogEntry::kAddressCount; ++i)
        e.x_address(i, text("AddressText", i));
}

void FromEntry(LogEntry& e, const LogEntry& s)
{
    e.x_qsodate = MonthFirst(s.x_qsodate);
    e.x_qsotime = s.x_qsotime;
    e.x_callsign = s.x_callsign;
    e.x_frequency = s.x_frequency;
    e.x_rstin = s.x_rstin;
    e.x_rstout = s.x_rstout;
    e.x_mode = s.x_mode;
    e.x_power = s.x_power;
    e.x_qslrcvd = s.x_qslrcvd;
    e.x_qslsent = s.x_qslsent;
    e.x_qslvia = s.x_qslvia;
    e.x_prefix = s.x_prefix;
    e.x_country = s.x_country;
    e.x_zone = s.x_zone;
    e.x_grid = s.x_grid;
    e.x_qth = s.x_qth;
    e.x_county = s.x_county;
    e.x_state = s.x_state;
    e.x_iota = s.x_iota;
    e.x_name = s.x_name;
    e.x_notes = s.x_notes;
    for (int i = 1; i <= LogEntry::kAddressCount; ++i)
        e.x_address(i, s.x_address(i));
}

// The call and address of the lookup window; false when it shows no address.
bool FromLookup(LogEntry& e)
{
    LookupForm* lookup = LookupForm::Loaded();
    if (!lookup)
        return false;
    const auto* callBox = lookup->findChild<QLineEdit*>(QStringLiteral("Callsign"));
    const auto* infoBox = lookup->findChild<QPlainTextEdit*>(QStringLiteral("CallInfo"));
    e.x_callsign = Trimmed(callBox);
    const int index = e.x_callsign.isEmpty() ? 0 : MPrefixes::CallsignToPrefixIndex(e.x_callsign);
    const MPrefixes::Tables& tables = MPrefixes::Table();
    e.x_prefix = index > 0 && size_t(index) < tables.sCountryPrefix.size() ? tables.sCountryPrefix[size_t(index)]
                                                                           : QString();
    QStringList lines;
    const QString info = infoBox ? infoBox->toPlainText().trimmed() : QString();
    for (const QString& raw : info.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("US County:")) ||
            line.startsWith(QLatin1String("Grid Square:")))
            continue;
        if (lines.size() < 20)
            lines << line;
    }
    if (lines.isEmpty())
        return false;
    Tavo::AddressLinesCompact(lines);
    for (int i = 1; i <= LogEntry::kAddressCount && i <= lines.size(); ++i)
        e.x_address(i, lines.at(i - 1));
    return true;
}

// The first of the fields a QSL label shows that is empty, or none.
QString MissingField(const LogEntry& e)
{
    const std::pair<const char*, const QString*> fields[] = {
        {"Call", &e.x_callsign}, {"Date", &e.x_qsodate}, {"Time", &e.x_qsotime},
        {"Frequency", &e.x_frequency}, {"Mode", &e.x_mode}};
    for (const auto& [name, value] : fields)
        if (value->isEmpty())
            return QLatin1String(name);
    return QString();
}

// The number a key goes on with ("LINE3" -> 3): its leading digits, 0 when there are none.
int KeyNumber(const QString& rest)
{
    int n = 0;
    for (QChar c : rest) {
        if (!c.isDigit() || n > 10000)
            break;
        n = n * 10 + c.digitValue();
    }
    return n;
}

void BadLine(const char* what, const QString& line)
{
    MMsgBox::ErrorMessageShow(QLatin1String(what) + QStringLiteral(":\r\n\r\n") + line, nullptr, kReadTitle);
}

}  // namespace

LabelsServer::LabelsServer() = default;
LabelsServer::~LabelsServer() = default;

LabelsServer& LabelsServer::Get()
{
    auto& server = Instance();
    if (!server)
        server.reset(new LabelsServer);
    return *server;
}

void LabelsServer::ResetForTest() { Instance().reset(); }

QString LabelsServer::LabelFilePath(int iLabelType)
{
    const bool qsl = iLabelType == kQSLLabel || (iLabelType == 2 && TavoInfo::Current().bLabelCombineMailAndQSL);
    return MFiles::AppFilePath(qsl ? QStringLiteral("Labels.out") : QStringLiteral("Mailing.out"), false);
}

bool LabelsServer::LabelFileOpenRead(int iLabelType)
{
    LabelFileClose();
    const QString path = LabelFilePath(iLabelType);
    if (!QFile::exists(path)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("No labels to print"), nullptr, QStringLiteral("Print Labels"));
        return false;
    }
    file_ = std::make_unique<QFile>(path);
    RtError failure;
    if (!TextFile::OpenRead(*file_, &failure)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't open labels file ") + path, failure,
                                  QStringLiteral("Print Labels"));
        file_.reset();
        return false;
    }
    return true;
}

bool LabelsServer::LabelFileOpenAppend(int iLabelType)
{
    LabelFileClose();
    const QString path = LabelFilePath(iLabelType);
    // A queue that a DOS editor ended with ^Z is read up to that byte: the new label goes before it.
    RtError failure;
    if (!TextFile::EndOfFileCut(path, &failure)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't open labels file ") + path, failure, kAddTitle);
        return false;
    }
    file_ = std::make_unique<QFile>(path);
    // Unbuffered: each line reaches the file or fails at once, with its cause, and a failed record can
    // be cut off again without a buffer still holding part of it.
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't open labels file ") + path,
                                  TextFile::OpenError(path, true, file_->error()), kAddTitle);
        file_.reset();
        return false;
    }
    return true;
}

bool LabelsServer::LabelFileClose()
{
    if (file_)
        file_->close();
    file_.reset();
    return true;
}

bool LabelsServer::LabelFileWriteLine(const QString& sText, const QString& sBold, RtError& error)
{
    // A value can hold a line break (an imported note or address); the continuation line would be
    // read as a key line and stop every later print run, so a break is written as a blank, as is any
    // other control character.
    QString line = sText;
    if (!sBold.isEmpty())
        line += QStringLiteral("||") + sBold;
    line = MStrings::ControlsAsBlanks(line);
    if (file_ && TextFile::WriteWhole(*file_, line.toUtf8() + "\r\n"))
        return true;
    error = file_ ? TextFile::WriteFailure(*file_) : RtError::Make(RtErr::BadFileName);
    return false;
}

std::vector<LabelsServer::Line> LabelsServer::RecordLines(const QString& sLayoutName, const LogEntry& e,
                                                          int iLabelType)
{
    const QString type = iLabelType == kQSLLabel ? QStringLiteral("QSL") : QStringLiteral("Mail");
    std::vector<Line> lines;
    if (!sLayoutName.isEmpty()) {
        auto add = [&lines](const char* key, const QString& value) {
            const QString v = value.trimmed();
            if (!v.isEmpty())
                lines.push_back({QLatin1String(key) + QLatin1Char('=') + v, {}});
        };
        add("Layout", sLayoutName);
        add("LabelType", type);
        add("Date", e.x_qsodate);
        add("Time", e.x_qsotime);
        add("Call", e.x_callsign);
        add("Freq", e.x_frequency);
        add("RSTIn", e.x_rstin);
        add("RSTOut", e.x_rstout);
        add("Mode", e.x_mode);
        add("Power", e.x_power);
        add("QSLSent", e.x_qslsent);
        add("QSLRcvd", e.x_qslrcvd);
        add("QSLVia", e.x_qslvia);
        add("Prefix", e.x_prefix);
        add("Country", e.x_country);
        add("Zone", e.x_zone);
        add("Grid", e.x_grid);
        add("QTH", e.x_qth);
        add("County", e.x_county);
        add("State", e.x_state);
        add("IOTA", e.x_iota);
        add("Name", e.x_name);
        add("Notes", e.x_notes);
        for (int i = 1; i <= LogEntry::kAddressCount; ++i)
            add(QByteArray("Address" + QByteArray::number(i)).constData(), e.x_address(i));
        return lines;
    }
    lines = {{QStringLiteral("Layout="), {}},
             {QStringLiteral("LabelType=") + type, {}},
             {QStringLiteral("Date=") + e.x_qsodate, {}},
             {QStringLiteral("Time=") + e.x_qsotime, {}},
             {QStringLiteral("Call=") + e.x_callsign, {}},
             {QStringLiteral("Prefix=") + e.x_prefix, {}}};
    if (iLabelType == kQSLLabel) {
        lines.push_back({QStringLiteral("Line1=QSL 2x") + e.x_mode.toUpper() + QStringLiteral(" QSO with "),
                         e.x_callsign.toUpper()});
        const QString time = e.x_qsotime == QLatin1String("?") ? QStringLiteral("????") : e.x_qsotime;
        lines.push_back({QStringLiteral("Line3=Date: ") + DatePart(e.x_qsodate) + QStringLiteral("  Time: ") + time, {}});
        // The frequency as a layout's "Frequency (mhz.khz)" box prints it: "?" when unknown.
        lines.push_back({QStringLiteral("Line4=Mhz: ") + LayoutDataSources::Value(kMHzKHz, e) +
                             QStringLiteral("  Sent: ") + e.x_rstout + QStringLiteral("  QSL: "),
                         e.x_qslrcvd.isEmpty() ? QStringLiteral("Pse") : QStringLiteral("Tnx")});
        return lines;
    }
    for (int n = 1; n <= LogEntry::kAddressCount; ++n) {
        QString text = e.x_address(n).trimmed();
        if (n == 1 && TavoInfo::Current().bLabelAddCallSign)
            text = text.isEmpty() ? e.x_callsign : e.x_callsign + QStringLiteral(", ") + text;
        if (!text.isEmpty())
            lines.push_back({QStringLiteral("Line") + QString::number(n) + QLatin1Char('=') + text, {}});
    }
    return lines;
}

bool LabelsServer::LabelFileAdd(int iDataSource, const LogEntry* oSourceEntry, int iLabelType)
{
    // A print run reads this queue and lets events run meanwhile: a label added now would land in the
    // file the run is reading, and an erase after the run would delete it unprinted.
    if (bPrinting_) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Labels are being printed; add the label when printing has ended"),
                                  nullptr, kAddTitle);
        return false;
    }
    LogForm* form = LogForm::Loaded();
    if (iDataSource != kFromLookup) {
        const bool adding = form && (form->iLogMode == 8 || form->iLogMode == 9);
        if (LogForm::MainSelection().lRecordMax == 0 && !adding) {
            MMsgBox::ErrorMessageShow(QStringLiteral("No entry selected"), nullptr, kAddTitle);
            return false;
        }
    }
    LogEntry entry;
    if (iDataSource == kFromFields)
        FromFields(entry);
    else if (iDataSource == kFromEntry && oSourceEntry)
        FromEntry(entry, *oSourceEntry);
    else if (iDataSource == kFromLookup && !FromLookup(entry))
        return false;

    const QString layout = LayoutOf(iLabelType);
    if (iLabelType == kQSLLabel && iDataSource == kFromFields && layout.isEmpty()) {
        const QString missing = MissingField(entry);
        if (!missing.isEmpty()) {
            const int answer = Ui::MsgBox(missing + QStringLiteral(" field not set.  Add label anyway?"),
                                          Ui::YesNo | Ui::Question | Ui::DefaultButton2,
                                          QStringLiteral("Add QSL Label"));
            if (form)
                form->repaint();
            if (answer != Ui::Yes)
                return false;
        }
    }
    const bool existed = QFile::exists(LabelFilePath(iLabelType));
    if (!LabelFileOpenAppend(iLabelType))
        return false;
    // A record goes in whole or not at all: a part of one (a line cut in two on a full disk) would be
    // glued to the next label's first line and stop every later print run of the queue. So the first
    // line that fails ends the record, and the file is cut back to its old end before the message says
    // why: a program ended while the message is up leaves the queue whole.
    const qint64 end = file_->size();
    std::vector<Line> lines = RecordLines(layout, entry, iLabelType);
    lines.push_back({QStringLiteral("------"), {}});
    RtError error;
    bool written = true;
    for (const Line& line : lines)
        if (!(written = LabelFileWriteLine(line.text, line.bold, error)))
            break;
    if (!written)
        file_->resize(end);
    LabelFileClose();
    if (written)
        return true;
    if (!existed && QFileInfo(LabelFilePath(iLabelType)).size() == 0)
        QFile::remove(LabelFilePath(iLabelType));
    MMsgBox::ErrorMessageShow(QStringLiteral("Can't write to label file"), error, kAddTitle);
    return false;
}

bool LabelsServer::LabelFileDelete(int iWhichLayout)
{
    // A running print keeps its own handle; the file goes all the same.
    if (!bPrinting_)
        LabelFileClose();
    QFile::remove(LabelFilePath(iWhichLayout));
    return true;
}

bool LabelsServer::LabelFileErasePrinted(int iEffectiveType, const QueueCopy& queue)
{
    const QString path = LabelFilePath(iEffectiveType);
    if (TextFile::KindOf(path) == TextFile::PathKind::Missing)
        return true;  // gone meanwhile: nothing left to erase
    QStringList now;
    RtError failure;
    if (!TextFile::ReadLines(path, now, &failure)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't open labels file ") + path, failure, kPrintTitle);
        return false;
    }
    // Labels added since the run read the queue follow its lines; a queue changed in any other way no
    // longer holds the records the run printed where it read them.
    if (now.mid(0, queue.lines.size()) != queue.lines) {
        MMsgBox::ErrorMessageShow(QStringLiteral("The label list changed while the labels were printed; nothing "
                                                 "was erased"),
                                  nullptr, kPrintTitle);
        return false;
    }
    QStringList kept;
    for (const QueueRecord& record : queue.records) {
        if (record.printed)
            continue;
        kept += queue.lines.mid(record.first, record.end - record.first);
        if (!kept.last().startsWith(QLatin1String("-----")))
            kept << QStringLiteral("------");  // the queue's last record may have had no end line
    }
    kept += now.mid(queue.lines.size());
    if (kept.isEmpty())
        return LabelFileDelete(iEffectiveType);
    if (TextFile::WriteLines(path, kept, &failure))
        return true;
    MMsgBox::ErrorMessageShow(QStringLiteral("Can't write to label file"), failure, kPrintTitle);
    return false;
}

bool LabelsServer::LabelLineParse(LabelInfo& oLabelInfo, const QString& sLine)
{
    const int equals = sLine.indexOf(QLatin1Char('='));
    if (equals <= 0)
        return false;
    const QString key = sLine.left(equals).toUpper();
    const QString value = sLine.mid(equals + 1, 999).trimmed();
    try {
        if (key.startsWith(QLatin1String("ADDRESS"))) {
            const int n = KeyNumber(key.mid(7));
            if (n < 1 || n > LogEntry::kAddressCount) {
                BadLine("Bad address value in labels file", sLine);
                return false;
            }
            oLabelInfo.oLogEntry->x_address(n, value);
            return true;
        }
        if (key.startsWith(QLatin1String("LINE"))) {
            const int n = KeyNumber(key.mid(4));
            if (n < 1 || n > 10) {
                BadLine("Bad line value in labels file", sLine);
                return false;
            }
            oLabelInfo.sLine(n, value);
            return true;
        }
        LogEntry& e = *oLabelInfo.oLogEntry;
        if (key == QLatin1String("LAYOUT"))
            oLabelInfo.sLayoutName = value;
        else if (key == QLatin1String("LABELTYPE"))
            oLabelInfo.iLabelType = value.toUpper() == QLatin1String("MAIL") ? 2 : 1;
        else {
            static const std::pair<const char*, QString LogEntry::*> fields[] = {
                {"DATE", &LogEntry::x_qsodate},   {"TIME", &LogEntry::x_qsotime},   {"CALL", &LogEntry::x_callsign},
                {"FREQ", &LogEntry::x_frequency}, {"RSTIN", &LogEntry::x_rstin},    {"RSTOUT", &LogEntry::x_rstout},
                {"MODE", &LogEntry::x_mode},      {"POWER", &LogEntry::x_power},    {"QSLSENT", &LogEntry::x_qslsent},
                {"QSLRCVD", &LogEntry::x_qslrcvd}, {"QSLVIA", &LogEntry::x_qslvia}, {"PREFIX", &LogEntry::x_prefix},
                {"COUNTRY", &LogEntry::x_country}, {"ZONE", &LogEntry::x_zone},     {"GRID", &LogEntry::x_grid},
                {"QTH", &LogEntry::x_qth},        {"COUNTY", &LogEntry::x_county},  {"STATE", &LogEntry::x_state},
                {"IOTA", &LogEntry::x_iota},      {"NAME", &LogEntry::x_name},      {"NOTES", &LogEntry::x_notes}};
            for (const auto& [name, member] : fields) {
                if (key == QLatin1String(name)) {
                    e.*member = value;
                    return true;
                }
            }
            BadLine("Unrecognized line in labels file", sLine);
            return false;
        }
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Bad format for line in labels file:\r\n\r\n") + sLine, kReadTitle);
        return false;
    }
}
