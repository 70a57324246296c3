// Equaliser presets: `eq_info`.

#include "localdatabase.h"

#include "storeconnection.h"

#include <QMutexLocker>

using namespace storeutil;

namespace
{

// Presets are looked up, updated and deleted by name rather than by row key. Both readers select
// this column list and hand each row to presetFromRow, which takes values by position, so the
// order here and the indexes there must change together. Presets that are read are allocated with
// new and belong to the caller.
const char* const kPresetColumns =
    "_id, icon, name, volumn, eq1, eq2, eq3, eq4, eq5, eq6, eq7, eq8, eq9, eq10, "
    "bass, surround, is_system_eq";

Entity_EqPreset* presetFromRow(const StoreQuery& q)
{
    auto* p = new Entity_EqPreset;
    p->_id = int(q.integer(0));
    p->icon = q.text(1);
    p->name = q.text(2);
    p->volumn = int(q.integer(3));
    // Band i comes from column 4 + i: eq1 from column 4, eq10 from column 13, with bass next at
    // 14.
    int* bands[] = {&p->eq1, &p->eq2, &p->eq3, &p->eq4, &p->eq5,
                    &p->eq6, &p->eq7, &p->eq8, &p->eq9, &p->eq10};
    for (int i = 0; i < 10; ++i)
        *bands[i] = int(q.integer(4 + i));
    p->bass = int(q.integer(14));
    p->surround = int(q.integer(15));
    p->is_system_eq = int(q.integer(16));
    return p;
}

QVariantList bandValues(const Entity_EqPreset* p)
{
    return {p->eq1, p->eq2, p->eq3, p->eq4, p->eq5, p->eq6, p->eq7, p->eq8, p->eq9, p->eq10};
}

} // namespace

// The list is never null; a closed store or a failed query gives an empty one, just like an empty
// table.
QList<Entity_EqPreset*>* readEqPresetList(LocalDatabase* db)
{
    auto* list = new QList<Entity_EqPreset*>;
    if (!db || !db->isOpen())
        return list;
    StoreQuery q(
        db, QStringLiteral("SELECT %1 FROM eq_info ORDER BY _id ASC").arg(QLatin1String(kPresetColumns)));
    if (q.exec()) {
        while (q.next())
            list->append(presetFromRow(q));
    }
    return list;
}

// Null stands for a closed store, a failed query and an unknown name alike.
Entity_EqPreset* readEqPreset(LocalDatabase* db, const QString& name)
{
    if (!db || !db->isOpen())
        return nullptr;
    StoreQuery q(db,
                 QStringLiteral("SELECT %1 FROM eq_info WHERE name = ? ORDER BY _id LIMIT 1")
                     .arg(QLatin1String(kPresetColumns)),
                 {textValue(name)});
    if (!q.exec() || !q.next())
        return nullptr;
    return presetFromRow(q);
}

bool updateEqPreset(LocalDatabase* db, const Entity_EqPreset* p)
{
    if (!db || !p || !db->isOpen())
        return false;
    QVariantList values{textValue(p->name), p->volumn};
    // Values follow the placeholders: name, volumn, ten bands, bass, surround, then the name again
    // for WHERE, 15 in all. The icon and is_system_eq keep their stored values.
    values << bandValues(p) << p->bass << p->surround << textValue(p->name);
    return execWrite(
        db,
        QStringLiteral(
            "UPDATE eq_info SET name = ?, volumn = ?, eq1 = ?, eq2 = ?, eq3 = ?, eq4 = ?, eq5 = ?, "
            "eq6 = ?, eq7 = ?, eq8 = ?, eq9 = ?, eq10 = ?, bass = ?, surround = ? WHERE name = ?"),
        values);
}

int insertEqPreset(LocalDatabase* db, const Entity_EqPreset* p)
{
    if (!db || !p || !db->isOpen())
        return 0;
    // Held from the look-up to the insert, so that two callers taking this lock cannot both find
    // the name free.
    SongLocker lock;
    if (rowExists(db, QStringLiteral("SELECT 1 FROM eq_info WHERE name = ? LIMIT 1"), {textValue(p->name)}))
        return 0;
    QVariantList values{textValue(p->icon), textValue(p->name), p->volumn};
    values << bandValues(p) << p->bass << p->surround << p->is_system_eq;
    StoreQuery q(
        db,
        QStringLiteral(
            "INSERT INTO eq_info (icon, name, volumn, eq1, eq2, eq3, eq4, eq5, eq6, eq7, eq8, eq9, "
            "eq10, bass, surround, is_system_eq) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        values);
    if (!q.exec())
        return 0;
    return q.lastInsertId().toInt();
}

bool eqPresetExists(LocalDatabase* db, const QString& name)
{
    if (!db || !db->isOpen() || name.isEmpty())
        return false;
    return rowExists(db, QStringLiteral("SELECT 1 FROM eq_info WHERE name = ? LIMIT 1"), {name});
}

// Does not look at is_system_eq, so a built-in preset goes too; an empty name is refused.
bool deleteEqPreset(LocalDatabase* db, const QString& name)
{
    if (!db || !db->isOpen() || name.isEmpty())
        return false;
    return execWrite(db, QStringLiteral("DELETE FROM eq_info WHERE name = ?"), {name});
}
