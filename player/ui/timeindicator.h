/*
 * Keeps the last time, the song's duration and two display flags, and redraws its picture from
 * them when the skin or the mouse asks for it. Callers switch the display on with
 * setNeedToShowTime() and feed it through display(), which draws whatever the flag says.
 */
#pragma once

#include "pixmapwidget.h"

class QTimer;
class Skin;

// The play time drawn with the skin's digit glyphs into a 130 x 26 picture.
// Switched off, it goes blank 125 ms later.
class TimeIndicator : public PixmapWidget
{
    Q_OBJECT
public:
    explicit TimeIndicator(QWidget* parent = nullptr);
    ~TimeIndicator() override;

    void display(int seconds);
    void setNeedToShowTime(bool show);
    void setSongDuration(int seconds);

    int time() const { return m_time; }
    int songDuration() const { return m_songDuration; }
    bool elapsed() const { return m_elapsed; }
    bool needToShowTime() const { return m_needToShowTime; }

public slots:
    void reset();
    void updateSkin();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void readSettings();
    void writeSettings();

    QPixmap m_pixmap;
    Skin* m_skin = nullptr;
    // The last value given to display(), kept so that the time can be redrawn without the caller.
    int m_time = 0;
    int m_songDuration = 0;
    bool m_elapsed = false;
    bool m_needToShowTime = false;
    QTimer* m_timer = nullptr;
};
