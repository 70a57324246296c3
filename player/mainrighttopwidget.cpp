#include "mainrighttopwidget.h"

#include "mainrightwidget.h"

MainRightTopWidget::MainRightTopWidget(MainRightWidget* parent) : QWidget(parent)
{
    setFixedHeight(35);
    resize(609, 35);
}

void MainRightTopWidget::showLoggedIn(QString) {}
void MainRightTopWidget::showLoggedOut() {}
void MainRightTopWidget::setting(int, int) {}
