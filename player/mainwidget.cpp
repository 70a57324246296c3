#include "mainwidget.h"

#include "actionmanager.h"
#include "cloudcollection.h"
#include "communite.h"
#include "dock.h"
#include "downloadmanager.h"
#include "entity_eqpreset.h"
#include "entity_result.h"
#include "entity_setting.h"
#include "entity_user.h"
#include "eqsettings.h"
#include "fileloader.h"
#include "foldermanager.h"
#include "general.h"
#include "globals.h"
#include "lastplaylistwriter.h"
#include "localdatabase.h"
#include "m_download_widget3.h"
#include "m_music_widget3.h"
#include "m_radio_widget3.h"
#include "mainleftheaderwidget.h"
#include "mainleftmiddlewidget.h"
#include "mainlefttopwidget.h"
#include "mainleftwidget.h"
#include "mainrightmiddlewidget.h"
#include "mainrighttopwidget.h"
#include "mainrightwidget.h"
#include "mediaplayer.h"
#include "miniwidget.h"
#include "msgbox.h"
#include "parser_collect_action.h"
#include "parser_server.h"
#include "playlistmanager.h"
#include "playlistmodel.h"
#include "popupwidget.h"
#include "radiomanager.h"
#include "radiomodel.h"
#include "siteaddress.h"
#include "siterequest.h"
#include "skin.h"
#include "soundcore.h"
#include "systemutils.h"
#include "windowmaphint.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDesktopWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

namespace
{

bool isZeroAddress(const QString& address)
{
    for (const QChar c : address) {
        if (c != QLatin1Char('0') && c != QLatin1Char(':') && c != QLatin1Char('-'))
            return false;
    }
    return true;
}

bool qualifies(const MainWidget::Interface& card)
{
    return !card.loopback && !card.hardwareAddress.isEmpty() && !isZeroAddress(card.hardwareAddress);
}

// 2 wired, 1 wireless, 0 any other card.
int cardRank(const MainWidget::Interface& card)
{
    if (card.name.startsWith(QLatin1String("en")) || card.name.startsWith(QLatin1String("eth")))
        return 2;
    if (card.name.startsWith(QLatin1String("wl")))
        return 1;
    return 0;
}

} // namespace

std::function<bool()> MainWidget::systemTrayAvailable = [] {
    return QSystemTrayIcon::isSystemTrayAvailable();
};

std::function<bool(const QString&)> MainWidget::startDetachedProgram = [](const QString& program) {
    // The program's own folder (the installation) is its working folder,
    // whatever folder the player was started from.
    return QProcess::startDetached(program, QStringList(), QFileInfo(program).absolutePath());
};

