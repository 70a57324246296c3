// The player panel with the real player core on its null sink and the stand-in
// site as play-path service, media server and vote, listen and collection
// services.
//
// Set PLUMO_PANEL_RENDER_DIR to keep a picture of the panel in each state.

#include "alert_dialog.h"
#include "cloudcollection.h"
#include "comment_dialog.h"
#include "download_dialog.h"
#include "entity_folder.h"
#include "entity_result.h"
#include "entity_setting.h"
#include "entity_user.h"
#include "eq_dialog.h"
#include "globals.h"
#include "localdatabase.h"
#include "mainlefttopwidget.h"
#include "mainvisual.h"
#include "mediaplayer.h"
#include "miniwidget.h"
#include "paneltestsupport.h"
#include "playbacktestsupport.h"
#include "playlistitem.h"
#include "playlistmanager.h"
#include "playlistmodel.h"
#include "plumoresources.h"
#include "popupwidget.h"
#include "pushbutton.h"
#include "qprogressindicator.h"
#include "servertables.h"
#include "share_dialog.h"
#include "signindialog.h"
#include "siteconfig.h"
#include "sitesong.h"
#include "sliderjump.h"
#include "soundcore.h"
#include "standinsite.h"
#include "textscroller.h"
#include "timeindicator.h"
#include "urlcatcher.h"

#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

#include <memory>

namespace
{

// Request paths on the test site, each shared by the reply a test sets up and by the request it
// later looks for. Media files are not among them: they are requested under "/media" plus the
// row's own address.
const QByteArray kPlayPath = "/loadmp3_JMPath_2015.asp";
const QByteArray kVote = "/music_upVote.asp";
const QByteArray kListen = "/music_updateTing.asp";
const QByteArray kFolders = "/box_load_folder.asp";
const QByteArray kAddToFolder = "/box_add_dj.asp";
const QByteArray kComment = "/index.asp";
const QByteArray kShare = "/fenXiang.asp";
const QByteArray kDownloadOffer = "/download_loadSingle.asp";

// Builds the XML answer of the vote, listen and add-to-folder services. The tests pair a backValue
// of "1" with success and "0" with a refusal, whose backInfo text the panel then shows. Both
// values go in through one arg() call, so a "%2" inside the first one would not be replaced again.
// The bytes must be UTF-8, as the XML header declares, because the texts are Chinese.
QByteArray actionReply(const QString& backValue, const QString& backInfo)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><CATALOG><ZJID></ZJID><ZJNAME></ZJNAME>"
                          "<backValue>%1</backValue><backInfo>%2</backInfo></CATALOG>")
        .arg(backValue, backInfo)
        .toUtf8();
}

// Makes a play list row the way the tests need it. The type is 0 for a song of the site, whose url
// is a site path, and 1 for a file on this computer, whose url is a full path. The default play
// time matches the three-second waves written in initTestCase(). The row is made with new and goes
// to playList().
PlayListItem* songRow(int musicId, const QString& url, int type,
                      const QString& playTime = QStringLiteral("00:03"), const QString& ding = QString(),
                      const QString& cai = QString())
{
    auto* item = new PlayListItem;
    // The name follows from the number, so row 3456 is "song 3456"; tests rely on this when they
    // check titles, the shared song's name and the encoded "song%203456" in a request.
    item->insert(PlayListItem::Name, QStringLiteral("song %1").arg(musicId));
    item->insert(PlayListItem::MusicId, QString::number(musicId));
    item->insert(PlayListItem::PlayTime, playTime);
    item->insert(PlayListItem::UploadUrl, url);
    item->insert(PlayListItem::MusicType, QString::number(type));
    item->insert(PlayListItem::Ding, ding);
    item->insert(PlayListItem::Cai, cai);
    return item;
}

// Leaves one known vote row for a song. The old row is deleted first, so a row from an earlier
// test cannot be the one that is read back. The day decides whether a vote counts as today's, and
// n1 is "1" once the song was voted for and "0" before. A failing QVERIFY marks the test as failed
// but returns from this helper alone.
void storeVoteRow(int musicId, const QDate& day, const QString& n1)
{
    deleteMusicDingCai(database, musicId);
    Entity_DingCai row;
    row.musicid = QString::number(musicId);
    row.ding = QStringLiteral("3");
    row.cai = QStringLiteral("1");
    row.n1 = n1;
    row.update_date = day.toString(QStringLiteral("yyyy-MM-dd"));
    QVERIFY(insertMusicDingCai(database, &row));
}

// Reads the mark afresh from the database at each call, which lets QTRY_COMPARE poll it until a
// late answer has been stored. The entity read is owned here and freed by the scoped pointer. A
// song without a row gives an empty string, which differs from the "0" of a row not voted on.
QString storedN1(int musicId)
{
    QScopedPointer<Entity_DingCai> row(readMusicDingCai(database, musicId));
    return row ? row->n1 : QString();
}

// Gives the notice a user would see: a hidden notifier counts as no text, whatever text it still
// holds. Tests therefore hide the notifier before a step to be sure that the next text they find
// comes from that step.
QString toastText()
{
    return popupNotifier->isVisible() ? popupNotifier->text() : QString();
}

} // namespace

// One site, one player, one core and one panel serve all tests, so state left by a test reaches
// the next unless init() resets it. Volume and mute are not reset there: a test that changes them
// on the shared panel has to put them back to 80 and sound on. A click on the panel's play button
// runs through playRequested to the left column, which drives the player; the panel then follows
// the core.
class TestPanel : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before all tests. If a QVERIFY in it fails, the tests are not run, so
    // the pointers it sets can be used without checks.
    void initTestCase();
    // Runs before each test and again before each row of a test's data table, so one row cannot
    // lean on what the row before it left.
    void init();
    void cleanupTestCase();

    void buildsAtThePlacesGiven();
    void followsTheCore_data();
    void followsTheCore();
    void failedStartEndsTheWait_data();
    void failedStartEndsTheWait();
    void miniBarNamesOnlyWhatPlays_data();
    void miniBarNamesOnlyWhatPlays();
    void noTimeStaysAfterAStop_data();
    void noTimeStaysAfterAStop();
    void playTimeText_data();
    void playTimeText();
    void durationFromThePlayTimeText_data();
    void durationFromThePlayTimeText();
    void newMaximumIsNoSeek();
    void seekBound_data();
    void seekBound();
    void movingTheSliderSeeksALocalFile();
    void clickOnTheGrooveSeeksThere_data();
    void clickOnTheGrooveSeeksThere();
    void downloadProgress();
    void releasingTheSliderKeepsMute_data();
    void releasingTheSliderKeepsMute();
    void volumeIsStored();
    void muteIsStoredAndComesBack_data();
    void muteIsStoredAndComesBack();
    void playModeCycles_data();
    void playModeCycles();
    void lowQuality_data();
    void lowQuality();
    void highQualityGate_data();
    void highQualityGate();
    void actionsAskForSignIn_data();
    void actionsAskForSignIn();
    void voteSendsItsRequest_data();
    void voteSendsItsRequest();
    void voteOncePerDay();
    void voteAnswerAfterTheSongChanged();
    void listenReportDuringAVote();
    void collectAsksForFoldersAndAdds();
    void collectWithoutFolders();
    void collectAnswerAfterTheSongChanged();
    void commentShareAndDownloadOpenTheirDialogs();
    void downloadOfferedOnlyForASiteSong_data();
    void downloadOfferedOnlyForASiteSong();
    void siteActionsOnlyForASiteSong_data();
    void siteActionsOnlyForASiteSong();
    void listenReportAtThe480thTick();
    void votePanelFollowsThePointer();
    void networkNotice_data();
    void networkNotice();
    void networkNoticeAfterTwoProblems();
    void networkNoticeCancelledByANewPlay();
    void playsARealSongFromTheSite();

private:
    // Makes the rows the current play list and returns its model. An empty list is allowed and
    // stands for a panel without a song.
    PlayListModel* playList(const QList<PlayListItem*>& rows);
    void signIn(const QString& name, const QString& vip);
    void render(const QString& name, QWidget* widget = nullptr);

    StandInSite m_site;
    MediaPlayer* m_player = nullptr;
    // The core comes from SoundCore::instance(), so this pointer is borrowed and cleanupTestCase()
    // leaves it alone.
    SoundCore* m_core = nullptr;
    TestLeftColumn* m_column = nullptr;
    MainLeftTopWidget* m_panel = nullptr;
    // The working folder once the test store is open. The waves and the music folders are created
    // in it, and the missing-file message is expected to name it.
    QString m_folder;
    QString m_localSong;
};

// Sets up the world the panel reads while it is built, so the order counts: resources, the store
// and the global settings, user and notifier come first, then the site and its songs, and the
// player and the panel last.
void TestPanel::initTestCase()
{
    initPlumoResources();
    QVERIFY(m_site.isListening());
    QVERIFY(PlaybackTest::openTestStore());
    currentSetting->voice_volumn = 80;
    // For this setting 1 means that the sound is on and 0 that it is muted. It is set before the
    // panel is built because a new panel takes its mute state and volume from these settings.
    currentSetting->mute = 1;
    popupNotifier = new PopupWidget;
    currentUser = new Entity_User;
    // From here on the program's site addresses lead to the local test site, which has to be
    // listening already because its host and port are handed over.
    pointAllSiteHostsAt(m_site.host(), m_site.port());
    m_folder = QDir::currentPath();
    music64kDir = m_folder + QStringLiteral("/music/64k");
    music320kDir = m_folder + QStringLiteral("/music/320k");
    QVERIFY(QDir().mkpath(music64kDir));
    QVERIFY(QDir().mkpath(music320kDir));

    PlaybackTest::serveMediaFrom(m_site, 100000);
    // With this answer, an empty new path and a backValue of 1, the song is fetched from its own
    // address: a row with "/songs/real.wav" leads to a request for "/media/songs/real.wav".
    m_site.setReply(kPlayPath, "<newPlayPath></newPlayPath><backValue>1</backValue>", 200, "text/html");

    m_localSong = m_folder + QStringLiteral("/local.wav");
    // The length is in milliseconds. The tests expect a slider maximum near 3000 for this file.
    QVERIFY(PlaybackTest::writeWave(m_localSong, 3000));
    const QString served = m_folder + QStringLiteral("/served.wav");
    QVERIFY(PlaybackTest::writeWave(served, 3000));
    m_site.setFile("/media/songs/real.wav", served);
    // A song that plays on while a test acts on it.
    const QString longer = m_folder + QStringLiteral("/long.wav");
    // One minute is long enough for a test to wait for the first second, or to take the row out of
    // the list, without the song ending by itself.
    QVERIFY(PlaybackTest::writeWave(longer, 60000));
    m_site.setFile("/media/songs/long.wav", longer);
    // This route takes the request and never replies. A song fetched from it stays in Buffering
    // for as long as a test looks at that state, which a quick answer would not allow.
    StandInSite::Route slow;
    slow.filePath = served;
    slow.fault = StandInSite::Fault::NeverAnswer;
    m_site.setRoute("*", "/media/songs/slow.wav", slow);

    m_player = new MediaPlayer(this);
    m_core = SoundCore::instance();
    m_column = new TestLeftColumn;
    m_column->resize(352, 300);
    m_panel = new MainLeftTopWidget(m_column);
    // The panel does not drive the player for these three buttons, it only asks. Without the
    // connections, clicks on play, previous and next would reach nobody and the tests that start a
    // song with a click would wait in vain.
    connect(m_panel, &MainLeftTopWidget::playRequested, m_column, &TestLeftColumn::play);
    connect(m_panel, &MainLeftTopWidget::previousRequested, m_column, &TestLeftColumn::previous);
    connect(m_panel, &MainLeftTopWidget::nextRequested, m_column, &TestLeftColumn::next);
    m_column->show();
    // A child widget is not visible until its window is shown, so the column must be up before any
    // test asks whether the spinner, the download bar or the spectrum is visible.
    QVERIFY(QTest::qWaitForWindowExposed(m_column));
}

