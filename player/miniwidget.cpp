/*
 * Runs the small always-on-top player strip: a row of buttons, a scrolling title, the play time
 * and a volume slider, painted over the current skin. Playback clicks go to the parent main
 * window, while state and time come back through signals of the shared sound core and update the
 * strip. Volume and opacity changes are written to the settings database as well as to memory.
 * Collecting and downloading check the song first and the signed-in user second, and cloud answers
 * come back through signals that are filtered by requester.
 */
#include "miniwidget.h"
#include "desktopcentre.h"

#include "cloudcollection.h"
#include "cloudfoldermenu.h"
#include "dock.h"
#include "download_dialog.h"
#include "downloadrules.h"
#include "entity_music.h"
#include "entity_setting.h"
#include "entity_user.h"
#include "globals.h"
#include "localdatabase.h"
#include "mainwidget.h"
#include "mediaplayer.h"
#include "playlistitem.h"
#include "playlistmanager.h"
#include "playlistmodel.h"
#include "popupwidget.h"
#include "pushbutton.h"
#include "signindialog.h"
#include "sitesong.h"
#include "skin.h"
#include "soundcore.h"
#include "textscroller.h"

#include <QActionGroup>
#include <QApplication>
#include <QDesktopWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>

namespace
{
// The time label while nothing has played.
const char* const kNoTime = "00:00";
} // namespace

