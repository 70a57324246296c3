/*
 * Turns a local file, or a cache file that is still growing, into pieces of interleaved float
 * stereo. open() sets up the demuxer and decoder and decodes a first piece, so a track that opens
 * does yield sound. After that decode() drives the work: nextFrame() fetches a frame,
 * acceptFrame() checks and trims it, and convertSlice() resamples it in bounded slices. For a
 * growing file libavformat reads through readPacket() and seekStream(), which share m_pos and read
 * the fetch's progress under the StreamBuffer mutex. Decoding state has no lock, so decode() and
 * seek() must not run at the same time.
 */
#include "track.h"

#include "audioformat.h"
#include "streambuffer.h"

#include <QLoggingCategory>

#include <chrono>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include "corelog.h"

namespace PlumoCore
{

namespace
{
constexpr int OUT_RATE = OUTPUT_RATE;
constexpr int IO_BUFFER = 32 * 1024;
// Hooks do not signal the condition variable, so a wait is cut into steps of this length to poll
// them even when no data comes.
constexpr auto WAIT_STEP = std::chrono::milliseconds(50);
} // namespace

Track::Track(std::shared_ptr<StreamBuffer> stream, Hooks hooks)
    : m_stream(std::move(stream)), m_hooks(std::move(hooks))
{
}

// The libav free functions accept null pointers, so a track that failed halfway through open() is
// released the same way. The demuxer goes before m_avio, which it points to; with custom I/O,
// closing the input leaves that context to its owner.
Track::~Track()
{
    swr_free(&m_swr);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_dec);
    avformat_close_input(&m_fmt);
    if (m_avio) {
        // libavformat may have replaced the buffer given to avio_alloc_context(), so the one to
        // free is taken from the context.
        av_freep(&m_avio->buffer);
        avio_context_free(&m_avio);
    }
}

// Blocks the decoding thread until there are bytes past m_pos, the fetch ends or the session
// stops. It may return fewer bytes than asked for; libavformat then calls again.
int Track::readPacket(void* opaque, uint8_t* buf, int size)
{
    auto* self = static_cast<Track*>(opaque);
    StreamBuffer& s = *self->m_stream;
    const Hooks& hooks = self->m_hooks;
    std::unique_lock<std::mutex> lock(s.mutex);
    // Once the output has run dry, wait for a little store of data before going
    // on, so that playback does not stutter from one packet to the next.
    bool rebuffering = false;
    int lastPercent = -1;
    for (;;) {
        const qint64 have = s.received - self->m_pos;
        // Checked before the threshold: with 5000 bytes left of a finished song, REBUFFER_BYTES
        // would never be reached.
        if (s.aborted || s.done || s.failed)
            break;
        if (rebuffering ? have >= REBUFFER_BYTES : have > 0)
            break;
        // This hook runs with the stream's mutex held, so it must not lock that mutex itself.
        if (hooks.stopping && hooks.stopping())
            return AVERROR_EXIT;
        s.changed.wait_for(lock, WAIT_STEP);
        // The remaining hooks run unlocked, so the fetch thread can go on appending; received may
        // have grown once the lock is back.
        lock.unlock();
        if (!rebuffering && hooks.starving && hooks.starving()) {
            rebuffering = true;
            if (hooks.waiting)
                hooks.waiting(true);
        }
        lock.lock();
        if (rebuffering && hooks.progress) {
            // With 8192 of 32768 bytes gathered this gives 25. The bound keeps a burst past the
            // threshold at 100.
            const int percent = static_cast<int>(qBound<qint64>(0, s.received - self->m_pos, REBUFFER_BYTES) *
                                                 100 / REBUFFER_BYTES);
            if (percent != lastPercent) {
                lastPercent = percent;
                lock.unlock();
                hooks.progress(percent);
                lock.lock();
            }
        }
    }
    const bool aborted = s.aborted;
    const bool failed = s.failed;
    const qint64 available = s.received - self->m_pos;
    lock.unlock();
    if (rebuffering && hooks.waiting)
        hooks.waiting(false);
    if (aborted)
        return AVERROR_EXIT;
    // A failed fetch counts only once the bytes that did arrive are used up, so playback runs up
    // to the break. m_sourceFailed then makes nextFrame() treat the error as the end instead of
    // retrying.
    if (available <= 0) {
        if (failed) {
            self->m_sourceFailed = true;
            return AVERROR(EIO);
        }
        return AVERROR_EOF;
    }
    const qint64 n = std::min<qint64>(size, available);
    // seekStream() changes m_pos alone, so the file is positioned here before the read.
    if (!self->m_file.seek(self->m_pos))
        return AVERROR(EIO);
    const qint64 got = self->m_file.read(reinterpret_cast<char*>(buf), n);
    if (got <= 0)
        return got == 0 ? AVERROR_EOF : AVERROR(EIO);
    self->m_pos += got;
    return static_cast<int>(got);
}

