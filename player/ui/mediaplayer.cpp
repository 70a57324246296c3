#include "mediaplayer.h"

#include "entity_setting.h"
#include "entity_user.h"
#include "globals.h"
#include "localdatabase.h"
#include "playaddress.h"
#include "playbacklog.h"
#include "playlistitem.h"
#include "playlistmanager.h"
#include "playlistmodel.h"
#include "plumouisettings.h"
#include "soundcore.h"

#include <QFileInfo>
#include <QPointer>

namespace
{
MediaPlayer* s_instance = nullptr;

int toInt(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}
// The file of the newest finished download of site song `musicId` in
// `quality` that is still on disk; empty when there is none.
QString recordedDownload(int musicId, const QString& quality)
{
    for (const QString& path : findDownloadedFiles(database, musicId, quality)) {
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}
} // namespace

MediaPlayer::MediaPlayer(QObject* parent) : QObject(parent)
{
    if (s_instance)
        qFatal("StateHandler: only one instance is allowed");
    s_instance = this;
    m_core = new SoundCore(this);
    m_settings = new PlumoUiSettings(this);
    m_manager = new PlayListManager(this);
    connect(m_core, &SoundCore::signal_downloadProblems, this, &MediaPlayer::signal_problems);
    connect(m_core, &SoundCore::finished, this, &MediaPlayer::playNext);
    connect(m_core, &SoundCore::stateChanged, this, &MediaPlayer::processState);
    connect(m_core, &SoundCore::metaDataChanged, this, &MediaPlayer::updateMetaData);
    // A song whose list lost its songs is no row of the list that plays.
    connect(m_manager, &PlayListManager::playingListEmptied, this, &MediaPlayer::stop);
}

MediaPlayer::~MediaPlayer()
{
    // The play lists go first: their loading threads read the options and are
    // joined here, before the options object goes with the other children.
    delete m_manager;
    m_manager = nullptr;
    if (s_instance == this)
        s_instance = nullptr;
}

MediaPlayer* MediaPlayer::instance()
{
    return s_instance;
}

PlayListManager* MediaPlayer::playListManager() const
{
    return m_manager;
}

bool MediaPlayer::isRepeatable() const
{
    return m_repeatable;
}

bool MediaPlayer::isNoPlaylistAdvance() const
{
    return m_noPlaylistAdvance;
}

const PlayListItem* MediaPlayer::currentSong()
{
    PlayListManager* manager = PlayListManager::instance();
    PlayListModel* list = manager ? manager->currentPlayList() : nullptr;
    if (const PlayListItem* row = list ? list->currentItem() : nullptr)
        return row;
    // The row of the song that plays was taken out: the song is still known.
    const MediaPlayer* player = s_instance;
    if (!player || !player->m_playing)
        return nullptr;
    switch (player->m_core->state()) {
    case Plumo::Playing:
    case Plumo::Paused:
    case Plumo::Buffering:
        return player->m_playing.get();
    default:
        return nullptr;
    }
}

PlayListModel* MediaPlayer::currentList() const
{
    return m_manager ? m_manager->currentPlayList() : nullptr;
}

void MediaPlayer::play(qint64 offset)
{
    m_playPath.cancel();
    emit signal_playMusic(QString());
    PlayListModel* list = currentList();
    if (list)
        list->doCurrentVisibleRequest();
    if (m_core->state() == Plumo::Paused) {
        m_core->pause();
        return;
    }
    if (!list || list->count() == 0) {
        emit startAbandoned();
        return;
    }
    // A list without a current row plays the row that comes next in it (its
    // first, or the row that followed the current row taken out), which it
    // then marks.
    if (list->currentIndex() < 0)
        list->setCurrent(list->followingRow());
    PlayListItem* row = list->currentItem();
    if (!row) {
        emit startAbandoned();
        return;
    }
    const QString url = row->value(PlayListItem::UploadUrl);
    const int musicId = toInt(row->value(PlayListItem::MusicId));
    const int type = toInt(row->value(PlayListItem::MusicType));

    if (url.isEmpty()) {
        m_nextUrl.clear();
        emit startAbandoned();
        return;
    }
    if (url == m_nextUrl) {
        // The core plays it already, as the track that followed.
        m_nextUrl.clear();
        emit startAbandoned();
        return;
    }

    if (type != 0) {
        startCore(row, url, QString(), 0, offset,
                  url.contains(QLatin1String("/320k/")) ? QStringLiteral("320k") : QStringLiteral("64k"));
        return;
    }
    const QFileInfo local(url);
    const qint64 fileSize = local.isFile() ? local.size() : 0;
    // A finished download of the song plays in its place, "320k" before
    // "64k": the file its download record names, never a file that merely
    // carries the song's name in a quality folder.
    for (const QString& quality : {QStringLiteral("320k"), QStringLiteral("64k")}) {
        const QString path = recordedDownload(musicId, quality);
        if (!path.isEmpty()) {
            startCore(row, path, QString(), fileSize, offset, quality);
            return;
        }
    }

    // The play address comes from the site: the answer arrives later, when the
    // user may have started or stopped something else; SiteCall drops it then.
    const bool high = playsHighQuality();
    const QString account = currentUser ? currentUser->HYname : QString();
    m_playPath.run(
        this, [url, musicId, high, account] { return getActualPlayUrl(url, musicId, high, account); },
        [this, row, url, musicId, fileSize, offset, high](const QString& address) {
            if (address.isEmpty()) {
                emit signal_problems();
                emit startAbandoned();
                return;
            }
            // The list may have changed while the address was asked for.
            if (!currentList() || currentList()->indexOf(row) < 0) {
                qCDebug(lcPlayback, "MediaPlayer: dropped a play address for a row that left the list");
                emit startAbandoned();
                return;
            }
            startCore(row, address, getPlayServerUrl(url, musicId), fileSize, offset,
                      high ? QStringLiteral("320k") : QStringLiteral("64k"));
        });
}

void MediaPlayer::startCore(PlayListItem* row, const QString& address, const QString& extra, qint64 fileSize,
                            qint64 offset, const QString& quality)
{
    if (currentSetting)
        currentSetting->current_music_type = quality;
    addRecentPlay(database, row);
    m_playing = std::make_unique<PlayListItem>(*row);
    if (currentSetting)
        Plumo::setPlayingType(currentSetting->current_music_type);
    m_core->setMetaData(row->value(PlayListItem::Name), row->value(PlayListItem::PlayTime),
                        toInt(row->value(PlayListItem::MusicType)), extra);
    m_core->fileSize = fileSize;
    m_core->play(address, false, offset);
}

void MediaPlayer::stop()
{
    m_playPath.cancel();
    m_core->stop();
    m_nextUrl.clear();
    m_skips = 0;
}

void MediaPlayer::next()
{
    const Plumo::State state = m_core->state();
    stop();
    PlayListModel* list = currentList();
    if (list && list->next() && state != Plumo::Stopped)
        play(-1);
}

void MediaPlayer::previous()
{
    const Plumo::State state = m_core->state();
    stop();
    PlayListModel* list = currentList();
    if (list && list->previous() && state != Plumo::Stopped)
        play(-1);
}

void MediaPlayer::setRepeatable(bool enable)
{
    if (enable == m_repeatable)
        return;
    if (enable) {
        disconnect(m_core, &SoundCore::finished, this, &MediaPlayer::playNext);
        m_repeatConnection = connect(m_core, &SoundCore::finished, this, [this] { play(); });
    } else {
        disconnect(m_repeatConnection);
        connect(m_core, &SoundCore::finished, this, &MediaPlayer::playNext);
    }
    m_repeatable = enable;
}

void MediaPlayer::setNoPlaylistAdvance(bool enable)
{
    if (enable == m_noPlaylistAdvance)
        return;
    m_noPlaylistAdvance = enable;
    emit noPlaylistAdvanceChanged(enable);
}

void MediaPlayer::playNext()
{
    if (m_noPlaylistAdvance) {
        stop();
        return;
    }
    PlayListModel* list = currentList();
    if (list && list->next())
        play(-1);
    else
        stop();
}

void MediaPlayer::updateNextUrl()
{
    m_nextUrl.clear();
    PlayListModel* list = currentList();
    PlayListItem* row = nullptr;
    if (list) {
        if (m_repeatable) {
            row = list->currentItem();
        } else if (m_noPlaylistAdvance) {
            qCDebug(lcPlayback, "MediaPlayer: next track state: unknown");
            return;
        } else {
            row = list->nextItem();
        }
    }
    if (!row) {
        qCDebug(lcPlayback, "MediaPlayer: next track state: unknown");
        return;
    }
    m_core->setMetaData(row->value(0), row->value(4), toInt(row->value(18)), QString());
    if (m_core->play(row->value(8), true, -1)) {
        m_nextUrl = row->value(8);
        qCDebug(lcPlayback, "MediaPlayer: next track state: received");
    } else {
        qCDebug(lcPlayback, "MediaPlayer: next track state: error");
    }
}

void MediaPlayer::processState(Plumo::State state)
{
    switch (state) {
    case Plumo::Playing:
        m_skips = 0;
        break;
    case Plumo::NormalError: {
        m_core->stop();
        m_nextUrl.clear();
        PlayListModel* list = currentList();
        if (m_skips > (list ? list->count() : 0))
            break;
        qCDebug(lcPlayback, "Plumo::NormalError");
        m_skips++;
        playNext();
        break;
    }
    case Plumo::FatalError:
        m_core->stop();
        m_nextUrl.clear();
        qCDebug(lcPlayback, "Plumo::FatalError");
        break;
    default:
        break;
    }
}

void MediaPlayer::updateMetaData() {}
