// The pop-up panels: member info, VIP reminder, vote counts and track info.

#include "dingcai_dialog.h"
#include "findbutton.h"
#include "imageview.h"
#include "membertestsupport.h"
#include "musicinfo_dialog.h"
#include "userinfo_dialog.h"
#include "vip_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QThreadPool>

using namespace membertest;

namespace
{

// Delivers WindowDeactivate straight to the panel, so the tests can check that it closes without
// the platform's window manager moving the focus. sendEvent returns after the panel has handled
// the event, and the caller can check visibility on the next line.
void deactivate(QWidget* panel)
{
    // The event may live on the stack because sendEvent does not take ownership; postEvent would
    // need one from the heap.
    QEvent event(QEvent::WindowDeactivate);
    QApplication::sendEvent(panel, &event);
}

// Each count differs, so a mix-up between fields shows. In votesFetchedAndCached, Ding 42 has to
// reach the up text and the ding column, Cai 3 the down text and cai, tingCount 9001 renqi and
// downCount 77 download.
const QByteArray kVoteReply =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<plants><PLANT><tuiJian>8</tuiJian>"
    "<Ding>42</Ding><Cai>3</Cai><tingCount>9001</tingCount><downCount>77</downCount>"
    "</PLANT></plants>";

// Sets the vote address's answer for the requests that follow. A delay keeps a request pending
// long enough for a test to look at the waiting state or to ask for another song meanwhile.
void serveVotes(StandInSite& site, const QByteArray& body, int status = 200, int delayMs = 0)
{
    StandInSite::Route route;
    route.status = status;
    route.body = body;
    route.delayMs = delayMs;
    site.setRoute("*", "/music_loadVote.asp", route);
}

// Puts a vote row into the cache table before a panel asks for it. The date decides its use: the
// store's day makes loadData answer from the row, an earlier day makes it ask the site. A failed
// QVERIFY in here marks the test as failed but returns just from this helper, so the calling test
// goes on.
void storeVotes(int musicId, const QString& ding, const QString& cai, const QString& date)
{
    Entity_DingCai row;
    row.musicid = QString::number(musicId);
    row.ding = ding;
    row.cai = cai;
    // Filler values, as the panel tests read back only ding and cai from rows stored this way.
    row.renqi = QStringLiteral("1");
    row.download = QStringLiteral("2");
    row.n1 = row.n2 = row.n3 = QStringLiteral("0");
    row.update_date = date;
    QVERIFY(insertMusicDingCai(database, &row));
}

// Waits until every pool job ended and its answer reached the GUI thread.
void settle()
{
    // The wait must come before the event processing: a job still running could post its answer
    // after the events were handled, and that answer would then land in a later check.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
    QCoreApplication::processEvents();
    // A second pass gives events posted by the handlers of the first one their turn too.
    QCoreApplication::processEvents();
}
} // namespace

// Qt Test runs init and cleanup around each test and each data row, and feeds a test from the
// function of the same name ending in _data. The tests share the globals currentUser,
// currentSetting and database, so the fixture has to give each row a clean start: several tests
// expect exact request counts or a missing row. They also expect the store's day to be 2026-03-15.
class TestPanels : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_fixture.initOnce(); }
    void init() { m_fixture.initCase(); }
    void cleanup() { m_fixture.cleanupCase(); }

    void memberInfo_data();
    void memberInfo();
    void memberInfoActions_data();
    void memberInfoActions();
    void memberInfoSignOut();
    void panelsLeaveOnDeactivation();
    void panelPaintsItsFrame();

    void vipTitle_data();
    void vipTitle();
    void vipMuteBox_data();
    void vipMuteBox();
    void vipButtons();

    void votesFromTodaysCache();
    void votesFetchedAndCached();
    void votesOfAnEarlierDayFetchedAgain();
    void votesFailedReply_data();
    void votesFailedReply();
    void votesOfAnOlderSongNeverShown();
    void votesWithoutSong();

    void trackInfo();

private:
    // Holds the site whose routes the tests set and whose request log they read. One fixture
    // serves the whole run, and each vote test works with song ids of its own.
    MemberFixture m_fixture;
};

// ---- member info ----------------------------------------------------------------------

