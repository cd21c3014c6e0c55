#include "logdb/NotesItems.h"

#include "core/MStrings.h"
#include "core/MVal.h"
#include "refdata/MBandsModes.h"

#include <QVarLengthArray>
#include <algorithm>

namespace NotesItems {

namespace {

// The keys whose values are a field's text, which no reader of items looks into.
constexpr QLatin1StringView kFieldKeys[] = {kFrequency, kFrequency2, kBand, kSubmode};

// Where a quoted text whose opening quote stands before from ends: past its closing quote, a doubled
// quote inside standing for one; -1 when it has none.
qsizetype QuoteEnd(const QString& notes, qsizetype from)
{
    const qsizetype size = notes.size();
    for (; from < size; ++from) {
        if (notes[from] != QLatin1Char('"'))
            continue;
        if (from + 1 < size && notes[from + 1] == QLatin1Char('"')) {
            ++from;
            continue;
        }
        return from + 1;
    }
    return -1;
}

// Where the value of a field item that starts at from ends: at the blank after it, a quoted one past its
// closing quote as MVal::TokenNext reads it; a submode's after its closing quote.
qsizetype ValueEnd(const QString& notes, qsizetype from, bool submode)
{
    if (submode) {
        const qsizetype end = QuoteEnd(notes, from);
        return end < 0 ? notes.size() : end;
    }
    while (from < notes.size() && notes[from] == QLatin1Char(' '))
        ++from;
    if (from < notes.size() && notes[from] == QLatin1Char('"')) {
        from = QuoteEnd(notes, from + 1);
        if (from < 0)
            return notes.size();
    }
    const qsizetype blank = notes.indexOf(QLatin1Char(' '), from);
    return blank < 0 ? notes.size() : blank;
}

// A text in double quotes, a quote inside it doubled.
QString Quoted(const QString& text)
{
    return QLatin1Char('"') + QString(text).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

// The values of the field items, each from after its key to its end, in the order they stand.
using Spans = QVarLengthArray<std::pair<qsizetype, qsizetype>, 4>;

Spans FieldValues(const QString& notes)
{
    Spans spans;
    const QStringView text(notes);
    qsizetype at = 0;
    while (at < text.size()) {
        const QStringView rest = text.mid(at);
        if (rest.startsWith(QLatin1Char('"')) && QuoteEnd(notes, at + 1) >= 0) {
            // A field's text put first (Prefixed), or free text (FreeText).
            const qsizetype end = ValueEnd(notes, at, false);
            spans.push_back({at, end});
            at = end;
        } else {
            for (const QLatin1StringView field : kFieldKeys) {
                if (rest.startsWith(field, Qt::CaseInsensitive)) {
                    const qsizetype end = ValueEnd(notes, at + field.size(), field == kSubmode);
                    spans.push_back({at + field.size(), end});
                    at = end;
                    break;
                }
            }
        }
        const qsizetype blank = notes.indexOf(QLatin1Char(' '), at);
        if (blank < 0)
            break;
        at = blank + 1;
    }
    return spans;
}

// Where a key (any case) outside the values of the field items ends: its first occurrence at the start of
// the notes or after a blank, or, firstOnly, its first occurrence at all, which must stand there.
qsizetype KeyFind(const QString& notes, QLatin1StringView key, bool firstOnly)
{
    qsizetype at = notes.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0)
        return -1;
    const Spans spans = FieldValues(notes);
    for (; at >= 0; at = notes.indexOf(key, at + 1, Qt::CaseInsensitive)) {
        const bool inValue = std::any_of(spans.begin(), spans.end(),
                                         [at](const auto& span) { return at >= span.first && at < span.second; });
        if (inValue)
            continue;
        if (at == 0 || notes[at - 1] == QLatin1Char(' '))
            return at + key.size();
        if (firstOnly)
            return -1;
    }
    return -1;
}

// The text of the "Band: " item: its value, and where that has no quotes, the further words that follow
// it before the next item (a word with a colon, or a submode) or the notes' end. Notes stored before
// values were quoted hold a band of several words that way ("Band: 30m old"), whose first word alone
// is a band the text does not name. firstWord is the first word of such an unquoted text of several
// words, else empty.
QString BandText(const QString& notes, QString& firstWord)
{
    firstWord.clear();
    const qsizetype from = KeyFind(notes, kBand, false);
    if (from < 0)
        return {};
    const qsizetype size = notes.size();
    qsizetype at = from;
    while (at < size && notes[at] == QLatin1Char(' '))
        ++at;
    if (at < size && notes[at] == QLatin1Char('"'))
        return Value(notes, kBand);
    auto wordEnd = [&](qsizetype p) {
        const qsizetype blank = notes.indexOf(QLatin1Char(' '), p);
        return blank < 0 ? size : blank;
    };
    qsizetype end = wordEnd(at);
    for (qsizetype p = end; p < size;) {
        while (p < size && notes[p] == QLatin1Char(' '))
            ++p;
        if (p >= size)
            break;
        const qsizetype next = wordEnd(p);
        if (QStringView(notes).mid(p, next - p).contains(QLatin1Char(':')) ||
            QStringView(notes).mid(p).startsWith(kSubmode, Qt::CaseInsensitive))
            break;
        end = p = next;
    }
    if (end > wordEnd(at))
        firstWord = notes.mid(at, wordEnd(at) - at);
    return notes.mid(at, end - at);
}

// The ADIF band of a band text, a Cabrillo band above the log's frequencies ("47G") by its ADIF name;
// nullptr when the text names no band.
const MBandsModes::BandADIFRow* BandNamed(QString named)
{
    // The Cabrillo reader keeps the band designators above the log's frequencies as they stand.
    static const struct {
        const char* cabrillo;
        const char* adif;
    } kCabrillo[] = {
        {"47", "6mm"},  {"76", "4mm"},   {"119", "2.5mm"}, {"142", "2mm"},  {"241", "1mm"},  {"300", "submm"},
        {"47G", "6mm"}, {"75G", "4mm"}, {"122G", "2.5mm"}, {"134G", "2mm"}, {"241G", "1mm"},
    };
    for (const auto& c : kCabrillo)
        if (named.compare(QLatin1String(c.cabrillo), Qt::CaseInsensitive) == 0)
            named = QString::fromLatin1(c.adif);
    return named.isEmpty() ? nullptr : MBandsModes::BandADIFNamed(named);
}

// The band the "Band: " item holds: its text (see BandText), or where that has several words without
// quotes and names no band, its first word when that is a band the log has no band of its own for.
// Notes stored before values were quoted put the NOTES text right after such a band, which only a note
// keeps ("Band: 630m tnx"). A band of the log's own never stood alone in a note, so more words after it
// were the BAND's own text ("Band: 30m old"), which names no band.
QString BandItem(const QString& notes)
{
    QString firstWord;
    const QString text = BandText(notes, firstWord);
    if (firstWord.isEmpty() || BandNamed(text))
        return text;
    const MBandsModes::BandADIFRow* row = BandNamed(firstWord);
    return row && MBandsModes::BandFromName(QString::fromLatin1(row->name)) == 0 ? firstWord : text;
}

// A frequency text in MHz as a number above zero.
bool PositiveMHz(const QString& text, MVal::PlainNumber& mhz)
{
    return mhz.Read(text) && mhz.Value() > 0 && mhz.Value() < 1e7;
}

}  // namespace

QString Item(QLatin1StringView key, const QString& text, bool quoted)
{
    if (!quoted && !text.contains(QLatin1Char(' ')) && !text.startsWith(QLatin1Char('"')))
        return key + text;
    return key + Quoted(text);
}

QString Prefixed(const QString& text, const QString& notes)
{
    const bool quoted = text.contains(QLatin1Char(':')) || text.contains(QLatin1Char('"'));
    const QString first = quoted ? Quoted(text) : text;
    return notes.isEmpty() ? first : first + QStringLiteral(" - ") + notes;
}

namespace {

// Whether a reader of the notes would find an item in free text, the blank that follows it in the notes
// taken with it: a key at its end ("tnx Band:") is completed by that blank.
bool HoldsItem(const QString& text)
{
    // Every key holds a colon but the submode's, which holds a quote.
    if (!text.contains(QLatin1Char(':')) && !text.contains(QLatin1Char('"')))
        return false;
    static constexpr QLatin1StringView kKeys[] = {kFrequency, kFrequency2, kBand,       kSubmode, kIn,
                                                  kOut,       kSatelliteMode, kSatellite, kSection, kReceive};
    const QString followed = text + QLatin1Char(' ');
    return std::any_of(std::begin(kKeys), std::end(kKeys),
                       [&](QLatin1StringView key) { return KeyFind(followed, key, false) >= 0; });
}

// Whether free text opens a quote at the start of a word that it does not close: that quote would close
// on a quote of the items after it ("tnx Band: "6mm"), hiding them.
bool OpensQuote(const QString& text)
{
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] == QLatin1Char('"') && (at == 0 || text[at - 1] == QLatin1Char(' '))) {
            const qsizetype end = QuoteEnd(text, at + 1);
            if (end < 0)
                return true;
            at = end - 1;
        }
    }
    return false;
}

}  // namespace

