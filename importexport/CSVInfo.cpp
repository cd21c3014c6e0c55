/*
 * Holds the choices for the CSV export and moves them to and from their settings file. A fixed
 * table gives each field's kind and default and LogFieldColumns its names, and both are looked up
 * with the same field number from 1 to 45. Reading starts from the defaults and lays the lines of
 * the file over them, so a key missing from the file keeps its default. Writing turns the present
 * state into a complete new list of lines. A number outside the range gives an empty name, the
 * text kind or no selection instead of an access past the tables.
 */
#include "importexport/CSVInfo.h"

#include "core/MFiles.h"
#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "core/TavoInfo.h"
#include "logdb/LogFieldColumns.h"
#include "platform/RtError.h"
#include "platform/TextFile.h"

#include <QFile>

namespace {

struct FieldInfo {
    int kind;
    bool selected;  // by default
};

using K = CSVInfo::Kind;
// Field n stands at index n - 1, and the order must match LogFieldColumns::kFields, because both
// are read with the same index. Field 9, for example, is kFieldInfo[8], a number that is exported
// by default. A row moved in one table alone would pair a field with another field's kind.
const FieldInfo kFieldInfo[CSVInfo::kFieldCount] = {
    {K::KindDate, true},       {K::KindTime, true},   {K::KindTime, false},  {K::KindCall, true},   // 1-4
    {K::KindFrequency, true},  {K::KindText, true},   {K::KindText, true},   {K::KindText, true},   // 5-8
    {K::KindNumber, true},     {K::KindText, false},  {K::KindText, false},  {K::KindText, false},  // 9-12
    {K::KindText, false},      {K::KindText, true},   {K::KindDate, true},   {K::KindDate, true},   // 13-16
    {K::KindDate, true},       {K::KindDate, true},   {K::KindDate, false},  {K::KindDate, false},  // 17-20
    {K::KindText, true},       {K::KindText, true},   {K::KindText, true},   {K::KindText, true},   // 21-24
    {K::KindZone, true},       {K::KindText, true},   {K::KindText, true},   {K::KindText, true},   // 25-28
    {K::KindText, true},       {K::KindText, true},   {K::KindText, true},   {K::KindDate, false},  // 29-32
    {K::KindCall, false},      {K::KindCall, false},  {K::KindText, false},  {K::KindText, false},  // 33-36
    {K::KindText, false},      {K::KindText, false},  {K::KindZone, false},  {K::KindZone, false},  // 37-40
    {K::KindText, false},      {K::KindText, false},  {K::KindText, false},  {K::KindText, false},  // 41-44
    {K::KindText, false},                                                                           // 45
};

const QString kReadTitle = QStringLiteral("CSV Config Read");

}  // namespace

CSVInfo::CSVInfo()
{
    Defaults();
}

void CSVInfo::Defaults()
{
    sCSVFileName.clear();
    xConfigVersion = 0;
    bWriteHeader = true;
    bAllLogRecords = true;
    // Slot 0 of selected_ stays unused so that field numbers index it directly: field 10 goes to
    // selected_[10] and takes its default from kFieldInfo[9], which is false.
    for (int i = 1; i <= kFieldCount; ++i)
        selected_[size_t(i)] = kFieldInfo[i - 1].selected;
}

void CSVInfo::bFieldSelected(int i, bool selected)
{
    // A number outside 1 to 45 changes nothing.
    if (Valid(i))
        selected_[size_t(i)] = selected;
}

QString CSVInfo::sLogFieldName(int i) const
{
    return Valid(i) ? QString::fromLatin1(LogFieldColumns::kFields[i - 1].name) : QString();
}

QString CSVInfo::sCSVFieldName(int i) const
{
    return Valid(i) ? QString::fromLatin1(LogFieldColumns::kFields[i - 1].title) : QString();
}

