#pragma once

#include <QStringView>
#include <QtGlobal>

#include <vector>

// The song keys of a list's rows, to tell at once whether the list holds a
// song. Each key is kept as a 64-bit hash in one flat table (open addressing,
// linear probing): a row costs about ten bytes and no allocation of its own,
// and nothing of the key's text is copied. A key is kept as often as rows
// have it. A key the list does not hold is taken for one it holds only when
// its hash is that of another key: odds of about one in 10^14 in a list of
// 100,000 songs.
class SongKeyIndex
{
public:
    // A row with `key` joined, or left (one of the rows with it).
    void insert(QStringView key);
    void remove(QStringView key);
    bool contains(QStringView key) const;
    void clear();
    // The rows counted.
    int size() const { return m_count; }

private:
    static quint64 hashOf(QStringView key);
    void insertHash(quint64 hash);
    void resize(size_t slots);
    size_t home(quint64 hash) const { return size_t(hash) & (m_slots.size() - 1); }

    std::vector<quint64> m_slots; // 0 is a free slot; the size is 0 or a power of two
    int m_count = 0;
};
