/*
 * Builds the player's shared set of QActions once, in the constructor, and hands them out by id.
 * Each action gets its shortcut from the settings, or a default when none is stored, and carries
 * its settings name as object name. saveActions() uses that name to write the shortcuts back, so
 * loading and saving meet at the same keys. The rest of the program reaches the set through
 * instance(), which needs a manager to have been constructed first. A shortcut fires only once its
 * action has been added to a widget, which is left to the callers.
 */
#include "actionmanager.h"

#include "plumoconfig.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QKeySequence>

// Part of every stored key: with another text here, shortcuts saved earlier are no longer found
// and the defaults come back.
const char* const ActionManager::kShortcutsGroup = "SkinnedShortcuts";

namespace
{
// Set by the constructor and cleared by the destructor; it does not own the manager.
ActionManager* actionManagerInstance = nullptr;
}

// Creates every action up front, so that action() can find each one as soon as the constructor is
// done.
ActionManager::ActionManager(QObject* parent) : QObject(parent)
{
    // A manager constructed later replaces an earlier one as the shared instance.
    actionManagerInstance = this;
    // Opened once for all the actions below. createAction() reads through this pointer, so it can
    // run only between here and the delete at the end of the constructor.
    m_settings = new PlumoConfig;

    // Playback.
    m_actions[PLAY] =
        createAction(tr("&Play"), QStringLiteral("play"), tr("X"), QStringLiteral("media-playback-start"));
    // The second argument is the settings name and must be unique and stay the same between
    // versions. The third is only the default shortcut; it goes through tr(), so a translation can
    // choose another key.
    m_actions[PAUSE] =
        createAction(tr("&Pause"), QStringLiteral("pause"), tr("C"), QStringLiteral("media-playback-pause"));
    m_actions[STOP] =
        createAction(tr("&Stop"), QStringLiteral("stop"), tr("V"), QStringLiteral("media-playback-stop"));
    m_actions[PREVIOUS] = createAction(tr("&Previous"), QStringLiteral("previous"), tr("Z"),
                                       QStringLiteral("media-skip-backward"));
    m_actions[NEXT] =
        createAction(tr("&Next"), QStringLiteral("next"), tr("B"), QStringLiteral("media-skip-forward"));
    m_actions[PLAY_PAUSE] = createAction(tr("&Play/Pause"), QStringLiteral("play_pause"), tr("Space"));
    m_actions[JUMP] =
        createAction(tr("&Jump to Track"), QStringLiteral("jump"), tr("J"), QStringLiteral("go-up"));
    // The spelling `repeate_playlist` is the stored name; changing it would lose the user's saved
    // shortcut. The same holds for `repeate_track`.
    m_actions[REPEATE_PLAYLIST] =
        createCheckableAction(tr("&Repeat Playlist"), QStringLiteral("repeate_playlist"), tr("R"));
    m_actions[REPEATE_TRACK] =
        createCheckableAction(tr("&Repeat Track"), QStringLiteral("repeate_track"), tr("Ctrl+R"));
    m_actions[SHUFFLE] = createCheckableAction(tr("&Shuffle"), QStringLiteral("shuffle"), tr("S"));
    m_actions[NO_PLAYLIST_ADVANCE] = createCheckableAction(
        tr("&No Playlist Advance"), QStringLiteral("no_playlist_advance"), tr("Ctrl+N"));
    m_actions[STOP_AFTER_SELECTED] =
        createAction(tr("&Stop After Selected"), QStringLiteral("stop_after_selected"), tr("Ctrl+S"));
    m_actions[CLEAR_QUEUE] = createAction(tr("&Clear Queue"), QStringLiteral("clear_queue"), tr("Alt+Q"));
    // Views.
    m_actions[SHOW_PLAYLIST] =
        createCheckableAction(tr("Show Playlist"), QStringLiteral("show_playlist"), tr("Alt+E"));
    m_actions[SHOW_EQUALIZER] =
        createCheckableAction(tr("Show Equalizer"), QStringLiteral("show_equalizer"), tr("Alt+G"));
    // An empty text means no default shortcut; one stored in the settings is still applied.
    m_actions[ALWAYS_ON_TOP] =
        createCheckableAction(tr("Always on Top"), QStringLiteral("always_on_top"), QString());
    m_actions[STICKY] =
        createCheckableAction(tr("Put on All Workspaces"), QStringLiteral("sticky"), QString());
    m_actions[DOUBLE_SIZE] =
        createCheckableAction(tr("Double Size"), QStringLiteral("double_size"), tr("Meta+D"));
    // Play list.
    m_actions[ADD_FILE] =
        createAction(tr("&Add File"), QStringLiteral("add_file"), tr("F"), QStringLiteral("audio-x-generic"));
    m_actions[ADD_DIR] =
        createAction(tr("&Add Directory"), QStringLiteral("add_dir"), tr("D"), QStringLiteral("folder"));
    m_actions[ADD_URL] =
        createAction(tr("&Add Url"), QStringLiteral("add_url"), tr("U"), QStringLiteral("network-server"));
    m_actions[REMOVE_SELECTED] = createAction(tr("&Remove Selected"), QStringLiteral("remove_selected"),
                                              tr("Del"), QStringLiteral("edit-delete"));
    m_actions[REMOVE_ALL] = createAction(tr("&Remove All"), QStringLiteral("remove_all"), QString(),
                                         QStringLiteral("edit-clear"));
    m_actions[REMOVE_UNSELECTED] = createAction(tr("&Remove Unselected"), QStringLiteral("remove_unselected"),
                                                QString(), QStringLiteral("edit-delete"));
    m_actions[REMOVE_INVALID] = createAction(tr("Remove unavailable files"), QStringLiteral("remove_invalid"),
                                             QString(), QStringLiteral("dialog-error"));
    m_actions[REMOVE_DUPLICATES] =
        createAction(tr("Remove duplicates"), QStringLiteral("remove_duplicates"), QString());
    m_actions[ENQUEUE] = createAction(tr("&Queue Toggle"), QStringLiteral("enqueue"), tr("Q"));
    m_actions[INVERT_SELECTION] =
        createAction(tr("Invert Selection"), QStringLiteral("invert_selection"), QString());
    m_actions[CLEAR_SELECTION] =
        createAction(tr("&Select None"), QStringLiteral("clear_selection"), QString());
    m_actions[SELECT_ALL] = createAction(tr("&Select All"), QStringLiteral("select_all"), tr("Ctrl+A"),
                                         QStringLiteral("edit-select-all"));
    m_actions[SHOW_INFO] = createAction(tr("&View Track Details"), QStringLiteral("show_info"), tr("Alt+I"),
                                        QStringLiteral("dialog-information"));
    m_actions[NEW_PL] =
        createAction(tr("&New List"), QStringLiteral("new_pl"), tr("Ctrl+T"), QStringLiteral("document-new"));
    m_actions[CLOSE_PL] = createAction(tr("&Delete List"), QStringLiteral("close_pl"), tr("Ctrl+W"),
                                       QStringLiteral("window-close"));
    m_actions[LOAD_PL] =
        createAction(tr("&Load List"), QStringLiteral("load_pl"), tr("O"), QStringLiteral("document-open"));
    // Qt triggers neither of two enabled actions that share a shortcut in the same context, so a
    // new default must differ from the others. S, Ctrl+S and Shift+S count as three different
    // ones.
    m_actions[SAVE_PL] = createAction(tr("&Save List"), QStringLiteral("save_pl"), tr("Shift+S"),
                                      QStringLiteral("document-save-as"));
    m_actions[NEXT_PL] = createAction(tr("&Select Next Playlist"), QStringLiteral("next_pl"),
                                      tr("Ctrl+PgDown"), QStringLiteral("go-next"));
    m_actions[PREV_PL] = createAction(tr("&Select Previous Playlist"), QStringLiteral("prev_pl"),
                                      tr("Ctrl+PgUp"), QStringLiteral("go-previous"));
    m_actions[SHOW_PLAYLISTS] = createAction(tr("&Show Playlists"), QStringLiteral("show_playlists"), tr("P"),
                                             QStringLiteral("view-list-details"));
    // Program.
    m_actions[SHOW_SETTINGS] = createAction(tr("&Settings"), QStringLiteral("show_settings"), tr("Ctrl+P"),
                                            QStringLiteral("configure"));
    m_actions[ABOUT] = createAction(tr("&About"), QStringLiteral("about"), QString());
    m_actions[ABOUT_QT] = createAction(tr("&About Qt"), QStringLiteral("about_qt"), QString());
    m_actions[EXIT] =
        createAction(tr("&Exit"), QStringLiteral("exit"), tr("Ctrl+Q"), QStringLiteral("application-exit"));

    // No action is created after this point; saveActions() opens settings of its own.
    delete m_settings;
    m_settings = nullptr;
    // Takes the application's icon as it is now, so the window icon has to be set before the
    // manager is constructed.
    m_actions[ABOUT]->setIcon(qApp->windowIcon());
}

