#pragma once

#include <QStringView>
#include <QtGlobal>

#include <vector>

class PlayListItem;

// The song keys of a list's rows, to tell at once whether the list holds a
// song. Each row is kept as the 64-bit hash of its key and the row itself in
// one flat table (open addressing, linear probing): a row costs twenty to forty
// bytes and no allocation of its own, and nothing of the key's text is copied.
// A hash found is confirmed against the row's own key, so two songs whose
// keys share a hash are still two songs.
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
    struct Slot {
        quint64 hash = 0;
        const PlayListItem* row = nullptr; // null: a free slot
    };
    static QStringView keyOf(const PlayListItem* row);
    void insertSlot(const Slot& slot);
    void removeAt(size_t i);
    void resize(size_t slots);
    size_t home(quint64 hash) const { return size_t(hash) & (m_slots.size() - 1); }

    std::vector<Slot> m_slots; // the size is 0 or a power of two
    int m_count = 0;
};