void TestPanels::memberInfo_data()
{
    // The picture column is a keyword that memberInfo turns into an address: "cached" also creates
    // the file, "remote" does not, and empty leaves homeImg alone. The vip column is the raw flag,
    // and the coins column feeds both balances.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("vip");
    QTest::addColumn<QString>("coins");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("vipText");
    QTest::addColumn<bool>("badge");
    QTest::addColumn<QString>("coinText");
    // The expected size differs with the picture's source: 121 for a cached file and for nobody,
    // 50 for a picture still to fetch, 120 for the default picture of a member.
    QTest::addColumn<QSize>("avatarSize");

    QTest::newRow("VIP member, picture cached") << "dj"
                                                << "1"
                                                << "120"
                                                << "cached"
                                                << "已是VIP会员" << true << "120个" << QSize(121, 121);
    QTest::newRow("member, picture still to fetch") << "dj"
                                                    << "0"
                                                    << "5"
                                                    << "remote"
                                                    << "不是VIP会员" << false << "5个" << QSize(50, 50);
    // Covers two edges at once: a flag of "2" counts as no VIP, since "1" is the value that shows
    // the badge, and empty coins still get the unit, leaving a bare "个".
    QTest::newRow("member without picture, empty coins") << "dj"
                                                         << "2"
                                                         << ""
                                                         << ""
                                                         << "不是VIP会员" << false << "个" << QSize(120, 120);
    // An empty name wins over the other values. Although the flag is "1" and there are 9 coins,
    // the texts stay empty and the badge stays hidden.
    QTest::newRow("nobody signed in") << ""
                                      << "1"
                                      << "9"
                                      << ""
                                      << "" << false << "" << QSize(121, 121);
}

// Fills currentUser first, then lets refresh() copy it into the labels and choose the avatar. The
// picture file must also exist before refresh(), because its presence decides between the local
// path and the address.
void TestPanels::memberInfo()
{
    QFETCH(QString, name);
    QFETCH(QString, vip);
    QFETCH(QString, coins);
    QFETCH(QString, picture);
    QFETCH(QString, vipText);
    QFETCH(bool, badge);
    QFETCH(QString, coinText);
    QFETCH(QSize, avatarSize);

    currentUser->HYname = name;
    currentUser->HYVIP = vip;
    currentUser->DJbi = coins;
    // Both balances get the same value, so one expected coinText serves both labels.
    currentUser->JinBi = coins;
    currentUser->VIPdate = QStringLiteral("2027-01-31");
    QString cached;
    if (picture == QLatin1String("cached")) {
        currentUser->homeImg = m_fixture.site.baseUrl() + QStringLiteral("/Pic48/777.jpg");
        // The cache file carries the last part of the picture's address: .../Pic48/777.jpg is
        // looked for as 777.jpg in imageCacheDir.
        cached = imageCacheDir + QStringLiteral("/777.jpg");
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        // The explicit format wins over the suffix, so the file holds PNG data under a .jpg name.
        QVERIFY(image.save(cached, "PNG"));
    } else if (picture == QLatin1String("remote")) {
        // No file is written for 888.jpg, so the avatar has to keep the address itself as its
        // path.
        currentUser->homeImg = m_fixture.site.baseUrl() + QStringLiteral("/Pic48/888.jpg");
    }

    Userinfo_Dialog panel;
    QCOMPARE(panel.size(), QSize(353, 253));
    panel.refresh();
    QCOMPARE(panel.nameLabel()->text(), name);
    QCOMPARE(panel.djCoinLabel()->text(), coinText);
    QCOMPARE(panel.goldCoinLabel()->text(), coinText);
    QCOMPARE(panel.vipTextLabel()->text(), vipText);
    // The panel is never shown here, so isVisible() would be false for its children in each row.
    // isHidden() tells whether the badge itself was hidden.
    QCOMPARE(!panel.vipBadge()->isHidden(), badge);
    QCOMPARE(panel.expiryLabel()->text(), name.isEmpty() ? QString() : QStringLiteral("2027-01-31"));
    // The two fallbacks differ: nobody signed in gets the big user picture, a member without a
    // picture gets the small system one.
    if (name.isEmpty())
        QCOMPARE(panel.avatar()->path(), QStringLiteral(":/dialogui/big_user"));
    else if (picture == QLatin1String("cached"))
        QCOMPARE(panel.avatar()->path(), cached);
    else if (picture == QLatin1String("remote"))
        QCOMPARE(panel.avatar()->path(), currentUser->homeImg);
    else
        QCOMPARE(panel.avatar()->path(), QStringLiteral(":/sysButton/user"));
    QCOMPARE(panel.avatar()->size(), avatarSize);
    // A picture load may still be running at this point; waiting for it keeps its answer out of
    // the next row.
    settle();
}

