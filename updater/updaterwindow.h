#pragma once

#include <QMainWindow>
#include <QPoint>

class QPixmap;

// Base of the updater's two frameless windows: a background picture that gives
// the window its size and shape, and a left drag anywhere on it that moves the
// window.
class UpdaterWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit UpdaterWindow(QWidget* parent = nullptr);
    ~UpdaterWindow() override;

protected:
    // Loads the background from the resources and sizes and masks the window to it.
    void setBackground(const QString& resource);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap* m_background = nullptr;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
