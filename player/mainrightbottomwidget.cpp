/*
 * Builds a band of two corner pictures with four picture buttons between them, and hands the
 * clicks on to the right column. All the work is done at construction: the pieces are made,
 * connected and laid out, then the middle picture becomes the background. The widget opens no page
 * itself and keeps no state beyond its pieces.
 */
#include "mainrightbottomwidget.h"

#include "mainrightwidget.h"
#include "pushbutton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPixmap>

MainRightBottomWidget::MainRightBottomWidget(QWidget* parent) : QWidget(parent)
{
    const QPixmap left(QStringLiteral(":/sysButton/bottom_left"));
    const QPixmap right(QStringLiteral(":/sysButton/bottom_right"));
    m_leftCorner = new QLabel;
    m_leftCorner->setPixmap(left);
    m_leftCorner->setFixedSize(left.size());
    m_rightCorner = new QLabel;
    m_rightCorner->setPixmap(right);
    m_rightCorner->setFixedSize(right.size());

    m_comment = new PushButton;
    m_newGuide = new PushButton;
    m_iphone = new PushButton;
    m_android = new PushButton;
    m_comment->setPicName(QStringLiteral(":/sysButton/comment_button"));
    m_newGuide->setPicName(QStringLiteral(":/sysButton/newguide_button"));
    m_iphone->setPicName(QStringLiteral(":/sysButton/iphone_button"));
    m_android->setPicName(QStringLiteral(":/sysButton/android_button"));

    // The clicks are connected only when the parent is a MainRightWidget. Under another parent, or
    // none, the buttons still appear, but nothing here answers them.
    if (auto* column = qobject_cast<MainRightWidget*>(parent)) {
        connect(m_comment, &QPushButton::clicked, column, &MainRightWidget::slot_Comment_Button);
        connect(m_newGuide, &QPushButton::clicked, column, &MainRightWidget::slot_Newguide_Button);
        connect(m_iphone, &QPushButton::clicked, column, &MainRightWidget::slot_Iphone_Button);
        connect(m_android, &QPushButton::clicked, column, &MainRightWidget::slot_Android_Button);
    }

    auto* inner = new QHBoxLayout;
    inner->addWidget(m_android, 0, Qt::AlignTop);
    inner->addSpacing(10);
    inner->addWidget(m_iphone, 0, Qt::AlignTop);
    inner->addStretch();
    inner->addWidget(m_newGuide, 0, Qt::AlignTop);
    inner->addSpacing(10);
    inner->addWidget(m_comment, 0, Qt::AlignTop);
    inner->setContentsMargins(0, 7, 0, 0);

    auto* outer = new QHBoxLayout;
    outer->addWidget(m_leftCorner, 0, Qt::AlignTop);
    outer->addLayout(inner, 0);
    outer->addWidget(m_rightCorner, 0, Qt::AlignTop);
    outer->setContentsMargins(0, 0, 0, 0);

    resize(609, 28);
    setLayout(outer);

    setAutoFillBackground(true);
    QPalette palette;
    // The picture is scaled once, to the 609 by 28 pixels set above, so the resize has to come
    // first. A later resize leaves the brush as it is, and a larger strip repeats the picture.
    palette.setBrush(QPalette::Window,
                     QBrush(QPixmap(QStringLiteral(":/sysButton/bottom_middle"))
                                .scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    setPalette(palette);
}
