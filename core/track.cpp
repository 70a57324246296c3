#include "track.h"

#include "streambuffer.h"

#include <QLoggingCategory>

#include <chrono>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "corelog.h"

namespace PlumoCore
{

namespace
{
constexpr int OUT_RATE = 44100;
constexpr int IO_BUFFER = 32 * 1024;
constexpr auto WAIT_STEP = std::chrono::milliseconds(50);
} // namespace

Track::Track(std::shared_ptr<StreamBuffer> stream, Hooks hooks)
    : m_stream(std::move(stream)), m_hooks(std::move(hooks))
{
}

Track::~Track()
{
    swr_free(&m_swr);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_dec);
    avformat_close_input(&m_fmt);
    if (m_avio) {
        av_freep(&m_avio->buffer);
        avio_context_free(&m_avio);
    }
}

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
        if (s.aborted || s.done || s.failed)
            break;
        if (rebuffering ? have >= REBUFFER_BYTES : have > 0)
            break;
        if (hooks.stopping && hooks.stopping())
            return AVERROR_EXIT;
        s.changed.wait_for(lock, WAIT_STEP);
        lock.unlock();
        if (!rebuffering && hooks.starving && hooks.starving()) {
            rebuffering = true;
            if (hooks.waiting)
                hooks.waiting(true);
        }
        lock.lock();
        if (rebuffering && hooks.progress) {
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
    if (available <= 0) {
        if (failed) {
            self->m_sourceFailed = true;
            return AVERROR(EIO);
        }
        return AVERROR_EOF;
    }
    const qint64 n = std::min<qint64>(size, available);
    if (!self->m_file.seek(self->m_pos))
        return AVERROR(EIO);
    const qint64 got = self->m_file.read(reinterpret_cast<char*>(buf), n);
    if (got <= 0)
        return got == 0 ? AVERROR_EOF : AVERROR(EIO);
    self->m_pos += got;
    return static_cast<int>(got);
}

int64_t Track::seekStream(void* opaque, int64_t offset, int whence)
{
    auto* self = static_cast<Track*>(opaque);
    StreamBuffer& s = *self->m_stream;
    qint64 size;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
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
    if (m_avio)
        m_avio->seekable = AVIO_SEEKABLE_NORMAL;
    const AVCodec* codec = nullptr;
    m_streamIndex = av_find_best_stream(m_fmt, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (m_streamIndex < 0 || !codec)
        return false;
    for (unsigned i = 0; i < m_fmt->nb_streams; ++i) {
        if (static_cast<int>(i) != m_streamIndex)
            m_fmt->streams[i]->discard = AVDISCARD_ALL;
    }
    AVStream* st = m_fmt->streams[m_streamIndex];
    m_dec = avcodec_alloc_context3(codec);
    if (!m_dec || avcodec_parameters_to_context(m_dec, st->codecpar) < 0)
        return false;
    m_dec->pkt_timebase = st->time_base;
    if (avcodec_open2(m_dec, codec, nullptr) < 0)
        return false;
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
    if (m_fmt->duration != AV_NOPTS_VALUE && m_fmt->duration > 0)
        m_totalMs = m_fmt->duration / 1000;
    else if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        m_totalMs = av_rescale_q(st->duration, st->time_base, AVRational{1, 1000});
    return m_packet && m_frame;
}

bool Track::setupResampler(const AVFrame* frame)
{
    AVChannelLayout in;
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame->ch_layout.nb_channels <= 0)
        av_channel_layout_default(&in, frame->ch_layout.nb_channels > 0 ? frame->ch_layout.nb_channels : 2);
    else
        av_channel_layout_copy(&in, &frame->ch_layout);
    AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
    const int ret =
        swr_alloc_set_opts2(&m_swr, &out, AV_SAMPLE_FMT_FLT, OUT_RATE, &in,
                            static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
    const int inChannels = in.nb_channels;
    av_channel_layout_uninit(&in);
    if (ret < 0 || !m_swr)
        return false;
    if (inChannels == 1) {
        // A mono source plays at full level on both sides.
        const double matrix[2] = {1.0, 1.0};
        swr_set_matrix(m_swr, matrix, 1);
    }
    return swr_init(m_swr) >= 0;
}

bool Track::convert(AVFrame* frame, std::vector<float>& out)
{
    if (!m_swr && !setupResampler(frame))
        return false;
    int skipFrames = 0;
    if (m_skipUntilMs >= 0) {
        const int64_t ts = frame->best_effort_timestamp;
        if (ts != AV_NOPTS_VALUE) {
            const AVRational tb = m_fmt->streams[m_streamIndex]->time_base;
            const double start = ts * av_q2d(tb) * 1000.0;
            const double end = start + frame->nb_samples * 1000.0 / frame->sample_rate;
            if (end <= m_skipUntilMs)
                return true; // entirely before the target
            if (start < m_skipUntilMs)
                skipFrames = static_cast<int>((m_skipUntilMs - start) * OUT_RATE / 1000.0);
        }
        m_skipUntilMs = -1;
    }
    const int maxOut = swr_get_out_samples(m_swr, frame->nb_samples);
    if (maxOut <= 0)
        return true;
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(maxOut) * 2);
    uint8_t* dst = reinterpret_cast<uint8_t*>(out.data() + at);
    const int got = swr_convert(m_swr, &dst, maxOut, const_cast<const uint8_t**>(frame->extended_data),
                                frame->nb_samples);
    if (got < 0) {
        out.resize(at);
        return false;
    }
    out.resize(at + static_cast<size_t>(got) * 2);
    if (skipFrames > 0) {
        const size_t drop = std::min<size_t>(static_cast<size_t>(skipFrames) * 2, out.size() - at);
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(at),
                  out.begin() + static_cast<std::ptrdiff_t>(at + drop));
    }
    return true;
}