int CSVInfo::iCSVFieldType(int i) const
{
    return Valid(i) ? kFieldInfo[i - 1].kind : KindText;
}

QString CSVInfo::ConfigPath()
{
    return MFiles::AppFilePath(QStringLiteral("CSVOut.ini"), false);
}

bool CSVInfo::ConfigRead()
{
    // Each call starts afresh: choices made earlier in this object are lost, and the defaults
    // stand when the file is missing or can't be read.
    Defaults();
    const QString path = ConfigPath();
    if (!QFile::exists(path))
        return true;
    QStringList lines;
    RtError error;
    if (!TextFile::ReadLines(path, lines, &error)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't open CSV options file ") + path, error, kReadTitle);
        return false;
    }
    int number = 0;
    for (const QString& line : lines) {
        ++number;
        QString key, value;
        LogFieldColumns::KeyValueSplit(line, key, value);
        // The comparisons are exact, so they rely on KeyValueSplit giving the key in capitals.
        // Lines without a key and the section line hold no setting.
        if (key.isEmpty() || key == QLatin1String("[BREVON-CSVOUT]"))
            continue;
        if (key == QLatin1String("CSVOUT-FIELD")) {
            // The position moves along the value, so the second TokenNext takes up after the field
            // name.
            int position = 1;
            const QString blank = QStringLiteral(" ");
            const QString name = MVal::TokenNext(value, position, blank);
            const bool selected = MVal::BoolParse(MVal::TokenNext(value, position, blank));
            for (int i = 1; i <= kFieldCount; ++i)
                if (sLogFieldName(i) == name)
                    selected_[size_t(i)] = selected;
        } else if (key == QLatin1String("CSVOUT-LASTFILE")) {
            sCSVFileName = value;
        } else if (key == QLatin1String("CSVOUT-INCLUDEHEADER")) {
            bWriteHeader = MVal::BoolParse(value);
        } else if (key == QLatin1String("VERSION")) {
            // A version that is not a number leaves xConfigVersion at the 0 from Defaults.
            if (MVal::IsNumericText(value))
                xConfigVersion = float(MVal::LeadingNumberValue(value));
        } else if (!key.startsWith(QLatin1Char(';'))) {
            MMsgBox::ErrorMessageShow(QStringLiteral("Bad line in CSV configuration file ") + path +
                                          QStringLiteral(".\r\nLine #") + QString::number(number) +
                                          QStringLiteral(": ") + line,
                                      nullptr, kReadTitle);
        }
    }
    return true;
}

QStringList CSVInfo::ConfigLines(const QString& version) const
{
    QStringList lines{QStringLiteral("[Brevon-CSVOut]"), QStringLiteral("Version=") + version};
    if (!sCSVFileName.isEmpty())
        lines << QStringLiteral("CSVOut-LastFile=") + sCSVFileName;
    lines << QStringLiteral("CSVOut-IncludeHeader=") + MVal::BoolText(bWriteHeader);
    // The fields that are not selected are written too, since a field left out would come back
    // with its default at the next read.
    for (int i = 1; i <= kFieldCount; ++i)
        lines << QStringLiteral("CSVOut-Field=") + sLogFieldName(i) + QLatin1Char(' ') + MVal::BoolText(bFieldSelected(i));
    return lines;
}

bool CSVInfo::ConfigWrite() const
{
    const QString path = ConfigPath();
    RtError error;
    if (TextFile::WriteLines(path, ConfigLines(TavoInfo::Current().sBrevonVersion), &error))
        return true;
    // A device error or a full disk gets the message about writing, any other error the one about
    // opening.
    const bool opened = error.number != RtErr::DeviceIO && error.number != RtErr::DiskFull;
    MMsgBox::ErrorMessageShow((opened ? QStringLiteral("Can't open CSV options file ")
                                      : QStringLiteral("Can't write CSV options file ")) + path,
                              error, QStringLiteral("CSV Config Write"));
    return false;
}
