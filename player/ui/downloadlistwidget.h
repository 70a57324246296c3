#pragma once

// The painted list of the download queue: one 62-pixel row per queued song with
// its title, a progress bar, the bytes done and total, the speed, a "320k"
// badge, a status picture and two picture buttons, start/stop and delete. It
// scrolls with the wheel and a PlayListSlider beside it, keeps a selection with
// the usual click, Shift-click and Ctrl-click rules, marks the row under the
// mouse, and reports the two buttons as signal_startStopDownload(row) and
// signal_deleteDownload(row).

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class DownloadModel;
class QFontMetrics;
class QLabel;
class QMenu;
class QTimer;
class Skin;

class DownloadListWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DownloadListWidget(QWidget* parent = nullptr);
    ~DownloadListWidget() override;

    // Row geometry.
    static constexpr int kRowHeight = 60;
    static constexpr int kRowPitch = 62;
    // The two buttons of a row: x ranges and the band of y inside the row.
    static constexpr int kStartStopLeft = 210, kStartStopRight = 229;
    static constexpr int kDeleteLeft = 231, kDeleteRight = 249;
    static constexpr int kButtonTop = 38, kButtonHeight = 19;

    // Which button of a row lies under (x, y in the row): 0 none, 1 start/stop, 2 delete.
    static int buttonAt(int x, int yInRow);
    // The model row at y, or -1.
    int rowAt(int y) const;

    DownloadModel* model() const { return m_model; }
    int firstRow() const { return m_firstRow; }
    int rowsPerPage() const { return m_rowsPerPage; }
    QStringList shownTitles() const { return m_titles; }
    QStringList shownProgressTexts() const { return m_progressTexts; }
    QStringList shownStatuses() const { return m_statuses; }
    QColor textColor() const { return m_textColor; }
    QFont listFont() const { return m_font; }
    bool isButtonFrameShown() const;
    // Length in pixels of the blue bar of a row whose ratio is `ratio` in a view
    // of `width` pixels.
    static int barLength(double ratio, int width);

signals:
    void selectionChanged();
    void positionChanged(int first, int max);
    void signal_startStopDownload(int row);
    void signal_deleteDownload(int row);

public slots:
    void updateList();
    void scroll(int value);
    void recenterCurrent();
    void setModel(DownloadModel* selected, DownloadModel* previous = nullptr);
    void updateSkin();
    void autoscroll();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void readSettings();
    void loadColors();
    int rowCount() const;
    // Emits the button signal under (x, y) of `row`; y is the widget's.
    void pressButtons(int row, int x, int y);

    QPointer<DownloadModel> m_model;
    int m_firstRow = 0;
    int m_rowsPerPage = 0;
    int m_rowHeight = kRowHeight;
    QStringList m_titles;
    QStringList m_progressTexts;
    QStringList m_statuses;
    QFont m_font;
    QFontMetrics* m_metrics = nullptr;
    QColor m_textColor;
    QColor m_highlightColor;
    QColor m_backgroundColor;
    QColor m_hoverColor;
    QLabel* m_buttonFrame = nullptr;
    QMenu* m_menu = nullptr;
    Skin* m_skin = nullptr;
    int m_pressedRow = -1;
    int m_anchorRow = -1;
    int m_hoverRow = -1;
    int m_scrollDirection = 0;
    int m_lastDragY = 0;
    bool m_scrolling = false;
    bool m_selectOnRelease = false;
    QTimer* m_autoscrollTimer = nullptr;
};
