#pragma once

// The storage folder layout: the data root (the database's folder: PUBLIC/plumo,
// or "plumo" in the user's data folder), the picture folders, the download folder with its music, "64k",
// "320k" and cache folders. See initStorageFolders().

#include <QString>
#include <QStringList>

#include <functional>

// Works out every storage path of globals.h from the environment, the free space
// of the candidate roots and `download_folder` / `cache_folder` of currentSetting
// (which it may change in memory), creates the missing folders, writes the
// explanation file into the music folder and hands the cache folder to the
// player core (Plumo::setCacheDir, which stores it in the core's INI file).
void initStorageFolders();

// The cache limit of the options: 5,144,576,000 bytes with the built-in limit
// ("auto_cache"), otherwise `autoCacheSize` units of 1,024,000 bytes (64-bit).
// initStorageFolders() hands it to the player core, whose song cache keeps to
// it by itself.
qint64 songCacheLimit(bool autoCache, int autoCacheSize);
// The same over given candidate roots and free-space function (tests).
void initStorageFolders(const QStringList& roots, const std::function<qint64(const QString&)>& freeBytes);

// The roots among which the default download folder is chosen: the home folder,
// then every mounted, writable, ready volume, each when storageRootAcceptable().
QStringList storageRootCandidates();
// Whether a root can hold the default download folder: not a pseudo or
// memory-backed file system (tmpfs, ramfs, ...), a folder this user can write
// to, and not writable by other users (no write bit for others; a group write
// bit only for this user's own group).
bool storageRootAcceptable(const QString& root, const QByteArray& fileSystemType);
// Whether the default download folder "Plumo" on a root can be used: it does
// not exist yet, or it is a real folder (not a link) owned by this user.
bool plumoFolderAcceptable(const QString& folder);
// The candidate with the most free bytes (strictly more wins; ties keep the
// earlier one); a root whose free space is unknown counts 0. The first candidate
// when none reports free space; empty for no candidates.
QString pickBestStorageRoot(const QStringList& roots, const std::function<qint64(const QString&)>& freeBytes);
// Whether `folder` can serve as the download folder: a folder this user can
// write to, or a name the disk takes inside such a folder (tried by making the
// folder and removing it again). False for an empty text.
bool downloadFolderUsable(const QString& folder);
// Total free bytes of the volume holding `path` (0 when unknown).
qint64 storageFreeBytes(const QString& path);

// Name of the explanation file in the music folder.
extern const char* const kFolderExplanationFileName;
