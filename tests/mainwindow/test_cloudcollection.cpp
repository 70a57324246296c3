// The member's cloud collection in the whole window against a stand-in site:
// a folder list asked for by any of its callers (player panel, mini bar, radio
// page, user bar, music page) and answered after a sign-out or a change of
// member is dropped; "更换用户" given up leaves nobody signed in; the mini bar's
// collect, download and sign-in prompt; every edit of the collection, however
// many follow it, is answered to its own caller and applied to the folders,
// and only a sign-out or a member change drops the answers.

#include "cloudcollection.h"
#include "download_dialog.h"
#include "entity_folder.h"
#include "entity_music.h"
#include "entity_setting.h"
#include "entity_user.h"
#include "globals.h"
#include "listwidget.h"
#include "localdatabase.h"
#include "m_music_widget3.h"
#include "m_radio_widget3.h"
#include "mainleftmiddlewidget.h"
#include "mainlefttopwidget.h"
#include "mainleftwidget.h"
#include "mainrightmiddlewidget.h"
#include "mainrighttopwidget.h"
#include "mainrightwidget.h"
#include "mainwidget.h"
#include "mainwindowtestsupport.h"
#include "miniwidget.h"
#include "modalanswerer.h"
#include "playlistitem.h"
#include "playlistmanager.h"
#include "playlistmodel.h"
#include "playlisttitlebar.h"
#include "popupwidget.h"
#include "pushbutton.h"
#include "radiolistwidget.h"
#include "radiomodel.h"
#include "siterequest.h"
#include "standinsite.h"

#include <QAtomicInt>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMutex>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QtTest>

using namespace MainWindowTest;

namespace
{

const QByteArray kFolders = "/box_load_folder.asp";
const QByteArray kAddToFolder = "/box_add_dj.asp";
const QByteArray kCreateFolder = "/box_add_folder.asp";
const QByteArray kRenameFolder = "/box_update_folder.asp";
const QByteArray kDeleteFolder = "/box_del_folder.asp";
const QByteArray kRemoveSongs = "/box_del_dj.asp";
const QByteArray kFolderSongs = "/box_load_DJ.asp";
const QByteArray kCollectSongList = "/box_sc_gedan.asp";
const QString kFirst = QStringLiteral("dj 甲");
const QString kSecond = QStringLiteral("dj 乙");

QByteArray folderList(const QString& member)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><CATALOG>"
                          "<PLANT><ZJID>11</ZJID><ZJNAME>%1 我的最爱</ZJNAME></PLANT>"
                          "<PLANT><ZJID>12</ZJID><ZJNAME>%1 Party</ZJNAME></PLANT></CATALOG>")
        .arg(member)
        .toUtf8();
}

QByteArray actionReply(const QString& backValue, const QString& backInfo)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><CATALOG>"
                          "<backValue>%1</backValue><backInfo>%2</backInfo></CATALOG>")
        .arg(backValue, backInfo)
        .toUtf8();
}

// The reply of an edit that made a folder (`id`, `name`).
QByteArray madeFolderReply(int id, const QString& name, const QString& backInfo)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><CATALOG><ZJID>%1</ZJID>"
                          "<ZJNAME>%2</ZJNAME><backValue>1</backValue><backInfo>%3</backInfo></CATALOG>")
        .arg(id)
        .arg(name, backInfo)
        .toUtf8();
}

// Three songs of a cloud folder, ids 501 to 503, on one page.
QByteArray folderSongs()
{
    QByteArray xml("<?xml version=\"1.0\" encoding=\"utf-8\"?><plants>");
    for (int id = 501; id <= 503; ++id) {
        const QByteArray n = QByteArray::number(id);
        xml += "<PLANT><ID>" + n + "</ID><DJNAME>Song " + n + "</DJNAME><PLAYURL>/mp3/" + n +
               ".mp3</PLAYURL><TIME>03:20</TIME><FILESIZE>8.1M</FILESIZE><UPLOADHY>dj</UPLOADHY>"
               "<HYhomeID>h</HYhomeID></PLANT>";
    }
    return xml + "<pages><pagecount>1</pagecount><recordcount>3</recordcount></pages></plants>";
}

// The value of `key` in a request's query.
QString queryValue(const StandInSite::Request& request, const QString& key)
{
    return QUrlQuery(QString::fromLatin1(request.rawQuery)).queryItemValue(key, QUrl::FullyDecoded);
}

// The member a request names (its first item, "HYname").
QString memberOf(const StandInSite::Request& request)
{
    const QList<QPair<QString, QString>> items =
        QUrlQuery(QString::fromLatin1(request.rawQuery)).queryItems(QUrl::FullyDecoded);
    return items.isEmpty() ? QString() : items.first().second;
}

PlayListItem* songRow(int musicId)
{
    auto* item = new PlayListItem;
    item->insert(PlayListItem::Name, QStringLiteral("song %1").arg(musicId));
    item->insert(PlayListItem::MusicId, QString::number(musicId));
    item->insert(PlayListItem::PlayTime, QStringLiteral("03:00"));
    item->insert(PlayListItem::UploadUrl, QStringLiteral("/songs/%1.mp3").arg(musicId));
    item->insert(PlayListItem::MusicType, QStringLiteral("0"));
    return item;
}

// The names of the folders the program holds now ("none" when there is no list).
QStringList folderNames()
{
    if (!cloudFolderList)
        return {QStringLiteral("none")};
    QStringList names;
    for (const Entity_Folder* folder : *cloudFolderList)
        names << folder->folder_name;
    return names;
}

QString toastText()
{
    return popupNotifier->isVisible() ? popupNotifier->text() : QString();
}

// Saves a picture of `widget` when PLUMO_CLOUD_RENDER_DIR names a folder.
void render(QWidget* widget, const QString& name)
{
    const QString dir = qEnvironmentVariable("PLUMO_CLOUD_RENDER_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QVERIFY(widget->grab().save(QStringLiteral("%1/%2.png").arg(dir, name)));
}

QStringList menuEntries(const QMenu* menu)
{
    QStringList entries;
    for (QAction* action : menu->actions()) {
        entries << (action->isSeparator()
                        ? QStringLiteral("-")
                        : action->text() + (action->isEnabled() ? QString() : QStringLiteral("|off")));
    }
    return entries;
}

} // namespace

class TestCloudCollection : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void lateFolderListIsDropped_data();
    void lateFolderListIsDropped();
    void changeUserGivenUpLeavesNobody();
    void miniAsksForSignIn_data();
    void miniAsksForSignIn();
    void miniCollectWithoutFoldersThenMenu();
    void miniDownloadOpensTheDialog();
    void collectMenusAreOneMenu();
    void editsAreEachAnswered_data();
    void editsAreEachAnswered();
    void foldersFollowTheSite_data();
    void foldersFollowTheSite();
    void memberChangeLeavesNothingBehind_data();
    void memberChangeLeavesNothingBehind();
    void theLeavingMembersSongsPlayNoMore_data();
    void theLeavingMembersSongsPlayNoMore();

