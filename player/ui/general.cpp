#include "general.h"

#include "generalfactory.h"
#include "mediaplayer.h"
#include "pluginfolder.h"
#include "plumoconfig.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTranslator>

namespace
{
// The short names of the enabled plug-ins, a list.
const char* const kEnabledPluginsKey = "General/enabled_plugins";
} // namespace

QList<GeneralFactory*>* General::m_factories = nullptr;
QMap<GeneralFactory*, QString> General::m_files;
QMap<GeneralFactory*, QObject*>* General::m_generals = nullptr;
QObject* General::m_parent = nullptr;

void General::checkFactories()
{
    if (m_factories)
        return;
    m_factories = new QList<GeneralFactory*>;
    m_files.clear();
    const QList<LoadedPlugin> plugins = loadPluginFolder(QStringLiteral("General"), "General");
    for (const LoadedPlugin& plugin : plugins) {
        auto* factory = qobject_cast<GeneralFactory*>(plugin.instance);
        if (!factory)
            continue;
        m_factories->append(factory);
        m_files.insert(factory, plugin.absolutePath);
        // The translator belongs to the player, or to the application when there
        // is no player (yet), so it is freed either way.
        QObject* translatorOwner = MediaPlayer::instance();
        if (!translatorOwner)
            translatorOwner = QCoreApplication::instance();
        if (QTranslator* translator = factory->createTranslator(translatorOwner))
            QCoreApplication::installTranslator(translator);
    }
}

void General::create(QObject* parent)
{
    if (m_generals)
        return;
    m_generals = new QMap<GeneralFactory*, QObject*>;
    m_parent = parent;
    // The objects go with their parent; the registry then forgets them, and a
    // later create() makes them anew.
    if (parent) {
        QObject::connect(parent, &QObject::destroyed, [parent]() {
            if (m_parent != parent)
                return;
            delete m_generals;
            m_generals = nullptr;
            m_parent = nullptr;
        });
    }
    checkFactories();
    for (GeneralFactory* factory : qAsConst(*m_factories)) {
        if (isEnabled(factory))
            m_generals->insert(factory, factory->create(parent));
    }
}

QList<GeneralFactory*> General::factories()
{
    checkFactories();
    return *m_factories;
}

QString General::file(GeneralFactory* factory)
{
    checkFactories();
    return m_files.value(factory);
}

bool General::isEnabled(GeneralFactory* factory)
{
    checkFactories();
    // Every loaded plug-in is enabled; "General/enabled_plugins" only records
    // the user's choices.
    return m_factories->contains(factory);
}

void General::setEnabled(GeneralFactory* factory, bool enable)
{
    checkFactories();
    if (!m_factories->contains(factory))
        return;
    const QString name = factory->properties().shortName;
    PlumoConfig settings;
    QStringList enabled = settings.value(QLatin1String(kEnabledPluginsKey)).toStringList();
    if (enable) {
        if (!enabled.contains(name))
            enabled.append(name);
    } else {
        enabled.removeAll(name);
    }
    settings.setValue(QLatin1String(kEnabledPluginsKey), enabled);

    if (!m_generals || m_generals->contains(factory) == enable)
        return;
    if (enable) {
        m_generals->insert(factory, factory->create(m_parent));
    } else {
        delete m_generals->take(factory);
    }
}

void General::showSettings(GeneralFactory* factory, QWidget* parent)
{
    checkFactories();
    // Guarded: the dialog goes with its parent if that goes while it runs.
    QPointer<QDialog> dialog = factory->createConfigDialog(parent);
    if (!dialog)
        return;
    // The parent of the objects may go while the dialog runs: look again after it.
    if (m_generals && dialog->exec() == QDialog::Accepted && m_generals && m_generals->contains(factory)) {
        delete m_generals->take(factory);
        m_generals->insert(factory, factory->create(m_parent));
    }
    if (dialog)
        dialog->deleteLater();
}