// Stops what the last test played and waits until the core has really stopped; only then are
// settings, replies and the request log reset, so a song still running cannot disturb them. The
// user object is overwritten in place, which keeps the global pointer valid and leaves nobody
// signed in.
void TestPanel::init()
{
    m_player->stop();
    QTRY_COMPARE(m_core->state(), Plumo::Stopped);
    *currentUser = Entity_User();
    // Both the wanted and the current quality go back to 64k. followsTheCore() counts on it when
    // it expects the low button to be selected, and the quality tests change both values.
    currentSetting->playing_music_type = QStringLiteral("64k");
    currentSetting->current_music_type = QStringLiteral("64k");
    currentSetting->playmode = 1;
    // Drops the folders an earlier test loaded, so that a first click on collect has to ask the
    // site for them again.
    CloudCollection::instance()->forgetMember();
    setStoreToday(QDate());
    popupNotifier->hide();
    // Tests count requests from zero, and actionsAskForSignIn() expects no request of any kind.
    // The log is therefore cleared after the stop above.
    m_site.clearRequests();
    // The answers are set anew because tests replace them with refusals, error statuses and
    // delayed routes, which would otherwise stay in force for the tests that follow.
    m_site.setReply(kVote, actionReply("1", QStringLiteral("投票成功")));
    m_site.setReply(kListen, actionReply("1", QStringLiteral("ok")));
    m_site.setReply(kAddToFolder, actionReply("1", QStringLiteral("ok")));
    m_site.setReply(kPlayPath, "<newPlayPath></newPlayPath><backValue>1</backValue>", 200, "text/html");
    // A network check started by a failing song in one test must not open its modal notice in the
    // next. The normal delay comes back too, since the notice tests shorten it.
    m_panel->networkTimer()->stop();
    m_panel->networkTimer()->setInterval(MainLeftTopWidget::kNetworkNoticeDelayMs);
    networkReachable = true;
}

// The player is stopped before the widgets that follow it go away.
void TestPanel::cleanupTestCase()
{
    m_player->stop();
    delete m_column;
    // The player is also a child of this test object. Deleting a QObject takes it off its parent's
    // list, so it is not deleted a second time with the test.
    delete m_player;
}

PlayListModel* TestPanel::playList(const QList<PlayListItem*>& rows)
{
    // Cleared before the rows are read, so that a song id remembered from an earlier list plays no
    // part in the new one. The tests expect the first row to be the current song.
    currentSetting->lasttab_musicid = 0;
    m_player->playListManager()->readCurrentPlayLists(rows, QStringLiteral("test"));
    return m_player->playListManager()->currentPlayList();
}

void TestPanel::signIn(const QString& name, const QString& vip)
{
    // Signs in without a dialog or a request by filling the global user. An empty name stands for
    // nobody signed in, as the first row of highQualityGate_data() uses it; a vip of "1" is a VIP
    // member and "0" is not.
    currentUser->HYname = name;
    currentUser->HYVIP = vip;
}

