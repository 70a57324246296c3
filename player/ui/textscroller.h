#pragma once

#include "plumo.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QFontMetrics;
class QTimer;
class Skin;
class SoundCore;

// The one-line song title: a fixed text, the buffering percentage, the playing
// song's name (the only text that scrolls) or a welcome text, by priority. It
// follows the player core's state and meta data by itself.
class TextScroller : public QWidget
{
    Q_OBJECT
public:
    explicit TextScroller(const QString& colorName, QWidget* parent = nullptr);
    ~TextScroller() override;

    void setText(const QString& text);
    // Ends the buffering or waiting text (a song plays, or its start failed).
    void clearBuffering();
    // Shows the title of the song the core holds: none when it is stopped
    // (after a stop or a start that failed), whatever name it last knew.
    void showCoreTitle();

    // Owners may assign these and call updateText().
    QString m_titleText;
    QString m_bufferText;
    QString m_colorName;

    // Read by tests.
    bool isScrolling() const { return m_scroll; }
    bool isTimerActive() const;
    QPixmap strip() const { return m_pixmap; }
    int firstX() const { return m_x1; }
    int secondX() const { return m_x2; }
    QString fixedText() const { return m_sText; }

public slots:
    void clear();
    void updateText();
    void setProgress(int percent);
    void addOffset();
    void updateSkin();
    void processState(Plumo::State state);
    void processMetaData();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void render(const QString& text, bool scroll);
    void startTimer();
    void stopTimer();

    QString m_defaultText;
    QString m_sText;
    QPixmap m_pixmap;
    int m_x1 = 0;
    int m_x2 = 0;
    int m_ratio = 1;
    bool m_scroll = false;
    bool m_bitmap = false;
    bool m_pressed = false;
    int m_press_pos = 0;
    QFont m_font;
    QFontMetrics* m_metrics = nullptr;
    Skin* m_skin = nullptr;
    QColor m_color;
    QTimer* m_timer = nullptr;
    SoundCore* m_core = nullptr;
    int m_bufferingCount = 0;
};
