#include "windowtranslucency.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>

#include <cstdlib>

#ifdef PLUMO_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace
{
int g_forced = -1;
int g_detected = -1; // -1 not yet asked

#ifdef PLUMO_HAVE_XCB
// A compositing manager owns the selection "_NET_WM_CM_S<screen>".
bool x11CompositorRunning()
{
    int screen = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return false;
    }
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    bool running = false;
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, quint16(name.size()), name.constData()), nullptr);
    if (atom) {
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
        if (owner) {
            running = owner->owner != XCB_NONE;
            free(owner);
        }
        free(atom);
    }
    xcb_disconnect(c);
    return running;
}
#endif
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
