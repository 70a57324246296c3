/*
 * Shows a short message in a frameless window that stays on top and goes away by itself. Both show
 * functions follow the same order: stop the timer, change the labels, show, place, then start the
 * timer again. The position comes from placement(), a pure calculation on the available area and
 * the window size. A click hides the window early.
 */
#include "popupwidget.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

namespace
{
// No picture of this name is compiled in: the icon stays an empty square.
const char* const kNotifierIcon = ":/notifier_icon.png";
const char* const kToastPicture = ":/dialogui/toast";
const int kMargin = 5;
} // namespace

PopupWidget::PopupWidget(QWidget* parent)
    : QFrame(parent,
             Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint | Qt::Dialog | Qt::FramelessWindowHint)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    // Keeps this window from counting when Qt decides whether the last window has closed and the
    // application should quit.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(290, 118);

    m_iconLabel = new QLabel(this);
    m_iconLabel->setFixedSize(32, 32);
    m_iconLabel->setPixmap(QPixmap(QLatin1String(kNotifierIcon)));
    m_textLabel = new QLabel(this);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_iconLabel);
    layout->addWidget(m_textLabel);

    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setWindowOpacity(0.8);
    m_positionCode = CentrePosition;

    m_hideTimer = new QTimer(this);
    m_hideTimer->setInterval(kHideDelayMs);
    // Single shot, so one start() leads to one hide().
    m_hideTimer->setSingleShot(true);
    connect(m_hideTimer, &QTimer::timeout, this, &QWidget::hide);
}

PopupWidget::~PopupWidget() = default;

void PopupWidget::showToast(const QString& text)
{
    // Stopping first keeps the time left from an earlier message from cutting this one short.
    m_hideTimer->stop();
    m_textLabel->setText(text);
    m_textLabel->setStyleSheet(QStringLiteral("color:white;font-weight:bold;"));
    m_iconLabel->setPixmap(QPixmap(QLatin1String(kNotifierIcon)));
    m_iconLabel->setFixedSize(32, 32);
    updateGeometry();
    update();
    show();
    // Placed after show() because the position depends on size(), which the layout may enlarge for
    // a long text when the window is shown.
    placeOnDesktop();
    m_hideTimer->start();
}

void PopupWidget::showVolume(int volume)
{
    m_hideTimer->stop();
    m_iconLabel->setPixmap(QPixmap(QLatin1String(kNotifierIcon)));
    m_iconLabel->setFixedSize(32, 32);
    m_textLabel->setAlignment(Qt::AlignVCenter);
    // The bold tags make the label treat this as rich text, and text() returns them too: for 40,
    // untranslated, "<b>Volume: 40%</b>".
    m_textLabel->setText(QLatin1String("<b>") + tr("Volume:") + QStringLiteral(" %1%").arg(volume) +
                         QLatin1String("</b>"));
    updateGeometry();
    setFixedSize(sizeHint());
    update();
    show();
    placeOnDesktop();
    m_hideTimer->start();
}

// The first switch chooses the row and the second the column; a code named in neither lands top
// left. With a 1920 x 1040 area at (0, 0) and a 290 x 118 window, code 8 gives x = 960 - 145 = 815
// and y = 520 - 59 + 5 = 466, and code 4 gives (1625, 917).
QPoint PopupWidget::placement(int code, const QRect& area, const QSize& size)
{
    const int w = size.width();
    const int h = size.height();
    int x = area.left() + kMargin;
    int y = area.top() + kMargin;
    switch (code) {
    case 3:
    case 7:
    case 8:
        y = area.top() + area.height() / 2 - h / 2 + kMargin;
        break;
    case 4:
    case 5:
    case 6:
        y = area.top() + area.height() - h - kMargin;
        break;
    default:
        break;
    }
    switch (code) {
    case 1:
    case 5:
    case 8:
        x = area.left() + area.width() / 2 - w / 2;
        break;
    case 2:
    case 3:
    case 4:
        x = area.left() + area.width() - w - kMargin;
        break;
    default:
        break;
    }
    return QPoint(x, y);
}

void PopupWidget::placeOnDesktop()
{
    move(placement(m_positionCode, QGuiApplication::primaryScreen()->availableGeometry(), size()));
}

QString PopupWidget::text() const
{
    return m_textLabel->text();
}

bool PopupWidget::isHideTimerActive() const
{
    return m_hideTimer->isActive();
}

void PopupWidget::mousePressEvent(QMouseEvent*)
{
    // The timer keeps running; its later hide() does nothing to a window that is already hidden.
    hide();
}

void PopupWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    // The picture is stretched to the window. The base paintEvent() is not called, so the frame
    // style set in the constructor is not drawn.
    painter.drawPixmap(rect(), QPixmap(QLatin1String(kToastPicture)));
}
