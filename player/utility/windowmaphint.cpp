#include "windowmaphint.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#ifdef PLUMO_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace
{

#ifdef PLUMO_HAVE_XCB
// A connection of our own to the display Qt shows on, made once and kept (made
// again when it broke).
xcb_connection_t* x11Connection()
{
    static xcb_connection_t* c = nullptr;
    if (c && xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        c = nullptr;
    }
    if (!c) {
        c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            c = nullptr;
        }
    }
    return c;
}

// WM_HINTS as ICCCM lays it out: flags, input, initial_state, icon_pixmap,
// icon_window, icon_x, icon_y, icon_mask, window_group.
constexpr int kHintFields = 9;
constexpr quint32 kStateHint = 1u << 1;
constexpr quint32 kNormalState = 1;
constexpr quint32 kIconicState = 3;
#endif

} // namespace

void clearIconicMapHint(QWidget* window)
{
#ifdef PLUMO_HAVE_XCB
    if (!window || !window->isWindow() || !window->windowHandle() ||
        QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    xcb_connection_t* c = x11Connection();
    if (!c)
        return;
    const auto id = xcb_window_t(window->winId());
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, kHintFields), nullptr);
    if (!reply)
        return;
    const int fields = std::min(kHintFields, xcb_get_property_value_length(reply) / 4);
    if (reply->format == 32 && fields >= 3) {
        quint32 hints[kHintFields] = {};
        std::memcpy(hints, xcb_get_property_value(reply), size_t(fields) * 4);
        if ((hints[0] & kStateHint) && hints[2] == kIconicState) {
            hints[2] = kNormalState;
            // Checked, so the server has the new hint before the window's own
            // connection asks for the map.
            free(xcb_request_check(c, xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, id,
                                                                  XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                                                                  quint32(fields), hints)));
        }
    }
    free(reply);
#else
    Q_UNUSED(window)
#endif
}
