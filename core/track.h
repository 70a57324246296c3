#pragma once

// One open track of the output thread: demuxing and decoding with libavformat
// and libavcodec, resampling to 44.1 kHz float stereo with libswresample. A
// site song is read from its growing cache file; reads wait for the fetch.

#include <QFile>
#include <QString>

#include <array>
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
    // The most frames one decode() hands out, whatever the file declares: a
    // decoded frame that converts to more is converted in slices.
    static constexpr int MAX_PIECE_FRAMES = 8192;
    // A local file's piece is handed out once less than this is left of it.
    static constexpr int MIN_SLICE_FRAMES = 2048;
    // Packets that fail in a row within one decode() before it returns (with
    // nothing), so that the caller can look for a stop or a seek.
    static constexpr int MAX_FAILURES_PER_CALL = 64;
    // Demuxer errors in a row (not the end of the file) before the track ends.
    static constexpr int MAX_READ_ERRORS = 32;

    Track(std::shared_ptr<StreamBuffer> stream, Hooks hooks);
    ~Track();
    Track(const Track&) = delete;
    Track& operator=(const Track&) = delete;

    // Opens a local file, or (with a stream) the stream's cache file; `path` is
    // then ignored. False when the file does not open, when the output cannot
    // take its format (see audioformat.h), or when no audio decodes from it.
    bool open(const QString& path);
    qint64 totalMs() const { return m_totalMs; }
    // Appends the next decoded piece (interleaved float stereo at 44.1 kHz, at
    // most MAX_PIECE_FRAMES frames) to `out`; false at the end of the track.
    // A packet that does not decode is skipped: its time is handed out as
    // silence once the audio after it has decoded. After many failing packets
    // in a row it answers true with nothing appended.
    bool decode(std::vector<float>& out);
    bool seek(qint64 ms);
    // The site song's fetch failed before the end was read.
    bool sourceFailed() const { return m_sourceFailed; }

private:
    enum class Next { Frame, Failed, End, Stopped };

    static int readPacket(void* opaque, uint8_t* buf, int size);
    static int64_t seekStream(void* opaque, int64_t offset, int whence);
    bool openInput(const QString& path);
    bool openDecoder();
    // Decodes up to the first audio, which decode() then hands out first.
    bool prime();
    // Takes the next decoded frame into m_frame, feeding packets as needed.
    Next nextFrame();
    // A packet that the decoder refused: its time is owed as silence.
    void packetFailed(qint64 duration);
    // Checks a decoded frame and sets up the resampler for it; false when the
    // frame is to be dropped (before a seek target, or a format the output
    // cannot take).
    bool acceptFrame();
    // Converts the next slice of m_frame, at most `budget` frames.
    void convertSlice(std::vector<float>& out, int budget);
    // What the resampler still holds at the end of the track.
    void flushResampler(std::vector<float>& out);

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
    int m_swrFormat = -1; // what m_swr converts from
    int m_swrRate = 0;
    std::array<quint64, 3> m_swrLayout{}; // channel count, order, mask
    int m_streamIndex = -1;
    qint64 m_totalMs = 0;
    bool m_drainSent = false;
    bool m_ended = false;      // the decoder has given its last frame
    bool m_frameReady = false; // m_frame holds samples not yet converted
    int m_frameOffset = 0;     // samples of m_frame converted so far
    std::vector<const uint8_t*> m_planes;
    bool m_decodedSinceSeek = false;
    bool m_afterSeek = false;       // no audio since the last seek yet
    qint64 m_silenceFrames = 0;     // output frames owed for skipped packets
    qint64 m_lastSentDuration = 0;  // output frames of the last packet sent
    qint64 m_lastFrameDuration = 0; // output frames of the last good frame
    int m_readErrors = 0;
    bool m_sourceFailed = false;
    qint64 m_skipUntilMs = -1;   // after a seek: drop audio before this position
    std::vector<float> m_primed; // the first audio, decoded by open()
};

} // namespace PlumoCore
