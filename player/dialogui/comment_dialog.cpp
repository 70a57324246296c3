#include "comment_dialog.h"

Comment_Dialog::Comment_Dialog(int musicId, QWidget* parent) : DropShadowDialog(parent), m_musicId(musicId)
{
    resize(700, 500);
}

Comment_Dialog::~Comment_Dialog() = default;

void Comment_Dialog::initTitleBar() {}
QString Comment_Dialog::slot_loadUser(QString)
{
    return QString();
}
QString Comment_Dialog::slot_loadUserHomeID(QString)
{
    return QString();
}
void Comment_Dialog::slot_addMusicToList(QString json)
{
    emit transferAddMusic(json);
}
void Comment_Dialog::openLinkSlot(QUrl) {}
void Comment_Dialog::attachWindowObject() {}
void Comment_Dialog::paintEvent(QPaintEvent* event)
{
    DropShadowDialog::paintEvent(event);
}
