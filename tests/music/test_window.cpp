// The music page in the whole main window: a page's songs handed over through
// the window reach the default list, are stored, become current and are asked
// to play (the play-path request of the first song); signing in through the
// window loads the cloud collection, and signing out returns the page to its
// sign-in panel and drops the collection.

#include "globals.h"
#include "m_music_widget3.h"
#include "mainleftmiddlewidget.h"
#include "mainleftwidget.h"
#include "mainwidget.h"
#include "musictestsupport.h"
#include "playlistmanager.h"
#include "playlistmodel.h"
#include "plumoresources.h"
#include "siteconfig.h"
#include "siterequest.h"
#include "standinsite.h"
#include "startup.h"

#include <QPushButton>
#include <QtTest>

using namespace musictest;

class TestWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void handedOverSongsPlay();
    void signInAndOutThroughTheWindow();

private:
    StandInSite* m_site = nullptr;
    MainWidget* m_window = nullptr;
};

void TestWindow::initTestCase()
{
    initPlumoResources();
    m_site = new StandInSite;
    QVERIFY(m_site->isListening());
    loadSiteConfig();
    pointAllSiteHostsAt(m_site->host(), m_site->port());
    setSiteReplyTimeoutMs(3000);
    m_site->setReply("/xml/morenPlayList.xml", songPageXml(901, 1, -1, 0));
    initGlobals();
    m_window = new MainWidget(nullptr);
    m_window->showWidget();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestWindow::cleanupTestCase()
{
    m_window->clickExitApp();
    delete m_window;
}

void TestWindow::handedOverSongsPlay()
{
    M_Music_Widget3* page = m_window->leftWidget()->middleWidget()->musicPage();
    QTRY_VERIFY(!page->isRequestRunning());
    m_site->clearRequests();
    m_window->addMusic(
        QStringLiteral("{\"a\":\"4711\",\"b\":\"%E5%A4%9C\",\"c\":\"/mp3/4711.mp3\",\"d\":\"03:00\"},"
                       "{\"a\":\"4712\",\"b\":\"Two\",\"c\":\"/mp3/4712.mp3\"}"));
    QCOMPARE(toastText(), QStringLiteral("音乐成功添加"));
    PlayListModel* shown = PlayListManager::instance()->selectedPlayList();
    QCOMPARE(PlayListManager::instance()->currentPlayList(), shown);
    QCOMPARE(shown->currentItem()->value(PlayListItem::Name), QStringLiteral("夜"));
    QVERIFY(isUrlInFolder(database, 1, QStringLiteral("/mp3/4711.mp3")));
    // the player asks the site where the first song plays
    QVERIFY(m_site->waitForRequests(1, 5000, "/loadmp3_JMPath_2015.asp"));
}

void TestWindow::signInAndOutThroughTheWindow()
{
    M_Music_Widget3* page = m_window->leftWidget()->middleWidget()->musicPage();
    m_window->leftWidget()->middleWidget()->collectButton()->click();
    QVERIFY(!page->loginPanelWidget()->isHidden());
    m_site->setReply("/box_load_folder.asp", folderListXml({{12, QStringLiteral("House")}}));
    m_site->setReply("/box_load_DJ.asp", songPageXml(1, 3, 1, 3));
    signIn(QStringLiteral("member"));
    m_window->slot_logIned(QStringLiteral("member"));
    QTRY_VERIFY(cloudFolderList);
    QTRY_VERIFY(!page->isRequestRunning());
    QCOMPARE(PlayListManager::instance()->selectedPlayList()->count(), 3);
    QCOMPARE(PlayListManager::instance()->selectedPlayList()->item(0)->value(PlayListItem::Name),
             QStringLiteral("Song 1"));
    QVERIFY(page->loginPanelWidget()->isHidden());
    m_window->slot_logOut(QStringLiteral("member"));
    QVERIFY(!cloudFolderList);
    QVERIFY(!page->loginPanelWidget()->isHidden());
    QVERIFY(!page->loadedCloudSongs());
}

QTEST_MAIN(TestWindow)
#include "test_window.moc"
