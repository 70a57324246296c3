/*
 * Turns each block of samples into bar heights from 0 to 15 and paints them. process() takes 256
 * magnitudes from computeMagnitudes(), keeps the largest of each band and lets bars and peaks sink
 * by a fixed step per call, so the speed of the fall depends on how often it is called. draw()
 * only reads the two arrays that process() leaves behind. The look, colour rule and fall-off steps
 * are read once, in the constructor.
 */
#include "analyzer.h"

#include "fft.h"
#include "plumo.h"
#include "skin.h"
#include "skinnedsettings.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace mainvisual
{

namespace
{

constexpr int kScale = 5;

// Band i covers the magnitudes from bounds[i] up to, but not including, bounds[i + 1], so 76
// bounds make 75 bands. In the coarse table band 8 covers 8, 9 and 10.
const int kFineBounds[76] = {0,  1,  2,   3,   4,   5,   6,   7,   8,   9,   10,  11, 12, 13, 14, 15,
                             16, 17, 18,  19,  20,  21,  22,  23,  24,  25,  26,  27, 28, 29, 30, 31,
                             32, 33, 34,  35,  36,  37,  38,  39,  40,  41,  42,  43, 44, 45, 46, 47,
                             48, 49, 50,  51,  52,  53,  54,  55,  56,  57,  58,  61, 66, 71, 76, 81,
                             87, 93, 100, 107, 114, 122, 131, 140, 150, 161, 172, 184};
const int kCoarseBounds[20] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 15, 20, 27, 36, 47, 62, 82, 107, 141, 184};

} // namespace

Analyzer::Analyzer()
{
    // The arrays have no initial values of their own, so they must be zeroed before the first
    // process() or draw().
    clear();
    m_skin = Skin::instance();
    m_peaks_falloff = SkinnedSettings::peaksFalloff();
    m_analyzer_falloff = SkinnedSettings::analyzerFalloff();
    m_show_peaks = SkinnedSettings::showPeaks();
    m_fine = SkinnedSettings::analyzerType() == 0;
    m_color_mode = SkinnedSettings::analyzerMode();
}

void Analyzer::clear()
{
    std::fill(std::begin(m_intern_vis_data), std::end(m_intern_vis_data), 0.0);
    std::fill(std::begin(m_peaks), std::end(m_peaks), 0.0);
}

QString Analyzer::name() const
{
    return QStringLiteral("Analyzer");
}

int Analyzer::levelOf(short magnitude)
{
    const int m = magnitude >> 7;
    // The logarithm needs a positive number, so magnitudes below 128 stop here with level 0. A
    // magnitude of 1280 shifts to 10 and gives int(8.3) = 8; the largest short shifts to 255,
    // gives 19 and is cut to 15.
    if (m <= 0)
        return 0;
    const int level = int(std::log(double(m)) * 3.60673760222);
    return std::max(std::min(level, 15), 0);
}

bool Analyzer::process(short* samples)
{
    short magnitudes[256];
    computeMagnitudes(magnitudes, samples);

    const int* bounds = m_fine ? kFineBounds : kCoarseBounds;
    const int bands = bandCount();
    for (int i = 0; i < bands; ++i) {
        short largest = 0;
        for (int j = bounds[i]; j < bounds[i + 1]; ++j)
            largest = std::max(largest, magnitudes[j]);
        const int level = levelOf(largest);

        // Levels never pass 15; the bound only matters for a negative
        // fall-off read from a hand-edited file, which would grow forever.
        m_intern_vis_data[i] -= m_analyzer_falloff;
        // A bar jumps up at once but sinks in steps: at 10 with a fall-off of 2.2 and a new level
        // of 5 it shows 7.8. As the level is at least 0, the bar cannot end below 0.
        if (level > m_intern_vis_data[i])
            m_intern_vis_data[i] = level;
        m_intern_vis_data[i] = std::min(m_intern_vis_data[i], 15.0);
        if (m_show_peaks) {
            m_peaks[i] -= m_peaks_falloff;
            if (level > m_peaks[i])
                m_peaks[i] = level;
            m_peaks[i] = std::min(m_peaks[i], 15.0);
        }
    }
    return true;
}

int Analyzer::rowColorIndex(int band, int row) const
{
    // For a bar at 10, rule 0 colours rows 0 to 10 with 18 down to 8, rule 1 with 13 down to 3, so
    // the colours hang from the tip, and the default gives the whole bar 8. With bars from 0 to 15
    // the index stays within 3 to 18.
    switch (m_color_mode) {
    case 0:
        return 18 - row;
    case 1:
        return int(m_intern_vis_data[band]) - row + 3;
    default:
        return 18 - int(m_intern_vis_data[band]);
    }
}

void Analyzer::draw(QPainter* painter)
{
    const int h = m_size.height();
    const int bands = bandCount();
    for (int i = 0; i < bands; ++i) {
        const int x = m_fine ? kScale * i : 4 * kScale * i;
        // The test includes equality, so a bar at 0 still paints row 0, and one at 7.8 paints rows
        // 0 to 7.
        for (int j = 0; j <= m_intern_vis_data[i]; ++j) {
            painter->setPen(m_skin->getVisColor(rowColorIndex(i, j)));
            const int y = h - kScale * j;
            if (m_fine)
                painter->drawPoint(x, y);
            else
                painter->drawLine(x, y, x + 2 * kScale, y);
        }
        painter->setPen(m_skin->getVisColor(23));
        if (m_show_peaks) {
            const int y = int(h - kScale * m_peaks[i]);
            if (m_fine)
                painter->drawPoint(x, y);
            else
                painter->drawLine(x, y, x + 2 * kScale, y);
        }
    }
}

} // namespace mainvisual
