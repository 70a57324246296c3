// The store beside SQLite's C API, in one process: N songs stored into one
// local list in one batch (addMusicListToFolder) and read back as song rows
// (readFolderMusicItems). The insert is set against the same statements
// prepared, bound and stepped through the C API on a database of the same
// schema; the read against the plain loop: one prepared SELECT of the same 20
// columns on a read-only connection, each column into a QString. Both sides
// start from a fresh database, get the same warm-up run, and are timed the same
// way; several runs each, min and median. Each ratio is printed with its goal
// (the store at least half as fast) and whether it is met.
//
//   build/bench/bench_store [sizes...]      (default: 1000 10000 100000)

#include "localdatabase.h"
#include "playlistitem.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace
{

// Ids, upload addresses and music keys are built from `i`, so no two songs of a batch share one
// and the look-ups on a fresh database find nothing to skip. For i = 61: id 100061, play time
// "05:01", address "/music/2026/1/100061.mp3", key 20260101000000061. The caller owns the items;
// main deletes them once every run of that size is done.
QList<PlayListItem*> makeSongs(int count)
{
    QList<PlayListItem*> items;
    for (int i = 0; i < count; ++i) {
        auto* item = new PlayListItem;
        // The apostrophe would end an SQL string literal if the name were pasted into a statement
        // unescaped; a bound value takes it as it is.
        item->insert(PlayListItem::Name, QStringLiteral("DJ mix number %1 (it's long)").arg(i));
        item->insert(PlayListItem::TuiJian, QStringLiteral("1"));
        item->insert(PlayListItem::MusicId, QString::number(100000 + i));
        item->insert(PlayListItem::PlayTime, QStringLiteral("05:%1").arg(i % 60, 2, 10, QLatin1Char('0')));
        item->insert(PlayListItem::FileSize, QStringLiteral("%1.2 MB").arg(i % 9));
        item->insert(PlayListItem::UploadHy, QStringLiteral("uploader%1").arg(i % 97));
        item->insert(PlayListItem::DownDjbi, QStringLiteral("2"));
        item->insert(PlayListItem::UploadUrl,
                     QStringLiteral("/music/2026/%1/%2.mp3").arg(i % 12).arg(100000 + i));
        item->insert(PlayListItem::Format, QStringLiteral("64k"));
        item->insert(PlayListItem::MusicKey, QString::number(20260101000000000LL + i));
        item->insert(PlayListItem::Ding, QString::number(i % 50));
        item->insert(PlayListItem::Cai, QString::number(i % 7));
        item->insert(PlayListItem::MusicType, QStringLiteral("0"));
        item->insert(PlayListItem::HYhomeID, QString::number(i % 300));
        items << item;
    }
    return items;
}

// A fresh database of the store's schema in `dir`; `db` stays open on it.
bool freshStore(LocalDatabase* db, const QString& dir)
{
    QDir().mkpath(dir);
    // The variable belongs to the whole process and stays set after the call, so it has to be set
    // again before each new database is opened.
    qputenv("PUBLIC", QFile::encodeName(dir));
    // createSchema reports success with false, hence the negation. The chain stops at the first
    // failure, so no schema is attempted on a database that did not open.
    return openDatabase(db) && !createSchema(db) && db->isOpen();
}

// Milliseconds of one run. Both stay 0 when the run returns early because its database could not
// be opened.
struct Times {
    double insertMs = 0;
    double readMs = 0;
};

// Counts from nanoseconds to keep the fraction of a millisecond: 1250000 ns gives 1.25.
double msSince(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

// Opening the database and creating the schema happen before the timer starts, and freeing the
// rows and closing come after the last reading, so only the two store calls are measured.
Times runStore(const QString& dir, const QList<PlayListItem*>& songs)
{
    Times times;
    LocalDatabase db;
    if (!freshStore(&db, dir))
        return times;
    QElapsedTimer t;
    t.start();
    // List 1 here is the same list the C API side binds as folderid 1; the two have to agree for
    // the work to be comparable.
    addMusicListToFolder(&db, songs, 1);
    times.insertMs = msSince(t);
    t.restart();
    const QList<PlayListItem*> back = readFolderMusicItems(&db, 1);
    times.readMs = msSince(t);
    if (back.size() != songs.size())
        std::fprintf(stderr, "store read %d rows, expected %d\n", int(back.size()), int(songs.size()));
    // The rows read back are owned here, apart from `songs`, which the later runs still need.
    qDeleteAll(back);
    db.connection.close();
    return times;
}

// ---- the same statements through the C API ----------------------------------

const int kChunk = 50; // the store looks rows up 50 values at a time

// Owns one prepared statement and finalizes it at the end of its scope, which must come before
// sqlite3_close, since a connection with live statements refuses to close. Copying is deleted
// because two copies would finalize the same pointer twice. A failed prepare leaves `s` null,
// which sqlite3_finalize accepts.
struct Statement {
    sqlite3_stmt* s = nullptr;
    Statement(sqlite3* db, const QByteArray& sql)
    {
        sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr);
    }
    ~Statement() { sqlite3_finalize(s); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};

// Always makes exactly kChunk marks, so one prepared statement serves every chunk, the short last
// one included.
QByteArray inMarks()
{
    QByteArray marks("(");
    for (int i = 0; i < kChunk; ++i)
        marks += i ? ", ?" : "?";
    return marks + ")";
}

// `i` counts from 1, as SQLite's parameters do. SQLITE_TRANSIENT makes SQLite take its own copy,
// needed because `bytes` is gone when this returns. The length is in UTF-8 bytes, not in
// characters.
void bindText(sqlite3_stmt* s, int i, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    sqlite3_bind_text(s, i, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
}

// Columns count from 0, unlike parameters. Integer columns arrive as decimal text, and a NULL
// column as a null QString. The copy into the QString is needed because SQLite's buffer is valid
// only until the next step or reset.
QString columnText(sqlite3_stmt* s, int c)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)),
                             sqlite3_column_bytes(s, c));
}

