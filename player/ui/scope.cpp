/*
 * Keeps 76 sample heights: process() fills them, and draw() joins neighbours with 75 lines and
 * then sets them to 0, so a draw without new samples gives a flat line.
 */
#include "scope.h"

#include "skin.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace mainvisual
{

Scope::Scope()
{
    clear();
    m_skin = Skin::instance();
}

void Scope::clear()
{
    std::fill(std::begin(m_intern_vis_data), std::end(m_intern_vis_data), 5);
}

QString Scope::name() const
{
    return QStringLiteral("Scope");
}

bool Scope::process(short* samples)
{
    int position = 0;
    for (int i = 0; i < 76; ++i) {
        position += 1724;
        // The position has 8 fraction bits, a step of about 6.7 samples; the last index is 131024
        // >> 8 = 511, so samples needs 512 values.
        const int value = samples[position >> 8] >> 12;
        m_intern_vis_data[i] = std::max(-4, std::min(4, value));
    }
    return true;
}

void Scope::draw(QPainter* painter)
{
    for (int i = 0; i < 75; ++i) {
        int h1 = 8 - m_intern_vis_data[i];
        int h2 = 8 - m_intern_vis_data[i + 1];
        if (h1 > h2)
            std::swap(h1, h2);
        painter->setPen(m_skin->getVisColor(18 + std::abs(8 - h2)));
        painter->drawLine(m_ratio * i, m_ratio * h1, m_ratio * (i + 1), m_ratio * h2);
    }
    std::fill(std::begin(m_intern_vis_data), std::end(m_intern_vis_data), 0);
}

} // namespace mainvisual
