/*
 * Finds out whether translucent windows show their alpha and masks windows to suit. A ShapeKeeper,
 * an event filter owned by its window, puts that question at each show and resize and then sets or
 * clears the mask. The answer is cached in g_detected and asked anew after a show; a value forced
 * by a test goes ahead of the cache. These values and the X connection are plain statics without a
 * lock, so calls must not overlap on several threads.
 */
#include "windowtranslucency.h"

#include <QBitmap>
#include <QByteArray>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstdlib>

#ifdef PLUMO_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace
{
int g_forced = -1;
int g_detected = -1; // -1 not yet asked

#ifdef PLUMO_HAVE_XCB
// A compositing manager owns the selection "_NET_WM_CM_S<screen>". The
// connection and the selection's atom are made once and kept (a connection
// that broke is made again at the next question).
bool x11CompositorRunning()
{
    static xcb_connection_t* c = nullptr;
    static xcb_atom_t selection = XCB_NONE;
    // An xcb connection never recovers from an error, so it is given up and the block below makes
    // a new one, with a new atom.
    if (c && xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        c = nullptr;
    }
    if (!c) {
        int screen = 0;
        // xcb_connect() returns an object even when it fails, which still has to be released with
        // xcb_disconnect(). It also fills in the screen number: screen 1 gives the name
        // "_NET_WM_CM_S1".
        c = xcb_connect(nullptr, &screen);
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            c = nullptr;
            return false;
        }
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
        // The 0 (only_if_exists) has the server create the atom when it is new, so the kept atom
        // also serves for a manager that starts later.
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, quint16(name.size()), name.constData()), nullptr);
        selection = atom ? atom->atom : XCB_NONE;
        free(atom);
    }
    if (selection == XCB_NONE)
        return false;
    bool running = false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    if (owner) {
        running = owner->owner != XCB_NONE;
        free(owner);
    }
    return running;
}
#endif

// Sets or clears the mask of the window it filters when it is shown or resized.
class ShapeKeeper : public QObject
{
public:
    ShapeKeeper(QWidget* window, std::function<QRegion()> shape)
        : QObject(window), m_window(window), m_shape(std::move(shape))
    {
        // A window that is already visible has had its Show event, so its mask is set here at
        // once.
        window->installEventFilter(this);
        if (window->isVisible())
            apply(true);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A resize uses the cached answer, which spares a round trip to the X server for each step
        // of a drag.
        if (watched == m_window && (event->type() == QEvent::Show || event->type() == QEvent::Resize))
            apply(event->type() == QEvent::Show);
        return QObject::eventFilter(watched, event);
    }

private:
    void apply(bool askAgain)
    {
        if (askAgain && g_forced < 0)
            g_detected = -1; // a compositing manager may have started or stopped since
        if (translucentWindowsShown())
            m_window->clearMask();
        else
            m_window->setMask(m_shape());
    }

    QWidget* m_window;
    std::function<QRegion()> m_shape;
};
} // namespace

bool translucentWindowsShown()
{
    if (g_forced >= 0)
        return g_forced == 1;
    if (g_detected < 0) {
        bool shown = true;
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
#ifdef PLUMO_HAVE_XCB
            shown = x11CompositorRunning();
#else
            shown = false;
#endif
        }
        g_detected = shown ? 1 : 0;
    }
    return g_detected == 1;
}

void setTranslucentWindowsShownForTest(int state)
{
    g_forced = state;
}

void keepWindowShape(QWidget* window, std::function<QRegion()> shape)
{
    // The window owns the keeper as its child. A second call for the same window adds another
    // keeper and does not replace the first.
    new ShapeKeeper(window, std::move(shape));
}

void keepPictureWindowShape(QWidget* window, const QString& picture)
{
    // Runs at each request, so it uses the window's current size: 300 x 200 gives a target of 298
    // x 198 at (1, 1).
    keepWindowShape(window, [window, picture] {
        return opaqueRegion(QPixmap(picture), QRect(1, 1, window->width() - 2, window->height() - 2));
    });
}

QRegion opaqueRegion(const QPixmap& picture, const QRect& target)
{
    if (picture.isNull() || target.isEmpty())
        return QRegion(target);
    const QImage scaled =
        picture.toImage().scaled(target.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!scaled.hasAlphaChannel())
        return QRegion(target);
    // The mask's region starts at (0, 0), so it is moved to the target's corner.
    return QRegion(QBitmap::fromImage(scaled.createAlphaMask())).translated(target.topLeft());
}
