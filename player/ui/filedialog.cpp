/*
 * Keeps one live file dialog, made by the factory whose short name is in the settings, and sends
 * the static get functions to it. The factory list is built on first use with the built-in factory
 * at its head, which also serves as the fallback. popup() binds the receiver before it asks,
 * because a modal dialog emits filesAdded within that same call. An implementation that does not
 * override a query gets its answer from a temporary built-in dialog.
 */
#include "filedialog.h"

#include "filedialogfactory.h"
#include "mediaplayer.h"
#include "playbacklog.h"
#include "pluginfolder.h"
#include "plumoconfig.h"
#include "qtfiledialogfactory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTranslator>
#include <QWidget>

#include <memory>

namespace
{
// The short name of the chosen file dialog.
const char* const kFileDialogKey = "FileDialog";
const char* const kDefaultFileDialog = "qt_dialog";

QString chosenDialogName()
{
    return PlumoConfig().value(QLatin1String(kFileDialogKey), QLatin1String(kDefaultFileDialog)).toString();
}
} // namespace

QList<FileDialogFactory*>* FileDialog::m_factories = nullptr;
QMap<FileDialogFactory*, QString> FileDialog::m_files;
FileDialogFactory* FileDialog::m_currentFactory = nullptr;
QPointer<FileDialog> FileDialog::m_instance;

FileDialog::FileDialog() : QObject(nullptr) {}

FileDialog::~FileDialog() = default;

void FileDialog::checkFactories()
{
    // The list pointer doubles as the "done" mark. It is set before the plug-ins load, so a nested
    // call returns at once.
    if (m_factories)
        return;
    m_factories = new QList<FileDialogFactory*>;
    m_files.clear();
    // The first place matters: instance() falls back to this factory and defaultDialog() creates
    // from it.
    m_factories->append(new QtFileDialogFactory);

    const QList<LoadedPlugin> plugins = loadPluginFolder(QStringLiteral("FileDialogs"), "FileDialog");
    for (const LoadedPlugin& plugin : plugins) {
        auto* factory = qobject_cast<FileDialogFactory*>(plugin.instance);
        if (!factory)
            continue;
        m_factories->append(factory);
        // Only plug-ins are entered here, so file() gives an empty string for the built-in
        // factory.
        m_files.insert(factory, plugin.fileName);
        if (QTranslator* translator = factory->createTranslator(MediaPlayer::instance()))
            QCoreApplication::installTranslator(translator);
    }
}

QList<FileDialogFactory*> FileDialog::factories()
{
    checkFactories();
    return *m_factories;
}

QString FileDialog::file(FileDialogFactory* factory)
{
    checkFactories();
    return m_files.value(factory);
}

void FileDialog::setEnabled(FileDialogFactory* factory)
{
    checkFactories();
    // Only the name is stored; the live dialog is replaced at the next call of instance().
    PlumoConfig().setValue(QLatin1String(kFileDialogKey), factory->properties().shortName);
}

bool FileDialog::isEnabled(FileDialogFactory* factory)
{
    checkFactories();
    return chosenDialogName() == factory->properties().shortName;
}

FileDialog* FileDialog::instance()
{
    checkFactories();
    const QString name = chosenDialogName();
    // A stored name that no factory carries, such as that of a removed plug-in, leaves the
    // built-in factory chosen.
    FileDialogFactory* factory = m_factories->first();
    for (FileDialogFactory* candidate : qAsConst(*m_factories)) {
        if (candidate->properties().shortName == name) {
            factory = candidate;
            break;
        }
    }
    // The dialog is made anew when the choice has changed, or when the guarded pointer has become
    // null because the dialog was deleted, for example together with the parent popup() gave it.
    if (factory != m_currentFactory || !m_instance) {
        delete m_instance.data();
        m_currentFactory = factory;
        m_instance = factory->create();
    }
    return m_instance.data();
}

FileDialog* FileDialog::defaultDialog()
{
    checkFactories();
    // Each call makes a separate dialog that the caller must delete; m_instance is not touched.
    return m_factories->first()->create();
}

QString FileDialog::getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    return instance()->existingDirectory(parent, caption, dir);
}

QString FileDialog::getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter, QString* selectedFilter)
{
    return instance()->openFileName(parent, caption, dir, filter, selectedFilter);
}

QStringList FileDialog::getOpenFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                         const QString& filter, QString* selectedFilter)
{
    return instance()->openFileNames(parent, caption, dir, filter, selectedFilter);
}

QString FileDialog::getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter, QString* selectedFilter)
{
    return instance()->saveFileName(parent, caption, dir, filter, selectedFilter);
}

// The built-in dialog must override the four queries below: their base versions come back here and
// would recurse without end.
template <typename Call> auto FileDialog::askDefaultDialog(Call call)
{
    // The built-in dialog answers for an implementation that does not.
    std::unique_ptr<FileDialog> dialog(defaultDialog());
    return call(dialog.get());
}