// Saves a picture when PLUMO_PANEL_RENDER_DIR is set and otherwise does nothing, so the tests'
// results do not depend on it. Without a widget the whole panel is taken. The name "site_song"
// gives the file "panel_site_song.png" in that folder.
void TestPanel::render(const QString& name, QWidget* widget)
{
    const QString dir = qEnvironmentVariable("PLUMO_PANEL_RENDER_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QVERIFY((widget ? widget : m_panel)->grab().save(QStringLiteral("%1/panel_%2.png").arg(dir, name)));
}

// ---- construction --------------------------------------------------------------------

void TestPanel::buildsAtThePlacesGiven()
{
    // Sizes and positions are pinned to the pixel, so a change of the layout has to be made here
    // as well. Where the exact size is left open, as for the volume slider and the ding bar, just
    // an upper limit is checked.
    QCOMPARE(m_panel->size(), QSize(352, 252));
    QCOMPARE(m_panel->geometry().topLeft(), QPoint(0, 0));
    QCOMPARE(m_panel->spectrum()->geometry(), QRect(30, 25, 300, 50));
    QCOMPARE(m_panel->titleScroller()->geometry(), QRect(30, 40, 300, 25));
    QCOMPARE(m_panel->timeDisplay()->geometry(), QRect(13, 5, 300, 45));
    QCOMPARE(m_panel->spinner()->geometry(), QRect(15, 40, 15, 15));
    QVERIFY(!m_panel->spinner()->isVisible());
    QCOMPARE(m_panel->downloadBar()->geometry(), QRect(25, 65, 300, 1));
    QVERIFY(!m_panel->downloadBar()->isVisible());
    QCOMPARE(m_panel->timeColon()->pos(), QPoint(170, 15));
    // The by-value overload returns an empty pixmap when the label has none, so a picture that
    // could not be loaded shows up here.
    QVERIFY(!m_panel->timeColon()->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(m_panel->positionSlider()->size(), QSize(310, 15));
    QCOMPARE(m_panel->positionSlider()->pos(), QPoint(23, 71));
    QVERIFY(m_panel->volumeSlider()->height() <= 75);
    QCOMPARE(m_panel->volumeSlider()->maximum(), 100);
    QCOMPARE(m_panel->dingBar()->orientation(), Qt::Vertical);
    QVERIFY(m_panel->dingBar()->height() <= 60);
    QCOMPARE(m_panel->titleScroller()->m_colorName, QStringLiteral("#7fbcbd"));
    QCOMPARE(m_panel->dingButton()->objectName(), QStringLiteral("bntDing"));
    QCOMPARE(m_panel->caiButton()->objectName(), QStringLiteral("bntCai"));

    // Each row gives a button, the name of its picture and its tool-tip. An empty tool-tip is a
    // requirement too: those buttons must have none.
    const struct {
        PushButton* button;
        const char* picture;
        const char* toolTip;
    } buttons[] = {
        {m_panel->commentButton(), ":/sysButton/player_comment", ""},
        {m_panel->shareButton(), ":/sysButton/player_share", ""},
        {m_panel->lowButton(), ":/sysButton/player_low", ""},
        {m_panel->highButton(), ":/sysButton/player_hq", ""},
        {m_panel->collectButton(), ":/sysButton/player_collect", ""},
        {m_panel->downloadButton(), ":/sysButton/player_download", ""},
        {m_panel->previousButton(), ":/sysButton/player_previous", "上一首"},
        {m_panel->playButton(), ":/sysButton/player_play", "播放"},
        {m_panel->nextButton(), ":/sysButton/player_next", "下一首"},
        {m_panel->eqButton(), ":/sysButton/player_eq", "均衡器"},
        {m_panel->playModeButton(), ":/sysButton/player_circle", "播放模式：顺序播放"},
        {m_panel->muteButton(), ":/sysButton/player_speaker", "静音"},
        {m_panel->dingButton(), ":/sysButton/player_ding", ""},
        {m_panel->caiButton(), ":/sysButton/player_cai", ""},
    };
    // The tool-tips are Chinese and must be read as UTF-8; the picture names are plain ASCII, for
    // which Latin-1 is enough. Where QVERIFY2 is used, a failure names the picture and so the
    // button.
    for (const auto& b : buttons) {
        QCOMPARE(b.button->picName(), QString::fromLatin1(b.picture));
        QCOMPARE(b.button->toolTip(), QString::fromUtf8(b.toolTip));
        QVERIFY2(!b.button->size().isEmpty(), b.picture);
        // Every button lies inside the panel.
        const QRect area(b.button->mapTo(m_panel, QPoint(0, 0)), b.button->size());
        // A widget's position is relative to its parent, which need not be the panel itself.
        // mapTo() converts the button's corner to panel coordinates, so the test holds for buttons
        // inside inner containers as well.
        QVERIFY2(m_panel->rect().contains(area), b.picture);
    }
    // This property, not the picture, is what later tests read to learn whether the panel is
    // muted. Its two values are "voice" and "mute".
    QCOMPARE(m_panel->muteButton()->property("volumn").toString(), QStringLiteral("voice"));
    render(QStringLiteral("idle"));
}

// ---- the core's states -----------------------------------------------------------------

enum class Reach { Buffering, Playing, Paused, Stopped, NormalError };
// Qt Test keeps table cells in QVariant, and an enum needs this declaration before addColumn() and
// QFETCH can use it.
Q_DECLARE_METATYPE(Reach)

void TestPanel::followsTheCore_data()
{
    // Each row gives a situation to bring about and what the panel must then show. While buffering
    // the button still shows the play picture; the pause picture belongs to a song that is heard.
    // A missing local file ends in Stopped like a normal stop and differs from it by the notice.
    QTest::addColumn<Reach>("reach");
    QTest::addColumn<Plumo::State>("state");
    QTest::addColumn<QString>("playPicture");
    QTest::addColumn<bool>("spinner");
    QTest::addColumn<bool>("timeShown");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<bool>("spectrumRuns");
    const QString play = QStringLiteral(":/sysButton/player_play");
    const QString pause = QStringLiteral(":/sysButton/player_pause");
    QTest::newRow("buffering") << Reach::Buffering << Plumo::Buffering << play << true << false << QString()
                               << false;
    QTest::newRow("playing") << Reach::Playing << Plumo::Playing << pause << false << true << QString()
                             << true;
    QTest::newRow("paused") << Reach::Paused << Plumo::Paused << play << false << true << QString() << false;
    QTest::newRow("stopped") << Reach::Stopped << Plumo::Stopped << play << false << false << QString()
                             << false;
    // The %1 in the text is a place for the folder. followsTheCore() fills it in with m_folder
    // before it compares.
    QTest::newRow("missing file") << Reach::NormalError << Plumo::Stopped << play << false << false
                                  << QStringLiteral("本地文件不存在，无法播放：\r\n %1/missing.wav") << false;
}

void TestPanel::followsTheCore()
{
    QFETCH(Reach, reach);
    QFETCH(Plumo::State, state);
    QFETCH(QString, playPicture);
    QFETCH(bool, spinner);
    QFETCH(bool, timeShown);
    QFETCH(QString, toast);
    QFETCH(bool, spectrumRuns);

    // Each case reaches its state through clicks on the real button, or through the player's own
    // stop, rather than by calling setState(). The whole path from the button to the core and back
    // to the panel is tested that way.
    switch (reach) {
    case Reach::Buffering:
        playList({songRow(7, QStringLiteral("/songs/slow.wav"), 0)});
        QTest::mouseClick(m_panel->playButton(), Qt::LeftButton);
        // The waiting text must be there as soon as the click returns, before the site has been
        // heard from.
        QCOMPARE(m_panel->titleScroller()->m_bufferText, QStringLiteral("音乐即将开始，请稍后..."));
        // Once the media request has arrived the core must be waiting for data. The route never
        // answers, so this state cannot slip away before the checks below.
        QVERIFY(m_site.waitForRequests(1, 5000, "/media/songs/slow.wav"));
        QCOMPARE(m_core->state(), Plumo::Buffering);
        break;
    case Reach::Playing:
    case Reach::Paused:
    case Reach::Stopped:
        // The votes 3 and 1 are given as text with the row. The bars below are expected to use
        // their sum, 3 + 1 = 4, as maximum.
        playList(
            {songRow(8, m_localSong, 1, QStringLiteral("00:03"), QStringLiteral("3"), QStringLiteral("1"))});
        QTest::mouseClick(m_panel->playButton(), Qt::LeftButton);
        QTRY_COMPARE(m_core->state(), Plumo::Playing);
        // The column's play() pauses a song that is playing, so a second click on the same button
        // gives the paused state.
        if (reach == Reach::Paused)
            QTest::mouseClick(m_panel->playButton(), Qt::LeftButton);
        if (reach == Reach::Stopped)
            m_player->stop();
        break;
    case Reach::NormalError:
        toast = toast.arg(m_folder);
        playList({songRow(9, m_folder + QStringLiteral("/missing.wav"), 1)});
        QTest::mouseClick(m_panel->playButton(), Qt::LeftButton);
        // The core is already Stopped before the click, so waiting for that state alone would pass
        // at once. The notice is the sign that the failed start has been dealt with.
        QTRY_COMPARE(toastText(), toast);
        break;
    }
    QTRY_COMPARE(m_core->state(), state);
    QCOMPARE(m_panel->playButton()->picName(), playPicture);
    QCOMPARE(m_panel->spinner()->isVisible(), spinner);
    // Visible and animated are checked apart, since a hidden spinner could go on running its
    // animation.
    QCOMPARE(m_panel->spinner()->isAnimated(), spinner);
    QCOMPARE(m_panel->timeDisplay()->needToShowTime(), timeShown);
    // The spectrum is always there and draws only while something plays.
    QVERIFY(m_panel->spectrum()->isVisible());
    QCOMPARE(m_panel->spectrum()->isRunning(), spectrumRuns);
    if (reach == Reach::Playing) {
        // The vote bars show 3 and 1 of 4, the time runs, the slider knows the length.
        QCOMPARE(m_panel->dingBar()->maximum(), 4);
        QCOMPARE(m_panel->dingBar()->value(), 3);
        QCOMPARE(m_panel->caiBar()->maximum(), 4);
        QCOMPARE(m_panel->caiBar()->value(), 1);
        // The length comes from the wave itself, about 3000 ms. The margin allows for rounding
        // where the decoder works out the length.
        QVERIFY(qAbs(m_panel->positionSlider()->maximum() - 3000) < 100);
        QTRY_VERIFY(m_panel->positionSlider()->value() > 0);
        QVERIFY(m_panel->lowButton()->isSelected());
        QVERIFY(!m_panel->highButton()->isSelected());
    }
    if (reach == Reach::Stopped) {
        // A stop has to clear the maximum as well as the value, and the tick count that decides
        // when a listen is reported.
        QCOMPARE(m_panel->positionSlider()->maximum(), 0);
        QCOMPARE(m_panel->positionSlider()->value(), 0);
        QCOMPARE(m_panel->tickCount(), 0);
    }
    // The row's name becomes part of a file name, with spaces replaced: "missing file" is saved as
    // "panel_missing_file.png".
    render(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
}

void TestPanel::failedStartEndsTheWait_data()
{
    // A song whose start fails leaves neither the waiting text nor the
    // spinner behind, whichever way it fails.
    QTest::addColumn<QString>("url");
    // The type and the status steer where the start breaks. With 500 the play-path request itself
    // fails; with 200 that step succeeds and the failure comes later, from the media file or from
    // the row.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("playPathStatus");
    QTest::newRow("the site gives no play address") << "/songs/real.wav" << 0 << 500;
    QTest::newRow("the site song is not there") << "/songs/gone.wav" << 0 << 200;
    QTest::newRow("the site song is no sound") << "/songs/text.wav" << 0 << 200;
    QTest::newRow("a row without an address") << "" << 0 << 200;
    QTest::newRow("a list without rows") << "<none>" << 0 << 200;
}

void TestPanel::failedStartEndsTheWait()
{
    QFETCH(QString, url);
    QFETCH(int, type);
    QFETCH(int, playPathStatus);
    // This replaces the answer init() set, and init() puts the good one back before the next row.
    m_site.setReply(kPlayPath, "<newPlayPath></newPlayPath><backValue>1</backValue>", playPathStatus,
                    "text/html");
    // Two further ways to fail: a file the site does not have, and one that arrives with status
    // 200 but holds 4096 letters instead of sound.
    m_site.setReply("/media/songs/gone.wav", "not here", 404, "text/plain");
    m_site.setReply("/media/songs/text.wav", QByteArray(4096, 'x'), 200, "text/plain");
    ModalAnswerer answerer; // the network notice a failure may bring
    // The mini bar's line follows the core as the panel's does.
    TextScroller miniLine(QStringLiteral("#000000"));
    if (url == QLatin1String("<none>"))
        playList({});
    else
        playList({songRow(51, url, type)});
    // The spy has to exist before the click, because the count is checked as soon as the click
    // returns. The signal is expected once even when the list is empty, so it marks the request to
    // play and not a successful start.
    QSignalSpy started(m_player, &MediaPlayer::signal_playMusic);
    QTest::mouseClick(m_panel->playButton(), Qt::LeftButton);
    QCOMPARE(started.count(), 1);
    // Some failures show only after a request and an attempt to decode, so this wait gets ten
    // seconds instead of the usual five.
    QTRY_VERIFY_WITH_TIMEOUT(!m_panel->spinner()->isVisible(), 10000);
    QVERIFY(!m_panel->spinner()->isAnimated());
    QCOMPARE(m_panel->titleScroller()->m_bufferText, QString());
    QCOMPARE(miniLine.m_bufferText, QString());
    // Where the core ends up is left open between the remaining states; what counts is that
    // nothing plays and nothing is waited for.
    QVERIFY(m_core->state() != Plumo::Playing && m_core->state() != Plumo::Buffering);
    QCOMPARE(m_panel->playButton()->picName(), QStringLiteral(":/sysButton/player_play"));
    render(QStringLiteral("failed_start_") +
           QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
    // The answerer goes away with this function. A network notice opened after that would be modal
    // with nobody to close it, so the pending check is ended here.
    m_panel->networkTimer()->stop();
}

enum class MiniAfter { Playing, Paused, Stopped, FailedStart };
Q_DECLARE_METATYPE(MiniAfter)

void TestPanel::miniBarNamesOnlyWhatPlays_data()
{
    // A mini bar opened after the step names the song the panel names, or
    // none: the core still knows the last name after a stop.
    QTest::addColumn<MiniAfter>("after");
    // The title expected in both the panel and a new mini bar. An empty one means that neither may
    // name a song.
    QTest::addColumn<QString>("title");
    QTest::newRow("playing") << MiniAfter::Playing << QStringLiteral("song 61");
    QTest::newRow("paused") << MiniAfter::Paused << QStringLiteral("song 61");
    QTest::newRow("stopped") << MiniAfter::Stopped << QString();
    QTest::newRow("the next song fails to start") << MiniAfter::FailedStart << QString();
}

void TestPanel::miniBarNamesOnlyWhatPlays()
{
    QFETCH(MiniAfter, after);
    QFETCH(QString, title);
    // Makes the second song fail: it is a site song and needs the play-path service. The first one
    // is a local file and starts without it.
    m_site.setReply(kPlayPath, "<newPlayPath></newPlayPath><backValue>1</backValue>", 500, "text/html");
    ModalAnswerer answerer; // the network notice a failure may bring
    playList({songRow(61, m_localSong, 1), songRow(62, QStringLiteral("/songs/real.wav"), 0)});
    QTest::mouseClick(m_panel->playButton(), Qt::LeftButton);
    QTRY_COMPARE(m_core->state(), Plumo::Playing);
    // The core has the name at this point. After a stop it keeps it, so the checks below cannot be
    // met by showing whatever the core last knew.
    QCOMPARE(m_core->mname(), QStringLiteral("song 61"));
    switch (after) {
    case MiniAfter::Playing:
        break;
    case MiniAfter::Paused:
        QTest::mouseClick(m_panel->playButton(), Qt::LeftButton);
        QTRY_COMPARE(m_core->state(), Plumo::Paused);
        break;
    case MiniAfter::Stopped:
        m_player->stop();
        break;
    // The local song is playing when next() asks for the one that cannot start. The abandoned
    // signal tells when the attempt is over; by then the first song must have been stopped as
    // well, so no title is left to show.
    case MiniAfter::FailedStart: {
        QSignalSpy abandoned(m_player, &MediaPlayer::startAbandoned);
        m_player->next();
        QTRY_COMPARE_WITH_TIMEOUT(abandoned.count(), 1, 10000);
        QCOMPARE(m_core->state(), Plumo::Stopped);
        break;
    }
    }
    QCOMPARE(m_panel->titleScroller()->m_titleText, title);
    // The mini bar is made after the step, so it has missed the signals sent until now and must
    // work out its line from the present state.
    MiniWidget mini(nullptr);
    QCOMPARE(mini.titleScroller()->m_titleText, title);
    QCOMPARE(mini.titleScroller()->m_bufferText, QString());
    render(QStringLiteral("mini_") +
               QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')),
           &mini);
    m_panel->networkTimer()->stop();
}

void TestPanel::noTimeStaysAfterAStop_data()
{
    // A song has played for a second or more in the mini bar and the panel,
    // then stops (`how`: the player stops, or the list that plays loses its
    // songs). Nothing plays: neither shows the time it had reached.
    QTest::addColumn<QString>("twin");
    QTest::addColumn<QString>("how");
    // Two places and two ways to stop give four rows, named for example "mini bar, its list
    // emptied".
    for (const char* twin : {"mini bar", "panel"}) {
        for (const char* how : {"stopped", "its list emptied"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(twin), QLatin1String(how))))
                << twin << how;
    }
}

void TestPanel::noTimeStaysAfterAStop()
{
    QFETCH(QString, twin);
    QFETCH(QString, how);
    // The one-minute file is used here as a local song, so it is still playing when the time is
    // read and when the list is emptied.
    PlayListModel* list = playList({songRow(63, m_folder + QStringLiteral("/long.wav"), 1)});
    // Made before the song starts, unlike in miniBarNamesOnlyWhatPlays(), so this one has to
    // follow the song through signals.
    MiniWidget mini(nullptr);
    QCOMPARE(mini.timeLabel()->text(), QStringLiteral("00:00"));
    QTest::mouseClick(m_panel->playButton(), Qt::LeftButton);
    QTRY_COMPARE(m_core->state(), Plumo::Playing);
    // The display counts in seconds. Both waits make sure that there is a time to clear; without
    // them the test could pass with a time that had never moved.
    QTRY_VERIFY(m_panel->timeDisplay()->time() >= 1);
    QTRY_VERIFY(!mini.timeLabel()->text().isEmpty() && mini.timeLabel()->text() != QStringLiteral("00:00"));
    QVERIFY(m_panel->timeDisplay()->needToShowTime());
    if (how == QLatin1String("stopped")) {
        m_player->stop();
    } else {
        // The playing list is first marked as belonging to cloud folder 12. Emptying that folder
        // then takes the songs out from under the player, and the player has to stop.
        list->setCloudFolder(12);
        m_player->playListManager()->emptyCloudFolder(12);
    }
    QTRY_COMPARE(m_core->state(), Plumo::Stopped);
    // The two show "no time" differently: the mini bar goes back to "00:00", while the panel hides
    // its time and sets the slider to 0.
    if (twin == QLatin1String("mini bar")) {
        QCOMPARE(mini.timeLabel()->text(), QStringLiteral("00:00"));
    } else {
        QVERIFY(!m_panel->timeDisplay()->needToShowTime());
        QCOMPARE(m_panel->positionSlider()->value(), 0);
    }
}

// ---- time and duration -----------------------------------------------------------------

void TestPanel::playTimeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("seconds");
    // Parts are read as base 60 from the right: 1 * 3600 + 2 * 60 + 3 = 3723 seconds, and "4:05"
    // is 4 * 60 + 5 = 245.
    QTest::newRow("hours") << "1:02:03" << qint64(3723);
    QTest::newRow("minutes") << "4:05" << qint64(245);
    QTest::newRow("seconds") << "42" << qint64(42);
    QTest::newRow("empty") << "" << qint64(0);
    // The empty part is dropped before places are counted, leaving 4 and 05 and so 245. Kept as a
    // zero, it would push the 4 into the hours and give 14405.
    QTest::newRow("empty parts dropped") << "4::05" << qint64(245);
    // A part that is not a number keeps its place and counts as 0, so 5 seconds remain.
    QTest::newRow("no number counts 0") << "x:05" << qint64(5);
}

void TestPanel::playTimeText()
{
    QFETCH(QString, text);
    QFETCH(qint64, seconds);
    QCOMPARE(MainLeftTopWidget::playTimeSeconds(text), seconds);
}

void TestPanel::durationFromThePlayTimeText_data()
{
    QTest::addColumn<QString>("playTime");
    QTest::addColumn<int>("maximum");
    // The slider works in milliseconds: 3723 seconds become 3723000. With no text there is nothing
    // to fall back on and the maximum stays 0.
    QTest::newRow("1:02:03") << "1:02:03" << 3723000;
    QTest::newRow("4:05") << "4:05" << 245000;
    QTest::newRow("empty") << "" << 0;
}

void TestPanel::durationFromThePlayTimeText()
{
    QFETCH(QString, playTime);
    QFETCH(int, maximum);
    playList({songRow(10, m_localSong, 1, playTime)});
    QTest::mouseClick(m_panel->playButton(), Qt::LeftButton);
    QTRY_COMPARE(m_core->state(), Plumo::Playing);
    QCOMPARE(m_core->mplaytime(), playTime);
    // A duration of 0 means that the length is not known. The slider then takes its maximum from
    // the song's play time text, while the time display is still told 0.
    m_panel->setDuration(0);
    QCOMPARE(m_panel->positionSlider()->maximum(), maximum);
    QCOMPARE(m_panel->timeDisplay()->songDuration(), 0);
    // A known length wins over the text. It is given in milliseconds, which the slider keeps,
    // while the display gets whole seconds: 245000 becomes 245.
    m_panel->setDuration(245000);
    QCOMPARE(m_panel->positionSlider()->maximum(), 245000);
    QCOMPARE(m_panel->timeDisplay()->songDuration(), 245);
}

void TestPanel::newMaximumIsNoSeek()
{
    playList({songRow(11, m_localSong, 1)});
    QTest::mouseClick(m_panel->playButton(), Qt::LeftButton);
    QTRY_COMPARE(m_core->state(), Plumo::Playing);
    // The position has to be past the new maximum of 200 set below, or the slider would have no
    // reason to change its value.
    QTRY_VERIFY(m_panel->positionSlider()->value() > 500);
    // A playing song reports its time too, but no events are handled between here and the check.
    // An emission caught by the spy would therefore come from setDuration() itself.
    QSignalSpy elapsed(m_core, &SoundCore::elapsedChanged);
    m_panel->setDuration(200); // below the position: the value follows, nothing seeks
    QCOMPARE(m_panel->positionSlider()->value(), 200);
    QCOMPARE(elapsed.count(), 0);
}

void TestPanel::seekBound_data()
{
    // Position and maximum are times, file size and downloaded are bytes. A site song may be
    // sought only as far into its time as the file has been fetched.
    QTest::addColumn<qint64>("position");
    QTest::addColumn<qint64>("maximum");
    QTest::addColumn<qint64>("fileSize");
    QTest::addColumn<qint64>("downloaded");
    QTest::addColumn<bool>("local");
    QTest::addColumn<bool>("seeks");
    // A quarter of the file, 1000000 of 4000000 bytes, covers a quarter of the time, 50000 of
    // 200000. The bound itself is allowed; the next row is one step past it and is refused.
    QTest::newRow("bound reached") << qint64(50000) << qint64(200000) << qint64(4000000) << qint64(1000000)
                                   << false << true;
    QTest::newRow("bound not reached")
        << qint64(50001) << qint64(200000) << qint64(4000000) << qint64(1000000) << false << false;
    // For a local file the sizes do not matter, so zeros in both are no obstacle, and neither is a
    // maximum of 0.
    QTest::newRow("local file") << qint64(150000) << qint64(200000) << qint64(0) << qint64(0) << true << true;
    QTest::newRow("local file, zero maximum")
        << qint64(0) << qint64(0) << qint64(0) << qint64(0) << true << true;
    // With nothing fetched, or with the size not yet known, there is no share to compare with, and
    // the seek is refused.
    QTest::newRow("site song, nothing fetched")
        << qint64(1000) << qint64(200000) << qint64(4000000) << qint64(0) << false << false;
    QTest::newRow("site song, size unknown")
        << qint64(1000) << qint64(200000) << qint64(0) << qint64(5000) << false << false;
    // Without a length the position cannot be weighed against the bytes. The seek is then allowed
    // only when the whole file is there, which is the difference between this row and the next.
    QTest::newRow("zero maximum, partly fetched")
        << qint64(0) << qint64(0) << qint64(4000000) << qint64(1000000) << false << false;
    QTest::newRow("zero maximum, fetched")
        << qint64(0) << qint64(0) << qint64(4000000) << qint64(4000000) << false << true;
    QTest::newRow("fetched completely")
        << qint64(199999) << qint64(200000) << qint64(4000000) << qint64(4000000) << false << true;
    // The position is at about 95.24 percent and 95.25 percent is fetched, so the seek is just
    // allowed. Multiplied crosswise the values are 4.0e18 and 4.0005e18: they fit into 64 bits but
    // not into 32, so narrower arithmetic would get this row wrong.
    QTest::newRow("large file, no overflow") << qint64(2000000000) << qint64(2100000000) << qint64(2000000000)
                                             << qint64(1905000000) << false << true;
}

void TestPanel::seekBound()
{
    QFETCH(qint64, position);
    QFETCH(qint64, maximum);
    QFETCH(qint64, fileSize);
    QFETCH(qint64, downloaded);
    QFETCH(bool, local);
    QFETCH(bool, seeks);
    QCOMPARE(MainLeftTopWidget::seekAllowed(position, maximum, fileSize, downloaded, local), seeks);
}

void TestPanel::movingTheSliderSeeksALocalFile()
{
    playList({songRow(12, m_localSong, 1)});
    QTest::mouseClick(m_panel->playButton(), Qt::LeftButton);
    QTRY_COMPARE(m_core->state(), Plumo::Playing);
    // The spy starts when the song is already playing and no events run before the check, so the
    // first emission it holds is the one caused by setValue().
    QSignalSpy elapsed(m_core, &SoundCore::elapsedChanged);
    m_panel->positionSlider()->setValue(2500);
    QVERIFY(!elapsed.isEmpty());
    QCOMPARE(elapsed.first().first().toLongLong(), qint64(2500));
    // The song plays on after the seek, so the position may already be a little past 2500.
    QVERIFY(m_core->elapsed() >= 2500);
}

void TestPanel::clickOnTheGrooveSeeksThere_data()
{
    // A site song or a local file; for a site song, the part of it fetched;
    // where along the groove the click lands; whether it seeks there.
    QTest::addColumn<bool>("site");
    QTest::addColumn<double>("fetched");
    QTest::addColumn<double>("at");
    QTest::addColumn<bool>("seeks");
    // The share fetched is not used for a local file. For the site song the click lies once inside
    // the fetched part, half against nine tenths, and once beyond it, three quarters against one
    // quarter.
    QTest::newRow("local file, three quarters in") << false << 0.0 << 0.75 << true;
    QTest::newRow("local file, near the start") << false << 0.0 << 0.15 << true;
    QTest::newRow("site song, inside the part fetched") << true << 0.9 << 0.5 << true;
    QTest::newRow("site song, beyond the part fetched") << true << 0.25 << 0.75 << false;
}

void TestPanel::clickOnTheGrooveSeeksThere()
{
    QFETCH(bool, site);
    QFETCH(double, fetched);
    QFETCH(double, at);
    QFETCH(bool, seeks);
    if (site)
        playList({songRow(43, QStringLiteral("/songs/real.wav"), 0)});
    else
        playList({songRow(13, m_localSong, 1)});
    QTest::mouseClick(m_panel->playButton(), Qt::LeftButton);
    QTRY_COMPARE(m_core->state(), Plumo::Playing);
    QSlider* slider = m_panel->positionSlider();
    QTRY_VERIFY(slider->maximum() > 0);
    if (site) {
        // The whole file is awaited first. Progress that came in later would overwrite the smaller
        // amount reported by hand below, and the refused click might then be allowed.
        QTRY_VERIFY(m_panel->fileSize() > 0);
        QTRY_COMPARE(m_panel->downloadedBytes(), m_panel->fileSize());
        // As if only that part had come in yet.
        m_panel->slot_downloadedFileSize(int(m_panel->fileSize() * fetched), int(m_panel->fileSize()));
    }
    m_core->pause(); // the song must not end before the click
    QTRY_COMPARE(m_core->state(), Plumo::Paused);
    // Read while paused, so the position stands still and can be compared exactly after the click.
    const qint64 before = m_core->elapsed();

    QSignalSpy elapsed(m_core, &SoundCore::elapsedChanged);
    // The slider is 310 wide, so three quarters along is pixel 232. The value expected there comes
    // from sliderValueAtPoint(), because the width of the handle keeps pixels and values from
    // matching exactly.
    const int x = int(at * slider->width());
    const QPoint point(x, slider->height() / 2);
    const int target = sliderValueAtPoint(slider, x);
    // Guards the test itself: a target far from the place clicked would make the checks below
    // meaningless. A tenth of the length is allowed for the handle.
    QVERIFY(qAbs(double(target) / slider->maximum() - at) < 0.1);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, point);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, point);
    if (seeks) {
        QVERIFY(!elapsed.isEmpty());
        QCOMPARE(elapsed.first().first().toLongLong(), qint64(target));
        QCOMPARE(m_core->elapsed(), qint64(target));
    } else {
        // A refused click must neither report a new time nor move the song.
        QVERIFY(elapsed.isEmpty());
        QCOMPARE(m_core->elapsed(), before);
    }
    // Pressing muted the sound while the handle was held; the release brought
    // the stored volume back.
    QCOMPARE(m_core->leftVolume(), currentSetting->voice_volumn);
    m_player->stop();
    QTRY_COMPARE(m_core->state(), Plumo::Stopped);
}

