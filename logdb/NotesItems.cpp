#include "logdb/NotesItems.h"

#include "core/MVal.h"
#include "refdata/MBandsModes.h"

namespace NotesItems {

namespace {

// Where the value of an item starts, -1 when the notes hold no such item.
qsizetype ValueStart(const QString& notes, QLatin1StringView key)
{
    for (qsizetype at = notes.indexOf(key, 0, Qt::CaseInsensitive); at >= 0;
         at = notes.indexOf(key, at + 1, Qt::CaseInsensitive)) {
        if (at == 0 || notes[at - 1] == QLatin1Char(' '))
            return at + key.size();
    }
    return -1;
}

// A frequency text in MHz as a number above zero.
bool PositiveMHz(const QString& text, double& mhz)
{
    bool number = false;
    mhz = text.toDouble(&number);
    return number && mhz > 0 && mhz < 1e7;
}

}  // namespace

QString Value(const QString& notes, QLatin1StringView key)
{
    const qsizetype from = ValueStart(notes, key);
    if (from < 0)
        return {};
    const qsizetype end = notes.indexOf(QLatin1Char(' '), from);
    return notes.mid(from, end < 0 ? -1 : end - from);
}

QString BandKey(const QString& notes)
{
    const QString band = Value(notes, kBand);
    if (!band.isEmpty())
        return band;
    const QString frequency = Value(notes, kFrequency);
    double mhz = 0;
    if (PositiveMHz(frequency, mhz) && mhz < 2e6) {
        const QString adif = MBandsModes::BandNameADIF(int32_t(MVal::MHzToKHz(mhz)));
        if (!adif.isEmpty())
            return adif;
    }
    return frequency;
}

void BandADIF(const QString& notes, QString& band, QString& mhz)
{
    band.clear();
    mhz.clear();
    // The Cabrillo reader keeps the band designators above the log's frequencies as they stand.
    static const struct {
        const char* cabrillo;
        const char* adif;
    } kCabrillo[] = {
        {"47", "6mm"},  {"76", "4mm"},   {"119", "2.5mm"}, {"142", "2mm"},  {"241", "1mm"},  {"300", "submm"},
        {"47G", "6mm"}, {"75G", "4mm"}, {"122G", "2.5mm"}, {"134G", "2mm"}, {"241G", "1mm"},
    };
    QString named = Value(notes, kBand);
    for (const auto& c : kCabrillo)
        if (named.compare(QLatin1String(c.cabrillo), Qt::CaseInsensitive) == 0)
            named = QString::fromLatin1(c.adif);
    const MBandsModes::BandADIFRow* row = named.isEmpty() ? nullptr : MBandsModes::BandADIFNamed(named);
    double frequency = 0;
    const bool number = PositiveMHz(Value(notes, kFrequency), frequency);
    const int64_t kHz = number ? int64_t(MVal::MHzToKHz(frequency)) : 0;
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
    return kSubmode + submode + QLatin1Char('"');
}

QString Submode(const QString& notes)
{
    const qsizetype from = ValueStart(notes, kSubmode);
    const qsizetype close = from < 0 ? -1 : notes.indexOf(QLatin1Char('"'), from);
    return close < 0 ? QString() : notes.mid(from, close - from).trimmed();
}

}  // namespace NotesItems
