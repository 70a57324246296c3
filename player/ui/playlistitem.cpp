#include "playlistitem.h"

#include "entity_music.h"
#include "fileinfo.h"
#include "metadatamanager.h"
#include "plumouisettings.h"
#include "titleformatter.h"

namespace
{

int number(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

const std::array<PlayListItem::SongField, 20>& PlayListItem::songFields()
{
    static const std::array<SongField, 20> fields = {{
        {"musicid", MusicId},
        {"name", Name},
        {"playtime", PlayTime},
        {"filesize", FileSize},
        {"uploadhy", UploadHy},
        {"downdjbi", DownDjbi},
        {"TuiJian", TuiJian},
        {"status", Status},
        {"upload_url", UploadUrl},
        {"local_url", LocalUrl},
        {"local_folder", LocalFolder},
        {"format", Format},
        {"Album", Album},
        {"musickey", MusicKey},
        {"ding", Ding},
        {"cai", Cai},
        {"musictype", MusicType},
        {"HYhomeID", HYhomeID},
        {"sortkey", SortKey},
        {"filelength", FileLength},
    }};
    return fields;
}

PlayListItem* PlayListItem::fromMusic(const Entity_Music& music, bool withTagPath)
{
    auto* row = new PlayListItem;
    row->insert(Name, music.name);
    row->insert(TuiJian, music.TuiJian);
    row->insert(RowNumber, QString::number(music.id));
    row->insert(MusicId, QString::number(music.musicid));
    row->insert(PlayTime, music.playtime);
    row->insert(FileSize, music.filesize);
    row->insert(UploadHy, music.uploadhy);
    row->insert(DownDjbi, music.downdjbi);
    row->insert(UploadUrl, music.upload_url);
    if (withTagPath)
        row->insert(TagPath, music.upload_url);
    row->insert(Status, music.status);
    row->insert(LocalUrl, music.local_url);
    row->insert(LocalFolder, music.local_folder);
    row->insert(Format, music.format);
    row->insert(Album, QString());
    row->insert(MusicKey, music.musickey);
    row->insert(Ding, music.ding);
    row->insert(Cai, music.cai);
    row->insert(MusicType, QString::number(music.musictype));
    row->insert(HYhomeID, music.HYhomeID);
    row->insert(SortKey, QString());
    row->insert(FileLength, QString::number(music.filelength));
    return row;
}

Entity_Music PlayListItem::toMusic() const
{
    Entity_Music music;
    music.name = value(Name);
    music.TuiJian = value(TuiJian);
    music.id = number(value(RowNumber));
    music.musicid = number(value(MusicId));
    music.playtime = value(PlayTime);
    music.filesize = value(FileSize);
    music.uploadhy = value(UploadHy);
    music.downdjbi = value(DownDjbi);
    music.upload_url = value(UploadUrl);
    music.status = value(Status);
    music.local_url = value(LocalUrl);
    music.local_folder = value(LocalFolder);
    music.format = value(Format);
    music.musickey = value(MusicKey);
    music.ding = value(Ding);
    music.cai = value(Cai);
    music.musictype = number(value(MusicType));
    music.HYhomeID = value(HYhomeID);
    music.filelength = number(value(FileLength));
    return music;
}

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