void TestPanel::downloadProgress()
{
    // No size known yet: the first progress gives it (2 of 4 KiB).
    m_panel->setState(Plumo::Buffering);
    // Sizes arrive in bytes and the bar counts in KiB: 2048 of 4096 become 2 of 4. fileSize()
    // keeps the bytes.
    m_panel->slot_downloadedFileSize(2048, 4096);
    QCOMPARE(m_panel->fileSize(), qint64(4096));
    QCOMPARE(m_panel->downloadBar()->maximum(), 4);
    QCOMPARE(m_panel->downloadBar()->value(), 2);
    // An announced size replaces the one learnt from progress and brings up the bar: 10240 bytes
    // give a maximum of 10.
    m_panel->slot_getFileSize(10240);
    QVERIFY(m_panel->downloadBar()->isVisible());
    QCOMPARE(m_panel->downloadBar()->maximum(), 10);
    // Finishing counts the whole file as fetched even though the last progress said 2048. The seek
    // bound depends on that, since it would otherwise hold at the last amount reported.
    m_panel->slot_downloadFinished();
    QCOMPARE(m_panel->downloadedBytes(), qint64(10240));
    QVERIFY(!m_panel->downloadBar()->isVisible());
}

// ---- volume and mute -------------------------------------------------------------------

void TestPanel::releasingTheSliderKeepsMute_data()
{
    // Holding the position slider silences the song, and letting go must restore what was there
    // before: the volume of 80, or silence if the user had muted.
    QTest::addColumn<bool>("muted");
    QTest::addColumn<int>("volumeAfterRelease");
    QTest::newRow("sound on") << false << 80;
    QTest::newRow("muted") << true << 0;
}

void TestPanel::releasingTheSliderKeepsMute()
{
    QFETCH(bool, muted);
    QFETCH(int, volumeAfterRelease);
    m_panel->volumeSlider()->setValue(80);
    // The mute button toggles, so the present state is read first and the button is clicked only
    // when the state differs from the one wanted.
    const bool isMuted = m_panel->muteButton()->property("volumn").toString() == QLatin1String("mute");
    if (isMuted != muted)
        QTest::mouseClick(m_panel->muteButton(), Qt::LeftButton);
    // The slots are called directly; no song has to play, because only the core's volume is looked
    // at.
    m_panel->slot_SliderPressed();
    QCOMPARE(m_core->leftVolume(), 0);
    m_panel->slot_SliderReleased();
    QCOMPARE(m_core->leftVolume(), volumeAfterRelease);
    QCOMPARE(m_core->rightVolume(), volumeAfterRelease);
    // Leaves the shared panel with its sound on, which init() does not do.
    if (muted)
        QTest::mouseClick(m_panel->muteButton(), Qt::LeftButton);
}

void TestPanel::volumeIsStored()
{
    // One move of the slider has to reach three places: the core, the settings in memory and the
    // database row that the next start reads.
    m_panel->volumeSlider()->setValue(40);
    QCOMPARE(m_core->leftVolume(), 40);
    QCOMPARE(currentSetting->voice_volumn, 40);
    QCOMPARE(readSettingValue(database, QStringLiteral("voice_volumn")), QStringLiteral("40"));
    // Back to the volume that initTestCase() chose, since releasingTheSliderKeepsMute() and others
    // work with 80.
    m_panel->volumeSlider()->setValue(80);
}

