// What a pick under the pointer finds, and the pop-up built from it.

#include "cluster/PktPick.h"
#include "refdata/MBandsModes.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Each test starts with a filled band table, because a pick takes the mode of a bare frequency
// from it. The tests hand Pick a whole line and a column, and an empty spot parser where the word
// under the pointer has to speak for itself.
class Pick : public ::testing::Test {
protected:
    void SetUp() override { MBandsModes::BandsModesInit(); }

    // Gives the column of the word's first character, counted from 1: in "heard on 14025.5 today"
    // the index is 9 and the column 10. A word that is not in the line would give 0.
    static int At(const QString& line, const QString& word) { return int(line.indexOf(word)) + 1; }
    // Keeps the captions of visible items in menu order, so an item the pop-up hides is simply
    // absent from the expected list. A visible separator shows as "-".
    static QStringList Shown(const QList<Ui::MenuLine>& lines)
    {
        QStringList shown;
        for (const Ui::MenuLine& l : lines)
            if (l.visible)
                shown << l.caption;
        return shown;
    }
};

TEST_F(Pick, NumbersUnderThePointerAreFrequencies)
{
    // The size of the number decides its unit: 7.025 and 54 are read as MHz, 55 and 0.4 as kHz, so
    // 54 becomes 54000000 Hz but 55 only 55000 Hz. The text is in kHz and loses an empty fraction,
    // as 10489540.0 shows.
    const struct {
        QString word;
        int64_t hz;
        QString text;
    } cases[] = {
        {"14025.5", 14025500, "14025.5"}, {"7.025", 7025000, "7025"},  {"54", 54000000, "54000"},
        {"55", 55000, "55"},              {"0.4", 400, "0.4"},         {"10489540.0", 10489540000, "10489540"},
        {"9999999", 9999999000, "9999999"},  // whole, however many Hz; the rig says what it cannot take
        {"1000000000000000000000000000000000000000", 0, ""},  // beyond any whole number of Hz
    };
    for (const auto& c : cases) {
        const QString line = QStringLiteral("heard on ") + c.word + QStringLiteral(" today");
        const PktPick p = PktPicks::Pick(line, At(line, c.word), {}, false);
        EXPECT_EQ(p.lFreqHz, c.hz) << c.word.toStdString();
        EXPECT_EQ(p.freqText, c.text) << c.word.toStdString();
        // A number too large to convert must leave the flag off as well as the frequency at 0.
        EXPECT_EQ(p.freqFromWord, c.hz != 0) << c.word.toStdString();
    }
    const QString line = QStringLiteral("try 14025.5");
    EXPECT_EQ(PktPicks::Pick(line, At(line, "14025"), {}, false).mode, "CW") << "mode from the band table";
}

// A cluster line's numbers are written with a decimal point: the pick reads them so under any locale.
TEST_F(Pick, NumbersOfALineReadTheSameInEveryLocale)
{
    PktPicks::PopupOptions options;
    options.rig = true;
    options.rotor = true;
    for (const char* name : {"fr_FR", "ru_RU", "pl_PL", "de_DE", "tr_TR", "C"}) {
        SCOPED_TRACE(name);
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        const QString spotLine = QStringLiteral("heard on 14025.5 today");
        const PktPick freq = PktPicks::Pick(spotLine, At(spotLine, "14025.5"), {}, false);
        const QString beamLine = QStringLiteral("beam 270.5 now");
        const PktPick beam = PktPicks::Pick(beamLine, At(beamLine, "270.5"), {}, true);
        // The default locale is global to the process, so it goes back to C before the checks.
        // Only the picks run under the named locale; PopupLines below runs under C.
        QLocale::setDefault(QLocale::c());
        EXPECT_EQ(freq.lFreqHz, 14025500);
        EXPECT_EQ(Shown(PktPicks::PopupLines(freq, options)).value(0), "Set Rig to 14025.5");
        // The fraction is cut, not rounded: 270.5 gives 270, and the long path is the opposite
        // bearing, 270 - 180 = 90.
        EXPECT_EQ(beam.rotorTarget, "270");
        EXPECT_EQ(beam.rotorLongPath, "90");
    }
}