// The order matters in several places: slots that touch the sound core or the play button may run
// only once those members are set. The main window is looked up from the parent, and without one
// the three playback buttons stay unconnected.
MiniWidget::MiniWidget(QWidget* parent) : DropShadowDialog(parent)
{
    // Text that is not a number reads as 0. The value takes effect in paintEvent, not here.
    m_opacity = readSettingValue(database, QStringLiteral("opacity_mini")).toInt();

    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::Dialog | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    Dock::instance()->setMainWidget(this);
    // With tracking on, move events arrive even while no button is down, so mouseMoveEvent has to
    // rely on m_leftHeld to recognise a drag.
    setMouseTracking(true);

    m_volumeBox = new QWidget(this);
    m_volumeBox->setFixedSize(74, 20);
    m_volumeBox->move(310, 5);
    m_volumeBox->hide();
    m_volumeBox->setStyleSheet(
        QStringLiteral("background-image:url(:/mini/minivolbg);background-repeat:no-repeat;"));
    auto* volumeLayout = new QHBoxLayout(m_volumeBox);
    volumeLayout->setContentsMargins(0, 0, 0, 0);
    volumeLayout->setSpacing(0);
    m_volumeSlider = new QSlider;
    m_volumeSlider->setCursor(Qt::PointingHandCursor);
    m_volumeSlider->setRange(0, 100);
    // Set before valueChanged is connected. Otherwise restoring the stored volume would run
    // vol_ValueChanged, which uses m_core, and that is assigned only further down.
    m_volumeSlider->setValue(currentSetting->voice_volumn);
    m_volumeSlider->setFixedSize(40, 12);
    m_volumeSlider->setOrientation(Qt::Horizontal);
    m_volumeSlider->setStyleSheet(QStringLiteral(
        "QSlider{background:transparent;}"
        "QSlider::groove:horizontal{border:none;height:4px;background:transparent;}"
        "QSlider::sub-page:horizontal{border-image:url(:/mini/mini_sub_page);height:4px;}"
        "QSlider::add-page:horizontal{border-image:url(:/mini/mini_add_page);height:4px;}"
        "QSlider::handle:horizontal{border-image:url(:/dialogui/slider_blockmini);width:12px;height:12px;"
        "margin:-4px 0px;}"));
    connect(m_volumeSlider, &QSlider::valueChanged, this, &MiniWidget::vol_ValueChanged);
    volumeLayout->addWidget(m_volumeSlider, 0, Qt::AlignRight);
    volumeLayout->addSpacing(8);

    MainWidget* window = mainWindow();

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* logo = new QLabel;
    logo->setPixmap(QPixmap(QStringLiteral(":/mini/mini_logo")));
    logo->setFixedSize(29, 29);
    logo->setToolTip(QStringLiteral("移动窗口"));
    logo->setCursor(Qt::OpenHandCursor);
    row->addWidget(logo, 0, Qt::AlignLeft);
    m_titlePlate = new QLabel;
    m_titlePlate->setFixedSize(220, 25);
    m_titlePlate->setStyleSheet(
        QStringLiteral("font-weight:bold; margin:2px;background-color: rgba(255, 255,255, 50%);"));
    row->addWidget(m_titlePlate, 0, Qt::AlignLeft);
    row->addStretch();

    // Appends to the row at once, so the order of the calls is the order of the buttons from left
    // to right. The buttons have no parent until setLayout hands them to this window.
    auto makeButton = [&](const char* picture, const char* tip) {
        auto* button = new PushButton;
        button->setPicName(QString::fromUtf8(picture));
        button->setToolTip(QString::fromUtf8(tip));
        row->addWidget(button, 0, Qt::AlignLeft | Qt::AlignVCenter);
        return button;
    };
    PushButton* previous = makeButton(":/mini/miniprevious", "上一首");
    m_playButton = makeButton(":/mini/miniplay", "播放");
    m_playPicture = QStringLiteral(":/mini/miniplay");
    PushButton* next = makeButton(":/mini/mininext", "下一首");
    PushButton* volume = makeButton(":/mini/minivol", "音量调节");
    row->addSpacing(50);
    PushButton* menu = makeButton(":/mini/mini_menu", "菜单");
    PushButton* normal = makeButton(":/mini/minimax", "正常模式");
    PushButton* close = makeButton(":/mini/miniclose", "关闭");
    row->addSpacing(10);
    if (window) {
        connect(previous, &QPushButton::clicked, window, &MainWidget::pre_Play);
        connect(m_playButton, &QPushButton::clicked, window, &MainWidget::play_Play);
        connect(next, &QPushButton::clicked, window, &MainWidget::next_Play);
    }
    connect(volume, &QPushButton::clicked, this, &MiniWidget::speak_button_Clicked);
    connect(menu, &QPushButton::clicked, this, &MiniWidget::bntLogo_Clicked);
    connect(normal, &QPushButton::clicked, this, &MiniWidget::expend);
    connect(close, &QPushButton::clicked, this, &MiniWidget::closeWin);
    // Makes the logo, the plate and the row's buttons children of this window. The widgets created
    // below are not in the layout; they are placed by hand over the title plate, which spans x 29
    // to 249 after the 29 pixel logo.
    setLayout(row);

    resize(450, 29);
    setFixedSize(450, 29);
    setCursor(Qt::OpenHandCursor);

    m_collectButton = new PushButton(this);
    m_collectButton->setPicName(QStringLiteral(":/mini/minicollect"));
    m_collectButton->setToolTip(QStringLiteral("收藏"));
    // These positions depend on each other: the scroller starts at 72 and is 130 wide, so it ends
    // at 202, just before this button at 205. Changing one width or offset means checking the
    // others.
    m_collectButton->move(205, 6);
    m_collectButton->raise();
    connect(m_collectButton, &QPushButton::clicked, this, &MiniWidget::mini_Collect_Click);
    m_downloadButton = new PushButton(this);
    m_downloadButton->setPicName(QStringLiteral(":/mini/minidown"));
    m_downloadButton->setToolTip(QStringLiteral("下载"));
    m_downloadButton->move(225, 6);
    m_downloadButton->raise();
    connect(m_downloadButton, &QPushButton::clicked, this, &MiniWidget::mini_Download_Click);

    m_timeLabel = new QLabel(QString::fromLatin1(kNoTime), this);
    m_timeLabel->setFixedSize(35, 25);
    m_timeLabel->setStyleSheet(QStringLiteral("font-size:11px;"));
    m_timeLabel->move(32, 3);

    m_scroller = new TextScroller(QStringLiteral("#000000"), this);
    m_scroller->setFixedSize(130, 25);
    m_scroller->move(72, 7);
    m_scroller->raise();
    m_scroller->setCursor(Qt::OpenHandCursor);

    m_player = MediaPlayer::instance();
    m_core = SoundCore::instance();
    connect(m_core, &SoundCore::stateChanged, this, &MiniWidget::setState);
    connect(m_core, &SoundCore::elapsedChanged, this, &MiniWidget::setTime);

    m_scroller->m_colorName = QStringLiteral("#000000");
    m_scroller->showCoreTitle();

    // stateChanged reports only later changes, so the present state is applied once by hand. The
    // play button and the time label must exist by now, because a stopped state writes to both.
    setState(m_core->state());

    // Centred along the top edge: on a desktop 1920 wide, x is (1920 - 450) / 2 = 735.
    move((QApplication::desktop()->width() - 450) / 2, 0);

    CloudCollection* cloud = CloudCollection::instance();
    // The cloud collection is shared, so these signals also carry answers meant for other
    // requesters. Both slots compare the requester with this window before acting.
    connect(cloud, &CloudCollection::foldersAnswered, this, &MiniWidget::cloudFoldersAnswered);
    connect(cloud, &CloudCollection::answered, this, &MiniWidget::cloudAnswered);
}

