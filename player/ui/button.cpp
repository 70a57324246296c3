/*
 * Swaps two skin pictures as the left button is pressed, dragged and released, and emits clicked()
 * when the release falls inside. The press sets m_cursorin and the release clears it; without it
 * the move and release handlers do nothing.
 */
#include "button.h"

#include "skin.h"

#include <QMouseEvent>

Button::Button(QWidget* parent, uint normal, uint pressed, uint cursor)
    : PixmapWidget(parent), m_name_normal(normal), m_name_pressed(pressed), m_name_cursor(cursor)
{
    m_cursorin = false;
    m_skin = Skin::instance();
    setPixmap(m_skin->getButton(m_name_normal));
    setCursor(m_skin->getCursor(m_name_cursor));
    connect(m_skin, &Skin::skinChanged, this, &Button::updateSkin);
}

void Button::updateSkin()
{
    setPixmap(m_skin->getButton(m_name_normal));
    setCursor(m_skin->getCursor(m_name_cursor));
}

void Button::showPressed(bool on)
{
    setPixmap(m_skin->getButton(on ? m_name_pressed : m_name_normal));
}

void Button::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    showPressed(true);
    m_cursorin = true;
    PixmapWidget::mousePressEvent(event);
}

void Button::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_cursorin)
        return;
    // Dragging out shows the normal picture, dragging back in the pressed one.
    showPressed(rect().contains(event->pos()));
}

void Button::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_cursorin)
        return;
    m_cursorin = false;
    if (rect().contains(event->pos())) {
        // The picture is restored before the signal, so a slot calling showPressed() has the last
        // word.
        showPressed(false);
        emit clicked();
    }
}
