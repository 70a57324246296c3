#pragma once

#include <QStringView>
#include <QtGlobal>

#include <vector>

class PlayListItem;

// The song keys of a list's rows, to tell at once whether the list holds a
// song. Each row is kept as the low 32 bits of its key's hash and the row
// itself, in two flat tables side by side (open addressing, linear probing):
// a row costs fifteen to thirty bytes and no allocation of its own, and
// nothing of the key's text is copied. A hash found is confirmed against the
// row's own key, so two songs whose keys share a hash are still two songs.
class SongKeyIndex
{
public:
    // A row joined, or left; its key is the one it had as it joined.
    void insert(const PlayListItem* row);
    void remove(const PlayListItem* row);
    bool contains(QStringView key) const;
    void clear();
    // The rows counted.
    int size() const { return m_count; }
    static quint64 hashOf(QStringView key);

private:
    static QStringView keyOf(const PlayListItem* row);
    void insertAt(quint32 hash, const PlayListItem* row);
    void removeAt(size_t i);
    void resize(size_t slots);
    size_t home(quint32 hash) const { return size_t(hash) & (m_rows.size() - 1); }

    // Slot by slot; a null row is a free slot. The size is 0 or a power of
    // two, at most 2^32.
    std::vector<quint32> m_hashes;
    std::vector<const PlayListItem*> m_rows;
    int m_count = 0;
};
