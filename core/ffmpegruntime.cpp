// FFmpeg, loaded when it is first used.
//
// The decoder libraries and the hundreds of libraries they depend on cost a
// process tens of megabytes and a good part of its start-up time before the
// first instruction of main() runs. The core does not link them: it calls the
// FFmpeg functions it uses through the forwarders below, and the first call
// (the first song opened or file probed) loads the libraries with dlopen().
// The forwarders have the exact prototypes of FFmpeg's headers, which the
// compiler checks.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include "ffmpegruntime.h"

#include <QtGlobal>

#include <atomic>
#include <cstdio>
#include <dlfcn.h>
#include <mutex>

namespace
{

// Builds the versioned library name from the major version of the headers this code was compiled
// with: "avutil" with major 58 gives "libavutil.so.58". Prototypes and struct layouts hold for one
// major version, so a library of another major must not be picked up.
#define PLUMO_SONAME(lib, major) "lib" lib ".so." AV_STRINGIFY(major)

// Handles from dlopen(), null until load() has run. Nothing closes them, because each forwarder
// keeps a raw function pointer into its library for the rest of the process.
struct Libraries {
    void* util = nullptr;
    void* swresample = nullptr;
    void* codec = nullptr;
    void* format = nullptr;
};

// Written only inside the call_once of load(). resolve() reads it after load() has returned, so it
// needs no lock.
Libraries g_libs;
std::once_flag g_loadOnce;
// Turns true when all four handles are set. It is atomic because ffmpegLoaded() reads it without a
// lock.
std::atomic<bool> g_loaded{false};
// Guards g_logCallback, which may be set on one thread while another loads the libraries.
std::mutex g_logMutex;
// The callback installed last, or null. It matters only until load() hands it over; later calls go
// straight to FFmpeg.
void (*g_logCallback)(void*, int, const char*, va_list) = nullptr;

void* openLibrary(const char* name)
{
    // RTLD_NOW binds every function at once, so an incompatible library fails here and not in the
    // middle of a song. RTLD_GLOBAL lets libraries opened later use its symbols.
    void* handle = dlopen(name, RTLD_NOW | RTLD_GLOBAL);
    // qFatal() does not return, so callers may use the handle without a null check.
    if (!handle)
        qFatal("plumo core: cannot load %s: %s", name, dlerror());
    return handle;
}

void load()
{
    // Threads that arrive during the first load wait here until the whole lambda is done; later
    // calls pass at once. Code in the lambda must not call a forwarder: that would enter this
    // call_once again from inside itself and never finish.
    std::call_once(g_loadOnce, [] {
        // Dependencies come first: the other three libraries build on avutil, and avformat builds
        // on avcodec.
        g_libs.util = openLibrary(PLUMO_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR));
        g_libs.swresample = openLibrary(PLUMO_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR));
        g_libs.codec = openLibrary(PLUMO_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR));
        g_libs.format = openLibrary(PLUMO_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR));
        // Set before the lock below is taken, so that no callback is lost. A thread that still saw
        // false under the lock has already stored its callback, which is picked up here; one that
        // sees true installs it itself, after waiting in resolve() for this load to end.
        g_loaded = true;
        // A log callback installed before the libraries came is handed over now.
        std::lock_guard<std::mutex> lock(g_logMutex);
        // Null means that none was installed, and FFmpeg keeps its default logging.
        if (g_logCallback) {
            // Looked up directly, since the av_log_set_callback() forwarder would come back into
            // load().
            auto set = reinterpret_cast<void (*)(void (*)(void*, int, const char*, va_list))>(
                dlsym(g_libs.util, "av_log_set_callback"));
            if (set)
                set(g_logCallback);
        }
    });
}

// Takes a pointer to the member, not the handle itself: before the first load the handle is still
// null, and an argument is evaluated before load() runs. With &Libraries::codec the field is read
// only afterwards.
void* resolve(void* Libraries::*lib, const char* name)
{
    load();
    void* symbol = dlsym(g_libs.*lib, name);
    // A missing function is noticed at its first use, not when the library is loaded. Forwarders
    // therefore never hold a null pointer.
    if (!symbol)
        qFatal("plumo core: FFmpeg has no %s", name);
    return symbol;
}

} // namespace

