#pragma once

#include <QObject>

class PlayListItem;

// Guards a row while another object (a tag editor) lives; then reads the
// file's tags into the row again, or deletes the row when its list dropped it.
class TagUpdater : public QObject
{
    Q_OBJECT
public:
    TagUpdater(QObject* observable, PlayListItem* item);

private slots:
    void updateTag();

private:
    QObject* m_observable;
    PlayListItem* m_item;
};
