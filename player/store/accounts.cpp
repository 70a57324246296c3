// Remembered accounts: `users`, passwords stored as SiteCipher text.

#include "localdatabase.h"

#include "sitecipher.h"
#include "storeconnection.h"

#include <QMutexLocker>

using namespace storeutil;

// The account list comes back in the order the accounts were stored, with each password deciphered
// again by the cipher that insertUser() and updateUserPassword() write with. The caller owns the
// list and the accounts in it.
QList<Entity_Account*>* readUserList(LocalDatabase* db)
{
    // Made before the checks, so a closed database or a failed select gives an empty list, never
    // null.
    auto* list = new QList<Entity_Account*>;
    if (!db || !db->isOpen())
        return list;
    SiteCipher cipher = SiteCipher::withSystemKey();
    StoreQuery q(db, QStringLiteral("SELECT user_name, password FROM users ORDER BY id ASC"));
    if (q.exec()) {
        while (q.next()) {
            auto* a = new Entity_Account;
            a->user_name = q.text(0);
            a->password = cipher.decryptText(q.text(1));
            list->append(a);
        }
    }
    return list;
}

// False means a failure or a name already stored; in the second case the stored password stays as
// it is.
bool insertUser(LocalDatabase* db, const QString& name, const QString& password)
{
    if (!db || !db->isOpen())
        return false;
    // Held across the look-up and the insert, so that no other holder of the lock adds the same
    // name between the two.
    SongLocker lock;
    if (rowExists(db, QStringLiteral("SELECT 1 FROM users WHERE user_name = ? LIMIT 1"), {textValue(name)}))
        return false;
    SiteCipher cipher = SiteCipher::withSystemKey();
    return execWrite(db, QStringLiteral("INSERT INTO users (user_name, password) VALUES (?, ?)"),
                     {textValue(name), textValue(cipher.encryptToText(password))});
}

// A name without a row stays unknown, since the update adds no account.
bool updateUserPassword(LocalDatabase* db, const QString& name, const QString& password)
{
    if (!db || !db->isOpen())
        return false;
    SiteCipher cipher = SiteCipher::withSystemKey();
    return execWrite(db, QStringLiteral("UPDATE users SET password = ? WHERE user_name = ?"),
                     {textValue(cipher.encryptToText(password)), textValue(name)});
}

bool deleteUser(LocalDatabase* db, const QString& name)
{
    if (!db || !db->isOpen() || name.isEmpty())
        return false;
    return execWrite(db, QStringLiteral("DELETE FROM users WHERE user_name = ?"), {name});
}
