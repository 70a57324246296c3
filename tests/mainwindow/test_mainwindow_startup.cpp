// The program as a whole: Plumo started as a process against a stand-in site
// (start-up order, second start, the exit path on a termination signal, a
// restart after it), and in process the exit while a file loader or a download
// runs, the restore of the last position, and the backup after every write of
// the exit.
#include "../download/downloadtestsupport.h"
#include "../playback/playbacktestsupport.h"
#include "databaselocation.h"
#include "downloadmodel.h"
#include "downloadrules.h"
#include "entity_folder.h"
#include "entity_music.h"
#include "entity_setting.h"
#include "entity_user.h"
#include "folderitem.h"
#include "foldermanager.h"
#include "foldersmodel.h"
#include "globals.h"
#include "httptask.h"
#include "lastplaylistwriter.h"
#include "localdatabase.h"
#include "m_download_widget3.h"
#include "m_music_widget3.h"
#include "mainleftmiddlewidget.h"
#include "mainlefttopwidget.h"
#include "mainleftwidget.h"
#include "mainrighttopwidget.h"
#include "mainrightwidget.h"
#include "mainwidget.h"
#include "mainwindowtestsupport.h"
#include "mediaplayer.h"
#include "membersession.h"
#include "playlistitem.h"
#include "playlistmanager.h"
#include "playlistmodel.h"
#include "plumoresources.h"
#include "pushbutton.h"
#include "servertables.h"
#include "sitecipher.h"
#include "siteconfig.h"
#include "soundcore.h"
#include "standinsite.h"
#include "startup.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/inotify.h>
#include <unistd.h>

using namespace MainWindowTest;

namespace
{

// One folder per simulated machine: its PUBLIC, HOME and configuration.
struct Machine {
    QString root;
    QString publicDir() const { return root + QStringLiteral("/public"); }
    QString database() const { return publicDir() + QStringLiteral("/plumo/my.db.sqlite"); }
    QString backup() const { return publicDir() + QStringLiteral("/plumo/my.db.bk"); }
};

Machine makeMachine(const QString& name)
{
    Machine m{workDir() + QLatin1Char('/') + name};
    QDir().mkpath(m.publicDir());
    QDir().mkpath(m.root + QStringLiteral("/home"));
    QDir().mkpath(m.root + QStringLiteral("/config"));
    return m;
}

QProcessEnvironment environmentFor(const Machine& m, const StandInSite& site)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PUBLIC"), m.publicDir());
    env.insert(QStringLiteral("HOME"), m.root + QStringLiteral("/home"));
    env.insert(QStringLiteral("PLUMO_CONFIG_DIR"), m.root + QStringLiteral("/config"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PLUMO_NULL_AUDIO"), QStringLiteral("1"));
    env.insert(QStringLiteral("PLUMO_SITE_HOST"), QStringLiteral("%1:%2").arg(site.host()).arg(site.port()));
    return env;
}

// The first column of the rows `sql` selects (`value` bound to its one
// place, when given), read with a connection of the test's own.
QStringList valuesIn(const QString& databaseFile, const QString& sql, const QVariant& value = QVariant())
{
    QStringList values;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(databaseFile);
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(sql);
            if (value.isValid())
                q.addBindValue(value);
            if (q.exec()) {
                while (q.next())
                    values << q.value(0).toString();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return values;
}

// A value of the setting row.
QString settingIn(const QString& databaseFile, const QString& column)
{
    return valuesIn(databaseFile, QStringLiteral("SELECT %1 FROM setting").arg(column)).value(0);
}

int countIn(const QString& databaseFile, const QString& table)
{
    const QStringList n = valuesIn(databaseFile, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
    return n.isEmpty() ? -1 : n.first().toInt();
}

// The names of the songs of the local list `listName`, in list order.
QStringList songsOfListIn(const QString& databaseFile, const QString& listName)
{
    return valuesIn(databaseFile,
                    QStringLiteral("SELECT m.name FROM folder_music_list f JOIN local_music_list m ON "
                                   "m.musickey = f.musickey JOIN folder d ON d.id = f.folderid "
                                   "WHERE d.folder_name = ? ORDER BY f.id"),
                    listName);
}

// Runs `sql` (a statement that changes the schema) with a connection of the
// test's own.
bool runIn(const QString& databaseFile, const QString& sql)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("alter"));
        db.setDatabaseName(databaseFile);
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(sql);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("alter"));
    return ok;
}

// The row of a local song `name` of three seconds kept at `path`.
PlayListItem* localSongRow(const QString& name, const QString& path)
{
    const QString key = newLocalMusicKey();
    auto* item = new PlayListItem;
    item->insert(PlayListItem::Name, name);
    item->insert(PlayListItem::MusicId, key);
    item->insert(PlayListItem::MusicKey, key);
    item->insert(PlayListItem::PlayTime, QStringLiteral("00:03"));
    item->insert(PlayListItem::UploadUrl, path);
    item->insert(PlayListItem::TagPath, path);
    item->insert(PlayListItem::MusicType, QStringLiteral("1"));
    return item;
}

// A local list `listName` of short local songs named `names`, in that order;
// answers its id. The files are named after `files` (the list's name when
// empty): two lists given the same `files` hold the same songs.
int makeLocalList(const QString& listName, const QStringList& names, const QString& files = QString())
{
    Entity_Folder folder;
    folder.folder_name = listName;
    const int id = insertFolder(database, &folder);
    if (id <= 1)
        return 0;
    QList<PlayListItem*> rows;
    for (const QString& name : names) {
        const QString path =
            workDir() + QStringLiteral("/%1 %2.wav").arg(files.isEmpty() ? listName : files, name);
        if (!PlaybackTest::writeWave(path, 3000, name))
            return 0;
        rows << localSongRow(name, path);
    }
    const bool stored = addMusicListToFolder(database, rows, id);
    qDeleteAll(rows);
    return stored ? id : 0;
}

QStringList namesOf(const PlayListModel* model)
{
    QStringList names;
    for (const PlayListItem* row : model->items())
        names << row->value(PlayListItem::Name);
    return names;
}

// What a click on the panel's "播放" starts, once it plays.
QString playClicked(MainWidget* window)
{
    auto* panel = window->findChild<MainLeftTopWidget*>();
    if (!panel)
        return QString();
    QTest::mouseClick(panel->playButton(), Qt::LeftButton);
    if (!QTest::qWaitFor([] { return SoundCore::instance()->state() == Plumo::Playing; }, 30000))
        return QString();
    return SoundCore::instance()->url();
}

// Deletes the window it watches when the test ends, also when a check fails
// half-way (the next row makes a window of its own); nothing plays on.
struct WindowGuard {
    MainWidget*& window;
    ~WindowGuard()
    {
        if (!window)
            return;
        window->leftWidget()->stop();
        delete window;
        window = nullptr;
    }
};

// Messages of the store's category, from warning up, while it is installed.
QStringList g_storeWarnings;
QtMessageHandler g_previousHandler = nullptr;

void keepStoreWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && qstrcmp(context.category, "plumo.store") == 0)
        g_storeWarnings << message;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// A local list `listName` of `count` songs "<listName> 0", "<listName> 1", …
// (no files: nothing of it plays); answers its id.
int makeLongList(const QString& listName, int count)
{
    Entity_Folder folder;
    folder.folder_name = listName;
    const int id = insertFolder(database, &folder);
    if (id <= 1)
        return 0;
    QList<PlayListItem*> rows;
    for (int i = 0; i < count; ++i) {
        const QString key = newLocalMusicKey();
        auto* item = new PlayListItem;
        item->insert(PlayListItem::Name, QStringLiteral("%1 %2").arg(listName).arg(i));
        item->insert(PlayListItem::MusicKey, key);
        item->insert(PlayListItem::MusicId, key);
        item->insert(PlayListItem::UploadUrl, QStringLiteral("/music/%1-%2.mp3").arg(id).arg(i));
        item->insert(PlayListItem::PlayTime, QStringLiteral("04:00"));
        item->insert(PlayListItem::MusicType, QStringLiteral("1"));
        rows << item;
    }
    const bool stored = addMusicListToFolder(database, rows, id);
    qDeleteAll(rows);
    return stored ? id : 0;
}

