// The radio page in the whole main window, on the sample site: a station handed
// over by a sample-site page in the portal shows the radio page and plays; the
// station picture, the playing song's picture and the add-station button open
// their pages in the portal; the exit remembers the current station's row.
#include "entity_setting.h"
#include "entity_user.h"
#include "globals.h"
#include "localdatabase.h"
#include "m_radio_widget3.h"
#include "mainleftmiddlewidget.h"
#include "mainleftwidget.h"
#include "mainrightmiddlewidget.h"
#include "mainrightwidget.h"
#include "mainwidget.h"
#include "playertestsupport.h"
#include "playlistitem.h"
#include "playlistmanager.h"
#include "playlistmodel.h"
#include "popupwidget.h"
#include "pushbutton.h"
#include "radioitem.h"
#include "radiolistwidget.h"
#include "radiomanager.h"
#include "radiomodel.h"
#include "samplesite.h"
#include "sitecipher.h"
#include "siteconfig.h"
#include "siterequest.h"
#include "soundcore.h"
#include "standinsite.h"
#include "startup.h"

#include <QDir>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QUrlQuery>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>
#include <QtTest>

class TestRadioWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void stationOfASampleSitePagePlays();
    void picturesAndTheAddButtonOpenTheirPages_data();
    void picturesAndTheAddButtonOpenTheirPages();
    void exitRemembersTheCurrentStation();

private:
    QVariant runInPortal(const QString& script);
    QWebView* portalView() const { return m_window->rightWidget()->middleWidget()->webView(); }
    M_Radio_Widget3* page() const { return m_window->leftWidget()->middleWidget()->radioPage(); }

    StandInSite* m_site = nullptr;
    MainWidget* m_window = nullptr;
};

// A failed check here makes Qt Test skip the test slots, so none of them meets a null window. The
// site has to listen first, because the window is started on it.
void TestRadioWindow::initTestCase()
{
    m_site = new StandInSite;
    QVERIFY(m_site->isListening());
    m_window = PlayerTest::showSampleSiteWindow(*m_site);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestRadioWindow::cleanupTestCase()
{
    // If the setup stopped before the window was made, the pointer is still null and the delete
    // does nothing.
    delete m_window;
}

QVariant TestRadioWindow::runInPortal(const QString& script)
{
    return PlayerTest::runInPortal(m_window, script);
}

void TestRadioWindow::stationOfASampleSitePagePlays()
{
    // The first start reads the default stations from the site.
    QTRY_COMPARE_WITH_TIMEOUT(page()->stations()->count(), 3, 10000);
    // The script below calls a function of the portal's page, so that page has to be ready first.
    QTRY_VERIFY_WITH_TIMEOUT(PlayerTest::portalPageReady(m_window), 10000);
    // Station 8 is not in the list any more.
    page()->stations()->removeAt(1);
    // The database row goes too, so that the radioExists() check at the end can only pass if the
    // handover stored the station again.
    deleteRadio(database, 8);

    runInPortal(QStringLiteral("addStation(8)"));
    // These checks don't wait: the tab, the popup and the list must have changed by the time the
    // script call returns.
    QCOMPARE(currentLeftTab, 2);
    QCOMPARE(m_window->leftWidget()->middleWidget()->findChild<QStackedWidget*>()->currentWidget(),
             static_cast<QWidget*>(page()));
    QCOMPARE(popupNotifier->text(), QStringLiteral("电台成功添加"));
    // Two stations were left, at rows 0 and 1. Finding 8 at row 1 means it was inserted after the
    // first one; appended, it would be at row 2.
    QCOMPARE(page()->stations()->item(1)->id(), QStringLiteral("8"));
    // The playlist is read only once the request is over; the 3 expected below counts songs, not
    // stations.
    QTRY_VERIFY_WITH_TIMEOUT(!page()->isRequestRunning(), 8000);
    PlayListModel* radio = PlayListManager::instance()->currentPlayList();
    QCOMPARE(radio->name(), QStringLiteral("radio"));
    QCOMPARE(radio->count(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(SoundCore::instance()->state(), Plumo::Playing, 10000);
    QVERIFY(radioExists(database, 8));
    // PLUMO_SHOT_DIR keeps a picture of the window with the radio page.
    const QString keep = qEnvironmentVariable("PLUMO_SHOT_DIR");
    if (!keep.isEmpty()) {
        // Keeps the event loop running for half a second, so that late repaints get into the
        // picture.
        QTest::qWait(500);
        m_window->grab().save(QDir(keep).filePath(QStringLiteral("radio-window.png")));
    }
}

void TestRadioWindow::picturesAndTheAddButtonOpenTheirPages_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    // The first column picks the branch in the test, the other two are the address expected; an
    // empty query means that the address must carry none.
    QTest::newRow("a station picture from Pic120 opens the author page") << "station picture"
                                                                         << "/txt/zhouZhe/7.htm"
                                                                         << "";
    QTest::newRow("the playing song's picture opens its uploader's page") << "song picture"
                                                                          << "/txt/zhouZhe/index.asp"
                                                                          << "HYhomeID=12&UPLOADHY=DJ Mei";
    QTest::newRow("the add-station button opens the stations") << "add button"
                                                               << "/txt/dianTai/index.htm"
                                                               << "";
}

void TestRadioWindow::picturesAndTheAddButtonOpenTheirPages()
{
    QFETCH(QString, what);
    QFETCH(QString, path);
    QFETCH(QString, query);
    RadioListWidget* list = page()->listView();
    // The spy is connected before the click, so that it is listening when the page load starts.
    QSignalSpy loaded(portalView(), &QWebView::loadFinished);
    if (what == QLatin1String("add button")) {
        QTest::mouseClick(page()->addStationButton(), Qt::LeftButton);
    } else if (what == QLatin1String("station picture")) {
        // Paints the list now, before hitBase() is asked for the click position; the picture
        // itself is dropped.
        list->grab();
        QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(20, list->hitBase(0) + 5));
    } else {
        // Station 8 plays: a song of "DJ Mei" (home id 12) is made current.
        PlayListModel* radio = PlayListManager::instance()->currentPlayList();
        QCOMPARE(radio->name(), QStringLiteral("radio"));
        // There is no break, so with several matching songs the last one stays current.
        for (int row = 0; row < radio->count(); ++row) {
            if (radio->item(row)->value(PlayListItem::HYhomeID) == QLatin1String("12"))
                radio->setCurrent(row);
        }
        list->grab();
        // This is a row of the station list, not of the playlist: station 8 sits at row 1, where
        // the first test left it.
        QCOMPARE(list->playingRow(), 1);
        QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(40, list->hitBase(1) + 30));
    }
    QVERIFY(loaded.wait(10000));
    const QUrl url = portalView()->url();
    QCOMPARE(url.path(), path);
    // Decoded fully, so that the space in "DJ Mei" compares equal however the address encodes it.
    QCOMPARE(QUrlQuery(url).toString(QUrl::FullyDecoded), query);
}

void TestRadioWindow::exitRemembersTheCurrentStation()
{
    m_window->leftWidget()->middleWidget()->bnt_Radio_Clicked();
    page()->stations()->setCurrent(1);
    m_window->clickExitApp();
    // The row is stored, not the station's id: row 1 holds station 8, and the setting reads "1".
    QCOMPARE(readSettingValue(database, QStringLiteral("lasttab_id")), QStringLiteral("1"));
}

QTEST_MAIN(TestRadioWindow)
#include "test_radiowindow.moc"
