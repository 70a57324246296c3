#pragma once

#include <QString>

class QPainter;

// A renderer of the spectrum display: turns one block of 512 mono samples into
// levels and paints them into the display's picture.
class VisualBase
{
public:
    virtual ~VisualBase() = default;
    virtual void clear() = 0;
    virtual bool process(short* samples) = 0;
    virtual void draw(QPainter* painter) = 0;
    virtual QString name() const = 0;
};
