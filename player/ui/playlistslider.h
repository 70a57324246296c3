#pragma once

#include <QWidget>

class Skin;

// The narrow scroll slider beside a painted list: a skin knob for a value
// between 0 and a maximum. Reports a dragged value with sliderMoved(int) and
// takes the list's position with setPos(int,int).
class PlayListSlider : public QWidget
{
    Q_OBJECT
public:
    explicit PlayListSlider(QWidget* parent = nullptr);

    int value() const { return m_value; }
    int maximum() const { return m_max; }
    int knobTop() const { return m_knobTop; }

    // The value at a knob offset p (0 <= p <= height - 18). A slider no taller
    // than the knob has no track: every offset gives the minimum.
    int valueAt(int p) const;

signals:
    void sliderMoved(int value);

public slots:
    void setPos(int pos, int max);
    void updateSkin();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    int track() const; // height - 18, the knob's range
    void report(int value);

    Skin* m_skin = nullptr;
    bool m_hasReported = false;
    int m_lastReported = 0;
    bool m_dragging = false;
    bool m_pressed = false;
    int m_grabOffset = 0;
    int m_min = 0;
    int m_max = 0;
    int m_value = 0;
    int m_knobTop = 0;
};