// The names of the stored last play list, in order.
QStringList storedLastPlayList()
{
    QStringList names;
    const QList<PlayListItem*> rows = readLastPlayList(database);
    for (const PlayListItem* row : rows)
        names << row->value(PlayListItem::Name);
    qDeleteAll(rows);
    return names;
}

QString handedOverSong(int id, const QString& name)
{
    return QStringLiteral("{\"a\":\"%1\",\"b\":\"%2\",\"c\":\"/mp3/%1.mp3\",\"d\":\"03%3A10\"}")
        .arg(id)
        .arg(name);
}

} // namespace

class TestMainWindowStartup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void startSecondStartExitRestart();
    void startWithUnreadableDatabase();
    void exitWhileLoading();
    void exitWhileDownloading();
    void exitThenRestoreInProcess();
    void exitWhileALongListIsReadKeepsItsRow();
    void exitStoresWhatPagesHandedOver_data();
    void exitStoresWhatPagesHandedOver();
    void exitSavesTheCurrentRowWhereTheStoreHoldsIt();
    void exitBacksUpAfterItsLastWrite();
    void theNextStartTakesUpTheSongThatWasCurrent_data();
    void theNextStartTakesUpTheSongThatWasCurrent();
    void aLastPlayListTheStoreRefusesKeepsThePreviousWithItsRow_data();
    void aLastPlayListTheStoreRefusesKeepsThePreviousWithItsRow();
    void playPressedBeforeTheLastRowJoinsStartsTheSongOnce();
    void twoListsOfTheSameSongsAreToldApart_data();
    void twoListsOfTheSameSongsAreToldApart();
    void theFinishedDownloadsThatPlayedPlayOnFromTheirRow();
    void aStationsSongsAreTakenUpWithTheirRow();
    void aCloudFolderPlaysOnlyForItsMember_data();
    void aCloudFolderPlaysOnlyForItsMember();
    void aRecentPlayPeriodIsTakenUpAsItPlayed_data();
    void aRecentPlayPeriodIsTakenUpAsItPlayed();
    void aDatabaseThatNamesNoListTakesUpItsLastPlayListAsBefore_data();
    void aDatabaseThatNamesNoListTakesUpItsLastPlayListAsBefore();
    void theListThatPlaysIsStoredBeforeTheExit_data();
    void theListThatPlaysIsStoredBeforeTheExit();

private:
    // Plays row `row` of local list `listId` (shown first) and answers the
    // song; then `shownAtExit` is shown.
    QString playLocalRow(MainWidget* window, int listId, int row, int shownAtExit);
    // Stops what plays, exits as the menu's "退出" does, and deletes the window.
    void exitAndDelete(MainWidget*& window);
    // A start as after a restart: the settings read again, nobody signed in.
    MainWidget* restart(bool autoStart = false);

    StandInSite m_site;
};

void TestMainWindowStartup::initTestCase()
{
    m_site.setReply("/update/update-new.xml", "<PGversion>0</PGversion>");
    m_site.setReply("/txt/index.htm", "<html><body>home</body></html>", 200, "text/html; charset=utf-8");
    QVERIFY(QFileInfo::exists(QStringLiteral(PLUMO_BINARY)));
}

