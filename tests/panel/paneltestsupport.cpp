/*
 * Forwards a left column's transport calls to the shared player, and polls for popups and modal
 * dialogs so that each is answered once.
 */
#include "paneltestsupport.h"

#include "mediaplayer.h"
#include "soundcore.h"

#include <QApplication>

void TestLeftColumn::play()
{
    ++playCalls;
    SoundCore* core = SoundCore::instance();
    // While buffering, the call is counted but changes nothing.
    if (core->state() == Plumo::Buffering)
        return;
    if (core->state() == Plumo::Playing) {
        core->pause();
        return;
    }
    MediaPlayer::instance()->play(-1);
}

void TestLeftColumn::previous()
{
    MediaPlayer::instance()->previous();
}

void TestLeftColumn::next()
{
    MediaPlayer::instance()->next();
}

ModalAnswerer::ModalAnswerer(std::function<bool(QWidget*)> onOpen) : m_onOpen(std::move(onOpen))
{
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    // Timers keep firing in a modal dialog's nested event loop, so poll() runs even while exec()
    // blocks the caller.
    m_timer.start(10);
}

void ModalAnswerer::poll()
{
    QWidget* window = QApplication::activePopupWidget();
    if (!window)
        window = QApplication::activeModalWidget();
    if (!window || !window->isVisible())
        return;
    // A destroyed window's QPointer turns null, so a new window reusing its address still counts
    // as unseen.
    for (const QPointer<QWidget>& seen : m_seen) {
        if (seen == window)
            return;
    }
    // Recorded before the callback, which may spin an event loop and re-enter poll().
    m_seen << window;
    m_classes << QString::fromLatin1(window->metaObject()->className());
    const bool close = m_onOpen ? m_onOpen(window) : true;
    if (close && window->isVisible())
        window->close();
}
