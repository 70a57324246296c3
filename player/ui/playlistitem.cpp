/*
 * Keeps a song row's texts, each under an int key, packed in one malloc'ed block, and converts
 * rows from and to Entity_Music, file tags and UTF-8 texts. Reading is a binary search with find()
 * followed by textAt(), so the keys must stay sorted. Writing never edits in place: insert(),
 * setMap() and setUtf8Texts() each build a new block through allocate() and setEntry(), which ends
 * the life of views handed out before. The row owns both its block and its FileInfo, and copying a
 * row duplicates both.
 */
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

// The block: its entry count, then the entries, then the texts. An entry
// holds its key and where its text ends (the texts follow one another), a
// mark for a null text and one for a text that is the entry before's (a
// row's address and the path its tags are read from are mostly the same
// text; it is kept once). An entry is narrow (32 bits: the end in the low 24,
// the key in the next 6, the marks on top) when every key of the row is 0..63
// and its texts are shorter than 2^24 units, as a song row's are; otherwise
// wide (the key, then the end with the marks on top).
struct PlayListItem::Block {
    qint32 count;
    // Counts the units really stored, a shared text once. It stays below 2^30, because an end has
    // only its low 30 bits for the position.
    quint32 chars : 31;
    quint32 wide : 1;
    // quint32 table[count or 2 * count]; QChar text[chars];
};

