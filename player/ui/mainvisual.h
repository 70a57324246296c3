#pragma once

#include "plumo.h"
#include "visual.h"

#include <QPixmap>
#include <QPointer>

#include <atomic>

class QActionGroup;
class QMenu;
class QTimer;
class Skin;
class SoundCore;
class VisualBase;

// The small spectrum display of the player panel. The core feeds it blocks of
// samples on its own thread; a 25 ms tick on the GUI thread turns 512 of them
// into one frame. The tick runs only while the widget is visible, a renderer
// is set and something plays. One per process.
class MainVisual : public Visual
{
    Q_OBJECT
public:
    explicit MainVisual(QWidget* parent = nullptr);
    ~MainVisual() override;

    static MainVisual* instance();

    // The display's timer period: one frame is taken and painted per tick.
    static constexpr int kTickMs = 25;

    static constexpr int kBufferSize = 2560;
    static constexpr int kBlockSize = 512;

    void setVisual(VisualBase* renderer);
    VisualBase* visual() const { return m_vis; }

    // Called by the core on its own thread while it holds Visual::mutex().
    void add(short* data, qint64 size, int chan) override;
    void clear() override;

    // Read by tests and the benchmark.
    int fill() const { return m_fill; }
    bool isRunning() const { return m_running; }
    QPixmap frame() const { return m_pixmap; }
    QMenu* menu() const { return m_menu; }

public slots:
    void timeout();
    void readSettings();
    void writeSettings();
    // Follows the core: the tick runs only while something plays.
    void processState(Plumo::State state);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void createMenu();
    void connectCore();
    void updateTimer();

    VisualBase* m_vis = nullptr;
    QPixmap m_pixmap;
    QPixmap m_bg;
    QTimer* m_timer = nullptr;
    Skin* m_skin = nullptr;
    QMenu* m_menu = nullptr;
    QActionGroup* m_visModeGroup = nullptr;
    QActionGroup* m_analyzerTypeGroup = nullptr;
    int m_ratio = 5;
    short* m_buffer = nullptr;
    int m_fill = 0;
    bool m_update = false;
    bool m_playing = false;
    QPointer<SoundCore> m_core;
    // Mirrors the tick for the core's thread; written under Visual::mutex().
    std::atomic<bool> m_running{false};
};
