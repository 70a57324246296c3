#pragma once

#include <QString>

// Stand-in for a local-list entry until the real one lands.
class FolderItem
{
public:
    FolderItem() = default;
    FolderItem(const QString& id, const QString& name) : m_id(id), m_name(name) {}
    QString id() const { return m_id; }
    QString name() const { return m_name; }

private:
    QString m_id;
    QString m_name;
};
