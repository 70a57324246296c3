// The one row of `setting` and its mirror `currentSetting`.

#include "localdatabase.h"

#include "entity_setting.h"
#include "globals.h"
#include "settingstore.h"
#include "settingwriter.h"
#include "sitecipher.h"
#include "storeconnection.h"

#include <QRegularExpression>

using namespace storeutil;

namespace
{

// The columns of `setting` that readSettings() reads into the record, with
// the value each takes when the table has no row.
struct TextField {
    const char* column;
    QString Entity_Setting::*member;
    const char* missing;
};
// Read through q.integer() and narrowed to int. The defaults are plain numbers, so the same table
// serves both the reading of a row and the case without one.
struct NumberField {
    const char* column;
    int Entity_Setting::*member;
    int missing;
};
// Stored as a number in the database: 0 reads as false and any other value as true.
struct FlagField {
    const char* column;
    bool Entity_Setting::*member;
    bool missing;
};

// `password` is held deciphered; `current_music_type` follows
// `playing_music_type`.
const TextField kTextFields[] = {
    {"currentuser_name", &Entity_Setting::currentuser_name, ""},
    {"password", &Entity_Setting::password, ""},
    {"skin_name", &Entity_Setting::skin_name, "-2"},
    {"eq_name", &Entity_Setting::eq_name, ""},
    {"playing_music_type", &Entity_Setting::playing_music_type, "64k"},
    {"download_folder", &Entity_Setting::download_folder, ""},
    {"cache_folder", &Entity_Setting::cache_folder, ""},
    {"key_set_ver", &Entity_Setting::key_set_ver, "0"},
    {"pid", &Entity_Setting::pid, ""},
    {"lastlogindate", &Entity_Setting::lastlogindate, ""},
    {"lastvipmentiondate", &Entity_Setting::lastvipmentiondate, ""},
    {"downloadeddate", &Entity_Setting::downloadeddate, ""},
};
// A field added to one of these tables is selected, read and given its default without further
// code, because settingSelect(), readSettings() and applyMissingRowDefaults() all loop over the
// same entries. The column must exist in `setting`, or the whole SELECT fails and every field
// falls back to its default.
const NumberField kNumberFields[] = {
    {"autologin", &Entity_Setting::autologin, 0},
    {"opacity", &Entity_Setting::opacity, 0},
    {"news_showing", &Entity_Setting::news_showing, 1},
    {"option_in", &Entity_Setting::option_in, 0},
    {"option_out", &Entity_Setting::option_out, 0},
    {"auto_cache_size", &Entity_Setting::auto_cache_size, 0},
    {"download_thread_count", &Entity_Setting::download_thread_count, 2},
    {"voice_volumn", &Entity_Setting::voice_volumn, 50},
    {"mute", &Entity_Setting::mute, 1},
    {"version", &Entity_Setting::version, 1},
    {"days", &Entity_Setting::days, 0},
    {"playmode", &Entity_Setting::playmode, 1},
    {"downloaded64kcount", &Entity_Setting::downloaded64kcount, 0},
    {"lasttab", &Entity_Setting::lasttab, -1000},
    {"lasttab_id", &Entity_Setting::lasttab_id, -1000},
    {"lasttab_musicid", &Entity_Setting::lasttab_musicid, -1000},
};
const FlagField kFlagFields[] = {
    {"login_start", &Entity_Setting::login_start, false},
    {"close_exit", &Entity_Setting::close_exit, false},
    {"auto_start", &Entity_Setting::auto_start, false},
    {"default_player", &Entity_Setting::default_player, false},
    {"voice_option", &Entity_Setting::voice_option, false},
    {"auto_cache", &Entity_Setting::auto_cache, true},
    {"vipexpirealert", &Entity_Setting::vipexpirealert, false},
};

// "SELECT <text columns>, <number columns>, <flag columns> FROM setting".
QString settingSelect()
{
    // The order built here is the order readSettings() counts through: 12 text columns at 0 to 11,
    // 16 numbers at 12 to 27, then 7 flags at 28 to 34. Changing the order of the three loops here
    // means changing it there too.
    QStringList columns;
    for (const TextField& f : kTextFields)
        columns << QLatin1String(f.column);
    for (const NumberField& f : kNumberFields)
        columns << QLatin1String(f.column);
    for (const FlagField& f : kFlagFields)
        columns << QLatin1String(f.column);
    return QStringLiteral("SELECT %1 FROM setting").arg(columns.join(QLatin1String(", ")));
}

// Also used when the database is closed or the query fails, since no row was seen then either. It
// fills the record only; currentLeftTab and currentLocalListId keep the values they had, and
// lasttab stays at -1000 instead of being reset to 0.
void applyMissingRowDefaults(Entity_Setting* s)
{
    for (const TextField& f : kTextFields)
        s->*f.member = QLatin1String(f.missing);
    for (const NumberField& f : kNumberFields)
        s->*f.member = f.missing;
    for (const FlagField& f : kFlagFields)
        s->*f.member = f.missing;
    s->current_music_type = s->playing_music_type;
}

} // namespace

