#pragma once

#include <QMap>
#include <QString>

// One row of the station list: key 0 the station id, key 1 its name, key 2 its
// picture address (below the image host's root), key 3 how many members keep
// it in their favourites; plus the two marks of the painted list.
//
// The list always ends with one add-station item whose four keys hold "-1".
class RadioItem : public QMap<int, QString>
{
public:
    enum Key { Id = 0, Name = 1, ImageUrl = 2, LikeCount = 3 };

    RadioItem() = default;

    QString id() const { return value(Id); }
    QString name() const { return value(Name); }
    QString imageUrl() const { return value(ImageUrl); }
    QString likeCount() const { return value(LikeCount); }

    // True for the trailing add-station item.
    bool isAddStationItem() const { return id() == QLatin1String("-1"); }
    // A new add-station item (all four keys "-1").
    static RadioItem* makeAddStationItem();

    void setSelected(bool yes) { m_selected = yes; }
    bool isSelected() const { return m_selected; }
    void setHovered(bool yes) { m_hovered = yes; }
    bool isHovered() const { return m_hovered; }

private:
    bool m_selected = false;
    bool m_hovered = false;
};

inline RadioItem* RadioItem::makeAddStationItem()
{
    auto* item = new RadioItem;
    const QString none = QStringLiteral("-1");
    item->insert(Id, none);
    item->insert(ImageUrl, none);
    item->insert(LikeCount, none);
    item->insert(Name, none);
    return item;
}
