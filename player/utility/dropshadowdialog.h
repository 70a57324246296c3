#pragma once

// Frameless, translucent top-level base of the player's dialogs and the mini
// mode: a white panel inside a soft 10-pixel shadow, moved by a left drag
// anywhere on it. A derived dialog's paintEvent calls this one first, then
// paints its title band and content over the panel.

#include <QDialog>
#include <QPoint>
#include <QRegion>

class DropShadowDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DropShadowDialog(QWidget* parent = nullptr);
    ~DropShadowDialog() override;

    // Alpha of the shadow outline i pixels outside the panel (i = 0 .. 9).
    static int shadowAlpha(int i);
    // What a window without translucency keeps of it (its mask there): the
    // body the derived dialogs paint their skin band and content on, 6 pixels
    // in, without the outer shadow band.
    virtual QRegion paintedShape() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint m_dragOffset;
    bool m_leftPressed = false;
};
