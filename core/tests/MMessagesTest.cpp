// The "#" message macros: names, flag bits, the values they insert, what they consume, the senders'
// control characters and the limits of one expansion.

#include "core/MMessages.h"
#include "core/StationInfo.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "platform/Clock.h"
#include "testsupport/TestSupport.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

using namespace MMessages;

// Kept as strings rather than single characters so the tables can join them with + into the text
// they expect from the expander.
const QString kPause{QChar(kCodePause)};
const QString kRepeat{QChar(kCodeRepeat)};
const QString kFile{QChar(kCodeFile)};

// Sources with fixed values; the rig answers 14025.5 kHz CW and counts how often it is asked.
class Macros : public ::testing::Test {
protected:
    // The lambdas that capture this read euroDate, him and rigConfigured when they are called, so
    // a test may change a member between two expansions and the next one sees the new value.
    Macros()
    {
        src.TNCEscape = [] { return 3; };
        // The returned text names both arguments: "cw3" shows that the CW set was asked for number
        // 3, "pkt3" the packet set.
        src.Message = [](bool cw, int n) { return (cw ? QStringLiteral("cw") : QStringLiteral("pkt")) + QString::number(n); };
        src.EuroDate = [this] { return euroDate; };
        src.MyCallsign = [] { return QStringLiteral("QX9ZZ"); };
        src.HimCall = [this] { return him; };
        src.RigConfigured = [this] { return rigConfigured; };
        // 14025500 Hz is inserted as 14025.5 kHz and, rounded to three decimals, as 14.026 MHz.
        src.RigInfoGet = [this](int64_t& hz, QString& mode) {
            ++rigReads;
            hz = 14025500;
            mode = QStringLiteral("CW");
        };
        src.CurrentQso = [] {
            // The logged frequency is text in MHz, so "14.2" comes out as 14200 kHz and as 14.200
            // MHz.
            QsoFields q;
            q.sCallsign = QStringLiteral("QX1AB");
            q.sFrequency = QStringLiteral("14.2");
            q.sCountry = QStringLiteral("Serbia");
            return q;
        };
    }
    // Hands over the fixture's own sources, so the shared ones that SourcesRestore and
    // SourcesReplace set play no part in these tests.
    QString Expand(const QString& text, int flags = 0) { return MessageMacrosExpand(text, flags, src); }

    Sources src;
    bool euroDate = false;
    QString him = QStringLiteral("QX1AB");
    bool rigConfigured = true;
    int rigReads = 0;
};

}  // namespace

TEST_F(Macros, LogFrequencyKeepsEveryDigitAboveSixteenGigahertz)
{
    // 24048123 kHz is odd and above 2^24 (16777216), where a single-precision number holds only
    // even values; the last digit survives only if the conversion uses something wider.
    src.CurrentQso = [] {
        QsoFields q;
        q.sFrequency = QStringLiteral("24048.123");
        return q;
    };
    EXPECT_EQ(Expand("#LOGFREQ kHz, #LOGFREQMHZ MHz"), "24048123 kHz, 24048.123 MHz");
}