void TestPanels::memberInfoActions_data()
{
    // The signal column holds the text that the matching lambda in memberInfoActions writes into
    // its list.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("signal");
    QTest::newRow("recharge") << "充DJ币升VIP"
                              << "ChongJi";
    QTest::newRow("buy gold coins") << "购买金币"
                                    << "BuyJinBi";
    QTest::newRow("member centre") << "个人中心"
                                   << "UserCenter";
}

// The three signals write into one list, so a wrong or additional signal spoils the comparison.
// Each one adds its name and the panel's visibility; a click on the recharge button must leave
// exactly {"ChongJi", "0"}.
void TestPanels::memberInfoActions()
{
    QFETCH(QString, button);
    QFETCH(QString, signal);
    currentUser->HYname = QStringLiteral("dj");
    Userinfo_Dialog panel;
    panel.refresh();
    QStringList heard;
    // Visibility is read while the signal is being emitted. Looking after the click would show
    // that the panel closed, but not that it closed before the signal.
    connect(&panel, &Userinfo_Dialog::signal_ChongJi,
            [&] { heard << "ChongJi" << QString::number(panel.isVisible()); });
    connect(&panel, &Userinfo_Dialog::signal_BuyJinBi,
            [&] { heard << "BuyJinBi" << QString::number(panel.isVisible()); });
    connect(&panel, &Userinfo_Dialog::signal_UserCenter,
            [&] { heard << "UserCenter" << QString::number(panel.isVisible()); });
    panel.show();
    QTest::mouseClick(buttonWithText(&panel, button), Qt::LeftButton);
    // Closed first, then the signal.
    QCOMPARE(heard, (QStringList{signal, "0"}));
    // These actions must leave the member signed in, unlike the sign-out button.
    QCOMPARE(currentUser->HYname, QStringLiteral("dj"));
}

// Signing out empties the member's data, yet the signal still carries "dj". The name therefore has
// to reach logOut before it is lost, so that a receiver can tell who signed out.
void TestPanels::memberInfoSignOut()
{
    currentUser->HYname = QStringLiteral("dj");
    currentUser->HYpwd = QStringLiteral("pw");
    currentUser->DJbi = QStringLiteral("5");
    currentUser->homeID = QStringLiteral("7");
    Userinfo_Dialog panel;
    panel.refresh();
    QSignalSpy out(&panel, &Userinfo_Dialog::logOut);
    panel.show();
    QTest::mouseClick(buttonWithText(&panel, QStringLiteral("注销登录")), Qt::LeftButton);
    QCOMPARE(out.size(), 1);
    QCOMPARE(out.first().first().toString(), QStringLiteral("dj"));
    QVERIFY(currentUser->HYname.isEmpty());
    QVERIFY(currentUser->HYpwd.isEmpty());
    QVERIFY(currentUser->DJbi.isEmpty());
    QVERIFY(currentUser->homeID.isEmpty());
    QVERIFY(!panel.isVisible());
}

void TestPanels::panelsLeaveOnDeactivation()
{
    // The owner is declared first and so destroyed last. The panels are on the stack too, and
    // leave their parent in their own destructors; in the opposite order the owner would delete
    // objects it may not delete.
    QWidget owner;
    Userinfo_Dialog info(&owner);
    Vip_Dialog vip(&owner);
    Dingcai_Dialog votes(&owner);
    Musicinfo_Dialog track(&owner);
    // Set before the panels close so the check after the loop can show that losing activation
    // closes the reminder without changing the mute choice.
    currentSetting->vipexpirealert = true;
    // The list's type is spelled out because the four pointers have different types, from which no
    // common one can be deduced.
    for (QWidget* panel : std::initializer_list<QWidget*>{&info, &vip, &votes, &track}) {
        QVERIFY(panel->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(panel->testAttribute(Qt::WA_TranslucentBackground));
        panel->show();
        deactivate(panel);
        // The class name in the failure message tells which of the four panels stayed open.
        QVERIFY2(!panel->isVisible(), panel->metaObject()->className());
    }
    QVERIFY(currentSetting->vipexpirealert);
    QCOMPARE(votes.size(), QSize(185, 73));
    QCOMPARE(track.size(), QSize(290, 119));
}

void TestPanels::panelPaintsItsFrame()
{
    // Checks the painting through alpha values, which carry meaning because the window has a
    // translucent background. For a panel of 185 x 73 the probes are the corner (0, 0), the right
    // edge at (184, 36) and a point inside at (92, 65).
    Dingcai_Dialog votes;
    votes.show();
    const QImage image = votes.grab().toImage();
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0); // the border stays transparent
    QCOMPARE(qAlpha(image.pixel(votes.width() - 1, votes.height() / 2)), 0);
    // The limit of 200 instead of 255 leaves room for a panel background that is slightly
    // translucent.
    QVERIFY(qAlpha(image.pixel(votes.width() / 2, votes.height() - 8)) > 200); // the panel
}

