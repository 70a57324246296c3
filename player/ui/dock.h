#pragma once

#include <QList>
#include <QObject>
#include <QPoint>

class QAction;
class QWidget;

// Magnetic top-level windows: a dragged window is pulled onto the edges of the
// other visible registered windows and of the screen's available area; windows
// that touch the main window travel with it. One per process.
class Dock : public QObject
{
    Q_OBJECT
public:
    explicit Dock(QObject* parent = nullptr);
    ~Dock() override;

    static Dock* instance();

    void setMainWidget(QWidget* w);
    void addWindow(QWidget* w);
    void shareActions(QList<QAction*> actions);
    void move(QWidget* w, QPoint pos);
    void updateDock();
    void shiftBelow(QWidget* w, int dy);

    // The snapping rules, public for the windows that drag themselves.
    static QPoint snapToDesktop(QPoint pos, QWidget* m);
    static QPoint snapToDesktop(QPoint pos, const QSize& size, const QRect& available);
    static QPoint snapToWindow(QPoint pos, QWidget* m, QWidget* s);
    static QPoint snapToWindow(QPoint pos, const QSize& m, const QRect& s);
    static bool isAttached(QWidget* a, QWidget* b);
    static bool isAttached(const QRect& a, const QRect& b);
    static bool isBelow(QWidget* w, QWidget* window, int dy);

    QWidget* mainWidget() const { return m_mainWidget; }
    QList<QWidget*> windows() const { return m_windows; }
    bool isDocked(QWidget* w) const;

private slots:
    // A registered window that is destroyed leaves the set.
    void forgetWindow(QObject* window);

private:
    void track(QWidget* w);
    void recordOffsets();
    void shiftBelow(QWidget* w, int dy, QList<QWidget*>& moved);

    QWidget* m_mainWidget = nullptr;
    QList<QWidget*> m_windows;
    QList<bool> m_docked;
    QList<QPoint> m_offsets;
};
