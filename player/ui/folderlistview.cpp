#include "folderlistview.h"

FolderListView::FolderListView(QWidget* parent) : QWidget(parent) {}

FolderListView::~FolderListView() {}

QMenu* FolderListView::menu() const
{
    return nullptr;
}

int FolderListView::rowAt(int) const
{
    return 0;
}

void FolderListView::applySettings() {}

void FolderListView::applyColors() {}

void FolderListView::updateList() {}

void FolderListView::scroll(int) {}

void FolderListView::recenterCurrent() {}

void FolderListView::setModel(FoldersModel*, FoldersModel*) {}

void FolderListView::updateSkin() {}

void FolderListView::autoscroll() {}

bool FolderListView::event(QEvent*)
{
    return false;
}

void FolderListView::mousePressEvent(QMouseEvent*) {}

void FolderListView::mouseReleaseEvent(QMouseEvent*) {}

void FolderListView::mouseMoveEvent(QMouseEvent*) {}

void FolderListView::wheelEvent(QWheelEvent*) {}

void FolderListView::paintEvent(QPaintEvent*) {}

void FolderListView::resizeEvent(QResizeEvent*) {}

void FolderListView::contextMenuEvent(QContextMenuEvent*) {}

void FolderListView::dragEnterEvent(QDragEnterEvent*) {}

void FolderListView::dropEvent(QDropEvent*) {}
