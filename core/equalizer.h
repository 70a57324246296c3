#pragma once

// The ten-band equaliser of the output thread: one peaking biquad per band and
// channel (one octave wide, centred on the band's frequency), a preamp, and a
// limiter after them so that boosted bands never clip.

#include "eqsettings.h"

#include <array>

namespace PlumoCore
{

class Equalizer
{
public:
    explicit Equalizer(int sampleRate = 44100);

    void setSettings(const EqSettings& settings);
    bool isEnabled() const { return m_enabled; }
    // Processes interleaved stereo float samples in place.
    void process(float* samples, int frames);
    // Forgets the filters' history (after a seek).
    void reset();

private:
    struct Biquad {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        bool active = false;
    };
    struct History {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };

    int m_rate;
    bool m_enabled = false;
    double m_preamp = 1.0;
    std::array<Biquad, EqSettings::EQ_BANDS_10> m_bands;
    std::array<std::array<History, 2>, EqSettings::EQ_BANDS_10> m_history;
    double m_envelope = 0.0;
    double m_release = 0.0;
};

} // namespace PlumoCore