MainWidget::MainWidget(QWidget* parent) : DropShadowWidget(parent)
{
    // A top-level window with a task-bar entry, drawn without the system frame.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint);
    setWindowTitle(QStringLiteral("Plumo"));

    // The network card whose address the site requests carry.
    const QString mac = pickMacAddress(systemInterfaces());
    if (!mac.isEmpty()) {
        macAddress = mac;
        qDebug() << "system use network card:" << macAddress;
    }

    m_versionFailures = 0;
    m_versionRequestFailed = false;
    m_updateAddress = urlUpdate;
    startInitData();

    setMinimumSize(1000, 660);
    // The window opens at its minimum size, whatever the panes' font metrics
    // would suggest.
    resize(minimumSize());
    setWindowIcon(QIcon(QPixmap(QStringLiteral(":/default/logo"))));

    new ActionManager(this);
    m_player = new MediaPlayer(this);
    m_downloads = new DownloadManager(this);
    new Dock(this);
    Dock::instance()->setMainWidget(this);
    m_skin = new Skin(this);
    m_core = SoundCore::instance();

    m_relay = new Communite(this, m_player);
    connect(m_relay, &Communite::clickClose, this, &MainWidget::clickClose);
    connect(m_relay, &Communite::clickExitApp, this, &MainWidget::clickExitApp);
    // The player shows its own icon in the tray, and takes it away when the
    // relay announces the exit.
    connect(m_relay, &Communite::clickHideIcon, this, &MainWidget::removeTrayIcon);
    ensureTrayIcon();

    General::create(parent);
    applyStoredEqualizer();

    // The widgets are made in their places, the layout and splitter first: a
    // pane made without parent and placed afterwards would have its whole
    // tree styled again by the application style sheet.
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(1, 1, 1, 1);
    m_splitter = new QSplitter(this);
    layout->addWidget(m_splitter);
    m_splitter->setStyleSheet(
        QStringLiteral("QSplitter::handle {width:1px; background-color: transparent; }"));
    m_splitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_splitter->setOrientation(Qt::Horizontal);

    m_left = new MainLeftWidget(m_splitter);
    // The list that plays is stored while it plays: the exit stores what is left.
    if (PlayListManager* lists = PlayListManager::instance())
        lists->lastPlayListWriter()->keepStored();
    connect(m_left, &MainLeftWidget::changeSkin, this, &MainWidget::changeSkin);
    connect(m_left, &MainLeftWidget::changeColorSkin, this, &MainWidget::changeColorSkin);
    connect(m_left, &MainLeftWidget::changeSkinOpacity, this, &MainWidget::changeSkinOpacity);

    m_right = new MainRightWidget(m_splitter);
    connect(m_right, &MainRightWidget::minWidget, this, &QWidget::showMinimized);
    connect(m_right, &MainRightWidget::transferAddMusic, this, &MainWidget::addMusic);
    connect(m_right, &MainRightWidget::transferAddRadio, this, &MainWidget::addRadio);
    connect(m_right, &MainRightWidget::transferAddMusicWithFolder, this, &MainWidget::addMusicWithFolder);
    connect(m_right, &MainRightWidget::transferAppenMusic, this, &MainWidget::appendMusic);
    connect(m_right, &MainRightWidget::transferAppenMusicWidhFolder, this,
            &MainWidget::appendMusicWithFolder);
    connect(m_right, &MainRightWidget::transferCollectMusic, this, &MainWidget::slot_CollectMusic);
    connect(m_right, &MainRightWidget::transferCollectZuoZhe, this, &MainWidget::slot_CollectZuoZhe);
    connect(m_right, &MainRightWidget::transferCollectRadio, this, &MainWidget::slot_CollectRadio);
    connect(m_right, &MainRightWidget::changeSkin, this, &MainWidget::changeSkin);
    connect(m_right, &MainRightWidget::changeColorSkin, this, &MainWidget::changeColorSkin);
    connect(m_right, &MainRightWidget::changeSkinOpacity, this, &MainWidget::changeSkinOpacity);

    m_splitter->addWidget(m_left);
    m_splitter->addWidget(m_right);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    for (int i = 0; i < m_splitter->count(); ++i)
        m_splitter->handle(i)->setEnabled(false);

    m_background = currentSetting->skin_name;
    changeSkin(m_background);

    if (currentSetting->pid.isEmpty())
        startPcIdUpload();

    // A window that is not painted soon (kept hidden) still gets its start.
    QTimer::singleShot(kLatestStartJobMs, this, &MainWidget::runStartJobs);

    // Answers that came while the window was being built (a pane that handles
    // events in its constructor lets them in) are handled from the event loop.
    m_built = true;
    if (!m_untilBuilt.isEmpty()) {
        QTimer::singleShot(0, this, [this] {
            const QList<std::function<void()>> pending = m_untilBuilt;
            m_untilBuilt.clear();
            for (const auto& handle : pending)
                handle();
        });
    }
}

void MainWidget::whenBuilt(std::function<void()> handle)
{
    if (m_built)
        handle();
    else
        m_untilBuilt.append(std::move(handle));
}

void MainWidget::afterFirstPaint(std::function<void()> job)
{
    if (m_startJobsRun)
        job();
    else
        m_startJobs.append(std::move(job));
}