MiniWidget::~MiniWidget() = default;

// Null when the parent is not a MainWidget, so callers test the result before using it.
MainWidget* MiniWidget::mainWindow() const
{
    return qobject_cast<MainWidget*>(parent());
}

// ---- slots -----------------------------------------------------------------

void MiniWidget::showWidget()
{
    showNormal();
    raise();
    activateWindow();
}

// The strip is closed before closeMini is emitted, so receivers run when it is already off the
// screen.
void MiniWidget::expend()
{
    close();
    emit closeMini();
}

// Leaves the decision to the main window's own close path and does not close the strip itself.
// Without a main window nothing happens.
void MiniWidget::closeWin()
{
    if (MainWidget* window = mainWindow())
        window->commomClose();
}

void MiniWidget::act_Return()
{
    expend();
}

void MiniWidget::act_Exit()
{
    closeWin();
}

void MiniWidget::act_MinWindow() {}

void MiniWidget::speak_button_Clicked()
{
    m_volumeBox->setVisible(!m_volumeBox->isVisible());
}

void MiniWidget::bntLogo_Clicked()
{
    // Window coordinates: y 30 puts the menu just below the strip, which is 29 high.
    showMenu(380, 30);
}

void MiniWidget::setState(Plumo::State state)
{
    QString picture;
    switch (state) {
    case Plumo::Playing:
        picture = QStringLiteral(":/mini/minipause");
        break;
    case Plumo::Paused:
        picture = QStringLiteral(":/mini/miniplay");
        break;
    case Plumo::Stopped:
        // Nothing plays: no time of the song before stays behind.
        picture = QStringLiteral(":/mini/miniplay");
        m_timeLabel->setText(QString::fromLatin1(kNoTime));
        break;
    // States other than these three keep the present picture and time.
    default:
        return;
    }
    m_playPicture = picture;
    m_playButton->setPicName(picture);
}

void MiniWidget::setTime(qint64 t)
{
    // The integer division drops the part below a whole second before the conversion to double:
    // 61999 gives 61, not 62.
    m_timeLabel->setText(formatPlayTime(double(t / 1000)));
}

// Runs for every change of the slider's value, so a drag can write to the database many times. The
// core, the database and currentSetting are all given the same number, which keeps the running
// volume and the stored one in step.
void MiniWidget::vol_ValueChanged()
{
    const int v = m_volumeSlider->value();
    m_core->setVolume(v, v);
    updateSettingText(database, QStringLiteral("voice_volumn"), QString::number(v));
    currentSetting->voice_volumn = v;
}

void MiniWidget::setOpacityMode_80()
{
    setOpacity(80);
}
void MiniWidget::setOpacityMode_70()
{
    setOpacity(70);
}
void MiniWidget::setOpacityMode_60()
{
    setOpacity(60);
}
void MiniWidget::setOpacityMode_50()
{
    setOpacity(50);
}
void MiniWidget::setOpacityMode_40()
{
    setOpacity(40);
}
void MiniWidget::setOpacityMode_30()
{
    setOpacity(30);
}
void MiniWidget::setOpacityMode_20()
{
    setOpacity(20);
}
void MiniWidget::setOpacityMode_0()
{
    setOpacity(0);
}

// Stores the choice and asks for a repaint; the window's real opacity changes when paintEvent
// runs.
void MiniWidget::setOpacity(int percent)
{
    updateSettingText(database, QStringLiteral("opacity_mini"), QString::number(percent));
    m_opacity = percent;
    update();
}

// ---- menu ------------------------------------------------------------------

