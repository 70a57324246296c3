// The one row of `setting` and its mirror `currentSetting`.

#include "localdatabase.h"

#include "entity_setting.h"
#include "globals.h"
#include "sitecipher.h"
#include "storeconnection.h"

#include <QRegularExpression>

using namespace storeutil;

const QStringList& settingColumns()
{
    static const QStringList columns{QStringLiteral("version"),
                                     QStringLiteral("currentuser_name"),
                                     QStringLiteral("password"),
                                     QStringLiteral("autologin"),
                                     QStringLiteral("skin_name"),
                                     QStringLiteral("eq_name"),
                                     QStringLiteral("opacity"),
                                     QStringLiteral("playing_music_type"),
                                     QStringLiteral("login_start"),
                                     QStringLiteral("close_exit"),
                                     QStringLiteral("news_showing"),
                                     QStringLiteral("auto_start"),
                                     QStringLiteral("default_player"),
                                     QStringLiteral("voice_option"),
                                     QStringLiteral("option_in"),
                                     QStringLiteral("option_out"),
                                     QStringLiteral("download_folder"),
                                     QStringLiteral("cache_folder"),
                                     QStringLiteral("auto_cache"),
                                     QStringLiteral("auto_cache_size"),
                                     QStringLiteral("download_thread_count"),
                                     QStringLiteral("voice_volumn"),
                                     QStringLiteral("mute"),
                                     QStringLiteral("key_set_ver"),
                                     QStringLiteral("days"),
                                     QStringLiteral("pid"),
                                     QStringLiteral("playmode"),
                                     QStringLiteral("lastlogindate"),
                                     QStringLiteral("vipexpirealert"),
                                     QStringLiteral("lastvipmentiondate"),
                                     QStringLiteral("downloaded64kcount"),
                                     QStringLiteral("downloadeddate"),
                                     QStringLiteral("lastdisplaynews"),
                                     QStringLiteral("opacity_mini"),
                                     QStringLiteral("lasttab"),
                                     QStringLiteral("lasttab_id"),
                                     QStringLiteral("lasttab_musicid")};
    return columns;
}

namespace
{

bool isSettingColumn(const QString& column)
{
    if (settingColumns().contains(column))
        return true;
    qCWarning(lcStore) << "refused: not a column of setting:" << column.left(64);
    return false;
}

void applyMissingRowDefaults(Entity_Setting* s)
{
    s->version = 1;
    s->currentuser_name.clear();
    s->password.clear();
    s->autologin = 0;
    s->skin_name = QStringLiteral("-2");
    s->eq_name.clear();
    s->opacity = 0;
    s->playing_music_type = QStringLiteral("64k");
    s->current_music_type = QStringLiteral("64k");
    s->login_start = false;
    s->close_exit = false;
    s->news_showing = 1;
    s->auto_start = false;
    s->default_player = false;
    s->voice_option = false;
    s->option_in = 0;
    s->option_out = 0;
    s->download_folder.clear();
    s->cache_folder.clear();
    s->auto_cache = true;
    s->auto_cache_size = 0;
    s->download_thread_count = 2;
    s->voice_volumn = 50;
    s->mute = 1;
    s->days = 0;
    s->playmode = 1;
    s->pid.clear();
    s->key_set_ver = QStringLiteral("0");
    s->lastlogindate.clear();
    s->vipexpirealert = false;
    s->lastvipmentiondate.clear();
    s->downloaded64kcount = 0;
    s->downloadeddate.clear();
    s->lasttab = -1000;
    s->lasttab_id = -1000;
    s->lasttab_musicid = -1000;
}

} // namespace