void MainWidget::runStartJobs()
{
    if (m_startJobsRun)
        return;
    m_startJobsRun = true;
    const QList<std::function<void()>> jobs = std::move(m_startJobs);
    m_startJobs.clear();
    for (const auto& job : jobs)
        job();
    // Once the start has settled: what it allocated and freed again goes back
    // to the system, and the backup takes in what the start wrote (on the
    // pool), so that an exit with nothing changed since has no copy to make.
    QTimer::singleShot(kReleaseAfterStartMs, this, [this] {
        SystemUtils::releaseFreedMemory();
        MainLeftMiddleWidget* panel = m_left ? m_left->middleWidget() : nullptr;
        if (panel && panel->downloadPage())
            panel->downloadPage()->backUpNow();
        else
            startPoolBackup();
    });
}

MainWidget::~MainWidget()
{
    m_chain.cancel();
    m_pcIdCall.cancel();
    if (m_mini)
        delete m_mini.data();
}

MiniWidget* MainWidget::miniWidget() const
{
    return m_mini.data();
}

QSystemTrayIcon* MainWidget::trayIcon() const
{
    return m_tray.data();
}

// ---- decisions -------------------------------------------------------------

QString MainWidget::backgroundForSkin(const QString& skinName)
{
    if (skinName.contains(QLatin1String(":/skin")))
        return skinName + QStringLiteral("_big");
    QString path = skinName;
    return path.remove(QStringLiteral("thumbnail_"));
}

qreal MainWidget::windowOpacityFor(int storedOpacity)
{
    const int transparency = qBound(0, storedOpacity, 90);
    return (100 - transparency) / 100.0;
}

QString MainWidget::pickMacAddress(const QList<Interface>& interfaces)
{
    QString picked;
    int pickedRank = -1;
    for (const Interface& card : interfaces) {
        if (!qualifies(card))
            continue;
        const int rank = cardRank(card);
        if (rank >= pickedRank) {
            picked = card.hardwareAddress;
            pickedRank = rank;
        }
    }
    return picked;
}

QList<MainWidget::Interface> MainWidget::systemInterfaces()
{
    QList<Interface> list;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        Interface card;
        card.name = i.name();
        card.humanReadableName = i.humanReadableName();
        card.hardwareAddress = i.hardwareAddress();
        card.loopback =
            i.flags().testFlag(QNetworkInterface::IsLoopBack) || i.type() == QNetworkInterface::Loopback;
        list.append(card);
    }
    return list;
}

QString MainWidget::pcIdCandidate(const QList<Interface>& interfaces, const QDateTime& now)
{
    for (const Interface& card : interfaces) {
        if (qualifies(card))
            return card.hardwareAddress;
    }
    return now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

int MainWidget::parseServerVersion(const QByteArray& body)
{
    const QString text = QUrl::fromPercentEncoding(body);
    const QString open = QStringLiteral("<PGversion>");
    const int s = text.indexOf(open);
    const int e = text.indexOf(QStringLiteral("</PGversion>"));
    if (s < 0 || e < s + open.size())
        return 0;
    return text.mid(s + open.size(), e - s - open.size()).trimmed().toInt();
}

MainWidget::VersionRetry MainWidget::versionRetryAfterFailure(int failures)
{
    return VersionRetry{failures < kMaxVersionAttempts, failures == 5};
}

QString MainWidget::updaterProgramPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/PlumoAutoUpdate");
}

// ---- construction helpers --------------------------------------------------

void MainWidget::applyStoredEqualizer()
{
    if (currentSetting->eq_name.isEmpty())
        return;
    Entity_EqPreset* preset = readEqPreset(database, currentSetting->eq_name);
    if (!preset)
        return;
    EqSettings eq(EqSettings::EQ_BANDS_10);
    eq.setPreamp(preset->volumn);
    const int gains[10] = {preset->eq1, preset->eq2, preset->eq3, preset->eq4, preset->eq5,
                           preset->eq6, preset->eq7, preset->eq8, preset->eq9, preset->eq10};
    for (int i = 0; i < 10; ++i)
        eq.setGain(i, gains[i]);
    eq.setEnabled(true);
    if (m_core)
        m_core->setEqSettings(eq);
    delete preset;
}

