#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

class PlayListManager;
class QFontMetrics;
class QMenu;
class Skin;

// A one-line strip of tabs, one per play list of the PlayListManager: click to
// select, drag to reorder, double click to rename, middle button to remove, an
// optional "[+]" button and scroll arrows. Its menu's load, save and delete
// entries come out as signals that its page connects.
class PlayListSelector : public QWidget
{
    Q_OBJECT
public:
    PlayListSelector(PlayListManager* manager, QWidget* parent = nullptr);
    ~PlayListSelector() override;

    QList<QRect> tabRects() const { return m_rects; }
    QList<QRect> buttonRects() const { return m_extraRects; }
    bool isScrollable() const { return m_scrollable; }
    int offset() const { return m_offset; }
    int maxOffset() const { return m_offsetMax; }
    int tabAt(const QPoint& pos) const;
    // -1 none, 0 the "[+]" button, 1 scroll left, 2 scroll right.
    int buttonAt(const QPoint& pos) const;
    QMenu* menu() const { return m_menu; }

signals:
    void loadPlaylistRequested();
    void savePlaylistRequested();
    void deletePlaylistRequested();

public slots:
    void updateTabs();
    void updateSkin();
    void renamePlaylist();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void applySettings();
    void loadColors();
    void drawScrollButtons();
    void updateScrollRange();
    QRect firstShownTab() const;
    QRect lastShownTab() const;
    int stripRightEnd() const;

    PlayListManager* m_manager = nullptr;
    QFontMetrics* m_metrics = nullptr;
    QFont m_font;
    QMenu* m_menu = nullptr;
    bool m_scrollable = false;
    QList<QRect> m_rects;
    QList<QRect> m_extraRects;
    Skin* m_skin = nullptr;
    QColor m_normal, m_current, m_normalBg, m_selectedBg;
    QPixmap m_arrows;
    bool m_showCreateButton = false;
    int m_offset = 0;
    int m_offsetMax = 0;
    int m_pressOffset = 0;
    bool m_moving = false;
    QPoint m_mousePos;
    QString m_separator;
    QString m_createText;
    int m_pressedButton = -1;
};
