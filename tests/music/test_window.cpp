// The music page in the whole main window, on the sample site: songs handed
// over by a sample-site page in the portal reach the default list, are stored,
// become current and play; signing in through the window loads the cloud
// collection, and signing out returns the page to its sign-in panel and drops
// the collection.

#include "globals.h"
#include "m_music_widget3.h"
#include "mainleftmiddlewidget.h"
#include "mainleftwidget.h"
#include "mainrightmiddlewidget.h"
#include "mainrightwidget.h"
#include "mainwidget.h"
#include "musictestsupport.h"
#include "playertestsupport.h"
#include "playlistmanager.h"
#include "playlistmodel.h"
#include "samplesite.h"
#include "sitecipher.h"
#include "siteconfig.h"
#include "siterequest.h"
#include "soundcore.h"
#include "standinsite.h"
#include "startup.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace musictest;

class TestWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void songsOfASampleSitePagePlay();
    void signInAndOutThroughTheWindow();

private:
    QVariant runInPortal(const QString& script);

    StandInSite* m_site = nullptr;
    MainWidget* m_window = nullptr;
};

void TestWindow::initTestCase()
{
    m_site = new StandInSite;
    QVERIFY(m_site->isListening());
    m_window = PlayerTest::showSampleSiteWindow(*m_site);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestWindow::cleanupTestCase()
{
    m_window->clickExitApp();
    delete m_window;
}

QVariant TestWindow::runInPortal(const QString& script)
{
    return PlayerTest::runInPortal(m_window, script);
}

void TestWindow::songsOfASampleSitePagePlay()
{
    M_Music_Widget3* page = m_window->leftWidget()->middleWidget()->musicPage();
    QTRY_VERIFY_WITH_TIMEOUT(PlayerTest::portalPageReady(m_window), 10000);
    QTRY_VERIFY(!page->isRequestRunning());
    // two songs that the default list (filled from the site at first start) lacks
    const QList<SampleSite::Song> fresh = PlayerTest::sampleSongsOutsideDefaultList();
    QVERIFY(fresh.size() >= 2);
    const SampleSite::Song first = fresh.at(0);
    const SampleSite::Song second = fresh.at(1);
    runInPortal(QStringLiteral("playSongs([%1, %2])").arg(first.id).arg(second.id));
    QTRY_COMPARE(toastText(), QStringLiteral("音乐成功添加"));
    PlayListModel* shown = PlayListManager::instance()->selectedPlayList();
    QCOMPARE(currentLeftTab, 0);
    QCOMPARE(currentLocalListId, 1);
    QCOMPARE(PlayListManager::instance()->currentPlayList(), shown);
    QCOMPARE(shown->currentItem()->value(PlayListItem::Name), first.name);
    QVERIFY(isUrlInFolder(database, 1, first.path()));
    QVERIFY(isUrlInFolder(database, 1, second.path()));
    // it plays (on the null sink)
    QTRY_COMPARE_WITH_TIMEOUT(SoundCore::instance()->state(), Plumo::Playing, 10000);

    // handed over again: nothing new, the first plays again
    runInPortal(QStringLiteral("playSongs([%1])").arg(first.id));
    QTRY_COMPARE(toastText(), QStringLiteral("音乐开始播放."));
    QCOMPARE(shown->currentItem()->value(PlayListItem::Name), first.name);
}

void TestWindow::signInAndOutThroughTheWindow()
{
    M_Music_Widget3* page = m_window->leftWidget()->middleWidget()->musicPage();
    m_window->leftWidget()->middleWidget()->collectButton()->click();
    QVERIFY(!page->loginPanelWidget()->isHidden());
    const SampleSite::Member member = SampleSite::member();
    signIn(member.name);
    m_window->slot_logIned(member.name);
    QTRY_VERIFY(cloudFolderList);
    QTRY_VERIFY(!page->isRequestRunning());
    QCOMPARE(cloudFolderList->size(), SampleSite::folders().size());
    QVERIFY(PlayListManager::instance()->selectedPlayList()->count() > 0);
    QVERIFY(page->loginPanelWidget()->isHidden());

    // a folder of the member
    const SampleSite::Folder folder = SampleSite::folders().at(0);
    page->GetCollectFolderMusicData(folder.id);
    QTRY_VERIFY(!page->isRequestRunning());
    QCOMPARE(page->shownCloudFolderName(), folder.name);

    m_window->slot_logOut(member.name);
    QVERIFY(!cloudFolderList);
    QVERIFY(!page->loginPanelWidget()->isHidden());
    QVERIFY(!page->loadedCloudSongs());
}

QTEST_MAIN(TestWindow)
#include "test_window.moc"
