#include "folderlistview.h"

#include <QMenu>

FolderListView::FolderListView(QWidget* parent) : QWidget(parent), m_menu(new QMenu(this)) {}

void FolderListView::setModel(FoldersModel* model, FoldersModel*)
{
    m_model = model;
}