void readSettings(LocalDatabase* db)
{
    Entity_Setting* s = currentSetting;
    if (!s)
        return;
    SiteCipher cipher = SiteCipher::withSystemKey();
    bool anyRow = false;
    if (db && db->isOpen()) {
        StoreQuery q(
            db, QStringLiteral(
                    "SELECT currentuser_name, password, autologin, skin_name, eq_name, opacity, "
                    "playing_music_type, login_start, close_exit, news_showing, auto_start, default_player, "
                    "voice_option, option_in, option_out, download_folder, cache_folder, auto_cache, "
                    "auto_cache_size, download_thread_count, voice_volumn, mute, key_set_ver, version, days, "
                    "pid, playmode, lastlogindate, vipexpirealert, lastvipmentiondate, downloaded64kcount, "
                    "downloadeddate, lasttab, lasttab_id, lasttab_musicid FROM setting"));
        if (q.exec()) {
            while (q.next()) {
                anyRow = true;
                auto i = [&](int c) { return int(q.integer(c)); };
                auto b = [&](int c) { return q.integer(c) != 0; };
                s->currentuser_name = q.text(0);
                s->password = cipher.decryptText(q.text(1));
                s->autologin = i(2);
                s->skin_name = q.text(3);
                s->eq_name = q.text(4);
                s->opacity = i(5);
                s->playing_music_type = q.text(6);
                s->current_music_type = q.text(6);
                s->login_start = b(7);
                s->close_exit = b(8);
                s->news_showing = i(9);
                s->auto_start = b(10);
                s->default_player = b(11);
                s->voice_option = b(12);
                s->option_in = i(13);
                s->option_out = i(14);
                s->download_folder = q.text(15);
                s->cache_folder = q.text(16);
                s->auto_cache = b(17);
                s->auto_cache_size = i(18);
                s->download_thread_count = i(19);
                s->voice_volumn = i(20);
                s->mute = i(21);
                s->key_set_ver = q.text(22);
                s->version = i(23);
                s->days = i(24);
                s->pid = q.text(25);
                s->playmode = i(26);
                s->lastlogindate = q.text(27);
                s->vipexpirealert = b(28);
                s->lastvipmentiondate = q.text(29);
                s->downloaded64kcount = i(30);
                s->downloadeddate = q.text(31);
                s->lasttab = i(32);
                s->lasttab_id = i(33);
                s->lasttab_musicid = i(34);
                // The program starts on the local lists; the list shown at
                // exit comes back only when that page was the one shown.
                if (s->lasttab == 0) {
                    currentLeftTab = 0;
                    currentLocalListId = s->lasttab_id;
                } else {
                    s->lasttab = 0;
                    s->lasttab_id = 0;
                    s->lasttab_musicid = 0;
                    currentLeftTab = 0;
                    currentLocalListId = 0;
                }
            }
        }
    }
    if (!anyRow)
        applyMissingRowDefaults(s);
}

QString readSettingValue(LocalDatabase* db, const QString& column)
{
    if (!db || !db->isOpen() || !isSettingColumn(column))
        return QString();
    return selectValue(db, QStringLiteral("SELECT %1 FROM setting LIMIT 1").arg(column)).toString();
}

bool updateSettingText(LocalDatabase* db, const QString& column, const QString& text)
{
    if (!db || !db->isOpen() || !isSettingColumn(column))
        return false;
    return execWrite(db, QStringLiteral("UPDATE setting SET %1 = ?").arg(column), {textValue(text)});
}

bool updateSettingFlag(LocalDatabase* db, const QString& column, int value)
{
    if (!db || !db->isOpen() || !isSettingColumn(column))
        return false;
    return execWrite(db, QStringLiteral("UPDATE setting SET %1 = ?").arg(column), {value});
}

bool saveLoginSettings(LocalDatabase* db, const Entity_Setting* setting)
{
    if (!db || !setting || !db->isOpen())
        return false;
    SiteCipher cipher = SiteCipher::withSystemKey();
    return execWrite(
        db,
        QStringLiteral("UPDATE setting SET currentuser_name = ?, password = ?, autologin = ?, skin_name = ?"),
        {textValue(setting->currentuser_name), textValue(cipher.encryptToText(setting->password)),
         setting->autologin, textValue(setting->skin_name)});
}

bool execSql(LocalDatabase* db, const QString& statement, const QVariantList& values)
{
    if (!db || !db->isOpen())
        return false;
    // Only "UPDATE setting SET a = ?, b = ?, ..." over columns of `setting`.
    static const QRegularExpression form(
        QStringLiteral(
            "^\\s*UPDATE\\s+setting\\s+SET\\s+(\\w+\\s*=\\s*\\?(?:\\s*,\\s*\\w+\\s*=\\s*\\?)*)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(statement);
    if (!m.hasMatch()) {
        qCWarning(lcStore) << "refused a statement that is not an update of setting";
        return false;
    }
    const QStringList assignments = m.captured(1).split(QLatin1Char(','));
    for (const QString& a : assignments) {
        if (!isSettingColumn(a.section(QLatin1Char('='), 0, 0).trimmed()))
            return false;
    }
    if (assignments.size() != values.size())
        return false;
    return execWrite(db, statement, values);
}

bool saveOptionSettings(LocalDatabase* db, const Entity_Setting* s)
{
    if (!s)
        return false;
    return execSql(
        db,
        QStringLiteral(
            "UPDATE setting SET login_start = ?, close_exit = ?, news_showing = ?, auto_start = ?, "
            "default_player = ?, voice_option = ?, option_in = ?, option_out = ?, "
            "download_folder = ?, cache_folder = ?, auto_cache = ?, auto_cache_size = ?, "
            "download_thread_count = ?"),
        {int(s->login_start), int(s->close_exit), s->news_showing, int(s->auto_start), int(s->default_player),
         int(s->voice_option), s->option_in, s->option_out, textValue(s->download_folder),
         textValue(s->cache_folder), int(s->auto_cache), s->auto_cache_size, s->download_thread_count});
}
