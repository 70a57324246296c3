/*
 * Maps between a list position and the top of a knob that runs along the widget's height. Press
 * and move turn the pointer into a value and report it by signal, while setPos() brings in the
 * list's own position without a signal, so the two do not call each other in a loop. Painting
 * computes m_knobTop, which the next press uses to tell whether the knob was hit.
 */
#include "playlistslider.h"

#include "skin.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace
{
const uint kKnob = 31;        // the play-list scroll knob of the skin
const uint kKnobPressed = 32; // the same, pressed
const uint kCursor = 19;      // the skin's cursor of the play-list slider
} // namespace

PlayListSlider::PlayListSlider(QWidget* parent) : QWidget(parent), m_skin(Skin::instance())
{
    connect(m_skin, &Skin::skinChanged, this, &PlayListSlider::updateSkin);
    setCursor(m_skin->getCursor(kCursor));
}

int PlayListSlider::track() const
{
    return height() - 18 * Skin::pixelRatio();
}

int PlayListSlider::valueAt(int p) const
{
    const int t = track();
    if (t <= 0)
        return m_min;
    // Rounds down where paintEvent() rounds up, so a drawn value reads back the same while the
    // range is no longer than the track. With maximum 7 and track 100, value 3 is drawn at 43, and
    // 7 * 43 / 100 = 3.01 gives 3; from 42 it would give 2.
    return int(std::floor(double(m_max - m_min) * p / t + m_min));
}

void PlayListSlider::report(int value)
{
    // The flag lets a first value of 0 through, although m_lastReported starts at 0.
    if (m_hasReported && value == m_lastReported)
        return;
    m_hasReported = true;
    m_lastReported = value;
    emit sliderMoved(value);
}

void PlayListSlider::setPos(int pos, int max)
{
    m_max = max;
    m_value = pos;
    if (!m_dragging)
        update();
}

void PlayListSlider::updateSkin()
{
    update();
    setCursor(m_skin->getCursor(kCursor));
}

void PlayListSlider::mousePressEvent(QMouseEvent* e)
{
    const int r = Skin::pixelRatio();
    m_dragging = true;
    m_pressed = true;
    const int y = e->pos().y();
    // Nothing is drawn while the range is empty: there is no knob to grab.
    if (m_max != m_min && m_knobTop < y && y < m_knobTop + 18 * r) {
        m_grabOffset = y - m_knobTop;
    } else {
        // A press beside the knob centres it on the pointer: with ratio 1 and track 100, y = 60
        // gives offset 51. The grab offset of 9 makes a following drag go on from there.
        const int p = qBound(0, y - 9 * r, qMax(0, track()));
        m_value = valueAt(p);
        m_grabOffset = 9 * r;
        report(m_value);
    }
    update();
}

void PlayListSlider::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_dragging)
        return;
    const int p = e->pos().y() - m_grabOffset;
    // Positions off the track are ignored, so the last value stays.
    if (p < 0 || p > track() || track() <= 0)
        return;
    m_value = valueAt(p);
    update();
    report(m_value);
}

void PlayListSlider::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
    m_pressed = false;
    update();
}

void PlayListSlider::paintEvent(QPaintEvent*)
{
    // An empty range would also divide by zero below.
    if (m_max == m_min)
        return;
    const int t = qMax(0, track());
    m_knobTop = int(std::ceil(double(m_value - m_min) * t / (m_max - m_min)));
    QPainter painter(this);
    painter.drawPixmap(0, m_knobTop, m_skin->getButton(m_pressed ? kKnobPressed : kKnob));
}