// ---- background jobs -------------------------------------------------------

void MainWidget::startInitData()
{
    const QString url = urlServerList;
    m_chain.run(
        this,
        [url] {
            parser_server().get(url);
            return true;
        },
        [this](bool) { whenBuilt([this] { handleInitData(); }); });
}

void MainWidget::handleInitData()
{
    startVersionAttempt();
}

void MainWidget::startVersionAttempt()
{
    const QString address = m_updateAddress;
    const int installed = currentSetting->version;
    ++m_versionAttempts;
    qDebug() << "downloadVersionUrl" << address;
    struct Attempt {
        bool ok = false;
        int version = 0;
    };
    m_chain.run(
        this,
        [address, installed] {
            Attempt a;
            a.version = installed;
            bool ok = false;
            const QByteArray body = siteGetBytes(QString::fromLatin1(QUrl(address).toEncoded()), &ok);
            if (ok) {
                a.ok = true;
                a.version = parseServerVersion(body);
            }
            return a;
        },
        [this](Attempt a) {
            whenBuilt([this, a] {
                m_versionRequestFailed = !a.ok;
                m_serverVersion = a.version;
                if (a.ok)
                    m_versionFailures = 0;
                handleStartDownloadSystemVersion();
            });
        });
}

void MainWidget::handleStartDownloadSystemVersion()
{
    if (m_versionRequestFailed) {
        ++m_versionFailures;
        const VersionRetry next = versionRetryAfterFailure(m_versionFailures);
        if (!next.retry) {
            m_chainDone = true;
            return;
        }
        if (next.switchToBackup)
            m_updateAddress = urlUpdateBackup;
        startVersionAttempt();
        return;
    }
    m_versionFailures = 0;
    m_versionRequestFailed = false;
    m_chainDone = true;
    if (m_serverVersion > currentSetting->version)
        slot_HasNewVersionUpdate();
}

void MainWidget::slot_HasNewVersionUpdate()
{
    if (m_exiting || m_updateQuestion)
        return;
    // A box of its own: the global one may be open with another question. It
    // is opened, not run: the answer comes to the handler below, and nothing
    // else waits for it.
    auto* box = new MsgBox(this);
    m_updateQuestion = box;
    box->setInfoWithButtons(
        QStringLiteral("更新"),
        QStringLiteral("发现一个新的版本，现在进行更新。 \r\n 注：确认后，更新程序会关闭当前Plumo程序。"),
        QPixmap(QStringLiteral(":/sysButton/attention")), false, true);
    connect(box, &QDialog::finished, this, [this, box](int result) {
        box->deleteLater();
        if (result != QDialog::Accepted || m_exiting)
            return;
        if (!startDetachedProgram(updaterProgramPath())) {
            popupNotifier->showToast(QStringLiteral("更新程序无法启动，请稍后再试。"));
            return;
        }
        clickExitApp();
    });
    box->open();
}

void MainWidget::startPcIdUpload()
{
    const QList<Interface> cards = systemInterfaces();
    if (cards.isEmpty())
        return;
    m_pcIdCandidate = pcIdCandidate(cards, QDateTime::currentDateTime());
    const QString address = SiteAddress::storePcId(m_pcIdCandidate);
    m_pcIdCall.run(
        this, [address] { return parser_collect_action().get(address); },
        [this](Entity_Result* reply) {
            const bool accepted = reply && reply->backValue == QLatin1String("1");
            delete reply;
            whenBuilt([this, accepted] {
                if (accepted) {
                    updateSettingText(database, QStringLiteral("pid"), m_pcIdCandidate);
                    currentSetting->pid = m_pcIdCandidate;
                }
                handleUploadPCMAC();
            });
        },
        [](Entity_Result* reply) { delete reply; });
}

void MainWidget::handleUploadPCMAC() {}

