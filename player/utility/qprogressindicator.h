#pragma once

// The busy spinner: 12 rounded spokes in the player's orange, fading round the
// circle and turning 30 degrees per tick while the animation runs.

#include <QColor>
#include <QSize>
#include <QWidget>

class QProgressIndicator : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int delay READ animationDelay WRITE setAnimationDelay)
    Q_PROPERTY(bool displayedWhenStopped READ isDisplayedWhenStopped WRITE setDisplayedWhenStopped)
    Q_PROPERTY(QColor color READ color WRITE setColor)
public:
    // The spoke geometry for a widget size: outer and inner radius, spoke
    // length, width and corner radius.
    struct SpokeGeometry {
        int outerRadius;
        int innerRadius;
        int length;
        int width;
        int corner;
    };
    static SpokeGeometry spokeGeometry(const QSize& size);
    // The colour of the spokes (their alpha fades round the circle).
    static QColor spokeColor() { return QColor(241, 181, 36); }

    explicit QProgressIndicator(QWidget* parent = nullptr);
    ~QProgressIndicator() override;

    int animationDelay() const { return m_delay; }
    bool isAnimated() const { return m_timerId != -1; }
    bool isDisplayedWhenStopped() const { return m_displayedWhenStopped; }
    const QColor& color() const { return m_color; }
    int angle() const { return m_angle; }

    QSize sizeHint() const override;
    int heightForWidth(int w) const override;

public slots:
    void startAnimation();
    void stopAnimation();
    void setAnimationDelay(int delay);
    void setDisplayedWhenStopped(bool state);
    void setColor(const QColor& color);

protected:
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_angle = 0;
    int m_timerId = -1;
    int m_delay = 40;
    bool m_displayedWhenStopped = false;
    QColor m_color = Qt::red;
};
