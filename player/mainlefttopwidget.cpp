/*
 * Drives the play controls of the current song and the site actions offered for it. The core's
 * signals arrive in setState(), setTime() and the download slots, which keep a tick count and the
 * bytes fetched; the user's seeks are checked against those bytes before they reach the core.
 * Votes and collection requests are answered later, so their answers carry a song id that is
 * compared with the song then playing. The globals currentSetting, currentUser and popupNotifier
 * may be null and are tested before use. Dialogs are kept in QPointers, and retire() closes an old
 * one before its successor opens.
 */
#include "mainlefttopwidget.h"

#include "alert_dialog.h"
#include "ancestor.h"
#include "cloudfoldermenu.h"
#include "comment_dialog.h"
#include "desktopcentre.h"
#include "dingcai_dialog.h"
#include "download_dialog.h"
#include "downloadrules.h"
#include "entity_result.h"
#include "entity_setting.h"
#include "entity_user.h"
#include "eq_dialog.h"
#include "globals.h"
#include "localdatabase.h"
#include "mainvisual.h"
#include "mainwidget.h"
#include "mediaplayer.h"
#include "parser_collect_action.h"
#include "playlistitem.h"
#include "playlistmanager.h"
#include "playlistmodel.h"
#include "popupwidget.h"
#include "pushbutton.h"
#include "qprogressindicator.h"
#include "share_dialog.h"
#include "signindialog.h"
#include "siteaddress.h"
#include "siteconfig.h"
#include "sitesong.h"
#include "sitewebpage.h"
#include "sliderjump.h"
#include "soundcore.h"
#include "textscroller.h"
#include "timeindicator.h"
#include "utilities.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QProgressBar>
#include <QSlider>
#include <QTimer>
#include <QUrl>

#include <memory>

// Debug output of this panel can be switched on or off under the name plumo.panel in Qt's logging
// rules.
Q_LOGGING_CATEGORY(lcPanel, "plumo.panel")

bool networkReachable = true;

