#include "playlistslider.h"

PlayListSlider::PlayListSlider(QWidget* parent) : QWidget(parent) {}
