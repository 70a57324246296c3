/*
 * Works out where a dragged window lands and which windows travel with it. m_windows, m_docked and
 * m_offsets are parallel lists, so an entry must be added or removed in all three at the same
 * index; the main window sits at index 0. updateDock() marks the windows that touch the main one,
 * directly or through a marked one, and records their offsets. move() relies on those marks and
 * offsets when the main window is dragged, so updateDock() has to run after a drag or resize ends.
 */
#include "dock.h"

#include <QAction>
#include <QApplication>
#include <QDesktopWidget>
#include <QWidget>

#include <cstdlib>

namespace
{
constexpr int kSnapDistance = 12;

Dock* dockInstance = nullptr;

QRect frameOf(QWidget* w)
{
    return QRect(w->pos(), w->size());
}
} // namespace

Dock::Dock(QObject* parent) : QObject(parent)
{
    dockInstance = this;
}

Dock::~Dock()
{
    // A Dock constructed later takes over the pointer, and the end of an older one must not clear
    // it.
    if (dockInstance == this)
        dockInstance = nullptr;
}

Dock* Dock::instance()
{
    // The constructor stores the new object in dockInstance, so the result of new needs no
    // assignment here.
    if (!dockInstance)
        new Dock(nullptr);
    return dockInstance;
}

void Dock::track(QWidget* w)
{
    // A window may be registered again through setMainWidget(); the unique connection keeps
    // forgetWindow() from being called twice for it.
    connect(w, &QObject::destroyed, this, &Dock::forgetWindow, Qt::UniqueConnection);
}

void Dock::forgetWindow(QObject* window)
{
    // Walking backwards keeps the indexes still to be visited valid after a removal. The window is
    // already being destroyed, so its address is compared and nothing is called on it.
    for (int i = m_windows.size() - 1; i >= 0; --i) {
        if (m_windows.at(i) != window)
            continue;
        m_windows.removeAt(i);
        m_docked.removeAt(i);
        if (i < m_offsets.size())
            m_offsets.removeAt(i);
    }
    // The next window in the list takes over as the main one, or null if none is left.
    if (m_mainWidget == window)
        m_mainWidget = m_windows.value(0, nullptr);
}

void Dock::setMainWidget(QWidget* w)
{
    // A window that was registered before (the main window again after the mini
    // bar) moves to the front instead of being listed twice.
    const int known = m_windows.indexOf(w);
    if (known >= 0) {
        m_windows.removeAt(known);
        m_docked.removeAt(known);
        if (known < m_offsets.size())
            m_offsets.removeAt(known);
    }
    track(w);
    m_mainWidget = w;
    m_windows.prepend(w);
    m_docked.prepend(false);
    m_offsets.prepend(QPoint());
}

void Dock::addWindow(QWidget* w)
{
    track(w);
    m_windows.append(w);
    m_docked.append(false);
    m_offsets.append(QPoint());
    // This hands over the actions the main window has at this moment; ones created later reach the
    // windows through shareActions().
    if (m_mainWidget)
        w->addActions(m_mainWidget->actions());
}

void Dock::shareActions(QList<QAction*> actions)
{
    // qFatal() ends the program, so setMainWidget() must come first.
    if (!m_mainWidget)
        qFatal("Dock: main widget is null");
    for (QWidget* w : qAsConst(m_windows))
        w->addActions(actions);
}

bool Dock::isDocked(QWidget* w) const
{
    const int i = m_windows.indexOf(w);
    return i >= 0 && m_docked.at(i);
}

QPoint Dock::snapToDesktop(QPoint pos, QWidget* m)
{
    const QRect r = QApplication::desktop()->availableGeometry(m);
    return snapToDesktop(pos, m->size(), r);
}

QPoint Dock::snapToDesktop(QPoint pos, const QSize& size, const QRect& r)
{
    if (std::abs(pos.x() - r.x()) <= kSnapDistance)
        pos.rx() = r.x();
    if (std::abs(pos.y() - r.y()) <= kSnapDistance)
        pos.ry() = r.y();
    // The right and bottom edges are tested after the left and top ones and win if both are near.
    // With an area 1920 wide starting at 0 and a window 275 wide, x = 1650 ends 5 pixels past the
    // edge and becomes 1645.
    if (std::abs(pos.x() + size.width() - r.width() - r.x()) <= kSnapDistance)
        pos.rx() = r.x() + r.width() - size.width();
    if (std::abs(pos.y() + size.height() - r.height() - r.y()) <= kSnapDistance)
        pos.ry() = r.y() + r.height() - size.height();
    return pos;
}

