#include "desktopcentre.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace
{

// The frame a window manager puts around a framed window that has not been
// shown yet (its real frame is known only then): a title bar and thin borders.
constexpr QMargins kFrameAllowance(8, 32, 8, 8);

QMargins frameOf(const QWidget* dialog)
{
    const Qt::WindowFlags flags = dialog->windowFlags();
    const Qt::WindowType type = dialog->windowType();
    if (flags.testFlag(Qt::FramelessWindowHint) || type == Qt::Popup || type == Qt::ToolTip ||
        type == Qt::SplashScreen)
        return QMargins();
    if (const QWindow* window = dialog->windowHandle()) {
        const QMargins known = window->frameMargins();
        if (!known.isNull())
            return known;
    }
    return kFrameAllowance;
}

int placeAlong(int start, int room, int extent)
{
    // Centred; when it does not fit, its start stays inside.
    const int centred = start + (room - extent) / 2;
    return std::max(start, std::min(centred, start + room - extent));
}

} // namespace

QPoint dialogPosition(const QRect& available, const QSize& size, const QMargins& frame)
{
    const int width = size.width() + frame.left() + frame.right();
    const int height = size.height() + frame.top() + frame.bottom();
    return QPoint(placeAlong(available.x(), available.width(), width),
                  placeAlong(available.y(), available.height(), height));
}

QScreen* screenShowing(const QWidget* parent)
{
    if (parent) {
        const QWidget* window = parent->window();
        if (window->isVisible()) {
            const QPoint middle = window->mapToGlobal(window->rect().center());
            if (QScreen* screen = QGuiApplication::screenAt(middle))
                return screen;
        }
        if (QScreen* screen = window->screen())
            return screen;
    }
    return QGuiApplication::primaryScreen();
}

void centreOnDesktop(QWidget* dialog, const QWidget* parent)
{
    if (!parent)
        parent = dialog->parentWidget();
    // Sized as showing it would size it, so that the middle is the middle.
    if (!dialog->testAttribute(Qt::WA_Resized))
        dialog->adjustSize();
    QScreen* screen = screenShowing(parent ? parent : dialog);
    if (!screen)
        return;
    dialog->move(dialogPosition(screen->availableGeometry(), dialog->size(), frameOf(dialog)));
}
