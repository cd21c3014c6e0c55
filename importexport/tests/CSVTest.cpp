// The CSV settings file and the value rules of the CSV export.
#include "core/ProgramOptions.h"
#include "core/TavoInfo.h"
#include "importexport/CSVInfo.h"
#include "importexport/CSVOut.h"
#include "testsupport/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test starts with its own temporary folder as the data area and freshly reset global
// options, so neither a settings file nor an option left by another test can change the result.
// The scripted Ui is in place of real message boxes, and a test can read back the texts shown.
class CSVInfoTest : public ::testing::Test {
protected:
    // The resets come first because they would discard the values assigned after them. The version
    // set here is the one the written file is expected to carry.
    void SetUp() override
    {
        ProgramOptions::ResetCurrent();
        ProgramOptions::Current().sDataAreaName = data.path();
        TavoInfo::ResetCurrent();
        TavoInfo::Current().sBrevonVersion = QStringLiteral("6.74");
    }
    // The options outlive the fixture, while the folder they name is deleted with it, so they are
    // reset before that happens.
    void TearDown() override
    {
        TavoInfo::ResetCurrent();
        ProgramOptions::ResetCurrent();
    }
    // Field numbers run from 1 to kFieldCount inclusive. The names come out in field order,
    // whatever order the fields were selected in, so two lists can be compared directly.
    QStringList Selected(const CSVInfo& info) const
    {
        QStringList names;
        for (int i = 1; i <= CSVInfo::kFieldCount; ++i)
            if (info.bFieldSelected(i))
                names << info.sLogFieldName(i);
        return names;
    }
    // Writes the bytes as they are, so a test can supply lines that ConfigWrite would not produce.
    void WriteIni(const QByteArray& bytes) { TestSupport::WriteBytes(CSVInfo::ConfigPath(), bytes); }

    QTemporaryDir data;
    TestSupport::ScriptedUiScope ui;
};

}  // namespace

TEST_F(CSVInfoTest, DefaultsWithoutAFileAndAWrittenFileReadsBack)
{
    CSVInfo info;
    // A settings file that does not exist is no failure: the read succeeds and leaves the
    // defaults.
    ASSERT_TRUE(info.ConfigRead());
    EXPECT_EQ(Selected(info).size(), 24);
    EXPECT_TRUE(info.bWriteHeader);
    EXPECT_TRUE(info.bAllLogRecords);
    EXPECT_TRUE(info.sCSVFileName.isEmpty());
    EXPECT_FALSE(info.ConfigLines("6.74").join('\n').contains("CSVOut-LastFile"));

    // The header flag and the file name now differ from the defaults checked above, so a read that
    // merely returned defaults would fail below.
    info.bFieldSelected(1, false);
    info.bFieldSelected(45, true);
    info.bWriteHeader = false;
    info.sCSVFileName = data.filePath("out.csv");
    ASSERT_TRUE(info.ConfigWrite());
    const QByteArray bytes = TestSupport::ReadBytes(CSVInfo::ConfigPath());
    EXPECT_TRUE(bytes.startsWith("[Brevon-CSVOut]\r\nVersion=6.74\r\nCSVOut-LastFile="));
    EXPECT_TRUE(bytes.contains("\r\nCSVOut-Field=MyCountry True\r\n"));

    CSVInfo back;
    ASSERT_TRUE(back.ConfigRead());
    EXPECT_EQ(Selected(back), Selected(info));
    EXPECT_FALSE(back.bWriteHeader);
    EXPECT_EQ(back.sCSVFileName, info.sCSVFileName);
    // Compared as floats, since 6.74 has no exact binary form.
    EXPECT_FLOAT_EQ(back.xConfigVersion, 6.74f);
}

TEST_F(CSVInfoTest, LinesReadAsOperatorsWriteThem)
{
    WriteIni("[brevon-csvout]\r\nversion=new\r\n; a comment\r\n"
             "csvout-field Date false\r\n"           // a blank for "=", keys in any case
             "CSVOut-Field=TimeOff 2\r\n"            // a number not 0 is True
             "CSVOut-Field=Call\r\n"                 // no second word: off
             "CSVOut-Field=call True\r\n"            // another letter case: no field, passed over
             "CSVOut-Field=Mode yes\r\n"             // neither a number nor TRUE: off
             "[Other]\r\n"
             "CSVOut-IncludeHeader=TRUE\r\n");
    CSVInfo info;
    EXPECT_TRUE(info.ConfigRead());
    EXPECT_FALSE(info.bFieldSelected(1));
    EXPECT_TRUE(info.bFieldSelected(3));
    // The later line with "call True" must not turn this field back on.
    EXPECT_FALSE(info.bFieldSelected(4));
    EXPECT_FALSE(info.bFieldSelected(8));
    EXPECT_TRUE(info.bFieldSelected(5));  // no line: its default
    // "new" is no number, so the version reads as 0 and the read still succeeds.
    EXPECT_FLOAT_EQ(info.xConfigVersion, 0);
    EXPECT_EQ(ui.ui.Texts(), QStringList{"Bad line in CSV configuration file " + CSVInfo::ConfigPath() +
                                         ".\r\nLine #9: [Other]."});
}