// Fills the existing currentSetting record in place and does nothing at all while that pointer is
// null. The database may be null or closed; the record then gets the defaults.
void readSettings(LocalDatabase* db)
{
    Entity_Setting* s = currentSetting;
    if (!s)
        return;
    // The whole row as the file holds it, with every write made before.
    SettingWriter::flush();
    SiteCipher cipher = SiteCipher::withSystemKey();
    bool anyRow = false;
    if (db && db->isOpen()) {
        StoreQuery q(db, settingSelect());
        if (q.exec()) {
            while (q.next()) {
                anyRow = true;
                // Runs on through all three loops without being reset, so each field takes the
                // next column of settingSelect().
                int column = 0;
                for (const TextField& f : kTextFields)
                    s->*f.member = q.text(column++);
                for (const NumberField& f : kNumberFields)
                    s->*f.member = int(q.integer(column++));
                for (const FlagField& f : kFlagFields)
                    s->*f.member = q.integer(column++) != 0;
                // The text loop has just put the stored, enciphered text into the record. It is
                // replaced here, so the rest of the program sees the deciphered password, and
                // saveLoginSettings() has to encipher it again before writing.
                s->password = cipher.decryptText(s->password);
                s->current_music_type = s->playing_music_type;
                // The program starts on the local lists; the list shown at
                // exit comes back only when that page was the one shown.
                if (s->lasttab == 0) {
                    currentLeftTab = 0;
                    currentLocalListId = s->lasttab_id;
                } else {
                    // Only memory changes here, not the row. A stored lasttab of 3 with lasttab_id
                    // 7 becomes 0 and 0 in the record, while a stored lasttab of 0 with lasttab_id
                    // 7 takes the branch above and reopens local list 7.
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

// Gives an empty string for a closed database or a name that is not a column of `setting`, which a
// caller cannot tell from an empty value. Nothing is deciphered on this path, unlike in
// readSettings().
QString readSettingValue(LocalDatabase* db, const QString& column)
{
    if (!db || !db->isOpen() || !isSettingColumn(column))
        return QString();
    // A write still on its way to the file is seen at once.
    QVariant pending;
    if (SettingWriter::pendingValue(db, column, &pending)) {
        // An UPDATE changes nothing in an empty table, so a pending value counts only when there
        // is a row for it to land in. Without one, the read below decides.
        if (rowExists(db, QStringLiteral("SELECT 1 FROM setting")))
            return pending.toString();
    }
    return selectValue(db, settingSelectStatement(column)).toString();
}

namespace
{

// The column name is pasted into the statement, since SQL cannot bind a name; the
// isSettingColumn() check must therefore stay ahead of it. The value is bound twice, once to set
// and once to compare. IS NOT is used because `<>` against a NULL column yields NULL, and such a
// row would never be updated.
bool updateSettingValue(LocalDatabase* db, const QString& column, const QVariant& value)
{
    if (!db || !db->isOpen() || !isSettingColumn(column))
        return false;
    // A value that is stored already is not written again: the exit writes
    // its settings every time, and an unchanged database needs no new backup.
    return SettingWriter::store({db,
                                 QStringLiteral("UPDATE setting SET %1 = ? WHERE %1 IS NOT ?").arg(column),
                                 {value, value},
                                 {{column, value}}});
}

} // namespace

bool updateSettingText(LocalDatabase* db, const QString& column, const QString& text)
{
    return updateSettingValue(db, column, textValue(text));
}

bool updateSettingFlag(LocalDatabase* db, const QString& column, int value)
{
    return updateSettingValue(db, column, value);
}

// Expects the password deciphered, as the record holds it, and enciphers it here. All four columns
// go into one statement, so the name and password cannot be stored apart from each other.
bool saveLoginSettings(LocalDatabase* db, const Entity_Setting* setting)
{
    if (!db || !setting || !db->isOpen())
        return false;
    SiteCipher cipher = SiteCipher::withSystemKey();
    const QVariantList values{textValue(setting->currentuser_name),
                              textValue(cipher.encryptToText(setting->password)), setting->autologin,
                              textValue(setting->skin_name)};
    // Must list the columns in the order of both the values above and the question marks below;
    // the loop pairs name and value by index.
    const QStringList columns{QStringLiteral("currentuser_name"), QStringLiteral("password"),
                              QStringLiteral("autologin"), QStringLiteral("skin_name")};
    SettingWriter::Write write{
        db,
        QStringLiteral("UPDATE setting SET currentuser_name = ?, password = ?, autologin = ?, skin_name = ?"),
        values,
        {}};
    // Records which column gets which value, so that the writer can answer for a column before the
    // statement has reached the file.
    for (int i = 0; i < columns.size(); ++i)
        write.assigned.append({columns.at(i), values.at(i)});
    return SettingWriter::store(write);
}

namespace
{

// How a statement of the row is stored: queued, or at once with its result.
enum class Storing { Queued, AtOnce };

// Accepts a statement only if it matches the pattern, names nothing but known columns and has one
// value per column. All checks come before the write is handed over, so a refused statement
// changes nothing.
bool execSettingStatement(LocalDatabase* db, const QString& statement, const QVariantList& values,
                          Storing storing)
{
    if (!db || !db->isOpen())
        return false;
    // Only "UPDATE setting SET a = ?, b = ?, ..." over columns of `setting`.
    static const QRegularExpression form(
        QStringLiteral(
            "^\\s*UPDATE\\s+setting\\s+SET\\s+(\\w+\\s*=\\s*\\?(?:\\s*,\\s*\\w+\\s*=\\s*\\?)*)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // For "UPDATE setting SET mute = ?, days = ?" the capture is "mute = ?, days = ?", which
    // splits into two assignments. A literal in place of a question mark, a WHERE clause or a
    // second statement does not match, as the pattern is anchored at both ends.
    const QRegularExpressionMatch m = form.match(statement);
    if (!m.hasMatch()) {
        qCWarning(lcStore) << "refused a statement that is not an update of setting";
        return false;
    }
    const QStringList assignments = m.captured(1).split(QLatin1Char(','));
    SettingWriter::Write write{db, statement, values, {}};
    for (const QString& a : assignments) {
        const QString column = a.section(QLatin1Char('='), 0, 0).trimmed();
        if (!isSettingColumn(column))
            return false;
        // The size before the append is the index of this assignment. QList::value() gives an
        // invalid QVariant past the end, so a list that is too short gets through the loop and is
        // turned away by the size comparison below.
        write.assigned.append({column, values.value(write.assigned.size())});
    }
    if (assignments.size() != values.size())
        return false;
    return storing == Storing::Queued ? SettingWriter::store(write) : SettingWriter::storeNow(write);
}

} // namespace

// Despite its name it runs only updates of `setting` in the form checked above. The write is
// queued, so a caller that needs the outcome in the file should go the way saveOptionSettings()
// does.
bool execSql(LocalDatabase* db, const QString& statement, const QVariantList& values)
{
    return execSettingStatement(db, statement, values, Storing::Queued);
}

// The 13 values must stay in the order of the 13 columns in the statement: the count is checked,
// but two swapped values would be stored under each other's names. Flags are passed as 0 or 1,
// which readSettings() turns back into bool. A null or closed database is refused in
// execSettingStatement().
bool saveOptionSettings(LocalDatabase* db, const Entity_Setting* s)
{
    if (!s)
        return false;
    // The dialog tells the user whether the options were stored, and changes
    // nothing when they were not: this one write waits for its result.
    return execSettingStatement(
        db,
        QStringLiteral(
            "UPDATE setting SET login_start = ?, close_exit = ?, news_showing = ?, auto_start = ?, "
            "default_player = ?, voice_option = ?, option_in = ?, option_out = ?, "
            "download_folder = ?, cache_folder = ?, auto_cache = ?, auto_cache_size = ?, "
            "download_thread_count = ?"),
        {int(s->login_start), int(s->close_exit), s->news_showing, int(s->auto_start), int(s->default_player),
         int(s->voice_option), s->option_in, s->option_out, textValue(s->download_folder),
         textValue(s->cache_folder), int(s->auto_cache), s->auto_cache_size, s->download_thread_count},
        Storing::AtOnce);
}
