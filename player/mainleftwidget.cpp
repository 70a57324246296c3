#include "mainleftwidget.h"

#include "entity_setting.h"
#include "fileutils.h"
#include "globals.h"
#include "localdatabase.h"
#include "mainleftheaderwidget.h"
#include "mainleftmiddlewidget.h"
#include "mainlefttopwidget.h"
#include "mainwidget.h"
#include "mediaplayer.h"
#include "playlistitem.h"
#include "playlistmanager.h"
#include "playlistmodel.h"
#include "soundcore.h"
#include "storagefolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QSplitter>

MainLeftWidget::MainLeftWidget(QWidget* parent) : QWidget(parent)
{
    m_player = MediaPlayer::instance();
    m_core = SoundCore::instance();
    m_playLists = PlayListManager::instance();

    // The panes are made in their places, the layout and splitter first: a
    // pane placed afterwards would have its whole tree styled again.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(this);
    layout->addWidget(m_splitter);
    m_splitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_splitter->setOrientation(Qt::Vertical);

    m_header = new MainLeftHeaderWidget(m_splitter);
    connect(m_header, &MainLeftHeaderWidget::changeSkin, this, &MainLeftWidget::changeSkin);
    connect(m_header, &MainLeftHeaderWidget::changeColorSkin, this, &MainLeftWidget::changeColorSkin);
    connect(m_header, &MainLeftHeaderWidget::changeSkinOpacity, this, &MainLeftWidget::changeSkinOpacity);

    m_top = new MainLeftTopWidget(this);
    connect(m_top, &MainLeftTopWidget::changePlayMode, this, &MainLeftWidget::setPlayMode);
    connect(m_top, &MainLeftTopWidget::playRequested, this, &MainLeftWidget::play);
    connect(m_top, &MainLeftTopWidget::previousRequested, this, &MainLeftWidget::previous);
    connect(m_top, &MainLeftTopWidget::nextRequested, this, &MainLeftWidget::next);

    m_middle = new MainLeftMiddleWidget(m_splitter);
    connect(m_middle, &MainLeftMiddleWidget::signal_logIn, this, &MainLeftWidget::signal_logIn);

    m_splitter->setContentsMargins(0, 0, 0, 0);
    m_splitter->addWidget(m_header);
    m_splitter->addWidget(m_top);
    m_splitter->addWidget(m_middle);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 0);
    m_splitter->setStretchFactor(2, 1);
    for (int i = 0; i < m_splitter->count(); ++i)
        m_splitter->handle(i)->setEnabled(false);

    resize(352, 633);

    m_player->setRepeatable(currentSetting->playmode == 3);

    // The song that was current at the last exit is current again, in the
    // list it played in; "播放" plays it, and so does the start when it plays
    // at once.
    if (currentSetting->auto_start)
        stop();
    if (m_playLists->readLastPlayListAsCurrent() && currentSetting->auto_start) {
        PlayListModel* list = m_playLists->currentPlayList();
        if (list && list->isCurrentWhenReadPending()) {
            // The row of the last exit is further down the list than its first
            // page: play once it is current, unless playing started meanwhile.
            m_startWhenRead = connect(list, &PlayListModel::currentWhenReadSettled, this, [this] {
                disconnect(m_startWhenRead);
                if (m_core->state() == Plumo::Stopped)
                    play();
            });
        } else {
            play();
        }
    }
}

MainLeftWidget::~MainLeftWidget()
{
    m_cacheCheck.cancel();
}

// ---- transport -------------------------------------------------------------

void MainLeftWidget::play()
{
    switch (m_core->state()) {
    case Plumo::Buffering:
        return;
    case Plumo::Playing:
        pause();
        return;
    default:
        // The row of the last exit, further down the list than the pages read
        // so far, is current before the list plays; this play is the one the
        // start waited to make.
        disconnect(m_startWhenRead);
        if (PlayListModel* list = m_playLists->currentPlayList()) {
            if (list->isCurrentWhenReadPending())
                list->completeRead();
        }
        startCacheCheck();
        m_player->play(-1);
        return;
    }
}

void MainLeftWidget::replay()
{
    stop();
    m_playLists->activatePlayList(m_playLists->selectedPlayList());
    play();
}

void MainLeftWidget::pause()
{
    m_core->pause();
}

void MainLeftWidget::stop()
{
    m_player->stop();
}

void MainLeftWidget::next()
{
    if (currentSetting->playmode == 3) {
        replay();
        return;
    }
    m_player->next();
}

void MainLeftWidget::previous()
{
    m_player->previous();
}

// ---- play modes ------------------------------------------------------------

void MainLeftWidget::storePlayMode(int mode)
{
    currentSetting->playmode = mode;
    updateSettingText(database, QStringLiteral("playmode"), QString::number(mode));
    // The panel's button shows the stored mode, whichever menu chose it, so
    // that its next click goes on from there.
    m_top->showPlayMode();
}

void MainLeftWidget::setPlayMode_Sequence()
{
    storePlayMode(1);
    m_playLists->setRepeatableList(true);
    m_player->setRepeatable(false);
}

void MainLeftWidget::setPlayMode_Random()
{
    storePlayMode(2);
    m_playLists->setShuffle(true);
    m_player->setRepeatable(false);
}

void MainLeftWidget::setPlayMode_Single()
{
    storePlayMode(3);
    m_player->setRepeatable(true);
}

void MainLeftWidget::setPlayMode(int mode)
{
    switch (mode) {
    case 1:
        setPlayMode_Sequence();
        break;
    case 2:
        setPlayMode_Random();
        break;
    case 3:
        setPlayMode_Single();
        break;
    default:
        break;
    }
    m_top->updatePlayModeToolTip();
}

// ---- the cache trim --------------------------------------------------------

qint64 MainLeftWidget::cacheLimit(bool autoCache, int autoCacheSize)
{
    return songCacheLimit(autoCache, autoCacheSize);
}

bool MainLeftWidget::isCacheFile(const QString& fileName)
{
    // The core names a cached song after the hash of its address ("<40 hex>.<suffix>",
    // ".part" while it is being fetched).
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{40}\\.[a-z0-9]{1,5}(\\.part)?$"));
    return pattern.match(fileName).hasMatch();
}

int MainLeftWidget::checkCacheFolder(const QString& folder, bool autoCache, int autoCacheSize)
{
    if (folder.isEmpty())
        return 0;
    const qint64 size = qint64(FileUtils::dirSize(folder));
    if (size <= cacheLimit(autoCache, autoCacheSize))
        return 0;
    QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Time);
    int deleted = 0;
    qint64 freed = 0;
    for (int i = entries.size() - 1; i >= 0; --i) {
        const QFileInfo& file = entries.at(i);
        if (!isCacheFile(file.fileName()))
            continue;
        freed += file.size();
        if (QFile::remove(file.filePath()))
            ++deleted;
        if (double(freed) > 0.02 * double(size))
            break;
    }
    return deleted;
}

void MainLeftWidget::startCacheCheck()
{
    const QString folder = cacheDir;
    const bool autoCache = currentSetting->auto_cache;
    const int autoCacheSize = currentSetting->auto_cache_size;
    m_cacheCheck.run(
        this, [=] { return checkCacheFolder(folder, autoCache, autoCacheSize); },
        [this](int) { handleCheckFolder(); });
}

void MainLeftWidget::handleCheckFolder() {}