QString FileDialog::existingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    return askDefaultDialog([&](FileDialog* d) { return d->existingDirectory(parent, caption, dir); });
}

QString FileDialog::openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter, QString* selectedFilter)
{
    return askDefaultDialog(
        [&](FileDialog* d) { return d->openFileName(parent, caption, dir, filter, selectedFilter); });
}

QStringList FileDialog::openFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                      const QString& filter, QString* selectedFilter)
{
    return askDefaultDialog(
        [&](FileDialog* d) { return d->openFileNames(parent, caption, dir, filter, selectedFilter); });
}

QString FileDialog::saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter, QString* selectedFilter)
{
    return askDefaultDialog(
        [&](FileDialog* d) { return d->saveFileName(parent, caption, dir, filter, selectedFilter); });
}

void FileDialog::raise(const QString& dir, int mode, const QString& caption, const QStringList& filters)
{
    Q_UNUSED(dir);
    Q_UNUSED(mode);
    Q_UNUSED(caption);
    Q_UNUSED(filters);
}

void FileDialog::init(QObject* receiver, const char* member, QString* lastDir)
{
    // Only the pointer is kept, so the caller's string must live for as long as an answer can
    // still arrive.
    m_lastDir = lastDir;
    // The dialog is reused between popups; without this, an earlier receiver would also get the
    // new paths.
    if (m_initialized)
        disconnect(this, nullptr, nullptr, nullptr);
    if (receiver && member) {
        connect(this, SIGNAL(filesAdded(QStringList)), receiver, member);
        // Connected after the receiver, as direct connections run in order: the receiver still
        // sees the old folder, and the update follows.
        connect(this, &FileDialog::filesAdded, this, &FileDialog::updateLastDir);
        m_initialized = true;
    }
}

void FileDialog::popup(QWidget* parent, int mode, QString* lastDir, QObject* receiver, const char* member,
                       const QString& caption, const QString& filters)
{
    // ask() dereferences the pointer, so a null one ends the program here.
    if (!lastDir)
        qFatal("FileDialog: empty last dir pointer");
    FileDialog* dialog = instance();
    // The parent now owns the dialog and deletes it with itself; instance() then makes another.
    dialog->setParent(parent);
    dialog->init(receiver, member, lastDir);
    dialog->ask(parent, mode, caption, filters);
}

void FileDialog::popup(QWidget* parent, int mode, QString* lastDir, QObject* context,
                       std::function<void(const QStringList&)> receive, const QString& caption,
                       const QString& filters)
{
    if (!lastDir)
        qFatal("FileDialog: empty last dir pointer");
    FileDialog* dialog = instance();
    dialog->setParent(parent);
    // With no receiver, init() just drops the old connections and stores the folder pointer; the
    // connections for this call are made below.
    dialog->init(nullptr, nullptr, lastDir);
    if (context && receive) {
        connect(dialog, &FileDialog::filesAdded, context, std::move(receive));
        connect(dialog, &FileDialog::filesAdded, dialog, &FileDialog::updateLastDir);
        // Tells the next init() that there are connections to drop.
        dialog->m_initialized = true;
    }
    dialog->ask(parent, mode, caption, filters);
}

void FileDialog::ask(QWidget* parent, int mode, const QString& caption, const QString& filters)
{
    const QString start = startFolder(*m_lastDir);
    if (m_currentFactory->properties().modal) {
        QStringList files;
        // A mode outside 0 to 4 opens no dialog and leaves the list empty.
        if (mode == 0 || mode == 2 || mode == 4) {
            QString selectedFilter;
            files = getOpenFileNames(parent, caption, start, filters, &selectedFilter);
        } else if (mode == 1 || mode == 3) {
            const QString folder = getExistingDirectory(parent, caption, start);
            if (!folder.isEmpty())
                files << folder;
        }
        // An empty result is emitted too, so receivers must accept an empty list; updateLastDir()
        // then keeps the old folder.
        emit filesAdded(files);
    } else {
        // Filters arrive as one text: "A (*.a);;B (*.b)" becomes two entries.
        raise(start, mode, caption, filters.split(QLatin1String(";;")));
    }
}

QString FileDialog::startFolder(const QString& lastDir)
{
    // A relative path is refused because it would be resolved against the program's working
    // folder.
    if (!lastDir.isEmpty() && QFileInfo(lastDir).isAbsolute() && QFileInfo(lastDir).isDir())
        return lastDir;
    for (const QString& music : QStandardPaths::standardLocations(QStandardPaths::MusicLocation)) {
        if (QFileInfo(music).isDir())
            return music;
    }
    return QDir::homePath();
}

void FileDialog::updateLastDir(const QStringList& files)
{
    if (files.isEmpty() || !m_lastDir)
        return;
    QString path = files.first();
    // Without its closing slash a folder is treated like a file and its parent is remembered:
    // "/music/rock/" and "/music/a.mp3" both give "/music".
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    *m_lastDir = path.left(path.lastIndexOf(QLatin1Char('/')));
}