// The look-up of values taken `kChunk` at a time after `leading` bound values,
// as the store does it.
template <typename OnRow> void lookUp(sqlite3_stmt* s, int leading, const QStringList& values, OnRow onRow)
{
    // 120 values take three rounds, starting at 0, 50 and 100; the last binds 20 values and 30
    // nulls. An empty list never steps the statement.
    for (int first = 0; first < values.size(); first += kChunk) {
        // A statement that has been stepped takes no new bindings until it is reset. The reset
        // keeps the old bindings, so the leading values the caller bound once hold for every
        // chunk.
        sqlite3_reset(s);
        for (int i = 0; i < kChunk; ++i) {
            // Unused marks must be overwritten, or they would still hold the chunk before and
            // return its rows again. A null in an IN list matches no row.
            if (first + i < values.size())
                bindText(s, leading + i + 1, values.at(first + i));
            else
                sqlite3_bind_null(s, leading + i + 1);
        }
        while (sqlite3_step(s) == SQLITE_ROW)
            onRow(s);
    }
}

// Works in three passes inside one transaction: find the addresses already stored, insert the
// songs that are not among them, then link the inserted keys to list 1 unless they are linked
// already. `storedUrls` is complete before the first insert, so it reflects the table as it was
// before the batch.
void insertThroughCApi(sqlite3* db, const QList<PlayListItem*>& songs)
{
    // IMMEDIATE takes the write lock at once instead of at the first insert, and the single
    // transaction spares a commit per row.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    Statement stored(db, "SELECT upload_url, musickey FROM local_music_list WHERE upload_url IN " +
                             inMarks() + " ORDER BY id");
    // The unary plus keeps SQLite from using an index for the folderid term, leaving musickey as
    // the term to search by. The folder is parameter 1, so the keys start at parameter 2.
    Statement linked(db, "SELECT musickey FROM folder_music_list WHERE +folderid = ? AND musickey IN " +
                             inMarks());
    // The bind calls below number their parameters 1 to 19 in this column order; a column added or
    // moved here means renumbering them.
    Statement insert(db,
                     "INSERT INTO local_music_list (musicid, name, playtime, filesize, uploadhy, downdjbi, "
                     "TuiJian, status, upload_url, local_url, local_folder, format, Album, musickey, ding, "
                     "cai, musictype, HYhomeID, sortkey) VALUES "
                     "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Statement link(db, "INSERT INTO folder_music_list (musickey, folderid) VALUES (?, ?)");

    QStringList urls;
    for (const PlayListItem* item : songs)
        urls << item->value(PlayListItem::UploadUrl);
    QSet<QString> storedUrls;
    lookUp(stored.s, 0, urls, [&](sqlite3_stmt* s) { storedUrls.insert(columnText(s, 0)); });

    // The order must follow the columns name to TuiJian, as entry `i` is bound to parameter i + 2:
    // Name to 2, TuiJian to 7.
    const int textKeys[] = {PlayListItem::Name,     PlayListItem::PlayTime, PlayListItem::FileSize,
                            PlayListItem::UploadHy, PlayListItem::DownDjbi, PlayListItem::TuiJian};
    QStringList keys;
    for (const PlayListItem* item : songs) {
        if (storedUrls.contains(item->value(PlayListItem::UploadUrl)))
            continue;
        sqlite3_reset(insert.s);
        sqlite3_bind_int64(insert.s, 1, item->value(PlayListItem::MusicId).toLongLong());
        for (int i = 0; i < 6; ++i)
            bindText(insert.s, i + 2, item->value(textKeys[i]));
        // A literal lives as long as the program, so SQLITE_STATIC can spare the copy that
        // bindText needs.
        sqlite3_bind_text(insert.s, 8, "saved", -1, SQLITE_STATIC);
        bindText(insert.s, 9, item->value(PlayListItem::UploadUrl));
        bindText(insert.s, 10, item->value(PlayListItem::LocalUrl));
        bindText(insert.s, 11, item->value(PlayListItem::LocalFolder));
        bindText(insert.s, 12, item->value(PlayListItem::Format));
        bindText(insert.s, 13, item->value(PlayListItem::Album));
        bindText(insert.s, 14, item->value(PlayListItem::MusicKey));
        bindText(insert.s, 15, item->value(PlayListItem::Ding));
        bindText(insert.s, 16, item->value(PlayListItem::Cai));
        sqlite3_bind_int64(insert.s, 17, item->value(PlayListItem::MusicType).toLongLong());
        bindText(insert.s, 18, item->value(PlayListItem::HYhomeID));
        sqlite3_bind_text(insert.s, 19, "", 0, SQLITE_STATIC);
        // Only a row that went in passes its key on, so a failed insert gets no link in
        // folder_music_list.
        if (sqlite3_step(insert.s) == SQLITE_DONE)
            keys << item->value(PlayListItem::MusicKey);
    }

    // Bound once, ahead of the look-up; with `leading` at 1 the keys go to parameters 2 to 51.
    sqlite3_bind_int(linked.s, 1, 1);
    QSet<QString> present;
    lookUp(linked.s, 1, keys, [&](sqlite3_stmt* s) { present.insert(columnText(s, 0)); });
    for (const QString& key : qAsConst(keys)) {
        if (present.contains(key))
            continue;
        sqlite3_reset(link.s);
        bindText(link.s, 1, key);
        sqlite3_bind_int(link.s, 2, 1);
        sqlite3_step(link.s);
    }
    // The commit falls inside the time runCApi takes, so the cost of writing the batch out counts
    // as part of the insert.
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// The reference read: one prepared SELECT of the same 20 columns on a
// read-only connection of its own, each row's columns into QStrings kept until
// the end (as the store keeps its rows).
double readPlainLoop(const QString& file, int expected)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        // sqlite3_open_v2 usually hands back a handle even when it fails, and that handle has to
        // be closed too.
        sqlite3_close(db);
        return 0;
    }
    QElapsedTimer t;
    // Started after the open, so connecting is left out while preparing the SELECT is counted.
    t.start();
    std::vector<std::array<QString, 20>> rows;
    {
        // The enclosing block finalizes this statement before the time is taken and before the
        // connection is closed. The join follows the link rows in id order, so songs come back in
        // the order they were linked.
        Statement select(
            db, "SELECT m.musicid, m.name, m.playtime, m.filesize, m.uploadhy, m.downdjbi, m.TuiJian, "
                "m.status, m.upload_url, m.local_url, m.local_folder, m.format, m.Album, m.musickey, "
                "m.ding, m.cai, m.musictype, m.HYhomeID, m.sortkey, m.filelength "
                "FROM folder_music_list f JOIN local_music_list m ON m.musickey = f.musickey "
                "WHERE f.folderid = ? ORDER BY f.id ASC");
        sqlite3_bind_int(select.s, 1, 1);
        while (sqlite3_step(select.s) == SQLITE_ROW) {
            std::array<QString, 20> row;
            for (int c = 0; c < 20; ++c)
                row[size_t(c)] = columnText(select.s, c);
            rows.push_back(std::move(row));
        }
    }
    const double ms = msSince(t);
    // A wrong count is only reported; the time is still returned and enters the figures.
    if (int(rows.size()) != expected)
        std::fprintf(stderr, "plain loop read %d rows, expected %d\n", int(rows.size()), expected);
    sqlite3_close(db);
    return ms;
}

