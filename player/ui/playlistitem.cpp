#include "playlistitem.h"

#include "entity_music.h"
#include "fileinfo.h"
#include "metadatamanager.h"
#include "plumouisettings.h"
#include "titleformatter.h"

#include <QVarLengthArray>

#include <cstdlib>
#include <cstring>
#include <new>

// The block: its entry count, then the entries, then the texts.
struct PlayListItem::Block {
    qint32 count;
    qint32 chars;
    // Entry table[count]; QChar text[chars];
};

namespace
{

// Set in an entry's end when its text is a null QString (not only empty).
constexpr quint32 kNullText = 0x80000000u;

quint32 endOf(quint32 end)
{
    return end & ~kNullText;
}

size_t blockBytes(int n, int chars)
{
    return sizeof(qint32) * 2 + sizeof(quint64) * size_t(n) + sizeof(QChar) * size_t(chars);
}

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

// ---- the packed map -----------------------------------------------------------

const PlayListItem::Entry* PlayListItem::entries() const
{
    static_assert(sizeof(Entry) == sizeof(quint64), "an entry is two 32-bit numbers");
    return m_block ? reinterpret_cast<const Entry*>(m_block + 1) : nullptr;
}

const QChar* PlayListItem::texts() const
{
    return m_block ? reinterpret_cast<const QChar*>(entries() + m_block->count) : nullptr;
}

namespace
{
thread_local quint64 t_keyLookups = 0;
} // namespace

quint64 PlayListItem::keyLookups()
{
    return t_keyLookups;
}

int PlayListItem::find(int key) const
{
    ++t_keyLookups;
    const Entry* e = entries();
    int low = 0;
    int high = m_block ? m_block->count - 1 : -1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        if (e[mid].key == key)
            return mid;
        if (e[mid].key < key)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return -1;
}

PlayListItem::Entry* PlayListItem::allocate(int n, int chars, QChar** text)
{
    std::free(m_block);
    m_block = nullptr;
    *text = nullptr;
    if (n <= 0)
        return nullptr;
    void* raw = std::malloc(blockBytes(n, chars));
    if (!raw)
        throw std::bad_alloc();
    m_block = static_cast<Block*>(raw);
    m_block->count = n;
    m_block->chars = chars;
    auto* e = reinterpret_cast<Entry*>(m_block + 1);
    *text = reinterpret_cast<QChar*>(e + n);
    return e;
}

QString PlayListItem::value(int key, const QString& defaultValue) const
{
    const int i = find(key);
    if (i < 0)
        return defaultValue;
    const Entry* e = entries();
    const quint32 start = i ? endOf(e[i - 1].end) : 0;
    const quint32 end = endOf(e[i].end);
    if (end == start)
        return (e[i].end & kNullText) ? QString() : QString(QLatin1String(""));
    return QString(texts() + start, int(end - start));
}

QStringView PlayListItem::textView(int key) const
{
    const int i = find(key);
    if (i < 0)
        return QStringView();
    const Entry* e = entries();
    const quint32 start = i ? endOf(e[i - 1].end) : 0;
    return QStringView(texts() + start, qsizetype(endOf(e[i].end) - start));
}

bool PlayListItem::contains(int key) const
{
    return find(key) >= 0;
}

int PlayListItem::size() const
{
    return m_block ? m_block->count : 0;
}

QList<int> PlayListItem::keys() const
{
    QList<int> keys;
    const Entry* e = entries();
    for (int i = 0; i < size(); ++i)
        keys.append(e[i].key);
    return keys;
}

QMap<int, QString> PlayListItem::metaData() const
{
    QMap<int, QString> map;
    const Entry* e = entries();
    for (int i = 0; i < size(); ++i)
        map.insert(map.constEnd(), e[i].key, value(e[i].key));
    return map;
}

void PlayListItem::clear()
{
    std::free(m_block);
    m_block = nullptr;
}

void PlayListItem::insert(int key, const QString& text)
{
    const int n = size();
    const int at = find(key);
    const Entry* old = entries();
    const QChar* oldText = texts();
    const int oldChars = m_block ? m_block->chars : 0;
    // The position of the key in the new table.
    int slot = at;
    if (slot < 0) {
        slot = 0;
        while (slot < n && old[slot].key < key)
            ++slot;
    }
    const int replaced = at >= 0 ? int(endOf(old[at].end) - (at ? endOf(old[at - 1].end) : 0)) : 0;
    const int count = n + (at < 0 ? 1 : 0);
    const int chars = oldChars - replaced + text.size();
    Block* previous = m_block;
    m_block = nullptr; // allocate() must not free the old block yet
    QChar* out = nullptr;
    Entry* e = allocate(count, chars, &out);
    quint32 end = 0;
    int from = 0; // next entry of the old table
    for (int i = 0; i < count; ++i) {
        int length = 0;
        const QChar* source = nullptr;
        int k = 0;
        quint32 null = 0;
        if (i == slot) {
            k = key;
            length = text.size();
            source = text.constData();
            null = text.isNull() ? kNullText : 0;
            if (at >= 0)
                ++from; // the old text of the key is left out
        } else {
            k = old[from].key;
            const quint32 start = from ? endOf(old[from - 1].end) : 0;
            length = int(endOf(old[from].end) - start);
            source = oldText + start;
            null = old[from].end & kNullText;
            ++from;
        }
        if (length)
            std::memcpy(static_cast<void*>(out + end), source, sizeof(QChar) * size_t(length));
        end += quint32(length);
        e[i].key = k;
        e[i].end = end | null;
    }
    std::free(previous);
}

int PlayListItem::remove(int key)
{
    const int at = find(key);
    if (at < 0)
        return 0;
    QMap<int, QString> map = metaData();
    map.remove(key);
    setMap(map);
    return 1;
}

void PlayListItem::setMap(const QMap<int, QString>& map)
{
    int chars = 0;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        chars += it.value().size();
    QChar* out = nullptr;
    Entry* e = allocate(map.size(), chars, &out);
    quint32 end = 0;
    int i = 0;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it, ++i) {
        const int length = it.value().size();
        if (length)
            std::memcpy(static_cast<void*>(out + end), it.value().constData(),
                        sizeof(QChar) * size_t(length));
        end += quint32(length);
        e[i].key = it.key();
        e[i].end = end | (it.value().isNull() ? kNullText : 0);
    }
}

