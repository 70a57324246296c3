// The media player with the real player core on its null sink, and the stand-in
// site as the play-path service and media server.

#include "entity_setting.h"
#include "globals.h"
#include "localdatabase.h"
#include "mediaplayer.h"
#include "playbacktestsupport.h"
#include "playlistitem.h"
#include "playlistmanager.h"
#include "playlistmodel.h"
#include "servertables.h"
#include "siteconfig.h"
#include "soundcore.h"
#include "standinsite.h"

#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

namespace
{

// The cases count requests to this path to tell whether the player asked the site for an address:
// 0 for a local file or a finished download, 1 for a site song.
const QByteArray kPlayPath = "/loadmp3_JMPath_2015.asp";

// Builds a row on the heap for a file on disk. Column 8 holds the path that the core is later
// expected to report as its url, and column 18 is "1" where siteRow() puts "0". The file is not
// opened here, so the path may name one that does not exist, as fileThatFailsIsSkipped() needs.
// The row is handed on through playList() and is not deleted by the test.
PlayListItem* localRow(const QString& path)
{
    auto* item = new PlayListItem;
    item->insert(0, QFileInfo(path).completeBaseName());
    item->insert(3, QStringLiteral("0"));
    item->insert(4, QStringLiteral("00:01"));
    item->insert(8, path);
    item->insert(18, QStringLiteral("1"));
    return item;
}

// Builds a row for a song on the site. Column 8 holds a path relative to the media server, not a
// full address: "/songs/site.wav" is expected to play from the site's base address plus
// "/media/songs/site.wav". The id in column 3 decides whether an address can be found and which
// finished downloads belong to the song.
PlayListItem* siteRow(const QString& serverPath, int musicId)
{
    auto* item = new PlayListItem;
    item->insert(0, QStringLiteral("site %1").arg(musicId));
    item->insert(3, QString::number(musicId));
    item->insert(4, QStringLiteral("00:01"));
    item->insert(8, serverPath);
    item->insert(18, QStringLiteral("0"));
    return item;
}

// Searches the whole recent-play table by column 8. For a site song that is the server path of its
// row, not the address it was streamed from, so callers pass the same string they gave to
// siteRow(). The rows read are owned here and freed before the return.
bool recentPlayHolds(const QString& url)
{
    const QList<PlayListItem*> rows = readRecentPlayItems(database, -1);
    bool found = false;
    for (PlayListItem* row : rows)
        found = found || row->value(8) == url;
    qDeleteAll(rows);
    return found;
}

} // namespace

class TestMediaPlayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void localFilePlaysAndMovesOnAtItsEnd();
    void finishedDownloadPlaysInPlaceOfTheSiteSong_data();
    void finishedDownloadPlaysInPlaceOfTheSiteSong();
    void siteSongAsksThePlayPathService();
    void noAddressGivesSignalProblems();
    void fileThatFailsIsSkipped();
    void staleAddressIsDropped_data();
    void staleAddressIsDropped();
    void playWhilePausedResumes();
    void flagsAndTheirSignals();
    void endOfSong_data();
    void endOfSong();
    void repeatableStillMovesOnWithNext();
    void nextTrackIsQueuedGaplessly_data();
    void nextTrackIsQueuedGaplessly();
    void aSongWhoseListLostItsSongsStops();
    void aSongTakenOutOfItsListPlaysOn_data();
    void aSongTakenOutOfItsListPlaysOn();

private:
    PlayListModel* playList(const QList<PlayListItem*>& rows);

    StandInSite m_site;
    // A child of the test object, but deleted early in cleanupTestCase(); a QObject leaves its
    // parent when it is destroyed, so it is not deleted twice.
    MediaPlayer* m_player = nullptr;
    // Borrowed from SoundCore::instance() once the player exists, and not deleted by the test.
    SoundCore* m_core = nullptr;
    QString m_folder;
};