// The actions are children of this object and are deleted with it, so pointers handed out earlier
// end here too.
ActionManager::~ActionManager()
{
    // When a newer manager has taken over, its registration is left alone.
    if (actionManagerInstance == this)
        actionManagerInstance = nullptr;
}

// The name "play" gives "SkinnedShortcuts/play".
QString ActionManager::shortcutKey(const QString& name)
{
    return QLatin1String(kShortcutsGroup) + QLatin1Char('/') + name;
}

// Null before the first manager is constructed and after the registered one is destroyed.
ActionManager* ActionManager::instance()
{
    return actionManagerInstance;
}

// An unknown id gives null, and value() adds no entry for it as operator[] would.
QAction* ActionManager::action(int id) const
{
    return m_actions.value(id, nullptr);
}

// `member` is the text made by SLOT() or SIGNAL(), so a wrong signature shows up only at run time.
// It may take the bool, which is the checked state of a checkable action. Each call adds one more
// connection, so connecting the same slot twice runs it twice per trigger. Returns null for an
// unknown id.
QAction* ActionManager::connectAction(int id, const QObject* receiver, const char* member)
{
    QAction* a = action(id);
    if (a)
        connect(a, SIGNAL(triggered(bool)), receiver, member);
    return a;
}

QList<QAction*> ActionManager::actions() const
{
    return m_actions.values();
}

