#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>

#include <array>

class Entity_Music;
class FileInfo;

// One song row of any list: a map from meta-data keys to texts, plus the
// formatted title, the player core's file information of a local file (owned),
// marks used by the painted lists, an edit state and a length in seconds.
//
// The map is kept packed: the keys and the ends of their texts in one sorted
// table and the texts one after another, all in one block. A list of 100,000
// songs holds that many rows, and a map node per key would cost them more than
// their texts do. It is read and written as a map is (value, insert,
// contains, remove, keys); metaData() gives it as a QMap.
//
// Keys: 0 name, 1 TuiJian, 2 running number, 3 musicid, 4 playtime,
// 5 filesize, 6 uploadhy, 7 downdjbi, 8 upload_url (what is played),
// 9 the path whose tags are read, 10 status, 11 local_url, 12 local_folder,
// 13 format, 14 Album, 15 musickey, 16 ding, 17 cai, 18 musictype,
// 19 HYhomeID, 20 sortkey, 21 filelength, 22 download total bytes,
// 23 download received bytes, 24 download speed.
class PlayListItem
{
public:
    enum Key {
        Name = 0,
        TuiJian = 1,
        RowNumber = 2,
        MusicId = 3,
        PlayTime = 4,
        FileSize = 5,
        UploadHy = 6,
        DownDjbi = 7,
        UploadUrl = 8,
        TagPath = 9,
        Status = 10,
        LocalUrl = 11,
        LocalFolder = 12,
        Format = 13,
        Album = 14,
        MusicKey = 15,
        Ding = 16,
        Cai = 17,
        MusicType = 18,
        HYhomeID = 19,
        SortKey = 20,
        FileLength = 21,
        TotalBytes = 22,
        ReceivedBytes = 23,
        Speed = 24
    };
    // Edit states.
    enum { FREE = 0, EDITING = 1, SCHEDULED_FOR_DELETION = 2 };

    // The song tables' columns that hold a key (each named as the field of
    // Entity_Music it carries), in the store's column order. Keys 2 and 9 have
    // no column; 22..24 live only while a download runs.
    struct SongField {
        const char* column;
        Key key;
    };
    static const std::array<SongField, 20>& songFields();

    // Record to row, the one conversion of the program: keys 0..8 and 10..21
    // from the record's fields (2, 3, 18 and 21 as decimal text of the integer
    // fields; 14 and 20 empty); key 9 only `withTagPath` (then := upload_url,
    // as when the music page adds songs from a web page). The caller owns it.
    static PlayListItem* fromMusic(const Entity_Music& music, bool withTagPath = false);
    // Row to record: keys 0..8, 10..13, 15..19 and 21 into their fields
    // (2, 3, 18 and 21 read as decimal numbers, 0 when not one).
    Entity_Music toMusic() const;

    PlayListItem();
    // Takes ownership of `info`; the map becomes its meta data and key 9 its path.
    explicit PlayListItem(FileInfo* info);
    PlayListItem(const PlayListItem& other);
    PlayListItem& operator=(const PlayListItem& other);
    ~PlayListItem();

    // The map of keys to texts.
    QString value(int key, const QString& defaultValue = QString()) const;
    // The text of a key where the row keeps it (empty when absent), valid
    // until the row changes: a look that copies nothing.
    QStringView textView(int key) const;
    void insert(int key, const QString& text);
    bool contains(int key) const;
    // Removes the key; 1 when it was there, else 0.
    int remove(int key);
    // The keys present, ascending.
    QList<int> keys() const;
    // Test seam: how many times a key was looked up in any row (every value,
    // textView, contains, insert and remove) on the calling thread, so that a
    // test can count the work a path does on rows.
    static quint64 keyLookups();
    int size() const;
    int count() const { return size(); }
    bool isEmpty() const { return size() == 0; }
    void clear();
    // The whole map as a QMap.
    QMap<int, QString> metaData() const;
    // Takes the map of `other` in place of its own, and nothing else (no
    // title, file information or marks): what the store writes of a row, at
    // the cost of one copy of one block.
    void copyMapOf(const PlayListItem& other);
    bool operator==(const PlayListItem& other) const;
    bool operator!=(const PlayListItem& other) const { return !(*this == other); }

    // Replaces the whole map by `count` texts in UTF-8, each with its key (in
    // any order; of a key given twice the last text counts), in one step: the
    // store's readers fill their rows this way.
    struct Utf8Text {
        int key;
        const char* data; // null is the empty text
        int size;
    };
    void setUtf8Texts(const Utf8Text* texts, int count);

    void setSelected(bool yes) { m_selected = yes; }
    bool isSelected() const { return m_selected; }
    void setSpare(bool yes) { m_spare = yes; }
    bool isSpare() const { return m_spare; }
    void setHovered(bool yes) { m_hovered = yes; }
    bool isHovered() const { return m_hovered; }
    void setFlag(int flag) { m_flag = flag; }
    int flag() const { return m_flag; }
    qint64 length() const { return m_length; }
    void setLength(qint64 seconds) { m_length = seconds; }

    // The formatted title.
    void setText(const QString& title) { m_title = title; }
    const QString& text() const { return m_title; }

    QString title() const { return value(Name); }
    QString url() const { return value(UploadUrl); }
    QString playTime() const { return value(PlayTime); }

    // The core's file information, or null.
    const FileInfo* fileInfo() const { return m_info; }

    // Replaces the whole map, then formats the title.
    void setMetaData(const QMap<int, QString>& metaData);
    // Reads the tags of key 9 again through the player core.
    void updateTags();
    // Builds the title from the title template of PlumoUiSettings.
    void formatTitle();

private:
    struct Block; // the table and the texts; null when the map is empty
    const quint32* table() const;
    const QChar* texts() const;
    int keyAt(int i) const;
    quint32 marksAt(int i) const;
    // Where the texts kept up to entry i end, in QChar units from the first.
    quint32 endAt(int i) const;
    bool isNullAt(int i) const;
    QStringView textAt(int i) const;
    int find(int key) const; // index in the table, or -1
    // Replaces the block by one of `n` entries and `chars` units of text
    // (`narrow` when every key and end fits an entry of 32 bits), filled by
    // the caller through setEntry().
    QChar* allocate(int n, int chars, bool narrow);
    void setEntry(int i, int key, quint32 end, bool null, bool shared);
    // Replaces the block by the `n` keys with their texts, in ascending key
    // order (the texts may be the old block's).
    void fill(int n, const int* keys, const QStringView* texts, const bool* nulls, bool narrow);
    static bool fitsNarrow(int key) { return key >= 0 && key < 64; }
    void setMap(const QMap<int, QString>& map);
    static Block* copyOf(const Block* block);

    Block* m_block = nullptr;
    QString m_title;
    FileInfo* m_info = nullptr;
    bool m_selected = false;
    bool m_spare = false;
    bool m_hovered = false;
    int m_flag = FREE;
    qint64 m_length = 0;
};
