#pragma once

// The painted list of the download queue: one 62-pixel row per queued song with
// its title, a progress bar, the bytes done and total, the speed, a "320k"
// badge, a status picture and two picture buttons, start/stop and delete. It
// scrolls with the wheel and a PlayListSlider beside it, keeps a selection with
// the usual click, Shift-click and Ctrl-click rules, marks the row under the
// mouse, and reports the two buttons as signal_startStopDownload(row) and
// signal_deleteDownload(row).

#include "downloadmodel.h"
#include "paintedlistview.h"

#include <QColor>
#include <QFont>
#include <QStringList>

class QMenu;

class DownloadListWidget : public PaintedListView
{
    Q_OBJECT
public:
    explicit DownloadListWidget(QWidget* parent = nullptr);

    // Row geometry.
    static constexpr int kRowHeight = 60;
    static constexpr int kRowPitch = 62;
    // The two buttons of a row: x ranges and the band of y inside the row.
    static constexpr int kStartStopLeft = 210, kStartStopRight = 229;
    static constexpr int kDeleteLeft = 231, kDeleteRight = 249;
    static constexpr int kButtonTop = 38, kButtonHeight = 19;

    // Which button of a row lies under (x, y in the row): 0 none, 1 start/stop, 2 delete.
    static int buttonAt(int x, int yInRow);

    DownloadModel* model() const { return static_cast<DownloadModel*>(listModel()); }
    int rowsPerPage() const { return visibleRows(); }
    QStringList shownTitles() const { return m_titles; }
    QStringList shownProgressTexts() const { return m_progressTexts; }
    QStringList shownStatuses() const { return m_statuses; }
    QColor textColor() const { return m_textColor; }
    QFont listFont() const { return m_font; }
    bool isButtonFrameShown() const { return isHoverFrameShown(); }
    // Length in pixels of the blue bar of a row whose ratio is `ratio` in a view
    // of `width` pixels.
    static int barLength(double ratio, int width);

signals:
    void selectionChanged();
    void signal_startStopDownload(int row);
    void signal_deleteDownload(int row);

public slots:
    void setModel(DownloadModel* selected, DownloadModel* previous = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void prepareRows() override;
    void applyColors() override;
    // Emits the button signal under `pos` of `row`.
    void pressButtons(int row, const QPoint& pos, bool selectingPress) override;
    void showButtonUnder(int row, const QPoint& pos) override;

    QStringList m_titles;
    QStringList m_progressTexts;
    QStringList m_statuses;
    QColor m_textColor;
    QColor m_highlightColor;
    QColor m_backgroundColor;
    QColor m_hoverColor;
    QMenu* m_menu = nullptr;
};
