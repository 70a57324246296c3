/*
 * Tracks the mouse in m_state and paints the picture that belongs to that state. The mouse
 * handlers do not call the base class, so this code emits clicked() itself and QPushButton's own
 * pressed state stays unused.
 */
#include "pushbutton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

PushButton::PushButton(QWidget* parent) : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
}

PushButton::~PushButton() = default;

void PushButton::setPicName(const QString& name)
{
    m_picName = name;
    QPixmap pixmap;
    pixmap.load(name);
    // A name that cannot be loaded gives a 0 x 0 pixmap, which shrinks the button to nothing.
    setFixedSize(pixmap.size());
    update(); // a new picture shows at once, not at the next hover
}

void PushButton::setSelected(bool selected)
{
    m_selected = selected;
    if (!selected)
        m_state = Normal;
    update();
}

QString PushButton::pictureForState(int state) const
{
    switch (state) {
    case Hover:
        return m_picName + QLatin1String("_hover");
    case Pressed:
        return m_picName + QLatin1String("_pressed");
    case Selected:
        return m_picName + QLatin1String("_selected");
    default:
        return m_picName;
    }
}

void PushButton::enterEvent(QEvent*)
{
    m_state = Hover;
    update();
}

void PushButton::leaveEvent(QEvent*)
{
    m_state = Normal;
    update();
}

void PushButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_leftPressed = true;
    m_state = Pressed;
    update();
}

void PushButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_leftPressed || !rect().contains(event->pos()))
        return;
    m_leftPressed = false;
    m_state = m_selected ? Selected : Hover;
    update();
    // Emitted last, so a connected slot already sees the new state.
    emit clicked(false);
}

void PushButton::paintEvent(QPaintEvent*)
{
    // Applied at each paint, so hover and press changes never show on a selected button.
    if (m_selected)
        m_state = Selected;
    QPixmap pixmap;
    if (!pixmap.load(pictureForState(m_state)))
        return;
    QPainter painter(this);
    painter.drawPixmap(rect(), pixmap);
}
