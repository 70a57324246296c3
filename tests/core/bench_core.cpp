// Decoding speed of the player core beside a plain libav loop doing the same
// work, both in this one process, timed the same way:
//   - a 5-minute 320 kbit/s MP3 is decoded, resampled to 44.1 kHz float stereo
//     with the same libswresample settings and turned into 16-bit samples;
//   - once plain, and once through ten peaking filters an octave wide (ours:
//     the core's equaliser; the reference: ten "equalizer" filters of
//     libavfilter in one graph on one thread).
// Ours plays through SoundCore into the null sink as fast as it goes, from
// play() to Stopped. Each side runs once to warm up, then the rounds alternate
// between the sides; the minimum and the median of the rounds are printed.
//
//   bench_core [FILE [ROUNDS]]

#include "eqsettings.h"
#include "soundcore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#ifndef BENCH_CORE_AUDIO
// The build can name the default audio file; the FILE argument goes ahead of it.
#define BENCH_CORE_AUDIO ""
#endif

namespace
{

// Gains in dB, one for each band, given to both sides. None is 0, so no filter is neutral.
const double GAINS[10] = {6, 4, 2, 1, -2, -3, 1, 2, 4, 6};
// Output rate of the reference's resampler and, with it, the input rate of its filter graph.
constexpr int RATE = 44100;

// The run times of one side in one mode. Both functions need at least one entry; main() sees to
// that by raising the number of rounds to 1 or more.
struct Figures {
    std::vector<double> seconds;
    double min() const { return *std::min_element(seconds.begin(), seconds.end()); }
    double median() const
    {
        // Sorts a copy and leaves the rounds in their order. The times 3, 1, 2, 5 sort to 1, 2, 3,
        // 5 and give (2 + 3) / 2 = 2.5.
        std::vector<double> s = seconds;
        std::sort(s.begin(), s.end());
        const size_t n = s.size();
        return n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
    }
};

// 16-bit samples at full volume, as the core's output thread makes them.
long long toPcm(const float* samples, int count, std::vector<int16_t>& pcm)
{
    // `count` is in single samples, two for each stereo frame. The caller's buffer keeps its
    // capacity, so later frames seldom allocate.
    pcm.resize(static_cast<size_t>(count));
    long long sum = 0;
    for (int i = 0; i < count; ++i) {
        // Boosting filters can push samples beyond full scale, and the cast to 16 bits would not
        // hold those values. 1.5 is cut to 1.0 and becomes 32767; -1.0 becomes -32767.
        const float v = std::max(-1.0f, std::min(1.0f, samples[i]));
        pcm[static_cast<size_t>(i)] = static_cast<int16_t>(std::lrint(v * 32767.0f));
        // The sum ends up in the printed checksum, so the conversion has a visible result and
        // cannot be optimised away.
        sum += pcm[static_cast<size_t>(i)];
    }
    return sum;
}

// The ten filters as one libavfilter graph on one thread, planar float stereo.
struct FilterChain {
    // The graph owns every filter in it; the source and sink pointers below are borrowed and end
    // with it.
    AVFilterGraph* graph = nullptr;
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;

