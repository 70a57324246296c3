#pragma once

// Settings of the ten-band graphic equaliser: band centres 31.25 Hz to 16 kHz,
// one octave apart; gains and preamp in dB, each clamped to -20..+20.

#include <QMetaType>
#include <QVector>

class EqSettings
{
public:
    enum Bands { EQ_BANDS_10 = 10 };

    explicit EqSettings(int bands = EQ_BANDS_10); // only 10 bands are supported

    bool isEnabled() const { return m_enabled; }
    double gain(int band) const; // dB; 0 for a band out of range
    double preamp() const { return m_preamp; }
    int bands() const { return m_gains.size(); }

    void setEnabled(bool enabled = true);
    void setGain(int band, double gain); // band 0..9; others are ignored
    void setPreamp(double preamp);

    // Centre frequency of a band in Hz (31.25 * 2^band).
    static double frequency(int band);

    bool operator==(const EqSettings& other) const;
    bool operator!=(const EqSettings& other) const { return !(*this == other); }

    static constexpr double MAX_GAIN = 20.0;

private:
    QVector<double> m_gains;
    double m_preamp = 0.0;
    bool m_enabled = false;
};

Q_DECLARE_METATYPE(EqSettings)
