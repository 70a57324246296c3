#pragma once

// One open track of the output thread: demuxing and decoding with libavformat
// and libavcodec, resampling to 44.1 kHz float stereo with libswresample. A
// site song is read from its growing cache file; reads wait for the fetch.

#include <QFile>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVIOContext;
struct AVPacket;
struct AVFrame;
struct SwrContext;

namespace PlumoCore
{

struct StreamBuffer;

class Track
{
public:
    struct Hooks {
        std::function<bool()> stopping;            // the session ends
        std::function<bool()> starving;            // the output has played everything it got
        std::function<void(bool waiting)> waiting; // playback waits for data (true) or goes on (false)
        std::function<void(int percent)> progress; // how far the wait has come
    };

    // Data gathered after the output ran dry, before playback goes on.
    static constexpr qint64 REBUFFER_BYTES = 32 * 1024;

    Track(std::shared_ptr<StreamBuffer> stream, Hooks hooks);
    ~Track();
    Track(const Track&) = delete;
    Track& operator=(const Track&) = delete;

    // Opens a local file, or (with a stream) the stream's cache file; `path` is
    // then ignored.
    bool open(const QString& path);
    qint64 totalMs() const { return m_totalMs; }
    // Appends the next decoded piece (interleaved float stereo at 44.1 kHz) to
    // `out`; false at the end of the track.
    bool decode(std::vector<float>& out);
    bool seek(qint64 ms);
    // The site song's fetch failed before the end was read.
    bool sourceFailed() const { return m_sourceFailed; }

private:
    static int readPacket(void* opaque, uint8_t* buf, int size);
    static int64_t seekStream(void* opaque, int64_t offset, int whence);
    bool convert(AVFrame* frame, std::vector<float>& out);
    bool setupResampler(const AVFrame* frame);

    std::shared_ptr<StreamBuffer> m_stream;
    Hooks m_hooks;
    QFile m_file;
    qint64 m_pos = 0;
    AVFormatContext* m_fmt = nullptr;
    AVCodecContext* m_dec = nullptr;
    AVIOContext* m_avio = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    SwrContext* m_swr = nullptr;
    int m_streamIndex = -1;
    qint64 m_totalMs = 0;
    bool m_drainSent = false;
    bool m_sourceFailed = false;
    qint64 m_skipUntilMs = -1; // after a seek: drop audio before this position
};

} // namespace PlumoCore
