/*
 * Turns steps, slider positions and typed text into frequencies in Hz, and banks and buttons into
 * memory slots. Nothing here keeps state or talks to the rig: the caller passes in the current
 * frequency or slot and gets the new one back. StepFrequency hands band steps to BandStep and
 * leaves its result unchecked, so StepAllowed has to be asked before a step is sent.
 */
#include "rig/RigPanelTuning.h"

#include "core/MVal.h"
#include "refdata/MBandsModes.h"

#include <array>
#include <cmath>

namespace RigPanelTuning {

namespace {
constexpr int kFirstHF = 5;   // 160 m
constexpr int kLastHF = 13;   // 10 m
// The index is the StepKind value, so this order and the enum must change together. Entry 0 is a
// placeholder that both lookups skip.
const std::array<const char*, 9> kWheelItems = {"", "1 mHz", "100 kHz", "10 kHz", "5 kHz", "1 kHz", "Band",
                                                "Memories", "Disable"};

int64_t BandLowHz(int band)
{
    return int64_t(MBandsModes::Table().lBandLowKHz[size_t(band)]) * 1000;
}
}  // namespace

int StepKindOfCaption(const QString& caption)
{
    if (caption == QLatin1String("mHz"))
        return StepMHz;
    if (caption == QLatin1String("100"))
        return Step100k;
    if (caption == QLatin1String("10"))
        return Step10k;
    if (caption == QLatin1String("5"))
        return Step5k;
    if (caption == QLatin1String("1"))
        return Step1k;
    if (caption == QLatin1String("Band"))
        return StepBand;
    return StepSame;
}

QString WheelItemOfKind(int kind)
{
    return kind >= 1 && kind <= 8 ? QString::fromLatin1(kWheelItems[size_t(kind)]) : QString();
}

int WheelKindOfItem(const QString& item)
{
    for (int kind = 1; kind <= 8; ++kind)
        if (item == QLatin1String(kWheelItems[size_t(kind)]))
            return kind;
    return -1;
}

int64_t StepFrequency(int kind, int direction, int64_t f)
{
    switch (kind) {
    case StepMHz: return f + direction * 1000000LL;
    // Dividing first drops what lies below 100 kHz: 14,025,000 Hz goes up to 14,100,000 and down
    // to 13,900,000. The MHz step above keeps the kHz instead and gives 15,025,000.
    case Step100k: return (f / 100000 + direction) * 100000;
    case Step10k: return (f / 10000) * 10000 + direction * 10000LL;
    case Step5k: return (f / 1000) * 1000 + direction * 5000LL;
    case Step1k: return (f / 1000) * 1000 + direction * 1000LL;
    case StepBand: return BandStep(f, direction);
    default: return f;
    }
}

bool StepAllowed(int64_t hz)
{
    return hz >= kStepLowHz && hz <= kStepHighHz;
}

int64_t BandStep(int64_t f, int direction)
{
    const int64_t kHz = f / 1000;
    // A kHz value beyond int32_t would change in the cast, so it is treated as band 0, outside the
    // bands.
    const int band = kHz > INT32_MAX ? 0 : MBandsModes::BandFromFrequency(int32_t(kHz));
    int next = 0;
    if (band != 0) {
        next = band + (direction > 0 ? 1 : -1);
        if (direction > 0 && next > kLastHF)
            next = kFirstHF;
        else if (direction < 0 && next < kFirstHF)
            next = kLastHF;
    } else if (direction > 0) {
        // Between bands, the first HF band whose lower edge lies above f is taken. Above the last
        // edge the preset 160 m stays, which makes the wrap.
        next = kFirstHF;
        for (int b = kFirstHF; b <= kLastHF; ++b)
            if (BandLowHz(b) / 1000 > kHz) {
                next = b;
                break;
            }
    } else {
        next = kLastHF;
        for (int b = kLastHF; b >= kFirstHF; --b)
            if (BandLowHz(b) / 1000 < kHz) {
                next = b;
                break;
            }
    }
    return BandLowHz(next);
}

int SliderKHz(int64_t hz)
{
    // 14,025,300 Hz gives 14025 - 14000 = 25; the part below 1 kHz is dropped.
    return int(hz / 1000 - (hz / 1000000) * 1000);
}

int64_t SliderFrequency(int kHz, int64_t f)
{
    return int64_t(kHz) * 1000 + (f / 1000000) * 1000000;
}

int ButtonSlot(int bank, int n)
{
    // Banks start ten slots apart and overlap: button 15 of bank 1 and button 5 of bank 2 are both
    // slot 15.
    return (bank - 1) * 10 + n;
}

int ButtonsShown(int count, int bank)
{
    // Bank 10 starts at slot 91 and has room for 10, so a count of 50 shows 10 buttons there.
    const int room = 100 - (bank - 1) * 10;
    return std::max(0, std::min(count, room));
}

int NextRigMemory(int current, int direction, int max, const std::function<bool(int)>& isRig)
{
    int slot = current;
    // Stopping after max - 1 slots keeps a full circle from coming back to the current slot and
    // reporting it as the next one.
    for (int tried = 0; tried < max - 1; ++tried) {
        slot += direction;
        if (slot > max)
            slot = 1;
        else if (slot < 1)
            slot = max;
        if (isRig(slot))
            return slot;
    }
    return 0;
}

bool TypedFrequency(const QString& text, bool kHz, int64_t& hz)
{
    if (!MVal::IsNumericText(text))
        return false;
    float value = 0;
    try {
        value = MVal::ValSingle(text) * (kHz ? 1000.0f : 1000000.0f);
    } catch (...) {
        return false;
    }
    // NaN fails both range comparisons and would pass without the isfinite test. hz stays
    // untouched on a refusal.
    if (!std::isfinite(value) || value < float(kTypedLowHz) || value > float(kTypedHighHz))
        return false;
    hz = int64_t(std::nearbyint(double(value)));
    return true;
}

QString TypedFrequencyRefusal(const QString& text, bool kHz)
{
    const QString typed = text.trimmed();
    const QString why = MVal::IsNumericText(typed)
                            ? typed + (kHz ? QStringLiteral(" kHz") : QStringLiteral(" MHz")) +
                                  QStringLiteral(" is outside %1-%2 MHz")
                                      .arg(double(kTypedLowHz) / 1e6, 0, 'g', 10)
                                      .arg(double(kTypedHighHz) / 1e6, 0, 'g', 10)
                            : QLatin1Char('"') + typed + QStringLiteral("\" is no frequency");
    return QStringLiteral("Rig Panel: ") + why + QStringLiteral("; nothing was sent");
}

QString MHzText(int64_t hz)
{
    return QString::number(double(float(double(hz) / 1e6)), 'f', 3);
}

}  // namespace RigPanelTuning