void TestMediaPlayer::initTestCase()
{
    QVERIFY(m_site.isListening());
    QVERIFY(PlaybackTest::openTestStore());
    pointAllSiteHostsAt(m_site.host(), m_site.port());
    m_folder = QDir::currentPath();
    // These globals are pointed into the test's own folder. The download cases write to
    // "music/64k" and "music/320k" under it by relative name, so both spellings must keep meaning
    // the same folders.
    music64kDir = m_folder + QStringLiteral("/music/64k");
    music320kDir = m_folder + QStringLiteral("/music/320k");
    QVERIFY(QDir().mkpath(music64kDir));
    QVERIFY(QDir().mkpath(music320kDir));

    // The site rows that must play use the ids 7 and 8, which get an address after this call;
    // noAddressGivesSignalProblems() relies on the id 500 getting none.
    PlaybackTest::serveMediaFrom(m_site, 100);

    const QString siteSong = m_folder + QStringLiteral("/served.wav");
    QVERIFY(PlaybackTest::writeWave(siteSong, 300));
    m_site.setFile("/media/songs/site.wav", siteSong);
    // The default answer names no new path, so the address that plays is still built from the
    // row's own server path. staleAddressIsDropped() replaces this answer for a while and has to
    // put the same one back.
    m_site.setReply(kPlayPath, "<newPlayPath></newPlayPath><backValue>1</backValue>", 200, "text/html");

    m_player = new MediaPlayer(this);
    m_core = SoundCore::instance();
    QVERIFY(m_core);
    QCOMPARE(MediaPlayer::instance(), m_player);
}

void TestMediaPlayer::init()
{
    // The flags are reset before the stop, so the case starts from the plain behaviour: move to
    // the next row at the end of a song.
    m_player->setRepeatable(false);
    m_player->setNoPlaylistAdvance(false);
    m_player->stop();
    // The stop may take effect later, so the state is waited for. Without this, a state change
    // from the previous song could be counted in the next case.
    QTRY_COMPARE(m_core->state(), Plumo::Stopped);
    // Cases compare exact request counts, so the log has to start empty.
    m_site.clearRequests();
    // No finished download left by an earlier case.
    const QList<PlayListItem*> finished = readDownloadedItems(database);
    // Records are removed by upload address, which differs between the qualities: two downloads of
    // one song are two records, and both have to go.
    for (PlayListItem* row : finished)
        QVERIFY(deleteDownloadedMusic(database, row->value(PlayListItem::UploadUrl)));
    qDeleteAll(finished);
}

void TestMediaPlayer::cleanupTestCase()
{
    // Deleted here rather than left to the parent, so that the next line can check that instance()
    // no longer returns the dead player.
    delete m_player;
    QVERIFY(!MediaPlayer::instance());
}

// Makes the rows the player's current list and returns that list. The pointer belongs to the
// playlist manager: the test must not delete it, and it can die while a case runs, as
// aSongWhoseListLostItsSongsStops() shows.
PlayListModel* TestMediaPlayer::playList(const QList<PlayListItem*>& rows)
{
    // Cleared before the rows are read, so that no song id from an earlier case is in the settings
    // while the new list is set up.
    currentSetting->lasttab_musicid = 0;
    m_player->playListManager()->readCurrentPlayLists(rows, QStringLiteral("test"));
    return m_player->playListManager()->currentPlayList();
}

void TestMediaPlayer::localFilePlaysAndMovesOnAtItsEnd()
{
    const QString first = m_folder + QStringLiteral("/first.wav");
    const QString second = m_folder + QStringLiteral("/second.wav");
    QVERIFY(PlaybackTest::writeWave(first, 200));
    // The second file is much longer than the first, so it is still the core's song when the
    // checks below run.
    QVERIFY(PlaybackTest::writeWave(second, 5000));
    PlayListModel* list = playList({localRow(first), localRow(second)});

    QSignalSpy playMusic(m_player, &MediaPlayer::signal_playMusic);
    QSignalSpy finished(m_core, &SoundCore::finished);
    m_player->play();
    // Checked with no event loop in between, so play() has to emit the signal before it returns.
    // For a local file its first argument is empty.
    QCOMPARE(playMusic.count(), 1);
    QCOMPARE(playMusic.first().first().toString(), QString());
    QVERIFY(finished.wait(10000));
    // The player moves on in answer to the end of the song, so the new row and url may appear a
    // little after finished and are polled for.
    QTRY_COMPARE(list->currentIndex(), 1);
    QTRY_COMPARE(m_core->url(), second);
    QVERIFY(recentPlayHolds(first));
    QVERIFY(recentPlayHolds(second));
    // A local file has no quality of its own here; the setting is expected to read "64k" while it
    // plays.
    QCOMPARE(currentSetting->current_music_type, QStringLiteral("64k"));
    QCOMPARE(m_site.requestCount(kPlayPath), 0);
}

