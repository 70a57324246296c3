/*
 * Turns a value range into a horizontal slider position and mouse positions back into values. The
 * owner sets the maximum first, then feeds values through setValue(), and each change repaints the
 * slider onto a new copy of the skin's bar. A press starts a drag, during which the mouse alone
 * sets the value. The signals run from sliderPressed through sliderMoved to sliderReleased.
 */
#include "positionbar.h"

#include "skin.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kSliderWidth = 29;
constexpr int kSliderTravel = 30; // the seek bar's width minus this is the track
constexpr int kTrackPressOffset = 15;
} // namespace

PositionBar::PositionBar(QWidget* parent) : PixmapWidget(parent)
{
    m_skin = Skin::instance();
    connect(m_skin, &Skin::skinChanged, this, &PositionBar::updateSkin);
    setPixmap(m_skin->getSeekBar());
    m_moving = false;
    m_min = 0;
    m_max = 0;
    m_value = 0;
    m_old = m_value;
    draw(false);
}

qint64 PositionBar::trackWidth() const
{
    // A seek bar narrower than the slider leaves no track; keep the divisor
    // positive so nothing divides by zero.
    return std::max<qint64>(width() - kSliderTravel, 1);
}

void PositionBar::setValue(qint64 value)
{
    // Values from outside are dropped during a drag, so they cannot pull the slider from under the
    // mouse. They are also dropped while the maximum is 0.
    if (m_moving || m_max == 0)
        return;
    m_value = value;
    draw(false);
}

void PositionBar::setMaximum(qint64 max)
{
    m_max = max;
    draw(false);
}

void PositionBar::updateSkin()
{
    // The resize comes first because draw() places the slider by width().
    resize(m_skin->getSeekBar().size());
    draw(false);
    setCursor(m_skin->getCursor(Skin::CUR_POSBAR));
}

void PositionBar::draw(bool pressed)
{
    // With a width of 230 the track is 200, so value 333 of 1000 gives 66.6, rounded up to 67.
    if (m_max > m_min)
        m_pos = qint64(
            std::ceil(double(m_value - m_min) * double(width() - kSliderTravel) / double(m_max - m_min)));
    m_pixmap = m_skin->getSeekBar();
    if (m_max > 0 && !m_pixmap.isNull()) {
        QPainter painter(&m_pixmap);
        painter.drawPixmap(int(m_pos), 0, m_skin->getButton(pressed ? Skin::BT_POSBAR_P : Skin::BT_POSBAR_N));
    }
    setPixmap(m_pixmap);
}

qint64 PositionBar::convert(qint64 x) const
{
    return qint64(std::ceil(double(m_max - m_min) * double(x) / double(trackWidth()) + double(m_min)));
}

void PositionBar::mousePressEvent(QMouseEvent* event)
{
    if (m_max <= 0)
        return;
    m_moving = true;
    const qint64 x = event->pos().x();
    if (x > m_pos && x < m_pos + kSliderWidth) {
        m_press_pos = x - m_pos;
        emit sliderPressed();
    } else {
        // The slider is centred on the press: at width 230 and maximum 1000, x 115 gives offset
        // 100 and value 500. Applying the lower bound last keeps the offset at 0 on a bar narrower
        // than the slider.
        m_value =
            convert(std::max<qint64>(std::min<qint64>(x - kTrackPressOffset, width() - kSliderTravel), 0));
        m_press_pos = kTrackPressOffset;
        emit sliderPressed();
        if (m_value != m_old)
            emit sliderMoved(m_value);
    }
    draw(true);
}

void PositionBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_moving)
        return;
    const qint64 p = event->pos().x() - m_press_pos;
    // Offsets beyond the track are ignored, not clamped, so the value stays at the last one inside
    // it.
    if (p >= 0 && p <= width() - kSliderTravel) {
        m_value = convert(p);
        draw(true);
        emit sliderMoved(m_value);
    }
}

void PositionBar::mouseReleaseEvent(QMouseEvent*)
{
    draw(false);
    if (m_value != m_old && m_max > 0)
        m_old = m_value;
    // Cleared before the signal, so a slot of sliderReleased can already call setValue().
    m_moving = false;
    if (m_max > 0)
        emit sliderReleased();
}
