/*
 * Holds equaliser values, clamping the gains and the preamp as they are set, so that readers get
 * them in range.
 */
#include "eqsettings.h"

#include <QtGlobal>

#include <cmath>

namespace
{
double clampGain(double g)
{
    // NaN has no order, so qBound() cannot clamp it sensibly, and it would make operator== false
    // even against itself.
    if (std::isnan(g))
        return 0.0;
    return qBound(-EqSettings::MAX_GAIN, g, EqSettings::MAX_GAIN);
}
} // namespace

EqSettings::EqSettings(int bands) : m_gains(EQ_BANDS_10, 0.0)
{
    Q_UNUSED(bands)
}

double EqSettings::gain(int band) const
{
    return band >= 0 && band < m_gains.size() ? m_gains.at(band) : 0.0;
}

void EqSettings::setEnabled(bool enabled)
{
    m_enabled = enabled;
}

void EqSettings::setGain(int band, double gain)
{
    if (band >= 0 && band < m_gains.size())
        m_gains[band] = clampGain(gain);
}

void EqSettings::setPreamp(double preamp)
{
    m_preamp = clampGain(preamp);
}

double EqSettings::frequency(int band)
{
    // Band 5, for example, gives 31.25 * 32 = 1000 Hz.
    return 31.25 * std::pow(2.0, band);
}

bool EqSettings::operator==(const EqSettings& other) const
{
    return m_enabled == other.m_enabled && m_preamp == other.m_preamp && m_gains == other.m_gains;
}
