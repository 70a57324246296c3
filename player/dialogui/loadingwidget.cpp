/*
 * Shows a picture, a greeting and a status line above a button, and turns the picture with a
 * timer. setLoading() records whether loading is wanted, while the show and hide events start and
 * stop the timer, so a hidden panel gets no ticks. Each tick runs updatePixmap(), which advances
 * m_frame and has showFrame() draw it. The account name must be set before setLoading(true),
 * because the greeting is built there.
 */
#include "loadingwidget.h"

#include "utilities.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace
{
constexpr int kFrames = 8;
constexpr int kFrameMs = 100;
constexpr int kGreetingWidth = 200;
} // namespace

LoadingWidget::LoadingWidget(QWidget* parent) : QWidget(parent)
{
    m_pictureLabel = new QLabel;
    m_greetingLabel = new QLabel;
    m_greetingLabel->setTextFormat(Qt::PlainText);
    m_statusLabel = new QLabel;

    const QPixmap first(QStringLiteral(":/dialogui/1"));
    m_pictureLabel->setPixmap(first);
    m_pictureLabel->setFixedSize(first.size());
    // The label keeps the size of frame 1 and scales later frames to it, so the layout does not
    // shift as the pictures change.
    m_pictureLabel->setScaledContents(true);

    auto* text = new QVBoxLayout;
    text->setSpacing(15);
    text->setContentsMargins(0, 0, 0, 0);
    text->addWidget(m_greetingLabel);
    text->addSpacing(10);
    text->addWidget(m_statusLabel);

    auto* animation = new QHBoxLayout;
    animation->setSpacing(20);
    animation->setContentsMargins(0, 0, 0, 30);
    animation->addStretch();
    animation->addWidget(m_pictureLabel);
    animation->addLayout(text);
    animation->addStretch();

    m_timer = new QTimer(this);
    m_timer->setInterval(kFrameMs);
    connect(m_timer, &QTimer::timeout, this, &LoadingWidget::updatePixmap);

    // The cancel button is shown only; nothing listens to it.
    auto* cancel = new QPushButton(QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("loginGreenButton2"));
    cancel->setFixedSize(80, 30);

    auto* layout = new QVBoxLayout;
    layout->addSpacing(50);
    layout->addLayout(animation);
    layout->addSpacing(20);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    layout->addStretch();
    setLayout(layout);

    m_statusLabel->setText(QStringLiteral("正在登录,请稍后..."));
}

LoadingWidget::~LoadingWidget() = default;

void LoadingWidget::setAccountName(QString name)
{
    m_accountName = name;
}

void LoadingWidget::setLoading(bool on)
{
    m_loading = on;
    if (on) {
        QString elided;
        // The width limit is given for the name alone; the prefix is added afterwards.
        elideText(m_accountName, kGreetingWidth, elided);
        m_greetingLabel->setText(tr("hi") + elided);
        // The animation only turns while the panel is seen (see showEvent).
        if (isVisible())
            m_timer->start();
    } else {
        m_timer->stop();
        // Stopping goes back to frame 1, whereas hiding the panel keeps the current frame.
        m_frame = 1;
        showFrame();
    }
}

bool LoadingWidget::isAnimating() const
{
    // Tells whether loading is wanted, not whether the timer runs: it stays true while the panel
    // is hidden.
    return m_loading;
}

QString LoadingWidget::greeting() const
{
    return m_greetingLabel->text();
}

QString LoadingWidget::status() const
{
    return m_statusLabel->text();
}

void LoadingWidget::updatePixmap()
{
    // Frames run from 1 to 8: after 8 the count reaches 9 and falls back to 1, so a full turn
    // takes 8 x 100 = 800 ms.
    ++m_frame;
    if (m_frame > kFrames)
        m_frame = 1;
    showFrame();
}

void LoadingWidget::showFrame()
{
    m_pictureLabel->setPixmap(QPixmap(QStringLiteral(":/dialogui/%1").arg(m_frame)));
}

void LoadingWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // m_loading outlives a hide, so a panel shown again goes on from the frame where it stopped.
    if (m_loading)
        m_timer->start();
}

void LoadingWidget::hideEvent(QHideEvent* event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}
