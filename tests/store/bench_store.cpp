// Stores 10,000 songs into one local list in one batch and reads them back as
// play-list rows, then does the same inserts and select through the sqlite3
// command-line tool on a database of the same schema. Prints rows per second
// for each (best of three runs).

#include "localdatabase.h"
#include "playlistitem.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace
{

const int kSongs = 10000;

QList<PlayListItem*> makeSongs()
{
    QList<PlayListItem*> items;
    for (int i = 0; i < kSongs; ++i) {
        auto* item = new PlayListItem;
        item->insert(PlayListItem::Name, QStringLiteral("DJ mix number %1 (it's long)").arg(i));
        item->insert(PlayListItem::MusicId, QString::number(100000 + i));
        item->insert(PlayListItem::PlayTime, QStringLiteral("05:%1").arg(i % 60, 2, 10, QLatin1Char('0')));
        item->insert(PlayListItem::FileSize, QStringLiteral("%1.2 MB").arg(i % 9));
        item->insert(PlayListItem::UploadHy, QStringLiteral("uploader%1").arg(i % 97));
        item->insert(PlayListItem::DownDjbi, QStringLiteral("2"));
        item->insert(PlayListItem::TuiJian, QStringLiteral("1"));
        item->insert(PlayListItem::UploadUrl,
                     QStringLiteral("/music/2026/%1/%2.mp3").arg(i % 12).arg(100000 + i));
        item->insert(PlayListItem::Format, QStringLiteral("64k"));
        item->insert(PlayListItem::MusicKey, QString::number(100000 + i));
        item->insert(PlayListItem::Ding, QString::number(i % 50));
        item->insert(PlayListItem::Cai, QString::number(i % 7));
        item->insert(PlayListItem::MusicType, QStringLiteral("0"));
        item->insert(PlayListItem::HYhomeID, QString::number(i % 300));
        items << item;
    }
    return items;
}

QString quoted(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// A fresh database of the store's schema in `dir`; the handle stays open.
bool freshStore(LocalDatabase* db, const QString& dir)
{
    QDir().mkpath(dir);
    QDir::setCurrent(dir);
    return openDatabase(db) && !createSchema(db) && db->isOpen();
}

struct Rates {
    double insert = 0;
    double select = 0;
};

Rates runStore(const QString& dir, const QList<PlayListItem*>& songs)
{
    LocalDatabase db;
    Rates r;
    if (!freshStore(&db, dir))
        return r;
    QElapsedTimer t;
    t.start();
    addMusicListToFolder(&db, songs, 1);
    r.insert = kSongs / (t.nsecsElapsed() / 1e9);
    t.restart();
    QList<PlayListItem*> back = readFolderMusicItems(&db, 1);
    r.select = back.size() / (t.nsecsElapsed() / 1e9);
    if (back.size() != kSongs)
        std::fprintf(stderr, "store read %d rows, expected %d\n", int(back.size()), kSongs);
    qDeleteAll(back);
    db.connection.close();
    return r;
}

Rates runTool(const QString& tool, const QString& dir, const QList<PlayListItem*>& songs)
{
    Rates r;
    LocalDatabase db;
    if (!freshStore(&db, dir))
        return r;
    const QString file = db.filePath();
    db.connection.close();

    const QString script = dir + QStringLiteral("/inserts.sql");
    {
        QFile f(script);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QTextStream out(&f);
        out.setCodec("UTF-8");
        out << "BEGIN;\n";
        for (const PlayListItem* s : songs) {
            out << "INSERT INTO local_music_list (musicid, name, playtime, filesize, uploadhy, downdjbi, "
                   "TuiJian, status, "
                   "upload_url, local_url, local_folder, format, Album, musickey, ding, cai, musictype, "
                   "HYhomeID, sortkey) "
                   "VALUES ("
                << s->value(PlayListItem::MusicId) << ", " << quoted(s->value(PlayListItem::Name)) << ", "
                << quoted(s->value(PlayListItem::PlayTime)) << ", "
                << quoted(s->value(PlayListItem::FileSize)) << ", "
                << quoted(s->value(PlayListItem::UploadHy)) << ", "
                << quoted(s->value(PlayListItem::DownDjbi)) << ", " << quoted(s->value(PlayListItem::TuiJian))
                << ", 'saved', " << quoted(s->url()) << ", '', '', " << quoted(s->value(PlayListItem::Format))
                << ", '', " << quoted(s->value(PlayListItem::MusicKey)) << ", "
                << quoted(s->value(PlayListItem::Ding)) << ", " << quoted(s->value(PlayListItem::Cai)) << ", "
                << s->value(PlayListItem::MusicType) << ", " << quoted(s->value(PlayListItem::HYhomeID))
                << ", '');\n";
            out << "INSERT INTO folder_music_list (musickey, folderid) VALUES ("
                << quoted(s->value(PlayListItem::MusicKey)) << ", 1);\n";
        }
        out << "COMMIT;\n";
    }

    QElapsedTimer t;
    QProcess insert;
    insert.setStandardInputFile(script);
    insert.setStandardOutputFile(QProcess::nullDevice());
    t.start();
    insert.start(tool, {file});
    insert.waitForFinished(-1);
    r.insert = kSongs / (t.nsecsElapsed() / 1e9);

    QProcess select;
    select.setStandardOutputFile(QProcess::nullDevice());
    t.restart();
    select.start(tool, {file, QStringLiteral(
                                  "SELECT m.musicid, m.name, m.playtime, m.filesize, m.uploadhy, m.downdjbi, "
                                  "m.TuiJian, m.status, m.upload_url, m.local_url, m.local_folder, m.format, "
                                  "m.Album, m.musickey, m.ding, m.cai, m.musictype, m.HYhomeID, m.sortkey, "
                                  "m.filelength FROM folder_music_list f JOIN local_music_list m "
                                  "ON m.musickey = f.musickey WHERE f.folderid = 1 ORDER BY f.id")});
    select.waitForFinished(-1);
    r.select = kSongs / (t.nsecsElapsed() / 1e9);
    if (insert.exitCode() != 0 || select.exitCode() != 0)
        std::fprintf(stderr, "the sqlite3 tool failed\n");
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qunsetenv("PUBLIC");
    QTemporaryDir tmp;
    const QList<PlayListItem*> songs = makeSongs();
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));

    Rates store;
    Rates raw;
    for (int run = 0; run < 3; ++run) {
        const Rates s = runStore(QStringLiteral("%1/store-%2").arg(tmp.path()).arg(run), songs);
        store.insert = qMax(store.insert, s.insert);
        store.select = qMax(store.select, s.select);
        if (!tool.isEmpty()) {
            const Rates t = runTool(tool, QStringLiteral("%1/tool-%2").arg(tmp.path()).arg(run), songs);
            raw.insert = qMax(raw.insert, t.insert);
            raw.select = qMax(raw.select, t.select);
        }
    }
    qDeleteAll(songs);

    std::printf("bench_store: %d songs into one local list, best of 3 runs\n", kSongs);
    std::printf("  store  batch insert (addMusicListToFolder)  %10.0f rows/s\n", store.insert);
    std::printf("  store  read back (readFolderMusicItems)     %10.0f rows/s\n", store.select);
    if (tool.isEmpty()) {
        std::printf("  sqlite3 command-line tool not found; no comparison\n");
        return 0;
    }
    std::printf("  sqlite3 tool  inserts in one transaction    %10.0f rows/s\n", raw.insert);
    std::printf("  sqlite3 tool  select of the list            %10.0f rows/s\n", raw.select);
    std::printf("  store / tool: insert %.2f, read %.2f (target: at least 0.50 each)\n",
                store.insert / raw.insert, store.select / raw.select);
    return 0;
}
