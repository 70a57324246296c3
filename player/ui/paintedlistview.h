#pragma once

// The base of the painted lists (the song list, the local-lists sidebar, the
// station list and the download queue): the window of visible rows over a
// PaintedListModel and its scrolling by slider, wheel and current row; the
// press, Shift and Ctrl selection; the hover mark; the drag of the selected
// block with automatic scrolling past the edges; and the drops. Each list
// reads the texts of its visible rows, paints them, says what its row buttons
// do and builds its menu.
//
// The slider couples both ways: positionChanged(first, last) to its setPos,
// its sliderMoved(int) to scroll(int).

#include <QFont>
#include <QPointer>
#include <QWidget>

class PaintedListModel;
class QFontMetrics;
class QLabel;
class QTimer;
class Skin;

class PaintedListView : public QWidget
{
    Q_OBJECT
public:
    ~PaintedListView() override;

    // Reads the font and the number options of the configuration file.
    void applySettings();

    int firstRow() const { return m_first; }
    int visibleRows() const { return m_rows; }
    // The model row at height `y`, or -1.
    virtual int rowAt(int y) const;
    bool isHoverFrameShown() const;
    QPoint hoverFramePos() const;

    // The number of decimal digits of `n` (at least one).
    static int digitCount(int n);

signals:
    void positionChanged(int first, int last);

public slots:
    void updateList();
    void scroll(int first);
    void recenterCurrent();
    void updateSkin();
    void autoscroll();

protected:
    // Rows stand `rowPitch` pixels apart.
    PaintedListView(int rowPitch, QWidget* parent);

    PaintedListModel* listModel() const { return m_model; }
    // Shows `selected` from its first row (recentred on its current row); the
    // model shown until now, and `previous`, are let go.
    void showModel(PaintedListModel* selected, PaintedListModel* previous);

    // What each list adds.
    // Reads (and elides) the texts of the visible rows; no model, no rows.
    virtual void prepareRows() = 0;
    virtual void applyColors() = 0;
    // A left press on a row's buttons: on a selected row (the selection stays
    // as it was) or on the row the press just selected alone (`selectingPress`).
    virtual void pressButtons(int row, const QPoint& pos, bool selectingPress);
    // The selection of a press is made (the row is the anchor).
    virtual void rowChosen(int row);
    // The pointer moves over `row`: the hover frame and cursor of its buttons.
    virtual void showButtonUnder(int row, const QPoint& pos);
    // The pointer came onto `row`, now the hovered one.
    virtual void rowEntered(int row);
    // Whether the selected block may move by `shift` rows.
    virtual bool blockMayMove(int shift) const;

    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

    void hideHoverFrame();
    void showHoverFrame(const QPoint& at);
    // The room aligned row numbers take in a list of `count` rows (0 unless
    // numbers are shown aligned).
    int numberWidth(int count) const;
    int rowPitch() const { return m_pitch; }

    QFont m_font;
    QFontMetrics* m_metrics = nullptr;
    Skin* m_skin = nullptr;
    bool m_showNumbers = true;
    bool m_alignNumbers = false;
    bool m_scrolling = false;
    int m_rows = 0;
    int m_first = 0;
    int m_pressedRow = -1;
    int m_anchorRow = -1;
    int m_hoveredRow = -1;
    int m_dragDirection = 0; // 0 still, 1 up, 2 down
    int m_lastDragY = 0;
    bool m_selectOnRelease = false;
    // The song list: a right press adds its row to the selection, and the
    // release after a press on a selected row keeps the selection whole.
    bool m_keepsSelection = false;
    // The download queue moves rows only while the pointer is past an edge.
    bool m_dragMovesRowsInside = true;

private:
    bool dragStops(int row) const;

    const int m_pitch;
    QPointer<PaintedListModel> m_model;
    QLabel* m_hoverFrame = nullptr;
    QTimer* m_autoscrollTimer = nullptr;
};