TEST_F(Pick, CallsNeedLettersAndDigits)
{
    // A slash belongs to the call, so W1AW/P stays whole. AB lacks a digit and 123 lacks a letter,
    // so neither is a call.
    const struct {
        QString word;
        QString call;
    } cases[] = {{"W1AW/P", "W1AW/P"}, {"AB", ""}, {"123", ""}, {"QA1DDD", "QA1DDD"}};
    for (const auto& c : cases) {
        const QString line = QStringLiteral("de ") + c.word + QStringLiteral(" k");
        // The added 1 puts the pointer on the word's second character, so the pick has to find the
        // start of the word by itself.
        const PktPick p = PktPicks::Pick(line, At(line, c.word) + 1, {}, false);
        EXPECT_EQ(p.call, c.call) << c.word.toStdString();
        EXPECT_EQ(p.callFromWord, !c.call.isEmpty());
    }
}

TEST_F(Pick, RotorItemsOfferShortAndLongPath)
{
    PktPicks::PopupOptions options;
    options.rotor = true;
    QString line = QStringLiteral("beam 270 now");
    PktPick p = PktPicks::Pick(line, At(line, "270"), {}, true);
    EXPECT_EQ(Shown(PktPicks::PopupLines(p, options)),
              (QStringList{QStringLiteral("Set Rotor to 270") + QChar(0xB0) + " (short path)",
                           QStringLiteral("Set Rotor to 90") + QChar(0xB0) + " (long path)", "-", "Cancel", "Help"}));
    // 451 is no bearing, so both rotor items disappear, and the separator below them goes too.
    line = QStringLiteral("beam 451 now");
    p = PktPicks::Pick(line, At(line, "451"), {}, true);
    EXPECT_EQ(Shown(PktPicks::PopupLines(p, options)), (QStringList{"Cancel", "Help"}));

    // A spot gives its call, frequency and bearing.
    const auto spot = [](const QString&, PktSpot& s) {
        s.sCallsign = QStringLiteral("QA1DDD");
        s.sFreqKHz = QStringLiteral("14025.0");
        s.lFreqHz = 14025000;
        s.sMode = QStringLiteral("CW");
        s.xHeading = 45.7f;
        return true;
    };
    line = QStringLiteral("DX de QB1AA:  14025.0  QA1DDD  up");
    p = PktPicks::Pick(line, At(line, "QA1DDD"), spot, true);
    EXPECT_EQ(p.rotorTarget, "45");
    EXPECT_EQ(p.rotorLongPath, "225");
    EXPECT_EQ(p.freqText, "14025.0");
}

TEST_F(Pick, BulletinsAndSeparators)
{
    PktPick p = PktPicks::Pick(QStringLiteral("1234 QA1DDD 12-Dec DX news"), 1, {}, false);
    EXPECT_EQ(p.bulletin, "1234");
    EXPECT_EQ(Shown(PktPicks::PopupLines(p, {})).first(), "Read BBS Message 1234");
    // A number at the start of a line is not enough for a bulletin: with a fraction it is not a
    // message number.
    EXPECT_EQ(PktPicks::Pick(QStringLiteral("1234.5 kHz"), 1, {}, false).bulletin, "");

    PktPicks::PopupOptions options;
    options.callbook = true;
    const QString line = QStringLiteral("de QA1DDD k");
    p = PktPicks::Pick(line, At(line, "QA1DDD"), {}, false);
    EXPECT_EQ(Shown(PktPicks::PopupLines(p, options)),
              (QStringList{"Callbook Lookup for QA1DDD", "Show QSOs+Check Call for QA1DDD", "Set #him to QA1DDD", "-",
                           "Cancel", "Help"}))
        << "no log open: no display-all or log entry; the first separator hidden";

    // Right of the line's end the pick works on its first character.
    EXPECT_EQ(PktPicks::Pick(QStringLiteral("QA1DDD de QB1AA"), 1, {}, false).call, "QA1DDD");
}

}  // namespace
