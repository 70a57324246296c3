#include "mainlefttopwidget.h"

MainLeftTopWidget::MainLeftTopWidget(QWidget* parent) : QWidget(parent)
{
    setFixedSize(352, 252);
}

void MainLeftTopWidget::updatePlayModeToolTip() {}