namespace PlumoCore
{

bool ffmpegLoaded()
{
    // Only reads the flag and never starts a load. It can already be true while load() is still
    // handing over the log callback on another thread.
    return g_loaded;
}

void loadFfmpeg()
{
    load();
}

} // namespace PlumoCore

// One forwarder: the real function, found on the first call.
#define PLUMO_FORWARD(lib, ret, name, params, args)                                                          \
    extern "C" ret name params                                                                               \
    {                                                                                                        \
        using Fn = ret(*) params;                                                                            \
        static const Fn real = reinterpret_cast<Fn>(resolve(&Libraries::lib, #name));                        \
        return real args;                                                                                    \
    }

// libavutil
PLUMO_FORWARD(util, void*, av_malloc, (size_t size), (size))
PLUMO_FORWARD(util, void, av_free, (void* ptr), (ptr))
PLUMO_FORWARD(util, void, av_freep, (void* ptr), (ptr))
PLUMO_FORWARD(util, int64_t, av_rescale_q, (int64_t a, AVRational bq, AVRational cq), (a, bq, cq))
PLUMO_FORWARD(util, int64_t, av_rescale, (int64_t a, int64_t b, int64_t c), (a, b, c))
PLUMO_FORWARD(util, int, av_log_format_line2,
              (void* ptr, int level, const char* fmt, va_list vl, char* line, int line_size,
               int* print_prefix),
              (ptr, level, fmt, vl, line, line_size, print_prefix))
PLUMO_FORWARD(util, AVFrame*, av_frame_alloc, (void), ())
PLUMO_FORWARD(util, void, av_frame_free, (AVFrame * *frame), (frame))
PLUMO_FORWARD(util, void, av_frame_unref, (AVFrame * frame), (frame))
PLUMO_FORWARD(util, void, av_channel_layout_uninit, (AVChannelLayout * channel_layout), (channel_layout))
PLUMO_FORWARD(util, void, av_channel_layout_default, (AVChannelLayout * ch_layout, int nb_channels),
              (ch_layout, nb_channels))
PLUMO_FORWARD(util, int, av_channel_layout_copy, (AVChannelLayout * dst, const AVChannelLayout* src),
              (dst, src))
PLUMO_FORWARD(util, int, av_get_bytes_per_sample, (enum AVSampleFormat sample_fmt), (sample_fmt))
PLUMO_FORWARD(util, int, av_sample_fmt_is_planar, (enum AVSampleFormat sample_fmt), (sample_fmt))
PLUMO_FORWARD(util, int, av_strerror, (int errnum, char* errbuf, size_t errbuf_size),
              (errnum, errbuf, errbuf_size))

// The log callback is kept until the libraries are there: installing it must
// not load them.
extern "C" void av_log_set_callback(void (*callback)(void*, int, const char*, va_list))
{
    {
        // This block ends before resolve() is called. Keeping the lock would deadlock with a load
        // in progress, which needs the same mutex to finish.
        std::lock_guard<std::mutex> lock(g_logMutex);
        // Before the load, a later callback replaces an earlier one: after installing A and then
        // B, only B reaches FFmpeg.
        g_logCallback = callback;
        if (!g_loaded)
            return;
    }
    using Fn = void (*)(void (*)(void*, int, const char*, va_list));
    // Looked up once; the static's initialisation is thread-safe, and later calls reuse the
    // pointer.
    static const Fn real = reinterpret_cast<Fn>(resolve(&Libraries::util, "av_log_set_callback"));
    real(callback);
}

// libavcodec
PLUMO_FORWARD(codec, AVPacket*, av_packet_alloc, (void), ())
PLUMO_FORWARD(codec, void, av_packet_free, (AVPacket * *pkt), (pkt))
PLUMO_FORWARD(codec, void, av_packet_unref, (AVPacket * pkt), (pkt))
PLUMO_FORWARD(codec, int, avcodec_send_packet, (AVCodecContext * avctx, const AVPacket* avpkt),
              (avctx, avpkt))
PLUMO_FORWARD(codec, int, avcodec_receive_frame, (AVCodecContext * avctx, AVFrame* frame), (avctx, frame))
PLUMO_FORWARD(codec, int, avcodec_parameters_to_context,
              (AVCodecContext * codec, const AVCodecParameters* par), (codec, par))
PLUMO_FORWARD(codec, int, avcodec_open2,
              (AVCodecContext * avctx, const AVCodec* codec, AVDictionary** options), (avctx, codec, options))
PLUMO_FORWARD(codec, void, avcodec_free_context, (AVCodecContext * *avctx), (avctx))
PLUMO_FORWARD(codec, void, avcodec_flush_buffers, (AVCodecContext * avctx), (avctx))
PLUMO_FORWARD(codec, const AVCodec*, avcodec_find_decoder_by_name, (const char* name), (name))
PLUMO_FORWARD(codec, AVCodecContext*, avcodec_alloc_context3, (const AVCodec* codec), (codec))
PLUMO_FORWARD(codec, const AVCodec*, av_codec_iterate, (void** opaque), (opaque))
PLUMO_FORWARD(codec, int, av_codec_is_decoder, (const AVCodec* codec), (codec))

// libavformat
PLUMO_FORWARD(format, int, avformat_open_input,
              (AVFormatContext * *ps, const char* url, const AVInputFormat* fmt, AVDictionary** options),
              (ps, url, fmt, options))
PLUMO_FORWARD(format, int, av_find_best_stream,
              (AVFormatContext * ic, enum AVMediaType type, int wanted_stream_nb, int related_stream,
               const AVCodec** decoder_ret, int flags),
              (ic, type, wanted_stream_nb, related_stream, decoder_ret, flags))
PLUMO_FORWARD(format, int, avio_feof, (AVIOContext * s), (s))
PLUMO_FORWARD(format, void, avio_context_free, (AVIOContext * *s), (s))
PLUMO_FORWARD(format, AVIOContext*, avio_alloc_context,
              (unsigned char* buffer, int buffer_size, int write_flag, void* opaque,
               int (*read_packet)(void* opaque, uint8_t* buf, int buf_size),
               int (*write_packet)(void* opaque, uint8_t* buf, int buf_size),
               int64_t (*seek)(void* opaque, int64_t offset, int whence)),
              (buffer, buffer_size, write_flag, opaque, read_packet, write_packet, seek))
PLUMO_FORWARD(format, int, avformat_find_stream_info, (AVFormatContext * ic, AVDictionary** options),
              (ic, options))
PLUMO_FORWARD(format, void, avformat_close_input, (AVFormatContext * *s), (s))
PLUMO_FORWARD(format, AVFormatContext*, avformat_alloc_context, (void), ())
PLUMO_FORWARD(format, int, av_seek_frame,
              (AVFormatContext * s, int stream_index, int64_t timestamp, int flags),
              (s, stream_index, timestamp, flags))
PLUMO_FORWARD(format, int, av_read_frame, (AVFormatContext * s, AVPacket* pkt), (s, pkt))
PLUMO_FORWARD(format, const AVInputFormat*, av_find_input_format, (const char* short_name), (short_name))

// libswresample
PLUMO_FORWARD(swresample, void, swr_free, (struct SwrContext * *s), (s))
PLUMO_FORWARD(swresample, int, swr_get_out_samples, (struct SwrContext * s, int in_samples), (s, in_samples))
PLUMO_FORWARD(swresample, int, swr_convert,
              (struct SwrContext * s, uint8_t** out, int out_count, const uint8_t** in, int in_count),
              (s, out, out_count, in, in_count))
PLUMO_FORWARD(swresample, int, swr_set_matrix, (struct SwrContext * s, const double* matrix, int stride),
              (s, matrix, stride))
PLUMO_FORWARD(swresample, int, swr_init, (struct SwrContext * s), (s))
PLUMO_FORWARD(swresample, int, swr_alloc_set_opts2,
              (struct SwrContext * *ps, AVChannelLayout* out_ch_layout, enum AVSampleFormat out_sample_fmt,
               int out_sample_rate, AVChannelLayout* in_ch_layout, enum AVSampleFormat in_sample_fmt,
               int in_sample_rate, int log_offset, void* log_ctx),
              (ps, out_ch_layout, out_sample_fmt, out_sample_rate, in_ch_layout, in_sample_fmt,
               in_sample_rate, log_offset, log_ctx))
