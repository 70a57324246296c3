#pragma once

// The INI file at Plumo::configFile(), open for as long as a PlumoConfig lives.
// Every reader and writer of that file opens it through this class, so where
// it lies and how it is stored are chosen once. The keys of each group are
// named, with their defaults, beside the code that owns the group:
//   "General/folder_root_music_cache"        plumo.h (the song cache)
//   "Proxy/..."                              plumosettings.h
//   "PlayList/...", "Playlist/...",          plumouisettings.h (play list
//   "General/..." of the lists, "URLDialog/..." options)
//   "Skinned/..."                            skinnedsettings.h (classic skin)
//   "SkinnedShortcuts/..."                   actionmanager.h
//   "General/enabled_plugins"                general.cpp (plug-ins)
//   "FileDialog"                             filedialog.cpp

#include <QSettings>
#include <QString>
#include <QVariant>

class PlumoConfig
{
public:
    PlumoConfig();

    QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const;
    void setValue(const QString& key, const QVariant& value);
    // Writes what was set to the file now (the destructor does it too).
    void sync();

private:
    QSettings m_settings;
};
