#pragma once

#include "visualbase.h"

class Skin;

namespace mainvisual
{

// A 76-column oscilloscope in the skin's visualisation colours.
class Scope : public VisualBase
{
public:
    Scope();

    void clear() override;
    bool process(short* samples) override;
    void draw(QPainter* painter) override;
    QString name() const override;

    int column(int i) const { return m_intern_vis_data[i]; }

private:
    int m_intern_vis_data[76];
    Skin* m_skin = nullptr;
    int m_ratio = 5;
};

} // namespace mainvisual