// ---- VIP reminder ---------------------------------------------------------------------

void TestPanels::vipTitle_data()
{
    // Expected titles count calendar days from 2026-03-15, the day vipTitle passes in: the 25th
    // gives 10, the same day 0, and the 1st gives -14, shown with its sign. An empty date and one
    // that is not written as yyyy-MM-dd share the "unknown" title.
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("title");
    QTest::newRow("ten days left") << "2026-03-25"
                                   << "你的VIP会员还剩下 10 天";
    QTest::newRow("ends today") << "2026-03-15"
                                << "你的VIP会员还剩下 0 天";
    QTest::newRow("ended two weeks ago") << "2026-03-01"
                                         << "你的VIP会员还剩下 -14 天";
    QTest::newRow("no date") << ""
                             << "你的VIP会员到期日期未知";
    QTest::newRow("not a date") << "31.01.2027"
                                << "你的VIP会员到期日期未知";
}

// titleFor takes the present moment as an argument, which makes the results independent of the
// clock. Noon also shows that the time of day does not lower the count: the day itself still gives
// 0.
void TestPanels::vipTitle()
{
    QFETCH(QString, date);
    QFETCH(QString, title);
    QCOMPARE(Vip_Dialog::titleFor(date, QDateTime(QDate(2026, 3, 15), QTime(12, 0))), title);
}

void TestPanels::vipMuteBox_data()
{
    QTest::addColumn<bool>("muted");
    QTest::newRow("reminders on") << false;
    QTest::newRow("muted for a week") << true;
}

// Walks the box from its start value to the opposite and back. Each change has to reach the stored
// flag at once, with no button pressed, and running from both start values covers a first click in
// either direction.
void TestPanels::vipMuteBox()
{
    QFETCH(bool, muted);
    currentSetting->vipexpirealert = muted;
    // The stored flag is brought in line with the one in memory before the panel is built, so the
    // start state is the same wherever it is read.
    updateSettingFlag(database, QStringLiteral("vipexpirealert"), muted ? 1 : 0);
    // The panel itself counts from the real date, not from the store's fixed day, so a date three
    // days ahead has to be worked out here.
    currentUser->VIPdate = QDate::currentDate().addDays(3).toString(QStringLiteral("yyyy-MM-dd"));
    Vip_Dialog panel;
    QCOMPARE(panel.titleLabel()->text(), QStringLiteral("你的VIP会员还剩下 3 天"));
    QCOMPARE(panel.muteBox()->isChecked(), muted);
    panel.muteBox()->setChecked(!muted);
    QCOMPARE(currentSetting->vipexpirealert, !muted);
    QCOMPARE(readSettingValue(database, "vipexpirealert").toInt(), muted ? 0 : 1);
    panel.muteBox()->setChecked(muted);
    QCOMPARE(readSettingValue(database, "vipexpirealert").toInt(), muted ? 1 : 0);
}

// Uses one panel for both buttons, so it must survive being closed and shown again. The spy counts
// across both clicks: 0 after the plain close, 1 after the extension.
void TestPanels::vipButtons()
{
    Vip_Dialog panel;
    QCOMPARE(panel.size(), QSize(353, 253));
    QSignalSpy extend(&panel, &Vip_Dialog::signal_ExtendVip);
    panel.show();
    QTest::mouseClick(buttonWithText(&panel, QStringLiteral("关闭提示")), Qt::LeftButton);
    QVERIFY(!panel.isVisible());
    QCOMPARE(extend.size(), 0);
    panel.show();
    QTest::mouseClick(buttonWithText(&panel, QStringLiteral("续费延长VIP会员")), Qt::LeftButton);
    QVERIFY(!panel.isVisible());
    QCOMPARE(extend.size(), 1);
}

// ---- vote panel ---------------------------------------------------------------------------

