#include "share_dialog.h"

Share_Dialog::Share_Dialog(int musicId, QString songName, QWidget* parent)
    : DropShadowDialog(parent), m_musicId(musicId), m_songName(songName)
{
    resize(700, 500);
}

Share_Dialog::~Share_Dialog() = default;

void Share_Dialog::initTitleBar() {}
void Share_Dialog::openLinkSlot(QUrl) {}
void Share_Dialog::paintEvent(QPaintEvent* event)
{
    DropShadowDialog::paintEvent(event);
}