void TestMediaPlayer::finishedDownloadPlaysInPlaceOfTheSiteSong_data()
{
    // Paths are relative to the music folder; "site" stands for the address
    // the play-path service gives.
    QTest::addColumn<QStringList>("records"); // the song's finished downloads, "<quality>/<name>"
    // Files are written independently of the records, so a case can have a file without a record
    // or a record without a file. The player needs both to prefer a download.
    QTest::addColumn<QStringList>("songs");   // playable files written
    QTest::addColumn<QStringList>("texts");   // text files written
    QTest::addColumn<QString>("plays");
    QTest::newRow("downloads in both qualities: the 320k one plays")
        << QStringList{"64k/dl.wav", "320k/dl.wav"} << QStringList{"64k/dl.wav", "320k/dl.wav"}
        << QStringList() << "320k/dl.wav";
    QTest::newRow("a 64k download only")
        << QStringList{"64k/dl.wav"} << QStringList{"64k/dl.wav"} << QStringList() << "64k/dl.wav";
    QTest::newRow("a text file of the song's name is no download")
        << QStringList() << QStringList() << QStringList{"320k/dl.wav"} << "site";
    QTest::newRow("an unrelated song of the song's name is no download")
        << QStringList() << QStringList{"320k/dl.wav", "64k/dl.wav"} << QStringList() << "site";
    // Both files exist, but the record points at the second. The player has to follow the stored
    // path; a path built from the song's name would give dl.wav, the wrong file.
    QTest::newRow("the download stored under a free name plays")
        << QStringList{"320k/dl (1).wav"} << QStringList{"320k/dl.wav", "320k/dl (1).wav"} << QStringList()
        << "320k/dl (1).wav";
    // The record is still in the store but its file is not on disk, so a record alone must not
    // keep the site song from playing.
    QTest::newRow("a download deleted from disk: the site plays")
        << QStringList{"320k/dl.wav"} << QStringList() << QStringList() << "site";
}

