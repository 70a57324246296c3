// Picture skins (`skin`) and colour skins (`colorskin`).

#include "localdatabase.h"

#include "storeconnection.h"

#include <QMutexLocker>

using namespace storeutil;

namespace
{

// Never returns null: a closed database or a failed query gives an empty list. The list holds raw
// pointers, so the caller has to delete the entries as well as the list.
QList<Entity_Skin*>* readSkins(LocalDatabase* db, const QString& table)
{
    auto* list = new QList<Entity_Skin*>;
    if (!db || !db->isOpen())
        return list;
    StoreQuery q(db, QStringLiteral("SELECT skin_name, skin_path FROM %1 ORDER BY id ASC").arg(table));
    if (q.exec()) {
        while (q.next()) {
            auto* s = new Entity_Skin;
            s->skin_name = q.text(0);
            s->skin_path = q.text(1);
            list->append(s);
        }
    }
    return list;
}

} // namespace

QList<Entity_Skin*>* readSkinList(LocalDatabase* db)
{
    QList<Entity_Skin*>* list = readSkins(db, QStringLiteral("skin"));
    // The extra entry comes after the stored skins, and also when the table gave none; only a
    // closed database leaves it out.
    if (db && db->isOpen()) {
        auto* customize = new Entity_Skin;
        customize->skin_name = QStringLiteral("customize");
        customize->skin_path = QStringLiteral(":/skin/customize");
        list->append(customize);
    }
    return list;
}

QList<Entity_Skin*>* readColorSkinList(LocalDatabase* db)
{
    return readSkins(db, QStringLiteral("colorskin"));
}

bool insertSkin(LocalDatabase* db, const QString& name, const QString& path)
{
    if (!db || !db->isOpen())
        return false;
    // Held over both the lookup and the insert, so that two threads adding the same path cannot
    // both find it absent.
    SongLocker lock;
    if (rowExists(db, QStringLiteral("SELECT 1 FROM skin WHERE skin_path = ? LIMIT 1"), {textValue(path)}))
        return false;
    return execWrite(db, QStringLiteral("INSERT INTO skin (skin_name, skin_path) VALUES (?, ?)"),
                     {textValue(name), textValue(path)});
}

bool deleteSkin(LocalDatabase* db, const QString& name)
{
    if (!db || !db->isOpen())
        return false;
    // Removes every skin of that name; insertSkin rejects only a repeated path, so several rows
    // can share one.
    return execWrite(db, QStringLiteral("DELETE FROM skin WHERE skin_name = ?"), {textValue(name)});
}