namespace
{

// Set in an entry's end when its text is a null QString (not only empty).
constexpr quint32 kNullText = 0x80000000u;
// Set when the text is the entry before's (which has a text of its own).
constexpr quint32 kSharedText = 0x40000000u;
// Taken off a wide end to get the bare position.
constexpr quint32 kMarks = kNullText | kSharedText;
constexpr quint32 kNarrowEnd = 0x00ffffffu;
constexpr quint32 kNarrowChars = 0x01000000u; // a narrow block holds fewer
constexpr quint32 kWideChars = 0x40000000u;   // a wide one too

// Whether a text of `length` units at `text` is kept as the text before it
// (`previous`, `previousLength`), unless that one is kept so itself.
bool sameText(const QChar* text, int length, const QChar* previous, int previousLength)
{
    // An empty text is never shared, so it needs no step back when it is read.
    return length > 0 && length == previousLength &&
           std::memcmp(text, previous, sizeof(QChar) * size_t(length)) == 0;
}

// Three entries with 10 units take 8 + 12 + 20 = 40 bytes when narrow and 52 when wide.
size_t blockBytes(int n, int chars, bool wide)
{
    return sizeof(qint32) * 2 + sizeof(quint32) * size_t(n) * (wide ? 2 : 1) + sizeof(QChar) * size_t(chars);
}

// Text that is no decimal number, or one too large for an int, gives 0.
int number(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

// RowNumber and TagPath have no name in this table. The size is part of the type, so another pair
// needs the 20 raised here and in the declaration.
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

// The caller owns the row. Each insert() builds the block anew, so the calls may stand in any
// order; the title is not formed here.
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
    // A null text still makes an entry: contains(Album) is true for such a row.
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

// Takes back what fromMusic() stored, except Album, SortKey and TagPath, which are not written to
// the result.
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

const quint32* PlayListItem::table() const
{
    // The table starts right behind the header; an empty row has no block, hence the null.
    return m_block ? reinterpret_cast<const quint32*>(m_block + 1) : nullptr;
}

const QChar* PlayListItem::texts() const
{
    // The texts follow the table, whose length depends on the form: one word an entry when narrow,
    // two when wide.
    return m_block ? reinterpret_cast<const QChar*>(table() + m_block->count * (m_block->wide ? 2 : 1))
                   : nullptr;
}

// This and the other readers by position need a block and an index from 0 to count - 1; they check
// neither.
int PlayListItem::keyAt(int i) const
{
    const quint32* t = table();
    return m_block->wide ? int(t[2 * i]) : int((t[i] >> 24) & 0x3f);
}

quint32 PlayListItem::marksAt(int i) const
{
    const quint32* t = table();
    return (m_block->wide ? t[2 * i + 1] : t[i]) & kMarks;
}

// The end is counted in units from the start of all texts and is exclusive. For "abc" and "de" the
// ends are 3 and 5, so the second text covers units 3 and 4.
quint32 PlayListItem::endAt(int i) const
{
    const quint32* t = table();
    return m_block->wide ? t[2 * i + 1] & ~kMarks : t[i] & kNarrowEnd;
}

bool PlayListItem::isNullAt(int i) const
{
    return (marksAt(i) & kNullText) != 0;
}

QStringView PlayListItem::textAt(int i) const
{
    // A shared entry reads as the one before it. One step is enough because two shared entries
    // never stand in a row. For "abc", "abc", "de" the ends are 3, 3 and 5: entry 1 reads units 0
    // to 2 like entry 0, and entry 2 starts at 3.
    if (marksAt(i) & kSharedText)
        --i;
    const quint32 start = i ? endAt(i - 1) : 0;
    return QStringView(texts() + start, qsizetype(endAt(i) - start));
}

// The key and the end must fit the form allocate() chose, since nothing is cut off here.
void PlayListItem::setEntry(int i, int key, quint32 end, bool null, bool shared)
{
    auto* t = reinterpret_cast<quint32*>(m_block + 1);
    const quint32 marks = (null ? kNullText : 0) | (shared ? kSharedText : 0);
    if (m_block->wide) {
        t[2 * i] = quint32(key);
        t[2 * i + 1] = end | marks;
    } else {
        // Key 5 with end 12 gives 0x0500000c, and 0x8500000c if its text is null.
        t[i] = end | (quint32(key) << 24) | marks;
    }
}

namespace
{
// One counter for each thread, so counting needs no locking.
thread_local quint64 t_keyLookups = 0;
} // namespace

quint64 PlayListItem::keyLookups()
{
    return t_keyLookups;
}

int PlayListItem::find(int key) const
{
    ++t_keyLookups;
    int low = 0;
    // An empty row starts with high = -1, so the loop does not run and the answer is -1.
    int high = m_block ? m_block->count - 1 : -1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const int at = keyAt(mid);
        if (at == key)
            return mid;
        if (at < key)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return -1;
}

// Replaces the block with a raw one of the right size and returns where its texts go. `narrow`
// says only that the keys fit; the wide form is still taken when the texts are too long.
QChar* PlayListItem::allocate(int n, int chars, bool narrow)
{
    // Whatever still points into the old block is dead after this; insert() therefore moves the
    // block away first.
    std::free(m_block);
    m_block = nullptr;
    if (n <= 0)
        return nullptr;
    const bool wide = !narrow || quint32(chars) >= kNarrowChars;
    void* raw = quint32(chars) < kWideChars ? std::malloc(blockBytes(n, chars, wide)) : nullptr;
    // Too long a text ends here as well, without trying malloc(). The row is then empty but valid,
    // as m_block is already null.
    if (!raw)
        throw std::bad_alloc();
    m_block = static_cast<Block*>(raw);
    m_block->count = n;
    m_block->chars = quint32(chars);
    m_block->wide = wide ? 1 : 0;
    return const_cast<QChar*>(texts());
}

QString PlayListItem::value(int key, const QString& defaultValue) const
{
    const int i = find(key);
    if (i < 0)
        return defaultValue;
    // The default stands only for a missing key; a null or empty text that is present is returned
    // as such.
    const QStringView text = textAt(i);
    // A view of no units cannot tell null from empty; the entry's mark can.
    if (text.isEmpty())
        return isNullAt(i) ? QString() : QString(QLatin1String(""));
    return text.toString();
}

// Copies nothing: the view points into the block and lasts only until the row is next written,
// cleared or destroyed.
QStringView PlayListItem::textView(int key) const
{
    const int i = find(key);
    if (i < 0)
        return QStringView();
    return textAt(i);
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
    for (int i = 0; i < size(); ++i)
        keys.append(keyAt(i));
    return keys;
}

QMap<int, QString> PlayListItem::metaData() const
{
    QMap<int, QString> map;
    // The keys come in rising order, so the end is the right hint and no place has to be searched
    // for.
    for (int i = 0; i < size(); ++i)
        map.insert(map.constEnd(), keyAt(i), value(keyAt(i)));
    return map;
}

// Drops the texts only; title, length, marks and FileInfo stay.
void PlayListItem::clear()
{
    std::free(m_block);
    m_block = nullptr;
}

void PlayListItem::insert(int key, const QString& text)
{
    const int n = size();
    const int at = find(key);
    // The position of the key in the new table.
    int slot = at;
    // A new key goes before the first larger one: 7 put among 2, 5, 9 gets slot 2, and 9 moves up.
    if (slot < 0) {
        slot = 0;
        while (slot < n && keyAt(slot) < key)
            ++slot;
    }
    const int count = n + (at < 0 ? 1 : 0);
    // The new row's texts: the old row's, read until the new one is filled,
    // and `text` at `slot`.
    PlayListItem old;
    // `old` owns the block from here, so the views below stay readable while the new block is
    // filled, and it is freed even if allocate() throws.
    old.m_block = m_block;
    m_block = nullptr; // allocate() must not free the old block yet
    QVarLengthArray<int, 40> keys(count);
    QVarLengthArray<QStringView, 40> views(count);
    QVarLengthArray<bool, 40> nulls(count);
    bool narrow = true;
    // `i` counts the entries of the new table, `from` those of the old; they part at the slot.
    for (int i = 0, from = 0; i < count; ++i) {
        if (i == slot) {
            keys[i] = key;
            views[i] = QStringView(text);
            nulls[i] = text.isNull();
            if (at >= 0)
                ++from; // the old text of the key is left out
        } else {
            keys[i] = old.keyAt(from);
            views[i] = old.textAt(from);
            nulls[i] = old.isNullAt(from);
            ++from;
        }
        narrow = narrow && fitsNarrow(keys[i]);
    }
    fill(count, keys.constData(), views.constData(), nulls.constData(), narrow);
    // `old` frees the previous block as it goes.
}

// The first pass measures and decides what is shared, the second copies. The given views must not
// point into m_block, which allocate() frees in between, and the keys must be in rising order
// without repeats.
void PlayListItem::fill(int n, const int* keys, const QStringView* texts, const bool* nulls, bool narrow)
{
    QVarLengthArray<bool, 40> shared(n);
    int chars = 0;
    for (int i = 0; i < n; ++i) {
        const int length = int(texts[i].size());
        // Of three equal texts the second is shared and the third gets its own copy, because
        // textAt() steps back only once.
        shared[i] = i > 0 && !shared[i - 1] &&
                    sameText(texts[i].data(), length, texts[i - 1].data(), int(texts[i - 1].size()));
        if (!shared[i])
            chars += length;
    }
    QChar* out = allocate(n, chars, narrow);
    quint32 end = 0;
    for (int i = 0; i < n; ++i) {
        const int length = int(texts[i].size());
        if (!shared[i] && length) {
            std::memcpy(static_cast<void*>(out + end), texts[i].data(), sizeof(QChar) * size_t(length));
            end += quint32(length);
        }
        // A shared or empty entry repeats the end reached so far, which keeps the start of the
        // next one right.
        setEntry(i, keys[i], end, nulls[i], shared[i]);
    }
}

int PlayListItem::remove(int key)
{
    const int at = find(key);
    if (at < 0)
        return 0;
    // The map holds copies of the texts, so the block may be freed while the smaller one is built.
    QMap<int, QString> map = metaData();
    map.remove(key);
    setMap(map);
    return 1;
}

// QMap runs in key order, which is the order find() relies on. The views point into the map's own
// strings, so nothing is copied before fill(); an empty map leaves the row without a block.
void PlayListItem::setMap(const QMap<int, QString>& map)
{
    const int n = map.size();
    QVarLengthArray<int, 40> keys(n);
    QVarLengthArray<QStringView, 40> views(n);
    QVarLengthArray<bool, 40> nulls(n);
    bool narrow = true;
    int i = 0;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it, ++i) {
        keys[i] = it.key();
        views[i] = QStringView(it.value());
        nulls[i] = it.value().isNull();
        narrow = narrow && fitsNarrow(it.key());
    }
    fill(n, keys.constData(), views.constData(), nulls.constData(), narrow);
}

// Replaces all texts of the row. The bytes behind `given` must stay valid until this returns; a
// null data pointer makes a null text.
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
        // The search stopped behind the last key that is not larger, so an equal key can only be
        // right before j. For the keys 5, 2, 5 the third text takes the place of the first.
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
    // The index into `decoded`, or -1 for a text that is widened straight from its bytes.
    QVarLengthArray<int, 40> decodedAt(n);
    QVarLengthArray<bool, 40> shared(n);
    int chars = 0;
    for (int i = 0; i < n; ++i) {
        const Utf8Text* t = order[i];
        bool ascii = true;
        for (int b = 0; b < t->size && ascii; ++b)
            ascii = static_cast<unsigned char>(t->data[b]) < 0x80;
        decodedAt[i] = -1;
        if (!ascii) {
            decodedAt[i] = decoded.size();
            decoded.append(QString::fromUtf8(t->data, t->size));
        }
        // The same text as the one before is kept once.
        shared[i] = false;
        if (i > 0 && !shared[i - 1]) {
            const Utf8Text* before = order[i - 1];
            if (decodedAt[i] < 0 && decodedAt[i - 1] < 0) {
                // Plain texts are compared as bytes and decoded ones as strings; a mixed pair is
                // not compared, and each keeps its own text.
                shared[i] = t->data && before->data && t->size > 0 && t->size == before->size &&
                            std::memcmp(t->data, before->data, size_t(t->size)) == 0;
            } else if (decodedAt[i] >= 0 && decodedAt[i - 1] >= 0) {
                shared[i] = decoded.at(decodedAt[i]) == decoded.at(decodedAt[i - 1]);
            }
        }
        // Counts UTF-16 units, not bytes: a two-byte "é" takes one unit.
        if (!shared[i])
            chars += decodedAt[i] >= 0 ? int(decoded.at(decodedAt[i]).size()) : (t->data ? t->size : 0);
    }
    bool narrow = true;
    for (int i = 0; i < n && narrow; ++i)
        narrow = fitsNarrow(order[i]->key);
    QChar* out = allocate(n, chars, narrow);
    quint32 end = 0;
    for (int i = 0; i < n; ++i) {
        const Utf8Text* t = order[i];
        if (shared[i]) {
            // nothing of its own
        } else if (decodedAt[i] >= 0) {
            const QString& text = decoded.at(decodedAt[i]);
            if (!text.isEmpty())
                std::memcpy(static_cast<void*>(out + end), text.constData(),
                            sizeof(QChar) * size_t(text.size()));
            end += quint32(text.size());
        } else if (t->data) {
            // An ASCII byte is exactly one unit, so these texts need no QString in between.
            for (int b = 0; b < t->size; ++b)
                out[end + quint32(b)] = QLatin1Char(t->data[b]);
            end += quint32(t->size);
        }
        setEntry(i, t->key, end, !t->data, shared[i]);
    }
}