void TestMediaPlayer::finishedDownloadPlaysInPlaceOfTheSiteSong()
{
    QFETCH(QStringList, records);
    QFETCH(QStringList, songs);
    QFETCH(QStringList, texts);
    QFETCH(QString, plays);
    const QString music = m_folder + QStringLiteral("/music/");
    const int id = 7;
    // What an earlier row left.
    QVERIFY(QDir(music).removeRecursively());
    // The line above removed the quality folders together with the music folder, so they are made
    // again before files are written into them.
    QVERIFY(QDir().mkpath(music64kDir) && QDir().mkpath(music320kDir));
    for (const QString& song : songs)
        QVERIFY(PlaybackTest::writeWave(music + song, 5000));
    for (const QString& text : texts) {
        QFile file(music + text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a song\n");
    }
    for (const QString& record : records) {
        Entity_Music done;
        // The id ties the record to the row made by siteRow(). The upload address below differs
        // from the row's "/songs/dl.wav", so the match cannot rest on comparing those two.
        done.musicid = id;
        done.name = QStringLiteral("site 7");
        // The part before the slash is the quality. For "320k/dl (1).wav" the format is "320k",
        // the key "7_320k", the upload address "/music/320k/7.wav", and the local path the music
        // folder plus the whole record.
        done.format = record.section(QLatin1Char('/'), 0, 0);
        done.musickey = QStringLiteral("%1_%2").arg(id).arg(done.format);
        done.upload_url = QStringLiteral("/music/%1/7.wav").arg(done.format);
        done.local_url = music + record;
        done.musictype = 1;
        QVERIFY(insertDownloadedMusic(database, &done));
    }
    // The site can serve the song in every case, so where a download plays it is by preference and
    // not because the site had nothing to offer.
    m_site.setFile("/media/songs/dl.wav", m_folder + QStringLiteral("/served.wav"));
    playList({siteRow(QStringLiteral("/songs/dl.wav"), id)});

    m_player->play();
    if (plays == QLatin1String("site")) {
        QTRY_COMPARE(m_site.requestCount(kPlayPath), 1);
        QTRY_COMPARE(m_core->url(), m_site.baseUrl() + QStringLiteral("/media/songs/dl.wav"));
    } else {
        const QString quality = plays.section(QLatin1Char('/'), 0, 0);
        QTRY_COMPARE(m_core->url(), music + plays);
        // The quality reported is that of the file that plays, taken from the same "64k" or "320k"
        // prefix, both in the settings and through playingType().
        QCOMPARE(currentSetting->current_music_type, quality);
        QCOMPARE(Plumo::playingType(), quality);
        QCOMPARE(m_site.requestCount(kPlayPath), 0);
    }
    // Recent plays keep the row's server path even when a local download was played in its place.
    QVERIFY(recentPlayHolds(QStringLiteral("/songs/dl.wav")));
}

void TestMediaPlayer::siteSongAsksThePlayPathService()
{
    playList({siteRow(QStringLiteral("/songs/site.wav"), 7)});
    QSignalSpy problems(m_player, &MediaPlayer::signal_problems);
    m_player->play();
    QTRY_COMPARE(m_site.requestCount(kPlayPath), 1);
    QCOMPARE(m_site.requests(kPlayPath).first().method, QByteArray("POST"));
    QTRY_COMPARE(m_core->url(), m_site.baseUrl() + QStringLiteral("/media/songs/site.wav"));
    QCOMPARE(m_core->mextra(), m_site.baseUrl() + QStringLiteral("/media/songs/site.wav"));
    // The address reaching the core does not prove that it was fetched. The check is for more than
    // 0 rather than exactly 1, since a stream may be requested more than once.
    QTRY_VERIFY_WITH_TIMEOUT(m_site.requestCount("/media/songs/site.wav") > 0, 5000);
    QCOMPARE(problems.count(), 0);
    QVERIFY(recentPlayHolds(QStringLiteral("/songs/site.wav")));
}

void TestMediaPlayer::noAddressGivesSignalProblems()
{
    // No media server holds the id 500.
    playList({siteRow(QStringLiteral("/songs/nowhere.wav"), 500)});
    // The core keeps its last url after a stop, so an unchanged url shows that no address was
    // handed to it.
    const QString urlBefore = m_core->url();
    QSignalSpy problems(m_player, &MediaPlayer::signal_problems);
    m_player->play();
    QVERIFY(problems.wait(5000));
    QCOMPARE(problems.count(), 1);
    QCOMPARE(m_core->url(), urlBefore);
    QCOMPARE(m_core->state(), Plumo::Stopped);
    // A song enters the recent plays once there is something to play, not when play() is called.
    QVERIFY(!recentPlayHolds(QStringLiteral("/songs/nowhere.wav")));
}

void TestMediaPlayer::fileThatFailsIsSkipped()
{
    const QString good = m_folder + QStringLiteral("/good.wav");
    QVERIFY(PlaybackTest::writeWave(good, 5000));
    // missing.wav is never written, so the first row fails in the core. The failure has to move
    // the list on by itself, with no call to next().
    PlayListModel* list = playList({localRow(m_folder + QStringLiteral("/missing.wav")), localRow(good)});
    m_player->play();
    QTRY_COMPARE_WITH_TIMEOUT(list->currentIndex(), 1, 10000);
    QTRY_COMPARE(m_core->url(), good);
    QTRY_COMPARE(m_core->state(), Plumo::Playing);
}

void TestMediaPlayer::staleAddressIsDropped_data()
{
    QTest::addColumn<bool>("replay");
    QTest::newRow("stop while the address is asked for") << false;
    QTest::newRow("a newer play while the address is asked for") << true;
}

void TestMediaPlayer::staleAddressIsDropped()
{
    QFETCH(bool, replay);
    StandInSite::Route slow;
    slow.body = "<newPlayPath></newPlayPath><backValue>1</backValue>";
    slow.contentType = "text/html";
    // Long enough for the stop or the newer play to happen while the player still waits for its
    // answer.
    slow.delayMs = 600;
    m_site.setRoute("*", kPlayPath, slow);
    const QString song = m_folder + QStringLiteral("/newer.wav");
    QVERIFY(PlaybackTest::writeWave(song, 30000));
    PlayListModel* list = playList({siteRow(QStringLiteral("/songs/stale.wav"), 8), localRow(song)});
    const QString urlBefore = m_core->url();

    m_player->play(); // returns at once: the answer comes later
    // The request must have arrived before the player is interrupted; otherwise the stop or the
    // second play could come before there is an answer to drop.
    QTRY_COMPARE(m_site.requestCount(kPlayPath), 1);
    if (replay) {
        // The newer row is a local file, which asks for no address. The request count therefore
        // stays at 1 in both cases, and a second request would mean the dropped song was asked for
        // again.
        list->setCurrent(1);
        m_player->play();
        QTRY_COMPARE(m_core->url(), song);
    } else {
        m_player->stop();
    }
    // The slow answer arrives and is dropped.
    QTRY_VERIFY_WITH_TIMEOUT(!m_player->isAskingForAddress(), 5000);
    m_site.setReply(kPlayPath, "<newPlayPath></newPlayPath><backValue>1</backValue>", 200, "text/html");

    QCOMPARE(m_site.requestCount(kPlayPath), 1);
    // After a newer play the core must stay on that song; after a stop it must still hold the url
    // from before, because the late answer is not passed on.
    QCOMPARE(m_core->url(), replay ? song : urlBefore);
    if (!replay)
        QCOMPARE(m_core->state(), Plumo::Stopped);
    QVERIFY(!recentPlayHolds(QStringLiteral("/songs/stale.wav")));
}

void TestMediaPlayer::playWhilePausedResumes()
{
    const QString song = m_folder + QStringLiteral("/long.wav");
    QVERIFY(PlaybackTest::writeWave(song, 8000));
    playList({localRow(song)});
    m_player->play();
    QTRY_COMPARE(m_core->state(), Plumo::Playing);
    m_core->pause();
    QTRY_COMPARE(m_core->state(), Plumo::Paused);
    // Created after the first play(), so it counts the second one alone: resuming also emits the
    // signal.
    QSignalSpy playMusic(m_player, &MediaPlayer::signal_playMusic);
    m_player->play();
    QCOMPARE(playMusic.count(), 1);
    QTRY_COMPARE(m_core->state(), Plumo::Playing);
    QCOMPARE(m_core->url(), song);
}

void TestMediaPlayer::flagsAndTheirSignals()
{
    // init() left both flags off, so the first call of each setter with true is a real change.
    QSignalSpy repeatable(m_player, &MediaPlayer::repeatableChanged);
    QSignalSpy noAdvance(m_player, &MediaPlayer::noPlaylistAdvanceChanged);
    m_player->setRepeatable(true);
    m_player->setRepeatable(true);
    QVERIFY(m_player->isRepeatable());
    m_player->setRepeatable(false);
    QVERIFY(!m_player->isRepeatable());
    QCOMPARE(repeatable.count(), 0); // for listeners; the player itself never emits it

    m_player->setNoPlaylistAdvance(true);
    m_player->setNoPlaylistAdvance(true);
    QVERIFY(m_player->isNoPlaylistAdvance());
    m_player->setNoPlaylistAdvance(false);
    QVERIFY(!m_player->isNoPlaylistAdvance());
    // Four calls, two signals: the second true and the check in between add none, since the signal
    // follows a change of value and not each call. The arguments carry the new value, true and
    // then false.
    QCOMPARE(noAdvance.count(), 2);
    QCOMPARE(noAdvance.at(0).at(0).toBool(), true);
    QCOMPARE(noAdvance.at(1).at(0).toBool(), false);
}

void TestMediaPlayer::endOfSong_data()
{
    QTest::addColumn<bool>("repeatable");
    QTest::addColumn<bool>("noAdvance");
    QTest::addColumn<int>("row");            // the current row afterwards
    QTest::addColumn<bool>("playing");       // something plays afterwards
    QTest::addColumn<bool>("sameSongAgain"); // the song that ended starts again
    QTest::newRow("the next row plays") << false << false << 1 << true << false;
    QTest::newRow("repeatable starts the same row again") << true << false << 0 << true << true;
    QTest::newRow("no playlist advance stops on the row") << false << true << 0 << false << false;
    QTest::newRow("repeatable wins over no playlist advance") << true << true << 0 << true << true;
}

void TestMediaPlayer::endOfSong()
{
    QFETCH(bool, repeatable);
    QFETCH(bool, noAdvance);
    QFETCH(int, row);
    QFETCH(bool, playing);
    QFETCH(bool, sameSongAgain);
    const QString first = m_folder + QStringLiteral("/end-first.wav");
    const QString second = m_folder + QStringLiteral("/end-second.wav");
    // The first file is short so that its end comes soon, the second long so that it is still
    // playing when the states are counted.
    QVERIFY(PlaybackTest::writeWave(first, 300));
    QVERIFY(PlaybackTest::writeWave(second, 5000));
    PlayListModel* list = playList({localRow(first), localRow(second)});
    m_player->setRepeatable(repeatable);
    m_player->setNoPlaylistAdvance(noAdvance);

    // Every state change is recorded, since a single look at the state could not tell a song that
    // started again from one that never stopped. The lambda writes to this local list, so the
    // connection has to be removed before the function returns.
    QList<Plumo::State> states;
    const QMetaObject::Connection watch =
        connect(m_core, &SoundCore::stateChanged, this, [&states](Plumo::State s) { states << s; });
    QSignalSpy finished(m_core, &SoundCore::finished);
    m_player->play();
    QVERIFY(finished.wait(10000));
    if (playing) {
        // A new play: Buffering, then Playing again.
        QTRY_VERIFY_WITH_TIMEOUT(states.count(Plumo::Playing) == 2, 5000);
        // One Buffering for the first play and one for the new play. A track queued in the core
        // would go on without the second, which is how nextTrackIsQueuedGaplessly() tells the two
        // apart.
        QCOMPARE(states.count(Plumo::Buffering), 2);
        QCOMPARE(m_core->url(), sameSongAgain ? first : second);
    } else {
        QTRY_COMPARE(m_core->state(), Plumo::Stopped);
        // Gives a start that should not happen time to show up; without the wait the count below
        // could be right merely because it was read too early.
        QTest::qWait(100);
        QCOMPARE(states.count(Plumo::Buffering), 1);
    }
    disconnect(watch);
    QCOMPARE(list->currentIndex(), row);
}

// Repeating applies to the natural end of a song, as in endOfSong(); an explicit next() still
// leaves the row.
void TestMediaPlayer::repeatableStillMovesOnWithNext()
{
    const QString first = m_folder + QStringLiteral("/rep-first.wav");
    const QString second = m_folder + QStringLiteral("/rep-second.wav");
    QVERIFY(PlaybackTest::writeWave(first, 5000));
    QVERIFY(PlaybackTest::writeWave(second, 5000));
    PlayListModel* list = playList({localRow(first), localRow(second)});
    m_player->setRepeatable(true);
    m_player->play();
    QTRY_COMPARE(m_core->state(), Plumo::Playing);
    m_player->next();
    // The row changes inside next() itself, so it is compared at once, while the core takes up the
    // song later and is polled.
    QCOMPARE(list->currentIndex(), 1);
    QTRY_COMPARE(m_core->url(), second);
    QTRY_COMPARE(m_core->state(), Plumo::Playing);
}

void TestMediaPlayer::nextTrackIsQueuedGaplessly_data()
{
    QTest::addColumn<bool>("repeatable");
    QTest::addColumn<bool>("noAdvance");
    QTest::addColumn<int>("queued"); // the row handed to the core as next track, -1 none
    QTest::newRow("the next row") << false << false << 1;
    QTest::newRow("repeatable: the current row") << true << false << 0;
    QTest::newRow("no playlist advance: nothing") << false << true << -1;
}

void TestMediaPlayer::nextTrackIsQueuedGaplessly()
{
    QFETCH(bool, repeatable);
    QFETCH(bool, noAdvance);
    QFETCH(int, queued);
    const QStringList files{m_folder + QStringLiteral("/gap-first.wav"),
                            m_folder + QStringLiteral("/gap-second.wav")};
    QVERIFY(PlaybackTest::writeWave(files.at(0), 800));
    QVERIFY(PlaybackTest::writeWave(files.at(1), 5000));
    PlayListModel* list = playList({localRow(files.at(0)), localRow(files.at(1))});
    m_player->setRepeatable(repeatable);
    m_player->setNoPlaylistAdvance(noAdvance);

    QList<Plumo::State> states;
    const QMetaObject::Connection watch =
        connect(m_core, &SoundCore::stateChanged, this, [&states](Plumo::State s) { states << s; });
    QSignalSpy finished(m_core, &SoundCore::finished);
    m_player->play();
    QTRY_COMPARE(m_core->state(), Plumo::Playing);
    // Called by name through the meta-object system, so it has to stay a slot or an invokable
    // method under this name. Asking for it while the first song plays puts the next track in the
    // core before the boundary; endOfSong() does not ask and sees a fresh start instead.
    QVERIFY(QMetaObject::invokeMethod(m_player, "updateNextUrl"));
    QVERIFY(finished.wait(10000));
    if (queued >= 0) {
        // The queued track goes on at the boundary: Playing again, no new
        // Buffering, and the player leaves it playing.
        QTRY_COMPARE(states.count(Plumo::Playing), 2);
        // The player also hears that the song finished. The wait gives it time to react, so that a
        // needless restart would show as a second Buffering.
        QTest::qWait(200);
        QCOMPARE(states.count(Plumo::Buffering), 1);
        QCOMPARE(m_core->state(), Plumo::Playing);
        // With repeatable on, queued is 0 and the url is the same before and after the boundary;
        // there the second Playing is what proves that the song began again.
        QCOMPARE(m_core->url(), files.at(queued));
        QCOMPARE(list->currentIndex(), queued);
    } else {
        QTRY_COMPARE(m_core->state(), Plumo::Stopped);
        QCOMPARE(states.count(Plumo::Buffering), 1);
    }
    disconnect(watch);
}

void TestMediaPlayer::aSongWhoseListLostItsSongsStops()
{
    // Its list was deleted or emptied while it played: it stops, and nothing
    // of that list plays next.
    const QString song = m_folder + QStringLiteral("/lost.wav");
    QVERIFY(PlaybackTest::writeWave(song, 30000));
    // The manager destroys this list during the case. QPointer turns null when that happens, which
    // makes the later comparison and the wait for its deletion possible.
    QPointer<PlayListModel> list = playList({localRow(song), localRow(song)});
    // The number links the list in memory to a stored list; emptyStoredList() is called with the
    // same one to reach it. Two rows are used so that a next song would be there to play by
    // mistake.
    list->setStoredList(77);
    m_player->play();
    QTRY_COMPARE(m_core->state(), Plumo::Playing);
    QSignalSpy ended(m_core, &SoundCore::finished);
    m_player->playListManager()->emptyStoredList(77);
    QTRY_COMPARE(m_core->state(), Plumo::Stopped);
    // The song was stopped, not played out. A finished signal here could set off the usual move to
    // the next row.
    QCOMPARE(ended.count(), 0);
    // The current list is replaced at once, but the old object may be deleted later, hence the
    // polling on the next line.
    QVERIFY(m_player->playListManager()->currentPlayList() != list);
    QTRY_VERIFY(!list);
    m_player->next();
    QCOMPARE(m_core->state(), Plumo::Stopped);
}

void TestMediaPlayer::aSongTakenOutOfItsListPlaysOn_data()
{
    // Songs a, b, c, d; row `current` plays and rows `removed` are taken out
    // of the list (one: removeAt, more: removeSelected) while it plays. Then
    // `then`: "end" lets it play to its end, "next" is "下一首", "stop play"
    // is a stop and "播放". `plays`: the song that plays afterwards.
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<int>>("removed");
    QTest::addColumn<QString>("then");
    QTest::addColumn<QString>("plays");
    QTest::newRow("b taken out plays to its end, then c") << 1 << QList<int>{1} << "end"
                                                          << "c";
    QTest::newRow("the first row taken out: 下一首 plays the row that followed it")
        << 0 << QList<int>{0} << "next"
        << "b";
    QTest::newRow("taken out among a selection: 下一首 plays the row after the selection")
        << 1 << QList<int>{0, 1, 2} << "next"
        << "d";
    QTest::newRow("stopped after it was taken out: 播放 plays the row that followed it")
        << 2 << QList<int>{2} << "stop play"
        << "d";
    // The removed row was the last, so nothing follows it and playing goes round to the start of
    // the list.
    QTest::newRow("the last row taken out plays to its end, then the first") << 3 << QList<int>{3} << "end"
                                                                             << "a";
}

void TestMediaPlayer::aSongTakenOutOfItsListPlaysOn()
{
    QFETCH(int, current);
    QFETCH(QList<int>, removed);
    QFETCH(QString, then);
    QFETCH(QString, plays);
    const bool toItsEnd = then == QLatin1String("end");
    QList<PlayListItem*> rows;
    // The size of rows before a row is added is the index of the file being written. With current
    // 1 and "end", b is written when the size is 1 and gets 600, while a, c and d get 30000.
    for (const char* name : {"a", "b", "c", "d"}) {
        const QString path = m_folder + QStringLiteral("/out-%1.wav").arg(QLatin1String(name));
        // The song taken out is short when it plays to its end.
        QVERIFY(PlaybackTest::writeWave(path, toItsEnd && rows.size() == current ? 600 : 30000));
        rows << localRow(path);
    }
    // The path is copied before the list gets the rows, since the row itself is not to be used
    // once it has been taken out.
    const QString takenOut = rows.at(current)->value(8);
    PlayListModel* list = playList(rows);
    QVERIFY(list->setCurrent(current));
    m_player->play();
    QTRY_COMPARE(m_core->state(), Plumo::Playing);
    QCOMPARE(m_core->url(), takenOut);
    QSignalSpy finished(m_core, &SoundCore::finished);

    // Both ways of removal are covered, because each has to leave the playing song alone and
    // remember where to go on.
    if (removed.size() == 1) {
        list->removeAt(removed.first());
    } else {
        for (int row : removed)
            list->setSelected(row, true);
        list->removeSelected();
    }
    // It plays on, and no row stands for it.
    QCOMPARE(m_core->url(), takenOut);
    QCOMPARE(m_core->state(), Plumo::Playing);
    // With its row gone the list has no current row, yet the position must not be lost: after rows
    // 0, 1 and 2 are removed, next() has to find d, which is now row 0.
    QCOMPARE(list->currentIndex(), -1);
    QVERIFY(!list->currentItem());

    if (toItsEnd) {
        QVERIFY(finished.wait(10000));
    } else if (then == QLatin1String("next")) {
        m_player->next();
    } else {
        m_player->stop();
        QTRY_COMPARE(m_core->state(), Plumo::Stopped);
        m_player->play();
    }
    const QString expected = m_folder + QStringLiteral("/out-%1.wav").arg(plays);
    QTRY_COMPARE(m_core->url(), expected);
    QTRY_COMPARE(m_core->state(), Plumo::Playing);
    QVERIFY(list->currentItem());
    QCOMPARE(list->currentItem()->value(8), expected);
    // Index and item have to agree after the shift of rows. With b taken out the list is a, c, d,
    // so c is current at index 1 and no longer at 2.
    QCOMPARE(list->item(list->currentIndex()), list->currentItem());
}

QTEST_MAIN(TestMediaPlayer)
#include "tst_mediaplayer.moc"
