#include "dingcai_dialog.h"

#include "entity_dingcai.h"

Dingcai_Dialog::Dingcai_Dialog(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    resize(185, 73);
}

Dingcai_Dialog::~Dingcai_Dialog()
{
    delete m_reply;
}

void Dingcai_Dialog::loadData(int musicId)
{
    m_musicId = musicId;
}
QString Dingcai_Dialog::upText() const
{
    return QString();
}
QString Dingcai_Dialog::downText() const
{
    return QString();
}
bool Dingcai_Dialog::isLoading() const
{
    return false;
}
void Dingcai_Dialog::handleLoadData() {}
bool Dingcai_Dialog::eventFilter(QObject* watched, QEvent* event)
{
    return QWidget::eventFilter(watched, event);
}
void Dingcai_Dialog::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
}