TEST_F(Macros, NamesMatchInAnyCaseAndTheLongestWins)
{
    // The flags are bits. #MSG needs bit 2 and takes the CW set when bit 1 is there too: 31 gives
    // "cw3", 30 gives "pkt3", and 1 alone leaves the macro as typed. A 9 is not taken as a message
    // number, so #MSG inserts nothing and the digit stays. #^ turns a letter of either case into
    // its control code, C into 3, but before a digit it just disappears. Unknown names and a lone
    // # are kept.
    const struct {
        const char* text;
        int flags;
        QString expanded;
    } cases[] = {
        {"#him de #me", 0, "QX1AB de QX9ZZ"},
        {"#MODEM", 0, "CWM"},
        {"#LOGFREQMHZ", 0, "14.200"},
        {"#LOGFREQ kHz", 0, "14200 kHz"},
        {"#logcall in #LOGCOUNTRY", 0, "QX1AB in Serbia"},
        {"#FREQ / #FREQMHZ", 0, "14025.5 / 14.026"},
        {"#MSG3", 31, "cw3"},
        {"#MSG3", 30, "pkt3"},
        {"#MSG3", 1, "#MSG3"},
        {"#MSG9", 2, "9"},
        {"#MSG", 2, ""},
        {"#CMD", 0, "\x03"},
        {"a#CRb", 0, "a\rb"},
        {"#^C#^a", 0, "\x03\x01"},
        {"#^1", 0, "1"},
        {"#^", 0, ""},
        {"##", 0, "##"},
        {"73#", 0, "73#"},
        {"#X", 0, "#X"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Expand(QString::fromLatin1(c.text), c.flags), c.expanded) << c.text << " flags " << c.flags;
}

// #FILE needs bit 4, #PAUSE bit 8 and #REPEAT bit 16; without its bit a macro stays in the text,
// argument included. Flags 27 hold all the others but not 4.
TEST_F(Macros, SenderMacrosConsumeTheirArgumentsAndNeedTheirBits)
{
    // A file name ends at a blank unless it is quoted, and goes out as the control character, a
    // blank, the name and a blank. A pause is limited to 1 to 30 and sent as one character with
    // that code, so 45 becomes QChar(30) and 0 becomes QChar(1); the blank after the number is
    // swallowed. Without an argument both macros vanish. #REPEAT ends the expansion, so " and
    // more" is lost.
    const struct {
        const char* text;
        int flags;
        QString expanded;
    } cases[] = {
        {"#FILE cq.txt TU", 4, kFile + QStringLiteral(" cq.txt TU")},
        {"#FILE \"my cq.txt\" TU", 4, kFile + QStringLiteral(" my cq.txt TU")},
        {"#FILE cq.txt TU", 27, "#FILE cq.txt TU"},
        {"#FILE", 4, ""},
        {"#PAUSE 0 x", 8, kPause + QChar(1) + QStringLiteral("x")},
        {"#PAUSE 45", 8, kPause + QChar(30)},
        {"#PAUSE 5", 8, kPause + QChar(5)},
        {"#PAUSE -7", 8, kPause + QChar(1)},      // clamped, never a failure
        {"#PAUSE 1e400", 8, kPause + QChar(30)},  // beyond a double: still clamped
        {"#PAUSE", 8, ""},
        {"#PAUSE 5", 0, "#PAUSE 5"},
        {"CQ #REPEAT and more", 16, "CQ " + QString(kRepeat)},
        {"CQ #REPEAT", 0, "CQ #REPEAT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Expand(QString::fromLatin1(c.text), c.flags), c.expanded) << c.text << " flags " << c.flags;
}

TEST_F(Macros, OnlyTheExpanderMakesControlCharacters)
{
    // Each route into the text carries a sender character here: a callsign, a stored message,
    // typed text and a file name. They must be dropped, or data could start a pause or a file by
    // itself.
    him = QStringLiteral("QX1") + kRepeat + QStringLiteral("AB");
    src.Message = [](bool, int) { return QStringLiteral("TU") + QChar(kCodePause) + QChar(9); };
    const QString typed = QStringLiteral("A") + kFile + QStringLiteral(" x ") + QChar(kCodeFirst) + QStringLiteral("B");
    EXPECT_EQ(Expand(typed), "A x B");
    EXPECT_EQ(Expand("#HIM"), "QX1AB");
    // Only the pause character goes; the tab after it, QChar(9), is ordinary text and stays.
    EXPECT_EQ(Expand("#MSG1", 2), QStringLiteral("TU") + QChar(9));
    EXPECT_EQ(Expand(QStringLiteral("#FILE a") + kPause + QStringLiteral("b"), 4), kFile + QStringLiteral(" ab "));
}

TEST_F(Macros, TheRigIsAskedOnceAndOnlyWhenSetUp)
{
    EXPECT_EQ(Expand("#FREQ #FREQMHZ #MODE"), "14025.5 14.026 CW");
    // Three rig macros in one text share a single reading.
    EXPECT_EQ(rigReads, 1);
    EXPECT_EQ(Expand("no rig macro"), "no rig macro");
    // The count has not moved, so the rig is read only once a macro needs it.
    EXPECT_EQ(rigReads, 1);

    rigConfigured = false;
    EXPECT_EQ(Expand("#FREQ #FREQMHZ #MODE"), "? ? ?");
    // Without a configured rig the question marks are filled in without calling RigInfoGet.
    EXPECT_EQ(rigReads, 1);

    rigConfigured = true;
    // A rig that answers with 0 Hz and no mode is shown like a missing one. This replacement does
    // not count its calls.
    src.RigInfoGet = [](int64_t& hz, QString& mode) { hz = 0, mode.clear(); };
    EXPECT_EQ(Expand("#FREQ #FREQMHZ #MODE"), "? ? ?");
}

// What the macros insert goes to a cluster node, a keyer or a TNC: numbers keep "." whatever the
// operator's locale, for Qt's formatting and the C library's alike.
TEST_F(Macros, NumbersKeepThePointInEveryLocale)
{
    Clock::ScopedFixed clock(QDateTime(QDate(2024, 3, 7), QTime(22, 5, 9), Qt::UTC), 0);
    const QString text = QStringLiteral("DX #FREQ #HIM #FREQMHZ #LOGFREQ #LOGFREQMHZ #DATE #TIME #TNCDATE");
    const QString sent = QStringLiteral("DX 14025.5 QX1AB 14.026 14200 14.200 03/07/24 2205 240307220509");
    const struct {
        QLocale::Language language;
        QLocale::Territory territory;
        const char* system;
    } locales[] = {
        {QLocale::C, QLocale::AnyTerritory, "C.UTF-8"},
        {QLocale::German, QLocale::Germany, "de_DE.UTF-8"},
        {QLocale::French, QLocale::France, "fr_FR.UTF-8"},
        {QLocale::Russian, QLocale::Russia, "C.UTF-8"},
        {QLocale::Polish, QLocale::Poland, "C.UTF-8"},
        {QLocale::Turkish, QLocale::Turkey, "C.UTF-8"},
    };
    for (const auto& l : locales) {
        // Sets the C library's locale next to Qt's. Only the German and French rows name a foreign
        // one here; the last three vary Qt's default alone.
        TestSupport::CLibraryLocaleScope system(l.system);
        QLocale::setDefault(QLocale(l.language, l.territory));
        const QString expanded = Expand(text);
        // Put back before the check, so the failure text and later tests work under the C locale
        // again.
        QLocale::setDefault(QLocale::c());
        EXPECT_EQ(expanded, sent) << qPrintable(QLocale(l.language, l.territory).name());
    }
}

TEST_F(Macros, OneExpansionStopsAfterTheHundredAndFirstMacro)
{
    // The 102nd macro is neither expanded nor copied as text.
    EXPECT_EQ(Expand(QStringLiteral("#CR").repeated(102)), QString(101, QLatin1Char('\r')));
    // The output limit: a long value past 5000 characters ends the expansion there.
    src.Message = [](bool, int) { return QString(4990, QLatin1Char('e')); };
    // After the first value the output is 4990 characters, still under the limit, so the second
    // goes in whole and gives 9980. Only then does the expansion stop, and " tail" is lost.
    EXPECT_EQ(Expand("#MSG1#MSG2 tail", 2).size(), 4990 + 4990);
}

TEST_F(Macros, DateAndTimeComeFromTheLocalClock)
{
    // The offset is in seconds: 22:05:09 UTC plus 3600 is 23:05:09 local.
    Clock::ScopedFixed clock(QDateTime(QDate(2024, 3, 7), QTime(22, 5, 9), Qt::UTC), 3600);
    EXPECT_EQ(Expand("#DATE #TIME #TNCDATE"), "03/07/24 2305 240307230509");
    euroDate = true;
    EXPECT_EQ(Expand("#date"), "07/03/24");

    // One message reads the clock once: passing midnight between its macros, they still tell one moment.
    euroDate = false;
    // Local time starts at 23:59:59.999, so a separate reading for #TIME could already show 0000
    // beside the old date.
    Clock::SetFixed(QDateTime(QDate(2024, 3, 7), QTime(22, 59, 59, 999), Qt::UTC), 3600, 1);
    EXPECT_EQ(Expand("#DATE #TIME #TNCDATE"), "03/07/24 2359 240307235959");
}

TEST(MacroSources, TavoReadsTheOptionsAndTheHimCall)
{
    // Options and program state are shared by the whole process, so they are reset before and
    // after the test.
    TavoInfo::ResetCurrent();
    Tavo::Reset();
    TavoInfo& info = TavoInfo::Current();
    info.oStationInfo->sMyCallsign = QStringLiteral("QX9ZZ");
    info.sCWMsgs(2) = QStringLiteral("cq de #ME");
    info.sPktMsgs(2) = QStringLiteral("packet");
    info.iPktTNCEscape = 3;
    Tavo::Get().sHimCall = QStringLiteral("QX1AB");
    SourcesRestore();
    // Flags 3 select the CW messages. The #ME inside the stored message stays as it is, because
    // inserted values are not expanded again.
    EXPECT_EQ(MessageMacrosExpand("#MSG2|#MSG2|#HIM|#CMD|#MODE|#LOGCALL", 3), "cq de #ME|cq de #ME|QX1AB|\x03|?|");
    EXPECT_EQ(MessageMacrosExpand("#MSG2", 2), "packet");

    Sources stub;
    // Only one source is set. Macros whose source is empty insert nothing, which leaves just the
    // two blanks after the callsign.
    stub.MyCallsign = [] { return QStringLiteral("QX5KB"); };
    SourcesReplace(stub);
    EXPECT_EQ(MessageMacrosExpand("#ME #HIM #MSG2", 3), "QX5KB  ");
    SourcesRestore();
    TavoInfo::ResetCurrent();
    Tavo::Reset();
}
