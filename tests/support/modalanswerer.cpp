/*
 * A 10 ms timer hands each newly seen pop-up or modal window to the callback once and records it.
 */
#include "modalanswerer.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

ModalAnswerer::ModalAnswerer(std::function<bool(QWidget*)> onOpen) : m_onOpen(std::move(onOpen))
{
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    m_timer.start(10);
}

std::function<bool(QWidget*)> ModalAnswerer::choosingMenuEntry(const QString& text)
{
    return [text](QWidget* w) {
        if (auto* menu = qobject_cast<QMenu*>(w)) {
            for (QAction* entry : menu->actions()) {
                if (entry->text() == text)
                    entry->trigger();
            }
        }
        return true;
    };
}

void ModalAnswerer::poll()
{
    QWidget* window = QApplication::activePopupWidget();
    if (!window)
        window = QApplication::activeModalWidget();
    if (!window || !window->isVisible())
        return;
    // Without this check, a window left open by its callback would be answered on every tick. A
    // QPointer entry turns null when its window dies, so a later window at a reused address still
    // counts as new.
    for (const QPointer<QWidget>& seen : m_seen) {
        if (seen == window)
            return;
    }
    m_seen << window;
    m_classes << QString::fromLatin1(window->metaObject()->className());
    const bool close = m_onOpen ? m_onOpen(window) : true;
    if (close && window->isVisible())
        window->close();
}
