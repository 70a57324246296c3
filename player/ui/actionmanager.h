#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QAction;
class PlumoConfig;

// The player's named commands: 42 actions with fixed ids, translatable texts
// and shortcuts the user may override in the INI group "SkinnedShortcuts".
class ActionManager : public QObject
{
    Q_OBJECT
public:
    enum Type {
        PLAY = 0,
        PAUSE,
        STOP,
        PREVIOUS,
        NEXT,
        PLAY_PAUSE,
        JUMP,
        REPEATE_PLAYLIST,
        REPEATE_TRACK,
        SHUFFLE,
        NO_PLAYLIST_ADVANCE,
        STOP_AFTER_SELECTED,
        CLEAR_QUEUE,
        SHOW_PLAYLIST,
        SHOW_EQUALIZER,
        ALWAYS_ON_TOP,
        STICKY,
        DOUBLE_SIZE,
        ADD_FILE,
        ADD_DIR,
        ADD_URL,
        REMOVE_SELECTED,
        REMOVE_ALL,
        REMOVE_UNSELECTED,
        REMOVE_INVALID,
        REMOVE_DUPLICATES,
        ENQUEUE,
        INVERT_SELECTION,
        CLEAR_SELECTION,
        SELECT_ALL,
        SHOW_INFO,
        NEW_PL,
        CLOSE_PL,
        LOAD_PL,
        SAVE_PL,
        NEXT_PL,
        PREV_PL,
        SHOW_PLAYLISTS,
        SHOW_SETTINGS,
        ABOUT,
        ABOUT_QT,
        EXIT,
        ACTION_COUNT
    };

    // The INI group of the shortcuts.
    static const char* const kShortcutsGroup; // "SkinnedShortcuts"
    // The key of an action's shortcut: "SkinnedShortcuts/" and the action's name.
    static QString shortcutKey(const QString& name);

    explicit ActionManager(QObject* parent = nullptr);
    ~ActionManager() override;

    static ActionManager* instance();

    QAction* action(int id) const;
    QAction* connectAction(int id, const QObject* receiver, const char* member);
    QList<QAction*> actions() const;
    void saveActions();

private:
    QAction* createAction(const QString& text, const QString& key, const QString& shortcut,
                          const QString& icon = QString());
    QAction* createCheckableAction(const QString& text, const QString& key, const QString& shortcut);

    QHash<int, QAction*> m_actions;
    PlumoConfig* m_settings = nullptr;
};
