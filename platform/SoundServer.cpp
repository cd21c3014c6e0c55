/*
 * Plays one sound at a time on a PulseAudio stream, over a connection served by the client
 * library's own thread. The constructor starts connecting; OutputWait waits for the link and asks
 * for the default output, and ServerInfo makes the paused stream as that answer comes. Play
 * converts the sound, Feed hands it over piece by piece, and the drain asked for after the last
 * piece ends it in Drained. The loop's lock guards the stream and the sound, the mutex only what
 * OutputWait waits on; where both are held, the loop's lock is taken first.
 */
#include "platform/SoundServer.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <pulse/pulseaudio.h>
#include <utility>

namespace {

// The latency the stream asks for: what the server holds of a sound before it is heard.
constexpr pa_usec_t kLatencyUs = 100 * PA_USEC_PER_MSEC;

void OperationDrop(pa_operation* operation)
{
    if (operation)
        pa_operation_unref(operation);
}

}  // namespace

// Everything below the mutex is touched only under the client library's lock (its callbacks hold it).
struct SoundServer::Private {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;

    // What OutputWait waits for, under mutex.
    std::mutex mutex;
    std::condition_variable changed;
    enum class Link { Connecting, Ready, Failed } link = Link::Connecting;
    // Set by the first OutputWait that finds the link ready, so that the server is asked just
    // once.
    bool infoAsked = false;
    bool infoAnswered = false;
    bool output = false;

    pa_stream* stream = nullptr;
    pa_sample_spec format{};  // the stream's: the server's own rate, one or two channels
    QByteArray data;        // the sound out
    // Counted in bytes of data, not in frames.
    qsizetype written = 0;  // how much of it the stream took
    // Set from the moment the stream has the whole sound until the server reports it played; Feed
    // does nothing while it is set.
    pa_operation* drain = nullptr;
    std::function<void(bool)> ended;  // set while a sound is out

    // Notifies after the mutex is released, so that a woken OutputWait can take it at once.
    void LinkSet(Link now)
    {
        {
            std::lock_guard guard(mutex);
            link = now;
        }
        changed.notify_all();
    }

    // Says once how the sound out ended.
    void End(bool played)
    {
        if (drain) {
            pa_operation_unref(drain);
            drain = nullptr;
        }
        data.clear();
        // The callback is moved out before it is called, so a second report of the same failure,
        // the stream's after the connection's, finds nothing to call.
        if (std::function<void(bool)> e = std::exchange(ended, nullptr))
            e(played);
    }

    // Hands the stream what it takes of the sound out; once it has all of it, asks to hear when it has
    // been played out.
    void Feed()
    {
        // Write requests also come while no sound is out or after the last byte was handed over;
        // both are passed over here.
        if (!ended || !stream || pa_stream_get_state(stream) != PA_STREAM_READY || drain)
            return;
        const size_t writable = pa_stream_writable_size(stream);
        if (writable == size_t(-1))
            return;
        // The stream may take less than the whole sound. The rest follows when StreamWrite reports
        // new room, and written remembers where to go on.
        const size_t n = std::min(writable, size_t(data.size() - written));
        if (n > 0 && pa_stream_write(stream, data.constData() + written, n, nullptr, 0, PA_SEEK_RELATIVE) == 0)
            written += qsizetype(n);
        if (written == data.size()) {
            // The drain is answered once everything written has been heard, which is later than
            // when it was all handed over.
            drain = pa_stream_drain(stream, &Private::Drained, this);
            if (!drain)
                End(false);
        }
    }

    // Fills the stream before unpausing it, so that playing begins with samples already there.
    void Start()
    {
        Feed();
        OperationDrop(pa_stream_cork(stream, 0, nullptr, nullptr));
    }

    // Stops the sound out without a word: what the stream holds is dropped and the stream paused.
    void Silence()
    {
        if (drain) {
            // Cancelled, not just released, so that Drained is not called for a sound that was
            // dropped and cannot end the one that follows it.
            pa_operation_cancel(drain);
            pa_operation_unref(drain);
            drain = nullptr;
        }
        ended = nullptr;
        data.clear();
        if (stream && pa_stream_get_state(stream) == PA_STREAM_READY) {
            OperationDrop(pa_stream_flush(stream, nullptr, nullptr));
            OperationDrop(pa_stream_cork(stream, 1, nullptr, nullptr));
        }
    }