TEST(CSVValues, QuotingAndKinds)
{
    QString line;
    for (const char* value : {"Date", "Time On", "", "a \"b\"", "x,y", "two\r\nlines", "14.025"})
        CSVOut::ValueAppend(line, QString::fromUtf8(value));
    // ValueAppend puts the comma itself, and none before the first value. An empty value still
    // leaves a pair of quotes, and a CR LF pair becomes one blank, not two.
    EXPECT_EQ(line, "Date,\"Time On\",\"\",\"a \"\"b\"\"\",\"x,y\",\"two lines\",14.025");

    // Every value is one line: a line break, tab or other control character goes as a blank.
    line.clear();
    // The explicit length 5 keeps the NUL inside the string. The literal is split before "b"
    // because b is a hex digit and would be taken into the \x7f escape.
    for (const QString& value : {QString::fromLatin1("Jo\0hn", 5), QString("MA\n"), QString("a\x1b\x07\x7f" "b"),
                                 QString("\t=1+1")})
        CSVOut::ValueAppend(line, value);
    // Three control characters in a row give three blanks. The tab before =1+1 becomes a leading
    // blank, and that value gets no apostrophe.
    EXPECT_EQ(line, "\"Jo hn\",\"MA \",\"a   b\",\" =1+1\"");

    // A value a spreadsheet would run as a formula goes as text, with an apostrophe in front; a signed
    // number (a report of -12) and a sign inside a value stay as they are.
    const std::pair<const char*, const char*> formulas[] = {
        {"=formula(1,2)", "\"'=formula(1,2)\""}, {"+cmd", "\"'+cmd\""},       {"@SUM(A1:A9)", "\"'@SUM(A1:A9)\""},
        {"-2+3", "\"'-2+3\""},                   {"=\"x\"", "\"'=\"\"x\"\"\""}, {"-", "-"},
        {"-12", "-12"},                          {"+05", "+05"},             {"a=b", "a=b"},
        {"K1AB/-1", "K1AB/-1"},
    };
    // Each value starts an empty line, so no comma precedes it. A value given an apostrophe is
    // also quoted, even without a comma or blank: +cmd becomes "'+cmd".
    for (const auto& [value, written] : formulas) {
        QString one;
        CSVOut::ValueAppend(one, QString::fromLatin1(value));
        EXPECT_EQ(one, QString::fromLatin1(written)) << value;
    }

    // This test has no fixture, so it resets the options itself; the dates below expect the month
    // first.
    TavoInfo::ResetCurrent();
    const struct {
        int kind;
        QVariant value;
        const char* text;
    } cases[] = {
        {CSVInfo::KindNumber, QVariant(), "0"},          {CSVInfo::KindNumber, -1, "?"},
        {CSVInfo::KindNumber, -2, ""},                   {CSVInfo::KindNumber, 100, "100"},
        {CSVInfo::KindDate, 20240501, "05/01/24"},       {CSVInfo::KindDate, 0, ""},
        {CSVInfo::KindDate, QVariant(), ""},             {CSVInfo::KindDate, -1, "?"},
        {CSVInfo::KindTime, 930, "0930"},                {CSVInfo::KindTime, QVariant(), ""},
        {CSVInfo::KindFrequency, 14025, "14.025"},       {CSVInfo::KindFrequency, QVariant(), "0.000"},
        {CSVInfo::KindZone, 5, "05"},                    {CSVInfo::KindZone, QVariant(), "00"},
        {CSVInfo::KindZone, -1, "?"},                    {CSVInfo::KindText, QString("abc"), "abc"},
    };
    // -1 is written as "?" for numbers, dates and zones. A null value depends on the kind: 0 for a
    // number, 0.000 for a frequency, 00 for a zone, nothing for a date or time. Frequencies come
    // in kHz and go out in MHz, so 14025 gives 14.025.
    for (const auto& c : cases)
        EXPECT_EQ(CSVOut::ValueText(c.kind, c.value), QString::fromLatin1(c.text)) << c.kind << " " << c.text;
    // The same date now has its day first; the reset afterwards keeps this setting from reaching
    // later tests.
    TavoInfo::Current().bEuroDate = true;
    EXPECT_EQ(CSVOut::ValueText(CSVInfo::KindDate, 20240501), "01/05/24");
    TavoInfo::ResetCurrent();
}