void FreeText(QStringList& pieces)
{
    QStringList texts;
    for (const QString& piece : std::as_const(pieces))
        if (!piece.isEmpty())
            texts << piece;
    // An item that only the pieces joined hold ("tnx Band:" and "6m") is hidden only by quoting them all.
    const bool joined = texts.size() > 1 && HoldsItem(texts.join(QLatin1Char(' ')));
    for (QString& piece : pieces)
        if (!piece.isEmpty() && (joined || HoldsItem(piece) || OpensQuote(piece)))
            piece = Quoted(piece);
}

QString Cut(const QString& notes, qsizetype size)
{
    if (notes.size() <= size)
        return notes;
    if (size <= 0)
        return {};
    for (qsizetype at = 0; at < size;) {
        const qsizetype end = notes[at] == QLatin1Char('"') && (at == 0 || notes[at - 1] == QLatin1Char(' '))
                                  ? QuoteEnd(notes, at + 1)
                                  : -1;
        if (end < 0) {
            ++at;
            continue;
        }
        if (end <= size) {
            at = end;
            continue;
        }
        // The cut runs through this text: what fits of it before its closing quote, a doubled quote
        // inside it kept whole.
        qsizetype keep = at + 1;
        while (keep < size - 1) {
            if (notes[keep] != QLatin1Char('"'))
                ++keep;
            else if (keep + 2 <= size - 1)
                keep += 2;
            else
                break;
        }
        while (keep > at + 1 && notes[keep - 1] == QLatin1Char(' '))
            --keep;
        if (keep > at + 1)
            return notes.left(keep) + QLatin1Char('"');
        while (at > 0 && notes[at - 1] == QLatin1Char(' '))  // nothing of it fits
            --at;
        return notes.left(at);
    }
    return MStrings::CutToSize(notes, size);
}