void TestPanel::muteIsStoredAndComesBack_data()
{
    QTest::addColumn<bool>("muteFirst");
    QTest::newRow("muted, then a new start") << true;
    QTest::newRow("unmuted, then a new start") << false;
}

void TestPanel::muteIsStoredAndComesBack()
{
    QFETCH(bool, muteFirst);
    // The test needs to start with the sound on, as the first click below would otherwise unmute.
    QCOMPARE(m_panel->muteButton()->property("volumn").toString(), QStringLiteral("voice"));
    QTest::mouseClick(m_panel->muteButton(), Qt::LeftButton);
    QCOMPARE(m_core->leftVolume(), 0);
    QCOMPARE(m_panel->muteButton()->picName(), QStringLiteral(":/sysButton/player_unspeaker"));
    // The stored value reads the other way round from its name: "0" is muted and "1" is sound on.
    QCOMPARE(readSettingValue(database, QStringLiteral("mute")), QStringLiteral("0"));
    if (!muteFirst) {
        QTest::mouseClick(m_panel->muteButton(), Qt::LeftButton);
        // Muting leaves the stored volume alone, which is why unmuting can bring it back.
        QCOMPARE(m_core->leftVolume(), currentSetting->voice_volumn);
        QCOMPARE(readSettingValue(database, QStringLiteral("mute")), QStringLiteral("1"));
    }
    // A new start reads the row into the mirror and builds the panel again.
    readSettings(database);
    // Reading the settings replaces the values in memory with those of the database, including the
    // quality that init() had set, so it is set again before a panel is built from them.
    currentSetting->playing_music_type = QStringLiteral("64k");
    currentSetting->current_music_type = QStringLiteral("64k");
    // The column is declared first so that it is destroyed last. The panel inside it then goes
    // first and leaves its parent; the other way round the column would delete a child that lives
    // on the stack.
    TestLeftColumn column;
    MainLeftTopWidget panel(&column);
    QCOMPARE(panel.muteButton()->property("volumn").toString(),
             muteFirst ? QStringLiteral("mute") : QStringLiteral("voice"));
    QCOMPARE(panel.muteButton()->picName(), muteFirst ? QStringLiteral(":/sysButton/player_unspeaker")
                                                      : QStringLiteral(":/sysButton/player_speaker"));
    // The second panel applies its state to the one shared core as soon as it is built, so the
    // volume can be checked there without a click.
    QCOMPARE(m_core->leftVolume(), muteFirst ? 0 : currentSetting->voice_volumn);
    if (muteFirst)
        QTest::mouseClick(m_panel->muteButton(), Qt::LeftButton); // the test's own panel back to sound
}

// ---- play mode and quality ---------------------------------------------------------------

void TestPanel::playModeCycles_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<int>("emitted");
    QTest::addColumn<QString>("toast");
    // The modes run 1, 2, 3 and back to 1. The pictures do not follow those numbers: random, mode
    // 2, has circle3 and single, mode 3, has circle2.
    QTest::newRow("sequence to random") << 1 << ":/sysButton/player_circle3" << 2 << "播放模式：随机播放";
    QTest::newRow("random to single") << 2 << ":/sysButton/player_circle2" << 3 << "播放模式：单曲循环";
    QTest::newRow("single to sequence") << 3 << ":/sysButton/player_circle" << 1 << "播放模式：顺序播放";
    // An emitted value of 0 means that no signal is expected. A mode outside 1 to 3 changes no
    // picture, sends nothing and shows no notice.
    QTest::newRow("unknown mode") << 7 << ":/sysButton/player_circle" << 0 << "";
}

void TestPanel::playModeCycles()
{
    QFETCH(int, mode);
    QFETCH(QString, picture);
    QFETCH(int, emitted);
    QFETCH(QString, toast);
    // Gives each row the same starting picture. The row with the unknown mode expects it
    // unchanged, which a picture left by the row before would spoil.
    m_panel->playModeButton()->setPicName(QStringLiteral(":/sysButton/player_circle"));
    currentSetting->playmode = mode;
    QSignalSpy spy(m_panel, &MainLeftTopWidget::changePlayMode);
    QTest::mouseClick(m_panel->playModeButton(), Qt::LeftButton);
    QCOMPARE(m_panel->playModeButton()->picName(), picture);
    QCOMPARE(spy.count(), emitted ? 1 : 0);
    if (emitted)
        QCOMPARE(spy.first().first().toInt(), emitted);
    QCOMPARE(toastText(), toast);
    // The panel does not store the mode; the left column does, then asks for the tool-tip.
    QCOMPARE(currentSetting->playmode, mode);
    if (emitted) {
        // Does by hand what the left column does on the signal, as the test's column does not
        // handle it: store the mode, then have the tool-tip renewed. The tool-tip is expected to
        // read like the notice.
        currentSetting->playmode = emitted;
        m_panel->updatePlayModeToolTip();
        QCOMPARE(m_panel->playModeButton()->toolTip(), toast);
    }
}

void TestPanel::lowQuality_data()
{
    QTest::addColumn<QString>("quality");
    QTest::addColumn<bool>("replays");
    QTest::newRow("from 320k") << "320k" << true;
    QTest::newRow("already 64k") << "64k" << false;
}

void TestPanel::lowQuality()
{
    QFETCH(QString, quality);
    QFETCH(bool, replays);
    currentSetting->playing_music_type = quality;
    // The stored value is set to 320k on purpose. If the panel wrote its choice of 64k to the
    // database, the last check would find it.
    updateSettingText(database, QStringLiteral("playing_music_type"), QStringLiteral("320k"));
    QSignalSpy plays(m_player, &MediaPlayer::signal_playMusic);
    QTest::mouseClick(m_panel->lowButton(), Qt::LeftButton);
    QCOMPARE(currentSetting->playing_music_type, QStringLiteral("64k"));
    // A change of quality plays the song again in the new quality; choosing the one already in use
    // must not interrupt it.
    QCOMPARE(plays.count(), replays ? 1 : 0);
    if (replays) {
        QCOMPARE(currentSetting->current_music_type, QStringLiteral("64k"));
        QVERIFY(m_panel->lowButton()->isSelected());
        QVERIFY(!m_panel->highButton()->isSelected());
    }
    // The choice is not stored by the panel.
    QCOMPARE(readSettingValue(database, QStringLiteral("playing_music_type")), QStringLiteral("320k"));
}

void TestPanel::highQualityGate_data()
{
    // The rows go through the checks in order: signed in, VIP, and whether 320k is already in use.
    // The first two failures open different windows and leave the quality at 64k.
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("vip");
    QTest::addColumn<QString>("quality");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<QString>("qualityAfter");
    QTest::addColumn<bool>("replays");
    QTest::newRow("nobody signed in") << ""
                                      << ""
                                      << "64k"
                                      << "SigninDialog"
                                      << "会员登录才能播放320K高音质音乐。"
                                      << "64k" << false;
    QTest::newRow("member without VIP") << "dj"
                                        << "0"
                                        << "64k"
                                        << "Alert_Dialog"
                                        << ""
                                        << "64k" << false;
    QTest::newRow("VIP member") << "dj"
                                << "1"
                                << "64k"
                                << ""
                                << ""
                                << "320k" << true;
    QTest::newRow("VIP member at 320k") << "dj"
                                        << "1"
                                        << "320k"
                                        << ""
                                        << ""
                                        << "320k" << false;
}

void TestPanel::highQualityGate()
{
    QFETCH(QString, member);
    QFETCH(QString, vip);
    QFETCH(QString, quality);
    QFETCH(QString, dialog);
    QFETCH(QString, toast);
    QFETCH(QString, qualityAfter);
    QFETCH(bool, replays);
    // The list is empty because only the request to play matters here. The play signal is sent
    // without a song too, as failedStartEndsTheWait() shows, and nothing has to be fetched.
    playList({});
    signIn(member, vip);
    currentSetting->playing_music_type = quality;
    QString noticeText;
    // The text is copied while the notice is open. Returning true has the answerer close the
    // window, and the click below can then come back.
    ModalAnswerer answerer([&noticeText](QWidget* w) {
        if (auto* notice = qobject_cast<Alert_Dialog*>(w))
            noticeText = notice->textLabel->text();
        return true;
    });
    QSignalSpy plays(m_player, &MediaPlayer::signal_playMusic);
    QTest::mouseClick(m_panel->highButton(), Qt::LeftButton);
    QCOMPARE(answerer.classes(), dialog.isEmpty() ? QStringList() : QStringList{dialog});
    QCOMPARE(toastText(), toast);
    QCOMPARE(currentSetting->playing_music_type, qualityAfter);
    QCOMPARE(plays.count(), replays ? 1 : 0);
    if (dialog == QLatin1String("Alert_Dialog")) {
        QCOMPARE(noticeText,
                 QStringLiteral("您还不是VIP会员无法在线听高音质DJ，推荐使用好的耳机或音响听高音质，"
                                "音质更清晰效果更好。"));
        QVERIFY(m_panel->lastNotice());
    }
    if (replays) {
        QVERIFY(m_panel->highButton()->isSelected());
        QVERIFY(!m_panel->lowButton()->isSelected());
        QCOMPARE(currentSetting->current_music_type, QStringLiteral("320k"));
    }
}

// ---- site actions ------------------------------------------------------------------------

void TestPanel::actionsAskForSignIn_data()
{
    // "mapping" stands for an entry of the collect menu: the slot is called with the same text an
    // entry carries, so the sign-in is checked there too and not only at the button.
    QTest::addColumn<QString>("action");
    QTest::newRow("collect") << "collect";
    QTest::newRow("download") << "download";
    QTest::newRow("collect menu entry") << "mapping";
}

void TestPanel::actionsAskForSignIn()
{
    QFETCH(QString, action);
    // It has to be a song of the site; for a local file the panel answers with a message and asks
    // nobody to sign in.
    playList({songRow(3456, QStringLiteral("/songs/real.wav"), 0)});
    ModalAnswerer answerer;
    if (action == QLatin1String("collect"))
        QTest::mouseClick(m_panel->collectButton(), Qt::LeftButton);
    else if (action == QLatin1String("download"))
        QTest::mouseClick(m_panel->downloadButton(), Qt::LeftButton);
    else
        m_panel->slot_AddCollect(MainLeftTopWidget::collectMapping(12, 3456));
    QCOMPARE(answerer.classes(), QStringList{QStringLiteral("SigninDialog")});
    QVERIFY(m_panel->lastSigninDialog());
    // Without a path all requests are counted, so this covers every service at once.
    QCOMPARE(m_site.requestCount(), 0);
}

void TestPanel::voteSendsItsRequest_data()
{
    QTest::addColumn<bool>("up");
    QTest::addColumn<QByteArray>("query");
    QTest::newRow("up vote") << true << QByteArray("id=3456&voteType=1");
    QTest::newRow("down vote") << false << QByteArray("id=3456&voteType=0");
}

void TestPanel::voteSendsItsRequest()
{
    QFETCH(bool, up);
    QFETCH(QByteArray, query);
    playList({songRow(3456, QStringLiteral("/songs/real.wav"), 0)});
    // A vote needs a stored row, and one of today must not be marked yet. Without this row the
    // panel would refuse before sending anything.
    storeVoteRow(3456, storeToday(), QStringLiteral("0"));
    QTest::mouseClick(up ? m_panel->dingButton() : m_panel->caiButton(), Qt::LeftButton);
    QVERIFY(m_site.waitForRequests(1, 5000, kVote));
    QCOMPARE(m_site.requests(kVote).first().rawQuery, query);
    // The request reaching the site does not mean that its answer has been read, so both the
    // notice and the stored mark are waited for.
    QTRY_COMPARE(toastText(), QStringLiteral("投票成功"));
    QTRY_COMPARE(storedN1(3456), QStringLiteral("1"));
}

