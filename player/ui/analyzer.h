#pragma once

#include "visualbase.h"

#include <QSize>

class Skin;

namespace mainvisual
{

// The spectrum analyser: bars with falling peaks, either 75 point columns
// (the fine look) or 19 line bands, in the skin's visualisation colours.
class Analyzer : public VisualBase
{
public:
    Analyzer();

    void clear() override;
    bool process(short* samples) override;
    void draw(QPainter* painter) override;
    QString name() const override;

    // The level of a band from its largest magnitude (before the 7-bit shift).
    static int levelOf(short magnitude);

    int bandCount() const { return m_fine ? 75 : 19; }
    double bar(int i) const { return m_intern_vis_data[i]; }
    double peak(int i) const { return m_peaks[i]; }
    bool fineLook() const { return m_fine; }
    bool showPeaks() const { return m_show_peaks; }
    int colorMode() const { return m_color_mode; }
    double peaksFalloff() const { return m_peaks_falloff; }
    double analyzerFalloff() const { return m_analyzer_falloff; }
    // The colour index of row j of band i under the current rule.
    int rowColorIndex(int band, int row) const;

private:
    QSize m_size{380, 80};
    double m_intern_vis_data[75];
    double m_peaks[75];
    double m_peaks_falloff = 0.2;
    double m_analyzer_falloff = 2.2;
    bool m_show_peaks = true;
    bool m_fine = false;
    int m_color_mode = 0;
    Skin* m_skin = nullptr;
};

} // namespace mainvisual
