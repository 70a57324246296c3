#pragma once

// What the output can take of a decoded stream, and the resampler that turns
// it into the output's 44.1 kHz interleaved float stereo. The same rules serve
// the probe (MetaDataManager) and the output thread (Track), so that a file the
// loader accepts is one the output can play.

#include <QString>

struct AVChannelLayout;
struct SwrContext;

namespace PlumoCore
{

constexpr int OUTPUT_RATE = 44100;
// Sample rates a song may declare. Below 4 kHz nothing is music; a file that
// declares 1 Hz would otherwise turn 4 KB of samples into 1000 s of audio.
constexpr int MIN_SAMPLE_RATE = 4000;
constexpr int MAX_SAMPLE_RATE = 768000;

// Why the output cannot take a stream of this rate and channel layout (the
// rate outside MIN_SAMPLE_RATE..MAX_SAMPLE_RATE, no channels, or channels with
// no known way down to stereo); empty when it can.
QString unplayableFormat(int rate, const AVChannelLayout& layout);

// A resampler from `sampleFormat` (an AVSampleFormat) at `rate` with `layout`
// to the output's format; a mono source plays at full level on both sides.
// Null when the output cannot take the input. Free it with swr_free().
SwrContext* createResampler(int rate, const AVChannelLayout& layout, int sampleFormat);

} // namespace PlumoCore