// Writes the shortcut of every action, including those still at their default. From then on the
// stored value is used, and a default changed in the constructor no longer reaches this user. An
// action without a shortcut is stored as an empty text.
void ActionManager::saveActions()
{
    PlumoConfig settings;
    for (QAction* a : qAsConst(m_actions))
        settings.setValue(shortcutKey(a->objectName()), a->shortcut().toString());
}

// `key` serves as both settings name and object name; `icon` is a file path or a theme icon name.
QAction* ActionManager::createAction(const QString& text, const QString& key, const QString& shortcut,
                                     const QString& icon)
{
    auto* a = new QAction(text, this);
    // The stored shortcut wins over the default: for "play" that is the value of
    // "SkinnedShortcuts/play", or X when there is none.
    a->setShortcut(QKeySequence(m_settings->value(shortcutKey(key), shortcut).toString()));
    // saveActions() builds the settings key from this name, so renaming the object would store its
    // shortcut where it is not read again.
    a->setObjectName(key);
    if (icon.isEmpty())
        return a;
    // A name such as "folder" is first looked for as a file, relative to the working directory,
    // and only then in the icon theme.
    if (QFile::exists(icon))
        a->setIcon(QIcon(icon));
    else
        a->setIcon(QIcon::fromTheme(icon));
    return a;
}

// Takes no icon name. The action starts unchecked, and Qt flips its state on each trigger before
// the connected slots run.
QAction* ActionManager::createCheckableAction(const QString& text, const QString& key,
                                              const QString& shortcut)
{
    QAction* a = createAction(text, key, shortcut);
    a->setCheckable(true);
    return a;
}