qsizetype KeyEnd(const QString& notes, QLatin1StringView key)
{
    return KeyFind(notes, key, true);
}

QString Value(const QString& notes, QLatin1StringView key)
{
    const qsizetype from = KeyFind(notes, key, false);
    if (from < 0)
        return {};
    int position = int(from + 1);
    return MVal::TokenNext(notes, position, QStringLiteral(" "));
}

QString BandKey(const QString& notes)
{
    const QString band = BandItem(notes);
    if (!band.isEmpty())
        return band;
    const QString frequency = Value(notes, kFrequency);
    MVal::PlainNumber mhz;
    if (PositiveMHz(frequency, mhz) && mhz.Value() < 2e6) {
        const QString adif = MBandsModes::BandNameADIF(int32_t(mhz.Rounded(3)));
        if (!adif.isEmpty())
            return adif;
    }
    return frequency;
}

void BandADIF(const QString& notes, QString& band, QString& mhz)
{
    band.clear();
    mhz.clear();
    const MBandsModes::BandADIFRow* row = BandNamed(BandItem(notes));
    MVal::PlainNumber frequency;
    const bool number = PositiveMHz(Value(notes, kFrequency), frequency);
    const int64_t kHz = number ? int64_t(frequency.Rounded(3)) : 0;
    if (!row && number)
        row = MBandsModes::BandADIF(kHz);
    if (!row)
        return;
    band = QString::fromLatin1(row->name);
    if (number && kHz >= row->lowKHz && kHz <= row->highKHz)
        mhz = MVal::KHzToMHzText(double(kHz));
}

QString SubmodeItem(const QString& submode)
{
    // The key holds the opening quote.
    return kSubmode.chopped(1) + Quoted(submode);
}

QString Submode(const QString& notes)
{
    const qsizetype from = KeyFind(notes, kSubmode, false);
    if (from < 0)
        return {};
    const qsizetype end = QuoteEnd(notes, from);
    if (end < 0)
        return {};
    return notes.mid(from, end - 1 - from).replace(QLatin1String("\"\""), QLatin1String("\"")).trimmed();
}

}  // namespace NotesItems
