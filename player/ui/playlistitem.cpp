#include "playlistitem.h"

#include "fileinfo.h"
#include "metadatamanager.h"
#include "plumouisettings.h"
#include "titleformatter.h"

PlayListItem::PlayListItem() = default;

PlayListItem::PlayListItem(FileInfo* info)
    : QMap<int, QString>(info ? info->metaData() : QMap<int, QString>()), m_info(info)
{
    if (info) {
        m_length = info->length();
        insert(TagPath, info->path());
    }
}

PlayListItem::PlayListItem(const PlayListItem& other)
    : QMap<int, QString>(other), m_title(other.m_title),
      m_info(other.m_info ? new FileInfo(*other.m_info) : nullptr), m_selected(other.m_selected),
      m_spare(other.m_spare), m_hovered(other.m_hovered), m_flag(other.m_flag), m_length(other.m_length)
{
}

PlayListItem& PlayListItem::operator=(const PlayListItem& other)
{
    if (this == &other)
        return *this;
    QMap<int, QString>::operator=(other);
    m_title = other.m_title;
    FileInfo* copy = other.m_info ? new FileInfo(*other.m_info) : nullptr;
    delete m_info;
    m_info = copy;
    m_selected = other.m_selected;
    m_spare = other.m_spare;
    m_hovered = other.m_hovered;
    m_flag = other.m_flag;
    m_length = other.m_length;
    return *this;
}

PlayListItem::~PlayListItem()
{
    delete m_info;
}

void PlayListItem::setMetaData(const QMap<int, QString>& metaData)
{
    QMap<int, QString>::operator=(metaData);
    formatTitle();
}

void PlayListItem::updateTags()
{
    delete m_info;
    m_info = nullptr;
    QList<FileInfo*> list = MetaDataManager::instance()->createPlayList(value(TagPath), true);
    if (!list.isEmpty() && !list.first()->path().contains(QLatin1String("://"))) {
        m_info = list.takeFirst();
        m_length = m_info->length();
        QMap<int, QString>::operator=(m_info->metaData());
        insert(TagPath, m_info->path());
        formatTitle();
    }
    qDeleteAll(list);
}

void PlayListItem::formatTitle()
{
    PlumoUiSettings* settings = PlumoUiSettings::instance();
    m_title = TitleFormatter(settings->titleFormat()).format(this);
    if (m_title.isEmpty())
        m_title = value(TagPath).section(QLatin1Char('/'), -1);
    delete m_info;
    m_info = nullptr;
    if (settings->convertUnderscore())
        m_title.replace(QLatin1String("_"), QLatin1String(" "));
    if (settings->convertTwenty())
        m_title.replace(QLatin1String("%20"), QLatin1String(" "));
}
