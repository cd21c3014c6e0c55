// Wave files read into 16-bit samples whatever their sample format, and word sounds joined into one
// sound in the format of the first.

#include "platform/SoundSamples.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Two bytes, low byte first, on a host of either byte order. A negative value wraps to its two's
// complement through quint16: -1000 is 0xFC18 and goes out as 18 FC.
QByteArray Le16(int v)
{
    QByteArray b(2, 0);
    qToLittleEndian<quint16>(quint16(v), b.data());
    return b;
}

QByteArray Le32(quint32 v)
{
    QByteArray b(4, 0);
    qToLittleEndian<quint32>(v, b.data());
    return b;
}

// A claimed size of 0 or more is written in place of the body's own length, so a header can
// promise more bytes than follow it. A body of odd length gets a padding byte that the size leaves
// out: "abc" says 3 and takes 4, which keeps the next chunk at an even offset.
QByteArray Chunk(const char* id, const QByteArray& body, qint64 claimed = -1)
{
    QByteArray c = QByteArray(id) + Le32(quint32(claimed < 0 ? body.size() : claimed)) + body;
    if (body.size() & 1)
        c += '\0';
    return c;
}

// A "fmt " chunk; tag 0xFFFE carries the sub-format in its extension.
QByteArray Fmt(int tag, int channels, int rate, int bits, int subTag = 0)
{
    // Bits are rounded up to whole bytes for each channel: 24-bit stereo gives 2 * 3 = 6 bytes a
    // frame, and 4 bits still give 1.
    const int frameBytes = channels * ((bits + 7) / 8);
    QByteArray f = Le16(tag) + Le16(channels) + Le32(quint32(rate)) + Le32(quint32(rate * frameBytes)) +
                   Le16(frameBytes) + Le16(bits);
    // The extension's length, 22, counts what follows it: 2 bytes of valid bits, 4 of channel
    // mask, and 16 of sub-format, whose first two bytes are the tag.
    if (tag == 0xFFFE)
        f += Le16(22) + Le16(bits) + Le32(0) + Le16(subTag) + QByteArray(14, '\0');
    return Chunk("fmt ", f);
}

QByteArray Wave(const QByteArray& chunks)
{
    // The RIFF size counts "WAVE" and the chunks, but not the 8 bytes of "RIFF" and the size
    // itself.
    return "RIFF" + Le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

QByteArray Samples(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b += Le16(v);
    return b;
}

// Reads the data as 16-bit numbers in the host's byte order, with the channels still interleaved:
// a stereo frame gives two values.
std::vector<int> Values(const SoundSamples& s)
{
    const auto* v = reinterpret_cast<const qint16*>(s.data.constData());
    return std::vector<int>(v, v + s.data.size() / 2);
}

// Builds a sound directly in memory, in the host's byte order that Values reads, whereas Samples
// makes the little-endian bytes of a file.
SoundSamples Sound16(int rate, int channels, std::initializer_list<int> values)
{
    SoundSamples s;
    s.rate = rate;
    s.channels = channels;
    for (int v : values) {
        const qint16 x = qint16(v);
        s.data.append(reinterpret_cast<const char*>(&x), 2);
    }
    return s;
}

}  // namespace

