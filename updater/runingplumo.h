#pragma once

#include <QMainWindow>
#include <QPoint>

class QPixmap;
class Ui_RuningPlumo;

// Shown instead of the update when the player still runs: it asks the user to
// close the player. "重试" starts the update (without looking at the process
// list again); "确定" and the close button end the updater.
class runingPlumo : public QMainWindow
{
    Q_OBJECT
public:
    explicit runingPlumo(QWidget* parent = nullptr);
    ~runingPlumo() override;

signals:
    void signal_retry();

public slots:
    void retry();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Ui_RuningPlumo* m_form = nullptr;
    QPixmap* m_background = nullptr;
    QPoint m_windowPosAtPress;
    QPoint m_pressPos;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