void TestPanel::voteOncePerDay()
{
    playList(
        {songRow(3456, QStringLiteral("/songs/real.wav"), 0), songRow(3457, QStringLiteral("/b.wav"), 0)});
    // No vote row: nothing is sent.
    deleteMusicDingCai(database, 3456);
    QTest::mouseClick(m_panel->dingButton(), Qt::LeftButton);
    QCOMPARE(toastText(), QStringLiteral("加载投票信息后才能进行投票."));
    // Yesterday's row with a vote: today's vote is sent.
    storeVoteRow(3456, storeToday().addDays(-1), QStringLiteral("1"));
    popupNotifier->hide();
    // The old mark is "1" but belongs to yesterday, so it does not stand in the way of a vote
    // today.
    QTest::mouseClick(m_panel->dingButton(), Qt::LeftButton);
    QVERIFY(m_site.waitForRequests(1, 5000, kVote));
    QTRY_COMPARE(toastText(), QStringLiteral("投票成功"));
    // Today's row: once the site counted the vote, a second one is refused.
    storeVoteRow(3456, storeToday(), QStringLiteral("0"));
    // The vote above is still in the log. Without clearing it, the wait below would be met by that
    // old request.
    m_site.clearRequests();
    popupNotifier->hide();
    QTest::mouseClick(m_panel->caiButton(), Qt::LeftButton);
    QVERIFY(m_site.waitForRequests(1, 5000, kVote));
    QTRY_COMPARE(toastText(), QStringLiteral("投票成功"));
    // Compared without waiting: by the time the success is shown, the mark must already be stored.
    QCOMPARE(storedN1(3456), QStringLiteral("1"));
    // The first vote was a down vote and this is an up vote. It is refused all the same, since the
    // mark belongs to the song and the day, not to the direction.
    QTest::mouseClick(m_panel->dingButton(), Qt::LeftButton);
    QCOMPARE(toastText(), QStringLiteral("同一首歌一天只能投票一次."));
    // A refusal of the site is shown and marks nothing; a failed request says so.
    storeVoteRow(3456, storeToday(), QStringLiteral("0"));
    m_site.setReply(kVote, actionReply("0", QStringLiteral("投票失败")));
    QTest::mouseClick(m_panel->dingButton(), Qt::LeftButton);
    QTRY_COMPARE(toastText(), QStringLiteral("投票失败"));
    // A refused vote leaves the mark at "0", so the user may try again; the next click, which does
    // send a request, depends on that.
    QCOMPARE(storedN1(3456), QStringLiteral("0"));
    popupNotifier->hide();
    m_site.setReply(kVote, "not found", 404, "text/html");
    QTest::mouseClick(m_panel->dingButton(), Qt::LeftButton);
    QTRY_COMPARE(toastText(), QStringLiteral("连接服务器失败，请稍后在试。"));
}

void TestPanel::voteAnswerAfterTheSongChanged()
{
    // Both songs get an unmarked row for today, so a mark put on the wrong song would show.
    PlayListModel* list = playList(
        {songRow(3456, QStringLiteral("/songs/real.wav"), 0), songRow(3457, QStringLiteral("/b.wav"), 0)});
    storeVoteRow(3456, storeToday(), QStringLiteral("0"));
    storeVoteRow(3457, storeToday(), QStringLiteral("0"));
    StandInSite::Route late;
    late.body = actionReply("1", QStringLiteral("投票成功"));
    // The delay leaves time to switch songs between the arrival of the request and its answer.
    late.delayMs = 400;
    m_site.setRoute("*", kVote, late);
    QTest::mouseClick(m_panel->dingButton(), Qt::LeftButton);
    QVERIFY(m_site.waitForRequests(1, 5000, kVote));
    QVERIFY(list->setCurrent(1)); // the next song is on before the answer comes
    // The answer marks the song it was sent for, not the new one, and is not shown for it.
    QTRY_COMPARE(storedN1(3456), QStringLiteral("1"));
    QCOMPARE(storedN1(3457), QStringLiteral("0"));
    // init() hid the notifier, so an empty text here means that the late answer showed nothing.
    QCOMPARE(toastText(), QString());
}

void TestPanel::listenReportDuringAVote()
{
    playList({songRow(3456, QStringLiteral("/songs/real.wav"), 0)});
    storeVoteRow(3456, storeToday(), QStringLiteral("0"));
    StandInSite::Route late;
    late.body = actionReply("1", QStringLiteral("投票成功"));
    late.delayMs = 400;
    m_site.setRoute("*", kVote, late);
    // The listen service refuses at once while the vote's answer is still on its way. If the two
    // answers were mixed up, the vote would show the listen's text or stay unmarked.
    m_site.setReply(kListen, actionReply("0", QStringLiteral("听歌记录失败")));
    // A stop sets the tick count to 0, so the loop below brings it exactly to the number at which
    // a listen is reported.
    m_panel->setState(Plumo::Stopped);
    QTest::mouseClick(m_panel->dingButton(), Qt::LeftButton);
    for (int i = 0; i < MainLeftTopWidget::kListenReportTicks; ++i)
        m_panel->setTime(i * 100);
    QVERIFY(m_site.waitForRequests(1, 5000, kListen));
    QVERIFY(m_site.waitForRequests(1, 5000, kVote));
    // Each job reads its own answer: the vote's is shown and counted.
    QTRY_COMPARE(storedN1(3456), QStringLiteral("1"));
    QTRY_COMPARE(toastText(), QStringLiteral("投票成功"));
    // Waits until the listen is done, then looks once more: its refusal must not have replaced the
    // vote's notice.
    QTRY_VERIFY(!m_panel->isReportingListen());
    QCOMPARE(toastText(), QStringLiteral("投票成功"));
}

void TestPanel::collectAsksForFoldersAndAdds()
{
    playList({songRow(3456, QStringLiteral("/songs/real.wav"), 0)});
    // The plus sign is there for the encoding: it must go out as %2B, because a bare plus in a
    // query is commonly read as a space.
    signIn(QStringLiteral("dj+fan"), QStringLiteral("0"));
    m_site.setReply(kFolders, "<?xml version=\"1.0\" encoding=\"utf-8\"?><CATALOG>"
                              "<PLANT><ZJID>11</ZJID><ZJNAME>我的最爱</ZJNAME></PLANT>"
                              "<PLANT><ZJID>12</ZJID><ZJNAME>Party</ZJNAME></PLANT></CATALOG>");
    QStringList entries;
    // Looks at the menu while it is open. It first notes each entry as "text|data", leaving out
    // separators, and then triggers "Party". Windows that are not menus are just closed.
    ModalAnswerer answerer([&entries](QWidget* w) {
        auto* menu = qobject_cast<QMenu*>(w);
        if (!menu)
            return true;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator())
                entries << action->text() + QLatin1Char('|') + action->data().toString();
        }
        for (QAction* action : menu->actions()) {
            if (action->text() == QLatin1String("Party"))
                action->trigger();
        }
        return true;
    });
    QTest::mouseClick(m_panel->collectButton(), Qt::LeftButton);
    QVERIFY(m_site.waitForRequests(1, 5000, kFolders));
    QCOMPARE(m_site.requests(kFolders).first().rawQuery, QByteArray("HYname=dj%2Bfan"));
    // The menu can open only after the folder answer has arrived, hence the wait.
    QTRY_COMPARE(answerer.classes(), QStringList{QStringLiteral("QMenu")});
    // The data of a folder entry is the folder's number and the song's, as in "12_3456"; this is
    // the text that slot_AddCollect() takes. The heading has no data, so nothing follows its bar.
    QCOMPARE(entries, QStringList({QStringLiteral("添加云收藏|"), QStringLiteral("我的最爱|11_3456"),
                                   QStringLiteral("Party|12_3456")}));
    QVERIFY(m_site.waitForRequests(1, 5000, kAddToFolder));
    QCOMPARE(m_site.requests(kAddToFolder).first().rawQuery,
             QByteArray("HYname=dj%2Bfan&folderID=12&music_ID=3456"));
    QTRY_COMPARE(toastText(), QStringLiteral("音乐已收藏."));
    QVERIFY(cloudFolderList);
    QCOMPARE(cloudFolderList->size(), 2);

    // The folders are known now: the next collect opens the menu at once.
    m_site.clearRequests();
    QTest::mouseClick(m_panel->collectButton(), Qt::LeftButton);
    // The answerer counts over the whole test, so 2 means one more menu. It is checked without
    // waiting, because known folders need no answer from the site first.
    QCOMPARE(answerer.count(), 2);
    QCOMPARE(m_site.requestCount(kFolders), 0);
    QVERIFY(m_site.waitForRequests(1, 5000, kAddToFolder));

    // A refusal shows the site's text; a failed request says it failed.
    m_site.setReply(kAddToFolder, actionReply("0", QStringLiteral("已经收藏过了")));
    popupNotifier->hide();
    // Calls the slot directly, which tests the answer without going through the menu again.
    m_panel->slot_AddCollect(MainLeftTopWidget::collectMapping(12, 3456));
    QTRY_COMPARE(toastText(), QStringLiteral("已经收藏过了"));
    // With an error status the body is not an answer to show, so the panel's own text is expected
    // instead of "gone".
    m_site.setReply(kAddToFolder, "gone", 500, "text/html");
    m_panel->slot_AddCollect(MainLeftTopWidget::collectMapping(12, 3456));
    QTRY_COMPARE(toastText(), QStringLiteral("音乐收藏失败."));
}

void TestPanel::collectAnswerAfterTheSongChanged()
{
    PlayListModel* list = playList(
        {songRow(3456, QStringLiteral("/songs/real.wav"), 0), songRow(3457, QStringLiteral("/b.wav"), 0)});
    signIn(QStringLiteral("dj"), QStringLiteral("0"));
    StandInSite::Route late;
    late.body = actionReply("1", QStringLiteral("ok"));
    late.delayMs = 400;
    // A late answer again gives time to change the song while the request is on its way.
    m_site.setRoute("*", kAddToFolder, late);
    popupNotifier->hide();
    m_panel->slot_AddCollect(MainLeftTopWidget::collectMapping(12, 3456));
    QVERIFY(m_site.waitForRequests(1, 5000, kAddToFolder));
    QCOMPARE(m_site.requests(kAddToFolder).first().rawQuery,
             QByteArray("HYname=dj&folderID=12&music_ID=3456"));
    QVERIFY(list->setCurrent(1)); // the next song is on before the answer comes
    // Still collecting here proves that the song was switched before the answer was handled. Only
    // then does the empty notice at the end say something.
    QVERIFY(m_panel->isCollecting());
    QTRY_VERIFY(!m_panel->isCollecting());
    QCOMPARE(toastText(), QString()); // nothing is shown for the new song
}

void TestPanel::collectWithoutFolders()
{
    playList({songRow(3456, QStringLiteral("/songs/real.wav"), 0)});
    signIn(QStringLiteral("dj"), QStringLiteral("0"));
    // A list that exists but is empty does not count as known folders: the click must ask the site
    // again. The list is handed over and not freed here.
    CloudCollection::instance()->replaceFolders(new QList<Entity_Folder*>); // loaded before, but empty
    m_site.setReply(kFolders, "<?xml version=\"1.0\" encoding=\"utf-8\"?><CATALOG></CATALOG>");
    ModalAnswerer answerer;
    QTest::mouseClick(m_panel->collectButton(), Qt::LeftButton);
    QVERIFY(m_site.waitForRequests(1, 5000, kFolders));
    QTRY_COMPARE(toastText(), QStringLiteral("获取收藏列表失败，请稍后再试。"));
    // An answer without folders must not open an empty menu.
    QCOMPARE(answerer.count(), 0);
    QVERIFY(cloudFolderList && cloudFolderList->isEmpty());
}

void TestPanel::commentShareAndDownloadOpenTheirDialogs()
{
    playList({songRow(3456, QStringLiteral("/songs/real.wav"), 0)});
    ModalAnswerer answerer;
    QTest::mouseClick(m_panel->commentButton(), Qt::LeftButton);
    // The panel keeps its pointer to the dialog after the answerer has closed it, so the dialog's
    // song and parent can still be checked.
    auto* comment = qobject_cast<Comment_Dialog*>(m_panel->lastCommentDialog());
    QVERIFY(comment);
    QCOMPARE(comment->musicId(), 3456);
    QCOMPARE(comment->parent(), m_panel);

    QTest::mouseClick(m_panel->shareButton(), Qt::LeftButton);
    auto* share = qobject_cast<Share_Dialog*>(m_panel->lastShareDialog());
    QVERIFY(share);
    QCOMPARE(share->musicId(), 3456);
    QCOMPARE(share->songName(), QStringLiteral("song 3456"));

    // Comment and share worked without a member; download needs one, or the sign-in dialog would
    // open in its place.
    signIn(QStringLiteral("dj"), QStringLiteral("0"));
    QTest::mouseClick(m_panel->downloadButton(), Qt::LeftButton);
    QVERIFY(qobject_cast<DownloadDialog*>(m_panel->lastDownloadDialog()));
    QTest::mouseClick(m_panel->eqButton(), Qt::LeftButton);
    QVERIFY(qobject_cast<EQ_Dialog*>(m_panel->lastEqDialog()));
    QCOMPARE(answerer.classes(),
             QStringList({QStringLiteral("Comment_Dialog"), QStringLiteral("Share_Dialog"),
                          QStringLiteral("DownloadDialog"), QStringLiteral("EQ_Dialog")}));
    // A second comment closes the first one's dialog.
    QPointer<QWidget> first = comment;
    QTest::mouseClick(m_panel->commentButton(), Qt::LeftButton);
    QTRY_VERIFY(!first);
    QVERIFY(m_panel->lastCommentDialog());
}