// Compares the packed texts only, not title, marks or length. Comparing bytes works as long as
// each way of building a block sorts, shares and picks the narrow form alike; one that differed
// would make equal rows unequal.
bool PlayListItem::operator==(const PlayListItem& other) const
{
    if (size() != other.size())
        return false;
    if (!m_block)
        return true;
    return m_block->chars == other.m_block->chars && m_block->wide == other.m_block->wide &&
           std::memcmp(m_block + 1, other.m_block + 1,
                       blockBytes(size(), int(m_block->chars), m_block->wide) - sizeof(Block)) == 0;
}

// The block holds offsets and no pointers, so a copy of its bytes is complete in itself.
PlayListItem::Block* PlayListItem::copyOf(const Block* block)
{
    if (!block)
        return nullptr;
    const size_t bytes = blockBytes(block->count, int(block->chars), block->wide);
    auto* copy = static_cast<Block*>(std::malloc(bytes));
    if (!copy)
        throw std::bad_alloc();
    std::memcpy(static_cast<void*>(copy), block, bytes);
    return copy;
}

// ---- the row --------------------------------------------------------------------

PlayListItem::PlayListItem() = default;

// Takes ownership of `info`. The path is inserted after setMap(), which would otherwise wipe it.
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
    // Each row frees its own block and FileInfo, so neither may be shared between copies.
    m_block = copyOf(other.m_block);
}

