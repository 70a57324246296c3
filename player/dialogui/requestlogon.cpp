/*
 * Signs a member in using two steps: prepareLogon updates the day count and copies what the
 * request needs, and requestLogon sends the request from that copy.
 */
#include "requestlogon.h"

#include "entity_setting.h"
#include "entity_user.h"
#include "globals.h"
#include "localdatabase.h"
#include "parser_login.h"
#include "siteaddress.h"

QString LogonRequest::url() const
{
    return SiteAddress::logon(name, password, pcId, dayLogon);
}

LogonRequest prepareLogon(const QString& name, const QString& password)
{
    LogonRequest request;
    request.name = name;
    request.password = password;
    request.dayLogon = QStringLiteral("1");
    request.pcId = defaultPcId;
    if (!currentSetting)
        return request;

    const QString today = storeToday().toString(QStringLiteral("yyyy-MM-dd"));
    // Any other date counts as a new day, even an earlier one. With days at 4 the first call
    // stores 5 and sends "0"; a second call that day keeps 5 and sends "1".
    if (currentSetting->lastlogindate != today) {
        const int days = currentSetting->days + 1;
        updateSettingText(database, QStringLiteral("days"), QString::number(days));
        updateSettingText(database, QStringLiteral("lastlogindate"), today);
        currentSetting->days = days;
        currentSetting->lastlogindate = today;
        request.dayLogon = QStringLiteral("0");
    }
    if (!currentSetting->pid.isEmpty())
        request.pcId = currentSetting->pid;
    return request;
}

Entity_User* requestLogon(const LogonRequest& request)
{
    parser_login reader;
    return reader.get(request.url());
}
