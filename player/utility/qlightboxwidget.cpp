/*
 * Keeps a dark cover fitted to its parent by watching the parent's events. The filter raises the
 * cover when a child is added and refits it on a resize, while showEvent() fits a cover that was
 * hidden meanwhile.
 */
#include "qlightboxwidget.h"

#include <QChildEvent>
#include <QEvent>
#include <QPainter>

QLightBoxWidget::QLightBoxWidget(QWidget* parent, bool followTopLevel) : QWidget(parent)
{
    Q_ASSERT_X(parent, "QLightBoxWidget", "the covered widget must not be null");
    // Release builds skip the assertion; a cover without a parent then stays hidden and watches
    // nothing.
    if (!parent) {
        qWarning("QLightBoxWidget: no widget to cover");
        setVisible(false);
        return;
    }
    if (followTopLevel) {
        QWidget* top = parent;
        while (top->parentWidget())
            top = top->parentWidget();
        setParent(top);
    }
    parentWidget()->installEventFilter(this);
    setVisible(false);
}

QLightBoxWidget::~QLightBoxWidget() = default;

QPixmap QLightBoxWidget::snapshotParent()
{
    QWidget* covered = parentWidget();
    m_parentSnapshot = covered ? covered->grab(covered->rect()) : QPixmap();
    return m_parentSnapshot;
}

bool QLightBoxWidget::eventFilter(QObject* object, QEvent* event)
{
    QWidget* covered = parentWidget();
    if (covered && object == covered) {
        if (event->type() == QEvent::ChildAdded) {
            auto* childEvent = static_cast<QChildEvent*>(event);
            // Setting the parent again sends ChildAdded for the cover itself; without this test
            // the filter would call itself endlessly.
            if (childEvent->child() != this) {
                // Back on top of the children; changing the parent hides the cover.
                setParent(nullptr);
                setParent(covered);
            }
        } else if (event->type() == QEvent::Resize && isVisible()) {
            refit();
        }
    }
    return QWidget::eventFilter(object, event);
}

void QLightBoxWidget::paintEvent(QPaintEvent* event)
{
    {
        // The inner scope ends this painter before the base class handles the event.
        QPainter painter(this);
        painter.setBrush(QColor(0, 0, 0, 220));
        painter.drawRect(0, 0, width(), height());
    }
    QWidget::paintEvent(event);
}

void QLightBoxWidget::showEvent(QShowEvent* event)
{
    refit();
    QWidget::showEvent(event);
}

void QLightBoxWidget::refit()
{
    if (m_refitting || !parentWidget())
        return;
    // show() below triggers showEvent(), which calls refit() again; the flag ends that second call
    // at once.
    m_refitting = true;
    hide();
    resize(parentWidget()->size());
    show();
    m_refitting = false;
}
