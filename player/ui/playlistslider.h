#pragma once

#include <QWidget>

// Stand-in for the painted scroll slider until the real one lands.
class PlayListSlider : public QWidget
{
    Q_OBJECT
public:
    explicit PlayListSlider(QWidget* parent);

signals:
    void sliderMoved(int);

public slots:
    void setPos(int, int) {}
};
