#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The options of the play lists: the INI groups "PlayList" and "Playlist", the
// list keys of "General" and "URLDialog/use_clipboard" (PlumoConfig). The
// options are read at construction and written back by sync() and at
// destruction; the play order of the lists is read only (repeatableList(),
// shuffle()). One process-wide instance: the
// newest one built; instance() builds one under the application object when
// there is none.
class PlumoUiSettings : public QObject
{
    Q_OBJECT
public:
    explicit PlumoUiSettings(QObject* parent = nullptr);
    ~PlumoUiSettings() override;

    static PlumoUiSettings* instance();

    // INI keys and their defaults.
    static const char* const KeyConvertUnderscore; // "PlayList/convert_underscore", true
    static const char* const KeyConvertTwenty;     // "PlayList/convert_twenty", true
    static const char* const KeyLoadMetadata;      // "PlayList/load_metadata", true
    static const char* const KeyTitleFormat;       // "PlayList/title_format"
    static const char* const KeyResumeOnStartup;   // "General/resume_on_startup", false
    static const char* const KeyExcludeFilters;    // "General/exclude_filters", "*.cue"
    static const char* const KeyRestrictFilters;   // "General/restrict_filters", empty
    static const char* const KeyUseDefaultPl;      // "General/use_default_pl", false
    static const char* const KeyDefaultPlName;     // "General/default_pl_name", tr("Playlist")
    static const char* const KeyAutoSave;          // "PlayList/autosave", true
    static const char* const KeyUseClipboard;      // "URLDialog/use_clipboard", false
    static const char* const KeyRepeatable;        // "Playlist/repeatable", false (never written)
    static const char* const KeyShuffle;           // "Playlist/shuffle", false (never written)
    static QString defaultTitleFormat();           // "%p%if(%p&%t, - ,)%t"

    QString titleFormat() const { return m_titleFormat; }
    bool convertUnderscore() const { return m_convertUnderscore; }
    bool convertTwenty() const { return m_convertTwenty; }
    bool useMetadata() const { return m_useMetadata; }
    bool resumeOnStartup() const { return m_resumeOnStartup; }
    QStringList restrictFilters() const { return m_restrictFilters; }
    QStringList excludeFilters() const { return m_excludeFilters; }
    bool useDefaultPlayList() const { return m_useDefaultPlayList; }
    QString defaultPlayListName() const { return m_defaultPlayListName; }
    bool autoSavePlayList() const { return m_autoSavePlayList; }
    bool useClipboard() const { return m_useClipboard; }
    // The play order every list starts with, read from the file on each call.
    static bool repeatableList();
    static bool shuffle();

    // A changed template emits titleFormatChanged(): the play list manager
    // clears the title of every row of its models and asks them to repaint.
    void setTitleFormat(const QString& format);
    void setConvertUnderscore(bool yes);
    void setConvertTwenty(bool yes);
    void setUseMetadata(bool yes);
    void setResumeOnStartup(bool yes);
    void setRestrictFilters(const QString& filters); // ";"-separated
    void setExcludeFilters(const QString& filters);  // ";"-separated
    void setDefaultPlayList(const QString& name, bool enabled);
    void setAutoSavePlayList(bool yes);
    void setUseClipboard(bool yes);

signals:
    void playListSettingsChanged();
    void titleFormatChanged();

public slots:
    void sync();

private:
    bool m_convertUnderscore = true;
    bool m_convertTwenty = true;
    bool m_useMetadata = true;
    QString m_titleFormat;
    bool m_resumeOnStartup = false;
    QStringList m_excludeFilters;
    QStringList m_restrictFilters;
    bool m_useDefaultPlayList = false;
    QString m_defaultPlayListName;
    bool m_autoSavePlayList = true;
    bool m_useClipboard = false;
};
