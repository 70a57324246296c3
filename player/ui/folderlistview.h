#pragma once

#include "foldersmodel.h"
#include "paintedlistview.h"

#include <QColor>
#include <QPixmap>
#include <QStringList>

class QMenu;

// The painted sidebar of the local lists: one 26-pixel row per entry of a
// FoldersModel; a press makes its row the list on show; Shift/Ctrl selection,
// drag reordering with automatic scrolling, wheel, a scroll slider
// (positionChanged/scroll) and a context menu that its owner fills.
class FolderListView : public PaintedListView
{
    Q_OBJECT
public:
    explicit FolderListView(QWidget* parent = nullptr);

    QMenu* menu() const;
    FoldersModel* model() const { return static_cast<FoldersModel*>(listModel()); }
    void applyColors() override;

signals:
    void selectionChanged();

public slots:
    void setModel(FoldersModel* selected, FoldersModel* previous = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void prepareRows() override;
    void rowChosen(int row) override;

    QMenu* m_menu = nullptr;
    QStringList m_titles;
    QPixmap m_icon;
    QColor m_normal;
    QColor m_current;
    QColor m_band;
};
