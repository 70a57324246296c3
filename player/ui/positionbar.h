/*
 * Declares a seek bar that keeps its value, its range and the slider's pixel offset together, the
 * offset being worked out again at each draw while the range is not empty. Callers set values
 * through the slots and hear of the user's drags through the signals.
 */
#pragma once

#include "pixmapwidget.h"

class Skin;

// A seek bar drawn from the skin's seek-bar picture and its slider pictures.
class PositionBar : public PixmapWidget
{
    Q_OBJECT
public:
    explicit PositionBar(QWidget* parent = nullptr);

    qint64 sliderX() const { return m_pos; }
    bool isMoving() const { return m_moving; }

signals:
    // Sent only for changes made with the mouse; setValue() emits nothing.
    void sliderMoved(qint64 value);
    void sliderPressed();
    void sliderReleased();

public slots:
    void setValue(qint64 value);
    qint64 value() const { return m_value; }
    void setMaximum(qint64 max);
    qint64 maximum() const { return m_max; }
    void updateSkin();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void draw(bool pressed = true);
    qint64 convert(qint64 x) const;
    // The width the slider travels over; never below 1.
    qint64 trackWidth() const;

    Skin* m_skin = nullptr;
    bool m_moving = false;
    // Distance from the slider's left edge to the grab point, kept through the drag.
    qint64 m_press_pos = 0;
    qint64 m_max = 0;
    qint64 m_min = 0;
    qint64 m_pos = 0;
    qint64 m_value = 0;
    qint64 m_old = 0;
    QPixmap m_pixmap;
};