namespace
{

// Name of the dynamic property on the mute button that holds "voice" or "mute". Releasing the
// position slider and clicking the button read the state from there, so it is known even without
// currentSetting.
const char* const kVolumeProperty = "volumn";
const char* const kVoice = "voice";
const char* const kMute = "mute";
const char* const kDefaultProbeHost = "www.example.com";

const char* const kVoteBarStyle = "QProgressBar { border: 1px solid #bcbcc4; background-color: transparent;}"
                                  "QProgressBar::chunk {  background-color: #4e6c7e; }";
const char* const kDownloadBarStyle = "QProgressBar {  border: 0px solid grey;background-color:transparent;}"
                                      "QProgressBar::chunk {  background-color: #606060; }";
// The handles are background pictures, not "image:": an image property makes
// Qt look up the type of the suffix-less picture in the MIME database.
const char* const kPositionSliderStyle =
    "QSlider::groove:horizontal { border-image: url(:/sysButton/posbar2); height: 5px; margin: 0 2px; }"
    "QSlider::sub-page:horizontal { border-image: url(:/sysButton/posbar2_add); height: 5px; margin: 0 2px; }"
    "QSlider::handle:horizontal { background-image: url(:/sysButton/posbar2_block); background-position: "
    "center;"
    " background-repeat: no-repeat; width: 15px; margin: -5px -2px; }"
    "QSlider::handle:horizontal:hover { background-image: url(:/sysButton/posbar2_block_pressed); }"
    "QSlider::sub-page:horizontal:disabled { background: #9a9a9a; border-image: none; border-radius: 2px; }"
    "QSlider::handle:horizontal:disabled { background-image: none; background: #b0b0b0; border-radius: 5px;"
    " width: 10px; margin: -3px 0; }";
// The negative margins let the handle reach beyond the 5 pixel groove, and the groove's own 2
// pixel margin leaves it room at the ends.
const char* const kVolumeSliderStyle =
    "QSlider::groove:vertical { border-image: url(:/sysButton/volumnslider); width: 5px; margin: 2px 0; }"
    "QSlider::handle:vertical { background-image: url(:/sysButton/volumnslider_block); background-position: "
    "center;"
    " background-repeat: no-repeat; height: 13px; margin: -2px -4px; }";

// Text that is not a whole decimal number counts as 0: "37" gives 37, while "" and "12a" give 0.
// Vote counts and music ids that come as text pass through here.
int toInt(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

// Fetches the short reply of a site operation (on a pool thread); null on failure.
QSharedPointer<Entity_Result> fetchResult(const QString& address)
{
    // The reader lives in this one call, so requests running at the same time do not share it. The
    // shared pointer takes over the reply and carries it to the answering code.
    parser_collect_action reader;
    return QSharedPointer<Entity_Result>(reader.get(address));
}

QString today()
{
    // The form has to match the store's update_date text, because canVote() compares the two as
    // strings; month and day are padded with zeros.
    return storeToday().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// ---- construction ------------------------------------------------------------

MainLeftTopWidget::MainLeftTopWidget(QWidget* parent) : PixmapWidget(parent)
{
    m_spinner = new QProgressIndicator(this);
    m_votePanel = new Dingcai_Dialog(this);
    m_votePanel->hide();
    m_player = MediaPlayer::instance();
    // Without a player the panel still builds; it then gets no news of starts and problems, and
    // replayAtNewQuality() does nothing.
    if (m_player) {
        connect(m_player, &MediaPlayer::buffering, this, &MainLeftTopWidget::buffering);
        connect(m_player, &MediaPlayer::signal_problems, this, &MainLeftTopWidget::slot_problems);
        connect(m_player, &MediaPlayer::signal_playMusic, this, &MainLeftTopWidget::slot_playMusic);
        connect(m_player, &MediaPlayer::startAbandoned, this, &MainLeftTopWidget::endWaiting);
    }

    m_timeDisplay = new TimeIndicator(this);
    m_titleScroller = new TextScroller(QStringLiteral("#7fbcbd"), this);

    // The spectrum is always there; it draws only while it is visible and
    // something plays.
    m_spectrum = new MainVisual(this);
    m_spectrum->setFixedSize(300, 50);
    // The string has the form Qt's SLOT() macro produces: the digit 1 followed by the slot's
    // signature.
    Visual::initialize(this, nullptr, "1updateActions()");
    Visual::add(m_spectrum);
    m_spectrum->move(30, 25);

    m_timeDisplay->display(0);
    m_titleScroller->setFixedSize(300, 25);
    m_timeDisplay->setFixedSize(300, 45);
    m_timeDisplay->move(13, 5);
    m_titleScroller->move(30, 40);
    m_spinner->setFixedSize(15, 15);
    m_spinner->move(15, 40);
    m_spinner->hide();
    m_spinner->stopAnimation();

    m_core = SoundCore::instance();

    // Needs m_core for the starting volume, and makes the buttons that the event filters and
    // buildLayout() use below.
    buildButtons();

    m_dingBar = new QProgressBar;
    m_caiBar = new QProgressBar;
    for (QProgressBar* bar : {m_dingBar, m_caiBar}) {
        bar->setOrientation(Qt::Vertical);
        bar->setMaximumWidth(10);
        bar->setMaximumHeight(60);
        bar->setTextVisible(false);
        bar->setStyleSheet(QLatin1String(kVoteBarStyle));
    }
    // Hovering over either vote button reaches eventFilter(), which shows and hides the vote
    // panel.
    m_bntDing->installEventFilter(this);
    m_bntCai->installEventFilter(this);
    m_bntDing->setMouseTracking(true);
    m_bntCai->setMouseTracking(true);
    m_bntDing->setObjectName(QStringLiteral("bntDing"));
    m_bntCai->setObjectName(QStringLiteral("bntCai"));

    m_positionSlider = new QSlider(Qt::Horizontal);
    m_positionSlider->setFixedSize(310, 15);
    m_positionSlider->setStyleSheet(QLatin1String(kPositionSliderStyle));
    // A click on the groove seeks to the time clicked (within what has been
    // fetched), not one page toward it.
    jumpToClickedPoint(m_positionSlider);
    // valueChanged is what seeks, during a drag as well; press and release just silence the core
    // and give it its volume back.
    connect(m_positionSlider, &QSlider::valueChanged, this, &MainLeftTopWidget::updatePosition);
    connect(m_positionSlider, &QSlider::sliderReleased, this, &MainLeftTopWidget::slot_SliderReleased);
    connect(m_positionSlider, &QSlider::sliderPressed, this, &MainLeftTopWidget::slot_SliderPressed);

    m_volumeSlider = new QSlider(Qt::Vertical);
    m_volumeSlider->setMaximumWidth(17);
    m_volumeSlider->setMaximumHeight(75);
    // The range goes first, because a QSlider starts with a maximum of 99 and would clamp a volume
    // of 100. The signal is connected after the value is set, so building the panel writes nothing
    // to the settings.
    m_volumeSlider->setRange(0, 100);
    m_volumeSlider->setValue(currentSetting ? currentSetting->voice_volumn : 100);
    m_volumeSlider->setStyleSheet(QLatin1String(kVolumeSliderStyle));
    connect(m_volumeSlider, &QSlider::valueChanged, this, &MainLeftTopWidget::prgbarVolumn_ValueChanged);

    // Takes in the buttons, bars and sliders made above and makes the panel their parent; time,
    // title and spectrum keep their fixed places outside the layout.
    buildLayout();

    m_timeColon = new QLabel(this);
    const QPixmap colon(QStringLiteral(":/sysButton/timecomer"));
    m_timeColon->setPixmap(colon);
    m_timeColon->setFixedSize(colon.size());
    m_timeColon->move(170, 15);

    // The fixed size comes before the palette, since the background picture is scaled to size().
    setFixedSize(kPanelWidth, kPanelHeight);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setBrush(QPalette::Window,
                     QBrush(QPixmap(QStringLiteral(":/sysButton/left_widget_top1"))
                                .scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    setPalette(palette);

    connectCore();

    m_downloadBar = new QProgressBar(this);
    m_downloadBar->setOrientation(Qt::Horizontal);
    m_downloadBar->setTextVisible(false);
    m_downloadBar->setFixedSize(300, 1);
    m_downloadBar->setRange(0, 100);
    // Starts full and hidden; slot_getFileSize() shows it and gives it a maximum that fits the
    // file.
    m_downloadBar->setValue(100);
    m_downloadBar->move(25, 65);
    m_downloadBar->hide();
    m_downloadBar->setStyleSheet(QLatin1String(kDownloadBarStyle));

    // One notice for a run of problems: a further report starts the delay again, a new song stops
    // it, and slot_quit() runs when it is left to expire.
    m_networkTimer = new QTimer(this);
    m_networkTimer->setInterval(kNetworkNoticeDelayMs);
    m_networkTimer->setSingleShot(true);
    connect(m_networkTimer, &QTimer::timeout, this, &MainLeftTopWidget::slot_quit);

    // The cloud collection is shared with other requesters, so the two slots pick out the answers
    // to what this panel asked for.
    CloudCollection* cloud = CloudCollection::instance();
    connect(cloud, &CloudCollection::foldersAnswered, this, &MainLeftTopWidget::cloudFoldersAnswered);
    connect(cloud, &CloudCollection::answered, this, &MainLeftTopWidget::cloudAnswered);
}

MainLeftTopWidget::~MainLeftTopWidget()
{
    // Answers still outstanding are dropped with their calls.
    m_voteCall.cancel();
    m_listenCall.cancel();
}

void MainLeftTopWidget::buildButtons()
{
    // An entry holds the address of a member pointer, so one loop can create the button and store
    // it in its member. A null picture means the look comes later: showPlayMode() sets the play
    // mode button and setMuteLook() the mute button.
    struct Entry {
        PushButton** button;
        const char* picture;
        const char* toolTip;
    };
    const Entry entries[] = {
        {&m_bntComment, ":/sysButton/player_comment", nullptr},
        {&m_bntShare, ":/sysButton/player_share", nullptr},
        {&m_bntLowMusic, ":/sysButton/player_low", nullptr},
        {&m_bntHighMusic, ":/sysButton/player_hq", nullptr},
        {&m_bntCollect, ":/sysButton/player_collect", nullptr},
        {&m_bntDownload, ":/sysButton/player_download", nullptr},
        {&m_bntPrevious, ":/sysButton/player_previous", "上一首"},
        {&m_bntPlay, ":/sysButton/player_play", "播放"},
        {&m_bntNext, ":/sysButton/player_next", "下一首"},
        {&m_bntEQ, ":/sysButton/player_eq", "均衡器"},
        {&m_bntPlaySequence, nullptr, nullptr},
        {&m_bntNoVolumn, nullptr, "静音"},
        {&m_bntDing, ":/sysButton/player_ding", nullptr},
        {&m_bntCai, ":/sysButton/player_cai", nullptr},
    };
    for (const Entry& s : entries) {
        *s.button = new PushButton;
        if (s.picture)
            (*s.button)->setPicName(QLatin1String(s.picture));
        if (s.toolTip)
            (*s.button)->setToolTip(QString::fromUtf8(s.toolTip));
    }
    connect(m_bntComment, &QPushButton::clicked, this, &MainLeftTopWidget::bntComment_Click);
    connect(m_bntShare, &QPushButton::clicked, this, &MainLeftTopWidget::bntShare_Click);
    connect(m_bntLowMusic, &QPushButton::clicked, this, &MainLeftTopWidget::bntLowMusic_Click);
    connect(m_bntHighMusic, &QPushButton::clicked, this, &MainLeftTopWidget::bntHighMusic_Click);
    connect(m_bntCollect, &QPushButton::clicked, this, &MainLeftTopWidget::bntCollect_Click);
    connect(m_bntDownload, &QPushButton::clicked, this, &MainLeftTopWidget::bntDownload_Click);
    connect(m_bntPrevious, &QPushButton::clicked, this, &MainLeftTopWidget::previousRequested);
    connect(m_bntPlay, &QPushButton::clicked, this, &MainLeftTopWidget::playRequested);
    connect(m_bntNext, &QPushButton::clicked, this, &MainLeftTopWidget::nextRequested);
    connect(m_bntEQ, &QPushButton::clicked, this, &MainLeftTopWidget::bntEQ_Click);
    connect(m_bntPlaySequence, &QPushButton::clicked, this, &MainLeftTopWidget::bntPlaySequence_Click);
    connect(m_bntNoVolumn, &QPushButton::clicked, this, &MainLeftTopWidget::bntNoVolumn_Click);
    connect(m_bntDing, &QPushButton::clicked, this, &MainLeftTopWidget::bntDing_Click);
    connect(m_bntCai, &QPushButton::clicked, this, &MainLeftTopWidget::bntCai_Click);

    showPlayMode();

    // The setting reads the other way round: mute 0 means silent and 1 means sounding. A muted
    // start gives the core volume 0, while voice_volumn keeps the level to return to. Without
    // settings the player starts at 100 and not muted.
    const bool muted = currentSetting && currentSetting->mute == 0;
    const int volume = currentSetting ? currentSetting->voice_volumn : 100;
    if (m_core) {
        if (muted)
            m_core->setVolume(0, 0);
        else
            m_core->setVolume(volume, volume);
    }
    setMuteLook(muted);
}

void MainLeftTopWidget::buildLayout()
{
    auto* mainLayout = new QVBoxLayout(this);
    mainLayout->setContentsMargins(0, 0, 0, 0);

    // Row 1: the position slider under the time and title.
    auto* row1 = new QVBoxLayout;
    row1->setContentsMargins(23, 0, 0, 0);
    // The 71 pixels (35 + 33 + 3) leave room for the time, title and spectrum, which are
    // positioned by hand above the slider.
    row1->addSpacing(35);
    row1->addSpacing(33);
    row1->addSpacing(3);
    row1->addWidget(m_positionSlider, 0, Qt::AlignTop);

    // Row 2: comment and share, the two qualities, collect and download.
    auto* row2 = new QHBoxLayout;
    row2->setContentsMargins(0, 5, 0, 0);
    auto* leftActions = new QHBoxLayout;
    leftActions->setContentsMargins(5, 20, 0, 0);
    leftActions->addWidget(m_bntComment, 0, Qt::AlignBottom);
    leftActions->addWidget(m_bntShare, 0, Qt::AlignBottom);
    leftActions->addStretch();
    row2->addLayout(leftActions);
    row2->addWidget(m_bntLowMusic, 0, Qt::AlignTop);
    row2->addWidget(m_bntHighMusic, 0, Qt::AlignTop);
    auto* rightActions = new QHBoxLayout;
    rightActions->setContentsMargins(0, 20, 5, 0);
    rightActions->addStretch();
    rightActions->addWidget(m_bntCollect, 0, Qt::AlignBottom);
    rightActions->addWidget(m_bntDownload, 0, Qt::AlignBottom);
    row2->addLayout(rightActions);

    // Row 3: the vote columns, the transport, volume and mute.
    auto* row3 = new QHBoxLayout;
    row3->setContentsMargins(0, 0, 0, 0);
    // The stretch on top pushes bar and button down in the column.
    auto voteColumn = [](QProgressBar* bar, PushButton* button) {
        auto* column = new QVBoxLayout;
        column->addStretch();
        column->addWidget(bar, 0, Qt::AlignHCenter);
        column->addWidget(button, 0, Qt::AlignTop);
        return column;
    };
    row3->addLayout(voteColumn(m_dingBar, m_bntDing));
    row3->addLayout(voteColumn(m_caiBar, m_bntCai));
    row3->addSpacing(10);
    auto* transport = new QHBoxLayout;
    transport->addWidget(m_bntPrevious);
    transport->addSpacing(25);
    transport->addWidget(m_bntPlay);
    transport->addSpacing(25);
    transport->addWidget(m_bntNext);
    auto* tools = new QHBoxLayout;
    tools->addWidget(m_bntEQ);
    tools->addSpacing(55);
    tools->addWidget(m_bntPlaySequence);
    auto* centre = new QVBoxLayout;
    centre->addLayout(transport);
    centre->addLayout(tools);
    centre->addStretch();
    row3->addLayout(centre);
    auto* volume = new QHBoxLayout;
    volume->setContentsMargins(0, 0, 0, 10);
    volume->addWidget(m_bntNoVolumn, 0, Qt::AlignBottom);
    volume->addWidget(m_volumeSlider, 0, Qt::AlignBottom);
    row3->addLayout(volume);
    row3->addStretch();

    mainLayout->addLayout(row1);
    mainLayout->addLayout(row2);
    mainLayout->addLayout(row3);
}

void MainLeftTopWidget::connectCore()
{
    if (!m_core)
        return;
    // From here on the core's news moves the controls. signal_paused_replay asks for play the same
    // way the play button does, through playRequested.
    connect(m_core, &SoundCore::elapsedChanged, this, &MainLeftTopWidget::setTime);
    connect(m_core, &SoundCore::stateChanged, this, &MainLeftTopWidget::setState);
    connect(m_core, &SoundCore::metaDataChanged, this, &MainLeftTopWidget::processMetaData);
    connect(m_core, &SoundCore::signal_getFileSize, this, &MainLeftTopWidget::slot_getFileSize);
    connect(m_core, &SoundCore::signal_downloadedFileSize, this, &MainLeftTopWidget::slot_downloadedFileSize);
    connect(m_core, &SoundCore::signal_downloadFinished, this, &MainLeftTopWidget::slot_downloadFinished);
    connect(m_core, &SoundCore::signal_paused_replay, this, &MainLeftTopWidget::playRequested);
}

QWidget* MainLeftTopWidget::votePanel() const
{
    return m_votePanel;
}

Alert_Dialog* MainLeftTopWidget::lastNotice() const
{
    return m_notice;
}

SigninDialog* MainLeftTopWidget::lastSigninDialog() const
{
    return m_signinDialog;
}

// ---- decisions -------------------------------------------------------------------

qint64 MainLeftTopWidget::playTimeSeconds(const QString& text)
{
    // With three parts they are hours, minutes and seconds: "1:02:03" gives 3600 + 120 + 3 = 3723,
    // "4:05" gives 245 and "50" gives 50. Empty parts are skipped, a part that is no number counts
    // as 0, and parts after the third are ignored.
    const QStringList parts = text.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    QList<qint64> n;
    for (const QString& part : parts) {
        bool ok = false;
        const qint64 value = part.trimmed().toLongLong(&ok);
        n << (ok ? value : 0);
    }
    switch (n.size()) {
    case 0:
        return 0;
    case 1:
        return n[0];
    case 2:
        return n[0] * 60 + n[1];
    default:
        return n[0] * 3600 + n[1] * 60 + n[2];
    }
}

// Tells whether a position lies within the part already fetched. The file is taken to be spread
// evenly over the time: with 4,000,000 bytes for 240,000 ms, position 60,000 needs 1,000,000 bytes
// and is allowed when 1,500,000 are here, while position 120,000 needs 2,000,000 and is refused.
bool MainLeftTopWidget::seekAllowed(qint64 position, qint64 maximum, qint64 fileSize, qint64 downloaded,
                                    bool localFile)
{
    if (localFile)
        return true;
    if (fileSize <= 0 || downloaded <= 0)
        return false; // nothing of the song is known to be here yet
    if (downloaded >= fileSize)
        return true; // fetched completely
    if (maximum <= 0)
        return false; // no length to place the position in the file
    // The product is formed in 64 bits, as milliseconds times bytes soon exceed 32. Dividing first
    // would round the share of the song down to 0.
    const qint64 bound = position * fileSize / maximum;
    return downloaded >= bound;
}

QString MainLeftTopWidget::collectMapping(int folderId, int musicId)
{
    return CloudCollection::choice(folderId, musicId);
}

// The picture numbers do not follow the mode numbers: mode 2 uses player_circle3 and mode 3
// player_circle2. An unknown mode gives an empty string, which showPlayMode() replaces by the
// picture of mode 1.
QString MainLeftTopWidget::playModePicture(int playMode)
{
    switch (playMode) {
    case 1:
        return QStringLiteral(":/sysButton/player_circle");
    case 2:
        return QStringLiteral(":/sysButton/player_circle3");
    case 3:
        return QStringLiteral(":/sysButton/player_circle2");
    default:
        return QString();
    }
}

// Serves both the tool tip and the toast after a click. An unknown mode gives an empty text, and
// updatePlayModeToolTip() then leaves the tool tip as it is.
QString MainLeftTopWidget::playModeText(int playMode)
{
    switch (playMode) {
    case 1:
        return QStringLiteral("播放模式：顺序播放");
    case 2:
        return QStringLiteral("播放模式：随机播放");
    case 3:
        return QStringLiteral("播放模式：单曲循环");
    default:
        return QString();
    }
}

// ---- helpers ---------------------------------------------------------------------

const PlayListItem* MainLeftTopWidget::currentItem() const
{
    return MediaPlayer::currentSong();
}

// reportListen() takes an id of 0 or less to mean that there is no song of the site.
int MainLeftTopWidget::currentMusicId() const
{
    return SiteSong::musicId(currentItem());
}

// Tests and tells at once: when the song is not offered, the toast is shown here and the caller
// just returns. False does not promise that a song is there, so code that needs the item tests
// currentItem() as well.
bool MainLeftTopWidget::refusesCurrentSong() const
{
    if (SiteSong::offer(currentItem()) != SiteSong::Offer::NotOffered)
        return false;
    if (popupNotifier)
        popupNotifier->showToast(QString::fromUtf8(SiteSong::kNotASiteSongText));
    return true;
}

// An account object alone is not enough; it needs a name. True also guarantees that currentUser is
// not null, which bntHighMusic_Click() relies on.
bool MainLeftTopWidget::isSignedIn() const
{
    return currentUser && !currentUser->HYname.isEmpty();
}

bool MainLeftTopWidget::isLocalPlayback() const
{
    // A site song is fetched while it plays; anything else is a file here.
    return !m_core || m_core->cacheFile().isEmpty();
}

// Null when no ancestor is a main window; the callers test for that and leave out the connections
// or calls to the window.
MainWidget* MainLeftTopWidget::mainWindow() const
{
    return ancestorOf<MainWidget>(this);
}

// ---- the core and the media player ----------------------------------------------

void MainLeftTopWidget::setState(Plumo::State state)
{
    if (m_core && m_core->mtype() == 1)
        m_downloadBar->hide();
    switch (state) {
    case Plumo::Playing: {
        m_spinner->hide();
        m_spinner->stopAnimation();
        // The two quality buttons show opposite states, taken from current_music_type when playing
        // starts; missing settings count as low quality.
        const bool high = currentSetting && currentSetting->current_music_type == QLatin1String("320k");
        m_bntHighMusic->setSelected(high);
        m_bntLowMusic->setSelected(!high);
        m_bntPlay->setPicName(QStringLiteral(":/sysButton/player_pause"));
        m_timeDisplay->setNeedToShowTime(true);
        // A length of 0 from the core makes setDuration() fall back on the play time text.
        setDuration(m_core ? m_core->totalTime() : 0);
        if (const PlayListItem* item = currentItem()) {
            const int ding = toInt(item->value(PlayListItem::Ding));
            const int cai = toInt(item->value(PlayListItem::Cai));
            // Without votes the maximum becomes 100, because a QProgressBar with the range 0 to 0
            // shows a busy animation instead of an empty bar.
            if (ding + cai == 0) {
                m_dingBar->setMaximum(100);
                m_dingBar->setValue(0);
                m_caiBar->setMaximum(100);
                m_caiBar->setValue(0);
            } else {
                // Both bars run to the sum: Ding 30 and Cai 10 give a maximum of 40, one bar three
                // quarters full and the other one quarter. The maximum goes first, since
                // QProgressBar ignores a value outside its range.
                m_dingBar->setMaximum(ding + cai);
                m_dingBar->setValue(ding);
                m_caiBar->setMaximum(ding + cai);
                m_caiBar->setValue(cai);
            }
        }
        break;
    }
    // The tick count and the slider are left alone, so playing on after a pause continues the same
    // listen at the same place.
    case Plumo::Paused:
        m_spinner->hide();
        m_spinner->stopAnimation();
        m_bntPlay->setPicName(QStringLiteral(":/sysButton/player_play"));
        break;
    case Plumo::Stopped:
        m_spinner->hide();
        m_spinner->stopAnimation();
        // The next play counts as a new listen from zero.
        m_tickCount = 0;
        m_listenReported = false;
        m_bntPlay->setPicName(QStringLiteral(":/sysButton/player_play"));
        m_timeDisplay->setNeedToShowTime(false);
        m_positionSlider->setValue(0);
        m_positionSlider->setMaximum(0);
        break;
    case Plumo::Buffering:
        // A new play or a site song waiting for data: what was known of the
        // fetched file comes again with the next progress report.
        m_downloadedBytes = 0;
        m_fileSize = 0;
        m_tickCount = 0;
        m_listenReported = false;
        m_spinner->show();
        m_spinner->startAnimation();
        break;
    case Plumo::NormalError:
        if (popupNotifier)
            popupNotifier->showToast(QStringLiteral("本地文件不存在，无法播放：\r\n %0")
                                         .arg(m_core ? m_core->mErrorName() : QString()));
        break;
    default:
        break;
    }
}

// Takes the core's progress in milliseconds: 83,500 puts the slider at 83500 and shows 83 seconds.
// The number of these reports also measures how long the song has been heard.
void MainLeftTopWidget::setTime(qint64 t)
{
    ++m_tickCount;
    // The flag is set before the report goes out, so the count can go on without sending another
    // one; stopping or buffering resets both.
    if (m_tickCount >= kListenReportTicks && !m_listenReported) {
        m_listenReported = true;
        reportListen();
    }
    {
        const QSignalBlocker blocker(m_positionSlider); // the core's own progress never seeks
        m_positionSlider->setValue(static_cast<int>(t));
    }
    m_timeDisplay->display(static_cast<int>(t / 1000));
}

void MainLeftTopWidget::setDuration(qint64 d)
{
    // A new maximum may move the value; that is no seek of the user's.
    const QSignalBlocker blocker(m_positionSlider);
    // Slider positions are milliseconds, the display takes seconds. When the core knows no length,
    // the play time text serves the slider: "4:05" gives 245 seconds and a maximum of 245000,
    // while the display is told 0.
    if (d != 0) {
        m_positionSlider->setMaximum(static_cast<int>(d));
        m_timeDisplay->setSongDuration(static_cast<int>(d / 1000));
    } else {
        const qint64 seconds = playTimeSeconds(m_core ? m_core->mplaytime() : QString());
        m_positionSlider->setMaximum(static_cast<int>(seconds * 1000));
        m_timeDisplay->setSongDuration(0);
    }
}

void MainLeftTopWidget::processMetaData()
{
    // Metadata that arrives while a song plays ends the waiting; in other states the spinner keeps
    // what setState() gave it.
    if (m_core && m_core->state() == Plumo::Playing) {
        m_spinner->hide();
        m_spinner->stopAnimation();
    }
}

void MainLeftTopWidget::processState(Plumo::State state)
{
    // Sets just the spinner and leaves the counters, buttons and sliders, which setState()
    // handles, as they are.
    switch (state) {
    case Plumo::Playing:
    case Plumo::Paused:
    case Plumo::Stopped:
        m_spinner->hide();
        m_spinner->stopAnimation();
        break;
    case Plumo::Buffering:
        m_spinner->show();
        m_spinner->startAnimation();
        break;
    default:
        break;
    }
}

void MainLeftTopWidget::setProgress(int) {}

void MainLeftTopWidget::showPosition() {}

void MainLeftTopWidget::buffering(int percent)
{
    // The percentage takes the title's place as a bare number.
    m_titleScroller->setText(QStringLiteral("%0").arg(percent));
}

void MainLeftTopWidget::slot_playMusic(QString)
{
    m_networkTimer->stop(); // a song is being started: no notice about the last one
    // The waiting text goes into the scroller's buffer first, and updateText() below then brings
    // it in. If the start is given up, endWaiting() removes it with clearBuffering().
    m_titleScroller->m_bufferText = QStringLiteral("音乐即将开始，请稍后...");
    m_spinner->show();
    m_spinner->startAnimation();
    m_timeDisplay->display(0);
    m_titleScroller->updateText();
}

void MainLeftTopWidget::endWaiting()
{
    m_spinner->hide();
    m_spinner->stopAnimation();
    m_titleScroller->clearBuffering();
}

void MainLeftTopWidget::slot_getFileSize(int size)
{
    // The size is kept in bytes for seekAllowed(), while the bar works in kilobytes: 4,194,304
    // bytes give a maximum of 4096.
    m_fileSize = size;
    m_downloadBar->show();
    m_downloadBar->setMaximum(size / 1024);
}

void MainLeftTopWidget::slot_downloadedFileSize(int received, int total)
{
    // Steps in when no size was announced since the last buffering: the total that comes with the
    // progress is used, so that seeks can be judged.
    if (m_fileSize == 0) {
        m_fileSize = total;
        m_downloadBar->setMaximum(total / 1024);
    }
    m_downloadedBytes = received;
    m_downloadBar->setValue(received / 1024);
}

void MainLeftTopWidget::slot_downloadFinished()
{
    // Counting the whole size as fetched makes seekAllowed() accept positions up to the end, once
    // a size is known.
    m_downloadedBytes = m_fileSize;
    m_downloadBar->hide();
}

// ---- controls --------------------------------------------------------------------

void MainLeftTopWidget::updatePosition()
{
    const qint64 value = m_positionSlider->value();
    // A refused position is not sent to the core; the slider returns to the song's place with the
    // next setTime().
    if (seekAllowed(value, m_positionSlider->maximum(), m_fileSize, m_downloadedBytes, isLocalPlayback()))
        seekTo(value);
}

void MainLeftTopWidget::seekTo(qint64 position)
{
    m_titleScroller->clear();
    if (m_core)
        m_core->seek(position);
}

void MainLeftTopWidget::slot_SliderPressed()
{
    if (m_core)
        m_core->setVolume(0, 0); // dragging is silent
}

void MainLeftTopWidget::slot_SliderReleased()
{
    if (!m_core)
        return;
    // The button's property decides here, because pressing the slider has already set the core to
    // 0, and its volume no longer tells whether the player was muted.
    if (m_bntNoVolumn->property(kVolumeProperty).toString() == QLatin1String(kMute)) {
        m_core->setVolume(0, 0); // a muted player stays muted
        return;
    }
    const int volume = currentSetting ? currentSetting->voice_volumn : 100;
    m_core->setVolume(volume, volume);
}

void MainLeftTopWidget::prgbarVolumn_ValueChanged()
{
    // The value goes to the core, to the database and to currentSetting, from which
    // slot_SliderReleased() and unmuting later restore it.
    const int v = m_volumeSlider->value();
    if (m_core)
        m_core->setVolume(v, v);
    updateSettingText(database, QStringLiteral("voice_volumn"), QString::number(v));
    if (currentSetting)
        currentSetting->voice_volumn = v;
}

void MainLeftTopWidget::setMuteLook(bool muted)
{
    // Picture and property change together here, so what the user sees and the state that other
    // methods read stay the same.
    m_bntNoVolumn->setPicName(muted ? QStringLiteral(":/sysButton/player_unspeaker")
                                    : QStringLiteral(":/sysButton/player_speaker"));
    m_bntNoVolumn->setProperty(kVolumeProperty, QLatin1String(muted ? kMute : kVoice));
}

void MainLeftTopWidget::bntNoVolumn_Click()
{
    // Muting leaves voice_volumn untouched: a click at volume 70 silences the core, and the next
    // click brings 70 back.
    if (m_bntNoVolumn->property(kVolumeProperty).toString() == QLatin1String(kVoice)) {
        if (m_core)
            m_core->setVolume(0, 0);
        if (currentSetting)
            currentSetting->mute = 0;
        updateSettingFlag(database, QStringLiteral("mute"), 0);
        setMuteLook(true);
    } else {
        if (currentSetting)
            currentSetting->mute = 1;
        updateSettingFlag(database, QStringLiteral("mute"), 1);
        const int volume = currentSetting ? currentSetting->voice_volumn : 100;
        if (m_core)
            m_core->setVolume(volume, volume);
        setMuteLook(false);
    }
}

void MainLeftTopWidget::bntPlaySequence_Click()
{
    // The modes go round from 1 to 2 to 3 and back to 1. The new mode is announced through
    // changePlayMode and not written to currentSetting here. An unknown mode, or no settings at
    // all, changes nothing.
    const int mode = currentSetting ? currentSetting->playmode : 0;
    int next = 0;
    switch (mode) {
    case 1:
        next = 2;
        break;
    case 2:
        next = 3;
        break;
    case 3:
        next = 1;
        break;
    default:
        return;
    }
    m_bntPlaySequence->setPicName(playModePicture(next));
    emit changePlayMode(next);
    if (popupNotifier)
        popupNotifier->showToast(playModeText(next));
}

void MainLeftTopWidget::showPlayMode()
{
    // An unknown mode shows the picture of mode 1, so the button is not left blank.
    const QString picture = playModePicture(currentSetting ? currentSetting->playmode : 1);
    m_bntPlaySequence->setPicName(picture.isEmpty() ? playModePicture(1) : picture);
    updatePlayModeToolTip();
}

void MainLeftTopWidget::updatePlayModeToolTip()
{
    const QString text = playModeText(currentSetting ? currentSetting->playmode : 0);
    if (!text.isEmpty())
        m_bntPlaySequence->setToolTip(text);
}

void MainLeftTopWidget::selectQuality(const QString& quality)
{
    // Both fields are needed: the click handlers compare playing_music_type to skip a quality
    // already in use, and setState() reads current_music_type for the look of the buttons.
    if (currentSetting) {
        currentSetting->playing_music_type = quality;
        currentSetting->current_music_type = quality;
    }
    const bool high = quality == QLatin1String("320k");
    m_bntHighMusic->setSelected(high);
    m_bntLowMusic->setSelected(!high);
}

void MainLeftTopWidget::replayAtNewQuality()
{
    if (!m_player)
        return;
    // Playing again while paused would only resume the old stream.
    if (m_core && m_core->state() == Plumo::Paused)
        m_player->stop();
    m_player->play(-1);
}

void MainLeftTopWidget::bntLowMusic_Click()
{
    // Choosing the quality already in use would restart the song for nothing.
    if (currentSetting && currentSetting->playing_music_type == QLatin1String("64k"))
        return;
    selectQuality(QStringLiteral("64k"));
    replayAtNewQuality();
}

void MainLeftTopWidget::bntHighMusic_Click()
{
    // Three tests in a fixed order: signed in, HYVIP equal to "1", and not yet at 320k. The first
    // has to stay first, because the second reads currentUser without a null test.
    if (!isSignedIn()) {
        showSigninPrompt();
        if (popupNotifier)
            popupNotifier->showToast(QStringLiteral("会员登录才能播放320K高音质音乐。"));
        return;
    }
    if (currentUser->HYVIP != QLatin1String("1")) {
        showNotice(QStringLiteral("您还不是VIP会员无法在线听高音质DJ，推荐使用好的耳机或音响听高音质，"
                                  "音质更清晰效果更好。"),
                   true);
        return;
    }
    if (currentSetting && currentSetting->playing_music_type == QLatin1String("320k"))
        return;
    selectQuality(QStringLiteral("320k"));
    replayAtNewQuality();
}

void MainLeftTopWidget::bntEQ_Click()
{
    openEqDialog();
}

// ---- dialogs ---------------------------------------------------------------------

void MainLeftTopWidget::runDialog(QWidget* dialog)
{
    // A QDialog runs in its own event loop and this returns when it is closed; another widget is
    // just shown and this returns at once. What a dialog needs has to be connected and set before
    // the call.
    centreOnDesktop(dialog);
    if (auto* modal = qobject_cast<QDialog*>(dialog))
        modal->exec();
    else
        dialog->show();
}

// Closes a dialog that an earlier action opened; it goes once its own event
// handling is over.
template <typename T> static void retire(QPointer<T>& dialog, bool disconnectAll)
{
    // The QPointer is null by itself when the dialog was deleted in the meantime, so there is
    // nothing to close.
    if (!dialog)
        return;
    // Cutting the connections before close() keeps a dialog from reporting anything on its way
    // out; the sign-in prompt and the notices ask for this.
    if (disconnectAll)
        dialog->disconnect();
    dialog->close();
    dialog->deleteLater();
    dialog = nullptr;
}

void MainLeftTopWidget::showSigninPrompt()
{
    // An earlier prompt goes first, so that one is open at a time. The new one is stored before
    // runDialog() blocks, so lastSigninDialog() and a further call can reach it while it is open.
    retire(m_signinDialog, true);
    auto* dialog = new SigninDialog(this);
    m_signinDialog = dialog;
    connect(dialog, &SigninDialog::signal_userLogined, this, &MainLeftTopWidget::Logined);
    if (MainWidget* window = mainWindow())
        dialog->connectToWindow(window);
    runDialog(dialog);
}

void MainLeftTopWidget::showNotice(const QString& text, bool offerRecharge)
{
    retire(m_notice, true);
    auto* notice = new Alert_Dialog(this);
    m_notice = notice;
    notice->setInfo(QStringLiteral("温馨提示"), text, QPixmap(QStringLiteral(":/sysButton/alert_error")),
                    false);
    // The recharge signals lead into the main window, so they are connected just when they were
    // asked for and a window was found.
    if (offerRecharge) {
        if (MainWidget* window = mainWindow()) {
            connect(notice, &Alert_Dialog::chongDJBi, window, &MainWidget::slot_ChongJi);
            connect(notice, &Alert_Dialog::chongJinBi, window, &MainWidget::slot_BuyJinBi);
        }
    }
    runDialog(notice);
}

void MainLeftTopWidget::openVotePanel(QWidget* button)
{
    // Entering the button again while the panel is open neither moves nor reloads it.
    if (!m_votePanel || m_votePanel->isVisible())
        return;
    // The panel's corner goes 25 pixels below the button's top edge and 3 to its left. move()
    // takes screen coordinates for a window but the parent's for a child, so the point is
    // converted in the second case.
    const QPoint global = button->mapToGlobal(QPoint(-3, 25));
    m_votePanel->move(m_votePanel->isWindow() ? global : mapFromGlobal(global));
    if (!currentItem())
        return;
    // The votes are loaded for the song playing now, before the panel shows; with no song the
    // panel stays hidden.
    static_cast<Dingcai_Dialog*>(m_votePanel)->loadData(currentMusicId());
    m_votePanel->show();
    m_votePanel->setFocus();
}

void MainLeftTopWidget::openCommentDialog(int musicId)
{
    auto* dialog = new Comment_Dialog(musicId, this);
    m_commentDialog = dialog;
    if (MainWidget* window = mainWindow())
        connect(dialog, &Comment_Dialog::transferAddMusic, window, &MainWidget::addMusic);
    runDialog(dialog);
}

void MainLeftTopWidget::openShareDialog(int musicId, const QString& songName)
{
    auto* dialog = new Share_Dialog(musicId, songName, this);
    m_shareDialog = dialog;
    runDialog(dialog);
}

void MainLeftTopWidget::openDownloadDialog()
{
    // Tested before the earlier dialog is retired: when the rules give no song for the current
    // item, nothing is closed and nothing opens.
    Entity_Music* music = DownloadRules::offeredSong(currentItem());
    if (!music)
        return;
    retire(m_downloadDialog, false);
    auto* dialog = new DownloadDialog(this);
    m_downloadDialog = dialog;
    if (MainWidget* window = mainWindow())
        dialog->connectToWindow(window);
    dialog->setMusic(music);
    runDialog(dialog);
}

void MainLeftTopWidget::openEqDialog()
{
    retire(m_eqDialog, false);
    auto* dialog = new EQ_Dialog(this);
    m_eqDialog = dialog;
    runDialog(dialog);
}

// ---- site actions ----------------------------------------------------------------

bool MainLeftTopWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The filter is installed on the two vote buttons. The class name has to match exactly, so a
    // subclass with its own meta object would not open the panel.
    if (watched && qstrcmp(watched->metaObject()->className(), "PushButton") == 0) {
        if (event->type() == QEvent::Enter)
            openVotePanel(static_cast<QWidget*>(watched));
        else if (event->type() == QEvent::Leave && m_votePanel)
            m_votePanel->hide();
    }
    // QObject's version returns false, so the button still gets the event and keeps its own hover
    // handling.
    return QObject::eventFilter(watched, event);
}

void MainLeftTopWidget::bntDing_Click()
{
    vote(1);
}

void MainLeftTopWidget::bntCai_Click()
{
    vote(0);
}

// voteType is 1 from bntDing_Click() and 0 from bntCai_Click(). The song is fixed in m_songId
// first, so the check and the request speak of the same one even if the player moves on.
void MainLeftTopWidget::vote(int voteType)
{
    if (!currentItem() || refusesCurrentSong())
        return;
    m_songId = currentMusicId();
    m_voteType = voteType;
    if (canVote(m_songId))
        sendVote();
}

bool MainLeftTopWidget::canVote(int musicId)
{
    // The scoped pointer frees the row on each way out. Without a row the vote data has not been
    // loaded, and the vote is refused.
    QScopedPointer<Entity_DingCai> row(readMusicDingCai(database, musicId));
    if (!row) {
        if (popupNotifier)
            popupNotifier->showToast(QStringLiteral("加载投票信息后才能进行投票."));
        return false;
    }
    // Both parts have to hold: a mark from an earlier day no longer blocks, and a row of today
    // without the mark does not block yet.
    if (row->update_date == today() && row->n1 == QLatin1String("1")) {
        if (popupNotifier)
            popupNotifier->showToast(QStringLiteral("同一首歌一天只能投票一次."));
        return false;
    }
    return true;
}

void MainLeftTopWidget::sendVote()
{
    // The id is copied because m_songId changes when the comment or share dialog is opened while
    // the vote is under way. The address is built here and captured as text, so the fetching code
    // reads no member of this panel.
    const int musicId = m_songId;
    const QString address = SiteAddress::vote(musicId, m_voteType);
    m_voteCall.run(
        this, [address] { return fetchResult(address); },
        [this, musicId](Result result) {
            m_voteResult = result;
            m_voteResultMusicId = musicId;
            handleUpdateData();
        },
        [musicId](Result& result) {
            // A newer vote took over; a vote the site counted still counts today.
            if (result && result->backValue == QLatin1String("1"))
                markMusicDingCaiN1(database, musicId);
        });
}

void MainLeftTopWidget::handleUpdateData()
{
    const int musicId = m_voteResultMusicId;
    // The vote is marked before the songs are compared: it counts for today even if the user has
    // moved on, and just the toast is left out.
    if (m_voteResult && m_voteResult->backValue == QLatin1String("1"))
        markMusicDingCaiN1(database, musicId);
    if (currentMusicId() != musicId) {
        qCDebug(lcPanel, "vote answer for song %d arrived after the song changed", musicId);
        return;
    }
    if (!popupNotifier)
        return;
    // A null result means that the request failed. Otherwise the site's own text is shown, also
    // when it did not count the vote.
    if (!m_voteResult)
        popupNotifier->showToast(QStringLiteral("连接服务器失败，请稍后在试。"));
    else
        popupNotifier->showToast(m_voteResult->backInfo);
}

void MainLeftTopWidget::reportListen()
{
    // A file of this computer is nobody's listen on the site.
    const int musicId = currentMusicId();
    if (musicId <= 0)
        return;
    const QString address = SiteAddress::listen(musicId);
    m_listenCall.run(
        this, [address] { return fetchResult(address); },
        [this](Result result) {
            m_listenResult = result;
            handleAddRenQiMusic();
        });
}

void MainLeftTopWidget::handleAddRenQiMusic()
{
    // The listen count is the site's business: its answer is not shown.
}

void MainLeftTopWidget::bntCollect_Click()
{
    // The song is tested before the account, so nobody is asked to sign in for a song that cannot
    // be collected anyway.
    if (refusesCurrentSong())
        return;
    if (!isSignedIn()) {
        showSigninPrompt();
        return;
    }
    if (!currentItem())
        return;
    // Kept now, because loading the folders takes time and the song may change; the menu then
    // still offers the song that was clicked.
    m_collectMusicId = currentMusicId();
    if (CloudCollection::hasFolders())
        showCollectMenu();
    else
        loadCloudFolders();
}

void MainLeftTopWidget::loadCloudFolders()
{
    CloudCollection::instance()->loadFolders(this);
}

void MainLeftTopWidget::cloudFoldersAnswered(QObject* requester)
{
    // The signal goes out to other requesters too, and a menu must open just for the panel that
    // asked.
    if (requester == this)
        handleGetCollectFolderData();
}

void MainLeftTopWidget::handleGetCollectFolderData()
{
    // No folders after an answer means that loading failed or found none; the one toast covers
    // both.
    if (!CloudCollection::hasFolders()) {
        if (popupNotifier)
            popupNotifier->showToast(QStringLiteral("获取收藏列表失败，请稍后再试。"));
        return;
    }
    showCollectMenu();
}

void MainLeftTopWidget::showCollectMenu()
{
    // The menu lives for this call: exec() returns when it closes, and the unique_ptr then deletes
    // it.
    const std::unique_ptr<QMenu> menu(newCloudFolderMenu(
        this, m_collectMusicId, [this](const QString& mapping) { slot_AddCollect(mapping); }));
    // The button's position is relative to the panel, hence the panel's own mapToGlobal().
    menu->exec(mapToGlobal(m_bntCollect->pos() + QPoint(50, 20)));
}

void MainLeftTopWidget::slot_AddCollect(QString mapping)
{
    if (mapping.isEmpty())
        return;
    // Tested once more, because the sign-in may have changed since the menu was opened.
    if (!isSignedIn()) {
        showSigninPrompt();
        return;
    }
    // The choice names folder and song itself, so both members are taken from it and not from the
    // earlier click.
    m_collectFolderId = choiceFolderId(mapping);
    m_collectMusicId = toInt(choiceMusicIds(mapping));
    addToCloudFolder();
}

void MainLeftTopWidget::addToCloudFolder()
{
    CloudCollection::instance()->addSongs(this, m_collectFolderId, QString::number(m_collectMusicId));
}

bool MainLeftTopWidget::isCollecting() const
{
    return CloudCollection::instance()->isBusyFor(this);
}

void MainLeftTopWidget::cloudAnswered(const CloudAnswer& answer)
{
    // Lets through the answer to an add request of this panel; other kinds of answers and other
    // requesters are ignored.
    if (answer.requester != this || answer.kind != CloudAnswer::Add)
        return;
    m_addAnswer = answer;
    handleAddCollectMusic();
}

void MainLeftTopWidget::handleAddCollectMusic()
{
    const int musicId = toInt(m_addAnswer.musicIds);
    // The song was added or refused whatever plays now; an answer for an earlier song is logged
    // and not shown, as a toast would seem to speak of the current one.
    if (currentMusicId() != musicId) {
        qCDebug(lcPanel, "collect answer for song %d arrived after the song changed", musicId);
        return;
    }
    if (popupNotifier)
        popupNotifier->showToast(CloudCollection::addedText(m_addAnswer));
}

void MainLeftTopWidget::bntComment_Click()
{
    // The earlier dialog is closed even when the current song then opens none.
    retire(m_commentDialog, false);
    // The site's comment page of a song it does not know is its member centre,
    // which asks for a sign-in: a local file opens nothing.
    if (!currentItem() || refusesCurrentSong())
        return;
    m_songId = currentMusicId();
    openCommentDialog(m_songId);
}

void MainLeftTopWidget::bntShare_Click()
{
    retire(m_shareDialog, false);
    const PlayListItem* item = currentItem();
    if (!item || refusesCurrentSong())
        return;
    m_songId = currentMusicId();
    openShareDialog(m_songId, item->value(PlayListItem::Name));
}

void MainLeftTopWidget::bntDownload_Click()
{
    // Song first, then sign-in, as for collecting; openDownloadDialog() then asks the download
    // rules whether there is a song to offer.
    if (refusesCurrentSong())
        return;
    if (!isSignedIn()) {
        showSigninPrompt();
        return;
    }
    openDownloadDialog();
}

void MainLeftTopWidget::Logined(QString name)
{
    // The window handles the sign-in; this panel reads the outcome from currentUser through
    // isSignedIn().
    if (MainWidget* window = mainWindow())
        window->slot_logIned(name);
}

// ---- network check ---------------------------------------------------------------

void MainLeftTopWidget::slot_problems()
{
    qCDebug(lcPanel, "problems:");
    // The lookup answers later, and the timer gives it time: slot_quit() reads networkReachable
    // when the delay is over. Calling start() on a running timer begins the delay again.
    checkNetwork();
    m_networkTimer->start();
}

void MainLeftTopWidget::checkNetwork()
{
    const QString host =
        siteConfigValue(QLatin1String(SiteConfigKey::ProbeHost), QLatin1String(kDefaultProbeHost));
    // lookupHost() returns at once and hands its answer to lookedUp() from the event loop, so the
    // panel does not freeze on a slow network.
    QHostInfo::lookupHost(host, this, &MainLeftTopWidget::lookedUp);
}

void MainLeftTopWidget::lookedUp(const QHostInfo& info)
{
    // An error sets the flag to false and a found address sets it to true; an answer with neither
    // leaves it as it was.
    if (info.error() != QHostInfo::NoError)
        networkReachable = false;
    else if (!info.addresses().isEmpty())
        networkReachable = true;
}

void MainLeftTopWidget::slot_quit()
{
    retire(m_notice, true);
    auto* notice = new Alert_Dialog(this);
    m_notice = notice;
    const QPixmap icon(QStringLiteral(":/sysButton/alert_error"));
    if (!networkReachable) {
        // Put back once the failure is being reported, so a later problem is judged by its own
        // lookup.
        networkReachable = true;
        notice->setInfo(QStringLiteral("温馨提示"),
                        QStringLiteral("系统检测到您当前的网络有问题，请检查网络，然后再试。"), icon, false);
        notice->rechargeButton->hide();
        notice->goldButton->hide();
    } else {
        notice->setInfo(QStringLiteral("温馨提示"),
                        QStringLiteral("您的网络可能是移动、铁通、校园网或小宽带运营商的网络，"
                                       "部分用户在这些网络上无法播放。推荐您使用旧版本的Plumo。"),
                        icon, false);
        notice->rechargeButton->hide();
        // The gold button gets another use in this notice: its signal chongJinBi leads to
        // downloadOlderEdition(), where showNotice() connects it to the main window.
        notice->goldButton->setText(QStringLiteral("下载旧版本Plumo"));
        notice->goldButton->setFixedWidth(200);
        connect(notice, &Alert_Dialog::chongJinBi, this, &MainLeftTopWidget::downloadOlderEdition);
    }
    runDialog(notice);
    // Reached after the notice is closed, so this drops a delay that began while it was open and
    // is still running.
    m_networkTimer->stop();
}

void MainLeftTopWidget::downloadOlderEdition()
{
    // An address from the configuration takes precedence; otherwise the page oldversion.htm on the
    // Xml host is opened.
    const QString address = siteConfigValue(QLatin1String(SiteConfigKey::OlderEditionUrl),
                                            siteHostBase(SiteHost::Xml) + QStringLiteral("/oldversion.htm"));
    // The address comes from the site's configuration: only a web page goes
    // to the browser, never a local file or another scheme.
    openWithSystem(QUrl(address));
}
