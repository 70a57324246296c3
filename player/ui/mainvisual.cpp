/*
 * Shows a moving picture of the sound being played. The core feeds samples through add() into
 * m_buffer; on each timer tick timeout() takes one block from it, lets the renderer draw into
 * m_pixmap, and paintEvent() copies that to the screen. The buffer, its fill count, the renderer
 * and m_running are shared with the core's thread and guarded by Visual::mutex(). The timer runs
 * only while a renderer is set, the widget is visible and the core plays. Menu choices are stored
 * by writeSettings() and take effect through readSettings(), which builds a new renderer.
 */
#include "mainvisual.h"

#include "analyzer.h"
#include "skin.h"
#include "skinnedsettings.h"
#include "soundcore.h"
#include "visualbase.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace
{
MainVisual* mainVisualInstance = nullptr;
} // namespace

MainVisual::MainVisual(QWidget* parent) : Visual(parent)
{
    m_skin = Skin::instance();
    connect(m_skin, &Skin::skinChanged, this, &MainVisual::readSettings);
    m_ratio = 5;
    m_timer = new QTimer(this);
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, &MainVisual::timeout);
    m_buffer = new short[kBufferSize];
    m_fill = 0;
    mainVisualInstance = this;
    // The order matters: readSettings() uses the timer and the menu's action groups, so both must
    // exist by now.
    connectCore();
    createMenu();
    readSettings();
}

MainVisual::~MainVisual()
{
    // Leave the core's feed before the buffer goes: the core may be about to
    // call add() from its own thread.
    Visual::remove(this);
    writeSettings();
    delete m_vis;
    m_vis = nullptr;
    delete[] m_buffer;
    m_buffer = nullptr;
    // A later instance may have taken the place already; it is then kept.
    if (mainVisualInstance == this)
        mainVisualInstance = nullptr;
}

// Ends the program when no instance exists, so callers never get null.
MainVisual* MainVisual::instance()
{
    if (!mainVisualInstance)
        qFatal("MainVisual: this object is not created!");
    return mainVisualInstance;
}

void MainVisual::createMenu()
{
    m_menu = new QMenu(this);
    QMenu* visMode = m_menu->addMenu(QStringLiteral("频谱开启"));
    m_visModeGroup = new QActionGroup(this);
    m_visModeGroup->setExclusive(true);
    QAction* on = visMode->addAction(QStringLiteral("开启"));
    on->setData(QStringLiteral("Analyzer"));
    QAction* off = visMode->addAction(QStringLiteral("关闭"));
    off->setData(QStringLiteral("Off"));
    for (QAction* a : {on, off}) {
        a->setCheckable(true);
        m_visModeGroup->addAction(a);
    }

    QMenu* look = m_menu->addMenu(QStringLiteral("视觉效果"));
    look->addSeparator();
    m_analyzerTypeGroup = new QActionGroup(this);
    m_analyzerTypeGroup->setExclusive(true);
    QAction* points = look->addAction(QStringLiteral("点状"));
    points->setData(0);
    QAction* lines = look->addAction(QStringLiteral("线条"));
    lines->setData(1);
    for (QAction* a : {points, lines}) {
        a->setCheckable(true);
        m_analyzerTypeGroup->addAction(a);
    }

    // A choice is stored, then applied. The groups report their actions however
    // they are triggered (from the pop-up or by a shortcut).
    for (QActionGroup* group : {m_visModeGroup, m_analyzerTypeGroup}) {
        // Qt calls slots in the order they were connected. With these two swapped, readSettings()
        // would apply the settings from before the choice.
        connect(group, &QActionGroup::triggered, this, &MainVisual::writeSettings);
        connect(group, &QActionGroup::triggered, this, &MainVisual::readSettings);
    }
    update();
}

// Takes ownership of the renderer; null switches the picture off. The old one is deleted under the
// lock, so the core's thread cannot be using it, and updateTimer() restarts the ticks if the
// conditions hold.
void MainVisual::setVisual(VisualBase* renderer)
{
    m_timer->stop();
    {
        QMutexLocker locker(Visual::mutex());
        m_running = false;
        delete m_vis;
        m_vis = renderer;
    }
    if (m_vis) {
        updateTimer();
    } else {
        m_pixmap.fill(Qt::transparent);
        update();
    }
}

void MainVisual::connectCore()
{
    SoundCore* core = SoundCore::instance();
    if (!core || core == m_core)
        return;
    m_core = core;
    // stateChanged reports later changes only, so a playback already under way is picked up here.
    m_playing = core->state() == Plumo::Playing;
    connect(core, &SoundCore::stateChanged, this, &MainVisual::processState);
}

