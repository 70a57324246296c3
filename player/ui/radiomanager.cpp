#include "radiomanager.h"

#include "entity_radio.h"
#include "plumo.h"
#include "plumouisettings.h"
#include "radioitem.h"
#include "radiomodel.h"

#include <QSettings>
#include <QTimer>

const char* const RadioManager::kRepeatableKey = "Playlist/repeatable";
const char* const RadioManager::kShuffleKey = "Playlist/shuffle";

namespace
{
RadioManager* s_instance = nullptr;
const QString kModelName = QStringLiteral("value");
} // namespace

RadioManager::RadioManager(QObject* parent) : QObject(parent)
{
    if (s_instance)
        qFatal("RadioManager: only one instance is allowed");
    s_instance = this;

    m_timer = new QTimer(this);
    m_timer->setInterval(5000);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &RadioManager::writePlayLists);
    connect(PlumoUiSettings::instance(), &PlumoUiSettings::playListSettingsChanged, this,
            &RadioManager::readSettings);

    readPlayLists();

    QSettings settings(Plumo::configFile(), QSettings::IniFormat);
    setRepeatableList(settings.value(QLatin1String(kRepeatableKey), false).toBool());
    setShuffle(settings.value(QLatin1String(kShuffleKey), false).toBool());
    readSettings();
}

RadioManager::~RadioManager()
{
    if (s_instance == this)
        s_instance = nullptr;
    m_models.clear(); // the models go with the manager as its children
}

RadioManager* RadioManager::instance()
{
    return s_instance;
}

RadioModel* RadioManager::playListAt(int i) const
{
    if (i < 0 || i >= m_models.size())
        return nullptr;
    return m_models.at(i);
}

QStringList RadioManager::playListNames() const
{
    QStringList names;
    for (const RadioModel* model : m_models)
        names << model->name();
    return names;
}

void RadioManager::selectPlayList(RadioModel* model)
{
    if (!model || model == m_selected || !m_models.contains(model))
        return;
    RadioModel* previous = m_selected;
    m_selected = model;
    emit selectedPlayListChanged(model, previous);
    emit playListsChanged();
}

void RadioManager::selectPlayList(int i)
{
    if (i > count() - 1)
        return;
    selectPlayList(playListAt(i));
}

void RadioManager::selectPlayList(QString name)
{
    const int i = playListNames().indexOf(name);
    if (i >= 0)
        selectPlayList(playListAt(i));
}

void RadioManager::selectNextPlayList()
{
    const int i = m_models.indexOf(m_selected) + 1;
    if (i >= 0 && i < count())
        selectPlayList(i);
}

void RadioManager::selectPreviousPlayList()
{
    const int i = m_models.indexOf(m_selected) - 1;
    if (i >= 0 && i < count())
        selectPlayList(i);
}

void RadioManager::activatePlayList(RadioModel* model)
{
    if (!model || model == m_current || !m_models.contains(model))
        return;
    m_current = model;
    emit playListsChanged();
}

void RadioManager::activatePlayList(int i)
{
    activatePlayList(playListAt(i));
}

RadioModel* RadioManager::createPlayList(QString name)
{
    if (name.isEmpty())
        name = tr("Playlist");
    const QStringList names = playListNames();
    QString unique = name;
    if (names.contains(name)) {
        int i = 1;
        while (names.contains(name + QStringLiteral(" (%1)").arg(i)))
            ++i;
        unique = name + QStringLiteral(" (%1)").arg(i);
    }
    RadioModel* model = appendModel(unique);
    model->prepareForRepeatablePlaying(m_repeatable);
    model->prepareForShufflePlaying(m_shuffle);
    connect(model, &RadioModel::nameChanged, this, &RadioManager::playListsChanged);
    if (m_autosave)
        watchCount(model, true);
    emit playListAdded(m_models.indexOf(model));
    emit playListsChanged();
    return model;
}

void RadioManager::removePlayList(RadioModel* model)
{
    if (!model || model == m_current || !m_models.contains(model))
        return;
    m_models.removeAll(model);
    model->deleteLater();
}

void RadioManager::removePlayList(int i)
{
    removePlayList(playListAt(i));
}

void RadioManager::removeCurrentPlayList(RadioModel* model)
{
    if (!model || model == m_selected || !m_models.contains(model))
        return;
    m_models.removeAll(model);
    model->deleteLater();
}

