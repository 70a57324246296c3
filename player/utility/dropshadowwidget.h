#pragma once

// Frameless, translucent top-level base of the main window and the message
// boxes: a one-pixel black frame, moved by a left drag anywhere on it, and a
// left double-click that maximises the window to the primary screen's
// available area (and back) while the main window is in its expanded view.

#include <QDialog>
#include <QPoint>
#include <QRect>

// The main window's view mode: 1 expanded (initial), 2 shrunk, 3 mini. Written
// by the main window's view slots; the double-click here reads it.
extern int viewMode;

class DropShadowWidget : public QDialog
{
    Q_OBJECT
public:
    explicit DropShadowWidget(QWidget* parent = nullptr);
    ~DropShadowWidget() override;

    // The double-click action: in the expanded view, maximise to the primary
    // screen's available geometry, or restore the geometry kept from before.
    void toggleMaximized();
    // Whether this window is maximised by toggleMaximized(); each window keeps
    // its own state.
    bool isWindowMaximized() const { return m_maximized; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint m_dragOffset;
    bool m_leftPressed = false;
    QRect m_restoreGeometry;
    bool m_maximized = false;
};