    // Takes the callbacks off first, since disconnecting changes the stream's state and
    // StreamState would otherwise report the end of a sound.
    void StreamDrop()
    {
        if (!stream)
            return;
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (state == PA_STREAM_READY || state == PA_STREAM_CREATING)
            pa_stream_disconnect(stream);
        pa_stream_unref(stream);
        stream = nullptr;
    }

    // The stream is made as soon as the server has named its output, paused, so that the server has
    // settled on its short latency by the time the first sound comes.
    bool StreamMake()
    {
        // The format is all zero until ServerInfo fills it, and a rate of zero is not valid, so no
        // stream is made before the server has answered.
        if (!pa_sample_spec_valid(&format))
            return false;
        pa_proplist* props = pa_proplist_new();
        pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "event");
        stream = pa_stream_new_with_proplist(context, "Voice alerts", &format, nullptr, props);
        pa_proplist_free(props);
        if (!stream)
            return false;
        pa_stream_set_state_callback(stream, &Private::StreamState, this);
        pa_stream_set_write_callback(stream, &Private::StreamWrite, this);
        pa_buffer_attr attr;
        attr.maxlength = uint32_t(-1);
        // At 48000 frames a second in two 16-bit channels, 100 ms come to 19200 bytes. The fields
        // set to -1 leave the choice to the server.
        attr.tlength = uint32_t(pa_usec_to_bytes(kLatencyUs, &format));
        attr.prebuf = uint32_t(-1);
        attr.minreq = uint32_t(-1);
        attr.fragsize = uint32_t(-1);
        const auto flags = pa_stream_flags_t(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
        if (pa_stream_connect_playback(stream, nullptr, &attr, flags, nullptr, nullptr) < 0) {
            StreamDrop();
            return false;
        }
        return true;
    }

    // Runs on the library's thread with the loop's lock held. A connection that breaks off wakes
    // OutputWait and ends the sound out as not played.
    static void ContextState(pa_context* c, void* self)
    {
        auto* d = static_cast<Private*>(self);
        switch (pa_context_get_state(c)) {
        case PA_CONTEXT_READY:
            d->LinkSet(Link::Ready);
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            d->LinkSet(Link::Failed);
            d->End(false);
            break;
        default:
            break;
        }
    }

    static void ServerInfo(pa_context*, const pa_server_info* info, void* self)
    {
        auto* d = static_cast<Private*>(self);
        // The info is null when the question failed; that counts as an answer without an output.
        const bool output = info && info->default_sink_name && *info->default_sink_name;
        if (output) {
            d->format.format = PA_SAMPLE_S16NE;
            d->format.rate = info->sample_spec.rate;
            // A server with six channels gets a stream of two, one with a single channel a stream
            // of one.
            d->format.channels = std::clamp<uint8_t>(info->sample_spec.channels, 1, 2);
            // Made before the answer is published, so that OutputWait returns true only after the
            // stream was tried. If making it failed, Play tries again.
            d->StreamMake();
        }
        {
            std::lock_guard guard(d->mutex);
            d->infoAnswered = true;
            d->output = output;
        }
        d->changed.notify_all();
    }

    static void StreamState(pa_stream* s, void* self)
    {
        auto* d = static_cast<Private*>(self);
        switch (pa_stream_get_state(s)) {
        // A sound given while the stream was still being created starts here.
        case PA_STREAM_READY:
            if (d->ended)
                d->Start();
            break;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED:
            d->End(false);
            break;
        default:
            break;
        }
    }

    static void StreamWrite(pa_stream*, size_t, void* self) { static_cast<Private*>(self)->Feed(); }

    static void Drained(pa_stream* s, int success, void* self)
    {
        auto* d = static_cast<Private*>(self);
        if (success)
            OperationDrop(pa_stream_cork(s, 1, nullptr, nullptr));  // paused until the next sound
        d->End(success != 0);
    }
};