void RadioManager::move(int i, int j)
{
    if (i < 0 || j < 0 || i == j || i >= count() || j >= count())
        return;
    m_models.move(i, j);
    emit playListMoved(i, j);
    emit playListsChanged();
}

void RadioManager::setRepeatableList(bool r)
{
    if (r == m_repeatable)
        return;
    m_repeatable = r;
    for (RadioModel* model : qAsConst(m_models))
        model->prepareForRepeatablePlaying(r);
    emit repeatableListChanged(r);
}

void RadioManager::setShuffle(bool s)
{
    if (s == m_shuffle)
        return;
    m_shuffle = s;
    for (RadioModel* model : qAsConst(m_models))
        model->prepareForShufflePlaying(s);
    emit shuffleChanged(s);
}

void RadioManager::readSettings()
{
    const bool autosave = PlumoUiSettings::instance()->autoSavePlayList();
    if (autosave == m_autosave)
        return;
    m_autosave = autosave;
    for (RadioModel* model : qAsConst(m_models))
        watchCount(model, autosave);
}

void RadioManager::watchCount(RadioModel* model, bool on)
{
    if (on)
        connect(model, &RadioModel::countChanged, m_timer, QOverload<>::of(&QTimer::start),
                Qt::UniqueConnection);
    else
        disconnect(model, &RadioModel::countChanged, m_timer, QOverload<>::of(&QTimer::start));
}

void RadioManager::readPlayLists()
{
    if (!m_models.isEmpty())
        removePlayList(m_selected);
    selectPlayList(appendModel(kModelName));
    if (!m_current && m_selected)
        m_current = m_selected;
}

void RadioManager::readPlayLists(QList<Entity_Radio*>* list)
{
    if (!m_models.isEmpty())
        removePlayList(m_selected);
    RadioModel* model = appendModel(kModelName);

    QList<RadioItem*> items;
    if (list) {
        for (const Entity_Radio* radio : qAsConst(*list)) {
            if (!radio)
                continue;
            auto* item = new RadioItem;
            item->insert(RadioItem::Id, QString::number(radio->RID));
            item->insert(RadioItem::ImageUrl, radio->imgURL);
            item->insert(RadioItem::LikeCount, QString::number(radio->SCcount));
            item->insert(RadioItem::Name, radio->ZZname);
            items << item;
        }
    }
    items << RadioItem::makeAddStationItem();
    model->add(items);

    selectPlayList(model);
    if (!m_current && m_selected)
        m_current = m_selected;
}

void RadioManager::writePlayLists() {}
void RadioManager::sortSelection(int) {}
void RadioManager::sort(int) {}

RadioModel* RadioManager::appendModel(const QString& name)
{
    auto* model = new RadioModel(name, this);
    m_models.append(model);
    return model;
}

// The editing slots act on the selected model.
void RadioManager::clear()
{
    if (m_selected)
        m_selected->clear();
}

void RadioManager::clearSelection()
{
    if (m_selected)
        m_selected->clearSelection();
}

void RadioManager::removeSelected()
{
    if (m_selected)
        m_selected->removeSelected();
}

void RadioManager::removeUnselected()
{
    if (m_selected)
        m_selected->removeUnselected();
}

void RadioManager::removeAt(int i)
{
    if (m_selected)
        m_selected->removeAt(i);
}

void RadioManager::removeItem(RadioItem* item)
{
    if (m_selected)
        m_selected->removeItem(item);
}

void RadioManager::invertSelection()
{
    if (m_selected)
        m_selected->invertSelection();
}

void RadioManager::selectAll()
{
    if (m_selected)
        m_selected->selectAll();
}

void RadioManager::showDetails()
{
    if (m_selected)
        m_selected->showDetails();
}

void RadioManager::add(QStringList paths)
{
    if (m_selected)
        m_selected->add(paths);
}

void RadioManager::randomizeList()
{
    if (m_selected)
        m_selected->randomizeList();
}

void RadioManager::reverseList()
{
    if (m_selected)
        m_selected->reverseList();
}

void RadioManager::addToQueue()
{
    if (m_selected)
        m_selected->addToQueue();
}

void RadioManager::removeInvalidItems()
{
    if (m_selected)
        m_selected->removeInvalidItems();
}

void RadioManager::removeDuplicates()
{
    if (m_selected)
        m_selected->removeDuplicates();
}

void RadioManager::clearQueue()
{
    if (m_selected)
        m_selected->clearQueue();
}

void RadioManager::stopAfterSelected()
{
    if (m_selected)
        m_selected->stopAfterSelected();
}