// ---- painting --------------------------------------------------------------

void MainWidget::paintEvent(QPaintEvent* event)
{
    DropShadowWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    // The picture is decoded at the size it is painted, once per picture and
    // size: no full-size copy is kept and no paint scales it again. A picture
    // without transparency is kept at three bytes a pixel.
    const QSize target(width() - 2, height() - 2);
    if (m_scaledFrom != m_background || m_scaledBackground.size() != target) {
        m_scaledFrom = m_background;
        m_scaledBackground = QImage();
        QImageReader reader(m_background);
        QImage image;
        if (reader.size().isValid() && !target.isEmpty()) {
            reader.setScaledSize(target);
            image = reader.read();
        } else if (!target.isEmpty()) {
            // A format that cannot tell its size before reading.
            image = QImage(m_background);
            if (!image.isNull())
                image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        if (!image.isNull())
            m_scaledBackground = image.hasAlphaChannel()
                                     ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                     : image.convertToFormat(QImage::Format_RGB888);
    }
    if (!m_scaledBackground.isNull())
        painter.drawImage(1, 1, m_scaledBackground);
    if (!m_painted) {
        m_painted = true;
        QTimer::singleShot(0, this, &MainWidget::runStartJobs);
    }
    const qreal opacity = windowOpacityFor(currentSetting->opacity);
    if (!qFuzzyCompare(opacity, m_paintedOpacity) || !qFuzzyCompare(windowOpacity(), opacity)) {
        m_paintedOpacity = opacity;
        setWindowOpacity(opacity);
    }
}

void MainWidget::changeSkin(QString skin_name)
{
    updateSettingText(database, QStringLiteral("skin_name"), skin_name);
    currentSetting->skin_name = skin_name;
    m_background = backgroundForSkin(skin_name);
    update();
}

void MainWidget::changeColorSkin(QString skin_name)
{
    updateSettingText(database, QStringLiteral("skin_name"), skin_name);
    currentSetting->skin_name = skin_name;
    m_background = skin_name + QStringLiteral("_big");
    update();
}

void MainWidget::changeSkinOpacity(int opacity)
{
    updateSettingText(database, QStringLiteral("opacity"), QString::number(opacity));
    currentSetting->opacity = opacity;
    update();
}

// ---- forwarding ------------------------------------------------------------

void MainWidget::showWidget()
{
    showNormal();
    raise();
    activateWindow();
}

void MainWidget::addMusic(QString musicList)
{
    m_left->middleWidget()->musicPage()->addMustToPlay(musicList, false);
}

void MainWidget::addMusicWithFolder(QString musicList)
{
    m_left->middleWidget()->musicPage()->addMustToPlay(musicList, true);
}

void MainWidget::appendMusic(QString musicList)
{
    m_left->middleWidget()->musicPage()->appendMustToList(musicList, false);
}

void MainWidget::appendMusicWithFolder(QString musicList)
{
    m_left->middleWidget()->musicPage()->appendMustToList(musicList, true);
}

void MainWidget::addRadio(QString radioList)
{
    m_left->middleWidget()->bnt_Radio_Clicked();
    m_left->middleWidget()->radioPage()->addRadio(radioList);
}

void MainWidget::slot_CollectMusic(QString musicList)
{
    m_left->middleWidget()->musicPage()->addCollectMusic(musicList);
}

void MainWidget::slot_CollectRadio(QString radioList)
{
    m_left->middleWidget()->radioPage()->collectRadio(radioList);
}

void MainWidget::slot_CollectZuoZhe(QString radioList)
{
    m_left->middleWidget()->radioPage()->collectRadio(radioList);
}

void MainWidget::slot_ClickRadio(QString id)
{
    m_right->middleWidget()->openRadioPage(id);
}

void MainWidget::slot_ClickRadioZuoZhe(QString radioID)
{
    m_right->middleWidget()->openRadioAuthorPage(radioID);
}

void MainWidget::slot_ClickAuthor(QString homeID, QString uploader)
{
    m_right->middleWidget()->openAuthorPage(homeID, uploader);
}

void MainWidget::slot_updateUserInfo()
{
    m_right->middleWidget()->updateUserInfo();
}

void MainWidget::slot_uploadUserIcon()
{
    m_right->middleWidget()->uploadUserIcon();
}

void MainWidget::slot_ForgetPassword()
{
    m_right->middleWidget()->openForgotPasswordPage();
}

void MainWidget::slot_BuyJinBi()
{
    m_right->middleWidget()->openPayCoinPage();
}

void MainWidget::slot_ChongJi()
{
    m_right->middleWidget()->openPayPage();
}

void MainWidget::slot_userQQLogin(QString json)
{
    m_right->middleWidget()->slot_loginUser(json);
}

void MainWidget::slot_ChangeToDownloadTab()
{
    m_left->middleWidget()->bnt_Download_Clicked();
}

void MainWidget::mini_Download_Click()
{
    m_left->topWidget()->bntDownload_Click();
}

void MainWidget::mini_Collect_Click()
{
    m_left->topWidget()->bntCollect_Click();
}

void MainWidget::pre_Play()
{
    m_left->previous();
}

void MainWidget::play_Play()
{
    m_left->play();
}

void MainWidget::next_Play()
{
    m_left->next();
}

void MainWidget::setPlayMode_Sequence()
{
    m_left->setPlayMode_Sequence();
}

void MainWidget::setPlayMode_Random()
{
    m_left->setPlayMode_Random();
}

void MainWidget::setPlayMode_Single()
{
    m_left->setPlayMode_Single();
}

// ---- view modes ------------------------------------------------------------

void MainWidget::clickExpend()
{
    viewMode = 1;
    m_right->show();
    setMinimumSize(1000, 660);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    setMaximumSize(qMax(1000, available.width()), qMax(660, available.height()));
}

void MainWidget::clickShink()
{
    viewMode = 2;
    m_right->hide();
    m_left->headerWidget()->setButtonsVisible(true);
    setFixedSize(356, 660);
}

void MainWidget::clickMini()
{
    hide();
    if (m_mini) {
        // Its signals no longer reach the window (the docking set still hears
        // that it goes).
        disconnect(m_mini, nullptr, this, nullptr);
        m_mini->close();
        // The old bar goes now: a hidden bar must not keep reacting to the core.
        m_mini->deleteLater();
        m_mini = nullptr;
    }
    viewMode = 3;
    m_mini = new MiniWidget(this);
    connect(m_mini, &MiniWidget::closeMini, this, &MainWidget::clickMiniExpend);
    m_mini->showWidget();
}

void MainWidget::clickMiniExpend()
{
    if (m_mini) {
        m_mini->deleteLater();
        m_mini = nullptr;
    }
    // Window snapping follows the main window again.
    Dock::instance()->setMainWidget(this);
    clickExpend();
    showWidget();
}

void MainWidget::clickClose()
{
    if (viewMode == 3) {
        if (m_mini.isNull())
            return;
        if (m_mini->isVisible())
            m_mini->hide();
        else
            clickMini();
        return;
    }
    // A minimised window is not on screen: the click brings it back (as after
    // a close that found no tray, when the tray has come back since).
    if (isVisible() && !isMinimized()) {
        hide();
        QCoreApplication::processEvents();
        return;
    }
    revealWindow();
}

void MainWidget::revealWindow()
{
    if (viewMode == 2)
        clickShink();
    else
        clickExpend();
    // Shown again as it was left minimised, the window would come back as an
    // icon of the task bar.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    QCoreApplication::processEvents();
    setFocus(Qt::ActiveWindowFocusReason);
    if (isMinimized()) {
        if (isMaximized())
            showMaximized();
        else
            showNormal();
    }
    QCoreApplication::processEvents();
}

void MainWidget::showCurrentView()
{
    if (viewMode == 3) {
        // Back from the mini bar to the window, as the bar's own menu does.
        if (m_mini)
            m_mini->expend();
        else
            clickMiniExpend();
        return;
    }
    if (isVisible() && !isMinimized()) {
        raise();
        activateWindow();
        return;
    }
    revealWindow();
}

void MainWidget::commomClose()
{
    if (currentSetting->close_exit) {
        clickExitApp();
        if (m_mini)
            m_mini->close();
        return;
    }
    // Whether a tray is there is asked at each close: the panel that held it
    // may have gone (restarted, reconfigured) since the icon was made. An
    // icon kept meanwhile comes back into a tray that returns.
    const bool trayThere = systemTrayAvailable();
    if (trayThere)
        ensureTrayIcon();
    if (trayThere && m_tray) {
        hide();
        if (m_mini)
            m_mini->hide();
        return;
    }
    // No tray to come back from: the player goes to the task bar instead,
    // where only the main window has an entry.
    if (viewMode == 3) {
        if (m_mini)
            m_mini->expend();
        else
            clickMiniExpend();
    }
    showMinimized();
}

void MainWidget::ensureTrayIcon()
{
    if (m_tray || m_exiting || !systemTrayAvailable())
        return;
    m_tray = new QSystemTrayIcon(windowIcon(), this);
    m_tray->setToolTip(windowTitle());
    // A menu is no child of the icon: it goes with the icon (or the window).
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("显示主界面"), this, &MainWidget::showCurrentView);
    menu->addAction(QStringLiteral("退出程序"), this, &MainWidget::clickExitApp);
    m_tray->setContextMenu(menu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            clickClose();
    });
    m_tray->show();
}