// The store creates the file and its schema, then closes it before the C API opens the same file,
// so both sides work on identical tables. The writing connection is closed in turn before the read
// opens its own.
Times runCApi(const QString& dir, const QList<PlayListItem*>& songs)
{
    Times times;
    QString file;
    {
        LocalDatabase db;
        if (!freshStore(&db, dir))
            return times;
        file = db.filePath();
        db.connection.close();
    }
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error here rather than a new, empty
    // database.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
        return times;
    QElapsedTimer t;
    t.start();
    insertThroughCApi(db, songs);
    times.insertMs = msSince(t);
    sqlite3_close(db);
    times.readMs = readPlainLoop(file, songs.size());
    return times;
}

// Sorts its own copy, leaving the caller's times in run order. The run counts 3, 5 and 9 are odd,
// so the index (1, 2 or 4) is the true middle; an even count would give the upper of the two
// middle values.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double minimum(const std::vector<double>& v)
{
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {1000, 10000, 100000};
    QTemporaryDir tmp;
    int folder = 0;
    // Counts up on each call (run-1, run-2, ...), warm-ups included, so no run meets a database
    // left by another.
    auto nextDir = [&] { return QStringLiteral("%1/run-%2").arg(tmp.path()).arg(++folder); };

    std::printf(
        "bench_store: N songs stored into one local list in one batch and read back; the insert beside\n"
        "the same statements through SQLite's C API, the read beside one prepared SELECT of the same 20\n"
        "columns into QStrings on a read-only connection; times in ms, min / median\n");
    std::printf("%7s %4s | %19s %19s %5s | %19s %19s %5s\n", "songs", "runs", "store insert", "C API insert",
                "ratio", "store read", "plain loop read", "ratio");
    struct Verdict {
        int n;
        double insert;
        double read;
    };
    QList<Verdict> verdicts;
    for (const int n : qAsConst(sizes)) {
        const QList<PlayListItem*> songs = makeSongs(n);
        const int runs = n >= 100000 ? 3 : (n >= 10000 ? 5 : 9);
        // The same warm-up for both sides.
        runStore(nextDir(), songs);
        runCApi(nextDir(), songs);
        std::vector<double> storeInsert, storeRead, apiInsert, apiRead;
        // The two sides take turns within each run, so a slow drift in the machine's load falls on
        // both rather than on one.
        for (int run = 0; run < runs; ++run) {
            const Times s = runStore(nextDir(), songs);
            const Times c = runCApi(nextDir(), songs);
            storeInsert.push_back(s.insertMs);
            storeRead.push_back(s.readMs);
            apiInsert.push_back(c.insertMs);
            apiRead.push_back(c.readMs);
        }
        qDeleteAll(songs);
        // The ratio is the store's speed against the reference's: the
        // reference's median time over the store's (1.00: as fast).
        const Verdict v{n, median(apiInsert) / median(storeInsert), median(apiRead) / median(storeRead)};
        verdicts << v;
        std::printf("%7d %4d | %8.2f / %8.2f %8.2f / %8.2f %5.2f | %8.2f / %8.2f %8.2f / %8.2f %5.2f\n", n,
                    runs, minimum(storeInsert), median(storeInsert), minimum(apiInsert), median(apiInsert),
                    v.insert, minimum(storeRead), median(storeRead), minimum(apiRead), median(apiRead),
                    v.read);
        // Shows each size's line as soon as it is done, even when the output goes to a pipe or
        // file and would otherwise be held in the buffer.
        std::fflush(stdout);
    }
    const double goal = 0.5;
    for (const Verdict& v : qAsConst(verdicts)) {
        std::printf("%7d songs: read %.2f of the plain loop (goal >= %.2f): %s; insert %.2f of the C API "
                    "(goal >= %.2f): %s\n",
                    v.n, v.read, goal, v.read >= goal ? "met" : "NOT MET", v.insert, goal,
                    v.insert >= goal ? "met" : "NOT MET");
    }
    // The exit code is 0 whether or not the goals are met; the verdict is in the printed text
    // alone.
    return 0;
}