QPoint Dock::snapToWindow(QPoint pos, QWidget* m, QWidget* s)
{
    return snapToWindow(pos, m->size(), frameOf(s));
}

QPoint Dock::snapToWindow(QPoint pos, const QSize& m, const QRect& s)
{
    const int mw = m.width();
    const int mh = m.height();
    // m above s
    {
        // Each of the four blocks works on the position the one before it left. Take s at (100,
        // 300) and m at (108, 178), both 275 by 116: dx is 8 and dy is 6, so x lines up at 100 and
        // y becomes 300 - 116 = 184.
        const int dx = pos.x() - s.x();
        const int dy = std::abs(pos.y() + mh - s.y());
        if (dx >= -kSnapDistance && dx <= kSnapDistance && dy <= kSnapDistance)
            pos.rx() = s.x();
        // The two windows must share at least one pixel column, otherwise a window far off to the
        // side would be pulled to the same height.
        if (dy <= kSnapDistance && dx > -mw && dx < s.width())
            pos.ry() = s.y() - mh;
        const int dx2 = std::abs(pos.x() + mw - s.x() - s.width());
        if (dx2 <= kSnapDistance && dy <= kSnapDistance)
            pos.rx() = s.x() + s.width() - mw;
    }
    // m below s
    {
        const int dx = pos.x() - s.x();
        const int dy = std::abs(pos.y() - s.y() - s.height());
        if (dx >= -kSnapDistance && dx <= kSnapDistance && dy <= kSnapDistance)
            pos.rx() = s.x();
        if (dy <= kSnapDistance && dx > -mw && dx < s.width())
            pos.ry() = s.y() + s.height();
        const int dx2 = std::abs(pos.x() + mw - s.x() - s.width());
        if (dx2 <= kSnapDistance && dy <= kSnapDistance)
            pos.rx() = s.x() + s.width() - mw;
    }
    // m left of s
    {
        const int dx = std::abs(pos.x() + mw - s.x());
        const int dy = pos.y() - s.y();
        if (dx <= kSnapDistance && dy >= -kSnapDistance && dy <= kSnapDistance)
            pos.ry() = s.y();
        if (dx <= kSnapDistance && dy > -mh && dy < s.height())
            pos.rx() = s.x() - mw;
        const int dy2 = std::abs(pos.y() + mh - s.y() - s.height());
        if (dx <= kSnapDistance && dy2 <= kSnapDistance)
            pos.ry() = s.y() + s.height() - mh;
    }
    // m right of s
    {
        const int dx = std::abs(pos.x() - s.x() - s.width());
        const int dy = pos.y() - s.y();
        if (dx <= kSnapDistance && dy >= -kSnapDistance && dy <= kSnapDistance)
            pos.ry() = s.y();
        if (dx <= kSnapDistance && dy > -mh && dy < s.height())
            pos.rx() = s.x() + s.width();
        const int dy2 = std::abs(pos.y() + mh - s.y() - s.height());
        if (dx <= kSnapDistance && dy2 <= kSnapDistance)
            pos.ry() = s.y() + s.height() - mh;
    }
    return pos;
}

bool Dock::isAttached(QWidget* a, QWidget* b)
{
    return isAttached(frameOf(a), frameOf(b));
}

bool Dock::isAttached(const QRect& a, const QRect& b)
{
    const int dx = a.x() - b.x();
    const int dy = a.y() - b.y();
    // Strict comparisons: windows that meet only at a corner share no column or row and do not
    // count as attached.
    const bool overlapX = dx > -a.width() && dx < b.width();
    const bool overlapY = dy > -a.height() && dy < b.height();
    if (std::abs(a.y() + a.height() - b.y()) <= 1 && overlapX)
        return true;
    if (std::abs(a.y() - b.y() - b.height()) <= 1 && overlapX)
        return true;
    if (std::abs(a.x() + a.width() - b.x()) <= 1 && overlapY)
        return true;
    if (std::abs(a.x() - b.x() - b.width()) <= 1 && overlapY)
        return true;
    return false;
}

