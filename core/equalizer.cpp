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
    for (int i = 0; i < EqSettings::EQ_BANDS_10; ++i) {
        const Biquad& q = m_bands[i];
        if (!q.active)
            continue;
        for (int ch = 0; ch < 2; ++ch) {
            History h = m_history[i][ch];
            float* p = samples + ch;
            for (int n = 0; n < frames; ++n, p += 2) {
                const double x = *p;
                const double y = q.b0 * x + q.b1 * h.x1 + q.b2 * h.x2 - q.a1 * h.y1 - q.a2 * h.y2;
                h.x2 = h.x1;
                h.x1 = x;
                h.y2 = h.y1;
                h.y1 = y;
                *p = static_cast<float>(y);
            }
            // Keep denormals out of the feedback path.
            if (std::fabs(h.y1) < 1e-20)
                h.y1 = 0;
            if (std::fabs(h.y2) < 1e-20)
                h.y2 = 0;
            m_history[i][ch] = h;
        }
    }
    // Preamp and limiter: instant attack, smooth release.
    float* p = samples;
    for (int n = 0; n < frames; ++n, p += 2) {
        const double l = p[0] * m_preamp;
        const double r = p[1] * m_preamp;
        const double peak = std::max(std::fabs(l), std::fabs(r));
        m_envelope = std::max(peak, m_envelope * m_release);
        const double g = m_envelope > LIMIT ? LIMIT / m_envelope : 1.0;
        p[0] = static_cast<float>(l * g);
        p[1] = static_cast<float>(r * g);
    }
}

} // namespace PlumoCore
