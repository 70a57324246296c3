/*
 * Draws a busy spinner whose turning is driven by a widget timer. Each timer event advances the
 * angle by one spoke and asks for a repaint, and painting derives the spokes from that angle and
 * the current widget size. The timer id doubles as the running state, with -1 for stopped, so code
 * that starts or kills the timer must keep it in step.
 */
#include "qprogressindicator.h"

#include <QPainter>

QProgressIndicator::QProgressIndicator(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

QProgressIndicator::~QProgressIndicator() = default;

void QProgressIndicator::startAnimation()
{
    // A call while already running sends the turn back to 0 but keeps the existing timer.
    m_angle = 0;
    if (m_timerId == -1)
        m_timerId = startTimer(m_delay);
}

void QProgressIndicator::stopAnimation()
{
    if (m_timerId != -1)
        killTimer(m_timerId);
    m_timerId = -1;
    update();
}

void QProgressIndicator::setAnimationDelay(int delay)
{
    // A started timer keeps its interval, so a running one is killed and started again with the
    // new delay; a stopped spinner stays stopped.
    const bool running = m_timerId != -1;
    if (running)
        killTimer(m_timerId);
    m_delay = delay;
    m_timerId = running ? startTimer(m_delay) : -1;
}

void QProgressIndicator::setDisplayedWhenStopped(bool state)
{
    m_displayedWhenStopped = state;
    update();
}

void QProgressIndicator::setColor(const QColor& color)
{
    m_color = color;
    update();
}

QSize QProgressIndicator::sizeHint() const
{
    return QSize(20, 20);
}

int QProgressIndicator::heightForWidth(int w) const
{
    return w;
}

void QProgressIndicator::timerEvent(QTimerEvent*)
{
    m_angle = (m_angle + 30) % 360;
    update();
}

QProgressIndicator::SpokeGeometry QProgressIndicator::spokeGeometry(const QSize& size)
{
    // The shorter side sets the scale. For 20x20: outer int(9.5) = 9, inner int(3.61) = 3, length
    // 6, width int(2.1) = 2, corner 1.
    const int s = qMin(size.width(), size.height());
    SpokeGeometry g;
    g.outerRadius = int((s - 1) * 0.5);
    g.innerRadius = int((s - 1) * 0.5 * 0.38);
    g.length = g.outerRadius - g.innerRadius;
    g.width = s > 32 ? int(g.length * 0.23) : int(g.length * 0.35);
    g.corner = int(g.width / 2);
    return g;
}

void QProgressIndicator::paintEvent(QPaintEvent*)
{
    if (!m_displayedWhenStopped && !isAnimated())
        return;
    const SpokeGeometry g = spokeGeometry(size());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QPoint centre((width() - 1) / 2, (height() - 1) / 2);
    for (int i = 0; i < 12; ++i) {
        QColor color = spokeColor();
        color.setAlphaF(1.0 - (i / 12.0));
        p.setBrush(color);
        p.save();
        p.translate(centre);
        // Spoke 0 is opaque and leads at m_angle; each later one lies 30 degrees behind it and is
        // 1/12 fainter, which makes the tail.
        p.rotate(m_angle - i * 30.0);
        p.drawRoundedRect(QRect(int(-g.width * 0.5), -(g.innerRadius + g.length), g.width, g.length),
                          g.corner, g.corner, Qt::AbsoluteSize);
        p.restore();
    }
}