void TestPanels::votesFromTodaysCache()
{
    storeVotes(501, QStringLiteral("12"), QStringLiteral("4"), QStringLiteral("2026-03-15"));
    // The site offers 42 and 3 while the cached row says 12 and 4, so an answer taken from the
    // wrong source shows in the texts.
    serveVotes(m_fixture.site, kVoteReply);
    Dingcai_Dialog panel;
    panel.show();
    panel.loadData(501);
    // No events are processed between loadData and these checks: a cached row has to be shown
    // before loadData returns.
    QCOMPARE(panel.upText(), QStringLiteral("12"));
    QCOMPARE(panel.downText(), QStringLiteral("4"));
    QVERIFY(!panel.isLoading());
    settle();
    // Counted after settle(), so a request started in the background would be seen as well.
    QCOMPARE(m_fixture.site.requestCount("/music_loadVote.asp"), 0);
}

void TestPanels::votesFetchedAndCached()
{
    // The 200 ms delay leaves time to see the panel in its waiting state before the answer comes.
    serveVotes(m_fixture.site, kVoteReply, 200, 200);
    Dingcai_Dialog panel;
    panel.show();
    panel.loadData(502);
    QVERIFY(panel.isLoading());
    QVERIFY(panel.upText().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(panel.upText(), QStringLiteral("42"), 5000);
    QCOMPARE(panel.downText(), QStringLiteral("3"));
    QVERIFY(!panel.isLoading());
    QCOMPARE(m_fixture.site.requests("/music_loadVote.asp").first().rawQuery, QByteArray("id=502"));
    // The caller owns the row that readMusicDingCai returns. A null pointer means there is no row,
    // which the failure tests rely on.
    std::unique_ptr<Entity_DingCai> row(readMusicDingCai(database, 502));
    QVERIFY(row);
    QCOMPARE(row->ding, QStringLiteral("42"));
    QCOMPARE(row->cai, QStringLiteral("3"));
    QCOMPARE(row->renqi, QStringLiteral("9001"));
    QCOMPARE(row->download, QStringLiteral("77"));
    // The reply has no values for these three, and the stored row gets "0" for them.
    QCOMPARE(row->n1, QStringLiteral("0"));
    QCOMPARE(row->n2, QStringLiteral("0"));
    QCOMPARE(row->n3, QStringLiteral("0"));
    QCOMPARE(row->update_date, QStringLiteral("2026-03-15"));

    // The next showing today comes from the cache.
    panel.loadData(502);
    // The text alone could be left from the first load; the request count of 1 below proves that
    // the second one stayed off the site.
    QCOMPARE(panel.upText(), QStringLiteral("42"));
    settle();
    QCOMPARE(m_fixture.site.requestCount("/music_loadVote.asp"), 1);
}

void TestPanels::votesOfAnEarlierDayFetchedAgain()
{
    // The row is five days older than the store's day. Its "1" must not appear even while the
    // fresh answer is awaited, hence the check for an empty text right after loadData.
    storeVotes(503, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2026-03-10"));
    serveVotes(m_fixture.site, kVoteReply);
    Dingcai_Dialog panel;
    panel.loadData(503);
    QVERIFY(panel.upText().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(panel.upText(), QStringLiteral("42"), 5000);
    QCOMPARE(m_fixture.site.requestCount("/music_loadVote.asp"), 1);
}

// Three ways to fail. The 500 comes with a valid body, so the status must be judged as well; the
// second document is well formed but has no PLANT; the third breaks off inside Ding, and its
// partial "4" must not be taken for a count.
void TestPanels::votesFailedReply_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("server error") << 500 << kVoteReply;
    QTest::newRow("no vote element") << 200 << QByteArray("<plants></plants>");
    QTest::newRow("broken document") << 200 << QByteArray("<plants><PLANT><Ding>4");
}

// A failure ends the waiting state, leaves both texts empty and stores nothing. A stored row would
// pass for today's votes at the next showing and keep the site from being asked.
void TestPanels::votesFailedReply()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    serveVotes(m_fixture.site, body, status);
    Dingcai_Dialog panel;
    panel.show();
    panel.loadData(504);
    QVERIFY(panel.isLoading());
    QTRY_VERIFY_WITH_TIMEOUT(!panel.isLoading(), 5000);
    QVERIFY(panel.upText().isEmpty());
    QVERIFY(panel.downText().isEmpty());
    std::unique_ptr<Entity_DingCai> row(readMusicDingCai(database, 504));
    QVERIFY(!row);
}

void TestPanels::votesOfAnOlderSongNeverShown()
{
    storeVotes(600, QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("2026-03-15"));
    // With 300 ms of delay the answer for 599 comes after song 600 is on the panel, which is the
    // order this test needs.
    serveVotes(m_fixture.site, kVoteReply, 200, 300);
    Dingcai_Dialog panel;
    panel.show();
    panel.loadData(599); // asks the site, slowly
    QVERIFY(panel.isLoading());
    panel.loadData(600); // the next song, from the cache
    QCOMPARE(panel.upText(), QStringLiteral("7"));
    QVERIFY(!panel.isLoading());
    // Makes sure the request for 599 really went out; without it there would be no late answer to
    // drop and the checks would prove nothing.
    QVERIFY(m_fixture.site.waitForRequests(1, 5000, "/music_loadVote.asp"));
    settle();
    QCOMPARE(panel.upText(), QStringLiteral("7"));
    QCOMPARE(panel.downText(), QStringLiteral("8"));
    std::unique_ptr<Entity_DingCai> older(readMusicDingCai(database, 599));
    QVERIFY(!older); // a dropped answer is not stored either

    // Two requests in a row: only the newer answer is shown and stored.
    panel.loadData(601);
    // Both songs get the same reply, so the text 42 cannot tell whose answer was shown. The stored
    // rows can: 602 must have one and 601 none.
    panel.loadData(602);
    QTRY_COMPARE_WITH_TIMEOUT(panel.upText(), QStringLiteral("42"), 5000);
    // Lets the answer for 601 arrive before the rows are read; otherwise its row could be missing
    // merely because it was late.
    settle();
    std::unique_ptr<Entity_DingCai> first(readMusicDingCai(database, 601));
    std::unique_ptr<Entity_DingCai> second(readMusicDingCai(database, 602));
    QVERIFY(!first);
    QVERIFY(second);
}

// Song 700 is loaded first so there are texts to clear. Id 0 stands for no song: the panel empties
// at once, does not wait and sends no request.
void TestPanels::votesWithoutSong()
{
    storeVotes(700, QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("2026-03-15"));
    Dingcai_Dialog panel;
    panel.loadData(700);
    QCOMPARE(panel.upText(), QStringLiteral("7"));
    panel.loadData(0);
    QVERIFY(panel.upText().isEmpty());
    QVERIFY(panel.downText().isEmpty());
    QVERIFY(!panel.isLoading());
    settle();
    QCOMPARE(m_fixture.site.requestCount("/music_loadVote.asp"), 0);
}

// ---- track info -----------------------------------------------------------------------------

void TestPanels::trackInfo()
{
    // Before setMusicInfo is called the panel shows placeholder texts, "test" as the title and
    // "aaa" in the four value labels.
    Musicinfo_Dialog panel;
    QCOMPARE(panel.titleLabel()->text(), QStringLiteral("test"));
    for (QLabel* value :
         {panel.uploaderLabel(), panel.durationLabel(), panel.sizeLabel(), panel.formatLabel()})
        QCOMPARE(value->text(), QStringLiteral("aaa"));
    // The captions have no accessors, so the texts of the label children are collected and
    // searched; value labels end up in the list too and do no harm.
    QStringList captions;
    for (QLabel* label : panel.findChildren<QLabel*>())
        captions << label->text();
    for (const char* caption : {"上传:", "时长:", "大小:", "格式:"})
        QVERIFY(captions.contains(QString::fromUtf8(caption)));

    // The duration comes before the uploader in the arguments. Six different texts make a swapped
    // pair show up in the checks that follow.
    panel.setMusicInfo(QStringLiteral("Night Drive"), QStringLiteral("03:10"), QStringLiteral("up"),
                       QStringLiteral("4.2 MB"), QStringLiteral("320k"), QStringLiteral("9"));
    QCOMPARE(panel.titleLabel()->text(), QStringLiteral("Night Drive"));
    QCOMPARE(panel.uploaderLabel()->text(), QStringLiteral("up"));
    QCOMPARE(panel.durationLabel()->text(), QStringLiteral("03:10"));
    QCOMPARE(panel.sizeLabel()->text(), QStringLiteral("4.2 MB"));
    QCOMPARE(panel.formatLabel()->text(), QStringLiteral("320k"));
    // The last argument is just the picture's number: "9" becomes urlPic48 followed by "9.jpg".
    QCOMPARE(panel.cover()->path(), urlPic48 + QStringLiteral("9.jpg"));
    QCOMPARE(panel.cover()->size(), QSize(50, 50));
    settle();
}

// Widgets need a QApplication, which this main creates. The moc file is included below because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestPanels)
#include "test_panels.moc"
