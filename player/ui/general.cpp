#include "general.h"

#include "generalfactory.h"
#include "mediaplayer.h"
#include "playbacklog.h"
#include "plumo.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPluginLoader>
#include <QSettings>
#include <QTranslator>

namespace {
const char* const kEnabledPluginsKey = "General/enabled_plugins";
}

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
    QDir dir(Plumo::pluginsPath());
    dir.cd(QStringLiteral("General"));
    const QStringList names = dir.entryList(QDir::Files, QDir::Unsorted);
    for (const QString& name : names) {
        QPluginLoader loader(dir.absoluteFilePath(name));
        QObject* plugin = loader.instance();
        if (loader.isLoaded())
            qCDebug(lcPlayback, "General: loaded plugin %s", qPrintable(name));
        else
            qCWarning(lcPlayback, "General: %s", qPrintable(loader.errorString()));
        GeneralFactory* factory = plugin ? qobject_cast<GeneralFactory*>(plugin) : nullptr;
        if (!factory)
            continue;
        m_factories->append(factory);
        m_files.insert(factory, dir.absoluteFilePath(name));
        if (QTranslator* translator = factory->createTranslator(MediaPlayer::instance()))
            QCoreApplication::installTranslator(translator);
    }
}

void General::create(QObject* parent)
{
    if (m_generals)
        return;
    m_generals = new QMap<GeneralFactory*, QObject*>;
    m_parent = parent;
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
    QSettings settings(Plumo::configFile(), QSettings::IniFormat);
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
    QDialog* dialog = factory->createConfigDialog(parent);
    if (!dialog)
        return;
    if (m_generals && dialog->exec() == QDialog::Accepted && m_generals->contains(factory)) {
        delete m_generals->take(factory);
        m_generals->insert(factory, factory->create(m_parent));
    }
    dialog->deleteLater();
}
