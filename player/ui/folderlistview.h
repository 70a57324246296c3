#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class FoldersModel;
class QMenu;
class QFontMetrics;
class QTimer;
class Skin;

// The painted sidebar of the local lists: one 26-pixel row per entry of a
// FoldersModel; click, Shift/Ctrl selection, drag reordering with automatic
// scrolling, wheel, a scroll slider (positionChanged/scroll) and a context
// menu that its owner fills.
class FolderListView : public QWidget
{
    Q_OBJECT
public:
    explicit FolderListView(QWidget* parent = nullptr);
    ~FolderListView() override;

    QMenu* menu() const;
    int rowAt(int y) const;
    void applySettings();
    void applyColors();

signals:
    void selectionChanged();
    void positionChanged(int first, int last);

public slots:
    void updateList();
    void scroll(int first);
    void recenterCurrent();
    void setModel(FoldersModel* selected, FoldersModel* previous = nullptr);
    void updateSkin();
    void autoscroll();

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    bool m_scrolling = false;
    int m_pressedRow = -1;
    QMenu* m_menu = nullptr;
    QPointer<FoldersModel> m_model;
    int m_rows = 0;
    int m_first = 0;
    QStringList m_titles;
    QPixmap m_icon;
    QFont m_font;
    QFontMetrics* m_metrics = nullptr;
    Skin* m_skin = nullptr;
    QColor m_normal;
    QColor m_current;
    QColor m_band;
    int m_anchorRow = -1;
    int m_scrollDirection = 0;
    int m_prevY = 0;
    bool m_selectOnRelease = false;
    bool m_showNumbers = true;
    bool m_alignNumbers = false;
    int m_numberWidth = 0;
    int m_textHeight = 24;
    int m_hoveredRow = -1;
    QTimer* m_timer = nullptr;
};
