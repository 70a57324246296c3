/*
 * Declares a picture button that is described by two picture ids and a cursor id.
 */
#pragma once

#include "pixmapwidget.h"

class Skin;

// A push button drawn from a pair of the skin's button pictures.
class Button : public PixmapWidget
{
    Q_OBJECT
public:
    Button(QWidget* parent, uint normal, uint pressed, uint cursor);

    void showPressed(bool on);
    // Stays true while a held pointer is outside the button.
    bool isPressedDown() const { return m_cursorin; }

signals:
    void clicked();

public slots:
    void updateSkin();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    Skin* m_skin = nullptr;
    // Ids are kept so that updateSkin() can fetch the pictures again.
    uint m_name_normal = 0;
    uint m_name_pressed = 0;
    uint m_name_cursor = 0;
    bool m_cursorin = false;
};
