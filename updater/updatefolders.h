#pragma once

#include <QString>

// The folders of an update: the installation folder the archives are unpacked
// into (the folder of the running programs) and the private folder of the
// user's cache the downloaded archives are kept in.

// The installation folder: the folder of the running executable.
QString installationFolder();

// Whether a file can be made in `folder` (tried with a temporary file, which
// is removed again). False for a missing folder.
bool folderIsWritable(const QString& folder);

// "plumo/update" under the user's cache folder ($XDG_CACHE_HOME, normally
// ~/.cache).
QString privateArchiveFolder();

// Makes `folder` (with its parents) when it is missing and makes sure that it
// is a folder of this user's own that nobody else may enter: not a symbolic
// link, owned by the effective user, mode 0700 (a wider mode of an own folder
// is narrowed). False, with the reason in `why`, when it cannot be.
bool makePrivateFolder(const QString& folder, QString* why = nullptr);