QMenu* MiniWidget::buildMenu()
{
    MainWidget* window = mainWindow();
    auto* menu = new QMenu(this);
    // A menu is built for each opening and deletes itself on closing, so the check marks set below
    // reflect the settings at that moment and need no updating.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(QStringLiteral("返回主界面")), &QAction::triggered, this,
            &MiniWidget::act_Return);
    QMenu* modes = menu->addMenu(QStringLiteral("播放模式"));
    const struct {
        const char* text;
        int mode;
        void (MainWidget::*slot)();
    } modeEntries[] = {{"顺序播放", 1, &MainWidget::setPlayMode_Sequence},
                       {"随机播放", 2, &MainWidget::setPlayMode_Random},
                       {"单曲循环", 3, &MainWidget::setPlayMode_Single}};
    for (const auto& entry : modeEntries) {
        QAction* action = modes->addAction(QString::fromUtf8(entry.text));
        action->setCheckable(true);
        // The mode numbers must match those kept in currentSetting->playmode: a stored 2 ticks the
        // second entry.
        action->setChecked(currentSetting->playmode == entry.mode);
        if (window)
            connect(action, &QAction::triggered, window, entry.slot);
    }
    QMenu* opacity = menu->addMenu(QStringLiteral("透明度"));
    const struct {
        int percent;
        void (MiniWidget::*slot)();
    } opacityEntries[] = {{80, &MiniWidget::setOpacityMode_80}, {70, &MiniWidget::setOpacityMode_70},
                          {60, &MiniWidget::setOpacityMode_60}, {50, &MiniWidget::setOpacityMode_50},
                          {40, &MiniWidget::setOpacityMode_40}, {30, &MiniWidget::setOpacityMode_30},
                          {20, &MiniWidget::setOpacityMode_20}, {0, &MiniWidget::setOpacityMode_0}};
    for (const auto& entry : opacityEntries) {
        QAction* action = opacity->addAction(QStringLiteral("%1%").arg(entry.percent));
        action->setCheckable(true);
        // A stored value that is not in the list, such as 100, leaves every entry unticked.
        action->setChecked(m_opacity == entry.percent);
        connect(action, &QAction::triggered, this, entry.slot);
    }
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("退出")), &QAction::triggered, this, &MiniWidget::act_Exit);
    return menu;
}

// Takes a point in window coordinates and returns only after the menu has closed, since exec runs
// its own event loop.
void MiniWidget::showMenu(int x, int y)
{
    buildMenu()->exec(mapToGlobal(QPoint(x, y)));
}

// ---- painting and mouse ----------------------------------------------------

QString MiniWidget::backgroundFor(const QString& skinName, bool* scaled)
{
    QString name = skinName;
    if (name.contains(QLatin1String(":/skin")))
        name += QStringLiteral("_big");
    else
        name.remove(QStringLiteral("thumbnail_"));
    if (scaled)
        *scaled = name.contains(QLatin1String("/skin/color"));
    return name;
}

QRegion MiniWidget::paintedShape() const
{
    return QRegion(rect());
}

void MiniWidget::paintEvent(QPaintEvent* event)
{
    DropShadowDialog::paintEvent(event);
    bool scaled = false;
    const QPixmap picture(backgroundFor(currentSetting->skin_name, &scaled));
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    if (scaled)
        painter.drawPixmap(QRect(0, 0, width(), height()), picture);
    else
        painter.drawPixmap(QPoint(0, 0), picture, QRect(0, 0, width(), height()));
    // The result never falls below 0.1, so the 0% entry cannot make the strip vanish. Comparing
    // with windowOpacity() too restores the value when the window's opacity no longer matches the
    // one remembered.
    const qreal opacity = MainWidget::windowOpacityFor(m_opacity);
    if (!qFuzzyCompare(opacity, m_paintedOpacity) || !qFuzzyCompare(windowOpacity(), opacity)) {
        m_paintedOpacity = opacity;
        setWindowOpacity(opacity);
    }
}

void MiniWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        showMenu(event->pos().x(), event->pos().y());
    } else if (event->button() == Qt::LeftButton) {
        m_pressPoint = event->pos();
        m_leftHeld = true;
    }
    QWidget::mousePressEvent(event);
}

void MiniWidget::mouseMoveEvent(QMouseEvent* event)
{
    // A press in the rightmost 30 pixels, times the pixel ratio, starts no drag: at ratio 1 that
    // is x 420 and beyond. Subtracting the press point keeps the grabbed spot under the cursor: a
    // cursor at (500, 40) with a press at (100, 10) gives a top left corner of (400, 30).
    if (m_leftHeld && m_pressPoint.x() < width() - 30 * Skin::pixelRatio())
        Dock::instance()->move(this, event->globalPos() - m_pressPoint);
    QWidget::mouseMoveEvent(event);
}

void MiniWidget::mouseReleaseEvent(QMouseEvent* event)
{
    m_leftHeld = false;
    Dock::instance()->updateDock();
    QWidget::mouseReleaseEvent(event);
}