    bool build()
    {
        graph = avfilter_graph_alloc();
        if (!graph)
            return false;
        // Has to be set before filters are added to the graph.
        graph->nb_threads = 1;
        char args[256];
        // Describes the frames the source will be given. It must agree with the format, rate and
        // layout of the planar frames made in runReference().
        std::snprintf(args, sizeof(args),
                      "time_base=1/%d:sample_rate=%d:sample_fmt=fltp:channel_layout=stereo", RATE, RATE);
        if (avfilter_graph_create_filter(&source, avfilter_get_by_name("abuffer"), "in", args, nullptr,
                                         graph) < 0)
            return false;
        if (avfilter_graph_create_filter(&sink, avfilter_get_by_name("abuffersink"), "out", nullptr, nullptr,
                                         graph) < 0)
            return false;
        // Holds the sink to planar float, which lets runReference() read its two data planes as
        // left and right.
        const AVSampleFormat formats[] = {AV_SAMPLE_FMT_FLTP, AV_SAMPLE_FMT_NONE};
        if (av_opt_set_int_list(sink, "sample_fmts", formats, AV_SAMPLE_FMT_NONE, AV_OPT_SEARCH_CHILDREN) < 0)
            return false;
        // `last` is the end of the chain so far: the source first, then each new filter in turn,
        // and at last the filter that feeds the sink.
        AVFilterContext* last = source;
        for (int i = 0; i < 10; ++i) {
            AVFilterContext* eq = nullptr;
            // "t=o" gives the width in octaves, so w=1 is one octave. For i = 4 the gain part
            // reads g=-2.
            std::snprintf(args, sizeof(args), "f=%g:t=o:w=1:g=%g", EqSettings::frequency(i), GAINS[i]);
            char name[16];
            std::snprintf(name, sizeof(name), "eq%d", i);
            if (avfilter_graph_create_filter(&eq, avfilter_get_by_name("equalizer"), name, args, nullptr,
                                             graph) < 0 ||
                avfilter_link(last, 0, eq, 0) < 0)
                return false;
            last = eq;
        }
        // avfilter_graph_config() comes last, because it checks the finished links and settles
        // their formats.
        return avfilter_link(last, 0, sink, 0) >= 0 && avfilter_graph_config(graph, nullptr) >= 0;
    }
    // Also runs for a chain that was never built, when the equaliser is off; freeing a null graph
    // does nothing.
    ~FilterChain() { avfilter_graph_free(&graph); }
};

// The plain libav loop: demux, decode, resample, (filter,) 16-bit samples.
double runReference(const QString& file, bool eq, long long* checksum)
{
    // Started before the file is opened, so probing, decoder set-up and building the filters count
    // as part of the run. Failures on the way return -1, which main() looks for.
    QElapsedTimer t;
    t.start();
    AVFormatContext* fmt = nullptr;
    const QByteArray path = QFile::encodeName(file);
    if (avformat_open_input(&fmt, path.constData(), nullptr, nullptr) < 0)
        return -1;
    if (avformat_find_stream_info(fmt, nullptr) < 0)
        return -1;
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (index < 0)
        return -1;
    AVCodecContext* dec = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(dec, fmt->streams[index]->codecpar);
    // Read by avcodec_open2(), so it must be set before that call. It keeps the reference's
    // decoder on one thread.
    dec->thread_count = 1;
    if (avcodec_open2(dec, codec, nullptr) < 0)
        return -1;
    FilterChain chain;
    if (eq && !chain.build())
        return -1;
    // Without filters the samples go straight to toPcm(), which wants them interleaved; the filter
    // graph takes them planar.
    const AVSampleFormat outFormat = eq ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_FLT;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* swr = nullptr;
    if (swr_alloc_set_opts2(&swr, &stereo, outFormat, RATE, &dec->ch_layout, dec->sample_fmt,
                            dec->sample_rate, 0, nullptr) < 0 ||
        swr_init(swr) < 0)
        return -1;

    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    AVFrame* filtered = av_frame_alloc();
    std::vector<float> interleaved;
    std::vector<int16_t> pcm;
    long long sum = 0;
    // Resampled audio of one decoded frame, through the chain when there is one.
    auto output = [&](AVFrame* in) {
        // An upper limit that includes samples still held in the resampler. Without a frame it
        // covers just those, for the flush at the end.
        const int maxOut = swr_get_out_samples(swr, in ? in->nb_samples : 0);
        if (maxOut <= 0)
            return;
        if (!eq) {
            interleaved.resize(static_cast<size_t>(maxOut) * 2);
            uint8_t* dst = reinterpret_cast<uint8_t*>(interleaved.data());
            // A null input drains the resampler. The result counts samples per channel, hence the
            // "* 2" for toPcm().
            const int got =
                swr_convert(swr, &dst, maxOut, in ? const_cast<const uint8_t**>(in->extended_data) : nullptr,
                            in ? in->nb_samples : 0);
            if (got > 0)
                sum += toPcm(interleaved.data(), got * 2, pcm);
            return;
        }
        // A new frame each time, since the graph takes over its buffers. Format, layout and sample
        // count must be set before av_frame_get_buffer(), which sizes the planes from them.
        AVFrame* planar = av_frame_alloc();
        planar->format = AV_SAMPLE_FMT_FLTP;
        planar->sample_rate = RATE;
        av_channel_layout_copy(&planar->ch_layout, &stereo);
        planar->nb_samples = maxOut;
        av_frame_get_buffer(planar, 0);
        const int got = swr_convert(swr, planar->extended_data, maxOut,
                                    in ? const_cast<const uint8_t**>(in->extended_data) : nullptr,
                                    in ? in->nb_samples : 0);
        if (got <= 0) {
            av_frame_free(&planar);
            return;
        }
        // Cut from the upper limit to what was really written, or the unwritten tail would be
        // filtered as audio.
        planar->nb_samples = got;
        const int added = av_buffersrc_add_frame(chain.source, planar); // takes the frame's data
        av_frame_free(&planar);
        if (added < 0)
            return;
        // One frame going in can give none, one or several coming out, so the sink is read until
        // it has no more.
        while (av_buffersink_get_frame(chain.sink, filtered) >= 0) {
            const int n = filtered->nb_samples;
            interleaved.resize(static_cast<size_t>(n) * 2);
            const float* l = reinterpret_cast<const float*>(filtered->extended_data[0]);
            const float* r = reinterpret_cast<const float*>(filtered->extended_data[1]);
            for (int i = 0; i < n; ++i) {
                // Frame i takes places 2i and 2i + 1, so frame 3 goes to 6 (left) and 7 (right).
                interleaved[2 * size_t(i)] = l[i];
                interleaved[2 * size_t(i) + 1] = r[i];
            }
            sum += toPcm(interleaved.data(), n * 2, pcm);
            av_frame_unref(filtered);
        }
    };
    while (av_read_frame(fmt, packet) >= 0) {
        // Packets of other streams, such as a cover picture, are passed over, and so are packets
        // the decoder refuses. Taking all frames after each packet leaves the decoder ready for
        // the next one.
        if (packet->stream_index == index && avcodec_send_packet(dec, packet) >= 0) {
            while (avcodec_receive_frame(dec, frame) >= 0) {
                output(frame);
                av_frame_unref(frame);
            }
        }
        av_packet_unref(packet);
    }
    // A null packet makes the decoder give out the frames it still holds. Only after that is the
    // resampler flushed, as those frames pass through it too.
    avcodec_send_packet(dec, nullptr);
    while (avcodec_receive_frame(dec, frame) >= 0) {
        output(frame);
        av_frame_unref(frame);
    }
    output(nullptr);
    av_frame_free(&filtered);
    av_frame_free(&frame);
    av_packet_free(&packet);
    swr_free(&swr);
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
    *checksum += sum;
    // Releasing the libav objects above is counted; the filter graph is freed only after this
    // value has been taken.
    return t.nsecsElapsed() / 1e9;
}

double runCore(SoundCore& core, const QString& file, bool eqOn, qint64* totalMs)
{
    // The gains are set in both modes, so the runs differ only in whether the equaliser is
    // enabled.
    EqSettings eq(10);
    for (int i = 0; i < 10; ++i)
        eq.setGain(i, GAINS[i]);
    eq.setEnabled(eqOn);
    core.setEqSettings(eq);
    QEventLoop loop;
    // Connected before play(), so that no state change is missed. The error states quit the loop
    // too, or a file that cannot be played would leave it waiting.
    const QMetaObject::Connection done =
        QObject::connect(&core, &SoundCore::stateChanged, &loop, [&](Plumo::State s) {
            if (s == Plumo::Stopped || s == Plumo::NormalError || s == Plumo::FatalError)
                loop.quit();
        });
    QElapsedTimer t;
    t.start();
    core.play(file, false, -1);
    loop.exec();
    const double seconds = t.nsecsElapsed() / 1e9;
    // The same core serves all runs, so each run takes its own connection away again.
    QObject::disconnect(done);
    *totalMs = core.totalTime();
    // A run that ended in an error state has no meaningful time and gives -1, as in
    // runReference().
    return core.state() == Plumo::Stopped ? seconds : -1;
}

void printRow(const char* name, const Figures& f, double audio)
{
    // The last column is seconds of audio for each second of work: 300 s done in a median of 0.5 s
    // print 600.
    std::printf("%-34s %8.3f %9.3f %12.0f\n", name, f.min(), f.median(), audio / f.median());
}

void printRatio(const char* name, const Figures& reference, const Figures& ours)
{
    // Times are divided the other way round to compare speeds: 0.48 s for the reference and 0.50 s
    // for the core give 0.96. Above 1 the core is faster. Only the median decides whether the
    // target is met.
    const double byMin = reference.min() / ours.min();
    const double byMedian = reference.median() / ours.median();
    std::printf("speed of the core / reference, %-14s min %.2f, median %.2f (target >= 0.90: %s)\n", name,
                byMin, byMedian, byMedian >= 0.9 ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char** argv)
{
    // Both are set before the core is created, so they hold for every run in this process.
    qputenv("PLUMO_NULL_AUDIO", "1");
    qputenv("PLUMO_NULL_AUDIO_SPEED", "0");
    QCoreApplication app(argc, argv);
    const QString file = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(BENCH_CORE_AUDIO);
    // A text that is no number converts to 0 and is raised to one round. The default is odd, so
    // its median is the time of a real run.
    const int rounds = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 7;
    if (!QFileInfo(file).isFile()) {
        std::fprintf(stderr, "no audio file: %s\n", qPrintable(file));
        return 1;
    }
    // Less logging on both sides, since printing would be timed along with the decoding.
    av_log_set_level(AV_LOG_ERROR);
    QLoggingCategory::setFilterRules(QStringLiteral("plumo.core.debug=false"));
    SoundCore core;
    long long checksum = 0;
    qint64 totalMs = 0;
    // Warm-up: the file cache, the libraries' tables, the first thread.
    for (bool eq : {false, true}) {
        // Both modes run on both sides, so a file that one of them cannot handle ends the program
        // before any timing. The core's run also fills in totalMs.
        if (runCore(core, file, eq, &totalMs) < 0 || runReference(file, eq, &checksum) < 0) {
            std::fprintf(stderr, "cannot play %s\n", qPrintable(file));
            return 1;
        }
    }
    // Taken from the warm-up; later runs write totalMs again, but the rates are worked out from
    // this value.
    const double audio = totalMs / 1000.0;

    Figures refPlain, corePlain, refEq, coreEq;
    // Each round runs all four cases in turn, so a slow change in the machine's load or clock
    // speed affects them alike.
    for (int r = 0; r < rounds; ++r) {
        refPlain.seconds.push_back(runReference(file, false, &checksum));
        corePlain.seconds.push_back(runCore(core, file, false, &totalMs));
        refEq.seconds.push_back(runReference(file, true, &checksum));
        coreEq.seconds.push_back(runCore(core, file, true, &totalMs));
    }
    for (const Figures* f : {&refPlain, &corePlain, &refEq, &coreEq}) {
        // A failed run is stored as -1 and is therefore the minimum, so this one test finds it
        // among all rounds. It also keeps zero out of the divisions below.
        if (f->min() <= 0) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
    }

    std::printf("audio: %s, %.1f s; %d rounds after a warm-up\n", qPrintable(QFileInfo(file).fileName()),
                audio, rounds);
    std::printf("%-34s %8s %9s %12s\n", "run", "min s", "median s", "x real time");
    printRow("reference libav loop, plain", refPlain, audio);
    printRow("core, equaliser off", corePlain, audio);
    printRow("reference, ten libavfilter bands", refEq, audio);
    printRow("core, ten-band equaliser", coreEq, audio);
    printRatio("plain:", refPlain, corePlain);
    printRatio("equaliser:", refEq, coreEq);
    // Adds up the reference runs only, the warm-up included, so it changes with the number of
    // rounds.
    std::printf("(checksum %lld)\n", checksum);
    return 0;
}