// Moves the read position without touching the file or waiting. A target beyond the received bytes
// is allowed: the next readPacket() waits there for the data.
int64_t Track::seekStream(void* opaque, int64_t offset, int whence)
{
    auto* self = static_cast<Track*>(opaque);
    StreamBuffer& s = *self->m_stream;
    qint64 size;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // Without an announced length the size is known only when the fetch is done; until then -1
        // tells libavformat that it is unknown.
        size = s.total >= 0 ? s.total : (s.done ? s.received : -1);
    }
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return size;
    case SEEK_SET:
        self->m_pos = offset;
        break;
    case SEEK_CUR:
        self->m_pos += offset;
        break;
    case SEEK_END:
        if (size < 0)
            return -1;
        // The offset is normally negative here: size 1000 and offset -128 give 872.
        self->m_pos = size + offset;
        break;
    default:
        return -1;
    }
    if (self->m_pos < 0)
        self->m_pos = 0;
    return self->m_pos;
}

bool Track::open(const QString& path)
{
    return openInput(path) && openDecoder() && prime();
}

bool Track::openInput(const QString& path)
{
    int err = 0;
    if (m_stream) {
        {
            // The fetcher renames the file when complete; open whichever name it has now.
            std::lock_guard<std::mutex> lock(m_stream->mutex);
            m_file.setFileName(m_stream->path);
            if (!m_file.open(QIODevice::ReadOnly))
                return false;
        }
        m_fmt = avformat_alloc_context();
        auto* buffer = static_cast<unsigned char*>(av_malloc(IO_BUFFER));
        m_avio =
            avio_alloc_context(buffer, IO_BUFFER, 0, this, &Track::readPacket, nullptr, &Track::seekStream);
        bool complete;
        {
            std::lock_guard<std::mutex> lock(m_stream->mutex);
            complete = m_stream->done;
        }
        // While the file grows, the demuxer must not look for tags at its end.
        m_avio->seekable = complete ? AVIO_SEEKABLE_NORMAL : 0;
        m_fmt->pb = m_avio;
        m_fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
        // On failure this frees m_fmt and sets it to null, the state that seek() tests for.
        err = avformat_open_input(&m_fmt, nullptr, nullptr, nullptr);
    } else {
        const QByteArray encoded = QFile::encodeName(path);
        err = avformat_open_input(&m_fmt, encoded.constData(), nullptr, nullptr);
    }
    if (err < 0) {
        qCDebug(plumoCore) << "cannot open" << (m_stream ? m_file.fileName() : path) << err;
        return false;
    }
    if (avformat_find_stream_info(m_fmt, nullptr) < 0)
        return false;
    // Probing is over, so seeking is allowed from here on even if the file still grows; otherwise
    // seek() would be confined to a forward-only input.
    if (m_avio)
        m_avio->seekable = AVIO_SEEKABLE_NORMAL;
    return true;
}