void TestMainWindowStartup::startSecondStartExitRestart()
{
    const Machine first = makeMachine(QStringLiteral("first"));
    QProcess player;
    player.setProcessEnvironment(environmentFor(first, m_site));
    player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    player.start(QStringLiteral(PLUMO_BINARY), QStringList());
    QVERIFY(player.waitForStarted());

    // The database and folders under PUBLIC, then the window with its portal.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(first.database()), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(m_site.requestCount("/txt/index.htm") > 0, 20000);
    // The backup is written beside the window's start, on a worker thread.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(first.backup()), 20000);
    QVERIFY(QFileInfo(first.publicDir() + QStringLiteral("/plumo/images/cache")).isDir());
    QVERIFY(m_site.requestCount("/webServer320-64Path-2015.xml") >= 1);

    // A second start hands its message over and ends with 0, touching nothing:
    // not even a database where it would find one (a copy, watched).
    const Machine second = makeMachine(QStringLiteral("second"));
    QVERIFY(QDir().mkpath(second.publicDir() + QStringLiteral("/plumo")));
    QVERIFY(QFile::copy(first.database(), second.database()));
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    QVERIFY(::inotify_add_watch(watch, QFile::encodeName(second.database()).constData(),
                                IN_OPEN | IN_ACCESS | IN_MODIFY) >= 0);
    QProcessEnvironment secondEnv = environmentFor(second, m_site);
    secondEnv.insert(QStringLiteral("XDG_RUNTIME_DIR"), qEnvironmentVariable("XDG_RUNTIME_DIR"));
    QProcess again;
    again.setProcessEnvironment(secondEnv);
    again.start(QStringLiteral(PLUMO_BINARY), QStringList());
    QVERIFY(again.waitForFinished(60000));
    QCOMPARE(again.exitStatus(), QProcess::NormalExit);
    QCOMPARE(again.exitCode(), 0);
    char events[4096];
    const ssize_t seen = ::read(watch, events, sizeof(events));
    ::close(watch);
    QVERIFY2(seen <= 0, "the second start opened the database");
    QCOMPARE(QDir(second.publicDir()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{"plumo"});
    QCOMPARE(QDir(second.publicDir() + QStringLiteral("/plumo"))
                 .entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{"my.db.sqlite"});
    QCOMPARE(player.state(), QProcess::Running);

    // The session ends: the exit path runs and the code is the loop's, 0.
    QFile::remove(first.backup());
    ::kill(pid_t(player.processId()), SIGTERM);
    QVERIFY(player.waitForFinished(20000));
    QCOMPARE(player.exitStatus(), QProcess::NormalExit);
    QCOMPARE(player.exitCode(), 0);
    QVERIFY(QFileInfo::exists(first.backup()));
    QCOMPARE(settingIn(first.database(), QStringLiteral("lasttab")), QStringLiteral("0"));
    QCOMPARE(settingIn(first.database(), QStringLiteral("lasttab_id")), QStringLiteral("1"));
    QVERIFY(countIn(first.database(), QStringLiteral("lastplay_music_list")) >= 0);

    // A restart finds its database and ends the same way.
    QProcess restart;
    restart.setProcessEnvironment(environmentFor(first, m_site));
    const int pagesBefore = m_site.requestCount("/txt/index.htm");
    restart.start(QStringLiteral(PLUMO_BINARY), QStringList());
    QVERIFY(restart.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(m_site.requestCount("/txt/index.htm") > pagesBefore, 20000);
    ::kill(pid_t(restart.processId()), SIGTERM);
    QVERIFY(restart.waitForFinished(20000));
    QCOMPARE(restart.exitCode(), 0);
}

// A database that cannot be opened (its name is taken by a folder) stops
// nothing: the window is shown with the default settings and the built-in
// server tables. Run in a process of its own, as the globals are made once.
void TestMainWindowStartup::startWithUnreadableDatabase()
{
    const Machine machine = makeMachine(QStringLiteral("unreadable"));
    QVERIFY(QDir().mkpath(machine.database()));
    QProcess start;
    start.setProcessEnvironment(environmentFor(machine, m_site));
    start.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    start.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--start-unreadable-database")});
    QVERIFY(start.waitForFinished(120000));
    QCOMPARE(start.exitStatus(), QProcess::NormalExit);
    QCOMPARE(start.readAllStandardOutput(), QByteArray("window shown\n"));
    QCOMPARE(start.exitCode(), 0);
    QVERIFY(QFileInfo(machine.database()).isDir());
}

void TestMainWindowStartup::exitWhileLoading()
{
    setUpPlayer(m_site);
    const QString dir = workDir() + QStringLiteral("/songs");
    QDir().mkpath(dir);
    for (int i = 0; i < 1000; ++i)
        QVERIFY(
            PlaybackTest::writeWave(QStringLiteral("%1/song%2.wav").arg(dir).arg(i, 3, 10, QLatin1Char('0')),
                                    200, QStringLiteral("Song %1").arg(i)));
    auto* window = new MainWidget(nullptr);
    window->showWidget();
    PlayListManager* lists = PlayListManager::instance();
    PlayListModel* model = lists->selectedPlayList();
    lists->activatePlayList(model);
    model->add(QStringList{dir});
    QTRY_VERIFY_WITH_TIMEOUT(model->count() > 0, 60000);

    window->clickExitApp();

    // The loader is joined: nothing arrives after the exit, and what arrived
    // is in the list's table and in the saved last play list.
    QVERIFY(!model->isLoaderRunning());
    const int rows = model->count();
    QVERIFY(rows > 0);
    QTest::qWait(200);
    QCOMPARE(model->count(), rows);
    const QList<PlayListItem*> stored = readFolderMusicItems(database, currentLocalListId);
    QCOMPARE(stored.size(), rows);
    qDeleteAll(stored);
    const QList<PlayListItem*> last = readLastPlayList(database);
    QCOMPARE(last.size(), rows);
    qDeleteAll(last);
    settleQuitRequest();
    delete window;
}

// The exit stops a running download, lets it write where it got to and joins
// it; the next start resumes from there and the file lands whole.
void TestMainWindowStartup::exitWhileDownloading()
{
    setUpPlayer(m_site);
    dltest::installServers(m_site);
    dltest::servePlayPath(m_site);
    const QByteArray bytes = dltest::songBytes(400000, 77);
    const QString served = workDir() + QStringLiteral("/served/song77.mp3");
    QVERIFY(dltest::writeFile(served, bytes));
    StandInSite::Route route;
    route.filePath = served;
    route.fault = StandInSite::Fault::Trickle;
    route.trickleBytesPerSecond = 40000;
    m_site.setRoute("*", "/a/music/song77.mp3", route);

    auto* window = new MainWidget(nullptr);
    auto* page = window->findChild<M_Download_Widget3*>();
    QVERIFY(page);
    Entity_Music music;
    music.musicid = 77;
    music.name = QStringLiteral("song 77");
    music.upload_url = QStringLiteral("music/song77.mp3");
    music.filesize = QStringLiteral("0.4");
    DownloadRules::prepareRecord(&music, QStringLiteral("64k"));
    QVERIFY(DownloadRules::queueRecord(&music));
    DownloadModel* queue = page->queue();
    QCOMPARE(queue->count(), 1);
    const QString temporary = queue->item(0)->value(PlayListItem::LocalFolder);
    const QString finalPath = queue->item(0)->value(PlayListItem::LocalUrl);
    page->updateTaskInfo();
    QCOMPARE(page->runningTasks().count(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(temporary).size() > 0 && QFile::exists(resumeFilePath(temporary)),
                             10000);
    QTest::qWait(1000);

    window->clickExitApp();
    // Joined: nothing is written after the exit, and what was written is kept.
    QCOMPARE(page->runningTasks().count(), 1);
    QVERIFY(page->runningTasks().first()->isFinished());
    const QByteArray resume = dltest::readFile(resumeFilePath(temporary));
    QVERIFY(!resume.isEmpty());
    QTest::qWait(300);
    QCOMPARE(dltest::readFile(resumeFilePath(temporary)), resume);
    QVERIFY(!QFile::exists(finalPath));
    settleQuitRequest();
    delete window;

    // The next start finds the row and resumes it: the file is whole.
    route.fault = StandInSite::Fault::None;
    m_site.setRoute("*", "/a/music/song77.mp3", route);
    m_site.clearRequests();
    window = new MainWidget(nullptr);
    page = window->findChild<M_Download_Widget3*>();
    QVERIFY(page);
    QCOMPARE(page->queue()->count(), 1);
    page->updateTaskInfo();
    QTRY_COMPARE_WITH_TIMEOUT(page->queue()->count(), 0, 20000);
    QCOMPARE(dltest::readFile(finalPath), bytes);
    for (const StandInSite::Request& r : m_site.requests("/a/music/song77.mp3"))
        QVERIFY2(!(r.method == "GET" && r.header("Range").startsWith("bytes=0-")),
                 "the second start fetched the song from its beginning");
    delete window;
}

void TestMainWindowStartup::exitThenRestoreInProcess()
{
    setUpPlayer(m_site);
    auto* window = new MainWidget(nullptr);
    PlayListModel* current = PlayListManager::instance()->currentPlayList();
    QVERIFY(current && current->count() > 1);
    current->setCurrent(1);
    currentLeftTab = 0;
    const int list = currentLocalListId;
    window->clickExitApp();
    settleQuitRequest();
    delete window;

    currentLeftTab = 3;
    currentLocalListId = 99;
    readSettings(database);
    QCOMPARE(currentLeftTab, 0);
    QCOMPARE(currentLocalListId, list);
    QCOMPARE(currentSetting->lasttab_musicid, 1);
    window = new MainWidget(nullptr);
    QVERIFY(PlayListManager::instance()->currentPlayList());
    QVERIFY(PlayListManager::instance()->currentPlayList()->count() > 1);
    delete window;
}

// An exit while the rest of a long list is still being read keeps the row
// that was current at the last exit, though its page had not joined yet.
void TestMainWindowStartup::exitWhileALongListIsReadKeepsItsRow()
{
    setUpPlayer(m_site);
    currentLeftTab = 0;
    currentLocalListId = 1;
    QList<PlayListItem*> rows = readFolderMusicItems(database, 1);
    const int before = rows.size();
    qDeleteAll(rows);
    rows.clear();
    for (int i = 0; i < 1200; ++i) {
        auto* item = new PlayListItem;
        const QString key = newLocalMusicKey();
        item->insert(PlayListItem::Name, QStringLiteral("long %1").arg(i));
        item->insert(PlayListItem::MusicKey, key);
        item->insert(PlayListItem::TagPath, QStringLiteral("/music/long-%1.mp3").arg(i));
        item->insert(PlayListItem::UploadUrl, QStringLiteral("/music/long-%1.mp3").arg(i));
        item->insert(PlayListItem::MusicId, QString::number(900000 + i));
        item->insert(PlayListItem::PlayTime, QStringLiteral("04:00"));
        item->insert(PlayListItem::MusicType, QStringLiteral("0"));
        rows << item;
    }
    QVERIFY(addMusicListToFolder(database, rows, 1));
    qDeleteAll(rows);
    // The last exit played this list.
    rows = readFolderMusicItems(database, 1);
    QVERIFY(saveLastPlayList(database, rows));
    qDeleteAll(rows);
    const int lastRow = before + 1100;
    currentSetting->lasttab = 0;
    currentSetting->lasttab_id = 1;
    currentSetting->lasttab_musicid = lastRow;
    QVERIFY(updateSettingText(database, QStringLiteral("lasttab"), QStringLiteral("0")));
    QVERIFY(updateSettingText(database, QStringLiteral("lasttab_id"), QStringLiteral("1")));
    QVERIFY(updateSettingText(database, QStringLiteral("lasttab_musicid"), QString::number(lastRow)));

    auto* window = new MainWidget(nullptr);
    PlayListModel* current = PlayListManager::instance()->currentPlayList();
    QVERIFY(current && current->count() < before + 1200);
    window->clickExitApp();
    settleQuitRequest();
    delete window;

    readSettings(database);
    QCOMPARE(currentSetting->lasttab_musicid, lastRow);
    window = new MainWidget(nullptr);
    PlayListManager::instance()->finishPagedReads();
    current = PlayListManager::instance()->currentPlayList();
    QCOMPARE(current->count(), before + 1200);
    QCOMPARE(current->currentIndex(), lastRow);
    QCOMPARE(current->currentItem()->value(PlayListItem::Name), QStringLiteral("long 1100"));
    delete window;
}

void TestMainWindowStartup::exitStoresWhatPagesHandedOver_data()
{
    QTest::addColumn<bool>("play");
    QTest::addColumn<bool>("withFolder");
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("firstId");
    QTest::newRow("appended to the list on show") << false << false << "默认列表" << 880;
    QTest::newRow("added to play") << true << false << "默认列表" << 890;
    QTest::newRow("added to play in a list it names") << true << true << "Late" << 900;
}

// Songs a page hands over just before the exit are stored by the exit, before
// it saves and backs up; a song handed over once the exit has begun is refused.
void TestMainWindowStartup::exitStoresWhatPagesHandedOver()
{
    QFETCH(bool, play);
    QFETCH(bool, withFolder);
    QFETCH(QString, list);
    QFETCH(int, firstId);
    setUpPlayer(m_site);
    auto* window = new MainWidget(nullptr);
    auto* page = window->findChild<M_Music_Widget3*>();
    QVERIFY(page);
    const QString databaseFile = database->connection.databaseName();
    const QStringList before = songsOfListIn(databaseFile, list);
    const QString prefix = withFolder ? QStringLiteral("{\"f\":\"Late\"},") : QString();
    // Two calls of one script and one of the next: the second batch is still
    // queued when the exit begins.
    for (int i = 0; i < 3; ++i) {
        const QString json = prefix + handedOverSong(firstId + i, QStringLiteral("Late %1").arg(i));
        if (play)
            page->addMustToPlay(json, withFolder);
        else
            page->appendMustToList(json, withFolder);
        if (i == 0)
            QCoreApplication::processEvents(); // its batch goes to a worker
    }
    QVERIFY(page->isHandOverRunning());

    window->clickExitApp();
    QVERIFY(!page->isHandOverRunning());
    page->appendMustToList(handedOverSong(firstId + 9, QStringLiteral("Too late")), false);
    QVERIFY(!page->isHandOverRunning());
    settleQuitRequest();
    delete window;

    QCOMPARE(songsOfListIn(databaseFile, list),
             before +
                 QStringList({QStringLiteral("Late 0"), QStringLiteral("Late 1"), QStringLiteral("Late 2")}));
    QVERIFY(!songsOfListIn(databaseFile, QStringLiteral("默认列表")).contains(QStringLiteral("Too late")));
    // The backup is copied after them.
    QCOMPARE(songsOfListIn(QFileInfo(databaseFile).dir().filePath(QStringLiteral("my.db.bk")), list),
             songsOfListIn(databaseFile, list));
}

// The current row is saved as the row of the stored last play list, which
// leaves out a row without a music id; the start reads it in those terms.
void TestMainWindowStartup::exitSavesTheCurrentRowWhereTheStoreHoldsIt()
{
    setUpPlayer(m_site);
    auto* window = new MainWidget(nullptr);
    PlayListModel* current = PlayListManager::instance()->currentPlayList();
    QVERIFY(current);
    auto* unsaved = new PlayListItem;
    unsaved->insert(PlayListItem::Name, QStringLiteral("no music id"));
    unsaved->insert(PlayListItem::UploadUrl, QStringLiteral("/music/no-id.mp3"));
    unsaved->insert(PlayListItem::MusicType, QStringLiteral("1"));
    auto* playing = new PlayListItem;
    playing->insert(PlayListItem::Name, QStringLiteral("playing"));
    playing->insert(PlayListItem::UploadUrl, QStringLiteral("/mp3/424242.mp3"));
    playing->insert(PlayListItem::MusicId, QStringLiteral("424242"));
    playing->insert(PlayListItem::MusicKey, QStringLiteral("424242"));
    playing->insert(PlayListItem::MusicType, QStringLiteral("0"));
    current->add(QList<PlayListItem*>{unsaved, playing});
    QVERIFY(current->setCurrent(current->count() - 1));
    window->clickExitApp();
    settleQuitRequest();
    delete window;

    readSettings(database);
    const QList<PlayListItem*> last = readLastPlayList(database);
    const int row = currentSetting->lasttab_musicid;
    QVERIFY2(row >= 0 && row < last.size(), qPrintable(QString::number(row)));
    QCOMPARE(last.at(row)->value(PlayListItem::Name), QStringLiteral("playing"));
    qDeleteAll(last);
}

// Every write of the exit comes before its backup: the backup holds the
// sidebar's order of the local lists as the user left it, and its mark names
// the database file as the next start finds it, so that start trusts the file
// without reading it whole.
void TestMainWindowStartup::exitBacksUpAfterItsLastWrite()
{
    setUpPlayer(m_site);
    for (const char* name : {"Order A", "Order B"}) {
        Entity_Folder folder;
        folder.folder_name = QString::fromUtf8(name);
        QVERIFY(insertFolder(database, &folder) > 0);
    }
    auto* window = new MainWidget(nullptr);
    FoldersModel* lists = FolderManager::instance()->selectedPlayList();
    QVERIFY(lists);
    const auto order = [lists] {
        QStringList names;
        for (const FolderItem* entry : lists->items()) {
            if (!entry->isRecentEntry())
                names << entry->name();
        }
        return names;
    };
    const int a = order().indexOf(QStringLiteral("Order A"));
    const int b = order().indexOf(QStringLiteral("Order B"));
    QVERIFY(a >= 0 && b > a);
    lists->moveItem(b, a);
    const QStringList shown = order();
    QVERIFY(shown.indexOf(QStringLiteral("Order B")) < shown.indexOf(QStringLiteral("Order A")));
    window->clickExitApp();
    settleQuitRequest();
    delete window;

    QVERIFY2(backupHoldsDatabase(), "the database was written after the exit's backup");
    const QString sortedNames = QStringLiteral("SELECT folder_name FROM folder ORDER BY sortid, id");
    QCOMPARE(valuesIn(databaseFilePath(), sortedNames), shown);
    QCOMPARE(valuesIn(databaseBackupPath(), sortedNames), shown);
}

void TestMainWindowStartup::theNextStartTakesUpTheSongThatWasCurrent_data()
{
    QTest::addColumn<QString>("reorder");        // of the list that plays, while it plays
    QTest::addColumn<bool>("anotherListOnShow"); // at the exit
    QTest::addColumn<bool>("autoplay");
    QTest::newRow("sorted") << "sort" << false << false;
    QTest::newRow("sorted, playing at the start") << "sort" << false << true;
    QTest::newRow("reversed") << "reverse" << false << false;
    QTest::newRow("reversed, playing at the start") << "reverse" << false << true;
    QTest::newRow("shuffled") << "shuffle" << false << false;
    QTest::newRow("dragged") << "drag" << false << false;
    QTest::newRow("dragged, playing at the start") << "drag" << false << true;
    QTest::newRow("sorted, another list on show") << "sort" << true << false;
    QTest::newRow("sorted, another list on show, playing at the start") << "sort" << true << true;
    QTest::newRow("as stored, another list on show") << "" << true << false;
    QTest::newRow("as stored, another list on show, playing at the start") << "" << true << true;
}

// Row 1 of a local list plays; the list is reordered (the song moves), maybe
// another list is shown, and the program exits. The next start makes that
// song current and plays it (at once, or on "播放"); the list on show keeps
// the order it was shown in, which is the store's, and marks a row only when
// it is the list that plays.
void TestMainWindowStartup::theNextStartTakesUpTheSongThatWasCurrent()
{
    QFETCH(QString, reorder);
    QFETCH(bool, anotherListOnShow);
    QFETCH(bool, autoplay);
    setUpPlayer(m_site);
    const QString databaseFile = database->connection.databaseName();
    static int lists = 0;
    const QString name = QStringLiteral("Resume %1").arg(++lists);
    // The song of row 1 sits in the middle of the names' order, so that a sort
    // either way moves it.
    const int played = makeLocalList(name, {"Charlie", "Echo", "Alpha", "Delta", "Bravo"});
    const int other = makeLocalList(name + QStringLiteral(" other"), {"Xray", "Yankee", "Zulu"});
    QVERIFY(played > 1 && other > 1);

    MainWidget* window = new MainWidget(nullptr);
    WindowGuard guard{window};
    PlayListManager* manager = PlayListManager::instance();
    currentLeftTab = 0;
    currentLocalListId = played;
    manager->readPlayLists();
    PlayListModel* list = manager->selectedPlayList();
    QVERIFY(list->setCurrent(0));
    manager->activatePlayList(list);
    const QString song = playClicked(window);
    QVERIFY(song.endsWith(QStringLiteral("Charlie.wav")));
    if (reorder == QLatin1String("sort")) {
        manager->sort(1);
    } else if (reorder == QLatin1String("reverse")) {
        manager->reverseList();
    } else if (reorder == QLatin1String("shuffle")) {
        manager->randomizeList();
    } else if (reorder == QLatin1String("drag")) {
        list->clearSelection();
        list->setSelected(0, true);
        list->moveItems(0, 3);
    }
    QCOMPARE(list->currentItem()->url(), song);
    if (anotherListOnShow) {
        currentLocalListId = other;
        manager->readPlayLists();
    }
    const QStringList shownAtExit = namesOf(manager->selectedPlayList());
    window->leftWidget()->stop();
    QTRY_COMPARE(SoundCore::instance()->state(), Plumo::Stopped);
    window->clickExitApp();
    settleQuitRequest();
    delete window;
    window = nullptr;

    readSettings(database);
    currentSetting->auto_start = autoplay;
    window = new MainWidget(nullptr);
    currentSetting->auto_start = false;
    manager = PlayListManager::instance();
    manager->finishPagedReads();
    PlayListModel* playing = manager->currentPlayList();
    PlayListModel* shown = manager->selectedPlayList();
    QCOMPARE(shown->storedList(), anotherListOnShow ? other : played);
    // The list on show as it was shown, which is what the store holds.
    QCOMPARE(namesOf(shown), shownAtExit);
    QCOMPARE(songsOfListIn(databaseFile, anotherListOnShow ? name + QStringLiteral(" other") : name),
             shownAtExit);
    // The song that was current is current; the list on show marks it when
    // it is the list that plays, else no row.
    QVERIFY(playing && playing->currentItem());
    QCOMPARE(playing->currentItem()->url(), song);
    QCOMPARE(playing == shown, !anotherListOnShow);
    if (anotherListOnShow) {
        QCOMPARE(shown->currentIndex(), -1);
    } else {
        QVERIFY(shown->item(shown->currentIndex()));
        QCOMPARE(shown->item(shown->currentIndex())->url(), song);
    }
    // The list that played, shown again, is the list that plays.
    if (anotherListOnShow) {
        currentLocalListId = played;
        manager->readPlayLists();
        QCOMPARE(manager->selectedPlayList(), playing);
        QCOMPARE(namesOf(playing), songsOfListIn(databaseFile, name));
        QCOMPARE(playing->currentItem()->url(), song);
    }
    // And it is what plays.
    if (autoplay) {
        QTRY_COMPARE(SoundCore::instance()->state(), Plumo::Playing);
        QCOMPARE(SoundCore::instance()->url(), song);
    } else {
        QCOMPARE(SoundCore::instance()->state(), Plumo::Stopped);
        QCOMPARE(playClicked(window), song);
    }
    window->leftWidget()->stop();
    QTRY_COMPARE(SoundCore::instance()->state(), Plumo::Stopped);
}

void TestMainWindowStartup::aLastPlayListTheStoreRefusesKeepsThePreviousWithItsRow_data()
{
    QTest::addColumn<QString>("refusal"); // a trigger the database runs at the exit
    QTest::newRow("the new rows refused (a full disk)")
        << "BEFORE INSERT ON lastplay_music_list BEGIN SELECT RAISE(ABORT, 'full'); END";
    QTest::newRow("the old rows cannot be taken out")
        << "BEFORE DELETE ON lastplay_music_list BEGIN SELECT RAISE(ABORT, 'full'); END";
    QTest::newRow("the current row refused")
        << "BEFORE UPDATE OF lasttab_musicid ON setting BEGIN SELECT RAISE(ABORT, 'full'); END";
}

// An exit whose last play list the store refuses keeps the previous list with
// the row that belongs to it, and says so in the store's log.
void TestMainWindowStartup::aLastPlayListTheStoreRefusesKeepsThePreviousWithItsRow()
{
    QFETCH(QString, refusal);
    setUpPlayer(m_site);
    const QString databaseFile = database->connection.databaseName();
    static int lists = 0;
    const QString name = QStringLiteral("Refused %1").arg(++lists);
    const int first = makeLocalList(name, {"One", "Two", "Three"});
    const int second = makeLocalList(name + QStringLiteral(" next"), {"Four", "Five"});
    QVERIFY(first > 1 && second > 1);
    auto playRow = [](int listId, int row) {
        PlayListManager* manager = PlayListManager::instance();
        currentLeftTab = 0;
        currentLocalListId = listId;
        manager->readPlayLists();
        PlayListModel* list = manager->selectedPlayList();
        QVERIFY(list->setCurrent(row));
        manager->activatePlayList(list);
    };
    // The last exit stored the first list, row 2 ("Three") current.
    MainWidget* window = new MainWidget(nullptr);
    WindowGuard guard{window};
    playRow(first, 2);
    window->clickExitApp();
    settleQuitRequest();
    delete window;
    window = nullptr;

    // This run plays row 1 of the second list; the store refuses its exit.
    readSettings(database);
    window = new MainWidget(nullptr);
    playRow(second, 1);
    QVERIFY(runIn(databaseFile, QStringLiteral("CREATE TRIGGER refuse_exit ") + refusal));
    g_storeWarnings.clear();
    g_previousHandler = qInstallMessageHandler(keepStoreWarnings);
    window->clickExitApp();
    qInstallMessageHandler(g_previousHandler);
    settleQuitRequest();
    delete window;
    window = nullptr;
    QVERIFY(runIn(databaseFile, QStringLiteral("DROP TRIGGER refuse_exit")));
    QVERIFY2(!g_storeWarnings.isEmpty(), "the refused write is not told as a warning");

    readSettings(database);
    const QList<PlayListItem*> last = readLastPlayList(database);
    QStringList names;
    for (const PlayListItem* row : last)
        names << row->value(PlayListItem::Name);
    qDeleteAll(last);
    QCOMPARE(names, QStringList({"One", "Two", "Three"}));
    QCOMPARE(currentSetting->lasttab_musicid, 2);
}

// With "程序启动时自动播放" on, the row of the last exit lies beyond the
// first page of a long last play list, so the start waits for its page to
// play it. "播放" pressed before that page joins starts the song once: the
// start's own play gives way to it.
void TestMainWindowStartup::playPressedBeforeTheLastRowJoinsStartsTheSongOnce()
{
    setUpPlayer(m_site);
    const int rowCount = 1200;
    const int current = 1100;
    QString song;
    QList<PlayListItem*> rows;
    for (int i = 0; i < rowCount; ++i) {
        const QString name = QStringLiteral("Long %1").arg(i);
        const QString path = workDir() + QLatin1Char('/') + name + QStringLiteral(".wav");
        // Only the song that plays needs its file.
        if (i == current) {
            QVERIFY(PlaybackTest::writeWave(path, 3000, name));
            song = path;
        }
        rows << localSongRow(name, path);
    }
    const bool stored = saveLastPlayListAndRow(database, rows, current);
    qDeleteAll(rows);
    QVERIFY(stored);
    readSettings(database);
    currentSetting->auto_start = true;
    MainWidget* window = new MainWidget(nullptr);
    WindowGuard guard{window};
    currentSetting->auto_start = false;
    PlayListModel* playing = PlayListManager::instance()->currentPlayList();
    QVERIFY(playing);
    QVERIFY(playing->isCurrentWhenReadPending());
    QCOMPARE(SoundCore::instance()->state(), Plumo::Stopped);

    QSignalSpy starts(MediaPlayer::instance(), &MediaPlayer::signal_playMusic);
    window->leftWidget()->play();
    QTRY_COMPARE(SoundCore::instance()->state(), Plumo::Playing);
    QCOMPARE(SoundCore::instance()->url(), song);
    PlayListManager::instance()->finishPagedReads();
    QCoreApplication::processEvents();
    QCOMPARE(playing->count(), rowCount);
    QCOMPARE(playing->currentIndex(), current);
    QCOMPARE(starts.count(), 1);
    window->leftWidget()->stop();
    QTRY_COMPARE(SoundCore::instance()->state(), Plumo::Stopped);
}

QString TestMainWindowStartup::playLocalRow(MainWidget* window, int listId, int row, int shownAtExit)
{
    PlayListManager* manager = PlayListManager::instance();
    currentLeftTab = 0;
    currentLocalListId = listId;
    manager->readPlayLists();
    PlayListModel* list = manager->selectedPlayList();
    if (!list->setCurrent(row))
        return QString();
    manager->activatePlayList(list);
    const QString song = playClicked(window);
    currentLocalListId = shownAtExit;
    manager->readPlayLists();
    return song;
}

void TestMainWindowStartup::exitAndDelete(MainWidget*& window)
{
    window->leftWidget()->stop();
    QTRY_COMPARE(SoundCore::instance()->state(), Plumo::Stopped);
    window->clickExitApp();
    settleQuitRequest();
    delete window;
    window = nullptr;
}

MainWidget* TestMainWindowStartup::restart(bool autoStart)
{
    readSettings(database);
    *currentUser = Entity_User();
    currentSetting->auto_start = autoStart;
    auto* window = new MainWidget(nullptr);
    currentSetting->auto_start = false;
    PlayListManager::instance()->finishPagedReads();
    return window;
}

void TestMainWindowStartup::twoListsOfTheSameSongsAreToldApart_data()
{
    QTest::addColumn<QString>("then"); // what the user does after the start
    QTest::newRow("nothing") << "";
    QTest::newRow("the other list deleted") << "delete A";
    QTest::newRow("the list that played sorted, then 下一首") << "sort B";
    QTest::newRow("the list that played deleted") << "delete B";
}

// Lists A and B hold the same songs in the same order; row 2 of B plays and
// another list is on show at the exit. The next start takes up B, not A: B
// shown marks the row and is what plays, A marks nothing; deleting A stops
// nothing, a sort of B leads "下一首", deleting B stops the song.
void TestMainWindowStartup::twoListsOfTheSameSongsAreToldApart()
{
    QFETCH(QString, then);
    setUpPlayer(m_site);
    static int round = 0;
    const QString tag = QStringLiteral("Same %1").arg(++round);
    // The song after Charlie is another one in this order and in either
    // order of the names.
    const QStringList songs{"Delta", "Bravo", "Charlie", "Echo", "Alpha"};
    const int a = makeLocalList(tag + QStringLiteral(" A"), songs, tag);
    const int b = makeLocalList(tag + QStringLiteral(" B"), songs, tag);
    const int other = makeLocalList(tag + QStringLiteral(" shown"), {"Shown one", "Shown two"});
    QVERIFY(a > 1 && b > a && other > 1);

    MainWidget* window = new MainWidget(nullptr);
    WindowGuard guard{window};
    const QString song = playLocalRow(window, b, 2, other);
    QVERIFY(song.endsWith(QStringLiteral("Charlie.wav")));
    exitAndDelete(window);

    window = restart();
    PlayListManager* manager = PlayListManager::instance();
    PlayListModel* playing = manager->currentPlayList();
    PlayListModel* shown = manager->selectedPlayList();
    QCOMPARE(shown->storedList(), other);
    QCOMPARE(shown->currentIndex(), -1);
    QVERIFY(playing && playing != shown);
    QCOMPARE(playing->storedList(), b);
    QVERIFY(playing->currentItem());
    QCOMPARE(playing->currentItem()->url(), song);
    // A on show is not what plays: it marks no row.
    currentLocalListId = a;
    manager->readPlayLists();
    QVERIFY(manager->selectedPlayList() != playing);
    QVERIFY(!manager->marksCurrentRowOf(manager->selectedPlayList()));
    // B on show is what plays, its row marked.
    currentLocalListId = b;
    manager->readPlayLists();
    QCOMPARE(manager->selectedPlayList(), playing);
    QVERIFY(manager->marksCurrentRowOf(playing));
    QCOMPARE(playing->currentIndex(), 2);
    QCOMPARE(playClicked(window), song);

    FoldersModel* sidebar = FolderManager::instance()->currentPlayList();
    if (then == QLatin1String("delete A")) {
        QVERIFY(MainLeftMiddleWidget::deleteLocalList(QString::number(a), sidebar));
        QCoreApplication::processEvents();
        QCOMPARE(SoundCore::instance()->state(), Plumo::Playing);
        QCOMPARE(SoundCore::instance()->url(), song);
        QCOMPARE(manager->currentPlayList(), playing);
        QCOMPARE(playing->currentItem()->url(), song);
    } else if (then == QLatin1String("sort B")) {
        manager->sort(1);
        QCOMPARE(namesOf(playing),
                 songsOfListIn(database->connection.databaseName(), tag + QStringLiteral(" B")));
        QCOMPARE(playing->currentItem()->url(), song);
        const PlayListItem* following = playing->item(playing->currentIndex() + 1);
        QVERIFY(following);
        QVERIFY(!following->url().endsWith(QStringLiteral("Echo.wav")));
        window->leftWidget()->next();
        QTRY_COMPARE(SoundCore::instance()->url(), following->url());
    } else if (then == QLatin1String("delete B")) {
        QVERIFY(MainLeftMiddleWidget::deleteLocalList(QString::number(b), sidebar));
        QTRY_COMPARE(SoundCore::instance()->state(), Plumo::Stopped);
    }
}

// "我的下载" plays at the exit, on the downloads tab. The next start takes it
// up with the row that was current: "播放" plays that song, and the finished
// downloads shown are the list that plays, its row marked.
void TestMainWindowStartup::theFinishedDownloadsThatPlayedPlayOnFromTheirRow()
{
    setUpPlayer(m_site);
    static int round = 0;
    const QString tag = QStringLiteral("Finished %1").arg(++round);
    for (const QString& name : {QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")}) {
        const QString path = workDir() + QStringLiteral("/%1 %2.wav").arg(tag, name);
        QVERIFY(PlaybackTest::writeWave(path, 3000, name));
        std::unique_ptr<PlayListItem> row(localSongRow(tag + QLatin1Char(' ') + name, path));
        row->insert(PlayListItem::LocalUrl, path);
        QVERIFY(insertDownloadedItem(database, row.get()));
    }
    MainWidget* window = new MainWidget(nullptr);
    WindowGuard guard{window};
    PlayListManager* manager = PlayListManager::instance();
    currentLeftTab = 3;
    manager->readDownloadedPlayLists();
    PlayListModel* finished = manager->selectedPlayList();
    const QStringList names = namesOf(finished);
    const int row = names.indexOf(tag + QStringLiteral(" Second"));
    QVERIFY(row >= 0);
    QVERIFY(finished->setCurrent(row));
    manager->activatePlayList(finished);
    const QString song = playClicked(window);
    QVERIFY(song.endsWith(QStringLiteral("Second.wav")));
    exitAndDelete(window);

    window = restart();
    manager = PlayListManager::instance();
    PlayListModel* playing = manager->currentPlayList();
    QVERIFY(playing && playing != manager->selectedPlayList());
    QVERIFY(playing->currentItem());
    QCOMPARE(playing->currentItem()->url(), song);
    QCOMPARE(manager->selectedPlayList()->currentIndex(), -1);
    // The finished downloads shown are what plays.
    currentLeftTab = 3;
    manager->readDownloadedPlayLists();
    QCOMPARE(manager->selectedPlayList(), playing);
    QVERIFY(manager->marksCurrentRowOf(playing));
    QCOMPARE(namesOf(playing), names);
    QCOMPARE(playClicked(window), song);
    currentLeftTab = 0;
}

// A station's songs play at the exit, on the radio page. The next start
// takes them up with the row that was current, as the station's songs.
void TestMainWindowStartup::aStationsSongsAreTakenUpWithTheirRow()
{
    setUpPlayer(m_site);
    static int round = 0;
    const QString tag = QStringLiteral("Station %1").arg(++round);
    MainWidget* window = new MainWidget(nullptr);
    WindowGuard guard{window};
    PlayListManager* manager = PlayListManager::instance();
    QList<Entity_Music*> records;
    for (int i = 0; i < 4; ++i) {
        auto* music = new Entity_Music;
        music->musicid = 8100 + 10 * round + i;
        music->name = QStringLiteral("%1 song %2").arg(tag).arg(i);
        music->upload_url = QStringLiteral("/mp3/%1.mp3").arg(music->musicid);
        music->musickey = QStringLiteral("%1_64k").arg(music->musicid);
        records << music;
    }
    // As the radio page hands a station's songs over.
    currentLeftTab = 2;
    manager->readCurrentPlayLists(&records, QStringLiteral("radio"));
    qDeleteAll(records);
    PlayListModel* songs = manager->currentPlayList();
    songs->setRadioStation(31);
    QVERIFY(songs->setCurrent(2));
    exitAndDelete(window);

    window = restart();
    manager = PlayListManager::instance();
    PlayListModel* playing = manager->currentPlayList();
    QVERIFY(playing && playing != manager->selectedPlayList());
    QVERIFY(playing->currentItem());
    QCOMPARE(playing->currentItem()->value(PlayListItem::Name), tag + QStringLiteral(" song 2"));
    QCOMPARE(playing->radioStation(), 31);
    QCOMPARE(manager->selectedPlayList()->currentIndex(), -1);
    currentLeftTab = 0;
}

void TestMainWindowStartup::aCloudFolderPlaysOnlyForItsMember_data()
{
    QTest::addColumn<bool>("keepSignedIn"); // "记住密码": signed in again by itself at the start
    QTest::addColumn<bool>("signOut");      // from the user bar before the exit
    QTest::addColumn<bool>("takenUp");
    QTest::newRow("signed out before the exit") << true << true << false;
    QTest::newRow("not kept signed in") << false << false << false;
    QTest::newRow("kept signed in") << true << false << true;
}

// A member's cloud folder plays at the exit. The next start takes it up only
// for that member, signed in or signing in by himself; with nobody to sign in
// nothing of it plays: the list on show is the play queue, no row marked, and
// "播放" plays the first of its rows.
void TestMainWindowStartup::aCloudFolderPlaysOnlyForItsMember()
{
    QFETCH(bool, keepSignedIn);
    QFETCH(bool, signOut);
    QFETCH(bool, takenUp);
    setUpPlayer(m_site);
    static int round = 0;
    const QString tag = QStringLiteral("Cloud %1").arg(++round);
    const int shownList = makeLocalList(tag + QStringLiteral(" shown"), {"Here one", "Here two"});
    QVERIFY(shownList > 1);
    const QString member = QStringLiteral("会员%1").arg(round);
    // The password is kept enciphered, with the machine's key.
    SiteCipher::setSystemKey(0x0123456789ABCDEFULL);
    Entity_User reply;
    reply.HYname = member;
    reply.HYpwd = QStringLiteral("secret");
    reply.backValue = QStringLiteral("1");
    storeSignedInMember(reply, keepSignedIn);
    auto signOutAtTheEnd = qScopeGuard([] {
        forgetSignedInMember(QString());
        *currentUser = Entity_User();
    });

    MainWidget* window = new MainWidget(nullptr);
    WindowGuard guard{window};
    PlayListManager* manager = PlayListManager::instance();
    QList<Entity_Music*> records;
    for (int i = 0; i < 3; ++i) {
        auto* music = new Entity_Music;
        music->musicid = 7100 + 10 * round + i;
        music->name = QStringLiteral("%1 song %2").arg(tag).arg(i);
        music->upload_url = QStringLiteral("/mp3/%1.mp3").arg(music->musicid);
        music->musickey = QStringLiteral("%1_64k").arg(music->musicid);
        music->musictype = 0;
        records << music;
    }
    // The folder as the music page shows it, its row 1 current, and what
    // plays; another list is on show at the exit.
    currentLeftTab = 1;
    manager->readPlayLists(&records);
    qDeleteAll(records);
    PlayListModel* folder = manager->selectedPlayList();
    folder->setCloudFolder(11);
    folder->setCloudMember(member);
    QVERIFY(folder->setCurrent(1));
    manager->activatePlayList(folder);
    currentLeftTab = 0;
    currentLocalListId = shownList;
    manager->readPlayLists();
    if (signOut)
        window->rightWidget()->topWidget()->Logout(member);
    exitAndDelete(window);

    // Played at once when taken up (a site song: not here). A sign-out ends
    // the folder's play there and then: the list on show took over, with no
    // row current, and is what the exit stored; it is not started here, so
    // that the start is seen to keep it without a row.
    window = restart(!takenUp && !signOut);
    manager = PlayListManager::instance();
    PlayListModel* playing = manager->currentPlayList();
    PlayListModel* shown = manager->selectedPlayList();
    QCOMPARE(shown->storedList(), shownList);
    QCOMPARE(shown->currentIndex(), -1);
    QVERIFY(playing);
    if (takenUp) {
        QVERIFY(playing != shown);
        QCOMPARE(playing->cloudFolder(), 11);
        QCOMPARE(playing->cloudMember(), member);
        QVERIFY(playing->currentItem());
        QCOMPARE(playing->currentItem()->value(PlayListItem::Name), tag + QStringLiteral(" song 1"));
        return;
    }
    // Nothing of the folder plays, at the start or on "播放".
    QCOMPARE(playing, shown);
    QCOMPARE(playing->cloudFolder(), 0);
    for (PlayListModel* model : manager->playLists())
        QCOMPARE(model->cloudFolder(), 0);
    QCOMPARE(SoundCore::instance()->state(), Plumo::Stopped);
    const QString song = playClicked(window);
    QVERIFY2(song.endsWith(QStringLiteral("Here one.wav")), qPrintable(song));
}

void TestMainWindowStartup::aRecentPlayPeriodIsTakenUpAsItPlayed_data()
{
    QTest::addColumn<bool>("shownAtExit"); // the period, or another list
    QTest::newRow("the period on show") << true;
    QTest::newRow("another list on show") << false;
}

// Row 1 of the recent plays of today plays at the exit. The next start takes
// up that period with its row, as it played (the songs played since joined
// the period at its top): on show, or shown later, it is what plays.
void TestMainWindowStartup::aRecentPlayPeriodIsTakenUpAsItPlayed()
{
    QFETCH(bool, shownAtExit);
    setUpPlayer(m_site);
    static int round = 0;
    const QString tag = QStringLiteral("Recent %1").arg(++round);
    const int list = makeLocalList(tag, {"Uno", "Dos", "Tres"});
    const int other = makeLocalList(tag + QStringLiteral(" other"), {"Otro"});
    QVERIFY(list > 1 && other > 1);
    QVERIFY(clearRecentPlays(database));
    MainWidget* window = new MainWidget(nullptr);
    WindowGuard guard{window};
    // The three songs are today's plays (the last played first).
    for (int row = 0; row < 3; ++row) {
        QVERIFY(!playLocalRow(window, list, row, list).isEmpty());
        window->leftWidget()->stop();
        QTRY_COMPARE(SoundCore::instance()->state(), Plumo::Stopped);
    }
    const QString song = playLocalRow(window, -2, 1, shownAtExit ? -2 : other);
    QVERIFY(song.endsWith(QStringLiteral("Dos.wav")));
    exitAndDelete(window);

    window = restart();
    PlayListManager* manager = PlayListManager::instance();
    PlayListModel* playing = manager->currentPlayList();
    QVERIFY(playing);
    QCOMPARE(playing->storedList(), -2);
    QVERIFY(playing->currentItem());
    QCOMPARE(playing->currentItem()->url(), song);
    QCOMPARE(playing == manager->selectedPlayList(), shownAtExit);
    currentLocalListId = -2;
    manager->readPlayLists();
    QCOMPARE(manager->selectedPlayList(), playing);
    QVERIFY(manager->marksCurrentRowOf(playing));
    QCOMPARE(playing->currentItem()->url(), song);
    QCOMPARE(playClicked(window), song);
}

void TestMainWindowStartup::aDatabaseThatNamesNoListTakesUpItsLastPlayListAsBefore_data()
{
    QTest::addColumn<bool>("anotherListOnShow");
    QTest::newRow("the list on show") << false;
    QTest::newRow("another list on show") << true;
}

// A database written before the store named the list that played holds its
// songs and row only: the start takes up the local list that holds those
// songs, with its row, as it always did.
void TestMainWindowStartup::aDatabaseThatNamesNoListTakesUpItsLastPlayListAsBefore()
{
    QFETCH(bool, anotherListOnShow);
    setUpPlayer(m_site);
    static int round = 0;
    const QString tag = QStringLiteral("Unnamed %1").arg(++round);
    const int list = makeLocalList(tag, {"Eins", "Zwei", "Drei"});
    const int other = makeLocalList(tag + QStringLiteral(" other"), {"Vier"});
    QVERIFY(list > 1 && other > 1);
    MainWidget* window = new MainWidget(nullptr);
    WindowGuard guard{window};
    const QString song = playLocalRow(window, list, 1, anotherListOnShow ? other : list);
    QVERIFY(song.endsWith(QStringLiteral("Zwei.wav")));
    exitAndDelete(window);
    QVERIFY(runIn(database->connection.databaseName(), QStringLiteral("DELETE FROM lastplay_list")));
    QCOMPARE(readLastPlayListIdentity(database).kind, LastPlayListIdentity::Unknown);

    window = restart();
    PlayListManager* manager = PlayListManager::instance();
    PlayListModel* playing = manager->currentPlayList();
    QVERIFY(playing && playing->currentItem());
    QCOMPARE(playing->storedList(), list);
    QCOMPARE(playing->currentItem()->url(), song);
    QCOMPARE(playing == manager->selectedPlayList(), !anotherListOnShow);
    QCOMPARE(playClicked(window), song);
}

void TestMainWindowStartup::theListThatPlaysIsStoredBeforeTheExit_data()
{
    QTest::addColumn<QString>("when"); // what happens once the list on show plays
    QTest::newRow("stored while it plays: the exit writes its row alone") << "rested";
    QTest::newRow("the exit while the write waits for the list to rest") << "waiting";
    QTest::newRow("the exit while the write runs") << "running";
    QTest::newRow("another list plays while the write runs") << "another list";
    QTest::newRow("rows of the list go while the write runs") << "rows removed";
    QTest::newRow("the list still read in pages when it plays") << "paged";
}

// The last exit played one long list; now a row of another, the list on show,
// plays. The list that plays is stored while it plays, off the GUI thread;
// whatever the exit interrupts or a later change supersedes, the exit leaves
// the list that plays stored, whole, with its row.
void TestMainWindowStartup::theListThatPlaysIsStoredBeforeTheExit()
{
    QFETCH(QString, when);
    setUpPlayer(m_site);
    static int made = 0;
    ++made;
    const int batch = LastPlayListWriter::kBatchRows;
    const int before = makeLongList(QStringLiteral("Played before %1").arg(made), batch + 10);
    const int shown = makeLongList(QStringLiteral("Shown %1").arg(made), 3 * batch + 500);
    const int third = makeLongList(QStringLiteral("Third %1").arg(made), 20);
    QVERIFY(before > 1 && shown > 1 && third > 1);
    // The last exit played the first list, its row 7; it is on show at the start.
    QList<PlayListItem*> rows = readFolderMusicItems(database, before);
    QVERIFY(saveLastPlayListAndRow(database, rows, 7));
    qDeleteAll(rows);
    QVERIFY(updateSettingText(database, QStringLiteral("lasttab"), QStringLiteral("0")));
    QVERIFY(updateSettingText(database, QStringLiteral("lasttab_id"), QString::number(before)));
    readSettings(database);
    currentLeftTab = 0;
    currentLocalListId = before;

    // A write blocked at its first batch until released.
    std::atomic<bool> blocked{false};
    QSemaphore release;
    const bool block = when == QLatin1String("running") || when == QLatin1String("another list") ||
                       when == QLatin1String("rows removed");
    if (block) {
        setLastPlayListStepHook([&](LastPlayListStep step) {
            if (step != LastPlayListStep::Batch || blocked.exchange(true))
                return;
            release.tryAcquire(1, 60000);
        });
    }
    struct HookGuard {
        ~HookGuard() { setLastPlayListStepHook({}); }
    } hookGuard;

    MainWidget* window = new MainWidget(nullptr);
    WindowGuard guard{window};
    PlayListManager* manager = PlayListManager::instance();
    LastPlayListWriter* writer = manager->lastPlayListWriter();
    PlayListModel* stored = manager->currentPlayList();
    QVERIFY(stored);
    manager->finishPagedReads();
    // The start took up the stored list: nothing is to be written.
    QVERIFY(writer->holdsListThatPlays());
    QVERIFY(!writer->isWaiting());

    // A row of the list on show plays.
    currentLocalListId = shown;
    manager->readPlayLists();
    PlayListModel* list = manager->selectedPlayList();
    QVERIFY(list && list != stored);
    if (when == QLatin1String("paged"))
        QVERIFY(list->isPagedReadRunning());
    else
        manager->finishPagedReads();
    QVERIFY(list->setCurrent(3));
    manager->activatePlayList(list);
    QCOMPARE(manager->currentPlayList(), list);
    QVERIFY(!writer->holdsListThatPlays());

    if (when == QLatin1String("rested") || when == QLatin1String("paged")) {
        // Stored while it plays, whole (every page of it).
        QTRY_VERIFY_WITH_TIMEOUT(writer->holdsListThatPlays() && !writer->isWriting(), 30000);
        QCOMPARE(list->count(), 3 * batch + 500);
        QCOMPARE(storedLastPlayList(), namesOf(list));
        QCOMPARE(valuesIn(databaseFilePath(), QStringLiteral("SELECT lasttab_musicid FROM setting")),
                 QStringList{QStringLiteral("3")});
    } else if (when == QLatin1String("waiting")) {
        QVERIFY(writer->isWaiting());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(blocked.load(), 30000);
        QVERIFY(writer->isWriting());
        if (when == QLatin1String("another list")) {
            // The third list plays from its row 2: it is the one to be stored.
            currentLocalListId = third;
            manager->readPlayLists();
            list = manager->selectedPlayList();
            QVERIFY(list->setCurrent(2));
            manager->activatePlayList(list);
        } else if (when == QLatin1String("rows removed")) {
            list->removeAt(0);
            list->removeAt(list->count() - 1);
            QVERIFY(list->setCurrent(4));
        }
        release.release();
        if (when != QLatin1String("running")) {
            // The write gives way, and the newest list is stored after it.
            QTRY_VERIFY_WITH_TIMEOUT(writer->holdsListThatPlays() && !writer->isWriting(), 30000);
            QCOMPARE(storedLastPlayList(), namesOf(list));
        }
    }
    const QStringList playing = namesOf(list);
    const QList<QString> idsBefore = valuesIn(
        databaseFilePath(), QStringLiteral("SELECT MIN(id) || '-' || MAX(id) FROM lastplay_music_list"));
    // The song of another row plays by now.
    QVERIFY(list->setCurrent(list->currentIndex() + 1));
    const int row = list->currentIndex();
    const bool heldBeforeExit = writer->holdsListThatPlays();
    window->clickExitApp();
    settleQuitRequest();
    delete window;
    window = nullptr;

    // The list that played at the exit is stored, whole, with its row.
    QCOMPARE(storedLastPlayList(), playing);
    readSettings(database);
    QCOMPARE(currentSetting->lasttab_musicid, row);
    // A write the exit found under way left the rows of the list before to
    // the next write (which takes them out); any other left none.
    if (when != QLatin1String("running")) {
        QCOMPARE(countIn(databaseFilePath(), QStringLiteral("lastplay_list_bounds")), 0);
        QCOMPARE(countIn(databaseFilePath(), QStringLiteral("lastplay_music_list")), playing.size());
    }
    const QList<PlayListItem*> again = readLastPlayList(database);
    QVERIFY(saveLastPlayListAndRow(database, again, row));
    qDeleteAll(again);
    QCOMPARE(storedLastPlayList(), playing);
    QCOMPARE(countIn(databaseFilePath(), QStringLiteral("lastplay_list_bounds")), 0);
    QCOMPARE(countIn(databaseFilePath(), QStringLiteral("lastplay_music_list")), playing.size());
    // A list stored before the exit is not written again: the exit wrote its row alone.
    if (heldBeforeExit)
        QCOMPARE(valuesIn(databaseFilePath(),
                          QStringLiteral("SELECT MIN(id) || '-' || MAX(id) FROM lastplay_music_list")),
                 idsBefore);
}

namespace
{

// The program of startWithUnreadableDatabase: the start-up as the program
// runs it, up to the window.
int startWithUnreadableDatabaseChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    initPlumoResources();
    loadSiteConfig();
    initGlobals();
    if (database->isOpen())
        return 3;
    if (!serverTablesAreBuiltIn())
        return 4;
    // The defaults of a missing setting row.
    if (currentSetting->playmode != 1 || currentSetting->lasttab != -1000)
        return 5;
    auto* window = new MainWidget(nullptr);
    window->showWidget();
    if (!window->isVisible())
        return 6;
    std::printf("window shown\n");
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--start-unreadable-database") == 0)
        return startWithUnreadableDatabaseChild(argc, argv);
    QApplication app(argc, argv);
    TestMainWindowStartup test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_mainwindow_startup.moc"