void TestPanel::downloadOfferedOnlyForASiteSong_data()
{
    // The whole rule is tabled with the download dialogs; here the button.
    QTest::addColumn<bool>("siteSong");
    QTest::newRow("a site song") << true;
    QTest::newRow("a local file") << false;
}

void TestPanel::downloadOfferedOnlyForASiteSong()
{
    QFETCH(bool, siteSong);
    PlayListItem* row =
        siteSong ? songRow(3456, QStringLiteral("/songs/real.wav"), 0) : songRow(0, m_localSong, 1);
    // Written as text over the 0 from songRow(), since seventeen digits do not fit into an int.
    if (!siteSong)
        row->insert(PlayListItem::MusicId, QStringLiteral("20261218015500000")); // a local file's key
    playList({row});
    signIn(QStringLiteral("dj"), QStringLiteral("0"));
    ModalAnswerer answerer;
    QTest::mouseClick(m_panel->downloadButton(), Qt::LeftButton);
    QCOMPARE(answerer.classes(), siteSong ? QStringList{QStringLiteral("DownloadDialog")} : QStringList());
    // A site song must lead to a request, which is waited for; for a local file no window may have
    // opened and no request may have been sent.
    if (siteSong)
        QTRY_VERIFY(m_site.requestCount("/download_loadSingle.asp") > 0);
    else
        QCOMPARE(m_site.requestCount("/download_loadSingle.asp"), 0);
}

void TestPanel::siteActionsOnlyForASiteSong_data()
{
    // Each site action of the panel and of the mini bar on the song that
    // plays, for a song of the site and for files of this computer (with the
    // 17-digit key of a stored file, and with a key short enough to pass for a
    // song number). A site song opens what the action opens and the site gets
    // its request; a local file gets the same clear message everywhere and
    // the site hears nothing. A site song whose row was taken out while it
    // plays ("删除歌曲": it plays on, and its list has no current row) is
    // still the song the actions are for.
    QTest::addColumn<QString>("twin");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("song");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("query"); // of the request to `path`; empty: none at all
    QTest::addColumn<QString>("told");
    const QString notOffered = QString::fromUtf8(SiteSong::kNotASiteSongText);
    struct Action {
        const char* twin;
        const char* name;
        QStringList opened;
        QByteArray path;
        QByteArray query;
        QString told;
    };
    // Nine actions, seven of the panel and two of the mini bar, each with what a site song must
    // lead to. The loop below makes four rows of each and three more are added by hand, 39 in all.
    const Action actions[] = {
        {"panel",
         "collect",
         {QStringLiteral("QMenu")},
         kAddToFolder,
         "HYname=dj&folderID=12&music_ID=3456",
         QStringLiteral("音乐已收藏.")},
        {"panel", "comment", {QStringLiteral("Comment_Dialog")}, kComment, "id=3456", QString()},
        {"panel", "share", {QStringLiteral("Share_Dialog")}, kShare, "id=3456&DJname=song%203456", QString()},
        {"panel", "vote up", {}, kVote, "id=3456&voteType=1", QStringLiteral("投票成功")},
        {"panel", "vote down", {}, kVote, "id=3456&voteType=0", QStringLiteral("投票成功")},
        {"panel", "listen", {}, kListen, "&id=3456", QString()},
        {"panel", "download", {QStringLiteral("DownloadDialog")}, kDownloadOffer, "id=3456", QString()},
        {"mini bar",
         "collect",
         {QStringLiteral("QMenu")},
         kAddToFolder,
         "HYname=dj&folderID=12&music_ID=3456",
         QStringLiteral("音乐已收藏.")},
        {"mini bar", "download", {QStringLiteral("DownloadDialog")}, kDownloadOffer, "id=3456", QString()},
    };
    for (const Action& a : actions) {
        const QString name = QStringLiteral("%1 %2, ").arg(QLatin1String(a.twin), QLatin1String(a.name));
        QTest::newRow(qPrintable(name + QStringLiteral("a site song")))
            << a.twin << a.name << "site" << true << a.opened << a.path << a.query << a.told;
        QTest::newRow(qPrintable(name + QStringLiteral("a site song whose row was taken out while it plays")))
            << a.twin << a.name << "site, row taken out" << true << a.opened << a.path << a.query << a.told;
        // A listen is reported silently; every other action says why nothing happens.
        const QString told = QLatin1String(a.name) == QLatin1String("listen") ? QString() : notOffered;
        // The local rows keep the path and leave the query empty. That tells
        // siteActionsOnlyForASiteSong() to expect no request and to check at the end that nothing
        // was sent.
        QTest::newRow(qPrintable(name + QStringLiteral("a local file")))
            << a.twin << a.name << "local" << true << QStringList() << a.path << QByteArray() << told;
        QTest::newRow(qPrintable(name + QStringLiteral("a local file with a short key")))
            << a.twin << a.name << "short key" << true << QStringList() << a.path << QByteArray() << told;
    }
    // Nothing to sign in for: a local file is not the site's whoever is signed in.
    QTest::newRow("panel collect, a local file, nobody signed in")
        << "panel"
        << "collect"
        << "local" << false << QStringList() << kAddToFolder << QByteArray() << notOffered;
    QTest::newRow("mini bar collect, a local file, nobody signed in")
        << "mini bar"
        << "collect"
        << "local" << false << QStringList() << kAddToFolder << QByteArray() << notOffered;
    QTest::newRow("panel collect, a site song, nobody signed in")
        << "panel"
        << "collect"
        << "site" << false << QStringList{QStringLiteral("SigninDialog")} << kAddToFolder << QByteArray()
        << QString();
}

void TestPanel::siteActionsOnlyForASiteSong()
{
    QFETCH(QString, twin);
    QFETCH(QString, action);
    QFETCH(QString, song);
    QFETCH(bool, signedIn);
    QFETCH(QStringList, opened);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, query);
    QFETCH(QString, told);

    const bool rowTakenOut = song == QLatin1String("site, row taken out");
    // The song whose row is taken out uses the one-minute file, because it must still be playing
    // when the action is carried out. The local rows start with number 0 and get their key below.
    PlayListItem* row = song == QLatin1String("site") ? songRow(3456, QStringLiteral("/songs/real.wav"), 0)
                        : rowTakenOut                 ? songRow(3456, QStringLiteral("/songs/long.wav"), 0)
                                                      : songRow(0, m_localSong, 1);
    if (song == QLatin1String("local"))
        row->insert(PlayListItem::MusicId, QStringLiteral("20261218015500000")); // a stored file's key
    else if (song == QLatin1String("short key"))
        row->insert(PlayListItem::MusicId, QStringLiteral("3456"));
    if (rowTakenOut) {
        // It plays, and its row leaves the list while it does; another row stays.
        PlayListModel* list = playList({row, songRow(61, m_localSong, 1)});
        QTest::mouseClick(m_panel->playButton(), Qt::LeftButton);
        QTRY_COMPARE(m_core->state(), Plumo::Playing);
        // Removing the playing row leaves the list without a current row, so an action that asked
        // the list for its song would find none. The core still has the song and its name.
        list->removeAt(0);
        QCOMPARE(list->currentItem(), nullptr);
        QCOMPARE(m_core->state(), Plumo::Playing);
        QCOMPARE(m_core->mname(), QStringLiteral("song 3456"));
        // Playing the song has already made requests of its own; the checks below are to see those
        // of the action alone.
        m_site.clearRequests();
    } else {
        playList({row});
    }
    if (signedIn)
        signIn(QStringLiteral("dj"), QStringLiteral("1"));
    // The folders are given in advance, so collect opens its menu without asking for them. For a
    // local file a request for folders would count as a failure at the end.
    auto* folders = new QList<Entity_Folder*>;
    for (const auto& f :
         {qMakePair(11, QStringLiteral("我的最爱")), qMakePair(12, QStringLiteral("Party"))}) {
        auto* folder = new Entity_Folder;
        folder->id = f.first;
        folder->folder_name = f.second;
        folders->append(folder);
    }
    CloudCollection::instance()->replaceFolders(folders);
    // Rows exist for 3456 and for 0, so a refused vote on a local file cannot be put down to
    // missing vote data. With the short key the number even equals the site song's, and only the
    // rest of the row tells them apart.
    storeVoteRow(3456, storeToday(), QStringLiteral("0"));
    storeVoteRow(0, storeToday(), QStringLiteral("0"));

    ModalAnswerer answerer(ModalAnswerer::choosingMenuEntry(QStringLiteral("Party")));
    // Built only for the rows that use it, after the song is set up, and kept to the end of the
    // test so that its request and its notice can finish.
    std::unique_ptr<MiniWidget> mini;
    if (twin == QLatin1String("mini bar")) {
        mini = std::make_unique<MiniWidget>(nullptr);
        QTest::mouseClick(action == QLatin1String("collect") ? mini->collectButton() : mini->downloadButton(),
                          Qt::LeftButton);
    } else if (action == QLatin1String("collect")) {
        QTest::mouseClick(m_panel->collectButton(), Qt::LeftButton);
    } else if (action == QLatin1String("comment")) {
        QTest::mouseClick(m_panel->commentButton(), Qt::LeftButton);
    } else if (action == QLatin1String("share")) {
        QTest::mouseClick(m_panel->shareButton(), Qt::LeftButton);
    } else if (action == QLatin1String("vote up")) {
        QTest::mouseClick(m_panel->dingButton(), Qt::LeftButton);
    } else if (action == QLatin1String("vote down")) {
        QTest::mouseClick(m_panel->caiButton(), Qt::LeftButton);
    } else if (action == QLatin1String("download")) {
        QTest::mouseClick(m_panel->downloadButton(), Qt::LeftButton);
    } else if (action == QLatin1String("listen")) {
        // A listen has no button. It is reported after enough time ticks, so the ticks are fed in
        // by hand instead of playing for that long.
        m_panel->setState(Plumo::Buffering);
        for (int i = 1; i <= MainLeftTopWidget::kListenReportTicks; ++i)
            m_panel->setTime(i * 100);
    }

    QTRY_COMPARE(answerer.classes(), opened);
    if (!query.isEmpty()) {
        QVERIFY(m_site.waitForRequests(1, 5000, path));
        QCOMPARE(m_site.requests(path).first().rawQuery, query);
    }
    if (!told.isEmpty())
        QTRY_COMPARE(toastText(), told);
    else
        QCOMPARE(toastText(), QString());
    // The rows that expect a request are done here. What follows is for those where the site must
    // hear nothing.
    if (!query.isEmpty())
        return;
    // Nothing was started (every request of the panel and of the collection
    // is done) and nothing reached the site.
    QTRY_VERIFY(!m_panel->isReportingListen() && !m_panel->isVoting() &&
                !CloudCollection::instance()->isBusy());
    // Looks at all seven paths, not just the action's own, so a request sent to another service by
    // mistake is found and named.
    for (const QByteArray& p : {kAddToFolder, kFolders, kComment, kShare, kVote, kListen, kDownloadOffer})
        QVERIFY2(m_site.requestCount(p) == 0, p.constData());
}