TEST(SoundSamples, WaveFilesOfEverySampleFormatReadAsSixteenBitSamples)
{
    // 2.0 lies outside the float range of -1 to 1 and is expected to be held at 32767, not to
    // wrap.
    QByteArray float32;
    for (float f : {0.5f, -1.0f, 2.0f}) {
        QByteArray b(4, 0);
        qToLittleEndian<float>(f, b.data());
        float32 += b;
    }
    struct Case {
        const char* name;
        QByteArray file;
        int rate;
        int channels;
        std::vector<int> values;  // empty: the file gives no sound
    };
    // Expected values follow from the scaling. An 8-bit sample is centred on 128, so 0xFF gives
    // (255 - 128) * 256 = 32512 and 0x00 gives -32768. A 24-bit sample keeps its upper two bytes:
    // 00 10 20 is 0x201000, hence 0x2010. Float 0.5 is 16383.5 of 32767, rounded to 16384.
    const Case cases[] = {
        {"16-bit", Wave(Fmt(1, 1, 8000, 16) + Chunk("data", Samples({0, 1000, -1000}))), 8000, 1, {0, 1000, -1000}},
        {"8-bit, unsigned", Wave(Fmt(1, 1, 11025, 8) + Chunk("data", QByteArray("\x80\xff\x00", 3))), 11025, 1,
         {0, 32512, -32768}},
        {"24-bit stereo", Wave(Fmt(1, 2, 48000, 24) + Chunk("data", QByteArray("\x00\x10\x20\xff\xff\xff", 6))),
         48000, 2, {0x2010, -1}},
        {"float", Wave(Fmt(3, 1, 22050, 32) + Chunk("data", float32)), 22050, 1, {16384, -32767, 32767}},
        {"extensible", Wave(Fmt(0xFFFE, 1, 16000, 16, 1) + Chunk("data", Samples({7, -7}))), 16000, 1, {7, -7}},
        {"a chunk of odd size before the data",
         Wave(Fmt(1, 1, 8000, 16) + Chunk("LIST", "abc") + Chunk("data", Samples({5, 6}))), 8000, 1, {5, 6}},
        {"data longer than the file", Wave(Fmt(1, 1, 8000, 16) + Chunk("data", Samples({1, 2}), 1000)), 8000, 1,
         {1, 2}},
        {"compressed", Wave(Fmt(2, 1, 8000, 4) + Chunk("data", "abcd")), 0, 0, {}},
        {"no format before the data", Wave(Chunk("data", Samples({1, 2})) + Fmt(1, 1, 8000, 16)), 0, 0, {}},
        {"no samples", Wave(Fmt(1, 1, 8000, 16) + Chunk("data", {})), 0, 0, {}},
        {"not a wave file", "hello, this is text", 0, 0, {}},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(dir.filePath("word.wav"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.file);
        // Closing flushes QFile's buffer; the reader opens the file by name and could otherwise
        // find it short.
        file.close();
        const SoundSamples sound = Sound::WaveFileRead(file.fileName());
        EXPECT_EQ(sound.IsEmpty(), c.values.empty());
        if (c.values.empty())
            continue;
        EXPECT_EQ(sound.rate, c.rate);
        EXPECT_EQ(sound.channels, c.channels);
        EXPECT_EQ(Values(sound), c.values);
    }
    EXPECT_TRUE(Sound::WaveFileRead(dir.filePath("missing.wav")).IsEmpty());
}

TEST(SoundSamples, WordsAreJoinedInTheFormatOfTheFirst)
{
    SoundSamples joined;
    // An empty sound must not fix the format: the next one appended still counts as the first.
    Sound::Append(joined, {});
    EXPECT_TRUE(joined.IsEmpty());
    Sound::Append(joined, Sound16(8000, 1, {1, 2, 3, 4}));
    Sound::Append(joined, Sound16(8000, 1, {5, 6}));
    EXPECT_EQ(Values(joined), std::vector<int>({1, 2, 3, 4, 5, 6}));
    // Twice the rate and two channels: mixed into one channel, every other frame.
    Sound::Append(joined, Sound16(16000, 2, {100, 300, 200, 200, 400, 600, 500, 500}));
    // The frames mix to 200, 200, 500, 500 and every other one is kept, so 200 and 500 are added.
    EXPECT_EQ(Values(joined), std::vector<int>({1, 2, 3, 4, 5, 6, 200, 500}));
    EXPECT_EQ(joined.rate, 8000);
    EXPECT_EQ(joined.channels, 1);
    // 8 frames at 8000 a second last exactly 1 ms.
    EXPECT_EQ(joined.LengthMs(), 1);

    // One channel spread over two, at half the rate (every frame twice, the second halfway to the next).
    SoundSamples stereo = Sound16(16000, 2, {9, 9});
    Sound::Append(stereo, Sound16(8000, 1, {100, 200}));
    // 100 is followed by 150, halfway to 200; the last frame has no next one, so 200 is repeated.
    // Each value then goes to both channels.
    EXPECT_EQ(Values(stereo), std::vector<int>({9, 9, 100, 100, 150, 150, 200, 200, 200, 200}));
}