private:
    void serveFolders(int firstMemberDelayMs);
    void signInQuietly(const QString& name);
    void playSong(int musicId, const QString& listName);
    void signOutAll();
    void serveEdits();

    StandInSite m_site;
    MainWidget* m_window = nullptr;
};

void TestCloudCollection::initTestCase()
{
    m_site.setReply("/update/update-new.xml", "<PGversion>0</PGversion>");
    setUpPlayer(m_site);
    QVERIFY(database->isOpen());
    currentSetting->autologin = 0;
    currentSetting->close_exit = false;
    m_window = new MainWidget(nullptr);
    m_window->showWidget();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestCloudCollection::init()
{
    serveFolders(0);
    m_site.setReply(kAddToFolder, actionReply("1", QStringLiteral("ok")));
    m_site.clearRequests();
    signOutAll();
    popupNotifier->hide();
    m_window->showWidget();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestCloudCollection::cleanup()
{
    QVERIFY(QThreadPool::globalInstance()->waitForDone(20000));
    QCoreApplication::processEvents();
    closeStrayWindows();
    if (m_window->miniWidget())
        m_window->clickMiniExpend();
    signOutAll();
}

void TestCloudCollection::cleanupTestCase()
{
    closeStrayWindows();
    delete m_window;
    m_window = nullptr;
    QThreadPool::globalInstance()->waitForDone(10000);
}

// Each member's own folders; the first member's after `firstMemberDelayMs`.
void TestCloudCollection::serveFolders(int firstMemberDelayMs)
{
    m_site.setHandler(kFolders, [firstMemberDelayMs](const StandInSite::Request& request) {
        StandInSite::Route route;
        const QString member = memberOf(request);
        route.body = folderList(member);
        route.delayMs = member == kFirst ? firstMemberDelayMs : 0;
        return route;
    });
}

// Nobody signed in, no folders, nothing on its way.
void TestCloudCollection::signOutAll()
{
    *currentUser = Entity_User();
    m_window->slot_logOut(QString());
}

// A member signed in without the user bar hearing of it (as after a sign-in
// whose folder list already came): no folder request of its own.
void TestCloudCollection::signInQuietly(const QString& name)
{
    *currentUser = Entity_User();
    currentUser->HYname = name;
}

void TestCloudCollection::playSong(int musicId, const QString& listName)
{
    currentSetting->lasttab_musicid = 0;
    PlayListManager::instance()->readCurrentPlayLists(QList<PlayListItem*>{songRow(musicId)}, listName);
}

// ---- folder lists that come back too late ------------------------------------------------------

void TestCloudCollection::lateFolderListIsDropped_data()
{
    QTest::addColumn<QString>("caller");
    QTest::addColumn<bool>("memberChange"); // else a sign-out
    for (const char* caller : {"player panel", "mini bar", "radio page", "user bar", "music page"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, sign-out").arg(QLatin1String(caller))))
            << QString::fromLatin1(caller) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, member change").arg(QLatin1String(caller))))
            << QString::fromLatin1(caller) << true;
    }
}

void TestCloudCollection::lateFolderListIsDropped()
{
    QFETCH(QString, caller);
    QFETCH(bool, memberChange);
    ModalAnswerer answerer; // a menu or dialog a caller might open closes at once
    // The first member's folders take their time; another member's come at once.
    serveFolders(1500);
    signInQuietly(kFirst);

    // The caller asks for the first member's folders; the site holds the answer.
    if (caller == QLatin1String("player panel")) {
        playSong(3456, QStringLiteral("test"));
        QTest::mouseClick(m_window->leftWidget()->topWidget()->collectButton(), Qt::LeftButton);
    } else if (caller == QLatin1String("mini bar")) {
        playSong(3456, QStringLiteral("test"));
        m_window->clickMini();
        QTest::mouseClick(m_window->miniWidget()->collectButton(), Qt::LeftButton);
    } else if (caller == QLatin1String("radio page")) {
        playSong(3456, QStringLiteral("radio"));
        emit m_window->leftWidget()->middleWidget()->radioPage()->listView()->signal_Collect_Clicked(3456);
    } else if (caller == QLatin1String("user bar")) {
        m_window->slot_logIned(kFirst);
    } else {
        m_window->leftWidget()->middleWidget()->collectButton()->click();
    }
    QVERIFY(m_site.waitForRequests(1, 10000, kFolders));
    QCOMPARE(memberOf(m_site.requests(kFolders).first()), kFirst);

    // Then the member signs out, or another one signs in (whose folders come at once).
    if (memberChange) {
        signInQuietly(kSecond);
        m_window->slot_logIned(kSecond);
        QVERIFY(m_site.waitForRequests(2, 10000, kFolders));
        QTRY_COMPARE(folderNames(), QStringList({kSecond + QStringLiteral(" 我的最爱"), kSecond + " Party"}));
    } else {
        m_window->rightWidget()->topWidget()->Logout(kFirst);
        QVERIFY(currentUser->HYname.isEmpty());
    }

    // The first member's folders arrive last.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(20000));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    if (memberChange)
        QCOMPARE(folderNames(), QStringList({kSecond + QStringLiteral(" 我的最爱"), kSecond + " Party"}));
    else
        QCOMPARE(folderNames(), QStringList{QStringLiteral("none")});
}

// ---- "更换用户" -------------------------------------------------------------------------------------

void TestCloudCollection::changeUserGivenUpLeavesNobody()
{
    signInQuietly(kSecond);
    m_window->slot_logIned(kSecond);
    MainRightTopWidget* bar = m_window->rightWidget()->topWidget();
    QVERIFY(bar->nameButton()->isVisible());
    QTRY_VERIFY(cloudFolderList);

    // A download dialog's "更换用户", and the sign-in dialog closed without signing in.
    ModalAnswerer answerer;
    m_window->slot_ChangeUser();
    QCOMPARE(answerer.classes(), QStringList{QStringLiteral("SigninDialog")});

    // The bar and the member record agree: nobody.
    QVERIFY(bar->loginButton()->isVisible());
    QVERIFY(!bar->nameButton()->isVisible());
    QVERIFY(currentUser->HYname.isEmpty());
    QVERIFY(currentUser->HYpwd.isEmpty());
    QVERIFY(currentSetting->currentuser_name.isEmpty());
    QVERIFY(!cloudFolderList);
    render(bar, QStringLiteral("userbar_after_change_user"));
    render(m_window, QStringLiteral("window_after_change_user"));

    // So a collect asks for a sign-in instead of acting for the member who left.
    playSong(3456, QStringLiteral("test"));
    // What the sign-in and the song started asks the site first; the count
    // below is of the collect's own requests.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(60000));
    QCoreApplication::processEvents();
    m_site.clearRequests();
    QTest::mouseClick(m_window->leftWidget()->topWidget()->collectButton(), Qt::LeftButton);
    QCOMPARE(answerer.classes(),
             QStringList({QStringLiteral("SigninDialog"), QStringLiteral("SigninDialog")}));
    QCOMPARE(m_site.requestCount(), 0);

    // With nobody signed in "更换用户" does nothing.
    m_window->slot_ChangeUser();
    QCOMPARE(answerer.count(), 2);
}

// ---- the mini bar ------------------------------------------------------------------------------

void TestCloudCollection::miniAsksForSignIn_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("opened");
    QTest::newRow("collect") << "collect" << QStringList{QStringLiteral("SigninDialog")};
    QTest::newRow("download") << "download" << QStringList{QStringLiteral("SigninDialog")};
    // A folder chosen after the member left only closes the bar's sign-in dialog.
    QTest::newRow("folder chosen") << "choice" << QStringList();
}

void TestCloudCollection::miniAsksForSignIn()
{
    QFETCH(QString, action);
    QFETCH(QStringList, opened);
    playSong(3456, QStringLiteral("test"));
    m_window->clickMini();
    MiniWidget* mini = m_window->miniWidget();
    ModalAnswerer answerer;
    if (action == QLatin1String("collect"))
        QTest::mouseClick(mini->collectButton(), Qt::LeftButton);
    else if (action == QLatin1String("download"))
        QTest::mouseClick(mini->downloadButton(), Qt::LeftButton);
    else
        mini->slot_AddCollect(CloudCollection::choice(12, 3456));
    QCOMPARE(answerer.classes(), opened);
    if (!opened.isEmpty())
        QCOMPARE(answerer.last()->parent(), mini);
    QCOMPARE(m_site.requestCount(kFolders) + m_site.requestCount(kAddToFolder), 0);
}

void TestCloudCollection::miniCollectWithoutFoldersThenMenu()
{
    signInQuietly(kFirst);
    playSong(3456, QStringLiteral("test"));
    m_window->clickMini();
    MiniWidget* mini = m_window->miniWidget();

    // No folder list yet: the failure toast at once, no menu; the list is fetched.
    QStringList entries;
    QString choose = kFirst + QStringLiteral(" Party");
    ModalAnswerer answerer([&entries, &choose](QWidget* w) {
        auto* menu = qobject_cast<QMenu*>(w);
        if (!menu)
            return true;
        entries.clear();
        for (QAction* action : menu->actions()) {
            entries << (action->isSeparator()
                            ? QStringLiteral("-")
                            : action->text() + (action->isEnabled() ? QString() : QStringLiteral("|off")));
        }
        for (QAction* action : menu->actions()) {
            if (action->text() == choose)
                action->trigger();
        }
        return true;
    });
    QTest::mouseClick(mini->collectButton(), Qt::LeftButton);
    QCOMPARE(toastText(), QStringLiteral("获取收藏列表失败，请稍后再试。"));
    QCOMPARE(answerer.count(), 0);
    QVERIFY(m_site.waitForRequests(1, 10000, kFolders));
    QCOMPARE(m_site.requests(kFolders).first().rawQuery, QByteArray("HYname=dj%20%E7%94%B2"));
    QTRY_VERIFY(CloudCollection::hasFolders());
    QCOMPARE(answerer.count(), 0); // the list serves the next click

    // The next click opens the menu; a folder chosen adds the song to it.
    popupNotifier->hide();
    QTest::mouseClick(mini->collectButton(), Qt::LeftButton);
    QCOMPARE(answerer.classes(), QStringList{QStringLiteral("QMenu")});
    QCOMPARE(entries, QStringList({QStringLiteral("添加云收藏|off"), QStringLiteral("-"),
                                   kFirst + QStringLiteral(" 我的最爱"), kFirst + " Party"}));
    QVERIFY(m_site.waitForRequests(1, 10000, kAddToFolder));
    QCOMPARE(m_site.requests(kAddToFolder).first().rawQuery,
             QByteArray("HYname=dj%20%E7%94%B2&folderID=12&music_ID=3456"));
    QTRY_COMPARE(toastText(), QStringLiteral("音乐已收藏."));
    QCOMPARE(m_site.requestCount(kFolders), 1);

    // A refusal shows the site's text; a failed request says it failed.
    m_site.setReply(kAddToFolder, actionReply("0", QStringLiteral("已经收藏过了")));
    popupNotifier->hide();
    mini->slot_AddCollect(CloudCollection::choice(11, 3456));
    QTRY_COMPARE(toastText(), QStringLiteral("已经收藏过了"));
    m_site.setReply(kAddToFolder, "gone", 500, "text/html");
    mini->slot_AddCollect(CloudCollection::choice(11, 3456));
    QTRY_COMPARE(toastText(), QStringLiteral("音乐收藏失败."));
}

void TestCloudCollection::miniDownloadOpensTheDialog()
{
    signInQuietly(kFirst);
    playSong(3456, QStringLiteral("test"));
    m_window->clickMini();
    MiniWidget* mini = m_window->miniWidget();
    int musicId = 0;
    QObject* parent = nullptr;
    ModalAnswerer answerer([&musicId, &parent](QWidget* w) {
        if (auto* dialog = qobject_cast<DownloadDialog*>(w)) {
            musicId = dialog->music() ? dialog->music()->musicid : 0;
            parent = dialog->parent();
        }
        return true;
    });
    QTest::mouseClick(mini->downloadButton(), Qt::LeftButton);
    QCOMPARE(answerer.classes(), QStringList{QStringLiteral("DownloadDialog")});
    QCOMPARE(musicId, 3456);
    QCOMPARE(parent, mini);

    // No current song: nothing opens.
    PlayListManager::instance()->readCurrentPlayLists(QList<PlayListItem*>(), QStringLiteral("test"));
    QTest::mouseClick(mini->downloadButton(), Qt::LeftButton);
    QCOMPARE(answerer.count(), 1);
}

// The player panel, the mini bar, the radio page and the music page show the
// same collect menu.
void TestCloudCollection::collectMenusAreOneMenu()
{
    signInQuietly(kFirst);
    // The folders alone: a sign-in through the user bar would also have the
    // music page load a folder's songs, and the toast of a late answer, shown
    // while a menu is open, would close the menu before the test saw it.
    QObject requester;
    CloudCollection::instance()->loadFolders(&requester);
    QTRY_VERIFY(CloudCollection::hasFolders());
    playSong(3456, QStringLiteral("radio"));
    QMap<QString, QStringList> shown;
    QString caller;
    ModalAnswerer answerer([&shown, &caller](QWidget* w) {
        if (auto* menu = qobject_cast<QMenu*>(w)) {
            shown[caller] = menuEntries(menu);
            render(menu, QStringLiteral("collect_menu_") + caller);
        }
        return true;
    });
    caller = QStringLiteral("panel");
    QTest::mouseClick(m_window->leftWidget()->topWidget()->collectButton(), Qt::LeftButton);
    caller = QStringLiteral("page");
    m_window->leftWidget()->middleWidget()->musicPage()->showCollectMenu(3456, 10, 10);
    caller = QStringLiteral("radio");
    emit m_window->leftWidget()->middleWidget()->radioPage()->listView()->signal_Collect_Clicked(3456);
    QTRY_COMPARE(answerer.count(), 3); // the radio page's menu does not wait
    caller = QStringLiteral("mini");
    m_window->clickMini();
    render(m_window->miniWidget(), QStringLiteral("mini_bar"));
    QTest::mouseClick(m_window->miniWidget()->collectButton(), Qt::LeftButton);

    const QStringList expected{QStringLiteral("添加云收藏|off"), QStringLiteral("-"),
                               kFirst + QStringLiteral(" 我的最爱"), kFirst + QStringLiteral(" Party")};
    QCOMPARE(shown.keys(), QStringList({"mini", "page", "panel", "radio"}));
    for (const QStringList& entries : qAsConst(shown))
        QCOMPARE(entries, expected);
    QCOMPARE(m_site.requestCount(kAddToFolder), 0);
}

// ---- edits: each one answered ---------------------------------------------------------------

// The site makes every edit it is asked for; the first request of each kind
// is answered last.
void TestCloudCollection::serveEdits()
{
    auto firstOfPath = std::make_shared<QSet<QByteArray>>();
    auto later = [firstOfPath](const StandInSite::Request& request, StandInSite::Route route) {
        // Runs on the site's own thread, one request at a time.
        if (!firstOfPath->contains(request.path)) {
            firstOfPath->insert(request.path);
            route.delayMs = 400;
        }
        return route;
    };
    auto serve = [this, later](const QByteArray& path,
                               std::function<QByteArray(const StandInSite::Request&)> body) {
        m_site.setHandler(path, [later, body](const StandInSite::Request& request) {
            StandInSite::Route route;
            route.body = body(request);
            return later(request, route);
        });
    };
    serve(kDeleteFolder,
          [](const StandInSite::Request&) { return actionReply("1", QStringLiteral("deleted")); });
    serve(kRemoveSongs,
          [](const StandInSite::Request&) { return actionReply("1", QStringLiteral("removed")); });
    serve(kAddToFolder,
          [](const StandInSite::Request&) { return actionReply("1", QStringLiteral("added")); });
    serve(kCreateFolder, [](const StandInSite::Request& request) {
        const QString name = queryValue(request, QStringLiteral("folder_Name"));
        return madeFolderReply(name == QLatin1String("new A") ? 21 : 22, QString(), QStringLiteral("made"));
    });
    serve(kCollectSongList, [](const StandInSite::Request& request) {
        const QString id = queryValue(request, QStringLiteral("folderID"));
        return madeFolderReply(id.toInt(), QStringLiteral("歌单 ") + id, QStringLiteral("歌单已收藏"));
    });
    m_site.setReply(kFolderSongs, folderSongs());
}

void TestCloudCollection::editsAreEachAnswered_data()
{
    const QString mine = kFirst + QStringLiteral(" 我的最爱");
    const QString party = kFirst + QStringLiteral(" Party");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("cancelAll");       // sign-out or member change while the answers are on their way
    QTest::addColumn<QStringList>("folders");  // the folders afterwards
    QTest::addColumn<QStringList>("answered"); // who heard an answer, sorted
    QTest::addColumn<QString>("toast");        // the last toast ("" none)
    QTest::addColumn<int>("cloudSongs");       // the music page's cloud songs afterwards (-1: not asked)

    QTest::newRow("two folder deletes")
        << "delete" << false << QStringList() << QStringList({"page", "page"}) << QString() << -1;
    QTest::newRow("two folder creates")
        << "create" << false << QStringList({mine, party, QStringLiteral("new A"), QStringLiteral("new B")})
        << QStringList({"page", "page"}) << QString() << -1;
    QTest::newRow("two song removes") << "remove" << false << QStringList({mine, party})
                                      << QStringList({"page", "page"}) << QStringLiteral("removed") << 1;
    QTest::newRow("mini bar and panel add at once")
        << "add" << false << QStringList({mine, party}) << QStringList({"mini", "panel"})
        << QStringLiteral("音乐已收藏.") << -1;
    QTest::newRow("two song lists collected from the portal")
        << "collect" << false
        << QStringList({mine, party, QStringLiteral("歌单 31"), QStringLiteral("歌单 32")})
        << QStringList({"portal", "portal"}) << QStringLiteral("歌单已收藏") << -1;
    QTest::newRow("sign-out drops them all")
        << "all" << true << QStringList({mine, party}) << QStringList() << QString() << 3;
}

void TestCloudCollection::editsAreEachAnswered()
{
    QFETCH(QString, edit);
    QFETCH(bool, cancelAll);
    QFETCH(QStringList, folders);
    QFETCH(QStringList, answered);
    QFETCH(QString, toast);
    QFETCH(int, cloudSongs);
    ModalAnswerer answerer; // a menu or dialog a caller might open closes at once
    signInQuietly(kFirst);
    QObject requester;
    CloudCollection* cloud = CloudCollection::instance();
    cloud->loadFolders(&requester);
    QTRY_VERIFY(CloudCollection::hasFolders());
    serveEdits();
    playSong(3456, QStringLiteral("test"));
    // The music page shows the songs of the first folder.
    M_Music_Widget3* page = m_window->leftWidget()->middleWidget()->musicPage();
    const int tabBefore = currentLeftTab;
    currentLeftTab = 1;
    const auto restoreTab = qScopeGuard([tabBefore] { currentLeftTab = tabBefore; });
    page->GetCollectFolderMusicData(11);
    QTRY_VERIFY(page->loadedCloudSongs() && page->loadedCloudSongs()->size() == 3);
    QTRY_VERIFY(!page->isRequestRunning());
    QCOMPARE(PlayListManager::instance()->selectedPlayList()->count(), 3);
    m_window->clickMini();
    MiniWidget* mini = m_window->miniWidget();
    MainLeftTopWidget* panel = m_window->leftWidget()->topWidget();
    MainRightMiddleWidget* portal = m_window->rightWidget()->middleWidget();
    QHash<QObject*, QString> names{{page, "page"}, {mini, "mini"}, {panel, "panel"}, {portal, "portal"}};
    QStringList heard;
    QObject listener;
    connect(cloud, &CloudCollection::answered, &listener,
            [&heard, &names](const CloudAnswer& answer) { heard << names.value(answer.requester, "?"); });
    popupNotifier->hide();

    const bool all = edit == QLatin1String("all");
    if (edit == QLatin1String("delete") || all) {
        cloud->deleteFolder(page, 11);
        cloud->deleteFolder(page, 12);
    }
    if (edit == QLatin1String("create") || all) {
        page->act_Collect_Create(QString(), QStringLiteral("new A"), QStringLiteral("add"));
        page->act_Collect_Create(QString(), QStringLiteral("new B"), QStringLiteral("add"));
    }
    if (edit == QLatin1String("remove") || all) {
        page->slot_DeleteCollect_Clicked(0);
        page->slot_DeleteCollect_Clicked(1);
    }
    if (edit == QLatin1String("add") || all) {
        mini->slot_AddCollect(CloudCollection::choice(12, 3456));
        panel->slot_AddCollect(CloudCollection::choice(11, 3456));
    }
    if (edit == QLatin1String("collect") || all) {
        portal->slot_CollectMusicZJ(QStringLiteral("{\"a\": \"31\"}"));
        portal->slot_CollectMusicZJ(QStringLiteral("{\"a\": \"32\"}"));
    }
    // Each caller is busy with its own requests only.
    const bool pageEdits = edit == QLatin1String("delete") || edit == QLatin1String("create") ||
                           edit == QLatin1String("remove") || all;
    QCOMPARE(page->isRequestRunning(), pageEdits);
    QCOMPARE(panel->isCollecting(), edit == QLatin1String("add") || all);
    QVERIFY(!m_window->leftWidget()->middleWidget()->radioPage()->isRequestRunning());
    if (cancelAll)
        cloud->cancelAll();

    // Every request reached the site, and each came back.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(20000));
    QTRY_VERIFY(!cloud->isBusy());
    QCoreApplication::processEvents();
    QTRY_VERIFY(!page->isRequestRunning());
    QCOMPARE(m_site.requestCount(kDeleteFolder) + m_site.requestCount(kCreateFolder) +
                 m_site.requestCount(kRemoveSongs) + m_site.requestCount(kAddToFolder) +
                 m_site.requestCount(kCollectSongList),
             all ? 10 : 2);
    heard.sort();
    QCOMPARE(heard, answered);
    QStringList held = folderNames();
    held.sort();
    folders.sort();
    QCOMPARE(held, folders);
    if (!toast.isEmpty())
        QCOMPARE(toastText(), toast);
    if (cloudSongs >= 0)
        QCOMPARE(page->loadedCloudSongs()->size(), cloudSongs);
}

// ---- the folders follow the site -------------------------------------------------------------

namespace
{

// The member's folders as the site keeps them: every edit is made when its
// request arrives, whatever becomes of the reply.
struct SiteFolders {
    QMutex mutex;
    QList<QPair<int, QString>> folders;
    int nextId = 40;

    QStringList names()
    {
        QMutexLocker lock(&mutex);
        QStringList list;
        for (const auto& folder : qAsConst(folders))
            list << folder.second;
        list.sort();
        return list;
    }
};

} // namespace

void TestCloudCollection::foldersFollowTheSite_data()
{
    QTest::addColumn<QString>("read"); // who reads the folders while the edit is on its way ("": nobody)
    QTest::addColumn<QString>("edit"); // create, rename, delete, collect
    // "": the edit is answered; "time-out", "broken": it is not; "late": the
    // site makes it only as it answers, after the reply timed out
    QTest::addColumn<QString>("fault");

    // A folder list read before the edit, answered after it.
    QTest::newRow("sign-in reads, a song list collected on the portal answered first") << "sign-in"
                                                                                       << "collect"
                                                                                       << "";
    QTest::newRow("the cloud tab reads, a folder deleted answered first") << "music page"
                                                                          << "delete"
                                                                          << "";
    QTest::newRow("the cloud tab reads, a folder created answered first") << "music page"
                                                                          << "create"
                                                                          << "";
    QTest::newRow("sign-in reads, a folder renamed answered first") << "sign-in"
                                                                    << "rename"
                                                                    << "";
    // An edit the site made whose reply never came.
    QTest::newRow("a folder created, timed out") << ""
                                                 << "create"
                                                 << "time-out";
    QTest::newRow("a folder deleted, timed out") << ""
                                                 << "delete"
                                                 << "time-out";
    QTest::newRow("a folder renamed, connection broken") << ""
                                                         << "rename"
                                                         << "broken";
    QTest::newRow("a song list collected, connection broken") << ""
                                                              << "collect"
                                                              << "broken";
    QTest::newRow("a folder deleted while the cloud tab reads, timed out") << "music page"
                                                                           << "delete"
                                                                           << "time-out";
    // An edit the site made only when it answered, after the reply timed out
    // and the folders were read again.
    QTest::newRow("a folder deleted, made as the late reply goes") << ""
                                                                   << "delete"
                                                                   << "late";
    QTest::newRow("a folder created, made as the late reply goes") << ""
                                                                   << "create"
                                                                   << "late";
    QTest::newRow("a folder renamed, made as the late reply goes") << ""
                                                                   << "rename"
                                                                   << "late";
}

void TestCloudCollection::foldersFollowTheSite()
{
    QFETCH(QString, read);
    QFETCH(QString, edit);
    QFETCH(QString, fault);
    ModalAnswerer answerer; // a menu or dialog a caller might open closes at once
    const auto restoreTimeout = qScopeGuard([] { setSiteReplyTimeoutMs(0); });
    CloudCollection* cloud = CloudCollection::instance();
    const bool late = fault == QLatin1String("late");
    // The later read is held until the test lets it go.
    cloud->setReadAgainDelayMs(late ? 24 * 3600 * 1000 : 0);
    const auto restoreReadAgain = qScopeGuard([cloud] { cloud->setReadAgainDelayMs(-1); });

    auto site = std::make_shared<SiteFolders>();
    site->folders = {{11, kFirst + QStringLiteral(" 我的最爱")}, {12, kFirst + QStringLiteral(" Party")}};
    // The folder list is read at once and answered when `release` says so.
    auto holdReads = std::make_shared<QAtomicInt>(0);
    auto release = std::make_shared<QAtomicInt>(0);
    m_site.setHandler(kFolders, [site, holdReads, release](const StandInSite::Request&) {
        QMutexLocker lock(&site->mutex);
        QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><CATALOG>");
        for (const auto& folder : qAsConst(site->folders))
            xml += QStringLiteral("<PLANT><ZJID>%1</ZJID><ZJNAME>%2</ZJNAME></PLANT>")
                       .arg(folder.first)
                       .arg(folder.second);
        StandInSite::Route route;
        route.body = (xml + QStringLiteral("</CATALOG>")).toUtf8();
        if (holdReads->loadAcquire())
            route.answerWhen = [release] { return release->loadAcquire() != 0; };
        return route;
    });
    // Every edit is made on arrival; its reply comes, or times out, or is cut.
    // A late one is held, and made by the test as it lets the reply go.
    auto editFault = std::make_shared<QString>(fault);
    auto answerLate = std::make_shared<QAtomicInt>(0);
    struct LateEdit {
        QMutex mutex;
        std::function<void()> make;
    };
    auto lateEdit = std::make_shared<LateEdit>();
    auto serveEdit = [this, editFault, answerLate,
                      lateEdit](const QByteArray& path,
                                std::function<QByteArray(const StandInSite::Request&)> make) {
        m_site.setHandler(path, [editFault, answerLate, lateEdit, make](const StandInSite::Request& request) {
            StandInSite::Route route;
            if (*editFault == QLatin1String("late")) {
                QMutexLocker lock(&lateEdit->mutex);
                lateEdit->make = [make, request] { make(request); };
                route.body = actionReply("1", QStringLiteral("late"));
                route.answerWhen = [answerLate] { return answerLate->loadAcquire() != 0; };
                return route;
            }
            route.body = make(request);
            if (*editFault == QLatin1String("time-out"))
                route.fault = StandInSite::Fault::NeverAnswer;
            else if (*editFault == QLatin1String("broken")) {
                route.fault = StandInSite::Fault::CloseMidBody;
                route.closeAfterBytes = 10;
            }
            return route;
        });
    };
    serveEdit(kCreateFolder, [site](const StandInSite::Request& request) {
        QMutexLocker lock(&site->mutex);
        const int id = site->nextId++;
        site->folders.append({id, queryValue(request, QStringLiteral("folder_Name"))});
        return madeFolderReply(id, QString(), QStringLiteral("made"));
    });
    serveEdit(kCollectSongList, [site](const StandInSite::Request& request) {
        QMutexLocker lock(&site->mutex);
        const int id = site->nextId++;
        const QString name = QStringLiteral("歌单 ") + queryValue(request, QStringLiteral("folderID"));
        site->folders.append({id, name});
        return madeFolderReply(id, name, QStringLiteral("歌单已收藏"));
    });
    serveEdit(kRenameFolder, [site](const StandInSite::Request& request) {
        QMutexLocker lock(&site->mutex);
        const int id = queryValue(request, QStringLiteral("folderID")).toInt();
        for (auto& folder : site->folders) {
            if (folder.first == id)
                folder.second = queryValue(request, QStringLiteral("folder_Name"));
        }
        return actionReply("1", QStringLiteral("renamed"));
    });
    serveEdit(kDeleteFolder, [site](const StandInSite::Request& request) {
        QMutexLocker lock(&site->mutex);
        const int id = queryValue(request, QStringLiteral("folderID")).toInt();
        site->folders.erase(std::remove_if(site->folders.begin(), site->folders.end(),
                                           [id](const auto& folder) { return folder.first == id; }),
                            site->folders.end());
        return actionReply("1", QStringLiteral("deleted"));
    });
    m_site.setReply(kFolderSongs, folderSongs());

    M_Music_Widget3* page = m_window->leftWidget()->middleWidget()->musicPage();
    PlayListTitleBar* titleBar = page->titleBarWidget();
    MainRightMiddleWidget* portal = m_window->rightWidget()->middleWidget();
    signInQuietly(kFirst);
    if (read != QLatin1String("sign-in")) {
        QObject requester;
        cloud->loadFolders(&requester);
        QTRY_VERIFY(CloudCollection::hasFolders());
    }
    QTRY_VERIFY(!cloud->isBusy());
    // Without a read of its own, the cloud tab shows folder 12.
    const int tabBefore = currentLeftTab;
    const auto restoreTab = qScopeGuard([tabBefore] { currentLeftTab = tabBefore; });
    if (read.isEmpty()) {
        currentLeftTab = 1;
        page->GetCollectFolderMusicData(12);
        QTRY_VERIFY(page->loadedCloudSongs() && page->loadedCloudSongs()->size() == 3);
        QTRY_VERIFY(!page->isRequestRunning());
        QCOMPARE(page->shownCloudFolderId(), 12);
        QCOMPARE(titleBar->folderID, 12);
    }
    m_site.clearRequests();

    // The folders are read again, and the site reads them before the edit.
    if (!read.isEmpty()) {
        holdReads->storeRelease(1);
        if (read == QLatin1String("sign-in"))
            m_window->slot_logIned(kFirst);
        else
            m_window->leftWidget()->middleWidget()->collectButton()->click();
        QVERIFY(m_site.waitForRequests(1, 10000, kFolders));
        QVERIFY(cloud->isLoadingFolders());
    }
    holdReads->storeRelease(0);

    // The edit, answered before the read; or not answered at all.
    bool answered = false;
    bool succeeded = false;
    QObject listener;
    connect(cloud, &CloudCollection::answered, &listener,
            [&answered, &succeeded, release](const CloudAnswer& answer) {
                answered = true;
                succeeded = answer.succeeded();
                release->storeRelease(1);
            });
    if (!fault.isEmpty())
        setSiteReplyTimeoutMs(1000);
    const QByteArray editPath = edit == QLatin1String("create")   ? kCreateFolder
                                : edit == QLatin1String("rename") ? kRenameFolder
                                : edit == QLatin1String("delete") ? kDeleteFolder
                                                                  : kCollectSongList;
    if (edit == QLatin1String("create"))
        page->act_Collect_Create(QString(), QStringLiteral("new A"), QStringLiteral("add"));
    else if (edit == QLatin1String("rename"))
        page->act_Collect_Create(QStringLiteral("12"), QStringLiteral("renamed"), QStringLiteral("update"));
    else if (edit == QLatin1String("delete"))
        cloud->deleteFolder(page, 12);
    else
        portal->slot_CollectMusicZJ(QStringLiteral("{\"a\": \"31\"}"));
    QVERIFY(m_site.waitForRequests(1, 10000, editPath));
    setSiteReplyTimeoutMs(0); // what follows has the usual time
    QTRY_VERIFY_WITH_TIMEOUT(answered, 20000);
    QCOMPARE(succeeded, fault.isEmpty());

    if (late) {
        // The folders were read at once, before the site made the edit.
        const QStringList before = site->names();
        QTRY_VERIFY_WITH_TIMEOUT(!cloud->isBusy(), 20000);
        QCOMPARE(m_site.requestCount(kFolders), 1);
        QStringList held = folderNames();
        held.sort();
        QCOMPARE(held, before);
        // The site makes the edit as its late reply goes; the later read comes.
        std::function<void()> makeEdit;
        {
            QMutexLocker lock(&lateEdit->mutex);
            makeEdit = lateEdit->make;
        }
        QVERIFY(makeEdit);
        makeEdit();
        answerLate->storeRelease(1);
        QVERIFY(site->names() != before);
        cloud->setReadAgainDelayMs(0);
        const auto heldNow = [] {
            QStringList names = folderNames();
            names.sort();
            return names;
        };
        QTRY_COMPARE_WITH_TIMEOUT(heldNow(), site->names(), 20000);
        QCOMPARE(m_site.requestCount(kFolders), 2);
        QVERIFY(!cloud->isReadAgainDue());
    }

    // Whatever came back and in whatever order, the folders are the site's.
    QTRY_VERIFY_WITH_TIMEOUT(!cloud->isBusy(), 20000);
    QVERIFY(QThreadPool::globalInstance()->waitForDone(20000));
    QCoreApplication::processEvents();
    QStringList held = folderNames();
    held.sort();
    QCOMPARE(held, site->names());
    if (!fault.isEmpty())
        QVERIFY(m_site.requestCount(kFolders) >= (read.isEmpty() ? 1 : 2)); // read again after the failure
    if (late)
        QCOMPARE(m_site.requestCount(kFolders), 2); // once at once, once later: no more

    // The music page shows what the folders hold: a folder on show is one the
    // site has, under the site's name, and the folder commands name none that went.
    QTRY_VERIFY_WITH_TIMEOUT(!page->isRequestRunning(), 20000);
    const auto siteName = [site](int id) {
        QMutexLocker lock(&site->mutex);
        for (const auto& folder : qAsConst(site->folders)) {
            if (folder.first == id)
                return folder.second;
        }
        return QString();
    };
    const auto namesNoneGone = [&siteName](int id) { return id <= 0 || !siteName(id).isEmpty(); };
    QVERIFY2(namesNoneGone(page->shownCloudFolderId()),
             qPrintable(QString::number(page->shownCloudFolderId())));
    QVERIFY(namesNoneGone(page->commandFolderId()));
    QVERIFY(namesNoneGone(page->listWidget()->cloudFolderId));
    QVERIFY(namesNoneGone(titleBar->folderID));
    if (read.isEmpty()) {
        const bool kept = !siteName(12).isEmpty();
        QCOMPARE(page->shownCloudFolderId(), kept ? 12 : 11);
        const QString shownName = siteName(page->shownCloudFolderId());
        QCOMPARE(page->shownCloudFolderName(), shownName);
        QCOMPARE(titleBar->folderName, shownName);
        QLabel* title = titleBar->titleLabel;
        QCOMPARE(title->text(),
                 title->fontMetrics().elidedText(PlayListTitleBar::titleText(3, shownName), Qt::ElideRight,
                                                 title->contentsRect().width()));
        QCOMPARE(page->loadedCloudSongs() ? page->loadedCloudSongs()->size() : -1, 3);
    }
    render(m_window, QStringLiteral("folders_follow_the_site_") + edit + fault);
}

// ---- another member without a sign-out ------------------------------------------------------

namespace
{

// Three songs of a cloud folder whose names carry the member's name.
QByteArray memberSongs(const QString& member)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><plants>");
    for (int id = 501; id <= 503; ++id) {
        xml += QStringLiteral("<PLANT><ID>%1</ID><DJNAME>%2 Song %1</DJNAME><PLAYURL>/mp3/%1.mp3</PLAYURL>"
                              "<TIME>03:20</TIME><FILESIZE>8.1M</FILESIZE><UPLOADHY>dj</UPLOADHY>"
                              "<HYhomeID>h</HYhomeID></PLANT>")
                   .arg(id)
                   .arg(member);
    }
    return (xml +
            QStringLiteral("<pages><pagecount>1</pagecount><recordcount>3</recordcount></pages></plants>"))
        .toUtf8();
}

// The names of the rows the music page shows.
QStringList shownSongs()
{
    QStringList names;
    if (PlayListModel* shown = PlayListManager::instance()->selectedPlayList()) {
        for (int row = 0; row < shown->count(); ++row)
            names << shown->item(row)->value(PlayListItem::Name);
    }
    return names;
}

bool mentions(const QStringList& texts, const QString& name)
{
    return std::any_of(texts.cbegin(), texts.cend(),
                       [&name](const QString& text) { return text.contains(name); });
}

} // namespace

void TestCloudCollection::memberChangeLeavesNothingBehind_data()
{
    QTest::addColumn<QString>("how");  // how the next member comes
    QTest::addColumn<QString>("next"); // who comes
    QTest::newRow("a site page signs another member in") << "site page" << kSecond;
    QTest::newRow("the sign-in dialog signs another member in") << "dialog" << kSecond;
    // The same member again keeps what is on show.
    QTest::newRow("a site page signs the same member in again") << "site page" << kFirst;
}

void TestCloudCollection::memberChangeLeavesNothingBehind()
{
    QFETCH(QString, how);
    QFETCH(QString, next);
    ModalAnswerer answerer;
    // The next member's folders and songs wait until the test has looked.
    auto release = std::make_shared<QAtomicInt>(0);
    auto held = [release](const StandInSite::Request& request, StandInSite::Route route) {
        if (memberOf(request) == kSecond)
            route.answerWhen = [release] { return release->loadAcquire() != 0; };
        return route;
    };
    m_site.setHandler(kFolders, [held](const StandInSite::Request& request) {
        StandInSite::Route route;
        route.body = folderList(memberOf(request));
        return held(request, route);
    });
    m_site.setHandler(kFolderSongs, [held](const StandInSite::Request& request) {
        StandInSite::Route route;
        route.body = memberSongs(memberOf(request));
        return held(request, route);
    });

    // The first member, a VIP, signed in, with a folder's songs on the cloud tab.
    signInQuietly(kFirst);
    currentUser->HYVIP = QStringLiteral("1");
    m_window->slot_logIned(kFirst);
    M_Music_Widget3* page = m_window->leftWidget()->middleWidget()->musicPage();
    MainRightTopWidget* bar = m_window->rightWidget()->topWidget();
    m_window->leftWidget()->middleWidget()->collectButton()->click();
    QTRY_VERIFY(CloudCollection::hasFolders());
    QTRY_VERIFY(!page->isRequestRunning());
    page->GetCollectFolderMusicData(11);
    QTRY_VERIFY(!page->isRequestRunning());
    QTRY_COMPARE(shownSongs().size(), 3);
    QVERIFY(mentions(shownSongs(), kFirst));
    QVERIFY(page->titleBarWidget()->titleLabel->text().contains(kFirst));
    QVERIFY(bar->vipButton()->isVisible());
    m_window->rightWidget()->topWidget()->bntUserName_Click();
    QVERIFY(bar->userinfoDialog());

    // The next member comes without a sign-out: not a VIP.
    if (how == QLatin1String("site page")) {
        m_window->rightWidget()->middleWidget()->slot_loginUser(
            QStringLiteral("{\"a0\":\"%1\",\"a\":\"pw\",\"b\":\"0\"}")
                .arg(QString::fromLatin1(QUrl::toPercentEncoding(next))));
    } else {
        signInQuietly(next);
        bar->Logined(next);
    }
    QCOMPARE(currentUser->HYname, next);
    QCOMPARE(bar->nameButton()->text(), next);

    if (next == kFirst) {
        // Nothing changes on the music page.
        QCOMPARE(shownSongs().size(), 3);
        QVERIFY(mentions(shownSongs(), kFirst));
        QVERIFY(page->titleBarWidget()->titleLabel->text().contains(kFirst));
        QTRY_VERIFY(CloudCollection::hasFolders());
        return;
    }

    // Before the next member's folders and songs come, nothing of the first is left.
    QVERIFY(!mentions(shownSongs(), kFirst));
    QVERIFY(!page->titleBarWidget()->titleLabel->text().contains(kFirst));
    QVERIFY(!page->loadedCloudSongs());
    QVERIFY(!mentions(folderNames(), kFirst));
    QVERIFY(!bar->vipButton()->isVisible());
    QVERIFY(!bar->userinfoDialog());
    // Nor is the first member's folder the one the page's edits would name.
    QCOMPARE(page->shownCloudFolderId(), -1);
    QCOMPARE(page->titleBarWidget()->folderID, -1);
    render(m_window, QStringLiteral("member_change_") + how);

    // Then the next member's.
    release->storeRelease(1);
    QTRY_COMPARE(folderNames(), QStringList({kSecond + QStringLiteral(" 我的最爱"), kSecond + " Party"}));
    QTRY_VERIFY(!page->isRequestRunning());
    QTRY_COMPARE(shownSongs().size(), 3);
    QVERIFY(mentions(shownSongs(), kSecond));
    QVERIFY(!mentions(shownSongs(), kFirst));
    QVERIFY(!page->titleBarWidget()->titleLabel->text().contains(kFirst));
}

void TestCloudCollection::theLeavingMembersSongsPlayNoMore_data()
{
    // A song of the first member's cloud folder plays, the folder on show or
    // a local list on show; then `how` the member leaves. A sign-out or
    // another member ends the play queue of the member's songs: the song
    // stops, and neither the list that plays nor "下一首" holds one of them.
    // The same member signed in again keeps them playing.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("onShow"); // "cloud" or "local"
    QTest::addColumn<bool>("ends");
    for (const char* onShow : {"cloud", "local"}) {
        const QString shown = QStringLiteral(", the %1 list on show").arg(QLatin1String(onShow));
        QTest::newRow(qPrintable(QStringLiteral("sign-out from the user bar") + shown))
            << "sign-out" << onShow << true;
        QTest::newRow(qPrintable(QStringLiteral("a site page signs another member in") + shown))
            << "site page" << onShow << true;
        QTest::newRow(qPrintable(QStringLiteral("a site page signs the same member in again") + shown))
            << "same member" << onShow << false;
    }
}

void TestCloudCollection::theLeavingMembersSongsPlayNoMore()
{
    QFETCH(QString, how);
    QFETCH(QString, onShow);
    QFETCH(bool, ends);
    ModalAnswerer answerer;
    m_site.setHandler(kFolderSongs, [](const StandInSite::Request& request) {
        StandInSite::Route route;
        route.body = memberSongs(memberOf(request));
        return route;
    });
    PlayListManager* lists = PlayListManager::instance();
    MainLeftMiddleWidget* panel = m_window->leftWidget()->middleWidget();
    M_Music_Widget3* page = panel->musicPage();

    // The first member's folder on the cloud tab; its second song plays.
    signInQuietly(kFirst);
    m_window->slot_logIned(kFirst);
    panel->collectButton()->click();
    QTRY_VERIFY(CloudCollection::hasFolders());
    QTRY_VERIFY(!page->isRequestRunning());
    page->GetCollectFolderMusicData(11);
    QTRY_VERIFY(!page->isRequestRunning());
    QTRY_COMPARE(shownSongs().size(), 3);
    QPointer<PlayListModel> played = lists->selectedPlayList();
    lists->activatePlayList(played.data());
    played->setCurrent(1);
    QVERIFY(mentions({played->currentItem()->value(PlayListItem::Name)}, kFirst));
    if (onShow == QLatin1String("local")) {
        panel->bnt_GridItemList_Clicked();
        QVERIFY(lists->selectedPlayList() != played);
        QCOMPARE(lists->currentPlayList(), played.data());
    }
    QSignalSpy ended(lists, &PlayListManager::playingListEmptied);

    if (how == QLatin1String("sign-out")) {
        m_window->rightWidget()->topWidget()->Logout(kFirst);
        QVERIFY(currentUser->HYname.isEmpty());
    } else {
        const QString next = how == QLatin1String("same member") ? kFirst : kSecond;
        m_window->rightWidget()->middleWidget()->slot_loginUser(
            QStringLiteral("{\"a0\":\"%1\",\"a\":\"pw\",\"b\":\"0\"}")
                .arg(QString::fromLatin1(QUrl::toPercentEncoding(next))));
        QCOMPARE(currentUser->HYname, next);
    }

    PlayListModel* playing = lists->currentPlayList();
    QVERIFY(playing);
    QStringList queue;
    for (const PlayListItem* row : playing->items())
        queue << row->value(PlayListItem::Name);
    if (!ends) {
        QCOMPARE(ended.count(), 0);
        QCOMPARE(playing, played.data());
        QCOMPARE(playing->currentIndex(), 1);
        QVERIFY(mentions(queue, kFirst));
        return;
    }
    // The song stopped, and nothing of the member's is left to play.
    QCOMPARE(ended.count(), 1);
    QVERIFY(!mentions(queue, kFirst));
    // Nothing plays, so no row is marked as playing; "下一首" walks the list
    // that plays now, none of the member's songs.
    QCOMPARE(playing->markedRow(), -1);
    if (playing->count() > 0) {
        QVERIFY(playing->next());
        QVERIFY(!mentions({playing->currentItem()->value(PlayListItem::Name)}, kFirst));
    }
    QTRY_VERIFY(!played);
}

QTEST_MAIN(TestCloudCollection)
#include "test_cloudcollection.moc"