void MainWidget::removeTrayIcon()
{
    if (!m_tray)
        return;
    QMenu* menu = m_tray->contextMenu();
    m_tray->hide();
    m_tray->deleteLater();
    m_tray = nullptr;
    if (menu)
        menu->deleteLater();
}

// ---- exit ------------------------------------------------------------------

void MainWidget::stopBackgroundWork()
{
    QElapsedTimer clock;
    clock.start();
    // A backup on the pool lets go: the exit backs up once everything is written.
    stopPoolBackups();
    // A write of the list that plays ends once the list is stored.
    if (PlayListManager* lists = PlayListManager::instance())
        lists->lastPlayListWriter()->exitBegins();
    // Songs a page hands over from now on are refused; those taken are stored below.
    MainLeftMiddleWidget* panel = m_left ? m_left->middleWidget() : nullptr;
    HandOverQueue* handOver = panel && panel->musicPage() ? panel->musicPage()->handOverSongs() : nullptr;
    if (handOver)
        handOver->close();
    // Downloads stop and write their resume files; their threads are joined.
    if (panel && panel->downloadPage())
        panel->downloadPage()->stopTasksAndWait(kExitWaitMs);
    // File loaders store what they read and end; lists still read in pages
    // are read whole.
    if (PlayListManager* lists = PlayListManager::instance()) {
        lists->finishPagedReads();
        for (PlayListModel* model : lists->playLists()) {
            for (FileLoader* loader : model->findChildren<FileLoader*>())
                loader->finish();
            // The rows the loaders stored and handed over join their lists now.
            QCoreApplication::sendPostedEvents(model, QEvent::MetaCall);
        }
    }
    // Every song handed over is stored and joins its list before the lists are saved.
    if (handOver)
        handOver->drain(int(qMax<qint64>(0, kExitWaitMs - clock.elapsed())));
    // Answers still outstanding are dropped; the jobs themselves get a bounded wait.
    m_chain.cancel();
    m_pcIdCall.cancel();
    const int left = int(qMax<qint64>(0, kExitWaitMs - clock.elapsed()));
    QThreadPool::globalInstance()->waitForDone(left);
}

