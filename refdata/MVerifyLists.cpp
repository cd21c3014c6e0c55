#include "refdata/MVerifyLists.h"

#include "core/MStrings.h"
#include "core/MVal.h"
#include "core/MVerify.h"
#include "refdata/MBandsModes.h"
#include "refdata/MCounties.h"

namespace MVerify {

namespace {

// Replaces each occurrence of `from` by `to` until none is left.
void ReplaceAll(QString& text, const QString& from, const QString& to)
{
    while (text.contains(from))
        text.replace(from, to);
}

// The county-name capitals: a capital first and after each blank (not before "of", "du", "the" and
// "and") and after each "-"; lower case elsewhere.
QString CountyCapitals(const QString& text)
{
    if (text.isEmpty())
        return text;
    QString s = text.left(1).toUpper() + text.mid(1).toLower();
    static const char* const kSmallWords[] = {" of ", " du ", " the ", " and "};
    for (qsizetype i = s.indexOf(QLatin1Char(' ')); i >= 0; i = s.indexOf(QLatin1Char(' '), i + 2)) {
        bool small = false;
        for (const char* w : kSmallWords)
            if (QStringView(s).mid(i).startsWith(QLatin1String(w)))
                small = true;
        if (!small && i + 1 < s.size())
            s[i + 1] = s[i + 1].toUpper();
    }
    for (qsizetype i = s.indexOf(QLatin1Char('-')); i >= 0; i = s.indexOf(QLatin1Char('-'), i + 2))
        if (i + 1 < s.size())
            s[i + 1] = s[i + 1].toUpper();
    return s;
}

// Other loggers abbreviate with a point ("St. Louis", "Ste. Genevieve"); the list writes "St" and
// "Sainte". The point after a word St or Ste becomes a blank; every other point stays, for the
// character check to refuse.
QString SaintPointsRead(const QString& text)
{
    QString s = text;
    for (qsizetype i = s.indexOf(QLatin1Char('.')); i >= 0; i = s.indexOf(QLatin1Char('.'), i + 1)) {
        qsizetype start = i;
        while (start > 0 && s[start - 1].isLetter())
            --start;
        const QString word = s.mid(start, i - start).toUpper();
        const bool wordStart = start == 0 || s[start - 1] == QLatin1Char(' ') || s[start - 1] == QLatin1Char('-');
        if (wordStart && (word == QLatin1String("ST") || word == QLatin1String("STE")))
            s[i] = QLatin1Char(' ');
    }
    return s;
}

}  // namespace

bool FrequencyBandVerify(QString& frequency, QString& message)
{
    QString kept = frequency;
    if (!FrequencyVerify(kept, message))
        return false;
    message = FrequencyNoBand(kept);
    if (!message.isEmpty())
        return false;
    frequency = kept;
    return true;
}

QString FrequencyNoBand(const QString& kept, const QString& written)
{
    MVal::PlainNumber number;
    if (!number.Read(kept) || number.Value() == 0 || MBandsModes::InBand(number.Rounded(3)))
        return QString();
    QString mhz = kept;  // the value as read: its three decimals without their trailing zeros
    if (mhz.contains(QLatin1Char('.'))) {
        while (mhz.endsWith(QLatin1Char('0')))
            mhz.chop(1);
        if (mhz.endsWith(QLatin1Char('.')))
            mhz.chop(1);
    }
    QString message = QStringLiteral("Frequency ") + mhz + QStringLiteral(" MHz");
    if (!written.isEmpty() && written != mhz)
        message += QStringLiteral(" (") + written + QStringLiteral(" in the file)");
    return message + QStringLiteral(" is in no band");
}

bool ModeVerify(QString& mode, QString& message)
{
    message.clear();
    const int row = MBandsModes::ModeFind(mode);
    if (row == 0) {
        message = QStringLiteral("Unrecognized mode");
        return false;
    }
    mode = MBandsModes::ModeKey(row);
    return true;
}

bool CountyNameNormalize(QString& county, const QString& state, QString& message)
{
    message.clear();
    QString s = MStrings::TrimBlanks(county);
    const QString upperState = state.toUpper();

    // The short forms older versions stored ("Prince of Wales...") stand for a borough; they become
    // that borough's name as the field keeps it, which every check accepts.
    if (upperState == QLatin1String("AK")) {
        if (const QString borough = MCounties::BoroughOfOldShortForm(s); !borough.isEmpty())
            s = borough;
    }
    const qsizetype paren = s.indexOf(QLatin1Char('('));
    if (paren >= 0)
        s = s.left(paren);
    const QString shown = s;  // the refusal names the county as written
    s = SaintPointsRead(s);

    // Letters, blanks, "-" and "'"; the digit of "District 1" to "District 4" only in Alaska.
    const bool district = state == QLatin1String("AK") && s.left(8).toUpper() == QLatin1String("DISTRICT");
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i].toUpper();
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('\''))
            continue;
        if (district && i == s.size() - 1 && c >= QLatin1Char('1') && c <= QLatin1Char('4'))
            continue;
        message = QStringLiteral("County \"") + shown + QStringLiteral("\" contains illegal character \"") + c +
                  QLatin1Char('"');
        return false;
    }

    s = MStrings::TrimBlanks(s);
    ReplaceAll(s, QStringLiteral("  "), QStringLiteral(" "));
    ReplaceAll(s, QStringLiteral(" -"), QStringLiteral("-"));
    ReplaceAll(s, QStringLiteral("- "), QStringLiteral("-"));
    s = CountyCapitals(s);

    QString upper = s.toUpper();
    if (upper.startsWith(QLatin1String("SAINT ")))
        s = QStringLiteral("St ") + s.mid(6);
    else if (upper.startsWith(QLatin1String("STE ")))
        s = QStringLiteral("Sainte ") + s.mid(4);
    else if (upper.startsWith(QLatin1String("MC ")))
        s = QStringLiteral("Mc") + s.mid(3);
    else if (upper.startsWith(QLatin1String("MC")) && s.size() > 2)
        s = QStringLiteral("Mc") + s[2].toUpper() + s.mid(3);

    if (s.toUpper().endsWith(QLatin1String("'S")))
        s = s.left(s.size() - 2) + QLatin1Char('s');

    static const struct {
        const char* a;
        const char* b;
        const char* result;
    } kSpellings[] = {
        {"DEBACA", "DE BACA", "De Baca"},     {"DEKALB", "DE KALB", "De Kalb"},
        {"DESOTO", "DE SOTO", "De Soto"},     {"DEWITT", "DE WITT", "De Witt"},
        {"DUPAGE", "DU PAGE", "Du Page"},     {"LACROSSE", "LA CROSSE", "La Crosse"},
        {"LAMOURE", "LA MOURE", "La Moure"},  {"LAPAZ", "LA PAZ", "La Paz"},
        {"LAPLATA", "LA PLATA", "La Plata"},  {"LAPORTE", "LA PORTE", "La Porte"},
        {"LASALLE", "LA SALLE", "La Salle"},  {"LESUEUR", "LE SUEUR", "Le Sueur"},
        {"OBRIEN", "O'BRIEN", "O'Brien"},
    };
    upper = s.toUpper();
    for (const auto& sp : kSpellings)
        if (upper == QLatin1String(sp.a) || upper == QLatin1String(sp.b))
            s = QString::fromLatin1(sp.result);

    static const struct {
        const char* state;
        const char* a;
        const char* b;
        const char* result;
    } kStateSpellings[] = {
        {"CO", "SAGAUCHE", nullptr, "Saguache"},   {"DE", "NEWCASTLE", nullptr, "New Castle"},
        {"FL", "DADE", "MIAMI DADE", "Miami-Dade"}, {"NH", "HILLSBORO", nullptr, "Hillsborough"},
        {"OK", "LEFLORE", nullptr, "Le Flore"},     {"TX", "SHACKLEFORD", nullptr, "Shackelford"},
        {"UT", "WASTACH", nullptr, "Wasatch"},      {"VT", "CHITTENDON", nullptr, "Chittenden"},
    };
    upper = s.toUpper();
    if (upperState == QLatin1String("AK")) {
        if (const int borough = MCounties::BoroughFind(s); borough > 0)
            s = MCounties::Data().sAlaskaBorough[borough];
    } else {
        for (const auto& sp : kStateSpellings)
            if (upperState == QLatin1String(sp.state) &&
                (upper == QLatin1String(sp.a) || (sp.b && upper == QLatin1String(sp.b))))
                s = QString::fromLatin1(sp.result);
    }

    // A name longer than the field keeps its first characters, as the county list keeps its long
    // names; the look-ups know a borough by them.
    county = s.left(MCounties::kCountyNameSize);
    return true;
}

}  // namespace MVerify
