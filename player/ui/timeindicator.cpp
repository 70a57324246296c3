/*
 * Paints a play time as minute and second digits into an off-screen picture and hands copies of it
 * to the PixmapWidget base. display() draws the digits, reset() clears them, and updateSkin()
 * remakes the picture when the skin changes; all three share m_pixmap. The m_needToShowTime flag
 * decides whether a click or a new skin redraws the last time, and clearing it starts a one-shot
 * timer that ends in reset(). The elapsed flag is read at construction and written back at
 * destruction.
 */
#include "timeindicator.h"

#include "plumo.h"
#include "skin.h"
#include "skinnedsettings.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace
{
constexpr int kWidth = 130;
constexpr int kHeight = 26;
constexpr int kBlankDelayMs = 125;
} // namespace

TimeIndicator::TimeIndicator(QWidget* parent) : PixmapWidget(parent)
{
    m_pixmap = QPixmap(kWidth, kHeight);
    m_skin = Skin::instance();
    readSettings();
    m_needToShowTime = false;
    updateSkin();
    reset();
    connect(m_skin, &Skin::skinChanged, this, &TimeIndicator::updateSkin);
    m_timer = new QTimer(this);
    m_timer->setInterval(kBlankDelayMs);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &TimeIndicator::reset);
}

TimeIndicator::~TimeIndicator()
{
    writeSettings();
}

void TimeIndicator::display(int t)
{
    // Stored before the clamp below, so time() may return a negative value while the digits show
    // 00:00.
    m_time = t;
    m_pixmap.fill(Qt::transparent);
    t = std::max(t, 0);
    {
        QPainter painter(&m_pixmap);
        const int r = Skin::pixelRatio();
        // The hundreds of minutes are drawn only from 6000 seconds on: 6125 gives 1, 0, 2 and then
        // 0, 5, which reads 102:05.
        if (t > 5999)
            painter.drawPixmap(2 * r, 0, m_skin->getDigit(t / 6000 % 10));
        painter.drawPixmap(26 * r, 0, m_skin->getDigit(t / 600 % 10));
        painter.drawPixmap(52 * r, 0, m_skin->getDigit(t / 60 % 10));
        painter.drawPixmap(86 * r, 0, m_skin->getDigit(t % 60 / 10));
        painter.drawPixmap(112 * r, 0, m_skin->getDigit(t % 60 % 10));
    }
    setPixmap(m_pixmap.copy());
}

void TimeIndicator::setNeedToShowTime(bool show)
{
    m_needToShowTime = show;
    // Switching on cancels a pending blanking, so off and on again within 125 ms leaves the digits
    // standing. Drawing is left to the next display().
    if (show)
        m_timer->stop();
    else
        m_timer->start();
}

void TimeIndicator::setSongDuration(int seconds)
{
    m_songDuration = seconds;
}

void TimeIndicator::reset()
{
    m_pixmap.fill(Qt::transparent);
    setPixmap(m_pixmap.copy());
}

void TimeIndicator::updateSkin()
{
    m_pixmap = QPixmap(kWidth * Skin::pixelRatio(), kHeight * Skin::pixelRatio());
    // A new QPixmap has undefined content, so it is cleared before use.
    m_pixmap.fill(Qt::transparent);
    if (m_needToShowTime)
        display(m_time);
}

void TimeIndicator::mousePressEvent(QMouseEvent* event)
{
    if (m_needToShowTime && event->button() == Qt::LeftButton) {
        m_elapsed = !m_elapsed;
        display(m_time);
    }
    PixmapWidget::mousePressEvent(event);
}

void TimeIndicator::mouseReleaseEvent(QMouseEvent*) {}

void TimeIndicator::mouseMoveEvent(QMouseEvent*) {}

void TimeIndicator::readSettings()
{
    m_elapsed = SkinnedSettings::displayElapsed();
}

void TimeIndicator::writeSettings()
{
    SkinnedSettings::setDisplayElapsed(m_elapsed);
}