bool Track::openDecoder()
{
    const AVCodec* codec = nullptr;
    m_streamIndex = av_find_best_stream(m_fmt, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (m_streamIndex < 0 || !codec)
        return false;
    // Lets the demuxer skip other streams, such as embedded cover art. nextFrame() still checks
    // the index of what arrives.
    for (unsigned i = 0; i < m_fmt->nb_streams; ++i) {
        if (static_cast<int>(i) != m_streamIndex)
            m_fmt->streams[i]->discard = AVDISCARD_ALL;
    }
    AVStream* st = m_fmt->streams[m_streamIndex];
    // A format the output cannot take is refused before anything is decoded.
    const QString unplayable = unplayableFormat(st->codecpar->sample_rate, st->codecpar->ch_layout);
    if (!unplayable.isEmpty()) {
        qCInfo(plumoCore) << "the output cannot take" << unplayable;
        return false;
    }
    m_dec = avcodec_alloc_context3(codec);
    if (!m_dec || avcodec_parameters_to_context(m_dec, st->codecpar) < 0)
        return false;
    m_dec->pkt_timebase = st->time_base;
    if (avcodec_open2(m_dec, codec, nullptr) < 0)
        return false;
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
    // The container's duration is in microseconds: 180000000 becomes 180000 ms. Without one the
    // audio stream's own duration is used, and with neither the total stays 0.
    if (m_fmt->duration != AV_NOPTS_VALUE && m_fmt->duration > 0)
        m_totalMs = m_fmt->duration / 1000;
    else if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        m_totalMs = av_rescale_q(st->duration, st->time_base, AVRational{1, 1000});
    return m_packet && m_frame;
}

bool Track::prime()
{
    std::vector<float> first;
    // decode() may answer true with nothing appended after many failures, hence the loop and its
    // check for a stop.
    while (first.empty()) {
        if (m_hooks.stopping && m_hooks.stopping())
            return false;
        if (!decode(first)) {
            qCInfo(plumoCore) << "no audio decodes from" << (m_stream ? m_file.fileName() : m_fmt->url);
            return false;
        }
    }
    m_primed.swap(first);
    return true;
}

void Track::packetFailed(qint64 duration)
{
    // After a seek the first packets may fail for want of what came before
    // them: those are not owed.
    if (m_afterSeek)
        return;
    // A packet without a declared length is charged as much as the last good frame, or nothing if
    // there was none.
    if (duration <= 0)
        duration = m_lastFrameDuration;
    // A packet plays for two seconds at most, whatever it declares.
    m_silenceFrames += qMin<qint64>(duration, 2 * OUT_RATE);
}

// Asks the decoder for output before feeding it, since one packet can yield several frames.
Track::Next Track::nextFrame()
{
    for (;;) {
        const int ret = avcodec_receive_frame(m_dec, m_frame);
        if (ret == 0)
            return Next::Frame;
        // Once the drain packet is sent there is nothing left to feed, so EAGAIN must also count
        // as the end or the loop would go on reading.
        if (ret == AVERROR_EOF || (ret == AVERROR(EAGAIN) && m_drainSent))
            return Next::End;
        if (ret != AVERROR(EAGAIN)) {
            // The packet sent last does not decode.
            packetFailed(m_lastSentDuration);
            // A further decoder error before another packet is then charged one frame's length,
            // not this duration a second time.
            m_lastSentDuration = 0;
            return Next::Failed;
        }
        const int r = av_read_frame(m_fmt, m_packet);
        if (r < 0) {
            // A stop is kept apart from the end of the file, so the decoder is not drained for a
            // session that is closing.
            if (r == AVERROR_EXIT)
                return Next::Stopped;
            const bool atEnd = r == AVERROR_EOF || m_sourceFailed || !m_fmt->pb || avio_feof(m_fmt->pb);
            // The first 32 errors in a row are passed on as failures; the 33rd ends the track.
            if (!atEnd && ++m_readErrors <= MAX_READ_ERRORS)
                return Next::Failed; // the demuxer may find its way on
            // A null packet makes the decoder give out the frames it still holds back.
            avcodec_send_packet(m_dec, nullptr);
            m_drainSent = true;
            continue;
        }
        m_readErrors = 0;
        if (m_packet->stream_index != m_streamIndex) {
            av_packet_unref(m_packet);
            continue;
        }
        const AVRational tb = m_fmt->streams[m_streamIndex]->time_base;
        // Taken before the packet is unreferenced, which clears its fields. A packet of 1152 units
        // at 1/48000 s becomes 1058 output frames.
        const qint64 duration =
            m_packet->duration > 0 ? av_rescale_q(m_packet->duration, tb, AVRational{1, OUT_RATE}) : 0;
        const int s = avcodec_send_packet(m_dec, m_packet);
        av_packet_unref(m_packet);
        if (s < 0 && s != AVERROR(EAGAIN)) {
            packetFailed(duration);
            m_lastSentDuration = 0;
            return Next::Failed;
        }
        m_lastSentDuration = duration;
    }
}

bool Track::acceptFrame()
{
    AVFrame* f = m_frame;
    if (f->nb_samples <= 0)
        return false;
    // The mask is a union member that is valid for native channel order alone, so other orders
    // compare with 0.
    const std::array<quint64, 3> layout{quint64(f->ch_layout.nb_channels), quint64(f->ch_layout.order),
                                        f->ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? f->ch_layout.u.mask
                                                                                      : 0};
    // The format can change in mid-track, so the resampler is rebuilt when the input no longer
    // matches what it was made for.
    if (!m_swr || f->format != m_swrFormat || f->sample_rate != m_swrRate || layout != m_swrLayout) {
        swr_free(&m_swr);
        m_swr = createResampler(f->sample_rate, f->ch_layout, f->format);
        if (!m_swr) {
            qCDebug(plumoCore) << "dropped a frame the output cannot take:" << f->sample_rate << "Hz,"
                               << f->ch_layout.nb_channels << "channels";
            return false;
        }
        m_swrFormat = f->format;
        m_swrRate = f->sample_rate;
        m_swrLayout = layout;
    }
    m_frameOffset = 0;
    if (m_skipUntilMs >= 0) {
        const int64_t ts = f->best_effort_timestamp;
        if (ts != AV_NOPTS_VALUE) {
            const AVRational tb = m_fmt->streams[m_streamIndex]->time_base;
            const double start = ts * av_q2d(tb) * 1000.0;
            const double end = start + f->nb_samples * 1000.0 / f->sample_rate;
            if (end <= m_skipUntilMs)
                return false; // entirely before the target
            // For a target of 1000 ms, a 48 kHz frame of 1152 samples starting at 990 ms ends at
            // 1014 ms, so about 480 samples are skipped.
            if (start < m_skipUntilMs)
                m_frameOffset = static_cast<int>((m_skipUntilMs - start) * f->sample_rate / 1000.0);
        }
        // The first frame kept ends the skipping; so does a frame without a timestamp, which plays
        // from its start.
        m_skipUntilMs = -1;
    }
    m_lastFrameDuration = av_rescale(f->nb_samples, OUT_RATE, f->sample_rate);
    return m_frameOffset < f->nb_samples;
}

void Track::convertSlice(std::vector<float>& out, int budget)
{
    AVFrame* f = m_frame;
    // Input samples whose output fills at most half the budget: the resampler
    // may add what it held back from before.
    const int room = static_cast<int>(qMax<int64_t>(1, int64_t(budget / 2) * f->sample_rate / OUT_RATE));
    const int count = qMin(room, f->nb_samples - m_frameOffset);
    const auto format = static_cast<AVSampleFormat>(f->format);
    const int bytes = av_get_bytes_per_sample(format);
    const int channels = f->ch_layout.nb_channels;
    // Planar audio has one pointer per channel, packed audio a single one whose step covers all
    // channels: 480 samples of 16-bit stereo are 960 bytes per plane, or 1920 packed.
    if (av_sample_fmt_is_planar(format)) {
        m_planes.resize(static_cast<size_t>(channels));
        for (int c = 0; c < channels; ++c)
            m_planes[static_cast<size_t>(c)] =
                f->extended_data[c] + static_cast<size_t>(m_frameOffset) * bytes;
    } else {
        m_planes.assign(1, f->extended_data[0] + static_cast<size_t>(m_frameOffset) * bytes * channels);
    }
    // Advanced whatever the conversion answers, so an error cannot make decode() repeat the same
    // slice.
    m_frameOffset += count;
    const int maxOut = qMin(swr_get_out_samples(m_swr, count), budget);
    if (maxOut > 0) {
        const size_t at = out.size();
        // Grown to the upper estimate first, two floats per frame, then cut back to what was
        // really written; an error leaves nothing behind.
        out.resize(at + static_cast<size_t>(maxOut) * 2);
        uint8_t* dst = reinterpret_cast<uint8_t*>(out.data() + at);
        const int got = swr_convert(m_swr, &dst, maxOut, m_planes.data(), count);
        out.resize(at + static_cast<size_t>(qMax(got, 0)) * 2);
    }
    if (m_frameOffset >= f->nb_samples) {
        m_frameReady = false;
        av_frame_unref(m_frame);
    }
}

void Track::flushResampler(std::vector<float>& out)
{
    if (!m_swr)
        return;
    const int maxOut = qMin(swr_get_out_samples(m_swr, 0), MAX_PIECE_FRAMES);
    if (maxOut > 0) {
        const size_t at = out.size();
        out.resize(at + static_cast<size_t>(maxOut) * 2);
        uint8_t* dst = reinterpret_cast<uint8_t*>(out.data() + at);
        const int got = swr_convert(m_swr, &dst, maxOut, nullptr, 0);
        out.resize(at + static_cast<size_t>(qMax(got, 0)) * 2);
    }
    // With the resampler gone, the next decode() at the end finds nothing to flush and answers
    // false.
    swr_free(&m_swr);
}

bool Track::decode(std::vector<float>& out)
{
    if (!m_primed.empty()) {
        out.insert(out.end(), m_primed.begin(), m_primed.end());
        m_primed.clear();
        return true;
    }
    const size_t start = out.size();
    // Counts only this call's frames, since the caller's vector may already hold samples.
    auto used = [&out, start]() { return static_cast<int>((out.size() - start) / 2); };
    // A local file fills the piece; a site song hands out each frame at once,
    // so that a wait for more of the song never holds decoded audio back.
    const bool fill = !m_stream;
    int failures = 0;
    for (;;) {
        // Past the check below, the budget is at least MIN_SLICE_FRAMES, so silence and slices
        // have room.
        const int budget = MAX_PIECE_FRAMES - used();
        if (used() > 0 && (!fill || budget < MIN_SLICE_FRAMES))
            return true;
        if (m_silenceFrames > 0 && (m_frameReady || m_ended)) {
            // The time of the packets skipped before this audio.
            const qint64 n = qMin<qint64>(m_silenceFrames, budget);
            out.insert(out.end(), static_cast<size_t>(n) * 2, 0.0f);
            m_silenceFrames -= n;
            continue;
        }
        if (m_frameReady) {
            convertSlice(out, budget);
            continue;
        }
        if (m_ended) {
            flushResampler(out);
            return used() > 0;
        }
        switch (nextFrame()) {
        case Next::Frame:
            if (acceptFrame()) {
                m_frameReady = true;
                m_decodedSinceSeek = true;
                m_afterSeek = false;
            } else {
                av_frame_unref(m_frame);
            }
            break;
        case Next::Failed:
            if (++failures >= MAX_FAILURES_PER_CALL)
                return true;
            break;
        case Next::End:
            m_ended = true;
            // If nothing decoded, the owed silence is dropped. Otherwise a file of broken packets
            // would pass prime() as silent audio.
            if (!m_decodedSinceSeek)
                m_silenceFrames = 0;
            break;
        case Next::Stopped:
            return false;
        }
    }
}

// Lands at or before the target; acceptFrame() then drops what precedes it. The decoding state is
// reset even when the demuxer's seek fails, and the result reports that failure.
bool Track::seek(qint64 ms)
{
    if (!m_fmt)
        return false;
    const int64_t target = av_rescale(ms, AV_TIME_BASE, 1000);
    const int ret = av_seek_frame(m_fmt, -1, target, AVSEEK_FLAG_BACKWARD);
    // Also takes the decoder out of draining, so a track that has ended can play again.
    avcodec_flush_buffers(m_dec);
    av_frame_unref(m_frame);
    // Discards samples held from the old position; acceptFrame() builds a new resampler.
    swr_free(&m_swr);
    m_primed.clear();
    m_drainSent = false;
    m_ended = false;
    m_frameReady = false;
    m_decodedSinceSeek = false;
    m_afterSeek = true;
    m_silenceFrames = 0;
    m_lastSentDuration = 0;
    m_readErrors = 0;
    m_skipUntilMs = ms;
    return ret >= 0;
}

} // namespace PlumoCore
