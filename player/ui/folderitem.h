#pragma once

#include <QMap>
#include <QString>

// One entry of the local lists: key 0 the list's id ("-1" for the recently
// played entry), key 1 its name, key 2 its song count; plus two marks of the
// sidebar.
class FolderItem : public QMap<int, QString>
{
public:
    enum Key { Id = 0, Name = 1, MusicCount = 2 };

    FolderItem() = default;

    QString id() const { return value(Id); }
    QString name() const { return value(Name); }
    QString musicCount() const { return value(MusicCount); }
    // The fixed "最近播放" entry, whatever list the user names so.
    bool isRecentEntry() const { return id() == QLatin1String(kRecentId); }
    static constexpr const char* kRecentId = "-1";

    void setSelected(bool yes) { m_selected = yes; }
    bool isSelected() const { return m_selected; }
    void setHovered(bool yes) { m_hovered = yes; }
    bool isHovered() const { return m_hovered; }

private:
    bool m_selected = false;
    bool m_hovered = false;
};