void PlayListItem::setUtf8Texts(const Utf8Text* given, int count)
{
    // Sorted by key (insertion sort: a row has a few dozen keys at most); of a
    // key given twice the later one stays.
    QVarLengthArray<const Utf8Text*, 40> order(qMax(0, count));
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const Utf8Text* t = &given[i];
        int j = n;
        while (j > 0 && order[j - 1]->key > t->key)
            --j;
        if (j > 0 && order[j - 1]->key == t->key) {
            order[j - 1] = t;
            continue;
        }
        for (int m = n; m > j; --m)
            order[m] = order[m - 1];
        order[j] = t;
        ++n;
    }
    // Texts of plain ASCII are widened in place; others are decoded first.
    QVarLengthArray<QString, 4> decoded;
    QVarLengthArray<int, 40> decodedAt(n);
    int chars = 0;
    for (int i = 0; i < n; ++i) {
        const Utf8Text* t = order[i];
        bool ascii = true;
        for (int b = 0; b < t->size && ascii; ++b)
            ascii = static_cast<unsigned char>(t->data[b]) < 0x80;
        decodedAt[i] = -1;
        if (ascii) {
            chars += t->data ? t->size : 0;
        } else {
            decodedAt[i] = decoded.size();
            decoded.append(QString::fromUtf8(t->data, t->size));
            chars += decoded.back().size();
        }
    }
    QChar* out = nullptr;
    Entry* e = allocate(n, chars, &out);
    quint32 end = 0;
    for (int i = 0; i < n; ++i) {
        const Utf8Text* t = order[i];
        if (decodedAt[i] >= 0) {
            const QString& text = decoded.at(decodedAt[i]);
            if (!text.isEmpty())
                std::memcpy(static_cast<void*>(out + end), text.constData(),
                            sizeof(QChar) * size_t(text.size()));
            end += quint32(text.size());
        } else if (t->data) {
            for (int b = 0; b < t->size; ++b)
                out[end + quint32(b)] = QLatin1Char(t->data[b]);
            end += quint32(t->size);
        }
        e[i].key = t->key;
        e[i].end = end | (t->data ? 0 : kNullText);
    }
}

bool PlayListItem::operator==(const PlayListItem& other) const
{
    if (size() != other.size())
        return false;
    if (!m_block)
        return true;
    return m_block->chars == other.m_block->chars &&
           std::memcmp(m_block + 1, other.m_block + 1, blockBytes(size(), m_block->chars) - sizeof(Block)) ==
               0;
}

PlayListItem::Block* PlayListItem::copyOf(const Block* block)
{
    if (!block)
        return nullptr;
    const size_t bytes = blockBytes(block->count, block->chars);
    auto* copy = static_cast<Block*>(std::malloc(bytes));
    if (!copy)
        throw std::bad_alloc();
    std::memcpy(static_cast<void*>(copy), block, bytes);
    return copy;
}

// ---- the row --------------------------------------------------------------------

PlayListItem::PlayListItem() = default;

PlayListItem::PlayListItem(FileInfo* info) : m_info(info)
{
    if (info) {
        setMap(info->metaData());
        m_length = info->length();
        insert(TagPath, info->path());
    }
}

PlayListItem::PlayListItem(const PlayListItem& other)
    : m_title(other.m_title), m_info(other.m_info ? new FileInfo(*other.m_info) : nullptr),
      m_selected(other.m_selected), m_spare(other.m_spare), m_hovered(other.m_hovered), m_flag(other.m_flag),
      m_length(other.m_length)
{
    m_block = copyOf(other.m_block);
}

PlayListItem& PlayListItem::operator=(const PlayListItem& other)
{
    if (this == &other)
        return *this;
    Block* block = copyOf(other.m_block);
    std::free(m_block);
    m_block = block;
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
    std::free(m_block);
}

void PlayListItem::setMetaData(const QMap<int, QString>& metaData)
{
    setMap(metaData);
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
        setMap(m_info->metaData());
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
