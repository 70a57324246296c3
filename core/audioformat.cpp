#include "audioformat.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace PlumoCore
{

namespace
{
// The layout to convert from: the stream's own, or the usual one for its
// channel count when the stream leaves the order unknown.
void inputLayout(const AVChannelLayout& layout, AVChannelLayout* in)
{
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(in, layout.nb_channels);
    else
        av_channel_layout_copy(in, &layout);
}
} // namespace

SwrContext* createResampler(int rate, const AVChannelLayout& layout, int sampleFormat)
{
    if (rate < MIN_SAMPLE_RATE || rate > MAX_SAMPLE_RATE || layout.nb_channels <= 0)
        return nullptr;
    AVChannelLayout in{};
    inputLayout(layout, &in);
    AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* swr = nullptr;
    const int ret = swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_FLT, OUTPUT_RATE, &in,
                                        static_cast<AVSampleFormat>(sampleFormat), rate, 0, nullptr);
    const int inChannels = in.nb_channels;
    av_channel_layout_uninit(&in);
    if (ret < 0 || !swr) {
        swr_free(&swr);
        return nullptr;
    }
    if (inChannels == 1) {
        // A mono source plays at full level on both sides.
        const double matrix[2] = {1.0, 1.0};
        swr_set_matrix(swr, matrix, 1);
    }
    if (swr_init(swr) < 0)
        swr_free(&swr);
    return swr;
}

QString unplayableFormat(int rate, const AVChannelLayout& layout)
{
    if (rate < MIN_SAMPLE_RATE || rate > MAX_SAMPLE_RATE)
        return QStringLiteral("sample rate %1 Hz").arg(rate);
    if (layout.nb_channels <= 0)
        return QStringLiteral("no channels");
    if (layout.nb_channels <= 2)
        return QString();
    // More channels: the output takes them when they can be mixed down.
    SwrContext* swr = createResampler(rate, layout, AV_SAMPLE_FMT_FLTP);
    if (!swr)
        return QStringLiteral("%1 channels that do not mix down to stereo").arg(layout.nb_channels);
    swr_free(&swr);
    return QString();
}

} // namespace PlumoCore