void TestPanel::listenReportAtThe480thTick()
{
    playList({songRow(3456, QStringLiteral("/songs/real.wav"), 0)});
    m_panel->setState(Plumo::Buffering);
    // Stops one short, at 479 ticks. The calls are counted, not the time they carry, which is why
    // handing in times quickly is enough.
    for (int i = 1; i < MainLeftTopWidget::kListenReportTicks; ++i)
        m_panel->setTime(i * 100);
    QVERIFY(!m_panel->isReportingListen());
    QVERIFY(!m_panel->listenReported());
    m_panel->setTime(48000); // the 480th
    // The report has to start within the call of the 480th tick, so there is no wait here.
    QVERIFY(m_panel->isReportingListen());
    QVERIFY(m_site.waitForRequests(1, 5000, kListen));
    QCOMPARE(m_site.requests(kListen).first().rawQuery, QByteArray("&id=3456"));
    QTRY_VERIFY(!m_panel->isReportingListen());
    // The count goes on, but the song has been reported; without that memory each further tick
    // could send another listen.
    m_panel->setTime(48100); // the 481st starts nothing
    QVERIFY(!m_panel->isReportingListen());
    QCOMPARE(m_panel->tickCount(), qint64(481));
    // A stop starts the count again.
    m_panel->setState(Plumo::Stopped);
    QCOMPARE(m_panel->tickCount(), qint64(0));
    for (int i = 1; i <= MainLeftTopWidget::kListenReportTicks; ++i)
        m_panel->setTime(i * 100);
    // The log was not cleared, so the second request makes two: after a stop the song may be
    // reported once more, and not more often.
    QVERIFY(m_site.waitForRequests(2, 5000, kListen));
    QCOMPARE(m_site.requestCount(kListen), 2);
}

void TestPanel::votePanelFollowsThePointer()
{
    playList({songRow(3456, QStringLiteral("/songs/real.wav"), 0)});
    QWidget* panel = m_panel->votePanel();
    QVERIFY(panel);
    // The events are sent directly to the button, so the real pointer does not matter, and
    // sendEvent() returns only after they have been handled.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(m_panel->dingButton(), &enter);
    QVERIFY(panel->isVisible());
    // The vote panel is placed in screen coordinates, 3 pixels left of the button's corner and 25
    // below it, so the button's position must be converted with mapToGlobal().
    QCOMPARE(panel->pos(), m_panel->dingButton()->mapToGlobal(QPoint(-3, 25)));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_panel->dingButton(), &leave);
    QVERIFY(!panel->isVisible());
    // Without a song it moves but does not show.
    playList({});
    // The other button is used on purpose: the position has to change to it even though the panel
    // stays hidden.
    QApplication::sendEvent(m_panel->caiButton(), &enter);
    QVERIFY(!panel->isVisible());
    QCOMPARE(panel->pos(), m_panel->caiButton()->mapToGlobal(QPoint(-3, 25)));
}

// ---- network check -------------------------------------------------------------------------

void TestPanel::networkNotice_data()
{
    // The host to look up decides between the two notices: a look-up that fails means a broken
    // network, one that succeeds points to the kind of network. Only the second notice offers the
    // older edition.
    QTest::addColumn<QString>("probeHost");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("offersOlderEdition");
    // The older edition's page as the site's configuration names it (empty: the
    // stand-in site's), and whether the button hands it to the browser.
    QTest::addColumn<QString>("olderEditionPage");
    QTest::addColumn<bool>("handedOver");
    const QString smallNetwork = QStringLiteral("您的网络可能是移动、铁通、校园网或小宽带运营商的网络，"
                                                "部分用户在这些网络上无法播放。推荐您使用旧版本的Plumo。");
    // The probe never leaves this computer: a literal address resolves without a
    // look-up; an empty name fails at once.
    QTest::newRow("network broken") << ""
                                    << "系统检测到您当前的网络有问题，请检查网络，然后再试。" << false
                                    << QString() << false;
    QTest::newRow("small network") << "127.0.0.1" << smallNetwork << true << QString() << true;
    // In this row and the three after it the notice still opens with its button, but the click
    // must hand nothing to the browser. The last address has a web scheme and still no host, so
    // the scheme alone does not decide.
    QTest::newRow("small network, a local file configured")
        << "127.0.0.1" << smallNetwork << true << "file:///etc/passwd" << false;
    QTest::newRow("small network, a local file named by host")
        << "127.0.0.1" << smallNetwork << true << "file://localhost/etc/passwd" << false;
    QTest::newRow("small network, a data page")
        << "127.0.0.1" << smallNetwork << true << "data:text/html,<p>x</p>" << false;
    QTest::newRow("small network, a web address without a host")
        << "127.0.0.1" << smallNetwork << true << "http:/etc/passwd" << false;
}

void TestPanel::networkNotice()
{
    QFETCH(QString, probeHost);
    QFETCH(QString, text);
    QFETCH(bool, offersOlderEdition);
    QFETCH(QString, olderEditionPage);
    QFETCH(bool, handedOver);
    if (olderEditionPage.isEmpty())
        olderEditionPage = m_site.baseUrl() + QStringLiteral("/oldversion.htm");
    // Both values are set for each row, so none works with the host or page of the row before it.
    setSiteConfigValue(QLatin1String(SiteConfigKey::ProbeHost), probeHost);
    setSiteConfigValue(QLatin1String(SiteConfigKey::OlderEditionUrl), olderEditionPage);
    // Every scheme a row names is caught: nothing reaches the system's opener.
    UrlCatcher catcher;
    // The wait before the check is shortened to keep the test quick; init() restores the normal
    // one.
    m_panel->networkTimer()->setInterval(300);
    QString shown;
    bool rechargeHidden = false;
    bool goldHidden = false;
    QString goldText;
    int goldWidth = 0;
    // All that is to be checked on the notice is copied out here, while it is open. QVERIFY cannot
    // be used inside, because it returns without a value and this function must return a bool; for
    // the same reason the picture is saved without render().
    ModalAnswerer answerer([&](QWidget* w) {
        auto* notice = qobject_cast<Alert_Dialog*>(w);
        if (!notice)
            return true;
        const QString dir = qEnvironmentVariable("PLUMO_PANEL_RENDER_DIR");
        if (!dir.isEmpty())
            notice->grab().save(QStringLiteral("%1/notice_%2.png")
                                    .arg(dir, QString::fromLatin1(QTest::currentDataTag())
                                                  .replace(QLatin1Char(' '), QLatin1Char('_'))));
        shown = notice->textLabel->text();
        rechargeHidden = notice->rechargeButton->isHidden();
        goldHidden = notice->goldButton->isHidden();
        goldText = notice->goldButton->text();
        // The click on the offer is made while the notice is open. False tells the answerer not to
        // close the window, since the click has already dealt with it.
        if (!goldHidden) {
            goldWidth = notice->goldButton->width();
            notice->goldButton->click();
            return false;
        }
        return true;
    });
    // Sent on the player's behalf: no song has to fail. From here the panel runs its own course of
    // waiting, probing and showing the notice.
    emit m_player->signal_problems();
    QTRY_COMPARE(answerer.count(), 1);
    QCOMPARE(shown, text);
    QVERIFY(rechargeHidden);
    QCOMPARE(goldHidden, !offersOlderEdition);
    QVERIFY(!m_panel->networkTimer()->isActive());
    QVERIFY(networkReachable); // set back once the broken-network notice is shown
    if (offersOlderEdition) {
        QVERIFY(!goldText.isEmpty());
        QCOMPARE(goldWidth, 200);
        // Compares the whole list of addresses, so a second opening would fail just as a missing
        // one does.
        QCOMPARE(catcher.opened, handedOver ? QList<QUrl>{QUrl(olderEditionPage)} : QList<QUrl>());
    } else {
        QVERIFY(catcher.opened.isEmpty());
    }
}

void TestPanel::networkNoticeAfterTwoProblems()
{
    setSiteConfigValue(QLatin1String(SiteConfigKey::ProbeHost), QStringLiteral("127.0.0.1"));
    m_panel->networkTimer()->setInterval(1000);
    ModalAnswerer answerer;
    emit m_player->signal_problems();
    QVERIFY(m_panel->networkTimer()->isActive());
    // Lets more than 200 of the 1000 ms go by. Only then does a remaining time above 800 after the
    // second problem prove that the wait started anew and did not just go on.
    QTRY_VERIFY(m_panel->networkTimer()->remainingTime() < 800);
    emit m_player->signal_problems(); // the second problem starts the wait again
    QVERIFY(m_panel->networkTimer()->remainingTime() > 800);
    QTRY_COMPARE(answerer.count(), 1);
    QCOMPARE(answerer.classes(), QStringList{QStringLiteral("Alert_Dialog")});
    QVERIFY(!m_panel->networkTimer()->isActive()); // no second notice can follow
}

void TestPanel::networkNoticeCancelledByANewPlay()
{
    setSiteConfigValue(QLatin1String(SiteConfigKey::ProbeHost), QStringLiteral("127.0.0.1"));
    // The normal delay is left in place, so the check is still pending when the new song is asked
    // for.
    emit m_player->signal_problems();
    QVERIFY(m_panel->networkTimer()->isActive());
    playList({songRow(13, m_localSong, 1)});
    m_player->play(); // a song starts being resolved within the wait
    // Checked at once after play(): the check must be called off when a song is asked for, not
    // only when it is heard.
    QVERIFY(!m_panel->networkTimer()->isActive());
    QTRY_COMPARE(m_core->state(), Plumo::Playing);
}

// ---- a real song from the site ----------------------------------------------------------------

void TestPanel::playsARealSongFromTheSite()
{
    // Goes the whole way for a site song: address from the play-path service, file from the media
    // server, then playing, pausing, seeking and stopping.
    playList({songRow(42, QStringLiteral("/songs/real.wav"), 0)});
    QTest::mouseClick(m_panel->playButton(), Qt::LeftButton);
    QVERIFY(m_panel->spinner()->isVisible());
    QVERIFY(m_site.waitForRequests(1, 5000, kPlayPath));
    QTRY_COMPARE(m_core->state(), Plumo::Playing);
    QVERIFY(!m_panel->spinner()->isVisible());
    QCOMPARE(m_panel->playButton()->picName(), QStringLiteral(":/sysButton/player_pause"));
    QVERIFY(qAbs(m_panel->positionSlider()->maximum() - 3000) < 100);
    QCOMPARE(m_panel->titleScroller()->m_titleText, QStringLiteral("song 42"));
    // The whole file comes in: its size is known and everything may be sought.
    QTRY_VERIFY(m_panel->fileSize() > 0);
    QTRY_COMPARE(m_panel->downloadedBytes(), m_panel->fileSize());
    QVERIFY(!m_panel->downloadBar()->isVisible());
    render(QStringLiteral("site_song"));

    // Pauses and resumes with the same button. The core must come back to Playing, and the seek
    // below is made on the resumed song.
    QTest::mouseClick(m_panel->playButton(), Qt::LeftButton);
    QTRY_COMPARE(m_core->state(), Plumo::Paused);
    QCOMPARE(m_panel->playButton()->picName(), QStringLiteral(":/sysButton/player_play"));
    QTest::mouseClick(m_panel->playButton(), Qt::LeftButton);
    QTRY_COMPARE(m_core->state(), Plumo::Playing);

    QSignalSpy elapsed(m_core, &SoundCore::elapsedChanged);
    // Allowed because the whole file was fetched above; with only part of it, the bound that
    // seekBound() tables could refuse 2000 of 3000 ms.
    m_panel->positionSlider()->setValue(2000);
    QVERIFY(!elapsed.isEmpty());
    QCOMPARE(elapsed.first().first().toLongLong(), qint64(2000));
    // The slider works in milliseconds and the display in seconds, so 2000 must appear as 2 or
    // more once the next time report has come in.
    QTRY_VERIFY(m_panel->timeDisplay()->time() >= 2);
    render(QStringLiteral("site_song_sought"));
    m_player->stop();
    QTRY_COMPARE(m_core->state(), Plumo::Stopped);
    QCOMPARE(m_panel->positionSlider()->maximum(), 0);
    QCOMPARE(m_panel->playButton()->picName(), QStringLiteral(":/sysButton/player_play"));
}

// Makes the main function with a QApplication, which widgets need. The class with Q_OBJECT sits in
// this source file and not in a header, so its moc output has to be included below.
QTEST_MAIN(TestPanel)
#include "test_panel.moc"
