/*
 * Supplies message boxes with their common widgets and background. makeBoxFrame() builds the rows
 * once, at construction, and paintBoxBackground() runs at each repaint; the 35-pixel title band of
 * the one has to match the row heights of the other.
 */
#include "boxframe.h"

#include "pushbutton.h"
#include "utilities.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

BoxFrame makeBoxFrame(QWidget* box)
{
    BoxFrame f;
    f.title = new QLabel(box);
    f.title->setFixedHeight(30);
    f.title->setStyleSheet(QStringLiteral("color:white;"));
    f.logo = new QLabel(box);
    f.logo->setPixmap(QPixmap(QStringLiteral(":/sysButton/logo_header")));
    f.logo->setFixedSize(16, 16);
    f.logo->setScaledContents(true);
    f.icon = new QLabel(box);
    f.icon->setFixedSize(45, 45);
    f.icon->setScaledContents(true);
    f.text = new QLabel(box);
    f.text->setWordWrap(true);
    f.close = new PushButton(box);
    f.close->setPicName(QStringLiteral(":/sysButton/close"));

    f.titleRow = new QHBoxLayout;
    f.titleRow->setSpacing(5);
    // With the 30-pixel title as the tallest item, the row ends at 1 + 30 + 20 = 51, which puts
    // the body 16 pixels below the top of the white area.
    f.titleRow->setContentsMargins(10, 0, 5, 20);
    f.titleRow->addWidget(f.logo, 0, Qt::AlignVCenter);
    f.titleRow->addWidget(f.title, 0, Qt::AlignVCenter);
    f.titleRow->addStretch();
    f.titleRow->addWidget(f.close, 0, Qt::AlignTop);

    f.bodyRow = new QHBoxLayout;
    f.bodyRow->setSpacing(10);
    f.bodyRow->setContentsMargins(15, 0, 15, 0);
    f.bodyRow->addWidget(f.icon);
    f.bodyRow->addWidget(f.text);

    // Passing the box installs the layout on it, so the box must not have one yet. The two rows
    // get their owner when they are added.
    f.layout = new QVBoxLayout(box);
    f.layout->setSpacing(0);
    f.layout->setContentsMargins(1, 1, 1, 1);
    f.layout->addLayout(f.titleRow);
    f.layout->addLayout(f.bodyRow);
    f.layout->addStretch();
    return f;
}

void paintBoxBackground(QWidget* box)
{
    QPainter painter(box);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPixmap(QRect(1, 1, box->width() - 2, box->height() - 2), QPixmap(defaultBigSkinPath()));
    // Painted over the picture, without a pen so that no outline widens it. In a box 215 high it
    // covers rows 35 to 213 and leaves the last row to the frame.
    painter.drawRect(QRect(1, 35, box->width() - 2, box->height() - 36));
}
