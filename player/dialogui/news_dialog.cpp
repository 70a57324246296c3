#include "news_dialog.h"

News_Dialog::News_Dialog(QWidget* parent) : QDialog(parent)
{
    resize(700, 450);
}

News_Dialog::~News_Dialog() = default;

void News_Dialog::openLinkSlot(QUrl) {}
QString News_Dialog::slot_loadUser(QString)
{
    return QString();
}
QString News_Dialog::slot_loadUserVip(QString)
{
    return QString();
}
QString News_Dialog::slot_loadUserPCID(QString)
{
    return QString();
}
void News_Dialog::attachWindowObject() {}
void News_Dialog::mousePressEvent(QMouseEvent* event)
{
    QDialog::mousePressEvent(event);
}
void News_Dialog::mouseReleaseEvent(QMouseEvent* event)
{
    QDialog::mouseReleaseEvent(event);
}
void News_Dialog::mouseMoveEvent(QMouseEvent* event)
{
    QDialog::mouseMoveEvent(event);
}
void News_Dialog::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
}
void News_Dialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
}
