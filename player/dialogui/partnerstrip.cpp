#include "partnerstrip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

QWidget* buildPartnerStrip(QPushButton** qqButton)
{
    auto* strip = new QWidget;
    strip->setFixedSize(400, 42);
    strip->setStyleSheet(QStringLiteral("background-color:#c4d5e5"));
    auto* button = new QPushButton;
    button->setFixedSize(120, 27);
    button->setStyleSheet(
        QStringLiteral("background-image:url(:/dialogui/qqlogin);background-repeat:none; border:none;"));
    button->setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout;
    layout->addStretch();
    layout->addWidget(new QLabel(QStringLiteral("使用合作网站登录：")), 0, Qt::AlignHCenter);
    layout->addSpacing(5);
    layout->addWidget(button, 0, Qt::AlignHCenter);
    layout->addStretch();
    strip->setLayout(layout);
    *qqButton = button;
    return strip;
}