bool Dock::isBelow(QWidget* w, QWidget* window, int dy)
{
    const int dx = w->x() - window->x();
    // By now w has already grown or moved by dy, so subtracting dy gives its old bottom edge. If w
    // at y = 100 grew from 14 to 116, dy is 102 and a window at y = 114 is found.
    return std::abs(w->y() + w->height() - dy - window->y()) <= 1 && dx > -w->width() && dx < window->width();
}

void Dock::move(QWidget* w, QPoint pos)
{
    if (w == m_mainWidget && w) {
        const int n = m_windows.size();
        for (int i = 1; i < n; ++i) {
            QWidget* wi = m_windows.at(i);
            if (!m_docked.at(i)) {
                if (wi->isVisible())
                    pos = snapToWindow(pos, w, wi);
            } else {
                // A docked window can be the one that snaps: its target is the main position plus
                // its offset, and after the snap the offset is taken off again to get the main
                // position. With an offset of (0, 116), a pull of 4 pixels to the right shifts the
                // main window by 4 too.
                QPoint p = pos + m_offsets.value(i);
                for (int j = 1; j < n; ++j) {
                    QWidget* wj = m_windows.at(j);
                    if (!m_docked.at(j) && wj->isVisible()) {
                        p = snapToWindow(p, wi, wj);
                        pos = p - m_offsets.value(i);
                    }
                }
            }
        }
        pos = snapToDesktop(pos, w);
        for (int i = 1; i < n; ++i) {
            if (!m_docked.at(i))
                continue;
            QWidget* wi = m_windows.at(i);
            const QPoint p = snapToDesktop(pos + m_offsets.value(i), wi);
            wi->move(p);
            pos = p - m_offsets.value(i);
        }
        // The main window moves last, because each docked window that meets a screen edge may
        // still change pos.
        w->move(pos);
        return;
    }

    for (int i = 0; i < m_windows.size(); ++i) {
        // Dragging any other window drops all docked marks, not just its own, until updateDock()
        // sets them again.
        m_docked[i] = false;
        QWidget* wi = m_windows.at(i);
        if (wi != w && wi->isVisible()) {
            pos = snapToWindow(pos, w, wi);
            pos = snapToDesktop(pos, w);
        }
    }
    w->move(pos);
}

void Dock::updateDock()
{
    const int n = m_windows.size();
    if (n == 0)
        return;
    QWidget* main = m_windows.at(0);
    for (int i = 1; i < n; ++i)
        m_docked[i] = isAttached(main, m_windows.at(i));
    // Docking spreads from marked windows to their neighbours: if A touches the main window and B
    // touches only A, B is marked through A.
    for (int i = 1; i < n; ++i) {
        if (!m_docked.at(i))
            continue;
        for (int j = 1; j < n; ++j) {
            if (!m_docked.at(j))
                m_docked[j] = isAttached(m_windows.at(i), m_windows.at(j));
        }
    }
    recordOffsets();
}

void Dock::recordOffsets()
{
    m_offsets.clear();
    if (m_windows.isEmpty())
        return;
    const QPoint origin = m_windows.at(0)->pos();
    m_offsets.append(QPoint(0, 0));
    for (int i = 1; i < m_windows.size(); ++i)
        m_offsets.append(m_windows.at(i)->pos() - origin);
}

void Dock::shiftBelow(QWidget* w, int dy)
{
    // Listing w itself as moved keeps it from being pushed by its own neighbours.
    QList<QWidget*> moved{w};
    shiftBelow(w, dy, moved);
}

void Dock::shiftBelow(QWidget* w, int dy, QList<QWidget*>& moved)
{
    for (QWidget* other : qAsConst(m_windows)) {
        // A window moves once, so windows only a pixel high cannot chase each other.
        if (moved.contains(other) || !isBelow(w, other, dy))
            continue;
        // The move has to come before the recursion, since isBelow() expects a window that has
        // already shifted by dy.
        other->move(other->x(), other->y() + dy);
        moved.append(other);
        shiftBelow(other, dy, moved);
    }
}
