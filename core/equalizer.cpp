#include "equalizer.h"

#include <algorithm>
#include <cmath>

namespace PlumoCore
{

namespace
{
constexpr double LIMIT = 0.989; // -0.1 dBFS
constexpr double RELEASE_SECONDS = 0.08;
} // namespace

Equalizer::Equalizer(int sampleRate) : m_rate(sampleRate)
{
    m_release = std::exp(-1.0 / (RELEASE_SECONDS * m_rate));
}

void Equalizer::setSettings(const EqSettings& settings)
{
    m_enabled = settings.isEnabled();
    m_preamp = std::pow(10.0, settings.preamp() / 20.0);
    for (int i = 0; i < EqSettings::EQ_BANDS_10; ++i) {
        Biquad& q = m_bands[i];
        const double gain = settings.gain(i);
        const double f0 = EqSettings::frequency(i);
        q.active = gain != 0.0 && f0 < m_rate / 2.0;
        if (!q.active)
            continue;
        // Peaking filter, bandwidth one octave.
        const double a = std::pow(10.0, gain / 40.0);
        const double w0 = 2.0 * M_PI * f0 / m_rate;
        const double sn = std::sin(w0);
        const double cs = std::cos(w0);
        const double alpha = sn * std::sinh(std::log(2.0) / 2.0 * 1.0 * w0 / sn);
        const double a0 = 1.0 + alpha / a;
        q.b0 = (1.0 + alpha * a) / a0;
        q.b1 = (-2.0 * cs) / a0;
        q.b2 = (1.0 - alpha * a) / a0;
        q.a1 = (-2.0 * cs) / a0;
        q.a2 = (1.0 - alpha / a) / a0;
    }
}

void Equalizer::reset()
{
    for (auto& band : m_history)
        band.fill(History());
    m_envelope = 0.0;
}

void Equalizer::process(float* samples, int frames)
{
    if (!m_enabled)
        return;
    // The active bands, in order, with both channels' histories.
    struct Stage {
        Biquad q;
        History* h;
    };
    std::array<Stage, EqSettings::EQ_BANDS_10> stages;
    int count = 0;
    for (int i = 0; i < EqSettings::EQ_BANDS_10; ++i) {
        if (m_bands[i].active)
            stages[static_cast<size_t>(count++)] = Stage{m_bands[i], m_history[i].data()};
    }
    // Sample by sample through every band, both channels side by side: band k
    // of one sample and band k - 1 of the next do not wait for each other, so
    // the processor overlaps them.
    float* p = samples;
    for (int n = 0; n < frames; ++n, p += 2) {
        double l = p[0];
        double r = p[1];
        for (int k = 0; k < count; ++k) {
            const Biquad& q = stages[static_cast<size_t>(k)].q;
            History& hl = stages[static_cast<size_t>(k)].h[0];
            History& hr = stages[static_cast<size_t>(k)].h[1];
            const double yl = q.b0 * l + q.b1 * hl.x1 + q.b2 * hl.x2 - q.a1 * hl.y1 - q.a2 * hl.y2;
            const double yr = q.b0 * r + q.b1 * hr.x1 + q.b2 * hr.x2 - q.a1 * hr.y1 - q.a2 * hr.y2;
            hl.x2 = hl.x1;
            hl.x1 = l;
            hl.y2 = hl.y1;
            hl.y1 = yl;
            hr.x2 = hr.x1;
            hr.x1 = r;
            hr.y2 = hr.y1;
            hr.y1 = yr;
            l = yl;
            r = yr;
        }
        // Preamp and limiter: instant attack, smooth release.
        l *= m_preamp;
        r *= m_preamp;
        const double peak = std::max(std::fabs(l), std::fabs(r));
        m_envelope = std::max(peak, m_envelope * m_release);
        const double g = m_envelope > LIMIT ? LIMIT / m_envelope : 1.0;
        p[0] = static_cast<float>(l * g);
        p[1] = static_cast<float>(r * g);
    }
    // Keep denormals out of the feedback path.
    for (int k = 0; k < count; ++k) {
        for (int ch = 0; ch < 2; ++ch) {
            History& h = stages[static_cast<size_t>(k)].h[ch];
            if (std::fabs(h.y1) < 1e-20)
                h.y1 = 0;
            if (std::fabs(h.y2) < 1e-20)
                h.y2 = 0;
        }
    }
}

} // namespace PlumoCore
