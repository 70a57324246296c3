// Remembered download folders: `psyfolder`.

#include "localdatabase.h"

#include "storeconnection.h"

#include <QMutexLocker>

using namespace storeutil;

// The list is never null: a closed database or a failed select gives an empty one. The caller
// takes over the list and its entities.
QList<Entity_Folder*>* readZuvFolderList(LocalDatabase* db)
{
    auto* list = new QList<Entity_Folder*>;
    if (!db || !db->isOpen())
        return list;
    StoreQuery q(db, QStringLiteral("SELECT id, folder_name FROM psyfolder ORDER BY id DESC"));
    if (q.exec()) {
        while (q.next()) {
            auto* f = new Entity_Folder;
            f->id = int(q.integer(0));
            f->folder_name = q.text(1);
            list->append(f);
        }
    }
    return list;
}

// Returns the new row's id, or 0 when nothing was inserted: a null argument, a closed database, a
// name already there or a failed statement.
int insertZuvFolder(LocalDatabase* db, const Entity_Folder* folder)
{
    if (!db || !folder || !db->isOpen())
        return 0;
    // Spans the check and the insert, so two threads cannot both find the name missing and add it
    // twice.
    SongLocker lock;
    if (rowExists(db, QStringLiteral("SELECT 1 FROM psyfolder WHERE folder_name = ? LIMIT 1"),
                  {textValue(folder->folder_name)}))
        return 0;
    StoreQuery q(db, QStringLiteral("INSERT INTO psyfolder (folder_name) VALUES (?)"),
                 {textValue(folder->folder_name)});
    if (!q.exec())
        return 0;
    return q.lastInsertId().toInt();
}

// True means the statement ran, even when no folder had that name.
bool deleteZuvFolder(LocalDatabase* db, const QString& name)
{
    if (!db || !db->isOpen())
        return false;
    return execWrite(db, QStringLiteral("DELETE FROM psyfolder WHERE folder_name = ?"), {textValue(name)});
}