bool Track::decode(std::vector<float>& out)
{
    for (;;) {
        const int ret = avcodec_receive_frame(m_dec, m_frame);
        if (ret == 0) {
            const bool ok = convert(m_frame, out);
            av_frame_unref(m_frame);
            if (!ok)
                return false;
            if (!out.empty())
                return true;
            continue;
        }
        if (ret == AVERROR_EOF) {
            if (m_swr) {
                // What the resampler still holds.
                const int maxOut = swr_get_out_samples(m_swr, 0);
                if (maxOut > 0) {
                    const size_t at = out.size();
                    out.resize(at + static_cast<size_t>(maxOut) * 2);
                    uint8_t* dst = reinterpret_cast<uint8_t*>(out.data() + at);
                    const int got = swr_convert(m_swr, &dst, maxOut, nullptr, 0);
                    out.resize(at + static_cast<size_t>(std::max(got, 0)) * 2);
                }
                swr_free(&m_swr);
            }
            return !out.empty();
        }
        if (ret != AVERROR(EAGAIN))
            return false;
        if (m_drainSent)
            return false;
        const int r = av_read_frame(m_fmt, m_packet);
        if (r < 0) {
            if (r == AVERROR_EXIT)
                return false;
            avcodec_send_packet(m_dec, nullptr);
            m_drainSent = true;
            continue;
        }
        if (m_packet->stream_index == m_streamIndex) {
            const int s = avcodec_send_packet(m_dec, m_packet);
            if (s < 0 && s != AVERROR(EAGAIN) && s != AVERROR_INVALIDDATA)
                qCDebug(plumoCore) << "decoder refused a packet" << s;
        }
        av_packet_unref(m_packet);
    }
}

bool Track::seek(qint64 ms)
{
    if (!m_fmt)
        return false;
    const int64_t target = av_rescale(ms, AV_TIME_BASE, 1000);
    const int ret = av_seek_frame(m_fmt, -1, target, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(m_dec);
    swr_free(&m_swr);
    m_drainSent = false;
    m_skipUntilMs = ms;
    return ret >= 0;
}

} // namespace PlumoCore
