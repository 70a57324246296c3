#include "membersession.h"

#include "entity_setting.h"
#include "entity_user.h"
#include "globals.h"
#include "localdatabase.h"

namespace
{

QString nonNull(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// Writes name, password (enciphered by the store, or empty) and autologin of
// the mirror to the setting row.
void saveLogin(const QString& name, const QString& storedPassword, int autologin)
{
    Entity_Setting row = *currentSetting;
    row.currentuser_name = name;
    row.password = storedPassword;
    row.autologin = autologin;
    if (!storedPassword.isEmpty()) {
        saveLoginSettings(database, &row);
        return;
    }
    // No password at all: not even an enciphered empty text.
    execSql(
        database,
        QStringLiteral("UPDATE setting SET currentuser_name = ?, password = ?, autologin = ?, skin_name = ?"),
        {nonNull(name), QStringLiteral(""), autologin, nonNull(row.skin_name)});
}

void rememberAccount(const QString& name, const QString& password, bool keepPassword)
{
    if (keepPassword) {
        insertUser(database, name, password);
        return;
    }
    // The name only; a password kept from an earlier sign-in goes as well.
    if (!insertUser(database, name, QString()))
        updateUserPassword(database, name, QString());
}

} // namespace

void storeSignedInMember(const Entity_User& reply, bool rememberPassword)
{
    *currentUser = reply;
    currentSetting->currentuser_name = reply.HYname;
    currentSetting->password = reply.HYpwd;
    currentSetting->autologin = rememberPassword ? 1 : 0;
    rememberAccount(reply.HYname, reply.HYpwd, rememberPassword);
    saveLogin(reply.HYname, rememberPassword ? reply.HYpwd : QString(), currentSetting->autologin);
}

void storeRegisteredMember(const Entity_User& reply, const QString& name, const QString& password)
{
    *currentUser = reply;
    currentUser->HYname = name;
    currentUser->HYpwd = password;
    currentSetting->currentuser_name = name;
    currentSetting->password = password;
    currentSetting->autologin = 1;
    insertUser(database, name, password);
    saveLogin(name, password, 1);
}

void forgetSignedInMember(const QString& name)
{
    const QString member = !name.isEmpty() ? name : currentSetting->currentuser_name;
    *currentUser = Entity_User();
    currentSetting->currentuser_name.clear();
    currentSetting->password.clear();
    currentSetting->autologin = 0;
    // The remembered account stays as it was: the sign-in drop-down still
    // offers what the member chose to keep there.
    if (!member.isEmpty()) {
        saveLogin(member, QString(), 0);
        return;
    }
    updateSettingText(database, QStringLiteral("password"), QString(""));
    updateSettingFlag(database, QStringLiteral("autologin"), 0);
}
