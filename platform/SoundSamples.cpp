/*
 * Reads RIFF wave files into interleaved 16-bit samples and fits sounds to one another.
 * WaveFileRead walks the chunks, takes the sample layout from "fmt " through FormatRead and turns
 * the samples of "data" into 16 bits with SampleRead, so the format chunk has to come before the
 * data. Append passes the added sound through Converted, which mixes to one channel, interpolates
 * between neighbouring frames and writes the result to every channel asked for.
 */
#include "platform/SoundSamples.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Sound {

namespace {

// Largest rate and number of channels a sound server takes.
constexpr int kRateMax = 384000;
constexpr int kChannelsMax = 32;

enum class Encoding { None, Integer, Float };

// The encoding stays None until the whole layout has passed FormatRead's checks, so it is the
// field to test before relying on the others.
struct Format {
    Encoding encoding = Encoding::None;
    int channels = 0;
    int rate = 0;
    int bits = 0;        // bits of a sample as stored
    int frameBytes = 0;  // the block align: bytes of one sample of every channel
};

quint16 U16(const char* p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 U32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}

// The "fmt " chunk: format tag 1 (integer PCM), 3 (float) or 0xFFFE (extensible, with either as its
// sub-format).
Format FormatRead(const QByteArray& chunk)
{
    Format f;
    if (chunk.size() < 16)
        return f;
    const char* p = chunk.constData();
    quint16 tag = U16(p);
    // The extensible form keeps its real tag in the first two bytes of the sub-format, at offset
    // 24, hence the 26 bytes needed.
    if (tag == 0xFFFE && chunk.size() >= 26)
        tag = U16(p + 24);
    f.channels = U16(p + 2);
    // Capped to one above the limit before the cast, so that a huge rate cannot turn negative and
    // still fails the check below: 4294967295 becomes 384001.
    f.rate = int(std::min<quint32>(U32(p + 4), quint32(kRateMax) + 1));
    f.frameBytes = U16(p + 12);
    f.bits = U16(p + 14);
    const int sampleBytes = (f.bits + 7) / 8;
    // A frame at least as large as its samples keeps each SampleRead inside the frame and the
    // divisor in WaveFileRead above zero.
    const bool shapeOk = f.channels >= 1 && f.channels <= kChannelsMax && f.rate >= 1 && f.rate <= kRateMax &&
                         sampleBytes >= 1 && sampleBytes <= 4 && f.frameBytes >= sampleBytes * f.channels;
    if (!shapeOk)
        return f;
    if (tag == 1)
        f.encoding = Encoding::Integer;
    else if (tag == 3 && f.bits == 32)
        f.encoding = Encoding::Float;
    return f;
}

qint16 SampleRead(const char* p, const Format& f)
{
    const int bytes = (f.bits + 7) / 8;
    if (f.encoding == Encoding::Float) {
        float v;
        std::memcpy(&v, p, sizeof v);
        v = qFromLittleEndian(v);
        if (!std::isfinite(v))
            return 0;
        // Clamped before scaling, so that a sample of 1.5 becomes 32767 instead of overflowing 16
        // bits.
        return qint16(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    }
    // Wider integers keep their top two bytes, which come last in little-endian order: the 24-bit
    // sample 56 34 12 gives 0x1234.
    switch (bytes) {
    case 1:
        return qint16((int(quint8(p[0])) - 128) * 256);  // 8-bit samples are unsigned
    case 2:
        return qint16(U16(p));
    case 3:
        return qint16(U16(p + 1));
    default:
        return qint16(U16(p + 2));
    }
}

// The frames of a sound mixed into one channel, as numbers, for resampling.
std::vector<float> Mono(const SoundSamples& s)
{
    const qint64 frames = s.Frames();
    std::vector<float> mono(size_t(frames), 0.0f);
    const auto* v = reinterpret_cast<const qint16*>(s.data.constData());
    for (qint64 i = 0; i < frames; ++i) {
        float sum = 0;
        // The sum is divided by the number of channels, so the mix stays within the range of one
        // sample.
        for (int c = 0; c < s.channels; ++c)
            sum += v[i * s.channels + c];
        mono[size_t(i)] = sum / float(s.channels);
    }
    return mono;
}

}  // namespace

SoundSamples WaveFileRead(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return {};
    Format format;
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const qint64 size = U32(bytes.constData() + at + 4);
        const qsizetype body = at + 8;
        const qsizetype available = std::min<qint64>(size, bytes.size() - body);
        if (id == "fmt ") {
            format = FormatRead(bytes.mid(body, available));
        } else if (id == "data") {
            if (format.encoding == Encoding::None)
                return {};
            SoundSamples sound;
            sound.rate = format.rate;
            sound.channels = format.channels;
            // The division drops a frame cut off at the end: 10 bytes of 4-byte frames give 2
            // frames.
            const qint64 frames = available / format.frameBytes;
            sound.data.resize(frames * format.channels * 2);
            auto* out = reinterpret_cast<qint16*>(sound.data.data());
            const int sampleBytes = (format.bits + 7) / 8;
            for (qint64 i = 0; i < frames; ++i) {
                // Steps by the stored frame size, which may be larger than the samples in it.
                const char* frame = bytes.constData() + body + i * format.frameBytes;
                for (int c = 0; c < format.channels; ++c)
                    *out++ = SampleRead(frame + c * sampleBytes, format);
            }
            if (sound.data.isEmpty())
                return {};
            return sound;
        }
        at = body + size + (size & 1);  // chunks are padded to an even size
    }
    return {};
}

SoundSamples Converted(const SoundSamples& sound, int rate, int channels)
{
    if (sound.IsEmpty() || (sound.rate == rate && sound.channels == channels))
        return sound;
    SoundSamples out;
    out.rate = rate;
    out.channels = channels;
    const std::vector<float> mono = Mono(sound);
    // Keeps the playing time: 22050 frames at 22050 a second become 48000 at 48000.
    const qint64 frames = qint64(mono.size()) * rate / sound.rate;
    out.data.resize(frames * channels * 2);
    auto* to = reinterpret_cast<qint16*>(out.data.data());
    const double step = double(sound.rate) / double(rate);
    for (qint64 i = 0; i < frames; ++i) {
        const double at = double(i) * step;
        const size_t k = size_t(at);
        // At position 2.25 the value lies a quarter of the way from frame 2 to frame 3. Past the
        // last frame both neighbours are that last one. With an empty mix there are no frames to
        // write, so the index is never formed.
        const float a = mono[std::min(k, mono.size() - 1)];
        const float b = mono[std::min(k + 1, mono.size() - 1)];
        const float v = a + (b - a) * float(at - double(k));
        const auto sample = qint16(std::lround(std::clamp(v, -32768.0f, 32767.0f)));
        for (int c = 0; c < channels; ++c)
            *to++ = sample;
    }
    return out;
}

void Append(SoundSamples& to, const SoundSamples& sound)
{
    if (sound.IsEmpty())
        return;
    if (to.IsEmpty())
        to = sound;
    else
        to.data += Converted(sound, to.rate, to.channels).data;
}

}  // namespace Sound