// Every failure here sets the link to Failed, so that a later OutputWait returns false at once
// instead of waiting out its time.
SoundServer::SoundServer() : d(std::make_unique<Private>())
{
    d->loop = pa_threaded_mainloop_new();
    if (!d->loop || pa_threaded_mainloop_start(d->loop) < 0) {
        d->LinkSet(Private::Link::Failed);
        return;
    }
    // The library's thread already runs, so the context is made and connected under its lock.
    pa_threaded_mainloop_lock(d->loop);
    const QString name = QCoreApplication::applicationName();
    d->context = pa_context_new(pa_threaded_mainloop_get_api(d->loop), name.isEmpty() ? "Brevon" : qPrintable(name));
    if (d->context) {
        pa_context_set_state_callback(d->context, &Private::ContextState, d.get());
        if (pa_context_connect(d->context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0)
            d->LinkSet(Private::Link::Failed);
    } else {
        d->LinkSet(Private::Link::Failed);
    }
    pa_threaded_mainloop_unlock(d->loop);
}

SoundServer::~SoundServer()
{
    if (!d->loop)
        return;
    // Silence drops the callback of the sound out before the stream and the context go, so nothing
    // is reported from here on.
    pa_threaded_mainloop_lock(d->loop);
    d->Silence();
    d->StreamDrop();
    if (d->context) {
        pa_context_set_state_callback(d->context, nullptr, nullptr);
        pa_context_disconnect(d->context);
        pa_context_unref(d->context);
    }
    pa_threaded_mainloop_unlock(d->loop);
    // Stopped only after the unlock, since stopping waits for the library's thread, which needs
    // the lock to finish.
    pa_threaded_mainloop_stop(d->loop);
    pa_threaded_mainloop_free(d->loop);
}

bool SoundServer::OutputWait(int waitMs)
{
    using Link = Private::Link;
    // One deadline covers both waits below, so the link and the answer together take waitMs at
    // most.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    std::unique_lock guard(d->mutex);
    if (!d->changed.wait_until(guard, deadline, [this] { return d->link != Link::Connecting; }) ||
        d->link != Link::Ready)
        return false;
    if (!std::exchange(d->infoAsked, true)) {
        // The mutex is released before the loop's lock is taken: ServerInfo and LinkSet take the
        // mutex while the loop's lock is held, and the opposite order here could deadlock.
        guard.unlock();
        pa_threaded_mainloop_lock(d->loop);
        OperationDrop(pa_context_get_server_info(d->context, &Private::ServerInfo, d.get()));
        pa_threaded_mainloop_unlock(d->loop);
        guard.lock();
    }
    // A failed link ends this wait too, as its answer may never come.
    d->changed.wait_until(guard, deadline, [this] { return d->infoAnswered || d->link == Link::Failed; });
    return d->infoAnswered && d->output && d->link == Link::Ready;
}

void SoundServer::Play(const SoundSamples& sound, std::function<void(bool played)> ended)
{
    if (!d->loop) {
        ended(false);
        return;
    }
    pa_threaded_mainloop_lock(d->loop);
    // Drops the sound before it together with its callback, so the new callback must be stored
    // after this.
    d->Silence();
    d->ended = std::move(ended);
    const bool linked = d->context && pa_context_get_state(d->context) == PA_CONTEXT_READY;
    // A stream that failed or was ended cannot be used again; dropping it lets StreamMake below
    // put a new one in its place.
    if (d->stream) {
        const pa_stream_state_t state = pa_stream_get_state(d->stream);
        if (state != PA_STREAM_READY && state != PA_STREAM_CREATING)
            d->StreamDrop();
    }
    if (!linked || sound.IsEmpty() || (!d->stream && !d->StreamMake())) {
        d->End(false);
    } else {
        d->data = Sound::Converted(sound, int(d->format.rate), d->format.channels).data;
        d->written = 0;
        if (pa_stream_get_state(d->stream) == PA_STREAM_READY)
            d->Start();
        // else it starts once the stream is ready
    }
    pa_threaded_mainloop_unlock(d->loop);
}

void SoundServer::Stop()
{
    if (!d->loop)
        return;
    pa_threaded_mainloop_lock(d->loop);
    d->Silence();
    pa_threaded_mainloop_unlock(d->loop);
}
