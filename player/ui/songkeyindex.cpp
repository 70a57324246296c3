#include "songkeyindex.h"

#include "playlistitem.h"

namespace
{

// Grows past 4/5 full; shrinks below 1/8 full, to 2/5 full.
constexpr size_t kFirstSlots = 16;

bool tooFull(size_t count, size_t slots)
{
    return count * 5 > slots * 4;
}

} // namespace

quint64 SongKeyIndex::hashOf(QStringView key)
{
    // FNV-1a over the UTF-16 units, then a finalizer that spreads every bit
    // into the low ones the table is indexed by.
    quint64 h = 14695981039346656037ull;
    for (const QChar c : key) {
        h ^= c.unicode();
        h *= 1099511628211ull;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

QStringView SongKeyIndex::keyOf(const PlayListItem* row)
{
    return row->textView(PlayListItem::MusicKey);
}

void SongKeyIndex::insert(const PlayListItem* row)
{
    if (m_rows.empty() || tooFull(size_t(m_count) + 1, m_rows.size()))
        resize(m_rows.empty() ? kFirstSlots : m_rows.size() * 2);
    insertAt(quint32(hashOf(keyOf(row))), row);
    ++m_count;
}

void SongKeyIndex::insertAt(quint32 hash, const PlayListItem* row)
{
    const size_t mask = m_rows.size() - 1;
    size_t i = home(hash);
    while (m_rows[i])
        i = (i + 1) & mask;
    m_hashes[i] = hash;
    m_rows[i] = row;
}

bool SongKeyIndex::contains(QStringView key) const
{
    if (m_count == 0)
        return false;
    const quint32 hash = quint32(hashOf(key));
    const size_t mask = m_rows.size() - 1;
    for (size_t i = home(hash); m_rows[i]; i = (i + 1) & mask) {
        if (m_hashes[i] == hash && keyOf(m_rows[i]) == key)
            return true;
    }
    return false;
}

void SongKeyIndex::remove(const PlayListItem* row)
{
    if (m_count == 0)
        return;
    const size_t mask = m_rows.size() - 1;
    for (size_t i = home(quint32(hashOf(keyOf(row)))); m_rows[i]; i = (i + 1) & mask) {
        if (m_rows[i] == row) {
            removeAt(i);
            return;
        }
    }
    // Not under its key's hash: its key changed while it was in the list.
    // It is looked for everywhere, so that no slot keeps a row that is gone.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i] == row) {
            removeAt(i);
            return;
        }
    }
}

void SongKeyIndex::removeAt(size_t i)
{
    const size_t mask = m_rows.size() - 1;
    // Close the gap: a later slot of the run moves into it unless its own
    // home lies after the gap (cyclically in (gap, slot]).
    for (size_t j = (i + 1) & mask; m_rows[j]; j = (j + 1) & mask) {
        const size_t k = home(m_hashes[j]);
        const bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
        if (!stays) {
            m_hashes[i] = m_hashes[j];
            m_rows[i] = m_rows[j];
            i = j;
        }
    }
    m_rows[i] = nullptr;
    --m_count;
    if (m_rows.size() > kFirstSlots && size_t(m_count) * 8 < m_rows.size()) {
        size_t slots = kFirstSlots;
        while (size_t(m_count) * 5 > slots * 2)
            slots *= 2;
        resize(slots);
    }
}

void SongKeyIndex::clear()
{
    std::vector<quint32>().swap(m_hashes);
    std::vector<const PlayListItem*>().swap(m_rows);
    m_count = 0;
}

void SongKeyIndex::resize(size_t slots)
{
    std::vector<quint32> hashes(slots, 0);
    std::vector<const PlayListItem*> rows(slots, nullptr);
    hashes.swap(m_hashes);
    rows.swap(m_rows);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i])
            insertAt(hashes[i], rows[i]);
    }
}
