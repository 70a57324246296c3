#pragma once

#include <QMap>
#include <QString>

// Stand-in for a local-list entry until the real one lands: key 0 the list's
// id, key 1 its name, key 2 its song count.
class FolderItem : public QMap<int, QString>
{
public:
    enum Key { Id = 0, Name = 1, MusicCount = 2 };

    FolderItem() = default;

    QString id() const { return value(Id); }
    QString name() const { return value(Name); }
};