// ---- sign-in, collect, download -------------------------------------------

void MiniWidget::signInPrompt()
{
    if (m_signinDialog) {
        // Cuts every connection from the old dialog first, so closing it can no longer reach the
        // main window or other receivers. Only then does a new dialog take its place.
        disconnect(m_signinDialog, nullptr, nullptr, nullptr);
        m_signinDialog->close();
    }
    m_signinDialog = new SigninDialog(this);
    if (MainWidget* window = mainWindow()) {
        connect(m_signinDialog, &SigninDialog::signal_userLogined, window, &MainWidget::slot_logIned);
        m_signinDialog->connectToWindow(window);
    }
    centreOnDesktop(m_signinDialog);
    // Blocks until the dialog closes. The callers return afterwards without resuming, so a user
    // who has signed in clicks collect or download again.
    m_signinDialog->exec();
}

const PlayListItem* MiniWidget::currentSong() const
{
    return MediaPlayer::currentSong();
}

// Shows the toast itself when it returns true, so callers just stop. Only NotOffered counts as a
// refusal; callers still check for a missing song themselves.
bool MiniWidget::refusesCurrentSong() const
{
    if (SiteSong::offer(currentSong()) != SiteSong::Offer::NotOffered)
        return false;
    popupNotifier->showToast(QString::fromUtf8(SiteSong::kNotASiteSongText));
    return true;
}

void MiniWidget::mini_Collect_Click()
{
    // Checked before the sign-in, so nobody is asked to sign in for a song that would be refused
    // anyway.
    if (refusesCurrentSong())
        return;
    if (currentUser->HYname.isEmpty()) {
        signInPrompt();
        return;
    }
    const PlayListItem* item = currentSong();
    if (!item)
        return;
    if (CloudCollection::hasFolders()) {
        auto* menu = newCloudFolderMenu(this, SiteSong::musicId(item),
                                        [this](const QString& choice) { slot_AddCollect(choice); });
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // Opens 20 pixels below the button's top: the button at (205, 6) puts the menu at (205,
        // 26) in the window, then converted to screen coordinates.
        menu->exec(mapToGlobal(m_collectButton->pos() + QPoint(0, 20)));
        return;
    }
    // The list fetched now serves the next click.
    popupNotifier->showToast(QStringLiteral("获取收藏列表失败，请稍后再试。"));
    CloudCollection::instance()->loadFolders(this);
}

void MiniWidget::cloudFoldersAnswered(QObject* requester)
{
    if (requester == this)
        handleGetCollectFolderData();
}

void MiniWidget::handleGetCollectFolderData() {}

void MiniWidget::slot_AddCollect(QString s)
{
    if (s.isEmpty())
        return;
    // The user is checked again because the choice arrives later than the click that opened the
    // menu. With nobody signed in, the choice is dropped and an open sign-in dialog is closed.
    if (currentUser->HYname.isEmpty()) {
        if (m_signinDialog)
            m_signinDialog->close();
        return;
    }
    m_collectFolderId = choiceFolderId(s);
    // Music ids that do not form one whole number become 0 here.
    m_collectMusicId = choiceMusicIds(s).toInt();
    CloudCollection::instance()->addSongs(this, m_collectFolderId, QString::number(m_collectMusicId));
}

void MiniWidget::cloudAnswered(const CloudAnswer& answer)
{
    // Answers to other requesters, and answers of a kind other than Add, must not raise a toast
    // here.
    if (answer.requester != this || answer.kind != CloudAnswer::Add)
        return;
    popupNotifier->showToast(CloudCollection::addedText(answer));
    handleAddCollectMusic();
}

void MiniWidget::handleAddCollectMusic() {}

void MiniWidget::mini_Download_Click()
{
    if (refusesCurrentSong())
        return;
    if (currentUser->HYname.isEmpty()) {
        signInPrompt();
        return;
    }
    Entity_Music* music = DownloadRules::offeredSong(currentSong());
    if (!music)
        return;
    if (m_downloadDialog)
        m_downloadDialog->close();
    m_downloadDialog = new DownloadDialog(this);
    if (MainWidget* window = mainWindow())
        m_downloadDialog->connectToWindow(window);
    // The song and the window's connections have to be in place before exec, which returns only
    // when the dialog is closed.
    m_downloadDialog->setMusic(music);
    centreOnDesktop(m_downloadDialog);
    m_downloadDialog->exec();
}
