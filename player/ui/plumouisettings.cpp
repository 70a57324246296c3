/*
 * Holds the play list options in memory between one read in the constructor and the writes in
 * sync(). Setters change the members alone, so a new value reaches the configuration with the next
 * sync() or at destruction. The title format and the autosave option also announce a change by
 * signal. repeatableList() and shuffle() bypass the members and read the configuration directly.
 */
#include "plumouisettings.h"

#include "plumoconfig.h"

#include <QCoreApplication>

namespace
{
PlumoUiSettings* g_instance = nullptr;
}

// These strings are the names under which values are stored. Changing one makes the saved value
// unreachable, and the default takes its place.
const char* const PlumoUiSettings::KeyConvertUnderscore = "PlayList/convert_underscore";
const char* const PlumoUiSettings::KeyConvertTwenty = "PlayList/convert_twenty";
const char* const PlumoUiSettings::KeyLoadMetadata = "PlayList/load_metadata";
const char* const PlumoUiSettings::KeyTitleFormat = "PlayList/title_format";
const char* const PlumoUiSettings::KeyResumeOnStartup = "General/resume_on_startup";
const char* const PlumoUiSettings::KeyExcludeFilters = "General/exclude_filters";
const char* const PlumoUiSettings::KeyRestrictFilters = "General/restrict_filters";
const char* const PlumoUiSettings::KeyUseDefaultPl = "General/use_default_pl";
const char* const PlumoUiSettings::KeyDefaultPlName = "General/default_pl_name";
const char* const PlumoUiSettings::KeyAutoSave = "PlayList/autosave";
const char* const PlumoUiSettings::KeyUseClipboard = "URLDialog/use_clipboard";
const char* const PlumoUiSettings::KeyRepeatable = "Playlist/repeatable";
const char* const PlumoUiSettings::KeyShuffle = "Playlist/shuffle";

QString PlumoUiSettings::defaultTitleFormat()
{
    return QStringLiteral("%p%if(%p&%t, - ,)%t");
}

PlumoUiSettings::PlumoUiSettings(QObject* parent) : QObject(parent)
{
    // Registered by the constructor itself, so an object built directly also becomes the one
    // instance() returns, in place of any earlier one.
    g_instance = this;
    const PlumoConfig s;
    m_titleFormat = s.value(QLatin1String(KeyTitleFormat), defaultTitleFormat()).toString();
    m_convertUnderscore = s.value(QLatin1String(KeyConvertUnderscore), true).toBool();
    m_convertTwenty = s.value(QLatin1String(KeyConvertTwenty), true).toBool();
    m_useMetadata = s.value(QLatin1String(KeyLoadMetadata), true).toBool();
    m_autoSavePlayList = s.value(QLatin1String(KeyAutoSave), true).toBool();
    m_resumeOnStartup = s.value(QLatin1String(KeyResumeOnStartup), false).toBool();
    // No default is given: a missing key yields an invalid QVariant, which converts to an empty
    // list.
    m_restrictFilters = s.value(QLatin1String(KeyRestrictFilters)).toStringList();
    m_excludeFilters =
        s.value(QLatin1String(KeyExcludeFilters), QStringList{QStringLiteral("*.cue")}).toStringList();
    m_useDefaultPlayList = s.value(QLatin1String(KeyUseDefaultPl), false).toBool();
    m_defaultPlayListName = s.value(QLatin1String(KeyDefaultPlName), tr("Playlist")).toString();
    m_useClipboard = s.value(QLatin1String(KeyUseClipboard), false).toBool();
}

PlumoUiSettings::~PlumoUiSettings()
{
    // A newer object may have taken over the pointer. If A is built and then B, destroying A must
    // leave B registered.
    if (g_instance == this)
        g_instance = nullptr;
    sync();
}

PlumoUiSettings* PlumoUiSettings::instance()
{
    // The result of new is not stored because the constructor sets g_instance. The application
    // object is the parent and deletes the settings at its own end, which also triggers the last
    // sync().
    if (!g_instance)
        new PlumoUiSettings(QCoreApplication::instance());
    return g_instance;
}

bool PlumoUiSettings::repeatableList()
{
    return PlumoConfig().value(QLatin1String(KeyRepeatable), false).toBool();
}

bool PlumoUiSettings::shuffle()
{
    return PlumoConfig().value(QLatin1String(KeyShuffle), false).toBool();
}

// Writes all eleven options held in members, changed or not, so values put under these keys by
// other means since construction are overwritten. The repeat and shuffle keys are left alone.
void PlumoUiSettings::sync()
{
    PlumoConfig s;
    s.setValue(QLatin1String(KeyTitleFormat), m_titleFormat);
    s.setValue(QLatin1String(KeyConvertUnderscore), m_convertUnderscore);
    s.setValue(QLatin1String(KeyConvertTwenty), m_convertTwenty);
    s.setValue(QLatin1String(KeyLoadMetadata), m_useMetadata);
    s.setValue(QLatin1String(KeyAutoSave), m_autoSavePlayList);
    s.setValue(QLatin1String(KeyResumeOnStartup), m_resumeOnStartup);
    s.setValue(QLatin1String(KeyRestrictFilters), m_restrictFilters);
    s.setValue(QLatin1String(KeyExcludeFilters), m_excludeFilters);
    s.setValue(QLatin1String(KeyUseDefaultPl), m_useDefaultPlayList);
    s.setValue(QLatin1String(KeyDefaultPlName), m_defaultPlayListName);
    s.setValue(QLatin1String(KeyUseClipboard), m_useClipboard);
}

void PlumoUiSettings::setTitleFormat(const QString& format)
{
    // An unchanged format sends no signal, which spares listeners the work of rebuilding every
    // title. The member is set before the signal, so a slot that calls titleFormat() gets the new
    // text.
    if (format == m_titleFormat)
        return;
    m_titleFormat = format;
    emit titleFormatChanged();
}

// This setter and the other plain ones send no signal; code that has already used the old value is
// not told of the change.
void PlumoUiSettings::setConvertUnderscore(bool yes)
{
    m_convertUnderscore = yes;
}

void PlumoUiSettings::setConvertTwenty(bool yes)
{
    m_convertTwenty = yes;
}

void PlumoUiSettings::setUseMetadata(bool yes)
{
    m_useMetadata = yes;
}

void PlumoUiSettings::setResumeOnStartup(bool yes)
{
    m_resumeOnStartup = yes;
}

// " *.cue;;*.log " becomes "*.cue" and "*.log": the outer spaces and empty parts go, and an empty
// text gives an empty list. Spaces next to an inner ";" stay part of the pattern.
static QStringList splitFilters(const QString& text)
{
    return text.trimmed().split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

void PlumoUiSettings::setRestrictFilters(const QString& filters)
{
    m_restrictFilters = splitFilters(filters);
}

void PlumoUiSettings::setExcludeFilters(const QString& filters)
{
    m_excludeFilters = splitFilters(filters);
}

// The name is stored even when `enabled` is false, so it is still there when the option is
// switched on later.
void PlumoUiSettings::setDefaultPlayList(const QString& name, bool enabled)
{
    m_useDefaultPlayList = enabled;
    m_defaultPlayListName = name;
}

void PlumoUiSettings::setAutoSavePlayList(bool yes)
{
    // playListSettingsChanged() is sent for a real change only, after the member holds the new
    // value.
    if (yes == m_autoSavePlayList)
        return;
    m_autoSavePlayList = yes;
    emit playListSettingsChanged();
}

void PlumoUiSettings::setUseClipboard(bool yes)
{
    m_useClipboard = yes;
}