void MainWidget::saveLastPosition()
{
    updateSettingText(database, QStringLiteral("lasttab"), QString::number(currentLeftTab));
    switch (currentLeftTab) {
    case 0:
        updateSettingText(database, QStringLiteral("lasttab_id"), QString::number(currentLocalListId));
        break;
    case 1:
        updateSettingText(database, QStringLiteral("lasttab_id"),
                          QString::number(m_left->middleWidget()->musicPage()->shownCloudFolderId()));
        break;
    case 2:
        if (RadioManager* radios = RadioManager::instance()) {
            if (RadioModel* model = radios->selectedPlayList())
                updateSettingText(database, QStringLiteral("lasttab_id"),
                                  QString::number(model->currentIndex()));
        }
        break;
    default:
        break;
    }
    // The current row goes with its list, as the stored list has it, which is
    // how the start reads it; a list that cannot be stored keeps the previous
    // list and its row. The list was stored while it played, as it changed:
    // unless it changed since, its row alone is written now.
    if (PlayListManager* lists = PlayListManager::instance())
        lists->lastPlayListWriter()->storeAtExit();
}

void MainWidget::clickExitApp()
{
    if (m_exiting)
        return;
    m_exiting = true;
    stopBackgroundWork();
    saveLastPosition();
    // The sidebar's names and order of the local lists: the last write of the
    // exit, so that the backup holds every one and its mark names the file as
    // the next start finds it.
    if (FolderManager* folders = FolderManager::instance())
        folders->writePlayLists();
    backupDatabaseAtExit();
    if (m_relay)
        m_relay->Event_ClickHideIcon();
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

void MainWidget::closeEvent(QCloseEvent* event)
{
    if (m_exiting) {
        event->accept();
        return;
    }
    // The window manager's close acts as the close button.
    event->ignore();
    commomClose();
}

void MainWidget::keyPressEvent(QKeyEvent* event)
{
    // Escape would reject the dialog base and hide the window for good.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    DropShadowWidget::keyPressEvent(event);
}

void MainWidget::changeEvent(QEvent* event)
{
    DropShadowWidget::changeEvent(event);
}

void MainWidget::showEvent(QShowEvent* event)
{
    // Sent before the window is mapped. Minimised and restored by the window
    // manager earlier, then hidden (to the tray, to the mini bar), the window
    // would otherwise come back as an icon of the task bar: every way back
    // (the tray's click and menu, the mini bar, a second start) shows it on
    // screen unless it is to be minimised.
    if (!event->spontaneous() && !isMinimized())
        clearIconicMapHint(this);
    DropShadowWidget::showEvent(event);
}

// ---- account ---------------------------------------------------------------

void MainWidget::slot_logIned(QString userName)
{
    qDebug() << "MainWidget::logIn";
    // Another member signed in without a sign-out (a site page signs members
    // in): the windows first let go of everything of the member before, as at
    // a sign-out, and then show the new one.
    const QString shown = m_right->topWidget()->shownMember();
    if (!shown.isEmpty() && shown != userName)
        forgetShownMember();
    m_right->topWidget()->showLoggedIn(userName);
    m_left->middleWidget()->musicPage()->handleLogined();
}

void MainWidget::slot_logOut(QString userName)
{
    Q_UNUSED(userName)
    forgetShownMember();
    m_right->middleWidget()->openLogoutPage();
}

void MainWidget::forgetShownMember()
{
    // Nothing of the member's collection plays on for the next member, or
    // for nobody.
    if (PlayListManager* lists = PlayListManager::instance())
        lists->emptyCloudFolders();
    // The member's folders go, and every cloud answer still on its way.
    CloudCollection::instance()->forgetMember();
    m_right->topWidget()->showLoggedOut();
    m_left->middleWidget()->musicPage()->handleLogout();
}

void MainWidget::slot_ChangeUser()
{
    if (currentUser->HYname.isEmpty())
        return;
    // A sign-out as the user bar's: the member record goes with the look, so a
    // sign-in given up leaves nobody signed in.
    m_right->topWidget()->Logout(currentUser->HYname);
    m_right->topWidget()->login_button_Click();
}

void MainWidget::handleMessage(QString msg)
{
    if (msg == QLatin1String("raise_window_noop"))
        showWidget();
}
