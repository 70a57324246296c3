#pragma once

// Common names of the player core: the playback state, where the core keeps its
// configuration and plug-ins, and its version.

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

namespace Plumo
{
Q_NAMESPACE

// The playback state that SoundCore reports (see soundcore.h for the transitions).
enum State {
    Playing = 0,
    Paused = 1,
    Stopped = 2,
    Buffering = 3,
    NormalError = 4, // this song failed (missing or unplayable file)
    FatalError = 5   // the core itself failed and cannot go on
};
Q_ENUM_NS(State)

// Folder of the configuration file, plumoConfigFolder() (configfolder.h):
// $PLUMO_CONFIG_DIR when set, otherwise "plumo" under the user's configuration
// folder. Created when missing.
QString configDir();
// The INI file of the player's options; PlumoConfig (plumoconfig.h) opens it.
QString configFile();
// Root of the plug-in folders: $PLUMO_PLUGINS_PATH when set, otherwise the
// folder "plugins" beside the program.
QString pluginsPath();
// Quality of the song about to play, "64k" or "320k"; set before each new play.
void setPlayingType(const QString& type);
QString playingType();
// Version text of the core.
QString strVersion();
// The INI key that names the folder of the song cache.
extern const char* const KEY_CACHE_FOLDER; // "General/folder_root_music_cache"
// The folder where site songs are cached while they play: KEY_CACHE_FOLDER, or
// "cache" under configDir() when unset.
QString cacheDir();
// Stores `folder` as KEY_CACHE_FOLDER (written to the file at once).
void setCacheDir(const QString& folder);
// The most bytes the site songs cached in cacheDir() take in all, the song
// playing aside: before each fetch and after it the core removes the oldest
// cached songs beyond it. Set by the program from its cache option; until then
// the built-in 5,144,576,000 bytes. 0 or less: nothing is kept but the song
// playing.
constexpr qint64 DEFAULT_CACHE_LIMIT = Q_INT64_C(5144576000);
void setCacheLimit(qint64 bytes);
qint64 cacheLimit();
// Removes the oldest site songs cached in `folder` (the core's own files:
// "<40 hex>.<suffix>" and their ".part") until they take at most `limit`
// bytes; the files named in `keep` stay. Answers the bytes removed.
qint64 trimSongCache(const QString& folder, qint64 limit, const QStringList& keep);

} // namespace Plumo

Q_DECLARE_METATYPE(Plumo::State)