void MainVisual::updateTimer()
{
    const bool run = m_vis && isVisible() && m_playing;
    // Both are compared because setVisual() and this method change them separately; nothing is
    // restarted when they already agree.
    if (run == m_timer->isActive() && run == m_running)
        return;
    {
        QMutexLocker locker(Visual::mutex());
        m_running = run;
    }
    if (run)
        m_timer->start();
    else
        m_timer->stop();
}

void MainVisual::processState(Plumo::State state)
{
    m_playing = state == Plumo::Playing;
    updateTimer();
}

// Takes no lock itself, though it uses what the other methods change under Visual::mutex(). `size`
// is in bytes and m_fill in samples of one channel: 4096 bytes of stereo are 1024 frames.
void MainVisual::add(short* data, qint64 size, int chan)
{
    if (!m_running || !m_vis || !data || chan < 1 || size <= 0)
        return;
    // A full buffer gives up its oldest block, and the data of this call is not stored; the next
    // call finds room.
    if (m_fill == kBufferSize) {
        std::memmove(m_buffer, m_buffer + kBlockSize, sizeof(short) * (kBufferSize - kBlockSize));
        m_fill = kBufferSize - kBlockSize;
        return;
    }
    const qint32 bytes = qint32(size);
    const int frames = (bytes / chan) >> 1;
    // Frames beyond the free space are dropped.
    const int n = std::min(frames, kBufferSize - m_fill);
    if (n <= 0)
        return;
    if (chan == 1) {
        std::memcpy(m_buffer + m_fill, data, sizeof(short) * size_t(n));
    } else {
        // Only the first channel of each frame is kept.
        for (int i = 0; i < n; ++i)
            m_buffer[m_fill + i] = data[i * chan];
    }
    m_fill += n;
}

void MainVisual::clear()
{
    m_fill = 0;
    if (m_vis)
        m_vis->clear();
    // The pixmap belongs to the GUI thread, so its reset is queued there instead of being done on
    // the caller's thread.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pixmap = m_bg;
            update();
        },
        Qt::QueuedConnection);
}

void MainVisual::timeout()
{
    {
        QMutexLocker locker(Visual::mutex());
        // Less than a block leaves the last picture standing until more sound arrives.
        if (m_fill < kBlockSize)
            return;
        if (m_vis) {
            m_vis->process(m_buffer);
            m_fill -= kBlockSize;
            // Moves the unused samples to the front: with 100 more than a block, those 100 remain
            // and add() continues behind them.
            std::memmove(m_buffer, m_buffer + kBlockSize, sizeof(short) * size_t(m_fill));
            m_pixmap = m_bg;
            QPainter painter(&m_pixmap);
            m_vis->draw(&painter);
        }
    }
    update();
}

void MainVisual::readSettings()
{
    const QString visType = SkinnedSettings::visType();
    // The menu's ticks are taken from the settings once; afterwards the menu itself is the source.
    // setChecked() does not emit triggered, so this writes nothing back.
    if (!m_update) {
        m_update = true;
        for (QAction* a : m_visModeGroup->actions()) {
            if (a->data().toString() == visType)
                a->setChecked(true);
        }
        const int analyzerType = SkinnedSettings::analyzerType();
        for (QAction* a : m_analyzerTypeGroup->actions()) {
            if (a->data().toInt() == analyzerType)
                a->setChecked(true);
        }
    }
    m_ratio = 5;
    // 76 * 5 by 16 * 5 gives 380 by 80 pixels, the size the widget also gets below.
    m_bg = QPixmap(76 * m_ratio, 16 * m_ratio);
    m_bg.fill(Qt::transparent);
    m_pixmap = m_bg;
    m_timer->setInterval(kTickMs);
    // A fresh renderer is built even if the type is unchanged, so it starts without the earlier
    // one's state. Any other type turns the picture off.
    if (visType == QLatin1String("Analyzer"))
        setVisual(new mainvisual::Analyzer);
    else
        setVisual(nullptr);
    resize(76 * m_ratio, 16 * m_ratio);
    update();
}

void MainVisual::writeSettings()
{
    QAction* look = m_analyzerTypeGroup ? m_analyzerTypeGroup->checkedAction() : nullptr;
    QAction* mode = m_visModeGroup ? m_visModeGroup->checkedAction() : nullptr;
    // With nothing ticked, the line look and "Off" are stored.
    SkinnedSettings::setAnalyzerType(look ? look->data().toInt() : 1);
    SkinnedSettings::setVisType(mode ? mode->data().toString() : QStringLiteral("Off"));
}

void MainVisual::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        m_menu->exec(event->globalPos());
}

void MainVisual::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_pixmap);
}

void MainVisual::showEvent(QShowEvent* event)
{
    Visual::showEvent(event);
    connectCore(); // the core may have come after this widget
    updateTimer();
}

void MainVisual::hideEvent(QHideEvent* event)
{
    Visual::hideEvent(event);
    // Stops the ticks and clears m_running, so add() ignores sound while the widget is hidden.
    updateTimer();
}