// Takes over the texts alone; the title and the row's marks stay as they are.
void PlayListItem::copyMapOf(const PlayListItem& other)
{
    if (this == &other)
        return;
    // The copy is made before the old block is freed, so a failed allocation leaves this row
    // unchanged.
    Block* block = copyOf(other.m_block);
    std::free(m_block);
    m_block = block;
}

PlayListItem& PlayListItem::operator=(const PlayListItem& other)
{
    if (this == &other)
        return *this;
    Block* block = copyOf(other.m_block);
    std::free(m_block);
    m_block = block;
    m_title = other.m_title;
    // Copied before the old one is deleted, for the same reason.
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

// Replaces the whole map, then forms the title from it. The map has to bring TagPath along if the
// title is to fall back on the file name.
void PlayListItem::setMetaData(const QMap<int, QString>& metaData)
{
    setMap(metaData);
    formatTitle();
}

void PlayListItem::updateTags()
{
    delete m_info;
    m_info = nullptr;
    // The returned entries belong to this method: the first may be kept, the rest are deleted at
    // the end.
    QList<FileInfo*> list = MetaDataManager::instance()->createPlayList(value(TagPath), true);
    // An entry with "://" in its path is not taken over; the row then keeps its texts and title
    // but has no FileInfo.
    if (!list.isEmpty() && !list.first()->path().contains(QLatin1String("://"))) {
        // Taken out of the list so that qDeleteAll() does not delete it.
        m_info = list.takeFirst();
        m_length = m_info->length();
        setMap(m_info->metaData());
        insert(TagPath, m_info->path());
        // Has to come last, because formatTitle() deletes m_info, which the lines above still
        // read.
        formatTitle();
    }
    qDeleteAll(list);
}

void PlayListItem::formatTitle()
{
    PlumoUiSettings* settings = PlumoUiSettings::instance();
    m_title = TitleFormatter(settings->titleFormat()).format(this);
    // Without a formatted title the part behind the last slash serves: "/music/a_b.mp3" gives
    // "a_b.mp3", and "a b.mp3" when underscores are converted.
    if (m_title.isEmpty())
        m_title = value(TagPath).section(QLatin1Char('/'), -1);
    // Dropped only after the formatter has run, since that is given the whole row.
    delete m_info;
    m_info = nullptr;
    if (settings->convertUnderscore())
        m_title.replace(QLatin1String("_"), QLatin1String(" "));
    if (settings->convertTwenty())
        m_title.replace(QLatin1String("%20"), QLatin1String(" "));
}
