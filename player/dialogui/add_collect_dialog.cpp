#include "add_collect_dialog.h"

Add_Collect_Dialog::Add_Collect_Dialog(QWidget* parent) : QWidget(parent) {}

Add_Collect_Dialog::~Add_Collect_Dialog() {}

void Add_Collect_Dialog::showFolders(QString) {}

void Add_Collect_Dialog::addFolderRow(Entity_Folder*) {}

void Add_Collect_Dialog::onListFolderItemClicked(QListWidgetItem*) {}

void Add_Collect_Dialog::handleAddCollectMusic() {}

bool Add_Collect_Dialog::eventFilter(QObject*, QEvent*)
{
    return false;
}

void Add_Collect_Dialog::mousePressEvent(QMouseEvent*) {}

void Add_Collect_Dialog::mouseReleaseEvent(QMouseEvent*) {}

void Add_Collect_Dialog::mouseMoveEvent(QMouseEvent*) {}

void Add_Collect_Dialog::paintEvent(QPaintEvent*) {}

void Add_Collect_Dialog::initTitleBar() {}
